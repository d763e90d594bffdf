/*
 * Text, number and date helpers that work only on their arguments and keep nothing between calls.
 * Trimming and digit filtering go byte by byte, which cannot split a UTF-8 character because
 * blanks and digits are single bytes there. Justifying decodes to code points first, so that an
 * accented letter counts as one position.
 */
#include "core/rotinas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/text.h"

namespace orvex {

std::string SomenteNumeros(const std::string& texto) {
  std::string out;
  for (char c : texto)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string RemoveEspacosDireita(const std::string& texto) {
  size_t e = texto.size();
  while (e > 0 && texto[e - 1] == ' ') --e;
  return texto.substr(0, e);
}

std::string RemoveEspacosEsquerda(const std::string& texto) {
  size_t b = 0;
  while (b < texto.size() && texto[b] == ' ') ++b;
  return texto.substr(b);
}

std::string RemoveEspacos(const std::string& texto) {
  // The right end is trimmed first and then bounds the left scan, so a text of blanks alone ends
  // with b and e both 0 and gives an empty string.
  size_t b = 0, e = texto.size();
  while (e > 0 && texto[e - 1] == ' ') --e;
  while (b < e && texto[b] == ' ') ++b;
  return texto.substr(b, e - b);
}

std::string ReplicaCaractere(char32_t caractere, int quantidade) {
  if (quantidade <= 0) return {};
  // Below 0x80 a character is a single UTF-8 byte, so the fill constructor is enough; others are
  // encoded once and repeated.
  if (caractere < 0x80) return std::string(static_cast<size_t>(quantidade), static_cast<char>(caractere));
  std::string one = Utf8Encode(caractere);
  std::string out;
  out.reserve(one.size() * static_cast<size_t>(quantidade));
  for (int i = 0; i < quantidade; ++i) out += one;
  return out;
}

std::string ReplicaTexto(const std::string& texto, int quantidade) {
  std::string out;
  for (int i = 0; i < quantidade; ++i) out += texto;
  return out;
}

std::string AlinhaDireita(const std::string& texto, int largura) {
  // The padding counts the untrimmed text: the printed forms rely on it.
  const int pad = largura - static_cast<int>(Length(texto));
  size_t b = 0, e = texto.size();
  while (e > 0 && texto[e - 1] == ' ') --e;
  while (b < e && texto[b] == ' ') ++b;
  // Made at its final size, blanks first: every figure of a printed page
  // passes here.
  const size_t brancos = pad > 0 ? static_cast<size_t>(pad) : 0;
  // With width 8, " 12 " counts 4, so 4 blanks go before "12" and the result has 6 characters. A
  // text longer than the width is not cut.
  std::string out(brancos + (e - b), ' ');
  std::copy(texto.begin() + static_cast<std::ptrdiff_t>(b), texto.begin() + static_cast<std::ptrdiff_t>(e),
            out.begin() + static_cast<std::ptrdiff_t>(brancos));
  return out;
}

std::string NomeMes(uint8_t mes) {
  static const char* kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                 "Maio",    "Junho",     "Julho",    "Agosto",
                                 "Setembro", "Outubro",  "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12) throw Exception("Mês inválido: " + std::to_string(mes));
  return kMeses[mes - 1];
}

void DecompoeDataHora(TDataHora& dataHora, TDateTime valor) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(valor, y, m, d, h, n, s, z);
  dataHora.Ano = static_cast<uint16_t>(y);
  dataHora.Mes = static_cast<uint16_t>(m);
  dataHora.Dia = static_cast<uint16_t>(d);
  dataHora.Hora = static_cast<uint16_t>(h);
  dataHora.Minuto = static_cast<uint16_t>(n);
  dataHora.Segundo = static_cast<uint16_t>(s);
  dataHora.Milissegundo = static_cast<uint16_t>(z);
}

std::string JustificaTexto(const std::string& texto, int largura) {
  std::vector<char32_t> t = Utf8Decode(texto);
  const size_t width = largura < 0 ? 0 : static_cast<size_t>(largura);
  if (t.size() >= width) {
    t.resize(width);
    return Utf8Encode(t);
  }
  bool hasBlank = false;
  for (char32_t c : t) hasBlank |= c == U' ';
  if (!hasBlank) return texto;
  // Each gap gets one extra blank in a single pass from the left, and the blanks still missing
  // then all go before the last word: "a b c" at width 8 becomes "a  b   c".
  size_t missing = width - t.size();
  size_t p = 0;  // 0-based scan position
  while (missing > 0) {
    size_t q = p;
    while (q < t.size() && t[q] != U' ') ++q;
    if (q < t.size()) {
      t.insert(t.begin() + static_cast<std::ptrdiff_t>(q + 1), U' ');
      p = q + 2;
    } else {
      if (p > t.size()) p = t.size();
      t.insert(t.begin() + static_cast<std::ptrdiff_t>(p), U' ');
      p = p + 1;
    }
    --missing;
  }
  return Utf8Encode(t);
}

double ArredondaDecimais(uint8_t decimais, double valor) {
  // With 2 decimals, 0.125 becomes 12.5, then 12, and returns 0.12, while 0.375 becomes 37.5, then
  // 38, and returns 0.38.
  const long double f = std::pow(10.0L, static_cast<long double>(decimais));
  // nearbyint in the default rounding mode takes halves to the even neighbour.
  return static_cast<double>(std::nearbyintl(static_cast<long double>(valor) * f) / f);
}

TDateTime PrimeiroDiaMes(TDateTime data) {
  int y, m, d;
  DecodeDate(data, y, m, d);
  // Only year and month are encoded again, so any time of day in the input is dropped.
  return EncodeDate(y, m, 1);
}

}  // namespace orvex
