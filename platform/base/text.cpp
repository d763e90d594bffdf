/*
 * UTF-8 text routines in the manner of Delphi's string functions. Callers count code points from 1
 * while the storage is bytes, so a routine either turns positions into byte offsets with
 * ByteOffset, or decodes the text with Utf8Decode, works on code points and encodes it back. ASCII
 * case folding, trimming and line splitting work straight on the bytes, because the bytes of a
 * multi-byte sequence are all 0x80 or above and cannot be mistaken for ASCII. The only state kept
 * between calls is the constant table in SemAcento.
 */
#include "platform/base/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <map>

#include "platform/base/pad.h"
#include "platform/base/secrets.h"

namespace orvex {

// The lead byte gives the length and the top bits, and each continuation byte adds six more: C3 A7
// starts as 3, then (3 << 6) | 0x27 gives 0xE7, 'ç'.
std::vector<char32_t> Utf8Decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the text costs one U+FFFD for its lead byte only. Decoding
    // resumes at the next byte, so each leftover continuation byte gives a U+FFFD of its own.
    if (i + len > n) { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Stepping one byte, not `len`, keeps a valid character that follows a broken lead byte.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// The inverse of the decoding: 0xE7 gives 0xC0 | 3 = C3, then 0x80 | 0x27 = A7.
std::string Utf8Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) out += static_cast<char>(cp);
  else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string Utf8Encode(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) out += Utf8Encode(cp);
  return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), which needs no decoding. It agrees
// with the size of Utf8Decode's result on well-formed text; a stray continuation byte adds nothing
// here but gives a U+FFFD there.
size_t Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

namespace {
// Byte offset of the 1-based code point `pos` (size() when past the end).
size_t ByteOffset(std::string_view s, size_t pos) {
  // Counting starts at 1, so a `pos` of 0 matches nothing and also gives size(). Callers pass 1 or
  // more.
  size_t cp = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (cp == pos) return i;
      ++cp;
    }
  }
  return s.size();
}
}  // namespace

std::string Copy(std::string_view s, int64_t start, int64_t count) {
  // A start before the text moves to 1 without shortening `count`.
  if (start < 1) start = 1;
  if (count <= 0) return {};
  size_t b = ByteOffset(s, static_cast<size_t>(start));
  if (b >= s.size()) return {};
  // The end is sought from `b`, as the start of the character after the last one wanted.
  // Copy("ação", 2, 2) has b = 1 and finds the third character of "ção" at byte 4, so bytes 1 to
  // 4, "çã", are copied.
  size_t e = ByteOffset(s.substr(b), static_cast<size_t>(count) + 1);
  return std::string(s.substr(b, e));
}

size_t Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t at = s.find(sub);
  if (at == std::string_view::npos) return 0;
  // find gives a byte offset; the code points before it, plus one, make the position. "o" in
  // "ação" is at byte 5, after three characters, so the result is 4.
  return Length(s.substr(0, at)) + 1;
}

char32_t CharAt(std::string_view s, size_t pos) {
  if (pos < 1) return 0;
  size_t b = ByteOffset(s, pos);
  if (b >= s.size()) return 0;
  // The second character's offset ends the first, so only one character is decoded, not the whole
  // text.
  size_t e = ByteOffset(s.substr(b), 2);
  auto cps = Utf8Decode(s.substr(b, e));
  return cps.empty() ? 0 : cps[0];
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// ICU's u_toupper maps one code point to one, so the character count stays, and a letter whose
// capital takes several letters, such as 'ß', is unchanged. Invalid bytes come back as U+FFFD.
std::string AnsiUpperCase(std::string_view s) {
  auto cps = Utf8Decode(s);
  for (auto& cp : cps) cp = static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
  return Utf8Encode(cps);
}

std::string AnsiLowerCase(std::string_view s) {
  auto cps = Utf8Decode(s);
  for (auto& cp : cps) cp = static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
  return Utf8Encode(cps);
}

std::string TrimLeft(std::string_view s) {
  // The comparison needs the unsigned cast: where char is signed, bytes of accented letters would
  // be negative and be trimmed as blanks.
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string PadRight(std::string_view s, size_t width, char fill) {
  size_t n = Length(s);
  // Returning here also keeps `width - n` from wrapping around, as both are unsigned.
  if (n >= width) return Copy(s, 1, static_cast<int64_t>(width));
  return std::string(s) + std::string(width - n, fill);
}

std::string PadLeft(std::string_view s, size_t width, char fill) {
  size_t n = Length(s);
  // Text that is too long loses its right end here too, as in PadRight.
  if (n >= width) return Copy(s, 1, static_cast<int64_t>(width));
  return std::string(width - n, fill) + std::string(s);
}

std::string PadWith(std::string_view s, size_t width, std::string_view fill, bool left) {
  auto text = Utf8Decode(s);
  // Past this test the width exceeds the text and `fill` has characters, so the subtraction below
  // cannot wrap and the modulo has no zero divisor.
  if (text.size() >= width || fill.empty()) {
    if (text.size() > width) text.resize(width);
    return Utf8Encode(text);
  }
  auto pad = Utf8Decode(fill);
  std::vector<char32_t> filler;
  filler.reserve(width - text.size());
  // `fill` is repeated and cut mid-way if need be: "7" to width 4 with "ab" on the left gives
  // "aba7". The loop reads text.size(), so `text` may be moved only after it.
  for (size_t k = 0; filler.size() < width - text.size(); ++k) filler.push_back(pad[k % pad.size()]);
  // Only the chosen vector is moved from; `rest` then refers to the other, still whole.
  std::vector<char32_t> out = left ? std::move(filler) : std::move(text);
  const auto& rest = left ? text : filler;
  out.insert(out.end(), rest.begin(), rest.end());
  return Utf8Encode(out);
}

// StringReplace's defaults apply: each occurrence is replaced and case must match.
std::string MaskSecrets(std::string_view text, std::initializer_list<std::string_view> secrets) {
  std::string out(text);
  for (std::string_view secret : secrets)
    if (secret.size() >= 4) out = StringReplace(out, secret, "********");
  return out;
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to,
                          bool replaceAll, bool ignoreCase) {
  // An empty needle would be found at every step without moving `pos`, and the loop would not end.
  if (from.empty()) return std::string(text);
  std::string hay = ignoreCase ? AnsiUpperCase(text) : std::string(text);
  // The search runs on the folded copy but the kept pieces are cut from `text`, so byte offsets
  // must mean the same in both.
  std::string needle = ignoreCase ? AnsiUpperCase(from) : std::string(from);
  // Upper-casing can change byte lengths for some scripts; fall back to ASCII folding then.
  if (ignoreCase && hay.size() != text.size()) {
    hay = UpperCase(text);
    needle = UpperCase(from);
  }
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t at = hay.find(needle, pos);
    if (at == std::string::npos) break;
    out.append(text.substr(pos, at - pos));
    out.append(to);
    // Searching resumes after the match, so matches do not overlap and inserted text is not
    // searched again: "aa" to "b" turns "aaa" into "ba".
    pos = at + needle.size();
    if (!replaceAll) break;
  }
  out.append(text.substr(pos));
  return out;
}

std::string QuotedStr(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Folding ASCII keeps the byte length, so different sizes settle it. Accented letters must match
  // byte for byte.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool StartsText(std::string_view prefix, std::string_view text) {
  return text.size() >= prefix.size() && SameText(prefix, text.substr(0, prefix.size()));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      // CR LF counts as one break; without this skip it would add an empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // A break at the end adds no empty last line, while empty lines in between stay: "a\n\nb\n"
  // gives "a", "" and "b".
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Spans chain without gaps: each `proxima` is the next span's `inicio`, and the last equals the
// text's size. "aa bb cc" at width 5 gives {0,5,6} and {6,8,8}.
std::vector<LinhaQuebrada> WrapSpans(const std::vector<char32_t>& t, size_t width) {
  std::vector<LinhaQuebrada> out;
  const size_t n = t.size();
  size_t i = 0;
  while (i < n) {
    size_t fimFonte = i;  // end of the source line
    while (fimFonte < n && t[fimFonte] != U'\r' && t[fimFonte] != U'\n') ++fimFonte;
    size_t depois = fimFonte;  // past its line break
    if (depois < n) depois += (t[depois] == U'\r' && depois + 1 < n && t[depois + 1] == U'\n') ? 2 : 1;
    size_t ini = i;
    // Width 0 must stay out of this loop, as a cut of no characters would never advance. More than
    // `width` characters remain, so t[ini + width] is still inside the source line.
    while (width > 0 && fimFonte - ini > width) {
      // The last blank within the first width + 1 characters ends the line.
      size_t quebra = ini + width;
      while (quebra > ini && t[quebra] != U' ') --quebra;
      size_t fim, prox;
      if (quebra > ini) {
        fim = quebra;
        while (fim > ini && t[fim - 1] == U' ') --fim;
        prox = quebra;
      } else {
        // No blank to break at, so the word is cut: "abcdefg" at width 3 gives {0,3,3}, {3,6,6}
        // and {6,7,7}.
        fim = ini + width;
        prox = fim;
      }
      while (prox < fimFonte && t[prox] == U' ') ++prox;
      out.push_back({ini, fim, prox});
      ini = prox;
    }
    // An empty source line still gives a span. When the blanks skipped at a break reached the
    // line's end, nothing is left to show, so the last span takes over the line break: "abc  \n"
    // at width 3 gives {0,3,5}, then {0,3,6}.
    if (ini < fimFonte || ini == i) out.push_back({ini, fimFonte, depois});
    else out.back().proxima = depois;
    i = depois;
  }
  return out;
}

std::vector<std::string> WrapLines(std::string_view text, size_t width) {
  const std::vector<char32_t> cps = Utf8Decode(text);
  std::vector<std::string> out;
  for (const LinhaQuebrada& l : WrapSpans(cps, width)) {
    out.push_back(Utf8Encode(std::vector<char32_t>(cps.begin() + static_cast<std::ptrdiff_t>(l.inicio),
                                                   cps.begin() + static_cast<std::ptrdiff_t>(l.fim))));
  }
  return out;
}

char32_t SemAcento(char32_t cp) {
  // Built once, on the first call, with C++'s thread-safe static initialization, and only read
  // afterwards. The literals go through Utf8Decode, so this source must stay in UTF-8.
  static const std::map<char32_t, char32_t> tabela = [] {
    std::map<char32_t, char32_t> t;
    auto add = [&](const char* from, char to) {
      for (char32_t c : Utf8Decode(from)) t[c] = static_cast<char32_t>(to);
    };
    add("ÀÁÂÃÄÅ", 'A');
    add("àáâãäåª", 'a');
    add("Ç", 'C');
    add("ç", 'c');
    add("ÈÉÊË", 'E');
    add("èéêë", 'e');
    add("ÌÍÎÏ", 'I');
    add("ìíîï", 'i');
    add("Ñ", 'N');
    add("ñ", 'n');
    add("ÒÓÔÕÖ", 'O');
    add("òóôõöº", 'o');
    add("ÙÚÛÜ", 'U');
    add("ùúûü", 'u');
    add("Ý", 'Y');
    add("ýÿ", 'y');
    return t;
  }();
  auto it = tabela.find(cp);
  return it == tabela.end() ? cp : it->second;
}


}  // namespace orvex
