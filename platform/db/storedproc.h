#pragma once
// The BDE TStoredProc: a stored procedure or function of the database,
// called by name with its declared parameters in order. OUT and IN OUT
// parameters, and a function's result (a parameter of kind Result), get
// their values back. It sends a PL/SQL block, so it runs the same on the
// host's Oracle (ODBC) and on the embedded database (the block runner).
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/query.h"

namespace orvex::db {

class StoredProc {
public:
  StoredProc();
  explicit StoredProc(const std::string& databaseName);
  ~StoredProc();

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);
  // "PKG.PROC" or "SCHEMA.PKG.PROC"; anything but a name raises.
  const std::string& StoredProcName() const { return name_; }
  void SetStoredProcName(const std::string& name);

  ParamList& Params() { return params_; }
  int ParamCount() const { return params_.Count(); }
  Param& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  void Prepare();
  void UnPrepare();
  bool Prepared() const { return static_cast<bool>(query_); }
  void ExecProc();

  // The block it sends: "BEGIN P(:A, :B); END;", "BEGIN :RESULT := F(:A); END;".
  std::string Text() const;

private:
  std::string databaseName_, name_;
  ParamList params_;
  std::unique_ptr<Query> query_;
  std::string queryText_;
};

}  // namespace orvex::db
