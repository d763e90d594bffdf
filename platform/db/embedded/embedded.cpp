/*
 * Runs statements written for Oracle on an SQLite database. Preparing one sends its text through
 * Translate; Execute then picks a variant of the translated SQL to suit the bind values, takes a
 * prepared handle from a pool, binds, and steps to the first row, and each fetch reads the current
 * row and steps ahead. Connection and statements share one Impl, so a statement still held keeps
 * the handle open after the connection object is gone. Before a write or a transaction boundary,
 * open cursors are read into memory. SQL functions and table routines call back into the same
 * Impl; their C++ exceptions wait in `pending` until SQLite has returned, then are raised again.
 */
#include "platform/db/embedded/embedded.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/base/compiler.h"
#include "platform/base/format.h"
#include "platform/base/lru_cache.h"
#include "platform/base/platform_os.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/embedded/functions.h"
#include "platform/db/embedded/guarded.h"
#include "platform/db/embedded/translate.h"
#include "platform/db/embedded/window.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace orvex::db::embedded {

// Built on first use and kept for the life of the program, so the reference handed out stays
// valid. FileTable leaves the first name, ORVEX, without a prefix in the file.
const std::vector<std::string>& DefaultSchemas() {
  static const std::vector<std::string> s = {"ORVEX",     "ORVEX_VEN", "ORVEX_FIN", "ORVEX_FIS",
                                             "ORVEX_MAT", "ORVEX_PCP", "ORVEX_RH",  "ORVEX_NFE",
                                             "ORVEX_FRO", "ORVEX_PEC"};
  return s;
}

namespace {

// One runner for the whole process, shared by every connection. It is empty until SetBlockRunner
// fills it, and RunBlock tests for that before calling it.
BlockRunner& GlobalBlockRunner() {
  static BlockRunner runner;
  return runner;
}

// SQLite's error, in the Oracle form the error dialog expects where there is
// an Oracle equivalent.
EDatabaseError SqliteError(sqlite3* db, int rc, const std::string& context = {}) {
  // With a handle, both text and code come from its last failed call and rc is not looked at, so
  // the error has to be built before another SQLite call on the handle replaces them. Without a
  // handle rc is all there is.
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int ext = db ? sqlite3_extended_errcode(db) : rc;
  int code = 0;
  std::string text;
  // The extended code tells the constraints apart; the primary code would be SQLITE_CONSTRAINT for
  // all four.
  if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
    code = 1;
    text = "ORA-00001: unique constraint violated (" + msg + ")";
  } else if (ext == SQLITE_CONSTRAINT_NOTNULL) {
    code = 1400;
    text = "ORA-01400: cannot insert NULL (" + msg + ")";
  } else if (ext == SQLITE_CONSTRAINT_FOREIGNKEY) {
    code = 2291;
    text = "ORA-02291: integrity constraint violated (" + msg + ")";
  } else if (ext == SQLITE_CONSTRAINT_CHECK) {
    code = 2290;
    text = "ORA-02290: check constraint violated (" + msg + ")";
  } else if (msg.rfind("no such table", 0) == 0) {
    code = 942;
    text = "ORA-00942: table or view does not exist (" + msg + ")";
  } else if (msg.rfind("no such column: ", 0) == 0) {
    // Oracle's wording, naming the identifier.
    code = 904;
    // The prefix "no such column: " is 16 characters long, so what follows is the bare name: "no
    // such column: FOO" becomes ORA-00904: "FOO": invalid identifier.
    text = "ORA-00904: \"" + msg.substr(16) + "\": invalid identifier";
  } else if (msg.rfind("no such column", 0) == 0) {
    code = 904;
    text = "ORA-00904: invalid identifier (" + msg + ")";
  } else if (msg.rfind("no such function", 0) == 0) {
    code = 904;
    text = "ORA-00904: invalid identifier (" + msg + ")";
  } else if (msg.find("syntax error") != std::string::npos) {
    code = 900;
    text = "ORA-00900: invalid SQL statement (" + msg + ")";
  } else if ((ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY. The finer variants of a lock error therefore end here too.
    code = 54;
    text = "ORA-00054: resource busy (" + msg + ")";
  } else if (msg.rfind("ORA-", 0) == 0) {
    // Raised by one of our own SQL functions, which put Oracle's text into the SQLite error. atoi
    // stops at the colon: "ORA-01722: invalid number" gives 1722.
    code = std::atoi(msg.c_str() + 4);
    text = msg;
  } else {
    // What failed, in the user's language; SQLite's own words follow for support.
    const char* causa = nullptr;
    switch (ext & 0xff) {
      case SQLITE_FULL: causa = "disco cheio"; break;
      case SQLITE_IOERR: causa = "falha de leitura ou gravação no disco"; break;
      case SQLITE_READONLY: causa = "o banco de dados está somente para leitura"; break;
      case SQLITE_CANTOPEN: causa = "não foi possível abrir o arquivo do banco de dados"; break;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB: causa = "o arquivo do banco de dados está danificado"; break;
      case SQLITE_NOMEM: causa = "memória insuficiente"; break;
      case SQLITE_TOOBIG: causa = "texto ou valor grande demais"; break;
      case SQLITE_INTERRUPT: causa = "operação interrompida"; break;
      default: break;
    }
    text = causa ? "Erro no banco de dados: " + std::string(causa) + " (" + msg + ")"
                 : "Erro no banco de dados (" + msg + ")";
  }
  // Goes on a line of its own after the message, so the text still begins with its ORA code.
  if (!context.empty()) text += "\n" + context;
  return EDatabaseError(text, code, "HY000");
}

std::string Upper(const std::string& s) { return UpperCase(s); }

// An unaliased column keeps the name Oracle gives it, not our rewrite's.
std::string OracleColumnName(const std::string& sqliteName) {
  std::string u = UpperCase(sqliteName);
  if (u == "ORX_SYSDATE()") return "SYSDATE";
  if (u == "ORX_USER()") return "USER";
  if (u == "ORX_UID()") return "UID";
  // Splits a call such as PREFIX('ARG'REST at the closing quote: arg is what stands between the
  // quotes, rest what comes after. A different prefix or a missing quote gives false and leaves
  // both untouched.
  auto quotedArg = [&](const std::string& prefix, std::string& arg, std::string& rest) {
    if (u.rfind(prefix, 0) != 0) return false;
    auto e = u.find('\'', prefix.size());
    if (e == std::string::npos) return false;
    arg = u.substr(prefix.size(), e - prefix.size());
    rest = u.substr(e + 1);
    return true;
  };
  std::string arg, rest;
  if (quotedArg("ORX_NEXTVAL('", arg, rest)) return "NEXTVAL";
  if (quotedArg("ORX_CURRVAL('", arg, rest)) return "CURRVAL";
  // The routine's own call is put back together. ORX_CALL('PKG.F', A) splits into PKG.F and ",
  // A)", which gives PKG.F(A); ORX_CALL('F') leaves only ")" and gives F.
  if (quotedArg("ORX_CALL('", arg, rest)) {
    if (rest == ")") return arg;
    if (rest.rfind(",", 0) == 0) return arg + "(" + Trim(rest.substr(1));
  }
  // Any other name is returned in upper case, as Oracle stores an unquoted identifier. Quoted
  // aliases do not come through here: DescribeColumns keeps them as written.
  return u;
}

}  // namespace

class EmbeddedStatement;

// The state behind a connection, held through a shared_ptr by the connection and by each of its
// statements. The last of them to go closes the SQLite handle. The SQL functions reach it as a raw
// pointer, which holds because the handle they are registered on is closed by this object's own
// destructor.
struct EmbeddedConnection::Impl {
  sqlite3* db = nullptr;
  EmbeddedOptions options;
  // Way back to the public object, for commits, blocks and routine calls. The connection's
  // destructor sets it to null while statements may still hold this Impl.
  EmbeddedConnection* self = nullptr;
  std::function<TDateTime()> clock;
  std::string user;
  int uid = 1;
  std::map<std::string, Value> session;
  // Starts as the process-wide registry, held without owning it; SetRoutines replaces it, and
  // OpenAnother shares it with the new connection.
  std::shared_ptr<RoutineRegistry> routines;
  std::map<std::string, std::string> rolePasswords;
  std::string activeRole;
  std::string nlsDateFormat = "DD/MM/RR";  // territory BRAZIL's
  bool inTransaction = false;

  // A translation with the registry version it was made under. Translate takes it again only while
  // that version is current, since a name may have become a routine or stopped being one.
  struct Cached {
    std::shared_ptr<const Translation> translation;
    uint64_t version = 0;
  };
  // Bounded: every distinct text (a search for each word typed) is a new key.
  LruCache<std::string, Cached> translations{1024};
  // Idle prepared handles by their SQLite text. A handle in use has been taken out of its list, so
  // dropping an entry finalizes only idle ones. With at most 4 kept per text, up to 256 * 4 = 1024
  // handles wait here.
  LruCache<std::string, std::vector<sqlite3_stmt*>> pool{256, [](std::vector<sqlite3_stmt*>& idle) {
    for (auto* st : idle) sqlite3_finalize(st);
    idle.clear();
  }};
  // Name and declared type of each column, keyed by the upper-case name of the table in the file.
  // An unknown table is remembered too, as an empty list, until the cache is cleared.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> columnCache;
  // Statements standing on a row not yet fetched. The pointers own nothing: FinishCursor takes a
  // statement out, and its destructor goes through there, so none is left dangling.
  std::set<EmbeddedStatement*> active;
  std::map<std::string, std::string> tableModules;  // routine#columns -> module
  // An exception thrown inside a callback from SQLite. SQLite carries only an error code and a
  // text across its C frames, so the exception itself waits here for RethrowPending.
  std::exception_ptr pending;
  // The last number this connection drew from each sequence, under the name the sequence was found
  // by. CURRVAL answers from here and does not read the table.
  std::map<std::string, int64_t> currval;

  ~Impl();
  std::shared_ptr<const Translation> Translate(const std::string& sql);
  TranslatorEnv Env();
  std::string EnsureTableModule(const std::string& name);
  sqlite3_stmt* Acquire(const std::string& sql);
  void Release(const std::string& sql, sqlite3_stmt* st);
  void DrainOthers(EmbeddedStatement* except);
  void KeepViewTypes(const Translation& view);
  std::string FileTable(const std::string& schema, const std::string& table) const;
  const std::vector<std::pair<std::string, std::string>>& Columns(const std::string& schema, const std::string& table);
  void Exec(const std::string& sql);
  // The slot is emptied before the throw, otherwise the next statement would raise the same
  // exception again.
  void RethrowPending() {
    if (pending) {
      auto p = pending;
      pending = nullptr;
      std::rethrow_exception(p);
    }
  }
  bool IsSchema(const std::string& name) const {
    for (const auto& s : options.schemas)
      if (SameText(s, name)) return true;
    return false;
  }
  // Clears what was derived from the old schema and moves the epoch on, so that a statement
  // already prepared translates again at its next execution.
  void InvalidateSchema() {
    translations.Clear();
    columnCache.clear();
    ++schemaEpoch;
  }
  // Epoch multiplies this count by 1000003 before adding the registry's version, so a step in one
  // is not undone by a step in the other: schema 2 with version 5 gives 2000011, schema 1 with
  // version 6 gives 1000009.
  uint64_t schemaEpoch = 1;
  // What a statement's translation depends on.
  uint64_t Epoch() const { return schemaEpoch * 1000003u + routines->Version(); }
};

// ------------------------------------------------------------ values

namespace {

// Whether a bind reaches the database as a number: by its declared type,
// else by its value's.
bool BindsNumber(const Bind& b) {
  // An empty value is bound as NULL whatever its declared type, so it does not ask for the number
  // form of a comparison.
  if (b.value.IsNullOrEmpty()) return false;
  switch (b.type) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
    case FieldType::Float: case FieldType::Currency: case FieldType::BCD: return true;
    case FieldType::Unknown: break;
    default: return false;
  }
  switch (b.value.Type()) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64:
    case VarType::Single: case VarType::Double: case VarType::Currency: return true;
    default: return false;
  }
}

// Short names: a plain loop beats a call to memcmp.
bool SameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A parameter declared as a date converts its text on the client, as the
// VCL does, before the database sees it (a text parameter goes to the
// server's NLS_DATE_FORMAT instead: orx_cvd). Kept out of BindValue's way.
[[gnu::noinline, gnu::cold]] TDateTime ClientDate(const Bind& b) {
  TDateTime d;
  if (!TryStrToDateTime(b.value.AsString(), d))
    throw EDatabaseError("'" + b.value.AsString() + "' is not a valid date for parameter " + b.name);
  return d;
}

// A number bound at every execution, read without a call for the kinds
// that hold one, as AsFloat / AsInt64 read them.
double FloatOf(const Value& v) {
  // The value kinds share two storage forms, a double for reals and dates and an int64 for whole
  // numbers, and are read straight from them. Currency, Boolean and text take the converting
  // accessor.
  switch (v.Type()) {
    case VarType::Single: case VarType::Double: case VarType::Date: return *v.DoublePtr();
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64:
      return static_cast<double>(*v.Int64Ptr());
    default: return v.AsFloat();
  }
}

int64_t IntegerOf(const Value& v) {
  switch (v.Type()) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64: return *v.Int64Ptr();
    default: return v.AsInt64();
  }
}

// Whether a number is whole. The baseline x86-64 has no rounding
// instruction: std::floor is a call, which a bind at every execution
// feels; within the range a double holds exactly, a cast says the same.
inline bool Whole(double d) {
  // The range test comes first because casting a double beyond int64 is undefined. 9e15 lies just
  // under 2^53, up to which a double holds each whole number. 2.5 casts to 2 and differs, so it is
  // not whole; -3.0 casts to -3 and is.
  if (std::fabs(d) < 9e15) return static_cast<double>(static_cast<int64_t>(d)) == d;
  return d == std::floor(d);
}

// '' is NULL, as in Oracle.
bool BindText(sqlite3_stmt* st, int idx, const std::string& text, FieldType t, bool stays) {
  // Above this many bytes a copy made by SQLite is worth freeing as soon as the cursor ends. The
  // return value reports just that case: a text SQLite copied and that is larger than this.
  constexpr size_t kLarge = 4096;
  if (text.empty()) {
    sqlite3_bind_null(st, idx);
    return false;
  }
  // SQLITE_STATIC promises SQLite that the bytes stay in place and unchanged while the statement
  // may read them; SQLITE_TRANSIENT makes it copy them during the call.
  auto keep = stays ? SQLITE_STATIC : SQLITE_TRANSIENT;
  if (t == FieldType::Blob) sqlite3_bind_blob(st, idx, text.data(), static_cast<int>(text.size()), keep);
  else sqlite3_bind_text(st, idx, text.data(), static_cast<int>(text.size()), keep);
  return !stays && text.size() > kLarge;
}

// Binds one value. `textsStay`: the bind's text outlives the statement's
// run, so SQLite reads it where it is. True when SQLite keeps a copy of a
// large value, worth letting go of when the statement ends.
ORVEX_ALWAYS_INLINE bool BindValue(sqlite3_stmt* st, int idx, const Bind& b, bool textsStay = false) {
  const Value& v = b.value;
  if (v.IsNullOrEmpty()) {
    sqlite3_bind_null(st, idx);
    return false;
  }
  FieldType t = b.type;
  // Without a declared type the value's own decides. The whole-number kinds fall to LargeInt,
  // which binds them as int64.
  if (t == FieldType::Unknown) {
    switch (v.Type()) {
      case VarType::String: t = FieldType::String; break;
      case VarType::Date: t = FieldType::DateTime; break;
      case VarType::Single: case VarType::Double: t = FieldType::Float; break;
      case VarType::Currency: t = FieldType::Currency; break;
      case VarType::Boolean: t = FieldType::Boolean; break;
      default: t = FieldType::LargeInt; break;
    }
  }
  switch (t) {
    case FieldType::String: case FieldType::Memo: case FieldType::Blob: {
      const std::string* held = v.StringPtr();
      // A value that is not held as a text is converted into a temporary that dies when this call
      // returns, so SQLite has to copy it even when the binds themselves stay.
      if (!held) return BindText(st, idx, v.AsString(), t, false);
      return BindText(st, idx, *held, t, textsStay);
    }
    case FieldType::Date: case FieldType::DateTime: case FieldType::Time:
      if (v.Type() == VarType::String) {
        sqlite3_bind_double(st, idx, ClientDate(b));
      } else {
        sqlite3_bind_double(st, idx, FloatOf(v));  // AsDateTime of a value that is not a text
      }
      return false;
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt: case FieldType::Boolean:
      // A fraction given to a parameter declared as an integer is kept, not cut: 2.0 is bound as
      // the integer 2, while 2.5 goes as a real.
      if (v.Type() == VarType::Double || v.Type() == VarType::Single || v.Type() == VarType::Currency) {
        double d = FloatOf(v);
        if (Whole(d)) sqlite3_bind_int64(st, idx, static_cast<sqlite3_int64>(d));
        else sqlite3_bind_double(st, idx, d);
      } else {
        sqlite3_bind_int64(st, idx, IntegerOf(v));
      }
      return false;
    default: {
      // Whole amounts are bound as integers so that SQLite, when it turns one into text, writes 10
      // and not 10.0. The range test keeps the cast within int64.
      double d = FloatOf(v);
      if (std::fabs(d) < 9e15 && Whole(d)) sqlite3_bind_int64(st, idx, static_cast<sqlite3_int64>(d));
      else sqlite3_bind_double(st, idx, d);
      return false;
    }
  }
}

// Maps the declared type in a CREATE TABLE to a field type. Only text types report a size:
// VARCHAR2(30) gives String and 30, DATE gives DateTime and 0. A missing or unrecognised
// declaration gives Unknown, which DescribeColumns then tries to settle by other means.
FieldType TypeFromDecl(const char* decl, int& size) {
  size = 0;
  if (!decl) return FieldType::Unknown;
  std::string u = UpperCase(decl);
  auto paren = u.find('(');
  std::string base = Trim(u.substr(0, paren));
  // -1 means not given. A bare NUMBER or an unreadable precision leaves them so, because sscanf
  // writes nothing when it finds no digits.
  int p = -1, s = -1;
  if (paren != std::string::npos) {
    std::sscanf(u.c_str() + paren + 1, "%d", &p);
    auto comma = u.find(',', paren);
    if (comma != std::string::npos) std::sscanf(u.c_str() + comma + 1, "%d", &s);
  }
  if (base == "DATE" || base.rfind("TIMESTAMP", 0) == 0) return FieldType::DateTime;
  if (base.find("CHAR") != std::string::npos || base == "TEXT") {
    size = p > 0 ? p : 0;
    return FieldType::String;
  }
  if (base == "CLOB" || base == "LONG" || base == "NCLOB") return FieldType::Memo;
  if (base == "BLOB" || base == "RAW" || base == "LONG RAW") return FieldType::Blob;
  if (base == "INTEGER" || base == "INT" || base == "SMALLINT") return FieldType::Integer;
  if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") {
    // Nine digits always fit 32 bits (999999999 is below 2147483647) and ten may not. NUMBER(9) is
    // thus an Integer, while NUMBER(10), NUMBER(9,2) and a bare NUMBER are Float.
    if (p > 0 && s <= 0 && p <= 9) return FieldType::Integer;
    return FieldType::Float;
  }
  if (base == "FLOAT" || base == "REAL" || base == "DOUBLE" || base == "DOUBLE PRECISION") return FieldType::Float;
  return FieldType::Unknown;
}

// SQLite types each value, not the column, so the stored class is looked at first and the column's
// type then says how to present it. What does not convert is returned as it was found and raises
// no error.
Value ColumnValue(sqlite3_stmt* st, int i, FieldType type) {
  int ct = sqlite3_column_type(st, i);
  switch (ct) {
    case SQLITE_NULL: return Value::Null();
    case SQLITE_INTEGER: {
      sqlite3_int64 n = sqlite3_column_int64(st, i);
      switch (type) {
        case FieldType::Integer: case FieldType::SmallInt:
          if (n >= INT32_MIN && n <= INT32_MAX) return Value(static_cast<int>(n));
          // An integer column may hold more than 32 bits; such a value comes back as a double
          // instead of being cut.
          return Value(static_cast<double>(n));
        case FieldType::LargeInt: return Value(static_cast<int64_t>(n));
        case FieldType::DateTime: case FieldType::Date: case FieldType::Time:
          return Value::FromDate(static_cast<double>(n));
        case FieldType::String: case FieldType::Memo: return Value(IntToStr(n));
        case FieldType::Boolean: return Value(n != 0);
        default: return Value(static_cast<double>(n));
      }
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, i);
      switch (type) {
        case FieldType::DateTime: case FieldType::Date: case FieldType::Time: return Value::FromDate(d);
        case FieldType::Integer: case FieldType::SmallInt:
          // Below 2^31 in size and without a fraction, the cast to int is exact. Anything else
          // stays a double.
          if (d == std::floor(d) && std::fabs(d) < 2147483648.0) return Value(static_cast<int>(d));
          return Value(d);
        case FieldType::String: case FieldType::Memo: return Value(FloatToStr(d));
        default: return Value(d);
      }
    }
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(st, i);
      int n = sqlite3_column_bytes(st, i);
      return Value(std::string(static_cast<const char*>(p), static_cast<size_t>(n)));
    }
    default: {
      const unsigned char* p = sqlite3_column_text(st, i);
      // Asked for after the text, since the byte count is that of the form last converted to.
      // Building the string from the count keeps a NUL inside the value.
      int n = sqlite3_column_bytes(st, i);
      std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      switch (type) {
        case FieldType::DateTime: case FieldType::Date: case FieldType::Time: {
          TDateTime d;
          if (TryStrToDateTime(s, d)) return Value::FromDate(d);
          // A text that does not read as a date is shown as it stands in the file.
          return Value(std::move(s));
        }
        case FieldType::Integer: case FieldType::Float: case FieldType::SmallInt: case FieldType::LargeInt: {
          double d = 0;
          if (OracleTextToNumber(s, d)) {
            // In a Float column a text number stays a double; in the integer kinds a whole one
            // that fits 32 bits becomes an int.
            if (type != FieldType::Float && d == std::floor(d) && std::fabs(d) < 2147483648.0) return Value(static_cast<int>(d));
            return Value(d);
          }
          return Value(std::move(s));
        }
        default: return Value(std::move(s));
      }
    }
  }
}

// Turns an SQL argument into a Value for a routine. There is no column type to go by here, so a
// date arrives as the plain number it is stored as.
Value FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value::Null();
    case SQLITE_INTEGER: {
      auto n = sqlite3_value_int64(v);
      if (n >= INT32_MIN && n <= INT32_MAX) return Value(static_cast<int>(n));
      return Value(static_cast<double>(n));
    }
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_BLOB: {
      const void* p = sqlite3_value_blob(v);
      return Value(std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    default: {
      const unsigned char* p = sqlite3_value_text(v);
      return Value(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))));
    }
  }
}

// Hands a routine's result back to SQLite. Empty text becomes NULL, as Oracle has it, and the
// bytes are copied because the string is local.
void ToSqlite(sqlite3_context* ctx, const Value& v) {
  switch (v.Type()) {
    case VarType::Empty: case VarType::Null: sqlite3_result_null(ctx); return;
    case VarType::String: {
      std::string s = v.AsString();
      if (s.empty()) sqlite3_result_null(ctx);
      else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      return;
    }
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64: case VarType::Boolean:
      sqlite3_result_int64(ctx, v.AsInt64());
      return;
    default: {
      double d = v.AsFloat();
      // A whole result goes back as an integer, so 3.0 is 3 to SQLite. A date is left out of this:
      // midnight is a whole number of days too, yet stays a real like any other date.
      if (d == std::floor(d) && std::fabs(d) < 9e15 && v.Type() != VarType::Date)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
      else
        sqlite3_result_double(ctx, d);
    }
  }
}

}  // namespace

// ------------------------------------------------------------ statements

class EmbeddedStatement : public Statement {
public:
  // The text is translated right away, so an error in the translation surfaces at Prepare. SQLite
  // itself sees the statement only at the first execution, when the binds have decided which
  // variant of the text to use.
  EmbeddedStatement(std::shared_ptr<EmbeddedConnection::Impl> impl, std::string sql)
      : impl_(std::move(impl)), oracle_(std::move(sql)) {
    Take(impl_->Translate(oracle_));
    epoch_ = impl_->Epoch();
  }
  // Close comes first: it resets the handle and takes this statement out of the active set, so the
  // pool receives a handle that is ready for its next user.
  ~EmbeddedStatement() override {
    Close();
    if (st_) impl_->Release(*stText_, st_);
  }

  const std::vector<std::string>& ParamNames() const override { return tr_->params; }

  void Execute(BindList& binds) override {
    Begin();
    if (RanApart(&binds)) return;
    // The bind at the same position is tried first and the search by name is only the fallback,
    // which spares a lookup per parameter on each execution.
    Run([&](size_t k) -> const Bind* {
      // Binds usually come in the order of the text.
      return k < binds.size() && SameBytes(binds[k].name, tr_->params[k]) ? &binds[k]
                                                                         : FindBind(binds, tr_->params[k]);
    });
  }

  // A query's parameters, read where they are. A block or a MERGE hands
  // its binds on as a list: through a copy.
  void ExecuteInPlace(const BindRefs& binds) override {
    Begin();
    if (tr_->kind == StatementKind::Block || tr_->kind == StatementKind::Merge) {
      Statement::ExecuteInPlace(binds);
      return;
    }
    // No list is needed: a block and a MERGE, the two kinds that read one, have left through the
    // branch above.
    if (RanApart(nullptr)) return;
    Run([&](size_t k) -> const Bind* {
      return k < binds.size() && SameBytes(binds[k]->name, tr_->params[k]) ? binds[k]
                                                                          : FindBind(binds, tr_->params[k]);
    });
  }

  bool HasResultSet() const override { return hasResult_; }
  const std::vector<ColumnInfo>& Columns() const override { return columns_; }

private:
  // Closes what ran before; a schema change or a new routine since the
  // translation translates again.
  void Begin() {
    Close();
    // An exception a callback left behind without its statement raising it comes out here, before
    // new work starts.
    impl_->RethrowPending();
    if (epoch_ != impl_->Epoch()) {
      auto fresh = impl_->Translate(oracle_);
      epoch_ = impl_->Epoch();
      if (fresh != tr_) {
        // The handle goes back while the old translation is still held: stText_ points into it,
        // and Take below may free it.
        if (st_) impl_->Release(*stText_, st_);
        st_ = nullptr;
        Take(std::move(fresh));
      }
    }
    rows_ = 0;
  }

  // What each parameter may change of the text, read once per translation
  // rather than from its bit vectors at every execution.
  enum : uint8_t { kConverted = 1, kComparedWithText = 2 };
  void Take(std::shared_ptr<const Translation> tr) {
    tr_ = std::move(tr);
    // The translator's two lists may be shorter than the parameter list; a parameter past their
    // end simply gets no flag.
    paramFlags_.assign(tr_->params.size(), 0);
    for (size_t k = 0; k < paramFlags_.size(); ++k) {
      if (k < tr_->converted.size() && tr_->converted[k]) paramFlags_[k] |= kConverted;
      if (k < tr_->comparedWithText.size() && tr_->comparedWithText[k]) paramFlags_[k] |= kComparedWithText;
    }
  }

  // The kinds that are not one SQLite statement; true when it was one of
  // them. Only a block and a MERGE take the binds.
  bool RanApart(BindList* binds) {
    switch (tr_->kind) {
      case StatementKind::Empty: return true;
      // COMMIT and ROLLBACK written as SQL take the same way as the connection's methods, so open
      // cursors are drained here too, and outside a transaction they do nothing.
      case StatementKind::Commit: impl_->self->Commit(); return true;
      case StatementKind::Rollback: impl_->self->Rollback(); return true;
      case StatementKind::Block: RunBlock(*binds); return true;
      case StatementKind::SetRole: SetRole(); return true;
      case StatementKind::CreateSequence: CreateSequence(); return true;
      case StatementKind::Merge: RunMerge(*binds); return true;
      case StatementKind::AlterSession: impl_->nlsDateFormat = tr_->sessionValue; return true;
      default: return false;
    }
  }

  // The statement on SQLite; bindAt(k) is the bind of the k-th parameter
  // of the text, or nullptr.
  template <class BindAt>
  void Run(BindAt bindAt) {
    const Translation& tr = *tr_;
    // Statements the translation needs run ahead of it, repeated at each execution.
    for (const auto& sql : tr.before) impl_->Exec(sql);
    const size_t n = tr.params.size();
    // A member, so its memory is reused from one execution to the next and DescribeColumns can
    // look up a bind an item selects. The pointers lead into the caller's binds.
    resolved_.resize(n);
    const Bind** resolved = resolved_.data();
    const uint8_t* flags = paramFlags_.data();
    bool needsConversion = false, forNumbers = false;
    for (size_t k = 0; k < n; ++k) {
      const Bind* b = bindAt(k);
      if (!b) throw EDatabaseError("ORA-01008: not all variables bound (" + tr.params[k] + ")", 1008);
      resolved[k] = b;
      if (flags[k]) {
        // Only a text value needs the conversion call around its parameter. A date or a number can
        // use the plain text, which leaves SQLite a bare parameter to compare with.
        if ((flags[k] & kConverted) && b->value.Type() == VarType::String) needsConversion = true;
        if ((flags[k] & kComparedWithText) && BindsNumber(*b)) forNumbers = true;
      }
    }
    // One of four variants, by two questions: does a text need converting, and is a number
    // compared with a text column? A date bound to a converted parameter picks plainSql, a text
    // bound there picks sql, and a number set against a text picks one of the two ForNumbers
    // texts.
    const std::string& text = forNumbers ? (needsConversion ? tr.sqlForNumbers : tr.plainSqlForNumbers)
                                         : (needsConversion ? tr.sql : tr.plainSql);
    // Comparing addresses is enough, because the four variants are members of the translation this
    // statement holds and do not move.
    if (st_ && stText_ != &text) {
      impl_->Release(*stText_, st_);
      st_ = nullptr;
    }
    if (!st_) {
      st_ = impl_->Acquire(text);
      stText_ = &text;
      // Looked up once per handle, together with the read-only mark, since both depend only on the
      // text.
      nextval_ = text.find("orx_nextval(") != std::string::npos;
      readOnly_ = sqlite3_stmt_readonly(st_) != 0;
    }
    // A statement other than a query has run to its end when Execute
    // returns: SQLite may read its texts where the binds hold them. A
    // query's rows may show a bind's text after its binds have changed.
    const bool textsStay = tr.kind != StatementKind::Query;
    for (size_t k = 0; k < n; ++k)
      if (BindValue(st_, static_cast<int>(k + 1), *resolved[k], textsStay)) largeBind_ = true;
    // Whether an open cursor would see rows written behind its back is undefined in SQLite, so the
    // other cursors read their rows to the end before a writing statement steps.
    if (!readOnly_) impl_->DrainOthers(this);
    // NEXTVAL writes from inside a read, and SQLite does not wait to turn a
    // read into a write: outside a transaction the statement takes the
    // write lock first (waiting the busy time-out) and commits at its end.
    const bool ownWrite = nextval_ && sqlite3_get_autocommit(impl_->db);
    if (ownWrite) {
      // The read-only test above let this statement pass, so the drain is done here. An open read
      // holds an older snapshot, and the write lock cannot be had from it once another connection
      // has written.
      impl_->DrainOthers(this);
      impl_->Exec("BEGIN IMMEDIATE");
    }
    try {
      // Set before stepping, so that a failure in Step finds a running cursor and resets it.
      running_ = true;
      Step();
      // Only a cursor with rows still to fetch can be disturbed by a write.
      if (haveRow_) impl_->active.insert(this);
      // Columns are described even when no row came back: a query without rows still has a result
      // set.
      if (tr.kind == StatementKind::Query && sqlite3_column_count(st_) > 0) {
        hasResult_ = true;
        DescribeColumns();
      } else {
        hasResult_ = false;
        rows_ = sqlite3_changes(impl_->db);
        FinishCursor();
      }
      if (ownWrite) {
        // The rows are read into memory before the commit, so the sequence numbers of the whole
        // result are drawn inside this transaction. Fetch then serves them from the buffer.
        Drain();
        impl_->Exec("COMMIT");
      }
    } catch (...) {
      // After some errors, a full disk for one, SQLite has already rolled back by itself.
      // Autocommit is then on again and a second ROLLBACK would only fail.
      if (ownWrite && !sqlite3_get_autocommit(impl_->db)) {
        Close();
        // Called directly and not through Exec, which would throw and hide the error being
        // reported.
        sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
    if (tr_->kind == StatementKind::Ddl) {
      // Clearing the cache does not free the translation in use, as tr_ holds its own reference.
      // The next Begin sees the new epoch and translates again.
      impl_->InvalidateSchema();
      if (!tr_->viewName.empty()) impl_->KeepViewTypes(*tr_);
    }
  }

public:
  bool Fetch(std::vector<Value>& row) override {
    // Rows set aside by Drain come before anything else, and they keep the order of the cursor.
    if (!buffered_.empty()) {
      row = std::move(buffered_.front());
      buffered_.pop_front();
      return true;
    }
    if (!running_ || !haveRow_) return false;
    // The row is copied out before stepping, because a step makes the column values of the current
    // row invalid. The cursor runs one row ahead, so the call that returns the last row also ends
    // it and lets its read lock go.
    ReadRow(row);
    Step();
    if (!haveRow_) FinishCursor();
    return true;
  }

  bool FetchInto(RowWriter& w) override {
    if (!buffered_.empty()) {
      for (const auto& v : buffered_.front()) w.Put(v);
      buffered_.pop_front();
      return true;
    }
    if (!running_ || !haveRow_) return false;
    PutColumns(w);
    Step();
    if (!haveRow_) FinishCursor();
    return true;
  }

  // Writes up to max rows and adds to `rows` what the writer returns for each. Drain always reads
  // a cursor to its end, so rows come either from the buffer or from the live cursor, not from
  // both. Returns how many were written; 0 means the result is used up or max was 0.
  size_t FetchRowsInto(RowWriter& w, size_t max, std::vector<uint64_t>& rows) override {
    size_t n = 0;
    for (; n < max && !buffered_.empty(); ++n) {
      w.Begin();
      for (const auto& v : buffered_.front()) w.Put(v);
      buffered_.pop_front();
      rows.push_back(w.End());
    }
    for (; n < max && running_ && haveRow_; ++n) {
      w.Begin();
      PutColumns(w);
      rows.push_back(w.End());
      Step();
    }
    if (running_ && !haveRow_) FinishCursor();
    return n;
  }

  int64_t RowsAffected() const override { return rows_; }

  // Ends the result but keeps the prepared handle, so a repeated Execute can bind and step again
  // without another preparation.
  void Close() override {
    if (!buffered_.empty()) buffered_.clear();
    FinishCursor();
    hasResult_ = false;
  }

  // Another statement is about to write: keep the rest of this result.
  void Drain() {
    // Once drained, the handle is reset and the statement is out of the active set; the fetch
    // methods notice no difference, as they look in the buffer first. A second call finds nothing
    // running and returns.
    if (!running_) return;
    while (haveRow_) {
      std::vector<Value> row;
      ReadRow(row);
      buffered_.push_back(std::move(row));
      Step();
    }
    FinishCursor();
  }

private:
  // Moves to the next row and records in haveRow_ whether there is one. On failure the cursor is
  // ended before the throw, so the statement can be executed again.
  void Step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
      haveRow_ = true;
      return;
    }
    haveRow_ = false;
    if (rc == SQLITE_DONE) return;
    // Built before the reset, while the handle still holds the message of the failed step.
    auto err = SqliteError(impl_->db, rc);
    sqlite3_reset(st_);
    FinishCursor();
    // If a routine called by this statement threw, its own exception is raised in place of the
    // SQLite error made from its text.
    impl_->RethrowPending();
    throw err;
  }

  void FinishCursor() {
    // Does nothing when no cursor is running, so Close, Drain and the fetch methods can call it
    // freely.
    if (running_) {
      sqlite3_reset(st_);
      // Every execution binds every parameter again; only a large value is
      // worth letting go of at once.
      if (largeBind_) sqlite3_clear_bindings(st_);
      largeBind_ = false;
      if (!impl_->active.empty()) impl_->active.erase(this);
      running_ = false;
    }
    haveRow_ = false;
  }

  void DescribeColumns() {
    int n = sqlite3_column_count(st_);
    columns_.assign(static_cast<size_t>(n), ColumnInfo{});
    // A name and a declared type read the same at every execution: what
    // their texts give is kept by text (a list opens with a hundred columns).
    thread_local std::unordered_map<std::string, std::string> oracleNames;
    thread_local std::unordered_map<std::string, std::pair<FieldType, int>> declaredTypes;
    // A star over a source the translator does not know (WITH, TABLE())
    // leaves the items it read short of the columns: their widths are then
    // no one's.
    const bool widths = tr_->itemWidths.size() == static_cast<size_t>(n);
    for (int i = 0; i < n; ++i) {
      auto& c = columns_[static_cast<size_t>(i)];
      std::string name = sqlite3_column_name(st_, i);
      // A quoted alias keeps its letter case; other names go through OracleColumnName.
      bool quoted = std::find(tr_->quotedNames.begin(), tr_->quotedNames.end(), name) != tr_->quotedNames.end();
      if (quoted) {
        c.name = name;
      } else {
        auto known = oracleNames.find(name);
        if (known == oracleNames.end()) known = oracleNames.emplace(name, OracleColumnName(name)).first;
        c.name = known->second;
      }
      if (const char* decl = sqlite3_column_decltype(st_, i)) {
        // The size is kept together with the type, so a declaration such as VARCHAR2(30) is parsed
        // once per thread.
        auto known = declaredTypes.find(decl);
        if (known == declaredTypes.end()) {
          int size = 0;
          const FieldType type = TypeFromDecl(decl, size);
          known = declaredTypes.emplace(decl, std::pair{type, size}).first;
        }
        c.type = known->second.first;
        c.size = known->second.second;
      } else {
        c.type = FieldType::Unknown;
        c.size = 0;
      }
      // Without a declared type, the hints are tried from the surest down: an item known to give a
      // date, an item that selects a bind holding a date, a text of known width, and last the
      // class of the value in the first row. With no row either, the type stays Unknown.
      if (c.type == FieldType::Unknown) {
        if (static_cast<size_t>(i) < tr_->dateItems.size() && tr_->dateItems[static_cast<size_t>(i)]) {
          c.type = FieldType::DateTime;
        } else if (const Bind* b = static_cast<size_t>(i) < tr_->bindItems.size() ? BindOfItem(tr_->bindItems[static_cast<size_t>(i)]) : nullptr;
                   b && !b->value.IsNullOrEmpty() &&
                   (b->type == FieldType::Date || b->type == FieldType::DateTime ||
                    (b->type == FieldType::Unknown && b->value.Type() == VarType::Date))) {
          c.type = FieldType::DateTime;
        } else if (widths && tr_->itemWidths[static_cast<size_t>(i)] > 0) {
          // SQLite declares no type for an expression; Oracle describes a
          // text one with the width its operands give it.
          c.type = FieldType::String;
          c.size = tr_->itemWidths[static_cast<size_t>(i)];
        } else if (haveRow_) {
          switch (sqlite3_column_type(st_, i)) {
            // One value cannot tell whether later rows have fractions, so integers are described
            // as Float as well.
            case SQLITE_INTEGER: case SQLITE_FLOAT: c.type = FieldType::Float; break;
            case SQLITE_TEXT: c.type = FieldType::String; break;
            case SQLITE_BLOB: c.type = FieldType::Blob; break;
            default: break;
          }
        }
      }
    }
    kinds_.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) kinds_[i] = KindOf(columns_[i].type);
  }

  // The bind an item selects (through inline views), by name.
  const Bind* BindOfItem(const std::string& name) const {
    // An item that selects no bind has an empty name. The pointer returned is the caller's bind of
    // the current execution.
    if (name.empty()) return nullptr;
    for (size_t k = 0; k < tr_->params.size() && k < resolved_.size(); ++k)
      if (SameText(tr_->params[k], name)) return resolved_[k];
    return nullptr;
  }

  // How a column's common storage classes go to a row writer; the rest go as
  // ColumnValue makes them.
  enum : uint8_t { kIntAsFloat = 1, kIntAsDate = 2, kIntAsInt = 4, kRealAsFloat = 8, kRealAsDate = 16, kTextAsText = 32 };
  // An Integer column has no flag for reals: a real found there takes the slow path, where
  // ColumnValue makes 5.0 an int and leaves 5.5 a double. Types that give 0 always take that path.
  static uint8_t KindOf(FieldType type) {
    switch (type) {
      case FieldType::Unknown: return kIntAsFloat | kRealAsFloat | kTextAsText;
      case FieldType::Float: return kIntAsFloat | kRealAsFloat;
      case FieldType::Date: case FieldType::DateTime: return kIntAsDate | kRealAsDate;
      case FieldType::Integer: return kIntAsInt;
      case FieldType::String: case FieldType::Memo: return kTextAsText;
      default: return 0;
    }
  }

  // One locked call per column (sqlite3_column_value); the value's own
  // accessors take no lock.
  void PutColumns(RowWriter& w) {
    const size_t n = kinds_.size();
    for (size_t i = 0; i < n; ++i) {
      sqlite3_value* v = sqlite3_column_value(st_, static_cast<int>(i));
      const uint8_t k = kinds_[i];
      switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: w.PutNull(); continue;
        case SQLITE_INTEGER:
          if (k & (kIntAsFloat | kIntAsDate)) {
            auto d = static_cast<double>(sqlite3_value_int64(v));
            if (k & kIntAsFloat) w.PutFloat(d); else w.PutDate(d);
            continue;
          }
          // A value beyond 32 bits leaves the switch and goes through ColumnValue below, which
          // gives a double.
          if (k & kIntAsInt) {
            sqlite3_int64 x = sqlite3_value_int64(v);
            if (x >= INT32_MIN && x <= INT32_MAX) {
              w.PutInteger(static_cast<int32_t>(x));
              continue;
            }
          }
          break;
        case SQLITE_FLOAT:
          if (k & kRealAsFloat) { w.PutFloat(sqlite3_value_double(v)); continue; }
          if (k & kRealAsDate) { w.PutDate(sqlite3_value_double(v)); continue; }
          break;
        case SQLITE_TEXT:
          if (k & kTextAsText) {
            const unsigned char* p = sqlite3_value_text(v);
            w.PutText(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)));
            continue;
          }
          break;
        default: break;
      }
      // Reached by the pairs of stored class and column type that no flag covers, such as a text
      // in a date column. The cases handled above have gone on to the next column with continue.
      w.Put(ColumnValue(st_, static_cast<int>(i), columns_[i].type));
    }
  }

  void ReadRow(std::vector<Value>& row) {
    size_t n = columns_.size();
    row.resize(n);
    for (size_t i = 0; i < n; ++i) row[i] = ColumnValue(st_, static_cast<int>(i), columns_[i].type);
  }

  void RunBlock(BindList& binds) {
    auto& runner = GlobalBlockRunner();
    if (!runner)
      throw EDatabaseError(
          "Embedded database: PL/SQL blocks (BEGIN/DECLARE ... END) cannot run: no PL/SQL block runner is registered",
          6550);
    // The block's own text is used where the translator set one apart, otherwise the statement as
    // written. The count starts at 0 and becomes RowsAffected once the runner returns.
    BlockContext ctx{*impl_->self, tr_->block.empty() ? oracle_ : tr_->block, binds, 0};
    runner(ctx);
    rows_ = ctx.rowsAffected;
  }

  // The parts of a MERGE under a savepoint of their own: all of it or none,
  // inside a caller's transaction or outside one.
  void RunMerge(BindList& binds) {
    // The parts are built at the first execution and kept, so later runs reuse their prepared
    // handles. Each is a full statement with a translation of its own; the check query, if there
    // is one, stands at index 0 and `first` steps past it.
    if (parts_.empty()) {
      if (!tr_->mergeCheck.empty()) parts_.push_back(std::make_unique<EmbeddedStatement>(impl_, tr_->mergeCheck));
      for (const auto& p : tr_->parts) parts_.push_back(std::make_unique<EmbeddedStatement>(impl_, p));
    }
    size_t first = 0;
    if (!tr_->mergeCheck.empty()) {
      // A target row that two source rows match has no one update.
      auto& check = *parts_[first++];
      check.Execute(binds);
      std::vector<Value> row;
      bool unstable = check.Fetch(row) && row[0].AsInteger() > 0;
      // Closed before the savepoint opens, so the check leaves no cursor behind while the parts
      // write.
      check.Close();
      if (unstable) throw EDatabaseError("ORA-30926: unable to get a stable set of rows in the source tables", 30926);
    }
    // Done before the savepoint is set, so cursors opened earlier are not still reading when the
    // parts write or when the savepoint is undone.
    impl_->DrainOthers(this);
    impl_->Exec("SAVEPOINT orx_merge");
    try {
      int64_t rows = 0;
      for (size_t k = first; k < parts_.size(); ++k) {
        auto& p = parts_[k];
        p->Execute(binds);
        // A MERGE reports one count: 3 rows updated by one part and 2 inserted by another give 5.
        rows += p->RowsAffected();
        p->Close();
      }
      impl_->Exec("RELEASE orx_merge");
      rows_ = rows;
    } catch (...) {
      // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it, and
      // outside a caller's transaction it also ends the one the savepoint had started. The result
      // is not checked, so the first error is the one that travels on.
      sqlite3_exec(impl_->db, "ROLLBACK TO orx_merge; RELEASE orx_merge", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void SetRole() {
    // Role names are compared in upper case, as SetRolePassword stores them. The active role
    // changes only after the check, so a failed SET ROLE leaves the former one in force.
    auto it = impl_->rolePasswords.find(Upper(tr_->role));
    if (it != impl_->rolePasswords.end() && it->second != tr_->rolePassword)
      throw EDatabaseError("ORA-01979: missing or invalid password for role '" + Upper(tr_->role) + "'", 1979);
    impl_->activeRole = Upper(tr_->role);
  }

  void CreateSequence() {
    // The value kept is the one before the first NEXTVAL.
    const int64_t start = tr_->sequenceStart, step = tr_->sequenceIncrement;
    // Tests whether start - step would leave the int64 range without computing it, as signed
    // overflow is undefined. With step 1 and start at INT64_MIN, the start is below INT64_MIN + 1
    // and the statement is refused.
    if ((step > 0 && start < INT64_MIN + step) || (step < 0 && start > INT64_MAX + step))
      throw EDatabaseError("ORA-01426: numeric overflow", 1426);
    // START WITH 1 INCREMENT BY 1 stores 0, and the first NEXTVAL adds 1 and returns 1. START WITH
    // 100 INCREMENT BY 10 stores 90.
    const int64_t before = start - step;
    BindList b{{"N", Value(Upper(tr_->sequence))},
               {"V", Value(before)},
               {"I", Value(static_cast<int64_t>(tr_->sequenceIncrement))}};
    sqlite3_stmt* st = nullptr;
    // Prepared on SQLite directly: the text is already in its dialect and needs no translation.
    const char* sql = "INSERT INTO main.orx_sequences(name, value, increment) VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(impl_->db, sql, -1, &st, nullptr) != SQLITE_OK) throw SqliteError(impl_->db, 0);
    BindValue(st, 1, b[0]);
    BindValue(st, 2, b[1]);
    BindValue(st, 3, b[2]);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // A name already taken breaks the table's primary key, so the step does not end with
    // SQLITE_DONE. The statement is finalized before the throw.
    if (rc != SQLITE_DONE)
      throw EDatabaseError("ORA-00955: name is already used by an existing object (" + Upper(tr_->sequence) + ")", 955);
  }

  std::shared_ptr<EmbeddedConnection::Impl> impl_;
  std::string oracle_;
  std::shared_ptr<const Translation> tr_;
  sqlite3_stmt* st_ = nullptr;
  bool running_ = false, haveRow_ = false, hasResult_ = false;
  uint64_t epoch_ = 0;
  // Points at one of the four texts inside tr_, so it is good only as long as that translation is
  // held.
  const std::string* stText_ = nullptr;  // the text st_ was prepared from
  // The caller's binds as matched by the last Run, in the order of tr_'s parameters.
  std::vector<const Bind*> resolved_;
  std::vector<uint8_t> paramFlags_;  // per parameter of tr_: kConverted, kComparedWithText
  int64_t rows_ = 0;
  std::vector<ColumnInfo> columns_;
  std::vector<uint8_t> kinds_;  // KindOf each column
  bool largeBind_ = false;
  bool nextval_ = false;  // st_'s text takes sequence numbers
  bool readOnly_ = false;  // st_ writes nothing
  // Rows Drain read ahead for another statement's sake; fetches take them from the front.
  std::deque<std::vector<Value>> buffered_;
  std::vector<std::unique_ptr<EmbeddedStatement>> parts_;  // MERGE
};

// ------------------------------------------------------------ Impl

EmbeddedConnection::Impl::~Impl() {
  // The idle handles are finalized first. sqlite3_close_v2 would otherwise keep the connection
  // alive until the last statement on it is gone.
  pool.Clear();
  if (db) sqlite3_close_v2(db);
}

// Runs SQL that returns no rows. The error carries the text that failed, and an exception left by
// a callback is raised in its place.
void EmbeddedConnection::Impl::Exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string m = err ? err : "error";
    sqlite3_free(err);
    auto e = SqliteError(db, SQLITE_ERROR, sql);
    RethrowPending();
    throw e;
  }
}

sqlite3_stmt* EmbeddedConnection::Impl::Acquire(const std::string& sql) {
  // The handle leaves the pool while in use, so two open cursors over the same text have one each
  // and do not reset one another.
  auto* idle = pool.Find(sql);
  if (idle && !idle->empty()) {
    sqlite3_stmt* st = idle->back();
    idle->pop_back();
    return st;
  }
  sqlite3_stmt* st = nullptr;
  // The persistent flag tells SQLite the handle will be kept and used again, so it spares the
  // small memory pool meant for short-lived ones.
  int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) {
    auto e = SqliteError(db, rc, sql);
    RethrowPending();
    throw e;
  }
  // SQLite prepares a text holding nothing but blanks or comments without an error and returns no
  // handle.
  if (!st) throw EDatabaseError("Embedded database: empty statement");
  return st;
}

// Takes back a handle that has been reset. Its bindings may still be set, which does no harm
// because Run binds each parameter again. Beyond four idle handles for the same text the surplus
// is finalized.
void EmbeddedConnection::Impl::Release(const std::string& sql, sqlite3_stmt* st) {
  auto* idle = pool.Find(sql);
  if (!idle) idle = &pool.Put(sql, {});
  if (idle->size() < 4) idle->push_back(st);
  else sqlite3_finalize(st);
}

void EmbeddedConnection::Impl::DrainOthers(EmbeddedStatement* except) {
  if (active.empty()) return;
  // Drain takes its statement out of the active set, which would upset a loop running over the set
  // itself.
  auto copy = active;
  for (auto* s : copy)
    if (s != except) s->Drain();
}

// What the translator asks of this connection. The functions capture the bare Impl pointer, and
// Translate uses them only during the call.
TranslatorEnv EmbeddedConnection::Impl::Env() {
  TranslatorEnv env;
  // Three answers: no value for a name that is no routine, true for a routine that returns a
  // table, false for any other.
  env.routine = [this](const std::string& name) -> std::optional<bool> {
    auto r = routines->Find(name);
    if (!r) return std::nullopt;
    return r->IsTable();
  };
  env.tableFunction = [this](const std::string& name) { return EnsureTableModule(name); };
  env.routineResult = [this](const std::string& name) {
    auto r = routines->Find(name);
    return r ? r->result : FieldType::Unknown;
  };
  env.isSchema = [this](const std::string& name) { return IsSchema(name); };
  env.columns = [this](const std::string& schema, const std::string& table) { return Columns(schema, table); };
  return env;
}

// The file's table of a schema's table: "SCHEMA.TABLE", ORVEX's as it is.
std::string EmbeddedConnection::Impl::FileTable(const std::string& schema, const std::string& table) const {
  // The schema becomes part of one table name, not an attached database: ORVEX_FIN and TITULO give
  // "ORVEX_FIN.TITULO", while ORVEX or an empty schema gives TITULO.
  if (schema.empty() || SameText(schema, "ORVEX")) return table;
  return Upper(schema) + "." + table;
}

const std::vector<std::pair<std::string, std::string>>& EmbeddedConnection::Impl::Columns(const std::string& schema,
                                                                                        const std::string& table) {
  // Reads a table's columns from the file once and answers from the cache afterwards. An unknown
  // table or schema gives an empty list. The reference is good until the cache is next cleared.
  std::string file = FileTable(schema, table);
  std::string key = Upper(file);
  auto it = columnCache.find(key);
  if (it != columnCache.end()) return it->second;
  std::vector<std::pair<std::string, std::string>> cols;
  if (schema.empty() || IsSchema(schema)) {
    std::string sql = "PRAGMA main.table_info(\"" + StringReplace(file, "\"", "\"\"") + "\")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        // In the rows of table_info, column 1 is the name and column 2 the declared type.
        const unsigned char* n = sqlite3_column_text(st, 1);
        const unsigned char* t = sqlite3_column_text(st, 2);
        cols.emplace_back(Upper(n ? reinterpret_cast<const char*>(n) : ""), t ? reinterpret_cast<const char*>(t) : "");
      }
    }
    sqlite3_finalize(st);
    st = nullptr;
    // A view's computed DATE columns, as its CREATE VIEW left them.
    bool untyped = false;
    for (const auto& c : cols) untyped = untyped || c.second.empty();
    if (untyped && sqlite3_prepare_v2(db, "SELECT column_name, type_name FROM main.orx_view_types WHERE view_name = ?1",
                                      -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW)
        for (auto& c : cols)
          if (c.second.empty() && c.first == reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
            c.second = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
  }
  return columnCache[key] = std::move(cols);
}

// Remembers which computed columns of a new view are dates. SQLite declares no type for an
// expression, so without these rows Columns would report them untyped. Run calls this after the
// DDL has succeeded, when table_info can list the view's columns.
void EmbeddedConnection::Impl::KeepViewTypes(const Translation& view) {
  std::string key = Upper(view.viewName);
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  std::string info = "PRAGMA main.table_info(\"" + StringReplace(view.viewName, "\"", "\"\"") + "\")";
  if (sqlite3_prepare_v2(db, info.c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      names.push_back(Upper(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
  sqlite3_finalize(st);
  BindList b{{"V", Value(key)}};
  // Rows left by an earlier view of the same name go first, or their types would be given to the
  // new one. These statements are plain DELETE and INSERT, not DDL, so Run does not come back
  // here.
  self->ExecuteDirect("DELETE FROM orx_view_types WHERE view_name = :V", b);
  // Names and date marks are matched by position, up to the end of the shorter list.
  for (size_t i = 0; i < names.size() && i < view.dateItems.size(); ++i) {
    if (!view.dateItems[i]) continue;
    BindList row{{"V", Value(key)}, {"C", Value(names[i])}};
    self->ExecuteDirect("INSERT INTO orx_view_types (view_name, column_name, type_name) VALUES (:V, :C, 'DATE')", row);
  }
  // Columns of the view may have been cached without their types while the rows above were being
  // written.
  columnCache.clear();
}

std::shared_ptr<const Translation> EmbeddedConnection::Impl::Translate(const std::string& sql) {
  // The version is read before translating, and the entry is stored under it, so a registry
  // changed meanwhile makes the entry stale instead of passing it as current. Schema changes need
  // no mark here, because InvalidateSchema empties the cache.
  uint64_t version = routines->Version();
  auto* cached = translations.Find(sql);
  if (cached && cached->version == version) return cached->translation;
  std::shared_ptr<const Translation> tr;
  try {
    tr = std::make_shared<const Translation>(TranslateOracle(sql, Env()));
  } catch (const std::out_of_range& e) {
    // A literal past what the embedded engine holds (CREATE SEQUENCE ...
    // START WITH 10^20); its own text kept in case it came from elsewhere.
    throw EDatabaseError(std::string("ORA-01426: numeric overflow (") + e.what() + ")", 1426);
  }
  translations.Put(sql, Cached{tr, version});
  return tr;
}

// Pipelined functions: one eponymous virtual table per routine, its result
// columns followed by hidden argument columns.
namespace {

// Each routine's table has this many hidden columns, orx_arg0 to orx_arg19, and so takes at most
// this many arguments.
constexpr int kMaxTableArgs = 20;

// What SQLite keeps for one table routine. The module struct lives inside because SQLite holds a
// pointer to it while the module is registered; SQLite also owns the whole object and frees it
// through the callback given at registration.
struct TfModuleInfo {
  EmbeddedConnection::Impl* impl;
  std::string routine;
  std::vector<ColumnInfo> columns;
  sqlite3_module module{};
};

// The SQLite struct has to come first: the callbacks receive a pointer to it and cast that back to
// the whole object.
struct TfVtab {
  sqlite3_vtab base{};
  TfModuleInfo* info = nullptr;
};

// One scan of a routine's result, again with SQLite's struct first. The rows are fetched all at
// once in TfFilter and then walked by pos.
struct TfCursor {
  sqlite3_vtab_cursor base{};
  RowSet rows;
  std::vector<Value> args;
  size_t pos = 0;
};

// The way back from field type to declaration. TypeFromDecl reads these again when a query over
// the table is described, so a LargeInt, declared NUMBER, comes back as Float.
const char* DeclType(FieldType t) {
  switch (t) {
    case FieldType::Date: case FieldType::DateTime: case FieldType::Time: return "DATE";
    case FieldType::Integer: case FieldType::SmallInt: return "INTEGER";
    case FieldType::LargeInt: case FieldType::Float: case FieldType::Currency: case FieldType::BCD: return "NUMBER";
    case FieldType::Blob: return "BLOB";
    case FieldType::Memo: return "CLOB";
    default: return "VARCHAR2";
  }
}

// Declares the table's shape: one result column COD gives x("COD" INTEGER, orx_arg0 HIDDEN, ...
// orx_arg19 HIDDEN). Hidden columns stay out of SELECT * but can be set like arguments.
int TfConnectUnguarded(sqlite3* db, void* aux, sqlite3_vtab** out) {
  auto* info = static_cast<TfModuleInfo*>(aux);
  std::string decl = "CREATE TABLE x(";
  for (size_t i = 0; i < info->columns.size(); ++i)
    decl += "\"" + info->columns[i].name + "\" " + DeclType(info->columns[i].type) + ", ";
  for (int i = 0; i < kMaxTableArgs; ++i) decl += "orx_arg" + std::to_string(i) + " HIDDEN" + (i + 1 < kMaxTableArgs ? ", " : ")");
  int rc = sqlite3_declare_vtab(db, decl.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* vt = new TfVtab();
  vt->info = info;
  *out = &vt->base;
  return SQLITE_OK;
}

// SQLite calls these from its C frames: nothing may unwind through them.
int TfConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) noexcept {
  try {
    return TfConnectUnguarded(db, aux, out);
  } catch (const std::exception&) {
    return SQLITE_NOMEM;
  }
}

int TfDisconnect(sqlite3_vtab* vt) {
  delete reinterpret_cast<TfVtab*>(vt);
  return SQLITE_OK;
}

// SQLite turns the arguments of a table call into equality tests on the hidden columns. This finds
// them and asks for their values to be handed to TfFilter in order.
int TfBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  auto* vt = reinterpret_cast<TfVtab*>(vtab);
  int ncols = static_cast<int>(vt->info->columns.size());
  int argIndexOf[kMaxTableArgs];
  std::fill(std::begin(argIndexOf), std::end(argIndexOf), -1);
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn >= ncols && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
      // The argument depends on a table this plan has not read yet. SQLITE_CONSTRAINT rejects the
      // plan, and SQLite tries one where the value is known; accepting it would run the routine
      // without its argument.
      if (!c.usable) return SQLITE_CONSTRAINT;
      argIndexOf[c.iColumn - ncols] = i;
    }
  }
  int n = 0;
  while (n < kMaxTableArgs && argIndexOf[n] >= 0) {
    // argvIndex counts from 1, so orx_arg0 gets 1 and arrives as argv[0]. omit tells SQLite not to
    // test the equality again on each row.
    info->aConstraintUsage[argIndexOf[n]].argvIndex = n + 1;
    info->aConstraintUsage[argIndexOf[n]].omit = 1;
    ++n;
  }
  info->idxNum = n;
  info->estimatedCost = 1000;
  return SQLITE_OK;
}

int TfOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new (std::nothrow) TfCursor();
  if (!c) return SQLITE_NOMEM;
  *out = &c->base;
  return SQLITE_OK;
}

int TfClose(sqlite3_vtab_cursor* cur) {
  delete reinterpret_cast<TfCursor*>(cur);
  return SQLITE_OK;
}

int TfFilter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  auto* vt = reinterpret_cast<TfVtab*>(cur->pVtab);
  // A join may filter the same cursor many times, once for each outer row, so the arguments and
  // the position start over each time.
  c->args.clear();
  for (int i = 0; i < argc; ++i) c->args.push_back(FromSqlite(argv[i]));
  c->pos = 0;
  try {
    auto r = vt->info->impl->routines->Find(vt->info->routine);
    if (!r || !r->table) throw EDatabaseError("ORA-00904: " + vt->info->routine + ": no table routine registered", 904);
    // The routine works on a copy, because TfColumn answers the hidden columns from the arguments
    // as they came.
    std::vector<Value> args = c->args;
    RoutineCall call{*vt->info->impl->self, args, r->name};
    c->rows = r->table(call);
  } catch (...) {
    // Nothing may unwind through SQLite's frames. The exception is parked, SQLite gets an error
    // code, and the step or Exec that sees it raises the original.
    vt->info->impl->pending = std::current_exception();
    // SQLite frees this message itself, so it has to come from SQLite's allocator, and an earlier
    // one is released first.
    sqlite3_free(vt->base.zErrMsg);
    vt->base.zErrMsg = sqlite3_mprintf("%s", "table routine failed");
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int TfNext(sqlite3_vtab_cursor* cur) {
  reinterpret_cast<TfCursor*>(cur)->pos++;
  return SQLITE_OK;
}

int TfEof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  return c->pos >= c->rows.rows.size();
}

int TfColumnUnguarded(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
  auto* c = reinterpret_cast<TfCursor*>(cur);
  auto* vt = reinterpret_cast<TfVtab*>(cur->pVtab);
  int ncols = static_cast<int>(vt->info->columns.size());
  // Columns past the declared ones are the hidden arguments, answered with the value passed or
  // NULL where none was.
  if (col >= ncols) {
    size_t a = static_cast<size_t>(col - ncols);
    if (a < c->args.size()) ToSqlite(ctx, c->args[a]);
    else sqlite3_result_null(ctx);
    return SQLITE_OK;
  }
  const auto& row = c->rows.rows[c->pos];
  // Rows may name their columns differently: match by position of the declared columns.
  size_t idx = static_cast<size_t>(col);
  // A column is looked up by name among those the routine returned; if the name is not there, its
  // declared position stands. With columns B, A returned and A, B declared, column 0 finds A at
  // position 1.
  if (!c->rows.columns.empty()) {
    const std::string& want = vt->info->columns[idx].name;
    for (size_t k = 0; k < c->rows.columns.size(); ++k)
      if (SameText(c->rows.columns[k].name, want)) { idx = k; break; }
  }
  // A row shorter than its columns reads as NULL past its end.
  if (idx < row.size()) ToSqlite(ctx, row[idx]);
  else sqlite3_result_null(ctx);
  return SQLITE_OK;
}

int TfColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) noexcept {
  try {
    return TfColumnUnguarded(cur, ctx, col);
  } catch (const std::exception& e) {
    // The error text goes to the statement as SQLite's message, from which Step builds the
    // exception.
    sqlite3_result_error(ctx, e.what(), -1);
    return SQLITE_ERROR;
  }
}

int TfRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<TfCursor*>(cur)->pos + 1);
  return SQLITE_OK;
}

}  // namespace

// Registers a virtual table for a routine the first time the translator meets it and returns the
// module's name, which then stands as a table name in the SQL.
std::string EmbeddedConnection::Impl::EnsureTableModule(const std::string& name) {
  auto r = routines->Find(name);
  if (!r || !r->table) throw EDatabaseError("ORA-00904: " + Upper(name) + ": no table routine registered", 904);
  std::string key = r->name;
  // The columns are part of the key: a routine registered again with other columns gets a new
  // module, as the old one goes on declaring the old shape. F with one integer column COD gives
  // "F#COD:INTEGER".
  for (const auto& c : r->columns) key += "#" + c.name + ":" + DeclType(c.type);
  auto it = tableModules.find(key);
  if (it != tableModules.end()) return it->second;
  // Entries are not removed from the map, so the size gives an unused number each time: orx_tf_1,
  // then orx_tf_2.
  std::string module = "orx_tf_" + std::to_string(tableModules.size() + 1);
  auto* info = new TfModuleInfo();
  info->impl = this;
  info->routine = r->name;
  info->columns = r->columns;
  auto& m = info->module;
  m.iVersion = 0;
  // xCreate stays null, which makes the table eponymous-only: it can be queried by its module name
  // and needs no CREATE VIRTUAL TABLE.
  m.xConnect = TfConnect;
  m.xBestIndex = TfBestIndex;
  m.xDisconnect = TfDisconnect;
  m.xOpen = TfOpen;
  m.xClose = TfClose;
  m.xFilter = TfFilter;
  m.xNext = TfNext;
  m.xEof = TfEof;
  m.xColumn = TfColumn;
  m.xRowid = TfRowid;
  // From here on SQLite owns info. It calls the callback when the handle closes and also when this
  // registration fails, so info must not be deleted on the error path.
  int rc = sqlite3_create_module_v2(db, module.c_str(), &info->module, info,
                                    [](void* p) { delete static_cast<TfModuleInfo*>(p); });
  if (rc != SQLITE_OK) throw SqliteError(db, rc, "module " + module);
  tableModules[key] = module;
  return module;
}

// ------------------------------------------------------------ SQL functions with state

namespace {

// The pointer passed when the function was registered in the constructor.
EmbeddedConnection::Impl* ImplOf(sqlite3_context* ctx) {
  return static_cast<EmbeddedConnection::Impl*>(sqlite3_user_data(ctx));
}

double SessionNow(const EmbeddedConnection::Impl& impl) { return impl.clock ? impl.clock() : Now(); }

// Dates count days, so the factor 86400 turns them into seconds for rounding and back: a quarter
// of a day and 0.3 s is 21600.3, rounds to 21600 and gives 0.25 again.
void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  // Oracle's DATE keeps whole seconds.
  sqlite3_result_double(ctx, std::round(SessionNow(*ImplOf(ctx)) * 86400.0) / 86400.0);
}

// TO_DATE(text, format) on this connection: what the format leaves out comes
// from the session's current date.
void FnToDateOfSession(sqlite3_context* ctx, int, sqlite3_value** a) {
  // Either argument being NULL makes the result NULL, and the text pointers below are then known
  // to be there.
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  try {
    sqlite3_result_double(ctx, OracleToDate(reinterpret_cast<const char*>(sqlite3_value_text(a[0])),
                                            reinterpret_cast<const char*>(sqlite3_value_text(a[1])),
                                            DateOf(SessionNow(*ImplOf(ctx)))));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void FnUser(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* impl = ImplOf(ctx);
  // Copied by SQLite, since SetUser may replace the string while a row still shows it.
  sqlite3_result_text(ctx, impl->user.c_str(), -1, SQLITE_TRANSIENT);
}

void FnUid(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, ImplOf(ctx)->uid); }

std::string MachineName() {
#ifdef _WIN32
  const char* n = std::getenv("COMPUTERNAME");
  return n ? n : "";
#else
  // Zeroed, and one byte longer than gethostname is told, so the name ends in a NUL even if it was
  // cut to fit.
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
#endif
}

std::string OsUser() {
  for (const char* var : {"USER", "USERNAME", "LOGNAME"})
    if (const char* v = std::getenv(var); v && *v) return v;
  // A service or a CI job often has none of them: the account is still known.
  return ProcessAccountName();
}

// SYS_CONTEXT('USERENV', name), answered from this connection: the machine
// is both server and client, the database is the file.
void FnSysContext(sqlite3_context* ctx, int, sqlite3_value** a) {
  auto* impl = ImplOf(ctx);
  if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string ns = UpperCase(reinterpret_cast<const char*>(sqlite3_value_text(a[0])));
  std::string name = UpperCase(Trim(reinterpret_cast<const char*>(sqlite3_value_text(a[1]))));
  if (ns != "USERENV") return sqlite3_result_null(ctx);  // a namespace nobody set
  std::string v;
  // A value set in the options wins over the built-in answers below, including those for the user
  // and the host.
  if (auto it = impl->options.userEnv.find(name); it != impl->options.userEnv.end()) {
    v = it->second;
  } else if (name == "SERVER_HOST" || name == "HOST" || name == "TERMINAL") {
    v = MachineName();
  } else if (name == "DB_NAME" || name == "INSTANCE_NAME" || name == "DB_UNIQUE_NAME") {
    // The file's name without folder and extension, in upper case: dados/loja.db gives LOJA.
    const std::string& path = impl->options.path;
    v = path.empty() || path == ":memory:" ? std::string("ORVEX") : UpperCase(std::filesystem::path(path).stem().string());
  } else if (name == "OS_USER") {
    v = OsUser();
  } else if (name == "SESSION_USER" || name == "CURRENT_USER" || name == "CURRENT_SCHEMA") {
    v = impl->user;
  } else if (name == "SESSION_USERID" || name == "CURRENT_USERID") {
    v = std::to_string(impl->uid);
  } else if (name == "IP_ADDRESS") {
    v = "127.0.0.1";
  } else {
    return sqlite3_result_error(ctx, ("ORA-02003: invalid USERENV parameter (" + name + ")").c_str(), -1);
  }
  // An empty answer is NULL, as an empty string is on Oracle.
  if (v.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_text(ctx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// The routine is looked up once per statement: SQLite keeps it beside the
// constant name argument for every further row.
void FnCall(sqlite3_context* ctx, int n, sqlite3_value** a) {
  auto* impl = ImplOf(ctx);
  std::vector<Value> args;
  args.reserve(static_cast<size_t>(n > 0 ? n - 1 : 0));
  // Argument 0 is the routine's name, so a call with n = 3 passes two arguments on.
  for (int i = 1; i < n; ++i) args.push_back(FromSqlite(a[i]));
  try {
    auto* r = static_cast<Routine*>(sqlite3_get_auxdata(ctx, 0));
    if (!r) {
      std::string name = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
      auto found = impl->routines->Find(name);
      if (!found || !found->scalar) {
        impl->routines->Call(*impl->self, name, args);  // raises naming it
        return sqlite3_result_null(ctx);
      }
      // The routine is copied to the heap and handed to SQLite, which deletes it through the
      // callback. SQLite may do so at once, hence the second read below. The move empties `found`,
      // so the fallback has to look the routine up again.
      sqlite3_set_auxdata(ctx, 0, new Routine(std::move(*found)), [](void* p) { delete static_cast<Routine*>(p); });
      r = static_cast<Routine*>(sqlite3_get_auxdata(ctx, 0));
      if (!r) {
        // SQLite could not keep it (out of memory): this row only.
        found = impl->routines->Find(name);
        RoutineCall call{*impl->self, args, found->name};
        return ToSqlite(ctx, found->scalar(call));
      }
    }
    RoutineCall call{*impl->self, args, r->name};
    ToSqlite(ctx, r->scalar(call));
  } catch (const std::exception& e) {
    // The text goes to SQLite, which ends the statement with it; the exception itself waits in
    // pending so that the caller gets its original type.
    impl->pending = std::current_exception();
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// A text where Oracle wants a DATE, read with the session's NLS_DATE_FORMAT.
// A text value whole: a NUL inside it is part of the text, not its end.
std::string WholeText(sqlite3_value* v) {
  // sqlite3_value_text comes first: it may convert the value, and the byte count belongs to the
  // converted form.
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

void FnCvd(sqlite3_context* ctx, int, sqlite3_value** a) {
  // A number is already a date in stored form and a NULL stays NULL, so only a text is read.
  if (sqlite3_value_type(a[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, a[0]);
  try {
    auto* impl = ImplOf(ctx);
    sqlite3_result_double(ctx, OracleToDate(WholeText(a[0]), impl->nlsDateFormat, DateOf(SessionNow(*impl))));
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void FnCvn(sqlite3_context* ctx, int, sqlite3_value** a) {
  // Numbers and NULL pass through unchanged, which lets the translator wrap an operand without
  // knowing what it will hold.
  if (sqlite3_value_type(a[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, a[0]);
  double d = 0;
  if (!OracleTextToNumber(WholeText(a[0]), d))
    return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
  // A whole result is returned as an integer and anything else as a real, the same split BindValue
  // makes, so a converted text and a bound number compare alike.
  if (d == std::floor(d) && std::fabs(d) < 9e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  else sqlite3_result_double(ctx, d);
}

// A DATE as text, in the session's NLS_DATE_FORMAT.
void FnDateText(sqlite3_context* ctx, int, sqlite3_value** a) {
  int type = sqlite3_value_type(a[0]);
  // A text passes as it is, and NULL stays NULL; anything else is taken as a date's number.
  if (type == SQLITE_NULL || type == SQLITE_TEXT) return sqlite3_result_value(ctx, a[0]);
  try {
    std::string s = OracleToChar(sqlite3_value_double(a[0]), ImplOf(ctx)->nlsDateFormat, true);
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// Advances a sequence in a single UPDATE, which adds the increment and returns the new value
// together, so no other connection can draw the same number in between.
int64_t NextVal(EmbeddedConnection::Impl* impl, const std::string& written) {
  std::string name = UpperCase(written);
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(impl->db,
                       "UPDATE main.orx_sequences SET value = value + increment WHERE name = ?1 RETURNING value",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      int64_t v = sqlite3_column_int64(st, 0);
      // The second step runs the UPDATE to its end before it is finalized.
      sqlite3_step(st);
      sqlite3_finalize(st);
      // Kept under the name that matched, possibly with its ORVEX prefix; FnCurrval therefore
      // looks for both forms.
      impl->currval[name] = v;
      return v;
    }
    // Read before the finalize, which may replace the handle's message.
    std::string err = sqlite3_errmsg(impl->db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw EDatabaseError("ORA-02289: sequence " + name + " could not advance (" + err + ")", 2289);
    // SQLITE_DONE without a row means no sequence has this name. SEQ is then tried once more as
    // ORVEX.SEQ, while a name that already has a schema ends the search.
    if (name.find('.') == std::string::npos) name = "ORVEX." + name;
    else break;
  }
  throw EDatabaseError("ORA-02289: sequence does not exist (" + UpperCase(written) + ")", 2289);
}

void FnNextval(sqlite3_context* ctx, int, sqlite3_value** a) {
  auto* impl = ImplOf(ctx);
  try {
    sqlite3_result_int64(ctx, NextVal(impl, reinterpret_cast<const char*>(sqlite3_value_text(a[0]))));
  } catch (const std::exception& e) {
    impl->pending = std::current_exception();
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void FnCurrval(sqlite3_context* ctx, int, sqlite3_value** a) {
  auto* impl = ImplOf(ctx);
  // Only numbers drawn on this connection count: before its first NEXTVAL a sequence has no
  // CURRVAL, whatever the table holds.
  std::string name = UpperCase(reinterpret_cast<const char*>(sqlite3_value_text(a[0])));
  auto it = impl->currval.find(name);
  if (it == impl->currval.end()) it = impl->currval.find("ORVEX." + name);
  if (it == impl->currval.end())
    return sqlite3_result_error(ctx, ("ORA-08002: sequence " + name + ".CURRVAL is not yet defined in this session").c_str(), -1);
  sqlite3_result_int64(ctx, it->second);
}

// How every connection of ours is set up once open (the host's adopted
// handle is not: its owner set it up).
void ConfigureConnection(sqlite3* db, int busyTimeoutMs, bool memory, const std::function<void(const std::string&)>& exec) {
  sqlite3_busy_timeout(db, busyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  // An unknown "NAME" is an invalid identifier, as on Oracle, not a text.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // One file for every schema: a transaction over several commits at once
  // (attached WAL files commit one by one), and WAL lets second connections in.
  if (!memory) exec("PRAGMA journal_mode=WAL");
  // SQLite leaves foreign keys unchecked unless each connection asks for it; the file does not
  // remember this.
  exec("PRAGMA foreign_keys=ON");
  // Sorts and window buffers stay in memory, as a server keeps them in its
  // sort area: the order list's ORDER BY and OVER () otherwise write and
  // read back a temporary file per search.
  exec("PRAGMA temp_store=MEMORY");
  exec("PRAGMA case_sensitive_like=ON");  // LIKE tells letter case apart, as Oracle's
}

}  // namespace

// Turns off SQLite's memory accounting for the whole process. SQLite accepts this only before it
// is initialised, so the call belongs ahead of the first open; later it changes nothing and
// returns false.
bool SkipSqliteMemoryStatistics() { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }

// ------------------------------------------------------------ connection

EmbeddedConnection::EmbeddedConnection(EmbeddedOptions options) : impl_(std::make_shared<Impl>()) {
  impl_->options = std::move(options);
  impl_->self = this;
  impl_->user = impl_->options.user;
  impl_->uid = impl_->options.uid;
  // The empty deleter keeps the shared_ptr from destroying the global registry, which lives as
  // long as the program.
  impl_->routines = std::shared_ptr<RoutineRegistry>(&RoutineRegistry::Global(), [](RoutineRegistry*) {});
  const std::string& path = impl_->options.path;
  bool memory = path.empty() || path == ":memory:";
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's lock on the connection, so a connection and its
  // statements must not be used from two threads at the same time.
  int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &impl_->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails, and the message is read from it.
    // Unwinding destroys the Impl, whose destructor closes that handle.
    auto e = SqliteError(impl_->db, rc, path);
    throw e;
  }
  ConfigureConnection(impl_->db, impl_->options.busyTimeoutMs, memory, [this](const std::string& sql) { impl_->Exec(sql); });
  // Read first: a write here would wait on, and fail behind, another
  // station's open transaction, so a made database is opened without one.
  auto lido = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    // A missing table makes the prepare fail, which counts as not there and raises no error.
    if (sqlite3_prepare_v2(impl_->db, sql, -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      return false;
    }
    const bool linha = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return linha;
  };
  const bool feito = lido("SELECT 1 FROM main.DUAL") &&
                     lido("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'orx_sequences'") &&
                     lido("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'orx_view_types'");
  if (!feito) {
    // Each step is harmless if already done: a database left half made is completed, and DUAL is
    // not given a second row. Oracle's DUAL has exactly one, and a second would double the result
    // of each SELECT from it.
    impl_->Exec("CREATE TABLE IF NOT EXISTS main.DUAL (DUMMY VARCHAR2(1))");
    impl_->Exec("INSERT INTO main.DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM main.DUAL)");
    impl_->Exec("CREATE TABLE IF NOT EXISTS main.orx_sequences (name TEXT PRIMARY KEY, value INTEGER NOT NULL, increment INTEGER NOT NULL)");
    impl_->Exec("CREATE TABLE IF NOT EXISTS main.orx_view_types (view_name TEXT NOT NULL, column_name TEXT NOT NULL, "
                "type_name TEXT NOT NULL, PRIMARY KEY (view_name, column_name))");
  }
  RegisterOracleFunctions(impl_->db);
  // A deterministic function with constant arguments may be evaluated once per statement instead
  // of once per row. That would be wrong for orx_nextval, which must give a new number each time.
  // An argument count of -1 accepts any number.
  auto reg = [&](const char* name, int n, void (*fn)(sqlite3_context*, int, sqlite3_value**), bool det) {
    sqlite3_create_function_v2(impl_->db, name, n, SQLITE_UTF8 | (det ? SQLITE_DETERMINISTIC : 0), impl_.get(),
                               fn, nullptr, nullptr, nullptr);
  };
  reg("orx_sysdate", 0, Guarded<FnSysdate>, false);
  reg("orx_user", 0, Guarded<FnUser>, false);
  reg("orx_uid", 0, Guarded<FnUid>, false);
  reg("orx_call", -1, Guarded<FnCall>, false);
  // The session's format and date, fixed while a statement runs.
  reg("orx_cvd", 1, Guarded<FnCvd>, true);
  // Registered after RegisterOracleFunctions: in SQLite a later function of the same name and
  // argument count replaces an earlier one.
  reg("to_date", 2, Guarded<FnToDateOfSession>, true);
  reg("orx_cvn", 1, Guarded<FnCvn>, true);
  reg("orx_nextval", 1, Guarded<FnNextval>, false);
  reg("orx_datetext", 1, Guarded<FnDateText>, false);  // reads the session format
  reg("orx_currval", 1, Guarded<FnCurrval>, false);
  reg("sys_context", 2, Guarded<FnSysContext>, false);
  RegisterWindowFunctions(impl_->db);
}

EmbeddedConnection::~EmbeddedConnection() {
  // Statements still held elsewhere keep the Impl (and the handle) alive.
  impl_->self = nullptr;
}

std::unique_ptr<Statement> EmbeddedConnection::Prepare(const std::string& sql) {
  return std::make_unique<EmbeddedStatement>(impl_, sql);
}

// Transactions do not nest. BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy
// time-out, so a lock held elsewhere shows up here and not at the first write.
void EmbeddedConnection::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("Embedded database: a transaction is already active");
  // An open cursor's read would keep the write lock out when another
  // connection wrote since it began: its rows are kept, the read let go.
  impl_->DrainOthers(nullptr);
  impl_->Exec("BEGIN IMMEDIATE");
}

void EmbeddedConnection::Commit() {
  // With no transaction open this does nothing, so a COMMIT too many raises no error.
  if (!InTransaction()) return;
  impl_->DrainOthers(nullptr);
  impl_->Exec("COMMIT");
}

void EmbeddedConnection::Rollback() {
  if (!InTransaction()) return;
  // Rows of open cursors are read before the changes are undone, so later fetches still give the
  // result as it stood inside the transaction.
  impl_->DrainOthers(nullptr);
  impl_->Exec("ROLLBACK");
}

// Asks SQLite instead of keeping a flag, so a transaction that SQLite ended by itself after an
// error is seen as ended.
bool EmbeddedConnection::InTransaction() const { return sqlite3_get_autocommit(impl_->db) == 0; }

void EmbeddedConnection::ExecuteScript(const std::string& script) {
  // Statements end with ';' at the end of a line, outside quotes; a block
  // ends with a line holding only '/'.
  std::string current;
  std::istringstream in(script);
  std::string line;
  auto run = [&] {
    // Nothing is run for an empty piece, such as what remains after the last ';', or for one made
    // up of comments.
    if (!IsCommentOnly(current)) {
      BindList none;
      ExecuteDirect(current, none);
    }
    current.clear();
  };
  while (std::getline(in, line)) {
    // A file with Windows line ends leaves a '\r' after getline; it would otherwise hide both the
    // lone '/' and the closing ';'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = TrimRight(line);
    if (t == "/") {
      run();
      continue;
    }
    current += line + "\n";
    // Judged by how the whole collected text begins, not by the current line, so a ';' at a line
    // end inside a block does not cut it short.
    bool block = StartsText("BEGIN", TrimLeft(current)) || StartsText("DECLARE", TrimLeft(current));
    if (!block && !t.empty() && t.back() == ';') {
      current = TrimRight(current);
      // Drops the ';' itself: "DELETE FROM T;" is run as "DELETE FROM T".
      current.pop_back();
      run();
    }
  }
  // The last statement may lack its ';' or '/'.
  run();
}

void EmbeddedConnection::ExecuteScriptFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw EDatabaseError("Embedded database: cannot read script " + path);
  std::ostringstream ss;
  ss << f.rdbuf();
  ExecuteScript(ss.str());
}

void EmbeddedConnection::SetClock(std::function<TDateTime()> clock) { impl_->clock = std::move(clock); }
// The session's clock as it is, fractions of a second included; SQL's SYSDATE is rounded to whole
// seconds in FnSysdate.
TDateTime EmbeddedConnection::SysDate() const { return impl_->clock ? impl_->clock() : Now(); }
void EmbeddedConnection::SetUser(const std::string& user, int uid) {
  impl_->user = user;
  impl_->uid = uid;
}
const std::string& EmbeddedConnection::User() const { return impl_->user; }
int EmbeddedConnection::Uid() const { return impl_->uid; }

// The format is tried on a sample date before it is kept, so a bad one raises here and leaves the
// current format in place.
void EmbeddedConnection::SetDateFormat(const std::string& format) {
  OracleToChar(EncodeDate(2000, 1, 1), format, true);  // ORA-01821 for a bad format
  impl_->nlsDateFormat = format;
}

const std::string& EmbeddedConnection::DateFormat() const { return impl_->nlsDateFormat; }

Value EmbeddedConnection::GetSessionValue(const std::string& name) const {
  // Names are kept in upper case, so letter case does not matter. A name nobody set reads as NULL.
  auto it = impl_->session.find(UpperCase(name));
  return it == impl_->session.end() ? Value::Null() : it->second;
}
void EmbeddedConnection::SetSessionValue(const std::string& name, const Value& value) {
  impl_->session[UpperCase(name)] = value;
}

RoutineRegistry& EmbeddedConnection::Routines() const { return *impl_->routines; }
void EmbeddedConnection::SetRoutines(std::shared_ptr<RoutineRegistry> registry) {
  impl_->routines = std::move(registry);
  // Two registries may happen to have the same version number, so the version check in Translate
  // could not tell old entries from new ones.
  impl_->translations.Clear();
}

void EmbeddedConnection::SetRolePassword(const std::string& role, const std::string& password) {
  impl_->rolePasswords[UpperCase(role)] = password;
}
const std::string& EmbeddedConnection::ActiveRole() const { return impl_->activeRole; }

void EmbeddedConnection::SetBlockRunner(BlockRunner runner) { GlobalBlockRunner() = std::move(runner); }
bool EmbeddedConnection::HasBlockRunner() { return static_cast<bool>(GlobalBlockRunner()); }

// Gives the variant with the text conversions in place, though an execution may pick another of
// the four.
std::string EmbeddedConnection::Translate(const std::string& oracleSql) { return impl_->Translate(oracleSql)->sql; }

sqlite3* EmbeddedConnection::Handle() const { return impl_->db; }

std::string EmbeddedConnection::FileTableName(const std::string& schema, const std::string& table) const {
  return impl_->FileTable(schema, table);
}

std::vector<std::pair<std::string, std::string>> EmbeddedConnection::TableColumns(const std::string& schema,
                                                                                 const std::string& table) {
  // An unknown schema is answered before Columns is asked, so it leaves no entry in the cache.
  // Known ones are returned as a copy, which a later schema change does not touch.
  if (!schema.empty() && !impl_->IsSchema(schema)) return {};
  return impl_->Columns(schema, table);
}
const EmbeddedOptions& EmbeddedConnection::Options() const { return impl_->options; }

std::shared_ptr<EmbeddedConnection> OpenEmbedded(const EmbeddedOptions& options) {
  return std::make_shared<EmbeddedConnection>(options);
}

std::shared_ptr<Connection> EmbeddedConnection::OpenAnother(const SignIn& signIn) const {
  // Opens the same file under another sign-in. Session matters such as the date format, the active
  // role, session values and CURRVAL start afresh.
  EmbeddedOptions o = Options();
  // Each open of an in-memory database creates a new empty one, so a second connection could not
  // see the first one's data.
  if (o.path.empty() || o.path == ":memory:")
    throw EDatabaseError("A private in-memory database cannot be opened again");
  if (!signIn.user.empty()) o.user = UpperCase(signIn.user);
  auto another = OpenEmbedded(o);
  // What the server keeps for every session of a database: its clock, its
  // packages and its role passwords.
  another->impl_->clock = impl_->clock;
  // The registry is shared, so a routine added to it later is seen by both connections; the role
  // passwords are copied and go separate ways afterwards.
  another->impl_->routines = impl_->routines;
  another->impl_->rolePasswords = impl_->rolePasswords;
  return another;
}

// Makes the EMBEDDED driver known to Database. An empty PATH opens a private in-memory database,
// and an empty user name leaves the default user of the options.
void RegisterEmbeddedConnector() {
  Database::RegisterConnector("EMBEDDED", [](const Database& db) -> std::shared_ptr<Connection> {
    EmbeddedOptions o;
    o.path = db.Params().Values("PATH");
    std::string user = db.Params().Values("USER NAME");
    if (!user.empty()) o.user = UpperCase(user);
    return OpenEmbedded(o);
  });
}

}  // namespace orvex::db::embedded
