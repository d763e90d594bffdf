#include "platform/db/embedded/translate.h"
#include "platform/db/embedded/window_totals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/db/embedded/functions.h"
#include "platform/db/embedded/merge.h"
#include "platform/db/embedded/sql_tree.h"
#include "platform/db/embedded/tokens.h"
#include "platform/db/embedded/trunc_ranges.h"
#include "platform/db/oracle_lexer.h"

namespace orvex::db::embedded {

namespace lex {

void Unsupported(const std::string& what) {
  throw EDatabaseError("Embedded database: unsupported Oracle construct: " + what, 0, "HY000");
}

namespace {

const std::set<std::string>& Keywords() {
  static const std::set<std::string> k = {
      "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "LIKE", "BETWEEN", "EXISTS",
      "CASE", "WHEN", "THEN", "ELSE", "GROUP", "ORDER", "BY", "HAVING", "UNION", "ALL", "AS",
      "ON", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "FULL", "CROSS", "SET", "VALUES", "INTO",
      "INSERT", "UPDATE", "DELETE", "DISTINCT", "ASC", "DESC", "NULLS", "FIRST", "LAST",
      "ESCAPE", "INTERSECT", "MINUS", "EXCEPT", "WITH", "RETURNING", "END", "NULL", "PRIOR"};
  return k;
}

}  // namespace

bool IsKeyword(const Tok& t) { return t.t == T::Ident && Keywords().count(UpperCase(t.s)); }

Toks Tokenize(const std::string& sql) {
  Toks out;
  auto lexemes = oracle::Lex(sql);
  out.reserve(lexemes.size());
  int cases = 0;  // CASE ... END nests as deep as parentheses do
  for (size_t k = 0; k < lexemes.size(); ++k) {
    const auto& x = lexemes[k];
    std::string_view raw = x.Raw(sql);
    if (x.kind == oracle::Lx::Word && raw.size() <= 4) {
      if (SameText(std::string(raw), "CASE") && ++cases > oracle::kMaxNesting) oracle::TooDeep(x.line);
      if (SameText(std::string(raw), "END")) --cases;
    }
    Tok t{T::Op, std::string(raw), x.spaceBefore};
    t.begin = x.begin;
    t.end = x.end;
    switch (x.kind) {
      case oracle::Lx::Word: t.t = T::Ident; break;
      case oracle::Lx::QuotedName: t.t = T::Quoted; break;
      case oracle::Lx::Text: t.t = T::String; break;
      case oracle::Lx::Number: t.t = T::Number; break;
      case oracle::Lx::Bind: t.t = T::Bind; t.s = std::string(oracle::BindName(raw)); break;
      case oracle::Lx::Symbol:
        if (raw == "(") {
          // "(+)", blanks inside allowed.
          if (k + 2 < lexemes.size() && lexemes[k + 1].Raw(sql) == "+" && lexemes[k + 2].Raw(sql) == ")") {
            t.t = T::OuterJoin;
            t.s = "(+)";
            t.end = lexemes[k + 2].end;
            k += 2;
          } else {
            t.t = T::LParen;
          }
        } else if (raw == ")") t.t = T::RParen;
        else if (raw == ",") t.t = T::Comma;
        else if (raw == ".") t.t = T::Dot;
        else if (raw == ";") t.t = T::Semi;
        else if (raw == "^=") t.s = "<>";
        break;
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace lex

namespace {

using namespace lex;

std::string Join(const Toks& toks) {
  std::string out;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (i > 0 && toks[i].sp) out += ' ';
    // Oracle divides NUMBERs exactly; SQLite would truncate two integers
    // (3/20 gives 0). Making the left operand real keeps the precedence.
    if (toks[i].IsOp("/")) out += "* 1.0 /";
    else out += toks[i].s;
  }
  return out;
}

// The tokens without the conversions kept for number binds.
std::vector<Tok> WithoutNumberConversions(const std::vector<Tok>& toks) {
  std::vector<Tok> out;
  bool space = false;
  for (const Tok& x : toks) {
    if (x.whenNumber && x.t != T::Bind) {
      space = space || x.sp;
      continue;
    }
    out.push_back(x);
    if (space) out.back().sp = true;
    space = false;
  }
  return out;
}

// The tokens without the conversion wrappers: "f ( ?1 )" back to "?1".
std::vector<Tok> Unwrapped(const std::vector<Tok>& toks) {
  std::vector<Tok> out;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (!toks[i].wrap) {
      out.push_back(toks[i]);
      continue;
    }
    if (toks[i].t == T::Ident && i + 2 < toks.size()) {
      Tok bind = toks[i + 2];
      bind.sp = toks[i].sp;
      out.push_back(bind);
      i += 3;  // name, (, bind, )
    }
  }
  return out;
}

Tok Mk(T t, std::string s, bool sp = false) { return Tok{t, std::move(s), sp}; }

size_t MatchParen(const Toks& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].t == T::LParen) ++depth;
    else if (t[i].t == T::RParen && --depth == 0) return i;
  }
  throw EDatabaseError("ORA-00907: missing right parenthesis", 907);
}

size_t MatchParenBack(const Toks& t, size_t close) {
  int depth = 0;
  for (size_t i = close + 1; i-- > 0;) {
    if (t[i].t == T::RParen) ++depth;
    else if (t[i].t == T::LParen && --depth == 0) return i;
  }
  throw EDatabaseError("ORA-00907: missing right parenthesis", 907);
}

bool IsNamePart(const Tok& t) { return t.t == T::Ident || t.t == T::Quoted; }

std::string NamePart(const Tok& t) {
  if (t.t == T::Quoted) return t.s.substr(1, t.s.size() - 2);
  return UpperCase(t.s);
}

// Name chain a.b.c starting at i; returns the index after it.
size_t ChainEnd(const Toks& t, size_t i) {
  size_t j = i + 1;
  while (j + 1 < t.size() && t[j].t == T::Dot && IsNamePart(t[j + 1])) j += 2;
  return j;
}

std::vector<std::string> ChainParts(const Toks& t, size_t b, size_t e) {
  std::vector<std::string> parts;
  for (size_t i = b; i < e; i += 2) parts.push_back(NamePart(t[i]));
  return parts;
}

std::string JoinParts(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) {
    if (i > from) s += '.';
    s += parts[i];
  }
  return s;
}

const std::set<std::string>& ClauseWords() {
  static const std::set<std::string> w = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS",
                                          "INTERSECT", "EXCEPT", "CONNECT", "START", "FOR"};
  return w;
}

bool IsClauseWord(const Tok& t) { return t.t == T::Ident && ClauseWords().count(UpperCase(t.s)); }

// Splits [b, e) at depth-0 tokens for which `pred` holds.
template <class Pred>
std::vector<std::pair<size_t, size_t>> SplitTop(const Toks& t, size_t b, size_t e, Pred pred) {
  std::vector<std::pair<size_t, size_t>> parts;
  int depth = 0;
  size_t s = b;
  for (size_t i = b; i < e; ++i) {
    if (t[i].t == T::LParen) ++depth;
    else if (t[i].t == T::RParen) --depth;
    else if (depth == 0 && pred(i)) {
      parts.emplace_back(s, i);
      s = i + 1;
    }
  }
  parts.emplace_back(s, e);
  return parts;
}

// The assignments of an UPDATE's SET list (from after SET to the top-level
// WHERE or RETURNING), each as a token range; none without a SET.
std::vector<std::pair<size_t, size_t>> SetAssignments(const Toks& t, size_t from) {
  size_t set = from;
  while (set < t.size() && !t[set].Is("SET")) ++set;
  if (set >= t.size()) return {};
  size_t end = set + 1;
  for (int d = 0; end < t.size(); ++end) {
    if (t[end].t == T::LParen) ++d;
    else if (t[end].t == T::RParen) --d;
    else if (d == 0 && (t[end].Is("WHERE") || t[end].Is("RETURNING"))) break;
  }
  return SplitTop(t, set + 1, end, [&](size_t k) { return t[k].t == T::Comma; });
}

// A conversion function put around the tokens [b, e): around a lone bind
// it is kept only when the bind holds a text (bind), around a text compared
// with a bind only when that bind holds a number (whenNumber).
struct Wrap {
  size_t b, e;
  std::string fn;
  bool bind = false;
  bool whenNumber = false;
  int pass = 0;
};

// The conversions the passes put around ranges of the one token list they
// all read. A pass sees the ranges the passes before it wrapped typed as
// the conversions' results, as it would see them written there; the
// wrappers are written out together at the end, a later pass's outside an
// earlier one's. The other edits of the statement as read are kept here
// too (words put in, tokens replaced or left out, ranges written elsewhere),
// so that one writer gives the text.
class Conversions {
public:
  void Add(Wrap w) {
    w.pass = pass_;
    pending_.push_back(std::move(w));
  }
  // A function written under another name (TO_CHAR of a DATE).
  void Rename(size_t token, std::string name) { renames_[token] = std::move(name); }
  // A token written as others (the operator of a division made a call).
  void Replace(size_t token, Tok with) { replaced_[token] = {std::move(with)}; }
  void Replace(size_t token, Toks with) { replaced_[token] = std::move(with); }
  // A bind compared with a text, which Oracle reads as a number when the
  // bind holds one.
  void ComparedWithText(size_t bind) { comparedWithText_.insert(bind); }
  // Tokens [b, e) left out; the token after them keeps a blank either had
  // (a closing parenthesis or comma its own; words put in between, theirs).
  // A wrapper over left-out tokens only is left out with them.
  void Drop(size_t b, size_t e) {
    for (size_t k = b; k < e; ++k) dropped_.insert(k);
  }
  // Words written before token `at`, after the wrappers that close there
  // (NULLS LAST after an ORDER BY item); `at` may be the end.
  void Insert(size_t at, Toks words) {
    auto& w = inserts_[at];
    for (Tok& x : words) w.push_back({std::move(x), 0, 0});
  }
  // The tokens [b, e), with what was recorded inside them, written before
  // token `at` (after the words put there before) and left out where they
  // stand (a (+) join's table and conditions, moved to its ON).
  void Move(size_t b, size_t e, size_t at) {
    inserts_[at].push_back({Tok{}, b, e});
    moved_[b] = e;
  }
  void EndPass() {
    for (const Wrap& w : pending_) {
      sqltree::Facts f;
      if (w.fn == "orx_cvd") f.date = f.numeric = true;
      else if (w.fn == "orx_datetext" || w.fn == "orx_cat") f.text = true;
      else f.numeric = true;
      forced_.facts[{w.b, w.e}] = f;
    }
    if (!pending_.empty()) ++forced_.version;
    done_.insert(done_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    ++pass_;
  }
  const sqltree::Forced* Forced() const { return &forced_; }
  // Ends the last pass; then Write gives the text of a token range with
  // what was recorded inside it.
  void Seal();
  Toks Write(const Toks& t, size_t b, size_t e) const {
    Toks out;
    WriteTo(out, t, b, e, true);
    return out;
  }

private:
  struct Piece {
    Tok word;     // a word put in, or
    size_t b, e;  // a range moved here (e > b)
  };
  // `endWords`: the words put in at e are written too (a moved range
  // leaves them to the place it was taken from).
  void WriteTo(Toks& out, const Toks& t, size_t b, size_t e, bool endWords) const;
  std::vector<Wrap> done_, pending_;
  std::map<size_t, std::string> renames_;
  std::map<size_t, std::vector<Piece>> inserts_;
  std::map<size_t, Toks> replaced_;
  std::map<size_t, size_t> moved_;
  std::set<size_t> dropped_, comparedWithText_;
  sqltree::Forced forced_;
  int pass_ = 0;
  std::map<size_t, std::vector<const Wrap*>> opens_, closes_;
};

void Conversions::Seal() {
  EndPass();
  // Outer ranges open first (of one range, the later pass's); identical
  // ones once.
  std::vector<Wrap>& wraps = done_;
  std::sort(wraps.begin(), wraps.end(), [](const Wrap& x, const Wrap& y) {
    if (x.b != y.b) return x.b < y.b;
    if (x.e != y.e) return x.e > y.e;
    if (x.pass != y.pass) return x.pass > y.pass;
    return x.fn < y.fn;
  });
  wraps.erase(std::unique(wraps.begin(), wraps.end(),
                          [](const Wrap& x, const Wrap& y) {
                            return x.b == y.b && x.e == y.e && x.fn == y.fn && x.pass == y.pass;
                          }),
              wraps.end());
  opens_.clear();
  closes_.clear();
  for (const auto& w : wraps) {
    bool gone = !dropped_.empty() && w.e > w.b;
    for (size_t k = w.b; k < w.e && gone; ++k) gone = dropped_.count(k) > 0;
    if (gone) continue;
    opens_[w.b].push_back(&w);
    closes_[w.e].insert(closes_[w.e].begin(), &w);  // inner ranges close first
  }
}

void Conversions::WriteTo(Toks& out, const Toks& t, size_t b, size_t e, bool endWords) const {
  out.reserve(out.size() + e - b + done_.size() * 3);
  bool blank = false;  // the blank before a left-out run, for the token after it
  bool gone = false;   // the token before was left out
  std::vector<std::pair<size_t, size_t>> skipped;  // ranges moved away from here
  auto inSkipped = [&](const Wrap* w) {
    for (auto [sb, se] : skipped)
      if (w->b >= sb && w->e <= se) return true;
    return false;
  };
  for (size_t i = b; i <= e; ++i) {
    // A wrapper is written with the piece that holds its whole range.
    if (auto c = closes_.find(i); i > b && c != closes_.end())
      for (const Wrap* w : c->second) {
        if (w->b < b || (!skipped.empty() && inSkipped(w))) continue;
        Tok close = Mk(T::RParen, ")");
        close.wrap = w->bind;
        close.whenNumber = w->whenNumber;
        out.push_back(close);
      }
    if (auto w = inserts_.find(i); (i > b || b == 0) && (i < e || endWords) && w != inserts_.end()) {
      gone = false;  // the words stand between
      for (const Piece& p : w->second) {
        if (p.e <= p.b) {
          out.push_back(p.word);
          continue;
        }
        size_t at = out.size();
        WriteTo(out, t, p.b, p.e, false);
        if (at < out.size()) out[at].sp = true;
      }
    }
    if (i == e) break;
    if (auto m = moved_.empty() ? moved_.end() : moved_.find(i); m != moved_.end() && !(i == b && m->second == e)) {
      skipped.emplace_back(i, m->second);
      if (!gone) blank = t[i].sp;
      gone = true;
      i = m->second - 1;
      continue;
    }
    bool opened = false;
    if (auto o = opens_.find(i); o != opens_.end())
      for (const Wrap* w : o->second) {
        if (w->e > e) continue;
        Tok fn = Mk(T::Ident, w->fn, !opened ? t[i].sp || (gone && blank) : false);
        Tok open = Mk(T::LParen, "(");
        fn.wrap = open.wrap = w->bind;
        fn.whenNumber = open.whenNumber = w->whenNumber;
        out.push_back(fn);
        out.push_back(open);
        opened = true;
      }
    if (dropped_.count(i)) {
      if (!gone) blank = t[i].sp;
      gone = true;
      continue;
    }
    size_t first = out.size();
    if (auto r = replaced_.find(i); r != replaced_.end()) {
      out.insert(out.end(), r->second.begin(), r->second.end());
    } else {
      out.push_back(t[i]);
      Tok& x = out.back();
      if (auto r = renames_.find(i); r != renames_.end()) x.s = r->second;
      if (comparedWithText_.count(i)) x.whenNumber = true;
    }
    if (first < out.size()) {
      if (gone && out[first].t != T::RParen && out[first].t != T::Comma) out[first].sp = out[first].sp || blank;
      if (opened) out[first].sp = false;
    }
    gone = false;
  }
}

// ------------------------------------------------------------ helpers

bool IsPrimaryEnd(const Tok& t) {
  return t.t == T::Ident || t.t == T::Quoted || t.t == T::String || t.t == T::Number ||
         t.t == T::Bind || t.t == T::RParen || t.t == T::OuterJoin;
}


// Start of the primary expression ending at e (inclusive).
size_t PrimaryStart(const Toks& t, size_t e) {
  if (t[e].t == T::OuterJoin && e > 0) return PrimaryStart(t, e - 1);  // a column's (+)
  if (t[e].t == T::RParen) {
    size_t o = MatchParenBack(t, e);
    // f(...) OVER (...): the window belongs to its call.
    if (o >= 2 && t[o - 1].Is("OVER") && t[o - 2].t == T::RParen) return PrimaryStart(t, o - 2);
    if (o > 0 && (t[o - 1].t == T::Ident || t[o - 1].t == T::Quoted) && !IsKeyword(t[o - 1])) {
      size_t s = o - 1;
      while (s >= 2 && t[s - 1].t == T::Dot && IsNamePart(t[s - 2])) s -= 2;
      return s;
    }
    return o;
  }
  if (t[e].Is("END")) {
    int depth = 0;
    for (size_t i = e + 1; i-- > 0;) {
      if (t[i].Is("END")) ++depth;
      else if (t[i].Is("CASE") && --depth == 0) return i;
    }
    return e;
  }
  size_t s = e;
  if (IsNamePart(t[e]))
    while (s >= 2 && t[s - 1].t == T::Dot && IsNamePart(t[s - 2])) s -= 2;
  return s;
}

// One past an OVER (...) at i, or i when there is none.
size_t AfterWindow(const Toks& t, size_t i) {
  if (i + 1 < t.size() && t[i].Is("OVER") && t[i + 1].t == T::LParen) return MatchParen(t, i + 1) + 1;
  return i;
}

// One past the primary expression starting at b.
size_t PrimaryEnd(const Toks& t, size_t b) {
  while (b < t.size() && (t[b].IsOp("-") || t[b].IsOp("+"))) ++b;
  if (b >= t.size()) throw EDatabaseError("ORA-00936: missing expression", 936);
  if (t[b].t == T::LParen) return MatchParen(t, b) + 1;
  if (t[b].Is("CASE")) {
    int depth = 0;
    for (size_t i = b; i < t.size(); ++i) {
      if (t[i].Is("CASE")) ++depth;
      else if (t[i].Is("END") && --depth == 0) return i + 1;
    }
    throw EDatabaseError("ORA-00905: missing keyword", 905);
  }
  if (IsNamePart(t[b])) {
    size_t e = ChainEnd(t, b);
    if (e < t.size() && t[e].t == T::LParen) return AfterWindow(t, MatchParen(t, e) + 1);
    if (e < t.size() && t[e].t == T::OuterJoin) return e + 1;
    return e;
  }
  return b + 1;
}

std::string TypeClass(const std::string& declType) {
  std::string u = UpperCase(declType);
  if (u.rfind("DATE", 0) == 0 || u.rfind("TIMESTAMP", 0) == 0) return "D";
  if (u.rfind("NUMBER", 0) == 0 || u.rfind("INTEGER", 0) == 0 || u.rfind("FLOAT", 0) == 0 ||
      u.rfind("NUMERIC", 0) == 0 || u.rfind("DECIMAL", 0) == 0 || u.rfind("INT", 0) == 0 ||
      u.rfind("SMALLINT", 0) == 0 || u.rfind("REAL", 0) == 0 || u.rfind("DOUBLE", 0) == 0)
    return "N";
  if (u.find("CHAR") != std::string::npos || u.rfind("CLOB", 0) == 0 || u.rfind("NCLOB", 0) == 0 ||
      u.rfind("TEXT", 0) == 0)
    return "T";
  return "";
}

struct TableRef { std::string schema, table; };

// "schema.table" or "table" chain -> reference.
std::optional<TableRef> AsTable(const std::vector<std::string>& parts) {
  if (parts.size() == 1) return TableRef{"", parts[0]};
  if (parts.size() == 2) return TableRef{parts[0], parts[1]};
  return std::nullopt;
}

// "col op :bind" and ":bind op col" with col a DATE or NUMBER column (typed
// by the query block it is written in): the bind is converted as Oracle
// converts a text compared with that column.
void WrapComparedBinds(const Toks& t, sqltree::Typer& typer, Conversions& cv) {
  auto isCmp = [](const Tok& x) {
    return x.t == T::Op && (x.s == "=" || x.s == "<>" || x.s == "!=" || x.s == "<" || x.s == "<=" ||
                            x.s == ">" || x.s == ">=");
  };
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].t != T::Bind) continue;
    size_t cb = 0, ce = 0;  // the column's name
    size_t c = i >= 3 && t[i - 2].t == T::OuterJoin ? i - 3 : i - 2;  // col(+) = :b
    if (i >= 2 && isCmp(t[i - 1]) && IsNamePart(t[c]) && !(c >= 1 && t[c - 1].t == T::RParen))
      cb = PrimaryStart(t, c), ce = i - 1;
    else if (i + 2 < t.size() && isCmp(t[i + 1]) && IsNamePart(t[i + 2]) &&
             !(i + 3 < t.size() && (t[i + 3].t == T::LParen || t[i + 3].t == T::Dot)))
      cb = i + 2, ce = i + 3;
    else if (i + 4 < t.size() && isCmp(t[i + 1]) && IsNamePart(t[i + 2]) && t[i + 3].t == T::Dot &&
             IsNamePart(t[i + 4]) && !(i + 5 < t.size() && (t[i + 5].t == T::LParen || t[i + 5].t == T::Dot)))
      cb = i + 2, ce = i + 5;
    if (cb == ce) continue;
    const sqltree::Node* n = typer.Read(cb, ce);
    if (!n || n->kind != sqltree::Kind::Name) continue;
    char k = typer.KindOf(n);
    if (k != 'D' && k != 'N') continue;
    cv.Add({i, i + 1, k == 'D' ? "orx_cvd" : "orx_cvn", true});
  }
}

const char* ConversionTo(char kind) { return kind == 'D' ? "orx_cvd" : "orx_cvn"; }

// The columns an INSERT names, each by its name's token (SIZE_MAX when the
// item is empty); none when it names none.
std::vector<size_t> InsertColumns(const Toks& t) {
  std::vector<size_t> cols;
  if (t.size() < 4 || !t[0].Is("INSERT") || !t[1].Is("INTO") || !IsNamePart(t[2])) return cols;
  size_t ce = ChainEnd(t, 2);
  if (ce >= t.size() || t[ce].t != T::LParen || (ce + 1 < t.size() && (t[ce + 1].Is("SELECT") || t[ce + 1].Is("WITH"))))
    return cols;
  for (auto [b, e] : SplitTop(t, ce + 1, MatchParen(t, ce), [&](size_t i) { return t[i].t == T::Comma; }))
    cols.push_back(b < e ? e - 1 : SIZE_MAX);
  return cols;
}

// The type of the column named at token c (the typer reads it in the
// DML target's block): 'D', 'N', 'T' or 0.
char ColumnKind(sqltree::Typer& typer, size_t c) {
  if (c == SIZE_MAX) return 0;
  char k = typer.KindOf(c, c + 1);
  return k == 'D' || k == 'N' || k == 'T' ? k : 0;
}

// Wraps a bind assigned to a DATE or NUMBER column so a text reaches it
// converted the way Oracle converts it implicitly.
void WrapAssignedBinds(const Toks& t, sqltree::Typer& typer, Conversions& cv) {
  if (t.empty()) return;
  auto wrap = [&](size_t i, size_t column) {
    char k = ColumnKind(typer, column);
    if (k == 'D' || k == 'N') cv.Add({i, i + 1, ConversionTo(k), true});
  };
  if (t[0].Is("INSERT") && t.size() > 3 && t[1].Is("INTO") && IsNamePart(t[2])) {
    size_t ce = ChainEnd(t, 2);
    if (ce >= t.size() || t[ce].t != T::LParen) return;
    size_t cclose = MatchParen(t, ce);
    std::vector<size_t> cols = InsertColumns(t);
    size_t v = cclose + 1;
    if (v >= t.size() || !t[v].Is("VALUES") || v + 1 >= t.size() || t[v + 1].t != T::LParen) return;
    size_t vclose = MatchParen(t, v + 1);
    auto vals = SplitTop(t, v + 2, vclose, [&](size_t i) { return t[i].t == T::Comma; });
    for (size_t k = vals.size(); k-- > 0;) {
      auto [b, e] = vals[k];
      if (k < cols.size() && e == b + 1 && t[b].t == T::Bind) wrap(b, cols[k]);
    }
  } else if (t[0].Is("UPDATE") && t.size() > 3 && IsNamePart(t[1])) {
    auto assigns = SetAssignments(t, ChainEnd(t, 1));
    for (size_t k = assigns.size(); k-- > 0;) {
      auto [b, e] = assigns[k];
      // col = :bind  or  alias.col = :bind
      if (e >= b + 3 && t[e - 2].IsOp("=") && t[e - 1].t == T::Bind && IsNamePart(t[e - 3])) wrap(e - 1, e - 3);
    }
  }
}

// ------------------------------------------------------------ arithmetic

// The token ends an operand, so a following + - * / is binary.
bool IsOperandEnd(const Tok& x) {
  if (x.t == T::Ident) return !IsKeyword(x) || x.Is("END") || x.Is("NULL");
  return x.t == T::Quoted || x.t == T::String || x.t == T::Number || x.t == T::Bind || x.t == T::RParen ||
         x.t == T::OuterJoin;
}

bool IsArithmeticOp(const Tok& x) {
  return x.t == T::Op && (x.s == "+" || x.s == "-" || x.s == "*" || x.s == "/");
}

// A binary + - * / at i (a '*' of "SELECT *" or "COUNT(*)" is none).
bool IsBinaryArithmetic(const Toks& t, size_t i) {
  if (!IsArithmeticOp(t[i]) || i == 0 || i + 1 >= t.size() || !IsOperandEnd(t[i - 1])) return false;
  const Tok& n = t[i + 1];
  return !(n.t == T::Comma || n.t == T::RParen || n.Is("FROM"));
}

// Start of the operand that ends at e, taking in the * and / before it.
size_t TermStart(const Toks& t, size_t e) {
  size_t s = PrimaryStart(t, e);
  while (s >= 2 && t[s - 1].t == T::Op && (t[s - 1].s == "*" || t[s - 1].s == "/") && IsOperandEnd(t[s - 2]))
    s = PrimaryStart(t, s - 2);
  return s;
}

// One past the primary at b; a DATE literal is one.
size_t OperandEnd(const Toks& t, size_t b) {
  if (b + 1 < t.size() && t[b].Is("DATE") && t[b + 1].t == T::String) return b + 2;
  return PrimaryEnd(t, b);
}

// First token of the primary at b, past any unary signs.
size_t SkipSigns(const Toks& t, size_t b) {
  while (b < t.size() && (t[b].IsOp("-") || t[b].IsOp("+"))) ++b;
  return b;
}

bool IsNonZeroNumber(const Tok& x) {
  if (x.t != T::Number) return false;
  for (char c : x.s) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// Start of the primary ending at e, a DATE literal included.
size_t PrimaryStartOf(const Toks& t, size_t e) {
  if (t[e].t == T::String && e > 0 && (t[e - 1].Is("DATE") || t[e - 1].Is("TIMESTAMP"))) return e - 1;
  return PrimaryStart(t, e);
}

// a || b  ->  orx_cat(a, b): Oracle treats NULL as an empty text there.
// + - * / are not weaker than ||: the left operand takes them in, the right
// one * and /; a chain nests from the left.
void ConvertConcatenations(const Toks& t, Conversions& cv) {
  std::map<size_t, size_t> made;  // a concatenation's last token -> its first
  auto start = [&](size_t e) {
    auto m = made.find(e);
    return m != made.end() ? m->second : PrimaryStartOf(t, e);
  };
  for (size_t op = 0; op < t.size(); ++op) {
    if (!t[op].IsOp("||")) continue;
    if (op == 0 || !IsPrimaryEnd(t[op - 1])) throw EDatabaseError("ORA-00936: missing expression", 936);
    size_t ls = start(op - 1);
    for (;;) {
      if (ls >= 2 && IsArithmeticOp(t[ls - 1]) && IsOperandEnd(t[ls - 2])) ls = start(ls - 2);
      else if (ls >= 1 && (t[ls - 1].IsOp("-") || t[ls - 1].IsOp("+")) && (ls == 1 || !IsOperandEnd(t[ls - 2])))
        --ls;  // a sign binds tighter than ||
      else break;
    }
    size_t re = OperandEnd(t, SkipSigns(t, op + 1));
    while (re + 1 < t.size() && (t[re].IsOp("*") || t[re].IsOp("/"))) re = OperandEnd(t, SkipSigns(t, re + 1));
    cv.Add({ls, re, "orx_cat"});
    cv.Replace(op, Mk(T::Comma, ","));
    made[re - 1] = ls;
  }
}

// x / y  ->  orx_div(x, y), which raises ORA-01476 for a zero divisor (NULL
// divides to NULL) and converts its own operands. A divisor that is a
// non-zero number keeps the operator. The operators written as calls.
std::set<size_t> ConvertDivisions(const Toks& t, Conversions& cv) {
  std::set<size_t> calls;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i].IsOp("/")) continue;
    if (i == 0 || !IsOperandEnd(t[i - 1])) throw EDatabaseError("ORA-00936: missing expression", 936);
    size_t rb = SkipSigns(t, i + 1);
    if (rb < t.size() && IsNonZeroNumber(t[rb])) continue;
    cv.Add({TermStart(t, i - 1), PrimaryEnd(t, i + 1), "orx_div"});
    cv.Replace(i, Mk(T::Comma, ","));
    calls.insert(i);
  }
  return calls;
}

// Oracle converts a text used in arithmetic to a number, and fails with
// ORA-01722 when it holds none; SQLite takes its numeric prefix or 0. Each
// operand that may hold a text is converted: a bind only when it is bound to
// a text (the plain text leaves its wrapper out), numbers, dates and columns
// declared as such as they are. SUM and AVG take their argument likewise.
void ConvertTextOperands(const Toks& t, const std::set<size_t>& divisions, sqltree::Typer& inf, Conversions& cv) {
  std::set<std::pair<size_t, size_t>> ranges;
  auto operand = [&](size_t b) {
    size_t p = SkipSigns(t, b);
    if (p >= t.size()) throw EDatabaseError("ORA-00936: missing expression", 936);
    size_t e = OperandEnd(t, p);
    if (!inf.Numeric(p, e)) ranges.emplace(p, e);
  };
  for (size_t i = 0; i < t.size(); ++i) {
    if (divisions.count(i)) continue;  // orx_div converts its own
    if (IsBinaryArithmetic(t, i)) {
      size_t ls = PrimaryStart(t, i - 1);
      if (!inf.Numeric(ls, i)) ranges.emplace(ls, i);
      // || and binary + - go left to right: "a || b + 1" adds to a text.
      if ((t[i].s == "+" || t[i].s == "-") && ls >= 2 && t[ls - 1].IsOp("||")) {
        size_t s = ls;
        while (s >= 2 && (t[s - 1].IsOp("||") || IsArithmeticOp(t[s - 1])) && IsOperandEnd(t[s - 2]))
          s = PrimaryStart(t, s - 2);
        ranges.emplace(s, i);
      }
      operand(i + 1);
    } else if ((t[i].IsOp("-") || t[i].IsOp("+")) && (i == 0 || !IsOperandEnd(t[i - 1])) && i + 1 < t.size() &&
               !(i > 0 && (t[i - 1].IsOp("-") || t[i - 1].IsOp("+")))) {  // a run of signs: its operand once
      operand(i + 1);
    } else if ((t[i].Is("SUM") || t[i].Is("AVG")) && i + 1 < t.size() && t[i + 1].t == T::LParen &&
               !(i > 0 && t[i - 1].t == T::Dot)) {
      size_t c = MatchParen(t, i + 1);
      size_t b = i + 2;
      if (b < c && t[b].Is("DISTINCT")) ++b;
      if (b < c && !inf.Numeric(b, c)) ranges.emplace(b, c);
    }
  }
  for (auto [b, e] : ranges) cv.Add({b, e, "orx_cvn", e == b + 1 && t[b].t == T::Bind});
}

// Oracle sorts NULL as the largest value: last when ascending, first when
// descending. SQLite does the opposite unless told.
void OracleNullOrdering(const Toks& t, Conversions& cv) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (!(t[i].Is("ORDER") && t[i + 1].Is("BY"))) continue;
    size_t b = i + 2;
    int depth = 0;
    size_t e = b;
    for (; e < t.size(); ++e) {
      if (t[e].t == T::LParen) ++depth;
      else if (t[e].t == T::RParen) {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && (t[e].Is("ROWS") || t[e].Is("RANGE") || t[e].Is("GROUPS") || t[e].Is("LIMIT"))) {
        break;
      }
    }
    auto items = SplitTop(t, b, e, [&](size_t k) { return t[k].t == T::Comma; });
    for (size_t k = items.size(); k-- > 0;) {
      auto [ib, ie] = items[k];
      if (ib >= ie) continue;
      bool hasNulls = false;
      for (size_t x = ib; x < ie; ++x)
        if (t[x].Is("NULLS")) hasNulls = true;
      if (hasNulls) continue;
      bool desc = t[ie - 1].Is("DESC");
      cv.Insert(ie, {Mk(T::Ident, "NULLS", true), Mk(T::Ident, desc ? "FIRST" : "LAST", true)});
    }
    i = b;
  }
}

// ------------------------------------------------------------ DATE items

// What the translator knows of one select item's type: a DATE expression,
// or a lone parameter (typed by its value when the statement runs).
struct ItemType {
  bool date = false;
  std::string bind;
  std::string name;  // the item's column name, upper case
  int width = 0;     // as Oracle describes a text item (sqltree::TextWidth)
};

// The width a column's declared type gives it: VARCHAR2(n), CHAR(n).
int DeclaredWidth(const std::string& declType) {
  std::string u = UpperCase(declType);
  auto paren = u.find('(');
  if (paren == std::string::npos || u.find("CHAR") > paren) return 0;
  int n = 0;
  return std::sscanf(u.c_str() + paren + 1, "%d", &n) == 1 && n > 0 ? n : 0;
}

// The blocks after the first of a query joined by set operators.
std::vector<const sqltree::Query*> SetMembers(const sqltree::Query& q, const Toks& t, sqltree::Reader& reader) {
  std::vector<const sqltree::Query*> out;
  int depth = 0;
  for (size_t i = q.b; i < q.e && i < t.size(); ++i) {
    if (t[i].t == T::LParen) ++depth;
    else if (t[i].t == T::RParen) --depth;
    else if (depth == 0 && (t[i].Is("UNION") || t[i].Is("INTERSECT") || t[i].Is("MINUS") || t[i].Is("EXCEPT")))
      if (const sqltree::Query* m = reader.ReadQuery(i + 1, q.e)) out.push_back(m);
  }
  return out;
}

// The types of a query block's select items, seen through its inline
// views: a DATE selected from an inline view (or returned by a package
// routine) is still a DATE. Typed by the statement's one typer. A text's
// width is the widest the block and the blocks joined to it by UNION give.
std::vector<ItemType> ItemTypes(const sqltree::Query& q, const Toks& t, const TranslatorEnv& env,
                                const sqltree::Typer& typer, sqltree::Reader& reader, bool members = true) {
  // The FROM list's sources in order: a table's columns or an inline view's
  // items, by alias.
  std::vector<std::pair<std::string, std::vector<ItemType>>> sources;
  std::map<std::string, std::string> bindColumns;  // inline-view column -> its parameter
  for (const auto& src : q.sources) {
    std::vector<ItemType> items;
    if (src.view) {
      items = ItemTypes(*src.view, t, env, typer, reader);
      for (const auto& it : items)
        if (!it.bind.empty()) bindColumns[it.name] = it.bind;
    } else if (auto ref = AsTable(src.table);
               ref && env.columns && (ref->schema.empty() || !env.isSchema || env.isSchema(ref->schema))) {
      for (auto& [c, ty] : env.columns(ref->schema, ref->table))
        items.push_back({TypeClass(ty) == "D", "", c, DeclaredWidth(ty)});
    }
    sources.emplace_back(src.alias, std::move(items));
  }
  // A column's width from the one source that has it (Oracle refuses a
  // name two sources give).
  auto columnWidth = [&](const sqltree::Node& n) {
    if (n.path.size() > 3) return 0;
    const std::string& column = n.path.back();
    std::string qualifier = n.path.size() >= 2 ? n.path[n.path.size() - 2] : std::string();
    int width = 0, found = 0;
    for (const auto& [alias, items] : sources) {
      if (!qualifier.empty() && alias != qualifier) continue;
      for (const auto& it : items)
        if (it.name == column) {
          width = it.width;
          ++found;
          break;
        }
    }
    return found == 1 ? width : 0;
  };
  std::vector<ItemType> out;
  for (const auto& item : q.items) {
    if (item.star) {
      for (const auto& [alias, items] : sources)
        if (item.starOf.empty() || alias == item.starOf) out.insert(out.end(), items.begin(), items.end());
      continue;
    }
    ItemType ty;
    ty.name = item.name;
    if (const sqltree::Node* n = item.expr) {
      if (n->kind == sqltree::Kind::Bind) ty.bind = t[n->b].s;
      if (n->kind == sqltree::Kind::Name)
        if (auto it = bindColumns.find(n->path.back()); it != bindColumns.end()) ty.bind = it->second;
      ty.date = typer.Infer(n).date;
      ty.width = sqltree::TextWidth(n, t, typer, columnWidth);
    }
    out.push_back(std::move(ty));
  }
  if (!members) return out;
  for (const sqltree::Query* m : SetMembers(q, t, reader)) {
    auto other = ItemTypes(*m, t, env, typer, reader, false);
    for (size_t k = 0; k < out.size(); ++k)
      out[k].width = other.size() == out.size() ? sqltree::WidestOf({out[k].width, other[k].width}) : 0;
  }
  return out;
}

// A DATE where Oracle wants a text (an operand of ||, TO_CHAR without a
// format, the text argument of a text function, the left side of LIKE, a
// value for a text column in INSERT ... VALUES or UPDATE ... SET) is
// written with the session's NLS_DATE_FORMAT, as Oracle converts it; here it
// would be its day number.
void ConvertDatesToText(const Toks& t, sqltree::Typer& inf, Conversions& cv) {
  auto isDate = [&](size_t b, size_t e) { return inf.Date(b, e); };
  static const std::set<std::string> textFunctions = {"SUBSTR", "INSTR", "LENGTH", "UPPER", "LOWER", "LPAD",
                                                      "RPAD", "REPLACE", "TRIM", "LTRIM", "RTRIM", "INITCAP",
                                                      "TRANSLATE"};
  std::set<std::pair<size_t, size_t>> ranges;
  // A DATE given to a text column of INSERT ... VALUES or UPDATE ... SET.
  if (t.size() > 3 && t[0].Is("INSERT") && t[1].Is("INTO") && IsNamePart(t[2])) {
    size_t ce = ChainEnd(t, 2);
    if (ce < t.size() && t[ce].t == T::LParen) {
      std::vector<size_t> cols = InsertColumns(t);
      size_t v = MatchParen(t, ce) + 1;
      if (v + 1 < t.size() && t[v].Is("VALUES") && t[v + 1].t == T::LParen) {
        auto vals = SplitTop(t, v + 2, MatchParen(t, v + 1), [&](size_t i) { return t[i].t == T::Comma; });
        for (size_t k = 0; k < vals.size() && k < cols.size(); ++k)
          if (ColumnKind(inf, cols[k]) == 'T' && isDate(vals[k].first, vals[k].second)) ranges.insert(vals[k]);
      }
    }
  } else if (t.size() > 3 && t[0].Is("UPDATE") && IsNamePart(t[1])) {
    for (auto [b, e] : SetAssignments(t, ChainEnd(t, 1))) {
      size_t eq = b;
      while (eq < e && !t[eq].IsOp("=")) ++eq;
      if (eq > b && eq < e && IsNamePart(t[eq - 1]) && ColumnKind(inf, eq - 1) == 'T' && isDate(eq + 1, e))
        ranges.emplace(eq + 1, e);
    }
  }
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].IsOp("||")) {
      if (i == 0 || !IsOperandEnd(t[i - 1])) continue;
      // Operands as the concatenation takes them: || and + - go left to
      // right, * and / first.
      size_t ls = PrimaryStart(t, i - 1);
      while (ls >= 2 && IsArithmeticOp(t[ls - 1]) && IsOperandEnd(t[ls - 2])) ls = PrimaryStart(t, ls - 2);
      size_t re = OperandEnd(t, SkipSigns(t, i + 1));
      while (re + 1 < t.size() && (t[re].IsOp("*") || t[re].IsOp("/")) && IsBinaryArithmetic(t, re))
        re = OperandEnd(t, SkipSigns(t, re + 1));
      if (isDate(ls, i)) ranges.emplace(ls, i);
      if (isDate(i + 1, re)) ranges.emplace(i + 1, re);
    } else if (t[i].Is("LIKE") && i > 0 && IsOperandEnd(t[i - 1])) {
      size_t ls = PrimaryStart(t, i - 1);
      if (isDate(ls, i)) ranges.emplace(ls, i);
    } else if (t[i].t == T::Ident && i + 1 < t.size() && t[i + 1].t == T::LParen &&
               !(i > 0 && t[i - 1].t == T::Dot)) {
      std::string fn = UpperCase(t[i].s);
      bool toChar = fn == "TO_CHAR";
      if (!toChar && !textFunctions.count(fn)) continue;
      size_t c = MatchParen(t, i + 1);
      auto args = SplitTop(t, i + 2, c, [&](size_t k) { return t[k].t == T::Comma; });
      if (!isDate(args[0].first, args[0].second)) continue;
      if (toChar && args.size() == 1) cv.Rename(i, "orx_datetext");
      else if (!toChar) ranges.emplace(args[0].first, args[0].second);
    }
  }
  for (auto [b, e] : ranges) cv.Add({b, e, "orx_datetext"});
}

// ------------------------------------------------------------ implicit conversions

// A conversion to wrap around the tokens [b, e); a lone bind's wrapper is
// left out of the plain text when the bind holds no text.

// Start of the operand of a comparison that ends at e (inclusive): + - * /
// and || bind tighter than a comparison.
size_t ExprStart(const Toks& t, size_t e) {
  size_t s = PrimaryStartOf(t, e);
  for (;;) {
    if (s >= 2 && (IsArithmeticOp(t[s - 1]) || t[s - 1].IsOp("||")) && IsOperandEnd(t[s - 2]))
      s = PrimaryStartOf(t, s - 2);
    else if (s >= 1 && (t[s - 1].IsOp("-") || t[s - 1].IsOp("+")) && (s == 1 || !IsOperandEnd(t[s - 2])))
      --s;
    else
      return s;
  }
}

// One past the operand of a comparison that starts at b.
size_t ExprEnd(const Toks& t, size_t b) {
  size_t e = OperandEnd(t, SkipSigns(t, b));
  while (e + 1 < t.size() && (IsArithmeticOp(t[e]) || t[e].IsOp("||"))) e = OperandEnd(t, SkipSigns(t, e + 1));
  return e;
}


// Oracle compares a text with a number as numbers and a text with a DATE as
// dates, converting the text (ORA-01722, ORA-01861 and kin when it does not
// convert); SQLite's affinities would compare them otherwise, silently. The
// text side is converted where the text tells both types; the number or
// date side is never wrapped, so its indexes still serve. A bind compared
// with a number or a date gets a wrapper that only a text bind keeps.
void ConvertComparedTexts(const Toks& t, sqltree::Typer& inf, Conversions& cv) {
  // UPDATE ... SET a = b: assignments, not comparisons.
  std::set<size_t> assignments;
  if (t[0].Is("UPDATE")) {
    int d = 0;
    bool set = false;
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i].t == T::LParen) ++d;
      else if (t[i].t == T::RParen) --d;
      else if (d == 0 && t[i].Is("SET")) set = true;
      else if (d == 0 && t[i].Is("WHERE")) break;
      else if (d == 0 && set && t[i].IsOp("=")) assignments.insert(i);
    }
  }
  // One value compared with others: convert the text sides.
  auto compare = [&](size_t lb, size_t le, const std::vector<std::pair<size_t, size_t>>& others) {
    char lk = inf.KindOf(lb, le);
    std::vector<char> kinds;
    for (auto [b, e] : others) kinds.push_back(inf.KindOf(b, e));
    // A text compared with a bind: a number in the bind reads the text as a
    // number, which only the bound value tells.
    auto numberSide = [&](size_t tb, size_t te, size_t bind) {
      cv.Add({tb, te, "orx_cvn", false, true});
      cv.ComparedWithText(bind);
    };
    if (lk == 'T')
      for (size_t k = 0; k < others.size(); ++k)
        if (kinds[k] == 'B') numberSide(lb, le, others[k].first);
    if (lk == 'B')
      for (size_t k = 0; k < others.size(); ++k)
        if (kinds[k] == 'T') numberSide(others[k].first, others[k].second, lb);
    // A text compared with a number or a date becomes one.
    if (lk == 'T' || lk == 'B') {
      for (char k : kinds)
        if (k == 'N' || k == 'D') {
          cv.Add({lb, le, ConversionTo(k), lk == 'B'});
          lk = k;
          break;
        }
    }
    if (lk != 'N' && lk != 'D') return;
    for (size_t k = 0; k < others.size(); ++k)
      if (kinds[k] == 'T' || kinds[k] == 'B')
        cv.Add({others[k].first, others[k].second, ConversionTo(lk), kinds[k] == 'B'});
  };
  auto isCmp = [](const Tok& x) {
    return x.t == T::Op && (x.s == "=" || x.s == "<>" || x.s == "!=" || x.s == "<" || x.s == "<=" ||
                            x.s == ">" || x.s == ">=");
  };
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    try {
      if (isCmp(t[i]) && !assignments.count(i) && IsOperandEnd(t[i - 1])) {
        size_t ls = ExprStart(t, i - 1);
        size_t re = ExprEnd(t, i + 1);
        compare(ls, i, {{i + 1, re}});
      } else if ((t[i].Is("IN") || t[i].Is("BETWEEN")) && i + 1 < t.size()) {
        size_t le = t[i - 1].Is("NOT") ? i - 1 : i;
        if (le == 0 || !IsOperandEnd(t[le - 1])) continue;
        size_t ls = ExprStart(t, le - 1);
        std::vector<std::pair<size_t, size_t>> others;
        if (t[i].Is("IN")) {
          if (t[i + 1].t != T::LParen || (i + 2 < t.size() && (t[i + 2].Is("SELECT") || t[i + 2].Is("WITH"))))
            continue;
          others = SplitTop(t, i + 2, MatchParen(t, i + 1), [&](size_t k) { return t[k].t == T::Comma; });
        } else {
          size_t lowEnd = ExprEnd(t, i + 1);
          if (lowEnd >= t.size() || !t[lowEnd].Is("AND")) continue;
          others = {{i + 1, lowEnd}, {lowEnd + 1, ExprEnd(t, lowEnd + 1)}};
        }
        compare(ls, le, others);
      }
    } catch (const EDatabaseError&) {
      // Not an expression this pass can read: SQLite reports it.
    }
  }
}

// Results of NVL, NVL2 and DECODE take the type of the first one: a text
// among DATE results is read as a date, a DATE among text results is
// written with NLS_DATE_FORMAT (a DECODE whose first result is NULL gives
// texts). CASE converts nothing: mixing DATE and text results there fails
// as on Oracle (ORA-00932).
void ConvertMixedResults(const Toks& t, sqltree::Typer& inf, Conversions& cv) {
  auto convert = [&](char first, const std::pair<size_t, size_t>& r) {
    char k = inf.KindOf(r.first, r.second);
    if (first == 'D' && k == 'T') cv.Add({r.first, r.second, "orx_cvd"});
    else if (first == 'T' && k == 'D') cv.Add({r.first, r.second, "orx_datetext"});
  };
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].Is("CASE")) {
      const sqltree::Node* c = inf.Read(i, PrimaryEnd(t, i));
      if (!c || c->kind != sqltree::Kind::Case) continue;
      char first = 0;
      for (const sqltree::Node* r : c->args) {
        char k = inf.KindOf(r);
        if (k != 'D' && k != 'T') continue;
        if (!first) first = k;
        else if (k != first)
          throw EDatabaseError(std::string("ORA-00932: inconsistent datatypes: expected ") +
                                   (first == 'D' ? "DATE got CHAR" : "CHAR got DATE") + " (CASE results)",
                               932);
      }
      continue;
    }
    if (t[i].t != T::Ident || t[i + 1].t != T::LParen || (i > 0 && t[i - 1].t == T::Dot)) continue;
    std::string fn = UpperCase(t[i].s);
    if (fn != "NVL" && fn != "NVL2" && fn != "DECODE") continue;
    auto args = SplitTop(t, i + 2, MatchParen(t, i + 1), [&](size_t k) { return t[k].t == T::Comma; });
    if (fn == "NVL" && args.size() == 2) {
      convert(inf.KindOf(args[0].first, args[0].second), args[1]);
    } else if (fn == "NVL2" && args.size() == 3) {
      convert(inf.KindOf(args[1].first, args[1].second), args[2]);
    } else if (fn == "DECODE" && args.size() >= 3) {
      char first = inf.KindOf(args[2].first, args[2].second);
      if (first == '0') first = 'T';
      for (size_t k = 4; k < args.size(); k += 2) convert(first, args[k]);
      if (args.size() % 2 == 0) convert(first, args.back());
    }
  }
}

// A value for a column converts to the column's type: a text given to a
// DATE or NUMBER column in INSERT ... VALUES, INSERT ... SELECT or
// UPDATE ... SET is read as Oracle reads it, and a DATE given to a text
// column by INSERT ... SELECT is written with NLS_DATE_FORMAT (VALUES and
// SET do that in ConvertDatesToText). Binds have their own wrappers.
void ConvertAssignedValues(const Toks& t, const TranslatorEnv& env, sqltree::Typer& inf, Conversions& cv) {
  if (t.size() < 4) return;
  auto assign = [&](char cls, size_t b, size_t e, bool dateToText) {
    char k = inf.KindOf(b, e);
    if ((cls == 'D' || cls == 'N') && k == 'T') cv.Add({b, e, ConversionTo(cls)});
    else if (dateToText && cls == 'T' && k == 'D') cv.Add({b, e, "orx_datetext"});
  };
  if (t[0].Is("INSERT") && t[1].Is("INTO") && IsNamePart(t[2])) {
    size_t ce = ChainEnd(t, 2);
    std::vector<char> cls;
    size_t v = ce;
    if (v < t.size() && t[v].t == T::LParen && !(v + 1 < t.size() && (t[v + 1].Is("SELECT") || t[v + 1].Is("WITH")))) {
      for (size_t c : InsertColumns(t)) cls.push_back(ColumnKind(inf, c));
      v = MatchParen(t, v) + 1;
    } else if (auto ref = AsTable(ChainParts(t, 2, ce)); ref && env.columns) {
      // No column list: the table's columns in order, which the text does
      // not name.
      for (auto& [n, ty] : env.columns(ref->schema, ref->table)) {
        std::string c = TypeClass(ty);
        cls.push_back(c.empty() ? 0 : c[0]);
      }
    }
    if (cls.empty()) return;
    if (v + 1 < t.size() && t[v].Is("VALUES") && t[v + 1].t == T::LParen) {
      auto vals = SplitTop(t, v + 2, MatchParen(t, v + 1), [&](size_t i) { return t[i].t == T::Comma; });
      for (size_t k = 0; k < vals.size() && k < cls.size(); ++k) assign(cls[k], vals[k].first, vals[k].second, false);
    } else if (v < t.size()) {
      // INSERT ... SELECT: the items of each SELECT of the source, typed by
      // their own blocks.
      int d = 0;
      for (size_t i = v; i < t.size(); ++i) {
        if (t[i].t == T::LParen) ++d;
        else if (t[i].t == T::RParen) --d;
        if (!t[i].Is("SELECT") || d != (t[v].t == T::LParen ? 1 : 0)) continue;
        size_t from = i + 1;
        for (int dd = 0; from < t.size(); ++from) {
          if (t[from].t == T::LParen) ++dd;
          else if (t[from].t == T::RParen) { if (--dd < 0) break; }
          else if (dd == 0 && t[from].Is("FROM")) break;
        }
        size_t b = i + 1;
        if (b < from && (t[b].Is("DISTINCT") || t[b].Is("ALL") || t[b].Is("UNIQUE"))) ++b;
        auto items = SplitTop(t, b, from, [&](size_t k) { return t[k].t == T::Comma; });
        for (size_t k = 0; k < items.size() && k < cls.size(); ++k) {
          auto [ib, ie] = items[k];
          if (ie - ib >= 2 && IsNamePart(t[ie - 1]) && !IsKeyword(t[ie - 1]) &&
              (IsPrimaryEnd(t[ie - 2]) || t[ie - 2].Is("AS")) && t[ie - 2].t != T::Dot) {
            --ie;
            if (t[ie - 1].Is("AS")) --ie;
          }
          assign(cls[k], ib, ie, true);
        }
        i = from;
      }
    }
  } else if (t[0].Is("UPDATE") && IsNamePart(t[1])) {
    for (auto [b, e] : SetAssignments(t, ChainEnd(t, 1))) {
      // col = value  or  alias.col = value
      if (e < b + 3) continue;
      size_t eq = t[b + 1].IsOp("=") ? b + 1 : (b + 3 < e && t[b + 1].t == T::Dot && t[b + 3].IsOp("=")) ? b + 3 : e;
      if (eq == e) continue;
      if (char k = ColumnKind(inf, eq - 1)) assign(k, eq + 1, e, false);
    }
  }
}

// ------------------------------------------------------------ DML targets

bool IsAliasWord(const Tok& x) { return IsNamePart(x) && !IsKeyword(x) && !x.Is("LOG"); }

// DELETE [FROM] t [alias] and UPDATE t [alias] SET alias.col = ...: SQLite
// wants FROM, "AS alias", and the assigned columns without their table.
void NormalizeDmlTarget(const Toks& t, Conversions& cv) {
  bool del = t[0].Is("DELETE");
  if (!del && !t[0].Is("UPDATE")) return;
  bool from = del && t.size() >= 2 && t[1].Is("FROM");
  if (del && !from) cv.Insert(1, {Mk(T::Ident, "FROM", true)});
  size_t name = from ? 2 : 1;
  if (name >= t.size() || !IsNamePart(t[name])) return;
  size_t ce = ChainEnd(t, name);
  std::string table = NamePart(t[ce - 1]), alias;
  if (ce < t.size() && t[ce].Is("AS") && ce + 1 < t.size() && IsNamePart(t[ce + 1])) {
    alias = NamePart(t[ce + 1]);
  } else if (ce < t.size() && IsAliasWord(t[ce])) {
    alias = NamePart(t[ce]);
    cv.Insert(ce, {Mk(T::Ident, "AS", true)});
  }
  if (del) return;
  for (auto [b, e] : SetAssignments(t, ce)) {
    if (e >= b + 4 && IsNamePart(t[b]) && t[b + 1].t == T::Dot && IsNamePart(t[b + 2]) && t[b + 3].IsOp("=")) {
      std::string q = NamePart(t[b]);
      if (q == alias || q == table) cv.Drop(b, b + 2);
    }
  }
}

// The table a DML statement writes, the alias its columns are read by (its
// name when it has none), and how much of the text reads them: all of an
// UPDATE or DELETE, an INSERT's column list.
struct Target {
  std::vector<std::string> table;
  std::string alias;
  size_t end = 0;
  bool around = true;
};

std::optional<Target> DmlTarget(const Toks& t) {
  if (t.size() > 2 && t[0].Is("INSERT") && t[1].Is("INTO") && IsNamePart(t[2])) {
    size_t ce = ChainEnd(t, 2);
    Target x{ChainParts(t, 2, ce), {}, ce, false};
    x.alias = x.table.back();
    if (ce < t.size() && t[ce].t == T::LParen && !(ce + 1 < t.size() && (t[ce + 1].Is("SELECT") || t[ce + 1].Is("WITH"))))
      x.end = MatchParen(t, ce) + 1;
    return x;
  }
  bool del = t[0].Is("DELETE");
  if (!del && !t[0].Is("UPDATE")) return std::nullopt;
  size_t name = del && t.size() > 1 && t[1].Is("FROM") ? 2 : 1;
  if (name >= t.size() || !IsNamePart(t[name])) return std::nullopt;
  size_t ce = ChainEnd(t, name);
  Target x{ChainParts(t, name, ce), {}, t.size(), true};
  if (ce + 1 < t.size() && t[ce].Is("AS") && IsNamePart(t[ce + 1])) x.alias = NamePart(t[ce + 1]);
  else if (ce < t.size() && IsAliasWord(t[ce])) x.alias = NamePart(t[ce]);
  else x.alias = x.table.back();
  return x;
}

// ------------------------------------------------------------ (+) joins and ROWNUM

// Both are written by the one writer, from the statement as read: a (+)
// join's tables and conditions are moved to LEFT JOIN ... ON, a ROWNUM
// condition leaves WHERE for a row limit, and the typer reads the text as
// it was written (the reader takes (+) with its column).

bool IsRownum(const Toks& t, size_t i) {
  return t[i].Is("ROWNUM") && !(i > 0 && t[i - 1].t == T::Dot) && !(i + 1 < t.size() && t[i + 1].t == T::Dot);
}

bool IsAggregateCall(const Toks& t, size_t i) {
  static const std::set<std::string> agg = {"COUNT", "SUM", "MIN", "MAX", "AVG", "STDDEV", "VARIANCE"};
  if (t[i].t != T::Ident || !agg.count(UpperCase(t[i].s)) || (i > 0 && t[i - 1].t == T::Dot)) return false;
  if (i + 1 >= t.size() || t[i + 1].t != T::LParen) return false;
  size_t c = MatchParen(t, i + 1);
  return AfterWindow(t, c + 1) == c + 1;
}

// The row limit a "ROWNUM op value" condition [b, b + 3) sets, as tokens;
// empty when it limits nothing (ROWNUM > 0).
Toks RownumLimit(const Toks& t, size_t b) {
  // ROWNUM op v, or v op ROWNUM turned round.
  bool left = IsRownum(t, b);
  std::string op = t[b + 1].s;
  if (!left) {
    if (op == "<") op = ">";
    else if (op == ">") op = "<";
    else if (op == "<=") op = ">=";
    else if (op == ">=") op = "<=";
  }
  const Tok& v = t[left ? b + 2 : b];
  auto num = [](int64_t n) { return Toks{Mk(T::Number, std::to_string(std::max<int64_t>(n, 0)), true)}; };
  if (v.t == T::Bind) {
    Tok x = v;
    x.sp = true;
    if (op == "<=") return {x};
    // Worked on as a number: a text bound there is converted as Oracle does.
    Tok fn = Mk(T::Ident, "orx_cvn", true), open = Mk(T::LParen, "("), close = Mk(T::RParen, ")");
    fn.wrap = open.wrap = close.wrap = true;
    x.sp = false;
    if (op == "<")
      return {Mk(T::LParen, "(", true), fn, open, x, close, Mk(T::Op, "-", true), Mk(T::Number, "1", true),
              Mk(T::RParen, ")")};
    if (op == "=")
      return {Mk(T::Ident, "CASE", true), Mk(T::Ident, "WHEN", true), fn, open, x, close, Mk(T::Op, "=", true),
              Mk(T::Number, "1", true), Mk(T::Ident, "THEN", true), Mk(T::Number, "1", true),
              Mk(T::Ident, "ELSE", true), Mk(T::Number, "0", true), Mk(T::Ident, "END", true)};
    Unsupported("ROWNUM " + op + " a parameter");
  }
  double n = std::strtod(v.s.c_str(), nullptr);
  if (op == "<=") return num(static_cast<int64_t>(std::floor(n)));
  if (op == "<") return num(static_cast<int64_t>(std::ceil(n)) - 1);
  if (op == "=") return num(n == 1 ? 1 : 0);
  if (op == "<>" || op == "!=") return num(n >= 1 && n == std::floor(n) ? static_cast<int64_t>(n) - 1 : -1);
  if (op == ">") return n < 1 ? Toks{} : num(0);
  if (op == ">=") return n <= 1 ? Toks{} : num(0);
  Unsupported("ROWNUM " + op);
}

// One SELECT block of the statement as read, from its SELECT to the end of
// its member of a set operation, and what the two rewrites make of it.
struct Block {
  size_t sel = 0, e = 0;
  bool compound = false;
  size_t from = 0, fromEnd = 0, where = 0, whereEnd = 0;  // e when absent
  // WHERE at its top-level ANDs (BETWEEN's own AND kept); each one stays
  // ('k'), goes to a (+) table's ON ('o') or is a ROWNUM condition ('r').
  std::vector<std::pair<size_t, size_t>> preds;
  std::string kinds;
  bool orTop = false;
  // (+): the FROM items, those joined outer with the conditions they take.
  bool outer = false;
  std::vector<std::pair<size_t, size_t>> items;
  std::vector<bool> outerItem;
  std::vector<std::vector<size_t>> on;
  // ROWNUM: a limit written after the block (over its one table when it is
  // grouped), and the ROWNUMs numbered as the rows come.
  bool limited = false, grouped = false;
  Toks limit;
  std::vector<size_t> numbered;
};

bool IsSetOperator(const Tok& x) { return x.Is("UNION") || x.Is("MINUS") || x.Is("INTERSECT") || x.Is("EXCEPT"); }

// The blocks of [b, e), each one's subqueries before it.
void Blocks(const Toks& t, size_t b, size_t e, std::vector<Block>& out) {
  for (size_t i = b; i < e; ++i)
    if (t[i].t == T::LParen && i + 1 < e && (t[i + 1].Is("SELECT") || t[i + 1].Is("WITH"))) {
      size_t close = MatchParen(t, i);
      Blocks(t, i + 1, close, out);
      i = close;
    }
  auto parts = SplitTop(t, b, e, [&](size_t i) { return IsSetOperator(t[i]); });
  for (auto [pb, pe] : parts) {
    size_t sel = pb;
    for (int d = 0; sel < pe; ++sel) {
      if (t[sel].t == T::LParen) ++d;
      else if (t[sel].t == T::RParen) --d;
      else if (d == 0 && t[sel].Is("SELECT")) break;
    }
    if (sel == pe) continue;
    Block k;
    k.sel = sel;
    k.e = pe;
    k.compound = parts.size() > 1;
    k.from = k.fromEnd = k.where = k.whereEnd = pe;
    int d = 0;
    for (size_t i = sel + 1; i < pe; ++i) {
      if (t[i].t == T::LParen) ++d;
      else if (t[i].t == T::RParen) --d;
      else if (d != 0) continue;
      else if (k.from == pe && t[i].Is("FROM")) k.from = i;
      else if (k.from < pe && k.where == pe && t[i].Is("WHERE")) k.where = k.fromEnd = i;
      else if (k.from < pe && IsClauseWord(t[i])) {
        if (k.where == pe) { if (k.fromEnd == pe) k.fromEnd = i; }
        else if (k.whereEnd == pe) k.whereEnd = i;
      }
    }
    if (k.where < pe) {
      d = 0;
      bool between = false;
      size_t s = k.where + 1;
      for (size_t i = k.where + 1; i < k.whereEnd; ++i) {
        if (t[i].t == T::LParen) ++d;
        else if (t[i].t == T::RParen) --d;
        else if (d == 0 && t[i].Is("BETWEEN")) between = true;
        else if (d == 0 && t[i].Is("OR")) k.orTop = true;
        else if (d == 0 && t[i].Is("AND")) {
          if (between) { between = false; continue; }
          k.preds.emplace_back(s, i);
          s = i + 1;
        }
      }
      k.preds.emplace_back(s, k.whereEnd);
      k.kinds.assign(k.preds.size(), 'k');
    }
    out.push_back(std::move(k));
  }
}

// FROM a, b WHERE a.x = b.x(+): b is LEFT JOINed ON the conditions that
// mark it. `taken`: the (+) of blocks done, left out of the text.
void PlanOuterJoin(const Toks& t, Block& k, std::set<size_t>& taken) {
  bool has = false;
  for (size_t i = k.sel; i < k.e && !has; ++i) has = t[i].t == T::OuterJoin && !taken.count(i);
  if (!has) return;
  if (k.from == k.e || k.where == k.e) Unsupported("(+) outside a WHERE clause");
  for (size_t i = k.from + 1; i < k.fromEnd; ++i)
    if (t[i].Is("JOIN")) Unsupported("(+) mixed with JOIN");
  std::vector<std::string> aliases;
  for (auto [b, e] : SplitTop(t, k.from + 1, k.fromEnd, [&](size_t i) { return t[i].t == T::Comma; })) {
    if (b >= e) Unsupported("empty FROM item");
    k.items.emplace_back(b, e);
    aliases.push_back(IsNamePart(t[e - 1]) ? NamePart(t[e - 1]) : std::string());
  }
  if (k.orTop) Unsupported("(+) in a WHERE clause with OR");
  k.outer = true;
  k.outerItem.assign(k.items.size(), false);
  k.on.assign(k.items.size(), {});
  for (size_t p = 0; p < k.preds.size(); ++p) {
    auto [b, e] = k.preds[p];
    std::string alias;
    bool outer = false;
    for (size_t i = b; i < e; ++i) {
      if (t[i].t != T::OuterJoin || taken.count(i)) continue;
      outer = true;
      if (i >= 3 && IsNamePart(t[i - 1]) && t[i - 2].t == T::Dot && IsNamePart(t[i - 3])) {
        std::string a = NamePart(t[i - 3]);
        if (!alias.empty() && alias != a) Unsupported("(+) on two tables in one condition");
        alias = a;
      } else {
        Unsupported("(+) on a column without its table");
      }
    }
    if (!outer) continue;
    size_t it = 0;
    while (it < aliases.size() && aliases[it] != alias) ++it;
    if (it == aliases.size()) Unsupported("(+) on " + alias + ", which is not in the FROM list");
    k.outerItem[it] = true;
    k.on[it].push_back(p);
    k.kinds[p] = 'o';
  }
  bool plain = false;
  for (bool o : k.outerItem) plain = plain || !o;
  if (!plain) Unsupported("(+) on every table of the FROM list");
  // The (+) of the FROM list and of every condition go.
  for (size_t i = k.from + 1; i < k.whereEnd; ++i)
    if (t[i].t == T::OuterJoin) taken.insert(i);
}

// ROWNUM is numbered before the block's ORDER BY: in the select list it is
// the row's number as the rows come (ROW_NUMBER() OVER ()), in WHERE a row
// limit. A limit over a grouped or DISTINCT block limits its rows before
// they are grouped. `taken`: the ROWNUMs of blocks done.
void PlanRownum(const Toks& t, Block& k, std::set<size_t>& taken) {
  auto mine = [&](size_t i) { return IsRownum(t, i) && !taken.count(i); };
  bool any = false;
  for (size_t i = k.sel; i < k.e && !any; ++i) any = mine(i);
  if (!any) return;
  bool inWhere = false, removed = false;
  for (size_t p = 0; p < k.preds.size(); ++p)
    for (size_t i = k.preds[p].first; i < k.preds[p].second && k.kinds[p] == 'k'; ++i) inWhere = inWhere || mine(i);
  if (inWhere && k.orTop) Unsupported("ROWNUM in a WHERE clause with OR");
  for (size_t p = 0; p < k.preds.size(); ++p) {
    if (k.kinds[p] != 'k') continue;
    auto [b, e] = k.preds[p];
    bool has = false;
    for (size_t i = b; i < e; ++i) has = has || mine(i);
    if (!has) continue;
    static const std::set<std::string> ops = {"=", "<", "<=", ">", ">=", "<>", "!="};
    bool simple = e - b == 3 && t[b + 1].t == T::Op && ops.count(t[b + 1].s) &&
                  ((mine(b) && (t[b + 2].t == T::Number || t[b + 2].t == T::Bind)) ||
                   (mine(b + 2) && (t[b].t == T::Number || t[b].t == T::Bind)));
    if (!simple) Unsupported("ROWNUM in this condition");
    if (k.limited) Unsupported("two ROWNUM conditions in one WHERE clause");
    k.limit = RownumLimit(t, b);
    k.limited = !k.limit.empty();
    k.kinds[p] = 'r';
    removed = true;
  }
  if (removed) {
    k.grouped = k.sel + 1 < k.e && (t[k.sel + 1].Is("DISTINCT") || t[k.sel + 1].Is("UNIQUE"));
    for (size_t i = k.sel + 1; i < k.from && !k.grouped; ++i) k.grouped = IsAggregateCall(t, i);
    for (size_t i = k.whereEnd, d = 0; i < k.e && !k.grouped; ++i) {
      if (t[i].t == T::LParen) ++d;
      else if (t[i].t == T::RParen) --d;
      else if (d == 0 && (t[i].Is("GROUP") || t[i].Is("HAVING"))) k.grouped = true;
    }
    k.grouped = k.grouped && k.limited;
    if (k.grouped) {
      auto items = SplitTop(t, k.from + 1, k.fromEnd, [&](size_t i) { return t[i].t == T::Comma; });
      bool join = k.outer;
      for (size_t i = k.from + 1; i < k.fromEnd; ++i) join = join || t[i].Is("JOIN");
      if (items.size() != 1 || join) Unsupported("ROWNUM with GROUP BY, DISTINCT or an aggregate over a join");
      if (items[0].first >= items[0].second) throw EDatabaseError("ORA-00903: invalid table name", 903);
      k.items = items;
    }
  }
  for (size_t p = 0; p < k.preds.size(); ++p)
    if (k.kinds[p] == 'r')
      for (size_t i = k.preds[p].first; i < k.preds[p].second; ++i) taken.insert(i);
  for (size_t i = k.sel; i < k.e; ++i)
    if (mine(i)) {
      k.numbered.push_back(i);
      taken.insert(i);
    }
}

// The blocks the two rewrites change, planned on the statement as read;
// errors are raised here, before the conversions read it.
std::vector<Block> PlanJoinsAndRownum(const Toks& t) {
  bool outer = false, rownum = false;
  for (size_t i = 0; i < t.size(); ++i) {
    outer = outer || t[i].t == T::OuterJoin;
    rownum = rownum || (t[i].t == T::Ident && IsRownum(t, i));
  }
  if (!outer && !rownum) return {};
  std::vector<Block> blocks;
  Blocks(t, 0, t.size(), blocks);
  std::set<size_t> taken;
  if (outer)
    for (Block& k : blocks) PlanOuterJoin(t, k, taken);
  taken.clear();
  if (rownum) {
    for (Block& k : blocks) PlanRownum(t, k, taken);
    for (size_t i = 0; i < t.size(); ++i)
      if (IsRownum(t, i) && !taken.count(i)) Unsupported("ROWNUM outside a query's select list and WHERE clause");
  }
  return blocks;
}

// The plans recorded on the writer; after the conversions, so that a row
// limit follows the NULLS ordering written at the block's end.
void WriteJoinsAndRownum(const Toks& t, const std::vector<Block>& blocks, Conversions& cv) {
  for (const Block& k : blocks) {
    if (!k.outer && k.numbered.empty() && k.kinds.find('r') == std::string::npos) continue;
    // WHERE: what stays keeps the AND before it (the first one none).
    bool anyStays = false;
    for (size_t p = 0; p < k.preds.size(); ++p) {
      bool stays = k.kinds[p] == 'k' && !k.grouped;
      if (p > 0 && !(stays && anyStays)) cv.Drop(k.preds[p - 1].second, k.preds[p].first);
      if (k.kinds[p] == 'r') cv.Drop(k.preds[p].first, k.preds[p].second);
      anyStays = anyStays || stays;
    }
    if (k.where < k.e && !anyStays && (k.outer || k.kinds.find('r') != std::string::npos))
      cv.Drop(k.where, k.where + 1);
    if (k.outer) {
      bool plainBefore = false;
      for (size_t j = 0; j < k.items.size(); ++j) {
        bool plain = !k.outerItem[j];
        if (j > 0 && !(plain && plainBefore)) cv.Drop(k.items[j - 1].second, k.items[j].first);
        plainBefore = plainBefore || plain;
      }
      for (size_t j = 0; j < k.items.size(); ++j) {
        if (!k.outerItem[j]) continue;
        cv.Insert(k.fromEnd, {Mk(T::Ident, "LEFT", true), Mk(T::Ident, "JOIN", true)});
        cv.Move(k.items[j].first, k.items[j].second, k.fromEnd);
        cv.Insert(k.fromEnd, {Mk(T::Ident, "ON", true), Mk(T::LParen, "(", true)});
        for (size_t n = 0; n < k.on[j].size(); ++n) {
          if (n > 0) cv.Insert(k.fromEnd, {Mk(T::Ident, "AND", true)});
          cv.Move(k.preds[k.on[j][n]].first, k.preds[k.on[j][n]].second, k.fromEnd);
        }
        cv.Insert(k.fromEnd, {Mk(T::RParen, ")")});
      }
      for (size_t i = k.from + 1; i < k.whereEnd; ++i)
        if (t[i].t == T::OuterJoin) cv.Drop(i, i + 1);
    }
    for (size_t i : k.numbered)
      cv.Replace(i, Toks{Mk(T::Ident, "ROW_NUMBER", t[i].sp), Mk(T::LParen, "("), Mk(T::RParen, ")"),
                         Mk(T::Ident, "OVER", true), Mk(T::LParen, "(", true), Mk(T::RParen, ")")});
    if (!k.limited) continue;
    Toks limit{Mk(T::Ident, "LIMIT", true)};
    limit.insert(limit.end(), k.limit.begin(), k.limit.end());
    if (k.grouped) {
      // FROM (SELECT * FROM t WHERE ... LIMIT n) t
      auto [ib, ie] = k.items[0];
      cv.Insert(ib, {Mk(T::LParen, "(", true), Mk(T::Ident, "SELECT"), Mk(T::Op, "*", true), Mk(T::Ident, "FROM", true)});
      bool first = true;
      for (size_t p = 0; p < k.preds.size(); ++p) {
        if (k.kinds[p] != 'k') continue;
        cv.Insert(ie, {Mk(T::Ident, first ? "WHERE" : "AND", true)});
        cv.Move(k.preds[p].first, k.preds[p].second, ie);
        first = false;
      }
      Tok alias = t[ie - 1];
      alias.sp = true;
      limit.push_back(Mk(T::RParen, ")"));
      limit.push_back(alias);
      cv.Insert(ie, std::move(limit));
      continue;
    }
    if (k.compound) {
      // A member of UNION / MINUS takes no LIMIT of its own.
      Tok select = t[k.sel];
      select.sp = false;
      cv.Replace(k.sel, Toks{Mk(T::Ident, "SELECT", t[k.sel].sp), Mk(T::Op, "*", true), Mk(T::Ident, "FROM", true),
                             Mk(T::LParen, "(", true), select});
      limit.push_back(Mk(T::RParen, ")"));
    }
    cv.Insert(k.e, std::move(limit));
  }
}

// COUNT(DISTINCT x) OVER (...) at i: SQLite's windows take no DISTINCT; our
// own window function counts the distinct values of the frame.
bool IsDistinctWindow(const Toks& t, size_t i) {
  if (!t[i].Is("COUNT") || i + 3 >= t.size() || t[i + 1].t != T::LParen || !t[i + 2].Is("DISTINCT")) return false;
  if (i > 0 && t[i - 1].t == T::Dot) return false;
  size_t c = MatchParen(t, i + 1);
  return AfterWindow(t, c + 1) != c + 1;
}

// ------------------------------------------------------------ UPDATE as Oracle sees it

// Oracle evaluates an UPDATE's values and conditions on the table as it was
// before the statement; SQLite's correlated subqueries would read rows the
// statement already changed (10 and 15 summed per group gave 25 and 40).
// When a subquery reads the target table, the values are worked out first,
// into a materialized CTE, and the update takes them from there.
// The statement's text, or nothing when it is no such UPDATE; written from
// the statement as read, with what the passes recorded for its pieces.
std::optional<Toks> SnapshotUpdate(const Toks& t, const Conversions& cv) {
  if (t.empty() || !t[0].Is("UPDATE") || t.size() < 4 || !IsNamePart(t[1])) return std::nullopt;
  size_t ce = ChainEnd(t, 1);
  auto target = ChainParts(t, 1, ce);
  std::string ref = target.back();
  size_t set = ce;
  Tok refTok = t[ce - 1];
  if (set < t.size() && t[set].Is("AS") && set + 1 < t.size()) {
    refTok = t[set + 1];
    set += 2;
  } else if (set < t.size() && IsAliasWord(t[set])) {
    refTok = t[set];
    set += 1;
  }
  if (set != ce) ref = NamePart(refTok);
  if (set >= t.size() || !t[set].Is("SET")) return std::nullopt;
  auto assigns = SetAssignments(t, set);
  size_t where = assigns.empty() ? t.size() : assigns.back().second;
  if (where < t.size() && !t[where].Is("WHERE")) return std::nullopt;  // RETURNING and the like: as written
  // Does a subquery read the target?
  bool reads = false;
  for (size_t i = set; i + 1 < t.size() && !reads; ++i) {
    if (!(t[i].t == T::LParen && (t[i + 1].Is("SELECT") || t[i + 1].Is("WITH")))) continue;
    size_t close = MatchParen(t, i);
    for (size_t k = i + 1; k < close && !reads; ++k) {
      if (!IsNamePart(t[k]) || (k > 0 && t[k - 1].t == T::Dot)) continue;
      size_t ke = ChainEnd(t, k);
      auto parts = ChainParts(t, k, ke);
      reads = parts.back() == target.back() && (parts.size() == target.size() || parts.size() + 1 == target.size() ||
                                                 parts.size() == target.size() + 1);
      k = ke - 1;
    }
  }
  if (!reads) return std::nullopt;
  struct Assigned { Tok column; size_t b, e; };  // the value's range
  std::vector<Assigned> cols;
  for (auto [b, e] : assigns) {
    size_t c = b;  // col = v, or alias.col = v with the target's alias or name
    if (e >= b + 5 && IsNamePart(t[b]) && t[b + 1].t == T::Dot && IsNamePart(t[b + 2]) && t[b + 3].IsOp("=") &&
        (NamePart(t[b]) == ref || NamePart(t[b]) == target.back()))
      c = b + 2;
    if (e < c + 3 || !IsNamePart(t[c]) || !t[c + 1].IsOp("=")) return std::nullopt;  // (a, b) = (...): as written
    cols.push_back({t[c], c + 2, e});
  }
  auto piece = [&](Toks& out, size_t b, size_t e, bool sp) {
    Toks w = cv.Write(t, b, e);
    if (!w.empty()) w[0].sp = sp;
    out.insert(out.end(), w.begin(), w.end());
  };
  Tok rowidOf = refTok;
  rowidOf.sp = true;
  Toks out{Mk(T::Ident, "WITH"), Mk(T::Ident, "orx_before", true), Mk(T::Ident, "AS", true),
           Mk(T::Ident, "MATERIALIZED", true), Mk(T::LParen, "(", true), Mk(T::Ident, "SELECT"), rowidOf,
           Mk(T::Dot, "."), Mk(T::Ident, "rowid"), Mk(T::Ident, "AS", true), Mk(T::Ident, "orx_rid", true)};
  for (size_t k = 0; k < cols.size(); ++k) {
    out.push_back(Mk(T::Comma, ","));
    out.push_back(Mk(T::LParen, "(", true));
    piece(out, cols[k].b, cols[k].e, false);
    out.push_back(Mk(T::RParen, ")"));
    out.push_back(Mk(T::Ident, "orx_v" + std::to_string(k + 1), true));
  }
  out.push_back(Mk(T::Ident, "FROM", true));
  piece(out, 1, set, true);
  piece(out, where, t.size(), true);
  out.push_back(Mk(T::RParen, ")"));
  out.push_back(Mk(T::Ident, "UPDATE", true));
  piece(out, 1, set + 1, true);
  for (size_t k = 0; k < cols.size(); ++k) {
    if (k > 0) out.push_back(Mk(T::Comma, ","));
    Tok c = cols[k].column;
    c.sp = true;
    out.insert(out.end(), {c, Mk(T::Op, "=", true), Mk(T::Ident, "orx_before", true), Mk(T::Dot, "."),
                           Mk(T::Ident, "orx_v" + std::to_string(k + 1))});
  }
  out.insert(out.end(), {Mk(T::Ident, "FROM", true), Mk(T::Ident, "orx_before", true), Mk(T::Ident, "WHERE", true),
                         Mk(T::Ident, "orx_before", true), Mk(T::Dot, "."), Mk(T::Ident, "orx_rid"),
                         Mk(T::Op, "=", true), rowidOf, Mk(T::Dot, "."), Mk(T::Ident, "rowid")});
  return out;
}

// ------------------------------------------------------------ DDL

// DEFAULT SYSDATE (USER, UID) in CREATE TABLE: the value at insert time, not
// the word as a text. The function that gives it, or nullptr.
const char* SessionDefault(const Toks& t, size_t i) {
  if (i == 0 || !t[i - 1].Is("DEFAULT") || t[i].t != T::Ident) return nullptr;
  if (i + 1 < t.size() && (t[i + 1].t == T::LParen || t[i + 1].t == T::Dot)) return nullptr;
  std::string u = UpperCase(t[i].s);
  return u == "SYSDATE" || u == "SYSTIMESTAMP" || u == "CURRENT_DATE" ? "orx_sysdate"
         : u == "USER"                                                 ? "orx_user"
         : u == "UID"                                                  ? "orx_uid"
                                                                       : nullptr;
}

// All schemas live in one database file, so a transaction over several
// commits at once and a view may read any of them: table T of schema S is
// "S.T" there (ORVEX's tables keep their names). S.T in a FROM list, JOIN,
// UPDATE or DELETE takes T as its alias when it has none, so T.col still
// reads it; S.T.col is that T.col.
std::string SchemaTable(const std::string& schema, const std::string& table) { return schema + "." + table; }

bool MapSchemaChain(const Toks& t, size_t i, size_t ce, const TranslatorEnv& env, bool aliasTables, Toks& out) {
  size_t n = (ce - i + 1) / 2;
  if (n < 2 || n > 3 || !env.isSchema) return false;
  auto parts = ChainParts(t, i, ce);
  if (parts[0] == "ORVEX" || !env.isSchema(parts[0])) return false;
  if (n == 3 || (ce < t.size() && t[ce].t == T::Dot)) {
    // S.T.col, S.T.*: the table by its alias.
    Tok table = t[i + 2];
    table.sp = t[i].sp;
    out.push_back(table);
    for (size_t k = i + 3; k < ce; ++k) out.push_back(t[k]);
    return true;
  }
  std::string name = SchemaTable(parts[0], parts[1]);
  out.push_back(Mk(T::Ident, "\"" + StringReplace(name, "\"", "\"\"") + "\"", t[i].sp));
  bool place = i > 0 && (t[i - 1].Is("FROM") || t[i - 1].Is("JOIN") || t[i - 1].Is("UPDATE") || t[i - 1].t == T::Comma);
  bool aliased = ce < t.size() && (t[ce].Is("AS") || (IsAliasWord(t[ce]) && !IsClauseWord(t[ce])));
  if (aliasTables && place && !aliased && !(ce < t.size() && t[ce].t == T::LParen)) {
    out.push_back(Mk(T::Ident, "AS", true));
    Tok alias = t[i + 2];
    alias.sp = true;
    out.push_back(alias);
  }
  return true;
}

// CREATE [OR REPLACE] [[NO]FORCE] VIEW v [(cols)] AS query: the query is
// translated as any other; OR REPLACE drops the old view first.
bool TranslateView(const std::string& sql, const Toks& t, const TranslatorEnv& env, Translation& tr) {
  size_t i = 1;
  bool replace = false;
  if (i + 1 < t.size() && t[i].Is("OR") && t[i + 1].Is("REPLACE")) {
    replace = true;
    i += 2;
  }
  if (i < t.size() && (t[i].Is("FORCE") || t[i].Is("NOFORCE"))) ++i;
  if (i >= t.size() || !t[i].Is("VIEW")) {
    if (replace) Unsupported("CREATE OR REPLACE " + (i < t.size() ? UpperCase(t[i].s) : std::string()));
    return false;
  }
  size_t nb = i + 1;
  if (nb >= t.size() || !IsNamePart(t[nb])) throw EDatabaseError("ORA-00903: invalid table name", 903);
  size_t ne = ChainEnd(t, nb);
  auto parts = ChainParts(t, nb, ne);
  bool inSchema = parts.size() == 2 && parts[0] != "ORVEX" && env.isSchema && env.isSchema(parts[0]);
  std::string viewName = inSchema ? SchemaTable(parts[0], parts[1]) : parts.back();
  std::string name = "\"" + StringReplace(viewName, "\"", "\"\"") + "\"";
  size_t as = ne;
  std::string columns;
  if (as < t.size() && t[as].t == T::LParen) {
    size_t close = MatchParen(t, as);
    columns = " " + sql.substr(t[as].begin, t[close].end - t[as].begin);
    as = close + 1;
  }
  if (as + 1 >= t.size() || !t[as].Is("AS")) throw EDatabaseError("ORA-00905: missing keyword", 905);
  Translation body = TranslateOracle(sql.substr(t[as + 1].begin), env);
  if (body.kind != StatementKind::Query) throw EDatabaseError("ORA-00928: missing SELECT keyword", 928);
  if (!body.params.empty())
    throw EDatabaseError("ORA-01027: bind variables not allowed for data definition operations", 1027);
  tr.kind = StatementKind::Ddl;
  if (replace) tr.before.push_back("DROP VIEW IF EXISTS " + name);
  tr.sql = tr.plainSql = "CREATE VIEW " + name + columns + " AS " + body.sql;
  tr.dateItems = body.dateItems;
  tr.viewName = viewName;
  return true;
}

// Where a top-level FOR UPDATE clause starts; the end when there is none.
size_t ForUpdateAt(const Toks& t) {
  int d = 0;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].t == T::LParen) ++d;
    else if (t[i].t == T::RParen) --d;
    else if (d == 0 && t[i].Is("FOR") && t[i + 1].Is("UPDATE")) return i;
  }
  return t.size();
}

// CREATE [UNIQUE] INDEX s.ix ON t (...): the table is the index's schema's,
// as the schema files write it. The table's token, or the end when the
// statement is no such index.
size_t IndexTableAt(const Toks& t) {
  if (t.size() <= 4 || !t[0].Is("CREATE")) return t.size();
  size_t k = t[1].Is("UNIQUE") ? 2 : 1;
  if (k + 1 >= t.size() || !t[k].Is("INDEX") || !IsNamePart(t[k + 1])) return t.size();
  size_t ixEnd = ChainEnd(t, k + 1);
  size_t tb = ixEnd + 1;
  if (ixEnd - (k + 1) == 3 && !t[k + 1].Is("ORVEX") && tb < t.size() && t[ixEnd].Is("ON") && IsNamePart(t[tb]) &&
      ChainEnd(t, tb) == tb + 1)
    return tb;
  return t.size();
}

int64_t ParseInt(const Toks& t, size_t i, const char* what) {
  bool neg = false;
  if (i < t.size() && t[i].IsOp("-")) { neg = true; ++i; }
  if (i >= t.size() || t[i].t != T::Number) throw EDatabaseError(std::string("ORA-01722: invalid number in ") + what, 1722);
  int64_t v = std::stoll(t[i].s);
  return neg ? -v : v;
}

}  // namespace

Translation TranslateOracle(const std::string& sql, const TranslatorEnv& env) {
  Translation tr;
  Toks t = Tokenize(sql);
  while (!t.empty() && t.back().t == T::Semi) t.pop_back();
  if (t.empty()) {
    tr.kind = StatementKind::Empty;
    return tr;
  }
  const Tok& first = t[0];
  if (first.Is("BEGIN") || first.Is("DECLARE")) {
    tr.kind = StatementKind::Block;
    tr.params = ScanParamNames(sql);
    return tr;
  }
  for (const auto& x : t)
    if (x.t == T::Semi) Unsupported("several statements in one text (;)");
  if (first.Is("COMMIT")) { tr.kind = StatementKind::Commit; return tr; }
  if (first.Is("ROLLBACK")) { tr.kind = StatementKind::Rollback; return tr; }
  if (first.Is("SET") && t.size() >= 2 && t[1].Is("ROLE")) {
    tr.kind = StatementKind::SetRole;
    if (t.size() < 3) throw EDatabaseError("ORA-00905: missing keyword", 905);
    tr.role = NamePart(t[2]);
    if (t.size() >= 6 && t[3].Is("IDENTIFIED") && t[4].Is("BY")) tr.rolePassword = t[5].t == T::Quoted ? NamePart(t[5]) : t[5].s;
    return tr;
  }
  if (first.Is("CREATE") && t.size() >= 3 && t[1].Is("SEQUENCE")) {
    tr.kind = StatementKind::CreateSequence;
    size_t ce = ChainEnd(t, 2);
    tr.sequence = JoinParts(ChainParts(t, 2, ce), 0, (ce - 2 + 1) / 2);
    for (size_t i = ce; i + 2 < t.size() + 1; ++i) {
      if (i + 2 < t.size() + 0 && t[i].Is("START") && t[i + 1].Is("WITH")) tr.sequenceStart = ParseInt(t, i + 2, "START WITH");
      if (i + 2 < t.size() + 0 && t[i].Is("INCREMENT") && t[i + 1].Is("BY")) tr.sequenceIncrement = ParseInt(t, i + 2, "INCREMENT BY");
    }
    return tr;
  }
  if (first.Is("ALTER") && t.size() >= 2 && t[1].Is("SESSION")) {
    tr.kind = StatementKind::AlterSession;
    if (t.size() != 6 || !t[2].Is("SET") || !IsNamePart(t[3]) || !t[4].IsOp("=") || t[5].t != T::String)
      throw EDatabaseError("ORA-00922: missing or invalid option", 922);
    tr.sessionName = NamePart(t[3]);
    if (tr.sessionName != "NLS_DATE_FORMAT") Unsupported("ALTER SESSION SET " + tr.sessionName);
    tr.sessionValue = StringReplace(t[5].s.substr(1, t[5].s.size() - 2), "''", "'");
    OracleToChar(EncodeDate(2000, 1, 1), tr.sessionValue, true);  // ORA-01821 for a bad format
    return tr;
  }
  if (first.Is("SELECT") || first.Is("WITH")) tr.kind = StatementKind::Query;
  else if (first.Is("INSERT") || first.Is("UPDATE") || first.Is("DELETE") || first.Is("TRUNCATE")) tr.kind = StatementKind::Dml;
  else if (first.Is("CREATE") || first.Is("DROP") || first.Is("ALTER")) tr.kind = StatementKind::Ddl;
  else if (first.Is("MERGE")) {
    tr.kind = StatementKind::Merge;
    auto merge = RewriteMerge(sql);
    tr.parts = std::move(merge.statements);
    tr.mergeCheck = std::move(merge.unstableRows);
    tr.params = ScanParamNames(sql);
    return tr;
  }
  else if (first.Is("CALL") || (first.IsOp("{") && t.size() > 2 && t[1].Is("CALL"))) {
    // CALL p(...) and the ODBC escape {call p(...)}: the block that calls it,
    // so OUT and IN OUT arguments reach their binds.
    size_t b = first.Is("CALL") ? 1 : 2, e = t.size();
    if (!first.Is("CALL")) {
      if (!t.back().IsOp("}")) throw EDatabaseError("ORA-00900: invalid SQL statement ({call without })", 900);
      --e;
    }
    if (b >= e || !IsNamePart(t[b])) throw EDatabaseError("ORA-00900: invalid SQL statement (CALL without a routine)", 900);
    for (size_t i = b; i < e; ++i)
      if (t[i].Is("INTO")) Unsupported("CALL ... INTO");
    tr.kind = StatementKind::Block;
    tr.block = "BEGIN " + sql.substr(t[b].begin, t[e - 1].end - t[b].begin) + "; END;";
    tr.params = ScanParamNames(tr.block);
    return tr;
  }
  else if (first.Is("EXEC") || first.Is("EXECUTE")) Unsupported(UpperCase(first.s));
  else if (first.t == T::LParen) tr.kind = StatementKind::Query;
  else Unsupported("statement " + UpperCase(first.s));

  bool ddl = tr.kind == StatementKind::Ddl;
  if (ddl && TranslateView(sql, t, env, tr)) return tr;
  bool createTable = ddl && t[0].Is("CREATE") && t.size() > 1 && (t[1].Is("TABLE") || t[1].Is("GLOBAL"));

  // Constructs without an equivalent here.
  for (size_t i = 0; i < t.size() && !ddl; ++i) {
    const Tok& x = t[i];
    if (x.t != T::Ident || (i > 0 && t[i - 1].t == T::Dot)) continue;
    bool nextDot = i + 1 < t.size() && t[i + 1].t == T::Dot;
    if (nextDot) continue;
    std::string u = UpperCase(x.s);
    auto next = [&](const char* w) { return i + 1 < t.size() && t[i + 1].Is(w); };
    if (u == "CONNECT" && next("BY")) Unsupported("CONNECT BY");
    if (u == "START" && next("WITH")) Unsupported("START WITH");
    if (u == "PIVOT" || u == "UNPIVOT") Unsupported(u);
    if (u == "KEEP" && i + 1 < t.size() && t[i + 1].t == T::LParen) Unsupported("KEEP (DENSE_RANK ...)");
    if (u == "LISTAGG" || u == "WM_CONCAT" || u == "XMLAGG") Unsupported(u);
    if (u == "RETURNING") Unsupported("RETURNING");
  }

  // FOR UPDATE [OF ...] [NOWAIT | WAIT n | SKIP LOCKED]: one writer at a
  // time anyway, so the statement is read up to it.
  if (size_t end = ForUpdateAt(t); end < t.size()) t = Toks(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(end));
  size_t indexTable = ddl ? IndexTableAt(t) : SIZE_MAX;  // DDL takes no conversions: its indexes hold

  std::map<std::vector<std::string>, sqltree::Classes> tableClasses;
  auto classesOf = [&](const std::vector<std::string>& parts) -> const sqltree::Classes* {
    auto ref = AsTable(parts);
    if (!ref || !env.columns || (!ref->schema.empty() && env.isSchema && !env.isSchema(ref->schema))) return nullptr;
    auto [it, fresh] = tableClasses.try_emplace(parts);
    if (fresh)
      for (auto& [c, ty] : env.columns(ref->schema, ref->table)) it->second[c] = TypeClass(ty);
    return it->second.empty() ? nullptr : &it->second;
  };
  if (!ddl && MayCompareTrunc(t)) {
    // Dates compared through TRUNC reach an index on the column.
    const sqltree::Classes none;
    sqltree::Typer typer(t, none, env.routineResult);
    sqltree::Scopes scopes(t, classesOf);
    if (auto target = DmlTarget(t))
      scopes.Target(std::move(target->table), std::move(target->alias), target->end, target->around);
    typer.Scope(&scopes);
    t = TruncComparedAsRanges(t, [&](size_t b, size_t e) -> char {
      const sqltree::Node* n = typer.Read(b, e);
      return n && n->kind == sqltree::Kind::Name ? typer.KindOf(n) : 0;
    });
  }

  if (!ddl) {
    auto blocks = PlanJoinsAndRownum(t);
    // One tree over the statement for the conversion passes: each collects
    // its wrappers, and reads those of the passes before it as typed.
    Conversions cv;
    NormalizeDmlTarget(t, cv);
    auto divisions = ConvertDivisions(t, cv);
    ConvertConcatenations(t, cv);
    cv.EndPass();
    // A column is typed by the block it is written in, then by the blocks
    // around it; an UPDATE's or DELETE's table is the outermost, an
    // INSERT's types its column list.
    const sqltree::Classes none;
    sqltree::Typer typer(t, none, env.routineResult, cv.Forced());
    sqltree::Scopes scopes(t, classesOf);
    if (auto target = DmlTarget(t))
      scopes.Target(std::move(target->table), std::move(target->alias), target->end, target->around);
    typer.Scope(&scopes);
    if (tr.kind == StatementKind::Query) {
      // WITH ... AS (...): the items are the main query's.
      size_t main = 0;
      for (int d = 0; t[0].Is("WITH") && main < t.size(); ++main) {
        if (t[main].t == T::LParen) ++d;
        else if (t[main].t == T::RParen) --d;
        else if (d == 0 && t[main].Is("SELECT")) break;
      }
      sqltree::Reader reader(t);
      if (const sqltree::Query* q = reader.ReadQuery(main, t.size()))
        for (auto& item : ItemTypes(*q, t, env, typer, reader)) {
          tr.dateItems.push_back(item.date);
          tr.bindItems.push_back(std::move(item.bind));
          tr.itemWidths.push_back(std::max(item.width, 0));
        }
    }
    WrapAssignedBinds(t, typer, cv);
    WrapComparedBinds(t, typer, cv);
    cv.EndPass();
    ConvertTextOperands(t, divisions, typer, cv);
    cv.EndPass();
    ConvertDatesToText(t, typer, cv);
    cv.EndPass();
    ConvertMixedResults(t, typer, cv);
    cv.EndPass();
    ConvertAssignedValues(t, env, typer, cv);
    cv.EndPass();
    ConvertComparedTexts(t, typer, cv);
    OracleNullOrdering(t, cv);
    WriteJoinsAndRownum(t, blocks, cv);
    cv.Seal();
    if (auto snapshot = SnapshotUpdate(t, cv)) t = std::move(*snapshot);
    else t = cv.Write(t, 0, t.size());
  } else {
    for (const auto& x : t)
      if (x.t == T::OuterJoin) Unsupported("(+)");
  }

  // TRUNCATE TABLE t: DELETE FROM t.
  bool truncate = t[0].Is("TRUNCATE");
  if (truncate && (t.size() < 3 || !t[1].Is("TABLE"))) throw EDatabaseError("ORA-00905: missing keyword", 905);

  // Token rewrites.
  Toks out;
  out.reserve(t.size() + 8);
  auto paramIndex = [&](const std::string& name) {
    for (size_t k = 0; k < tr.params.size(); ++k)
      if (SameText(tr.params[k], name)) return k + 1;
    tr.params.push_back(name);
    return tr.params.size();
  };
  // Tokens the emission leaves out, and the one written without the blank
  // before it (after a word it leaves out).
  std::set<size_t> skip;
  size_t tight = t.size();
  for (size_t i = 0; i < t.size(); ++i) {
    if (skip.count(i)) continue;
    Tok x = t[i];
    if (i == tight) x.sp = false;
    if (truncate && i < 2) {
      out.push_back(Mk(T::Ident, i == 0 ? "DELETE" : "FROM", i > 0));
      continue;
    }
    if (i == indexTable) {
      // The index's schema before its table, mapped as a written S.T is.
      Toks chain{t[indexTable - 4], Mk(T::Dot, "."), t[i]};
      chain[0].sp = x.sp;
      chain[2].sp = false;
      if (!MapSchemaChain(chain, 0, 3, env, false, out)) out.insert(out.end(), chain.begin(), chain.end());
      continue;
    }
    if (!ddl && IsDistinctWindow(t, i)) {
      out.push_back(Mk(T::Ident, "orx_count_distinct", x.sp));
      out.push_back(t[i + 1]);
      skip.insert(i + 2);
      tight = i + 3;
      ++i;
      continue;
    }
    if (createTable) {
      if (const char* fn = SessionDefault(t, i)) {
        out.insert(out.end(),
                   {Mk(T::LParen, "(", true), Mk(T::Ident, fn), Mk(T::LParen, "("), Mk(T::RParen, ")"), Mk(T::RParen, ")")});
        continue;
      }
    }
    if (x.t == T::Bind) {
      size_t k = paramIndex(x.s);
      if (x.whenNumber) {
        if (tr.comparedWithText.size() < k) tr.comparedWithText.resize(k);
        tr.comparedWithText[k - 1] = true;
      }
      if (i > 0 && t[i - 1].wrap) {
        if (tr.converted.size() < k) tr.converted.resize(k);
        tr.converted[k - 1] = true;
      }
      out.push_back(Mk(T::Bind, "?" + std::to_string(k), x.sp));
      continue;
    }
    if (x.t == T::Quoted) tr.quotedNames.push_back(NamePart(x));
    if (x.t == T::String && x.s == "''" && !ddl) {
      out.push_back(Mk(T::Ident, "NULL", x.sp));
      continue;
    }
    if (x.t == T::OuterJoin) Unsupported("(+)");
    if (x.t == T::Op && (x.s == ":=" || x.s == "=>" || x.s == "**")) Unsupported(x.s);
    if (x.Is("MINUS") && !ddl) {
      out.push_back(Mk(T::Ident, "EXCEPT", x.sp));
      continue;
    }
    if (x.Is("DATE") && i + 1 < t.size() && t[i + 1].t == T::String && !ddl) {
      std::string lit = t[i + 1].s.substr(1, t[i + 1].s.size() - 2);
      int y = 0, m = 0, d = 0;
      if (std::sscanf(lit.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || !IsValidDate(y, m, d))
        throw EDatabaseError("ORA-01861: literal does not match format string", 1861);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1f", EncodeDate(y, m, d));
      out.push_back(Mk(T::Number, buf, x.sp));
      ++i;
      continue;
    }
    // TABLE(pkg.fn(args)) in FROM: the pipelined function's virtual table.
    if (x.Is("TABLE") && !ddl && i + 2 < t.size() && t[i + 1].t == T::LParen && IsNamePart(t[i + 2])) {
      size_t close = MatchParen(t, i + 1);
      size_t ce = ChainEnd(t, i + 2);
      std::string name = JoinParts(ChainParts(t, i + 2, ce), 0, (ce - (i + 2) + 1) / 2);
      auto r = env.routine ? env.routine(name) : std::nullopt;
      if (!r) throw EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier (no routine registered)", 904);
      if (!*r) Unsupported("TABLE() over a routine that is not pipelined: " + name);
      // The function, then its argument list as written; TABLE's own
      // parentheses are left out.
      out.push_back(Mk(T::Ident, env.tableFunction(name), x.sp));
      skip.insert(close);
      if (ce >= close || t[ce].t != T::LParen) {
        out.push_back(Mk(T::LParen, "("));
        out.push_back(Mk(T::RParen, ")"));
      }
      i = ce - 1;
      continue;
    }
    if (ddl && IsNamePart(x) && !(i > 0 && t[i - 1].t == T::Dot)) {
      size_t ce = ChainEnd(t, i);
      if (MapSchemaChain(t, i, ce, env, false, out)) {
        i = ce - 1;
        continue;
      }
    }
    if (ddl && x.t == T::Ident && UpperCase(x.s) == "ORVEX" && i + 1 < t.size() && t[i + 1].t == T::Dot &&
        !(i > 0 && t[i - 1].t == T::Dot) && env.isSchema && env.isSchema("ORVEX")) {
      out.push_back(Mk(T::Ident, "main", x.sp));
      continue;
    }
    if (IsNamePart(x) && !(i > 0 && t[i - 1].t == T::Dot) && !ddl) {
      size_t ce = ChainEnd(t, i);
      auto parts = ChainParts(t, i, ce);
      bool call = ce < t.size() && t[ce].t == T::LParen;
      std::string lastU = parts.back();
      if (parts.size() >= 2 && (lastU == "NEXTVAL" || lastU == "CURRVAL") && x.t == T::Ident) {
        std::string seq = JoinParts(parts, 0, parts.size() - 1);
        out.push_back(Mk(T::Ident, lastU == "NEXTVAL" ? "orx_nextval" : "orx_currval", x.sp));
        out.push_back(Mk(T::LParen, "("));
        out.push_back(Mk(T::String, "'" + seq + "'"));
        out.push_back(Mk(T::RParen, ")"));
        i = ce - 1;
        continue;
      }
      if (parts.size() >= 2 && x.t == T::Ident && env.routine) {
        std::string name = JoinParts(parts, 0, parts.size());
        if (auto r = env.routine(name)) {
          if (*r) {
            // A pipelined function written without TABLE().
            out.push_back(Mk(T::Ident, env.tableFunction(name), x.sp));
            if (!call) {
              out.push_back(Mk(T::LParen, "("));
              out.push_back(Mk(T::RParen, ")"));
            }
            i = ce - 1;
            continue;
          }
          out.push_back(Mk(T::Ident, "orx_call", x.sp));
          out.push_back(Mk(T::LParen, "("));
          out.push_back(Mk(T::String, "'" + name + "'"));
          if (call) {
            size_t close = MatchParen(t, ce);
            if (close == ce + 1) {
              out.push_back(Mk(T::RParen, ")"));
              i = close;
            } else {
              out.push_back(Mk(T::Comma, ","));
              i = ce;  // the arguments and the closing parenthesis follow
            }
          } else {
            out.push_back(Mk(T::RParen, ")"));
            i = ce - 1;
          }
          continue;
        }
        // schema.name(...) with no such routine: name the call (a table
        // followed by its column list is no call).
        bool table = (i > 0 && t[i - 1].Is("INTO")) ||
                     (parts.size() == 2 && env.columns && !env.columns(parts[0], parts[1]).empty());
        if (table) call = false;
        if (call && env.isSchema && (env.isSchema(parts[0]) || parts.size() == 3))
          throw EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier (no routine registered)", 904);
        if (call && parts.size() == 2 && StartsText("PKG_", parts[0]))
          throw EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier (no routine registered)", 904);
        if (MapSchemaChain(t, i, ce, env, true, out)) {
          i = ce - 1;
          continue;
        }
      }
      if (parts.size() == 1 && x.t == T::Ident && !call && !(ce < t.size() && t[ce].t == T::Dot)) {
        bool afterAs = i > 0 && t[i - 1].Is("AS");
        if (!afterAs && (lastU == "SYSDATE" || lastU == "SYSTIMESTAMP" || lastU == "CURRENT_DATE" ||
                         lastU == "USER" || lastU == "UID")) {
          const char* fn = lastU == "USER" ? "orx_user" : lastU == "UID" ? "orx_uid" : "orx_sysdate";
          out.push_back(Mk(T::Ident, fn, x.sp));
          out.push_back(Mk(T::LParen, "("));
          out.push_back(Mk(T::RParen, ")"));
          continue;
        }
      }
      // ORVEX is the main database.
      if (parts.size() >= 2 && x.t == T::Ident && UpperCase(x.s) == "ORVEX" && env.isSchema &&
          env.isSchema("ORVEX")) {
        out.push_back(Mk(T::Ident, "main", x.sp));
        continue;
      }
    }
    if (x.Is("TO_CHAR") || x.Is("TO_DATE") || x.Is("TO_NUMBER")) {
      // Oracle's third NLS argument is not supported.
      if (i + 1 < t.size() && t[i + 1].t == T::LParen) {
        size_t close = MatchParen(t, i + 1);
        auto args = SplitTop(t, i + 2, close, [&](size_t k) { return t[k].t == T::Comma; });
        if (args.size() > 2) Unsupported(UpperCase(x.s) + " with an NLS argument");
        // TO_DATE(text) reads the session's NLS_DATE_FORMAT.
        if (x.Is("TO_DATE") && args.size() == 1 && close > i + 2 && !(i > 0 && t[i - 1].t == T::Dot)) {
          out.push_back(Mk(T::Ident, "orx_cvd", x.sp));
          continue;
        }
      }
    }
    out.push_back(x);
  }
  if (tr.kind == StatementKind::Query) out = WholeWindowTotals(std::move(out));
  tr.converted.resize(tr.params.size());
  tr.comparedWithText.resize(tr.params.size());
  bool anyConverted = false, anyCompared = false;
  for (bool c : tr.converted) anyConverted = anyConverted || c;
  for (bool c : tr.comparedWithText) anyCompared = anyCompared || c;
  Toks plain = anyCompared ? WithoutNumberConversions(out) : out;
  tr.sql = Join(plain);
  tr.plainSql = anyConverted ? Join(Unwrapped(plain)) : tr.sql;
  if (anyCompared) {
    tr.sqlForNumbers = Join(out);
    tr.plainSqlForNumbers = anyConverted ? Join(Unwrapped(out)) : tr.sqlForNumbers;
  }
  return tr;
}

}  // namespace orvex::db::embedded
