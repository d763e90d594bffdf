#pragma once
// The compact layouts, each a table for the compact engine.
#include "printing/layout_compacto.h"

namespace orvex {

const TLayoutCompacto& LayoutCertificadoSanitarioTeslar();
const TLayoutCompacto& LayoutGuiaTransitoTeslar();
const TLayoutCompacto& LayoutCertificadoSanitarioHalvorn();
const TLayoutCompacto& LayoutCertificadoSanitarioKwzAlimentos();
const TLayoutCompacto& LayoutCertificadoSanitarioVentaro();
const TLayoutCompacto& LayoutGuiaTransitoVentaro();
const TLayoutCompacto& LayoutGuiaTransitoHalvorn();
const TLayoutCompacto& LayoutGuiaTransitoKwzAlimentos();
const TLayoutCompacto& LayoutGuiaTransitoIsmentaFeldora();

}  // namespace orvex
