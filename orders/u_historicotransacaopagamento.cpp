/*
 * Shows the card transactions of one order in a grid, with operation and status codes turned into
 * text by the query itself. The caller stores the order key with SetSequencialPedido and then
 * shows the form; FormShow runs the query, and its after-open handler formats the amount column.
 */
#include "orders/u_historicotransacaopagamento.h"

#include "orders/campos_dataset.h"
#include "orders/grade_colunas.h"

namespace orvex {

using namespace ui;

TF_HistoricoTransacaoPagamento* F_HistoricoTransacaoPagamento = nullptr;

namespace {

// The first entry of each row is a field name and must match a column or alias of the SELECT in
// the constructor.
constexpr ColunaGrade kColunas[] = {
    {"OPERACAO", "Operação", 175}, {"DATA", "Data", 135},   {"DATA_EVENTO", "Data Evento", 135},
    {"VIGENCIA_AUTORIZACAO", "Vigência", 135}, {"VALOR", "Valor", 90}, {"STATUS", "Status", 100},
    {"MOTIVO", "Motivo", 260},
};

}  // namespace

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_HistoricoTransacaoPagamento");
  SetCaption("Histórico das Transações de Pagamento");
  SetClientSize(1040, 360);
  // The outer join keeps a transaction whose MOTIVO has no match in the reason table, with a null
  // reason. An operation letter outside the list gives null, while a status outside 1 to 7, null
  // included, falls to 'Chargeback'.
  campos::Linhas(Q_HistoricoTransacaoPagamento.SQL(),
                 {"SELECT /*PRG#270*/ DECODE(HTC.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento',",
                  "       'P', 'Consulta Pré-Autorização', 'F', 'Consulta Faturamento', 'V', 'Captura de Valor')",
                  "       OPERACAO,",
                  "       HTC.DATA, HTC.DATA_EVENTO, HTC.VIGENCIA_AUTORIZACAO, HTC.VALOR,",
                  "       DECODE(HTC.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',",
                  "       6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') STATUS,",
                  "       M.SIGNIFICADO MOTIVO",
                  "  FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO HTC, ORVEX_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M",
                  " WHERE HTC.MOTIVO = M.CODIGO_RESPOSTA(+)",
                  "   AND HTC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                  " ORDER BY HTC.DATA, HTC.DATA_EVENTO"});
  Q_HistoricoTransacaoPagamento.AfterOpen = [this](db::Dataset& d) { Q_HistoricoTransacaoPagamentoAfterOpen(d); };
  DS_HistoricoTransacaoPagamento.SetDataSet(&Q_HistoricoTransacaoPagamento);

  GradeColunas g = CriaGradeColunas(this, this, "cxGridHistorico", "cxGridHistoricoDBTV",
                                    &DS_HistoricoTransacaoPagamento, kColunas);
  cxGridHistorico = g.grid;
  cxGridHistoricoLevel = g.level;
  cxGridHistoricoDBTV = g.view;
  cxGridHistorico->SetAlign(alClient);
}

TF_HistoricoTransacaoPagamento::~TF_HistoricoTransacaoPagamento() {
  FinishDestruction();
  // Cleared only when the global points at this instance, so destroying another one leaves it
  // alone.
  if (F_HistoricoTransacaoPagamento == this) F_HistoricoTransacaoPagamento = nullptr;
}

// Only stores the key; a form already on screen keeps its rows until FormShow runs again.
void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido) {
  VSequencialPedido = ASequencialPedido;
}

void TF_HistoricoTransacaoPagamento::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  // Closed first so that each showing reads again, with the key set last.
  Q_HistoricoTransacaoPagamento.Close();
  Q_HistoricoTransacaoPagamento.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(VSequencialPedido));
  Q_HistoricoTransacaoPagamento.Open();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(db::Dataset&) {
  // Looks the column up by field name, so VALOR has to stay in kColunas.
  cxGridHistoricoDBTV->ColumnByFieldName("VALOR")->DisplayFormat = ",0.00";
}

}  // namespace orvex
