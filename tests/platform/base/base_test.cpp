/*
 * Checks the base layer's value conversions: dates, number and date masks, exact money, text
 * counted in code points, single-byte encodings and variants. There is no fixture; each test calls
 * free functions or small value types directly and compares the result with a literal one. The
 * formatting tests expect the settings in force to be Brazilian: comma for decimals, dot for
 * thousands, day before month. Those settings are one shared object, so the test that changes them
 * must put them back for the others to hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"

using namespace orvex;

TEST(DateTime, EpochAndKnownDays) {
  // A date is a double counting whole days from 30 December 1899, so 1 January 1900 is 2. Whole
  // numbers are exact in a double, which makes plain equality usable here.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(2025, 2, 22), 45710.0);
  int y, m, d;
  // The .75 is 18:00 and must not move the day. The three parts are packed into one number so that
  // a single comparison covers them: 2025 * 10000 + 2 * 100 + 22.
  DecodeDate(45710.75, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20250222);
  int h, n, s, z;
  // A time is a fraction of a day, so the last millisecond must survive the round trip without
  // becoming 998 or rolling over to midnight.
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z, 235959999);
  EXPECT_THROW(EncodeDate(2025, 2, 29), EConvertError);
  EXPECT_EQ(EncodeDate(2024, 2, 29) - EncodeDate(2024, 2, 28), 1.0);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);  // a Tuesday
  // A day the target month lacks is held to that month's last day: 31 January plus one month is 28
  // February. A negative count may cross into the year before.
  EXPECT_EQ(IncMonth(EncodeDate(2025, 1, 31), 1), EncodeDate(2025, 2, 28));
  EXPECT_EQ(IncMonth(EncodeDate(2025, 3, 15), -3), EncodeDate(2024, 12, 15));
}

TEST(Format, FormatFloatMasks) {
  struct Case { const char* mask; double value; const char* expected; };
  // In a mask, 0 forces a digit and # shows one only if it is there. A comma asks for thousands
  // groups wherever it stands, even last: 12 padded to 0012 comes out as 0.012. Semicolons part
  // the positive, negative and zero sections. A value that rounds to zero loses its minus sign.
  const Case cases[] = {
      {"0.00", 0.125, "0,13"},  // decimal half away from zero
      {"0.00", 1.005, "1,01"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"#,##0.00", 0, "0,00"},
      {"#,##0.00", -0.001, "0,00"},
      {"000", 7, "007"},
      {"#.##", 0.5, ",5"},
      {"0.###", 2.5, "2,5"},
      {"#,##0", 999.5, "1.000"},
      {"0.00;(0.00)", -3.2, "(3,20)"},
      {"0.00;-0.00;zero", 0, "zero"},
      {"R$ #,##0.00", 10, "R$ 10,00"},
      {"0.000 \"kg\"", 12.3456, "12,346 kg"},
      // Rounding on the 15-digit form, not on the binary value: 2.675 and
      // 1234567.0005 lie just below their ties in binary.
      {"0.00", 2.675, "2,68"},
      {",0.000", 1234567.0005, "1.234.567,001"},
      {",0.000", 100.5, "100,500"},
      {"0.0", -0.05, "-0,1"},
      {"#,##0", -999.5, "-1.000"},
      // 2^52 + 0.5 has 17 digits: only 15 of them count.
      {"0", 4503599627370496.5, "4503599627370500"},
      {"0.0000000000000000", 1.0000000000000002, "1,0000000000000000"},
      {"#,##0", 1.5e17, "150.000.000.000.000.000"},
      {"0", 1e20, "1" "00000" "00000" "00000" "00000"},
      // Sections: a value the first section rounds to zero takes the zero
      // section, an empty negative section leaves the sign to the first.
      {"0.00;(0.00);zero", -0.004, "zero"},
      {"0.00;;zero", -1.5, "-1,50"},
      {"'a;b' 0.0", 1.25, "a;b 1,3"},
      {"\"x\"", -3, "-x"},
      {"0000,", 12, "0.012"},
  };
  // Twice: more masks than are kept read once, so the second pass reads
  // them again after others took their places.
  for (int pass = 1; pass <= 2; ++pass) {
    for (const auto& c : cases) {
      EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value << " pass " << pass;
    }
  }
  // Digits far from the point: 21 decimals rounding a tie up, 301 integer digits.
  EXPECT_EQ(FormatFloat("0." + std::string(21, '0'), 1.25e-20), "0," + std::string(19, '0') + "13");
  // Past the digits that count, the rest are zeros, not the tail of the double's binary value.
  EXPECT_EQ(FormatFloat("0", 1e300), "1" + std::string(300, '0'));
}

TEST(Format, FormatFloatTakesTheSeparatorsOfEachCall) {
  FormatSettings& fs = GetFormatSettings();
  // A copy, since fs is a reference to the shared settings themselves.
  const FormatSettings antes = fs;
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  // The text is kept aside so the settings are back before anything is compared. The same mask is
  // used all three times, so separators remembered along with a mask already read would show up
  // here.
  const std::string outras = FormatFloat("#,##0.00", 1234.5);
  fs = antes;
  EXPECT_EQ(outras, "1,234.50");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

TEST(Format, FormatDateTimeZeroPaddedFields) {
  struct Case { const char* format; TDateTime value; const char* expected; };
  const TDateTime dia = EncodeDate(2005, 1, 2);
  // The number of letters sets the least width: d gives 2 and dd gives 02. Year 999 fills yyyy as
  // 0999, while yy keeps only the last two digits.
  const Case cases[] = {
      {"yyyy", EncodeDate(999, 12, 31), "0999"},
      {"yy", dia, "05"},
      {"d/m/yy", dia, "2/1/05"},
      {"dd/mm/yyyy", dia, "02/01/2005"},
      {"hh:nn:ss.zzz", EncodeTime(7, 5, 3, 9), "07:05:03.009"},
      {"h:n:s", EncodeTime(7, 5, 3, 0), "7:5:3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected) << c.format;
}

TEST(Format, NumbersAndDatesAsText) {
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStr(100), "100");
  // The sum is 0.30000000000000004 as a double; the text is rounded short of that error.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
  double v;
  EXPECT_TRUE(TryStrToFloat(" 12,75 ", v));
  EXPECT_DOUBLE_EQ(v, 12.75);
  EXPECT_FALSE(TryStrToFloat("1.234,5", v));  // no thousands separator, as Delphi
  EXPECT_FALSE(TryStrToFloat("abc", v));
  // Trailing characters refuse the whole text; the leading 12 is not returned.
  EXPECT_THROW(StrToInt("12a"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", -1), -1);

  TDateTime dt = EncodeDate(2025, 3, 7) + EncodeTime(8, 5, 9, 0);
  EXPECT_EQ(DateToStr(dt), "07/03/2025");
  EXPECT_EQ(DateTimeToStr(dt), "07/03/2025 08:05:09");
  // At midnight the time is left out and only the date is shown.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2025, 3, 7)), "07/03/2025");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt), "07/03/2025 08:05");
  EXPECT_EQ(FormatDateTime("d \"de\" mmmm \"de\" yyyy", dt), "7 de março de 2025");
  EXPECT_EQ(FormatDateTime("hh:mm", dt), "08:05");  // mm after hh is minutes
  // A two-digit year is accepted, and 25 is read as 2025.
  EXPECT_EQ(StrToDate("7/3/25"), EncodeDate(2025, 3, 7));
  EXPECT_EQ(StrToDateTime("07/03/2025 08:05:09"), dt);
  EXPECT_THROW(StrToDate("31/02/2025"), EConvertError);
  EXPECT_THROW(StrToDate("07-03-2025"), EConvertError);
}

TEST(Currency, ExactMoney) {
  // Money is held as a whole number of ten-thousandths, so 0.1 and 0.2 are 1000 and 2000 and add
  // up to exactly 3000.
  Currency a = Currency::FromDouble(0.1), b = Currency::FromDouble(0.2);
  EXPECT_EQ((a + b).Raw(), 3000);
  EXPECT_EQ(Currency::FromDouble(1.23456).Raw(), 12346);  // nearest ten-thousandth
  EXPECT_EQ(Currency::FromDouble(-1.23454).Raw(), -12345);
  EXPECT_EQ(Currency::FromDouble(-2.5).Trunc(), -2);
  EXPECT_EQ(Currency::FromDouble(1234.5).ToString(), "1234,5");
  EXPECT_EQ(Currency::FromDouble(-0.25).ToString(), "-0,25");
  // An amount beyond the range throws instead of wrapping to some other sum.
  EXPECT_THROW(Currency::FromDouble(1e300), EConvertError);
}

TEST(Text, CodePointsNotBytes) {
  // Nine characters but twelve bytes, as ç, ç and ã take two each. Positions start at 1, and Pos
  // answers 0 when nothing is found.
  const std::string s = "Março ção";
  EXPECT_EQ(Length(s), 9u);
  EXPECT_EQ(Copy(s, 3, 3), "rço");
  // A start of 0 is taken as 1, and a start past the end gives an empty text.
  EXPECT_EQ(Copy(s, 0, 2), "Ma");
  EXPECT_EQ(Copy(s, 20, 2), "");
  EXPECT_EQ(Pos("ção", s), 7u);
  EXPECT_EQ(Pos("x", s), 0u);
  EXPECT_EQ(CharAt(s, 4), U'ç');
  EXPECT_EQ(AnsiUpperCase("ação é"), "AÇÃO É");
  // UpperCase changes only the ASCII letters; AnsiUpperCase also changes the accented ones.
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(PadRight("pão", 5, '.'), "pão..");
  // Padding also cuts: a text longer than the width keeps its first characters.
  EXPECT_EQ(PadLeft("pãozinho", 4), "pãoz");
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(QuotedStr("d'água"), "'d''água'");
  EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", true, true), "x x");
  EXPECT_EQ(StringReplace("abc abc", "abc", "x", false), "x abc");
  // CR LF together count as one break, and a lone CR or LF as one each.
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd").size(), 4u);
}

// A memo's shown lines: hard breaks kept, long lines broken after the last
// word that fits, a word longer than the width cut.
TEST(Text, WrapLines) {
  using V = std::vector<std::string>;
  struct Caso {
    const char* texto;
    size_t largura;
    V linhas;
  };
  // The width counts characters: "ação é" fits in 6 though it has 9 bytes. Blanks at a break are
  // dropped, a final line break adds no empty line, and width 0 means no wrapping.
  const Caso casos[] = {
      {"", 10, {}},
      {"um\r\n", 10, {"um"}},
      {"\r\n", 10, {""}},
      {"um\r\n\r\ndois", 10, {"um", "", "dois"}},
      {"abc def ghi", 7, {"abc def", "ghi"}},
      {"abc def ghi", 8, {"abc def", "ghi"}},
      {"abc   def", 4, {"abc", "def"}},
      {"abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
      {"ação é pão", 6, {"ação é", "pão"}},
      {"abc def", 0, {"abc def"}},
  };
  for (const Caso& c : casos) EXPECT_EQ(WrapLines(c.texto, c.largura), c.linhas) << c.texto;
}

TEST(Encoding, Cp1252AndLatin1) {
  const std::string utf8 = "Ação € “x”";
  const std::string cp = Utf8ToCp1252(utf8);
  EXPECT_EQ(cp, std::string("A\xE7\xE3o \x80 \x93x\x94"));
  EXPECT_EQ(Cp1252ToUtf8(cp), utf8);
  // Latin-1 has no euro sign, so it becomes a question mark, whereas code page 1252 holds it at
  // 0x80.
  EXPECT_EQ(Utf8ToLatin1("ç€"), std::string("\xE7?"));
  EXPECT_EQ(Latin1ToUtf8("\xE9"), "é");
  EXPECT_EQ(Utf8ToCp1252("日"), "?");
}

TEST(Variant, KindsAndConversions) {
  EXPECT_TRUE(Variant().IsEmpty());
  EXPECT_TRUE(Variant::Null().IsNull());
  EXPECT_EQ(Variant::Null().AsString(), "");
  // Null reads as an empty text or as zero instead of throwing; a text that is no number does
  // throw.
  EXPECT_EQ(Variant::Null().AsInteger(), 0);
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  EXPECT_DOUBLE_EQ(Variant("2,5").AsFloat(), 2.5);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // halves to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant::FromDate(EncodeDate(2025, 1, 2)).AsString(), "02/01/2025");
  EXPECT_EQ(Variant("02/01/2025").AsDateTime(), EncodeDate(2025, 1, 2));
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_FALSE(Variant(0).AsBoolean());
  EXPECT_THROW(Variant("talvez").AsBoolean(), EConvertError);
  EXPECT_THROW(Variant("abc").AsFloat(), EConvertError);
  EXPECT_EQ(Variant::FromSmallInt(3).Type(), VarType::SmallInt);
  EXPECT_EQ(Variant::FromByte(3).AsInteger(), 3);
  EXPECT_EQ(Variant(Currency::FromDouble(1.25)).AsString(), "1,25");
  EXPECT_TRUE(Variant::Null() == Variant::Null());
  EXPECT_FALSE(Variant(1) == Variant(int64_t{1}));  // type matters
}
