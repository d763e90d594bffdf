#include "approvals/corte/registro_corte.h"

#include "approvals/corte/u_digitacaopedidocorteproduto.h"
#include "approvals/corte/u_digitacaopedidolistacortesprodutos.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalhe_cortes.h"
#include "platform/ui/application.h"

namespace orvex {

using namespace ui;

void RegistraCorte() {
  FormsCorte forms;
  forms.CorteProduto = [](TF_DigitacaoPedidoDetalhe& detalhe) -> TForm* {
    F_DigitacaoPedidoCorteProduto = NewForm<TF_DigitacaoPedidoCorteProduto>(&detalhe);
    return F_DigitacaoPedidoCorteProduto;
  };
  forms.ListaCortes = [](TF_DigitacaoPedidoDetalhe& detalhe) -> TForm* {
    F_DigitacaoPedidoListaCortesProdutos = NewForm<TF_DigitacaoPedidoListaCortesProdutos>(&detalhe);
    return F_DigitacaoPedidoListaCortesProdutos;
  };
  RegistraFormsCorte(std::move(forms));
}

}  // namespace orvex
