#pragma once
// Where a closed print job of the character-cell component can go: the
// Epson ESC/P bytes to a raw printer queue (dot-matrix printers), or the
// drawn pages to a page printer. Either is installed as the component's or
// the process's output (TRDprint::OnImprimir, SetSaidasPadrao).
#include <functional>
#include <string>

#include "platform/cellprint/rdprint.h"

class QPrinter;

namespace orvex {

// Hands the bytes of a job to a raw queue: `fila` (empty: the system's
// default printer), `titulo` naming the job. Raises Exception when the
// spooler refuses or cannot be started.
void EnviaFilaBruta(const std::string& fila, const std::string& titulo, const std::string& bytes);

// The job's ESC/P bytes (GeraEscP) to the raw queue `fila`, named by the
// component's Titulo.
TRDprint::TSaida SaidaFilaBruta(std::string fila);

// The job's pages drawn on a page printer in a fixed-pitch font, one sheet
// per page, the document named by Titulo. `prepara` sets the printer up
// (the print dialog, a file in tests); false cancels and nothing prints.
using PreparaImpressora = std::function<bool(QPrinter&)>;
TRDprint::TSaida SaidaImpressoraPagina(PreparaImpressora prepara);

}  // namespace orvex
