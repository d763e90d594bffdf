// Listings and exports over a query of the embedded database.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "forms/c_entrygrid5.h"
#include "forms/dataset_rows.h"
#include "forms/preview.h"
#include "forms/relatorio_exportacao.h"
#include "forms/relatorio_salvar.h"
#include "forms/listagem5.h"
#include "platform/db/embedded/routines.h"
#include "platform/export/sheet_writer.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/report/document.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/kit.h"
#include "tests/support/rows.h"

using namespace orvex;

namespace {

// Each test creates its own two-row ITEM table and opens q over it, ordered by ID, so row 1 is
// Alcatra and row 2 is Picanha with a null DATA. q is constructed before SetUp runs, but its SQL
// is added and opened only once the table is filled.
class RelatorioQuery : public db::testing::DbTest {
protected:
  void SetUp() override {
    ui::EnsureQtApplication();
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.ITEM (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), PRECO NUMBER(15,4), DATA DATE)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (1, 'Alcatra', 10.5, 46000)");
    Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (2, 'Picanha', 55.25, NULL)");
    q.SQL().Add("SELECT ID, NOME, PRECO, DATA FROM ORVEX_VEN.ITEM ORDER BY ID");
    q.Open();
  }
  db::Query q{"Data_Base"};
};

}  // namespace

TEST_F(RelatorioQuery, FieldsTypesAndTexts) {
  DatasetRows rows(q);
  ASSERT_EQ(rows.FieldCount(), 4);
  EXPECT_EQ(rows.Field(0).kind, FieldKind::Integer);
  EXPECT_EQ(rows.Field(1).kind, FieldKind::String);
  EXPECT_TRUE(IsFloatKind(rows.Field(2).kind) || IsIntegerKind(rows.Field(2).kind) ||
              rows.Field(2).kind == FieldKind::BCD);
  // Set after rows was built: Title must read the label from the query's field at the time of the
  // call, not from an earlier copy.
  q.FieldByName("NOME").DisplayLabel = "Produto";
  EXPECT_EQ(rows.Field(1).Title(), "Produto");
  std::vector<std::string> names;
  for (rows.First(); !rows.Eof(); rows.Next()) names.push_back(rows.Text(1));
  EXPECT_EQ(names, (std::vector<std::string>{"Alcatra", "Picanha"}));
  // With the query closed underneath, Eof is true, so a loop over rows ends at once.
  q.Close();
  EXPECT_TRUE(rows.Eof());
}

TEST_F(RelatorioQuery, ListingOfAQuery) {
  TF_Listagem5 r;
  r.CriaRelatorio(TipoGrid::DBGrid, &q, {{"Código", "ID", 60}, {"Produto", "NOME", 200}});
  auto aligns = std::vector<report::Alignment>{};
  // The alignment follows the field kind: the integer ID goes right, the text NOME goes left.
  for (auto& i : r.DetailBand1->Items()) aligns.push_back(i->alignment);
  EXPECT_EQ(aligns, (std::vector<report::Alignment>{report::Alignment::Right, report::Alignment::Left}));
  report::Document doc = report::Generate(r);
  ASSERT_EQ(doc.pages.size(), 1u);
  std::vector<std::string> cells;
  // Headings and cells carry no name, so this picks them out from named elements such as the
  // title; they come heading line first, then row by row.
  for (auto* e : doc.pages[0].Named("")) cells.push_back(e->text);
  EXPECT_EQ(cells, (std::vector<std::string>{"Código", "Produto", "1", "Alcatra", "2", "Picanha"}));
}

TEST_F(RelatorioQuery, LogoOfTheCurrentCompanyFromTheDatabase) {
  // The company's picture as a PNG in ORVEX_FIS.EMPRESA, company 7 current.
  QImage blue(30, 10, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  blue.save(&buffer, "PNG");
  Exec("CREATE TABLE ORVEX_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(6) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(100), LOGOTIPO BLOB)");
  ::orvex::testing::Empresa(7).Set("RAZAO_SOCIAL", "Sete").SetBlob("LOGOTIPO", png.toStdString()).Insert(*conn);
  // Answers 7 as the current company, the same code as the row inserted above, and stays in force
  // until the report has been generated.
  db::embedded::ScopedRoutine empresa("ORVEX.PKG_ORVEX.GET_EMPRESA",
                                      [](db::embedded::RoutineCall&) { return Variant(7); });
  TF_Relatorio_Default5::SetLogoSource({});  // the database routine
  DatasetRows rows(q);
  TF_Listagem5 r;
  r.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"Produto", "NOME", 200}});
  report::Document doc = report::Generate(r);
  auto logo = doc.pages.at(0).Named("QRImage1");
  ASSERT_EQ(logo.size(), 1u);
  EXPECT_EQ(logo[0]->image.size(), QSize(30, 10));
  // PNG is lossless, so an exact colour can be expected.
  EXPECT_EQ(logo[0]->image.pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(RelatorioQuery, ListBasePrintButtonListsItsGrid) {
  ui::ScriptedModals modals;
  ui::ScopedModalRunner scope(modals);
  ui::EnsureQtApplication();
  RegistraListagem();
  auto* lista = ui::NewForm<TF_EntryGrid5>(&ui::Application());
  lista->SetCaption("Produtos");
  db::DataSource ds(&q);
  auto* grid = ui::Make<ui::TDBGrid>(lista, lista, "DBGrid1");
  grid->SetDataSource(&ds);
  // Without a title of its own this column takes the field's DisplayLabel, set below to Código.
  grid->AddColumn("ID", "", 60);
  grid->AddColumn("NOME", "Produto", 200);
  grid->AddColumn("PRECO", "Oculta", 80)->Visible = false;  // a grid lists all its columns
  q.FieldByName("ID").DisplayLabel = "Código";

  // No grid set: nothing happens.
  lista->B_Print->Click();
  lista->Grid = grid;
  std::string dump;
  modals.Expect("F_Preview", [&](ui::TForm& form) {
    auto& f = static_cast<TF_Preview&>(form);
    EXPECT_EQ(f.Viewer().GetReport(), F_Listagem5);
    // pages[0] is read only when there is exactly one page; otherwise dump stays empty and the
    // comparison after the click fails.
    if (f.Viewer().PageCount() == 1) {
      const report::Page& p = f.Viewer().GetDocument().pages[0];
      for (auto* e : p.Named("")) dump += e->text + "|";
      EXPECT_EQ(p.Named("QRLabel1").at(0)->text, "Listagem Produtos");
    }
    return ui::mrCancel;
  });
  lista->B_Print->Click();
  EXPECT_EQ(modals.Pending(), 0u);
  EXPECT_EQ(dump, "Código|Produto|Oculta|1|Alcatra|10,5|2|Picanha|55,25|");
  EXPECT_EQ(F_Listagem5, nullptr);
  SetListagemRunner({});
  // Forms go now, while ds still exists: the grid was given its address and the form belongs to
  // the application, not to this body.
  ui::Application().FreeForms();
}

TEST_F(RelatorioQuery, GridExportOfADataGridKeepsItsRow) {
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogService dialogScope(dialogs);
  ScriptedSaveDialogs files;
  ScopedSaveDialogService fileScope(files);
  ui::EnsureQtApplication();
  auto* form = ui::NewForm<ui::TForm>(&ui::Application());
  db::DataSource ds(&q);
  auto* grid = ui::Make<ui::TDBGrid>(form, form, "grd_Pedido");
  grid->SetDataSource(&ds);
  grid->AddColumn("NOME", "Produto", 140);
  grid->AddColumn("PRECO", "Preço", 80);
  // Unlike in the printed listing, a hidden column is left out of the export.
  grid->AddColumn("ID", "", 40)->Visible = false;
  // Starts on the last row: the export must still begin with Alcatra and then put the cursor back
  // on ID 2.
  q.Last();
  orvex::testing::TempFolder folder;
  const auto path = folder.File("grid_query.xls");
  files.Answer(path);
  dialogs.Expect("Exportação do grid concluída.");
  ExportaGridExcel(*grid);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);  // still on the row it was
  EXPECT_TRUE(std::filesystem::exists(path));
  std::string out;
  // Python's errors are merged into the output, so a file that xlrd cannot read shows up in the
  // comparison. 10.5 without quotes is a numeric cell, not text.
  FILE* p = popen(("/usr/bin/python3 -c \"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                   "print([s.row_values(r) for r in range(s.nrows)])\" " + path + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  EXPECT_EQ(out, "[['Produto', 'Preço'], ['Alcatra', 10.5], ['Picanha', 55.25]]\n");
  ui::Application().FreeForms();
}
