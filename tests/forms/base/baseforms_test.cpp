// Base forms: Enter navigation, the close button and its menu item, and the
// title-click sort through the marker lines on the embedded database.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextCursor>

#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "forms/c_baseforms.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"
#include "tests/support/rows.h"

namespace orvex {
namespace {

namespace rows = ::orvex::testing;

using namespace ui;

// A form with one control of each kind that treats Enter differently. The order of creation
// counts: the test expects Enter to go from Edit1 to Memo1, the next one made.
class Single : public TF_Single_Form5 {
public:
  explicit Single(TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_Teste");
    Edit1 = Make<TEdit>(this, this, "Edit1");
    Memo1 = Make<TMemo>(this, this, "Memo1");
    Grid = Make<TDBGrid>(this, this, "DBGrid1");
    Edit2 = Make<TEdit>(this, this, "Edit2");
    Itens = Make<TcxGrid>(this, this, "cxGridItens");
    Edit3 = Make<TEdit>(this, this, "Edit3");
  }
  TEdit* Edit1;
  TMemo* Memo1;
  TDBGrid* Grid;
  TEdit* Edit2;
  TcxGrid* Itens;
  TEdit* Edit3;
};

// The dialog and modal services are declared before the scopes that install them, so the scopes
// are undone first. The database is registered as DATA_BASE while the tests' queries ask for
// Data_Base, so the lookup must ignore case.
struct BaseFormsTest : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn = erp::OpenErpDatabase();
  db::Database database{"DATA_BASE"};
  void SetUp() override { database.AdoptConnection(conn); }
  void TearDown() override {
    // A test's handler captures its local variables by reference, so it must be gone before
    // anything else can raise an error. The forms are freed while the connection and the services
    // still exist.
    Application().OnException = nullptr;
    Application().FreeForms();
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
};

TEST_F(BaseFormsTest, EnterMovesOnExceptInAMemoAndMovesTheGridColumn) {
  auto* f = NewForm<Single>(&Application());
  db::Query q("Data_Base");
  q.SQL().Add("SELECT 1 A, 2 B, 3 C FROM DUAL");
  q.Open();
  db::DataSource ds(&q);
  f->Grid->SetDataSource(&ds);
  modals.Expect("F_Teste", [&](TForm& form) {
    EXPECT_EQ(form.ActiveControl(), f->Edit1);
    SendKey(f->Edit1, VK_RETURN);
    EXPECT_EQ(form.ActiveControl(), f->Memo1);
    f->Memo1->SetText("a");
    // The caret has to stand behind the "a"; at the start of the text the same Enter would give
    // "\r\na".
    f->Memo1->PlainText()->moveCursor(QTextCursor::End);
    SendKey(f->Memo1, VK_RETURN);
    EXPECT_EQ(form.ActiveControl(), f->Memo1);
    EXPECT_EQ(f->Memo1->Text(), "a\r\n");
    f->Grid->SetFocus();
    std::vector<int> columns;
    // Four presses on three columns show the wrap: from index 0 to 1, 2, back to 0, then 1. The
    // focus stays in the grid throughout.
    for (int i = 0; i < 4; ++i) {
      SendKey(f->Grid, VK_RETURN);
      columns.push_back(f->Grid->SelectedIndex());
    }
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(form.ActiveControl(), f->Grid);
    // The grid suite's grid keeps its Enter too.
    f->Itens->SetFocus();
    SendKey(f->Itens, VK_RETURN);
    EXPECT_EQ(form.ActiveControl(), f->Itens);
    // Esc is the close menu item's shortcut.
    SendKey(f->Grid, VK_ESCAPE);
    EXPECT_FALSE(form.IsShown());
    // The handler gives no result of its own, so the mrCancel returned by ShowModal comes from the
    // Esc close.
    return mrNone;
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // The query and the data source are locals, but the form lives until TearDown; the grid must let
  // go of them first.
  f->Grid->SetDataSource(nullptr);
}

TEST_F(BaseFormsTest, FilterDialogClosesWithTheCancelResult) {
  auto* f = NewForm<TFilter>(&Application());
  auto* e1 = Make<TEdit>(f, f, "Edit1");
  auto* e2 = Make<TEdit>(f, f, "Edit2");
  modals.Expect("Filter", [&](TForm& form) {
    EXPECT_EQ(form.ActiveControl(), e1);
    SendKey(e1, VK_RETURN);
    EXPECT_EQ(form.ActiveControl(), e2);
    // Even the OK button ends this form with mrCancel, so a caller cannot tell the buttons apart
    // by the result.
    UserClick(f->B_OK);
    return mrNone;
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->Caption(), "Filter");
}

TEST_F(BaseFormsTest, TitleClickRewritesTheTailAfterTheMarkers) {
  // The row inserted first sorts last by name and by code, so Ana as first record proves that the
  // sort took place.
  rows::Entidade(1).Set("CODIGO_ENTIDADE", "B").Set("NOME", "Zeca").Set("ATIVA", Variant::Null()).Insert(*conn);
  rows::Entidade(2).Set("CODIGO_ENTIDADE", "A").Set("NOME", "Ana").Set("ATIVA", Variant::Null()).Insert(*conn);
  auto* f = NewForm<TF_Consult_Form5>(&Application());
  auto* grid = Make<TDBGrid>(f, f, "DBGrid1");
  db::Query q("Data_Base");
  q.SQL().Add("SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM ORVEX_VEN.ENTIDADE");
  q.Open();
  db::DataSource ds(&q);
  grid->SetDataSource(&ds);
  grid->OnTitleClick = [&](TColumn* c) { f->CliqueTitulo(c); };
  // Emits the header's own signal in place of a mouse click, so the test does not depend on pixel
  // positions. Columns count from zero: 1 is CODIGO_ENTIDADE, 2 is NOME.
  auto clickTitle = [&](int col) {
    QMetaObject::invokeMethod(grid->Table()->horizontalHeader(), "sectionClicked",
                              Q_ARG(int, col));
  };
  clickTitle(2);
  EXPECT_EQ(q.SQL().Lines(),
            (std::vector<std::string>{"SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM ORVEX_VEN.ENTIDADE",
                                      "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                      "ORDER BY \"NOME\""}));
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Ana");
  // Clicked twice to show that the tail is replaced, not added to: the text stays at four lines,
  // and the second click does not turn the order to DESC.
  clickTitle(1);
  clickTitle(1);
  EXPECT_EQ(q.SQL().Count(), 4);
  EXPECT_EQ(q.SQL()[3], "ORDER BY \"CODIGO_ENTIDADE\"");
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Ana");

  // A reopen that fails: the error reaches the handler, the cursor is back
  // to normal.
  std::vector<std::string> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  // With the table gone, the sort's reopen has to fail.
  conn->ExecuteDirect("DROP TABLE ORVEX_VEN.ENTIDADE");
  clickTitle(2);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  grid->SetDataSource(nullptr);
}

TEST_F(BaseFormsTest, TheListVariantAddsTheWhereMarkerOnlyWhenTheTextHasNone) {
  db::Query q("Data_Base");
  q.SQL().Add("SELECT NOME FROM ORVEX_VEN.ENTIDADE");
  q.SQL().Add("/* Clausula WHERE */");
  q.SQL().Add("WHERE 1 = 1");
  // With true, the text is searched and its WHERE marker kept as the only one. With false, as for
  // the second query, a marker is added even though one is there. The condition behind the marker
  // survives in either case, since the new lines go after it.
  OrdenaPorCampo(q, "NOME", true, "DESC");
  EXPECT_EQ(q.SQL().Lines(), (std::vector<std::string>{"SELECT NOME FROM ORVEX_VEN.ENTIDADE",
                                                       "/* Clausula WHERE */", "WHERE 1 = 1",
                                                       "/* Clausula ORDER BY */",
                                                       "ORDER BY \"NOME\" DESC"}));
  db::Query r("Data_Base");
  r.SQL().Add("SELECT NOME \"A\"\"B\" FROM ORVEX_VEN.ENTIDADE");
  r.SQL().Add("/* Clausula WHERE */");
  // A quote inside a column name is doubled when the name is quoted, so A"B becomes "A""B" and
  // stays one identifier.
  OrdenaPorCampo(r, "A\"B", false);
  EXPECT_EQ(r.SQL().Lines(), (std::vector<std::string>{"SELECT NOME \"A\"\"B\" FROM ORVEX_VEN.ENTIDADE",
                                                       "/* Clausula WHERE */", "/* Clausula WHERE */",
                                                       "/* Clausula ORDER BY */",
                                                       "ORDER BY \"A\"\"B\""}));
}

}  // namespace
}  // namespace orvex
