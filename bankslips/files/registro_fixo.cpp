#include "bankslips/files/registro_fixo.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "bankslips/core/digits.h"
#include "bankslips/core/titulo.h"
#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::bankslips::arquivo {
namespace {

// A numeric field loses only the separators of a formatted number (a CPF,
// CNPJ or CEP as typed); any other character is the caller's own text, as a
// beneficiary's "seu número", and is written.
// `s` itself when it has none of them (the usual digits), else a copy in
// `limpo` without them.
std::string_view SemSeparadores(std::string_view s, std::string& limpo) {
  auto separador = [](char c) { return c == '.' || c == '-' || c == '/' || c == ' '; };
  size_t i = 0;
  while (i < s.size() && !separador(s[i])) ++i;
  if (i == s.size()) return s;
  limpo.assign(s.substr(0, i));
  for (; i < s.size(); ++i)
    if (!separador(s[i])) limpo.push_back(s[i]);
  return limpo;
}

// CP1252 bytes as UTF-8 in `out`; plain ASCII, the usual field, is the same bytes.
void ComoUtf8Em(std::string& out, std::string_view bytes) {
  if (IsAscii(bytes))
    out.assign(bytes);
  else
    out = Cp1252ToUtf8(bytes);
}

std::string ComoUtf8(std::string_view bytes) {
  std::string s;
  ComoUtf8Em(s, bytes);
  return s;
}

// 'text' (built by appending: GCC 12 misreads "'" + std::string as an overlap).
std::string Citado(std::string_view bytes, const char* depois) {
  std::string s(1, '\'');
  s.append(Cp1252ToUtf8(bytes));
  s.push_back('\'');
  s.append(depois);
  return s;
}

// True when every byte is a decimal digit (eight at a time).
inline bool SoDigitos(std::string_view s) {
  constexpr uint64_t kUns = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // No byte at 0x80 or above, none below '0' and none above '9'.
    if ((w | (w - '0' * kUns) | (w + (0x7F - '9') * kUns)) & kAltos) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i] - '0') > 9) return false;
  return true;
}

// Up to a field's few bytes, without a call for the usual short ones.
inline void CopiaCurta(char* d, const char* o, size_t m) {
  if (m >= 8 && m <= 16) {
    uint64_t a, b;
    std::memcpy(&a, o, 8);
    std::memcpy(&b, o + m - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + m - 8, &b, 8);
  } else if (m < 8) {
    for (size_t i = 0; i < m; ++i) d[i] = o[i];
  } else {
    std::memcpy(d, o, m);
  }
}

// Digits only, the usual numeric field, zero-filled to the width with the
// last (or, left-aligned, the first) digits kept: what FormatarCampoEm
// writes for them, without its general cleaning. False for anything else.
// `zerado`: the field already holds zeros.
inline bool NumeroEm(char* p, std::string_view v, size_t w, bool esquerda, bool zerado) {
  if (!SoDigitos(v)) return false;
  const size_t m = v.size() < w ? v.size() : w;
  if (esquerda) {
    CopiaCurta(p, v.data(), m);
    if (!zerado) std::memset(p + m, '0', w - m);
  } else {
    if (!zerado) std::memset(p, '0', w - m);
    CopiaCurta(p + w - m, v.data() + v.size() - m, m);
  }
  return true;
}

char* Digitos2(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

}  // namespace

std::string NaLinha(int linha, const std::string& msg) {
  return "Linha " + std::to_string(linha) + ": " + msg;
}

std::string Escrever(const Campo* campos, size_t n, int tamanho, const Origem& o) {
  std::string r;
  r.reserve(static_cast<size_t>(tamanho));
  EscreverEm(r, campos, n, tamanho, o);
  return r;
}

namespace {

// The text of a field: its view, or what its function builds, kept in `buf`.
std::string_view TextoDe(const Campo& c, const Origem& o, std::string& buf) {
  if (c.vista) return c.vista(o);
  buf = c.texto(o);
  return buf;
}

// Dates of a file repeat from record to record (the file's own, a batch's
// issue and due dates, the blank ones): the last few decoded are kept.
void DecodificarData(TDateTime d, int& y, int& m, int& dd) {
  struct Decodificada {
    TDateTime data = std::numeric_limits<double>::quiet_NaN();
    int y = 0, m = 0, d = 0;
  };
  thread_local Decodificada guardadas[4];
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  Decodificada& g = guardadas[bits * 0x9E3779B97F4A7C15ULL >> 62];
  if (!(g.data == d)) {
    DecodeDate(d, g.y, g.m, g.d);
    g.data = d;
  }
  y = g.y;
  m = g.m;
  dd = g.d;
}


// Writes one field of a variable kind (not K, Brancos or Zeros) at `p`.
// `limpo` and `campo` are scratch texts whose memory the record reuses.
// `zerado`: numbers, dates and amounts already hold zeros, texts blanks.
void EscreverCampo(char* p, const Campo& c, const Origem& o, std::string& limpo, std::string& campo,
                   std::string& texto, bool zerado) {
  const auto w = static_cast<size_t>(c.largura);
  // A field made by the general formatter, checked for its width.
  auto colocar = [&](const std::string& feito) {
    if (feito.size() != w)
      throw std::logic_error("campo de largura errada na posição " + std::to_string(c.inicio));
    std::memcpy(p, feito.data(), w);
  };
  switch (c.tipo) {
    case Tipo::N:
    case Tipo::NEsq: {
      const bool esquerda = c.tipo == Tipo::NEsq;
      std::string_view t;
      char digitos[24];
      if (c.numero) {
        int64_t v = c.numero(o);
        if (v >= 0 && !esquerda) {  // its last digits, zero-filled
          for (size_t k = w; k-- > 0; v /= 10) p[k] = static_cast<char>('0' + v % 10);
          break;
        }
        const auto fim = std::to_chars(digitos, digitos + sizeof digitos, v).ptr;
        t = std::string_view(digitos, static_cast<size_t>(fim - digitos));
      } else {
        t = TextoDe(c, o, texto);
      }
      if (NumeroEm(p, t, w, esquerda, zerado)) break;  // digits only, the usual
      const std::string_view v = SemSeparadores(t, limpo);
      if (!NumeroEm(p, v, w, esquerda, false)) {
        campo.clear();
        FormatarCampoEm(campo, v, c.largura, esquerda, '0');
        colocar(campo);
      }
      break;
    }
    case Tipo::A:
    case Tipo::ADir: {
      const bool esquerda = c.tipo == Tipo::A;
      const std::string_view t = TextoDe(c, o, texto);
      if (!FormatarCampoAscii(p, t, c.largura, esquerda, ' ')) {
        campo.clear();
        FormatarCampoEm(campo, t, c.largura, esquerda, ' ');
        colocar(campo);
      }
      break;
    }
    case Tipo::K:
    case Tipo::Brancos:
    case Tipo::Zeros:
      break;  // laid out by the caller
    case Tipo::D6:
    case Tipo::D8: {
      if (w != (c.tipo == Tipo::D8 ? 8u : 6u))
        throw std::logic_error("campo de largura errada na posição " + std::to_string(c.inicio));
      int y, m, d;
      DecodificarData(c.data(o), y, m, d);
      p = Digitos2(p, d);
      p = Digitos2(p, m);
      if (c.tipo == Tipo::D8) p = Digitos2(p, y / 100);
      Digitos2(p, y % 100);
      break;
    }
    case Tipo::T6: {
      if (w != 6)
        throw std::logic_error("campo de largura errada na posição " + std::to_string(c.inicio));
      int h, mi, se, ms;
      DecodeTime(c.data(o), h, mi, se, ms);
      p = Digitos2(p, h);
      p = Digitos2(p, mi);
      Digitos2(p, se);
      break;
    }
    case Tipo::V: {
      const int64_t raw = c.valor(o).Raw();
      int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -1;
      size_t digitos = 1;
      for (int64_t q = centavos / 10; q > 0; q /= 10) ++digitos;
      if (raw < 0 || digitos > w)
        throw Exception("Valor " + FormatFloat("#,##0.00", c.valor(o).ToDouble()) +
                        " não cabe no campo de " + std::to_string(c.largura) +
                        " posições (posição " + std::to_string(c.inicio) + ")");
      if (!zerado) std::memset(p, '0', w - digitos);
      for (size_t k = w; k-- > w - digitos; centavos /= 10) p[k] = static_cast<char>('0' + centavos % 10);
      break;
    }
  }
}

// Scratch texts of the records written by this thread.
struct Rascunho {
  std::string limpo, campo, texto;
};
Rascunho& RascunhoDaThread() {
  thread_local Rascunho r;
  return r;
}

}  // namespace

void EscreverEm(std::string& r, const Campo* campos, size_t n, int tamanho, const Origem& o) {
  // The record is laid out blank at its full size and each field written in
  // its place: blanks cost nothing, the others their own bytes.
  const size_t base = r.size();
  r.resize(base + static_cast<size_t>(tamanho), ' ');
  Rascunho& s = RascunhoDaThread();
  int proxima = 1;
  for (size_t i = 0; i < n; ++i) {
    const Campo& c = campos[i];
    if (c.inicio != proxima || c.largura <= 0)
      throw std::logic_error("tabela de registro com lacuna na posição " + std::to_string(proxima));
    const auto w = static_cast<size_t>(c.largura);
    proxima = c.inicio + c.largura;
    // A table longer than the record is refused below; its fields still go
    // somewhere meanwhile.
    if (r.size() < base + static_cast<size_t>(proxima - 1)) r.resize(base + static_cast<size_t>(proxima - 1), ' ');
    char* p = r.data() + base + static_cast<size_t>(c.inicio - 1);
    switch (c.tipo) {
      case Tipo::K: {
        const std::string_view k = c.constante;
        if (k.size() != w)
          throw std::logic_error("constante com largura errada na posição " + std::to_string(c.inicio));
        std::memcpy(p, k.data(), w);
        break;
      }
      case Tipo::Brancos:
        std::memset(p, ' ', w);
        break;
      case Tipo::Zeros:
        std::memset(p, '0', w);
        break;
      default:
        EscreverCampo(p, c, o, s.limpo, s.campo, s.texto, false);
    }
  }
  if (proxima != tamanho + 1)
    throw std::logic_error("tabela de registro não cobre " + std::to_string(tamanho) + " posições");
}

Registro::Registro(const Campo* campos, size_t n, int tamanho) : campos_(campos), n_(n), tamanho_(tamanho) {
  std::string modelo(static_cast<size_t>(tamanho > 0 ? tamanho : 0), ' ');
  int proxima = 1;
  for (size_t i = 0; i < n; ++i) {
    const Campo& c = campos[i];
    if (c.inicio != proxima || c.largura <= 0 || c.inicio + c.largura - 1 > tamanho) return;
    proxima = c.inicio + c.largura;
    const auto w = static_cast<size_t>(c.largura);
    char* p = modelo.data() + c.inicio - 1;
    switch (c.tipo) {
      case Tipo::K:
        if (!c.constante || std::strlen(c.constante) != w) return;
        std::memcpy(p, c.constante, w);
        break;
      case Tipo::Brancos: break;
      case Tipo::Zeros: std::memset(p, '0', w); break;
      case Tipo::D6:
      case Tipo::D8:
      case Tipo::T6:
        if (w != (c.tipo == Tipo::D8 ? 8u : 6u)) return;
        outros_.push_back(&c);
        break;
      case Tipo::N:
      case Tipo::NEsq:
      case Tipo::V:
        std::memset(p, '0', w);
        outros_.push_back(&c);
        break;
      case Tipo::A:
      case Tipo::ADir: outros_.push_back(&c); break;
    }
  }
  if (proxima != tamanho + 1) return;
  modelo_ = std::move(modelo);
}

void Registro::EscreverEm(std::string& r, const Origem& o) const {
  if (modelo_.empty()) {
    arquivo::EscreverEm(r, campos_, n_, tamanho_, o);
    return;
  }
  const size_t base = r.size();
  r.append(modelo_);
  char* const registro = r.data() + base;
  Rascunho* s = nullptr;
  for (const Campo* c : outros_) {
    char* p = registro + (c->inicio - 1);
    const auto w = static_cast<size_t>(c->largura);
    // The usual values in line: digits, plain texts, dates and amounts
    // that fit; the rest as the table writes them.
    switch (c->tipo) {
      case Tipo::N:
      case Tipo::NEsq:
        if (c->vista) {
          if (NumeroEm(p, c->vista(o), w, c->tipo == Tipo::NEsq, true)) continue;
        } else if (c->numero && c->tipo == Tipo::N) {
          if (int64_t v = c->numero(o); v >= 0) {
            for (size_t k = w; k-- > 0 && v > 0; v /= 10) p[k] = static_cast<char>('0' + v % 10);
            continue;
          }
        }
        break;
      case Tipo::A:
      case Tipo::ADir:
        if (c->vista && FormatarCampoAscii(p, c->vista(o), c->largura, c->tipo == Tipo::A, ' ')) continue;
        break;
      case Tipo::D8:
      case Tipo::D6: {
        int y, m, d;
        DecodificarData(c->data(o), y, m, d);
        p = Digitos2(p, d);
        p = Digitos2(p, m);
        if (c->tipo == Tipo::D8) p = Digitos2(p, y / 100);
        Digitos2(p, y % 100);
        continue;
      }
      case Tipo::V: {
        const int64_t raw = c->valor(o).Raw();
        if (raw < 0) break;
        int64_t centavos = (raw + 50) / 100;
        size_t k = w;
        for (; k > 0 && centavos > 0; centavos /= 10) p[--k] = static_cast<char>('0' + centavos % 10);
        if (centavos == 0) continue;
        std::memset(p, '0', w);  // too many digits: refused below
        break;
      }
      default: break;
    }
    if (!s) s = &RascunhoDaThread();
    EscreverCampo(p, *c, o, s->limpo, s->campo, s->texto, true);
  }
}

std::string Registro::Escrever(const Origem& o) const {
  std::string r;
  r.reserve(static_cast<size_t>(tamanho_));
  EscreverEm(r, o);
  return r;
}

std::string_view Leitor::Trecho(int inicio, int largura) const {
  const auto ini = static_cast<size_t>(inicio - 1);
  if (inicio < 1 || ini + static_cast<size_t>(largura) > r_.size())
    Falha(inicio, largura, "registro curto demais");
  return r_.substr(ini, static_cast<size_t>(largura));
}

void Leitor::Falha(int inicio, int largura, const std::string& motivo, const char* campo) const {
  std::string onde = "posições " + std::to_string(inicio) + "-" + std::to_string(inicio + largura - 1);
  if (campo) onde += std::string(" (") + campo + ")";
  throw Exception(NaLinha(linha_, onde + ": " + motivo));
}

std::string_view Completa(std::string_view linha, size_t tamanho, std::string& espaco) {
  if (linha.size() >= tamanho) return linha;
  espaco.assign(linha);
  espaco.resize(tamanho, ' ');
  return espaco;
}

std::string Leitor::Texto(int inicio, int largura) const {
  return ComoUtf8(Trecho(inicio, largura));
}

void Leitor::TextoEm(std::string& out, int inicio, int largura) const {
  ComoUtf8Em(out, Trecho(inicio, largura));
}

// Trimmed before the conversion, once: the characters trimmed (up to the
// blank) are single bytes on both sides of it, and no converted byte is.
void Leitor::TextoAparadoEm(std::string& out, int inicio, int largura) const {
  std::string_view t = Trecho(inicio, largura);
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  ComoUtf8Em(out, t);
}

std::string Leitor::TextoAparado(int inicio, int largura) const {
  std::string s;
  TextoAparadoEm(s, inicio, largura);
  return s;
}

int64_t Leitor::Inteiro(int inicio, int largura) const {
  const std::string_view t = Trecho(inicio, largura);
  {
    // Digits from end to end, the usual field: one pass, leading zeros
    // (most of an amount's 15 positions) eight at a time.
    int64_t v = 0;
    size_t i = 0;
    while (i + 8 <= t.size() && std::memcmp(t.data() + i, "00000000", 8) == 0) i += 8;
    for (; i < t.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(t[i]) - unsigned{'0'};
      if (d > 9) break;
      v = v * 10 + d;
    }
    if (i == t.size() && i > 0) return v;
  }
  size_t b = 0, e = t.size();
  while (b < e && t[b] == ' ') ++b;
  while (e > b && t[e - 1] == ' ') --e;
  if (b == e) Falha(inicio, largura, "número esperado");
  int64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    if (t[i] < '0' || t[i] > '9') Falha(inicio, largura, Citado(t, " não é um número"));
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

Currency Leitor::Valor(int inicio, int largura) const {
  return Currency::FromRaw(Inteiro(inicio, largura) * 100);
}

namespace {

// A date of `t` (day, month, year of 2 or 4 digits), or false.
bool Data(std::string_view t, TDateTime& out) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  const int d = (t[0] - '0') * 10 + (t[1] - '0'), m = (t[2] - '0') * 10 + (t[3] - '0');
  int y = 0;
  for (size_t i = 4; i < t.size(); ++i) y = y * 10 + (t[i] - '0');
  if (t.size() == 6) y += y > 69 ? 1900 : 2000;
  return TryEncodeDate(y, m, d, out);
}

}  // namespace

// Zeros or blanks are no date either: a return's date that the bank left
// empty would read as "not set" and hide a damaged line.
TDateTime Leitor::Data6(int inicio, const char* campo) const {
  const std::string_view t = Trecho(inicio, 6);
  TDateTime out = 0;
  if (!Data(t, out)) Falha(inicio, 6, Citado(t, " não é uma data"), campo);
  return out;
}

TDateTime Leitor::Data8(int inicio, const char* campo) const {
  const std::string_view t = Trecho(inicio, 8);
  TDateTime out = 0;
  if (!Data(t, out)) Falha(inicio, 8, Citado(t, " não é uma data"), campo);
  return out;
}

namespace {

// Eight digits of a field (the first the most significant) as a number;
// false when any byte is not a digit.
inline bool Oito(const char* p, uint64_t& v) {
  if constexpr (std::endian::native != std::endian::little) {
    v = 0;
    for (int i = 0; i < 8; ++i) {
      const unsigned d = static_cast<unsigned char>(p[i]) - unsigned{'0'};
      if (d > 9) return false;
      v = v * 10 + d;
    }
    return true;
  }
  constexpr uint64_t kUns = 0x0101010101010101ULL, kAltos = 0x8080808080808080ULL;
  uint64_t w;
  std::memcpy(&w, p, 8);
  if ((w | (w - '0' * kUns) | (w + (0x7F - '9') * kUns)) & kAltos) return false;
  w -= '0' * kUns;
  w = w * 10 + (w >> 8);  // pairs of digits in every other byte
  v = (((w & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((w >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
  return true;
}

// A field of digits only (the usual), up to 18 of them; false for anything
// else, which the general reader takes (blanks, errors).
inline bool SoNumero(std::string_view t, int64_t& out) {
  if (t.empty() || t.size() > 18) return false;
  uint64_t v = 0;
  size_t i = 0;
  for (uint64_t oito; i + 8 <= t.size(); i += 8) {
    if (!Oito(t.data() + i, oito)) return false;
    v = v * 100000000 + oito;
  }
  if (const size_t resto = t.size() - i; i > 0 && resto > 0) {
    // The last eight bytes, those already read taken as zeros.
    static constexpr uint64_t kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const unsigned lidos = static_cast<unsigned>(8 - resto) * 8;
    uint64_t w, fim;
    std::memcpy(&w, t.data() + t.size() - 8, 8);
    w = (w & (~uint64_t{0} << lidos)) | (0x3030303030303030ULL & ~(~uint64_t{0} << lidos));
    char bytes[8];
    std::memcpy(bytes, &w, 8);
    if (!Oito(bytes, fim)) return false;
    out = static_cast<int64_t>(v * kPotencias[resto] + fim);
    return true;
  }
  for (; i < t.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(t[i]) - unsigned{'0'};
    if (d > 9) return false;
    v = v * 10 + d;
  }
  out = static_cast<int64_t>(v);
  return true;
}

inline int DoisDigitos(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// ddmmyyyy of digits only that make a date; false for anything else.
// The last few read are kept: a file's dates repeat.
bool SoData8(std::string_view t, TDateTime& out) {
  uint64_t w, n;
  std::memcpy(&w, t.data(), 8);
  if (!Oito(t.data(), n) || n == 0) return false;
  struct Lida {
    uint64_t bytes = 0;
    TDateTime data = 0;
  };
  thread_local Lida lidas[4];
  Lida& l = lidas[w * 0x9E3779B97F4A7C15ULL >> 62];
  if (l.bytes != w) {
    if (!TryEncodeDate(DoisDigitos(t.data() + 4) * 100 + DoisDigitos(t.data() + 6), DoisDigitos(t.data() + 2),
                       DoisDigitos(t.data()), l.data)) {
      l.bytes = 0;
      return false;
    }
    l.bytes = w;
  }
  out = l.data;
  return true;
}

// A text of the record into `out`, the usual plain ASCII as it stands.
inline void TextoDoRegistro(std::string& out, std::string_view t, bool aparado) {
  if (aparado) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  }
  ComoUtf8Em(out, t);
}

// Reads a field into `v` or, for a text with a destination, into the
// slip's member (then true).
bool LerCampo(const CampoLeitura& c, const Leitor& leitor, Lido& v, TblTitulo* titulo) {
  const std::string_view r = leitor.Registro();
  if (c.inicio < 1 || c.largura < 0 || static_cast<size_t>(c.inicio - 1) + static_cast<size_t>(c.largura) > r.size()) {
    // Refused by the general reader, with its message.
    switch (c.tipo) {
      case TipoLeitura::Data6: leitor.Data6(c.inicio, c.nome); break;
      case TipoLeitura::Data8: leitor.Data8(c.inicio, c.nome); break;
      default: leitor.Texto(c.inicio, c.largura); break;
    }
  }
  const std::string_view t = r.substr(static_cast<size_t>(c.inicio - 1), static_cast<size_t>(c.largura));
  switch (c.tipo) {
    case TipoLeitura::Texto:
    case TipoLeitura::TextoAparado: {
      const bool aparado = c.tipo == TipoLeitura::TextoAparado;
      if (titulo && c.destino) {
        TextoDoRegistro(c.destino(*titulo), t, aparado);
        return true;
      }
      TextoDoRegistro(v.texto, t, aparado);
      break;
    }
    case TipoLeitura::Valor:
      if (int64_t n; SoNumero(t, n))
        v.valor = Currency::FromRaw(n * 100);
      else
        v.valor = leitor.Valor(c.inicio, c.largura);
      break;
    case TipoLeitura::Inteiro:
      if (!SoNumero(t, v.inteiro)) v.inteiro = leitor.Inteiro(c.inicio, c.largura);
      break;
    case TipoLeitura::Data6: v.data = leitor.Data6(c.inicio, c.nome); break;
    case TipoLeitura::Data8:
      if (t.size() != 8 || !SoData8(t, v.data)) v.data = leitor.Data8(c.inicio, c.nome);
      break;
  }
  return false;
}

}  // namespace

LidosUmaVez::LidosUmaVez(const CampoLeitura* campos, size_t n, const Leitor& leitor)
    : campos_(campos), valores_(n) {
  for (size_t i = 0; i < n; ++i) LerCampo(campos[i], leitor, valores_[i], nullptr);
}

void LidosUmaVez::Aplicar(TblTitulo& titulo) const {
  for (size_t i = 0; i < valores_.size(); ++i) {
    const CampoLeitura& c = campos_[i];
    if (c.aplicar)
      c.aplicar(titulo, valores_[i]);
    else
      c.destino(titulo) = valores_[i].texto;
  }
}

void Ler(const CampoLeitura* campos, size_t n, const Leitor& leitor, TblTitulo& titulo) {
  // One value for the whole record: each field sets the member its kind
  // reads, and the text keeps its memory from field to field.
  Lido v;
  for (size_t i = 0; i < n; ++i) {
    const CampoLeitura& c = campos[i];
    if (!LerCampo(c, leitor, v, &titulo)) c.aplicar(titulo, v);
  }
}

std::string InscricaoDoisDigitos(TTipoInscricao t) {
  switch (t) {
    case TTipoInscricao::tiPessoaFisica: return "01";
    case TTipoInscricao::tiPessoaJuridica: return "02";
    case TTipoInscricao::tiOutro: return "03";
  }
  return "03";
}

}  // namespace orvex::bankslips::arquivo
