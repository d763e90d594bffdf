/*
 * Hands the order detail form a set of callbacks that create and fill the cut and credit forms, so
 * that form can open them without including their headers. RegistraCorte has to run before the
 * callbacks are needed.
 */
#include "approvals/corte/registro_corte.h"

#include "approvals/corte/u_digitacaopedidocorteproduto.h"
#include "approvals/corte/u_digitacaopedidolistacortesprodutos.h"
#include "approvals/corte/u_solicita_alteracao_limite_credito.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalhe_cortes.h"
#include "platform/base/exception.h"
#include "platform/ui/application.h"

namespace orvex {

using namespace ui;

void RegistraCorte() {
  FormsCorte forms;
  forms.CorteProduto = [](TF_DigitacaoPedidoDetalhe& detalhe) -> TForm* {
    // The detail form is the owner, and the global keeps the newest instance for code that looks
    // it up.
    F_DigitacaoPedidoCorteProduto = NewForm<TF_DigitacaoPedidoCorteProduto>(&detalhe);
    return F_DigitacaoPedidoCorteProduto;
  };
  forms.ListaCortes = [](TF_DigitacaoPedidoDetalhe& detalhe) -> TForm* {
    F_DigitacaoPedidoListaCortesProdutos = NewForm<TF_DigitacaoPedidoListaCortesProdutos>(&detalhe);
    return F_DigitacaoPedidoListaCortesProdutos;
  };
  forms.SolicitacaoCredito = []() -> TForm* {
    return Application().CreateForm(F_Solicita_Alteracao_Limite_Credito);
  };
  forms.DadosCliente = [](TForm&, double codigoCliente, const std::string& origem) {
    // The detail of the credit request must exist before its customer data can be loaded.
    if (!F_Solicita_Alteracao_Limite_Credito_Detalhe)
      throw Exception("O detalhe da solicitação de crédito não está criado.");
    F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(codigoCliente, origem);
  };
  RegistraFormsCorte(std::move(forms));
}

}  // namespace orvex
