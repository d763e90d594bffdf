#pragma once
// Statements of the order print form.
#include <string>
#include <vector>

namespace orvex::pedidos {

// The orders to print: both branches (sales region, sales team) end with
// the marker "/*FILTRO*/" that the order list replaces with its selection.
std::vector<std::string> SqlPedidosRelatorio();
// The items of the order :sequencial_pedido.
std::vector<std::string> SqlItemPedidoRelatorio();

}  // namespace orvex::pedidos
