#pragma once
// MERGE for a backend that has none: the statement becomes an UPDATE of the
// matched rows followed by an INSERT of the rows that did not match, both in
// the Oracle dialect.
#include <string>
#include <vector>

namespace orvex::db::plsql {

// The statements, in the order to run them (update first). Raises
// PlsqlError for a MERGE form outside what is rewritten (DELETE or WHERE
// clauses inside WHEN).
std::vector<std::string> RewriteMerge(const std::string& oracleSql);

}  // namespace orvex::db::plsql
