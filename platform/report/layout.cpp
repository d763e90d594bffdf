/*
 * Turns a report into pages of positioned elements, band by band from top to bottom. Generate
 * builds a Layout and calls Run, which opens a page, places the title, the rows with their groups,
 * the sub-details and the summary, then closes the last page. Body bands go through Place, which
 * may break the page; page headers and footers go through Print, which never does; both end in
 * Emit, which appends elements at y_ and moves y_ down. Data texts read from rows_, or from a
 * snapshot of the previous row while group footers print.
 */
#include <algorithm>
#include <map>

#include <QFont>
#include <QFontMetricsF>

#include "platform/base/datetime.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/report/document.h"
#include "platform/report/render.h"

namespace orvex::report {
namespace {

// The reference device of the layout: 96 dots per inch, one dot a unit.
const QImage& Reference() {
  // Built once and shared by all measurements. 96 / 0.0254 + 0.5 is cut to 3780 dots per metre, so
  // the metrics come out in report units whatever screen is attached.
  static const QImage image = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(int(kUnitsPerInch / 0.0254 + 0.5));
    i.setDotsPerMeterY(int(kUnitsPerInch / 0.0254 + 0.5));
    return i;
  }();
  return image;
}

class Layout {
public:
  explicit Layout(Report& r) : r_(r) {
    doc_.title = r.title;
    doc_.orientation = r.orientation;
    doc_.width = r.PageWidth();
    doc_.height = r.PageHeight();
    left_ = r.marginLeftMm * kUnitsPerMm;
    top_ = r.marginTopMm * kUnitsPerMm;
    bottom_ = doc_.height - r.marginBottomMm * kUnitsPerMm;
    width_ = r.BandWidth();
    // Taken once, so the date and time are the same on every page however long the run lasts.
    printed_ = Now();
  }

  // Serves one call per Layout, since doc_ is moved out. A report cancelled by its event, or empty
  // without printIfEmpty, gives a document with title and sizes but no pages.
  Document Run() {
    bool print = true;
    if (r_.beforePrint) r_.beforePrint(r_, print);
    if (!print) return std::move(doc_);
    if (r_.rows) r_.rows->First();
    const bool empty = r_.rows && r_.rows->Eof();
    if (empty && !r_.printIfEmpty) return std::move(doc_);

    Band* footer = Find(BandKind::PageFooter);
    // Needed before the first Place, whose break test keeps this height free on every page, the
    // last one included even if its footer is then left out.
    footerHeight_ = footer ? footer->height : 0;
    rows_ = r_.rows;
    NewPage();
    if (Band* title = Find(BandKind::Title)) Place(*title);
    Band* detail = Find(BandKind::Detail);
    if (r_.rows) {
      Rows(detail);
    } else if (detail) {
      Place(*detail);
    }
    // The report's rows have been walked to their end by now, so in these bands and the summary a
    // data text without rows of its own comes out blank unless an event has moved the source.
    for (auto& b : r_.Bands())
      if (b->kind == BandKind::SubDetail && b->enabled) Place(*b);
    if (Band* summary = Find(BandKind::Summary)) Place(*summary);
    EndPage(true);
    return std::move(doc_);
  }

private:
  // The report's rows with their groups: at a change of a group's value the
  // footers of it and of the groups inside it print (reading the last row of
  // the group), then the headers from it inwards.
  void Rows(Band* detail) {
    // `changed` is the index of the outermost group whose text differs from the previous row. With
    // groups state and city, going from SP/Santos to SP/Campinas gives 1 and reprints the city
    // alone; going to RJ/Santos gives 0 and reprints both, though the city's text is equal. With
    // no change it equals the group count and both loops do nothing. The first row takes 0, so all
    // headers print, with no footers before them.
    const auto& groups = r_.Groups();
    std::vector<std::string> previous;
    bool first = true;
    for (; !r_.rows->Eof(); r_.rows->Next()) {
      std::vector<std::string> keys;
      for (auto& g : groups) keys.push_back(FieldText(r_.rows, g->field));
      size_t changed = groups.size();
      if (first) {
        changed = 0;
      } else {
        for (size_t i = 0; i < groups.size(); ++i)
          if (keys[i] != previous[i]) {
            changed = i;
            break;
          }
      }
      if (!first) Footers(changed);
      for (size_t i = changed; i < groups.size(); ++i) {
        Group& g = *groups[i];
        // Nothing below the page's headers yet means the page is still fresh; breaking then would
        // leave an empty one behind.
        if (g.newPage && y_ > bodyStart_) {
          EndPage(false);
          NewPage();
        }
        if (g.header && g.header->enabled) Place(*g.header);
      }
      if (detail) Place(*detail);
      // Saved after each row because only the next row shows that a group has ended, and by then
      // the source has moved on.
      Snapshot();
      previous = std::move(keys);
      first = false;
    }
    // Closes every open group after the last row; skipped when there was no row at all.
    if (!first) Footers(0);
  }

  void Footers(size_t outermost) {
    const auto& groups = r_.Groups();
    useSnapshot_ = true;
    // Counts down so that inner footers print before outer ones: with three groups and outermost 1
    // it visits 2, then 1. The test comes before the decrement takes effect, so the unsigned index
    // is never used below zero.
    for (size_t i = groups.size(); i-- > outermost;)
      if (groups[i]->footer && groups[i]->footer->enabled) Place(*groups[i]->footer);
    useSnapshot_ = false;
  }

  // The texts of the current row, for the group footers printed after it.
  void Snapshot() {
    snapshot_.clear();
    for (int i = 0; i < r_.rows->FieldCount(); ++i) {
      // Upper case here matches the lookup in RawValue, which makes field names case-insensitive.
      std::string name = UpperCase(r_.rows->Field(i).name);
      snapshot_[name] = {r_.rows->Text(i), r_.rows->Value(i), r_.rows->Field(i).kind};
    }
  }

  static std::string FieldText(RowSource* rows, const std::string& field) {
    int index = rows->IndexOf(field);
    return index < 0 ? std::string() : rows->Text(index);
  }

  // A disabled band counts as absent, so callers need no check of their own.
  Band* Find(BandKind kind) const {
    Band* b = r_.FindBand(kind);
    return b && b->enabled ? b : nullptr;
  }

  void NewPage() {
    // The page is added first: Emit writes to the last page and the page number is the count of
    // pages.
    doc_.pages.emplace_back();
    y_ = top_;
    const bool first = doc_.pages.size() == 1;
    if (Band* h = Find(BandKind::PageHeader); h && (!first || r_.firstPageHeader)) Print(*h, h->height);
    if (Band* ch = Find(BandKind::ColumnHeader)) Print(*ch, ch->height);
    // Set after the headers, whatever height they took. y_ equal to bodyStart_ is the sign of a
    // page whose body is still empty.
    bodyStart_ = y_;
  }

  void EndPage(bool last) {
    Band* footer = Find(BandKind::PageFooter);
    if (!footer || (last && !r_.lastPageFooter)) return;
    // The footer hangs from the bottom margin wherever the body ended. y_ is then no longer a body
    // position, so NewPage must follow before another body band.
    y_ = bottom_ - footer->height;
    Print(*footer, footer->height);
  }

  // A body band: on a new page when it would run into the footer, unless
  // the page holds nothing yet (a band taller than a page prints cut). Its
  // sub-reports follow it.
  void Place(Band& band) {
    bool print = true;
    if (band.beforePrint) band.beforePrint(band, print);
    if (!print) return;
    // Events run before the height is measured, since they may change the texts and sizes it
    // depends on.
    ItemEvents(band);
    const double h = Height(band);
    // With bottom_ 1000, a footer of 40 and y_ at 930, a band of 50 would end at 980, beyond 960,
    // and moves to a new page. The second condition stops a band taller than the page from
    // breaking again and again.
    if (y_ + h > bottom_ - footerHeight_ && y_ > bodyStart_) {
      EndPage(false);
      NewPage();
    }
    Emit(band, h);
    if (band.afterPrint) band.afterPrint(band);
    for (auto& p : band.Items()) {
      if (!p->enabled || p->kind() != Item::Kind::SubReport) continue;
      auto& sub = static_cast<SubReport&>(*p);
      // The sub-report's bands read its own rows, even inside a group footer, where the snapshot
      // would otherwise answer for them. Both settings are put back afterwards, which also lets
      // sub-reports nest through Place.
      RowSource* outer = rows_;
      const bool snap = useSnapshot_;
      useSnapshot_ = false;
      rows_ = sub.rows;
      if (sub.title && sub.title->enabled) Place(*sub.title);
      // Starts again from the first row each time the enclosing band prints. Without rows the
      // title and summary still print.
      if (sub.detail && sub.detail->enabled && sub.rows)
        for (sub.rows->First(); !sub.rows->Eof(); sub.rows->Next()) Place(*sub.detail);
      if (sub.summary && sub.summary->enabled) Place(*sub.summary);
      rows_ = outer;
      useSnapshot_ = snap;
    }
  }

  // Header and footer bands: their before-print events run on every page.
  void Print(Band& band, double) {
    // No break test here: NewPage and EndPage call this, and a break would lead back into them.
    // The height parameter is ignored in favour of Height, so wrapped texts can make a header
    // grow. A header refused by its event leaves y_ alone and the body starts higher.
    bool print = true;
    if (band.beforePrint) band.beforePrint(band, print);
    if (!print) return;
    ItemEvents(band);
    Emit(band, Height(band));
    if (band.afterPrint) band.afterPrint(band);
  }

  static void ItemEvents(Band& band) {
    for (auto& p : band.Items())
      if (p->enabled && p->onPrint) p->onPrint(*p);
  }

  double Height(const Band& band) {
    double h = band.height;
    for (auto& p : band.Items()) {
      if (!p->enabled || p->kind() != Item::Kind::DataText) continue;
      auto& d = static_cast<const DataText&>(*p);
      if (!d.wordWrap) continue;
      // Only wrapped data texts stretch a band. One at top 4 whose text needs 48 units makes a
      // band of 20 grow to 52; a short text never shrinks it.
      h = std::max(h, d.top + std::max(d.height, WrappedTextHeight(Value(d), d.font, d.width)));
    }
    return h;
  }

  // A memo breaks its lines at CR, LF or CR LF, as the platform's memos do.
  std::string Value(const DataText& d) {
    std::string v = RawValue(d);
    // A CR before LF is dropped and the LF kept, while a lone CR becomes LF: "a\r\nb" and "a\rb"
    // both give "a\nb". Height and Emit both use this result, so the text measured is the text
    // painted.
    if (!d.wordWrap || v.find('\r') == std::string::npos) return v;
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] != '\r') {
        out += v[i];
      } else if (i + 1 >= v.size() || v[i + 1] != '\n') {
        out += '\n';
      }
    }
    return out;
  }

  std::string RawValue(const DataText& d) {
    // A text bound to rows of its own reads them live even in a group footer; the snapshot covers
    // the report's rows alone. An unknown field, missing rows or a source at its end gives an
    // empty text.
    if (useSnapshot_ && !d.rows) {
      auto it = snapshot_.find(UpperCase(d.field));
      if (it == snapshot_.end()) return {};
      return Formatted(d, it->second.text, it->second.value, it->second.kind);
    }
    RowSource* rows = d.rows ? d.rows : rows_;
    if (!rows || rows->Eof()) return {};
    int index = rows->IndexOf(d.field);
    if (index < 0) return {};
    return Formatted(d, rows->Text(index), rows->Value(index), rows->Field(index).kind);
  }

  static std::string Formatted(const DataText& d, const std::string& text, const CellValue& v,
                               FieldKind kind) {
    // The format applies to numeric values only; others keep the source's own text. Dates are
    // numbers too, so the field's kind picks the formatter.
    if (d.displayFormat.empty() || !IsNumberValue(v)) return text;
    if (IsDateKind(kind)) return FormatDateTime(d.displayFormat, v.AsFloat());
    return FormatFloat(d.displayFormat, v.AsFloat());
  }

  std::string SysText(const SysData& s) const {
    switch (s.data) {
      case SysDataKind::PageNumber: return s.prefix + std::to_string(doc_.pages.size());
      case SysDataKind::Date: return s.prefix + DateToStr(printed_);
      case SysDataKind::Time: return s.prefix + TimeToStr(printed_);
      case SysDataKind::DateTime: return s.prefix + DateToStr(printed_) + " " + TimeToStr(printed_);
      case SysDataKind::ReportTitle: return s.prefix + r_.title;
    }
    return {};
  }

  void Emit(const Band& band, double h) {
    // The reference stays valid because Emit adds no page; a new page could move the vector's
    // contents.
    Page& page = doc_.pages.back();
    if (!band.transparent) {
      Element e;
      e.kind = Element::Kind::Fill;
      e.rect = QRectF(left_, y_, width_, h);
      e.color = band.color;
      e.item = band.name;
      page.elements.push_back(std::move(e));
    }
    for (auto& p : band.Items()) {
      const Item& it = *p;
      // Sub-reports are left to Place, which lays them out below the finished band.
      if (!it.enabled || it.kind() == Item::Kind::SubReport) continue;
      Element e;
      e.item = it.name;
      e.font = it.font;
      e.alignment = it.alignment;
      double w = it.width;
      std::string text;
      switch (it.kind()) {
        case Item::Kind::Label: text = static_cast<const Label&>(it).caption; break;
        case Item::Kind::DataText: text = Value(static_cast<const DataText&>(it)); break;
        case Item::Kind::SysData: text = SysText(static_cast<const SysData&>(it)); break;
        case Item::Kind::Memo:
          for (auto& l : static_cast<const Memo&>(it).lines) {
            // Compares addresses to spot the first line, so line breaks fall between lines only,
            // and an empty first line still gets its break.
            if (&l != &static_cast<const Memo&>(it).lines.front()) text += '\n';
            text += l;
          }
          break;
        default: break;
      }
      // The measured width replaces the designed one before alignment: in a band 700 wide, a text
      // of 100 lands at 600 for Right and 300 for Center.
      if (it.autoSize && (it.kind() == Item::Kind::Label || it.kind() == Item::Kind::SysData ||
                          it.kind() == Item::Kind::DataText))
        w = TextWidth(text, it.font);
      double x = it.left;
      switch (it.bandAlign) {
        case BandAlign::Left: x = 0; break;
        case BandAlign::Right: x = width_ - w; break;
        case BandAlign::Center: x = (width_ - w) / 2; break;
        case BandAlign::None: break;
      }
      double ih = it.height;
      // Stretches the box to the band's lower edge, giving the text the room that Height reserved.
      if (it.kind() == Item::Kind::DataText && static_cast<const DataText&>(it).wordWrap)
        ih = std::max(ih, h - it.top);
      QRectF rect(left_ + x, y_ + it.top, w, ih);
      // An opaque box is filled first: texts, and rectangles (a row's shading).
      const bool linha = it.kind() == Item::Kind::Shape &&
                         static_cast<const Shape&>(it).shape != ShapeKind::Rectangle;
      if (!it.transparent && !linha && it.kind() != Item::Kind::Image) {
        Element f;
        f.kind = Element::Kind::Fill;
        f.rect = rect;
        f.color = it.color;
        f.item = it.name;
        page.elements.push_back(std::move(f));
      }
      e.rect = rect;
      switch (it.kind()) {
        case Item::Kind::Image: {
          auto& img = static_cast<const Image&>(it);
          // This continues the item loop, not the switch, so no element is added.
          if (img.picture.isNull()) continue;  // an empty picture leaves the area blank
          e.kind = Element::Kind::Image;
          e.image = img.picture;
          e.smooth = img.smooth;
          // Unstretched, a pixel counts as one unit and the picture is limited to its box: 40 by
          // 80 in a box of 100 by 50 gives 40 by 50.
          if (!img.stretch)
            e.rect = QRectF(rect.topLeft(), QSizeF(std::min(w, double(img.picture.width())),
                                                   std::min(ih, double(img.picture.height()))));
          break;
        }
        case Item::Kind::Shape: {
          auto& s = static_cast<const Shape&>(it);
          e.kind = s.shape == ShapeKind::Rectangle      ? Element::Kind::Rect
                   : s.shape == ShapeKind::VerticalLine ? Element::Kind::VLine
                                                        : Element::Kind::Line;
          e.dotted = s.shape == ShapeKind::DottedLine;
          e.penWidth = s.penWidth;
          e.color = it.font.color;
          break;
        }
        default:
          e.kind = Element::Kind::Text;
          e.text = std::move(text);
          e.color = it.font.color;
          e.wordWrap = (it.kind() == Item::Kind::DataText && static_cast<const DataText&>(it).wordWrap) ||
                       (it.kind() == Item::Kind::Label && static_cast<const Label&>(it).wordWrap) ||
                       it.kind() == Item::Kind::Memo;
          e.justify = it.kind() == Item::Kind::Memo && static_cast<const Memo&>(it).justify;
          // Metrics differ a little between devices: a box sized to its text
          // must not cut the last letter on a finer one.
          e.clip = !it.autoSize;
          break;
      }
      page.elements.push_back(std::move(e));
    }
    // The band's whole height is used up, even where its items end higher.
    y_ += h;
  }

  struct Cell {
    std::string text;
    CellValue value;
    FieldKind kind;
  };
  Report& r_;
  Document doc_;
  RowSource* rows_ = nullptr;  // the rows data texts read: the report's or a sub-report's
  // True only while group footers are placed, and switched off for sub-reports inside them.
  bool useSnapshot_ = false;
  std::map<std::string, Cell> snapshot_;
  double left_ = 0, top_ = 0, bottom_ = 0, width_ = 0;
  // y_ is where the next band starts, in units from the page's top edge.
  double y_ = 0, bodyStart_ = 0, footerHeight_ = 0;
  TDateTime printed_ = 0;
};

}  // namespace

double WrappedTextHeight(const std::string& text, const FontSpec& font, double width) {
  QFontMetricsF m(ToQFont(font), &Reference());
  // An empty text still counts as one line high. Below, the height of 1e6 leaves the wrapping
  // bound by the width alone.
  if (text.empty()) return m.height();
  QRectF r = m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft,
                            QString::fromStdString(text));
  return r.height();
}

double TextWidth(const std::string& text, const FontSpec& font) {
  QFontMetricsF m(ToQFont(font), &Reference());
  return m.horizontalAdvance(QString::fromStdString(text));
}

// The pointers refer into `elements` and hold only until that vector changes. An opaque label
// gives two entries, its fill and then its text.
std::vector<const Element*> Page::Named(const std::string& item) const {
  std::vector<const Element*> out;
  for (auto& e : elements)
    if (e.item == item) out.push_back(&e);
  return out;
}

std::string Page::Dump() const {
  std::vector<const Element*> texts;
  for (auto& e : elements)
    if (e.kind == Element::Kind::Text) texts.push_back(&e);
  // Sorts pointers, leaving the elements in their own order. Tops are compared exactly, so texts a
  // fraction of a unit apart count as different rows; equal positions keep the order they were
  // added in.
  std::stable_sort(texts.begin(), texts.end(), [](const Element* a, const Element* b) {
    if (a->rect.top() != b->rect.top()) return a->rect.top() < b->rect.top();
    return a->rect.left() < b->rect.left();
  });
  std::string out;
  for (auto* e : texts) out += e->text + "\n";
  return out;
}

Document Generate(Report& report) { return Layout(report).Run(); }

}  // namespace orvex::report
