// Check digits, padding, masks and the due-date factor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bankslips/core/digits.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

struct CasoDigito {
  const char* nome;
  std::function<std::string()> calcular;
  const char* esperado;
};

TEST(Digitos, ExemplosDasRegras) {
  const std::vector<CasoDigito> casos = {
      // Modulo10: 8 + 3 + 4 + 1 = 16.
      {"Modulo10 1234", [] { return Modulo10("1234"); }, "4"},
      {"Modulo10 0", [] { return Modulo10("0"); }, "0"},
      {"Modulo10 vazio", [] { return Modulo10(""); }, "0"},
      {"Modulo10 produto 14 soma 1+4", [] { return Modulo10("7"); }, "5"},
      // Modulo11, largest weight 9.
      {"Modulo11 1234", [] { return Modulo11("1234", 9, false); }, "3"},
      {"Modulo11 14 resto 0", [] { return Modulo11("14", 9, false); }, "0"},
      {"Modulo11 14 com resto", [] { return Modulo11("14", 9, true); }, "0"},
      {"Modulo11 19 com resto 10", [] { return Modulo11("19", 9, true); }, "10"},
      {"Modulo11 19 digito", [] { return Modulo11("19", 9, false); }, "1"},
      {"Modulo11 23 resto 1", [] { return Modulo11("23", 9, false); }, "0"},
      {"Modulo11 00000", [] { return Modulo11("00000", 9, false); }, "0"},
      // Weights restart after the base: 7 digits with base 7 -> 2..7, 2.
      {"Modulo11 base 7 reinicia", [] { return Modulo11("1000000", 7, true); }, "2"},
      {"Modulo11Base9 1234", [] { return Modulo11Base9("1234"); }, "3"},
      {"Modulo11Base9 19", [] { return Modulo11Base9("19"); }, "1"},
      {"Modulo11Alternativo 14", [] { return Modulo11Alternativo("14", 9, false); }, "1"},
      {"Modulo11Alternativo 23", [] { return Modulo11Alternativo("23", 9, false); }, "0"},
      {"Modulo11Alternativo 1234", [] { return Modulo11Alternativo("1234", 9, false); }, "3"},
      {"Modulo11Alternativo 00000", [] { return Modulo11Alternativo("00000", 9, false); }, "1"},
      {"Modulo11Alternativo com resto", [] { return Modulo11Alternativo("19", 9, true); }, "10"},
      // 0 + 2 + 27 + 28 = 57.
      {"Modulo10Pesos1973 1234", [] { return Modulo10Pesos1973("1234"); }, "7"},
      {"Modulo10Pesos1973 21 digitos",
       [] { return Modulo10Pesos1973("100000000000000000001"); }, "3"},
      // Bank codes and their digits.
      {"banco 341", [] { return Modulo11("341", 9, false); }, "7"},
      {"banco 001", [] { return Modulo11("001", 9, false); }, "9"},
      {"banco 104", [] { return Modulo11("104", 9, false); }, "0"},
      {"banco 237", [] { return Modulo11("237", 9, false); }, "2"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.calcular(), c.esperado) << c.nome;
}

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
