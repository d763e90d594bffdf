#include "integrations/checkout/pedido_checkout.h"

#include <gtest/gtest.h>

namespace orvex::integrations {
namespace {

TEST(CheckoutPedido, AmountsAsDigits) {
  struct Caso { double valor; int casas; const char* texto; } casos[] = {
      {1234.5, 2, "123450"}, {0, 2, "00"}, {0.5, 2, "50"}, {0.05, 2, "05"},
      {100, 2, "10000"}, {987654321.99, 2, "98765432199"}, {22.5, 3, "22500"},
      {0, 3, "000"}, {0.0125, 3, "013"}, {-3.1, 2, "-310"},
  };
  for (const auto& c : casos) EXPECT_EQ(FormataSemSeparador(c.valor, c.casas), c.texto) << c.valor;
}

ItemPedidoCheckout Item() {
  ItemPedidoCheckout i;
  i.descricao = "PRODUTO";
  i.quantidade = 10;
  i.valorUnitario = 2;
  return i;
}

TEST(CheckoutPedido, WeightRules) {
  ItemPedidoCheckout expedido = Item();
  expedido.expedido = 1;
  expedido.quantidadePeso = 9.5;
  EXPECT_DOUBLE_EQ(PesoItem(expedido), 9.5);
  expedido.quantidadePeso = 0;  // 0 counts as none
  EXPECT_DOUBLE_EQ(PesoItem(expedido), 10);

  ItemPedidoCheckout unidade = Item();
  unidade.tipoUnidadeMedida = "U";
  unidade.pesoLiquido = 0.5;
  EXPECT_DOUBLE_EQ(PesoItem(unidade), 5);
  unidade.pesoMedioEstoque = 0.8;  // the item's average weight comes first
  EXPECT_DOUBLE_EQ(PesoItem(unidade), 8);
  unidade.pesoMedioEstoque.reset();
  unidade.pesoLiquido.reset();
  EXPECT_DOUBLE_EQ(PesoItem(unidade), 0);

  ItemPedidoCheckout outro = Item();
  outro.quantidade.reset();
  EXPECT_DOUBLE_EQ(PesoItem(outro), 0);
}

TEST(CheckoutPedido, ItemLines) {
  // Not shipped, sold by weight: 12.5 kg at 50.
  ItemPedidoCheckout a = Item();
  a.descricao = "PICANHA BOVINA RESFRIADA KG";
  a.quantidade = 12.5;
  a.valorUnitario = 50;
  EXPECT_EQ(TextoItem(a), "PICANHA BOVINA RESFR -     12,500(KG) - " + std::string(13, ' ') + "R$625,00|");

  // Shipped by unit in another packing: kilograms by the unit rule, value by
  // the kilo rule (no weighed quantity: quantity times the product's weight).
  ItemPedidoCheckout b = Item();
  b.descricao = "LINGUICA";
  b.expedido = 1;
  b.embalagem = "C";
  b.tipoUnidadeMedida = "U";
  b.quantidadePeso = 0;
  b.quantidadeExpedido = 9;
  b.pesoLiquido = 0.5;
  b.codigoUnidadeMedida = "KG";
  b.valorUnitario = 20;
  EXPECT_EQ(TextoItem(b), "LINGUICA             -      5,000(KG) - " + std::string(13, ' ') + "R$100,00|");

  // Same item in another weight unit: the shipped quantity prices it.
  b.codigoUnidadePeso = "CX";
  EXPECT_EQ(TextoItem(b), "LINGUICA             -      5,000(KG) - " + std::string(13, ' ') + "R$180,00|");

  // Shipped and packed by weight: the weighed quantity, thousands grouped.
  ItemPedidoCheckout c = Item();
  c.expedido = 1;
  c.embalagem = "L";
  c.quantidadePeso = 1234.5678;
  c.valorUnitario = 100;
  EXPECT_EQ(TextoItem(c), "PRODUTO              -  1.234,568(KG) - " + std::string(9, ' ') + "R$123.456,78|");
  // Beyond the mask's digits the field is filled with '#', as the database does.
  c.valorUnitario = 1000;
  EXPECT_EQ(TextoItem(c), "PRODUTO              -  1.234,568(KG) - " + std::string(21, '#') + "|");
}

TEST(CheckoutPedido, DescriptionJoinsCutsAndDropsSeparators) {
  ItemPedidoCheckout a = Item();
  a.descricao = "A";
  const std::string linha = TextoItem(a);
  ASSERT_EQ(linha.size(), 62u);
  EXPECT_EQ(DescricaoProdutos({}), "");
  EXPECT_EQ(DescricaoProdutos({a, a}), linha + linha);
  // Nine lines and their commas pass 512 characters: the cut comes first.
  std::vector<ItemPedidoCheckout> nove(9, a);
  std::string juntos;
  for (int k = 0; k < 9; ++k) juntos += (k ? "," : "") + linha;
  std::string esperado = juntos.substr(0, 512);
  std::string semVirgulas;
  for (size_t k = 0; k < esperado.size(); ++k)
    if (!(esperado[k] == ',' && k > 0 && esperado[k - 1] == '|')) semVirgulas.push_back(esperado[k]);
  EXPECT_EQ(DescricaoProdutos(nove), semVirgulas);
  EXPECT_EQ(DescricaoProdutos(nove).size(), 512u - 8u);
}

}  // namespace
}  // namespace orvex::integrations
