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
const TLayoutCompacto& LayoutGuiaTransitoIsmenta();
const TLayoutCompacto& LayoutGuiaTransitoCravino();
const TLayoutCompacto& LayoutCertificadoSanitarioCravino();
const TLayoutCompacto& LayoutGuiaTransitoVarzel();

// The print context's footers, which the layouts above print and the
// context's methods of the same names run.
const TRodapeContexto& RodapeGuiaTransitoIsmenta();
const TRodapeContexto& RodapeGuiaTransitoCravino();
const TRodapeContexto& RodapeGuiaTransitoMarcaCravino();
const TRodapeContexto& RodapeCertificadoSanitarioCravino();
const TRodapeContexto& RodapeGuiaTransitoVarzel();

}  // namespace orvex
