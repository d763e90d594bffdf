/*
 * Reads a variant's stored value as the type a caller asks for. `type_` decides which alternative
 * of `data_` is fetched: int64_t for ordinals and booleans, double for floats and dates, Currency
 * and std::string for their own types; a mismatch between the two would make std::get throw.
 * AsFloat is the common path that the integer, currency, date and boolean readings fall back on.
 * Empty and Null read as empty text, zero or false, and text that cannot be converted raises
 * EConvertError.
 */
#include "platform/base/variant.h"

#include <cmath>

#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex {

// Boolean and Date are left out, although AsFloat converts both.
bool Variant::IsNumeric() const {
  switch (type_) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Single: case VarType::Double:
    case VarType::Currency: case VarType::Byte: case VarType::Int64:
      return true;
    default:
      return false;
  }
}

// These are the types held as int64_t, which AsCurrency relies on when it fetches the value.
bool Variant::IsOrdinal() const {
  return type_ == VarType::SmallInt || type_ == VarType::Integer || type_ == VarType::Byte ||
         type_ == VarType::Int64 || type_ == VarType::Boolean;
}

std::string Variant::AsString() const {
  switch (type_) {
    case VarType::Empty: case VarType::Null: return {};
    case VarType::Boolean: return std::get<int64_t>(data_) ? "True" : "False";
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64:
      return IntToStr(std::get<int64_t>(data_));
    case VarType::Single: case VarType::Double: return FloatToStr(std::get<double>(data_));
    case VarType::Currency: return std::get<Currency>(data_).ToString();
    case VarType::Date: return DateTimeToStr(std::get<double>(data_));
    case VarType::String: return std::get<std::string>(data_);
  }
  return {};
}

double Variant::AsFloat() const {
  switch (type_) {
    case VarType::Empty: case VarType::Null: return 0;
    // True is -1 as a number, as in Delphi variants; AsInt64 keeps to the same value.
    case VarType::Boolean: return std::get<int64_t>(data_) ? -1 : 0;
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64:
      return static_cast<double>(std::get<int64_t>(data_));
    case VarType::Single: case VarType::Double: case VarType::Date: return std::get<double>(data_);
    case VarType::Currency: return std::get<Currency>(data_).ToDouble();
    case VarType::String: {
      const std::string& s = std::get<std::string>(data_);
      double d;
      // A number is tried before a date; date text then gives its TDateTime value.
      if (TryStrToFloat(s, d)) return d;
      TDateTime dt;
      if (TryStrToDateTime(s, dt)) return dt;
      throw EConvertError("Não foi possível converter '" + s + "' em número");
    }
  }
  return 0;
}

int64_t Variant::AsInt64() const {
  switch (type_) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Byte: case VarType::Int64:
      return std::get<int64_t>(data_);
    case VarType::Boolean: return std::get<int64_t>(data_) ? -1 : 0;
    case VarType::String: {
      int64_t i;
      if (TryStrToInt(std::get<std::string>(data_), i)) return i;
      return static_cast<int64_t>(std::nearbyint(AsFloat()));
    }
    default: {
      double d = AsFloat();
      // The limit lies just under 2^63 (about 9.22e18), because casting a double outside int64_t's
      // range is undefined. NaN and infinities stop at isfinite.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw EConvertError("Valor fora da faixa de inteiro");
      return static_cast<int64_t>(std::nearbyint(d));  // halves to even, as Delphi
    }
  }
}

Currency Variant::AsCurrency() const {
  if (type_ == VarType::Currency) return std::get<Currency>(data_);
  // Integers skip the double, which is exact only up to 2^53. Boolean is excluded so that true
  // goes through AsFloat and becomes -1.
  if (IsOrdinal() && type_ != VarType::Boolean) return Currency::FromInt(std::get<int64_t>(data_));
  return Currency::FromDouble(AsFloat());
}

TDateTime Variant::AsDateTime() const {
  // Text must parse as a date here, with no numeric reading tried; other types give AsFloat's
  // number as the date value.
  if (type_ == VarType::String) {
    TDateTime dt;
    if (TryStrToDateTime(std::get<std::string>(data_), dt)) return dt;
    throw EConvertError("'" + std::get<std::string>(data_) + "' não é uma data válida");
  }
  return AsFloat();
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case VarType::Empty: case VarType::Null: return false;
    case VarType::String: {
      const std::string& s = std::get<std::string>(data_);
      if (SameText(s, "True")) return true;
      if (SameText(s, "False")) return false;
      double d;
      // Numeric text counts as well: "0" is false and "2" is true.
      if (TryStrToFloat(s, d)) return d != 0;
      throw EConvertError("Não foi possível converter '" + s + "' em booleano");
    }
    default: return AsFloat() != 0;
  }
}

// No conversion takes place: an Integer 1 and a Double 1 differ, and so do Empty and Null.
bool Variant::operator==(const Variant& other) const {
  return type_ == other.type_ && data_ == other.data_;
}

const char* VarTypeName(VarType t) {
  switch (t) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::SmallInt: return "SmallInt";
    case VarType::Integer: return "Integer";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Boolean: return "Boolean";
    case VarType::Byte: return "Byte";
    case VarType::Int64: return "Int64";
  }
  // Reached only for a value outside the cases above.
  return "?";
}

}  // namespace orvex
