// The barcode number, the digitable line and the interleaved 2 of 5 symbol,
// with fixture slips of five banks worked out by hand.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <string>

#include "bankslips/core/codbar.h"
#include "bankslips/core/titulo.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "tests/bankslips/ajuda.h"

namespace orvex::bankslips {
namespace {

using teste::Titulo;

// Independent checks, written from the published slip standard.
int DvModulo10(const std::string& campo) {
  // The weights run 2, 1, 2 and so on from the right, and p - 9 is the digit sum of a two-digit
  // product. For 341910912 the terms add up to 37, so the digit is 3. The outer % 10 turns a 10
  // into 0 when the sum is a multiple of ten.
  int soma = 0;
  for (size_t i = 0; i < campo.size(); ++i) {
    const int peso = (campo.size() - i) % 2 == 1 ? 2 : 1;  // 2 on the rightmost
    const int p = (campo[i] - '0') * peso;
    soma += p > 9 ? p - 9 : p;
  }
  return (10 - soma % 10) % 10;
}

int DvGeral(const std::string& codigo44) {
  // The fifth position holds the digit under test, so it is cut out and the sum runs over the
  // other 43.
  const std::string semDv = codigo44.substr(0, 4) + codigo44.substr(5);
  static const int pesos[8] = {2, 3, 4, 5, 6, 7, 8, 9};
  int soma = 0, k = 0;
  // The weights start at 2 on the rightmost digit and begin again after 9. Testing i before
  // decrementing it lets the unsigned index stop at 0 without wrapping. For the bank 341 fixture
  // the sum is 860, remainder 2, digit 9.
  for (size_t i = semDv.size(); i-- > 0; ++k) soma += (semDv[i] - '0') * pesos[k % 8];
  const int d = 11 - soma % 11;
  // The subtraction gives 1 to 11. Remainder 1 gives 10 and remainder 0 gives 11, neither of which
  // fits in one place, so both become 1; remainder 10 gives 1 by itself.
  return (d == 0 || d == 10 || d == 11) ? 1 : d;
}

void VerificarIndependente(const std::string& codigo, const std::string& linha) {
  // A failed ASSERT leaves this function but not the calling test. It must come first, because the
  // indexes below rely on the full length.
  ASSERT_EQ(codigo.size(), 44u);
  EXPECT_EQ(codigo[4] - '0', DvGeral(codigo)) << codigo;
  ASSERT_EQ(linha.size(), 54u);
  // Each pair of substr calls skips the dot inside a field. The first field has nine digits and
  // its check digit, the other two have ten and theirs, which is why the lengths below differ.
  const std::string c1 = linha.substr(0, 5) + linha.substr(6, 5);
  const std::string c2 = linha.substr(12, 5) + linha.substr(18, 6);
  const std::string c3 = linha.substr(25, 5) + linha.substr(31, 6);
  EXPECT_EQ(c1.back() - '0', DvModulo10(c1.substr(0, 9))) << linha;
  EXPECT_EQ(c2.back() - '0', DvModulo10(c2.substr(0, 10))) << linha;
  EXPECT_EQ(c3.back() - '0', DvModulo10(c3.substr(0, 10))) << linha;
  // The line carries the barcode's digits in its own order.
  EXPECT_EQ(c1.substr(0, 4) + linha.substr(38, 1) + linha.substr(40, 14) + c1.substr(4, 5) +
                c2.substr(0, 10) + c3.substr(0, 10),
            codigo);
}

void Base(TblTitulo& t) {
  // The factor is 1000 on 22/02/2025 and grows by one a day: six days to the end of February and
  // ten in March give 1016.
  t.DataVencimento = EncodeDate(2025, 3, 10);  // factor 1016
  // The raw amount counts ten-thousandths, so a cent is 100 raw units and this value fills the
  // barcode as 0000123456.
  t.ValorDocumento = Currency::FromRaw(12345600);  // 1.234,56
}

// Sets just the fields that the bank's free field draws on. A code without a branch here comes
// back with the due date and value of Base alone.
std::unique_ptr<TblTitulo> Fixture(const std::string& banco) {
  auto t = Titulo(banco);
  Base(*t);
  auto& c = t->Cedente;
  auto& cb = c.ContaBancaria;
  if (banco == "341") {
    cb.CodigoAgencia = "1234";
    cb.NumeroConta = "56789";
    t->Carteira = "109";
    t->NossoNumero = "12345678";
  } else if (banco == "001") {
    c.CodigoConvenio = "1234567";
    t->NossoNumero = "12345678901234567";
    t->Carteira = "18";
  } else if (banco == "104") {
    c.CodigoCedente = "123456";
    c.DigitoCodigoCedente = "7";
    // The leading 2 and 4 end up apart in the free field, with zeros between them, and the last
    // nine digits, 000012345, follow the 4.
    t->NossoNumero = "24000000000012345";
  } else if (banco == "237") {
    cb.CodigoAgencia = "1234";
    cb.NumeroConta = "12345";
    t->Carteira = "09";
    t->NossoNumero = "12345678901";
  } else if (banco == "756") {
    cb.CodigoAgencia = "3061";
    c.CodigoCedente = "12345";
    c.DigitoCodigoCedente = "6";
    t->Carteira = "1";
    t->NossoNumero = "7";
    // The instalment is filled with zeros on the right, so "1" ends the free field as 100, not
    // 001.
    t->Parcela = "1";
  }
  return t;
}

TEST(CodigoBarra, CincoBancosCalculadosAMao) {
  struct Caso {
    const char* banco;
    const char* codigo;
    const char* linha;
  };
  // Factor 1016 and 0000123456 cents in every slip; free fields:
  // 341 109 12345678 4 1234 56789 7 000 (digits over 12345678910912345678
  //     and 123456789);
  // 001 000000 12345678901234567 18 (seven-character agreement);
  // 104 1234567 000 2 000 4 000012345 4 (shuffled nosso número + modulo 11);
  // 237 1234 09 12345678901 0012345 0;
  // 756 1 3061 01 012345 6 0000007 4 100.
  const Caso casos[] = {
      {"341", "34199101600001234561091234567841234567897000",
       "34191.09123 34567.841233 45678.970000 9 10160000123456"},
      {"001", "00194101600001234560000001234567890123456718",
       "00190.00009 01234.567897 01234.567186 4 10160000123456"},
      {"104", "10496101600001234561234567000200040000123454",
       "10491.23456 67000.200047 00001.234541 6 10160000123456"},
      {"237", "23793101600001234561234091234567890100123450",
       "23791.23405 91234.567898 01001.234507 3 10160000123456"},
      {"756", "75694101600001234561306101012345600000074100",
       "75691.30615 01012.345607 00000.741009 4 10160000123456"},
  };
  // The literals pin the exact output, and the independent check then recomputes the digits, so a
  // literal copied from a wrong result would still be caught.
  for (const auto& c : casos) {
    auto t = Fixture(c.banco);
    const TblCobCodBar cb = t->CodigoBarra();
    EXPECT_EQ(cb.Codigo, c.codigo) << c.banco;
    EXPECT_EQ(cb.LinhaDigitavel(), c.linha) << c.banco;
    VerificarIndependente(cb.Codigo, cb.LinhaDigitavel());
    EXPECT_EQ(t->ChaveASBACE, "") << c.banco;
  }
}

TEST(CodigoBarra, DigitoGeralNuncaZero) {
  // Remainders 0, 10 and 1 of the 43 digits all give 1.
  const std::pair<int64_t, const char*> casos[] = {
      {123459, "34191101600001234591091234567841234567897000"},
      {123460, "34191101600001234601091234567841234567897000"},
      {123468, "34191101600001234681091234567841234567897000"}};
  // Only the value changes between the rows. Its last digit weighs 3 and the one before it 4, so
  // from the fixture's sum of 860 the rows reach 869, 846 and 870, with remainders 0, 10 and 1.
  for (const auto& [centavos, codigo] : casos) {
    auto t = Fixture("341");
    t->ValorDocumento = Currency::FromRaw(centavos * 100);
    const auto cb = t->CodigoBarra();
    EXPECT_EQ(cb.Codigo, codigo);
    VerificarIndependente(cb.Codigo, cb.LinhaDigitavel());
  }
}

TEST(CodigoBarra, FatorEValor) {
  auto t = Fixture("341");
  t->DataVencimento = EncodeDate(2025, 2, 22);
  // Counting from 0, the factor takes indexes 5 to 8 and the value 9 to 18. The same slip is
  // reused, so each call has to pick up the fields as they stand at that moment.
  EXPECT_EQ(t->CodigoBarra().Codigo.substr(5, 4), "1000");
  t->DataVencimento = EncodeDate(2025, 2, 21);
  EXPECT_EQ(t->CodigoBarra().Codigo.substr(5, 4), "9999");
  t->ValorDocumento = Currency();
  // A zero value is accepted and fills its ten places with zeros.
  EXPECT_EQ(t->CodigoBarra().Codigo.substr(9, 10), "0000000000");
  // Fractions of a cent round to the nearest cent, halves away from zero.
  t->ValorDocumento = Currency::FromRaw(12345650);
  EXPECT_EQ(t->CodigoBarra().Codigo.substr(9, 10), "0000123457");
  t->ValorDocumento = Currency::FromRaw(12345649);
  EXPECT_EQ(t->CodigoBarra().Codigo.substr(9, 10), "0000123456");
  // This is 9999999999 cents, the largest number that fits the ten places.
  t->ValorDocumento = Currency::FromRaw(999999999900LL);  // 99.999.999,99
  EXPECT_EQ(t->CodigoBarra().Codigo.substr(9, 10), "9999999999");
}

TEST(CodigoBarra, ValorForaDoDominioRecusado) {
  auto t = Fixture("341");
  // A marker that must survive the refused calls: a failure may not leave the key half changed or
  // emptied.
  t->ChaveASBACE = "antes";
  // The message shows the value as given, not rounded into the limit.
  const struct {
    // Rounding first would hide some of these rows: 99.999.999,995 would become an eleven-digit
    // number of cents, while -0,004 and -0,0001 would become an acceptable zero.
    int64_t raw;
    const char* shown;
  } cases[] = {{1000000000000LL, "100.000.000,00"}, {999999999950LL, "99.999.999,995"},
               {-100LL, "-0,01"}, {-40LL, "-0,004"}, {-1LL, "-0,0001"}};
  for (const auto& c : cases) {
    t->ValorDocumento = Currency::FromRaw(c.raw);
    try {
      t->CodigoBarra();
      // Reached when no exception came. It records the failure without throwing, so the remaining
      // values are still tried.
      ADD_FAILURE() << c.raw;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), std::string("O valor do documento ") + c.shown +
                                 " está fora do limite do código de barras (0,00 a 99.999.999,99)");
    }
  }
  EXPECT_EQ(t->ChaveASBACE, "antes");
}

TEST(CodigoBarra, Banco021GuardaAChaveAsbace) {
  auto t = Titulo("021");
  Base(*t);
  t->NossoNumero = "5";
  t->Cedente.ContaBancaria.NumeroConta = "123";
  t->Cedente.ContaBancaria.DigitoConta = "4";
  const auto cb = t->CodigoBarra();
  // The 25 digits are 00000005 for the number, 00000001234 for the account with its digit, then 4,
  // the bank code 021 and the two check digits 28.
  EXPECT_EQ(t->ChaveASBACE, "0000000500000001234402128");
  EXPECT_EQ(cb.Codigo.substr(19), t->ChaveASBACE);
  VerificarIndependente(cb.Codigo, cb.LinhaDigitavel());
  // Another bank empties it.
  t->Cedente.ContaBancaria.Banco.SetCodigo("237");
  t->CodigoBarra();
  EXPECT_EQ(t->ChaveASBACE, "");
}

TEST(CodigoBarra, CampoLivreComLetraFalhaNaConversao) {
  auto t = Titulo("653");
  Base(*t);
  // The letters must not be dropped or turned into zeros: the conversion error has to reach the
  // caller.
  t->Cedente.CodigoEmpresaBanco = "AB";
  EXPECT_THROW(t->CodigoBarra(), EConvertError);
}

TEST(LinhaDigitavel, FormaDe54Caracteres) {
  TblCobCodBar cb;
  cb.Codigo = "34199101600001234561091234567841234567897000";
  const std::string l = cb.LinhaDigitavel();
  ASSERT_EQ(l.size(), 54u);
  // Here p counts positions from 1, hence the p - 1 when indexing.
  for (size_t p : {6u, 18u, 31u}) EXPECT_EQ(l[p - 1], '.') << p;
  for (size_t p : {12u, 25u, 38u, 40u}) EXPECT_EQ(l[p - 1], ' ') << p;
  // Every read computes anew from Codigo.
  cb.Codigo = "23793101600001234561234091234567890100123450";
  EXPECT_EQ(cb.LinhaDigitavel(), "23791.23405 91234.567898 01001.234507 3 10160000123456");
}

TEST(Barras, PadraoIntercalado) {
  TblCobCodBar cb;
  // Bars and spaces alternate, starting with a bar: 1,0,0,0,1 and 0,1,0,0,1 interleave to
  // 1001000011. The groups around it are the start and stop patterns.
  cb.Codigo = "12";
  // 1 = 10001 on the bars, 2 = 01001 on the spaces.
  EXPECT_EQ(cb.PadraoBarras(), "0000" "1001000011" "100");
  cb.Codigo = "2";  // odd count: a leading 0 in the pattern only
  EXPECT_EQ(cb.PadraoBarras(), "0000" "0001101001" "100");
  EXPECT_EQ(cb.Codigo, "2");
  // One bad character spoils the whole symbol: the pattern becomes the word "Erro" and the widths
  // an empty list, with no partial result for the good digits.
  cb.Codigo = "12a4";
  EXPECT_EQ(cb.PadraoBarras(), "Erro");
  EXPECT_TRUE(cb.LargurasBarras().empty());
  cb.Codigo = "12";
  // A 0 in the pattern is one unit wide and a 1 is three, giving 17 elements: four to start, ten
  // for the pair and three to stop.
  EXPECT_EQ(cb.LargurasBarras(), (std::vector<int>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1}));
}

TEST(Barras, Imagem) {
  TblCobCodBar cb;
  cb.Codigo = "34199101600001234561091234567841234567897000";
  const QImage img = cb.Imagem();
  // Each of the 22 digit pairs has four wide and six narrow elements, 18 pixels. That makes 396,
  // plus 4 for the start and 5 for the stop.
  ASSERT_EQ(img.width(), 405);
  ASSERT_EQ(img.height(), 50);
  // Walk the first row back into widths: bar, space, bar ...
  std::vector<int> lidas;
  int x = 0;
  while (x < img.width()) {
    const QRgb cor = img.pixel(x, 0);
    int w = 0;
    while (x < img.width() && img.pixel(x, 0) == cor) ++x, ++w;
    lidas.push_back(w);
  }
  std::vector<int> esperadas;
  const std::string padrao = cb.PadraoBarras();
  // Adjacent elements of the same colour never occur, so runs are elements.
  for (char c : padrao) esperadas.push_back(c == '1' ? 3 : 1);
  EXPECT_EQ(lidas, esperadas);
  EXPECT_EQ(qGray(img.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(img.pixel(0, 49)), 0);
  EXPECT_EQ(qGray(img.pixel(1, 25)), 255);
  // Start: narrow bar, narrow space, narrow bar, narrow space; stop ends on a bar.
  EXPECT_EQ(qGray(img.pixel(404, 10)), 0);
  EXPECT_EQ(qGray(img.pixel(403, 10)), 255);
}

TEST(Barras, ImagemDeErro) {
  int argc = 1;
  char nome[] = "teste";
  char* argv[] = {nome, nullptr};
  // Drawing text on an image needs Qt's font support, which a QGuiApplication sets up. It keeps
  // using argc and argv, so they are declared before it and outlive it.
  QGuiApplication app(argc, argv);
  TblCobCodBar cb;
  cb.Codigo = "12x";
  const QImage img = cb.Imagem();
  EXPECT_EQ(img.height(), 50);
  // The text "Erro" at the top left, no bars elsewhere.
  bool escuroNoCanto = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (qGray(img.pixel(x, y)) < 128) escuroNoCanto = true;
  EXPECT_TRUE(escuroNoCanto);
  // Bars reach the bottom row of a good symbol, so a white bottom row shows that none were drawn.
  for (int x = 0; x < img.width(); ++x) EXPECT_EQ(qGray(img.pixel(x, 49)), 255) << x;
}

}  // namespace
}  // namespace orvex::bankslips
