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

enum class FieldAlignment { Left, Right, Center };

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
  inline bool IsNull() const;
  void Clear() { SetValue(orvex::Variant::Null()); }

  // Inline (in dataset.h): while a scan steps forward they read the slot of
  // the current row; otherwise they take the general way below.
  inline std::string AsString() const;
  // AsString into the caller's text, whose room is reused: a loop reading a
  // text of every row makes no string per row.
  inline void ReadString(std::string& out) const;
  inline int AsInteger() const;
  inline int64_t AsLargeInt() const;
  inline double AsFloat() const;
  inline TDateTime AsDateTime() const;
  inline Currency AsCurrency() const;
  inline bool AsBoolean() const;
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
  // Characters a grid gives the field; 0: its type's usual width.
  int DisplayWidth = 0;
  // FormatFloat mask of a number as display controls show it (not as edited).
  std::string DisplayFormat;
  // Where grids and edits put the text: as set, else numbers (integer,
  // float, currency, BCD) to the right and the rest to the left.
  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment a) {
    alignment_ = a;
    alignmentSet_ = true;
  }
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  std::function<void(Field&)> OnValidate;
  std::function<void(Field&)> OnChange;

private:
  friend class Dataset;
  // The reads of any record in any state.
  bool GeneralIsNull() const;
  std::string GeneralAsString() const;
  void GeneralReadString(std::string& out) const;
  int GeneralAsInteger() const;
  int64_t GeneralAsLargeInt() const;
  double GeneralAsFloat() const;
  TDateTime GeneralAsDateTime() const;
  Currency GeneralAsCurrency() const;
  bool GeneralAsBoolean() const;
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
  FieldAlignment alignment_ = FieldAlignment::Left;
  bool alignmentSet_ = false;
};

}  // namespace orvex::db

// The inline reads need the whole dataset.
#include "platform/db/dataset.h"
