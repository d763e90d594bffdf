#pragma once
// Print procedures of the other clients' full-page per-order layouts, run by
// the print exports with the address of the host's form variable.
namespace orvex {

class TF_CertificadoInspecao;

void ImprimeCertificadoSanitarioPravenaOlmeda(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoPravenaOlmeda(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioPravenaVarzel(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoPravenaVarzel(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioPravenaCabrite(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioSorelha(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioBelmira(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoMirtova(TF_CertificadoInspecao*& form);

}  // namespace orvex
