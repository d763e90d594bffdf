/*
 * Checks the text forms in which SOAP values travel: Base64, type-registration settings,
 * date-times, decimals and escaped XML text. The tests share no state, and each one feeds literals
 * to a parser or writer and compares the exact text or number that comes back. Malformed input
 * must raise ESOAPError; a silently repaired value would fail here.
 */
#include <gtest/gtest.h>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "platform/soap/types.h"

namespace orvex::soap {
namespace {

TEST(Base64Test, LinesOf76WithCrLf) {
  Bytes b100(100), b57(57);
  for (size_t i = 0; i < b100.size(); ++i) b100[i] = static_cast<uint8_t>(i * 7);
  std::string t = EncodeBase64Lines(b100);
  // 100 bytes make 34 groups of four, so 136 characters, plus one CRLF after the first 76. The
  // short last line of 60 gets no break.
  ASSERT_EQ(t.size(), 136u + 2u);
  EXPECT_EQ(t.substr(76, 2), "\r\n");
  EXPECT_EQ(t.substr(t.size() - 2), "==");
  EXPECT_EQ(DecodeBase64(t), b100);
  std::string s = EncodeBase64Lines(b57);
  // 57 bytes fill exactly one line of 76, and a full line is followed by CRLF even when nothing
  // comes after it.
  EXPECT_EQ(s.size(), 78u);
  EXPECT_EQ(s.substr(76), "\r\n");
  EXPECT_EQ(EncodeBase64Lines({'M', 'a'}), "TWE=");
  EXPECT_EQ(EncodeBase64Lines({}), "");
  EXPECT_THROW(DecodeBase64("TW=E"), ESOAPError);
  EXPECT_THROW(DecodeBase64("T*E="), ESOAPError);
}

TEST(SettingsTest, KeysInOrder) {
  auto s = ParseSettings("[Namespace=\"http://x/y\", ArrayItemName=\"int\"]");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], (std::pair<std::string, std::string>{"Namespace", "http://x/y"}));
  EXPECT_EQ(SettingValue("[ReturnName=\"AResult\"]", "ReturnName"), "AResult");
  EXPECT_EQ(SettingValue("", "Namespace"), "");
  EXPECT_THROW(ParseSettings("[Namespace=\"open"), ESOAPError);
}

TEST(DateTimeTest, KeepsFieldsFractionAndZone) {
  struct Case {
    const char* in;
    const char* out;
  } ok[] = {{"2024-02-29T13:45:07", "2024-02-29T13:45:07"},
            {"2024-02-29T13:45:07.1234567-03:00", "2024-02-29T13:45:07.1234567-03:00"},
            {"1999-12-31T23:59:59Z", "1999-12-31T23:59:59Z"},
            {"0001-01-01T00:00:00", "0001-01-01T00:00:00"},
            {"2026-12-15T10:00:00.5+05:30", "2026-12-15T10:00:00.5+05:30"}};
  for (auto& c : ok) EXPECT_EQ(TXSDateTime(c.in).AsString(), c.out);
  // The cases include a 29 February outside a leap year, a point with no digits after it, an
  // offset past 14 hours and a trailing space.
  for (const char* bad : {"", "2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01", "2024-01-01T10:00",
                          "2024-01-01T10:00:00.", "2024-01-01T10:00:00+15:00", "2024-01-01T10:00:00 ",
                          "-2024-01-01T00:00:00"})
    EXPECT_THROW(TXSDateTime{bad}, ESOAPError) << bad;
  TXSDateTime d("2026-12-15T06:00:00.250");
  EXPECT_DOUBLE_EQ(d.AsDateTime(), EncodeDate(2026, 12, 15) + EncodeTime(6, 0, 0, 250));
  // The 6 milliseconds must come out padded as .006, since .6 would mean 600.
  EXPECT_EQ(TXSDateTime::FromDateTime(EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 5, 6)).AsString(),
            "2026-01-02T03:04:05.006");
}

TEST(DecimalTest, ExactText) {
  // The text is kept as given, sign and bare point included, so digits beyond a double's precision
  // survive.
  for (const char* good : {"0", "-1.50", "+3", ".5", "5.", "123456789012345678901234567890.000000001"})
    EXPECT_EQ(TXSDecimal(good).AsString(), good);
  for (const char* bad : {"", "-", ".", "1e5", "1,5", " 1", "NaN"}) EXPECT_THROW(TXSDecimal{bad}, ESOAPError) << bad;
  EXPECT_EQ(TXSDecimal("12.3456").AsCurrency().Raw(), 123456);
  // Raw counts ten-thousandths: -0.00005 is -0.5 of one, which rounds away from zero to -1.
  EXPECT_EQ(TXSDecimal("-0.00005").AsCurrency().Raw(), -1);
  EXPECT_EQ(TXSDecimal("7").AsCurrency().Raw(), 70000);
  // Trailing zeros are dropped: -12.3450 becomes -12.345, and 5.0000 becomes 5 without a point.
  EXPECT_EQ(TXSDecimal::FromCurrency(Currency::FromRaw(-123450)).AsString(), "-12.345");
  EXPECT_EQ(TXSDecimal::FromCurrency(Currency::FromRaw(50000)).AsString(), "5");
  EXPECT_THROW(TXSDecimal("99999999999999999999").AsCurrency(), ESOAPError);
}

// Every character that needs more than itself, at each place in a text long
// enough to be scanned eight bytes at a time (before, inside and after a
// word), in element text and in an attribute value.
TEST(EscapeTest, EachSpecialCharacterAtEachPlace) {
  const std::string plain = "Corte bovino \xc3\xa9 caixa 1";  // 23 bytes, two of them one UTF-8 letter
  struct Case {
    char c;
    const char* text;  // as element text
    const char* attr;  // in an attribute
  } cases[] = {
      {'&', "&amp;", "&amp;"},   {'<', "&lt;", "&lt;"},     {'>', "&gt;", "&gt;"}, {'\r', "&#xD;", "&#xD;"},
      {'"', "\"", "&quot;"},     {'\t', "\t", "&#x9;"},    {'\n', "\n", "&#xA;"}, {'\x7f', "\x7f", "\x7f"},
  };
  for (const Case& k : cases)
    for (size_t at = 0; at <= plain.size(); ++at) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(k.c) << " at " << at);
      // At 14 the character lands between the two bytes of the UTF-8 letter, so Escape has to copy
      // high bytes as they are without checking the sequence.
      const std::string in = plain.substr(0, at) + k.c + plain.substr(at);
      // The leading x shows that Escape appends to its output and does not replace it.
      std::string text = "x", attr;
      detail::Writer::Escape(text, in, false);
      detail::Writer::Escape(attr, in, true);
      EXPECT_EQ(text, "x" + plain.substr(0, at) + k.text + plain.substr(at));
      EXPECT_EQ(attr, plain.substr(0, at) + k.attr + plain.substr(at));
    }
  // Control characters XML cannot carry, wherever they stand.
  for (char c : {'\x01', '\x1f', '\0'})
    for (size_t at : {0u, 7u, 8u, 19u}) {
      // Offsets 7 and 8 are the last byte of the first eight-byte word and the first of the
      // second; 19 lies inside the third.
      const std::string in = plain.substr(0, at) + c + plain.substr(at);
      std::string out;
      EXPECT_THROW(detail::Writer::Escape(out, in, false), ESOAPError) << int(c) << " at " << at;
      EXPECT_THROW(detail::Writer::Escape(out, in, true), ESOAPError) << int(c) << " at " << at;
    }
}

}  // namespace
}  // namespace orvex::soap
