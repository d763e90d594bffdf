#pragma once
// A dataset with no database behind it: the fields are defined in code and
// the program appends the records (a search window's results, an approval
// dialog's list). It browses, filters, locates and feeds grids like any
// other; edits and cached updates stay in memory.
#include <string>
#include <vector>

#include "platform/db/dataset.h"

namespace orvex::db {

class MemoryDataset : public Dataset {
public:
  // Fields to make at the next open, in order; `size` is a text's width.
  void AddFieldDef(const std::string& name, FieldType type, int size = 0);
  const std::vector<ColumnInfo>& FieldDefs() const { return fieldDefs_; }
  void ClearFieldDefs();

  // Opens with no records and the defined fields (Open does the same).
  void CreateDataSet() { Open(); }
  void Open() override;
  // Removes every record and stays open.
  void EmptyDataSet();

  bool CanModify() const override { return true; }

protected:
  bool FetchRow(std::vector<orvex::Variant>&) override { return false; }
  // The records are the data: a posted change has nowhere else to go.
  void ApplyRecord(UpdateKind, const detail::Record&) override {}

private:
  std::vector<ColumnInfo> fieldDefs_;
};

}  // namespace orvex::db
