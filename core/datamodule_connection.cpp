/*
 * Runs the SQL that ties the module to its database session. One path takes the parameters the
 * host left in a table and swaps them into a database that keeps its open connection. The other
 * prepares a newly opened connection: role first, then NLS settings, then company.
 */
#include "core/datamodule_connection.h"

#include "core/role_password.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/query.h"

namespace orvex {

namespace {

constexpr const char* kDatabaseName = "Data_Base";
constexpr const char* kMarker = "*BDE*";

void ExecOnDataBase(const std::string& sql) {
  db::Query q(kDatabaseName);
  q.SQL().Add(sql);
  q.ExecSQL();
}

void ExecSetEmpresa(double empresa) {
  db::Query q(kDatabaseName);
  q.SQL().Add("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}

}  // namespace

std::string RetornaParametrosBDE() {
  StringList lines;
  db::Query q(kDatabaseName);
  q.SQL().Add("select * from orvex.orvex_session where name like '*BDE*%' order by n_value");
  q.Open();
  while (!q.Eof()) {
    // A row named "*BDE*LANGUAGE" with value 2 becomes "LANGUAGE=2".
    std::string name = StringReplace(q.FieldByName("NAME").AsString(), kMarker, "", true, false);
    lines.Add(name + "=" + q.FieldByName("C_VALUE").AsString());
    q.Next();
  }
  // The same query object is reused for the delete, so the select is closed and its text cleared
  // first.
  q.Close();
  q.SQL().Clear();
  // Every hand-over row goes, read or not.
  q.SQL().Add("delete orvex.orvex_session where name like '*BDE*%'");
  q.ExecSQL();
  return lines.Text();
}

int IdiomaDosParametros(const StringList& params) {
  int64_t language = StrToIntDef(params.Values("LANGUAGE"), 1);
  // The range is checked before narrowing: 3000000000 gives 1 instead of a wrapped number.
  return language < INT32_MIN || language > INT32_MAX ? 1 : static_cast<int>(language);
}

int TrocaParametrosHost(db::Database& database1) {
  // Read before anything is changed, so an exception here leaves database1 as it was.
  std::string text = RetornaParametrosBDE();
  // This shared pointer keeps the connection alive while database1 lets go of it.
  std::shared_ptr<db::Connection> host = database1.SharedConnection();
  database1.ReleaseConnection();
  database1.Params().SetText(text);
  if (host) database1.AdoptConnection(host);
  return IdiomaDosParametros(database1.Params());
}

void Database1AfterConnect(db::Database& sender) {
  const std::string password = RoleOrvexUserPassword();
  try {
    ExecOnDataBase(SetRoleStatement(password));
  } catch (const db::EDatabaseError& e) {
    // The statement held the password: keep it out of what is shown.
    throw db::EDatabaseError(StringReplace(MessageOf(e), password, "***"), e.NativeCode(), e.SqlState());
  }
  ExecOnDataBase("BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
  double empresa = 1;
  // The reset gives company 1 whatever a failed parse left in the variable.
  if (!TryStrToFloat(sender.Params().Values("DEFAULT COMPANY"), empresa)) empresa = 1;
  ExecSetEmpresa(empresa);
}

void SetEmpresa(double empresa) { ExecSetEmpresa(empresa); }

}  // namespace orvex
