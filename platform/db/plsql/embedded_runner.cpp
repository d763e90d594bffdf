#include "platform/db/plsql/embedded_runner.h"

#include <sqlite3.h>

#include <map>

#include "platform/db/embedded/embedded.h"
#include "platform/base/text.h"
#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/interpreter.h"

namespace orvex::db::plsql {

namespace {

using embedded::EmbeddedConnection;

// The block's statement atomicity is a SQLite savepoint: inside the host's
// (or the library's) transaction it undoes only the block's own work; outside
// one it is the transaction of the block, committed when the block ends.
constexpr const char* kSavepoint = "ORVEX_PLSQL_BLOCK";

class EmbeddedHost : public BlockHost {
public:
  explicit EmbeddedHost(EmbeddedConnection& c) : conn_(c) {}

  // MERGE included: the backend runs it as its update and insert.
  std::unique_ptr<Statement> Prepare(const std::string& sql) override { return conn_.Prepare(sql); }

  void BeginBlock() override { OpenSavepoint(); }

  void EndBlock(bool success) override {
    if (!open_) return;
    open_ = false;
    if (!success) {
      Undo();
      return;
    }
    try {
      Raw(std::string("RELEASE ") + kSavepoint, true);
      if (ownsTransaction_ && conn_.InTransaction()) conn_.Commit();
    } catch (const std::exception& e) {
      // A failed commit (a full disk) must not leave its work pending in a
      // transaction every later statement would run in.
      Undo();
      throw CommitFailed(e);
    }
  }

  // COMMIT and ROLLBACK end the whole transaction, the caller's included.
  void Commit() override {
    open_ = false;
    if (conn_.InTransaction()) {
      try {
        conn_.Commit();
      } catch (const std::exception& e) {
        ownsTransaction_ = true;  // what is left of it can only be undone
        Undo();
        throw CommitFailed(e);
      }
    }
    OpenSavepoint();
  }
  void Rollback() override {
    open_ = false;
    if (conn_.InTransaction()) conn_.Rollback();
    OpenSavepoint();
  }

  std::optional<RoutineSignature> FindRoutine(const std::string& name) override {
    auto r = conn_.Routines().Find(name);
    if (!r || r->IsTable()) return std::nullopt;
    RoutineSignature sig;
    for (int pos : r->outArgs) {
      if (pos < 0) continue;
      if (sig.modes.size() <= static_cast<std::size_t>(pos)) sig.modes.resize(pos + 1, ParamMode::In);
      sig.modes[pos] = ParamMode::InOut;
    }
    return sig;
  }

  bool HasColumn(const std::string& schema, const std::string& table, const std::string& column) override {
    std::string key = schema + "." + table;
    auto it = columns_.find(key);
    if (it == columns_.end()) it = columns_.emplace(key, ReadColumns(schema, table)).first;
    for (const auto& c : it->second)
      if (SameText(c, column)) return true;
    return false;
  }

  Value CallRoutine(const std::string& name, std::vector<Value>& args) override {
    return conn_.Routines().Call(conn_, name, args);
  }

private:
  // Columns of a table of a schema; none when the schema or the table is unknown.
  std::vector<std::string> ReadColumns(const std::string& schema, const std::string& table) {
    std::vector<std::string> out;
    for (auto& [name, type] : conn_.TableColumns(schema, table)) out.push_back(name);
    return out;
  }

  // Outside a transaction the block takes the write lock before its first
  // read: SQLite does not wait to turn a read into a write, so a deferred
  // start would fail at once where another connection writes, ignoring the
  // busy time-out.
  void OpenSavepoint() {
    ownsTransaction_ = !conn_.InTransaction();
    if (ownsTransaction_) conn_.StartTransaction();
    Raw(std::string("SAVEPOINT ") + kSavepoint, true);
    open_ = true;
  }

  // Undoes the block's work (all of it when the transaction is the block's
  // own); a failure here adds nothing to the error being raised.
  void Undo() {
    Raw(std::string("ROLLBACK TO ") + kSavepoint, false);
    Raw(std::string("RELEASE ") + kSavepoint, false);
    if (!ownsTransaction_ || !conn_.InTransaction()) return;
    try {
      conn_.Rollback();
    } catch (const std::exception&) {
      Raw("ROLLBACK", false);
    }
  }

  static EDatabaseError CommitFailed(const std::exception& e) {
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    return EDatabaseError(std::string("Embedded database: the commit failed and the block's work was rolled back: ") +
                              e.what(),
                          db ? db->NativeCode() : 0, db ? db->SqlState() : std::string());
  }

  // Savepoint control goes straight to SQLite: it is no Oracle text. A
  // savepoint that a COMMIT of a nested block already ended is no error.
  void Raw(const std::string& sql, bool mustSucceed) {
    char* err = nullptr;
    int rc = sqlite3_exec(conn_.Handle(), sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    if (rc == SQLITE_OK || !mustSucceed) return;
    if (msg.find("no such savepoint") != std::string::npos) return;
    throw EDatabaseError("Embedded database: " + sql + ": " + msg);
  }

  EmbeddedConnection& conn_;
  bool open_ = false;
  bool ownsTransaction_ = false;  // the savepoint's transaction is the block's own
  std::map<std::string, std::vector<std::string>> columns_;
};

}  // namespace

void RegisterEmbeddedBlockRunner() {
  EmbeddedConnection::SetBlockRunner([](embedded::BlockContext& ctx) {
    EmbeddedHost host(ctx.connection);
    RunBlock(ctx.text, ctx.binds, host);
  });
}

}  // namespace orvex::db::plsql
