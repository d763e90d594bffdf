#pragma once
// A statement's whole-result window totals (SUM(x) OVER ()) as totals over
// the block's rows kept once, which SQLite runs far cheaper on wide rows.
#include "platform/db/embedded/tokens.h"

namespace orvex::db::embedded {

// The SQLite tokens of a query, with the first block down its chain of FROM
// subqueries whose windows are all aggregates OVER () rewritten; any other
// shape (joins, GROUP BY, DISTINCT, compounds, other windows) is returned
// as it came.
lex::Toks WholeWindowTotals(lex::Toks t);

}  // namespace orvex::db::embedded
