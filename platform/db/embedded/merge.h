#pragma once
// MERGE for a backend that has none: the statement becomes an UPDATE of the
// matched rows followed by an INSERT of the rows that did not match, both in
// the Oracle dialect. The backend runs them as one statement (all or none),
// standalone or inside a PL/SQL block.
#include <string>
#include <vector>

namespace orvex::db::embedded {

struct MergeRewrite {
  // The statements, in the order to run them (update first).
  std::vector<std::string> statements;
  // A query counting the target rows that more than one source row matches
  // (Oracle's ORA-30926); empty without WHEN MATCHED.
  std::string unstableRows;
};

// Raises EDatabaseError naming the MERGE form outside what is rewritten
// (DELETE or WHERE clauses inside WHEN), and ORA-38104 for an update of a
// column the ON clause reads.
MergeRewrite RewriteMerge(const std::string& oracleSql);

}  // namespace orvex::db::embedded
