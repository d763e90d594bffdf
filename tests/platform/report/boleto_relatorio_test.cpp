// The report capabilities the bank-slip layouts stand on: sub-detail bands,
// rules and cut lines, fixed memos, stacking order, sharp code pictures and
// QR symbols.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <QImage>
#include <QPainter>

#include "platform/report/qrcode.h"
#include "platform/report/render.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::report;

namespace {

std::string Shell(const std::string& cmd) { return orvex::testing::CommandOutput(cmd); }

bool Escuro(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The slips' frame: a title band, two sub-details, a summary; no margins
// but 19 units at the top and bottom.
struct Quatro {
  Report r;
  Band *titulo, *sub1, *sub2, *sumario;
  Quatro() {
    r.marginTopMm = r.marginBottomMm = 19 / kUnitsPerMm;
    titulo = &r.AddBand(BandKind::Title, "T", 187);
    sumario = &r.AddBand(BandKind::Summary, "S", 378);
    sub1 = &r.AddBand(BandKind::SubDetail, "A", 367);
    sub2 = &r.AddBand(BandKind::SubDetail, "B", 339);
    for (Band* b : {titulo, sub1, sub2, sumario}) b->Add<Label>(b->name + "x").caption = b->name;
  }
  // Page (1-based) and top of each band's label.
  std::vector<std::pair<int, double>> Posicoes() {
    Document d = Generate(r);
    std::vector<std::pair<int, double>> out;
    for (size_t p = 0; p < d.pages.size(); ++p)
      for (const char* n : {"Tx", "Ax", "Bx", "Sx"})
        for (auto* e : d.pages[p].Named(n)) out.push_back({int(p + 1), e->rect.top()});
    return out;
  }
};

}  // namespace

TEST(BoletoLayoutRelatorio, SubDetailBandsPrintOnceInOrderAndTheSummaryFollowsTheLastPrinted) {
  using P = std::vector<std::pair<int, double>>;
  {
    Quatro q;  // 19 + 187 + 367 + 339 = 912; the summary's 378 no longer fits 1104
    EXPECT_EQ(q.Posicoes(), (P{{1, 19}, {1, 206}, {1, 573}, {2, 19}}));
  }
  {
    Quatro q;
    q.titulo->enabled = false;
    q.sub2->enabled = false;
    EXPECT_EQ(q.Posicoes(), (P{{1, 19}, {1, 386}}));
  }
  {
    Quatro q;
    q.sub1->beforePrint = [](Band&, bool& print) { print = false; };
    EXPECT_EQ(q.Posicoes(), (P{{1, 19}, {1, 206}, {1, 545}}));
  }
}

TEST(BoletoLayoutRelatorio, BringToFrontAndSendBehindChangeThePaintingOrder) {
  Report r;
  Band& b = r.AddBand(BandKind::Title, "T", 50);
  Item* a = &b.Add<Label>("a");
  b.Add<Label>("m");
  Item* z = &b.Add<Label>("z");
  auto ordem = [&] {
    std::string s;
    const Document d = Generate(r);
    for (auto& e : d.pages[0].elements) s += e.item;
    return s;
  };
  EXPECT_EQ(ordem(), "amz");
  b.BringToFront(a);
  EXPECT_EQ(ordem(), "mza");
  b.SendToBack(z);
  EXPECT_EQ(ordem(), "zma");
  b.SendToBack(z);  // already behind
  b.BringToFront(nullptr);
  EXPECT_EQ(ordem(), "zma");
}

TEST(BoletoLayoutRelatorio, RulesAndTheDottedCutLinePaintWhereTheDesignPutsThem) {
  Report r;
  r.marginLeftMm = r.marginTopMm = 0;
  Band& b = r.AddBand(BandKind::Title, "T", 300);
  auto& v = b.Add<Shape>("v");
  v.shape = ShapeKind::VerticalLine;
  v.left = 100, v.top = 20, v.width = 0, v.height = 80;
  auto& h = b.Add<Shape>("h");
  h.left = 10, h.top = 150, h.width = 200, h.height = 0;
  auto& d = b.Add<Shape>("d");
  d.shape = ShapeKind::DottedLine;
  d.left = 10, d.top = 200, d.width = 200, d.height = 0;
  Document doc = Generate(r);
  EXPECT_EQ(doc.pages[0].Named("v")[0]->kind, Element::Kind::VLine);
  QImage img = PageImage(doc, 0, 1.0);
  EXPECT_TRUE(Escuro(img, 100, 30) || Escuro(img, 99, 30));
  EXPECT_TRUE(Escuro(img, 100, 95) || Escuro(img, 99, 95));
  EXPECT_FALSE(Escuro(img, 100, 110) || Escuro(img, 99, 110));  // ends at 100
  EXPECT_FALSE(Escuro(img, 105, 30));
  int cheia = 0, pontos = 0;
  for (int x = 20; x < 200; ++x) {
    cheia += Escuro(img, x, 150) || Escuro(img, x, 149);
    pontos += Escuro(img, x, 200) || Escuro(img, x, 199);
  }
  EXPECT_EQ(cheia, 180);
  EXPECT_GT(pontos, 30);   // dots...
  EXPECT_LT(pontos, 150);  // ...with gaps
}

TEST(BoletoLayoutRelatorio, MemosKeepTheirBoxWrapAtBlanksAndJustify) {
  Report r;
  r.marginLeftMm = r.marginTopMm = 0;
  Band& b = r.AddBand(BandKind::Title, "T", 60);
  const std::string longa =
      "Conceder desconto de R$ 10,00 para pagamento até 10/03/2027 e cobrar juros de R$ 0,41 "
      "por dia de atraso para pagamento a partir de 11/03/2027";
  for (int i = 0; i < 2; ++i) {
    auto& m = b.Add<Memo>(i ? "justificado" : "esquerda");
    m.lines = {longa, "fim"};
    m.left = 0, m.top = i * 30, m.width = 200, m.height = 25;
    m.font.size = 7;
    m.justify = i == 1;
  }
  Document doc = Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  auto* j = doc.pages[0].Named("justificado")[0];
  EXPECT_EQ(j->text, longa + "\nfim");
  EXPECT_TRUE(j->wordWrap && j->justify && j->clip);
  EXPECT_EQ(j->rect.height(), 25);  // the band did not grow with the text
  // The first line of the justified memo reaches its right edge; the left
  // one's breaks short of it; nothing is painted below either box.
  QImage img = PageImage(doc, 0, 2.0);
  auto ultimaColuna = [&](int y0, int y1) {
    int last = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.width(); ++x)
        if (Escuro(img, x, y)) last = std::max(last, x);
    return last;
  };
  const int linha = 16;  // about one line of 7 points at zoom 2
  EXPECT_GE(ultimaColuna(60, 60 + linha), 392);
  EXPECT_LT(ultimaColuna(0, linha), 392);
  EXPECT_EQ(ultimaColuna(52, 60), -1);    // cut at 25 units
  EXPECT_EQ(ultimaColuna(112, 120), -1);  // cut at 55 units
  EXPECT_LE(ultimaColuna(0, 110), 401);   // and at its right side
}

TEST(BoletoLayoutRelatorio, CodePicturesStretchWithoutSmoothing) {
  QImage xadrez(2, 2, QImage::Format_RGB32);
  xadrez.fill(Qt::white);
  xadrez.setPixel(0, 0, qRgb(0, 0, 0));
  xadrez.setPixel(1, 1, qRgb(0, 0, 0));
  auto cinzas = [&](bool smooth) {
    Report r;
    r.marginLeftMm = r.marginTopMm = 0;
    auto& img = r.AddBand(BandKind::Title, "T", 100).Add<Image>("q");
    img.picture = xadrez;
    img.width = 123, img.height = 97;
    img.smooth = smooth;
    QImage page = PageImage(Generate(r), 0, 300 / 96.0);
    int n = 0;
    for (int y = 0; y < 97 * 3; ++y)
      for (int x = 0; x < 123 * 3; ++x) {
        int g = qGray(page.pixel(x, y));
        n += g > 10 && g < 245;
      }
    return n;
  };
  EXPECT_EQ(cinzas(false), 0);
  EXPECT_GT(cinzas(true), 100);
}

TEST(BoletoLayoutRelatorio, QrSymbolsAreLevelLWithTheQuietZoneAsked) {
  // Version 1 is 21 modules: empty data still makes one.
  QrSymbol vazio = EncodeQrBytes("", 1);
  EXPECT_EQ(vazio.size, 23);
  for (int i = 0; i < vazio.size; ++i) {
    EXPECT_FALSE(vazio.Dark(i, 0) || vazio.Dark(0, i) || vazio.Dark(i, 22) || vazio.Dark(22, i));
  }
  EXPECT_TRUE(vazio.Dark(1, 1));  // the finder's corner
  // Level L holds 17 bytes in version 1 and 32 in version 2 (25 modules).
  EXPECT_EQ(EncodeQrBytes(std::string(17, 'a'), 0).size, 21);
  EXPECT_EQ(EncodeQrBytes(std::string(18, 'a'), 0).size, 25);
  EXPECT_EQ(EncodeQrBytes(std::string(32, 'a'), 0).size, 25);
  // 41 digits fit version 1 only as a numeric segment.
  EXPECT_EQ(EncodeQrText(std::string(41, '7'), 0).size, 21);

  // A reader decodes the symbol, painted 4 pixels a module.
  const std::string texto = "00020126580014BR.GOV.BCB.PIX0136chave-aleatoria 5204000053039865802BR";
  QrSymbol s = EncodeQrBytes(texto, 4);
  QImage img(s.size * 4, s.size * 4, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, s.Dark(x / 4, y / 4) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  static const orvex::testing::TempFolder pasta;
  const auto png = pasta.Path() / "qr.png";
  ASSERT_TRUE(img.save(QString::fromStdString(png.string())));
  EXPECT_EQ(Shell("zbarimg -q --raw " + png.string()), texto + "\n");
}
