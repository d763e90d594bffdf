// Reference behaviour of the customer package routines the order header's
// delivery place reads.
#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

void RegisterClienteRoutines(db::embedded::RoutineRegistry& registry) {
  // The delivery place as one line: street, number, district, city/UF; the
  // customer's own address for place 0 (or none). Arguments: customer, place.
  registry.Register("ORVEX_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value();
    bool local = c.args.size() > 1 && !c.args[1].IsNullOrEmpty() && c.args[1].AsFloat() != 0;
    auto st = c.connection.Prepare(
        local ? "SELECT ENDERECO || ', ' || NUMERO || ' - ' || BAIRRO || ' - ' || CIDADE || '/' || UF "
                "FROM ORVEX_FIN.LOCAL_ENTREGA WHERE CODIGO_CLIENTE = :C AND SEQUENCIAL_LOCAL_ENTREGA = :L"
              : "SELECT ENDERECO || ', ' || NUMERO || ' - ' || BAIRRO || ' - ' || CIDADE || '/' || UF "
                "FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C");
    db::BindList binds{db::Bind{"C", c.args[0]}};
    if (local) binds.push_back(db::Bind{"L", c.args[1]});
    st->Execute(binds);
    std::vector<Value> row;
    Value linha = st->Fetch(row) && !row.empty() ? row[0] : Value();
    st->Close();
    return linha;
  });
}

}  // namespace orvex::erp
