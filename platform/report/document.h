#pragma once
// The pages a report generates: positioned elements in report units, ready
// to be painted on any device (PDF, printer, preview image).
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>

#include "platform/report/report.h"

namespace orvex::report {

struct Element {
  enum class Kind { Text, Image, Line, Rect, Fill, VLine };
  Kind kind = Kind::Text;
  QRectF rect;  // page coordinates, units
  std::string text;
  FontSpec font;
  Alignment alignment = Alignment::Left;
  bool wordWrap = false;
  bool justify = false;
  bool clip = true;  // a text cut at its box; auto-sized texts are not
  QImage image;
  bool smooth = true;   // an image scaled with smoothing
  bool dotted = false;  // a line drawn in dots
  uint32_t color = 0;
  double penWidth = 1;
  std::string item;  // the item's name, for finding it again
};

struct Page {
  std::vector<Element> elements;
  // Elements made from the item of that name, in order.
  std::vector<const Element*> Named(const std::string& item) const;
  // All texts, top to bottom then left to right, one line per element.
  std::string Dump() const;
};

struct Document {
  std::string title;
  Orientation orientation = Orientation::Portrait;
  double width = 0, height = 0;  // page sides, units
  std::vector<Page> pages;
};

// Lays the report out: runs the report's and the bands' before-print events,
// walks the rows once from the first, and breaks pages where the next band
// would run into the page footer. Needs a QGuiApplication (text metrics).
Document Generate(Report& report);

// Height in units of a text wrapped into the width.
double WrappedTextHeight(const std::string& text, const FontSpec& font, double width);
double TextWidth(const std::string& text, const FontSpec& font);

}  // namespace orvex::report
