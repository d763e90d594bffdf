#include "host/demo_pedidos.h"

namespace orvex::host {

bool AbreDigitacaoPedido(const LoadedLibrary& library, bool display) {
  if (!display) return false;
  auto open = library.Function<orvex_Ex_F_DigitacaoPedido>("Ex_F_DigitacaoPedido");
  if (!open) return false;
  // Modal: the list runs its own loop and is freed when the user closes it.
  open(0, 1);
  return true;
}

}  // namespace orvex::host
