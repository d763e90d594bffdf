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
