// Reference routines of the fleet package the classic report queries call.
#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

void RegisterImpressao3Routines(db::embedded::RoutineRegistry& registry) {
  // The equipment's (vehicle's) description; null for an unknown or null code.
  registry.Register("ORVEX_FRO.DESCRICAO_EQUIPAMENTO", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value::Null();
    auto st = c.connection.Prepare("SELECT DESCRICAO FROM ORVEX_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :C");
    db::BindList binds{db::Bind{"C", c.args[0]}};
    st->Execute(binds);
    std::vector<Value> row;
    Value descricao = st->Fetch(row) && !row.empty() ? row[0] : Value::Null();
    st->Close();
    return descricao;
  });
}

}  // namespace orvex::erp
