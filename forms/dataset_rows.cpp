/*
 * Presents an open dataset as rows for listings and exports, translating the db layer's field
 * types and descriptions into the row source's own.
 */
#include "forms/dataset_rows.h"

namespace orvex {

FieldKind KindOf(db::FieldType type) {
  using db::FieldType;
  switch (type) {
    case FieldType::String: return FieldKind::String;
    case FieldType::SmallInt: return FieldKind::SmallInt;
    case FieldType::Integer: return FieldKind::Integer;
    case FieldType::LargeInt: return FieldKind::LargeInt;
    case FieldType::Float: return FieldKind::Float;
    case FieldType::Currency: return FieldKind::Currency;
    case FieldType::BCD: return FieldKind::BCD;
    case FieldType::Date: return FieldKind::Date;
    case FieldType::Time: return FieldKind::Time;
    case FieldType::DateTime: return FieldKind::DateTime;
    case FieldType::Boolean: return FieldKind::Boolean;
    case FieldType::Memo: return FieldKind::Memo;
    case FieldType::Blob: return FieldKind::Blob;
    // Unknown is listed rather than covered by a default, so a compiler can warn when a new field
    // type has no case.
    case FieldType::Unknown: break;
  }
  return FieldKind::Other;
}

// Read again on each call: the dataset may have been reopened with other
// fields or labels since.
const FieldInfo& DatasetRows::Field(int index) const {
  // The returned reference points into this cache: a later call for the same index overwrites it,
  // and a changed field count may move it.
  if (info_.size() != size_t(dataset_.FieldCount())) info_.resize(size_t(dataset_.FieldCount()));
  db::Field& f = dataset_.Fields(index);
  FieldInfo& i = info_.at(size_t(index));
  i.name = f.FieldName();
  i.displayLabel = f.DisplayLabel;
  i.kind = KindOf(f.DataType());
  i.displayWidth = f.Size();
  return i;
}

}  // namespace orvex
