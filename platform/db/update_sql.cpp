/*
 * Runs the insert, modify or delete statement that carries one record's change to the database.
 * Apply takes the new and old values from the dataset's current record, and ApplyValues copies the
 * chosen SQL into a temporary Query, fills its parameters from those values by field name and
 * executes it. For a modify or delete, an UPDATE or DELETE that touches no row raises an error.
 */
#include "platform/db/update_sql.h"

#include <cctype>

#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/detail/row_storage.h"
#include "platform/db/query.h"

namespace orvex::db {

using orvex::Variant;

StringList& UpdateSQL::SQL(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Insert: return insertSQL_;
    case UpdateKind::Delete: return deleteSQL_;
    case UpdateKind::Modify: break;
  }
  return modifySQL_;
}

void UpdateSQL::Apply(UpdateKind kind) {
  if (!DataSet) throw EDatabaseError("UpdateSQL " + Name + ": no dataset");
  auto* r = DataSet->Current();
  if (!r) throw EDatabaseError("UpdateSQL " + Name + ": no current record");
  DataSet->Unpack(*r);
  // Old values come from the record's saved original, else from the edit backup, else from the
  // current values.
  std::vector<Variant> old = r->Values().original ? *r->Values().original
                             : (DataSet->rows_->editBackup ? DataSet->rows_->editBackup->Values().values : r->Values().values);
  ApplyValues(kind, *DataSet, r->Values().values, old);
}

void UpdateSQL::ApplyValues(UpdateKind kind, Dataset& dataset, const std::vector<Variant>& values,
                            const std::vector<Variant>& oldValues) {
  const StringList& lines = SQL(kind);
  std::string text = lines.Text();
  // Returns before the database is looked up, so a comment-only statement needs none.
  if (IsCommentOnly(text)) return;
  Database* db = dataset.DatabaseForUpdates();
  if (!db) throw EDatabaseError(dataset.MessagePrefix() + "no database for the update statements");
  Query q;
  q.SetDatabaseName(db->DatabaseName());
  q.SQL().Assign(lines);
  for (int i = 0; i < q.Params().Count(); ++i) {
    Param& p = q.Params().Items(i);
    std::string name = p.Name();
    bool old = StartsText("OLD_", name);
    std::string campo = old ? name.substr(4) : name;
    if (auto a = ParamFields.find(UpperCase(campo)); a != ParamFields.end()) campo = a->second;
    Field* f = dataset.FindField(campo);
    // With no field CODE, the parameter OLD_CODE may still name a field that is itself called
    // OLD_CODE, which then gives its new value.
    if (!f && old) {
      old = false;
      f = dataset.FindField(name);
    }
    if (!f) continue;  // left unbound: the statement names a value we do not have
    const Variant& v = (old ? oldValues : values)[static_cast<size_t>(f->Index())];
    p.SetDataType(f->DataType() == FieldType::Unknown ? FieldType::Unknown : f->DataType());
    p.SetValue(v.IsEmpty() ? Variant::Null() : v);
  }
  q.ExecSQL();
  // Only text that starts with UPDATE or DELETE is held to a row count; a block starting with
  // BEGIN is not.
  std::string head = UpperCase(TrimLeft(text).substr(0, 6));
  if ((kind == UpdateKind::Modify || kind == UpdateKind::Delete) &&
      (head == "UPDATE" || head == "DELETE") && q.RowsAffected() == 0)
    throw EDatabaseError(dataset.MessagePrefix() + "Update failed");
}

bool IsCommentOnly(const std::string& sql) {
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n' && sql[i] != '\r') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      auto e = sql.find("*/", i + 2);
      // An unclosed comment runs to the end of the text, so nothing is left to execute.
      if (e == std::string::npos) return true;
      i = e + 2;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace orvex::db
