// Check digits, padding, masks and the due-date factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankslips/core/digits.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

TEST(Digitos, NaoDigitoFalhaComoConversaoInteira) {
  EXPECT_THROW(Modulo10("12A4"), EConvertError);
  EXPECT_THROW(Modulo11("1 3", 9, false), EConvertError);
  EXPECT_THROW(Modulo11Alternativo("-1", 9, false), EConvertError);
  EXPECT_THROW(Modulo10Pesos1973("12x"), EConvertError);
  // Longer than the weight text: outside the function's domain.
  EXPECT_THROW(Modulo10Pesos1973("1234567890123456789012"), Exception);
}

struct CasoCampo {
  const char* texto;
  int tamanho;
  bool esquerda;
  char preenchimento;
  const char* esperado;
};

TEST(FormatarCampo, Exemplos) {
  const CasoCampo casos[] = {
      {"abc", 5, true, '0', "ABC00"},
      {"abc", 5, false, '0', "00ABC"},
      {"123456", 4, false, '0', "3456"},
      {"123456", 4, true, '0', "1234"},
      {"São Paulo", 12, true, ' ', "SAO PAULO   "},
      {"ação?", 6, true, '*', "ACAO  "},
      {"1", 3, false, '0', "001"},
      {"", 3, false, '0', "000"},
      {"abc", 0, true, '0', ""},
      {"abc", 3, true, '0', "ABC"},
      {"  12 \t", 4, false, '0', "0012"},
      // A lower-case fill letter ends up upper case.
      {"1", 3, true, 'x', "1XX"},
      // Accented capitals, the allowed signs and everything else.
      {"ÀÉÎÕÜÇÑ", 7, true, ' ', "AEIOUCN"},
      {"Åæß", 3, true, ' ', "   "},
      {"a-b/c.d", 7, true, ' ', "A-B/C.D"},
      {"nº 5", 4, true, ' ', "N  5"},
      // Digits only, at the edges of the word-wide copies: 16 fit, 17 go
      // the long way; cut from the start or the end.
      {"1234567890123456", 16, false, '0', "1234567890123456"},
      {"1234567890123456", 3, false, '0', "456"},
      {"1234567890123456", 3, true, '0', "123"},
      {"12345678901234567", 5, false, '0', "34567"},
      {"123456789", 12, false, ' ', "   123456789"},
      {"12345", 9, true, ' ', "12345    "},
      {"", 9, true, 'x', "XXXXXXXXX"},
      // The signs just below '0' and just above '9' are not digits.
      {"1234567:", 8, false, '0', "1234567:"},
      {"/1234567", 9, false, '0', "0/1234567"},
      {"12:4", 5, false, '0', "012:4"},
      // A character cut off still counts as one.
      {"12é", 2, true, ' ', "12"},
      {"é12", 2, false, ' ', "12"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FormatarCampo(c.texto, c.tamanho, c.esquerda, c.preenchimento), c.esperado)
        << c.texto << " / " << c.tamanho;
}

TEST(FormatarMascara, SeparaOsDigitos) {
  EXPECT_EQ(FormatarMascara("!##\\.###\\.###\\/####\\-##;0; ", "12345678000195"),
            "12.345.678/0001-95");
  EXPECT_EQ(FormatarMascara("!000\\.000\\.000\\-00;0; ", "12345678901"), "123.456.789-01");
  EXPECT_EQ(FormatarMascara("!00\\.000\\.000\\/0000\\-00;0; ", "12345678000195"),
            "12.345.678/0001-95");
  EXPECT_EQ(FormatarMascara("00000-000;0; ", "01310100"), "01310-100");
}

TEST(RemoverZerosEsquerda, Exemplos) {
  EXPECT_EQ(RemoverZerosEsquerda("000123"), "123");
  EXPECT_EQ(RemoverZerosEsquerda("00-5"), "-5");
  EXPECT_EQ(RemoverZerosEsquerda("A0B7"), "7");
  EXPECT_EQ(RemoverZerosEsquerda("0000"), "");
  EXPECT_EQ(RemoverZerosEsquerda(""), "");
}

TEST(CalcularFatorVencimento, ReiniciaEm22DeFevereiroDe2025) {
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(2000, 7, 3)), "1000");
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(1997, 10, 7)), "0");
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(2025, 2, 21)), "9999");
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(2025, 2, 22)), "1000");
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(2025, 2, 23)), "1001");
  // The time of day does not count.
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(2025, 2, 22) + 0.99), "1000");
  EXPECT_EQ(CalcularFatorVencimento(EncodeDate(2025, 3, 10)), "1016");
  // Before the base date there is no factor.
  EXPECT_THROW(CalcularFatorVencimento(EncodeDate(1997, 10, 6)), Exception);
  EXPECT_THROW(CalcularFatorVencimento(0), Exception);
}

}  // namespace
}  // namespace orvex::bankslips
