/*
 * Converts text between UTF-8 and two single-byte code pages. Going out, each decoded code point
 * yields exactly one byte; coming in, each byte becomes a code point and is encoded again. The two
 * pages differ only in bytes 0x80 to 0x9F, which CP1252 maps through kCp1252High.
 */
#include "platform/base/encoding.h"

#include "platform/base/text.h"

namespace orvex {

namespace {
// CP1252 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t cp : Utf8Decode(utf8)) {
    // In these ranges the byte equals the code point.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Stays '?' unless the table has the character: 0x20AC is entry 0, hence byte 0x80.
    char mapped = '?';
    for (int i = 0; i < 32; ++i)
      if (kCp1252High[i] && kCp1252High[i] == cp) mapped = static_cast<char>(0x80 + i);
    out += mapped;
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) {
      char32_t cp = kCp1252High[c - 0x80];
      out += Utf8Encode(cp ? cp : 0xFFFD);
    } else {
      out += Utf8Encode(static_cast<char32_t>(c));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t cp : Utf8Decode(utf8)) out += cp <= 0xFF ? static_cast<char>(cp) : '?';
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Without the unsigned step, a signed char of 0xE9 would widen to a huge code point.
  for (char ch : bytes) out += Utf8Encode(static_cast<char32_t>(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace orvex
