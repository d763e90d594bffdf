// Reference behaviour of the order packages the order list calls in SQL.
#include <cmath>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"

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
  // Every charge species is allowed with every payment condition in the
  // reference tables.
  registry.Register("ORVEX_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA",
                    [](RoutineCall&) { return Value(1); });
  // The customer's company name.
  registry.Register("ORVEX_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value();
    auto st = c.connection.Prepare("SELECT RAZAO_SOCIAL FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C");
    db::BindList binds{db::Bind{"C", c.args[0]}};
    st->Execute(binds);
    std::vector<Value> row;
    Value nome = st->Fetch(row) && !row.empty() ? row[0] : Value();
    st->Close();
    return nome;
  });
  // A due date that falls on a Saturday or a Sunday moves to the Monday
  // (the reference calendar has no holidays). Arguments: company, date.
  registry.Register("ORVEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO", [](RoutineCall& c) {
    if (c.args.size() < 2 || c.args[1].IsNullOrEmpty()) return Value();
    TDateTime d = c.args[1].AsDateTime();
    int dia = DayOfWeek(d);  // 1 Sunday .. 7 Saturday
    if (dia == 7) d = IncDay(d, 2);
    if (dia == 1) d = IncDay(d, 1);
    return Value::FromDate(d);
  });
}

}  // namespace orvex::erp
