#include "orders/u_digitacaopedidodetalhedistribuicaofilho.h"

#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/distribuicao_sql.h"
#include "orders/grade_colunas.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

TF_DigitacaoPedidoDetalheDistribuicaoFilho* F_DigitacaoPedidoDetalheDistribuicaoFilho = nullptr;

namespace {

constexpr ColunaGrade kColunas[] = {
    {"ORDEM_ENTREGA", "Entrega", 60},
    {"CODIGO_CLIENTE", "Cliente", 70},
    {"NOME_CLIENTE", "Razão Social", 300},
    {"DATA_ENTREGA", "Data Entrega", 100},
};

db::Database& Banco() { return db::Database::ByName("Data_Base"); }

std::string Dia(TDateTime d) { return FormatDateTime("dd/mm/yyyy", d); }

}  // namespace

std::vector<std::string> TF_DigitacaoPedidoDetalheDistribuicaoFilho::SqlEntregas() {
  return {"SELECT /*PRG#270*/ ORDEM_ENTREGA, ID_PEDIDO_DISTR_REDE_ENTREGA, SEQUENCIAL_PEDIDO, DATA_ENTREGA,",
          "       CODIGO_CLIENTE, NOME_CLIENTE, MAX(ORDEM_ENTREGA) OVER () MAIOR_ENTREGA",
          "  FROM (SELECT ROW_NUMBER() OVER (ORDER BY E.DATA_ENTREGA) ORDEM_ENTREGA,",
          "               E.ID_PEDIDO_DISTR_REDE_ENTREGA, E.SEQUENCIAL_PEDIDO, E.DATA_ENTREGA, P.CODIGO_CLIENTE,",
          "               SUBSTR(ORVEX_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(P.CODIGO_CLIENTE, P.CODIGO_EMPRESA), 1, 60)",
          "                 NOME_CLIENTE",
          "          FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA E, ORVEX_VEN.PEDIDO P",
          "         WHERE P.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO",
          "           AND E.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)",
          " ORDER BY ORDEM_ENTREGA"};
}

TF_DigitacaoPedidoDetalheDistribuicaoFilho::TF_DigitacaoPedidoDetalheDistribuicaoFilho(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoDetalheDistribuicaoFilho");
  SetCaption("Distribuição Pedidos Filhos - Entregas");
  SetClientSize(600, 400);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Confirma = MakeToolButton(this, ToolBar1, "B_Confirma", "&Confirma", "Fechar a tela", TGlyph::Ok);
  B_Confirma->OnClick = [this](TObject* s) { B_ConfirmaClick(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };

  pnlBotoes = Make<TPanel>(this, this, "pnlBotoes");
  pnlBotoes->SetAlign(alBottom);
  pnlBotoes->SetHeight(32);
  struct Botao {
    TSpeedButton** membro;
    const char* nome;
    const char* hint;
    TGlyph glyph;
  } botoes[] = {{&B_Adiciona, "B_Adiciona", "Inclui Itens Pedido", TGlyph::Add},
                {&B_Altera, "B_Altera", "Altera Itens Pedido", TGlyph::Edit},
                {&B_Exclui, "B_Exclui", "Exclui Itens Pedido", TGlyph::Delete}};
  int esquerda = 4;
  for (const Botao& b : botoes) {
    *b.membro = Make<TSpeedButton>(this, pnlBotoes, b.nome);
    (*b.membro)->SetHint(b.hint);
    (*b.membro)->SetGlyph(b.glyph);
    (*b.membro)->ShowHint = true;
    (*b.membro)->SetBounds(esquerda, 4, 28, 24);
    esquerda += 32;
  }
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };

  Q_Entregas.Name = "Q_Entregas";
  Linhas(Q_Entregas.SQL(), SqlEntregas());
  UPD_Entregas.Name = "UPD_Entregas";
  Linhas(UPD_Entregas.ModifySQL(), {"UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
                                    "   SET DATA_ENTREGA = :DATA_ENTREGA",
                                    " WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = :OLD_ID_PEDIDO_DISTR_REDE_ENTREGA"});
  Linhas(UPD_Entregas.InsertSQL(),
         {"INSERT /*PRG#270*/ INTO ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
          "  (ID_PEDIDO_DISTR_REDE_ENTREGA, SEQUENCIAL_PEDIDO, DATA_ENTREGA)",
          "VALUES (:ID_PEDIDO_DISTR_REDE_ENTREGA, :SEQUENCIAL_PEDIDO, :DATA_ENTREGA)"});
  Linhas(UPD_Entregas.DeleteSQL(), {"DELETE /*PRG#270*/ FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
                                    " WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = :OLD_ID_PEDIDO_DISTR_REDE_ENTREGA"});
  Q_Entregas.SetCachedUpdates(true);
  Q_Entregas.SetUpdateObject(&UPD_Entregas);
  Q_Entregas.AfterInsert = [this](db::Dataset& d) { Q_EntregasAfterInsert(d); };
  Q_Entregas.BeforePost = [this](db::Dataset& d) { Q_EntregasBeforePost(d); };
  Q_Entregas.AfterPost = [this](db::Dataset& d) { Q_EntregasAfterPost(d); };
  DS_Entregas.SetDataSet(&Q_Entregas);

  GradeColunas g = CriaGradeColunas(this, this, "cxGridEntregas", "cxGridEntregasDBTV", &DS_Entregas, kColunas);
  cxGridEntregas = g.grid;
  cxGridEntregasLevel = g.level;
  cxGridEntregasDBTV = g.view;
  cxGridEntregas->SetAlign(alClient);
  // Only the date is typed; the row is posted when the user leaves it or
  // confirms, not per cell.
  TcxGridColumn* data = cxGridEntregasDBTV->ColumnByFieldName("DATA_ENTREGA");
  data->Kind = TcxEditKind::Date;
  data->Editing = true;
  data->ImmediatePost = false;
  data->DisplayFormat = "dd/mm/yyyy";
}

TF_DigitacaoPedidoDetalheDistribuicaoFilho::~TF_DigitacaoPedidoDetalheDistribuicaoFilho() {
  FinishDestruction();
  if (F_DigitacaoPedidoDetalheDistribuicaoFilho == this) F_DigitacaoPedidoDetalheDistribuicaoFilho = nullptr;
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Reabre() {
  Q_Entregas.Close();
  Q_Entregas.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(FSequencialPedido));
  Q_Entregas.Open();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Desfaz() {
  if (Banco().InTransaction()) Banco().Rollback();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  Reabre();
  Banco().StartTransaction();
}

// Closed by the window or Esc: what was not confirmed is not kept, and the
// host's connection is not left inside the dialog's transaction.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::FormClose(TObject*, TCloseAction&) { Desfaz(); }

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_AdicionaClick(TObject*) {
  if (Q_Entregas.RecordCount() > 49) {
    MessageDlg("Atenção! É permitido gerar no máximo 50 entregas por pedido", MsgDlgType::Error, mbOK);
    return;
  }
  maiorEntrega_ = Q_Entregas.IsEmpty() ? 0 : Num(Q_Entregas, "MAIOR_ENTREGA");
  Q_Entregas.Insert();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasAfterInsert(db::Dataset& d) {
  d.FieldByName("ID_PEDIDO_DISTR_REDE_ENTREGA").SetAsFloat(RetornaSequencial("ORVEX_VEN.SQ_PEDIDO_DISTR_REDE_ENTREGA"));
  d.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(FSequencialPedido);
  d.FieldByName("CODIGO_CLIENTE").SetAsFloat(FCodigoCliente);
  d.FieldByName("NOME_CLIENTE").SetAsString(FNomeCliente);
  d.FieldByName("ORDEM_ENTREGA").SetAsFloat(maiorEntrega_ + 1);
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_AlteraClick(TObject*) {
  if (!Q_Entregas.IsEmpty()) Q_Entregas.Edit();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_ExcluiClick(TObject*) {
  if (Q_Entregas.IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  Q_Entregas.Delete();
  Q_Entregas.ApplyUpdates();
  Q_Entregas.CommitUpdates();
  Reabre();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasBeforePost(db::Dataset& d) {
  if (Nulo(d, "DATA_ENTREGA")) {
    MessageDlg("Atenção é obrigatório informar a Data de Entrega", MsgDlgType::Error, mbOK);
    Abort();
  }
  const TDateTime data = DateOf(d.FieldByName("DATA_ENTREGA").AsDateTime());
  if (data < DateOf(FDataEmissaoPedido)) {
    MessageDlg("Atenção! A Data de Entrega " + Dia(data) + " não pode ser menor que a data de Emissão " +
                   Dia(FDataEmissaoPedido) + ".",
               MsgDlgType::Error, mbOK);
    Abort();
  }
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ 1 FROM ORVEX_VEN.PEDIDO_DISTRIB_REDE_ENTREGA",
                   " WHERE TRUNC(DATA_ENTREGA) = TRUNC(:DATA_ENTREGA)",
                   "   AND ID_PEDIDO_DISTR_REDE_ENTREGA <> :ID_PEDIDO_DISTR_REDE_ENTREGA",
                   "   AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("DATA_ENTREGA").SetValue(Variant::FromDate(data));
  q.ParamByName("ID_PEDIDO_DISTR_REDE_ENTREGA").SetValue(Valor(d, "ID_PEDIDO_DISTR_REDE_ENTREGA"));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(FSequencialPedido));
  q.Open();
  if (!q.IsEmpty()) {
    MessageDlg("Atenção! A Data de Entrega " + Dia(data) + " já foi cadastrada. Por favor verifique.",
               MsgDlgType::Error, mbOK);
    Abort();
  }
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasAfterPost(db::Dataset& d) {
  d.ApplyUpdates();
  d.CommitUpdates();
  // The numbering follows the dates again.
  Reabre();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_SairClick(TObject* sender) {
  Desfaz();
  TF_Single_Form5::B_SairClick(sender);
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_ConfirmaClick(TObject*) {
  // 1.
  if (Editando(Q_Entregas)) Q_Entregas.Post();
  // 2.
  if (FPossuiDistribuicao &&
      MessageDlg("O Pedido já possui quantidades distribução para algumas datas de entregas. Deseja prosseguir? "
                 "\r\nEste processo irá limpar as quantidades anteriores.",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes) {
    Desfaz();
    Close();
    return;
  }
  // 3.
  if (Banco().InTransaction()) Banco().Commit();
  // 4., 5. The k-th date is slot k; the slots after the last date are freed.
  Reabre();
  const Variant pedido(FSequencialPedido);
  int k = 1;
  for (Q_Entregas.First(); !Q_Entregas.Eof() && k <= distribuicao::kSlots; Q_Entregas.Next(), ++k) {
    const std::string n = distribuicao::Slot(k);
    distribuicao::AtualizaLinhasPedido(pedido, "CODIGO_CLIENTE_" + n + " = :CODIGO_CLIENTE, QUANTIDADE_" + n + " = NULL",
                                       {{"CODIGO_CLIENTE", Variant(FCodigoCliente)}});
  }
  for (; k <= distribuicao::kSlots; ++k) {
    const std::string n = distribuicao::Slot(k);
    distribuicao::AtualizaLinhasPedido(pedido, "CODIGO_CLIENTE_" + n + " = NULL, QUANTIDADE_" + n + " = NULL");
  }
  // 6.
  Close();
}

}  // namespace orvex
