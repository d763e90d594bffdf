/*
 * Turns ranges of SQL tokens into expression trees and query summaries, then works out from them
 * whether an expression is a date, a text or a number, and how wide a text can get. Reader is a
 * recursive descent parser over half-open token ranges [b, e), and its nodes and queries carry
 * token positions. Scopes uses a Reader to index the SELECT blocks, WITH names and outer blocks of
 * one token list. Typer walks a tree and asks Scopes about names, and Scopes calls back into the
 * Typer for the columns of views, so the two recurse into each other under depth limits. TextWidth
 * is a separate walk over the same trees.
 */
#include "platform/db/embedded/sql_tree.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/text.h"

namespace orvex::db::embedded::sqltree {

using lex::T;
using lex::Tok;

namespace {

// Keywords are T::Ident as well, so a caller that must not take one for a name also asks
// lex::IsKeyword.
bool IsNamePart(const Tok& x) { return x.t == T::Ident || x.t == T::Quoted; }

// Gives names one comparable form: emp and EMP both become EMP, while "emp" loses its quotes and
// keeps its case. Paths, aliases and column lookups compare these strings directly.
std::string NamePart(const Tok& x) {
  if (x.t == T::Quoted) return x.s.substr(1, x.s.size() - 2);
  return UpperCase(x.s);
}

bool IsComparison(const Tok& x) {
  return x.t == T::Op && (x.s == "=" || x.s == "<>" || x.s == "!=" || x.s == "<" || x.s == "<=" || x.s == ">" ||
                          x.s == ">=");
}

std::string JoinPath(const std::vector<std::string>& path) {
  std::string s;
  for (size_t k = 0; k < path.size(); ++k) s += (k ? "." : "") + path[k];
  return s;
}

}  // namespace

// ------------------------------------------------------------ reader

Node& Reader::New(Kind k, size_t b) {
  // Callers hold the returned reference while they parse further operands, which add more nodes,
  // so nodes_ has to keep its elements in place as it grows.
  Node& n = nodes_.emplace_back();
  n.kind = k;
  n.b = b;
  return n;
}

// Index of the parenthesis that matches the one at `open`. It throws NoParse when the range ends
// first, so code that calls it outside Read needs its own catch.
size_t Reader::Close(size_t open, size_t e) const {
  int depth = 0;
  for (size_t i = open; i < e; ++i) {
    if (t_[i].t == T::LParen) ++depth;
    else if (t_[i].t == T::RParen && --depth == 0) return i;
  }
  throw NoParse{};
}

// Entry point for one complete expression. Bad ranges and NoParse both come back as nullptr, so
// callers test the pointer and catch nothing.
const Node* Reader::Read(size_t b, size_t e) {
  if (b >= e || e > t_.size()) return nullptr;
  try {
    size_t i = b;
    const Node* n = Or(i, e);
    // A parse that stops early is a failure too: for `a + b c` Or returns at c, i is short of e,
    // and the result is nullptr.
    return i == e ? n : nullptr;
  } catch (const NoParse&) {
    return nullptr;
  }
}

// Never null: a range that cannot be read, even an empty one, becomes an Other node over the same
// tokens. Argument lists thus keep their count and positions, and Infer reports no type for such
// an entry.
const Node* Reader::Lenient(size_t b, size_t e) {
  if (const Node* n = Read(b, e)) return n;
  Node& o = New(Kind::Other, b);
  o.e = e;
  return &o;
}

// Operands joined left to right by the operators `isOp` accepts.
const Node* Reader::Chain(size_t& i, size_t e, Operand operand, bool (*isOp)(const Tok&)) {
  const Node* l = (this->*operand)(i, e);
  while (i < e && isOp(t_[i])) {
    Node& n = New(Kind::Binary, l->b);
    n.op = UpperCase(t_[i].s);
    ++i;
    // The new node takes the tree so far as its left side, so `a - b - c` nests as (a - b) - c. An
    // operator with nothing after it makes the operand reader throw, which ends the whole Read.
    n.args = {l, (this->*operand)(i, e)};
    n.e = i;
    l = &n;
  }
  return l;
}

const Node* Reader::Or(size_t& i, size_t e) {
  return Chain(i, e, &Reader::And, [](const Tok& x) { return x.Is("OR"); });
}

const Node* Reader::And(size_t& i, size_t e) {
  return Chain(i, e, &Reader::Not, [](const Tok& x) { return x.Is("AND"); });
}

// A run of NOTs collapses into one Other node. The parity is not kept, as the node only marks a
// condition and carries its operand.
const Node* Reader::Not(size_t& i, size_t e) {
  size_t b = i;
  bool negated = false;
  while (i < e && t_[i].Is("NOT")) {
    negated = true;
    ++i;
  }
  const Node* c = Comparison(i, e);
  if (!negated) return c;
  Node& n = New(Kind::Other, b);
  n.args = {c};
  n.e = i;
  return &n;
}

// Reads at most one comparison after an additive expression. Plain comparisons and LIKE become
// Binary nodes with an operator; IS NULL, IN, BETWEEN and NOT LIKE become Other nodes that keep
// operands but no operator.
const Node* Reader::Comparison(size_t& i, size_t e) {
  const Node* l = Additive(i, e);
  if (i >= e) return l;
  size_t b = l->b;
  // The node ends at the current i, so this is called after i has moved past the condition's last
  // token.
  auto whole = [&](std::vector<const Node*> args) {
    Node& n = New(Kind::Other, b);
    n.args = std::move(args);
    n.e = i;
    return &n;
  };
  if (IsComparison(t_[i])) {
    Node& n = New(Kind::Binary, b);
    n.op = t_[i].s;
    ++i;
    n.args = {l, Additive(i, e)};
    n.e = i;
    return &n;
  }
  if (t_[i].Is("IS")) {
    ++i;
    if (i < e && t_[i].Is("NOT")) ++i;
    if (i >= e || !t_[i].Is("NULL")) throw NoParse{};
    ++i;
    return whole({l});
  }
  // Looks past NOT without moving i. When no LIKE, IN or BETWEEN follows, the left side is
  // returned with i still on the NOT, and the caller sees the leftover token.
  bool negated = t_[i].Is("NOT");
  size_t k = negated ? i + 1 : i;
  if (k >= e) return l;
  if (t_[k].Is("LIKE")) {
    i = k + 1;
    const Node* r = Additive(i, e);
    if (i < e && t_[i].Is("ESCAPE")) {
      ++i;
      // Parsed just to move i past the escape character; the node does not keep it.
      Additive(i, e);
    }
    if (negated) return whole({l, r});
    Node& n = New(Kind::Binary, b);
    n.op = "LIKE";
    n.args = {l, r};
    n.e = i;
    return &n;
  }
  if (t_[k].Is("IN")) {
    i = k + 1;
    if (i >= e || t_[i].t != T::LParen) throw NoParse{};
    // The list or subquery in the parentheses is skipped unread, so the node has the left operand
    // alone.
    i = Close(i, e) + 1;
    return whole({l});
  }
  if (t_[k].Is("BETWEEN")) {
    i = k + 1;
    // Bounds are read at the additive level, which stops at AND. In `x BETWEEN 1 AND 2 AND y = 3`
    // the first AND is taken here and the second is left to Reader::And.
    const Node* low = Additive(i, e);
    if (i >= e || !t_[i].Is("AND")) throw NoParse{};
    ++i;
    const Node* high = Additive(i, e);
    return whole({l, low, high});
  }
  return l;
}

// + - and || share one level, left to right, as on Oracle.
const Node* Reader::Additive(size_t& i, size_t e) {
  return Chain(i, e, &Reader::Multiplicative,
               [](const Tok& x) { return x.t == T::Op && (x.s == "+" || x.s == "-" || x.s == "||"); });
}

const Node* Reader::Multiplicative(size_t& i, size_t e) {
  return Chain(i, e, &Reader::Signed, [](const Tok& x) { return x.t == T::Op && (x.s == "*" || x.s == "/"); });
}

// A run of signs is one node, so a long run costs no recursion.
const Node* Reader::Signed(size_t& i, size_t e) {
  size_t b = i;
  bool minus = false;
  while (i < e && (t_[i].IsOp("-") || t_[i].IsOp("+"))) {
    // Each minus flips the flag and a plus leaves it: `- + - 5` goes true, true, false, and the
    // node gets "+".
    minus = minus != t_[i].IsOp("-");
    ++i;
  }
  bool signs = i > b;
  const Node* p = Primary(i, e);
  if (!signs) return p;
  Node& n = New(Kind::Sign, b);
  n.op = minus ? "-" : "+";
  n.args = {p};
  n.e = i;
  return &n;
}

// Keeps the THEN and ELSE results as args and skips the selector and the WHEN conditions: `CASE
// WHEN a THEN 1 ELSE 2 END` gives {1, 2}. The two counters hide keywords that belong to
// parentheses or to a nested CASE.
const Node* Reader::CaseExpr(size_t& i, size_t e) {
  Node& n = New(Kind::Case, i);
  int depth = 0, nested = 0;
  size_t start = i + 1;
  bool result = false;
  for (size_t k = i + 1; k < e; ++k) {
    const Tok& x = t_[k];
    if (x.t == T::LParen) ++depth;
    else if (x.t == T::RParen) --depth;
    else if (depth != 0) continue;
    else if (x.Is("CASE")) ++nested;
    else if (x.Is("END") && nested > 0) --nested;
    else if (nested == 0 && (x.Is("WHEN") || x.Is("THEN") || x.Is("ELSE") || x.Is("END"))) {
      // A keyword closes the piece before it, which is stored if THEN or ELSE opened it. An
      // unreadable result still gets a slot, so it can keep the CASE from counting as a number.
      if (result) n.args.push_back(Lenient(start, k));
      result = x.Is("THEN") || x.Is("ELSE");
      start = k + 1;
      if (x.Is("END")) {
        // A finished Case node has at least one result; Infer reads args[0] without a check.
        if (n.args.empty()) throw NoParse{};
        i = k + 1;
        n.e = i;
        return &n;
      }
    }
  }
  throw NoParse{};
}

// The first select item of the query [b, e) that starts with SELECT, its
// alias left out; nullptr when it is not one expression.
const Node* Reader::FirstItem(size_t b, size_t e) {
  // A query that opens with WITH stops here, which leaves its Subquery node without args and so
  // without a type.
  if (!t_[b].Is("SELECT")) return nullptr;
  size_t s = b + 1;
  if (s < e && (t_[s].Is("DISTINCT") || t_[s].Is("ALL") || t_[s].Is("UNIQUE"))) ++s;
  size_t end = s;
  for (int depth = 0; end < e; ++end) {
    if (t_[end].t == T::LParen) ++depth;
    else if (t_[end].t == T::RParen) --depth;
    else if (depth == 0 && (t_[end].t == T::Comma || t_[end].Is("FROM") || t_[end].Is("INTO"))) break;
  }
  // The whole range is tried first, and the last token is taken for an alias only when that fails.
  // `a + b total` does not read as one expression, so TOTAL is dropped and `a + b` is read.
  if (const Node* n = Read(s, end)) return n;
  if (end - s < 2 || !IsNamePart(t_[end - 1]) || lex::IsKeyword(t_[end - 1])) return nullptr;
  size_t x = end - 1;
  if (t_[x - 1].Is("AS")) --x;
  return Read(s, x);
}

// Reads one operand and leaves i on the token after it. It throws on a token that cannot start an
// operand, which is how a missing operand is noticed.
const Node* Reader::Primary(size_t& i, size_t e) {
  if (i >= e) throw NoParse{};
  const Tok& x = t_[i];
  size_t b = i;
  auto leaf = [&](Kind k) -> const Node* {
    Node& n = New(k, b);
    n.e = ++i;
    return &n;
  };
  switch (x.t) {
    case T::Number: return leaf(Kind::Number);
    case T::Bind: return leaf(Kind::Bind);
    case T::String: {
      Node& n = New(Kind::Text, b);
      // Oracle treats a literal with nothing between its quotes as NULL; IsNullLiteral and
      // TextWidth rely on this flag.
      n.nullText = x.s == "''";
      n.e = ++i;
      return &n;
    }
    case T::LParen: {
      size_t c = Close(i, e);
      // Starts as Paren and changes kind once the content is known. The inner Read catches its own
      // failures, so a list such as `(1, 2)` becomes Other and the surrounding expression still
      // parses. A node left as Paren has exactly one arg.
      Node& n = New(Kind::Paren, b);
      n.e = i = c + 1;
      if (b + 1 < c && (t_[b + 1].Is("SELECT") || t_[b + 1].Is("WITH"))) {
        n.kind = Kind::Subquery;
        if (const Node* item = FirstItem(b + 1, c)) n.args = {item};
      } else if (const Node* inner = Read(b + 1, c)) {
        n.args = {inner};
      } else {
        n.kind = Kind::Other;  // a list, or what the subset does not read
      }
      return &n;
    }
    case T::Op:
      // A star met where an operand is due, as in COUNT(*). The multiplication sign is consumed by
      // Multiplicative before it gets here.
      if (x.s == "*") return leaf(Kind::Other);
      throw NoParse{};
    case T::Ident:
    case T::Quoted: break;
    default: throw NoParse{};
  }
  if (x.t == T::Ident) {
    if (x.Is("NULL")) return leaf(Kind::Null);
    if (x.Is("CASE")) return CaseExpr(i, e);
    // DATE and TIMESTAMP start a literal only with a string right behind them; otherwise they go
    // on to the keyword test and name handling below.
    if ((x.Is("DATE") || x.Is("TIMESTAMP")) && i + 1 < e && t_[i + 1].t == T::String) {
      Node& n = New(Kind::DateLiteral, b);
      n.e = i += 2;
      return &n;
    }
    if ((x.Is("EXISTS") || x.Is("PRIOR")) && i + 1 < e) {
      ++i;
      const Node* operand = Primary(i, e);
      Node& n = New(Kind::Other, b);
      n.args = {operand};
      n.e = i;
      return &n;
    }
    // Stops an unquoted keyword from being read as a column. Quoted names skip this block, so
    // "FROM" in quotes is still a name.
    if (lex::IsKeyword(x)) throw NoParse{};
  }
  Node& n = New(Kind::Name, b);
  n.quoted = x.t == T::Quoted;
  n.path.push_back(NamePart(x));
  ++i;
  // Collects a dotted name part by part: `hr.emp.sal` gives the path {HR, EMP, SAL}.
  while (i + 1 < e && t_[i].t == T::Dot && IsNamePart(t_[i + 1])) {
    n.path.push_back(NamePart(t_[i + 1]));
    i += 2;
  }
  if (i + 1 < e && t_[i].t == T::Dot && t_[i + 1].IsOp("*")) {
    n.kind = Kind::Other;  // t.*
    n.e = i += 2;
    return &n;
  }
  // Splits the arguments at commas outside inner parentheses. Infer and TextWidth pick arguments
  // by position, so an unreadable one is kept as Other and not dropped.
  if (i < e && t_[i].t == T::LParen) {
    n.kind = Kind::Call;
    size_t c = Close(i, e);
    size_t s = i + 1;
    if (s < c && (t_[s].Is("DISTINCT") || t_[s].Is("ALL") || t_[s].Is("UNIQUE"))) ++s;
    int depth = 0;
    for (size_t k = s; k < c; ++k) {
      if (t_[k].t == T::LParen) ++depth;
      else if (t_[k].t == T::RParen) --depth;
      else if (depth == 0 && t_[k].t == T::Comma) {
        n.args.push_back(Lenient(s, k));
        s = k + 1;
      }
    }
    // `f()` gets no args, but after a comma an empty last argument still counts, so `f(a,)` has
    // two.
    if (s < c || !n.args.empty()) n.args.push_back(Lenient(s, c));
    i = c + 1;
    // The OVER clause is skipped as a whole and leaves only the window flag.
    if (i + 1 < e && t_[i].Is("OVER") && t_[i + 1].t == T::LParen) {
      n.window = true;
      i = Close(i + 1, e) + 1;
    }
  }
  // The outer join mark is counted in the name's own range, so the operator after it is seen next.
  if (i < e && t_[i].t == T::OuterJoin) ++i;
  n.e = i;
  return &n;
}

// ------------------------------------------------------------ query blocks

namespace {

// Helps tell an alias from the tail of an expression: in `a b` the token before b ends an operand,
// in `a + b` it is an operator.
bool IsPrimaryEnd(const Tok& x) {
  return x.t == T::Ident || x.t == T::Quoted || x.t == T::String || x.t == T::Number || x.t == T::Bind ||
         x.t == T::RParen;
}

bool IsClauseWord(const Tok& x) {
  static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS",
                                      "INTERSECT", "EXCEPT", "CONNECT", "START", "FOR"};
  for (const char* w : words)
    if (x.Is(w)) return true;
  return false;
}

}  // namespace

// Summarises one query block: its FROM sources with their aliases, and its select items with their
// names and trees. Nested views are read by recursion, at most 64 deep. The reference q is held
// across that recursion, so queries_ must not move its elements when it grows.
const Query* Reader::ReadQuery(size_t b, size_t e, int depth) {
  if (depth > 64) return nullptr;
  size_t sel = b;
  while (sel < e && !t_[sel].Is("SELECT")) {
    // A parenthesis ahead of SELECT means the range opens with something else, such as `WITH x AS
    // (...)`, and is not read as a plain block.
    if (t_[sel].t == T::LParen) return nullptr;
    ++sel;
  }
  if (sel >= e) return nullptr;
  Query& q = queries_.emplace_back();
  q.b = b;
  q.e = e;
  size_t from = sel + 1;
  // Stops at the first FROM or INTO outside parentheses; that position also ends the select list
  // further down.
  for (int d = 0; from < e; ++from) {
    if (t_[from].t == T::LParen) ++d;
    else if (t_[from].t == T::RParen) --d;
    else if (d == 0 && (t_[from].Is("FROM") || t_[from].Is("INTO"))) break;
  }
  // The FROM list up to its first clause (or the parenthesis that closes
  // the block), split at commas and JOINs.
  if (from < e && t_[from].Is("FROM")) {
    size_t end = from + 1;
    for (int d = 0; end < e; ++end) {
      if (t_[end].t == T::LParen) ++d;
      else if (t_[end].t == T::RParen) { if (--d < 0) break; }
      else if (d == 0 && IsClauseWord(t_[end])) break;
    }
    size_t s0 = from + 1;
    // Runs one step past the last token, so the final source is handled like those that a comma or
    // JOIN ends. `emp e LEFT JOIN dept d ON ...` splits into `emp e LEFT` and `dept d ON ...`.
    for (size_t k = from + 1, d = 0; k <= end; ++k) {
      if (k < end && t_[k].t == T::LParen) { ++d; continue; }
      if (k < end && t_[k].t == T::RParen) { --d; continue; }
      if (k < end && (d != 0 || !(t_[k].t == T::Comma || t_[k].Is("JOIN")))) continue;
      size_t ib = s0, ie = k;
      s0 = k + 1;
      if (ib >= ie) continue;
      size_t last = ie;  // ON ... of a JOIN
      // The source ends at ON; otherwise the last word of the join condition would be taken for
      // the alias.
      for (size_t x = ib, dd = 0; x < ie; ++x) {
        if (t_[x].t == T::LParen) ++dd;
        else if (t_[x].t == T::RParen) --dd;
        else if (dd == 0 && t_[x].Is("ON")) { last = x; break; }
      }
      auto joinWord = [&](size_t x) {
        return t_[x].Is("LEFT") || t_[x].Is("RIGHT") || t_[x].Is("INNER") || t_[x].Is("OUTER") ||
               t_[x].Is("FULL") || t_[x].Is("CROSS") || t_[x].Is("NATURAL");
      };
      size_t s = ib;
      while (s < last && joinWord(s)) ++s;
      // "t a LEFT JOIN ...": the words before the next JOIN are not the alias.
      if (last == ie)
        while (last > s + 1 && joinWord(last - 1)) --last;
      if (s >= last) continue;
      Source src;
      if (t_[s].t == T::LParen && s + 1 < last && (t_[s + 1].Is("SELECT") || t_[s + 1].Is("WITH"))) {
        size_t close;
        try {
          close = Close(s, last);
        } catch (const NoParse&) {
          continue;
        }
        // The view may come back null. The source is still added with its alias, and FromSource
        // then finds no columns in it.
        src.view = ReadQuery(s + 1, close, depth + 1);
        if (close + 1 < last && IsNamePart(t_[last - 1])) src.alias = NamePart(t_[last - 1]);
      } else if (IsNamePart(t_[s])) {
        size_t ce = s + 1;
        src.table.push_back(NamePart(t_[s]));
        while (ce + 1 < last && t_[ce].t == T::Dot && IsNamePart(t_[ce + 1])) {
          src.table.push_back(NamePart(t_[ce + 1]));
          ce += 2;
        }
        // The alias is the last name after the table, or the table's own name without one: `hr.emp
        // e` gives E and `hr.emp` gives EMP. Resolve matches qualifiers against this field.
        src.alias = ce < last && IsNamePart(t_[last - 1]) ? NamePart(t_[last - 1]) : src.table.back();
      }
      q.sources.push_back(std::move(src));
    }
  }
  size_t ib = sel + 1;
  if (ib < from && (t_[ib].Is("DISTINCT") || t_[ib].Is("ALL") || t_[ib].Is("UNIQUE"))) ++ib;
  // Same pattern as for the sources: k reaches `from` itself, so the last item is stored without a
  // comma behind it.
  for (size_t k = ib, d = 0; k <= from; ++k) {
    if (k < from && t_[k].t == T::LParen) { ++d; continue; }
    if (k < from && t_[k].t == T::RParen) { --d; continue; }
    if (k < from && (d != 0 || t_[k].t != T::Comma)) continue;
    SelectItem item;
    size_t b0 = ib, e0 = k;
    ib = k + 1;
    if (e0 == b0 + 1 && t_[b0].IsOp("*")) {
      item.star = true;
    } else if (e0 == b0 + 3 && IsNamePart(t_[b0]) && t_[b0 + 1].t == T::Dot && t_[b0 + 2].IsOp("*")) {
      item.star = true;
      item.starOf = NamePart(t_[b0]);
    } else if (e0 - b0 >= 2 && IsNamePart(t_[e0 - 1]) && !lex::IsKeyword(t_[e0 - 1]) &&
               (IsPrimaryEnd(t_[e0 - 2]) || t_[e0 - 2].Is("AS")) && t_[e0 - 2].t != T::Dot) {
      // "expr alias", "expr AS alias"
      item.name = NamePart(t_[e0 - 1]);
      --e0;
      if (t_[e0 - 1].Is("AS")) --e0;
    } else if (b0 < e0 && IsNamePart(t_[e0 - 1])) {
      item.name = NamePart(t_[e0 - 1]);
    }
    item.b = b0;
    item.e = e0;
    // Null when the expression cannot be read; the column is then known to exist but has no type.
    if (!item.star) item.expr = Read(b0, e0);
    q.items.push_back(std::move(item));
  }
  return &q;
}

// ------------------------------------------------------------ scopes

namespace {

// Maps the class letters of a column to facts. A date is marked numeric as well, which is why
// KindOf tests date before numeric.
Facts FactsOfClass(const std::string& cls) {
  Facts f;
  f.date = cls == "D";
  f.text = cls == "T";
  f.numeric = cls == "N" || f.date;
  return f;
}

}  // namespace

Scopes::Scopes(const lex::Toks& t, TableClasses tables) : t_(t), tables_(std::move(tables)), reader_(t) {
  // Every SELECT opens a block that runs to the parenthesis closing it.
  std::vector<size_t> opens;  // positions of the open parentheses
  std::vector<size_t> starts;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].t == T::LParen) opens.push_back(i);
    else if (t[i].t == T::RParen && !opens.empty()) opens.pop_back();
    else if (t[i].Is("SELECT")) starts.push_back(i);
  }
  // The block ends where the depth drops below zero, at the parenthesis that encloses the SELECT,
  // or at the end of the tokens. Starts are visited in text order, so blocks_ is sorted by start,
  // and the outer-block search below depends on that.
  for (size_t s : starts) {
    int depth = 0;
    size_t e = s;
    for (; e < t.size(); ++e) {
      if (t[e].t == T::LParen) ++depth;
      else if (t[e].t == T::RParen && --depth < 0) break;
    }
    if (const Query* q = reader_.ReadQuery(s, e)) blocks_.emplace_back(q, e);
  }
  // WITH name AS (query), ...: a source of that name reads the query.
  for (size_t i = 0; i < t.size(); ++i) {
    // WITH opens named queries only as the first token or right after a parenthesis, so the WITH
    // of START WITH is passed over.
    if (!t[i].Is("WITH") || (i > 0 && t[i - 1].t != T::LParen)) continue;
    for (size_t j = i + 1; j + 2 < t.size() && IsNamePart(t[j]) && t[j + 1].Is("AS") && t[j + 2].t == T::LParen;) {
      size_t close;
      try {
        close = reader_.Close(j + 2, t.size());
      } catch (const Reader::NoParse&) {
        break;
      }
      // emplace keeps the first query when a name is repeated.
      if (const Query* q = reader_.ReadQuery(j + 3, close)) named_.emplace(NamePart(t[j]), q);
      j = close + 1;
      if (j >= t.size() || t[j].t != T::Comma) break;
      ++j;
    }
  }
  // A block's outer block: the innermost one that holds its start.
  for (size_t k = 0; k < blocks_.size(); ++k) {
    // Blocks are in order of their starts, so the last match is the innermost one. A block without
    // an outer one gets an explicit null entry, because Resolve looks blocks up with at(), which
    // throws on a missing key.
    const Query* best = nullptr;
    for (size_t j = 0; j < k; ++j)
      if (blocks_[j].first->b < blocks_[k].first->b && blocks_[k].first->b < blocks_[j].second) best = blocks_[j].first;
    outer_[blocks_[k].first] = best;
  }
}

// Adds a block that has one table and no SELECT, reaching from token 0 to `end`. With `around` set
// it also becomes the outer block of those that had none, so names not found inside them are
// looked up in this table last.
void Scopes::Target(std::vector<std::string> table, std::string alias, size_t end, bool around) {
  Query& q = targets_.emplace_back();
  q.b = 0;
  q.e = end;
  q.sources.push_back(Source{std::move(alias), std::move(table), nullptr});
  if (around)
    for (auto& [block, outer] : outer_)
      if (!outer) outer = &q;
  // Has to come after the loop: with its null entry already in the map, the new block would be
  // made its own outer block and Resolve would never leave it.
  outer_[&q] = nullptr;
  blocks_.emplace_back(&q, end);
}

// The members after the first of a query joined by set operators.
const std::vector<const Query*>& Scopes::Members(const Query* q) const {
  // The entry is created before the scan, so a query without set operators is remembered as an
  // empty list and not scanned again.
  auto [it, fresh] = members_.try_emplace(q);
  if (!fresh) return it->second;
  int depth = 0;
  for (size_t i = q->b; i < q->e; ++i) {
    if (t_[i].t == T::LParen) ++depth;
    else if (t_[i].t == T::RParen) --depth;
    else if (depth == 0 && (t_[i].Is("UNION") || t_[i].Is("INTERSECT") || t_[i].Is("MINUS") || t_[i].Is("EXCEPT")))
      if (const Query* m = reader_.ReadQuery(i + 1, q->e)) it->second.push_back(m);
  }
  return it->second;
}

// Nested blocks start later than those around them, so the latest start that still covers the
// position wins. Null when no block covers it.
const Query* Scopes::Innermost(size_t at) const {
  const Query* best = nullptr;
  for (const auto& [q, end] : blocks_)
    if (q->b <= at && at < end && (!best || q->b > best->b)) best = q;
  return best;
}

// The type a source gives the column; false when it has none. A view's
// star gives its own sources' columns.
bool Scopes::FromSource(const Source& src, const std::string& column, const Node& n, const Typer& typer, Facts& f,
                        int depth) const {
  // A one-part table name is looked up among the WITH queries first, so such a query hides a table
  // of the same name.
  const Query* view = src.view;
  if (!view && src.table.size() == 1)
    if (auto it = named_.find(src.table[0]); it != named_.end()) view = it->second;
  if (!view) {
    const Classes* classes = src.table.empty() ? nullptr : tables_(src.table);
    if (!classes) return false;
    auto it = classes->find(column);
    if (it == classes->end()) return false;
    f = FactsOfClass(it->second);
    return true;
  }
  // A recursive WITH query reads from itself; without this test its column would be typed by way
  // of that same column.
  if (view->b <= n.b && n.b < view->e) return false;  // a name of the view itself
  bool star = false;
  for (size_t k = 0; k < view->items.size(); ++k) {
    const SelectItem& item = view->items[k];
    if (item.star) star = true;
    else if (item.name == column) {
      // True is returned even when the facts are empty: the column belongs to this source, and a
      // search in further blocks would find a different one. The item's node carries its token
      // position, so its names resolve inside the view's own block.
      f = item.expr ? typer.Infer(item.expr) : Facts{};
      // NULL in the first member of a UNION takes the type of the others.
      if (item.expr && IsNullLiteral(item.expr) && !star)
        for (const Query* m : Members(view)) {
          // Members of a set operation match by position, which the index gives only while no star
          // came before it. With `SELECT NULL x` joined to `SELECT hired`, x takes the type of
          // hired.
          if (k >= m->items.size() || m->items[k].star || !m->items[k].expr) break;
          if (IsNullLiteral(m->items[k].expr)) continue;
          f = typer.Infer(m->items[k].expr);
          break;
        }
      return true;
    }
  }
  // Stars are tried after the named items have failed, and the limit bounds views nested through
  // stars.
  if (!star || depth > 16) return false;
  for (const SelectItem& item : view->items) {
    if (!item.star) continue;
    for (const Source& inner : view->sources)
      if ((item.starOf.empty() || inner.alias == item.starOf) && FromSource(inner, column, n, typer, f, depth + 1))
        return true;
  }
  return false;
}

// Finds a column by its last part and matches the part before it against source aliases:
// `hr.emp.sal` looks for SAL in the source EMP. `out` is written only on success.
bool Scopes::Resolve(const Node& n, const Typer& typer, Facts& out) const {
  const std::string& column = n.path.back();
  std::string qualifier = n.path.size() >= 2 ? n.path[n.path.size() - 2] : std::string();
  if (n.path.size() > 3 || depth_ > 32) return false;
  // Counts nested calls, as typing a view's column can lead back here through Typer::Infer. The
  // destructor restores the count on each return path.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(++x) {}
    ~Depth() { --d; }
  } depth(depth_);
  // Goes from the innermost block outwards and stops at the first that has the column, so an inner
  // column hides an outer one of the same name.
  for (const Query* q = Innermost(n.b); q; q = outer_.at(q)) {
    bool found = false;
    Facts f;
    for (const Source& src : q->sources) {
      if (!qualifier.empty() && src.alias != qualifier) continue;
      Facts g;
      if (!FromSource(src, column, n, typer, g, 0)) continue;
      // Two sources with the column: Oracle refuses the plain name; typed
      // only when both agree.
      if (found && (g.date != f.date || g.text != f.text || g.numeric != f.numeric)) g = Facts{};
      f = g;
      found = true;
    }
    if (found) {
      out = f;
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------ function table

const FnResult* FunctionType(const std::string& upperName) {
  using R = FnResult;
  // Keys are upper case. Number, Date and Text fix the result; the other kinds make Typer::Infer
  // look at the arguments. A name not listed gives nullptr, meaning the type is unknown.
  static const std::map<std::string, R> types = {
      {"ABS", R::Number}, {"CEIL", R::Number}, {"FLOOR", R::Number}, {"MOD", R::Number}, {"POWER", R::Number},
      {"SQRT", R::Number}, {"SIGN", R::Number}, {"EXP", R::Number}, {"LN", R::Number}, {"LOG", R::Number},
      {"COUNT", R::Number}, {"SUM", R::Number}, {"AVG", R::Number}, {"LENGTH", R::Number}, {"INSTR", R::Number},
      {"TO_NUMBER", R::Number}, {"MONTHS_BETWEEN", R::Number}, {"ASCII", R::Number}, {"STDDEV", R::Number},
      {"VARIANCE", R::Number}, {"ROW_NUMBER", R::Number}, {"RANK", R::Number}, {"DENSE_RANK", R::Number},
      {"ORX_CVN", R::Number}, {"ORX_DIV", R::Number}, {"ORX_NEXTVAL", R::Number}, {"ORX_CURRVAL", R::Number},
      {"ORX_UID", R::Number}, {"ORX_COUNT_DISTINCT", R::Number},
      {"TO_DATE", R::Date}, {"ADD_MONTHS", R::Date}, {"LAST_DAY", R::Date}, {"NEXT_DAY", R::Date},
      {"ORX_SYSDATE", R::Date}, {"ORX_CVD", R::Date},
      {"UPPER", R::Text}, {"LOWER", R::Text}, {"SUBSTR", R::Text}, {"LPAD", R::Text}, {"RPAD", R::Text},
      {"TRIM", R::Text}, {"LTRIM", R::Text}, {"RTRIM", R::Text}, {"REPLACE", R::Text}, {"INITCAP", R::Text},
      {"TRANSLATE", R::Text}, {"CHR", R::Text}, {"CONCAT", R::Text}, {"TO_CHAR", R::Text}, {"ORX_CAT", R::Text},
      {"ORX_DATETEXT", R::Text}, {"SYS_CONTEXT", R::Text},
      {"ROUND", R::Rounded}, {"TRUNC", R::Rounded},
      {"MAX", R::First}, {"MIN", R::First},
      {"NVL", R::Coalesce}, {"COALESCE", R::Coalesce}, {"GREATEST", R::Coalesce}, {"LEAST", R::Coalesce},
      {"NVL2", R::Nvl2}, {"DECODE", R::Decode},
  };
  auto it = types.find(upperName);
  return it == types.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------ inference

bool IsNullLiteral(const Node* n) {
  while (n && n->kind == Kind::Paren && !n->args.empty()) n = n->args[0];
  // Outer parentheses are gone by now, so `((NULL))` counts as well. A null pointer gives false.
  return n && (n->kind == Kind::Null || (n->kind == Kind::Text && n->nullText));
}

Typer::Typer(const lex::Toks& t, const Classes& classes, std::function<FieldType(const std::string&)> routineResult,
             const Forced* forced)
    : classes_(classes), routineResult_(std::move(routineResult)), reader_(t), forced_(forced) {}

// Forced facts are keyed by the exact token range, so `(a)` and `a` are separate entries. Infer
// and KindOf put them ahead of anything they would derive.
const Facts* Typer::ForcedOf(const Node* n) const {
  if (!forced_ || forced_->facts.empty()) return nullptr;
  auto it = forced_->facts.find({n->b, n->e});
  return it == forced_->facts.end() ? nullptr : &it->second;
}

// Cached results may rest on forced facts, so both caches are emptied when the version differs. A
// change to the facts takes effect here only if it also changes the version.
void Typer::Refresh() {
  if (forced_ && forced_->version != seen_) {
    memo_.clear();
    kinds_.clear();
    seen_ = forced_->version;
  }
}

bool Typer::RoutineDate(const std::vector<std::string>& path) const {
  if (!routineResult_) return false;
  FieldType ty = routineResult_(JoinPath(path));
  return ty == FieldType::Date || ty == FieldType::DateTime;
}

// Cached by token range. A range that cannot be read gives empty facts, and that answer is cached
// too.
Facts Typer::Of(size_t b, size_t e) {
  Refresh();
  auto key = std::make_pair(b, e);
  if (auto it = memo_.find(key); it != memo_.end()) return it->second;
  Facts f = Infer(reader_.Read(b, e));
  memo_[key] = f;
  return f;
}

char Typer::KindOf(size_t b, size_t e) {
  Refresh();
  auto key = std::make_pair(b, e);
  if (auto it = kinds_.find(key); it != kinds_.end()) return it->second;
  return kinds_[key] = KindOf(reader_.Read(b, e));
}

// Returns 'B' for a bind, '0' for a NULL literal, 'D', 'T' or 'N' for a known type, and the value
// 0 for an unknown one; '0' and 0 are different results. NULL is tested before Infer, which would
// call the word NULL numeric.
char Typer::KindOf(const Node* n) const {
  if (!n) return 0;
  const Facts* forced = ForcedOf(n);
  if (!forced && n->kind == Kind::Bind) return 'B';
  if (!forced && IsNullLiteral(n)) return '0';
  Facts f = forced ? *forced : Infer(n);
  if (f.date) return 'D';
  if (f.text) return 'T';
  if (f.numeric) return 'N';
  return 0;
}

// Empty facts mean the type is unknown, which is also the answer for a null node.
Facts Typer::Infer(const Node* n) const {
  Facts f;
  if (!n) return f;
  if (const Facts* forced = ForcedOf(n)) return *forced;
  switch (n->kind) {
    case Kind::Number: f.numeric = true; return f;
    // NULL counts as numeric so that it does not spoil a numeric result elsewhere: `NVL(NULL, 1)`
    // stays a number.
    case Kind::Null: f.numeric = true; return f;
    case Kind::DateLiteral: f.date = f.numeric = true; return f;
    case Kind::Text: f.text = true; return f;
    case Kind::Bind: case Kind::Other: return f;
    case Kind::Subquery: return n->args.empty() ? f : Infer(n->args[0]);  // its one item's type
    case Kind::Paren: return Infer(n->args[0]);
    // The date fact is dropped: a signed value is at most a number.
    case Kind::Sign: f.numeric = Infer(n->args[0]).numeric; return f;
    case Kind::Case: {
      // Its type is its first result's (a NULL there: the first other one);
      // a number when every result is.
      f.date = Infer(n->args[0]).date;
      f.numeric = true;
      bool textSeen = false;
      for (const Node* r : n->args) {
        Facts rf = Infer(r);
        // One non-numeric result is enough to clear the flag. `THEN 1 ELSE 'x'` ends neither
        // numeric nor text, as text is taken from the first non-NULL result alone.
        f.numeric = f.numeric && rf.numeric;
        if (!textSeen && !IsNullLiteral(r)) {
          f.text = rf.text;
          textSeen = true;
        }
      }
      return f;
    }
    case Kind::Binary: {
      const std::string& op = n->op;
      if (op == "*" || op == "/") { f.numeric = true; return f; }
      if (op == "||") { f.text = true; return f; }
      if (op != "+" && op != "-") return f;  // a condition
      // date + n, n + date and date - n are dates; date - date is a number.
      // The left spine is walked in a loop: a long sum recurses no deeper.
      f.numeric = true;
      // A forced node ends the walk and supplies its own facts as the starting point, so nothing
      // below it is looked at.
      std::vector<const Node*> spine;
      const Node* x = n;
      for (; x->kind == Kind::Binary && (x->op == "+" || x->op == "-") && !ForcedOf(x); x = x->args[0])
        spine.push_back(x);
      bool date = Infer(x).date;
      // Goes from the innermost operator outwards. For d1 - d2 + d3 with three dates: date starts
      // true, the minus gives true && !true = false, and the plus gives false != true, so the sum
      // is a date.
      for (size_t k = spine.size(); k-- > 0;) {
        bool right = Infer(spine[k]->args[1]).date;
        date = spine[k]->op == "+" ? date != right : date && !right;
      }
      f.date = date;
      return f;
    }
    case Kind::Name: {
      const auto& path = n->path;
      const std::string& last = path.back();
      // These words act as built-in values only when unquoted and without a qualifier; a quoted
      // "USER" is looked up as a column.
      if (path.size() == 1 && !n->quoted) {
        if (last == "SYSDATE" || last == "SYSTIMESTAMP" || last == "CURRENT_DATE") {
          f.date = f.numeric = true;
          return f;
        }
        if (last == "UID" || last == "LEVEL" || last == "ROWNUM") { f.numeric = true; return f; }
        if (last == "USER") { f.text = true; return f; }
      }
      if (path.size() >= 2 && (last == "NEXTVAL" || last == "CURRVAL")) { f.numeric = true; return f; }
      // A dotted name can be a package function called without parentheses, so the routine lookup
      // comes before the columns.
      if (path.size() >= 2 && RoutineDate(path)) { f.date = true; return f; }
      if (scopes_ && scopes_->Resolve(*n, *this, f)) return f;
      // Last resort when no block knows the column: a flat table keyed by the last part, which
      // ignores the qualifier.
      auto it = classes_.find(last);
      if (it != classes_.end()) {
        f.date = it->second == "D";
        f.text = it->second == "T";
        f.numeric = it->second == "N" || f.date;
      }
      return f;
    }
    case Kind::Call: {
      if (n->path.size() != 1) {
        f.date = RoutineDate(n->path);  // a package routine: its declared type
        return f;
      }
      const FnResult* r = FunctionType(n->path[0]);
      if (!r) return f;
      // An argument that is not there gives empty facts, so the cases below need no count checks
      // of their own.
      auto arg = [&](size_t k) { return k < n->args.size() ? Infer(n->args[k]) : Facts{}; };
      switch (*r) {
        case FnResult::Number: f.numeric = true; return f;
        case FnResult::Date: f.date = f.numeric = true; return f;
        case FnResult::Text: f.text = true; return f;
        case FnResult::Rounded: f.date = arg(0).date; f.numeric = true; return f;
        case FnResult::First: return arg(0);
        case FnResult::Coalesce: {
          f = arg(0);
          // Date and text follow the first argument, while numeric needs each argument to be
          // numeric: `NVL(1, 'x')` has no type.
          f.numeric = !n->args.empty();
          for (size_t k = 0; k < n->args.size(); ++k) f.numeric = f.numeric && arg(k).numeric;
          return f;
        }
        case FnResult::Nvl2: {
          // The first argument is only tested for NULL, so the result type comes from the second
          // and third.
          Facts second = arg(1);
          f.date = second.date;
          f.text = second.text;
          f.numeric = second.numeric && arg(2).numeric;
          return f;
        }
        case FnResult::Decode: {
          // Results sit at index 2, 4 and so on, and an even count means a default at the end.
          // `DECODE(x, 1, 10, 20)` has four arguments: the loop checks 10 and the last test checks
          // 20.
          size_t count = n->args.size();
          if (count < 3) return f;
          Facts first = arg(2);
          f.date = first.date;
          // Oracle returns text when the first result is NULL.
          f.text = IsNullLiteral(n->args[2]) || first.text;
          f.numeric = true;
          for (size_t k = 2; k < count; k += 2) f.numeric = f.numeric && arg(k).numeric;
          if (count % 2 == 0) f.numeric = f.numeric && arg(count - 1).numeric;
          return f;
        }
      }
      return f;
    }
  }
  return f;
}

// ------------------------------------------------------------ widths

namespace {

// The widest text Oracle keeps in a VARCHAR2 of SQL: a width is never more.
constexpr int kMaxWidth = 4000;

// A whole positive number written as it stands (SUBSTR's and RPAD's
// lengths): 0 for anything else.
int LiteralLength(const Node* n, const lex::Toks& t) {
  while (n && n->kind == Kind::Paren && !n->args.empty()) n = n->args[0];
  if (!n || n->kind != Kind::Number) return 0;
  const std::string& s = t[n->b].s;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // Written as !(d >= 1) so that NaN is refused too. The cap below is applied before the cast, so
  // a huge number never reaches int.
  if (end == s.c_str() || !(d >= 1)) return 0;
  return d >= kMaxWidth ? kMaxWidth : static_cast<int>(d);  // Oracle truncates a fractional length
}

// The characters of a text literal: 0 for what is not 'written' plainly.
int LiteralText(const Node* n, const lex::Toks& t) {
  if (!n || n->kind != Kind::Text || n->nullText) return 0;
  const std::string& s = t[n->b].s;
  if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return 0;
  // A doubled quote stands for one character, and UTF-8 is counted by character and not by byte:
  // 'it''s' has a width of 4.
  std::string inner = StringReplace(s.substr(1, s.size() - 2), "''", "'");
  return static_cast<int>(std::min<size_t>(Utf8Decode(inner).size(), kMaxWidth));
}

}  // namespace

// Combines alternative results. NULLs are skipped, and one unknown width (0) makes the answer
// unknown: {5, NULL, 8} gives 8 and {5, 0} gives 0. If nothing but NULLs is there, the answer is
// kNullWidth.
int WidestOf(const std::vector<int>& widths) {
  int w = kNullWidth;
  for (int x : widths) {
    if (x == kNullWidth) continue;
    if (x <= 0) return 0;
    w = std::max(w, x);
  }
  return w;
}

// Largest number of characters the expression can give, with 0 for unknown and kNullWidth for
// NULL; callers must keep the two apart. Column widths come from the `column` callback, and
// without one names are unknown.
int TextWidth(const Node* n, const lex::Toks& t, const Typer& typer, const std::function<int(const Node&)>& column) {
  if (!n) return 0;
  auto width = [&](const Node* x) { return TextWidth(x, t, typer, column); };
  auto widest = [&](std::vector<const Node*> results) {
    std::vector<int> w;
    for (const Node* r : results) w.push_back(width(r));
    return WidestOf(w);
  };
  switch (n->kind) {
    case Kind::Null: return kNullWidth;
    case Kind::Text: return n->nullText ? kNullWidth : LiteralText(n, t);
    case Kind::Paren: return n->args.empty() ? 0 : width(n->args[0]);
    case Kind::Name: return column ? column(*n) : 0;
    case Kind::Case: return widest(n->args);
    case Kind::Binary: {
      if (n->op != "||") return 0;
      // A || b || c: the sum of the operands (a NULL adds nothing), its
      // left spine walked in a loop as a long chain nests that deep.
      long sum = 0;
      const Node* x = n;
      for (; x->kind == Kind::Binary && x->op == "||"; x = x->args[0]) {
        int w = width(x->args[1]);
        // An operand of unknown width makes the whole sum unknown; leaving it out would give a
        // width that is too small.
        if (w == 0) return 0;
        if (w > 0) sum += w;
      }
      int w = width(x);
      if (w == 0) return 0;
      if (w > 0) sum += w;
      return static_cast<int>(std::min<long>(sum, kMaxWidth));
    }
    case Kind::Call: break;
    default: return 0;
  }
  // From here on only listed functions get a width. Others reach the final return and stay
  // unknown.
  if (n->path.size() != 1) return 0;  // a package routine
  const std::string& fn = n->path[0];
  const auto& a = n->args;
  if (fn == "SUBSTR" && a.size() >= 2) {
    // The length asked for, within the text's own width; without one (or
    // with one not written as a number) the text's width.
    int of = width(a[0]);
    // `SUBSTR('abcdef', 2, 3)` gives min(6, 3) = 3. With a text of unknown width the literal
    // length alone is still an upper bound, so the answer is 3 there too.
    int len = a.size() >= 3 ? LiteralLength(a[2], t) : 0;
    if (of == kNullWidth) return kNullWidth;
    if (len == 0) return of;
    return of > 0 ? std::min(of, len) : len;
  }
  if ((fn == "UPPER" || fn == "LOWER" || fn == "INITCAP" || fn == "TRIM" || fn == "LTRIM" || fn == "RTRIM" ||
       fn == "MAX" || fn == "MIN") &&
      !a.empty())
    return width(a[0]);
  // Padding cuts or fills to the given length, so the text's own width does not matter; a computed
  // length is unknown.
  if ((fn == "RPAD" || fn == "LPAD") && a.size() >= 2) return LiteralLength(a[1], t);
  // The format's character count serves as the width, 10 for 'YYYY-MM-DD'. This is the one place
  // that needs the typer, to tell a date from a number.
  if (fn == "TO_CHAR" && a.size() >= 2 && typer.Infer(a[0]).date) return LiteralText(a[1], t);
  if (fn == "NVL" || fn == "COALESCE") return widest(a);
  if (fn == "NVL2" && a.size() == 3) return widest({a[1], a[2]});
  if (fn == "DECODE" && a.size() >= 3) {
    std::vector<const Node*> results;
    // Picks the same result positions as the Decode case in Typer::Infer: `DECODE(x, 1, 'a',
    // 'bcd')` compares 'a' with 'bcd' and gives 3.
    for (size_t k = 2; k < a.size(); k += 2) results.push_back(a[k]);
    if (a.size() % 2 == 0) results.push_back(a.back());
    return widest(results);
  }
  if (fn == "CONCAT" && a.size() == 2) {
    int l = width(a[0]), r = width(a[1]);
    if (l == 0 || r == 0) return 0;
    if (l == kNullWidth && r == kNullWidth) return kNullWidth;
    // A NULL side counts as 0, so the other side's width remains, and the total is capped as for
    // ||.
    return std::min(std::max(l, 0) + std::max(r, 0), kMaxWidth);
  }
  return 0;
}

}  // namespace orvex::db::embedded::sqltree
