// List actions of the order list: cancel, move, print and stock launches and
// the load-list checks.
#include "orders/u_digitacaopedido.h"

namespace orvex {

bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double) { return true; }
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double, double) { return true; }

}  // namespace orvex
