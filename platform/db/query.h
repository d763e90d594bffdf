#pragma once
// A query (TQuery): SQL as a list of lines, named parameters bound to every
// occurrence, run on the database its name reaches. Forms include this one
// header for the whole dataset layer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/dataset.h"
#include "platform/db/driver.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/stringlist.h"
#include "platform/db/update_sql.h"

namespace orvex::db {

class Query : public Dataset {
public:
  Query();
  explicit Query(const std::string& databaseName);
  ~Query() override;

  // The statement, line by line; any change closes the query and renews the
  // parameter list (values of same-named parameters are kept).
  StringList& SQL() { return sql_; }
  const StringList& SQL() const { return sql_; }

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name) {
    Close();
    databaseName_ = name;
    database_ = nullptr;
  }
  Database& GetDatabase() const;

  ParamList& Params() { return ScannedParams(); }
  int ParamCount() const { return ScannedParams().Count(); }
  Param& ParamByName(std::string_view name) { return ScannedParams().ParamByName(name); }

  void Prepare();
  void UnPrepare();
  bool Prepared() const { return static_cast<bool>(statement_); }
  void Open() override;
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }

protected:
  bool FetchRow(std::vector<orvex::Variant>& row) override;
  bool FetchRowInto(RowWriter& writer) override;
  size_t FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows) override;
  void DoClose() override;
  Database* OwnDatabase() const override;

private:
  void SqlChanged();
  // The statement's parameter names are lexed when first needed, not on
  // every added line: a form builds its statements line by line.
  ParamList& ScannedParams() const {
    if (paramsStale_) ScanParams();
    return params_;
  }
  void ScanParams() const;
  // The parameters as the statement's binds, in place; raises for one
  // without a value.
  const BindRefs& BindParams();
  // Output and InputOutput parameters take what the statement left them.
  void ReceiveOutputs();
  StringList sql_;
  std::string databaseName_;
  mutable Database* database_ = nullptr;  // databaseName_ under databaseGeneration_
  mutable uint64_t databaseGeneration_ = 0;
  mutable ParamList params_;
  mutable bool paramsStale_ = false;
  std::unique_ptr<Statement> statement_;
  std::shared_ptr<Connection> statementConnection_;
  BindRefs binds_;
  bool outputs_ = false;  // binds_ has Output or InputOutput parameters
  int64_t rowsAffected_ = 0;
};

}  // namespace orvex::db
