// Reference behaviour of the order life-cycle procedures the order list's
// actions call: cancelling an order and moving it to another company.
#include <map>

#include "erp/erp_database.h"
#include "platform/base/text.h"

namespace orvex::erp {

using db::Value;
using db::embedded::EmbeddedConnection;
using db::embedded::RoutineCall;

namespace {

Value Arg(const RoutineCall& c, size_t i) { return i < c.args.size() ? c.args[i] : Value::Null(); }

void Executa(EmbeddedConnection& conn, const std::string& sql, db::BindList binds) {
  auto st = conn.Prepare(sql);
  st->Execute(binds);
  st->Close();
}

Value Escalar(EmbeddedConnection& conn, const std::string& sql, db::BindList binds) {
  auto st = conn.Prepare(sql);
  st->Execute(binds);
  std::vector<Value> row;
  Value v = st->Fetch(row) && !row.empty() ? row[0] : Value::Null();
  st->Close();
  return v;
}

// Copies the rows of `table` that `where` selects, every column as it is
// but those of `overrides`; `key`, when given, takes the next free number
// of that column for each copy.
void CopiaLinhas(EmbeddedConnection& conn, const std::string& table, const std::string& where,
                 db::BindList binds, const std::map<std::string, Value>& overrides,
                 const std::string& key = {}) {
  auto st = conn.Prepare("SELECT * FROM " + table + " WHERE " + where);
  st->Execute(binds);
  std::vector<std::string> cols;
  for (const auto& c : st->Columns()) cols.push_back(UpperCase(c.name));
  std::vector<std::vector<Value>> rows;
  for (std::vector<Value> row; st->Fetch(row);) rows.push_back(row);
  st->Close();
  for (auto& row : rows) {
    std::string names, values;
    db::BindList insert;
    for (size_t i = 0; i < cols.size(); ++i) {
      Value v = row[i];
      if (auto it = overrides.find(cols[i]); it != overrides.end()) v = it->second;
      if (cols[i] == key)
        v = Value(Escalar(conn, "SELECT NVL(MAX(" + key + "), 0) + 1 FROM " + table, {}).AsFloat());
      names += (i ? ", " : "") + cols[i];
      values += (i ? ", :" : ":") + cols[i];
      insert.push_back(db::Bind{cols[i], v});
    }
    Executa(conn, "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")", insert);
  }
}

}  // namespace

void RegisterAcoesRoutines(db::embedded::RoutineRegistry& registry) {
  // Cancels the order: situation 'C' with the date, reason and user.
  // Arguments: sequencial_pedido, data, sequencial_motivo.
  registry.Register("ORVEX_VEN.PKG_PEDIDO.CANCELAR", [](RoutineCall& c) {
    Executa(c.connection,
            "UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = :D, "
            "SEQUENCIAL_MOTIVO_CANCELAMENTO = :M, USUARIO_CANCELAMENTO = USER WHERE SEQUENCIAL_PEDIDO = :S",
            {db::Bind{"D", Arg(c, 1), db::FieldType::DateTime}, db::Bind{"M", Arg(c, 2)},
             db::Bind{"S", Arg(c, 0)}});
    return Value::Null();
  });
  // Moves the order to another company: a copy under a new key in the
  // destination, with the same number, the origin company and the
  // situation it had there; its items copied; the order itself cancelled
  // in the origin. Arguments: sequencial_pedido_origem, codigo_empresa_destino.
  registry.Register("ORVEX_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA", [](RoutineCall& c) {
    auto& conn = c.connection;
    const Value origem = Arg(c, 0);
    auto st = conn.Prepare("SELECT CODIGO_EMPRESA, SITUACAO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :S");
    db::BindList b{db::Bind{"S", origem}};
    st->Execute(b);
    std::vector<Value> row;
    if (!st->Fetch(row)) throw db::EDatabaseError("ORA-20001: Pedido não encontrado.", 20001);
    st->Close();
    const Value empresa = row[0], situacao = row[1];
    const Value novo(Escalar(conn, "SELECT NVL(MAX(SEQUENCIAL_PEDIDO), 0) + 1 FROM ORVEX_VEN.PEDIDO", {}).AsFloat());
    CopiaLinhas(conn, "ORVEX_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = :S", {db::Bind{"S", origem}},
                {{"SEQUENCIAL_PEDIDO", novo},
                 {"CODIGO_EMPRESA", Arg(c, 1)},
                 {"CODIGO_EMPRESA_MOVIDO", empresa},
                 {"SITUACAO_MOVIDO", situacao}});
    CopiaLinhas(conn, "ORVEX_VEN.ITEM_PEDIDO", "SEQUENCIAL_PEDIDO = :S", {db::Bind{"S", origem}},
                {{"SEQUENCIAL_PEDIDO", novo}}, "SEQUENCIAL_ITEM_PEDIDO");
    Executa(conn,
            "UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, "
            "USUARIO_CANCELAMENTO = USER WHERE SEQUENCIAL_PEDIDO = :S",
            {db::Bind{"S", origem}});
    return Value::Null();
  });
}

}  // namespace orvex::erp
