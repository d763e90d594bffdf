/*
 * Stores routines in a map keyed by upper-case qualified name and runs the scalar ones on request.
 * Changes and lookups take the same mutex, and each change also raises a version number that can
 * be read without it. Lookups hand out copies, so a routine runs with the mutex free and may
 * itself use the registry. ScopedRoutine builds on the same public calls to swap an entry and put
 * one back.
 */
#include "platform/db/embedded/routines.h"

#include "platform/base/text.h"

namespace orvex::db::embedded {

RoutineRegistry& RoutineRegistry::Global() {
  static RoutineRegistry registry;
  return registry;
}

void RoutineRegistry::Register(const std::string& qualifiedName, ScalarRoutine fn,
                               std::vector<int> outArgs) {
  std::lock_guard lock(mutex_);
  // The new entry replaces an old one whole, so a result type declared earlier has to be set again
  // after registering.
  Routine r;
  r.name = UpperCase(qualifiedName);
  r.scalar = std::move(fn);
  r.outArgs = std::move(outArgs);
  routines_[r.name] = std::move(r);
  ++version_;
}

void RoutineRegistry::RegisterTable(const std::string& qualifiedName, std::vector<ColumnInfo> columns,
                                    TableRoutine fn) {
  std::lock_guard lock(mutex_);
  Routine r;
  r.name = UpperCase(qualifiedName);
  r.table = std::move(fn);
  r.columns = std::move(columns);
  for (auto& c : r.columns) c.name = UpperCase(c.name);
  routines_[r.name] = std::move(r);
  ++version_;
}

void RoutineRegistry::Unregister(const std::string& qualifiedName) {
  std::lock_guard lock(mutex_);
  routines_.erase(UpperCase(qualifiedName));
  ++version_;
}

std::optional<Routine> RoutineRegistry::Find(const std::string& writtenName) const {
  std::lock_guard lock(mutex_);
  std::string u = UpperCase(writtenName);
  auto it = routines_.find(u);
  if (it != routines_.end()) return it->second;
  const Routine* found = nullptr;
  // The leading dot makes the match start at a whole name part: "PKG.F" finds "ERP.PKG.F" but not
  // "ERP.MYPKG.F". The scan goes on after a hit, because a second one makes the name ambiguous.
  std::string suffix = "." + u;
  for (const auto& [name, r] : routines_) {
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      if (found) return std::nullopt;  // ambiguous without the schema
      found = &r;
    }
  }
  if (found) return *found;
  return std::nullopt;
}

void RoutineRegistry::SetResultType(const std::string& qualifiedName, FieldType type) {
  std::lock_guard lock(mutex_);
  auto it = routines_.find(UpperCase(qualifiedName));
  if (it == routines_.end()) throw EDatabaseError("Embedded database: no routine " + UpperCase(qualifiedName) + " to type");
  it->second.result = type;
  ++version_;
}

uint64_t RoutineRegistry::Version() const { return version_.load(); }

Value RoutineRegistry::Call(EmbeddedConnection& connection, const std::string& writtenName,
                            std::vector<Value>& args) const {
  auto r = Find(writtenName);
  // Table routines have no scalar function and end here too, as do ambiguous names.
  if (!r || !r->scalar)
    throw EDatabaseError("ORA-06550: " + UpperCase(writtenName) +
                             " must be declared (no routine registered in the embedded database)",
                         6550);
  // The name in the call refers to the local copy, so a routine must not keep that reference after
  // it returns.
  RoutineCall call{connection, args, r->name};
  return r->scalar(call);
}

ScopedRoutine::ScopedRoutine(RoutineRegistry& registry, const std::string& name, ScalarRoutine fn,
                             std::vector<int> outArgs)
    : registry_(registry), name_(UpperCase(name)) {
  previous_ = registry_.Find(name_);
  // Find may return a longer name that merely ends with this one. That entry is not being
  // replaced, so it is dropped here and the destructor just removes the added name.
  if (previous_ && previous_->name != name_) previous_.reset();
  registry_.Register(name_, std::move(fn), std::move(outArgs));
}

// Scopes over the same name must end in reverse order of creation, since each puts back what it
// found. The registry must outlive the scope.
ScopedRoutine::~ScopedRoutine() {
  if (!previous_) {
    registry_.Unregister(name_);
  } else if (previous_->IsTable()) {
    registry_.RegisterTable(name_, previous_->columns, previous_->table);
  } else {
    registry_.Register(name_, previous_->scalar, previous_->outArgs);
  }
}

}  // namespace orvex::db::embedded
