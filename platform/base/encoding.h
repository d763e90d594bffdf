#pragma once
// Single-byte code pages at file and wire edges (remittance files, printer
// bytes, INI texts stored in the ERP's ANSI code page).
#include <string>
#include <string_view>

namespace orvex {

// Characters with no mapping become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToLatin1(std::string_view utf8);
std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace orvex
