// Reference behaviour of the routines the price release and its sheet call:
// the companies a user may work for and a table's minimum price.
#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

namespace {

Value Primeiro(RoutineCall& c, const std::string& sql, db::BindList binds) {
  auto st = c.connection.Prepare(sql);
  st->Execute(binds);
  std::vector<Value> row;
  Value v = st->Fetch(row) && !row.empty() ? row[0] : Value::Null();
  st->Close();
  return v;
}

}  // namespace

void RegisterLiberacaoRoutines(db::embedded::RoutineRegistry& registry) {
  // 1 for a company the session may work for (ORVEX.EMPRESAS_PERMITIDAS), else 0.
  registry.Register("ORVEX.PERMISSAO_EMPRESA", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value(int64_t{0});
    Value n = Primeiro(c, "SELECT COUNT(*) FROM ORVEX.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :E",
                       {db::Bind{"E", c.args[0]}});
    return Value(int64_t{n.AsInteger() > 0 ? 1 : 0});
  });
  // The table's minimum price of a product: (table, product, company,
  // customer, condition, date, line, region[, agent]). The reference takes
  // the product's price item of the table for the condition (or one without
  // a condition), else the table view's price; 0 when the table has none.
  registry.Register("ORVEX_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", [](RoutineCall& c) {
    if (c.args.size() != 8 && c.args.size() != 9)
      throw db::EDatabaseError("ORA-06550: PLS-00306: wrong number or types of arguments in call to '" +
                                   c.name + "'",
                               6550);
    Value condicao = c.args[4].IsNullOrEmpty() ? Value(int64_t{0}) : c.args[4];
    Value item = Primeiro(c,
                          "SELECT PRECO FROM ORVEX_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :T "
                          "AND SEQUENCIAL_PRODUTO = :P AND (SEQUENCIAL_CONDICAO_PAGAMENTO = :C "
                          "OR SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL) "
                          "ORDER BY SEQUENCIAL_CONDICAO_PAGAMENTO DESC",
                          {db::Bind{"T", c.args[0]}, db::Bind{"P", c.args[1]}, db::Bind{"C", condicao}});
    if (!item.IsNullOrEmpty()) return item;
    Value vista = Primeiro(c,
                           "SELECT PRECO FROM ORVEX_VEN.V_TABELA_PRECO_VARIACAO "
                           "WHERE SEQUENCIAL_TABELA_PRECO = :T AND SEQUENCIAL_PRODUTO = :P",
                           {db::Bind{"T", c.args[0]}, db::Bind{"P", c.args[1]}});
    return vista.IsNullOrEmpty() ? Value(0.0) : vista;
  });
}

}  // namespace orvex::erp
