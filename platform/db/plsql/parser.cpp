/*
 * Builds the tree of an anonymous block by recursive descent over the tokens of a Program, with
 * one token of lookahead and sometimes two. Parse copies the source, tokenizes it and runs the
 * parser, which fills in the program's block. Embedded SQL is not parsed: it is stored as a range
 * of token indexes, so the tree is useful only together with the tokens and source in the same
 * Program. Names are not resolved here. The first error raises PlsqlError and ends the parse;
 * known but unhandled constructs get a message of their own.
 */
#include "platform/db/plsql/parser.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "platform/db/plsql/errors.h"

namespace orvex::db::plsql {

namespace {

// Nesting (blocks, IFs, loops, parentheses, operators) beyond this is refused
// before the parser or the interpreter runs out of stack.
constexpr int kMaxNesting = 200;

// Holds references into the Program, whose tokens must be complete before parsing starts and stay
// unchanged during it. References returned by Peek and Next therefore stay valid after the
// position moves on, and many methods rely on that.
class Parser {
public:
  explicit Parser(Program& p) : prog_(p), toks_(p.tokens) {}

  void ParseProgram() {
    // The opening token is only looked at, to record the line; the block parser consumes it.
    prog_.block = ParseBlockFrom(Peek());
    // A trailing '/' (SQL*Plus terminator) is not part of the block.
    if (Peek().IsSymbol("/")) Next();
    if (Peek().kind != TokenKind::End) Fail("text after the end of the block: " + Describe(Peek()));
  }

private:
  Program& prog_;
  const std::vector<Token>& toks_;
  std::size_t pos_ = 0;
  int nesting_ = 0;

  [[noreturn]] void TooDeep() const {
    Fail("PLS-00123: program too large (nesting deeper than " + std::to_string(kMaxNesting) + " levels)");
  }
  // One level of the parser's recursion, for its lifetime.
  struct Nest {
    explicit Nest(Parser& p) : parser(p) {
      // Taken by ParseStatement and ParseExpr, through which nested blocks and parentheses
      // recurse, so both count against the same limit.
      if (++parser.nesting_ > kMaxNesting) parser.TooDeep();
    }
    ~Nest() { --parser.nesting_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    Parser& parser;
  };
  // An operand joins its expression; chains of operators deepen the tree
  // without recursing here, so the tree's own depth is counted too.
  void Adopt(Expr& e, ExprPtr arg) {
    // The depth of a node is at least one more than that of its deepest operand, so adding an
    // operator above a tree of depth 7 gives 8. A chain such as a + b + c + d is parsed by a loop
    // but grows to the left by one level per operator.
    e.depth = std::max(e.depth, arg->depth + 1);
    if (e.depth > kMaxNesting) TooDeep();
    e.args.push_back(std::move(arg));
  }

  const Token& Peek(std::size_t ahead = 0) const {
    std::size_t k = pos_ + ahead;
    // Looking past the end gives the End token, so callers may look ahead without a bounds check.
    // This needs a list that is not empty, which Tokenize ensures.
    return k < toks_.size() ? toks_[k] : toks_.back();
  }
  const Token& Next() {
    const Token& t = Peek();
    // The position stops at End and does not pass it. A loop that consumes tokens must therefore
    // test for End itself, or it would never finish.
    if (pos_ < toks_.size() - 1) ++pos_;
    return t;
  }
  // Reports the line of the current token, so after a token has been consumed this is the line of
  // the one that follows it.
  [[noreturn]] void Fail(const std::string& msg) const { throw PlsqlError(msg, Peek().line); }
  [[noreturn]] void Unsupported(const std::string& what) const {
    throw PlsqlError("unsupported PL/SQL construct: " + what, Peek().line);
  }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::End: return "end of text";
      case TokenKind::String: return "'" + t.text + "'";
      case TokenKind::Bind: return ":" + t.text;
      default: return "\"" + t.text + "\"";
    }
  }
  bool AcceptWord(std::string_view w) {
    if (Peek().IsWord(w)) {
      Next();
      return true;
    }
    return false;
  }
  bool AcceptSymbol(std::string_view s) {
    if (Peek().IsSymbol(s)) {
      Next();
      return true;
    }
    return false;
  }
  void ExpectWord(std::string_view w) {
    if (!AcceptWord(w)) Fail("expected " + std::string(w) + " but found " + Describe(Peek()));
  }
  void ExpectSymbol(std::string_view s) {
    if (!AcceptSymbol(s)) Fail("expected '" + std::string(s) + "' but found " + Describe(Peek()));
  }
  // Accepts a keyword as a name as well, since keywords are ordinary identifiers to the lexer;
  // callers that must refuse one test for it before calling.
  std::string ExpectName() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
      Fail("expected a name but found " + Describe(t));
    Next();
    return t.text;
  }

  // ---- blocks -------------------------------------------------------------

  Block ParseBlockFrom(const Token& first) {
    Block b;
    // The line comes from the token passed in, which is still the current one when this is called.
    b.line = first.line;
    if (AcceptWord("DECLARE")) {
      while (!Peek().IsWord("BEGIN")) {
        // Without DECLARE there are no declarations, and the block must start with BEGIN. Inside
        // the loop each pass either consumes a declaration or throws, so only End needs a test.
        if (Peek().kind == TokenKind::End) Fail("expected BEGIN after the declarations");
        b.decls.push_back(ParseDecl());
      }
    }
    if (Peek().IsSymbol("<")) Unsupported("label");
    ExpectWord("BEGIN");
    // The list ends in front of EXCEPTION or END and leaves that word for the code below. The END
    // of an inner block or IF is consumed by the inner construct, so it does not end this list.
    b.body = ParseStatements({"EXCEPTION", "END"});
    if (b.body.empty()) Fail("a block needs at least one statement (use NULL;)");
    if (AcceptWord("EXCEPTION")) {
      while (Peek().IsWord("WHEN")) b.handlers.push_back(ParseHandler());
      if (b.handlers.empty()) Fail("expected WHEN after EXCEPTION");
    }
    ExpectWord("END");
    // An optional block label after END is not supported (no labels).
    ExpectSymbol(";");
    return b;
  }

  Handler ParseHandler() {
    ExpectWord("WHEN");
    Handler h;
    static const std::set<std::string> kKnown = {"OTHERS", "NO_DATA_FOUND", "TOO_MANY_ROWS",
                                                 "DUP_VAL_ON_INDEX", "ZERO_DIVIDE"};
    // One handler can serve several exceptions: "WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN" gives
    // two names and one body.
    do {
      std::string name = ExpectName();
      if (Peek().IsSymbol(".")) Unsupported("user-defined exception " + name);
      if (!kKnown.count(name)) Unsupported("exception name " + name);
      h.names.push_back(name);
    } while (AcceptWord("OR"));
    ExpectWord("THEN");
    h.body = ParseStatements({"WHEN", "END"});
    if (h.body.empty()) Fail("an exception handler needs at least one statement");
    return h;
  }

  VarDecl ParseDecl() {
    VarDecl d;
    d.line = Peek().line;
    static const std::set<std::string> kDeclKeywords = {"CURSOR", "TYPE", "PRAGMA", "PROCEDURE",
                                                        "FUNCTION", "SUBTYPE"};
    // These words would otherwise be taken as the name of a variable, and the error would then
    // point at whatever follows.
    if (Peek().kind == TokenKind::Identifier && kDeclKeywords.count(Peek().text))
      Unsupported(Peek().text + " declaration");
    d.name = ExpectName();
    if (AcceptWord("CONSTANT")) d.constant = true;
    if (Peek().IsWord("EXCEPTION")) Unsupported("EXCEPTION declaration");
    ParseType(d);
    if (AcceptWord("NOT")) {
      ExpectWord("NULL");
      d.notNull = true;
    }
    // Must come after the type and NOT NULL, which is the order of the language: "n CONSTANT
    // NUMBER NOT NULL := 1;". The two checks below depend on whether a value was read here.
    if (AcceptSymbol(":=") || AcceptWord("DEFAULT")) d.init = ParseExpr();
    if (d.constant && !d.init) Fail("constant " + d.name + " needs a value");
    if (d.notNull && !d.init) Fail("NOT NULL variable " + d.name + " needs a value");
    ExpectSymbol(";");
    return d;
  }

  void ParseType(VarDecl& d) {
    const Token& t = Peek();
    if (t.kind != TokenKind::Identifier) Fail("expected a type but found " + Describe(t));
    // table.column%TYPE, variable%TYPE: untyped variable.
    std::size_t save = pos_;
    {
      Next();
      while (AcceptSymbol(".")) ExpectName();
      if (AcceptSymbol("%")) {
        if (AcceptWord("TYPE")) {
          d.type = VarType::Any;
          return;
        }
        Unsupported("%" + Peek().text + " in a declaration");
      }
      pos_ = save;
    }
    std::string name = Next().text;
    // Sets d.length from "(n)" if there is one. With required false, a missing parenthesis leaves
    // the length untouched.
    auto length = [&](bool required) {
      if (!AcceptSymbol("(")) {
        if (required) Fail("type " + name + " needs a length");
        return;
      }
      const Token& n = Next();
      if (n.kind != TokenKind::Number) Fail("expected a length for " + name);
      // Oracle's longest declared text is 32767; a length of more digits than
      // any int holds is refused here rather than overflowing.
      if (n.text.size() > 5 || n.text.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(n.text) > 32767)
        Fail("PLS-00215: String length constraints must be in range (1 .. 32767)");
      d.length = std::stoi(n.text);
      // The unit is read and dropped; d.length holds the bare number.
      if (!AcceptWord("BYTE")) AcceptWord("CHAR");
      ExpectSymbol(")");
    };
    if (name == "VARCHAR2" || name == "VARCHAR" || name == "NVARCHAR2") {
      d.type = VarType::Varchar;
      length(true);
    } else if (name == "CHAR" || name == "NCHAR") {
      d.type = VarType::Varchar;
      length(false);
    } else if (name == "NUMBER" || name == "DECIMAL" || name == "NUMERIC" || name == "FLOAT") {
      d.type = VarType::Number;
      // NUMBER and NUMBER(10,2) stay Number, while NUMBER(10) and NUMBER(10,0) become Integer. The
      // precision and scale only decide this and are not stored.
      if (AcceptSymbol("(")) {
        if (Next().kind != TokenKind::Number) Fail("expected a precision for " + name);
        bool hasScale = false;
        if (AcceptSymbol(",")) {
          // The sign of a negative scale is skipped, as any scale other than 0 is treated alike.
          AcceptSymbol("-");
          const Token& s = Next();
          if (s.kind != TokenKind::Number) Fail("expected a scale for " + name);
          hasScale = s.text != "0";
        }
        ExpectSymbol(")");
        if (!hasScale) d.type = VarType::Integer;
      }
    } else if (name == "INTEGER" || name == "INT" || name == "PLS_INTEGER" ||
               name == "BINARY_INTEGER" || name == "SMALLINT" || name == "NATURAL" ||
               name == "POSITIVE") {
      d.type = VarType::Integer;
    } else if (name == "DATE") {
      d.type = VarType::Date;
    } else if (name == "BOOLEAN") {
      d.type = VarType::Boolean;
    } else {
      Unsupported("type " + name);
    }
  }

  // ---- statements ---------------------------------------------------------

  StmtList ParseStatements(std::initializer_list<const char*> stops) {
    StmtList out;
    for (;;) {
      const Token& t = Peek();
      // End also stops the list without an error; the caller then fails on the word it expects
      // next. An empty list is returned as such, and callers refuse it with a message that names
      // the construct.
      if (t.kind == TokenKind::End) break;
      bool stop = false;
      for (const char* s : stops) {
        if (t.IsWord(s)) stop = true;
      }
      if (stop) break;
      out.push_back(ParseStatement());
    }
    return out;
  }

  StmtPtr NewStmt(StmtKind k) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    // Takes the line of the current token, so it has to be called before the statement's first
    // token is consumed.
    s->line = Peek().line;
    return s;
  }

  StmtPtr ParseStatement() {
    // Counts one level for each statement inside another, which bounds nested blocks, IFs and
    // loops.
    Nest nest(*this);
    const Token& t = Peek();
    if (t.IsSymbol("<")) Unsupported("label");
    // A statement that starts with a bind, such as ":X := 1;", can only be an assignment, so the
    // keyword tests are skipped.
    if (t.kind == TokenKind::Bind) return ParseAssignOrCall();
    if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
      Fail("expected a statement but found " + Describe(t));
    const std::string& w = t.text;
    // Only unquoted words are keywords: a quoted "COMMIT" goes on to be read as a name.
    if (t.kind == TokenKind::Identifier) {
      if (w == "BEGIN" || w == "DECLARE") {
        auto s = NewStmt(StmtKind::Block);
        s->block = std::make_unique<Block>(ParseBlockFrom(t));
        return s;
      }
      if (w == "NULL") {
        auto s = NewStmt(StmtKind::Null);
        Next();
        ExpectSymbol(";");
        return s;
      }
      if (w == "IF") return ParseIf();
      // ELSEIF does not end the statement list of an IF branch, so it arrives here as the start of
      // a statement and would otherwise be read as a procedure name.
      if (w == "ELSEIF") Unsupported("ELSEIF (write ELSIF)");
      if (w == "FOR") return ParseFor();
      if (w == "COMMIT" || w == "ROLLBACK") {
        auto s = NewStmt(w == "COMMIT" ? StmtKind::Commit : StmtKind::Rollback);
        Next();
        AcceptWord("WORK");
        if (Peek().IsWord("TO")) Unsupported("ROLLBACK TO SAVEPOINT");
        ExpectSymbol(";");
        return s;
      }
      if (w == "RAISE") {
        auto s = NewStmt(StmtKind::Raise);
        Next();
        if (!Peek().IsSymbol(";")) {
          s->text = ExpectName();
          // OTHERS is left out because it is a catch-all for handlers and not an exception that
          // can be raised.
          static const std::set<std::string> kKnown = {"NO_DATA_FOUND", "TOO_MANY_ROWS",
                                                       "DUP_VAL_ON_INDEX", "ZERO_DIVIDE"};
          if (!kKnown.count(s->text)) Unsupported("RAISE of exception " + s->text);
        }
        ExpectSymbol(";");
        return s;
      }
      if (w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "MERGE") return ParseSql(false);
      if (w == "SELECT") return ParseSql(true);
      static const std::set<std::string> kUnsupported = {
          "WHILE", "LOOP", "EXIT", "CONTINUE", "GOTO", "RETURN", "CASE", "EXECUTE", "OPEN",
          "FETCH", "CLOSE", "SAVEPOINT", "LOCK", "SET", "FORALL", "PIPE", "WITH", "CREATE",
          "ALTER", "DROP", "TRUNCATE", "GRANT"};
      // Has to come before the fallback below, which would accept "EXIT;" as a call of a procedure
      // named EXIT.
      if (kUnsupported.count(w)) {
        std::string what = w;
        if (w == "EXECUTE" && Peek(1).IsWord("IMMEDIATE")) what = "EXECUTE IMMEDIATE";
        Unsupported(what + " statement");
      }
    }
    return ParseAssignOrCall();
  }

  StmtPtr ParseAssignOrCall() {
    // Starts as a call and is changed to an assignment once ":=" is seen, because both forms begin
    // with a name and cannot be told apart earlier.
    auto s = NewStmt(StmtKind::Call);
    ExprPtr e = ParsePrimary();
    if (AcceptSymbol(":=")) {
      // A call on the left, as in "f(1) := 2;", is refused here, so indexed targets are not
      // accepted.
      if (e->kind != ExprKind::Name && e->kind != ExprKind::Bind)
        Fail("the left side of := must be a variable or a bind");
      s->kind = StmtKind::Assign;
      s->target = std::move(e);
      s->value = ParseExpr();
      ExpectSymbol(";");
      return s;
    }
    if (e->kind == ExprKind::Name) {
      // "refresh;" was read as a plain name; turning it into a Call gives the same node kind as
      // "refresh(1);", with hasParens left as it was.
      e->kind = ExprKind::Call;  // procedure call without arguments
    } else if (e->kind != ExprKind::Call) {
      Fail("expected a statement but found " + Describe(Peek()));
    }
    s->value = std::move(e);
    ExpectSymbol(";");
    return s;
  }

  StmtPtr ParseIf() {
    auto s = NewStmt(StmtKind::If);
    ExpectWord("IF");
    // Each entry in conditions belongs to the branch at the same index, and both lists grow
    // together. The ELSE part has no condition and is kept apart: IF, ELSIF, ELSE gives two
    // conditions, two branches and an elseBranch.
    s->conditions.push_back(ParseExpr());
    ExpectWord("THEN");
    s->branches.push_back(ParseStatements({"ELSIF", "ELSE", "END"}));
    if (s->branches.back().empty()) Fail("IF branch needs at least one statement");
    while (true) {
      if (Peek().IsWord("ELSEIF")) Unsupported("ELSEIF (write ELSIF)");
      if (!AcceptWord("ELSIF")) break;
      s->conditions.push_back(ParseExpr());
      ExpectWord("THEN");
      s->branches.push_back(ParseStatements({"ELSIF", "ELSE", "END"}));
      if (s->branches.back().empty()) Fail("ELSIF branch needs at least one statement");
    }
    if (AcceptWord("ELSE")) {
      s->hasElse = true;
      s->elseBranch = ParseStatements({"END"});
      if (s->elseBranch.empty()) Fail("ELSE branch needs at least one statement");
    }
    ExpectWord("END");
    ExpectWord("IF");
    ExpectSymbol(";");
    return s;
  }

  StmtPtr ParseFor() {
    auto s = NewStmt(StmtKind::ForQuery);
    ExpectWord("FOR");
    s->text = ExpectName();
    ExpectWord("IN");
    // The word after the parenthesis decides the form, as "(" may also open an arithmetic bound
    // such as (a + 1)..b.
    if (Peek().IsSymbol("(") && (Peek(1).IsWord("SELECT") || Peek(1).IsWord("WITH"))) {
      Next();
      // The range excludes both parentheses: it starts after "(" and its end index is that of the
      // closing ")", so the query can be cut out as a statement of its own.
      s->sql.firstToken = pos_;
      SkipToClose();
      s->sql.endToken = pos_;
      ExpectSymbol(")");
    } else if (Peek().kind == TokenKind::Identifier && !Peek(1).IsSymbol("..") &&
               !Peek(1).IsSymbol("(") && !Peek().IsWord("REVERSE")) {
      Unsupported("cursor FOR loop over a named cursor");
    } else {
      s->kind = StmtKind::ForRange;
      s->reverse = AcceptWord("REVERSE");
      // Bounds are parsed at the additive level, which stops at "..". For "lo..hi - 1" value holds
      // lo and high holds hi - 1.
      s->value = ParseAdditive();
      ExpectSymbol("..");
      s->high = ParseAdditive();
    }
    ExpectWord("LOOP");
    s->body = ParseStatements({"END"});
    if (s->body.empty()) Fail("a loop needs at least one statement");
    ExpectWord("END");
    ExpectWord("LOOP");
    ExpectSymbol(";");
    return s;
  }

  // Moves to the ')' that closes the '(' just consumed.
  void SkipToClose() {
    // Counts only parentheses opened after the starting one, so a ")" at depth 0 is the match. It
    // is left for the caller to consume.
    int depth = 0;
    for (;;) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) Fail("missing ')'");
      if (t.IsSymbol("(")) ++depth;
      if (t.IsSymbol(")")) {
        if (depth == 0) return;
        --depth;
      }
      Next();
    }
  }

  // Finds the extent of a statement by scanning to the first ";" outside parentheses, without
  // checking its grammar. Only the INTO list of a SELECT is parsed, since its targets belong to
  // the block and not to the SQL.
  StmtPtr ParseSql(bool isSelect) {
    auto s = NewStmt(StmtKind::Sql);
    s->text = Peek().text;
    s->sql.firstToken = pos_;
    int depth = 0;
    bool sawInto = false;
    for (;;) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) Fail("missing ';' after " + s->text + " statement");
      if (t.IsSymbol("(")) ++depth;
      if (t.IsSymbol(")")) --depth;
      if (depth == 0 && t.IsSymbol(";")) break;
      // The depth test ignores an INTO within parentheses, and isSelect keeps the INTO of "INSERT
      // INTO" as part of the statement.
      if (isSelect && depth == 0 && !sawInto && t.IsWord("INTO")) {
        sawInto = true;
        Next();
        // Marks INTO and its targets so they can be cut from the query. Counting from SELECT as
        // token 0, "SELECT a INTO x FROM t;" gives the statement range 0 to 6 and the INTO range 2
        // to 4, each end exclusive.
        s->into.firstToken = pos_ - 1;
        do {
          ExprPtr target = ParsePrimary();
          if (target->kind != ExprKind::Name && target->kind != ExprKind::Bind)
            Fail("SELECT INTO needs variables or binds");
          s->intoTargets.push_back(std::move(target));
        } while (AcceptSymbol(","));
        if (!Peek().IsWord("FROM")) Fail("expected FROM after the INTO list");
        s->into.endToken = pos_;
        // The current token is already FROM, so the loop goes round without the Next at its foot.
        continue;
      }
      // Tested while scanning, since in "SELECT a BULK COLLECT INTO x" the word comes before INTO
      // and would otherwise pass as part of the query.
      if (isSelect && depth == 0 && t.IsWord("BULK")) Unsupported("BULK COLLECT");
      if (t.IsWord("RETURNING") && depth == 0) Unsupported("RETURNING INTO");
      Next();
    }
    // The semicolon is not part of the range.
    s->sql.endToken = pos_;
    if (isSelect && !sawInto) Unsupported("SELECT without INTO inside a block");
    ExpectSymbol(";");
    return s;
  }

  // ---- expressions --------------------------------------------------------

  ExprPtr NewExpr(ExprKind k, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->line = line;
    return e;
  }
  ExprPtr Binary(std::string op, ExprPtr a, ExprPtr b) {
    // Reads the line from the left operand before that pointer is moved away; the operands end up
    // as args 0 and 1 in source order.
    auto e = NewExpr(ExprKind::Binary, a->line);
    e->op = std::move(op);
    Adopt(*e, std::move(a));
    Adopt(*e, std::move(b));
    return e;
  }

  // The entry point for a full expression. The methods below it go from the loosest operator to
  // the tightest: OR, AND, NOT, comparisons, then + - ||, then * /, then signs. Each one parses
  // its operands with the next, which gives a OR b AND c the shape a OR (b AND c).
  ExprPtr ParseExpr() {
    Nest nest(*this);
    return ParseOr();
  }

  ExprPtr ParseOr() {
    ExprPtr e = ParseAnd();
    while (AcceptWord("OR")) e = Binary("OR", std::move(e), ParseAnd());
    return e;
  }
  ExprPtr ParseAnd() {
    ExprPtr e = ParseNot();
    while (AcceptWord("AND")) e = Binary("AND", std::move(e), ParseNot());
    return e;
  }
  // Prefix operators are read in a loop: a long run of them must not recurse.
  ExprPtr Prefixed(std::vector<const Token*> ops, ExprPtr e) {
    // Goes from the last operator to the first, so the one nearest the operand is applied first:
    // "- + x" becomes -(+(x)). Each wrapper passes through Adopt, so a very long run is refused by
    // the depth limit.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
      auto u = NewExpr(ExprKind::Unary, (*it)->line);
      u->op = (*it)->text;
      Adopt(*u, std::move(e));
      e = std::move(u);
    }
    return e;
  }
  ExprPtr ParseNot() {
    // The operand is a whole comparison, so NOT a = b means NOT (a = b).
    std::vector<const Token*> ops;
    while (Peek().IsWord("NOT")) ops.push_back(&Next());
    return Prefixed(std::move(ops), ParseComparison());
  }
  ExprPtr ParseComparison() {
    ExprPtr e = ParseAdditive();
    for (;;) {
      const Token& t = Peek();
      // Only "<>" is listed for inequality because Tokenize has already folded the other spellings
      // into it.
      if (t.kind == TokenKind::Symbol &&
          (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" || t.text == "<=" ||
           t.text == ">=")) {
        std::string op = Next().text;
        e = Binary(op, std::move(e), ParseAdditive());
        continue;
      }
      if (t.IsWord("IS")) {
        Next();
        auto n = NewExpr(ExprKind::IsNull, e->line);
        // The flag is true for IS NOT NULL.
        n->flag = AcceptWord("NOT");
        ExpectWord("NULL");
        Adopt(*n, std::move(e));
        e = std::move(n);
        continue;
      }
      bool negated = false;
      // NOT is consumed only if LIKE, IN or BETWEEN follows. Any other NOT is left in place, which
      // ends the comparison and lets the caller deal with it.
      if (t.IsWord("NOT") &&
          (Peek(1).IsWord("LIKE") || Peek(1).IsWord("IN") || Peek(1).IsWord("BETWEEN"))) {
        Next();
        negated = true;
      }
      if (AcceptWord("LIKE")) {
        if (Peek().IsWord("ESCAPE")) Unsupported("LIKE ... ESCAPE");
        e = Binary("LIKE", std::move(e), ParseAdditive());
        if (Peek().IsWord("ESCAPE")) Unsupported("LIKE ... ESCAPE");
        // A negated LIKE is wrapped in a unary NOT, while IN and BETWEEN carry the negation in
        // their own flag.
        if (negated) {
          auto n = NewExpr(ExprKind::Unary, e->line);
          n->op = "NOT";
          Adopt(*n, std::move(e));
          e = std::move(n);
        }
        continue;
      }
      if (AcceptWord("IN")) {
        auto n = NewExpr(ExprKind::InList, e->line);
        n->flag = negated;
        // The tested value becomes args 0 and the list items follow it: x IN (1, 2) has three
        // args. An empty list fails, since an item is parsed before the closing parenthesis is
        // looked for.
        Adopt(*n, std::move(e));
        ExpectSymbol("(");
        if (Peek().IsWord("SELECT")) Unsupported("IN (SELECT ...) in a PL/SQL expression");
        do {
          Adopt(*n, ParseAdditive());
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        e = std::move(n);
        continue;
      }
      if (AcceptWord("BETWEEN")) {
        auto n = NewExpr(ExprKind::Between, e->line);
        n->flag = negated;
        Adopt(*n, std::move(e));
        // The bounds are additive expressions so that the lower one stops before AND. In "x
        // BETWEEN 1 AND 5 AND y" the first AND belongs to BETWEEN, giving args x, 1 and 5, and the
        // second is left for ParseAnd.
        Adopt(*n, ParseAdditive());
        ExpectWord("AND");
        Adopt(*n, ParseAdditive());
        e = std::move(n);
        continue;
      }
      return e;
    }
  }
  ExprPtr ParseAdditive() {
    ExprPtr e = ParseMultiplicative();
    for (;;) {
      const Token& t = Peek();
      if (t.IsSymbol("+") || t.IsSymbol("-") || t.IsSymbol("||")) {
        std::string op = Next().text;
        // The right operand is parsed one level tighter, which groups to the left: a - b - c
        // becomes (a - b) - c. Concatenation shares this level with plus and minus.
        e = Binary(op, std::move(e), ParseMultiplicative());
      } else {
        return e;
      }
    }
  }
  ExprPtr ParseMultiplicative() {
    ExprPtr e = ParseUnary();
    for (;;) {
      const Token& t = Peek();
      if (t.IsSymbol("*") || t.IsSymbol("/")) {
        std::string op = Next().text;
        e = Binary(op, std::move(e), ParseUnary());
      } else if (t.IsWord("MOD") || t.IsWord("REM")) {
        Unsupported(t.text + " operator");
      } else {
        return e;
      }
    }
  }
  ExprPtr ParseUnary() {
    // Signs bind tighter than multiplication: -a * b is (-a) * b. The right side of "*" also comes
    // through here, so a * -b is accepted.
    std::vector<const Token*> ops;
    while (Peek().IsSymbol("-") || Peek().IsSymbol("+")) ops.push_back(&Next());
    return Prefixed(std::move(ops), ParsePrimary());
  }

  ExprPtr ParsePrimary() {
    const Token& t = Peek();
    switch (t.kind) {
      case TokenKind::Number: {
        Next();
        auto e = NewExpr(ExprKind::Number, t.line);
        // The literal stays text; nothing is converted or range-checked while parsing.
        e->text = t.text;
        return e;
      }
      case TokenKind::String: {
        Next();
        auto e = NewExpr(ExprKind::String, t.line);
        e->text = t.text;
        return e;
      }
      case TokenKind::Bind: {
        Next();
        auto e = NewExpr(ExprKind::Bind, t.line);
        e->text = t.text;
        if (Peek().IsSymbol(".")) Unsupported("member of a bind");
        return e;
      }
      case TokenKind::Symbol:
        if (t.IsSymbol("(")) {
          Next();
          // No node is made for the parentheses, as the shape of the tree already keeps the
          // grouping.
          ExprPtr e = ParseExpr();
          ExpectSymbol(")");
          return e;
        }
        Fail("unexpected " + Describe(t) + " in an expression");
      case TokenKind::End:
        Fail("unexpected end of text in an expression");
      case TokenKind::Identifier:
      case TokenKind::QuotedIdentifier:
        break;
    }
    // Quoted identifiers skip these tests, so a quoted "NULL" is a name and not the literal.
    if (t.kind == TokenKind::Identifier) {
      if (t.text == "NULL") {
        Next();
        return NewExpr(ExprKind::Null, t.line);
      }
      if (t.text == "TRUE" || t.text == "FALSE") {
        Next();
        auto e = NewExpr(ExprKind::Boolean, t.line);
        e->flag = t.text == "TRUE";
        return e;
      }
      // SQL is special only in front of "%"; elsewhere it is an ordinary name. The attribute spans
      // three tokens, of which only the last, such as ROWCOUNT, is kept.
      if (t.text == "SQL" && Peek(1).IsSymbol("%")) {
        Next();
        Next();
        const Token& a = Next();
        if (a.kind != TokenKind::Identifier ||
            (a.text != "FOUND" && a.text != "NOTFOUND" && a.text != "ROWCOUNT" && a.text != "ISOPEN"))
          Unsupported("SQL%" + a.text);
        auto e = NewExpr(ExprKind::SqlAttr, t.line);
        e->text = a.text;
        return e;
      }
      if (t.text == "CASE") Unsupported("CASE expression");
      if (t.text == "SELECT") Unsupported("subquery in a PL/SQL expression");
      // Without these refusals, EXISTS followed by a parenthesis would be read as a function call.
      if (t.text == "EXISTS") Unsupported("EXISTS in a PL/SQL expression");
    }
    auto e = NewExpr(ExprKind::Name, t.line);
    // Collects the parts in order: pkg.proc gives PKG and PROC. Whether it is a variable, a field
    // or a function is not decided here.
    e->path.push_back(ExpectName());
    while (Peek().IsSymbol(".")) {
      Next();
      e->path.push_back(ExpectName());
    }
    if (Peek().IsSymbol("%")) Unsupported("attribute %" + Peek(1).text);
    if (AcceptSymbol("(")) {
      e->kind = ExprKind::Call;
      // Tells "f()" from a bare "f", which both have no arguments.
      e->hasParens = true;
      if (!AcceptSymbol(")")) {
        do {
          // The arrow stands one token after the argument's name, so it has to be looked for
          // before the argument is parsed.
          if (Peek(1).IsSymbol("=>")) Unsupported("named argument (=>)");
          Adopt(*e, ParseExpr());
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
      }
      if (Peek().IsSymbol(".")) Unsupported("member of a call result");
    }
    return e;
  }
};

}  // namespace

std::shared_ptr<const Program> Parse(std::string_view source) {
  auto prog = std::make_shared<Program>();
  // The copy is made first and then tokenized, so the byte offsets in the tokens refer to text
  // that lives as long as the Program. The parser comes last, as it works on the finished token
  // list.
  prog->source = std::string(source);
  prog->tokens = Tokenize(prog->source);
  Parser p(*prog);
  p.ParseProgram();
  // Handed out as const, so several holders can share one tree without changing it. If parsing
  // throws, the Program is released and the caller gets nothing.
  return prog;
}

// Decides from the first word alone, without tokenizing, so text that Tokenize would refuse can be
// tested without raising PlsqlError. A result of true does not mean that the block will parse.
bool IsAnonymousBlock(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  for (;;) {
    while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i + 1 < n && s[i] == '-' && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      // The newline that ended the comment is skipped as white space on the next round, so
      // comments and blanks may alternate freely.
      continue;
    }
    if (i + 1 < n && s[i] == '/' && s[i + 1] == '*') {
      std::size_t c = s.find("*/", i + 2);
      if (c == std::string_view::npos) return false;
      i = c + 2;
      continue;
    }
    break;
  }
  std::size_t j = i;
  while (j < n && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
  // The whole word is compared: "begin" after a comment matches, while BEGIN_DATE does not. Empty
  // text gives an empty word and false.
  std::string w = UpperAscii(s.substr(i, j - i));
  return w == "BEGIN" || w == "DECLARE";
}

}  // namespace orvex::db::plsql
