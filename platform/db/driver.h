#pragma once
// The driver interface between the dataset layer and a database backend
// (the embedded SQLite one, the ODBC one). A backend takes the library's
// statement text as it stands; binds travel by name.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/variant.h"

namespace orvex::db {

using Value = orvex::Variant;

// Field data types, as the datasets report them (ftString, ftInteger, ...).
enum class FieldType {
  Unknown,
  String,
  SmallInt,
  Integer,
  LargeInt,
  Float,
  Currency,
  BCD,
  Date,
  Time,
  DateTime,
  Boolean,
  Memo,
  Blob,
};
const char* FieldTypeName(FieldType t);
bool IsBlobType(FieldType t);  // Memo, Blob

enum class ParamDirection { Unknown, Input, Output, InputOutput, Result };

// One bound parameter. The name has no leading ':' and matches without regard
// to letter case; one value serves every occurrence of the name in the text.
struct Bind {
  std::string name;
  Value value;                            // Empty / Null bind a NULL
  FieldType type = FieldType::Unknown;    // Unknown: taken from the value
  ParamDirection direction = ParamDirection::Input;
};
using BindList = std::vector<Bind>;
// Binds kept elsewhere (a query's parameters), by address.
using BindRefs = std::vector<Bind*>;

// Finds a bind by name (case-insensitive); nullptr when absent.
Bind* FindBind(BindList& binds, const std::string& name);
const Bind* FindBind(const BindList& binds, const std::string& name);
const Bind* FindBind(const BindRefs& binds, const std::string& name);

struct ColumnInfo {
  std::string name;  // as the database spells it (unquoted names upper case)
  FieldType type = FieldType::Unknown;
  int size = 0;      // declared text width, 0 when unknown
};

// A database error carrying the backend's own code and message, e.g. code
// 20001 and "ORA-20001: ..." for RAISE_APPLICATION_ERROR(-20001, ...).
class EDatabaseError : public orvex::Exception {
public:
  explicit EDatabaseError(const std::string& message, int nativeCode = 0,
                          std::string sqlState = {}, std::string detail = {})
      : Exception(message), nativeCode_(nativeCode), sqlState_(std::move(sqlState)),
        detail_(std::move(detail)) {}
  // Positive error number (ORA-nnnnn, or the driver's own code).
  int NativeCode() const { return nativeCode_; }
  const std::string& SqlState() const { return sqlState_; }
  // The backend's own message when the message is the library's (a routine
  // that words its failure itself): the technical detail to show beside it.
  const std::string& Detail() const { return detail_; }

private:
  int nativeCode_;
  std::string sqlState_;
  std::string detail_;
};

// Receives fetched rows, value by value in column order, packed one after
// another in blocks that only grow (the datasets keep rows this way, without
// a Variant per value). Each value has a slot of kSlot bytes at a fixed place
// in its row (a tag byte and 8 bytes); a text's slot holds where its bytes
// are, after the slots. Inline, so that a backend's fetch loop writes
// straight into the block.
class RowWriter {
public:
  enum Tag : unsigned char { tNull, tInt, tLarge, tFloat, tDate, tText, tBool, tCurr };
  static constexpr size_t kSlot = 9;

  RowWriter() = default;
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;
  ~RowWriter() { Clear(); }

  void PutNull() { Slot(tNull); }
  void PutInteger(int32_t v) { std::memcpy(Slot(tInt), &v, 4); }
  void PutLargeInt(int64_t v) { std::memcpy(Slot(tLarge), &v, 8); }
  void PutFloat(double v) { std::memcpy(Slot(tFloat), &v, 8); }
  void PutDate(double v) { std::memcpy(Slot(tDate), &v, 8); }
  void PutBoolean(bool v) { *Slot(tBool) = v ? 1 : 0; }
  void PutCurrency(Currency v) {
    int64_t raw = v.Raw();
    std::memcpy(Slot(tCurr), &raw, 8);
  }
  void PutText(const char* data, size_t size) {
    // The bytes first: making room may move the row.
    auto at = static_cast<uint32_t>(used_ - start_);
    auto n = static_cast<uint32_t>(size);
    if (size) std::memcpy(Reserve(size), data, size);
    char* p = Slot(tText);
    std::memcpy(p, &at, 4);
    std::memcpy(p + 4, &n, 4);
  }
  // Any value, by its variant type.
  void Put(const Value& v);

  // The number of values of every row that follows.
  void SetColumns(size_t n) { columns_ = n; }
  // A row is written straight into the current block; when it does not fit,
  // what is written of it moves to a fresh block.
  void Begin() {
    start_ = used_;
    col_ = 0;
    Reserve(columns_ * kSlot);
  }
  // Where the row just written is: block index and offset. Values the
  // backend left out are NULL.
  uint64_t End() {
    if (blocks_.empty()) Grow(0);
    while (col_ < columns_) PutNull();
    return (static_cast<uint64_t>(blocks_.size() - 1) << 32) | start_;
  }
  void Clear();

protected:
  const char* Row(uint64_t at) const {
    return blocks_[static_cast<size_t>(at >> 32)].get() + (at & 0xffffffffu);
  }

private:
  char* Reserve(size_t n) {
    if (used_ + n > blockSize_) Grow(n);
    char* p = cur_ + used_;
    used_ += n;
    return p;
  }
  void Grow(size_t n);
  // The next value's slot, tagged; its 8 bytes follow.
  char* Slot(Tag tag) {
    if (col_ >= columns_) return spare_;  // more values than columns: dropped
    char* p = cur_ + start_ + col_++ * kSlot;
    *p = static_cast<char>(tag);
    return p + 1;
  }
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<size_t> sizes_;
  char* cur_ = nullptr;
  size_t start_ = 0, used_ = 0, blockSize_ = 0;
  size_t columns_ = 0, col_ = 0;
  char spare_[kSlot] = {};
};

// Rows one at a time into a writer, each framed by Begin and End, until
// `fetchOne` finds no more or `max` are written; their positions go to `rows`.
template <class FetchOne>
size_t FetchRowsOneByOne(RowWriter& writer, size_t max, std::vector<uint64_t>& rows, FetchOne fetchOne) {
  size_t n = 0;
  for (; n < max; ++n) {
    writer.Begin();
    if (!fetchOne(writer)) break;
    rows.push_back(writer.End());
  }
  return n;
}

// A prepared statement. Execute may be called again after Close.
class Statement {
public:
  virtual ~Statement() = default;
  // Parameter names of the text, each once, in order of first appearance.
  virtual const std::vector<std::string>& ParamNames() const = 0;
  // Runs the statement. Every parameter of the text must have a bind (a
  // missing one is an error naming it). Output and InputOutput binds receive
  // the values the statement left in them.
  virtual void Execute(BindList& binds) = 0;
  // Execute over binds kept elsewhere, read (and Output ones written) in
  // place. By default through a copy, whose Output and InputOutput values
  // are moved back.
  virtual void ExecuteInPlace(const BindRefs& binds);
  // After Execute: whether it produced a result set, and its columns.
  virtual bool HasResultSet() const = 0;
  virtual const std::vector<ColumnInfo>& Columns() const = 0;
  // Next row into `row` (resized to the column count); false at the end.
  virtual bool Fetch(std::vector<Value>& row) = 0;
  // The next row into a writer; false at the end. By default through Fetch.
  virtual bool FetchInto(RowWriter& writer);
  // Up to `max` next rows into a writer, each framed by the writer's Begin
  // and End, whose positions are appended to `rows`; fewer than `max` only at
  // the end. By default through FetchInto.
  virtual size_t FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows);
  // Rows inserted, updated or deleted by the last Execute.
  virtual int64_t RowsAffected() const = 0;
  // Releases the result set.
  virtual void Close() = 0;
};

// Who signs in on a connection a backend opens of its own: the data source
// (the server), user and password, as a database's parameter list has them.
struct SignIn {
  std::string server;
  std::string user;
  std::string password;
};

// An open connection. Outside StartTransaction every statement commits on
// its own (autocommit); inside, the work waits for Commit or Rollback.
class Connection {
public:
  virtual ~Connection() = default;
  virtual std::unique_ptr<Statement> Prepare(const std::string& sql) = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // "embedded", "odbc".
  virtual std::string Kind() const = 0;

  // Prepares, runs and closes a statement; returns the rows affected.
  int64_t ExecuteDirect(const std::string& sql, BindList& binds);
  int64_t ExecuteDirect(const std::string& sql);

  // A new connection of its own to the same database, signed in with
  // `signIn` where the backend needs it. Raises EDatabaseError when the
  // backend cannot reach its database again.
  virtual std::shared_ptr<Connection> OpenAnother(const SignIn& /*signIn*/) const {
    throw EDatabaseError("A '" + Kind() + "' connection cannot open another one");
  }
};

// Scans a statement text for its :name parameters the way the engines do:
// not inside quotes or comments, not "::" and not ":=" (PL/SQL assignment).
// Names are returned each once, in order of first appearance, as written.
// A text that ends inside a comment, text or quoted name gives the names
// before it (the statement raises when it runs).
std::vector<std::string> ScanParamNames(const std::string& sql);

}  // namespace orvex::db
