// Reference behaviour of the order packages the order list calls in SQL.
#include <cmath>

#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

namespace {
double Num(const std::vector<Value>& a, size_t i) {
  return i < a.size() && !a[i].IsNullOrEmpty() ? a[i].AsFloat() : 0.0;
}
}  // namespace

void RegisterPedidoRoutines(db::embedded::RoutineRegistry& registry) {
  // The item's total: a shipped item by what was shipped (weighed weight,
  // or shipped quantity of a unit item), else by what was ordered; two
  // decimals. Arguments: expedido, tipo_unidade_medida, quantidade_peso,
  // valor_unitario, quantidade_expedido, quantidade, peso_medio_estoque,
  // then the product's units and weight, the country, index and currencies.
  registry.Register("ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL", [](RoutineCall& c) {
    const auto& a = c.args;
    bool expedido = Num(a, 0) == 1;
    bool unidade = a.size() > 1 && !a[1].IsNullOrEmpty() && a[1].AsString() == "U";
    double quantidade = Num(a, 5);
    if (expedido) quantidade = unidade ? (Num(a, 4) > 0 ? Num(a, 4) : quantidade)
                                       : (Num(a, 2) > 0 ? Num(a, 2) : quantidade);
    return Value(std::round(quantidade * Num(a, 3) * 100.0) / 100.0);
  });
  // No price of the embedded ERP waits for release; tests replace it.
  registry.Register("ORVEX_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO",
                    [](RoutineCall&) { return Value(0); });
  // Negotiated units of a quantity: one per unit in the reference tables.
  registry.Register("ORVEX_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", [](RoutineCall& c) {
    return c.args.size() > 2 && !c.args[2].IsNullOrEmpty() ? Value(c.args[2].AsFloat()) : Value(0);
  });
}

}  // namespace orvex::erp
