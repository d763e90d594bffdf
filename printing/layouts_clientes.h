#pragma once
// The other clients' full-page per-order layouts, tables for the per-order
// engine: Pravena's Olmeda, Varzel and Cabrite plants, Sorelha, Belmira and
// Mirtova.
#include "printing/layout_por_pedido.h"

namespace orvex {

const TLayoutPorPedido& LayoutCertificadoSanitarioPravenaOlmeda();
const TLayoutPorPedido& LayoutGuiaTransitoPravenaOlmeda();
const TLayoutPorPedido& LayoutCertificadoSanitarioPravenaVarzel();
const TLayoutPorPedido& LayoutGuiaTransitoPravenaVarzel();
const TLayoutPorPedido& LayoutCertificadoSanitarioPravenaCabrite();
const TLayoutPorPedido& LayoutCertificadoSanitarioSorelha();
const TLayoutPorPedido& LayoutCertificadoSanitarioBelmira();
const TLayoutPorPedido& LayoutGuiaTransitoMirtova();

}  // namespace orvex
