/*
 * Types a parameter from the value it receives and finds parameters by name, exact spelling first
 * and then ignoring case. A type already set is kept when a value arrives through SetValue or
 * Received.
 */
#include "platform/db/param.h"

#include "platform/base/text.h"

namespace orvex::db {

using orvex::Variant;

void Param::SetValue(const Variant& v) {
  bind_.value = v;
  Received();
}

void Param::Received() {
  bound_ = true;
  if (bind_.type == FieldType::Unknown) {
    switch (bind_.value.Type()) {
      case VarType::String: bind_.type = FieldType::String; break;
      case VarType::SmallInt: case VarType::Byte: case VarType::Integer: bind_.type = FieldType::Integer; break;
      case VarType::Int64: bind_.type = FieldType::LargeInt; break;
      case VarType::Single: case VarType::Double: bind_.type = FieldType::Float; break;
      case VarType::Currency: bind_.type = FieldType::Currency; break;
      case VarType::Date: bind_.type = FieldType::DateTime; break;
      case VarType::Boolean: bind_.type = FieldType::Boolean; break;
      // NULL leaves the type Unknown, so a later value can still set it.
      default: break;
    }
  }
}

// Keeps the type and counts as bound: NULL is a value given.
void Param::Clear() {
  bind_.value = Variant::Null();
  bound_ = true;
}

void ParamList::OutOfBounds(int index) const {
  throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
}

void ParamList::NotFound(std::string_view name) const {
  throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

Param* ParamList::FindParamFolded(std::string_view name) {
  for (auto& p : items_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}

Param& ParamList::CreateParam(FieldType type, const std::string& name, ParamDirection direction) {
  // Held by pointer, so the returned reference survives growth of the list.
  items_.push_back(std::make_unique<Param>(name, type, direction));
  return *items_.back();
}

void ParamList::AssignValues(const ParamList& other) {
  for (auto& p : items_) {
    // Parameters the other list lacks stay as they are.
    const Param* o = other.FindParam(p->Name());
    if (o) {
      *p = Param(*o);
    }
  }
}

}  // namespace orvex::db
