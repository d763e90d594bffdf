#pragma once
// The classic layouts printed from the host's report query as it stands, and
// the manual-entry pair.
#include "printing/layout_classico.h"

namespace orvex {

const TLayoutClassico& LayoutCertificadoSanitarioCorumel();
const TLayoutClassico& LayoutGuiaTransitoCorumel();  // on its own report query
const TLayoutClassico& LayoutGuiaTransitoCorumelNorte();
// Per invoice, from the orders selected in the host's grid.
const TLayoutClassico& LayoutCertificadoSanitarioCorumelNorte();
const TLayoutClassico& LayoutGuiaTransitoValdrin();
// Per invoice of the host's staged orders, the observation at each invoice's foot.
const TLayoutClassico& LayoutCertificadoSanitarioValdrin();
const TLayoutClassico& LayoutGuiaTransitoLusvera();
const TLayoutClassico& LayoutCertificadoSanitarioOstival();
const TLayoutClassico& LayoutCertificadoSanitarioOstivalDrava();
const TLayoutClassico& LayoutCertificadoSanitarioMarbesk();
const TLayoutClassico& LayoutGuiaTransitoOstival();
const TLayoutClassico& LayoutGuiaTransitoOstivalDrava();
const TLayoutClassico& LayoutGuiaTransitoTrevalo();

// The manual-entry pair: rows from the manual-entry form's item query, every
// footer value from its edits.
const TLayoutClassico& LayoutCertificadoSanitarioAvulsoValdrin();
const TLayoutClassico& LayoutGuiaTransitoAvulsoValdrin();

}  // namespace orvex
