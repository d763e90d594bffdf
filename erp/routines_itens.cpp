// Reference behaviour of the stock, quota, weight and commission functions
// the item dialog calls. The embedded ERP keeps no stock: tests register
// their own figures.
#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

void RegisterItensRoutines(db::embedded::RoutineRegistry& registry) {
  // Average weight of a product in the reserved stock: none known.
  // Arguments: product key, company, date, warehouse.
  registry.Register("ORVEX_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", [](RoutineCall&) { return Value(0); });
  // The commission of an item: none. Arguments: order, product, price table.
  registry.Register("ORVEX_VEN.PKG_PEDIDO.COMISSAO", [](RoutineCall&) { return Value(0); });
  // Sales quota left of a product. Arguments: company, product, region,
  // sector, date, FIFO campaign.
  registry.Register("ORVEX_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA",
                    [](RoutineCall&) { return Value(0); });
  // The stock balances of a material per day come with the cut routines.
  // Arguments: warehouse, material, date, shipping date.
  registry.RegisterTable("ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL",
                         {{"CODIGO_PRODUTO", db::FieldType::Float, 0},
                          {"QUANTIDADE_DISPONIVEL", db::FieldType::Float, 0},
                          {"PESO_DISPONIVEL", db::FieldType::Float, 0}},
                         [](RoutineCall&) { return db::embedded::RowSet{}; });
}

}  // namespace orvex::erp
