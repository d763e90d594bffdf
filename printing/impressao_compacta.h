#pragma once
// Print procedures of the compact layouts, each taking the address of the
// host's variable that holds its certificate form.
#include "include/orvex/certificado_inspecao.h"

namespace orvex {

void ImprimeCertificadoSanitarioTeslar(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoTeslar(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioHalvorn(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioKwzAlimentos(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioVentaro(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoVentaro(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoHalvorn(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoKwzAlimentos(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoIsmentaFeldora(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoIsmenta(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoCravino(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioCravino(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoVarzel(TF_CertificadoInspecao*& form);

}  // namespace orvex
