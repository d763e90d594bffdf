#pragma once
// SQLite calls our functions from its C frames: a C++ exception must not
// unwind through them. Every registered function runs through Guarded, which
// turns an escaping exception into the statement's error.
#include <sqlite3.h>

#include <exception>
#include <new>

namespace orvex::db::embedded {

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

template <SqlFunction F>
void Guarded(sqlite3_context* ctx, int n, sqlite3_value** args) noexcept {
  try {
    F(ctx, n, args);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "Embedded database: a function failed with an unknown error", -1);
  }
}

}  // namespace orvex::db::embedded
