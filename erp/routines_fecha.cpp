// Reference behaviour of the order-closing procedures: the database's own
// validation accepts every order, and the distribution generators make no
// child orders on the demo plant; undoing a distribution removes the child
// orders of the key.
#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

namespace {

Value Arg(const RoutineCall& c, size_t i) { return i < c.args.size() ? c.args[i] : Value::Null(); }

}  // namespace

void RegisterFechaRoutines(db::embedded::RoutineRegistry& registry) {
  // The card checkout's order package. The amount to pre-authorise: the
  // order's items at their unit price (null for an order without items).
  registry.Register("ORVEX_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", [](RoutineCall& c) {
    auto st = c.connection.Prepare(
        "SELECT SUM(QUANTIDADE * VALOR_UNITARIO) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :S");
    db::BindList binds{db::Bind{"S", Arg(c, 0)}};
    st->Execute(binds);
    std::vector<Value> row;
    Value v = st->Fetch(row) && !row.empty() ? row[0] : Value::Null();
    st->Close();
    return v;
  });
  // The pre-authorisation margin and the link's notification: kept by the
  // ERP outside the tables the library reads.
  for (const char* nome : {"ORVEX_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO",
                           "ORVEX_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO"})
    registry.Register(nome, [](RoutineCall&) { return Value::Null(); });
  // Null: the order may be closed; otherwise the reason.
  registry.Register("ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", [](RoutineCall&) { return Value::Null(); });
  for (const char* nome : {"ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE",
                           "ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO"})
    registry.Register(nome, [](RoutineCall&) { return Value::Null(); });
  registry.Register("ORVEX_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", [](RoutineCall& c) {
    db::BindList binds{db::Bind{"S", Arg(c, 0)}};
    for (const char* sql :
         {"DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
          "(SELECT SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :S)",
          "DELETE FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :S"}) {
      auto st = c.connection.Prepare(sql);
      st->Execute(binds);
      st->Close();
    }
    return Value::Null();
  });
}

}  // namespace orvex::erp
