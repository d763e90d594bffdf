// The bank modules: names, nosso-número digits, free fields, box texts and
// the remittance/return forms, with the worked cases of each bank group.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bankslips/banks/irregulares.h"
#include "bankslips/core/cobranca.h"
#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "tests/bankslips/ajuda.h"
#include "tests/support/kit.h"

namespace orvex::bankslips {
namespace {

using teste::CampoLivre;
using teste::Digito;
using teste::Formatar;
using teste::NomeBanco;
using teste::Titulo;

// Independent check of a modulo-11 over digits, weights 2..9 from the right.
int RestoMod11(const std::string& s) {
  // Gives the raw remainder, not a check digit, so the caller still has to map it: "12" gives 2x2
  // + 1x3 = 7. An empty string gives 0. Characters are turned into numbers by subtracting '0', so
  // the input must hold digits only; a blank or a letter P would shift the sum without any error.
  int soma = 0, peso = 2;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    // After weight 9 the next digit starts again at 2, a cycle of eight. The 24 positions passed
    // by the Sicredi case are exactly three cycles, so the leftmost digit there has weight 9.
    peso = peso == 9 ? 2 : peso + 1;
  }
  return soma % 11;
}

TEST(Familia, NomesDosBancos) {
  // Names are compared character by character, so capitals, final dots and the leading blank of
  // 212 are part of the expected value. The refusal messages further down embed the same names.
  const std::pair<const char*, const char*> nomes[] = {
      {"001", "Banco do Brasil SA"}, {"004", "BANCO DO NORDESTE"}, {"021", "BANESTES"},
      {"033", "Santander"}, {"094", "Banco FINAXIS"}, {"133", "CRESOL"},
      {"208", "BTG Pactual"}, {"212", " Banco Original S/A"}, {"224", "BANCO FIBRA"},
      {"237", "BRADESCO S.A."}, {"246", "ABC do Brasil"}, {"274", "Banco BMP"},
      {"275", "Banco Real S.A."}, {"329", "QI SCD"}, {"336", "C6 BANK"},
      {"347", "SUDAMERIS"}, {"356", "Banco Real ABN AMRO"}, {"399", "HSBC"},
      {"409", "UNIBANCO"}, {"422", "Banco Safra"}, {"453", "BANCO RURAL"}, {"457", "UY3"},
      {"479", "Bank Boston"}, {"594", "ASA SCD."}, {"604", "BANCO INDUSTRIAL DO BRASIL"},
      {"637", "Banco Sofisa S.A."}, {"643", "Banco Pine S/A"}, {"707", "DAYCOVAL"},
      {"745", "CITIBANK"}, {"748", "SICREDI"}, {"756", "SICOOB"},
      {"104", "Caixa Econ. Federal"}, {"341", "Banco Itaú S.A."},
      {"653", "Banco Indusval S. A. - Voiter"}};
  for (const auto& [codigo, nome] : nomes) EXPECT_EQ(NomeBanco(codigo), nome) << codigo;
}

// Runs the call and hands back the text of the Exception it throws. When nothing is thrown the
// marker comes back instead, so the comparison fails with a readable value. Exceptions of other
// types are not caught here and fail the test through the framework.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<sem exceção>";
}

TEST(Familia, RemessaERetornoNenhumOuRecusado) {
  // Finds the class by its registered name and then the form by its published method name, the two
  // string lookups these tests depend on. The result is called at once, so a bank used here must
  // publish the name asked for with the matching signature. The collection object and the line
  // list are new and empty on each call.
  auto chamar = [](const std::string& codigo, bool remessa) {
    auto m = CriarClasse("TblBanco" + codigo);
    TblCobranca cob;
    TStrings linhas;
    if (remessa) return m->BuscarMetodo<FnRemessa>("GerarRemessa")(*m, cob, linhas);
    return m->BuscarMetodo<FnRetorno>("LerRetorno")(*m, cob, linhas);
  };
  // These banks have no file forms but answer false quietly; the ones below throw a message
  // instead. A bank moved from one group to the other breaks this loop, because an exception would
  // escape from the lambda.
  for (const char* codigo : {"094", "133", "208", "224", "237", "274", "329", "336", "457",
                             "707", "748", "756"}) {
    EXPECT_FALSE(chamar(codigo, true)) << codigo;
    EXPECT_FALSE(chamar(codigo, false)) << codigo;
  }
  EXPECT_EQ(Mensagem([&] { chamar("001", true); }),
            "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
  EXPECT_EQ(Mensagem([&] { chamar("001", false); }),
            "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA");
  // Class 275 announces itself with code 356 but with the name listed for 275, so the code in the
  // text cannot be derived from the class name.
  EXPECT_EQ(Mensagem([&] { chamar("275", true); }),
            "Geração de arquivo remessa não está disponível para o banco 356 - Banco Real S.A.");
  EXPECT_EQ(Mensagem([&] { chamar("275", false); }),
            "Processamento de arquivo retorno não está disponível para o banco 356 - Banco Real S.A.");
  EXPECT_EQ(Mensagem([&] { chamar("604", false); }),
            "Processamento de arquivo remessa não está disponível para o banco 604 - BANCO INDUSTRIAL DO BRASIL");
  EXPECT_EQ(Mensagem([&] { chamar("347", false); }),
            "Processamento de arquivo remessa não está disponível para o banco 347 - SUDAMERIS");
  // The two blanks after the dash are deliberate in the expected text: one belongs to the message,
  // the other is the first character of the bank's name.
  EXPECT_EQ(Mensagem([&] { chamar("212", true); }),
            "Geração de arquivo remessa não está disponível para o banco 212 -  Banco Original S/A");
}

TEST(Familia, CampoLivreSempreCom25Posicoes) {
  // Goes through the registry instead of a fixed list, so a newly registered bank is checked
  // without touching this test, and has to produce 25 digits from the values below.
  for (const auto& nome : ClassesRegistradas()) {
    // Drops the eight letters of "TblBanco" and keeps the bank code; a registered name without
    // that prefix would give a wrong code here.
    const std::string codigo = nome.substr(8);
    if (codigo == "998" || codigo == "997") continue;
    auto t = Titulo(codigo);
    // The values below serve different layouts: the due date goes into the field of 409, the
    // Julian date into 399, the agency post into 748 and the contract data into 453. A new layout
    // that reads another field needs a value here too.
    t->NossoNumero = "1234567";
    t->Carteira = "1";
    t->DataVencimento = EncodeDate(2025, 3, 10);
    t->DataJuliana = "0685";
    t->Parcela = "1";
    auto& c = t->Cedente;
    c.CodigoCedente = "12345";
    c.DigitoCodigoCedente = "6";
    c.CodigoConvenio = "123456";
    c.CodigoEmpresaBanco = "42";
    auto& cb = c.ContaBancaria;
    cb.CodigoAgencia = "1234";
    cb.DigitoAgencia = "5";
    cb.PostoAgencia = "12";
    cb.NumeroConta = "12345";
    cb.DigitoConta = "6";
    cb.TipoContrato = "1";
    cb.NumeroContrato = "123";
    cb.DigitoContrato = "4";
    const std::string livre = CampoLivre(*t);
    EXPECT_EQ(livre.size(), 25u) << codigo << ": " << livre;
    // No character outside 0 to 9 may appear, so blanks, separators or a letter P that reach the
    // field fail here even when the length is right.
    EXPECT_EQ(livre.find_first_not_of("0123456789"), std::string::npos) << codigo;
  }
}

// ---------------------------------------------------------- letter P

TEST(DigitoP, ExemplosDoBanco329EIguaisNosOutros) {
  // The key is 09 plus the number in 11 positions, weighted 2 to 7 from the right in cycles, so
  // the 9 has weight 7 and adds 63. Number 2: 63 + 4 = 67, remainder 1, letter P. Number 7: 63 +
  // 14 = 77, remainder 0, digit 0. Number 1: 63 + 2 = 65, remainder 10, digit 1.
  const std::pair<const char*, const char*> casos[] = {{"2", "P"}, {"7", "0"}, {"1", "1"}};
  for (const char* codigo : {"329", "133", "274", "457", "237", "208"}) {
    for (const auto& [nn, dv] : casos) {
      auto t = Titulo(codigo);
      t->Carteira = "9";
      t->NossoNumero = nn;
      EXPECT_EQ(Digito(*t), dv) << codigo << " " << nn;
      // The digit is asked for twice, through the test helper and through the title's own method,
      // because both routes must agree.
      EXPECT_EQ(t->CalcularDigitoNossoNumero(), dv) << codigo << " " << nn;
    }
  }
  EXPECT_EQ(RegraP("0900000000002"), "P");
}

// The account is 1111111 and the beneficiary code 7654321, so positions 18 to 24 of the free field
// show at a glance which of the two a form has used. Before them come agency 1234, portfolio 09
// and the 11 digits of the number.
std::unique_ptr<TblTitulo> Bradesco(const std::string& correspondente) {
  auto t = Titulo("237");
  t->Carteira = "09";
  t->NossoNumero = "12345678901";
  t->Cedente.CodigoCedente = "7654321";
  t->Cedente.DigitoCodigoCedente = "0";
  auto& cb = t->Cedente.ContaBancaria;
  cb.CodigoAgencia = "1234";
  cb.DigitoAgencia = "5";
  cb.NumeroConta = "1111111";
  cb.BancoCorrespondente = correspondente;
  return t;
}

TEST(Bradesco, FormasPorBancoCorrespondente) {
  // Empty: S = 09 + 12345678901, weighted sum 275, remainder 0.
  auto vazio = Bradesco("");
  EXPECT_EQ(Digito(*vazio), "0");
  EXPECT_EQ(CampoLivre(*vazio), "1234091234567890111111110");

  // 707 (and 229): beneficiary code in 18-24, digit as the empty form.
  auto c707 = Bradesco("707");
  EXPECT_EQ(Digito(*c707), "0");
  EXPECT_EQ(CampoLivre(*c707), "1234091234567890176543210");
  EXPECT_EQ(CampoLivre(*Bradesco("229")), "1234091234567890176543210");

  // 320: the correspondent agency enters only the digit.
  // S = 09 + 55 + 345678901, weighted sum 314, remainder 6, digit 5.
  auto c320 = Bradesco("320");
  // In the key 55 takes the place of the number's first two digits, 1 and 2. Those added 6 + 10 =
  // 16 and 55 adds 30 + 25 = 55, so the sum rises from 275 to 314. The free field keeps the full
  // number.
  c320->Cedente.ContaBancaria.CodigoAgenciaCorrespondente = "55";
  EXPECT_EQ(Digito(*c320), "5");
  EXPECT_EQ(CampoLivre(*c320), "1234091234567890111111110");

  // 208 computes as 237.
  auto btg = Bradesco("320");
  // Only the bank code of an existing title changes. Digit 5 shows that 208 also follows the
  // correspondent 320 path, since without it the same number gives 0.
  btg->Cedente.ContaBancaria.Banco.SetCodigo("208");
  btg->Cedente.ContaBancaria.CodigoAgenciaCorrespondente = "55";
  EXPECT_EQ(Digito(*btg), "5");
}

TEST(Bradesco, Forma422ComOAnoDoRelogio) {
  // The form puts the last two digits of the current year into the key, so the clock is pinned to
  // 2026. With the real clock the expected values would change every January.
  orvex::testing::ScopedClock relogio(EncodeDate(2026, 5, 1) + 0.5);
  auto t = Bradesco("422");
  // Eight digits are used because the form builds its 11 positions from year 26, these eight and
  // an inner check digit 9. The sum of 0926123456789 is 279, remainder 4, which gives digit 7.
  t->NossoNumero = "12345678";
  // Modulo11Alternativo(12345678) = 9; S = 09 26 12345678 9, remainder 4.
  EXPECT_EQ(Digito(*t), "7");
  EXPECT_EQ(CampoLivre(*t), "1234092612345678911111110");
  const auto c = Formatar(*t);
  EXPECT_EQ(c.nossoNumero, "09/26123456789-7");
  EXPECT_EQ(c.carteira, "09");
  EXPECT_EQ(c.usoBanco, "CIP130");
  // A filled bank use replaces the default CIP130 and is trimmed on both sides.
  t->Cedente.ContaBancaria.UsoBanco = "  X ";
  EXPECT_EQ(Formatar(*t).usoBanco, "X");
}

TEST(Bradesco, CaixasDasTresFormas) {
  auto t = Bradesco("");
  t->Carteira = "9";
  // Value 1 shows the portfolio in three positions, 009, and value 0 in two, 09. The digit is 0 in
  // both, as leading zeros add nothing to the weighted sum of 275.
  t->Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1;
  auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "1234-5/7654321-0");
  EXPECT_EQ(c.nossoNumero, "009/1234/5678901-0");
  EXPECT_EQ(c.carteira, "009");
  EXPECT_EQ(c.especie, "DM");
  EXPECT_EQ(c.usoBanco, "<uso>");  // empty bank use: the caller's text stays
  // Under this rule the text is put in capitals and filled with zeros on the left to seven
  // positions.
  t->Cedente.ContaBancaria.UsoBanco = "abc";
  EXPECT_EQ(Formatar(*t).usoBanco, "0000ABC");

  t->Cedente.ContaBancaria.NossoNumeroRegraPadrao = 0;
  // Here an empty bank use does overwrite the caller's text with an empty one, unlike under rule 1
  // above.
  t->Cedente.ContaBancaria.UsoBanco = "";
  c = Formatar(*t);
  EXPECT_EQ(c.nossoNumero, "09/12345678901-0");
  EXPECT_EQ(c.carteira, "09");
  EXPECT_EQ(c.usoBanco, "");
}

TEST(DigitoP, CaixasDosOutrosSete) {
  struct Caso {
    const char* banco;
    const char* agencia;
    const char* nossoNumero;
    const char* carteira;
    const char* uso;
  };
  // Portfolio 9, nosso número 2: digit P (11 positions), 8 over 10 positions.
  const Caso casos[] = {
      {"133", "1234-5/7654321-0", "09/00000000002-P", "09", " U "},
      {"208", "1234-5/7654321-0", "09/00000000002-P", "09", " U "},
      {"274", "1234-5/7654321-0", "09/00000000002-P", "09", " U "},
      {"457", "1234-5/7654321-0", "09/00000000002-P", "09", " U "},
      {"329", "1234/7654321-0", "00000000002-P", "009", "000000U"},
      {"094", "1234-5/7654321-0", "0000000002-8", "09", "000000U"},
      {"336", "1234-5/7654321-0", "00900000000028", "009", " U "},
  };
  for (const auto& k : casos) {
    auto t = Titulo(k.banco);
    t->Carteira = "9";
    // One position fewer moves the portfolio's 9 from weight 7 to weight 6. Over 11 positions the
    // sum is 63 + 4 = 67, remainder 1, letter P; over 10 it is 54 + 4 = 58, remainder 3, digit 8.
    t->NossoNumero = "2";
    t->Cedente.CodigoCedente = "7654321";
    t->Cedente.DigitoCodigoCedente = "0";
    t->Cedente.ContaBancaria.CodigoAgencia = "1234";
    t->Cedente.ContaBancaria.DigitoAgencia = "5";
    // The blanks around U tell the treatments apart: some banks print the text untouched, others
    // trim it and fill it with zeros to seven positions.
    t->Cedente.ContaBancaria.UsoBanco = " U ";
    const auto c = Formatar(*t);
    EXPECT_EQ(c.agencia, k.agencia) << k.banco;
    EXPECT_EQ(c.nossoNumero, k.nossoNumero) << k.banco;
    EXPECT_EQ(c.carteira, k.carteira) << k.banco;
    EXPECT_EQ(c.especie, "DM") << k.banco;
    EXPECT_EQ(c.usoBanco, k.uso) << k.banco;
  }
}

TEST(DigitoP, LarguraWDoCodigoCedenteEFinalDo336) {
  auto t = Titulo("133");
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  t->Cedente.ContaBancaria.DigitoAgencia = "5";
  t->Cedente.DigitoCodigoCedente = "0";
  // Seven positions are a minimum width, not a limit: nine digits stay whole, while 12345 gets two
  // zeros in front.
  t->Cedente.CodigoCedente = "123456789";
  EXPECT_EQ(Formatar(*t).agencia, "1234-5/123456789-0");
  t->Cedente.CodigoCedente = "12345";
  EXPECT_EQ(Formatar(*t).agencia, "1234-5/0012345-0");

  // The field is the beneficiary code in 12 positions, the number in 10, the portfolio in 2 and a
  // last digit taken from the print type: 4 for type 2, 3 for type 0.
  auto c6 = Titulo("336");
  c6->Cedente.CodigoCedente = "12";
  c6->NossoNumero = "3";
  c6->Carteira = "1";
  c6->TipoImpressaoBoleto = 2;
  EXPECT_EQ(CampoLivre(*c6), "0000000000120000000003014");
  c6->TipoImpressaoBoleto = 0;
  EXPECT_EQ(CampoLivre(*c6), "0000000000120000000003013");
  // 094: the same layout, always ending in 3.
  c6->Cedente.ContaBancaria.Banco.SetCodigo("094");
  c6->TipoImpressaoBoleto = 2;
  EXPECT_EQ(CampoLivre(*c6), "0000000000120000000003013");
}

// ------------------------------------------ agency-and-portfolio modulo 10

const char* const kModulo10Agencia[] = {"707", "224", "246", "212", "643", "594", "604", "637"};

TEST(Modulo10Agencia, DigitoEPosicao25) {
  for (const char* banco : kModulo10Agencia) {
    // The agreement code enters the free field but not the digit, so the digit must stay the same
    // for the empty, exact and overlong codes.
    for (const char* convenio : {"", "1234567", "123456789"}) {
      auto t = Titulo(banco);
      t->Cedente.ContaBancaria.CodigoAgencia = "1234";
      t->Carteira = "109";
      t->NossoNumero = "1";
      t->Cedente.CodigoConvenio = convenio;
      // Modulo 10 over 1234 109 0000000001, doubling every second digit from the right and adding
      // the digits of each product: 2 + 9 + 2 + 4 + 6 + 2 + 2 = 27, and 30 - 27 = 3.
      EXPECT_EQ(Digito(*t), "3") << banco;
      const std::string livre = CampoLivre(*t);
      // An overlong agreement code keeps its last seven digits and an empty one becomes zeros.
      // This expression knows just the three codes of the loop; another length added there needs
      // its own branch.
      const std::string conv7 = std::string(convenio).empty() ? "0000000"
                                : std::string(convenio).size() == 7 ? "1234567"
                                                                    : "3456789";
      EXPECT_EQ(livre, "1234109" + conv7 + "00000000013") << banco << " " << convenio;
    }
  }
}

TEST(Modulo10Agencia, CaixasPorBanco) {
  struct Caso {
    const char* banco;
    const char* agencia;
    const char* nossoNumero;
    const char* uso;
  };
  // One title feeds all rows, so the differences come from the banks alone: agency 1234 with or
  // without its digit 5, the beneficiary code joined to its digit 0 or split by a dash, and
  // different zero filling. For example, 7654321 with 0 is 0076543210 at 224 and 76543210 at 637.
  const Caso casos[] = {
      {"707", "1234-5/7654321-0", "12345/109/0000000001-3", " U "},
      {"224", "1234/0076543210", "1234/109/0000000001-3", " U "},
      {"643", "1234/7654321", "1234/109/00000000013", " U "},
      {"246", "01234/076543210", "12345/109/0000000001-3", "U"},
      {"212", "01234/076543210", "12345/109/0000000001-3", "U"},
      {"604", "12345/076543210", "12345/109/0000000001-3", "U"},
      {"594", "1234/7654321-0", "00000000001-3", "000000U"},
      {"637", "1234/76543210", "1234/109/0000000001-3", "000000U"},
  };
  for (const auto& k : casos) {
    auto t = Titulo(k.banco);
    t->Carteira = "109";
    t->NossoNumero = "1";
    t->Cedente.CodigoCedente = "7654321";
    t->Cedente.DigitoCodigoCedente = "0";
    t->Cedente.ContaBancaria.CodigoAgencia = "1234";
    t->Cedente.ContaBancaria.DigitoAgencia = "5";
    t->Cedente.ContaBancaria.UsoBanco = " U ";
    const auto c = Formatar(*t);
    EXPECT_EQ(c.agencia, k.agencia) << k.banco;
    EXPECT_EQ(c.nossoNumero, k.nossoNumero) << k.banco;
    EXPECT_EQ(c.carteira, "109") << k.banco;
    EXPECT_EQ(c.especie, "DM") << k.banco;
    EXPECT_EQ(c.usoBanco, k.uso) << k.banco;
  }
}

TEST(Modulo10Agencia, Banco594MostraOnzePrimeirosEUsaDezUltimos) {
  auto t = Titulo("594");
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  t->Carteira = "109";
  // Twelve digits exceed both widths, so the two cuts become visible: the box takes 12345678901
  // from the left, while the digit and the free field take 3456789012 from the right.
  t->NossoNumero = "123456789012";
  // Modulo10(1234 109 3456789012) = 8.
  EXPECT_EQ(Digito(*t), "8");
  EXPECT_EQ(Formatar(*t).nossoNumero, "12345678901-8");
  // Position 14 is where the number starts, after agency (4), portfolio (3) and agreement code
  // (7).
  EXPECT_EQ(CampoLivre(*t).substr(14), "34567890128");
}

// ------------------------------------------ modulo-11 banks of their own

TEST(BancoDoBrasil, ConvenioDeSeteOuSeisPosicoes) {
  auto t = Titulo("001");
  t->NossoNumero = "123";
  t->Carteira = "18";
  // With seven positions the number is shown in 17 positions and the free field holds six zeros,
  // those 17 and the portfolio. Agency and beneficiary code stay out of it.
  t->Cedente.CodigoConvenio = "1234567";
  t->Cedente.CodigoCedente = "5678";
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  EXPECT_EQ(Formatar(*t).nossoNumero, "00000000000000123");
  // The digit is printed only once this flag is set; before that the box ends with the number
  // itself.
  t->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  // 3x2 + 2x3 + 1x4 = 16, remainder 5.
  EXPECT_EQ(Formatar(*t).nossoNumero, "00000000000000123-6");
  EXPECT_EQ(CampoLivre(*t), "0000000000000000000012318");

  // Six positions switch the layout to the number in 11, agency 1234, beneficiary code 00005678
  // and portfolio 18. The digit is still 6 because the narrower number loses only zeros.
  t->Cedente.CodigoConvenio = "123456";
  EXPECT_EQ(CampoLivre(*t), "0000000012312340000567818");
  EXPECT_EQ(Formatar(*t).nossoNumero, "00000000123-6");
}

TEST(Santander, NossoNumeroDeSeteOuDozePosicoes) {
  auto t = Titulo("033");
  t->Cedente.CodigoCedente = "7654321";
  t->Carteira = "101";
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  t->NossoNumero = "1234567";  // weighted sum 112, remainder 2
  // The field is 9, the beneficiary code, the number in 12 positions, its digit, a 0 and the
  // portfolio. The number takes 12 positions here even when the box shows seven.
  EXPECT_EQ(CampoLivre(*t), "9765432100000123456790101");
  EXPECT_EQ(Formatar(*t).nossoNumero, "1234567-9");
  EXPECT_EQ(Formatar(*t).agencia, "1234/7654321");
  // One digit more than seven makes the box switch to 12 positions. The digit stays 9 because both
  // sums, 112 and 156, leave remainder 2.
  t->NossoNumero = "12345678";  // weighted sum 156, remainder 2
  EXPECT_EQ(CampoLivre(*t), "9765432100001234567890101");
  EXPECT_EQ(Formatar(*t).nossoNumero, "000012345678-9");
  // A code longer than seven digits is shown in nine positions.
  t->Cedente.CodigoCedente = "12345678";
  EXPECT_EQ(Formatar(*t).agencia, "1234/012345678");
}

std::unique_ptr<TblTitulo> Hsbc() {
  auto t = Titulo("399");
  t->Cedente.CodigoCedente = "7654321";
  t->DataJuliana = "0685";
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  return t;
}

TEST(Hsbc, SemRegistro) {
  auto t = Hsbc();
  t->CobrancaRegistrada = 0;
  // Sixteen digits show the cut: the unregistered field keeps the first 13, between the
  // beneficiary code and the Julian date 0685, and ends in 2.
  t->NossoNumero = "1234567890123456";
  EXPECT_EQ(CampoLivre(*t), "7654321123456789012306852");
  // The whole nosso número, weights 2 to 9.
  t->NossoNumero = "1234";
  EXPECT_EQ(Digito(*t), "3");
}

TEST(Hsbc, RegistradoEContaDoCorrespondente637) {
  auto t = Hsbc();
  t->NossoNumero = "1234";
  auto& cb = t->Cedente.ContaBancaria;
  cb.BancoCorrespondente = "637";
  // With correspondent 637 the seven account positions hold a six-digit account and one digit,
  // 123456 and 5. Without it they hold 12345 and the digit in two positions, 05.
  cb.NumeroConta = "123456";
  cb.DigitoConta = "5";
  std::string livre = CampoLivre(*t);
  EXPECT_EQ(livre.substr(15, 7), "1234565");
  // Registered digit: weights 2 to 7 over 0000001234 = 30, remainder 8.
  EXPECT_EQ(livre.substr(0, 11), "00000012343");
  EXPECT_EQ(livre.substr(11, 4), "1234");
  EXPECT_EQ(livre.substr(22), "001");
  cb.BancoCorrespondente = "";
  cb.NumeroConta = "12345";
  EXPECT_EQ(CampoLivre(*t).substr(15, 7), "1234505");
  auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "1234/12345-05");
  EXPECT_EQ(c.nossoNumero, "0000001234-3");
  EXPECT_EQ(c.carteira, "<cart>");
  EXPECT_EQ(c.especie, "");
}

TEST(Hsbc, CobrancaRegistrada2UsaRegraRegistradaMasMantemCaixas) {
  auto t = Hsbc();
  t->NossoNumero = "1234";
  // Value 2 gets the registered digit and free field, yet the agency, number and bank use boxes
  // keep the caller's placeholders. The species box is still cleared.
  t->CobrancaRegistrada = 2;
  EXPECT_EQ(Digito(*t), "3");
  EXPECT_EQ(CampoLivre(*t).substr(0, 11), "00000012343");
  const auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "<ag>");
  EXPECT_EQ(c.nossoNumero, "<nn>");
  EXPECT_EQ(c.usoBanco, "<uso>");
  EXPECT_EQ(c.especie, "");
  // DataJuliano is published under its name and answers the Julian date.
  auto m = CriarClasse("TblBanco399");
  // 10 March is day 31 + 28 + 10 = 69 and the year ends in 5. The result is an integer, so it
  // lacks the leading zero of the four-position text kept in DataJuliana.
  EXPECT_EQ(m->BuscarMetodo<FnData>("DataJuliano")(*m, EncodeDate(2025, 3, 10)), 695);
}

TEST(Unibanco, DataDeVencimentoEDoisDigitos) {
  auto t = Titulo("409");
  t->DataVencimento = EncodeDate(2024, 3, 5);
  t->NossoNumero = "1234";
  t->Carteira = "1";
  t->Cedente.CodigoCedente = "123";
  t->Cedente.DigitoCodigoCedente = "4";
  auto& cb = t->Cedente.ContaBancaria;
  cb.CodigoAgencia = "12";
  cb.DigitoAgencia = "5";
  const std::string livre = CampoLivre(*t);
  // After the fixed 04 comes the due date as year, month and day in two digits each, so 5 March
  // 2024 is 240305.
  EXPECT_EQ(livre.substr(0, 8), "04240305");
  // D1 = 3 (remainder 8); D2 over 1 0000001234 3: sum 51, remainder 7.
  EXPECT_EQ(livre, "0424030500125000000123434");
  const auto c = Formatar(*t);
  // The box fills the agency with blanks on the left, where the free field uses zeros: 0012.
  EXPECT_EQ(c.agencia, "  12-5/000123-4");
  EXPECT_EQ(c.nossoNumero, "1/00000012343/4");
  EXPECT_EQ(c.carteira, "1  ");
}

TEST(Safra, RestoZeroDaDigito1) {
  auto t = Titulo("422");
  // The sum 4x2 + 1x3 = 11 leaves remainder 0, which this bank turns into 1. For 23 the sum is 12,
  // remainder 1, and the digit is 0.
  t->NossoNumero = "14";
  EXPECT_EQ(Digito(*t), "1");
  t->NossoNumero = "23";
  EXPECT_EQ(Digito(*t), "0");
}

TEST(Citibank, EspecieSoParaDuplicatas) {
  auto t = Titulo("745");
  t->EspecieDocumento = TEspecieDocumento::edRecibo;
  EXPECT_EQ(Formatar(*t).especie, "<esp>");
  // Starting from empty strings, the fourth one, the species, must come back empty. Together with
  // the placeholder above this shows that the method leaves the species untouched instead of
  // writing a text.
  std::string a, b, c, d, e;
  ASSERT_TRUE(FormatarBoletoTitulo(*t, a, b, c, d, e));
  EXPECT_EQ(d, "");
  t->EspecieDocumento = TEspecieDocumento::edDuplicataMercantil;
  EXPECT_EQ(Formatar(*t).especie, "DM");
  t->EspecieDocumento = TEspecieDocumento::edDuplicataMercantialIndicacao;
  EXPECT_EQ(Formatar(*t).especie, "DMI");
  EXPECT_EQ(Formatar(*t).carteira, "<cart>");
  t->NossoNumero = "1234";
  t->Carteira = "1";
  t->Cedente.CodigoConvenio = "55";
  // 00000001234: remainder 8, digit 3, repeated in position 25.
  EXPECT_EQ(CampoLivre(*t), "3001000000055000000012343");
  EXPECT_EQ(Formatar(*t).nossoNumero, "0000001234-3");
}

TEST(Boston, QuatorzePosicoesNoCampoOitoNoDigito) {
  auto t = Titulo("479");
  t->NossoNumero = "991234";
  t->Cedente.CodigoCedente = "77";
  t->Cedente.ContaBancaria.CodigoAgencia = "12";
  // 00991234: 4x2+3x3+2x4+1x5+9x6+9x7 = 147, remainder 4, digit 7.
  EXPECT_EQ(CampoLivre(*t), "0000000770000000099123478");
  const auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "12/77");
  EXPECT_EQ(c.nossoNumero, "        991234-7");
}

// ---------------------------------------------------------- modulo-10 keys

TEST(ChavesModulo10, Real275E356) {
  auto t = Titulo("275");
  t->NossoNumero = "123";
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  t->Cedente.ContaBancaria.NumeroConta = "567";
  t->Cedente.ContaBancaria.DigitoConta = "8";
  const std::string d275 = Digito(*t), l275 = CampoLivre(*t);
  // The same title is moved from 275 to 356, so a difference between the two results comes from
  // the bank code alone.
  t->Cedente.ContaBancaria.Banco.SetCodigo("356");
  const std::string d356 = Digito(*t), l356 = CampoLivre(*t);
  EXPECT_EQ(d275, d356);
  EXPECT_EQ(l275.substr(0, 11), l356.substr(0, 11));
  EXPECT_EQ(l275.substr(12), l356.substr(12));
  // Position 11 is the one place where the fields differ. For 356 it is 6: modulo 10 over
  // 0000000000123 1234 0000567 sums to 34, and 40 - 34 = 6.
  EXPECT_EQ(l275[11], '8');
  // 0000000000001231234 0000567 -> key over 13 positions of the nosso número.
  EXPECT_EQ(l356, "1234000056760000000000123");
  const auto c = Formatar(*t);
  EXPECT_EQ(c.nossoNumero, "0000123");
  EXPECT_EQ(c.especie, "DM");
}

TEST(ChavesModulo10, Sudameris) {
  auto t = Titulo("347");
  t->Carteira = "1";
  // Cheque has no code at this bank and clears the box; the species after it print two-digit
  // codes.
  t->EspecieDocumento = TEspecieDocumento::edCheque;
  auto c = Formatar(*t);
  EXPECT_EQ(c.carteira, "1 ");
  EXPECT_EQ(c.especie, "");
  t->EspecieDocumento = TEspecieDocumento::edRecibo;
  EXPECT_EQ(Formatar(*t).especie, "05");
  t->EspecieDocumento = TEspecieDocumento::edDuplicataServicoIndicacao;
  EXPECT_EQ(Formatar(*t).especie, "08");
  t->EspecieDocumento = TEspecieDocumento::edNotaSeguro;
  EXPECT_EQ(Formatar(*t).especie, "03");
  t->EspecieDocumento = TEspecieDocumento::edDuplicataMercantialIndicacao;
  EXPECT_EQ(Formatar(*t).especie, "01");
}

TEST(ChavesModulo10, RuralIgnoraPrimeiroDigitoDaAgencia) {
  auto t = Titulo("453");
  t->NossoNumero = "1234567";
  auto& cb = t->Cedente.ContaBancaria;
  cb.CodigoAgencia = "1234";
  cb.TipoContrato = "12";
  cb.NumeroContrato = "7654321";
  cb.DigitoContrato = "9";
  const std::string d = Digito(*t), livre = CampoLivre(*t);
  // Only the agency's first digit changes, so digit and field must equal the values saved above.
  // The field holds 0234 for both agencies.
  cb.CodigoAgencia = "9234";
  EXPECT_EQ(Digito(*t), d);
  EXPECT_EQ(CampoLivre(*t), livre);
  EXPECT_EQ(livre.substr(0, 21), "023412765432191234567");
  EXPECT_EQ(livre.substr(22), "000");
  EXPECT_EQ(livre.substr(21, 1), d);
  EXPECT_EQ(Formatar(*t).carteira, "CV");
}

// ------------------------------------------ cooperative banks and ASBACE

std::unique_ptr<TblTitulo> Sicoob() {
  auto t = Titulo("756");
  t->Carteira = "1";
  t->NossoNumero = "7";
  t->Cedente.CodigoCedente = "12345";
  t->Cedente.DigitoCodigoCedente = "6";
  t->Cedente.ContaBancaria.CodigoAgencia = "3061";
  return t;
}

TEST(Sicoob, DigitoComPesos3197) {
  auto t = Sicoob();
  // 3061 0000123456 0000007: weighted sum 172, remainder 7.
  EXPECT_EQ(Digito(*t), "4");
  // Weights 3, 1, 9 and 7 repeat from the left over agency, code with digit in ten positions and
  // number in seven: 70 + 81 + 21 = 172. Remainder 7 gives 11 - 7 = 4.
  EXPECT_EQ(DigitoSicoob("306100001234560000007"), "4");
}

TEST(Sicoob, ParcelaECodigoSemZeros) {
  auto t = Sicoob();
  // The instalment is filled with zeros on the right, so "1" becomes 100; a caller who means the
  // first instalment must pass "001".
  const std::pair<const char*, const char*> parcelas[] = {{"1", "100"}, {"001", "001"}, {"", "000"}};
  for (const auto& [parcela, fim] : parcelas) {
    t->Parcela = parcela;
    EXPECT_EQ(CampoLivre(*t).substr(22), fim) << parcela;
  }
  // Leading zeros are dropped before the code is joined to its digit 6 and filled to seven
  // positions, 0123456. Kept as they are, they would push the code out of place.
  t->Cedente.CodigoCedente = "0012345";
  EXPECT_EQ(CampoLivre(*t).substr(7, 6), "012345");
  auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "3061/0123456");
  EXPECT_EQ(c.nossoNumero, "0000007");
  t->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  EXPECT_EQ(Formatar(*t).nossoNumero, "0000007-4");
  EXPECT_EQ(Formatar(*t).carteira, "1");
}

std::unique_ptr<TblTitulo> Sicredi() {
  auto t = Titulo("748");
  t->Carteira = "1";
  t->NossoNumero = "24123456";
  t->Cedente.CodigoCedente = "12345";
  auto& cb = t->Cedente.ContaBancaria;
  cb.CodigoAgencia = "0710";
  cb.PostoAgencia = "02";
  // The account differs from the beneficiary code on purpose, so a use of it as fallback can be
  // seen.
  cb.NumeroConta = "99999";
  return t;
}

TEST(Sicredi, CampoLivreComDigitoFinal) {
  auto t = Sicredi();
  const std::string dv = Digito(*t);
  const std::string livre = CampoLivre(*t);
  EXPECT_EQ(livre.substr(0, 24), "11" + std::string("24123456") + dv + "071002" + "12345" + "10");
  const int r = RestoMod11(livre.substr(0, 24));
  // Remainders 0 and 1 both give digit 0; the others give 11 minus the remainder.
  EXPECT_EQ(livre.substr(24), std::to_string(r <= 1 ? 0 : 11 - r));
  t->CobrancaRegistrada = 0;
  EXPECT_EQ(CampoLivre(*t)[0], '3');
  // Changing the first position from 1 to 3 adds 2x9 = 18 to the sum, which moves the remainder by
  // 7 modulo 11. Only remainders 0 and 1 share a digit, so the last position has to change.
  EXPECT_NE(CampoLivre(*t)[24], livre[24]);
  const auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "0710.02.12345");
  EXPECT_EQ(c.nossoNumero, "24/123456-" + dv);
  EXPECT_EQ(c.carteira, "001");
}

TEST(Sicredi, CodigoCedenteZeradoUsaAConta) {
  auto comConta = Sicredi();
  comConta->Cedente.CodigoCedente = "00000";
  auto comCodigo = Sicredi();
  comCodigo->Cedente.CodigoCedente = "99999";
  EXPECT_EQ(Digito(*comConta), Digito(*comCodigo));
  EXPECT_EQ(CampoLivre(*comConta), CampoLivre(*comCodigo));
  // The fallback to the account covers the digit and the free field; the box still prints the
  // zeroed code.
  EXPECT_EQ(Formatar(*comConta).agencia, "0710.02.00000");
}

TEST(Banestes, DigitoDuploEChaveAsbace) {
  auto t = Titulo("021");
  t->NossoNumero = "1";
  auto& cb = t->Cedente.ContaBancaria;
  cb.NumeroConta = "123";
  cb.DigitoConta = "4";
  EXPECT_EQ(Digito(*t), "91");
  EXPECT_EQ(Formatar(*t).nossoNumero, "00000001-91");
  // NN 1: k1 = 5 at once, key 54.
  EXPECT_EQ(CampoLivre(*t), "00000001000000012344021" + std::string("54"));
  // NN 5: k1 = 1 gives remainder 1, so k1 = 2 and the key is 28.
  t->NossoNumero = "5";
  EXPECT_EQ(CampoLivre(*t), "00000005000000012344021" + std::string("28"));
  EXPECT_EQ(CalcularChaveAsbace("00000005000000012344021"), "28");
}

// -------------------------------------------------------------- Caixa

std::unique_ptr<TblTitulo> Caixa() {
  auto t = Titulo("104");
  t->NossoNumero = "24000000000012345";
  t->Carteira = "RG";
  t->Cedente.CodigoCedente = "123456";
  t->Cedente.DigitoCodigoCedente = "7";
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  t->Cedente.ContaBancaria.UsoBanco = " X ";
  return t;
}

TEST(Caixa, CampoLivreEmbaralhaONossoNumero) {
  // The 17 digits are cut into 2, 4, 000, 000 and 000012345, and go out as third to fifth digit,
  // first, sixth to eighth, second, then the last nine.
  auto t = Caixa();
  // 1234567 + 000 2 000 4 000012345, modulo 11 of those 24 = 4.
  EXPECT_EQ(CampoLivre(*t), "1234567000200040000123454");
  // With this flag the code fills all seven positions and its digit appears only in the box.
  // Without it the seventh position is the digit, or 0 when the digit is empty.
  t->Cedente.Cedente7posicoes = true;
  t->Cedente.CodigoCedente = "1234567";
  EXPECT_EQ(CampoLivre(*t).substr(0, 10), "1234567000");
  EXPECT_EQ(Formatar(*t).agencia, "1234/1234567-7");
  t->Cedente.Cedente7posicoes = false;
  t->Cedente.CodigoCedente = "123456";
  t->Cedente.DigitoCodigoCedente = "";
  EXPECT_EQ(CampoLivre(*t).substr(0, 7), "1234560");
  EXPECT_EQ(Formatar(*t).agencia, "1234/123456-");
}

TEST(Caixa, Caixas) {
  auto t = Caixa();
  auto c = Formatar(*t);
  // 24000000000012345: weighted sum 90, remainder 2.
  EXPECT_EQ(c.nossoNumero, "24000000000012345-9");
  EXPECT_EQ(c.carteira, "RG");
  EXPECT_EQ(c.especie, "RC");
  EXPECT_EQ(c.usoBanco, "X");
  t->NossoNumero = "123";
  EXPECT_EQ(Formatar(*t).nossoNumero, "00000000000000123-6");
  // Nineteen digits lose the two on the left; the last 17 are kept.
  t->NossoNumero = "9924000000000012345";
  EXPECT_EQ(Formatar(*t).nossoNumero.substr(0, 17), "24000000000012345");
  const std::pair<const char*, const char*> carteiras[] = {{"1", "1 "}, {"12", "12"}, {"123", "12"}};
  for (const auto& [cart, texto] : carteiras) {
    t->Carteira = cart;
    EXPECT_EQ(Formatar(*t).carteira, texto);
  }
  const std::pair<TEspecieDocumento, const char*> especies[] = {
      {TEspecieDocumento::edOutros, ""},
      {TEspecieDocumento::edAluguel, ""},
      {TEspecieDocumento::edDuplicataMercantialIndicacao, "DMI"},
      {TEspecieDocumento::edNotaPromissoriaRural, "NPR"},
      {TEspecieDocumento::edTriplicataServico, "TS"}};
  for (const auto& [especie, texto] : especies) {
    t->EspecieDocumento = especie;
    EXPECT_EQ(Formatar(*t).especie, texto);
  }
}

// ------------------------------------------------------- Itaú, Indusval

TEST(Itau, DigitoSobreVintePosicoes) {
  auto t = Titulo("341");
  auto& cb = t->Cedente.ContaBancaria;
  cb.CodigoAgencia = "12";
  cb.NumeroConta = "12345";
  t->Carteira = "109";
  t->NossoNumero = "1234567";
  // Modulo10(0012 12345 109 01234567) = 7.
  EXPECT_EQ(Digito(*t), "7");
  const std::string livre = CampoLivre(*t);
  EXPECT_EQ(livre.substr(0, 12), "109012345677");
  EXPECT_EQ(livre.substr(22), "000");
  // The agency box takes this code, in five positions, and not the account 12345 that goes into
  // the digit's key.
  t->Cedente.CodigoCedente = "987";
  t->EspecieDocumento = TEspecieDocumento::edCheque;
  const auto c = Formatar(*t);
  EXPECT_EQ(c.agencia, "0012/00987-");
  EXPECT_EQ(c.nossoNumero, "109/01234567-7");
  EXPECT_EQ(c.carteira, "109");
  EXPECT_EQ(c.especie, "DM");
}

TEST(Indusval, CampoLivreSemDigito) {
  auto t = Titulo("653");
  t->NossoNumero = "1234567";
  // The company code goes into the free field, while the beneficiary code 5 appears only in the
  // agency box.
  t->Cedente.CodigoEmpresaBanco = "42";
  t->Cedente.CodigoCedente = "5";
  t->Cedente.ContaBancaria.CodigoAgencia = "1";
  EXPECT_EQ(CampoLivre(*t), "3000001234567000000420000");
  const auto c = Formatar(*t);
  EXPECT_EQ(c.nossoNumero, "01234567");
  EXPECT_EQ(c.agencia, "0001/000000005-");
  EXPECT_EQ(Digito(*t), "4");  // Modulo10(01234567): sum 26
}

}  // namespace
}  // namespace orvex::bankslips
