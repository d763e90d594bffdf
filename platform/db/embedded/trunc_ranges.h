#pragma once
// Dates compared through TRUNC, given a range on the bare column that an
// index on it can serve.
#include <cstddef>
#include <functional>

#include "platform/db/embedded/tokens.h"

namespace orvex::db::embedded {

// The statement has a TRUNC or DECODE the rewrite may touch (a cheap look
// before the columns are typed).
bool MayCompareTrunc(const lex::Toks& t);

// TRUNC(col) = e, <, <=, >, >= e and TRUNC(col) BETWEEN a AND b, with col a
// DATE or NUMBER column and e, a, b TRUNC(...), SYSDATE or a number (give or
// take a whole number), are written with the range they imply on col put
// beside them: TRUNC(x) lies within (x - 1, x + 1), so "col > e - 1" and
// "col < e + 1" add nothing but a bound. The comparison itself stays, so the
// result is the same for every row, nulls included.
// DECODE(s, k, TRUNC(A), TRUNC(B)) compared so is written as
// (DECODE(s, k, 1, 0) = 1 AND A's form) OR (DECODE(s, k, 1, 0) = 0 AND B's
// form): the same match of s against k picks the branch, a null s included.
// `kindOf(b, e)` types the column name [b, e): 'D', 'N', or another kind.
lex::Toks TruncComparedAsRanges(const lex::Toks& t, const std::function<char(size_t, size_t)>& kindOf);

}  // namespace orvex::db::embedded
