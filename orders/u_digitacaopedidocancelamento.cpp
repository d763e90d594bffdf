/*
 * Cancels one order after a reason has been chosen, undoing its card payment before the database
 * is touched. The caller fills in the order number and shows the dialog; FormShow reloads the
 * reasons and selects the blank one. Confirming checks the reason, runs CancelaPagamentoCartao and
 * then the database procedure, in that order, so a failed card step leaves the order as it was.
 * Errors from the card service are raised again under a heading that names the failed call.
 */
#include "orders/u_digitacaopedidocancelamento.h"

#include "core/u_orvex_db.h"
#include "integrations/checkout/cielo_checkout.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento = nullptr;

namespace {

// The checkout's own refusal for a void already made: the payment is
// cancelled, which is what the cancellation needs.
constexpr const char* kJaCancelado = "A Transação já está cancelado no sistema Cielo, Verifique.";

using Operacao = std::string (integrations::TCieloCheckout::*)(const std::string&, std::string&);

// One checkout call on a client of its own; a raised error stops the
// cancellation under the caller's heading.
std::string Checkout(Operacao operacao, const std::string& pedido, std::string& retorno,
                     const std::string& titulo) {
  // The operation comes as a member pointer, so the link query, the void and the link deletion
  // share one error path. The raised text is the heading, a carriage return and the original
  // message.
  try {
    integrations::TCieloCheckout cielo;
    return (cielo.*operacao)(pedido, retorno);
  } catch (const std::exception& e) {
    throw Exception(titulo + "\r" + MessageOf(e));
  }
}

// Whether the plant voids card payments through the checkout: with the
// integration's "CancelarTransacao" resource disabled the client contacts
// no service and there is no payment of ours to undo.
bool VoidHabilitado(const std::string& idApi, const std::string& titulo) {
  // Failing to read the setting stops the cancellation too; it is not taken to mean that the void
  // is disabled, which would leave a payment standing.
  try {
    integrations::TTalvenorCheckoutConn conexao;
    return conexao.RecursoHabilitado(idApi, "CancelarTransacao");
  } catch (const std::exception& e) {
    throw Exception(titulo + "\r" + MessageOf(e));
  }
}

}  // namespace

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoCancelamento");
  SetCaption("Motivo Cancelamento Pedido");
  BorderStyle = TFormBorderStyle::bsDialog;
  SetClientSize(420, 120);
  btnConfirmar = MakeToolButton(this, ToolBar1, "btnConfirmar", "&Confirmar", "Confirmar o Cancelamento",
                                TGlyph::Ok);
  B_Sair->SetHint("Fechar tela");
  lbMotivo = Make<TLabel>(this, this, "lbMotivo");
  lbMotivo->SetCaption("Motivo");
  lbMotivo->SetBounds(12, 64, 60, 16);
  cmbMotivo = Make<TDBLookupComboBox>(this, this, "cmbMotivo");
  cmbMotivo->SetBounds(12, 82, 396, 23);
  cmbMotivo->KeyField = "SEQUENCIAL_MOTIVO_CANCELAMENTO";
  cmbMotivo->ListField = "DESCRICAO";
  cmbMotivo->SetListSource(&dsMotivo);
  lbMotivo->FocusControl = cmbMotivo;

  Q_Motivo.Name = "Q_Motivo";
  // The blank row with key 0 stands for "nothing chosen": FormShow selects it and
  // btnConfirmarClick refuses it. Reason 1 is kept out of the list.
  for (const char* l : {"SELECT /*PRG# 0263*/ SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO",
                        "  FROM ORVEX_VEN.MOTIVO_CANCELAMENTO",
                        " WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1",
                        " UNION ALL",
                        "SELECT 0, ' ' FROM DUAL",
                        " ORDER BY SEQUENCIAL_MOTIVO_CANCELAMENTO"})
    Q_Motivo.SQL().Add(l);
  dsMotivo.SetDataSet(&Q_Motivo);
  Q_Pedido.Name = "Q_Pedido";
  for (const char* l : {"SELECT /*PRG# 0263*/ P.ID_LINK, P.ORDER_NUMBER_LINK, E.TIPO, E.TIPO_INTEGRACAO_API, E.ID_INTEGRACAO_API",
                        "  FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.ESPECIE_COBRANCA E",
                        " WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
                        "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"})
    Q_Pedido.SQL().Add(l);

  btnConfirmar->OnClick = [this](TObject* s) { btnConfirmarClick(s); };
  cmbMotivo->OnCloseUp = [this](TObject* s) { cmbMotivoCloseUp(s); };
}

TF_DigitacaoPedidoCancelamento::~TF_DigitacaoPedidoCancelamento() {
  FinishDestruction();
  // Cleared only when it points at this instance, so destroying one dialog does not lose the
  // pointer to another.
  if (F_DigitacaoPedidoCancelamento == this) F_DigitacaoPedidoCancelamento = nullptr;
}

void TF_DigitacaoPedidoCancelamento::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  btnConfirmar->SetLeft(1);
  B_Sair->SetLeft(btnConfirmar->Left() + btnConfirmar->Width());
  Q_Motivo.Close();
  // Reopened at each show, so reasons added since the last time appear.
  Q_Motivo.Open();
  cmbMotivo->SetKeyValue(Variant(0));
  // The key was set by code, so the handler is called by hand to bring Q_Motivo to the same row.
  cmbMotivoCloseUp(cmbMotivo);
}

void TF_DigitacaoPedidoCancelamento::cmbMotivoCloseUp(TObject*) {
  Q_Motivo.Locate("SEQUENCIAL_MOTIVO_CANCELAMENTO", cmbMotivo->KeyValue());
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(TObject*) {
  // Both a missing key and the blank row's 0 count as no reason.
  if (cmbMotivo->KeyValue().IsNullOrEmpty() || cmbMotivo->KeyValue().AsFloat() == 0) {
    MessageDlg("É Necessário Informar o Motivo de Cancelamento!", MsgDlgType::Warning, mbOK);
    Abort();
  }
  Q_Motivo.Locate("SEQUENCIAL_MOTIVO_CANCELAMENTO", cmbMotivo->KeyValue());
  // The number is kept as a double; the "0" format writes it as whole digits, 12345.0 becoming
  // "12345", which is the text the checkout calls receive.
  if (!CancelaPagamentoCartao(FormatFloat("0", pedido))) {
    // A card order the checkout cannot void is not cancelled: the user is
    // told so and may choose to leave.
    MessageDlg("O Pedido não foi cancelado.\rEspécie de Cobrança não configurada para Checkout Cielo, Verifique.",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  db::Query q("Data_Base");
  // The block commits by itself, so once it has run the cancellation cannot be rolled back from
  // here.
  for (const char* l : {" BEGIN /*PRG# 0263*/ ",
                        "   orvex_ven.pkg_pedido.cancelar(:sequencial_pedido, :data, :sequencial_motivo ); ",
                        "   COMMIT;  ", " END;       "})
    q.SQL().Add(l);
  q.ParamByName("sequencial_pedido").SetAsFloat(pedido);
  q.ParamByName("data").SetAsDateTime(RetornaDataHoraServidor());
  q.ParamByName("sequencial_motivo").SetValue(Q_Motivo.FieldByName("SEQUENCIAL_MOTIVO_CANCELAMENTO").Value());
  q.ExecSQL();
  // Reached only when the procedure raised nothing; otherwise the dialog stays open with the
  // chosen reason.
  Close();
}

bool TF_DigitacaoPedidoCancelamento::CancelaPagamentoCartao(const std::string& sequencial_pedido) {
  Q_Pedido.Close();
  Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsString(sequencial_pedido);
  Q_Pedido.Open();
  // Three cases end here without calling the service: a type other than CT needs no card work and
  // may go on; CT with an integration other than 1 gives false, which the caller turns into a
  // warning; CT without a link has nothing to void.
  if (Q_Pedido.FieldByName("TIPO").AsString() != "CT") return true;
  if (Q_Pedido.FieldByName("TIPO_INTEGRACAO_API").AsInteger() != 1) return false;
  if (Q_Pedido.FieldByName("ID_LINK").AsString().empty()) return true;

  using integrations::TCieloCheckout;
  std::string orderNumber = Q_Pedido.FieldByName("ORDER_NUMBER_LINK").AsString();
  // Without a stored number the service is asked through the link. An answer other than "OK"
  // leaves the number empty, so the void is skipped and the link is still deleted.
  if (orderNumber.empty()) {
    std::string pagamento;
    if (Checkout(&TCieloCheckout::ConsultarPagamentoIDLink, sequencial_pedido, pagamento,
                 "Erro cancelamento Cielo (ConsultarPagamentoIDLink) ") == "OK")
      orderNumber = TCieloCheckout().getCamposJsonString(pagamento, "orderNumber");
  }
  const std::string titulo = "Erro cancelamento Cielo (CancelarTransacao) ";
  if (!orderNumber.empty() && VoidHabilitado(Q_Pedido.FieldByName("ID_INTEGRACAO_API").AsString(), titulo)) {
    std::string retorno;
    // Accepting the already cancelled answer lets the user confirm again after a void that
    // succeeded was followed by a failure in a later step.
    const std::string status = Checkout(&TCieloCheckout::CancelarTransacao, sequencial_pedido, retorno, titulo);
    // A payment the service still holds must not leave with a cancelled
    // order: the void has to have happened.
    if (status != "OK" && status != kJaCancelado) throw Exception(titulo + "\r" + status);
  }
  // The link goes last: a void that fails raises before this point, so the link is still there for
  // another attempt.
  std::string retorno;
  Checkout(&TCieloCheckout::ExcluirLinkPagamento, sequencial_pedido, retorno,
           "Erro cancelamento Cielo(ExcluirLinkPagamento) ");
  return true;
}

}  // namespace orvex
