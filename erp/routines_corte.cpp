// Reference behaviour of the packages the cut forms call: the replication
// mode switches (recorded, so that tests can see their order) and the stock
// available for production.
#include <mutex>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

namespace {

std::mutex& RplMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& RplLog() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace

void RecordRplCall(const std::string& name) {
  std::lock_guard<std::mutex> lock(RplMutex());
  RplLog().push_back(name);
}

std::vector<std::string> RplCalls() {
  std::lock_guard<std::mutex> lock(RplMutex());
  return RplLog();
}

void ClearRplCalls() {
  std::lock_guard<std::mutex> lock(RplMutex());
  RplLog().clear();
}

void RegisterCorteRoutines(db::embedded::RoutineRegistry& registry) {
  // The embedded ERP replicates nothing: the switches are only recorded.
  for (const char* f : {"ENABLE_REPLICATION_MODE", "DISABLE_REPLICATION_MODE"}) {
    std::string nome = f;
    registry.Register(std::string("ORVEX.PKG_RPL.") + f, [nome](RoutineCall&) {
      RecordRplCall(nome);
      return Value::Null();
    });
  }
  // One row per product of the material with stock on that day at the
  // company, named by both its keys (the cut list joins one, the item
  // dialog the other). Arguments: company, stock place (0 every place), material, day.
  registry.RegisterTable(
      "ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
      {{"SEQUENCIAL_PRODUTO", db::FieldType::Float, 0},
       {"QTDE_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0},
       {"PESO_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0},
       {"CODIGO_PRODUTO", db::FieldType::Float, 0}},
      [](RoutineCall& c) {
        db::embedded::RowSet r;
        if (c.args.size() < 4 || c.args[0].IsNullOrEmpty() || c.args[2].IsNullOrEmpty() || c.args[3].IsNullOrEmpty())
          return r;
        auto st = c.connection.Prepare(
            "SELECT S.SEQUENCIAL_PRODUTO, SUM(S.QTDE_DISPONIVEL_PRODUCAO), SUM(S.PESO_DISPONIVEL_PRODUCAO),"
            "       P.CODIGO_PRODUTO"
            "  FROM ORVEX_MAT.SALDO_DISPONIVEL_PRODUCAO S, ORVEX_VEN.PRODUTO P"
            " WHERE P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO AND S.CODIGO_EMPRESA = :E"
            "   AND P.CODIGO_MATERIAL = :M AND TRUNC(S.DATA) = TRUNC(:D)"
            " GROUP BY S.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO ORDER BY S.SEQUENCIAL_PRODUTO");
        Value dia = c.args[3];
        db::BindList binds{db::Bind{"E", c.args[0]}, db::Bind{"M", c.args[2]}, db::Bind{"D", dia}};
        st->Execute(binds);
        std::vector<Value> row;
        while (st->Fetch(row)) r.rows.push_back(row);
        st->Close();
        return r;
      });
}

}  // namespace orvex::erp
