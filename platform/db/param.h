#pragma once
// Parameters of a statement: named, typed by the value they are given (or
// by the SetAs... call), bound to every occurrence of the name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/driver.h"

namespace orvex::db {

class Param {
public:
  Param() = default;
  Param(std::string name, FieldType type, ParamDirection direction)
      : bind_{std::move(name), {}, type, direction} {}

  const std::string& Name() const { return bind_.name; }
  FieldType DataType() const { return bind_.type; }
  void SetDataType(FieldType t) { bind_.type = t; }
  ParamDirection ParamType() const { return bind_.direction; }
  void SetParamType(ParamDirection d) { bind_.direction = d; }
  bool Bound() const { return bound_; }

  const orvex::Variant& Value() const { return bind_.value; }
  void SetValue(const orvex::Variant& v);
  bool IsNull() const { return bind_.value.IsNullOrEmpty(); }
  void Clear();

  std::string AsString() const { return bind_.value.AsString(); }
  int AsInteger() const { return bind_.value.AsInteger(); }
  double AsFloat() const { return bind_.value.AsFloat(); }
  TDateTime AsDateTime() const { return bind_.value.AsDateTime(); }
  Currency AsCurrency() const { return bind_.value.AsCurrency(); }
  bool AsBoolean() const { return bind_.value.AsBoolean(); }

  // Texts by value: a temporary moves in (a statement run in a loop sets
  // its texts at every row).
  void SetAsString(std::string v) { Set(FieldType::String, orvex::Variant(std::move(v))); }
  void SetAsMemo(std::string v) { Set(FieldType::Memo, orvex::Variant(std::move(v))); }
  void SetAsBlob(const std::string& bytes) { Set(FieldType::Blob, orvex::Variant(bytes)); }
  void SetAsInteger(int v) { Set(FieldType::Integer, orvex::Variant(v)); }
  void SetAsSmallInt(int v) { Set(FieldType::SmallInt, orvex::Variant::FromSmallInt(static_cast<int16_t>(v))); }
  void SetAsFloat(double v) { Set(FieldType::Float, orvex::Variant(v)); }
  void SetAsCurrency(Currency v) { Set(FieldType::Currency, orvex::Variant(v)); }
  void SetAsDate(TDateTime v) { Set(FieldType::Date, orvex::Variant::FromDate(DateOf(v))); }
  void SetAsDateTime(TDateTime v) { Set(FieldType::DateTime, orvex::Variant::FromDate(v)); }
  void SetAsBoolean(bool v) { Set(FieldType::Boolean, orvex::Variant(v)); }

  // The parameter as a statement receives it (name, value, type and
  // direction), executed in place: no copy of the value per execution.
  Bind& AsBind() { return bind_; }
  // A value a statement left in the bind (an Output parameter's): bound,
  // and typed by it when the type was not set.
  void Received();

private:
  void Set(FieldType t, orvex::Variant v) {
    bind_.type = t;
    bind_.value = std::move(v);
    bound_ = true;
  }
  Bind bind_;
  bool bound_ = false;
};

class ParamList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EDatabaseError "List index out of bounds (N)".
  Param& Items(int index) {
    if (static_cast<size_t>(index) >= items_.size()) OutOfBounds(index);
    return *items_[static_cast<size_t>(index)];
  }
  const Param& Items(int index) const { return const_cast<ParamList*>(this)->Items(index); }
  Param& operator[](int index) { return Items(index); }
  // The name as written first, then in other letter case. Inline: statements
  // run in loops set their parameters by name at every row.
  Param* FindParam(std::string_view name) {
    for (auto& p : items_)
      if (SameBytes(p->Name(), name)) return p.get();
    return FindParamFolded(name);
  }
  const Param* FindParam(std::string_view name) const { return const_cast<ParamList*>(this)->FindParam(name); }
  // Raises EDatabaseError "Parameter 'X' not found".
  Param& ParamByName(std::string_view name) {
    Param* p = FindParam(name);
    if (!p) NotFound(name);
    return *p;
  }
  const Param& ParamByName(std::string_view name) const { return const_cast<ParamList*>(this)->ParamByName(name); }
  Param& CreateParam(FieldType type, const std::string& name, ParamDirection direction);
  void Clear() { items_.clear(); }
  // Values (and types) of same-named parameters of `other`.
  void AssignValues(const ParamList& other);

  // Short names: a plain loop beats a call to memcmp.
  static bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

private:
  Param* FindParamFolded(std::string_view name);
  [[noreturn]] void OutOfBounds(int index) const;
  [[noreturn]] void NotFound(std::string_view name) const;
  std::vector<std::unique_ptr<Param>> items_;
};
}  // namespace orvex::db
