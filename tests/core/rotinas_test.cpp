/*
 * Checks the text, rounding, date and variant helpers on fixed inputs, without a database and with
 * no state shared between tests. The first group covers padding, trimming, justifying and calendar
 * work, the second replacement, line breaks and conversions. The two groups round differently:
 * ArredondaDecimais takes ties to the even digit, while ArredondaValor takes 2.5 to 3.
 */
#include <gtest/gtest.h>

#include "core/rotinas.h"
#include "core/u_orvex_util.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"

using namespace orvex;

// The padding is the width less the length of the text as given, but the text is written without
// its leading blank. " abc" has 4 characters, so width 10 gives 6 blanks and "abc", 9 in all. A
// text longer than the width is not cut.
TEST(Rotinas, AlinhaDireitaCountsTheUntrimmedText) {
  struct Case { std::string text; int width; std::string expected; };
  const Case cases[] = {
      {"12345678", 15, "       12345678"},
      {" abc", 10, "      abc"},  // one short of 10
      {"123456789012", 10, "123456789012"},
      {"", 3, "   "},
      {"ção", 5, "  ção"},  // characters, not bytes
  };
  for (const auto& c : cases) EXPECT_EQ(AlinhaDireita(c.text, c.width), c.expected) << c.text;
}

TEST(Rotinas, TrimAndReplicate) {
  EXPECT_EQ(RemoveEspacosEsquerda("   ab"), "ab");
  EXPECT_EQ(RemoveEspacosDireita("ab  "), "ab");
  EXPECT_EQ(RemoveEspacos("\t a \t"), "\t a \t");  // only code 32
  EXPECT_EQ(RemoveEspacos("  a b  "), "a b");
  EXPECT_EQ(ReplicaCaractere(U'*', -3), "");
  EXPECT_EQ(ReplicaCaractere(U'-', 3), "---");
  EXPECT_EQ(ReplicaTexto("ab", 2), "abab");
  EXPECT_EQ(ReplicaTexto("ab", 0), "");
  EXPECT_EQ(SomenteNumeros("12.345.678/0001-90"), "12345678000190");
}

// Missing blanks go into the gaps between words, more of them to the later gap: "a b c" lacks 4
// for width 9, and the gaps grow to 2 and 4. A single word is not padded, and a text that is too
// long is cut to the width.
TEST(Rotinas, JustificaTexto) {
  EXPECT_EQ(JustificaTexto("a b c", 9), "a  b    c");
  EXPECT_EQ(JustificaTexto("abcdef", 10), "abcdef");
  EXPECT_EQ(JustificaTexto("abcdefghijkl", 10), "abcdefghij");
  EXPECT_EQ(JustificaTexto("um dois", 9), "um   dois");
  EXPECT_EQ(JustificaTexto("pé de", 7), "pé   de");
}

// 0.125 and 0.375 are exact in binary, so they are true ties.
TEST(Rotinas, ArredondaDecimaisTakesHalvesToEven) {
  EXPECT_DOUBLE_EQ(ArredondaDecimais(2, 0.125), 0.12);
  EXPECT_DOUBLE_EQ(ArredondaDecimais(2, 0.375), 0.38);
  EXPECT_DOUBLE_EQ(ArredondaDecimais(0, 2.5), 2);
  EXPECT_DOUBLE_EQ(ArredondaDecimais(0, 3.5), 4);
  EXPECT_DOUBLE_EQ(ArredondaDecimais(4, 1.23456), 1.2346);
}

TEST(Rotinas, DatesAndMonths) {
  EXPECT_EQ(PrimeiroDiaMes(EncodeDate(2025, 12, 31) + EncodeTime(18, 0, 0, 0)),
            EncodeDate(2025, 12, 1));
  EXPECT_EQ(NomeMes(3), "Março");
  EXPECT_EQ(NomeMes(12), "Dezembro");
  EXPECT_THROW(NomeMes(0), Exception);
  EXPECT_THROW(NomeMes(13), Exception);
  TDataHora dh;
  DecompoeDataHora(dh, EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 250));
  EXPECT_EQ(dh.Ano, 2024);
  EXPECT_EQ(dh.Mes, 2);
  EXPECT_EQ(dh.Dia, 29);
  EXPECT_EQ(dh.Hora, 13);
  EXPECT_EQ(dh.Minuto, 45);
  EXPECT_EQ(dh.Segundo, 30);
  EXPECT_EQ(dh.Milissegundo, 250);
}

// The search goes on behind each inserted text. Otherwise replacing "a" by "aa" would keep finding
// its own output.
TEST(UOrvexUtil, SubstituiTexto) {
  EXPECT_EQ(SubstituiTexto("banana", "a", "aa"), "baanaanaa");
  EXPECT_EQ(SubstituiTexto("banana", "", "x"), "banana");
  EXPECT_EQ(SubstituiTexto("Abc abc", "abc", "x"), "Abc x");  // exact case
  EXPECT_EQ(SubstituiTexto("/* Clausula WHERE */", "/* Clausula WHERE */", "WHERE 1=1"),
            "WHERE 1=1");
}

// Each line is trimmed and the lines are joined with one blank, so an empty line in between leaves
// two.
TEST(UOrvexUtil, RemoveQuebrasLinha) {
  EXPECT_EQ(RemoveQuebrasLinha("  a  \r\nb "), "a b");
  EXPECT_EQ(RemoveQuebrasLinha("a\r\n\r\nb"), "a  b");
  EXPECT_EQ(RemoveQuebrasLinha("a\nb\rc"), "a b c");
  EXPECT_EQ(RemoveQuebrasLinha("\tx\t"), "x");
  EXPECT_EQ(RemoveQuebrasLinha(""), "");
}

// The expected values match adding a half and cutting toward zero: 2.5 becomes 3.0 and gives 3,
// -2.7 becomes -2.2 and gives -2.
TEST(UOrvexUtil, ArredondaValor) {
  struct Case { double value; int expected; };
  const Case cases[] = {{0.5, 1}, {1.4999, 1}, {-0.5, 0}, {2.5, 3}, {-2.5, -2}, {-2.7, -2}, {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ArredondaValor(Currency::FromDouble(c.value)), c.expected) << c.value;
}

TEST(UOrvexUtil, IfThenVariantAndTempDir) {
  EXPECT_EQ(IfThenVariant(Variant(true), Variant("a"), Variant("b")).AsString(), "a");
  EXPECT_EQ(IfThenVariant(Variant(0), Variant("a"), Variant("b")).AsString(), "b");
  EXPECT_TRUE(IfThenVariant(Variant::Null(), Variant(1), Variant::Null()).IsNull());
  EXPECT_THROW(IfThenVariant(Variant("x"), Variant(1), Variant(2)), EConvertError);
  const std::string tmp = RetornaDiretorioTemporario();
  // Stops the test here, because back() on an empty string is undefined.
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(tmp.back(), '/');
}
