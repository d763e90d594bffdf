#pragma once
// Runs anonymous blocks against a backend that executes single statements in
// the Oracle dialect. The backend is reached through BlockHost, so the
// interpreter knows nothing of SQLite.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/driver.h"

namespace orvex::db::plsql {

enum class ParamMode { In, Out, InOut };

struct RoutineSignature {
  // A registry that does not tell functions from procedures allows both.
  bool callableAsFunction = true;
  bool callableAsProcedure = true;
  // Mode per argument position; positions beyond the list are IN.
  std::vector<ParamMode> modes;
};

// What a block needs of the connection it runs on.
class BlockHost {
public:
  virtual ~BlockHost() = default;
  // A single statement (SELECT, INSERT, UPDATE, DELETE, MERGE) in the
  // Oracle dialect, on the block's connection.
  virtual std::unique_ptr<Statement> Prepare(const std::string& sql) = 0;
  // Statement atomicity: everything between BeginBlock and EndBlock(false)
  // is undone, except what a Commit inside made permanent.
  virtual void BeginBlock() = 0;
  virtual void EndBlock(bool success) = 0;
  // COMMIT / ROLLBACK inside the block: they end the connection's
  // transaction, as on Oracle; the block goes on atomically after them.
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Whether schema.table has the column (upper-case names). Inside SQL a
  // column wins over a PL/SQL variable of the same name, as on Oracle.
  virtual bool HasColumn(const std::string& schema, const std::string& table, const std::string& column) {
    (void)schema;
    (void)table;
    (void)column;
    return false;
  }
  // Routines of the outside packages, by qualified upper-case name.
  virtual std::optional<RoutineSignature> FindRoutine(const std::string& name) = 0;
  // Calls it; OUT and IN OUT arguments are written back into `args`.
  // Returns the function result (Null for a procedure).
  virtual Value CallRoutine(const std::string& name, std::vector<Value>& args) = 0;
};

// Runs one block. Binds are read by name; OUT, IN OUT and result binds
// receive what the block assigned to them when it succeeds. Every failure
// leaves as EDatabaseError with the Oracle code: 20000-20999 for
// RAISE_APPLICATION_ERROR, 6550 for a block that cannot be compiled (the
// message names an unsupported construct), the statement's own code for
// errors of the SQL it runs.
void RunBlock(const std::string& text, BindList& binds, BlockHost& host);

}  // namespace orvex::db::plsql
