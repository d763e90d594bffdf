/*
 * Turns order items into the weights, amounts and fixed-width text lines that a payment link
 * shows. For each item, TextoItem derives a quantity in kilograms and a value from the optional
 * fields, formats both through the same mask function, and DescricaoProdutos joins the lines and
 * limits their length. PesoItem applies its own weight rule, and FormataSemSeparador writes a
 * number as bare digits. Everything is computed from the arguments, with no shared state.
 */
#include "integrations/checkout/pedido_checkout.h"

#include <cmath>

#include "platform/base/text.h"

namespace orvex::integrations {

namespace {

// Digits (and an optional sign) with groups of three.
std::string Agrupa(const std::string& digitos, char separador) {
  // A separator goes in wherever the digits left are a multiple of three: "1234567" becomes
  // "1.234.567". FormataMascara passes digits only and adds the minus afterwards.
  std::string r;
  const size_t n = digitos.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) r.push_back(separador);
    r.push_back(digitos[i]);
  }
  return r;
}

// Oracle-style TO_CHAR of a "9G999D000"-like mask: blanks for the leading
// nines, a sign position, the NLS separators (',' decimal, '.' group) and
// an optional currency symbol floating before the digits.
std::string FormataMascara(double valor, int digitosInteiros, int casas, int larguraMascara,
                           const std::string& moeda = {}) {
  const double escala = std::pow(10.0, casas);
  // Rounding the scaled value before splitting lets the carry reach the integer part: 0.9996 with
  // three places gives 1000 units, hence "1,000".
  const long long unidades = std::llround(std::fabs(valor) * escala);
  const long long inteiro = unidades / static_cast<long long>(escala);
  const long long fracao = unidades % static_cast<long long>(escala);
  std::string inteiros = inteiro == 0 ? std::string() : std::to_string(inteiro);
  const int largura = 1 + larguraMascara + (moeda.empty() ? 0 : 10);
  // Too many integer digits fill the field with '#' instead of cutting the number: 10000 with four
  // digits allowed and a mask width of 9 gives ten '#'.
  if (static_cast<int>(inteiros.size()) > digitosInteiros) return std::string(largura, '#');
  std::string decimais = std::to_string(fracao);
  // Restores the zeros lost by to_string, so 5 units at three places read "005". casas must be at
  // least 1, or the subtraction wraps around.
  decimais.insert(0, static_cast<size_t>(casas) - decimais.size(), '0');
  std::string corpo = moeda + Agrupa(inteiros, '.') + "," + decimais;
  if (valor < 0 && unidades != 0) corpo.insert(corpo.begin(), '-');
  return PadLeft(corpo, static_cast<size_t>(largura));
}

double Ou0(const std::optional<double>& v) { return v.value_or(0.0); }
// Zero counts as not filled in, so callers move on to their fallback just as for a missing value.
bool Preenchido(const std::optional<double>& v) { return v && *v != 0.0; }

double PesoMedio(const ItemPedidoCheckout& i) {
  // A stock average that is present wins even when it is zero; pesoLiquido serves only when it is
  // absent.
  if (i.pesoMedioEstoque) return *i.pesoMedioEstoque;
  return Ou0(i.pesoLiquido);
}

bool Expedido(const ItemPedidoCheckout& i) { return i.expedido && *i.expedido == 1.0; }
bool PorUnidade(const ItemPedidoCheckout& i) { return i.tipoUnidadeMedida == "U"; }

double QuantidadeKg(const ItemPedidoCheckout& i) {
  if (Expedido(i) && i.embalagem == "L")
    return Preenchido(i.quantidadePeso) ? *i.quantidadePeso : Ou0(i.quantidade);
  if (PorUnidade(i)) return Ou0(i.quantidade) * PesoMedio(i);
  return Ou0(i.quantidade);
}

// Picks the quantity that the unit price refers to. With KG pricing, a unit item not yet shipped
// is converted to weight: 3 units of 2.5 at 10.00 give 7.5 * 10 = 75.00. A shipped item uses its
// recorded weight, or its shipped count when priced by another unit, and falls back if that is
// missing or zero.
double ValorItem(const ItemPedidoCheckout& i) {
  const std::string unidadePeso =
      !i.codigoUnidadePeso.empty() ? i.codigoUnidadePeso : i.codigoUnidadeMedida;
  const bool kg = unidadePeso == "KG";
  const double unitario = Ou0(i.valorUnitario);
  double quantidade;
  if (Expedido(i)) {
    if (PorUnidade(i) && kg)
      quantidade = Preenchido(i.quantidadePeso) ? *i.quantidadePeso : Ou0(i.quantidade) * PesoMedio(i);
    else if (PorUnidade(i))
      quantidade = Preenchido(i.quantidadeExpedido) ? *i.quantidadeExpedido : Ou0(i.quantidade);
    else
      quantidade = Preenchido(i.quantidadePeso) ? *i.quantidadePeso : Ou0(i.quantidade);
  } else if (PorUnidade(i) && kg) {
    quantidade = Ou0(i.quantidade) * PesoMedio(i);
  } else {
    quantidade = Ou0(i.quantidade);
  }
  return quantidade * unitario;
}

}  // namespace

std::string FormataSemSeparador(double valor, int casas) {
  const double escala = std::pow(10.0, casas);
  const long long unidades = std::llround(std::fabs(valor) * escala);
  const long long inteiro = unidades / static_cast<long long>(escala);
  std::string decimais = std::to_string(unidades % static_cast<long long>(escala));
  decimais.insert(0, static_cast<size_t>(casas) - decimais.size(), '0');
  std::string r = (inteiro == 0 ? std::string() : std::to_string(inteiro)) + decimais;
  // The sign depends on the rounded units, so -0.001 at two places gives "00" and -1.5 gives
  // "-150".
  if (valor < 0 && unidades != 0) r.insert(r.begin(), '-');
  return r;
}

// Uses the recorded weight of any shipped item, whereas QuantidadeKg asks for embalagem "L" too.
// For 3 shipped units averaging 2.5 and weighed at 7.2, packed otherwise, this gives 7.2 and
// QuantidadeKg 7.5.
double PesoItem(const ItemPedidoCheckout& i) {
  if (Expedido(i)) return Preenchido(i.quantidadePeso) ? *i.quantidadePeso : Ou0(i.quantidade);
  if (PorUnidade(i)) return Ou0(i.quantidade) * PesoMedio(i);
  return Ou0(i.quantidade);
}

std::string TextoItem(const ItemPedidoCheckout& i) {
  const double valor = std::round(ValorItem(i) * 100.0) / 100.0;
  return PadRight(Copy(i.descricao, 1, 20), 20) + " - " + FormataMascara(QuantidadeKg(i), 4, 3, 9) +
         "(KG) - " + FormataMascara(valor, 6, 2, 10, "R$") + "|";
}

std::string DescricaoProdutos(const std::vector<ItemPedidoCheckout>& itens) {
  std::string juntos;
  for (size_t k = 0; k < itens.size(); ++k) {
    if (k > 0) juntos += ",";
    juntos += TextoItem(itens[k]);
  }
  // The cut comes before the replacement, so the joining commas count towards the 512 and the last
  // line may end midway.
  return StringReplace(Copy(juntos, 1, 512), "|,", "|");
}

}  // namespace orvex::integrations
