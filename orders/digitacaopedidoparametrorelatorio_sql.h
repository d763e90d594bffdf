#pragma once
// Statements of the order print form.
#include <string>
#include <vector>

namespace orvex::pedidos {

// The orders to print: both branches (sales region, sales team) end with
// the marker "/*FILTRO*/" that the order list replaces with its selection.
std::vector<std::string> SqlPedidosRelatorio();
// The items of the order :sequencial_pedido, with their ICMS and IPI
// figures and the registration-problem mark.
std::vector<std::string> SqlItemPedidoRelatorio();
// The printed mark: IMPRESSO = 1 on the orders of :CODIGO_EMPRESA issued on
// :DATA_EMISSAO, by agent, load list, order and load-list region (0: any);
// commits.
std::vector<std::string> SqlPedidoImpresso();

}  // namespace orvex::pedidos
