/*
 * Opens and empties a dataset from field definitions kept in code. The definitions can change only
 * while it is closed, and both operations pass the same list to BeginOpen and EndOpen.
 */
#include "platform/db/memory_dataset.h"

#include "platform/base/text.h"

namespace orvex::db {

void MemoryDataset::AddFieldDef(const std::string& name, FieldType type, int size) {
  if (Active()) throw EDatabaseError(MessagePrefix() + "Cannot perform this operation on an open dataset");
  for (const auto& d : fieldDefs_)
    if (SameText(d.name, name)) throw EDatabaseError(MessagePrefix() + "Duplicate field name '" + name + "'");
  fieldDefs_.push_back({name, type, size});
}

void MemoryDataset::ClearFieldDefs() {
  if (Active()) throw EDatabaseError(MessagePrefix() + "Cannot perform this operation on an open dataset");
  fieldDefs_.clear();
}

void MemoryDataset::Open() {
  if (Active()) return;
  if (fieldDefs_.empty()) throw EDatabaseError(MessagePrefix() + "Field definitions missing");
  if (BeforeOpen) BeforeOpen(*this);
  BeginOpen(fieldDefs_);
  EndOpen();
  Opened();
}

void MemoryDataset::EmptyDataSet() {
  CheckBrowseMode();
  // The old records go before the fields are set up again; BeforeOpen is not called, as the
  // dataset counts as staying open.
  Discard();
  BeginOpen(fieldDefs_);
  EndOpen();
  DataChanged(nullptr);
}

}  // namespace orvex::db
