#pragma once
// The embedded backend: SQLite running the library's Oracle text. All schemas
// are in one database file, table T of schema S named "S.T" there (ORVEX's
// tables keep their names), so a commit over schemas is atomic and views may
// join them. DATE values are stored as
// day numbers (TDateTime), each distinct statement text is translated once
// and its prepared statements reused. A construct the translator does not
// know fails with an error naming it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/driver.h"
#include "platform/db/embedded/routines.h"

struct sqlite3;

namespace orvex::db::embedded {

// The schemas every embedded database has. ORVEX is the main database.
const std::vector<std::string>& DefaultSchemas();

struct EmbeddedOptions {
  // Database file; empty or ":memory:" for a private in-memory database.
  std::string path;
  std::vector<std::string> schemas = DefaultSchemas();
  int busyTimeoutMs = 5000;
  std::string user = "ORVEX";  // USER
  int uid = 1;                 // UID
  // SYS_CONTEXT('USERENV', name) answers that replace the connection's own
  // (upper-case names: SERVER_HOST, HOST, DB_NAME, OS_USER, ...).
  std::map<std::string, std::string> userEnv;
};

class EmbeddedConnection;

// Anonymous PL/SQL blocks: a statement whose text (after blanks and comments)
// starts with BEGIN or DECLARE goes to the registered block runner.
struct BlockContext {
  EmbeddedConnection& connection;  // runs single statements (Prepare) and routines (Routines())
  const std::string& text;         // the block as the library wrote it
  BindList& binds;                 // in / out binds, by name
  int64_t rowsAffected = 0;        // what the block reports as rows processed
};
using BlockRunner = std::function<void(BlockContext&)>;

class EmbeddedConnection : public Connection {
public:
  explicit EmbeddedConnection(EmbeddedOptions options = {});
  ~EmbeddedConnection() override;

  std::unique_ptr<Statement> Prepare(const std::string& sql) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  std::string Kind() const override { return "embedded"; }
  // Another connection to the same file, as the given user (the file has no
  // passwords: a login check proves them on the connection), with this one's
  // clock, routines and role passwords. A private in-memory database has
  // none.
  std::shared_ptr<Connection> OpenAnother(const SignIn& signIn) const override;

  // Runs a script of statements separated by ';' at line ends (the schema
  // files); each statement goes through the same translation.
  void ExecuteScript(const std::string& script);
  void ExecuteScriptFile(const std::string& path);

  // Injectable clock (SYSDATE) and identity (USER, UID).
  void SetClock(std::function<TDateTime()> clock);
  TDateTime SysDate() const;
  void SetUser(const std::string& user, int uid);
  const std::string& User() const;
  int Uid() const;

  // The session's NLS_DATE_FORMAT (as ALTER SESSION SET NLS_DATE_FORMAT sets
  // it; ORA-01821 for a format that is not one): how a DATE used as text is
  // written and a text used as a DATE is read.
  void SetDateFormat(const std::string& format);
  const std::string& DateFormat() const;

  // Per-connection package state of the reference routines (the current
  // company of PKG_ORVEX, for instance), by name.
  Value GetSessionValue(const std::string& name) const;
  void SetSessionValue(const std::string& name, const Value& value);

  // Routines: the global registry unless replaced for this connection.
  RoutineRegistry& Routines() const;
  void SetRoutines(std::shared_ptr<RoutineRegistry> registry);

  // Role passwords checked by SET ROLE ... IDENTIFIED BY (none set: accepted).
  void SetRolePassword(const std::string& role, const std::string& password);
  const std::string& ActiveRole() const;

  // The block runner for every embedded connection (set by the PL/SQL layer).
  static void SetBlockRunner(BlockRunner runner);
  static bool HasBlockRunner();

  // The statement text the translator makes of an Oracle text (tests, errors).
  std::string Translate(const std::string& oracleSql);

  sqlite3* Handle() const;
  // Table T of schema S in the database file: "S.T" (ORVEX's: T), for
  // statements that go to the handle itself.
  std::string FileTableName(const std::string& schema, const std::string& table) const;
  // A table's columns (upper-case names) and declared types; none when the
  // schema or the table is unknown.
  std::vector<std::pair<std::string, std::string>> TableColumns(const std::string& schema, const std::string& table);
  const EmbeddedOptions& Options() const;

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

// Opens an embedded connection, loads the schema scripts in `schemaDir`
// (*.sql in name order) when the database is new, and returns it.
std::shared_ptr<EmbeddedConnection> OpenEmbedded(const EmbeddedOptions& options);

// For a process whose first SQLite use is ours (the demo host, benchmarks):
// SQLite then keeps no memory statistics, a mutex and two counters less on
// every allocation. False, and nothing changed, once SQLite is initialized
// (a host that opened a database of its own first); sqlite3_memory_used()
// reads 0 afterwards, so a process that measures with it leaves this out.
bool SkipSqliteMemoryStatistics();

// Registers the "EMBEDDED" connector for Database::Open (parameter "PATH").
void RegisterEmbeddedConnector();

}  // namespace orvex::db::embedded
