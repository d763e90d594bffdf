#pragma once
// The update object of a cached-update dataset (TUpdateSQL).
#include <map>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/dataset.h"
#include "platform/db/stringlist.h"

namespace orvex::db {

// Insert, modify and delete statements of a cached-update dataset. Their
// parameters take the field of the same name (the new value) or, named
// OLD_<field>, the field's old value. A statement that is only comments does
// nothing.
class UpdateSQL {
public:
  StringList& InsertSQL() { return insertSQL_; }
  StringList& ModifySQL() { return modifySQL_; }
  StringList& DeleteSQL() { return deleteSQL_; }
  StringList& SQL(UpdateKind kind);

  // The dataset's current record.
  void Apply(UpdateKind kind);

  std::string Name;
  // Parameters that take a field of another name (upper-case parameter name
  // to field name), for fields no bind name can spell, such as "Preço
  // Anterior"; OLD_ followed by such a parameter takes that field's old value.
  std::map<std::string, std::string> ParamFields;

private:
  friend class Dataset;
  void ApplyValues(UpdateKind kind, Dataset& dataset, const std::vector<orvex::Variant>& values,
                   const std::vector<orvex::Variant>& oldValues);
  StringList insertSQL_, modifySQL_, deleteSQL_;

public:
  Dataset* DataSet = nullptr;  // set by Dataset::SetUpdateObject
};

// True when the text holds nothing but blanks and comments.
bool IsCommentOnly(const std::string& sql);

}  // namespace orvex::db
