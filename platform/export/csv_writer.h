#pragma once
// Semicolon-terminated text export: every field is followed by ";", any ";"
// inside a value is dropped, lines end in CR LF, the file is UTF-8 with a
// byte-order mark. A value holding a line break is quoted (inner quotes
// doubled), so that a reader keeps it in one field instead of breaking the row.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/export/sheet_writer.h"

namespace orvex::exporting {

std::string CsvField(const std::string& value);

// Header line of the titles, then one line per record from the source's
// current row to its end.
void WriteCsv(const std::filesystem::path& path, const std::vector<ExportColumn>& columns,
              RowSource& rows);

}  // namespace orvex::exporting
