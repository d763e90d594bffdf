#pragma once
// Window functions Oracle has and SQLite lacks.
struct sqlite3;

namespace orvex::db::embedded {

// orx_count_distinct(x) OVER (...): COUNT(DISTINCT x) OVER (...).
void RegisterWindowFunctions(sqlite3* db);

}  // namespace orvex::db::embedded
