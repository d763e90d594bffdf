/*
 * Copies a token list to a new one in a single left-to-right pass, adding ranges to the TRUNC
 * comparisons it recognises. At the start of a condition, TruncColumn finds the column,
 * ComparisonAt takes the operator with bounds accepted by BoundAt, and WriteRange emits the
 * result. The matchers only return indices into the unchanged input, so after a failed match the
 * tokens go through as written.
 */
#include "platform/db/embedded/trunc_ranges.h"

#include <optional>
#include <string>

namespace orvex::db::embedded {

using lex::T;
using lex::Tok;
using lex::Toks;

namespace {

Tok Made(T kind, std::string s) {
  Tok x;
  x.t = kind;
  x.s = std::move(s);
  x.sp = true;
  return x;
}

// An unclosed parenthesis gives t.size(), which callers must test before using the index.
size_t Closing(const Toks& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].t == T::LParen) ++depth;
    else if (t[i].t == T::RParen && --depth == 0) return i;
  }
  return t.size();
}

bool IsName(const Tok& x) { return (x.t == T::Ident && !lex::IsKeyword(x)) || x.t == T::Quoted; }

// End of the name chain a.b.c at i (i when there is none).
size_t ChainAt(const Toks& t, size_t i) {
  if (i >= t.size() || !IsName(t[i])) return i;
  // For a.b.c at 0 the end moves through 1, 3 and 5; a dot with no name after it stays outside the
  // chain.
  size_t e = i + 1;
  while (e + 1 < t.size() && t[e].t == T::Dot && IsName(t[e + 1])) e += 2;
  return e;
}

struct TruncOf {
  size_t col, colEnd, end;  // the column's name, one past the closing ')'
};

// TRUNC(col) at i with col a DATE or NUMBER column.
std::optional<TruncOf> TruncColumn(const Toks& t, size_t i, const std::function<char(size_t, size_t)>& kindOf) {
  if (i + 3 >= t.size() || !t[i].Is("TRUNC") || t[i + 1].t != T::LParen) return std::nullopt;
  if (i > 0 && t[i - 1].t == T::Dot) return std::nullopt;
  size_t ce = ChainAt(t, i + 2);
  // The parenthesis must close right after the name. A format, as in TRUNC(d, 'MM'), can move a
  // date back by up to 30 days, so a range of one unit would lose matching rows.
  if (ce == i + 2 || ce >= t.size() || t[ce].t != T::RParen) return std::nullopt;
  char k = kindOf(i + 2, ce);
  if (k != 'D' && k != 'N') return std::nullopt;
  return TruncOf{i + 2, ce, ce + 1};
}

// One past a bound the rewrite may repeat: TRUNC(...) without a subquery or
// a sequence, SYSDATE or a number, give or take a number; 0 for another.
size_t BoundAt(const Toks& t, size_t b) {
  if (b >= t.size()) return 0;
  size_t e = 0;
  if (t[b].t == T::Number) e = b + 1;
  else if (t[b].IsOp("-") && b + 1 < t.size() && t[b + 1].t == T::Number) e = b + 2;
  else if (t[b].Is("SYSDATE") && !(b + 1 < t.size() && (t[b + 1].t == T::LParen || t[b + 1].t == T::Dot))) e = b + 1;
  else if (t[b].Is("TRUNC") && b + 1 < t.size() && t[b + 1].t == T::LParen && !(b > 0 && t[b - 1].t == T::Dot)) {
    size_t close = Closing(t, b + 1);
    if (close >= t.size()) return 0;
    // An = comparison writes its bound three times, and a DECODE does so for both branches, so a
    // bound must give the same value in each copy.
    for (size_t k = b + 2; k < close; ++k)
      if (t[k].Is("SELECT") || t[k].Is("NEXTVAL") || t[k].Is("CURRVAL") || t[k].Is("ROWNUM") || t[k].Is("LEVEL"))
        return 0;
    e = close + 1;
  } else {
    return 0;
  }
  // At most one offset is taken. In 5 + 2 * 3 this stops before the *, and EndsComparison then
  // turns the comparison down.
  if (e + 1 < t.size() && (t[e].IsOp("+") || t[e].IsOp("-")) && t[e + 1].t == T::Number) e += 2;
  return e;
}

// What may follow a comparison without taking its last operand in.
bool EndsComparison(const Toks& t, size_t k) {
  if (k >= t.size() || t[k].t == T::RParen) return true;
  for (const char* w : {"AND", "OR", "ORDER", "GROUP", "HAVING", "UNION", "MINUS", "INTERSECT", "THEN"})
    if (t[k].Is(w)) return true;
  return false;
}

// Where a condition may start.
bool StartsCondition(const Toks& t, size_t i) {
  // The operand must be the first of its condition: in 1 + TRUNC(n) = 5 the TRUNC is only part of
  // the left side, and a range in its place would change the meaning.
  if (i == 0) return false;
  const Tok& p = t[i - 1];
  if (p.t == T::LParen) return true;
  for (const char* w : {"WHERE", "AND", "OR", "NOT", "ON", "WHEN", "HAVING"})
    if (p.Is(w)) return true;
  return false;
}

struct Comparison {
  size_t op;                 // the operator (or BETWEEN)
  size_t lo = 0, loEnd = 0;  // the bound below the column, when there is one
  size_t hi = 0, hiEnd = 0;  // the bound above it
  size_t end;
};

std::optional<Comparison> ComparisonAt(const Toks& t, size_t op) {
  if (op >= t.size()) return std::nullopt;
  // A zero loEnd or hiEnd means no such bound; a real end lies after the operator and so is never
  // 0.
  Comparison c{op, 0, 0, 0, 0, 0};
  if (t[op].Is("BETWEEN")) {
    size_t le = BoundAt(t, op + 1);
    if (!le || le >= t.size() || !t[le].Is("AND")) return std::nullopt;
    size_t he = BoundAt(t, le + 1);
    if (!he || !EndsComparison(t, he)) return std::nullopt;
    c.lo = op + 1, c.loEnd = le, c.hi = le + 1, c.hiEnd = he, c.end = he;
    return c;
  }
  if (t[op].t != T::Op) return std::nullopt;
  const std::string& s = t[op].s;
  if (s != "=" && s != "<" && s != "<=" && s != ">" && s != ">=") return std::nullopt;
  size_t e = BoundAt(t, op + 1);
  if (!e || !EndsComparison(t, e)) return std::nullopt;
  if (s == "=" || s == ">" || s == ">=") c.lo = op + 1, c.loEnd = e;
  if (s == "=" || s == "<" || s == "<=") c.hi = op + 1, c.hiEnd = e;
  c.end = e;
  return c;
}

void Copy(Toks& out, const Toks& t, size_t b, size_t e) {
  for (size_t k = b; k < e; ++k) {
    out.push_back(t[k]);
    if (k == b) out.back().sp = true;
  }
}

// ( TRUNC(col) <comparison as written> AND col > (lo) - 1 AND col < (hi) + 1 )
void WriteRange(Toks& out, const Toks& t, size_t truncAt, const TruncOf& tr, const Comparison& c) {
  // The outer parentheses keep the added ANDs together under a NOT or beside an OR.
  out.push_back(Made(T::LParen, "("));
  Copy(out, t, truncAt, tr.end);
  Copy(out, t, c.op, c.end);
  auto bound = [&](size_t b, size_t e, const char* cmp, const char* sign) {
    out.push_back(Made(T::Ident, "AND"));
    Copy(out, t, tr.col, tr.colEnd);
    out.push_back(Made(T::Op, cmp));
    out.push_back(Made(T::LParen, "("));
    Copy(out, t, b, e);
    out.push_back(Made(T::RParen, ")"));
    out.push_back(Made(T::Op, sign));
    out.push_back(Made(T::Number, "1"));
  };
  // TRUNC(n) = 5 gives n > (5) - 1 AND n < (5) + 1: 5.9 passes, while 4.5 is inside the range but
  // fails the comparison kept in front. The lower side needs the full unit because numbers are cut
  // towards zero: TRUNC(n) = 0 also holds for -0.9.
  if (c.loEnd) bound(c.lo, c.loEnd, ">", "-");
  if (c.hiEnd) bound(c.hi, c.hiEnd, "<", "+");
  out.push_back(Made(T::RParen, ")"));
}

}  // namespace

// The DECODE shape contains TRUNC as well, so looking for this one word is enough.
bool MayCompareTrunc(const Toks& t) {
  for (const auto& x : t)
    if (x.Is("TRUNC")) return true;
  return false;
}

Toks TruncComparedAsRanges(const Toks& t, const std::function<char(size_t, size_t)>& kindOf) {
  Toks out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (StartsCondition(t, i)) {
      if (auto tr = TruncColumn(t, i, kindOf)) {
        if (auto c = ComparisonAt(t, tr->end)) {
          WriteRange(out, t, i, *tr, *c);
          // The loop's ++i then lands on c->end, the first token after the comparison.
          i = c->end - 1;
          continue;
        }
      }
      // DECODE(s, k, TRUNC(A), TRUNC(B)) compared with bounds.
      if (t[i].Is("DECODE") && i + 1 < t.size() && t[i + 1].t == T::LParen && !(t[i - 1].t == T::Dot)) {
        size_t close = Closing(t, i + 1);
        size_t s = i + 2;
        size_t se = t[s].t == T::Bind ? s + 1 : ChainAt(t, s);
        // For DECODE(:p, -1, TRUNC(a), TRUNC(b)) with DECODE at 0: s = 2, se = 3, k = 4, and the
        // sign makes ke = 6, the comma after the key.
        size_t k = se + 1;
        bool ok = close < t.size() && se > s && se < close && t[se].t == T::Comma && k < close;
        size_t ke = ok && t[k].IsOp("-") ? k + 2 : k + 1;
        ok = ok && ke < close && (t[ke - 1].t == T::Number || (ke == k + 1 && t[k].t == T::String)) &&
             t[ke].t == T::Comma;
        std::optional<TruncOf> a, b;
        if (ok) a = TruncColumn(t, ke + 1, kindOf);
        if (a && a->end < close && t[a->end].t == T::Comma) b = TruncColumn(t, a->end + 1, kindOf);
        std::optional<Comparison> c;
        // The second TRUNC has to end at DECODE's own ')', so forms with further search pairs are
        // left as written.
        if (b && b->end == close) c = ComparisonAt(t, close + 1);
        if (c) {
          auto selector = [&](const char* which) {
            out.push_back(Made(T::Ident, "DECODE"));
            out.push_back(Made(T::LParen, "("));
            Copy(out, t, s, ke);
            out.push_back(Made(T::Comma, ","));
            out.push_back(Made(T::Number, "1"));
            out.push_back(Made(T::Comma, ","));
            out.push_back(Made(T::Number, "0"));
            out.push_back(Made(T::RParen, ")"));
            out.push_back(Made(T::Op, "="));
            out.push_back(Made(T::Number, which));
            out.push_back(Made(T::Ident, "AND"));
          };
          out.push_back(Made(T::LParen, "("));
          out.push_back(Made(T::LParen, "("));
          selector("1");
          WriteRange(out, t, ke + 1, *a, *c);
          out.push_back(Made(T::RParen, ")"));
          out.push_back(Made(T::Ident, "OR"));
          out.push_back(Made(T::LParen, "("));
          selector("0");
          // The comparison follows the DECODE and so applies to both branches; only the column
          // differs.
          WriteRange(out, t, a->end + 1, *b, *c);
          out.push_back(Made(T::RParen, ")"));
          out.push_back(Made(T::RParen, ")"));
          i = c->end - 1;
          continue;
        }
      }
    }
    out.push_back(t[i]);
  }
  return out;
}

}  // namespace orvex::db::embedded
