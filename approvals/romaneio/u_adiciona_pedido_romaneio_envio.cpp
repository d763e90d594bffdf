// "&Enviar Expedição": the freight and registry checks, then the list marked
// sent in one transaction of the shared connection.
#include <memory>

#include "approvals/expedicao/u_expedicao_novo_consulta_cliente_sefaz.h"
#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"
#include "core/u_orvex_db.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

// Writes the sent mark and the observations in one statement and leaves the commit to
// b_EnviarClick.
void TF_AdicionaPedidoRomaneio::MarcaRomaneioExpedido(double romaneio, const std::string& observacoes) {
  db::Query q("Data_Base");
  q.SQL().Add("UPDATE " + tag_ + " ORVEX_VEN.ROMANEIO SET expedido = 1, observacoes = :observacoes");
  q.SQL().Add(" WHERE sequencial_romaneio = :sequencial_romaneio");
  q.ParamByName("observacoes").SetAsString(observacoes);
  q.ParamByName("sequencial_romaneio").SetAsFloat(romaneio);
  q.ExecSQL();
}

bool TF_AdicionaPedidoRomaneio::ConsultaSefazNoEnvio(double empresa) {
  return DeveConsultarSefaz("ROMANEIO", empresa, 0);
}

void TF_AdicionaPedidoRomaneio::GravaEnvio(double romaneio) {
  // The delivery order of the order list's company, not the list's.
  db::Query p("Data_Base");
  p.SQL().Add("SELECT /*PRG# 0231*/ utiliza_ordem_entrega FROM ORVEX_VEN.PARAMETROS WHERE codigo_empresa = :codigo_empresa");
  p.ParamByName("codigo_empresa").SetValue(Lista().ComboEmpresa->KeyValue());
  p.Open();
  // A company without a parameter row cannot send: Abort leaves through the caller's catch, which
  // rolls back.
  if (p.IsEmpty()) {
    MessageDlg("É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  // Only the value 1 reverses the order. The reversal and the mark share the transaction, so if
  // marking fails the reversal is undone too.
  if (p.Fields(0).AsInteger() == 1) {
    Q_Inverte_Ordem.ParamByName("p_sequencial_romaneio").SetAsFloat(romaneio);
    Q_Inverte_Ordem.ExecSQL();
  }
  MarcaRomaneioExpedido(romaneio, Edit1->Text());
}

// The freight and customer checks come before the transaction starts, so stopping at one of them
// leaves nothing to roll back.
void TF_AdicionaPedidoRomaneio::b_EnviarClick(TObject*) {
  Q_Inverte_Ordem.Close();
  const double romaneio = StrToFloat(sequencial_romaneio);
  TF_DigitacaoPedido& lista = Lista();
  if (!lista.ValidaTipoFretePedidoRomaneio(romaneio)) Abort();

  // Takes the company of the list's current row, and falls back on the order list's company when
  // the list is closed or empty.
  const Variant empresaLista = Q_Pedido_Romaneio.Active() && !Q_Pedido_Romaneio.IsEmpty()
                                   ? Q_Pedido_Romaneio.FieldByName("CODIGO_EMPRESA").Value()
                                   : lista.ComboEmpresa->KeyValue();
  if (ConsultaSefazNoEnvio(empresaLista.AsFloat())) {
    auto* check = NewForm<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
    // Frees the check form on every way out of this block, including the exceptions raised by
    // Abort.
    struct Libera {
      TF_ExpedicaoNovoConsultaClienteSefaz* f;
      ~Libera() { ui::Free(f); }
    } libera{check};
    check->gerenciaConsultaClienteSefaz(Q_Pedido_Romaneio.Active() && !Q_Pedido_Romaneio.IsEmpty()
                                            ? Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()
                                            : romaneio);
    // Blocked customers stop the send outright and are tested first. Orders that could not be
    // consulted only lead to a question.
    if (check->bloqueado) {
      MessageDlg("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + sequencial_romaneio + ") possui Cliente(s) Bloqueado(s). " +
                     "\r" + check->sMsg,
                 MsgDlgType::Error, mbOK);
      Abort();
    }
    if (check->qtdeNaoConsultado > 0) {
      if (MessageDlg("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
                     "Expedição?",
                     MsgDlgType::Confirmation, mbYesNo) != mrYes)
        Abort();
      // A yes is not enough: validarPedidosSemConsulta must also succeed before the send goes on.
      if (!check->validarPedidosSemConsulta()) Abort();
    }
  }

  // The shared connection's transaction: joined when one is open, and
  // ended here either way.
  db::Database& base = lista.MainTable.GetDatabase();
  if (!base.InTransaction()) base.StartTransaction();
  try {
    // Virtual, so the loading-order form substitutes its own step while keeping this transaction
    // handling.
    GravaEnvio(romaneio);
    if (base.InTransaction()) base.Commit();
  } catch (...) {
    if (base.InTransaction()) base.Rollback();
    // Rethrown after the rollback, so the lines below do not run and the list stays open with its
    // observations.
    throw;
  }

  GroupBox2->SetCaption("Romaneio");
  B_Sair->SetEnabled(true);
  b_enviar->SetEnabled(false);
  VerificaRomaneiosPendentes();
  // Closing the query also tells the loading-order form's add buttons that the next addition
  // starts a new list.
  Q_Pedido_Romaneio.Close();
  Edit1->SetText("");
}

}  // namespace orvex
