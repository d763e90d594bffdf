/*
 * Stateless helpers that build a new result from their arguments, apart from the temporary
 * directory, which is asked of the platform.
 */
#include "core/u_orvex_util.h"

#include "platform/base/platform_os.h"
#include "platform/base/text.h"

namespace orvex {

std::string SubstituiTexto(const std::string& texto, const std::string& antigo,
                           const std::string& novo) {
  // An empty search text would match at every position without moving pos forward, so the loop
  // would never end.
  if (antigo.empty()) return texto;
  std::string out;
  size_t pos = 0;
  // The search resumes after the match in the source text, so inserted text is not searched again:
  // "aaa" with "aa" replaced by "a" gives "aa".
  for (size_t at; (at = texto.find(antigo, pos)) != std::string::npos; pos = at + antigo.size()) {
    out.append(texto, pos, at - pos);
    out += novo;
  }
  out.append(texto, pos, std::string::npos);
  return out;
}

std::string RemoveQuebrasLinha(const std::string& texto) {
  std::string out;
  for (const std::string& linha : SplitLines(texto)) {
    out += Trim(linha);
    // Added even after an empty line, so inner runs of spaces can remain; the one after the last
    // line is cut below.
    out += ' ';
  }
  size_t b = 0, e = out.size();
  while (b < e && out[b] == ' ') ++b;
  while (e > b && out[e - 1] == ' ') --e;
  return out.substr(b, e - b);
}

// Both values are evaluated by the caller before the choice is made.
Variant IfThenVariant(const Variant& condicao, const Variant& seVerdadeiro,
                      const Variant& seFalso) {
  return condicao.AsBoolean() ? seVerdadeiro : seFalso;
}

int ArredondaValor(Currency valor) {
  const int64_t n = valor.Trunc();
  const int64_t frac = valor.Raw() - n * Currency::kScale;
  // A remainder of 5000 raw units goes up, 4999 stays at n.
  return static_cast<int>(frac >= 5000 ? n + 1 : n);
}

std::string RetornaDiretorioTemporario() { return TemporaryDirectory(); }

}  // namespace orvex
