#pragma once
// The bank table's value notation, compiled once at registration and
// evaluated for each slip:
//   Prop            the property's text unchanged
//   X[n]            FormatarCampo(X, n), right-aligned, fill "0"
//   X[n, blank]     right-aligned, fill blank
//   X[n, left]      first n characters, blanks on the right
//   X[n, left, "0"] first n characters, "0" on the right
//   X[W]            width 7, or the length of CodigoCedente when longer
//   first k of X, characters i to j of X, all but last k of X, trimmed(X),
//   len(X), "literal", DV (the module's nosso-número digit), YY (two-digit
//   year of the clock), A + B, Func(args),
//   if C then A else B   with C: A = B, A <> B, A > B (integers),
//                        A in ("x", "y"), C and C
//   keep            leave the caller's text (box texts only)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::bankslips {

class TblTitulo;

namespace expr {

struct Programa;

// A compiled expression; `digito` is the module's own digit rule, which DV
// evaluates.
class Expressao {
public:
  Expressao();
  ~Expressao();
  Expressao(Expressao&&) noexcept;
  Expressao& operator=(Expressao&&) noexcept;

  // Raises Exception naming the text and the position of a syntax error.
  static Expressao Compilar(std::string_view texto);

  bool Vazia() const { return !prog_; }
  // Appends the value to `out`; false when the expression answered `keep`.
  bool Avaliar(const TblTitulo& titulo, const Expressao* digito, std::string& out) const;
  std::string Valor(const TblTitulo& titulo, const Expressao* digito) const;
  // Evaluates n expressions in turn, all before the caller writes any:
  // valores[i] views the i-th text (valid until the next evaluation on this
  // thread), ok[i] is Avaliar's answer.
  static void AvaliarTodas(const Expressao* const* exprs, size_t n, const TblTitulo& titulo,
                           const Expressao* digito, std::string_view* valores, bool* ok);

  // Adds where in a slip the stored texts it reads lie (byte distances from
  // the slip's start), for callers that fetch them ahead.
  void Deslocamentos(std::vector<int32_t>& out) const;

  // The flat program the text compiled to; null for an empty text.
  const Programa* Compilado() const { return prog_.get(); }

private:
  std::unique_ptr<Programa> prog_;
};

}  // namespace expr
}  // namespace orvex::bankslips
