/*
 * Runs an anonymous PL/SQL block by walking its syntax tree, while SQL and routine calls go out
 * through a BlockHost. RunBlock takes the parsed tree from a shared cache, runs it on a copy of
 * the caller's binds and copies results back after success. Interpreter::Run checks the procedure
 * calls, opens the host's block, executes the statements and closes the block as a success or a
 * failure. Names resolve through a stack of scopes, innermost first, and embedded SQL has its
 * local names replaced by generated binds. Exception handlers match on the Oracle code an
 * EDatabaseError carries.
 */
#include "platform/db/plsql/interpreter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/format.h"
#include "platform/base/lru_cache.h"
#include "platform/base/pad.h"
#include "platform/base/text.h"
#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/parser.h"

namespace orvex::db::plsql {

namespace {

// ---- Oracle error codes the block raises itself ------------------------------

constexpr int kNoDataFound = 1403;
constexpr int kTooManyRows = 1422;
constexpr int kDupValOnIndex = 1;
constexpr int kZeroDivide = 1476;
constexpr int kValueError = 6502;
constexpr int kCompileError = 6550;
constexpr int kNotAllBound = 1008;

// The code is padded in the text, so 1 reads ORA-00001, and also travels as the native code that
// handlers are matched by.
[[noreturn]] void Raise(int code, const std::string& text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  throw EDatabaseError(prefix + text, code);
}
[[noreturn]] void CompileError(int line, const std::string& text) {
  Raise(kCompileError, "line " + std::to_string(line) + ": " + text);
}
[[noreturn]] void ValueError(const std::string& what) {
  Raise(kValueError, "PL/SQL: numeric or value error: " + what);
}

// ---- values with Oracle's rules (empty text is NULL) ---------------------------

bool IsNull(const Value& v) {
  // An empty string counts as NULL, so code here tests with IsNull and not with the variant's own
  // check.
  return v.IsNullOrEmpty() || (v.Type() == orvex::VarType::String && v.AsString().empty());
}
Value Normalize(Value v) { return IsNull(v) ? Value::Null() : v; }

bool IsIntegral(const Value& v) {
  switch (v.Type()) {
    case orvex::VarType::SmallInt:
    case orvex::VarType::Integer:
    case orvex::VarType::Byte:
    case orvex::VarType::Int64:
      return true;
    default:
      return false;
  }
}

bool ParseNumber(const std::string& text, double& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  if (end && *end == '\0') return true;
  return TryStrToFloat(t, out);
}

// A number as int64 when it is whole and fits, else double.
Value MakeNumber(double d) {
  // Doubles hold whole numbers exactly up to 2^53, about 9.007e15, so below 9.0e15 the cast loses
  // nothing. Infinities and NaN stay doubles.
  if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) return Value(static_cast<int64_t>(d));
  return Value(d);
}

// NULL stays NULL, and a date becomes its day count, which is what date arithmetic and comparison
// work on. Text '12' gives the integer 12 and '1.5' a double; text that is no number raises
// ORA-06502.
Value ToNumber(const Value& v) {
  if (IsNull(v)) return Value::Null();
  if (IsIntegral(v)) return Value(v.AsInt64());
  switch (v.Type()) {
    case orvex::VarType::Single:
    case orvex::VarType::Double:
    case orvex::VarType::Currency:
    case orvex::VarType::Date:
      return Value(v.AsFloat());
    case orvex::VarType::Boolean:
      ValueError("a BOOLEAN is no number");
    default:
      break;
  }
  double d = 0;
  if (!ParseNumber(v.AsString(), d)) ValueError("character to number conversion error");
  return MakeNumber(d);
}

std::string ToText(const Value& v) {
  if (IsNull(v)) return {};
  if (v.Type() == orvex::VarType::Boolean) ValueError("a BOOLEAN is no text");
  return v.AsString();
}

// Tri-state logic: Null is unknown.
Value Truth(const Value& v) {
  if (IsNull(v)) return Value::Null();
  if (v.Type() != orvex::VarType::Boolean) ValueError("expression is not a condition");
  return v;
}

// Both values must be non-NULL, which the callers test first. The types decide the order: '10'
// against '9' compares as text and is smaller, while '10' against the number 9 compares as numbers
// and is greater.
int CompareValues(const Value& a, const Value& b) {
  bool aText = a.Type() == orvex::VarType::String;
  bool bText = b.Type() == orvex::VarType::String;
  if (a.Type() == orvex::VarType::Boolean || b.Type() == orvex::VarType::Boolean) {
    if (a.Type() != b.Type()) ValueError("a BOOLEAN compared with another type");
    return static_cast<int>(a.AsBoolean()) - static_cast<int>(b.AsBoolean());
  }
  if (aText && bText) {
    const std::string x = a.AsString(), y = b.AsString();
    return x < y ? -1 : (x == y ? 0 : 1);
  }
  // A text beside a number (or date) converts to a number, as Oracle does.
  Value x = ToNumber(a), y = ToNumber(b);
  if (IsIntegral(x) && IsIntegral(y)) {
    int64_t p = x.AsInt64(), q = y.AsInt64();
    return p < q ? -1 : (p == q ? 0 : 1);
  }
  double p = x.AsFloat(), q = y.AsFloat();
  return p < q ? -1 : (p == q ? 0 : 1);
}

// SQL LIKE with '%' and '_' on code points, case-sensitive.
bool LikeMatch(const std::u32string& s, std::size_t i, const std::u32string& p, std::size_t j) {
  while (j < p.size()) {
    if (p[j] == U'%') {
      while (j < p.size() && p[j] == U'%') ++j;
      if (j == p.size()) return true;
      // Tries each place where the text after the % run could begin. For 'abc' LIKE 'a%c' the rest
      // 'c' fails against 'bc' and matches at the last letter. Runs of % were collapsed above, so
      // the recursion goes one level deeper per run, not per sign.
      for (std::size_t k = i; k <= s.size(); ++k)
        if (LikeMatch(s, k, p, j)) return true;
      return false;
    }
    if (i >= s.size()) return false;
    if (p[j] != U'_' && p[j] != s[i]) return false;
    ++i;
    ++j;
  }
  return i == s.size();
}
std::u32string U32(const std::string& s) {
  // Decoding first lets '_' stand for one character even where UTF-8 needs several bytes.
  auto cps = Utf8Decode(s);
  return std::u32string(cps.begin(), cps.end());
}

// ---- variables -----------------------------------------------------------------

struct Variable {
  // VarType is the declared type in the block language; orvex::VarType is the type a value has at
  // run time. Coerce converts a value to the declared one.
  VarType type = VarType::Any;
  int length = 0;
  bool constant = false;
  bool notNull = false;
  Value value = Value::Null();
};

// Converts a value to the variable's declared type before it is stored, so later reads can rely on
// the type. The constant flag is tested in Assign and not here, which lets a declaration's initial
// value pass.
Value Coerce(const Variable& var, const Value& raw, const std::string& name) {
  Value v = Normalize(raw);
  if (IsNull(v)) {
    if (var.notNull) ValueError("NULL assigned to NOT NULL variable " + name);
    return Value::Null();
  }
  switch (var.type) {
    case VarType::Any:
      return v;
    case VarType::Varchar: {
      std::string t = ToText(v);
      if (var.length > 0 && Length(t) > static_cast<std::size_t>(var.length))
        ValueError("character string buffer too small");
      return Value(t);
    }
    case VarType::Number:
      return ToNumber(v);
    case VarType::Integer: {
      Value n = ToNumber(v);
      if (IsIntegral(n)) return n;
      // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      return Value(static_cast<int64_t>(std::llround(n.AsFloat())));
    }
    case VarType::Date:
      if (v.Type() == orvex::VarType::Date) return v;
      if (v.Type() == orvex::VarType::String) return Value::FromDate(StrToDateTime(v.AsString()));
      ValueError("a date is expected");
    case VarType::Boolean:
      if (v.Type() != orvex::VarType::Boolean) ValueError("a BOOLEAN is expected");
      return v;
  }
  return v;
}

// One row of a query loop. row[i] belongs to columns[i], so both must have the same length; Field
// returns a pointer into row.
struct Record {
  std::vector<ColumnInfo> columns;
  std::vector<Value> row;
  const Value* Field(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (SameText(columns[i].name, name)) return &row[i];
    return nullptr;
  }
};

// Names opened together: a block's declarations, or the loop variable or record of one loop turn.
// The maps compare names byte for byte, so a declaration and its uses must arrive from the parser
// in the same spelling.
struct Scope {
  std::map<std::string, Variable> vars;
  std::map<std::string, Record> records;
};

// A PL/SQL exception in flight, kept for RAISE; in its handler.
struct ActiveError {
  std::exception_ptr error;
};

// Rethrows to learn the type, as an exception_ptr cannot be inspected directly. Errors that are
// not database errors give 0, a code only OTHERS accepts.
int ErrorCode(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const EDatabaseError& d) {
    return d.NativeCode();
  } catch (...) {
    return 0;
  }
}

// Codes without a name here, such as those raised by RAISE_APPLICATION_ERROR, are caught by OTHERS
// alone.
bool HandlerMatches(const Handler& h, int code) {
  for (const auto& n : h.names) {
    if (n == "OTHERS") return true;
    if (n == "NO_DATA_FOUND" && code == kNoDataFound) return true;
    if (n == "TOO_MANY_ROWS" && code == kTooManyRows) return true;
    if (n == "DUP_VAL_ON_INDEX" && code == kDupValOnIndex) return true;
    if (n == "ZERO_DIVIDE" && code == kZeroDivide) return true;
  }
  return false;
}

std::string JoinPath(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& p : path) {
    if (!out.empty()) out += '.';
    out += p;
  }
  return out;
}

// ---- the interpreter ---------------------------------------------------------------

struct PreparedSql {
  std::string text;
  // Generated bind name -> what it reads.
  struct Ref {
    std::string bindName;
    std::string var;    // local variable, or record name
    std::string field;  // record field; empty for a variable
  };
  std::vector<Ref> refs;
  std::unique_ptr<Statement> statement;
};

class Interpreter {
public:
  // Keeps references only, so the program, binds and host must outlive the interpreter. Prepared
  // statements last as long as it does, which is one run of the block.
  Interpreter(const Program& p, BindList& binds, BlockHost& host) : prog_(p), binds_(binds), host_(host) {}

  void Run() {
    // Comes before BeginBlock, so an undeclared procedure raises before the host's block is
    // opened, and no handler of the block can catch it.
    CheckCalls(prog_.block);
    host_.BeginBlock();
    try {
      RunBlock(prog_.block);
    } catch (...) {
      host_.EndBlock(false);
      throw;
    }
    // Stands outside the try: when closing a successful block throws, EndBlock(false) does not
    // follow, so the host has to undo the work itself.
    host_.EndBlock(true);
  }

private:
  const Program& prog_;
  BindList& binds_;
  BlockHost& host_;
  std::vector<Scope> scopes_;
  std::vector<ActiveError> handling_;
  Value sqlRowCount_ = Value::Null();  // Null before the first statement
  // Keyed by the statement's node, so a statement in a loop is rewritten and prepared once and
  // then only executed again. References into an unordered_map stay valid when it grows, which
  // lets PrepareSql return one.
  std::unordered_map<const Stmt*, PreparedSql> prepared_;

  // ---- static check: procedures must exist before anything runs ----

  void CheckCalls(const Block& b) {
    // Only call statements are checked, including those in nested blocks, branches, loops and
    // handlers. A function used in an expression is looked up when it is evaluated.
    CheckList(b.body);
    for (const auto& h : b.handlers) CheckList(h.body);
  }
  void CheckList(const StmtList& list) {
    for (const auto& s : list) {
      switch (s->kind) {
        case StmtKind::Call: {
          std::string name = JoinPath(s->value->path);
          if (name == "RAISE_APPLICATION_ERROR") break;
          auto sig = host_.FindRoutine(name);
          if (!sig) CompileError(s->line, "PLS-00201: identifier '" + name + "' must be declared");
          if (!sig->callableAsProcedure)
            CompileError(s->line, "PLS-00221: '" + name + "' is not a procedure or is undefined");
          break;
        }
        case StmtKind::If:
          for (const auto& br : s->branches) CheckList(br);
          CheckList(s->elseBranch);
          break;
        case StmtKind::ForQuery:
        case StmtKind::ForRange:
          CheckList(s->body);
          break;
        case StmtKind::Block:
          CheckCalls(*s->block);
          break;
        default:
          break;
      }
    }
  }

  // ---- names ----

  Variable* FindVar(const std::string& name) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->vars.find(name);
      if (f != it->vars.end()) return &f->second;
    }
    return nullptr;
  }
  const Record* FindRecord(const std::string& name) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->records.find(name);
      if (f != it->records.end()) return &f->second;
    }
    return nullptr;
  }
  Bind& BindFor(const std::string& name, int line) {
    Bind* b = nullptr;
    for (auto& x : binds_)
      if (SameText(x.name, name)) {
        b = &x;
        break;
      }
    if (!b) Raise(kNotAllBound, "not all variables bound (:" + name + ", line " + std::to_string(line) + ")");
    return *b;
  }

  void Assign(const Expr& target, const Value& v) {
    if (target.kind == ExprKind::Bind) {
      // The bind's direction is not tested here. A value assigned to an Input bind is visible to
      // the rest of the block, and the free function RunBlock leaves it out when it copies results
      // back.
      BindFor(target.text, target.line).value = Normalize(v);
      return;
    }
    if (target.kind == ExprKind::Name && target.path.size() == 1) {
      Variable* var = FindVar(target.path[0]);
      if (!var) CompileError(target.line, "PLS-00201: identifier '" + target.path[0] + "' must be declared");
      if (var->constant)
        CompileError(target.line, "PLS-00363: expression '" + target.path[0] + "' cannot be used as an assignment target");
      var->value = Coerce(*var, v, target.path[0]);
      return;
    }
    CompileError(target.line, "PLS-00363: expression '" + JoinPath(target.path) +
                                  "' cannot be used as an assignment target");
  }

  // ---- expressions ----

  Value Eval(const Expr& e) {
    switch (e.kind) {
      case ExprKind::Number: {
        double d = std::strtod(e.text.c_str(), nullptr);
        if (e.text.find_first_of(".eE") == std::string::npos) {
          char* end = nullptr;
          long long i = std::strtoll(e.text.c_str(), &end, 10);
          if (end && *end == '\0') return Value(static_cast<int64_t>(i));
        }
        return Value(d);
      }
      case ExprKind::String:
        return Normalize(Value(e.text));
      case ExprKind::Null:
        return Value::Null();
      case ExprKind::Boolean:
        return Value(e.flag);
      case ExprKind::Bind:
        return Normalize(BindFor(e.text, e.line).value);
      case ExprKind::SqlAttr:
        if (e.text == "ISOPEN") return Value(false);
        if (e.text == "ROWCOUNT") return sqlRowCount_;
        if (IsNull(sqlRowCount_)) return Value::Null();
        return Value(e.text == "FOUND" ? sqlRowCount_.AsInt64() > 0 : sqlRowCount_.AsInt64() == 0);
      case ExprKind::Name:
        return EvalName(e);
      case ExprKind::Call:
        return EvalCall(e);
      case ExprKind::Unary: {
        Value a = Eval(*e.args[0]);
        if (e.op == "NOT") {
          Value t = Truth(a);
          return IsNull(t) ? t : Value(!t.AsBoolean());
        }
        Value n = ToNumber(a);
        if (IsNull(n) || e.op == "+") return n;
        if (IsIntegral(n)) return Value(-n.AsInt64());
        return Value(-n.AsFloat());
      }
      case ExprKind::Binary:
        return EvalBinary(e);
      case ExprKind::IsNull: {
        bool isNull = IsNull(Eval(*e.args[0]));
        return Value(e.flag ? !isNull : isNull);
      }
      case ExprKind::InList: {
        Value v = Eval(*e.args[0]);
        if (IsNull(v)) return Value::Null();
        bool sawNull = false;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
          Value x = Eval(*e.args[i]);
          if (IsNull(x)) {
            // A NULL in the list makes a missing match unknown: 3 IN (1, NULL) is NULL, and so is
            // 3 NOT IN (1, NULL). A match still wins, and the elements after it are not evaluated.
            sawNull = true;
            continue;
          }
          if (CompareValues(v, x) == 0) return Value(!e.flag);
        }
        if (sawNull) return Value::Null();
        return Value(e.flag);
      }
      case ExprKind::Between: {
        Value v = Eval(*e.args[0]), lo = Eval(*e.args[1]), hi = Eval(*e.args[2]);
        if (IsNull(v) || IsNull(lo) || IsNull(hi)) return Value::Null();
        bool in = CompareValues(v, lo) >= 0 && CompareValues(v, hi) <= 0;
        return Value(e.flag ? !in : in);
      }
    }
    return Value::Null();
  }

  Value EvalBinary(const Expr& e) {
    const std::string& op = e.op;
    if (op == "AND" || op == "OR") {
      Value a = Truth(Eval(*e.args[0]));
      bool isAnd = op == "AND";
      // Short circuit as PL/SQL does.
      if (!IsNull(a) && a.AsBoolean() != isAnd) return a;
      // Here the left side did not decide: it is NULL, or TRUE for AND, or FALSE for OR. A
      // deciding right side beats NULL, so NULL AND FALSE is FALSE and NULL OR TRUE is TRUE, while
      // NULL AND TRUE stays NULL.
      Value b = Truth(Eval(*e.args[1]));
      if (!IsNull(b) && b.AsBoolean() != isAnd) return b;
      if (IsNull(a) || IsNull(b)) return Value::Null();
      return Value(isAnd);
    }
    Value a = Eval(*e.args[0]);
    Value b = Eval(*e.args[1]);
    // Comes before the NULL test because NULL joins as empty text: 'a' || NULL is 'a', and two
    // NULLs give NULL through Normalize.
    if (op == "||") return Normalize(Value(ToText(a) + ToText(b)));
    if (IsNull(a) || IsNull(b)) return Value::Null();
    if (op == "LIKE") return Value(LikeMatch(U32(ToText(a)), 0, U32(ToText(b)), 0));
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
      int c = CompareValues(a, b);
      bool r = op == "=" ? c == 0 : op == "<>" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c >= 0;
      return Value(r);
    }
    // Arithmetic; a date plus or minus days stays a date.
    bool aDate = a.Type() == orvex::VarType::Date;
    bool bDate = b.Type() == orvex::VarType::Date;
    Value x = ToNumber(a), y = ToNumber(b);
    if (op == "/") {
      if (y.AsFloat() == 0) Raise(kZeroDivide, "divisor is equal to zero");
      // Divides as doubles even for two integers, so 7 / 2 is 3.5; MakeNumber turns 6 / 2 back
      // into the integer 3.
      return MakeNumber(x.AsFloat() / y.AsFloat());
    }
    Value r;
    if (IsIntegral(x) && IsIntegral(y)) {
      int64_t p = x.AsInt64(), q = y.AsInt64();
      r = Value(op == "+" ? p + q : op == "-" ? p - q : p * q);
    } else {
      double p = x.AsFloat(), q = y.AsFloat();
      r = Value(op == "+" ? p + q : op == "-" ? p - q : p * q);
    }
    // With exactly one date among the operands, date + 1, 1 + date and date - 1 are dates. Date
    // minus date falls through to the plain number of days between them.
    if ((aDate != bDate) && (op == "+" || (op == "-" && aDate))) return Value::FromDate(r.AsFloat());
    return r;
  }

  Value EvalName(const Expr& e) {
    // A name is tried as a local variable, then as a record field. What is left goes to EvalCall,
    // since a function without arguments such as SYSDATE is written like a name.
    if (e.path.size() == 1) {
      if (Variable* v = FindVar(e.path[0])) return v->value;
    }
    if (e.path.size() == 2) {
      if (const Record* r = FindRecord(e.path[0])) {
        const Value* f = r->Field(e.path[1]);
        if (!f) CompileError(e.line, "PLS-00302: component '" + e.path[1] + "' must be declared");
        return *f;
      }
    }
    if (e.path.size() == 1 && FindRecord(e.path[0]))
      CompileError(e.line, "a whole record (" + e.path[0] + ") is no value");
    return EvalCall(e);
  }

  // A routine of the registry, or else a function of SQL (NVL, TO_CHAR,
  // SYSDATE, USER, a sequence's NEXTVAL, ...) evaluated on the connection.
  Value EvalCall(const Expr& e) {
    std::string name = JoinPath(e.path);
    if (name == "RAISE_APPLICATION_ERROR")
      CompileError(e.line, "PLS-00222: RAISE_APPLICATION_ERROR is a procedure");
    if (auto sig = host_.FindRoutine(name)) {
      if (!sig->callableAsFunction)
        CompileError(e.line, "PLS-00222: no function with name '" + name + "' exists");
      return CallRoutine(name, *sig, e);
    }
    if ((name == "LPAD" || name == "RPAD") && (e.args.size() == 2 || e.args.size() == 3))
      return EvalPad(e, name == "LPAD");
    // Builds a query with one bind per argument: NVL(x, 0) becomes SELECT NVL(:PLSQL_A1,
    // :PLSQL_A2) FROM DUAL. The values stay out of the SQL text, so quotes in a string need no
    // escaping.
    std::string sql = "SELECT " + name;
    BindList args;
    if (e.hasParens) {
      sql += "(";
      for (std::size_t i = 0; i < e.args.size(); ++i) {
        Value v = Eval(*e.args[i]);
        if (v.Type() == orvex::VarType::Boolean) ValueError("a BOOLEAN cannot be passed to SQL");
        std::string bn = "PLSQL_A" + std::to_string(i + 1);
        if (i) sql += ", ";
        sql += ":" + bn;
        args.push_back(Bind{bn, v, FieldType::Unknown, ParamDirection::Input});
      }
      sql += ")";
    }
    sql += " FROM DUAL";
    auto st = host_.Prepare(sql);
    st->Execute(args);
    std::vector<Value> row;
    Value result = Value::Null();
    if (st->HasResultSet() && st->Fetch(row) && !row.empty()) result = row[0];
    st->Close();
    return Normalize(result);
  }

  // PL/SQL's own LPAD / RPAD: a block's texts may reach 32767, past what SQL
  // allows.
  Value EvalPad(const Expr& e, bool left) {
    constexpr double kMaxWidth = 32767;
    Value text = Eval(*e.args[0]);
    Value width = ToNumber(Eval(*e.args[1]));
    Value fill = e.args.size() > 2 ? Eval(*e.args[2]) : Value(std::string(" "));
    if (IsNull(text) || IsNull(width) || IsNull(fill)) return Value::Null();
    // The fraction is cut off, so 5.9 pads to 5. NaN and widths below 1 end as NULL before the
    // cast to size_t, and widths above 32767 raise.
    double w = std::trunc(width.AsFloat());
    if (std::isnan(w) || w < 1) return Value::Null();
    if (w > kMaxWidth) ValueError("character string buffer too small");
    return Normalize(Value(PadWith(ToText(text), static_cast<std::size_t>(w), ToText(fill), left)));
  }

  Value CallRoutine(const std::string& name, const RoutineSignature& sig, const Expr& call) {
    std::vector<Value> args;
    args.reserve(call.args.size());
    auto modeOf = [&](std::size_t i) { return i < sig.modes.size() ? sig.modes[i] : ParamMode::In; };
    for (std::size_t i = 0; i < call.args.size(); ++i) {
      const Expr& a = *call.args[i];
      ParamMode m = modeOf(i);
      // Out and in-out arguments must be something Assign can take as a target: a bind or a single
      // name. The test stops a misplaced argument before the routine has done anything.
      if (m != ParamMode::In && a.kind != ExprKind::Bind && !(a.kind == ExprKind::Name && a.path.size() == 1))
        CompileError(a.line, "PLS-00363: argument " + std::to_string(i + 1) + " of " + name +
                                 " cannot be used as an assignment target");
      args.push_back(m == ParamMode::Out ? Value::Null() : Eval(a));
    }
    Value result = host_.CallRoutine(name, args);
    // Reached only when the routine returned normally, so a failed call writes nothing back. The
    // host gets args by reference and could shorten it, so both sizes limit the loop.
    for (std::size_t i = 0; i < call.args.size() && i < args.size(); ++i)
      if (modeOf(i) != ParamMode::In) Assign(*call.args[i], args[i]);
    return Normalize(result);
  }

  // ---- SQL inside the block ----

  PreparedSql& PrepareSql(const Stmt& s, const SqlText& range, const SqlText* skip) {
    // A statement stands at one place in the block, so the names resolved on its first run are in
    // scope again on later ones.
    auto found = prepared_.find(&s);
    if (found != prepared_.end()) return found->second;
    PreparedSql p;
    const auto& toks = prog_.tokens;
    const std::string& src = prog_.source;
    // Names standing alone in the statement (table aliases) are not records.
    auto standsAlone = [&](const std::string& name) {
      // Inside a loop over a record r, a statement may read FROM app.t r WHERE r.id = 1. The alias
      // r stands alone after the table, so r.id stays a column instead of becoming the record's
      // field.
      for (std::size_t i = range.firstToken; i < range.endToken; ++i) {
        if (!toks[i].IsWord(name)) continue;
        bool dotBefore = i > 0 && toks[i - 1].IsSymbol(".");
        bool dotAfter = toks[i + 1].IsSymbol(".");
        if (!dotBefore && !dotAfter) return true;
      }
      return false;
    };
    // Schema-qualified tables of the statement: their columns are no locals.
    std::vector<std::pair<std::string, std::string>> tables;
    // i + 3 may be endToken itself, so a token must follow the statement in the list. Pairs of
    // alias and column are collected too, and HasColumn has to answer false for a schema it does
    // not know.
    for (std::size_t i = range.firstToken; i + 2 < range.endToken; ++i) {
      if (toks[i].kind == TokenKind::Identifier && toks[i + 1].IsSymbol(".") &&
          toks[i + 2].kind == TokenKind::Identifier && !toks[i + 3].IsSymbol(".") &&
          !toks[i + 3].IsSymbol("(") && !(i > 0 && toks[i - 1].IsSymbol(".")))
        tables.emplace_back(toks[i].text, toks[i + 2].text);
    }
    // A column wins over a local variable of the same name: with a local QTY, UPDATE app.t SET qty
    // = 1 keeps qty as the column if app.t has one.
    auto isColumn = [&](const std::string& name) {
      for (const auto& [schema, table] : tables)
        if (host_.HasColumn(schema, table, name)) return true;
      return false;
    };
    std::map<std::string, std::string> names;  // "VAR" or "REC.FIELD" -> bind name
    // Repeated uses of one variable share one bind. The number counts the different names so far,
    // so the first is PLSQL_V1 and the next PLSQL_V2.
    auto bindNameFor = [&](const std::string& key, const std::string& var, const std::string& field) {
      auto it = names.find(key);
      if (it != names.end()) return it->second;
      std::string bn = "PLSQL_V" + std::to_string(names.size() + 1);
      names[key] = bn;
      p.refs.push_back({bn, var, field});
      return bn;
    };
    // Source text before this offset has been dealt with. Copying in stretches keeps blanks and
    // literals as written: with a local v_n and a loop record r, SET qty = v_n WHERE id = r.id is
    // sent as SET qty = :PLSQL_V1 WHERE id = :PLSQL_V2.
    std::size_t copied = toks[range.firstToken].begin;
    for (std::size_t i = range.firstToken; i < range.endToken; ++i) {
      if (skip && i == skip->firstToken) {
        p.text += src.substr(copied, toks[i].begin - copied);
        // Jumps to the last token of the INTO range; the loop's own step then lands on the first
        // one after it, where copying resumes.
        i = skip->endToken - 1;
        copied = toks[skip->endToken].begin;
        continue;
      }
      const Token& t = toks[i];
      if (t.kind != TokenKind::Identifier) continue;
      bool dotBefore = i > 0 && toks[i - 1].IsSymbol(".");
      if (dotBefore) continue;
      const Token& next = toks[i + 1];
      std::string replacement;
      std::size_t last = i;
      if (next.IsSymbol(".") && i + 2 < range.endToken && toks[i + 2].kind == TokenKind::Identifier &&
          !toks[i + 3].IsSymbol(".") && FindRecord(t.text) && !standsAlone(t.text)) {
        replacement = ":" + bindNameFor(t.text + "." + toks[i + 2].text, t.text, toks[i + 2].text);
        last = i + 2;
      } else if (!next.IsSymbol(".") && !next.IsSymbol("(") && FindVar(t.text) && !isColumn(t.text)) {
        replacement = ":" + bindNameFor(t.text, t.text, "");
      } else {
        continue;
      }
      p.text += src.substr(copied, t.begin - copied);
      p.text += replacement;
      copied = toks[last].end;
      i = last;
    }
    p.text += src.substr(copied, toks[range.endToken - 1].end - copied);
    p.statement = host_.Prepare(p.text);
    return prepared_.emplace(&s, std::move(p)).first->second;
  }

  void ExecuteSql(PreparedSql& p, int line) {
    BindList binds;
    // The statement's own parameter list drives the binding: a generated name takes its value from
    // the scopes, and any other must be a bind of the caller. Values are read at this point, so a
    // statement in a loop sees the current ones.
    for (const auto& name : p.statement->ParamNames()) {
      bool local = false;
      for (const auto& r : p.refs) {
        if (!SameText(r.bindName, name)) continue;
        local = true;
        Value v;
        if (r.field.empty()) {
          v = FindVar(r.var)->value;
        } else {
          const Value* f = FindRecord(r.var)->Field(r.field);
          if (!f) CompileError(line, "PLS-00302: component '" + r.field + "' must be declared");
          v = *f;
        }
        if (v.Type() == orvex::VarType::Boolean) ValueError("a BOOLEAN cannot be used in SQL");
        binds.push_back(Bind{r.bindName, v, FieldType::Unknown, ParamDirection::Input});
      }
      if (local) continue;
      const Bind& outer = BindFor(name, line);
      binds.push_back(Bind{outer.name, Normalize(outer.value), outer.type, ParamDirection::Input});
    }
    p.statement->Execute(binds);
  }

  void RunSql(const Stmt& s) {
    bool isSelect = s.text == "SELECT";
    PreparedSql& p = PrepareSql(s, s.sql, isSelect ? &s.into : nullptr);
    if (!isSelect) {
      // Zero until the statement has succeeded, so a handler that reads SQL%ROWCOUNT after a
      // failure finds 0.
      sqlRowCount_ = Value(static_cast<int64_t>(0));
      ExecuteSql(p, s.line);
      sqlRowCount_ = Value(static_cast<int64_t>(p.statement->RowsAffected()));
      p.statement->Close();
      return;
    }
    sqlRowCount_ = Value(static_cast<int64_t>(0));
    ExecuteSql(p, s.line);
    std::vector<Value> row, extra;
    bool got = p.statement->HasResultSet() && p.statement->Fetch(row);
    // A second fetch shows whether there is more than one row. The statement is closed before
    // either row error is raised, so no cursor stays open.
    bool more = got && p.statement->Fetch(extra);
    p.statement->Close();
    if (!got) Raise(kNoDataFound, "no data found");
    if (more) {
      sqlRowCount_ = Value(static_cast<int64_t>(2));
      Raise(kTooManyRows, "exact fetch returns more than requested number of rows");
    }
    if (row.size() != s.intoTargets.size())
      CompileError(s.line, "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
    for (std::size_t i = 0; i < row.size(); ++i) Assign(*s.intoTargets[i], row[i]);
    sqlRowCount_ = Value(static_cast<int64_t>(1));
  }

  // ---- statements ----

  void RunBlock(const Block& b) {
    scopes_.emplace_back();
    try {
      for (const auto& d : b.decls) {
        Variable v;
        v.type = d.type;
        v.length = d.length;
        v.notNull = d.notNull;
        v.value = d.init ? Coerce(v, Eval(*d.init), d.name) : Value::Null();
        v.constant = d.constant;
        if (scopes_.back().vars.count(d.name))
          CompileError(d.line, "PLS-00371: at most one declaration for '" + d.name + "' is permitted");
        scopes_.back().vars[d.name] = v;
      }
    } catch (...) {
      // Errors of the declarations are not handled by the block's own handlers.
      scopes_.pop_back();
      throw;
    }
    try {
      RunList(b.body);
    } catch (...) {
      // The first matching handler in written order runs. SQL the body completed before the error
      // is not undone here; it stays if a handler deals with the error.
      std::exception_ptr err = std::current_exception();
      int code = ErrorCode(err);
      const Handler* h = nullptr;
      for (const auto& cand : b.handlers)
        if (HandlerMatches(cand, code)) {
          h = &cand;
          break;
        }
      // What is not a std::exception passes through even a WHEN OTHERS handler.
      if (!h || !IsPlsqlException(err)) {
        scopes_.pop_back();
        throw;
      }
      // Pushed so that RAISE without a name can rethrow the error. The block's scope is still
      // open, so the handler sees its declarations. An error raised in the handler goes to the
      // enclosing block, not back to the handlers here.
      handling_.push_back({err});
      try {
        RunList(h->body);
      } catch (...) {
        handling_.pop_back();
        scopes_.pop_back();
        throw;
      }
      handling_.pop_back();
    }
    scopes_.pop_back();
  }

  static bool IsPlsqlException(const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception&) {
      return true;
    } catch (...) {
      return false;
    }
  }

  void RunList(const StmtList& list) {
    for (const auto& s : list) RunStmt(*s);
  }

  void RunStmt(const Stmt& s) {
    switch (s.kind) {
      case StmtKind::Null:
        return;
      case StmtKind::Assign:
        Assign(*s.target, Eval(*s.value));
        return;
      case StmtKind::Call:
        RunCall(*s.value, s.line);
        return;
      case StmtKind::If: {
        for (std::size_t i = 0; i < s.conditions.size(); ++i) {
          Value c = Truth(Eval(*s.conditions[i]));
          // An unknown condition counts as not met, and the next one is tried.
          if (!IsNull(c) && c.AsBoolean()) {
            RunList(s.branches[i]);
            return;
          }
        }
        if (s.hasElse) RunList(s.elseBranch);
        return;
      }
      case StmtKind::ForQuery:
        RunForQuery(s);
        return;
      case StmtKind::ForRange:
        RunForRange(s);
        return;
      case StmtKind::Sql:
        RunSql(s);
        return;
      case StmtKind::Commit:
        // The embedded host ends the caller's transaction too and opens a new savepoint, so a
        // later failure of the block undoes only what follows.
        host_.Commit();
        return;
      case StmtKind::Rollback:
        host_.Rollback();
        return;
      case StmtKind::Raise:
        if (s.text.empty()) {
          if (handling_.empty())
            CompileError(s.line, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
          std::rethrow_exception(handling_.back().error);
        }
        if (s.text == "NO_DATA_FOUND") Raise(kNoDataFound, "no data found");
        if (s.text == "TOO_MANY_ROWS") Raise(kTooManyRows, "exact fetch returns more than requested number of rows");
        if (s.text == "DUP_VAL_ON_INDEX") Raise(kDupValOnIndex, "unique constraint violated");
        Raise(kZeroDivide, "divisor is equal to zero");
      case StmtKind::Block:
        RunBlock(*s.block);
        return;
    }
  }

  void RunCall(const Expr& call, int line) {
    std::string name = JoinPath(call.path);
    if (name == "RAISE_APPLICATION_ERROR") {
      if (call.args.size() < 2 || call.args.size() > 3)
        CompileError(line, "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
      Value code = ToNumber(Eval(*call.args[0]));
      std::string msg = ToText(Eval(*call.args[1]));
      // A NULL code becomes 0 and fails the range test below. Accepted codes run from -20999 to
      // -20000, and the sign is turned: -20001 is raised as ORA-20001. A third argument is allowed
      // but not evaluated.
      int64_t c = IsNull(code) ? 0 : static_cast<int64_t>(std::llround(code.AsFloat()));
      if (c > -20000 || c < -20999)
        Raise(21000, "error number argument to raise_application_error of " + std::to_string(c) +
                         " is out of range");
      Raise(static_cast<int>(-c), msg);
    }
    auto sig = host_.FindRoutine(name);
    if (!sig) CompileError(line, "PLS-00201: identifier '" + name + "' must be declared");
    CallRoutine(name, *sig, call);
  }

  void RunForQuery(const Stmt& s) {
    PreparedSql& p = PrepareSql(s, s.sql, nullptr);
    ExecuteSql(p, s.line);
    // The whole result is read first: the loop sees the rows as they were
    // when it opened, whatever its body changes.
    Record proto;
    std::vector<std::vector<Value>> rows;
    if (p.statement->HasResultSet()) {
      proto.columns = p.statement->Columns();
      std::vector<Value> row;
      while (p.statement->Fetch(row)) rows.push_back(row);
    }
    // Closed before the body runs, so the loop holds no open cursor while its body writes or
    // commits.
    p.statement->Close();
    for (auto& row : rows) {
      scopes_.emplace_back();
      Record r = proto;
      r.row = std::move(row);
      scopes_.back().records[s.text] = std::move(r);
      try {
        RunList(s.body);
      } catch (...) {
        scopes_.pop_back();
        throw;
      }
      scopes_.pop_back();
    }
  }

  void RunForRange(const Stmt& s) {
    Value lo = ToNumber(Eval(*s.value)), hi = ToNumber(Eval(*s.high));
    if (IsNull(lo) || IsNull(hi)) ValueError("FOR loop bounds are NULL");
    // Bounds are evaluated once and rounded, so 1..2.5 runs to 3. REVERSE 1..3 gives 3, 2, 1. With
    // a low bound above the high one the body does not run in either direction.
    int64_t a = std::llround(lo.AsFloat()), b = std::llround(hi.AsFloat());
    for (int64_t i = s.reverse ? b : a; s.reverse ? i >= a : i <= b; s.reverse ? --i : ++i) {
      scopes_.emplace_back();
      Variable v;
      v.type = VarType::Integer;
      v.constant = true;
      v.value = Value(i);
      scopes_.back().vars[s.text] = v;
      try {
        RunList(s.body);
      } catch (...) {
        scopes_.pop_back();
        throw;
      }
      scopes_.pop_back();
    }
  }
};

// Parsed blocks by text: the library sends the same few texts again and again.
std::shared_ptr<const Program> CachedParse(const std::string& text) {
  static std::mutex mu;
  static LruCache<std::string, std::shared_ptr<const Program>> cache(512);
  {
    std::lock_guard<std::mutex> lock(mu);
    // Copies the shared_ptr while the lock is held; the program then outlives its removal from the
    // cache.
    if (auto* found = cache.Find(text)) return *found;
  }
  std::shared_ptr<const Program> p;
  try {
    // Parsed without the lock, so a long text does not hold up other threads. Two of them may
    // parse the same text at once, and the later Put stores an equal tree. Texts that fail are not
    // cached.
    p = Parse(text);
  } catch (const PlsqlError& e) {
    Raise(kCompileError, e.what());
  }
  std::lock_guard<std::mutex> lock(mu);
  cache.Put(text, p);
  return p;
}

}  // namespace

void RunBlock(const std::string& text, BindList& binds, BlockHost& host) {
  auto program = CachedParse(text);
  // The block works on a copy; results reach the caller's binds only when it succeeds.
  BindList working = binds;
  try {
    Interpreter(*program, working, host).Run();
  } catch (const EDatabaseError&) {
    // Passes on unchanged, because wrapping it like the other exceptions below would lose its
    // native code and SQLSTATE.
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // A routine's own failure reaches the caller as a database error.
    throw EDatabaseError(e.what());
  }
  // Both lists keep the same order, because the interpreter changes values but adds no entries, so
  // an index is enough to pair them.
  for (std::size_t i = 0; i < binds.size(); ++i) {
    if (binds[i].direction == ParamDirection::Input) continue;
    binds[i].value = working[i].value;
  }
}

}  // namespace orvex::db::plsql
