#include "platform/db/param.h"

#include "platform/base/text.h"

namespace orvex::db {

using orvex::Variant;

void Param::SetValue(const Variant& v) {
  value_ = v;
  bound_ = true;
  if (type_ == FieldType::Unknown) {
    switch (v.Type()) {
      case VarType::String: type_ = FieldType::String; break;
      case VarType::SmallInt: case VarType::Byte: case VarType::Integer: type_ = FieldType::Integer; break;
      case VarType::Int64: type_ = FieldType::LargeInt; break;
      case VarType::Single: case VarType::Double: type_ = FieldType::Float; break;
      case VarType::Currency: type_ = FieldType::Currency; break;
      case VarType::Date: type_ = FieldType::DateTime; break;
      case VarType::Boolean: type_ = FieldType::Boolean; break;
      default: break;
    }
  }
}

void Param::Clear() {
  value_ = Variant::Null();
  bound_ = true;
}

Param& ParamList::Items(int index) {
  if (index < 0 || index >= Count()) throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<size_t>(index)];
}
const Param& ParamList::Items(int index) const { return const_cast<ParamList*>(this)->Items(index); }

namespace {
// Short names: a plain loop beats a call to memcmp.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

Param* ParamList::FindParam(std::string_view name) {
  for (auto& p : items_)
    if (SameName(p->Name(), name)) return p.get();
  for (auto& p : items_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}
const Param* ParamList::FindParam(std::string_view name) const {
  return const_cast<ParamList*>(this)->FindParam(name);
}

Param& ParamList::ParamByName(std::string_view name) {
  Param* p = FindParam(name);
  if (!p) throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
  return *p;
}
const Param& ParamList::ParamByName(std::string_view name) const {
  return const_cast<ParamList*>(this)->ParamByName(name);
}

Param& ParamList::CreateParam(FieldType type, const std::string& name, ParamDirection direction) {
  items_.push_back(std::make_unique<Param>(name, type, direction));
  return *items_.back();
}

void ParamList::AssignValues(const ParamList& other) {
  for (auto& p : items_) {
    const Param* o = other.FindParam(p->Name());
    if (o) {
      *p = Param(*o);
    }
  }
}

}  // namespace orvex::db
