#pragma once
// Pravena's full-page per-order sanitary certificate and transit guide.
#include "printing/layout_por_pedido.h"

namespace orvex {

const TLayoutPorPedido& LayoutCertificadoSanitarioPravena();
const TLayoutPorPedido& LayoutGuiaTransitoPravena();

}  // namespace orvex
