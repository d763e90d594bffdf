// A tiny ODBC driver for the tests, loaded by the real driver manager: it
// runs nothing, but writes into every OUT and IN OUT parameter what an Oracle
// block would, so that the backend's handling of OUT buffers can be checked
// end to end (the SQLite driver has no OUT parameters).
//   text  (SQL_C_CHAR):   "out<position>" followed by ":" and the input text
//   integer (SBIGINT):    input * 10 + position
//   double:               input + 0.5
//   timestamp:            input plus one day (same month: day + 1)
// The last prepared text is returned by the query "LAST" as one row.
#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One bound parameter as SQLBindParameter received it. The pointers belong to the caller and are
// used only at SQLExecute, so the buffers must live until then.
struct Param {
  SQLSMALLINT io = SQL_PARAM_INPUT;
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLPOINTER value = nullptr;
  SQLLEN capacity = 0;
  // On input holds the text length or SQL_NULL_DATA; WriteOut replaces it with the length written.
  SQLLEN* indicator = nullptr;
};

// Carries no state, but gives the driver manager a real handle to pass around and free.
struct Env {
  int dummy = 0;
};
// Remembers the commit mode so that SQLGetConnectAttr can give back what was set; no work depends
// on it.
struct Dbc {
  SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
};
// The parameter at position n is kept in params[n - 1]. A row is left to fetch only after "LAST"
// has been executed.
struct Stmt {
  std::string text;
  std::vector<Param> params;
  int rowsLeft = 0;
};

// Shared by all statements and connections, because "LAST" is prepared as a statement of its own
// and asks about an earlier one.
std::string g_lastText;

void WriteOut(Param& p, std::size_t position) {
  // A pure OUT parameter counts as null whatever its buffer holds, so leftover content never shows
  // in the result.
  bool inNull = p.io == SQL_PARAM_OUTPUT || !p.indicator || *p.indicator == SQL_NULL_DATA;
  switch (p.cType) {
    case SQL_C_SBIGINT: {
      // An input of 4 at position 3 gives 43, and a null there gives 3. The last digit thus tells
      // which marker a value came from, as long as positions stay below 10.
      auto* v = static_cast<int64_t*>(p.value);
      *v = (inNull ? 0 : *v) * 10 + static_cast<int64_t>(position);
      if (p.indicator) *p.indicator = sizeof(int64_t);
      break;
    }
    case SQL_C_DOUBLE: {
      // 1.25 becomes 1.75; a null becomes 0.5.
      auto* v = static_cast<double*>(p.value);
      *v = (inNull ? 0 : *v) + 0.5;
      if (p.indicator) *p.indicator = sizeof(double);
      break;
    }
    case SQL_C_TYPE_TIMESTAMP: {
      auto* v = static_cast<SQL_TIMESTAMP_STRUCT*>(p.value);
      // A null starts from 1 January 2024, so the result is 2 January.
      if (inNull) {
        *v = SQL_TIMESTAMP_STRUCT{2024, 1, 1, 0, 0, 0, 0};
      }
      // Only the day is raised, with no carry into the next month, so inputs must not fall on a
      // month's last day.
      v->day = static_cast<SQLUSMALLINT>(v->day + 1);
      if (p.indicator) *p.indicator = sizeof(SQL_TIMESTAMP_STRUCT);
      break;
    }
    default: {
      std::string in;
      // The length comes from the indicator, not from a terminator.
      if (!inNull) in.assign(static_cast<char*>(p.value), static_cast<std::size_t>(*p.indicator));
      std::string out = "out" + std::to_string(position) + ":" + in;
      // Keeps one byte for the terminator. A longer text is cut to fit, and the indicator then
      // gives the cut length.
      std::size_t n = std::min<std::size_t>(out.size(), static_cast<std::size_t>(p.capacity) - 1);
      std::memcpy(p.value, out.data(), n);
      static_cast<char*>(p.value)[n] = '\0';
      if (p.indicator) *p.indicator = static_cast<SQLLEN>(n);
      break;
    }
  }
}

}  // namespace

extern "C" {

// The parent handle is ignored: the three objects don't refer to one another, so freeing one
// leaves the others intact.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE* out) {
  switch (type) {
    case SQL_HANDLE_ENV: *out = new Env; return SQL_SUCCESS;
    case SQL_HANDLE_DBC: *out = new Dbc; return SQL_SUCCESS;
    case SQL_HANDLE_STMT: *out = new Stmt; return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

// The type must be the one the handle was allocated with, since it alone decides which object is
// deleted.
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h) {
  switch (type) {
    case SQL_HANDLE_ENV: delete static_cast<Env*>(h); return SQL_SUCCESS;
    case SQL_HANDLE_DBC: delete static_cast<Dbc*>(h); return SQL_SUCCESS;
    case SQL_HANDLE_STMT: delete static_cast<Stmt*>(h); return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

// Succeeds for any connection string and returns an empty completed one.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR* out, SQLSMALLINT outMax,
                                   SQLSMALLINT* outLen, SQLUSMALLINT) {
  if (out && outMax > 0) out[0] = 0;
  if (outLen) *outLen = 0;
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLConnect(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) {
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLDisconnect(SQLHDBC) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT max, SQLSMALLINT* len) {
  if (type == SQL_DRIVER_ODBC_VER) {
    // Five characters and a terminator, hence room for more than five bytes.
    const char* v = "03.00";
    if (value && max > 5) std::strcpy(static_cast<char*>(value), v);
    if (len) *len = 5;
    return SQL_SUCCESS;
  }
  // Any other question is answered with four zero bytes, which read as a zero number or as an
  // empty text.
  if (value && max >= 4) std::memset(value, 0, 4);
  if (len) *len = 4;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  // For this attribute the number travels in the pointer argument itself; it isn't an address to
  // read from.
  if (attr == SQL_ATTR_AUTOCOMMIT) static_cast<Dbc*>(h)->autocommit = reinterpret_cast<SQLULEN>(value);
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER*) {
  if (attr == SQL_ATTR_AUTOCOMMIT && value) *static_cast<SQLULEN*>(value) = static_cast<Dbc*>(h)->autocommit;
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) { return SQL_SUCCESS; }

// Reports that there are no diagnostic records.
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                                SQLSMALLINT*) {
  return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT h, SQLCHAR* text, SQLINTEGER len) {
  auto* s = static_cast<Stmt*>(h);
  // The text either ends at its terminator, when SQL_NTS is given, or has exactly len bytes.
  s->text = len == SQL_NTS ? std::string(reinterpret_cast<char*>(text))
                           : std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(len));
  // "LAST" itself isn't recorded, or the query would return its own text.
  if (s->text != "LAST") g_lastText = s->text;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT io, SQLSMALLINT cType, SQLSMALLINT,
                                   SQLULEN, SQLSMALLINT, SQLPOINTER value, SQLLEN capacity, SQLLEN* indicator) {
  auto* s = static_cast<Stmt*>(h);
  // Positions count from 1 and may be bound in any order. Gaps are filled with default entries,
  // which are plain inputs and so are skipped by SQLExecute.
  if (s->params.size() < n) s->params.resize(n);
  s->params[n - 1] = Param{io, cType, value, capacity, indicator};
  return SQL_SUCCESS;
}

// Fills the output buffers by position before returning, so the caller can read them at once.
SQLRETURN SQL_API SQLExecute(SQLHSTMT h) {
  auto* s = static_cast<Stmt*>(h);
  for (std::size_t i = 0; i < s->params.size(); ++i)
    if (s->params[i].io != SQL_PARAM_INPUT) WriteOut(s->params[i], i + 1);
  s->rowsLeft = s->text == "LAST" ? 1 : 0;
  return SQL_SUCCESS;
}

// Reports one row for any statement.
SQLRETURN SQL_API SQLRowCount(SQLHSTMT, SQLLEN* n) {
  *n = 1;
  return SQL_SUCCESS;
}
// Zero columns tells the caller that a block has no result set.
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* n) {
  *n = static_cast<Stmt*>(h)->text == "LAST" ? 1 : 0;
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR* name, SQLSMALLINT max, SQLSMALLINT* len,
                                 SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  if (name && max > 4) std::strcpy(reinterpret_cast<char*>(name), "TEXT");
  if (len) *len = 4;
  if (type) *type = SQL_VARCHAR;
  if (size) *size = 4000;
  if (digits) *digits = 0;
  if (nullable) *nullable = SQL_NULLABLE;
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLFetch(SQLHSTMT h) {
  auto* s = static_cast<Stmt*>(h);
  if (s->rowsLeft <= 0) return SQL_NO_DATA;
  --s->rowsLeft;
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER value, SQLLEN max, SQLLEN* ind) {
  std::size_t n = std::min<std::size_t>(g_lastText.size(), static_cast<std::size_t>(max) - 1);
  std::memcpy(value, g_lastText.data(), n);
  static_cast<char*>(value)[n] = '\0';
  *ind = static_cast<SQLLEN>(g_lastText.size());
  return n == g_lastText.size() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}
// Resetting the parameters forgets the caller's buffers, so a later execute can't write to them;
// closing drops the unread row. Other options change nothing.
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option) {
  auto* s = static_cast<Stmt*>(h);
  if (option == SQL_RESET_PARAMS) s->params.clear();
  if (option == SQL_CLOSE) s->rowsLeft = 0;
  return SQL_SUCCESS;
}
SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT h) { return SQLFreeStmt(h, SQL_CLOSE); }

}  // extern "C"
