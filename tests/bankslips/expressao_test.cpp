// The bank-table notation evaluated in the shapes the table rows do not
// all use: values worked out in place and consumed by the next step,
// literals after a branch, code-point cuts of accented text, keep.
#include <gtest/gtest.h>

#include <string>

#include "bankslips/banks/expressao.h"
#include "bankslips/core/titulo.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

struct CasoExpressao {
  const char* texto;
  const char* nossoNumero;
  const char* carteira;
  const char* esperado;
};

TEST(ExpressaoCompilada, ValoresEmTabela) {
  // Results worked out by hand.
  const CasoExpressao casos[] = {
      // The literal after the branch belongs to both branches.
      {"(if Carteira = \"1\" then \"a\" else \"b\") + \"c\"", "", "1", "ac"},
      {"(if Carteira = \"1\" then \"a\" else \"b\") + \"c\"", "", "2", "bc"},
      // 001230: 0*2 + 3*1 + 2*2 + 1*1 = 8, digit 2; then three places.
      {"Modulo10(NossoNumero[5] + \"0\")[3]", "123", "", "002"},
      {"first 3 of (NossoNumero + \"XYZ\")", "1", "", "1XY"},
      {"all but last 2 of (NossoNumero + \"XYZ\")", "1", "", "1X"},
      {"characters 2 to 3 of NossoNumero", "ção1", "", "ão"},
      {"characters 2 to 3 of (NossoNumero + \"z\")", "çã", "", "ãz"},
      {"trimmed(\" a \" + NossoNumero) + \"|\"", "b ", "", "a b|"},
      {"len(NossoNumero + \"12\")", "ção", "", "5"},
      // The accented letter is cleaned to its plain one.
      {"(NossoNumero + \"é\")[4]", "12", "", "012E"},
      {"(NossoNumero + \"xy\")[3, left]", "1", "", "1XY"},
      {"(NossoNumero + \"x\")[5, left, \"0\"] + \"-\"", "1", "", "1X000-"},
      {"RemoverZerosEsquerda(\"00\" + NossoNumero)", "0450", "", "450"},
      {"RemoverZerosEsquerda(NossoNumero)", "000", "", ""},
      {"if len(NossoNumero) > 2 and Carteira <> \"9\" then \"s\" else \"n\"", "123", "1", "s"},
      {"if len(NossoNumero) > 2 and Carteira <> \"9\" then \"s\" else \"n\"", "123", "9", "n"},
      {"if len(NossoNumero) > 2 and Carteira <> \"9\" then \"s\" else \"n\"", "12", "1", "n"},
      {"if (NossoNumero + \"0\") in (\"20\", \"10\") then \"i\" else \"o\"", "1", "", "i"},
      {"if (NossoNumero + \"0\") = (Carteira + \"0\") then \"=\" else \"<>\"", "7", "7", "="},
      {"if (NossoNumero + \"0\") > (Carteira + \"1\") then \">\" else \"<=\"", "7", "6", ">"},
      // 123: 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6.
      {"NossoNumero + DV + \"/\" + DV", "123", "", "1236/6"},
      {"ComModulo11(NossoNumero[3])", "123", "", "1236"},
      // Fields and literals on both sides of a branch.
      {"NossoNumero[3] + (if Carteira = \"1\" then Carteira[2] + \"x\" else \"y\") + NossoNumero[2, left]", "12", "1", "01201x12"},
      {"NossoNumero[3] + (if Carteira = \"1\" then Carteira[2] + \"x\" else \"y\") + NossoNumero[2, left]", "12", "2", "012y12"},
      // A length compares as the text of its number: "07" is not "7".
      {"if len(NossoNumero) = 7 then \"s\" else \"n\"", "1234567", "", "s"},
      {"if len(NossoNumero) = \"07\" then \"s\" else \"n\"", "1234567", "", "n"},
      {"if len(NossoNumero) <> 07 then \"s\" else \"n\"", "1234567", "", "s"},
      {"if len(NossoNumero) > 9 then \"s\" else \"n\"", "ção4567890", "", "s"},
      {"if CobrancaRegistrada = 1 and len(Carteira) < 1 then \"s\" else \"n\"", "", "", "s"},
  };
  const auto digito = expr::Expressao::Compilar("Modulo11(NossoNumero, 9, false)");
  for (const auto& c : casos) {
    TblTitulo t;
    t.NossoNumero = c.nossoNumero;
    t.Carteira = c.carteira;
    const auto e = expr::Expressao::Compilar(c.texto);
    std::string out = "antes:";
    EXPECT_TRUE(e.Avaliar(t, &digito, out)) << c.texto;
    EXPECT_EQ(out, std::string("antes:") + c.esperado) << c.texto << " / " << c.nossoNumero;
  }
}

TEST(ExpressaoCompilada, KeepDeixaOTextoEDvForaDoModuloFalha) {
  TblTitulo t;
  t.Carteira = "1";
  std::string out = "antes";
  EXPECT_FALSE(expr::Expressao::Compilar("\"x\" + keep + Carteira[3]").Avaliar(t, nullptr, out));
  EXPECT_FALSE(expr::Expressao::Compilar("if Carteira = \"1\" then keep else \"y\"").Avaliar(t, nullptr, out));
  EXPECT_EQ(out, "antes");
  EXPECT_TRUE(expr::Expressao::Compilar("if Carteira = \"2\" then keep else \"y\"").Avaliar(t, nullptr, out));
  EXPECT_EQ(out, "antesy");
  EXPECT_THROW(expr::Expressao::Compilar("\"a\" + DV").Valor(t, nullptr), Exception);
  EXPECT_TRUE(expr::Expressao::Compilar("").Vazia());
}

}  // namespace
}  // namespace orvex::bankslips
