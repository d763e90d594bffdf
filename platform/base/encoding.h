#pragma once
// Single-byte code pages at file and wire edges (remittance files, printer
// bytes, INI texts stored in the ERP's ANSI code page).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvex {

// Characters with no mapping become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToLatin1(std::string_view utf8);
std::string Latin1ToUtf8(std::string_view bytes);

// True when every byte is below 0x80: the same text in UTF-8 and in the
// single-byte code pages, so no conversion is needed. Eight bytes a step.
inline bool IsAscii(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  uint64_t alto = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    alto |= w;
  }
  for (; n > 0; ++p, --n) alto |= static_cast<unsigned char>(*p);
  return (alto & 0x8080808080808080ULL) == 0;
}

}  // namespace orvex
