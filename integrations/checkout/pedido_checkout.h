#pragma once
// What the payment link says of an order: amounts and weight as digits, and
// the product lines of its description.
#include <optional>
#include <string>
#include <vector>

namespace orvex::integrations {

// Amount as the service takes it: the value times 10^casas as digits, no
// separator, no leading zero of the integer part ("fm999G999G999D00" with the
// separators dropped: 1234.5 -> "123450", 0 -> "00").
std::string FormataSemSeparador(double valor, int casas);

// One item line of the link's description and the order weight rules.
struct ItemPedidoCheckout {
  std::optional<double> expedido, quantidade, quantidadePeso, quantidadeExpedido,
      pesoMedioEstoque, valorUnitario, pesoLiquido;
  std::string embalagem, tipoUnidadeMedida, descricao, codigoUnidadePeso, codigoUnidadeMedida;
};
double PesoItem(const ItemPedidoCheckout& item);
std::string TextoItem(const ItemPedidoCheckout& item);
std::string DescricaoProdutos(const std::vector<ItemPedidoCheckout>& itens);

}  // namespace orvex::integrations
