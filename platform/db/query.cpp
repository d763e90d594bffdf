/*
 * Runs the SQL held in a line list: the text is scanned for parameter names, prepared on the
 * database's current connection and executed with binds that point straight into the parameter
 * list, and its rows are then pulled through the fetch overrides. An edit to the lines closes the
 * query and drops the prepared statement, so the next Open or ExecSQL prepares again. Closing
 * alone keeps the statement for reuse.
 */
#include "platform/db/query.h"

#include "platform/db/database.h"

namespace orvex::db {

using orvex::Variant;

Query::Query() {
  sql_.OnChange = [this] { SqlChanged(); };
}

Query::Query(const std::string& databaseName) : Query() { databaseName_ = databaseName; }

Query::~Query() {
  // No events while going away.
  BeforeClose = AfterClose = nullptr;
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; the statement is released with it.
  }
  // Members are destroyed in reverse order of declaration, which would release
  // statementConnection_ before statement_; resetting here lets the statement go while its
  // connection is still held.
  statement_.reset();
}

Database& Query::GetDatabase() const {
  // Resolved once per registry generation: statements run in loops.
  uint64_t generation = Database::Generation();
  if (!database_ || databaseGeneration_ != generation) {
    database_ = &Database::ByName(databaseName_);
    databaseGeneration_ = generation;
  }
  return *database_;
}

Database* Query::OwnDatabase() const { return Database::Find(databaseName_); }

void Query::SqlChanged() {
  Close();
  UnPrepare();
  // A parameter set between added lines keeps its value only while its name
  // stays in the text: with one set, every change is scanned as it comes.
  for (int i = 0; i < params_.Count(); ++i) {
    const Param& p = params_.Items(i);
    if (p.Bound() || !p.Value().IsEmpty() || p.DataType() != FieldType::Unknown ||
        p.ParamType() != ParamDirection::Input) {
      ScanParams();
      return;
    }
  }
  paramsStale_ = true;
}

void Query::ScanParams() const {
  ParamList fresh;
  for (const auto& n : ScanParamNames(sql_.Text()))
    fresh.CreateParam(FieldType::Unknown, n, ParamDirection::Input);
  fresh.AssignValues(params_);
  params_ = std::move(fresh);
  paramsStale_ = false;
}

void Query::Prepare() {
  ScannedParams();
  Database& db = GetDatabase();
  // statementConnection_ keeps the old connection alive, so a new one cannot turn up at the same
  // address and pass for it; after a reconnect the pointers differ and the text is prepared again.
  if (statement_ && db.ConnectionPtr() == statementConnection_.get()) return;
  auto conn = db.SharedConnection();
  if (!conn) db.GetConnection();  // raises "not connected"
  statement_.reset();
  statement_ = conn->Prepare(sql_.Text());
  statementConnection_ = conn;
}

void Query::UnPrepare() {
  statement_.reset();
  statementConnection_.reset();
}

const BindRefs& Query::BindParams() {
  ScannedParams();
  const size_t n = static_cast<size_t>(params_.Count());
  binds_.resize(n);
  outputs_ = false;
  for (size_t i = 0; i < n; ++i) {
    Param& p = params_.Items(static_cast<int>(i));
    const ParamDirection d = p.ParamType();
    if (!p.Bound() && d != ParamDirection::Output)
      throw EDatabaseError(MessagePrefix() + "No value for parameter '" + p.Name() + "'");
    if (d == ParamDirection::Output || d == ParamDirection::InputOutput) outputs_ = true;
    // These pointers lead into params_, which ScanParams replaces as a whole, so they are rebuilt
    // for each run and must not be used after a change of the SQL.
    binds_[i] = &p.AsBind();
  }
  return binds_;
}

void Query::ReceiveOutputs() {
  if (!outputs_) return;
  for (int i = 0; i < params_.Count(); ++i) {
    Param& p = params_.Items(i);
    if (p.ParamType() == ParamDirection::Output || p.ParamType() == ParamDirection::InputOutput) p.Received();
  }
}

void Query::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  // BeforeOpen has run by now, so SQL lines or parameter values it sets are the ones used.
  Prepare();
  statement_->ExecuteInPlace(BindParams());
  ReceiveOutputs();
  if (!statement_->HasResultSet()) {
    statement_->Close();
    throw EDatabaseError(MessagePrefix() + "Error creating cursor handle");
  }
  rowsAffected_ = 0;
  try {
    BeginOpen(statement_->Columns());
  } catch (...) {
    statement_->Close();
    throw;
  }
  EndOpen();
  Opened();
}

void Query::ExecSQL() {
  Close();
  Prepare();
  statement_->ExecuteInPlace(BindParams());
  // Taken while the statement is still open, as are the outputs after it.
  rowsAffected_ = statement_->RowsAffected();
  ReceiveOutputs();
  statement_->Close();
}

bool Query::FetchRow(std::vector<Variant>& row) { return statement_ && statement_->Fetch(row); }

bool Query::FetchRowInto(RowWriter& writer) { return statement_ && statement_->FetchInto(writer); }

size_t Query::FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows) {
  return statement_ ? statement_->FetchRowsInto(writer, max, rows) : 0;
}

void Query::DoClose() {
  if (statement_) statement_->Close();
}

}  // namespace orvex::db
