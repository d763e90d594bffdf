/*
 * Walks a row source into a sheet writer, choosing for each cell a number, date, boolean or text
 * call from the field's kind and the type of value actually stored. Columns are placed by their
 * position in the column list, not by field index, so a caller can reorder or omit fields.
 */
#include "platform/export/sheet_writer.h"

namespace orvex::exporting {

std::vector<ExportColumn> AllColumns(const RowSource& rows) {
  std::vector<ExportColumn> out;
  for (int i = 0; i < rows.FieldCount(); ++i) out.push_back({i, rows.Field(i).Title(), 0});
  return out;
}

void ExportTable(SheetWriter& writer, const std::vector<ExportColumn>& columns,
                 RowSource& rows, const ExportOptions& options) {
  int r = 0;
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].widthChars > 0) writer.SetColumnWidth(int(c), columns[c].widthChars);
  if (options.header) {
    for (size_t c = 0; c < columns.size(); ++c)
      writer.WriteText(r, int(c), columns[c].title, options.boldHeader);
    ++r;
  }
  if (options.fromFirst) rows.First();
  // The first record lands on row 1 when a header was written and on row 0 otherwise.
  for (; !rows.Eof(); rows.Next(), ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      const int f = columns[c].field;
      const FieldKind kind = rows.Field(f).kind;
      CellValue v = rows.Value(f);
      if (v.IsNullOrEmpty()) continue;
      const bool numeric = IsNumberValue(v);
      // Both tests are needed: text stored in an integer field fails the second and goes out
      // through WriteText.
      if ((IsIntegerKind(kind) || IsFloatKind(kind)) && numeric) {
        writer.WriteNumber(r, int(c), v.AsFloat());
      } else if (IsDateKind(kind) && numeric) {
        DateStyle style = kind == FieldKind::Date   ? DateStyle::Date
                          : kind == FieldKind::Time ? DateStyle::Time
                                                    : DateStyle::DateTime;
        writer.WriteDate(r, int(c), v.AsFloat(), style);
      } else if (kind == FieldKind::Boolean && v.Type() == VarType::Boolean) {
        writer.WriteBool(r, int(c), v.AsBoolean());
      } else {
        writer.WriteText(r, int(c), rows.Text(f), false);
      }
    }
  }
}

}  // namespace orvex::exporting
