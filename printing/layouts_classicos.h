#pragma once
// The classic layouts printed from the host's report query as it stands.
#include "printing/layout_classico.h"

namespace orvex {

const TLayoutClassico& LayoutCertificadoSanitarioCorumel();
const TLayoutClassico& LayoutGuiaTransitoLusvera();
const TLayoutClassico& LayoutCertificadoSanitarioOstival();
const TLayoutClassico& LayoutCertificadoSanitarioOstivalDrava();
const TLayoutClassico& LayoutCertificadoSanitarioMarbesk();
const TLayoutClassico& LayoutGuiaTransitoOstival();
const TLayoutClassico& LayoutGuiaTransitoOstivalDrava();
const TLayoutClassico& LayoutGuiaTransitoTrevalo();

}  // namespace orvex
