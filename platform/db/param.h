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
      : name_(std::move(name)), type_(type), direction_(direction) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return type_; }
  void SetDataType(FieldType t) { type_ = t; }
  ParamDirection ParamType() const { return direction_; }
  void SetParamType(ParamDirection d) { direction_ = d; }
  bool Bound() const { return bound_; }

  const orvex::Variant& Value() const { return value_; }
  void SetValue(const orvex::Variant& v);
  bool IsNull() const { return value_.IsNullOrEmpty(); }
  void Clear();

  std::string AsString() const { return value_.AsString(); }
  int AsInteger() const { return value_.AsInteger(); }
  double AsFloat() const { return value_.AsFloat(); }
  TDateTime AsDateTime() const { return value_.AsDateTime(); }
  Currency AsCurrency() const { return value_.AsCurrency(); }
  bool AsBoolean() const { return value_.AsBoolean(); }

  void SetAsString(const std::string& v) { Set(FieldType::String, orvex::Variant(v)); }
  void SetAsMemo(const std::string& v) { Set(FieldType::Memo, orvex::Variant(v)); }
  void SetAsBlob(const std::string& bytes) { Set(FieldType::Blob, orvex::Variant(bytes)); }
  void SetAsInteger(int v) { Set(FieldType::Integer, orvex::Variant(v)); }
  void SetAsSmallInt(int v) { Set(FieldType::SmallInt, orvex::Variant::FromSmallInt(static_cast<int16_t>(v))); }
  void SetAsFloat(double v) { Set(FieldType::Float, orvex::Variant(v)); }
  void SetAsCurrency(Currency v) { Set(FieldType::Currency, orvex::Variant(v)); }
  void SetAsDate(TDateTime v) { Set(FieldType::Date, orvex::Variant::FromDate(DateOf(v))); }
  void SetAsDateTime(TDateTime v) { Set(FieldType::DateTime, orvex::Variant::FromDate(v)); }
  void SetAsBoolean(bool v) { Set(FieldType::Boolean, orvex::Variant(v)); }

private:
  void Set(FieldType t, orvex::Variant v) {
    type_ = t;
    value_ = std::move(v);
    bound_ = true;
  }
  std::string name_;
  FieldType type_ = FieldType::Unknown;
  ParamDirection direction_ = ParamDirection::Input;
  orvex::Variant value_;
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
