// Preview, printing, PDF and the pictures of a slip: the file's name and
// place, the operations asked, the pages, and the codes read back from the
// PDF by a barcode reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <QImage>

#include "bankslips/core/codbar.h"
#include "bankslips/layouts/layout_boleto.h"
#include "bankslips/layouts/qrcode.h"
#include "bankslips/layouts/saida_boleto.h"
#include "platform/report/qrcode.h"
#include "platform/base/format.h"
#include "tests/bankslips/layout_fixture.h"
#include "tests/support/kit.h"

// The leak check's walk of thread-local storage faults at exit in this
// program (a stale dynamic TLS block of a system library's thread, after the
// reader runs); thread-local blocks are left out of its roots here only.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "use_tls=0";
}

namespace orvex::bankslips {
namespace {

namespace fs = std::filesystem;
using teste::Boleto;

std::string Shell(const std::string& cmd) { return orvex::testing::CommandOutput(cmd); }

// The temporary folder of the test stands for the user's, and the preview,
// printing and printer list are recorded.
class BoletoLayoutSaida : public ::testing::Test {
protected:
  // Keeps the old TMPDIR before replacing it; TearDown has to undo both this and the hooks, whose
  // lambdas hold a pointer to this fixture.
  void SetUp() override {
    if (const char* t = std::getenv("TMPDIR")) antigo_ = t;
    setenv("TMPDIR", pasta_.Path().c_str(), 1);
    SaidaBoleto s;
    s.visualizar = [this](const report::Report& r, const report::Document& d) {
      // Letters are appended, so the string shows the order of the calls as well as their number:
      // a preview followed by a print reads VI.
      chamadas_ += "V";
      impressora_ = r.printer;
      paginas_ = d.pages.size();
    };
    s.imprimir = [this](const report::Report& r, const report::Document& d) {
      chamadas_ += "I";
      impressora_ = r.printer;
      paginas_ = d.pages.size();
    };
    s.impressoras = [this] { return impressoras_; };
    InstalarSaidaBoleto(std::move(s));
  }
  void TearDown() override {
    InstalarSaidaBoleto({});
    // An empty TMPDIR is stored like an unset one, and both end up unset.
    if (antigo_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", antigo_.c_str(), 1);
  }
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(pasta_.Path())) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before a test compares them.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Cuts one value out of pdfinfo's text: it skips the padding after the label and stops at the
  // line's end, so "Pages:    2" gives "2". A label that is not there gives "?", and the test
  // fails on the comparison.
  std::string PdfInfo(const std::string& caminho, const std::string& campo) {
    std::string info = Shell("pdfinfo '" + caminho + "'");
    size_t at = info.find(campo);
    if (at == std::string::npos) return "?";
    at = info.find_first_not_of(' ', at + campo.size());
    return info.substr(at, info.find('\n', at) - at);
  }

  orvex::testing::TempFolder pasta_;
  // The clock stands at 21/02/2025 09:30:15 while the fixture lives, which fixes the
  // 21022025093015 at the end of the file names.
  orvex::testing::ScopedClock relogio_{EncodeDate(2025, 2, 21) + EncodeTime(9, 30, 15, 0)};
  std::string antigo_;
  std::string chamadas_, impressora_;
  size_t paginas_ = 0;
  // Two names hold PDF in different letter case; the cases below expect the first of them, so
  // neither the list's first printer nor its last will do.
  std::vector<std::string> impressoras_ = {"Laser Expedicao", "Microsoft Print to pdf", "Outro PDF"};
};

TEST_F(BoletoLayoutSaida, GerarPdfNomeiaOArquivoEEscolheOQueFazer) {
  auto t = Boleto("001");
  struct Caso {
    const char* operacao;
    const char* origem;
    const char* chamadas;
    const char* impressora;
  };
  const Caso casos[] = {{"X", "A", "", ""},
                        {"", "", "", "Microsoft Print to pdf"},
                        {"Imprimir", "A", "I", ""},
                        {"I", "M", "I", "Microsoft Print to pdf"},
                        {"V", "", "V", "Microsoft Print to pdf"}};
  // Tit, the nosso número, the document number with its slash turned into an underscore (NF-123/1
  // to NF-123_1), then day, month, year and time without separators.
  const std::string nome = "Tit12345678901234567NF-123_121022025093015.pdf";
  for (const auto& c : casos) {
    chamadas_.clear();
    impressora_ = "?";
    // The old entry must be gone afterwards: the list is replaced by the instruction lines, not
    // added to.
    std::vector<std::string> mensagem = {"antiga"};
    const std::string caminho = t->GerarPDF(c.operacao, c.origem, mensagem);
    EXPECT_EQ(caminho, (pasta_.Path() / nome).string()) << c.operacao;
    EXPECT_EQ(chamadas_, c.chamadas) << c.operacao;
    if (*c.chamadas) {
      EXPECT_EQ(impressora_, c.impressora) << c.operacao << c.origem;
    }
    EXPECT_EQ(mensagem, (std::vector<std::string>{
                            "Protestar em 20/03/2025",
                            "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de 11/03/2025",
                            "Não receber após 30 dias"}));
  }
  // Five PDFs of one slip in one second: one file, the last written.
  EXPECT_EQ(Arquivos(), std::vector<std::string>{nome});
  EXPECT_EQ(PdfInfo((pasta_.Path() / nome).string(), "Pages:"), "1");
  EXPECT_EQ(PdfInfo((pasta_.Path() / nome).string(), "Page size:"), "595 x 842 pts (A4)");
}

TEST_F(BoletoLayoutSaida, ONumeroDoDocumentoNaoTiraOArquivoDaPasta) {
  auto t = Boleto("341");
  t->NumeroDocumento = "../../x/y\\z:<>\"|?*\x01";
  t->ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aSim;
  t->ImprimeFichaRegistro = TImprimeFichaRegistro::tSim;
  std::vector<std::string> m;
  const std::string caminho = t->GerarPDF("V", "A", m);
  EXPECT_EQ(fs::path(caminho).parent_path(), pasta_.Path());
  // Each separator, reserved sign and the control character becomes one underscore while dots
  // stay: the eight characters after z give eight underscores. No separator is left to lead out of
  // the folder.
  EXPECT_EQ(Arquivos(), std::vector<std::string>{"Tit12345678.._.._x_y_z________21022025093015.pdf"});
  EXPECT_EQ(PdfInfo(caminho, "Pages:"), "2");  // all four bands
  EXPECT_EQ(paginas_, 2u);
}

TEST_F(BoletoLayoutSaida, QrPixComCaractereNuloNaoEDesenhado) {
  auto t = Boleto("001");
  t->EmissaoQrCode.Gerar = 1;
  // The length is given because the text holds a null: 34 characters, the null and 9 more make 44.
  // The literal is in two pieces, since \0 followed by 25 would be read as the single octal escape
  // \025.
  t->QRCodePix.QrCode = std::string("00020101021226830014BR.GOV.BCB.PIX\0" "2561qrpix", 44);
  std::vector<std::string> m;
  std::string caminho = "nada";
  const std::string erro = "QR Code PIX inválido: o texto do código contém um caractere nulo.";
  EXPECT_EQ(orvex::testing::ErrorText([&] { caminho = t->GerarPDF("V", "A", m); }), erro);
  EXPECT_EQ(orvex::testing::ErrorText([&] { t->Imprimir(); }), erro);
  // The marker survives because the error comes before the assignment; no hook has run and no file
  // is left either.
  EXPECT_EQ(caminho, "nada");
  EXPECT_EQ(chamadas_, "");
  EXPECT_TRUE(Arquivos().empty());
}

TEST_F(BoletoLayoutSaida, SemPastaTemporariaOPdfFalhaEmPortugues) {
  auto t = Boleto("001");
  setenv("TMPDIR", (pasta_.Path() / "nao_existe").c_str(), 1);
  std::vector<std::string> m;
  std::string caminho = "nada";
  EXPECT_EQ(orvex::testing::ErrorText([&] { caminho = t->GerarPDF("V", "A", m); }),
            "Não foi possível gerar o PDF do boleto: a pasta temporária do usuário não existe ou não é uma pasta.");
  EXPECT_EQ(caminho, "nada");
  EXPECT_EQ(chamadas_, "");
}

TEST_F(BoletoLayoutSaida, FalhaDoPreenchimentoNaoMostraNemDevolveCaminho) {
  auto t = Boleto("001");
  t->NossoNumero = "0000";
  std::vector<std::string> m = {"x"};
  std::string caminho = "nada";
  EXPECT_EQ(orvex::testing::ErrorText([&] { caminho = t->GerarPDF("V", "", m); }),
            "Nosso Número em branco ou Inválido (0000)!");
  EXPECT_EQ(caminho, "nada");
  EXPECT_EQ(chamadas_, "");
  EXPECT_TRUE(Arquivos().empty());
  EXPECT_NE(orvex::testing::ErrorText([&] { t->Visualizar(); }), "");
  EXPECT_NE(orvex::testing::ErrorText([&] { t->Imprimir(); }), "");
  EXPECT_EQ(chamadas_, "");
  t->NossoNumero = "1";
  t->Visualizar();
  t->Imprimir();
  EXPECT_EQ(chamadas_, "VI");
  EXPECT_EQ(impressora_, "");  // printing keeps the report's printer
}

TEST_F(BoletoLayoutSaida, ImagensDoBoleto) {
  auto t = Boleto("341");
  QImage boleto = t->ImagemBoleto();
  // A4 at 96 dots an inch: 210 mm is 794 pixels and 297 mm is 1123. The form alone keeps the width
  // and is 404 high.
  EXPECT_EQ(boleto.size(), QSize(794, 1123));
  EXPECT_EQ(boleto.format(), QImage::Format_Mono);
  QImage ficha = t->ImagemFichaCompensacao();
  EXPECT_EQ(ficha.size(), QSize(794, 404));
  // Bank 104 still pictures the main layout.
  auto c = Boleto("001");
  c->Cedente.ContaBancaria.Banco.SetCodigo("104");
  c->NossoNumero = "24000000000012345";
  c->Cedente.CodigoCedente = "123456";
  EXPECT_EQ(c->ImagemBoleto().size(), QSize(794, 1123));
}

TEST_F(BoletoLayoutSaida, LeitorLeCodigoDeBarrasEQrDoPdfA300Dpi) {
  const char* pix = "00020101021226830014BR.GOV.BCB.PIX2561qrpix.bradesco.com.br/qr/v2/cobv/9d36b84fc70b"
                    "5204000053039865802BR5913Orvex Ltda6008Chapeco62070503***6304ABCD";
  for (const char* banco : {"001", "341"}) {
    auto t = Boleto(banco);
    t->EmissaoQrCode.Gerar = 1;
    t->QRCodePix.QrCode = pix;
    const std::string codigo = t->CodigoBarra().Codigo;
    std::vector<std::string> m;
    const std::string pdf = t->GerarPDF("X", "A", m);
    // No extension here: pdftoppm adds .png itself, and -singlefile keeps a page number out of the
    // name.
    const std::string png = (pasta_.Path() / (std::string("pagina") + banco)).string();
    Shell("pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + png + "'");
    const std::string lido = Shell("zbarimg -q '" + png + ".png'");
    // The reader puts the symbology before each code and a newline after it; matching both leaves
    // no room for extra digits.
    EXPECT_NE(lido.find("I2/5:" + codigo + "\n"), std::string::npos) << banco << "\n" << lido;
    // Payer's receipt and compensation form each carry the QR.
    size_t qrs = 0;
    for (size_t at = lido.find(std::string("QR-Code:") + pix + "\n"); at != std::string::npos;
         at = lido.find(std::string("QR-Code:") + pix + "\n", at + 1))
      ++qrs;
    EXPECT_EQ(qrs, 2u) << banco << "\n" << lido;
  }
}

}  // namespace
}  // namespace orvex::bankslips

namespace orvex::bankslips {
namespace {

TEST(BoletoLayoutQr, PintorDeQrCode) {
  // The wrong size and the red fill show that the painter sets the size itself and leaves no old
  // pixel in the border.
  QImage bitmap(400, 10, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  // No data: the smallest symbol (21 modules) with its one-module border.
  GerarImagemQrCode("", bitmap, TQRCodeEncoding::qrUTF8BOM);
  ASSERT_EQ(bitmap.size(), QSize(23, 23));
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(bitmap.pixel(i, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.pixel(22, i), qRgb(255, 255, 255));
  }
  // The first module inside the border is the corner of a finder pattern, which is dark.
  EXPECT_EQ(bitmap.pixel(1, 1), qRgb(0, 0, 0));
  // A BR Code of about 150 characters: square, the encoder's columns plus
  // the border; the byte-order mark lets a reader take the accents as UTF-8.
  const std::string br =
      "00020101021226830014BR.GOV.BCB.PIX2561qrpix.bradesco.com.br/qr/v2/cobv/9d36b84fc70b"
      "5204000053039865802BR5913Frigorífico 6007Chapecó62070503***6304";
  GerarImagemQrCode(br, bitmap, TQRCodeEncoding::qrUTF8BOM);
  EXPECT_EQ(bitmap.width(), bitmap.height());
  // The mark is put in front by hand so the encoder gets the same bytes as the painter, and so the
  // same symbol version.
  EXPECT_EQ(bitmap.width(), report::EncodeQrBytes("\xEF\xBB\xBF" + br, 1).size);
  const orvex::testing::TempFolder pasta;
  const std::string png = (pasta.Path() / "qr.png").string();
  // Enlarged to give the reader four pixels a module instead of one. The assertion stops the test
  // if there is no file to read.
  ASSERT_TRUE(bitmap.scaled(bitmap.width() * 4, bitmap.height() * 4).save(QString::fromStdString(png)));
  std::string lido = Shell("zbarimg -q --raw '" + png + "'");
  // A reader may return the byte-order mark or drop it; both are accepted.
  if (lido.rfind("\xEF\xBB\xBF", 0) == 0) lido.erase(0, 3);
  EXPECT_EQ(lido, br + "\n");
}

}  // namespace
}  // namespace orvex::bankslips
