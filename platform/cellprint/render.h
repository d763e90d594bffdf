#pragma once
// Page printer output of the character-cell pages: each page drawn on its
// cell grid in a fixed-pitch font (DejaVu Sans Mono), to PDF or to a painter.
// Needs a QGuiApplication (or QApplication) in the process.
#include <filesystem>
#include <vector>

#include "platform/cellprint/rdprint.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;
class QSizeF;

namespace orvex {

// Paper of a page in inches: the grid of its lines and columns (or of the
// cells it carries, when they reach further) with a margin on every side.
QSizeF TamanhoPaginaPolegadas(const TPagina& pagina);

// Draw one page scaled into the target rectangle (device units of the
// painter); the paper is white, the letters black.
void DesenhaPagina(QPainter& painter, const TPagina& pagina, const QRectF& alvo);

// Draw the pages on a paged device (a PDF writer, a printer), one device
// page per page sized to it; false when the device could not be painted.
bool ImprimePaginas(const std::vector<TPagina>& paginas, QPagedPaintDevice& dispositivo);

// Write the pages as a PDF, one PDF page per page. Raises Exception when the
// file cannot be written.
void GeraPdf(const std::vector<TPagina>& paginas, const std::filesystem::path& arquivo);

}  // namespace orvex
