/*
 * Sorts field kinds into integer, float and date groups, and turns cell values into display text
 * by looking at both the value's stored type and the field's kind. RowSource::Text builds on this
 * conversion, and MemoryRows serves rows from a vector behind a cursor.
 */
#include "platform/export/row_source.h"

#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex {

bool IsIntegerKind(FieldKind k) {
  return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::Word ||
         k == FieldKind::LargeInt;
}
bool IsFloatKind(FieldKind k) {
  return k == FieldKind::Float || k == FieldKind::Currency || k == FieldKind::BCD;
}
bool IsDateKind(FieldKind k) {
  return k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime;
}

bool IsNumberValue(const CellValue& v) {
  switch (v.Type()) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Single: case VarType::Double:
    case VarType::Currency: case VarType::Date: case VarType::Byte: case VarType::Int64:
      return true;
    default:
      return false;
  }
}

std::string CellDefaultText(const CellValue& v, FieldKind kind) {
  if (v.IsNullOrEmpty()) return {};
  // Text held in a date or integer field comes back as it stands; it is not parsed as a number.
  if (!IsNumberValue(v)) return v.AsString();
  switch (kind) {
    case FieldKind::Date: return DateToStr(v.AsFloat());
    case FieldKind::Time: return TimeToStr(v.AsFloat());
    case FieldKind::DateTime: return DateTimeToStr(v.AsFloat());
    default: break;
  }
  if (IsIntegerKind(kind)) return IntToStr(v.AsInt64());
  return v.AsString();
}

int RowSource::IndexOf(const std::string& name) const {
  // With duplicate names the lowest index wins.
  for (int i = 0; i < FieldCount(); ++i)
    if (SameText(Field(i).name, name)) return i;
  return -1;
}

void MemoryRows::AddRow(std::vector<CellValue> row) {
  // The width is compared with the field list as it is now, so add the fields before the rows.
  if (row.size() != fields_.size()) throw Exception("MemoryRows: row width differs from the fields");
  rows_.push_back(std::move(row));
}

CellValue MemoryRows::Value(int index) const {
  // SetPosition accepts any position, so the cursor is checked before the unchecked rows_[pos_].
  if (Eof()) throw Exception("MemoryRows: no current row");
  return rows_[pos_].at(size_t(index));
}

}  // namespace orvex
