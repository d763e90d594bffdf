/*
 * Turns a row source into semicolon-terminated text, built whole in memory before the output file
 * is opened, so an exception while reading the rows leaves an existing file as it was. Titles and
 * values go through the same field routine.
 */
#include "platform/export/csv_writer.h"

#include <fstream>

#include "platform/base/exception.h"

namespace orvex::exporting {

std::string CsvField(const std::string& value) {
  std::string out;
  bool lineBreak = false;
  for (char c : value) {
    if (c == ';') continue;
    if (c == '\r' || c == '\n') lineBreak = true;
    out.push_back(c);
  }
  if (lineBreak) {
    std::string quoted = "\"";
    for (char c : out) {
      if (c == '"') quoted.push_back('"');
      quoted.push_back(c);
    }
    quoted.push_back('"');
    out = std::move(quoted);
  }
  return out + ";";
}

void WriteCsv(const std::filesystem::path& path, const std::vector<ExportColumn>& columns,
              RowSource& rows) {
  std::string text = "\xEF\xBB\xBF";
  for (const ExportColumn& c : columns) text += CsvField(c.title);
  text += "\r\n";
  // The walk leaves the cursor past the last row; a caller that reads the source again must call
  // First.
  for (; !rows.Eof(); rows.Next()) {
    for (const ExportColumn& c : columns) text += CsvField(rows.Text(c.field));
    text += "\r\n";
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw Exception("Não foi possível criar o arquivo " + path.string());
  f.write(text.data(), std::streamsize(text.size()));
  if (!f) throw Exception("Erro ao gravar o arquivo " + path.string());
}

}  // namespace orvex::exporting
