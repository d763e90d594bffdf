// The three other slip layouts (banks 104 and 021, bank 399's unregistered
// collection) and the choice of layout per slip.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <sstream>

#include "bankslips/core/codbar.h"
#include "bankslips/layouts/layout_boleto.h"
#include "bankslips/layouts/saida_boleto.h"
#include "platform/report/document.h"
#include "tests/bankslips/layout_fixture.h"
#include "tests/support/kit.h"

namespace orvex::bankslips {
namespace {

using teste::Boleto;
using teste::Ler;
using teste::Modelo;

// Fills the variant slip layouts from fixture titles and compares what their controls then hold
// with fixed expected rows. A test takes a title from Boleto or Caixa, sets the fields under test,
// and fills a layout either directly or through LayoutPreenchido, which also chooses it. Changes
// to the title must come before the fill, because the fill is what carries them into the controls.
// Later tests walk bands and items instead, to check text fit, ruled lines and logo pixels. The
// filling tests that compare controls or measure text and logos pin the clock to kHoje, so a
// printed processing date reads 21/02/2025 on any day.
const TDateTime kHoje = EncodeDate(2025, 2, 21) + EncodeTime(9, 30, 15, 0);
// Endings of the control names repeated across the four bands. Added to txtNomeCedente they give
// txtNomeCedenteEntrega, txtNomeCedente itself, txtNomeCedente2 and txtNomeCedente3.
const char* const kSufixos[] = {"Entrega", "", "2", "3"};

// The cast is unchecked, so `nome` must belong to a label; pictures and memos have their own
// accessors, Imagem and Memo. The caption is returned as a copy and stays valid after the layout
// is gone.
std::string Texto(const TLayoutBoleto& l, const std::string& nome) {
  return static_cast<const report::Label&>(l.Controle(nome)).caption;
}

// The common fixture title with the numbers the Caixa rows depend on: code 123456 and digit 7
// print after the agency as 1234/123456-7, and the bank's own number has 17 digits.
std::unique_ptr<TblTitulo> Caixa() {
  auto t = Boleto("104");
  t->Cedente.CodigoCedente = "123456";
  t->Cedente.DigitoCodigoCedente = "7";
  t->NossoNumero = "24000000000012345";
  return t;
}

// Turns on the two optional parts, delivery receipt and registration slip. It must run before the
// fill: with both set the Caixa slip takes two pages, while a title left at the fixture's settings
// takes one.
void TodasAsBandas(TblTitulo& t) {
  t.ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aSim;
  t.ImprimeFichaRegistro = TImprimeFichaRegistro::tSim;
}

TEST(BoletoLayoutVariantes, LayoutPorBanco) {
  struct Caso {
    const char* banco;
    int registrada;
    const char* layout;
  };
  // Bank 399 appears with both flags because there the flag decides the layout; 104 appears with
  // both because there it must not. Bank 341 stands for a bank that falls back to the main layout.
  const Caso casos[] = {{"399", 0, "TBoletoSemRegistro"}, {"399", 1, "TBoleto"}, {"104", 0, "TBoleto104"},
                        {"104", 1, "TBoleto104"},         {"021", 0, "TBoleto021"}, {"341", 0, "TBoleto"}};
  for (const auto& c : casos) {
    // Wrapping one side in std::string compares the characters; two plain char pointers would be
    // compared by address.
    auto t = c.banco == std::string("104") ? Caixa() : Boleto(c.banco);
    t->Cedente.ContaBancaria.Banco.SetCodigo(c.banco);
    t->CobrancaRegistrada = c.registrada;
    EXPECT_EQ(LayoutPreenchido(*t)->name, c.layout) << c.banco << " " << c.registrada;
  }
}

TEST(BoletoLayoutVariantes, Caixa104) {
  orvex::testing::ScopedClock relogio(kHoje);
  auto t = Caixa();
  TodasAsBandas(*t);
  // With "S" the instruction captions name the Sacador/Avalista. The bank 001 slip further down
  // keeps the fixture's value and its caption names the Beneficiário.
  t->Cedente.ContaBancaria.BoletoResponsabilidade = "S";
  TBoleto104 b;
  t->PreencherBoleto104(b);
  // Taken from the title's own bar code, so the rows below check that the layout shows that same
  // line, not that its digits are right.
  const std::string linha = t->CodigoBarra().LinhaDigitavel();
  // Each row is the text, or a mark for a picture, then a 0/1 flag and the box as left, top, width
  // and height. "104-0|1|136|5|84|18" is the text 104-0 in a box 84 wide and 18 high at 136, 5.
  // Moving or resizing a control therefore breaks its row even when the text is unchanged.
  const Modelo esperado = {
      {"txtNomeBancoEntrega", "|1|3|10|137|10"},
      {"imgNomeBancoEntrega", "(figura)|1|3|5|133|10"},
      {"txtCodigoBancoEntrega", "104-0|1|141|7|84|16"},
      {"lblLocalPagamentoEntrega", "Local de Pagamento|1|3|137|613|6"},
      {"txtNomeBanco", "|1|5|6|128|10"},
      {"imgNomeBanco", "(figura)|1|5|4|128|10"},
      {"txtCodigoBanco", "104-0|1|136|5|84|18"},
      {"lblLocalPagamento", "Local de Pagamento|1|2|37|510|6"},
      {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|1|7|45|502|8"},
      {"txtAgenciaCodigoCedente3", "1234/123456-7|1|510|72|179|8"},  // Caixa's module text
      {"txtEspecieMoeda2", "R$|1|179|116|52|8"},
      {"txtCodigoBaixa3", Texto(b, "txtNossoNumero3") + "|1|528|294|181|8"},
      {"txtLinhaDigitavel4", linha + "|1|224|17|481|11"},
      {"txtLinhaDigitavel3", linha + "|1|225|16|481|12"},
      {"lblReciboPagador", "Recibo do Pagador|1|226|-6|481|10"},
      {"lblInstrucoes", "Instruções (Texto de Responsabilidade do Sacador/Avalista)|1|2|132|510|6"},
      {"lblInstrucoes2", "Instruções (Texto de Responsabilidade do Sacador/Avalista.)|1|3|129|510|6"},
      {"lblInstrucoes3", "Instruções (Texto de Responsabilidade do Sacador/Avalista)|1|2|134|510|6"},
      {"txtInstrucoes", "Protestar em 20/03/2025/Cobrar juros de R$ 0,41 por dia de atraso para pagamento a "
                        "partir de 11/03/2025/Não receber após 30 dias|1|7|144|502|7"},
      {"lblSacadoAvalista", "|1|1|298|510|6"},
      {"lblSacadoAvalista3", "|1|2|298|510|6"},
      {"lblValorMoraMulta", "(+) Mora/Multa/Juros|1|516|181|190|6"},
  };
  // The expected map also tells Ler which controls to read. The lookup by `at` throws if a name
  // did not come back, so a lost control cannot pass as an empty one.
  const Modelo lido = Ler(b, esperado);
  for (auto& [nome, l] : esperado) EXPECT_EQ(lido.at(nome), l) << nome;
  // This layout shows the typed line in txtLinhaDigitavel3 and txtLinhaDigitavel4, as the rows
  // above expect, so the name without a suffix must not be found.
  EXPECT_FALSE(b.Tem("txtCIP") || b.Tem("txtCip2") || b.Tem("ImgQRCode") || b.Tem("txtLinhaDigitavel"));
  EXPECT_EQ(b.Memo("memSacCaixa").lines.size(), 3u);
  // Another bank in this layout: its name in size 10, no logo.
  auto o = Boleto("001");
  // The fill is called directly, without the choice of layout, and accepts a title of another
  // bank.
  TBoleto104 c;
  o->PreencherBoleto104(c);
  EXPECT_EQ(Texto(c, "txtNomeBanco3"), "Banco do Brasil SA");
  EXPECT_EQ(c.Rotulo("txtNomeBanco3").font.size, 10);
  EXPECT_TRUE(c.Imagem("imgNomeBanco3").picture.isNull());
  EXPECT_EQ(Texto(c, "txtCodigoBanco3"), "001-9");
  EXPECT_EQ(Texto(c, "lblInstrucoes"), "Instruções (Texto de Responsabilidade do Beneficiário)");
  // All four bands are two pages; the default slip one.
  EXPECT_EQ(report::Generate(b).pages.size(), 2u);
  EXPECT_EQ(report::Generate(c).pages.size(), 1u);
}

TEST(BoletoLayoutVariantes, Banestes021) {
  orvex::testing::ScopedClock relogio(kHoje);
  auto t = Boleto("021");
  TodasAsBandas(*t);
  // The address is given in mixed case and expected in capitals in the payer's bands. The third
  // band leaves it blank with its flag at 0.
  t->Cedente.EnderecoCedente = "Rua do Porto, 5";
  // In this layout the correspondent's name joins the beneficiary's in txtNomeCedente2 alone; the
  // other three bands keep the plain name. The unregistered layout below treats the same code
  // differently.
  t->Cedente.ContaBancaria.BancoCorrespondente = "707";
  TBoleto021 b;
  t->PreencherBoleto021(b);
  // Positions 19 to 43, counted from 0, are the 25-digit free field that ends a 44-digit Brazilian
  // slip bar code. substr would throw if the code were shorter than 19 characters.
  const std::string chave = "CHAVE ASBACE: " + t->CodigoBarra().Codigo.substr(19, 25);
  const std::string legenda = "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)";
  const Modelo esperado = {
      {"txtChaveASBACE1", chave + "|1|250|310|262|6"},
      {"txtChaveASBACE2", chave + "|1|250|307|262|6"},
      {"txtChaveASBACE3", chave + "|1|420|330|290|6"},
      {"imgNomeBancoEntregaBanestes", "(figura)|1|3|5|133|10"},
      {"imgNomeBancoBanestes3", "(figura)|1|2|4|130|10"},
      {"lblLocalPagamentoEntrega", "Local de Pagamento|1|3|137|613|6"},
      {"lblLocalPagamento3", legenda + "|1|2|37|510|6"},
      {"txtLocalPagamentoEntrega", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|1|3|148|613|7"},
      {"txtLocalPagamento3", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|1|8|47|502|8"},
      {"txtCodigoBancoEntrega", "021-3|1|141|7|84|16"},
      {"txtCodigoBanco2", "021-3|1|136|1|84|18"},
      {"txtNomeCedenteEntrega", "FRIGORÍFICO ORVEX LTDA|1|3|49|294|7"},
      {"txtNomeCedente", "FRIGORÍFICO ORVEX LTDA|1|48|61|460|8"},
      {"txtNomeCedente2", "FRIGORÍFICO ORVEX LTDA / BANCO DAYCOVAL S.A|1|48|59|460|8"},
      {"txtEnderecoCedente", "RUA DO PORTO, 5|1|2|74|507|5"},
      {"txtEnderecoCedente2", "RUA DO PORTO, 5|1|3|72|507|5"},
      {"txtNomeCedente3", "FRIGORÍFICO ORVEX LTDA|1|8|72|457|8"},
      {"txtEnderecoCedente3", "|0|2|76|503|5"},
      {"lblNomeCedente3", "Beneficiário|1|2|61|43|6"},
      {"txtAgenciaCodigoCedente", "1234/00000005678-9|1|510|71|179|8"},  // module 021's text
      {"txtEspecieMoeda3", "R$|1|179|120|52|8"},
  };
  const Modelo lido = Ler(b, esperado);
  for (auto& [nome, l] : esperado) EXPECT_EQ(lido.at(nome), l) << nome;
  EXPECT_FALSE(b.Tem("txtNomeBanco") || b.Tem("ImgQRCode3"));
  // Only the presence of the bar code picture is checked here, not its bars.
  EXPECT_EQ(b.Imagem("imgCodigoBarras3").picture.isNull(), false);
}

TEST(BoletoLayoutVariantes, Hsbc399SemRegistro) {
  orvex::testing::ScopedClock relogio(kHoje);
  auto t = Boleto("399");
  TodasAsBandas(*t);
  // Unregistered collection is what sends bank 399 to this layout when the layout is chosen by
  // title. Here the fill is called directly, and the flag keeps the title consistent with it.
  t->CobrancaRegistrada = 0;
  t->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  // The tax number is expected after the beneficiary's name in the three numbered or unsuffixed
  // bands, while the delivery receipt shows the name alone.
  t->Cedente.NumeroCPFCGC = "12.345.678/0001-95";
  t->Cedente.Endereco.Rua = "Rua do Porto, 5 - Centro";
  t->Cedente.Endereco.Complemento = "89800-000 SC";
  t->Parcela = "2/3";
  // Amount and limit date together yield the second instruction line, R$ 2,00 until 01/03/2025.
  // The Caixa slip, whose test sets no discount, has no such line.
  t->ValorDesconto = Currency::FromInt(2);
  t->DataDesconto = EncodeDate(2025, 3, 1);
  TBoletoSemRegistro b;
  t->PreencherBoletoSemRegistro(b);
  const std::string legenda = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
  const std::string nome = "FRIGORÍFICO ORVEX LTDA CNPJ: 12.345.678/0001-95";
  // Left non-const because the loop below adds the rows that repeat in three bands. Those carry
  // text without a box, while the rows listed here fix the position too.
  Modelo esperado = {
      {"txtNomeBancoEntrega", "HSBC|1|3|10|137|10"},
      {"imgNomeBancoEntrega", "(figura)|1|3|5|133|10"},
      {"imgNomeBancoEntregaReal", "(vazia)|1|3|5|133|10"},
      {"imgNomeBanco03", "(figura)|1|2|4|130|10"},
      {"imgNomeBancoReal3", "(vazia)|1|2|4|130|10"},
      {"lblLocalPagamentoEntrega", legenda + "|1|3|137|613|6"},
      {"txtLocalPagamento", "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO|1|7|45|502|8"},
      {"txtCodigoBanco3", "399-9|1|136|6|84|18"},
      {"txtNomeCedenteEntrega", "FRIGORÍFICO ORVEX LTDA|1|3|49|294|7"},
      {"txtAgenciaCodigoCedenteEntrega", "5678|1|304|49|135|7"},
      {"txtNossoNumeroEntrega", "12345678901234567|1|304|73|137|7"},
      {"txtDataProcessamentoEntrega", "21/02/2025|1|619|148|90|7"},
      {"txtEspecieMoedaEntrega", "REAL|1|206|98|63|7"},
      {"txtCedenteRuaNumeroComplementoBairro", "Rua do Porto, 5 - Centro|1|2|74|300|5"},
      {"txtCedenteCEPEstado", "89800-000 SC|1|305|74|204|5"},
  };
  for (const char* s : {"", "2", "3"}) {
    const std::string x = s;
    esperado["txtNomeCedente" + x] = nome;
    esperado["txtParcela" + x] = "2/3";
    esperado["txtNossoNumero" + x] = "12345678901234567";
    esperado["txtAgenciaCodigoCedente" + x] = "5678";
    esperado["txtEspecieMoeda" + x] = "REAL";
    // These four fields must print blank in the three bands. The delivery receipt differs: its
    // processing date is expected as 21/02/2025 above.
    for (const char* vazio : {"txtAceite", "txtEspecieDocumento", "txtDataProcessamento", "txtCodigoBaixa"})
      esperado[vazio + x] = "";
    esperado["lblLocalPagamento" + x] = legenda;
  }
  const Modelo lido = Ler(b, esperado);
  for (auto& [n, l] : esperado) {
    // The rows without positions compare the text alone.
    const bool soTexto = l.find('|') == std::string::npos;
    // A read row is cut at its first bar, so "5678|1|510|71|179|8" compares as "5678". A blank
    // control's row starts with the bar and is cut to an empty text, which matches an expected
    // blank.
    EXPECT_EQ(soTexto ? lido.at(n).substr(0, lido.at(n).find('|')) : lido.at(n), l) << n;
  }
  // The whole list is compared, so the order of the instructions counts as well as their wording.
  EXPECT_EQ(b.Memo("txtInstrucoes3").lines,
            (std::vector<std::string>{"Protestar em 20/03/2025",
                                      "Conceder desconto de R$ 2,00 para pagamento até 01/03/2025",
                                      "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de 11/03/2025",
                                      "Não receber após 30 dias"}));
  EXPECT_EQ(b.title, "Cobrança - NF-123/1 - HSBC - Sacado: José da Silva");
  EXPECT_FALSE(b.Tem("txtCIP") || b.Tem("txtEnderecoCedente") || b.Tem("txtLinhaDigitavel") || b.Tem("ImgQRCode"));
  // Correspondent 707: every band, the delivery receipt included.
  t->Cedente.ContaBancaria.BancoCorrespondente = "707";
  // A fresh layout takes the second fill, so nothing left by the first can satisfy the check. With
  // a correspondent the tax number no longer follows the name, although the title still has it.
  TBoletoSemRegistro c;
  t->PreencherBoletoSemRegistro(c);
  for (const char* s : kSufixos)
    EXPECT_EQ(Texto(c, std::string("txtNomeCedente") + s), "FRIGORÍFICO ORVEX LTDA / BANCO DAYCOVAL S.A") << s;
}

// Slips of Caixa, HSBC (registered and not) and Banco Real with every band.
std::vector<std::unique_ptr<TLayoutBoleto>> LayoutsParaConferir() {
  std::vector<std::unique_ptr<TLayoutBoleto>> out;
  // Bank 399 is listed twice because its two registration states lead to different layouts, each
  // with its own boxes to measure.
  const std::pair<const char*, int> casos[] = {{"104", 1}, {"399", 1}, {"399", 0}, {"356", 1}};
  for (const auto& [banco, registrada] : casos) {
    auto t = banco == std::string("104") ? Caixa() : Boleto(banco);
    t->Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t->CobrancaRegistrada = registrada;
    TodasAsBandas(*t);
    // The title is destroyed at the end of each turn while its layout lives on in `out`, so a
    // filled layout must own what it prints and not point back into the title.
    out.push_back(LayoutPreenchido(*t));
  }
  return out;
}

// Whether `texto` in `fonte` fits a box of `largura` by `altura` report
// units when drawn at `dpi` (the report's 96 on screen, more on paper): no
// word wider than the box, and its lines as wrapped within its height.
bool Cabe(const std::string& texto, const report::FontSpec& fonte, double largura, double altura, double dpi) {
  QFont f(QString::fromStdString(fonte.family));
  // The size is in points, so its extent in pixels depends on the resolution of the device given
  // to the metrics.
  f.setPointSizeF(fonte.size);
  f.setBold(fonte.bold);
  // This one-pixel image is never drawn on; it only carries the resolution. Qt wants dots per
  // metre, so 96 dpi becomes 96 / 0.0254 = 3779.5, rounded to 3780, and 300 dpi becomes 11811.
  QImage dispositivo(1, 1, QImage::Format_RGB32);
  dispositivo.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
  dispositivo.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
  const QFontMetricsF m(f, &dispositivo);
  // Box sizes are in report units and text metrics in device pixels, so the box is scaled to the
  // device before each comparison.
  const double escala = dpi / report::kUnitsPerInch;
  // Word wrap breaks at spaces and not inside a word. A word wider than the box would stick out
  // sideways without adding height, and the height check alone would miss it.
  std::istringstream palavras(texto);
  for (std::string p; palavras >> p;)
    if (m.horizontalAdvance(QString::fromStdString(p)) > largura * escala) return false;
  // The 1e6 height gives the wrapped text ample room, so `r` reports the height it needs at this
  // width.
  const QRectF r = m.boundingRect(QRectF(0, 0, largura * escala, 1e6), Qt::TextWordWrap | Qt::AlignLeft,
                                  QString::fromStdString(texto));
  // Half a device pixel is allowed for rounding in the height; the width check above has no such
  // allowance.
  return r.height() <= altura * escala + 0.5;
}

// No caption is cut or prints over the field under it: each fits its box on
// screen and on paper.
TEST(BoletoLayoutVariantes, CadaLegendaCabeNaSuaCaixa) {
  orvex::testing::ScopedClock relogio(kHoje);
  for (const auto& l : LayoutsParaConferir())
    for (const auto& b : l->Bands())
      for (const auto& i : b->Items()) {
        // Other kinds of item are passed over before the unchecked cast on the next line. Disabled
        // labels are left out of the measurement.
        if (i->kind() != report::Item::Kind::Label || !i->enabled) continue;
        const auto& r = static_cast<const report::Label&>(*i);
        if (r.caption.empty()) continue;
        // Glyph widths round differently at each resolution, so a caption that takes one line at
        // 96 dpi may need two at 300.
        for (double dpi : {96.0, 300.0})
          EXPECT_TRUE(Cabe(r.caption, r.font, r.width, r.height, dpi))
              << l->name << " " << r.name << " \"" << r.caption << "\" " << r.width << "x" << r.height << " at "
              << dpi << " dpi";
      }
}

// The rules of the payer's receipt, registration slip and compensation form
// at the left of the CIP box's place, by band.
std::vector<double> RegrasDaCelulaCIP(const TLayoutBoleto& l) {
  // Tops are collected in band order, then item order, so the caller's lists depend on the order
  // of the bands. The left edge is matched exactly: a rule moved from 96 to 97 is no longer
  // counted.
  std::vector<double> out;
  for (const auto& b : l.Bands())
    for (const auto& i : b->Items())
      if (i->kind() == report::Item::Kind::Shape &&
          static_cast<const report::Shape&>(*i).shape == report::ShapeKind::VerticalLine && i->left == 96)
        out.push_back(i->top);
  return out;
}

TEST(BoletoLayoutVariantes, CaixaSemACelulaVaziaDoCIP) {
  // The main layout's CIP box is ruled off in three bands; Caixa's, without
  // the box, leaves "Uso do Banco" its whole cell up to "Carteira".
  EXPECT_EQ(RegrasDaCelulaCIP(TBoleto()), (std::vector<double>{109, 105, 109}));
  // The layouts are examined as constructed, without a title, because these rules belong to the
  // fixed design.
  EXPECT_EQ(RegrasDaCelulaCIP(TBoleto104()), std::vector<double>{});
  EXPECT_EQ(RegrasDaCelulaCIP(TBoletoSemRegistro()), (std::vector<double>{109, 105, 109}));  // its instalment box
}

// Dark pixels inside a picture, its edges left out.
int EscurosDentro(const QImage& img) {
  // Dark means a grey value under 128 of 255. The margin of 6 pixels on each side keeps a drawn
  // frame out of the count; an image 12 pixels or less in height or width has no inside and yields
  // 0.
  int n = 0;
  for (int y = 6; y < img.height() - 6; ++y)
    for (int x = 6; x < img.width() - 6; ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

// HSBC's and Real's logos lie behind the bank-name label: their boxes show
// the label's name alone, where a logo of its own shows no label.
TEST(BoletoLayoutVariantes, LogoAtrasDoNomeMostraUmSoNome) {
  orvex::testing::ScopedClock relogio(kHoje);
  // The picture's control depends on the bank: 356 has its own, while both forms of 399 use
  // imgNomeBanco.
  const struct {
    const char* banco;
    int registrada;
    const char* imagem;
  } casos[] = {{"399", 1, "imgNomeBanco"}, {"399", 0, "imgNomeBanco"}, {"356", 1, "imgNomeBancoReal"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.banco) + " " + std::to_string(c.registrada));
    auto t = Boleto(c.banco);
    t->Cedente.ContaBancaria.Banco.SetCodigo(c.banco);
    t->CobrancaRegistrada = c.registrada;
    auto l = LayoutPreenchido(*t);
    const QImage& logo = l->Imagem(c.imagem).picture;
    // A null image has no pixels and would count 0 dark ones, so without this stop the next check
    // would pass on a slip with no logo at all.
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(EscurosDentro(logo), 0);
    EXPECT_EQ(Texto(*l, "txtNomeBanco"), t->Cedente.ContaBancaria.Banco.Nome());
  }
  // The opposite case, which also proves that the pixel count can find a drawn name: this logo has
  // dark pixels inside and the label stays empty.
  auto itau = Boleto("341");
  auto l = LayoutPreenchido(*itau);
  EXPECT_GT(EscurosDentro(l->Imagem("imgNomeBancoItau").picture), 0);
  EXPECT_EQ(Texto(*l, "txtNomeBanco"), "");
}

}  // namespace
}  // namespace orvex::bankslips
