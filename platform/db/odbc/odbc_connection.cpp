/*
 * Runs SQL through an ODBC driver, on a connection opened here or on a handle lent by the host.
 * The connection prepares statements; a statement turns named parameters into markers, and Execute
 * binds a buffer to each marker, runs the statement, describes the columns and copies OUT values
 * back to the binds. Fetch then reads one row at a time by column type. Failed calls that are
 * checked become EDatabaseError with the driver's own messages. Text is converted between UTF-8
 * and the connection's OdbcText on its way in and out.
 */
#include "platform/db/odbc/odbc_connection.h"

#include <sqlext.h>

#include <cmath>
#include <cstring>

#include "platform/base/datetime.h"
#include "platform/base/encoding.h"
#include "platform/base/text.h"
#include "platform/db/odbc/markers.h"

namespace orvex::db::odbc {

namespace {

// UTF-8 is the form used inside the library; only a Cp1252 connection converts, in both
// directions.
std::string ToDriver(const std::string& utf8, OdbcText t) { return t == OdbcText::Cp1252 ? Utf8ToCp1252(utf8) : utf8; }
std::string FromDriver(const std::string& bytes, OdbcText t) {
  return t == OdbcText::Cp1252 ? Cp1252ToUtf8(bytes) : bytes;
}

// Diagnostics of a failed call: SQLSTATE of the first record, the native
// code, and every record's message, one per line.
[[noreturn]] void ThrowDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& context,
                                   OdbcText enc) {
  std::string state, message;
  SQLINTEGER native = 0;
  // Records count from 1 and the loop ends at the first number that has none. A message longer
  // than the buffer comes back cut but still counts as success, so it is kept.
  for (SQLSMALLINT rec = 1;; ++rec) {
    SQLCHAR st[6] = {0};
    SQLINTEGER nat = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, rec, st, &nat, text, sizeof text, &len);
    if (!SQL_SUCCEEDED(rc)) break;
    if (rec == 1) {
      state = reinterpret_cast<char*>(st);
      native = nat;
    }
    if (!message.empty()) message += "\n";
    message += reinterpret_cast<char*>(text);
  }
  // A driver may leave no record at all; the context then names the failed call, with native code
  // 0 and an empty state.
  if (message.empty()) message = context + " failed";
  throw EDatabaseError(FromDriver(message, enc), static_cast<int>(native), state);
}

// SQL_NO_DATA passes as success: an UPDATE that touches no row may return it. Call this straight
// after the ODBC call, because the next call on the same handle discards its diagnostics.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context,
           OdbcText enc = OdbcText::Utf8) {
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  ThrowDiagnostics(handleType, handle, context, enc);
}

SQL_TIMESTAMP_STRUCT ToTimestamp(TDateTime v) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(v, y, mo, d, h, mi, s, ms);
  SQL_TIMESTAMP_STRUCT ts{};
  ts.year = static_cast<SQLSMALLINT>(y);
  ts.month = static_cast<SQLUSMALLINT>(mo);
  ts.day = static_cast<SQLUSMALLINT>(d);
  ts.hour = static_cast<SQLUSMALLINT>(h);
  ts.minute = static_cast<SQLUSMALLINT>(mi);
  ts.second = static_cast<SQLUSMALLINT>(s);
  // The fraction counts nanoseconds: 250 ms becomes 250000000.
  ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
  return ts;
}

TDateTime FromTimestamp(const SQL_TIMESTAMP_STRUCT& ts) {
  TDateTime date = EncodeDate(ts.year, ts.month, ts.day);
  TDateTime time = EncodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u));
  // Before day zero the time is taken away, because the fraction of a TDateTime counts forward
  // within its day whatever the sign: day -2 at 06:00 is -2.25, while adding would give -1.75,
  // which lies in day -1.
  return date >= 0 ? date + time : date - time;
}

// Stands in for a bind that declares no type. Null and empty values have nothing to go by and end
// up as String.
FieldType TypeOfValue(const Value& v) {
  switch (v.Type()) {
    case orvex::VarType::SmallInt:
    case orvex::VarType::Integer:
    case orvex::VarType::Byte:
    case orvex::VarType::Boolean:
      return FieldType::Integer;
    case orvex::VarType::Int64:
      return FieldType::LargeInt;
    case orvex::VarType::Single:
    case orvex::VarType::Double:
      return FieldType::Float;
    case orvex::VarType::Currency:
      return FieldType::Currency;
    case orvex::VarType::Date:
      return FieldType::DateTime;
    default:
      return FieldType::String;
  }
}

// Largest text or bytes an OUT parameter of a block may bring back
// (a PL/SQL VARCHAR2 holds at most 32767 bytes).
constexpr SQLLEN kOutBufferSize = 32768;

// Memory of one bound parameter. The driver keeps the addresses of the value and of the indicator
// from SQLBindParameter until SQLExecute, and writes OUT values there, so the object must not move
// and data must not be resized in between.
struct ParamBuffer {
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 0;
  SQLSMALLINT digits = 0;
  std::vector<char> data;
  SQLLEN indicator = 0;
  int64_t i64 = 0;
  double dbl = 0;
  SQL_TIMESTAMP_STRUCT ts{};
  // cType selects the member in use, so it has to be set, and data sized, before the address is
  // taken.
  SQLPOINTER Pointer() {
    switch (cType) {
      case SQL_C_SBIGINT: return &i64;
      case SQL_C_DOUBLE: return &dbl;
      case SQL_C_TYPE_TIMESTAMP: return &ts;
      default: return data.data();
    }
  }
  SQLLEN Capacity() const {
    switch (cType) {
      case SQL_C_SBIGINT: return sizeof(int64_t);
      case SQL_C_DOUBLE: return sizeof(double);
      case SQL_C_TYPE_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
      default: return static_cast<SQLLEN>(data.size());
    }
  }
};

// Chooses the C and SQL types for a bind and copies its value in. Integers and booleans travel as
// 64-bit, the other numbers as double, dates and times as a timestamp, and the rest as bytes with
// their length in indicator.
void FillParam(ParamBuffer& p, const Bind& b, bool output, OdbcText enc) {
  // A declared type wins over the value's own. An OUT parameter needs this, since its value is
  // often still null and would be bound as text.
  FieldType t = b.type != FieldType::Unknown ? b.type : TypeOfValue(b.value);
  bool null = b.value.IsNullOrEmpty();
  switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
      p.cType = SQL_C_SBIGINT;
      p.sqlType = SQL_BIGINT;
      p.columnSize = 19;
      if (!null) p.i64 = b.value.AsInt64();
      break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
      p.cType = SQL_C_DOUBLE;
      p.sqlType = SQL_DOUBLE;
      p.columnSize = 15;
      if (!null) p.dbl = b.value.AsFloat();
      break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
      p.cType = SQL_C_TYPE_TIMESTAMP;
      p.sqlType = SQL_TYPE_TIMESTAMP;
      // 23 is the length of "yyyy-mm-dd hh:mm:ss.fff", and 3 the digits of its fraction, matching
      // the milliseconds ToTimestamp gives.
      p.columnSize = 23;
      p.digits = 3;
      if (!null) p.ts = ToTimestamp(b.value.AsDateTime());
      break;
    case FieldType::Blob:
    case FieldType::Memo: {
      p.cType = t == FieldType::Blob ? SQL_C_BINARY : SQL_C_CHAR;
      p.sqlType = t == FieldType::Blob ? SQL_LONGVARBINARY : SQL_LONGVARCHAR;
      std::string bytes = null ? std::string() : b.value.AsString();
      // Only text is converted; the bytes of a Blob go to the driver as they are.
      if (t == FieldType::Memo) bytes = ToDriver(bytes, enc);
      p.data.assign(bytes.begin(), bytes.end());
      // Drivers can refuse a column size of 0, so an empty value declares 1 while its indicator
      // still says 0.
      p.columnSize = bytes.size() ? bytes.size() : 1;
      p.indicator = static_cast<SQLLEN>(bytes.size());
      break;
    }
    default: {
      p.cType = SQL_C_CHAR;
      p.sqlType = SQL_VARCHAR;
      std::string text = null ? std::string() : ToDriver(b.value.AsString(), enc);
      p.data.assign(text.begin(), text.end());
      p.indicator = static_cast<SQLLEN>(text.size());
      p.columnSize = text.size() ? text.size() : 1;
      break;
    }
  }
  if (output && (p.cType == SQL_C_CHAR || p.cType == SQL_C_BINARY)) {
    // The driver writes the result over the input, so the buffer must fit the longest answer. For
    // an IN OUT "abc" data grows from 3 to 32768 bytes, indicator stays 3, and the column size
    // becomes 32767, leaving a byte for the terminating zero.
    if (p.data.size() < static_cast<std::size_t>(kOutBufferSize)) p.data.resize(kOutBufferSize);
    p.columnSize = std::max<SQLULEN>(p.columnSize, kOutBufferSize - 1);
  }
  if (p.cType == SQL_C_CHAR || p.cType == SQL_C_BINARY) {
    // data() of an empty vector may be null; one byte gives the driver a real address.
    if (p.data.empty()) p.data.resize(1);
  } else {
    p.indicator = 0;
  }
  // This comes last, as it must replace the lengths set above.
  if (null) p.indicator = SQL_NULL_DATA;
}

Value ReadParam(const ParamBuffer& p, OdbcText enc) {
  if (p.indicator == SQL_NULL_DATA) return Value::Null();
  switch (p.cType) {
    case SQL_C_SBIGINT: return Value(p.i64);
    case SQL_C_DOUBLE: return Value(p.dbl);
    case SQL_C_TYPE_TIMESTAMP: return Value::FromDate(FromTimestamp(p.ts));
    default: {
      std::size_t n = p.indicator < 0 ? 0 : std::min<std::size_t>(p.indicator, p.data.size());
      // A text longer than the buffer is cut by the driver, and the last byte is then its
      // terminating zero. With 40000 bytes to return, n is first 32768 and then 32767.
      if (p.cType == SQL_C_CHAR && n == p.data.size() && n > 0) --n;  // terminating zero
      std::string s(p.data.data(), n);
      // c_str() ends the text at its first zero byte; binary values keep all n bytes.
      if (p.cType == SQL_C_CHAR) s = FromDriver(std::string(s.c_str()), enc);
      return Value(s);
    }
  }
}

// Gives the field type that also decides how GetColumn reads the column. An unknown SQL type is
// read as text.
FieldType MapColumnType(SQLSMALLINT t, SQLULEN size, SQLSMALLINT scale) {
  switch (t) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      return FieldType::String;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return FieldType::Memo;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return FieldType::Blob;
    case SQL_SMALLINT:
    case SQL_TINYINT:
      return FieldType::SmallInt;
    case SQL_INTEGER:
      return FieldType::Integer;
    case SQL_BIGINT:
      return FieldType::LargeInt;
    case SQL_BIT:
      return FieldType::Boolean;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // Oracle NUMBER(p) with a small precision and no scale is an integer.
      if (scale == 0 && size > 0 && size <= 9) return FieldType::Integer;
      // Nine digits always fit an int and eighteen an int64. So NUMBER(9) is Integer, NUMBER(10)
      // is LargeInt, and NUMBER(19), NUMBER(10,2) or a size of 0 is Float.
      if (scale == 0 && size > 9 && size <= 18) return FieldType::LargeInt;
      return FieldType::Float;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return FieldType::Float;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return FieldType::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return FieldType::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return FieldType::DateTime;
    default:
      return FieldType::String;
  }
}

class OdbcStatement : public Statement {
public:
  OdbcStatement(SQLHDBC dbc, const std::string& sql, OdbcText enc) : marked_(ToPositionalMarkers(sql)), enc_(enc) {
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc, "SQLAllocHandle", enc_);
    std::string text = ToDriver(marked_.text, enc_);
    SQLRETURN rc = SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc)) {
      // The diagnostics must be read while the handle still exists. It is freed here because the
      // destructor does not run for an object whose constructor throws.
      try {
        ThrowDiagnostics(SQL_HANDLE_STMT, stmt_, "SQLPrepare", enc_);
      } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        throw;
      }
    }
    // Each name is listed once, ignoring case, while markers keeps every occurrence: ":A + :a"
    // gives two markers and the single name A.
    for (const auto& m : marked_.markers) {
      bool seen = false;
      for (const auto& n : names_) seen = seen || SameText(n, m);
      if (!seen) names_.push_back(m);
    }
  }
  ~OdbcStatement() override { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }

  const std::vector<std::string>& ParamNames() const override { return names_; }

  void Execute(BindList& binds) override {
    // Closes the cursor of the previous run and drops its bindings, which still point at that
    // run's buffers.
    SQLFreeStmt(stmt_, SQL_CLOSE);
    SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
    columns_.clear();
    rowsAffected_ = 0;
    // Sized once, before the first bind, so that no element moves while the driver holds its
    // address.
    std::vector<ParamBuffer> params(marked_.markers.size());
    std::vector<Bind*> owners(marked_.markers.size(), nullptr);
    for (std::size_t i = 0; i < marked_.markers.size(); ++i) {
      Bind* b = nullptr;
      // Names match without regard to case and the first match wins. A bind that no marker uses is
      // ignored, but a marker without a bind is an error.
      for (auto& x : binds)
        if (SameText(x.name, marked_.markers[i])) {
          b = &x;
          break;
        }
      if (!b) throw EDatabaseError("No value for parameter '" + marked_.markers[i] + "'");
      owners[i] = b;
      bool output = b->direction == ParamDirection::Output || b->direction == ParamDirection::InputOutput ||
                    b->direction == ParamDirection::Result;
      // The buffer is filled before it is bound, because filling may move data and sets the types
      // and sizes passed below.
      FillParam(params[i], *b, output, enc_);
      SQLSMALLINT io = b->direction == ParamDirection::Output || b->direction == ParamDirection::Result
                           ? SQL_PARAM_OUTPUT
                           : output ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT;
      ParamBuffer& p = params[i];
      Check(SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), io, p.cType, p.sqlType, p.columnSize,
                             p.digits, p.Pointer(), p.Capacity(), &p.indicator),
            SQL_HANDLE_STMT, stmt_, "SQLBindParameter", enc_);
    }
    SQLRETURN rc = SQLExecute(stmt_);
    Check(rc, SQL_HANDLE_STMT, stmt_, "SQLExecute", enc_);
    SQLLEN count = 0;
    // A driver gives -1 when it does not know the count; that leaves rowsAffected_ at 0, as does
    // SQL_NO_DATA.
    if (rc != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(stmt_, &count)) && count > 0) rowsAffected_ = count;
    SQLSMALLINT ncols = 0;
    Check(SQLNumResultCols(stmt_, &ncols), SQL_HANDLE_STMT, stmt_, "SQLNumResultCols", enc_);
    for (SQLSMALLINT c = 1; c <= ncols; ++c) {
      SQLCHAR name[256] = {0};
      SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
      SQLULEN size = 0;
      Check(SQLDescribeCol(stmt_, static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLen, &type, &size, &scale,
                           &nullable),
            SQL_HANDLE_STMT, stmt_, "SQLDescribeCol", enc_);
      ColumnInfo ci;
      ci.name = reinterpret_cast<char*>(name);
      ci.type = MapColumnType(type, size, scale);
      // Only a String column carries its width; the others report 0.
      ci.size = ci.type == FieldType::String ? static_cast<int>(size) : 0;
      columns_.push_back(ci);
    }
    // OUT parameters are complete once the statement has run; a repeated
    // name takes the value of its first marker.
    for (std::size_t i = 0; i < owners.size(); ++i) {
      Bind* b = owners[i];
      if (b->direction == ParamDirection::Input || b->direction == ParamDirection::Unknown) continue;
      bool first = true;
      // Markers of a repeated name share one Bind, so an earlier owner equal to b means its value
      // has been read already.
      for (std::size_t k = 0; k < i; ++k) first = first && owners[k] != b;
      if (first) b->value = ReadParam(params[i], enc_);
    }
  }

  bool HasResultSet() const override { return !columns_.empty(); }
  const std::vector<ColumnInfo>& Columns() const override { return columns_; }

  // False stands both for a statement without a result set and for the end of the rows. Each call
  // replaces the whole content of row.
  bool Fetch(std::vector<Value>& row) override {
    if (columns_.empty()) return false;
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) return false;
    Check(rc, SQL_HANDLE_STMT, stmt_, "SQLFetch", enc_);
    row.assign(columns_.size(), Value::Null());
    // Columns are read from left to right, since many drivers let SQLGetData move only forward
    // within a row.
    for (std::size_t c = 0; c < columns_.size(); ++c) row[c] = GetColumn(static_cast<SQLUSMALLINT>(c + 1), columns_[c].type);
    return true;
  }

  int64_t RowsAffected() const override { return rowsAffected_; }
  void Close() override { SQLFreeStmt(stmt_, SQL_CLOSE); }

private:
  Value GetColumn(SQLUSMALLINT col, FieldType type) {
    SQLLEN ind = 0;
    switch (type) {
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::LargeInt:
      case FieldType::Boolean: {
        int64_t v = 0;
        Check(SQLGetData(stmt_, col, SQL_C_SBIGINT, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt_, "SQLGetData", enc_);
        if (ind == SQL_NULL_DATA) return Value::Null();
        // A value beyond 32 bits stays an int64 even in a column described as Integer, rather than
        // being cut.
        if (type != FieldType::LargeInt && v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<int>(v));
        return Value(v);
      }
      case FieldType::Float:
      case FieldType::Currency:
      case FieldType::BCD: {
        double v = 0;
        Check(SQLGetData(stmt_, col, SQL_C_DOUBLE, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt_, "SQLGetData", enc_);
        if (ind == SQL_NULL_DATA) return Value::Null();
        return Value(v);
      }
      case FieldType::Date:
      case FieldType::Time:
      case FieldType::DateTime: {
        SQL_TIMESTAMP_STRUCT ts{};
        Check(SQLGetData(stmt_, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind), SQL_HANDLE_STMT, stmt_,
              "SQLGetData", enc_);
        if (ind == SQL_NULL_DATA) return Value::Null();
        return Value::FromDate(FromTimestamp(ts));
      }
      default:
        // Bytes skip the text conversion that the character types get below.
        if (type == FieldType::Blob) return GetLong(col, SQL_C_BINARY);
        {
          Value v = GetLong(col, SQL_C_CHAR);
          return v.IsNull() ? v : Value(FromDriver(v.AsString(), enc_));
        }
    }
  }

  // Text and bytes of any length, in chunks.
  Value GetLong(SQLUSMALLINT col, SQLSMALLINT cType) {
    std::string out;
    char buf[8192];
    for (;;) {
      SQLLEN ind = 0;
      SQLRETURN rc = SQLGetData(stmt_, col, cType, buf, sizeof buf, &ind);
      if (rc == SQL_NO_DATA) break;
      Check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData", enc_);
      if (ind == SQL_NULL_DATA) return Value::Null();
      // In a text chunk the driver uses the last byte for a terminating zero, so 8191 of the 8192
      // bytes are data; binary chunks use them all.
      std::size_t room = cType == SQL_C_CHAR ? sizeof buf - 1 : sizeof buf;
      // ind is what was left before this call, not what was delivered. For a text of 20000 bytes
      // it reads 20000, 11809 and 3618, and the chunks taken are 8191, 8191 and 3618.
      std::size_t got = (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(room)) ? room : static_cast<std::size_t>(ind);
      out.append(buf, got);
      // SQL_SUCCESS marks the last chunk; a cut one returns SQL_SUCCESS_WITH_INFO and the loop
      // goes on.
      if (rc == SQL_SUCCESS) break;
    }
    return Value(out);
  }

  MarkedStatement marked_;
  OdbcText enc_;
  std::vector<std::string> names_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  std::vector<ColumnInfo> columns_;
  int64_t rowsAffected_ = 0;
};

class OdbcConnection : public Connection {
public:
  // Adopted: env is null and the handle stays the host's.
  OdbcConnection(SQLHENV env, SQLHDBC dbc, bool owned, OdbcText enc) : env_(env), dbc_(dbc), owned_(owned), enc_(enc) {}
  ~OdbcConnection() override {
    // The rollback comes before autocommit is restored, because switching autocommit on commits an
    // open transaction. It also comes before the disconnect, which ODBC refuses while a
    // transaction is open.
    if (inTransaction_) {
      SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
      RestoreAutocommit();
    }
    if (owned_) {
      SQLDisconnect(dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
  }

  std::unique_ptr<Statement> Prepare(const std::string& sql) override {
    // The statement does not keep this connection alive. It must be destroyed before an owned
    // connection, whose SQLDisconnect frees the statement handles too.
    return std::make_unique<OdbcStatement>(dbc_, sql, enc_);
  }

  void StartTransaction() override {
    if (inTransaction_) throw EDatabaseError("A transaction is already active");
    // The mode found is remembered, as an adopted handle may already run with autocommit off and
    // should get that back. The flag is set last, so a failed switch leaves no transaction
    // recorded.
    SQLULEN mode = SQL_AUTOCOMMIT_ON;
    Check(SQLGetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr), SQL_HANDLE_DBC, dbc_,
          "SQLGetConnectAttr");
    hostAutocommit_ = mode;
    Check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
    inTransaction_ = true;
  }
  void Commit() override { End(SQL_COMMIT); }
  void Rollback() override { End(SQL_ROLLBACK); }
  bool InTransaction() const override { return inTransaction_; }
  std::string Kind() const override { return "odbc"; }
  // The server's own sign-in proves the password.
  std::shared_ptr<Connection> OpenAnother(const SignIn& signIn) const override {
    // The new connection gets its own environment and handle and shares only the text encoding
    // with this one.
    return OpenOdbcConnection({signIn.server, signIn.user, signIn.password}, enc_);
  }

private:
  // Without a StartTransaction this still ends whatever work the handle has open, and leaves the
  // autocommit mode alone.
  void End(SQLSMALLINT how) {
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, how);
    if (inTransaction_) {
      inTransaction_ = false;
      RestoreAutocommit();
    }
    Check(rc, SQL_HANDLE_DBC, dbc_, "SQLEndTran", enc_);
  }
  void RestoreAutocommit() {
    // The result is not checked: the destructor calls this too, and an exception must not leave
    // it.
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(hostAutocommit_), 0);
  }

  SQLHENV env_;
  SQLHDBC dbc_;
  bool owned_;
  OdbcText enc_;
  bool inTransaction_ = false;
  SQLULEN hostAutocommit_ = SQL_AUTOCOMMIT_ON;
};

// Quotes a value for the connection string, where ';' would end it and braces have a meaning.
// "abc" stays as it is, "p;w}d" becomes "{p;w}}d}", and an empty value becomes "{}".
std::string Braced(const std::string& v) {
  bool plain = !v.empty() && v.find_first_of(";{}=") == std::string::npos && v.front() != ' ' && v.back() != ' ';
  if (plain) return v;
  std::string out(1, '{');
  out += StringReplace(v, "}", "}}", true);
  out += '}';
  return out;
}

}  // namespace

std::shared_ptr<Connection> AdoptOdbcConnection(SQLHDBC hdbc, OdbcText text) {
  if (!hdbc) throw EDatabaseError("No ODBC connection handle");
  // With owned false the destructor neither disconnects nor frees the handle, so the host must
  // keep it open as long as this object lives.
  return std::make_shared<OdbcConnection>(static_cast<SQLHENV>(nullptr), hdbc, false, text);
}

std::string BuildConnectionString(const OdbcLogin& login) {
  return "DSN=" + Braced(login.serverName) + ";UID=" + Braced(login.userName) + ";PWD=" + Braced(login.password) + ";";
}

std::shared_ptr<Connection> OpenOdbcConnection(const OdbcLogin& login, OdbcText text) {
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw EDatabaseError("Cannot allocate an ODBC environment");
  // The version has to be set before a connection handle is allocated; the driver manager refuses
  // the allocation otherwise.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    throw EDatabaseError("Cannot allocate an ODBC connection");
  }
  std::string cs = ToDriver(BuildConnectionString(login), text);
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()),
                                  static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // The connection text holds the password: wipe our copy either way.
  std::fill(cs.begin(), cs.end(), '\0');
  if (!SQL_SUCCEEDED(rc)) {
    // The message is read from dbc before it is freed, and dbc is freed before the environment it
    // belongs to.
    try {
      ThrowDiagnostics(SQL_HANDLE_DBC, dbc, "SQLDriverConnect", text);
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      SQLFreeHandle(SQL_HANDLE_ENV, env);
      throw;
    }
  }
  // From here the connection object owns both handles and releases them in its destructor.
  return std::make_shared<OdbcConnection>(env, dbc, true, text);
}

}  // namespace orvex::db::odbc
