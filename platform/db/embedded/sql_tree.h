#pragma once
// Expressions of the library's Oracle SQL as a tree over the translator's
// tokens, and the one type inference the translation reads. Each node keeps
// its token range, so a rewrite can still place its conversions around the
// text as written.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/embedded/tokens.h"

namespace orvex::db::embedded::sqltree {

enum class Kind {
  Number,       // 12, 1.5
  Text,         // 'a' ('' is Oracle's NULL: nullText)
  DateLiteral,  // DATE '2024-01-31', TIMESTAMP '...'
  Null,         // NULL
  Bind,         // :name
  Name,         // a, t.a, s.t.a, seq.NEXTVAL, SYSDATE
  Call,         // f(args) [OVER (...)], pkg.f(args)
  Case,         // CASE ... END: results are its THEN and ELSE expressions
  Sign,         // a run of unary + and -: args[0]
  Binary,       // + - * / || and the comparisons, AND, OR, LIKE: args[0], args[1]
  Paren,        // ( expr ): args[0]
  Subquery,     // ( SELECT ... ): args[0] its first item, when one expression
  Other,        // read as a whole: a list, IN, BETWEEN, IS NULL, NOT, EXISTS, *, a call's odd argument
};

struct Node {
  Kind kind = Kind::Other;
  size_t b = 0, e = 0;              // token range [b, e)
  std::string op;                   // Binary: the operator, upper case; Sign: "-" or "+"
  std::vector<std::string> path;    // Name, Call: the parts, upper case unless quoted
  bool quoted = false;              // Name: a single "quoted" part
  bool nullText = false;            // Text: ''
  bool window = false;              // Call: with OVER (...)
  std::vector<const Node*> args;    // Call: arguments; Case: its results; see Kind
};

// One query block: its select items and the sources of its FROM list.
struct Query;

struct SelectItem {
  size_t b = 0, e = 0;         // the item without its alias
  const Node* expr = nullptr;  // nullptr: a star, or not one expression of the subset
  std::string name;            // its column name, upper case unless quoted
  bool star = false;           // * or alias.*
  std::string starOf;          // alias.*: the alias
};

struct Source {
  std::string alias;
  std::vector<std::string> table;  // a table: its name parts
  const Query* view = nullptr;     // an inline view
};

struct Query {
  size_t b = 0, e = 0;  // the range it was read from
  std::vector<SelectItem> items;
  std::vector<Source> sources;
};

// Reads expressions and query blocks out of a token list. What it returns
// lives as long as the reader.
class Reader {
public:
  explicit Reader(const lex::Toks& t) : t_(t) {}
  // The expression that is exactly [b, e), or nullptr when the range is not
  // one expression of the subset.
  const Node* Read(size_t b, size_t e);
  // The first query block of [b, e): nullptr when the range does not start
  // with it (words before SELECT are passed over, a parenthesis is not).
  const Query* ReadQuery(size_t b, size_t e, int depth = 0);

private:
  friend class Scopes;
  struct NoParse {};
  Node& New(Kind k, size_t b);
  using Operand = const Node* (Reader::*)(size_t&, size_t);
  const Node* Chain(size_t& i, size_t e, Operand operand, bool (*isOp)(const lex::Tok&));
  const Node* Or(size_t& i, size_t e);
  const Node* And(size_t& i, size_t e);
  const Node* Not(size_t& i, size_t e);
  const Node* Comparison(size_t& i, size_t e);
  const Node* Additive(size_t& i, size_t e);
  const Node* Multiplicative(size_t& i, size_t e);
  const Node* Signed(size_t& i, size_t e);
  const Node* Primary(size_t& i, size_t e);
  const Node* CaseExpr(size_t& i, size_t e);
  const Node* FirstItem(size_t b, size_t e);
  const Node* Lenient(size_t b, size_t e);  // Read, or an Other node over the range
  size_t Close(size_t open, size_t e) const;
  const lex::Toks& t_;
  std::deque<Node> nodes_;
  std::deque<Query> queries_;
};

// How a function's result type follows from its arguments: the one table
// the inference reads.
enum class FnResult {
  Number,
  Date,
  Text,
  Rounded,   // ROUND, TRUNC: a DATE of a DATE, else a NUMBER
  First,     // MAX, MIN: the first argument's type
  Coalesce,  // NVL, COALESCE, GREATEST, LEAST: the first argument's; a NUMBER when all are
  Nvl2,      // the second argument's
  Decode,    // the first result's (a NULL there gives a text)
};
const FnResult* FunctionType(const std::string& upperName);

// What the text tells of an expression's type. `date`: Oracle gives it the
// type DATE; `text`: a character type; `numeric`: it surely yields a number
// or a day number, so arithmetic on it needs no conversion of a text.
struct Facts {
  bool date = false, text = false, numeric = false;
};

// Column type classes by column name ("D" date, "N" number, "T" text).
using Classes = std::map<std::string, std::string>;

// Types given to token ranges from outside the text: a range a conversion
// will wrap reads as the conversion's result, as if it were written there.
// `version` changes with the map, so a typer drops what it remembered.
struct Forced {
  std::map<std::pair<size_t, size_t>, Facts> facts;
  unsigned version = 0;
};

class Typer;

// Column types by query block: a column is typed by the sources of the
// block it is written in (a table's declared columns, an inline view's
// items), then by the blocks around it, as Oracle resolves the name.
class Scopes {
public:
  // The type classes of a table's columns; nullptr for an unknown table.
  using TableClasses = std::function<const Classes*(const std::vector<std::string>& table)>;
  Scopes(const lex::Toks& t, TableClasses tables);
  // What the blocks tell of the column `n` names; false when no block
  // has a source that gives it.
  bool Resolve(const Node& n, const Typer& typer, Facts& out) const;
  // The table a DML statement writes, by its alias, as a block over the
  // text up to `end`: an UPDATE's or DELETE's is `around` every other, as
  // Oracle reads SET, WHERE and correlated subqueries; an INSERT's holds
  // its column list only.
  void Target(std::vector<std::string> table, std::string alias, size_t end, bool around);

private:
  const Query* Innermost(size_t at) const;
  bool FromSource(const Source& src, const std::string& column, const Node& n, const Typer& typer, Facts& f,
                  int depth) const;
  const std::vector<const Query*>& Members(const Query* q) const;
  const lex::Toks& t_;
  TableClasses tables_;
  mutable Reader reader_;
  mutable std::map<const Query*, std::vector<const Query*>> members_;
  std::vector<std::pair<const Query*, size_t>> blocks_;  // a block and the end of its text
  std::map<const Query*, const Query*> outer_;
  std::deque<Query> targets_;
  std::map<std::string, const Query*> named_;  // WITH's queries by name
  mutable int depth_ = 0;  // views read through views: bounded, as text can loop
};

class Typer {
public:
  // `routineResult`: the declared result of a package routine (may be empty).
  Typer(const lex::Toks& t, const Classes& classes, std::function<FieldType(const std::string&)> routineResult = {},
        const Forced* forced = nullptr);
  Facts Of(size_t b, size_t e);
  // 'B' a lone bind (typed when bound), '0' NULL, 'D' date, 'T' text,
  // 'N' number, 0 unknown.
  char KindOf(size_t b, size_t e);
  char KindOf(const Node* n) const;
  const Node* Read(size_t b, size_t e) { return reader_.Read(b, e); }
  bool Numeric(size_t b, size_t e) { return Of(b, e).numeric; }
  bool Date(size_t b, size_t e) { return Of(b, e).date; }

  Facts Infer(const Node* n) const;
  // Names read through the statement's blocks first, `classes` after.
  void Scope(const Scopes* scopes) { scopes_ = scopes; }

private:
  bool RoutineDate(const std::vector<std::string>& path) const;
  const Facts* ForcedOf(const Node* n) const;
  void Refresh();
  const Classes& classes_;
  std::function<FieldType(const std::string&)> routineResult_;
  Reader reader_;
  std::map<std::pair<size_t, size_t>, Facts> memo_;
  std::map<std::pair<size_t, size_t>, char> kinds_;
  const Forced* forced_;
  unsigned seen_ = 0;
  const Scopes* scopes_ = nullptr;
};

bool IsNullLiteral(const Node* n);

// The width, in characters, Oracle describes a text expression with: 0 when
// the text tells none (a number, a date, a function of unknown width), and
// kNullWidth for a NULL, which takes the width of the results beside it.
// `column` gives a name's declared width in the same terms.
constexpr int kNullWidth = -1;
int TextWidth(const Node* n, const lex::Toks& t, const Typer& typer, const std::function<int(const Node&)>& column);
// The widest of some results as one of NVL, DECODE, CASE or a UNION's
// columns: NULLs left out, 0 when any other has no width.
int WidestOf(const std::vector<int>& widths);

}  // namespace orvex::db::embedded::sqltree
