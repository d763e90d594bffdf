/*
 * Tests the exports that write rows or a report to Excel, CSV and PDF files, and the questions
 * they ask on the way. A test fills in-memory rows, queues the answers of the scripted dialogs,
 * calls an export and reads the file back: workbooks through Python's xlrd and openpyxl, CSV and
 * PDF as raw bytes. The program that would open a spreadsheet is replaced by a recorder in the
 * fixture. Answers are taken in the order they were queued, and teardown checks that none is left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>

#include "platform/ui/application.h"

#include "forms/relatorio_exportacao.h"
#include "forms/relatorio_salvar.h"
#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::ui;

namespace {

void EnsureQtApp() { ui::EnsureQtApplication(); }

std::filesystem::path Dir() {
  static const orvex::testing::TempFolder folder;
  return folder.Path();
}

// Removes a file left under that name, so an export does not ask about overwriting unless the test
// itself creates the file first.
std::string Fresh(const std::string& name) {
  auto p = Dir() / name;
  std::filesystem::remove(p);
  return p.string();
}

std::string ReadFile(const std::string& p) {
  // Binary mode keeps carriage returns and the byte order mark as they are in the file.
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Debian's python3 carries the readers (a pyenv python3 on PATH would not).
std::string Python(const std::string& script, const std::string& file) {
  std::string py = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  auto scriptPath = Dir() / "check.py";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(scriptPath) << script;
  std::string out;
  FILE* p = popen((py + " " + scriptPath.string() + " " + file + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

MemoryRows Pedidos() {
  MemoryRows rows({{"NUMERO", "Número", FieldKind::Integer},
                   {"CLIENTE", "Cliente", FieldKind::String},
                   {"VALOR", "Valor", FieldKind::Currency},
                   {"EMISSAO", "Emissão", FieldKind::Date}});
  rows.AddRow({Variant(10), Variant("Frigorífico Sul"), Variant(Currency::FromDouble(99.9)),
               Variant::FromDate(EncodeDate(2026, 3, 1))});
  // The edge cases sit in this row: a null amount, which must not turn into 0, and a semicolon in
  // the text, which is also the CSV separator.
  rows.AddRow({Variant(11), Variant("Casa; de carnes"), Variant::Null(),
               Variant::FromDate(EncodeDate(2026, 3, 2))});
  return rows;
}

// Prints the Python type with each value, so the number 10 (int:10) cannot pass for the text
// (str:'10').
const char* kOpenpyxl = R"(
import sys, openpyxl
b = openpyxl.load_workbook(sys.argv[1])
s = b.worksheets[0]
print(b.sheetnames)
for row in s.iter_rows():
    print(' '.join('%s:%r' % (type(c.value).__name__, c.value) for c in row))
)";

class Exportacao : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQtApp();
    // Records the path and reports success or failure as openerWorks says. It holds this fixture's
    // address, so TearDown has to remove it before the fixture is gone.
    SetSpreadsheetOpener([this](const std::string& p) {
      opened.push_back(p);
      return openerWorks;
    });
  }
  void TearDown() override {
    SetSpreadsheetOpener({});
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(files.Pending(), 0u);
  }
  ScriptedDialogs dialogs;
  ScopedDialogService scopedDialogs{dialogs};
  ScriptedSaveDialogs files;
  ScopedSaveDialogService scopedFiles{files};
  std::vector<std::string> opened;
  bool openerWorks = true;
};

}  // namespace

TEST_F(Exportacao, SelecionaArquivo) {
  const std::string existente = Fresh("existe.xlsx");
  std::ofstream(existente) << "x";
  // Cancelled gives an empty name; the existing file refused with No also gives an empty name;
  // with Yes it gives the path; a new name passes without a question. So four calls need only two
  // dialog answers.
  files.Answer(std::nullopt).Answer(existente).Answer(existente).Answer(Dir().string() + "/novo.xls");
  dialogs.Expect("Arquivo já existe. Deseja substituí-lo?", mrNo)
      .Expect("Arquivo já existe. Deseja substituí-lo?", mrYes);
  EXPECT_EQ(SelecionaArquivoExportacao(), "");
  EXPECT_EQ(SelecionaArquivoExportacao(), "");
  EXPECT_EQ(SelecionaArquivoExportacao(), existente);
  EXPECT_EQ(SelecionaArquivoExportacao(), Dir().string() + "/novo.xls");
  ASSERT_EQ(files.Shown().size(), 4u);
  EXPECT_EQ(files.Shown()[0].title, "Exportar dados do grid");
  EXPECT_EQ(files.Shown()[0].filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
  EXPECT_EQ(dialogs.Shown()[0].type, MsgDlgType::Confirmation);
  EXPECT_EQ(dialogs.Shown()[0].buttons, mbYesNo);
}

TEST_F(Exportacao, GridToXlsAndXlsxByExtension) {
  MemoryRows rows = Pedidos();
  rows.SetPosition(1);  // every record, not only from the current one
  std::vector<ColunaGrid> colunas = {{"Nº", "NUMERO", 50}, {"Oculta", "CLIENTE", 90, false},
                                     {"Valor R$", "VALOR", 70}, {"Data", "EMISSAO", 70}};
  // The upper-case XLS checks that the format is chosen whatever the case of the extension.
  const std::string xls = Fresh("grid.XLS"), xlsx = Fresh("grid.xlsx");
  files.Answer(xls).Answer(xlsx);
  dialogs.Expect("Exportação do grid concluída.").Expect("Exportação do grid concluída.");
  ExportaGridExcel(rows, colunas);
  ExportaGridExcel(rows, colunas);
  // xlrd gives a type with each cell: 0 empty, 1 text, 2 number, 3 date. The null amount is
  // therefore an empty cell and the dates are real dates, not text.
  EXPECT_EQ(Python(R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(0)
for r in range(s.nrows):
    print([(c.ctype, xlrd.xldate_as_tuple(c.value, 0)[:3] if c.ctype == 3 else c.value) for c in s.row(r)])
)", xls),
            "[(1, 'Nº'), (1, 'Valor R$'), (1, 'Data')]\n"
            "[(2, 10.0), (2, 99.9), (3, (2026, 3, 1))]\n"
            "[(2, 11.0), (0, ''), (3, (2026, 3, 2))]\n");
  EXPECT_EQ(Python(kOpenpyxl, xlsx),
            "['Planilha1']\n"
            "str:'Nº' str:'Valor R$' str:'Data'\n"
            "int:10 float:99.9 datetime:datetime.datetime(2026, 3, 1, 0, 0)\n"
            "int:11 NoneType:None datetime:datetime.datetime(2026, 3, 2, 0, 0)\n");
}

TEST_F(Exportacao, GridNameWithoutExtensionIsRefused) {
  MemoryRows rows = Pedidos();
  const std::string sem = Fresh("dados");
  std::filesystem::remove(sem + ".Null");
  files.Answer(sem).Answer(std::nullopt);
  EXPECT_EQ(orvex::testing::ErrorText([&] { ExportaGridExcel(rows, {{"Nº", "NUMERO", 50}}); }),
            "Extensão de arquivo não suportada!");
  EXPECT_FALSE(std::filesystem::exists(sem + ".Null"));
  ExportaGridExcel(rows, {{"Nº", "NUMERO", 50}});  // cancelled: nothing, no message
}

TEST_F(Exportacao, Excel2AllFieldsThenOffersToOpen) {
  MemoryRows rows = Pedidos();
  const std::string path = Fresh("relatorio.xlsx");
  auto question = [&](int answer) {
    // answer is captured by value because the returned function runs later, when question has
    // already returned.
    return [answer](const DialogRequest& r) {
      EXPECT_EQ(r.text, "Exportação concluída! \r\nDeseja visualizar a planilha?");
      EXPECT_EQ(r.caption, ".:: Processo Concluído ::.");
      EXPECT_EQ(r.flags, MB_YESNO | MB_ICONQUESTION);
      return answer;
    };
  };
  dialogs.ExpectCall(question(IDYES));
  exportar_excel2(rows, path);
  EXPECT_EQ(opened, std::vector<std::string>{path});
  EXPECT_EQ(Python(kOpenpyxl, path),
            "['Relatório']\n"
            "str:'Número' str:'Cliente' str:'Valor' str:'Emissão'\n"
            "int:10 str:'Frigorífico Sul' float:99.9 datetime:datetime.datetime(2026, 3, 1, 0, 0)\n"
            "int:11 str:'Casa; de carnes' NoneType:None datetime:datetime.datetime(2026, 3, 2, 0, 0)\n");

  // No program takes the file: the warning.
  openerWorks = false;
  dialogs.ExpectCall(question(IDYES))
      .Expect("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!");
  // The file is there from the first export and is replaced without an overwrite question, unlike
  // in exportar_excel.
  exportar_excel2(rows, path);
  EXPECT_EQ(dialogs.Shown().back().caption, ".:: Advertência ::.");

  // No: not opened. A file that cannot be written: the information.
  dialogs.ExpectCall(question(IDNO));
  exportar_excel2(rows, path);
  EXPECT_EQ(opened.size(), 2u);
  dialogs.Expect("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
  // The folder does not exist, so writing fails; the caller gets one message and no question or
  // exception.
  exportar_excel2(rows, (Dir() / "nao_existe" / "x.xlsx").string());
}

TEST_F(Exportacao, Excel2FilteredByDisplayNames) {
  MemoryRows rows = Pedidos();
  const std::string path = Fresh("filtro.xlsx");
  dialogs.Expect("Exportação concluída! \r\nDeseja visualizar a planilha?", IDNO);
  // "Cliente" is not between commas, "Emiss" is only part of a name.
  exportar_excel_filtro_fields(rows, ",Emissão,Número,Client,", path);
  // Columns keep the order of the fields, not of the list: Emissão is listed first but written
  // second.
  EXPECT_EQ(Python(kOpenpyxl, path),
            "['Relatório']\n"
            "str:'Número' str:'Emissão'\n"
            "int:10 datetime:datetime.datetime(2026, 3, 1, 0, 0)\n"
            "int:11 datetime:datetime.datetime(2026, 3, 2, 0, 0)\n");
}

TEST_F(Exportacao, CsvOfTheJsonFieldsFromTheCurrentRecord) {
  MemoryRows rows = Pedidos();
  rows.SetPosition(1);
  const std::string path = Fresh("dados.csv");
  // Field names must match in case, so the entry cliente adds no column; columns follow the JSON
  // order. Rows start at the current record, so only the one with 11 is written.
  exportar_csv_filtro_fields(rows, path,
                             R"([{"campo":"CLIENTE","descricao":"Cliente"},)"
                             R"({"campo":"cliente","descricao":"não confere"},)"
                             R"({"campo":"NUMERO","descricao":"Pedido"}])");
  // The literal is split after \xBF because C is a hex digit and would be read as part of the
  // escape. The semicolon inside the client's name is dropped, and each line ends with a
  // separator.
  EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF" "Cliente;Pedido;\r\nCasa de carnes;11;\r\n");

  const std::string erro =
      orvex::testing::ErrorText([&] { exportar_csv_filtro_fields(rows, path, R"([{"campo":"NUMERO"}])"); });
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(erro.rfind("Erro ao Gerar Arquivo!\r", 0), 0u) << erro;
  EXPECT_NE(erro.find("descricao"), std::string::npos);
  EXPECT_THROW(exportar_csv_filtro_fields(rows, path, "não é json"), Exception);
}

TEST_F(Exportacao, ExcelFromTextsWithWidths) {
  MemoryRows rows({{"A", "Código do cliente", FieldKind::String},
                   {"B", "B", FieldKind::String},
                   {"C", "C", FieldKind::String}});
  rows.AddRow({Variant("1.234"), Variant("12,5"), Variant("texto bem mais comprido")});
  rows.AddRow({Variant("15/12/2026"), Variant("15/12/2026 10:20"), Variant("")});
  const std::string path = Fresh("auto.xlsx");
  std::ofstream(path) << "velho";
  dialogs.Expect("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?", mrNo);
  exportar_excel(rows, path, 0);
  EXPECT_EQ(ReadFile(path), "velho");

  dialogs.Expect("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?", mrYes)
      .Expect("Relatório exportado com sucesso");
  // The 2 limits the sheet to the first two fields: C does not come back. All fields are text, so
  // the numbers and dates come from reading the text: "12,5" becomes 12.5.
  exportar_excel(rows, path, 2);
  EXPECT_EQ(Python(R"(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in s.iter_rows():
    print(' '.join('%s:%r' % (type(c.value).__name__, c.value) for c in row))
print(round(s.column_dimensions['A'].width, 2), round(s.column_dimensions['B'].width, 2))
)", path),
            "str:'Código do cliente' str:'B'\n"
            "str:'1.234' float:12.5\n"  // "1.234" is not a number in pt-BR (no thousands separator)
            "datetime:datetime.datetime(2026, 12, 15, 0, 0) datetime:datetime.datetime(2026, 12, 15, 10, 20)\n"
            // A: header 17 letters -> 20; B: standard 8.43, then "15/12/2026 10:20" (16) -> 21;
            // the file stores a width with the default font's 0.71 padding.
            "20.71 21.71\n");
}

TEST_F(Exportacao, PdfAsksBeforeReplacing) {
  MemoryRows rows = Pedidos();
  TF_Listagem5 r;
  r.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"Cliente", "CLIENTE", 200}});
  const std::string path = Fresh("rel.pdf");
  dialogs.Expect("Relatório exportado com sucesso");
  exportar_pdf(r, path);
  EXPECT_EQ(ReadFile(path).substr(0, 5), "%PDF-");
  std::ofstream(path) << "velho";
  dialogs.Expect("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?", mrNo);
  exportar_pdf(r, path);
  EXPECT_EQ(ReadFile(path), "velho");
}
