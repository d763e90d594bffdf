#include "platform/db/embedded/window_totals.h"

#include <string>

namespace orvex::db::embedded {

namespace {

using lex::T;
using lex::Tok;
using lex::Toks;

size_t Close(const Toks& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].t == T::LParen) ++depth;
    if (t[i].t == T::RParen && --depth == 0) return i;
  }
  return t.size();
}

Tok Word(const char* s, bool sp = true) { return Tok{T::Ident, s, sp}; }

// Aggregates whose OVER () is the same value as the plain aggregate over
// every row of the block.
bool IsWholeAggregate(const Tok& x) {
  for (const char* f : {"SUM", "COUNT", "MIN", "MAX", "AVG", "TOTAL", "orx_count_distinct"})
    if (x.Is(f)) return true;
  return false;
}

bool IsClause(const Tok& x) {
  for (const char* w : {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "WINDOW", "UNION", "INTERSECT", "EXCEPT"})
    if (x.Is(w)) return true;
  return false;
}

struct Block {
  size_t select, from, fromEnd, end;  // the block is [select, end)
  size_t alias;                        // the one FROM item's alias
  std::vector<std::pair<size_t, size_t>> windows;  // [call name, OVER's ')'] in the select list
};

// The block's clauses at its own depth, when its shape allows the rewrite.
bool Shape(const Toks& t, size_t select, size_t end, Block& b) {
  b = Block{select, 0, 0, end, 0, {}};
  if (select + 1 >= end || t[select + 1].Is("DISTINCT") || t[select + 1].Is("ALL")) return false;
  int depth = 0;  // in the select list
  for (size_t i = select + 1; i < end; ++i) {
    const Tok& x = t[i];
    if (x.t == T::LParen && (b.from != 0 || (i + 1 < end && t[i + 1].Is("SELECT")))) {
      // A subquery keeps its own windows; after FROM only the block's own
      // clauses count.
      i = Close(t, i);
      continue;
    }
    if (b.from == 0) {
      if (x.t == T::LParen) ++depth;
      if (x.t == T::RParen) --depth;
    }
    if (x.Is("OVER")) {
      // name ( args ) OVER ( ) in the select list, nothing else.
      if (b.from != 0 || i + 2 >= end || t[i + 1].t != T::LParen || t[i + 2].t != T::RParen) return false;
      if (t[i - 1].t != T::RParen) return false;
      int inner = 0;
      size_t open = i - 1;
      for (;; --open) {
        if (t[open].t == T::RParen) ++inner;
        if (t[open].t == T::LParen && --inner == 0) break;
        if (open == select) return false;
      }
      if (!IsWholeAggregate(t[open - 1]) || t[open - 2].t == T::Dot) return false;
      // A window inside another's arguments: not a shape the rewrite knows.
      if (!b.windows.empty() && open - 1 <= b.windows.back().second) return false;
      b.windows.emplace_back(open - 1, i + 2);
      i += 2;
      continue;
    }
    if (b.from == 0) {
      if (depth == 0 && x.Is("FROM")) b.from = i;
      continue;
    }
    if (x.Is("GROUP") || x.Is("HAVING") || x.Is("WINDOW") || x.Is("UNION") || x.Is("INTERSECT") || x.Is("EXCEPT"))
      return false;
    if (b.fromEnd == 0 && IsClause(x)) b.fromEnd = i;
  }
  if (b.from != 0 && b.fromEnd == 0) b.fromEnd = end;
  if (b.from == 0 || b.fromEnd == 0) return false;
  // One item: ( subquery ) alias, or name[.name] alias; no join.
  size_t i = b.from + 1, e = b.fromEnd;
  if (i >= e) return false;
  if (t[i].t == T::LParen) {
    i = Close(t, i) + 1;
  } else {
    if (t[i].t != T::Ident && t[i].t != T::Quoted) return false;
    for (++i; i + 1 < e && t[i].t == T::Dot; i += 2) {
    }
  }
  if (i < e && t[i].Is("AS")) ++i;
  if (i + 1 != e || t[i].t != T::Ident || lex::IsKeyword(t[i]) || t[i].Is("JOIN") || t[i].Is("NATURAL")) return false;
  b.alias = i;
  return true;
}

// SELECT items, AGG(x) OVER () items FROM src A [WHERE c] [ORDER BY ..]
// becomes
// WITH orx_wN AS MATERIALIZED (SELECT A.* FROM src A [WHERE c])
// SELECT items, (SELECT AGG(x) FROM orx_wN A) items FROM orx_wN A [ORDER BY ..]
// so SQLite keeps the block's rows once and adds each total once, instead
// of copying every whole row through its window buffer and back; with no
// window left, an outer SELECT V.* over the block also merges into it.
Toks Rewrite(const Toks& t, const Block& b, int n) {
  const std::string name = "orx_w" + std::to_string(n);
  const Tok& alias = t[b.alias];
  Toks out(t.begin(), t.begin() + static_cast<long>(b.select));
  out.push_back(Word("WITH", t[b.select].sp));
  out.push_back(Word(name.c_str()));
  out.push_back(Word("AS"));
  out.push_back(Word("MATERIALIZED"));
  out.push_back(Tok{T::LParen, "(", true});
  out.push_back(Word("SELECT", false));
  out.push_back(Tok{alias.t, alias.s, true});
  out.push_back(Tok{T::Dot, "."});
  out.push_back(Tok{T::Op, "*"});
  // FROM src A, then the WHERE when there is one.
  size_t whereEnd = b.fromEnd;
  if (whereEnd < b.end && t[whereEnd].Is("WHERE"))
    for (++whereEnd; whereEnd < b.end && !IsClause(t[whereEnd]); ++whereEnd)
      if (t[whereEnd].t == T::LParen) whereEnd = Close(t, whereEnd);
  out.insert(out.end(), t.begin() + static_cast<long>(b.from), t.begin() + static_cast<long>(whereEnd));
  out.push_back(Tok{T::RParen, ")"});
  out.push_back(Word("SELECT"));
  size_t k = b.select + 1;
  for (auto [call, over] : b.windows) {
    out.insert(out.end(), t.begin() + static_cast<long>(k), t.begin() + static_cast<long>(call));
    out.push_back(Tok{T::LParen, "(", t[call].sp});
    out.push_back(Word("SELECT", false));
    Tok fn = t[call];
    fn.sp = true;
    out.push_back(fn);
    out.insert(out.end(), t.begin() + static_cast<long>(call + 1), t.begin() + static_cast<long>(over - 2));  // args
    out.push_back(Word("FROM"));
    out.push_back(Word(name.c_str()));
    out.push_back(Tok{alias.t, alias.s, true});
    out.push_back(Tok{T::RParen, ")"});
    k = over + 1;
  }
  out.insert(out.end(), t.begin() + static_cast<long>(k), t.begin() + static_cast<long>(b.from));
  out.push_back(Word("FROM"));
  out.push_back(Word(name.c_str()));
  out.push_back(Tok{alias.t, alias.s, true});
  out.insert(out.end(), t.begin() + static_cast<long>(whereEnd), t.end());
  return out;
}

// The block starting at `select` and, while nothing was rewritten, the
// subquery of its one FROM item, down the chain of FROM subqueries (these
// never see an outer row, so a WITH inside them is safe).
bool Walk(Toks& t, size_t select, size_t end, int& n) {
  Block b;
  if (!Shape(t, select, end, b)) return false;
  if (!b.windows.empty()) {
    t = Rewrite(t, b, ++n);
    return true;
  }
  size_t item = b.from + 1;
  if (t[item].t == T::LParen && item + 1 < t.size() && t[item + 1].Is("SELECT"))
    return Walk(t, item + 1, Close(t, item), n);
  return false;
}

}  // namespace

lex::Toks WholeWindowTotals(lex::Toks t) {
  if (t.empty() || !t[0].Is("SELECT")) return t;
  int depth = 0;
  for (const Tok& x : t) {
    if (x.Is("orx_w1")) return t;  // already ours
    // Unbalanced parentheses are SQLite's to refuse: the blocks' ends
    // cannot be told.
    if (x.t == T::LParen) ++depth;
    if (x.t == T::RParen && --depth < 0) return t;
  }
  if (depth != 0) return t;
  int n = 0;
  Walk(t, 0, t.size(), n);
  return t;
}

}  // namespace orvex::db::embedded
