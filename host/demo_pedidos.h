#pragma once
// The demo host's order entry: with a display, the order list opens modally
// through Ex_F_DigitacaoPedido, as the ERP's menu opens it.
#include "host/host_session.h"

namespace orvex::host {

// Opens the order list when a display is present; false when there is none
// or the library lacks the export.
bool AbreDigitacaoPedido(const LoadedLibrary& library, bool display);

}  // namespace orvex::host
