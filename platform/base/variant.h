#pragma once
// Variant: the loosely typed value the ERP's code passes around (field
// values, parameters, routine arguments), with the kinds it tests.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"

namespace orvex {

enum class VarType {
  Empty,
  Null,
  SmallInt,
  Integer,
  Single,
  Double,
  Currency,
  Date,
  String,
  Boolean,
  Byte,
  Int64,
};

class Variant {
public:
  Variant() = default;  // Empty
  static Variant Null() { Variant v; v.type_ = VarType::Null; return v; }
  Variant(bool b) : type_(VarType::Boolean), data_(static_cast<int64_t>(b)) {}
  Variant(int i) : type_(VarType::Integer), data_(static_cast<int64_t>(i)) {}
  Variant(int64_t i) : type_(VarType::Int64), data_(i) {}
  Variant(double d) : type_(VarType::Double), data_(d) {}
  Variant(Currency c) : type_(VarType::Currency), data_(c) {}
  Variant(const char* s) : type_(VarType::String), data_(std::string(s)) {}
  Variant(std::string s) : type_(VarType::String), data_(std::move(s)) {}
  static Variant FromSmallInt(int16_t v) { Variant r(static_cast<int>(v)); r.type_ = VarType::SmallInt; return r; }
  static Variant FromByte(uint8_t v) { Variant r(static_cast<int>(v)); r.type_ = VarType::Byte; return r; }
  static Variant FromSingle(float v) { Variant r(static_cast<double>(v)); r.type_ = VarType::Single; return r; }
  static Variant FromDate(TDateTime d) { Variant r(d); r.type_ = VarType::Date; return r; }

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  // Null or Empty.
  bool IsNullOrEmpty() const { return type_ == VarType::Null || type_ == VarType::Empty; }
  bool IsNumeric() const;
  bool IsOrdinal() const;

  // Conversions as the ERP's code expects them: Null/Empty give "" / 0 /
  // false; texts are parsed in the library's format settings; a text that
  // cannot be converted raises EConvertError.
  std::string AsString() const;
  int64_t AsInt64() const;
  int AsInteger() const { return static_cast<int>(AsInt64()); }
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  // The text held, without a copy; nullptr when the value is not a text.
  const std::string* StringPtr() const { return std::get_if<std::string>(&data_); }
  // The number held, without a call: a double (Single, Double, Date) or an
  // integer (SmallInt, Integer, Byte, Int64; Boolean holds 0 or 1, which
  // AsInt64 reads as 0 or -1); nullptr when the value holds another kind.
  const double* DoublePtr() const { return std::get_if<double>(&data_); }
  const int64_t* Int64Ptr() const { return std::get_if<int64_t>(&data_); }

  // Same type and value (Null equals Null).
  bool operator==(const Variant& other) const;

private:
  VarType type_ = VarType::Empty;
  std::variant<std::monostate, int64_t, double, Currency, std::string> data_;
};

const char* VarTypeName(VarType t);

}  // namespace orvex
