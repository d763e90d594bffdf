/*
 * Drives the report engine from model to output: a Report of bands and items is generated into a
 * Document of pages with positioned elements, which the tests read back by item name, by rectangle
 * or as dumped text. Rows come from in-memory sources whose cursor the engine moves, so print
 * events can read the current row or reload another source while pages are being laid out. The
 * same Document then goes to a PDF, a printer, an image or the viewer, and command-line PDF tools
 * read the written files back. Positions are in units of 1/96 inch, so a 10 mm margin is 37.8.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QPrinter>

#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/report/render.h"
#include "platform/report/viewer.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::report;

namespace {

// Text measuring, painting and widgets in Qt need a live application object, so one is made before
// the first test and deleted after the last.
class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "orvex_report_test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete app_; }
  QApplication* app_ = nullptr;
};
// Runs as a static initialiser, so no main has to register it. The test framework owns the
// environment and deletes it.
const auto* kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Standard error is joined to standard output, so a tool that fails leaves its message in the
// returned text, where a failed comparison shows it. The exit status is dropped.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// "Pages:" and "Page size:" of pdfinfo, as "2 842 x 595".
std::string PdfShape(const std::filesystem::path& pdf) {
  std::string info = Shell("pdfinfo " + pdf.string());
  // Takes the text from the first non-blank after the key up to the line end or an opening
  // bracket: "Page size:  842 x 595 pts (A4)" gives "842 x 595 pts " with its trailing blank. An
  // absent key gives "?".
  auto field = [&](const std::string& key) {
    size_t at = info.find(key);
    if (at == std::string::npos) return std::string("?");
    at = info.find_first_not_of(' ', at + key.size());
    return info.substr(at, info.find_first_of("\n(", at) - at);
  };
  std::string size = field("Page size:");
  while (!size.empty() && size.back() == ' ') size.pop_back();
  // Without " pts" find returns npos and substr keeps the whole text, so a "?" passes through and
  // shows in the comparison.
  return field("Pages:") + " " + size.substr(0, size.find(" pts"));
}

// The folder is made on the first call and shared by the later ones. Only a path is built, so the
// named file or folder does not exist until someone writes it.
std::filesystem::path TempFile(const std::string& name) {
  static const orvex::testing::TempFolder folder;
  return folder.Path() / name;
}

// N counts from 1, so the text of a printed N tells which row it came from, even after a page
// break.
MemoryRows Numbers(int count) {
  MemoryRows rows({{"N", "N", FieldKind::Integer}, {"TEXTO", "Texto", FieldKind::Memo}});
  for (int i = 1; i <= count; ++i) rows.AddRow({Variant(i), Variant("linha " + std::to_string(i))});
  return rows;
}

// Frame of the listings: header 66, column header 20, detail 17, footer 30.
struct Listing {
  Report report;
  Band* header;
  Band* columns;
  Band* detail;
  Band* footer;
  // The rows stay with the caller, who must keep them alive while the report is generated. The
  // band pointers point into report, so tests can change a band after construction.
  explicit Listing(RowSource* rows) {
    report.title = "Visualização";
    report.rows = rows;
    header = &report.AddBand(BandKind::PageHeader, "QRBand2", 66);
    auto& title = header->Add<Label>("QRLabel1");
    title.caption = "Listagem de teste";
    title.bandAlign = BandAlign::Right;
    title.autoSize = true;
    title.top = 40;
    columns = &report.AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 20);
    columns->transparent = false;
    columns->color = 0xC0C0C0;
    auto& h = columns->Add<Label>("H1");
    h.caption = "Número";
    h.width = 80;
    detail = &report.AddBand(BandKind::Detail, "DetailBand1", 17);
    auto& d = detail->Add<DataText>("D1");
    d.field = "N";
    d.width = 80;
    d.alignment = Alignment::Right;
    footer = &report.AddBand(BandKind::PageFooter, "QRBand4", 30);
    auto& page = footer->Add<SysData>("QRSysData2");
    page.data = SysDataKind::PageNumber;
    page.bandAlign = BandAlign::Right;
    page.autoSize = true;
  }
};

}  // namespace

TEST(ReportModel, BandWidthsOfA4) {
  Report r;
  EXPECT_EQ(r.BandWidth(), 718);
  r.orientation = Orientation::Landscape;
  // Between its 10 mm margins landscape has 277 mm, or 1046.9 units, and gives 1046: the width is
  // cut down, not rounded. Portrait's 190 mm are 718.1.
  EXPECT_EQ(r.BandWidth(), 718 + 328);
  EXPECT_GT(r.PageWidth(), r.PageHeight());
}

TEST(ReportLayout, DetailRowsBreakPagesAboveTheFooter) {
  // Body per page: 1122.5 high, 37.8 margins, header 66, column header 20,
  // footer 30 -> 930.9, so 54 rows of 17; 120 rows are 54 + 54 + 12.
  MemoryRows rows = Numbers(120);
  Listing l(&rows);
  Document doc = Generate(l.report);
  ASSERT_EQ(doc.pages.size(), 3u);
  std::vector<size_t> perPage;
  for (auto& p : doc.pages) perPage.push_back(p.Named("D1").size());
  EXPECT_EQ(perPage, (std::vector<size_t>{54, 54, 12}));
  // Header and column header on every page, the footer at the page's foot.
  for (size_t i = 0; i < doc.pages.size(); ++i) {
    const Page& p = doc.pages[i];
    ASSERT_EQ(p.Named("H1").size(), 1u);
    EXPECT_NEAR(p.Named("H1")[0]->rect.top(), 37.8 + 66, 0.1);
    auto page = p.Named("QRSysData2");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->text, std::to_string(i + 1));
    EXPECT_NEAR(page[0]->rect.top(), 1122.5 - 37.8 - 30, 0.1);
    // The number has no fixed width: it is sized to its text and then placed so that its right
    // edge meets the band's.
    EXPECT_NEAR(page[0]->rect.right(), 37.8 + 718, 0.1);  // aligned to the band's right edge
  }
  // Page one ends at row 54, so starting at 55 shows that no row is lost or repeated at the break.
  EXPECT_EQ(doc.pages[1].Named("D1")[0]->text, "55");
  EXPECT_EQ(doc.pages[2].Named("D1").back()->text, "120");
  EXPECT_EQ(doc.pages[0].Named("D1")[0]->alignment, Alignment::Right);
  // The column header band is filled silver behind its labels.
  auto fill = doc.pages[0].Named("ColumnHeaderBand1");
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0]->kind, Element::Kind::Fill);
  EXPECT_EQ(fill[0]->color, 0xC0C0C0u);
}

TEST(ReportLayout, BeforePrintEvents) {
  MemoryRows rows = Numbers(120);
  Listing l(&rows);
  int headerCalls = 0;
  // Called once for each page before the header's items are laid out, so a caption set here
  // already shows on that same page.
  l.header->beforePrint = [&](Band& b, bool&) {
    ++headerCalls;
    static_cast<Label*>(b.Find("QRLabel1"))->caption = "Página de " + std::to_string(headerCalls);
  };
  l.detail->beforePrint = [&](Band&, bool& print) {
    // The engine has moved the row source before it calls this, so Value(0) belongs to the row
    // about to print. A refused row takes no height: the 60 even rows fill 54 places and then 6,
    // where gaps would have needed a third page.
    print = rows.Value(0).AsInteger() % 2 == 0;  // odd rows are skipped
  };
  Document doc = Generate(l.report);
  EXPECT_EQ(headerCalls, 2);  // 60 rows left: two pages
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[1].Named("QRLabel1")[0]->text, "Página de 2");
  EXPECT_EQ(doc.pages[0].Named("D1")[0]->text, "2");

  // Refusing at report level gives a Document with no pages at all, not one with blank pages.
  l.report.beforePrint = [](Report&, bool& print) { print = false; };
  EXPECT_TRUE(Generate(l.report).pages.empty());
}

TEST(ReportLayout, EmptyRowsPrintTheFrameOnlyWhenAsked) {
  // With printIfEmpty left at its default, an empty source still gives one page with header and
  // footer; only the detail is left out.
  MemoryRows rows = Numbers(0);
  Listing l(&rows);
  Document doc = Generate(l.report);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(doc.pages[0].Named("D1").empty());
  EXPECT_EQ(doc.pages[0].Named("QRSysData2").size(), 1u);
  l.report.printIfEmpty = false;
  EXPECT_TRUE(Generate(l.report).pages.empty());
}

TEST(ReportLayout, MemoGrowsItsBand) {
  MemoryRows rows({{"M", "M", FieldKind::Memo}});
  rows.AddRow({Variant("curto")});
  // Two words of 40 letters do not fit side by side in the 200 units of the item, so the text
  // breaks at both blanks.
  rows.AddRow({Variant(std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c'))});
  rows.AddRow({Variant("depois")});
  Report r;
  r.rows = &rows;
  Band& d = r.AddBand(BandKind::Detail, "D", 17);
  auto& m = d.Add<DataText>("M");
  m.field = "M";
  m.width = 200;
  m.wordWrap = true;
  Document doc = Generate(r);
  auto e = doc.pages.at(0).Named("M");
  ASSERT_EQ(e.size(), 3u);
  // Detail bands follow one another without a gap, so the distance between two tops is the height
  // of the upper band. The short first row keeps the designed 17; this one is set by its text.
  double second = e[2]->rect.top() - e[1]->rect.top();
  EXPECT_NEAR(e[1]->rect.top() - e[0]->rect.top(), 17, 0.01);
  EXPECT_GT(second, 3 * 12.0);  // three wrapped lines at least
  EXPECT_NEAR(e[1]->rect.height(), second, 0.01);
}

// Notes joined with carriage returns show one line each, as in a memo;
// CR LF is one break. A plain text keeps its characters.
TEST(ReportLayout, MemoBreaksLinesAtCarriageReturns) {
  MemoryRows rows({{"M", "M", FieldKind::Memo}});
  rows.AddRow({Variant("PEDIDO: a\r\rFATURAMENTO: b")});
  rows.AddRow({Variant("um\r\ndois")});
  rows.AddRow({Variant("fim")});
  Report r;
  r.rows = &rows;
  // The designed height is less than two lines of text on purpose: a taller band would set the
  // height of both rows and hide the ratio of 3 to 2 measured at the end.
  Band& d = r.AddBand(BandKind::Detail, "D", 10);
  auto& m = d.Add<DataText>("M");
  m.field = "M";
  m.width = 600;
  m.wordWrap = true;
  auto& plain = d.Add<DataText>("P");
  plain.field = "M";
  plain.left = 610;
  Document doc = Generate(r);
  auto e = doc.pages.at(0).Named("M");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0]->text, "PEDIDO: a\n\nFATURAMENTO: b");
  EXPECT_EQ(e[1]->text, "um\ndois");
  EXPECT_EQ(doc.pages[0].Named("P")[1]->text, "um\r\ndois");
  const double tres = e[1]->rect.top() - e[0]->rect.top();
  const double duas = e[2]->rect.top() - e[1]->rect.top();
  EXPECT_NEAR(tres / duas, 1.5, 0.1);  // three lines, then two
}

TEST(ReportLayout, SystemDataAndEmptyImage) {
  // Holds the clock at a fixed moment until the test ends, so the DateTime text can be compared in
  // full.
  orvex::testing::ScopedClock clock(EncodeDate(2026, 12, 15) + EncodeTime(8, 5, 0, 0));
  Report r;
  r.title = "Visualização";
  Band& h = r.AddBand(BandKind::PageHeader, "H", 30);
  auto& img = h.Add<Image>("Logo");
  img.width = 145;
  img.height = 47;
  auto& dt = h.Add<SysData>("DT");
  dt.data = SysDataKind::DateTime;
  dt.width = 200;
  auto& t = h.Add<SysData>("T");
  t.data = SysDataKind::ReportTitle;
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  // An Image without a picture adds no element, although its box has a size.
  EXPECT_TRUE(doc.pages[0].Named("Logo").empty());
  EXPECT_EQ(doc.pages[0].Named("DT").at(0)->text, "15/12/2026 08:05:00");
  EXPECT_EQ(doc.pages[0].Named("T").at(0)->text, "Visualização");
  // Each Generate reads the items afresh, so the picture set now appears. It takes the item's box
  // of 145 by 47, not its own 10 by 10.
  img.picture = QImage(10, 10, QImage::Format_RGB32);
  EXPECT_EQ(Generate(r).pages[0].Named("Logo").at(0)->rect.size(), QSizeF(145, 47));
}

TEST(ReportOutput, PdfPagesAndTextReadBack) {
  MemoryRows rows = Numbers(60);
  Listing l(&rows);
  l.report.orientation = Orientation::Landscape;
  Document doc = Generate(l.report);
  ASSERT_EQ(doc.pages.size(), 2u);  // landscape holds fewer rows: 36 a page
  auto pdf = TempFile("listing.pdf");
  WritePdf(doc, pdf);
  EXPECT_EQ(PdfShape(pdf), "2 842 x 595");  // A4 landscape in points
  // The options limit the text to page 2 and the closing dash sends it to standard output, so the
  // title and the column header found below must have been repeated on that page.
  std::string text = Shell("pdftotext -layout -f 2 -l 2 " + pdf.string() + " -");
  EXPECT_NE(text.find("Listagem de teste"), std::string::npos) << text;
  EXPECT_NE(text.find("Número"), std::string::npos);
  EXPECT_NE(text.find("60"), std::string::npos);
  EXPECT_EQ(text.find("linha"), std::string::npos);  // not a column of this listing

  // Through the printer path, printing to a file.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  auto printed = TempFile("printed.pdf");
  printer.setOutputFileName(QString::fromStdString(printed.string()));
  // The range counts from 1 and includes both ends, so 2 to 2 prints a single page. The printer is
  // given no orientation here, so the landscape shape comes from the Document.
  PrintDocument(doc, printer, 2, 2);
  EXPECT_EQ(PdfShape(printed), "1 842 x 595");
}

// A PDF that cannot be written raises, saying why, and leaves no file
// behind; /dev/full fails every write as a full disk does.
TEST(ReportOutput, PdfThatCannotBeWrittenRaisesAndLeavesNoFile) {
  MemoryRows rows = Numbers(3);
  Listing l(&rows);
  const Document doc = Generate(l.report);
  struct Caso {
    std::filesystem::path path;
    std::string causa;
  };
  // The two cases fail at different moments: the device can be opened and then refuses the data,
  // while the second path cannot be opened because TempFile makes no folder. Each needs its own
  // cause in the message, along with the path.
  const std::vector<Caso> casos = {{"/dev/full", "disco cheio"},
                                   {TempFile("sem_pasta") / "nao_existe" / "boleto.pdf", "a pasta não existe"}};
  for (const auto& c : casos) {
    try {
      WritePdf(doc, c.path);
      // Reached only when nothing was thrown; it records the failure and lets the next case run.
      ADD_FAILURE() << c.path << " written without error";
    } catch (const orvex::Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.causa), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
    }
  }
  // Only the second path is looked up, since the device exists whatever the writer does.
  EXPECT_FALSE(std::filesystem::exists(casos[1].path));
}

TEST(ReportOutput, PageImageAtZoom) {
  MemoryRows rows = Numbers(3);
  Listing l(&rows);
  Document doc = Generate(l.report);
  QImage half = PageImage(doc, 0, 0.5);
  // The size is rounded to the nearest pixel: 793.7 by 1122.5 units at half zoom are 396.9 by
  // 561.3.
  EXPECT_EQ(half.width(), 397);
  EXPECT_EQ(half.height(), 561);
  // The silver column header is painted where the layout put it.
  QColor c = half.pixelColor(int((37.8 + 300) * 0.5), int((37.8 + 66 + 10) * 0.5));
  // The sampled point is 300 units into the band, well past the 80 units of its label, so no
  // letter can tint the pixel.
  EXPECT_EQ(c, QColor(0xC0, 0xC0, 0xC0));
  // Page indexes count from 0 here, unlike the printer's range. Index 1 of a document with one
  // page gives a null image instead of raising.
  EXPECT_TRUE(PageImage(doc, 1, 1).isNull());
}

TEST(ReportViewerTest, PagingZoomAndSignals) {
  MemoryRows rows = Numbers(120);
  Listing l(&rows);
  ReportViewer v;
  v.resize(800, 600);
  v.SetReport(&l.report);
  std::vector<int> pages;
  // Connected before Generate, so that the signal for the first page is recorded too.
  QObject::connect(&v, &ReportViewer::PageChanged, [&](int p) { pages.push_back(p); });
  v.Generate();
  EXPECT_EQ(v.GenerateCount(), 1);
  EXPECT_EQ(v.PageCount(), 3);
  EXPECT_EQ(v.AbsolutePageNo(), 1);
  v.NextPage();
  v.NextPage();
  v.NextPage();  // past the last: stays
  EXPECT_EQ(v.AbsolutePageNo(), 3);
  EXPECT_EQ(v.StatusText(), "Página 3 de 3");
  // A number below the first page is brought up to 1.
  v.GotoPage(0);
  EXPECT_EQ(v.AbsolutePageNo(), 1);
  v.LastPage();
  v.PriorPage();
  EXPECT_EQ(v.AbsolutePageNo(), 2);
  // One signal for each real change: Generate gives 1, two steps give 2 and 3, the step past the
  // end gives none, and then come 1, 3 and 2.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 1, 3, 2}));

  v.SetZoomPercentage(50);
  EXPECT_EQ(v.ZoomPercentage(), 50);
  EXPECT_EQ(v.widget()->width(), 397 + 60);  // dead space 30 on each side
  v.SetZoomSetting(ZoomSetting::PageWidth);
  const int widthZoom = v.ZoomPercentage();
  v.SetZoomSetting(ZoomSetting::WholePage);
  EXPECT_LT(v.ZoomPercentage(), widthZoom);  // a wide window: the height limits
  EXPECT_LE(v.widget()->height(), v.viewport()->height());
}

namespace {

// Order lines: three orders, items in order.
MemoryRows Lines() {
  // Rows of one order stand next to each other, which gives groups of 2, 1 and 2 rows.
  MemoryRows rows({{"PEDIDO", "", FieldKind::Integer}, {"ITEM", "", FieldKind::String},
                   {"VALOR", "", FieldKind::Float}});
  rows.AddRow({Variant(1), Variant("Alcatra"), Variant(1234.5)});
  rows.AddRow({Variant(1), Variant("Picanha"), Variant(10.0)});
  // 0.125 is exact in binary, so it is a true half at two decimals. Printed as 0,13 it shows that
  // halves go up rather than to the even digit, which would be 0,12.
  rows.AddRow({Variant(2), Variant("Cupim"), Variant(0.125)});
  rows.AddRow({Variant(3), Variant("Fraldinha"), Variant(7.0)});
  rows.AddRow({Variant(3), Variant("Maminha"), Variant(8.0)});
  return rows;
}

// Returns the new item so that a caller can go on setting it in the same statement, as with
// displayFormat or onPrint.
DataText& Text(Band& b, const std::string& name, const std::string& field, double left = 0) {
  auto& d = b.Add<DataText>(name);
  d.field = field;
  d.left = left;
  d.width = 100;
  return d;
}

}  // namespace

TEST(ReportLayout, GroupHeadersAndFootersReadTheirRows) {
  MemoryRows rows = Lines();
  Report r;
  r.rows = &rows;
  Group& g = r.AddGroup("PEDIDO", "GH", 20, "GF", 20);
  Text(*g.header, "H", "PEDIDO").displayFormat = "000";
  // The footer prints after the group's details and must still read the group's own row: Picanha
  // for order 1, not the Cupim that opens order 2.
  Text(*g.footer, "F", "ITEM");  // the group's last row
  Band& d = r.AddBand(BandKind::Detail, "D", 17);
  Text(d, "I", "ITEM");
  Text(d, "V", "VALOR", 120).displayFormat = "#,0.00";
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].Dump(),
            "001\nAlcatra\n1.234,50\nPicanha\n10,00\nPicanha\n"
            "002\nCupim\n0,13\nCupim\n"
            "003\nFraldinha\n7,00\nMaminha\n8,00\nMaminha\n");
}

TEST(ReportLayout, GroupNewPageChangedByEventsTwoPerPage) {
  MemoryRows rows({{"PEDIDO", "", FieldKind::Integer}});
  for (int i = 1; i <= 5; ++i) rows.AddRow({Variant(i)});
  Report r;
  r.rows = &rows;
  Group& g = r.AddGroup("PEDIDO", "GH", 30);
  Text(*g.header, "H", "PEDIDO");
  // As the order print form's "two per page": a new page before every third.
  int count = 1;
  // Runs after each group header and sets newPage for the next one. Header 1 makes count 2 and
  // clears it, so header 2 stays on the page; header 2 makes count 3, sets it and restarts at 1,
  // so header 3 opens a page. Headers 4 and 5 repeat this.
  g.header->afterPrint = [&](Band&) {
    ++count;
    if (count < 3) {
      g.newPage = false;
    } else {
      g.newPage = true;
      count = 1;
    }
  };
  Document doc = Generate(r);
  std::vector<std::string> pages;
  for (auto& p : doc.pages) pages.push_back(p.Dump());
  EXPECT_EQ(pages, (std::vector<std::string>{"1\n2\n", "3\n4\n", "5\n"}));
}

TEST(ReportLayout, SubReportRowsReloadedByAPrintEvent) {
  MemoryRows orders({{"PEDIDO", "", FieldKind::Integer}});
  orders.AddRow({Variant(1)});
  orders.AddRow({Variant(2)});
  MemoryRows lines = Lines();
  MemoryRows items({{"ITEM", "", FieldKind::String}});
  Report r;
  r.rows = &orders;
  Group& g = r.AddGroup("PEDIDO", "GH", 20);
  // The order number's print event reloads the items of that order.
  Text(*g.header, "N", "PEDIDO").onPrint = [&](Item&) {
    // The sub-report holds the address of items, so the rows are replaced inside the same object
    // and it finds the new ones.
    items = MemoryRows({{"ITEM", "", FieldKind::String}});
    const int order = orders.Value(0).AsInteger();
    // orders must stay on the row being printed, so the search runs over lines, which has a cursor
    // of its own.
    for (lines.First(); !lines.Eof(); lines.Next())
      if (lines.Value(0).AsInteger() == order) items.AddRow({lines.Value(1)});
  };
  // The group header prints before this band, so the items of the order are loaded when the
  // sub-report starts. Loading them from something printed later would list the previous order's
  // items.
  Band& d = r.AddBand(BandKind::Detail, "D", 5);
  auto& sub = d.Add<SubReport>("Sub");
  sub.rows = &items;
  auto& t = sub.SetTitle(17).Add<Label>("T");
  t.caption = "Itens";
  t.width = 100;
  Text(sub.SetDetail(17), "I", "ITEM", 20);
  auto& s = sub.SetSummary(17).Add<Label>("S");
  s.caption = "TOTAL";
  s.width = 100;
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].Dump(),
            "1\nItens\nAlcatra\nPicanha\nTOTAL\n"
            "2\nItens\nCupim\nTOTAL\n");
  // The search from the report goes down into sub-reports and gives the very object that the
  // band's own Find returns.
  EXPECT_EQ(r.FindItem("I"), sub.detail->Find("I"));
  EXPECT_NEAR(doc.pages[0].Named("I")[0]->rect.left(), 10 * kUnitsPerMm + 20, 0.01);
}

TEST(ReportLayout, SubReportRowsBreakPages) {
  MemoryRows orders({{"PEDIDO", "", FieldKind::Integer}});
  orders.AddRow({Variant(1)});
  MemoryRows many({{"ITEM", "", FieldKind::String}});
  for (int i = 0; i < 70; ++i) many.AddRow({Variant("item " + std::to_string(i))});
  Report r;
  r.rows = &orders;
  Band& h = r.AddBand(BandKind::PageHeader, "PH", 20);
  h.Add<Label>("PHL").caption = "Cabeçalho";
  // With no height of its own the band takes only the room of the sub-report's rows, which keeps
  // the count of rows per page plain.
  Band& d = r.AddBand(BandKind::Detail, "D", 0);
  auto& sub = d.Add<SubReport>("Sub");
  sub.rows = &many;
  Text(sub.SetDetail(17), "I", "ITEM");
  Document doc = Generate(r);
  // (1122.5 - 2 * 37.8 - 20) / 17 = 60 rows on a page.
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].Named("I").size(), 60u);
  EXPECT_EQ(doc.pages[1].Named("I").size(), 10u);
  // The page header prints again although the break falls inside the sub-report of a single detail
  // row.
  EXPECT_EQ(doc.pages[1].Named("PHL").size(), 1u);
  EXPECT_EQ(doc.pages[1].Named("I")[0]->text, "item 60");
}
