#pragma once
// A banded report: page frame (title, page header, column header, page
// footer), a detail band printed once per row of a row source, and a summary.
// Positions and sizes are in report units of 1/96 inch, the units the forms'
// designs were laid out in (an A4 portrait page holds 718 between margins).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/export/row_source.h"

namespace orvex::report {

constexpr double kUnitsPerInch = 96.0;
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

enum class Orientation { Portrait, Landscape };
enum class Alignment { Left, Center, Right };          // text inside its box
enum class BandAlign { None, Left, Right, Center };     // box against the band
enum class BandKind {
  Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, SubReport,
  SubDetail  // printed once, after the detail, in the order the bands were added
};
enum class SysDataKind { PageNumber, Date, Time, DateTime, ReportTitle };
// A horizontal rule (and a dotted cut line) runs across the middle of its
// box, a vertical rule down the middle: a rule 0 units thick lies on its edge.
enum class ShapeKind { HorizontalLine, Rectangle, VerticalLine, DottedLine };

struct FontSpec {
  std::string family = "DejaVu Sans";
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  uint32_t color = 0x000000;  // RGB
};

class Band;
class Report;

class Item {
public:
  enum class Kind { Label, DataText, SysData, Image, Shape, SubReport, Memo };
  explicit Item(Kind kind) : kind_(kind) {}
  virtual ~Item() = default;
  Kind kind() const { return kind_; }
  double Right() const { return left + width; }

  std::string name;
  double left = 0, top = 0, width = 0, height = 17;
  Alignment alignment = Alignment::Left;
  BandAlign bandAlign = BandAlign::None;
  FontSpec font;
  bool autoSize = false;    // width follows the text
  bool transparent = true;  // no background of its own
  uint32_t color = 0xFFFFFF;
  bool enabled = true;
  int tag = 0;
  // Runs each time the item is about to print (before a data text reads its
  // value), as the items' print events do.
  std::function<void(Item&)> onPrint;

private:
  Kind kind_;
};

class Label : public Item {
public:
  Label() : Item(Kind::Label) {}
  std::string caption;
  // Breaks the caption at blanks inside the fixed box; what does not fit is cut.
  bool wordWrap = false;
};

// Lines set by the program, wrapped at blanks inside a fixed box and cut at
// its edges (the band does not grow); justified lines reach both sides but
// the last of each paragraph.
class Memo : public Item {
public:
  Memo() : Item(Kind::Memo) {}
  std::vector<std::string> lines;
  bool justify = false;
};

// The display text of a field of the report's rows; a word-wrapping one
// (a memo) grows downwards with its text and its band with it.
class DataText : public Item {
public:
  DataText() : Item(Kind::DataText) {}
  std::string field;
  bool wordWrap = false;
  RowSource* rows = nullptr;  // nullptr: the rows of the band's report or sub-report
  // Number mask (FormatFloat) or, for date fields, date mask; empty: the
  // field's display text.
  std::string displayFormat;
};

class SysData : public Item {
public:
  SysData() : Item(Kind::SysData) {}
  SysDataKind data = SysDataKind::PageNumber;
  std::string prefix;
};

class Image : public Item {
public:
  Image() : Item(Kind::Image) {}
  QImage picture;
  bool stretch = true;  // fill the box; otherwise drawn at its own size
  // Off for code pictures (barcodes, QR): scaled by repeating pixels, so a
  // module stays sharp enough for a reader.
  bool smooth = true;
};

class Shape : public Item {
public:
  Shape() : Item(Kind::Shape) {}
  ShapeKind shape = ShapeKind::HorizontalLine;
  double penWidth = 1;
};

class SubReport;

class Band {
public:
  Band(BandKind kind, std::string name, double height) : kind(kind), name(std::move(name)), height(height) {}
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  BandKind kind;
  std::string name;
  double height;
  uint32_t color = 0xFFFFFF;
  bool transparent = true;  // no background fill
  bool enabled = true;
  // Runs before every printing of the band; clearing the flag skips it.
  std::function<void(Band&, bool& print)> beforePrint;
  // Runs after each printing of the band.
  std::function<void(Band&)> afterPrint;

  template <class T>
  T& Add(std::string itemName = {}) {
    auto p = std::make_unique<T>();
    p->name = std::move(itemName);
    T& ref = *p;
    items_.push_back(std::move(p));
    return ref;
  }
  void Remove(const Item* item);
  Item* Find(const std::string& itemName) const;
  // Items print in their order, each over the ones before it.
  void BringToFront(const Item* item);
  void SendToBack(const Item* item);
  const std::vector<std::unique_ptr<Item>>& Items() const { return items_; }
  // Right edge of the rightmost item, 0 when empty.
  double RightmostEdge() const;

private:
  std::vector<std::unique_ptr<Item>> items_;
};

// A report inside a band: after the band prints, its title band, one detail
// band per row of its own rows (from the first) and its summary follow, page
// breaks included.
class SubReport : public Item {
public:
  SubReport() : Item(Kind::SubReport) {}
  RowSource* rows = nullptr;
  std::unique_ptr<Band> title, detail, summary;
  Band& SetTitle(double height) { return Make(title, "Title", height); }
  Band& SetDetail(double height) { return Make(detail, "Detail", height); }
  Band& SetSummary(double height) { return Make(summary, "Summary", height); }

private:
  Band& Make(std::unique_ptr<Band>& slot, const char* what, double height) {
    slot = std::make_unique<Band>(BandKind::SubReport, name + what, height);
    return *slot;
  }
};

// A group of consecutive rows with the same value of a field: its header
// before the first row, its footer after the last (a footer reads the
// group's last row). `newPage` starts the header on a new page; events may
// change it while the report prints.
struct Group {
  std::string field;
  Band* header = nullptr;
  Band* footer = nullptr;
  bool newPage = false;
};

class Report {
public:
  Report() = default;
  virtual ~Report() = default;
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  std::string name;
  std::string title;  // "Visualização"
  Orientation orientation = Orientation::Portrait;
  double pageWidthMm = 210, pageHeightMm = 297;  // A4 portrait sides
  double marginLeftMm = 10, marginRightMm = 10, marginTopMm = 10, marginBottomMm = 10;
  bool printIfEmpty = true;
  bool firstPageHeader = true;
  bool lastPageFooter = true;
  RowSource* rows = nullptr;  // drives the detail band; nullptr: one pass
  std::string printer;        // the printer's name; empty: the system's default
  // Runs once before the pages are made; clearing the flag makes no pages.
  std::function<void(Report&, bool& print)> beforePrint;

  Band& AddBand(BandKind kind, std::string bandName, double height);
  // Groups nest in the order added (the first is the outermost); a height
  // of 0 makes no band.
  Group& AddGroup(std::string field, std::string headerName, double headerHeight,
                  std::string footerName = {}, double footerHeight = 0);
  const std::vector<std::unique_ptr<Group>>& Groups() const { return groups_; }
  Band* FindBand(BandKind kind) const;
  Band* FindBandNamed(const std::string& bandName) const;
  Item* FindItem(const std::string& itemName) const;
  const std::vector<std::unique_ptr<Band>>& Bands() const { return bands_; }

  // Page sides as oriented, and the width between the margins, in units.
  double PageWidth() const;
  double PageHeight() const;
  double BandWidth() const;

private:
  std::vector<std::unique_ptr<Band>> bands_;
  std::vector<std::unique_ptr<Group>> groups_;
};

}  // namespace orvex::report
