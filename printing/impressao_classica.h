#pragma once
// Print procedures of the classic layouts, each taking the address of the
// host's variable that holds its certificate (or manual-entry) form.
#include <memory>

#include "include/orvex/certificado_inspecao.h"

namespace orvex {

class IContextoClassico;
// The host's certificate form as the classic engine reads it (the compact
// engine reads it so too).
std::unique_ptr<IContextoClassico> ContextoClassicoDoForm(TF_CertificadoInspecao& form);

// Key 0 of ORVEX.CLAUSULA_IN restaged with the orders selected in DBGrid2
// (uncommitted: a rollback of the host brings its own staging back).
void GravaPedidosSelecionados(TF_CertificadoInspecao& form);

void ImprimeCertificadoSanitarioCorumel(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoCorumel(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoCorumelNorte(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioCorumelNorte(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoValdrin(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioValdrin(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoLusvera(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioOstival(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioOstivalDrava(TF_CertificadoInspecao*& form);
void ImprimeCertificadoSanitarioMarbesk(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoOstival(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoOstivalDrava(TF_CertificadoInspecao*& form);
void ImprimeGuiaTransitoTrevalo(TF_CertificadoInspecao*& form);

// The manual-entry pair, on the host's manual-entry form.
void ImprimeCertificadoSanitarioAvulsoValdrin(TF_CertificadoInspecaoAvulsa*& form);
void ImprimeGuiaTransitoAvulsoValdrin(TF_CertificadoInspecaoAvulsa*& form);

}  // namespace orvex
