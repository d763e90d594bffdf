#pragma once
// A dataset of the db layer seen as the rows a listing or an export walks.
#include <vector>

#include "platform/db/query.h"
#include "platform/export/row_source.h"

namespace orvex {

FieldKind KindOf(db::FieldType type);

class DatasetRows : public RowSource {
public:
  explicit DatasetRows(db::Dataset& dataset) : dataset_(dataset) {}
  db::Dataset& DataSet() const { return dataset_; }

  int FieldCount() const override { return dataset_.FieldCount(); }
  const FieldInfo& Field(int index) const override;
  void First() override { dataset_.First(); }
  bool Eof() const override { return !dataset_.Active() || dataset_.Eof(); }
  void Next() override { dataset_.Next(); }
  CellValue Value(int index) const override { return dataset_.Fields(index).Value(); }
  std::string Text(int index) const override { return dataset_.Fields(index).AsString(); }

private:
  db::Dataset& dataset_;
  mutable std::vector<FieldInfo> info_;
};

}  // namespace orvex
