#include "erp/erp_database.h"

#include <sqlite3.h>

#include <cmath>

#include "erp/erp_scripts.h"
#include "platform/base/text.h"
#include "platform/db/query.h"

namespace orvex::erp {

using db::Value;
using db::embedded::EmbeddedConnection;
using db::embedded::RoutineCall;

namespace {
constexpr const char* kCompany = "PKG_ORVEX.EMPRESA";
constexpr const char* kNoInsert = "PKG_ORVEX.NO_INSERT";
constexpr const char* kNoUpdate = "PKG_ORVEX.NO_UPDATE";
constexpr const char* kNoDelete = "PKG_ORVEX.NO_DELETE";

// The billing date of a company: in the reference, the session's day (the
// connection's clock without its time). Oracle refuses a call without the
// company code before running anything.
Value DataFaturamento(RoutineCall& c) {
  if (c.args.size() != 1) {
    throw db::EDatabaseError(
        "ORA-06553: PLS-306: wrong number or types of arguments in call to 'DATA_FATURAMENTO'",
        6553);
  }
  if (c.args[0].IsNullOrEmpty()) return Value::Null();
  return Variant::FromDate(std::floor(c.connection.SysDate()));
}
}  // namespace

// The ERP's sessions read and write dates as the library hands them over:
// "dd/mm/yyyy", with the time after it when there is one.
const char* const kErpDateFormat = "DD/MM/YYYY HH24:MI:SS";

namespace {

// What SQLite's planner is told of the order tables: rows per value of each
// leading part of their indexes, as in a plant of 100,000 orders of three
// items (two companies, a hundred customers, orders at their own hours of
// the day). Without it the planner takes ten rows per company and reads a
// whole company to find a day's orders. A customer's orders grow with the
// plant, a day's do not; so do the orders in no load list (cancelled ones
// stay so), which SQLite counts as one list among many: the list index is
// given the rows of that pile, so a day's range wins where there is one and
// the list index still serves where there is none. A new file carries them; ANALYZE on a plant's own file
// writes its real ones over them.
struct IndexShape {
  const char* index;
  const char* stat;  // rows, then rows per value of each leading part
};
const IndexShape kOrderShapes[] = {
    {"sqlite_autoindex_ORVEX_VEN.PEDIDO_1", "100000 1"},
    {"ORVEX_VEN.IX_PEDIDO_EMPRESA_EMISSAO", "100000 50000 2"},
    {"ORVEX_VEN.IX_PEDIDO_EMPRESA_NUMERO", "100000 50000 1"},
    {"ORVEX_VEN.IX_PEDIDO_EMISSAO", "100000 2"},
    {"ORVEX_VEN.IX_PEDIDO_FATURAMENTO", "100000 2"},
    {"ORVEX_VEN.IX_PEDIDO_CLIENTE", "100000 1000"},
    {"ORVEX_VEN.IX_PEDIDO_ROMANEIO", "100000 1000"},
    {"ORVEX_VEN.PK_ITEM_PEDIDO", "300000 1"},
    {"ORVEX_VEN.IX_ITEM_PEDIDO_PEDIDO_PRODUTO", "300000 3 1"},
    {"ORVEX_VEN.IX_ITEM_PEDIDO_LISTA", "300000 3 1 1 1 1 1 1 1 1 1 1"},
};

void WritePlannerShapes(EmbeddedConnection& connection) {
  sqlite3* db = connection.Handle();
  // Makes sqlite_stat1 (the schema table itself has no index to count).
  sqlite3_exec(db, "ANALYZE sqlite_schema", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, ?2 FROM sqlite_schema "
                     "WHERE type = 'index' AND name = ?1",
                     -1, &st, nullptr);
  for (const IndexShape& s : kOrderShapes) {
    sqlite3_bind_text(st, 1, s.index, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, s.stat, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  // Read again by the planner of this connection.
  sqlite3_exec(db, "ANALYZE sqlite_schema", nullptr, nullptr, nullptr);
}

}  // namespace

void LoadSchema(EmbeddedConnection& connection) {
  for (const auto& s : SchemaScripts()) connection.ExecuteScript(s.text);
  WritePlannerShapes(connection);
}

void LoadSampleData(EmbeddedConnection& connection) {
  for (const auto& s : SampleScripts()) connection.ExecuteScript(s.text);
}

std::shared_ptr<EmbeddedConnection> OpenErpDatabase(const db::embedded::EmbeddedOptions& options) {
  RegisterReferenceRoutines();
  auto conn = db::embedded::OpenEmbedded(options);
  auto st = conn->Prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = 'CONFIG_ORVEX'");
  db::BindList none;
  st->Execute(none);
  std::vector<Value> row;
  bool fresh = st->Fetch(row) && row[0].AsInteger() == 0;
  st->Close();
  if (fresh) {
    conn->StartTransaction();
    try {
      LoadSchema(*conn);
      conn->Commit();
    } catch (...) {
      conn->Rollback();
      throw;
    }
  }
  // As the ERP's login leaves its session.
  conn->SetDateFormat(kErpDateFormat);
  return conn;
}

void RegisterReferenceRoutines(db::embedded::RoutineRegistry& registry) {
  // The connection's current company: set by SET_EMPRESA, else none.
  registry.Register("ORVEX.PKG_ORVEX.GET_EMPRESA",
                    [](RoutineCall& c) { return c.connection.GetSessionValue(kCompany); });
  registry.Register("ORVEX.PKG_ORVEX.SET_EMPRESA", [](RoutineCall& c) {
    c.connection.SetSessionValue(kCompany, c.args.empty() ? Value::Null() : c.args[0]);
    return Value::Null();
  });
  // The ERP's session settings, which its login runs.
  registry.Register("ORVEX.SET_NLS_PARAMETERS", [](RoutineCall& c) {
    c.connection.SetDateFormat(kErpDateFormat);
    return Value::Null();
  });
  registry.Register("ORVEX.PKG_ORVEX.GET_NO_INSERT",
                    [](RoutineCall& c) { return c.connection.GetSessionValue(kNoInsert); });
  registry.Register("ORVEX.PKG_ORVEX.GET_NO_UPDATE",
                    [](RoutineCall& c) { return c.connection.GetSessionValue(kNoUpdate); });
  registry.Register("ORVEX.PKG_ORVEX.GET_NO_DELETE",
                    [](RoutineCall& c) { return c.connection.GetSessionValue(kNoDelete); });
  // The digits of a text, in order (null for null).
  registry.Register("ORVEX.SO_NUMERO", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNull()) return Value::Null();
    std::string digits;
    for (char ch : c.args[0].AsString())
      if (ch >= '0' && ch <= '9') digits += ch;
    return digits.empty() ? Value::Null() : Value(digits);
  });
  registry.Register("ORVEX_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", DataFaturamento);
  // The text to show for an error: a user-defined error (ORA-20000 to
  // ORA-20999) shows its own text, anything else as it came.
  registry.Register("ORVEX.PKG_ERRO.MENSAGEM_ERRO", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value::Null();
    std::string m = c.args[0].AsString();
    if (m.size() > 11 && m.rfind("ORA-20", 0) == 0 && m[9] == ':') {
      std::string rest = Trim(m.substr(10));
      auto nl = rest.find('\n');
      if (nl != std::string::npos) rest = TrimRight(rest.substr(0, nl));
      return Value(rest);
    }
    return Value(m);
  });
  RegisterPedidoRoutines(registry);
  RegisterCreditoRoutines(registry);
  RegisterClienteRoutines(registry);
  RegisterAcoesRoutines(registry);
  RegisterRomaneioRoutines(registry);
  RegisterImpressao3Routines(registry);
  RegisterCorteRoutines(registry);
  RegisterLiberacaoRoutines(registry);
  RegisterFechaRoutines(registry);
  RegisterItensRoutines(registry);
}


void SetCurrentCompany(EmbeddedConnection& connection, int company) {
  connection.SetSessionValue(kCompany, Value(company));
}

void SetRights(EmbeddedConnection& connection, bool noInsert, bool noUpdate, bool noDelete) {
  connection.SetSessionValue(kNoInsert, Value(noInsert ? 1 : 0));
  connection.SetSessionValue(kNoUpdate, Value(noUpdate ? 1 : 0));
  connection.SetSessionValue(kNoDelete, Value(noDelete ? 1 : 0));
}

}  // namespace orvex::erp
