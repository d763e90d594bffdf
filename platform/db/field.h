#pragma once
// A field of a dataset: the column's name, type and size, typed reads and
// writes of the current record, and the events of a field.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/driver.h"

namespace orvex::db {

class Dataset;

class Field {
public:
  Field(Dataset& dataset, std::string name, FieldType type, int size);

  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  // "TStringField", "TFloatField", "TIntegerField", "TDateTimeField", ...
  std::string ClassName() const;
  int Size() const { return size_; }
  int Index() const { return index_; }
  int FieldNo() const { return index_ + 1; }
  bool IsBlob() const { return IsBlobType(type_); }
  Dataset& DataSet() const { return *dataset_; }

  orvex::Variant Value() const;
  void SetValue(const orvex::Variant& v);
  orvex::Variant AsVariant() const { return Value(); }
  bool IsNull() const;
  void Clear() { SetValue(orvex::Variant::Null()); }

  std::string AsString() const;
  int AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  Currency AsCurrency() const;
  bool AsBoolean() const;
  void SetAsString(const std::string& v);
  void SetAsInteger(int v) { SetValue(orvex::Variant(v)); }
  void SetAsFloat(double v) { SetValue(orvex::Variant(v)); }
  void SetAsDateTime(TDateTime v) { SetValue(orvex::Variant::FromDate(v)); }
  void SetAsCurrency(Currency v) { SetValue(orvex::Variant(v)); }
  void SetAsBoolean(bool v) { SetValue(orvex::Variant(v)); }

  // Value as the database holds it (before the pending edit and the cached
  // changes) and the value as edited.
  orvex::Variant OldValue() const;
  orvex::Variant NewValue() const { return Value(); }
  // Large-object modified flag (set by an assignment in edit or insert).
  bool Modified() const;

  std::string DisplayLabel;
  // A number's format in grids (FormatFloat's); empty: the plain value.
  std::string DisplayFormat;
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  std::function<void(Field&)> OnValidate;
  std::function<void(Field&)> OnChange;

private:
  friend class Dataset;
  orvex::Variant Convert(const orvex::Variant& v) const;
  // The value of the current record: of a packed one a text comes out as
  // bytes of its row (isText), anything else as a Variant.
  orvex::Variant Cell(bool& isText, const char*& text, uint32_t& size) const;
  orvex::Variant General() const;       // the value, for the conversions
  std::string GeneralString() const;
  // A typed read: `packed` takes the value straight from a packed record's
  // slot when its tag allows, otherwise `convert` turns General() into T.
  template <class T, class Packed>
  T Read(Packed packed, T (orvex::Variant::*convert)() const) const;
  Dataset* dataset_;
  std::string name_;
  FieldType type_;
  int size_;
  int index_ = -1;
  uint32_t hash_ = 0;  // of the name, for the dataset's name index
  bool persistent_ = false;  // made by DefineField
};

}  // namespace orvex::db
