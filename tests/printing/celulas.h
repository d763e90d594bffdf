#pragma once
// Reading a printed page back, for the print tests.
#include <string>

#include "platform/cellprint/rdprint.h"

namespace orvex::teste {

// Cell text at a line and column of a page (accepted or refused), or
// "<none>".
inline std::string Em(const TPagina& p, int linha, int coluna) {
  for (const TCelula& c : p.celulas) {
    if (c.linha == linha && c.coluna == coluna) return c.texto;
  }
  for (const TCelula& c : p.recusadas) {
    if (c.linha == linha && c.coluna == coluna) return c.texto;
  }
  return "<none>";
}

}  // namespace orvex::teste
