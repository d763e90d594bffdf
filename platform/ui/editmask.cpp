/*
 * Parses an edit mask into a list of positions and uses it in both directions: to lay raw
 * characters out between the literals, and to take literals and blanks out again for the field.
 * Each call parses the mask anew, so nothing is kept between calls. The work is done on decoded
 * code points, so that an accented letter fills one position and not two.
 */
#include "platform/ui/editmask.h"

#include <vector>

#include "platform/base/text.h"

namespace orvex::ui {

namespace {

struct Posicao {
  char32_t c;       // the literal, or the input kind
  bool entrada;
};

struct Mascara {
  std::vector<Posicao> posicoes;
  bool salvaLiterais = true;
  char32_t branco = '_';
};

bool EhEntrada(char32_t c) {
  switch (c) {
    case '9': case '0': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': return true;
    default: return false;
  }
}

Mascara Le(const std::string& editMask) {
  Mascara m;
  std::vector<char32_t> cps = Utf8Decode(editMask);
  // The last two ';' fields are the save flag and the blank.
  std::vector<size_t> separadores;
  for (size_t i = 0; i < cps.size(); ++i)
    if (cps[i] == ';' && (i == 0 || cps[i - 1] != '\\')) separadores.push_back(i);
  size_t fim = cps.size();
  // For "999.999.999-99;0;_" the separators stand at 14 and 16: the mask ends at 14, the '0' at 15
  // turns literal saving off and 17 is the blank. Any other or absent flag saves the literals.
  if (separadores.size() >= 2) {
    fim = separadores[separadores.size() - 2];
    size_t s = separadores[separadores.size() - 2] + 1, b = separadores.back() + 1;
    m.salvaLiterais = !(s < cps.size() && cps[s] == '0');
    if (b < cps.size()) m.branco = cps[b];
  } else if (separadores.size() == 1) {
    fim = separadores[0];
    size_t s = fim + 1;
    m.salvaLiterais = !(s < cps.size() && cps[s] == '0');
  }
  for (size_t i = 0; i < fim; ++i) {
    char32_t c = cps[i];
    // A '\' that ends the mask has nothing to escape and becomes a literal itself.
    if (c == '\\' && i + 1 < fim) {
      m.posicoes.push_back({cps[++i], false});
      continue;
    }
    // Case and direction marks take no position.
    if (c == '!' || c == '>' || c == '<') continue;
    m.posicoes.push_back({c, EhEntrada(c)});
  }
  return m;
}

bool Aceita(char32_t tipo, char32_t c) {
  bool digito = c >= '0' && c <= '9';
  bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
  switch (tipo) {
    case '9': case '0': return digito;
    case '#': return digito || c == '+' || c == '-' || c == ' ';
    case 'L': case 'l': return letra;
    case 'A': case 'a': return letra || digito;
    default: return true;
  }
}

}  // namespace

std::string FormatWithMask(const std::string& editMask, const std::string& raw) {
  if (raw.empty()) return raw;
  Mascara m = Le(editMask);
  std::vector<char32_t> entrada = Utf8Decode(raw), out;
  size_t k = 0;
  // The index k only moves forward: raw "12a3" under "99-99" gives "12-3_", the 'a' being skipped
  // and the last position left blank. Characters beyond the last position are dropped.
  for (const Posicao& p : m.posicoes) {
    if (!p.entrada) {
      out.push_back(p.c);
      continue;
    }
    while (k < entrada.size() && !Aceita(p.c, entrada[k])) ++k;
    out.push_back(k < entrada.size() ? entrada[k++] : m.branco);
  }
  return Utf8Encode(out);
}

std::string TextForField(const std::string& editMask, const std::string& shown) {
  Mascara m = Le(editMask);
  if (m.salvaLiterais) return shown;
  std::vector<char32_t> texto = Utf8Decode(shown), out;
  // The shown text follows the mask position by position; a text that does
  // not (typed without its literals) keeps what the positions accept.
  bool segue = texto.size() == m.posicoes.size();
  for (size_t i = 0; segue && i < texto.size(); ++i)
    if (!m.posicoes[i].entrada && texto[i] != m.posicoes[i].c) segue = false;
  if (segue) {
    for (size_t i = 0; i < texto.size(); ++i)
      if (m.posicoes[i].entrada && texto[i] != m.branco) out.push_back(texto[i]);
    return Utf8Encode(out);
  }
  std::string formatado = FormatWithMask(editMask, shown);
  // Only an empty text formats to itself here. Any other comes back with one character per
  // position and its literals in place, so the second call takes the branch above and the
  // recursion ends.
  return formatado == shown ? shown : TextForField(editMask, formatado);
}

}  // namespace orvex::ui
