/*
 * Covers the cell-grid report printer from the placing of a text to each of its outputs. A
 * TRDprint is given its geometry and opened with Abrir, texts and rules are placed by line and
 * column, and Novapagina starts the next page. The pages gathered this way are then read back as a
 * text dump, as ESC/P bytes, as a drawn image, as a PDF and in the preview widget. Each page
 * carries its own geometry, and a cell that cannot be placed is recorded as refused rather than
 * thrown. Tests that draw or build widgets call App first, because Qt needs its application object
 * by then.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/exception.h"
#include "platform/cellprint/preview.h"
#include "platform/cellprint/rdprint.h"
#include "platform/cellprint/render.h"
#include "tests/support/kit.h"

namespace orvex {
namespace {

// Qt allows one application object per process, so the first call creates it and later calls
// return the same one. QApplication keeps referring to argc and argv for as long as it lives,
// hence they are static too.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_cellprint";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Opens a small report whose first page already has the given size. Everything else stays at the
// component's defaults, among them the 17 characters per inch that the rule test counts on.
TRDprint Pequeno(int linhas, int colunas) {
  TRDprint rd;
  rd.SetTamanhoQteLinhas(linhas);
  rd.SetTamanhoQteColunas(colunas);
  rd.Abrir();
  return rd;
}

TEST(CellPrint, SetupsOfTheCertificateForm) {
  // Other tests lean on these presets: the 92 columns of the HP setup make column 100 a refusal,
  // and the Epson setup's removal of accents turns "Ação" into "Acao" in the printer bytes.
  TRDprint epson, hp;
  TRDprint::ConfiguraEpson(epson);
  TRDprint::ConfiguraHP(hp);
  EXPECT_EQ(epson.ModeloImpressora, TModeloImpressora::Epson);
  EXPECT_EQ(epson.TamanhoQteColunas(), 136);
  EXPECT_EQ(epson.TamanhoQteLinhas(), 44);
  EXPECT_EQ(epson.TamanhoQteLPP(), TLPP::Seis);
  EXPECT_EQ(epson.FonteTamanhoPadrao(), TFonteTamanho::S17cpp);
  EXPECT_EQ(epson.Acentos, TAcentos::Remover);
  EXPECT_EQ(hp.ModeloImpressora, TModeloImpressora::HP);
  EXPECT_EQ(hp.TamanhoQteColunas(), 92);
  EXPECT_EQ(hp.TamanhoQteLinhas(), 50);
  EXPECT_EQ(hp.FonteTamanhoPadrao(), TFonteTamanho::S10cpp);
  EXPECT_EQ(hp.Acentos, TAcentos::Transliterar);
  EXPECT_EQ(hp.PortaComunicacao, "LPT1");
}

TEST(CellPrint, FontSetText) {
  EXPECT_EQ(TFonte({TTipoFonte::comp17}).Texto(), "[comp17]");
  // The names come out in a fixed order, not in the order given: comp15 was listed first here but
  // is written second.
  EXPECT_EQ(TFonte({TTipoFonte::comp15, TTipoFonte::negrito}).Texto(), "[negrito,comp15]");
  EXPECT_EQ(TFonte{}.Texto(), "[]");
  EXPECT_TRUE(TFonte({TTipoFonte::expandido}).Contem(TTipoFonte::expandido));
  EXPECT_FALSE(TFonte({TTipoFonte::expandido}).Contem(TTipoFonte::normal));
}

// One page with every kind of cell: plain, accented (counted in code points),
// overwritten, running past the last column, below the last line, refused.
TEST(CellPrint, DumpOfAPage) {
  TRDprint rd = Pequeno(4, 20);
  std::vector<std::string> erros;
  // A refused cell is reported through this hook and the call returns normally, so the cells after
  // it are still placed.
  rd.OnErro = [&](const std::string& m) { erros.push_back(m); };
  rd.ImpF(1, 1, "AÇÃO", {TTipoFonte::comp17});
  rd.ImpF(1, 6, "xyz", {TTipoFonte::normal});
  rd.ImpF(2, 3, "ABCDEF", {TTipoFonte::comp17});
  rd.ImpF(2, 5, "zz", {TTipoFonte::comp17});   // overwrites CD
  // Only the starting column decides acceptance. Nine characters from column 15 end at 15 + 9 - 1
  // = 23, so the cell is kept whole and listed as outside the page.
  rd.ImpF(3, 15, "123456789", {TTipoFonte::comp17});  // runs to column 23
  rd.ImpF(6, 2, "baixo", {TTipoFonte::comp17});  // below the page's 4 lines
  rd.Imp(4, 20, "Z");
  rd.ImpF(1, 21, "fora", {TTipoFonte::comp17});  // column beyond 20
  rd.ImpF(0, 1, "zero", {TTipoFonte::comp17});
  rd.ImpF(1000, 1, "mil", {TTipoFonte::comp17});
  rd.ImpF(999, 1, "ok", {TTipoFonte::comp17});
  rd.ImpF(2, 0, "c0", {TTipoFonte::comp17});

  const std::string esperado =
      "page 1 of 1: 4 lines, 20 columns\n"
      "grid:\n"
      "  1|AÇÃO xyz\n"
      "  2|  ABzzEF\n"
      "  3|              123456789\n"
      "  4|                   Z\n"
      "  5|\n"
      "  6| baixo\n";
  // The grid shows at least the page's own lines and goes on to the last line used, here 999. Only
  // its start and the dump's end are compared, which skips the long run of empty lines.
  std::string dump = DumpPaginas(rd.Paginas());
  ASSERT_EQ(dump.substr(0, esperado.size()), esperado);
  // the grid goes on to line 999 (the "ok" cell); the rest of the dump:
  const std::string resto =
      "999|ok\n"
      "cells:\n"
      "1 1 [comp17] \"AÇÃO\"\n"
      "1 6 [normal] \"xyz\"\n"
      "2 3 [comp17] \"ABCDEF\"\n"
      "2 5 [comp17] \"zz\"\n"
      "3 15 [comp17] \"123456789\"\n"
      "6 2 [comp17] \"baixo\"\n"
      "4 20 [] \"Z\"\n"
      "999 1 [comp17] \"ok\"\n"
      "refused:\n"
      "1 21 [comp17] \"fora\"\n"
      "0 1 [comp17] \"zero\"\n"
      "1000 1 [comp17] \"mil\"\n"
      "2 0 [comp17] \"c0\"\n"
      "outside the page:\n"
      "3 15 [comp17] \"123456789\" ends at column 23\n"
      "6 2 [comp17] \"baixo\" below line 4\n"
      "999 1 [comp17] \"ok\" below line 4\n";
  // Must come before the subtraction below: with a shorter dump the unsigned difference would wrap
  // and substr would throw.
  ASSERT_GE(dump.size(), resto.size());
  EXPECT_EQ(dump.substr(dump.size() - resto.size()), resto);
  EXPECT_EQ(erros.size(), 4u);
  EXPECT_NE(erros[0].find("coluna 21"), std::string::npos);
}

// On the grid a later cell's blanks leave what lies under them, as on paper:
// a label and a blank-led text at one column both show; characters still
// overwrite.
TEST(CellPrint, GridBlanksLeaveTheCharacterUnderThem) {
  TRDprint rd = Pequeno(3, 30);
  rd.ImpF(1, 6, "OBS : ", {TTipoFonte::normal});
  // The six leading blanks are as wide as the label, so the words start at column 12, right after
  // it.
  rd.ImpF(1, 6, "      primeira linha", {TTipoFonte::normal});
  rd.ImpF(2, 1, "ABCDE", {TTipoFonte::comp17});
  // Traced by column: z replaces A, the blank keeps B, z replaces C, two blanks keep D and E, and
  // x lands in column 6, giving zBzDEx.
  rd.ImpF(2, 1, "z z  x", {TTipoFonte::comp17});  // the blanks keep B, D and E
  rd.ImpF(3, 4, "   ", {TTipoFonte::comp17});     // blanks alone print nothing
  EXPECT_EQ(GradePagina(rd.Paginas()[0]),
            (std::vector<std::string>{"  1|     OBS : primeira linha", "  2|zBzDEx", "  3|"}));
}

TEST(CellPrint, NewPagesAndPropertiesOfThePageBeingPrinted) {
  TRDprint rd;
  TRDprint::ConfiguraEpson(rd);
  rd.Abrir();
  // a layout sets the geometry before its first cell: the open page takes it
  rd.SetTamanhoQteLinhas(57);
  rd.SetTamanhoQteColunas(155);
  rd.SetTamanhoQteLPP(TLPP::Oito);
  rd.SetFonteTamanhoPadrao(TFonteTamanho::S20cpp);
  // Column 150 lies beyond the 136 columns of the Epson setup, so the cell is accepted only if the
  // new width already applies to the page that was open.
  rd.ImpF(53, 150, "2024", {TTipoFonte::comp17});
  rd.Novapagina();
  rd.ImpF(1, 1, "B", {TTipoFonte::comp17});
  rd.Novapagina();
  // Novapagina adds its page at once, even if nothing is printed on it afterwards; the last call
  // leaves an empty third page.
  ASSERT_EQ(rd.Paginas().size(), 3u);
  const TPagina& p1 = rd.Paginas()[0];
  EXPECT_EQ(p1.linhas, 57);
  EXPECT_EQ(p1.colunas, 155);
  EXPECT_EQ(p1.lpp, TLPP::Oito);
  EXPECT_EQ(p1.tamanhoPadrao, TFonteTamanho::S20cpp);
  ASSERT_EQ(p1.celulas.size(), 1u);
  EXPECT_TRUE(p1.recusadas.empty());
  EXPECT_EQ(rd.Paginas()[1].celulas.at(0).texto, "B");
  EXPECT_EQ(rd.Paginas()[1].colunas, 155);
  EXPECT_TRUE(rd.Paginas()[2].celulas.empty());
  // Without the grid, the dump gives each page's size and its cell list, and the heading stays
  // even for a page with no cells.
  EXPECT_EQ(DumpPaginas(rd.Paginas(), {.grade = false}),
            "page 1 of 3: 57 lines, 155 columns\n"
            "cells:\n"
            "53 150 [comp17] \"2024\"\n"
            "page 2 of 3: 57 lines, 155 columns\n"
            "cells:\n"
            "1 1 [comp17] \"B\"\n"
            "page 3 of 3: 57 lines, 155 columns\n"
            "cells:\n");
  // opening again starts a fresh report
  rd.Abrir();
  EXPECT_EQ(rd.Paginas().size(), 1u);
  EXPECT_TRUE(rd.Paginas()[0].celulas.empty());
}

// The form's two components print into one open report: a cell goes onto
// the current page whichever component places it, each component checking
// the column against its own width.
TEST(CellPrint, BothComponentsPrintOnTheOneOpenReport) {
  TRDprint rd1, rd2;
  TRDprint::ConfiguraEpson(rd1);
  TRDprint::ConfiguraHP(rd2);
  // From here on both components work on one report, so opening or closing it through either one
  // shows in the other.
  rd2.CompartilhaRelatorio(rd1);
  // The component that opens the report gives the page its size: 50 lines by 92 columns, from the
  // HP setup.
  rd2.Abrir();
  EXPECT_TRUE(rd1.Aberto());
  rd2.ImpF(1, 2, "dois", {TTipoFonte::comp17});
  // Accepted, because rd1 checks against its own 136 columns. The page is only 92 wide, though, so
  // the dump also lists the cell as outside, ending at column 101.
  rd1.ImpF(2, 100, "um", {TTipoFonte::normal});
  rd2.ImpF(3, 100, "recusada", {TTipoFonte::comp17});  // beyond RDprint2's 92 columns
  rd2.Novapagina();
  rd1.Imp(1, 1, "segunda");
  ASSERT_EQ(rd1.Paginas().size(), 2u);
  // Compares addresses: both must return the very same list, not equal copies.
  EXPECT_EQ(&rd1.Paginas(), &rd2.Paginas());
  EXPECT_EQ(DumpPaginas(rd1.Paginas(), {.grade = false}),
            "page 1 of 2: 50 lines, 92 columns\n"
            "cells:\n"
            "1 2 [comp17] \"dois\"\n"
            "2 100 [normal] \"um\"\n"
            "refused:\n"
            "3 100 [comp17] \"recusada\"\n"
            "outside the page:\n"
            "2 100 [normal] \"um\" ends at column 101\n"
            "page 2 of 2: 50 lines, 92 columns\n"
            "cells:\n"
            "1 1 [] \"segunda\"\n");
  rd1.Fechar();
  EXPECT_FALSE(rd2.Aberto());
}

TEST(CellPrint, PrintingNeedsAnOpenReport) {
  TRDprint rd;
  // Unlike a bad position, which goes to OnErro, printing with no open report throws. That holds
  // before the first Abrir and again after Fechar.
  EXPECT_THROW(rd.ImpF(1, 1, "A", {TTipoFonte::comp17}), Exception);
  EXPECT_THROW(rd.Novapagina(), Exception);
  rd.Abrir();
  rd.Fechar();
  EXPECT_THROW(rd.Imp(1, 1, "A"), Exception);
}

TEST(CellPrint, ControlCharactersAreVisibleInTheDump) {
  TRDprint rd = Pequeno(2, 10);
  rd.ImpF(1, 1, "A\r\nB\"", {TTipoFonte::comp17});
  std::string dump = DumpPaginas(rd.Paginas());
  // In the grid each control character becomes one question mark, so a line break inside a text
  // cannot split the row or shift its columns.
  EXPECT_NE(dump.find("  1|A??B\"\n"), std::string::npos) << dump;
  // The cell list keeps the exact bytes as hex codes. The quote is written as \x22 here because
  // quotes enclose the text in this list, while the grid shows it as it is.
  EXPECT_NE(dump.find("1 1 [comp17] \"A\\x0D\\x0AB\\x22\"\n"), std::string::npos) << dump;
}

// Builds a byte string from numeric codes. Adding them one at a time keeps zero bytes, which the
// position commands contain and which would end a plain string literal.
std::string B(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

TEST(CellPrint, EscPBytes) {
  TRDprint rd;
  TRDprint::ConfiguraEpson(rd);
  rd.Abrir();
  rd.ImpF(2, 18, "Ação", {TTipoFonte::comp17});  // column 18: 17/17 in = 60/60
  // Placed after the cell at column 18 and expected after it in the bytes too: cells of a line are
  // sent in the order they were placed. This works because each cell is preceded by an absolute
  // position command.
  rd.ImpF(2, 1, "N", {TTipoFonte::normal, TTipoFonte::negrito});
  rd.Novapagina();
  // An empty font set falls back on the default size, so this cell is expected with the same size
  // codes as a comp17 one.
  rd.ImpF(1, 1, "x", {});
  // Expected after every cell, so that the bold of one text, for instance, does not carry over
  // into the next.
  const std::string reset = B({27, 80, 18, 20, 27, 53, 27, 70, 27, 45, 48});
  const std::string esperado = B({27, 64}) +                                  // initialize
                               B({27, 50}) + B({27, 67, 66}) +                // 1/6 in, page length
                               "\r\n" +                                       // line 1 empty
                               B({27, 36, 60, 0}) + B({27, 80, 27, 15}) + "Acao" + reset +
                               B({27, 36, 0, 0}) + B({18, 27, 80}) + B({27, 69}) + "N" + reset +
                               "\r\n" + B({12}) +                             // page 2
                               B({27, 50}) + B({27, 67, 66}) + B({27, 36, 0, 0}) +
                               B({27, 80, 27, 15}) + "x" + reset + "\r\n" + B({12});
  EXPECT_EQ(GeraEscP(rd), esperado);

  // Set after the cells were placed, and it still takes effect: accents are dealt with when the
  // bytes are made, not when the text is stored. In this mode ç and ã go out as the single bytes
  // E7 and E3.
  rd.Acentos = TAcentos::Transliterar;
  std::string bytes = GeraEscP(rd);
  EXPECT_NE(bytes.find(B({'A', 0xE7, 0xE3, 'o'})), std::string::npos);
}

TEST(CellPrint, EscPEighthInchAndTwentyCpiGrid) {
  TRDprint rd;
  rd.SetTamanhoQteLPP(TLPP::Oito);
  rd.SetFonteTamanhoPadrao(TFonteTamanho::S20cpp);
  rd.Abrir();
  rd.ImpF(1, 41, "A", {TTipoFonte::comp20});  // 40 cells of 1/20 in = 2 in = 120/60
  std::string bytes = GeraEscP(rd);
  // The spacing command now ends in 48 where the six-lines-per-inch test expects 50.
  EXPECT_EQ(bytes.substr(0, 4), B({27, 64, 27, 48}));
  EXPECT_NE(bytes.find(B({27, 36, 120, 0, 27, 77, 27, 15, 'A'})), std::string::npos);
}

// Darkness of a cell of a rendered page: the cell's box on an image.
int Tinta(const QImage& img, const TPagina& p, int linha, int coluna, int largura) {
  QSizeF pol = TamanhoPaginaPolegadas(p);
  double porPolegada = img.width() / pol.width();
  double margem = 10.0 / 25.4 * porPolegada;
  double cel = porPolegada / CaracteresPorPolegada(p.tamanhoPadrao);
  double lin = porPolegada / LinhasPorPolegada(p.lpp);
  int x0 = static_cast<int>(margem + (coluna - 1) * cel);
  int y0 = static_cast<int>(margem + (linha - 1) * lin);
  int n = 0;
  for (int y = y0; y < static_cast<int>(y0 + lin); ++y) {
    for (int x = x0; x < static_cast<int>(x0 + largura * cel); ++x) {
      // Counts pixels in the darker half of the grey scale, which leaves out the faint edges of
      // smoothed letters.
      if (qGray(img.pixel(x, y)) < 128) ++n;
    }
  }
  return n;
}

TEST(CellPrint, PageDrawnOnItsCellGrid) {
  App();
  TRDprint rd = Pequeno(10, 40);
  rd.ImpF(3, 11, "MMMMM", {TTipoFonte::comp17});
  rd.ImpF(8, 30, "WW", {TTipoFonte::negrito});
  const TPagina& p = rd.Paginas()[0];
  QSizeF pol = TamanhoPaginaPolegadas(p);
  QImage img(static_cast<int>(pol.width() * 200), static_cast<int>(pol.height() * 200),
             QImage::Format_RGB32);
  // The red fill exposes paper that was not painted: its green is 0, and its grey value of 87
  // would count as ink in the cells that must be empty.
  img.fill(Qt::red);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&img);
    DesenhaPagina(painter, p, QRectF(0, 0, img.width(), img.height()));
  }
  EXPECT_EQ(qRed(img.pixel(img.width() / 2, img.height() / 2)), 255);
  // Red is 255 both in the fill and in white, so this green check is the one that tells them
  // apart.
  EXPECT_EQ(qGreen(img.pixel(img.width() / 2, img.height() / 2)), 255);  // white paper
  EXPECT_GT(Tinta(img, p, 3, 11, 5), 50);
  // Letters must follow the grid and not the font's own spacing: the fifth one belongs in column
  // 11 + 4 = 15, with nothing from column 16 on.
  EXPECT_GT(Tinta(img, p, 3, 15, 1), 5);  // the fifth letter is in its own cell
  EXPECT_EQ(Tinta(img, p, 3, 16, 3), 0);
  EXPECT_EQ(Tinta(img, p, 3, 1, 10), 0);
  EXPECT_EQ(Tinta(img, p, 2, 11, 5), 0);
  EXPECT_EQ(Tinta(img, p, 4, 11, 5), 0);
  EXPECT_GT(Tinta(img, p, 8, 30, 2), 20);
}

TEST(CellPrint, PdfHasOnePagePerPage) {
  App();
  TRDprint rd;
  TRDprint::ConfiguraEpson(rd);
  rd.Abrir();
  rd.ImpF(16, 8, "PRODUTO 01", {TTipoFonte::comp17});
  rd.Novapagina();
  rd.ImpF(50, 64, "CIDADE", {TTipoFonte::comp17});
  // Leaves a blank last page, which must still come out in the PDF.
  rd.Novapagina();
  orvex::testing::TempFolder pasta;
  auto arquivo = pasta.Path() / "paginas.pdf";
  GeraPdf(rd.Paginas(), arquivo);
  std::ifstream in(arquivo, std::ios::binary);
  std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  size_t paginas = 0;
  // The line break in the searched text keeps "/Type /Pages", the page tree's entry, from being
  // counted as a page.
  for (size_t pos = 0; (pos = pdf.find("/Type /Page\n", pos)) != std::string::npos; ++pos) ++paginas;
  EXPECT_EQ(paginas, 3u);
  EXPECT_NE(pdf.find("DejaVu"), std::string::npos);

  // A file that cannot be created is reported by an exception, so the caller does not take the PDF
  // as written.
  EXPECT_THROW(GeraPdf(rd.Paginas(), "/nonexistent-dir/x.pdf"), Exception);
}

TEST(CellPrint, PreviewPagesThroughTheReport) {
  App();
  TRDprint rd = Pequeno(5, 20);
  rd.ImpF(1, 1, "A", {TTipoFonte::comp17});
  rd.Novapagina();
  rd.ImpF(1, 1, "B", {TTipoFonte::comp17});
  TRDprintPreview preview;
  preview.SetPaginas(rd.Paginas());
  // The buttons are looked up by object name, so renaming them in the widget makes the assertion
  // below fail.
  auto* proxima = preview.findChild<QToolButton*>("B_Proxima");
  auto* anterior = preview.findChild<QToolButton*>("B_Anterior");
  ASSERT_TRUE(proxima && anterior);
  EXPECT_EQ(preview.QuantidadePaginas(), 2);
  EXPECT_FALSE(anterior->isEnabled());
  proxima->click();
  // Page numbers in the preview start at 0, so 1 is the second and last page and the next button
  // goes grey.
  EXPECT_EQ(preview.PaginaAtual(), 1);
  EXPECT_FALSE(proxima->isEnabled());
  // A page past the end leaves the preview on the last one, and a zoom above 400 is held to 400.
  preview.IrParaPagina(7);
  EXPECT_EQ(preview.PaginaAtual(), 1);
  preview.SetZoom(1000);
  EXPECT_EQ(preview.Zoom(), 400);
  preview.show();
  QImage shot = preview.grab().toImage();
  EXPECT_FALSE(shot.isNull());
}

// A rule shows as dashes under later text in the grid, is listed in the
// dump, goes to the dot-matrix printer as dashes at its columns and is drawn
// on the page printer's page.
TEST(CellPrint, HorizontalRuleOnEveryOutput) {
  App();
  TRDprint rd = Pequeno(4, 10);
  std::vector<std::string> erros;
  rd.OnErro = [&](const std::string& m) { erros.push_back(m); };
  // The rule covers columns 3 to 8, both included. The text at columns 5 and 6 then hides the
  // dashes there, which leaves two on each side.
  rd.LinhaH(2, 8, 3);  // columns in either order
  rd.Imp(2, 5, "ab");
  rd.LinhaH(3, 1, 11);  // past the last column: refused
  EXPECT_EQ(erros.size(), 1u);
  EXPECT_EQ(DumpPaginas(rd.Paginas()),
            "page 1 of 1: 4 lines, 10 columns\n"
            "grid:\n"
            "  1|\n"
            "  2|  --ab--\n"
            "  3|\n"
            "  4|\n"
            "cells:\n"
            "2 5 [] \"ab\"\n"
            "rules:\n"
            "(2, 3-8)\n");
  // 17 cpi: column 3 is 2/17 in = 7/60 (rounded).
  EXPECT_NE(GeraEscP(rd).find(B({27, 36, 7, 0, 27, 80, 27, 15}) + "------"), std::string::npos);

  const TPagina& p = rd.Paginas()[0];
  QSizeF pol = TamanhoPaginaPolegadas(p);
  QImage img(static_cast<int>(pol.width() * 200), static_cast<int>(pol.height() * 200), QImage::Format_RGB32);
  {
    QPainter painter(&img);
    DesenhaPagina(painter, p, QRectF(0, 0, img.width(), img.height()));
  }
  // Ink is expected at both end columns, 3 and 8, which shows that the rule is drawn over its full
  // width and not only from its first cell.
  EXPECT_GT(Tinta(img, p, 2, 3, 1), 0);
  EXPECT_GT(Tinta(img, p, 2, 8, 1), 0);
  EXPECT_EQ(Tinta(img, p, 2, 1, 2), 0);
  EXPECT_EQ(Tinta(img, p, 2, 10, 1), 0);
}

// A closed job goes to the printer or to the preview by its preview flag;
// the component's own outputs win over the process-wide ones, and with none
// the close says so instead of losing the pages silently.
TEST(CellPrint, PrintJobGoesWhereItsPreviewFlagSays) {
  std::vector<std::string> saidas;
  TRDprint rd;
  rd.Titulo = "Impressão de Pedidos";
  rd.AbrirTrabalho();
  rd.Imp(1, 1, "x");
  // With no output set the close throws, yet the report is closed all the same, so the component
  // can start another job.
  EXPECT_THROW(rd.FecharTrabalho(), Exception);
  EXPECT_FALSE(rd.Aberto());

  // The first function receives jobs for the printer, the second those for the preview.
  TRDprint::SetSaidasPadrao([&](const TRDprint& r) { saidas.push_back("impressora " + r.Titulo); },
                            [&](const TRDprint& r) { saidas.push_back("tela " + r.Titulo); });
  for (bool preview : {false, true}) {
    rd.Preview = preview;
    rd.AbrirTrabalho();
    rd.Imp(1, 1, "x");
    rd.FecharTrabalho();
  }
  // Replaces the process-wide printer output for this component only. It records the page count,
  // which is 2 after a single Novapagina.
  rd.OnImprimir = [&](const TRDprint& r) { saidas.push_back("própria " + std::to_string(r.Paginas().size())); };
  rd.Preview = false;
  rd.AbrirTrabalho();
  rd.Novapagina();
  rd.FecharTrabalho();
  // The process-wide outputs hold a reference to the local list, so they must be cleared before
  // this test returns; a later job would otherwise write to a list that no longer exists.
  TRDprint::SetSaidasPadrao(nullptr, nullptr);
  EXPECT_EQ(saidas, (std::vector<std::string>{"impressora Impressão de Pedidos", "tela Impressão de Pedidos",
                                              "própria 2"}));
}

}  // namespace
}  // namespace orvex
