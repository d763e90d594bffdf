/*
 * Computes the check digits of slip numbers and shapes text, codes and dates into the forms that
 * slips and bank files need. The check digit functions walk decimal text and throw at the first
 * character that is not a digit; thin wrappers turn their numeric results into text. Fixed-width
 * fields take two routes: a quick one that writes ASCII straight into place, and a slower one that
 * decodes UTF-8 and is used when the quick one reports failure. Both aim at one output character
 * per input character, cut or filled to the exact width. Apart from two date constants set up on
 * first use, nothing is kept between calls.
 */
#include "bankslips/core/digits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

[[noreturn]] void NotInteger(std::string_view digitos) {
  throw EConvertError("'" + std::string(digitos) + "' não é um valor inteiro válido");
}

// The error quotes just the offending character, not the whole text. `i` must be within the text.
inline int DigitAt(std::string_view digitos, size_t i) {
  const char c = digitos[i];
  if (c < '0' || c > '9') NotInteger(std::string_view(&digitos[i], 1));
  return c - '0';
}

// Needs 0 to 9: a 10 would give the character after '9', which is why callers reduce or replace
// larger results first.
std::string OneDigit(int d) { return std::string(1, static_cast<char>('0' + d)); }


bool Allowed(char32_t c) {
  if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    return true;
  // The range test has to come first, as the cast keeps only the low byte: U+012D would otherwise
  // pass for '-'.
  return c < 0x80 && detail::kSigns.find(static_cast<char>(c)) != std::string_view::npos;
}

// Upper case as the platform's Unicode upper-casing does for the characters
// that can end up in the allowed set.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Skips 0xF7, the division sign, whose counterpart 32 places lower is the multiplication sign
  // and not its capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';  // dotless i
  if (c == 0x17F) return 'S';  // long s
  return c;
}

// Replacement of an upper-case character outside the allowed set.
char Replacement(char32_t c) {
  if (c >= 0xC0 && c <= 0xC4) return 'A';
  if (c == 0xC7) return 'C';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if (c == 0xD1) return 'N';
  if (c >= 0xD2 && c <= 0xD6) return 'O';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  // Anything without a plain base letter above becomes a blank and not nothing, so the character
  // count, and with it the field's columns, is kept.
  return ' ';
}

// Next code point of UTF-8 text; a malformed byte counts as one character
// outside the allowed set.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // Needs i < s.size(). Each malformed case steps forward a single byte, so the loop in Clean
  // makes progress and a valid character right after a bad byte is still read.
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int len = 0;
  char32_t cp = 0;
  if ((b & 0xE0) == 0xC0) {
    len = 2;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4;
    cp = b & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut short by the end of the text is caught before its missing bytes are read.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cb & 0x3F);
  }
  i += len;
  return cp;
}




char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Cleans `texto` into `out` (appended); returns the number of characters.
void Clean(std::string_view texto, std::string& out) {
  // Trim blanks and control characters (everything up to the blank).
  size_t b = 0, e = texto.size();
  while (b < e && static_cast<unsigned char>(texto[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(texto[e - 1]) <= ' ') --e;
  // One character comes out per code point, not per byte: "ação" has six bytes and gives the four
  // characters "ACAO". Continuation bytes are above the blank, so the trimming before this cannot
  // split a character.
  for (size_t i = b; i < e;) {
    const auto byte = static_cast<unsigned char>(texto[i]);
    if (byte < 0x80) {
      ++i;
      const char c = UpperAscii(static_cast<char>(byte));
      out.push_back(Allowed(static_cast<unsigned char>(c)) ? c : ' ');
      continue;
    }
    const char32_t cp = Upper(NextCodePoint(texto, i));
    out.push_back(Allowed(cp) ? static_cast<char>(cp) : Replacement(cp));
  }
}

}  // namespace

namespace detail {

// Writes exactly `width` characters to `destino`, which must have that room. False means a byte
// from 0x80 up was met; what was written is then to be discarded and the field formatted by way of
// Clean.
bool FormatarCampoAsciiGeral(char* destino, std::string_view texto, size_t width,
                             bool alinharEsquerda, char fill) {
  // Plain ASCII (the usual digits and codes): one character per byte, so
  // the cut and the fill are known before cleaning.
  const char* b = texto.data();
  const char* e = b + texto.size();
  while (b < e && static_cast<unsigned char>(*b) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(e[-1]) <= ' ') --e;
  // Mapped as plain ASCII while checking that it is; a multi-byte
  // character anywhere, even in a part cut off, changes the count, so the
  // whole text then goes the long way.
  unsigned alto = 0;
  auto n = static_cast<size_t>(e - b);
  // Left alignment keeps the start of the text and right alignment its end: "00012345" in a width
  // of 5 gives "00012" or "12345".
  if (n > width) {
    const char* cortado = alinharEsquerda ? b + width : b;
    for (size_t i = 0; i < n - width; ++i) alto |= static_cast<unsigned char>(cortado[i]);
    if (!alinharEsquerda) b = e - width;
    n = width;
  }
  const size_t vazio = width - n;
  char* p = destino;
  if (!alinharEsquerda) {
    detail::Preencher(p, fill, vazio);
    p += vazio;
  }
  // Eight or four decimal digits at a time, which map to themselves.
  size_t i = 0;
  // memcpy reads the block without needing an aligned address. The first block holding something
  // else ends this loop, and the four-digit test and the byte loop go on from the same position.
  // Blocks copied here need no entry in `alto`, as decimal digits are ASCII.
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, b + i, 8);
    if (!detail::SoDecimais(w)) break;
    std::memcpy(p + i, &w, 8);
  }
  if (i + 4 <= n) {
    uint32_t w;
    std::memcpy(&w, b + i, 4);
    if (detail::SoDecimais(w)) {
      std::memcpy(p + i, &w, 4);
      i += 4;
    }
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    alto |= c;
    // The mask keeps the index within 0 to 127 even for a non-ASCII byte; the wrong character this
    // yields does not matter, as `alto` then makes the result false.
    p[i] = detail::kMapaAscii.saida[c & 0x7F];
  }
  if (alinharEsquerda) detail::Preencher(p + n, fill, vazio);
  return alto < 0x80;
}

}  // namespace detail

// Weights 2 and 1 alternate from the right, and the digits of each product are added: "261" gives
// 2 + 6 + 4 = 12, so the check digit is 8. A sum ending in zero gives 10, which is turned into 0.
// Empty text also gives 0.
int Modulo10Valor(std::string_view digitos) {
  int soma = 0;
  int peso = 2;
  for (size_t i = digitos.size(); i-- > 0;) {
    int p = DigitAt(digitos, i) * peso;
    soma += p / 10 + p % 10;
    peso = 3 - peso;
  }
  const int d = 10 - soma % 10;
  return d == 10 ? 0 : d;
}

std::string Modulo10(std::string_view digitos) { return OneDigit(Modulo10Valor(digitos)); }

// Weights run from 2 up to `base` and start again at 2, from the right. With base 9, "123" gives
// 3*2 + 2*3 + 1*4 = 16, a remainder of 5.
int Modulo11Resto(std::string_view digitos, int base) {
  int soma = 0;
  int peso = 2;
  for (size_t i = digitos.size(); i-- > 0;) {
    soma += DigitAt(digitos, i) * peso;
    peso = peso >= base ? 2 : peso + 1;
  }
  return soma % 11;
}

// With `resto` the raw remainder is returned, which can be the two characters "10". Otherwise it
// is 11 minus the remainder, so 5 gives 6, and remainders 0 and 1 both give 0.
std::string Modulo11(std::string_view digitos, int base, bool resto) {
  const int r = Modulo11Resto(digitos, base);
  if (resto) return std::to_string(r);
  const int d = 11 - r;
  return OneDigit(d >= 10 ? 0 : d);
}

std::string Modulo11Base9(std::string_view digitos) { return Modulo11(digitos, 9, false); }

// Parts from Modulo11 in one case: a remainder of 0 gives 1 here, not 0. Code that must tell
// remainders 0 and 1 apart depends on this.
std::string Modulo11Alternativo(std::string_view digitos, int base, bool resto) {
  const int r = Modulo11Resto(digitos, base);
  if (resto) return std::to_string(r);
  if (r == 0) return "1";
  if (r == 1) return "0";
  return OneDigit(11 - r);
}

// Weights are matched from the left, so leading zeros change the result and the number must come
// at its full length. The first digit weighs 0 but must still be a digit. "123" gives 0 + 2 + 27 =
// 29, and the result is the last digit, 9, not its complement.
std::string Modulo10Pesos1973(std::string_view digitos) {
  static constexpr std::string_view kPesos = "019731973197319731973";
  if (digitos.size() > kPesos.size())
    throw Exception("Modulo10Pesos1973 aceita no máximo 21 dígitos");
  int soma = 0;
  for (size_t i = 0; i < digitos.size(); ++i) soma += DigitAt(digitos, i) * (kPesos[i] - '0');
  return OneDigit(soma % 10);
}

// Appends to `out`, growing it first so that the quick route can write in place. `texto` must not
// point into `out`, because growing may move its memory. A width of zero or less appends nothing.
void FormatarCampoEm(std::string& out, std::string_view texto, int tamanho, bool alinharEsquerda,
                     char preenchimento) {
  if (tamanho <= 0) return;
  const auto width = static_cast<size_t>(tamanho);
  const size_t inicio = out.size();
  out.resize(inicio + width);
  if (FormatarCampoAscii(out.data() + inicio, texto, tamanho, alinharEsquerda, preenchimento)) return;
  // Takes back the quick route's partial output, leaving what the caller already had in `out`.
  out.resize(inicio);
  const char fill = detail::CaractereFill(preenchimento);
  std::string limpo;
  Clean(texto, limpo);
  const size_t n = limpo.size();
  if (alinharEsquerda) {
    out.append(limpo, 0, n < width ? n : width);
    if (n < width) out.append(width - n, fill);
  } else {
    if (n < width) out.append(width - n, fill);
    out.append(limpo, n > width ? n - width : 0, std::string::npos);
  }
}

std::string FormatarCampo(std::string_view texto, int tamanho, bool alinharEsquerda,
                          char preenchimento) {
  std::string out;
  FormatarCampoEm(out, texto, tamanho, alinharEsquerda, preenchimento);
  return out;
}

// Lays the text over a mask and returns one character per mask element, whatever the text's
// length. Slots are filled from the left, or from the right when the mask holds "!"; text beyond
// the slots is dropped and slots beyond the text get the blank character. Slot letters are not
// checked against the character they receive.
std::string FormatarMascara(std::string_view mascara, std::string_view texto) {
  // Split "mask;keep-literals;blank" at its last two unescaped separators.
  std::string_view mask = mascara;
  bool keepLiterals = true;
  char blank = '_';
  {
    std::vector<size_t> seps;
    for (size_t i = 0; i < mascara.size(); ++i) {
      if (mascara[i] == '\\') {
        ++i;
        continue;
      }
      if (mascara[i] == ';') seps.push_back(i);
    }
    // For "#####\-###;0; " the mask is the part before the first semicolon, "0" means the text
    // comes without the literals, and the blank is a space. With a single separator the blank
    // stays '_'.
    if (seps.size() >= 2) {
      const size_t s1 = seps[seps.size() - 2], s2 = seps.back();
      mask = mascara.substr(0, s1);
      const std::string_view keep = mascara.substr(s1 + 1, s2 - s1 - 1);
      keepLiterals = !(keep.size() == 1 && keep[0] == '0');
      if (s2 + 1 < mascara.size()) blank = mascara[s2 + 1];
    } else if (seps.size() == 1) {
      mask = mascara.substr(0, seps[0]);
      const std::string_view keep = mascara.substr(seps[0] + 1);
      keepLiterals = !(keep.size() == 1 && keep[0] == '0');
    }
  }
  // Mask elements: a character slot or a literal.
  struct Element {
    bool slot;
    char literal;
    int caseMode;  // 0 as is, 1 upper, 2 lower
  };
  std::vector<Element> elems;
  bool reverse = false;
  int caseMode = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    switch (c) {
      case '!':
        reverse = true;
        break;
      case '>':
        caseMode = 1;
        break;
      case '<':
        // "<>" ends a case change, so its second character must be consumed here, or it would be
        // read as the start of upper case.
        if (i + 1 < mask.size() && mask[i + 1] == '>') {
          caseMode = 0;
          ++i;
        } else {
          caseMode = 2;
        }
        break;
      case '\\':
        if (i + 1 < mask.size()) elems.push_back({false, mask[++i], 0});
        break;
      case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
      case '0': case '9': case '#':
        elems.push_back({true, 0, caseMode});
        break;
      case '_':
        elems.push_back({false, ' ', 0});
        break;
      default:
        elems.push_back({false, c, 0});
        break;
    }
  }
  auto applyCase = [](char ch, int mode) {
    if (mode == 1 && ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 32);
    if (mode == 2 && ch >= 'A' && ch <= 'Z') return static_cast<char>(ch + 32);
    return ch;
  };
  std::string out(elems.size(), ' ');
  if (!reverse) {
    size_t v = 0;
    for (size_t k = 0; k < elems.size(); ++k) {
      const Element& el = elems[k];
      if (!el.slot) {
        out[k] = el.literal;
        // When the text already carries the literals, its character at this place is skipped,
        // whatever it is, and the mask's own is written.
        if (keepLiterals && v < texto.size()) ++v;  // the value carries it
        continue;
      }
      out[k] = v < texto.size() ? applyCase(texto[v++], el.caseMode) : blank;
    }
  } else {
    // Walks mask and text from their ends, so a short number leaves its blanks on the left.
    // Literals are still written once the text has run out.
    size_t v = texto.size();
    for (size_t k = elems.size(); k-- > 0;) {
      const Element& el = elems[k];
      if (!el.slot) {
        out[k] = el.literal;
        if (keepLiterals && v > 0) --v;
        continue;
      }
      out[k] = v > 0 ? applyCase(texto[--v], el.caseMode) : blank;
    }
  }
  return out;
}

// Despite the zeros in its name, skips everything before the first minus sign or digit from 1 to
// 9: "000120" gives "120", and so does "A0120". Text with none of these gives an empty view. The
// view points into `texto`, which must outlive it.
std::string_view SemZerosEsquerda(std::string_view texto) {
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '-' || (c >= '1' && c <= '9')) return texto.substr(i);
  }
  return {};
}

std::string RemoverZerosEsquerda(std::string_view texto) { return std::string(SemZerosEsquerda(texto)); }

// Counts whole days, dropping the time of day. From 07/10/1997, day 0, the count reaches 9999 on
// 21/02/2025 and starts again at 1000 the next day, which keeps it to four digits at the
// changeover. The later period has to be tested first, since its dates also lie after the first
// base.
int64_t FatorVencimento(TDateTime data) {
  static const TDateTime kReinicio = EncodeDate(2025, 2, 22);
  static const TDateTime kBase = EncodeDate(1997, 10, 7);
  if (data >= kReinicio) return static_cast<int64_t>(std::trunc(data - kReinicio)) + 1000;
  if (data < kBase)
    throw Exception("Data de vencimento anterior a 07/10/1997: fora do fator de vencimento");
  return static_cast<int64_t>(std::trunc(data - kBase));
}

std::string CalcularFatorVencimento(TDateTime data) { return std::to_string(FatorVencimento(data)); }

}  // namespace orvex::bankslips
