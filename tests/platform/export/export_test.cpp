// Files written here are read back by independent readers (xlrd, openpyxl).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/export/compound_file.h"
#include "platform/export/csv_writer.h"
#include "platform/export/sheet_writer.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::exporting;

namespace {

// The folder is a function-local static, made on the first call and shared by every test in the
// process. Two calls with one name give the same path, so each test picks its own file name, while
// check.py is overwritten by each Python run.
std::filesystem::path TempFile(const std::string& name) {
  static const orvex::testing::TempFolder folder;
  return folder.Path() / name;
}

// Runs a python script (given on stdin through a file) and returns its output.
std::string Python(const std::string& script, const std::filesystem::path& file) {
  auto scriptPath = TempFile("check.py");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before popen starts the interpreter. A named stream still open at that point could
  // leave Python reading a partial file.
  std::ofstream(scriptPath) << script;
  // Folding stderr into stdout puts a Python traceback in the returned text. The exit status is
  // not looked at, so a failing script shows up only as a mismatch in the caller's comparison.
  std::string cmd = std::string(ORVEX_PYTHON) + " " + scriptPath.string() + " " + file.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  EXPECT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string ReadBytes(const std::filesystem::path& p) {
  // Binary mode keeps the byte order mark and the \r\n pairs exactly as written, which the CSV
  // comparison depends on.
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Order lines of every kind the exports meet, a null among them.
MemoryRows Orders() {
  MemoryRows rows({{"PEDIDO", "Pedido", FieldKind::Integer},
                   {"CLIENTE", "Cliente", FieldKind::String},
                   {"VALOR", "Valor", FieldKind::Float},
                   {"EMISSAO", "Emissão", FieldKind::Date},
                   {"ALTERADO", "Alterado", FieldKind::DateTime},
                   {"ATIVO", "Ativo", FieldKind::Boolean}});
  // A date and a time of day add up to one value, so EMISSAO and ALTERADO share a day and differ
  // only in the 13:45:30 part.
  rows.AddRow({Variant(1041), Variant("Açougue São João"), Variant(1234.5),
               Variant::FromDate(EncodeDate(2026, 12, 15)),
               Variant::FromDate(EncodeDate(2026, 12, 15) + EncodeTime(13, 45, 30, 0)), Variant(true)});
  // Nulls fall in a text and a date column, and ALTERADO holds midnight, so a DateTime without a
  // time part is covered too.
  rows.AddRow({Variant(1042), Variant::Null(), Variant(-0.25), Variant::Null(),
               Variant::FromDate(EncodeDate(1999, 1, 31)), Variant(false)});
  return rows;
}

// Prints one line for the sheet, then one per row with each cell as ctype:value. Dates are decoded
// with the workbook's own datemode, so the expected text holds calendar fields and not raw serial
// numbers.
const char* kXlrdDump = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(0)
print(b.nsheets, s.name, s.nrows, s.ncols)
for r in range(s.nrows):
    out = []
    for c in range(s.ncols):
        cell = s.cell(r, c)
        v = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            v = xlrd.xldate_as_tuple(v, b.datemode)
        out.append('%d:%r' % (cell.ctype, v))
    print(' '.join(out))
)";

}  // namespace

TEST(XlsExport, CellsAndTypesReadBackByXlrd) {
  auto path = TempFile("orders.xls");
  MemoryRows rows = Orders();
  auto w = NewXlsWriter(path, "Relatório");
  ExportTable(*w, AllColumns(rows), rows, {true, true, true});
  w->Close();
  // ctype 1 text, 2 number, 3 date, 4 boolean, 0 empty.
  EXPECT_EQ(Python(kXlrdDump, path),
            "1 Relatório 3 6\n"
            "1:'Pedido' 1:'Cliente' 1:'Valor' 1:'Emissão' 1:'Alterado' 1:'Ativo'\n"
            "2:1041.0 1:'Açougue São João' 2:1234.5 3:(2026, 12, 15, 0, 0, 0) "
            "3:(2026, 12, 15, 13, 45, 30) 4:1\n"
            "2:1042.0 0:'' 2:-0.25 0:'' 3:(1999, 1, 31, 0, 0, 0) 4:0\n");
}

TEST(XlsExport, ManyAndLongStringsSpanContinueRecords) {
  // More than one SST record's worth of distinct strings, one of them longer
  // than a whole record, and repeated strings that share one SST entry.
  MemoryRows rows({{"T", "Texto", FieldKind::String}});
  const int n = 3000;
  // i % 2000 gives 2000 distinct texts, and rows 2000 to 2999 repeat the first 1000. In the sheet
  // the heading takes row 0, so row 2001 must read "linha 0 ção" again.
  for (int i = 0; i < n; ++i) rows.AddRow({Variant("linha " + std::to_string(i % 2000) + " ção")});
  std::string longText(9000, 'x');
  // The distinct ending shows that the tail survives the record breaks: 9000 + 3 = 9003
  // characters.
  longText += "fim";
  rows.AddRow({Variant(longText)});
  auto path = TempFile("strings.xls");
  auto w = NewXlsWriter(path, "Planilha1");
  ExportTable(*w, AllColumns(rows), rows);
  w->Close();
  const char* script = R"(
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
bad = [r for r in range(1, 3001) if s.cell_value(r, 0) != 'linha %d ção' % ((r - 1) % 2000)]
last = s.cell_value(3001, 0)
print(s.nrows, len(bad), len(last), last[-3:])
)";
  EXPECT_EQ(Python(script, path), "3002 0 9003 fim\n");
}

TEST(XlsExport, RefusesCellsBeyondTheFormat) {
  auto w = NewXlsWriter(TempFile("big.xls"), "S");
  // Indexes count from zero, so 65536 and 256 are the first row and column outside the sheet and
  // 65535, 255 is its last cell.
  EXPECT_THROW(w->WriteNumber(65536, 0, 1), Exception);
  EXPECT_THROW(w->WriteNumber(0, 256, 1), Exception);
  EXPECT_NO_THROW(w->WriteNumber(65535, 255, 1));
}

TEST(CompoundFile, LargeStreamNeedsDifatSectors) {
  // Over 109 FAT sectors (about 7 MB) the FAT list continues in DIFAT sectors.
  std::vector<uint8_t> data(8 * 1024 * 1024 + 123);
  // i * 7 alone repeats every 256 bytes, which would make all 512-byte sectors alike and hide a
  // wrong sector order. The i / 511 term shifts the pattern so that neighbouring sectors differ.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 7 + i / 511) & 0xFF);
  auto path = TempFile("big.cfb");
  WriteCompoundFile(path, {{u"Workbook", data}});
  const char* script = R"(
import sys, hashlib
from xlrd import compdoc
d = compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=open('/dev/null', 'w'))
s = d.get_named_stream('Workbook')
print(len(s), hashlib.sha1(s).hexdigest())
)";
  // Python rebuilds the same bytes from the formula, so the two must change together. The path
  // argument is ignored by this script.
  std::string expected = Python(R"(
import sys
import hashlib
d = bytes(((i * 7 + i // 511) & 0xFF) for i in range(8 * 1024 * 1024 + 123))
print(len(d), hashlib.sha1(d).hexdigest())
)", path);
  // Checking the length first (8 * 1024 * 1024 + 123 = 8388731) keeps two identical Python error
  // messages from passing as equal results.
  EXPECT_EQ(expected.substr(0, 8), "8388731 ");
  EXPECT_EQ(Python(script, path), expected);
}

TEST(XlsxExport, CellsAndTypesReadBackByOpenpyxl) {
  auto path = TempFile("orders.xlsx");
  MemoryRows rows = Orders();
  auto w = NewXlsxWriter(path, "Relatório");
  ExportTable(*w, AllColumns(rows), rows, {true, true, true});
  w->Close();
  const char* script = R"(
import sys, openpyxl
b = openpyxl.load_workbook(sys.argv[1])
s = b.worksheets[0]
print(b.sheetnames, s.max_row, s.max_column, s.cell(1, 1).font.b)
for row in s.iter_rows():
    print(' '.join('%s:%r' % (type(c.value).__name__, c.value) for c in row))
)";
  // A date without a time comes back as a datetime at midnight, and a null as None. The final True
  // on the first line is the bold font of the first heading cell.
  EXPECT_EQ(Python(script, path),
            "['Relatório'] 3 6 True\n"
            "str:'Pedido' str:'Cliente' str:'Valor' str:'Emissão' str:'Alterado' str:'Ativo'\n"
            "int:1041 str:'Açougue São João' float:1234.5 "
            "datetime:datetime.datetime(2026, 12, 15, 0, 0) "
            "datetime:datetime.datetime(2026, 12, 15, 13, 45, 30) bool:True\n"
            "int:1042 NoneType:None float:-0.25 NoneType:None "
            "datetime:datetime.datetime(1999, 1, 31, 0, 0) bool:False\n");
}

TEST(XlsxExport, FromCurrentRowWhenAsked) {
  auto path = TempFile("current.xlsx");
  MemoryRows rows = Orders();
  // Positions count from zero, so the export starts at order 1042 and 1041 must be absent.
  rows.SetPosition(1);
  auto w = NewXlsxWriter(path, "S");
  ExportTable(*w, {{0, "Pedido", 12}}, rows, {true, false, false});
  w->Close();
  const char* script = R"(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print([c.value for c in s['A']], s.column_dimensions['A'].width > 11)
)";
  EXPECT_EQ(Python(script, path), "['Pedido', 1042] True\n");
}

TEST(CsvExport, SemicolonsDroppedAndLineBreaksQuoted) {
  MemoryRows rows({{"A", "Código", FieldKind::Integer}, {"B", "Obs; nota", FieldKind::Memo}});
  rows.AddRow({Variant(7), Variant("a;b")});
  rows.AddRow({Variant(8), Variant("linha 1\r\nlinha \"2\"")});
  rows.AddRow({Variant::Null(), Variant("")});
  auto path = TempFile("x.csv");
  rows.SetPosition(0);
  WriteCsv(path, {{0, "Código"}, {1, "Obs; nota"}}, rows);
  // The byte order mark is a separate literal because C is a hex digit and would be read as part
  // of the \xBF escape. Each field, the last included, is followed by a semicolon, and null and
  // empty text both come out as nothing.
  EXPECT_EQ(ReadBytes(path),
            "\xEF\xBB\xBF" "Código;Obs nota;\r\n"
            "7;ab;\r\n"
            "8;\"linha 1\r\nlinha \"\"2\"\"\";\r\n"
            ";;\r\n");
  // And a CSV reader keeps the broken value in one field of one row.
  const char* script = R"(
import sys, csv
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), delimiter=';'))
print(len(rows), repr(rows[2][1]))
)";
  // Four rows are the heading and three records; a line break taken as a record end would give
  // more.
  EXPECT_EQ(Python(script, path), "4 'linha 1\\r\\nlinha \"2\"'\n");
}

TEST(XlsxExport, OverlongTextIsCutToTheCellLimit) {
  // 40000 two-byte letters: over the 32767-character limit of a cell.
  std::string text;
  // The text is 80000 bytes long, so a limit counted in bytes would keep only 16383 whole letters
  // and split the next. Length 32767 with a single distinct character rules out both.
  for (int i = 0; i < 40000; ++i) text += "é";
  for (bool xls : {false, true}) {
    auto path = TempFile(xls ? "long.xls" : "long.xlsx");
    auto w = xls ? NewXlsWriter(path, "S") : NewXlsxWriter(path, "S");
    w->WriteText(0, 0, text, false);
    w->Close();
    const char* script = xls ? R"(
import sys, xlrd
v = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell_value(0, 0)
print(len(v), set(v))
)" : R"(
import sys, openpyxl
v = openpyxl.load_workbook(sys.argv[1]).worksheets[0].cell(1, 1).value
print(len(v), set(v))
)";
    EXPECT_EQ(Python(script, path), "32767 {'é'}\n") << xls;
  }
}
