#pragma once
// Painting generated pages: on a painter, into preview images, into a PDF
// file and onto a printer.
#include <filesystem>

#include <QFont>
#include <QImage>

#include "platform/report/document.h"

class QPainter;
class QPrinter;

namespace orvex::report {

QFont ToQFont(const FontSpec& font);

// Paints one page with its top left at the painter's origin; dpi is the
// device's resolution (fonts are sized through the device's own dpi).
void RenderPage(const Page& page, QPainter& painter, double dpi);

// The page at zoom (1 = 96 dots per inch), on white.
QImage PageImage(const Document& doc, int pageIndex, double zoom);

void WritePdf(const Document& doc, const std::filesystem::path& path);

// Pages first..last (1-based, inclusive; 0 for all) on the printer as set up.
void PrintDocument(const Document& doc, QPrinter& printer, int first = 0, int last = 0);

}  // namespace orvex::report
