#pragma once
// Registry of the database routines outside the library (package functions
// and procedures, pipelined table functions), by qualified name, matched
// without regard to letter case. The embedded backend dispatches calls in SQL
// and in PL/SQL blocks to it; erp/ registers the reference behaviour and tests
// replace single routines.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/driver.h"

namespace orvex::db::embedded {

class EmbeddedConnection;

// One call. Arguments are in order; a routine with OUT arguments writes them
// back into `args` (only reachable from PL/SQL blocks).
struct RoutineCall {
  EmbeddedConnection& connection;
  std::vector<Value>& args;
  const std::string& name;  // the qualified name as registered
};

using ScalarRoutine = std::function<Value(RoutineCall&)>;

struct RowSet {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<Value>> rows;
};
using TableRoutine = std::function<RowSet(RoutineCall&)>;

struct Routine {
  std::string name;                 // upper case, qualified
  ScalarRoutine scalar;             // functions and procedures
  TableRoutine table;               // pipelined functions
  std::vector<ColumnInfo> columns;  // of a table routine
  // 0-based positions of OUT / IN OUT arguments.
  std::vector<int> outArgs;
  // A function's declared result (a DATE must be told: it travels as a day
  // number); Unknown when not told.
  FieldType result = FieldType::Unknown;
  bool IsTable() const { return static_cast<bool>(table); }
};

class RoutineRegistry {
public:
  // The process-wide registry every connection uses unless given its own.
  static RoutineRegistry& Global();

  // Registers or replaces a function / procedure.
  void Register(const std::string& qualifiedName, ScalarRoutine fn, std::vector<int> outArgs = {});
  // Registers or replaces a pipelined function with its fixed columns.
  void RegisterTable(const std::string& qualifiedName, std::vector<ColumnInfo> columns,
                     TableRoutine fn);
  void Unregister(const std::string& qualifiedName);
  // Declares the result type of a registered function.
  void SetResultType(const std::string& qualifiedName, FieldType type);

  // By the name as written in the text: an exact qualified match first, else
  // a unique registered name that ends with "." + the written name (a call
  // written without its schema).
  std::optional<Routine> Find(const std::string& writtenName) const;
  bool Contains(const std::string& writtenName) const { return Find(writtenName).has_value(); }
  // Bumped at every change (statement caches key on it).
  uint64_t Version() const;

  // Runs a scalar routine; an unknown name raises EDatabaseError naming it.
  Value Call(EmbeddedConnection& connection, const std::string& writtenName,
             std::vector<Value>& args) const;

private:
  mutable std::mutex mutex_;
  std::map<std::string, Routine> routines_;
  std::atomic<uint64_t> version_{1};
};

// Replaces one routine of a registry for a scope (tests), restoring the
// previous definition (or its absence) afterwards.
class ScopedRoutine {
public:
  ScopedRoutine(RoutineRegistry& registry, const std::string& name, ScalarRoutine fn,
                std::vector<int> outArgs = {});
  ScopedRoutine(const std::string& name, ScalarRoutine fn, std::vector<int> outArgs = {})
      : ScopedRoutine(RoutineRegistry::Global(), name, std::move(fn), std::move(outArgs)) {}
  ~ScopedRoutine();
  ScopedRoutine(const ScopedRoutine&) = delete;
  ScopedRoutine& operator=(const ScopedRoutine&) = delete;

private:
  RoutineRegistry& registry_;
  std::string name_;
  std::optional<Routine> previous_;
};

}  // namespace orvex::db::embedded
