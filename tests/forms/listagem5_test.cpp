/*
 * Turns lists of grid columns into printed listings and checks the layout, first on the report's
 * bands and then on generated pages. Each test builds rows in memory, passes them with the columns
 * to CriaRelatorio, and reads the header and detail items or the document that Generate returns.
 * Columns run left to right with a gap of 10; one ending at 718 still fits portrait, and past that
 * the page turns to landscape, 1046 wide. The logo source is static state shared by the reports,
 * so the fixture clears it around each test. Two tests also write a PDF when an environment
 * variable gives a path.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/application.h"
#include <QBuffer>

#include "forms/listagem5.h"
#include "platform/report/document.h"
#include "platform/report/render.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::report;

namespace {

void EnsureQt() { ui::EnsureQtApplication(); }

// There is one field of each kind the alignment rules tell apart. Values follow from the row
// number: row 2 holds 2, "Cliente 2", 2001.0 and the date 45002.
MemoryRows Clientes(int count = 3) {
  MemoryRows rows({{"CODIGO", "Código", FieldKind::Integer},
                   {"NOME", "Nome", FieldKind::String},
                   {"LIMITE", "Limite", FieldKind::Float},
                   {"CADASTRO", "Cadastro", FieldKind::DateTime},
                   {"OBS", "Obs", FieldKind::Memo}});
  for (int i = 1; i <= count; ++i)
    rows.AddRow({Variant(i), Variant("Cliente " + std::to_string(i)), Variant(1000.5 * i),
                 Variant::FromDate(45000 + i), Variant("obs")});
  return rows;
}

// The columns share the field NOME because the layout tests care about widths and positions, not
// contents.
std::vector<ColunaGrid> Colunas(int count, double width) {
  std::vector<ColunaGrid> out;
  for (int i = 0; i < count; ++i) out.push_back({"C" + std::to_string(i), "NOME", width});
  return out;
}

struct Lefts {
  std::vector<double> header, detail;
};
// Positions are collected in item order, so header[i] and detail[i] belong to the same printed
// column as long as the two bands are filled together.
Lefts LeftsOf(const TF_Listagem5& r) {
  Lefts l;
  for (auto& i : r.ColumnHeaderBand1->Items()) l.header.push_back(i->left);
  for (auto& i : r.DetailBand1->Items()) l.detail.push_back(i->left);
  return l;
}

class Listagem5 : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQt();
    // An empty source is set before and after each test, so a logo lambda that captured a test's
    // local variables cannot be called once they are gone.
    TF_Relatorio_Default5::SetLogoSource({});
  }
  void TearDown() override { TF_Relatorio_Default5::SetLogoSource({}); }
};

}  // namespace

TEST_F(Listagem5, ColumnsThatFitStayPortraitWithTheFooterInPlace) {
  MemoryRows rows = Clientes();
  TF_Listagem5 r;
  // 0..100, 110..210, ... 6 columns end at 650; a last one of 58 ends at 718.
  auto colunas = Colunas(6, 100);
  // Six columns of 100 put the next one at 6 * 110 = 660, and 660 + 58 = 718 is the last position
  // that still fits.
  colunas.push_back({"Último", "NOME", 58});
  r.CriaRelatorio(TipoGrid::DBGrid, &rows, colunas);
  EXPECT_EQ(r.orientation, Orientation::Portrait);
  EXPECT_EQ(LeftsOf(r).header, (std::vector<double>{0, 110, 220, 330, 440, 550, 660}));
  // Titles and values must share their left edges, or the data would print under the wrong
  // heading.
  EXPECT_EQ(LeftsOf(r).detail, LeftsOf(r).header);
  EXPECT_EQ(r.DetailBand1->Items().back()->Right(), 718);
  // These four positions are the portrait baseline; the landscape tests expect them shifted by the
  // added width.
  EXPECT_EQ(r.QRLabel5->left, 290);
  EXPECT_EQ(r.QRSysData1->left, 340);
  EXPECT_EQ(r.QRLabel6->left, 630);
  EXPECT_EQ(r.QRSysData2->left, 690);
}

TEST_F(Listagem5, OneColumnTooManyTurnsToLandscapeOnce) {
  MemoryRows rows = Clientes();
  TF_Listagem5 r;
  // The 7th column would run 660..760, past 718, so the page turns. The 9th runs 880..980 and fits
  // within 1046.
  r.CriaRelatorio(TipoGrid::DBGrid, &rows, Colunas(9, 100));  // 7th ends at 760
  EXPECT_EQ(r.orientation, Orientation::Landscape);
  EXPECT_EQ(r.BandWidth(), 1046);
  EXPECT_EQ(r.ColumnHeaderBand1->Items().size(), 9u);  // 9th ends at 980
  // The shift is the gain in width, 1046 - 718 = 328. The 8th and 9th columns also end past 718,
  // so shifting once per overflowing column would push the footer too far.
  EXPECT_EQ(r.QRLabel5->left, 290 + 328);
  EXPECT_EQ(r.QRSysData1->left, 340 + 328);
  EXPECT_EQ(r.QRLabel6->left, 630 + 328);
  EXPECT_EQ(r.QRSysData2->left, 690 + 328);
  // The page number stays at the wider band's right edge.
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  auto page = doc.pages[0].Named("QRSysData2");
  ASSERT_EQ(page.size(), 1u);
  // Page coordinates start at the paper's edge, so the 10 mm margin is added to the band's width.
  // The tolerance absorbs rounding in the unit conversion.
  EXPECT_NEAR(page[0]->rect.right(), 10 * kUnitsPerMm + 1046, 0.01);
  if (const char* out = std::getenv("ORVEX_LANDSCAPE_PDF")) WritePdf(doc, out);
}

TEST_F(Listagem5, ColumnTooWideEvenForLandscapeIsLeftOut) {
  MemoryRows rows = Clientes();
  TF_Listagem5 r;
  r.CriaRelatorio(TipoGrid::DBGrid, &rows,
                  {{"A", "CODIGO", 500}, {"Larga", "NOME", 600}, {"B", "LIMITE", 300}, {"C", "OBS", 300}});
  // A 0..500; Larga 510..1110 does not fit even landscape: dropped; B goes
  // after A at 510..810; C at 820..1120 is dropped too.
  EXPECT_EQ(r.orientation, Orientation::Landscape);
  // A dropped column takes no space: B starts at 510, where Larga would have started, and not
  // after it.
  EXPECT_EQ(LeftsOf(r).header, (std::vector<double>{0, 510}));
  EXPECT_EQ(LeftsOf(r).detail, (std::vector<double>{0, 510}));
  // Header items are labels and detail items are data fields; the casts are unchecked and rely on
  // that. Checking both shows that title and field were dropped as a pair.
  auto& b = static_cast<const Label&>(*r.ColumnHeaderBand1->Items()[1]);
  EXPECT_EQ(b.caption, "B");
  EXPECT_EQ(static_cast<const DataText&>(*r.DetailBand1->Items()[1]).field, "LIMITE");
  // Larga, B and C each end past 718, yet the footer has moved by a single 328.
  EXPECT_EQ(r.QRLabel5->left, 290 + 328);  // moved once only
}

TEST_F(Listagem5, AlignmentByFieldTypeAndGridKind) {
  MemoryRows rows = Clientes();
  // "NAO_EXISTE" is not among the fields of the rows. Such a column is still listed, aligned left,
  // and raises no error.
  const std::vector<ColunaGrid> colunas = {{"Código", "CODIGO", 60}, {"Nome", "NOME", 150},
                                           {"Limite", "LIMITE", 80}, {"Cadastro", "CADASTRO", 90},
                                           {"Obs", "OBS", 80}, {"Sem campo", "NAO_EXISTE", 50}};
  struct Case {
    TipoGrid tipo;
    std::vector<Alignment> expected;
  };
  const Alignment L = Alignment::Left, R = Alignment::Right;
  // Expected values follow the column order. A DBGrid puts only the integer and float columns on
  // the right; the two view kinds put text and dates there too, leaving just the memo and the
  // unknown field on the left.
  for (const Case& c : {Case{TipoGrid::DBGrid, {R, L, R, L, L, L}},
                        Case{TipoGrid::TableView, {R, R, R, R, L, L}},
                        Case{TipoGrid::BandedTableView, {R, R, R, R, L, L}}}) {
    TF_Listagem5 r;
    r.CriaRelatorio(c.tipo, &rows, colunas);
    std::vector<Alignment> header, detail;
    for (auto& i : r.ColumnHeaderBand1->Items()) header.push_back(i->alignment);
    for (auto& i : r.DetailBand1->Items()) detail.push_back(i->alignment);
    // The grid kind is printed on failure because the three cases share these checks.
    EXPECT_EQ(header, c.expected) << int(c.tipo);
    EXPECT_EQ(detail, c.expected) << int(c.tipo);
    for (auto& i : r.ColumnHeaderBand1->Items()) {
      EXPECT_TRUE(i->font.bold);
      // With automatic sizing a long title could outgrow the width its column was given.
      EXPECT_FALSE(i->autoSize);
    }
  }
}

TEST_F(Listagem5, BandedViewListsVisibleColumnsOnlyAndNoDatasetNothing) {
  MemoryRows rows = Clientes();
  // The fourth value marks B as hidden; columns that omit it are visible. The plain table view
  // below takes the same list and still prints B.
  std::vector<ColunaGrid> colunas = {{"A", "CODIGO", 60}, {"B", "NOME", 60, false}, {"C", "LIMITE", 60}};
  TF_Listagem5 banded;
  banded.CriaRelatorio(TipoGrid::BandedTableView, &rows, colunas);
  EXPECT_EQ(banded.ColumnHeaderBand1->Items().size(), 2u);
  TF_Listagem5 view;
  view.CriaRelatorio(TipoGrid::TableView, &rows, colunas);
  EXPECT_EQ(view.ColumnHeaderBand1->Items().size(), 3u);
  TF_Listagem5 none;
  // The cast gives the null its pointer type. With no rows to read, the columns are ignored and
  // the bands stay empty.
  none.CriaRelatorio(TipoGrid::DBGrid, static_cast<RowSource*>(nullptr), colunas);
  EXPECT_TRUE(none.ColumnHeaderBand1->Items().empty());
  EXPECT_EQ(none.rows, nullptr);
}

TEST_F(Listagem5, LogoReadOnceAndEmptyWithoutOne) {
  // A red 20x10 PNG as the company's picture.
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  int reads = 0;
  TF_Relatorio_Default5::SetLogoSource([&]() -> std::optional<std::string> {
    ++reads;
    // The length is passed explicitly because PNG data contains zero bytes, which would end a C
    // string early.
    return std::string(png.constData(), size_t(png.size()));
  });
  MemoryRows rows = Clientes(150);  // three pages
  TF_Listagem5 r;
  r.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"Nome", "NOME", 200}});
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(reads, 1);
  for (auto& p : doc.pages) {
    auto logo = p.Named("QRImage1");
    ASSERT_EQ(logo.size(), 1u);
    // The picture's area is fixed at 145 by 61, whatever the size of the image, here 20 by 10.
    EXPECT_EQ(logo[0]->rect.size(), QSizeF(145, 61));
  }
  // Generating again (the preview's print) does not read it again.
  Generate(r);
  EXPECT_EQ(reads, 1);

  // No logo, and a failing read: the area stays empty, the listing prints.
  for (auto source : {TF_Relatorio_Default5::LogoSource([]() -> std::optional<std::string> { return {}; }),
                      TF_Relatorio_Default5::LogoSource([]() -> std::optional<std::string> {
                        throw std::runtime_error("sem conexão");
                      })}) {
    // The source is set before a new report is created, because a report that has already read its
    // logo does not ask again.
    TF_Relatorio_Default5::SetLogoSource(source);
    TF_Listagem5 sem;
    sem.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"Nome", "NOME", 200}});
    Document d = Generate(sem);
    EXPECT_EQ(d.pages.size(), 3u);
    EXPECT_TRUE(d.pages[0].Named("QRImage1").empty());
  }
}

TEST_F(Listagem5, PageTextsOfAListing) {
  // The issue time in the footer comes from the clock, so it is fixed for the text comparison
  // below.
  orvex::testing::ScopedClock clock(EncodeDate(2026, 12, 15) + EncodeTime(9, 30, 0, 0));
  MemoryRows rows = Clientes(2);
  TF_Listagem5 r;
  r.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"Código", "CODIGO", 60}, {"Nome", "NOME", 200}});
  // The title is set after CriaRelatorio and before Generate, which takes the caption as it stands
  // at that moment.
  r.QRLabel1->caption = "Listagem Clientes";
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  // The dump gives the texts in printing order: title, column headings, one group per row, then
  // the footer. The space before ORVEX belongs to the caption.
  EXPECT_EQ(doc.pages[0].Dump(),
            "Listagem Clientes\n"
            "Código\nNome\n"
            "1\nCliente 1\n"
            "2\nCliente 2\n"
            " ORVEX - Sistemas Corporativos\nEmissão:\n15/12/2026 09:30:00\nPágina:\n1\n");
  if (const char* out = std::getenv("ORVEX_LISTING_PDF")) WritePdf(doc, out);
}
