#pragma once
// One worksheet written cell by cell; the XLSX and XLS files implement it, and
// the table export walks a row source into it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/export/row_source.h"

namespace orvex::exporting {

enum class DateStyle { Date, Time, DateTime };

class SheetWriter {
public:
  virtual ~SheetWriter() = default;
  // Width in characters of the default font.
  virtual void SetColumnWidth(int col, double chars) = 0;
  virtual void WriteText(int row, int col, const std::string& utf8, bool bold) = 0;
  virtual void WriteNumber(int row, int col, double value) = 0;
  virtual void WriteDate(int row, int col, TDateTime value, DateStyle style) = 0;
  virtual void WriteBool(int row, int col, bool value) = 0;
  // Writes the file; nothing is on disk before.
  virtual void Close() = 0;
};

std::unique_ptr<SheetWriter> NewXlsxWriter(const std::filesystem::path& path,
                                           const std::string& sheetName);
std::unique_ptr<SheetWriter> NewXlsWriter(const std::filesystem::path& path,
                                          const std::string& sheetName);

// A column of an exported table.
struct ExportColumn {
  int field = -1;           // index in the row source
  std::string title;        // header text
  double widthChars = 0;    // 0: leave the sheet's default
};

struct ExportOptions {
  bool header = true;
  bool boldHeader = false;
  bool fromFirst = true;    // false: from the source's current row
};

// Header row, then one row per record: integer fields as numbers, float
// fields as numbers, date fields as dates, booleans as booleans, everything
// else as its display text. Null cells stay empty.
void ExportTable(SheetWriter& writer, const std::vector<ExportColumn>& columns,
                 RowSource& rows, const ExportOptions& options = {});

// Every field of the source, titled by its display label.
std::vector<ExportColumn> AllColumns(const RowSource& rows);

}  // namespace orvex::exporting
