/*
 * Gives SQLite an aggregate that counts distinct values and can also slide over a window frame.
 * Step adds a row's value, Inverse takes it out, Value reads the count, and Final reads it and
 * frees the state. They share one map, reached through a pointer in SQLite's aggregate context.
 */
#include "platform/db/embedded/window.h"

#include <sqlite3.h>

#include <map>
#include <new>
#include <string>

namespace orvex::db::embedded {

namespace {

// The distinct values of the frame with how often each occurs, so a row
// leaving the frame (xInverse) takes its value out again.
using Counts = std::map<std::string, long long>;

// Values equal for DISTINCT share a key: 1 and 1.0 are one number.
bool KeyOf(sqlite3_value* v, std::string& key) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: case SQLITE_FLOAT: {
      double d = sqlite3_value_double(v);
      if (d == 0) d = 0;  // -0 and 0
      key.assign("n");
      key.append(reinterpret_cast<const char*>(&d), sizeof d);
      return true;
    }
    case SQLITE_TEXT:
      key.assign("t");
      key.append(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
      return true;
    default:
      key.assign("b");
      if (const void* p = sqlite3_value_blob(v))
        key.append(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)));
      return true;
  }
}

Counts* State(sqlite3_context* ctx, bool create) {
  // With size 0 SQLite returns null when no step has allocated the slot; a new slot is zeroed, so
  // *slot starts out null.
  auto** slot = static_cast<Counts**>(sqlite3_aggregate_context(ctx, create ? sizeof(Counts*) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new (std::nothrow) Counts();
  return *slot;
}

void Step(sqlite3_context* ctx, int, sqlite3_value** a) {
  std::string key;
  if (!KeyOf(a[0], key)) {
    State(ctx, true);
    return;
  }
  Counts* c = State(ctx, true);
  if (!c) return sqlite3_result_error_nomem(ctx);
  // An exception must not unwind through SQLite's C frames.
  try {
    ++(*c)[key];
  } catch (...) {
    sqlite3_result_error_nomem(ctx);
  }
}

void Inverse(sqlite3_context* ctx, int, sqlite3_value** a) {
  std::string key;
  Counts* c = State(ctx, false);
  if (!c || !KeyOf(a[0], key)) return;
  auto it = c->find(key);
  // Value reports the map's size, so a count of zero must go. With 5, 5, 7 the result is 2; it
  // stays 2 when one 5 leaves and drops to 1 with the other.
  if (it != c->end() && --it->second == 0) c->erase(it);
}

void Value(sqlite3_context* ctx) {
  Counts* c = State(ctx, false);
  sqlite3_result_int64(ctx, c ? static_cast<sqlite3_int64>(c->size()) : 0);
}

void Final(sqlite3_context* ctx) {
  // The count must be read before the map is deleted.
  Value(ctx);
  auto** slot = static_cast<Counts**>(sqlite3_aggregate_context(ctx, 0));
  if (slot) {
    delete *slot;
    *slot = nullptr;
  }
}

}  // namespace

void RegisterWindowFunctions(sqlite3* db) {
  sqlite3_create_window_function(db, "orx_count_distinct", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Step, Final,
                                 Value, Inverse, nullptr);
}

}  // namespace orvex::db::embedded
