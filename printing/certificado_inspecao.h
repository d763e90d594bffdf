#pragma once
// Print procedures on the host's certificate form, for the export table.
#include "orvex/certificado_inspecao.h"

namespace orvex {

// Full-page Pravena layouts.
void ImprimeCertificadoSanitarioPravena(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoPravena(TF_CertificadoInspecao*& form);

}  // namespace orvex
