#pragma once
// Text is UTF-8 everywhere inside the library. Positions and lengths that the
// ERP's code counts (print columns, fixed-width fields) are code points, and
// positions are 1-based as the ERP's routines number them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

std::vector<char32_t> Utf8Decode(std::string_view text);  // invalid bytes -> U+FFFD
std::string Utf8Encode(const std::vector<char32_t>& cps);
std::string Utf8Encode(char32_t cp);

// Code-point length.
size_t Length(std::string_view text);
// Copy(text, start, count): code points from the 1-based start, clamped.
std::string Copy(std::string_view text, int64_t start, int64_t count);
// 1-based code-point position of sub in text, 0 when absent.
size_t Pos(std::string_view sub, std::string_view text);
// Code point at a 1-based position (0 when outside).
char32_t CharAt(std::string_view text, size_t pos);

// ASCII-only, as UpperCase/LowerCase.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Full Unicode case mapping of every code point (accented letters too).
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// Remove characters <= ' ' at the ends (Trim, TrimLeft, TrimRight).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Pad or cut to a width in code points.
std::string PadRight(std::string_view text, size_t width, char fill = ' ');
std::string PadLeft(std::string_view text, size_t width, char fill = ' ');

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to,
                          bool replaceAll = true, bool ignoreCase = false);
// Single-quoted SQL literal with embedded quotes doubled.
std::string QuotedStr(std::string_view text);

bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive
bool StartsText(std::string_view prefix, std::string_view text);

// Split at CR LF, CR or LF.
std::vector<std::string> SplitLines(std::string_view text);

// The lines a word-wrapping memo shows: the text split as SplitLines does,
// each line longer than `width` characters broken after the last word that
// fits (the blanks at a break belong to neither line), a word longer than
// the width cut at it. Width 0 wraps nothing. Each span gives, in code
// points of the text, where the shown line starts, where its text ends and
// where the next line starts (after the line break or the blanks).
struct LinhaQuebrada {
  size_t inicio;
  size_t fim;
  size_t proxima;
};
std::vector<LinhaQuebrada> WrapSpans(const std::vector<char32_t>& text, size_t width);
std::vector<std::string> WrapLines(std::string_view text, size_t width);

// A Latin-1 letter without its mark ('Ã' gives 'A', 'ç' 'c', 'º' 'o'); any
// other code point unchanged.
char32_t SemAcento(char32_t cp);

}  // namespace orvex
