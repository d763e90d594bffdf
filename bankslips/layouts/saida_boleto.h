#pragma once
// Where a slip's preview and printing go. By default the report platform's
// preview window and the layout's printer; the host (or a test) may install
// its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/document.h"

namespace orvex::bankslips {

class TblTitulo;
class TLayoutBoleto;

struct SaidaBoleto {
  std::function<void(const report::Report&, const report::Document&)> visualizar;
  std::function<void(const report::Report&, const report::Document&)> imprimir;
  // Installed printers, in the system's order.
  std::function<std::vector<std::string>()> impressoras;
};

// Members left empty keep the platform's default.
void InstalarSaidaBoleto(SaidaBoleto saida);

// The slip's layout by its bank, filled; what preview, printing and PDF use.
std::unique_ptr<TLayoutBoleto> LayoutPreenchido(TblTitulo& titulo);

}  // namespace orvex::bankslips
