/*
 * Draws laid-out pages through one painting routine, whatever the target: a preview image, a PDF
 * or a printer. Each target supplies a painter and a resolution, and the routine scales report
 * units to that device. PDF and printer output share a page loop that takes the target's own
 * new-page call, while the preview paints a single page. The PDF is built in memory, then written
 * to disk with every step checked, and a failed write is reported with its cause.
 */
#include "platform/report/render.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <QBuffer>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/base/exception.h"

namespace orvex::report {
namespace {

QColor Rgb(uint32_t c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

QRectF Scaled(const QRectF& r, double s) {
  return QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s);
}

QPageLayout Layout(const Document& doc) {
  // Zero margins put the painter's origin at the corner of the sheet, where the page's coordinates
  // start.
  return QPageLayout(QPageSize(QPageSize::A4),
                     doc.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

// Paints pages first to last, 1-based and inclusive, with one painter kept open across them. Zero
// or less means from the start or to the end, and a last page past the end is cut back: with 5
// pages, 0 and 0 give 1 to 5, and 4 and 9 give 4 to 5.
void PaintPages(const Document& doc, QPaintDevice& device, int first, int last,
                const std::function<bool()>& newPage) {
  if (first <= 0) first = 1;
  if (last <= 0 || last > int(doc.pages.size())) last = int(doc.pages.size());
  QPainter painter;
  if (!painter.begin(&device)) throw Exception("Não foi possível iniciar a impressão");
  for (int p = first; p <= last; ++p) {
    // Beginning the painter already opened the first sheet, so a new page is asked for only from
    // the second one on; asking earlier would leave a blank sheet in front.
    if (p > first && !newPage()) throw Exception("Não foi possível iniciar uma nova página");
    RenderPage(doc.pages[size_t(p - 1)], painter, device.logicalDpiX());
  }
  painter.end();
}

std::string CausaDoErro(int erro) {
  switch (erro) {
    case ENOSPC:
    case EDQUOT: return "disco cheio.";
    case ENOENT:
    case ENOTDIR: return "a pasta não existe.";
    case EACCES:
    case EPERM:
    case EROFS: return "sem permissão de gravação.";
    default: return "falha de gravação no disco (erro " + std::to_string(erro) + ").";
  }
}

}  // namespace

QFont ToQFont(const FontSpec& font) {
  QFont f(QString::fromStdString(font.family));
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

void RenderPage(const Page& page, QPainter& painter, double dpi) {
  // Device pixels per report unit: at 300 dpi this is 300 / 96 = 3.125, so a box 718 units wide
  // covers 2243.75 pixels.
  const double s = dpi / kUnitsPerInch;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const Element& e : page.elements) {
    QRectF r = Scaled(e.rect, s);
    switch (e.kind) {
      case Element::Kind::Fill:
        painter.fillRect(r, Rgb(e.color));
        break;
      case Element::Kind::Image:
        if (e.smooth) {
          painter.drawImage(r, e.image);
        } else {
          // Scaled here by repeating pixels, to the device's own pixels, so no
          // device smooths it again.
          const QRect device = painter.transform().mapRect(r).toAlignedRect();
          painter.save();
          painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
          painter.setRenderHint(QPainter::Antialiasing, false);
          painter.drawImage(r, e.image.scaled(std::max(1, device.width()), std::max(1, device.height()),
                                              Qt::IgnoreAspectRatio, Qt::FastTransformation));
          painter.restore();
        }
        break;
      case Element::Kind::Line:
      case Element::Kind::VLine: {
        // A pen never gets thinner than one device pixel, so hairlines survive a small zoom: a
        // width of 1 at half zoom would otherwise be 0.5.
        QPen pen(Rgb(e.color), std::max(1.0, e.penWidth * s));
        if (e.dotted) pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        if (e.kind == Element::Kind::Line) {
          // The rule runs through the middle of its box, so a box of height 0 draws it exactly on
          // its top edge.
          double y = r.center().y();
          painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        } else {
          double x = r.center().x();
          painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        }
        break;
      }
      case Element::Kind::Rect:
        painter.setPen(QPen(Rgb(e.color), std::max(1.0, e.penWidth * s)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
      case Element::Kind::Text: {
        // Saved so that this text's clip and font do not carry over to the elements after it.
        painter.save();
        // The clip reaches one device pixel past the right and bottom edges, so glyph edges
        // rounded outwards are not shaved off.
        if (e.clip) painter.setClipRect(r.adjusted(0, 0, 1, 1));
        painter.setFont(ToQFont(e.font));
        painter.setPen(Rgb(e.color));
        int flags = Qt::AlignTop;
        // Justify wins over the alignment setting, which is looked at only when justify is off.
        flags |= e.justify                          ? Qt::AlignJustify
                 : e.alignment == Alignment::Right  ? Qt::AlignRight
                 : e.alignment == Alignment::Center ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        flags |= e.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        if (!e.clip) flags |= Qt::TextDontClip;
        painter.drawText(r, flags, QString::fromStdString(e.text));
        painter.restore();
        break;
      }
    }
  }
}

QImage PageImage(const Document& doc, int pageIndex, double zoom) {
  if (pageIndex < 0 || pageIndex >= int(doc.pages.size())) return {};
  const double dpi = kUnitsPerInch * zoom;
  // Adding 0.5 before the cut rounds to the nearest pixel, and the minimum of 1 keeps a tiny zoom
  // from giving a null image that cannot be painted on.
  QImage image(std::max(1, int(doc.width * zoom + 0.5)), std::max(1, int(doc.height * zoom + 0.5)),
               QImage::Format_RGB32);
  // Fonts are set in points, which the painter converts with the image's own resolution, so this
  // must follow the zoom or text would keep its size while boxes shrink. At zoom 1, 96 / 0.0254
  // rounds to 3780 dots per metre.
  image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderPage(doc.pages[size_t(pageIndex)], painter, dpi);
  return image;
}

void WritePdf(const Document& doc, const std::filesystem::path& path) {
  // Written in memory first: the PDF writer says nothing of a failed file
  // write, and a slip must never come back as an empty or partial file.
  QByteArray bytes;
  {
    // The inner block matters: the writer and its painter are gone, and the PDF complete, before
    // bytes is read below. The buffer is declared first so that it outlives the writer using it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    pdf.setPageLayout(Layout(doc));
    pdf.setTitle(QString::fromStdString(doc.title));
    pdf.setCreator("ORVEX - Sistemas Corporativos");
    if (doc.pages.empty()) {
      // An empty document still makes a valid file with one blank page.
      QPainter painter;
      if (!painter.begin(&pdf)) throw Exception("Não foi possível iniciar a impressão");
    } else {
      // Zero for both ends asks for the whole document.
      PaintPages(doc, pdf, 0, 0, [&] { return pdf.newPage(); });
    }
  }
  const std::string nome = path.string();
  FILE* f = std::fopen(nome.c_str(), "wb");
  if (!f) {
    // Copied at once, because building the message may itself change errno.
    const int erro = errno;
    throw Exception("Não foi possível criar o arquivo PDF \"" + nome + "\": " + CausaDoErro(erro));
  }
  // Cleared so that a cause read after the write is not left over from an earlier call.
  errno = 0;
  bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
  int erro = errno;
  // The first failure keeps its cause; later ones do not overwrite it. Flush and close are checked
  // too, since buffered data may reach the disk only there, and a full disk can show up after
  // fwrite has succeeded.
  if (std::fflush(f) != 0 && ok) ok = false, erro = errno;
  if (std::fclose(f) != 0 && ok) ok = false, erro = errno;
  if (!ok) {
    std::error_code ec;
    // Only a regular file is removed, so a path naming a device is left in place. The error code
    // overloads keep a failed removal from replacing the write error thrown below.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    throw Exception("Não foi possível gravar o arquivo PDF \"" + nome + "\": " + CausaDoErro(erro));
  }
}

void PrintDocument(const Document& doc, QPrinter& printer, int first, int last) {
  // Unlike the PDF, an empty document sends nothing to the printer.
  if (doc.pages.empty()) return;
  printer.setPageLayout(Layout(doc));
  // Moves the origin from the printable area to the corner of the paper, matching the page's
  // coordinates.
  printer.setFullPage(true);
  PaintPages(doc, printer, first, last, [&] { return printer.newPage(); });
}

}  // namespace orvex::report
