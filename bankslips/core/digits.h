#pragma once
// Check digits, fixed-width fields and the due-date factor shared by the
// slip, the bank modules, the barcode and the remittance files.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace orvex::bankslips {

// The plain-ASCII field formatting, inline: the bank modules and the
// barcode format some twenty short fields per slip.
namespace detail {

// Allowed characters besides blank, digits and ASCII letters.
inline constexpr std::string_view kSigns = "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";

// Output byte of each ASCII input byte: upper case, or blank when outside
// the allowed set.
struct MapaAscii {
  char saida[128];
  constexpr MapaAscii() : saida() {
    for (int c = 0; c < 128; ++c) {
      char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      bool ok = u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
      for (char s : kSigns) ok = ok || s == u;
      saida[c] = ok ? u : ' ';
    }
  }
};
inline constexpr MapaAscii kMapaAscii;

// True when every byte of `w` (four or eight of them) is a decimal digit.
template <class Palavra>
inline bool SoDecimais(Palavra w) {
  constexpr Palavra kUns = static_cast<Palavra>(0x0101010101010101ULL);
  constexpr Palavra kAltos = static_cast<Palavra>(0x8080808080808080ULL);
  if (w & kAltos) return false;
  // With every byte below 0x80 no sum carries into the next byte: the high
  // bit of a + (0x80 - k) says the byte is at least k.
  const Palavra desde0 = w + (0x80 - '0') * kUns;
  const Palavra desde10 = w + (0x80 - ('9' + 1)) * kUns;
  return (desde0 & ~desde10 & kAltos) == kAltos;
}

inline void Preencher(char* p, char fill, size_t n) {
  size_t i = 0;
  if (n >= 4) {
    const uint64_t w = static_cast<unsigned char>(fill) * 0x0101010101010101ULL;
    for (; i + 8 <= n; i += 8) std::memcpy(p + i, &w, 8);
    if (i + 4 <= n) {
      std::memcpy(p + i, &w, 4);
      i += 4;
    }
  }
  for (; i < n; ++i) p[i] = fill;
}

// `n` bytes of `fill` at `p`, in overlapping words when there are four or
// more (a few stores, whatever the count).
inline void PreencherTudo(char* p, char fill, size_t n) {
  const uint64_t w = static_cast<unsigned char>(fill) * 0x0101010101010101ULL;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(p + i, &w, 8);
    std::memcpy(p + n - 8, &w, 8);
  } else if (n >= 4) {
    std::memcpy(p, &w, 4);
    std::memcpy(p + n - 4, &w, 4);
  } else {
    for (size_t i = 0; i < n; ++i) p[i] = fill;
  }
}

// Copies the `n` bytes at `o` to `d`. Fields and barcode parts are short:
// two overlapping fixed-size moves beat a call.
inline void CopiarCurto(char* d, const char* o, size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(d, o, 8);
    std::memcpy(d + n - 8, o + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(d, o, 4);
    std::memcpy(d + n - 4, o + n - 4, 4);
  } else if (n < 4) {
    for (size_t j = 0; j < n; ++j) d[j] = o[j];
  } else {
    std::memcpy(d, o, n);
  }
}

// Copies 1 to 16 bytes of decimal digits from `o` to `d`; false (and `d`
// untouched) when any is not a digit. Overlapping words cover every length
// with the same few loads and stores.
inline bool CopiarDecimais(char* d, const char* o, size_t n) {
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, o, 8);
    std::memcpy(&b, o + n - 8, 8);
    if (!SoDecimais(a) || !SoDecimais(b)) return false;
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
    return true;
  }
  if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, o, 4);
    std::memcpy(&b, o + n - 4, 4);
    if (!SoDecimais(a) || !SoDecimais(b)) return false;
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
    return true;
  }
  // 1 to 3: the first, middle and last byte cover them all.
  const char x = o[0], y = o[n / 2], z = o[n - 1];
  const auto digito = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  if (!digito(x) || !digito(y) || !digito(z)) return false;
  d[0] = x;
  d[n / 2] = y;
  d[n - 1] = z;
  return true;
}

// The fill character as the field allows it: digits and letters (upper
// case), a blank for anything else.
struct MapaFill {
  char saida[256];
  constexpr MapaFill() : saida() {
    for (int c = 0; c < 256; ++c) {
      const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      saida[c] = !ok ? ' ' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  }
};
inline constexpr MapaFill kMapaFill;
inline char CaractereFill(char c) { return kMapaFill.saida[static_cast<unsigned char>(c)]; }

}  // namespace detail

// Each check digit comes back as decimal text. A character that is not a
// decimal digit raises EConvertError, as the integer conversion does.
std::string Modulo10(std::string_view digitos);
std::string Modulo11(std::string_view digitos, int base = 9, bool resto = false);
std::string Modulo11Base9(std::string_view digitos);
std::string Modulo11Alternativo(std::string_view digitos, int base = 9, bool resto = false);
// At most 21 digits (the length of the weight text); more raise Exception.
std::string Modulo10Pesos1973(std::string_view digitos);

// Integer forms of the same rules for callers that keep working on numbers.
int Modulo10Valor(std::string_view digitos);
int Modulo11Resto(std::string_view digitos, int base);

// Upper-cases and cleans the text to the bank files' character set, then
// pads or cuts it to exactly `tamanho` characters (a right-aligned text
// keeps its LAST characters).
std::string FormatarCampo(std::string_view texto, int tamanho, bool alinharEsquerda = false,
                          char preenchimento = '0');
// Same, appending to `out` (the barcode and the bank modules build long
// texts from many fields).
void FormatarCampoEm(std::string& out, std::string_view texto, int tamanho,
                     bool alinharEsquerda = false, char preenchimento = '0');

namespace detail {
// FormatarCampoAscii past its digit-only case, out of line.
bool FormatarCampoAsciiGeral(char* destino, std::string_view texto, size_t width,
                             bool alinharEsquerda, char fill);
}  // namespace detail

// The plain-ASCII case of the same, written to exactly `tamanho` bytes at
// `destino`; false (and `destino` to be discarded) when the text holds any
// byte above 0x7F, which only FormatarCampoEm cleans.
inline bool FormatarCampoAscii(char* destino, std::string_view texto, int tamanho,
                               bool alinharEsquerda, char preenchimento) {
  if (tamanho <= 0) return true;
  const char fill = detail::CaractereFill(preenchimento);
  const auto width = static_cast<size_t>(tamanho);
  // The usual field, up to 16 decimal digits that fit (or none): nothing
  // to trim, cut or map, so the fill goes down and the digits over it.
  if (texto.size() <= 16 && texto.size() <= width) {
    const size_t n = texto.size();
    detail::PreencherTudo(destino, fill, width);
    if (n == 0 || detail::CopiarDecimais(alinharEsquerda ? destino : destino + (width - n), texto.data(), n))
      return true;
  } else if (texto.size() <= 16) {
    // Longer digits than the field: every one of them must be a digit (a
    // character cut off counts too), then the kept ones are copied.
    char todos[16];
    if (detail::CopiarDecimais(todos, texto.data(), texto.size())) {
      std::memcpy(destino, alinharEsquerda ? todos : todos + (texto.size() - width), width);
      return true;
    }
  }
  return detail::FormatarCampoAsciiGeral(destino, texto, width, alinharEsquerda, fill);
}

// Edit mask "mask;keep-literals;blank" applied to raw characters.
std::string FormatarMascara(std::string_view mascara, std::string_view texto);

std::string RemoverZerosEsquerda(std::string_view texto);
// The same as a view of `texto`.
std::string_view SemZerosEsquerda(std::string_view texto);

// Days from the base date of the barcode; restarts at 1000 on 22/02/2025.
// Dates before 07/10/1997 have no factor and raise Exception.
std::string CalcularFatorVencimento(TDateTime data);
// The same as a number.
int64_t FatorVencimento(TDateTime data);

}  // namespace orvex::bankslips
