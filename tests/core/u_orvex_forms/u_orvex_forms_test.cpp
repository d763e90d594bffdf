// Routines of U_Orvex over a form's controls and a dataset's current record,
// and the per-user check-box preferences on the embedded database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/u_orvex_forms.h"
#include "erp/erp_database.h"
#include "forms/numedit.h"
#include "platform/base/encoding.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "tests/support/rows.h"

namespace orvex {
namespace {

namespace rows = ::orvex::testing;

using namespace ui;

// Builds a form with nested controls and a freshly created preference table before each test, then
// calls the routines on the panel, the group box or a query. One embedded connection serves both
// sides: tests stage rows and switch the user through it, while the code under test reaches it
// through the named database. SetUp must open and adopt that connection before anything queries by
// name. The preference tests store states, disturb the boxes and load again, so a passing check
// shows that the load did the work.
class UOrvexFormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase();
    conn->SetUser("VENDEDOR1", 42);
    // The queries below ask for "Data_Base", so finding the database by name has to ignore case.
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    // The columns the preference routines use.
    Exec("DROP TABLE ORVEX.PREFERENCIA_USUARIO");
    // The key column has no default, so whoever inserts a row must supply a unique
    // ID_PREFERENCIA_USUARIO.
    Exec("CREATE TABLE ORVEX.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO NUMBER(12) PRIMARY KEY, "
         "USERNAME VARCHAR2(30), FORM VARCHAR2(100), PREFERENCIA BLOB)");
    form = NewForm<TForm>(&Application());
    panel = Make<TPanel>(form, form, "Panel1");
    // Creation order matters: check2 sits in this box, which enters the panel before check1, so
    // the expected texts list check2 first. Swapping these lines would break them.
    group = Make<TGroupBox>(form, panel, "GroupBox1");
    check1 = Make<TCheckBox>(form, panel, "CheckBox1");
    check2 = Make<TCheckBox>(form, group, "ckbSomenteAbertos");
    dbcheck = Make<TDBCheckBox>(form, group, "DBCheckBox1");
  }
  // The fixture's control pointers are plain observers; they must not be used once the forms are
  // freed here.
  void TearDown() override { Application().FreeForms(); }
  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  // Reads the rows of every user without a filter, so a duplicate left by a second store shows up
  // as an extra element. Sorting by FORM keeps the result independent of insertion order.
  std::vector<std::string> Rows() {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT USERNAME, FORM, PREFERENCIA FROM ORVEX.PREFERENCIA_USUARIO ORDER BY FORM");
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next())
      out.push_back(q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" +
                    q.Fields(2).AsString());
    return out;
  }
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  TForm* form = nullptr;
  TPanel* panel = nullptr;
  TGroupBox* group = nullptr;
  TCheckBox* check1 = nullptr;
  TCheckBox* check2 = nullptr;
  TDBCheckBox* dbcheck = nullptr;
};

TEST_F(UOrvexFormsTest, HabilitaControlesLocksEditsAndDisablesTheOtherInputs) {
  auto* edit = Make<TEdit>(form, group, "Edit1");
  auto* num = Make<TNumEdit>(form, group, "NumEdit1");
  auto* memo = Make<TMemo>(form, panel, "Memo1");
  auto* combo = Make<TComboBox>(form, panel, "ComboBox1");
  auto* button = Make<TSpeedButton>(form, panel, "B_Pesquisa");
  auto* grid = Make<TDBGrid>(form, panel, "DBGrid1");
  auto* data = Make<TDBDateEdit>(form, panel, "AdrockDBDateTimeEdit1");
  auto* cxgrid = Make<TcxGrid>(form, panel, "cxGridItens");
  // One call on the panel has to reach the group box's children as well, since edit, num, check2
  // and dbcheck are parented there.
  HabilitaControles(panel, false);
  // The grid suite's date edit and grid are disabled, the date edit not
  // merely locked.
  EXPECT_FALSE(data->Enabled());
  EXPECT_FALSE(data->ReadOnly());
  EXPECT_FALSE(cxgrid->Enabled());
  EXPECT_TRUE(edit->ReadOnly());  // inside the group box too
  EXPECT_TRUE(edit->Enabled());
  EXPECT_FALSE(num->Enabled());
  EXPECT_FALSE(memo->Enabled());
  EXPECT_FALSE(check1->Enabled());
  EXPECT_FALSE(check2->Enabled());
  EXPECT_FALSE(dbcheck->Enabled());
  EXPECT_FALSE(button->Enabled());
  EXPECT_TRUE(combo->Enabled());  // not among the kinds
  EXPECT_TRUE(grid->Enabled());
  // The container itself stays enabled; its inputs are switched one by one.
  EXPECT_TRUE(group->Enabled());
  HabilitaControles(panel, true);
  EXPECT_FALSE(edit->ReadOnly());
  EXPECT_TRUE(num->Enabled());
  EXPECT_TRUE(check2->Enabled());
  EXPECT_TRUE(data->Enabled());
  EXPECT_TRUE(cxgrid->Enabled());
}

TEST_F(UOrvexFormsTest, RegistroAlteradoComparesOldAndNewTexts) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  db::Query q("Data_Base");
  q.SQL().Add("SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM ORVEX_VEN.ENTIDADE");
  q.SetCachedUpdates(true);
  EXPECT_FALSE(RegistroAlterado(&q));  // closed
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));  // empty
  q.Close();
  rows::Entidade(5).Set("NOME", "Cinco").Set("ATIVA", Variant::Null()).Insert(*conn);
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));  // browse
  q.Edit();
  // Assigning a field is not enough to count as a change: "Cinco" over "Cinco" compares equal,
  // while "Cinco Irmãos" below differs.
  q.FieldByName("NOME").SetAsString("Cinco");  // the value it already had
  EXPECT_FALSE(RegistroAlterado(&q));
  q.FieldByName("NOME").SetAsString("Cinco Irmãos");
  EXPECT_TRUE(RegistroAlterado(&q));
  // Drops the pending name, so the insert that follows is judged on its own values.
  q.Cancel();
  q.Insert();
  EXPECT_FALSE(RegistroAlterado(&q));  // nothing set yet
  q.FieldByName("CODIGO_ENTIDADE").SetAsString("C6");
  EXPECT_TRUE(RegistroAlterado(&q));
}

TEST_F(UOrvexFormsTest, PreferenceTextHasOneSectionPerPlainCheckBoxInControlOrder) {
  // The group box came into the panel before CheckBox1.
  check1->SetChecked(true);
  // An unchecked box is written too, as Checked=False, and the data-aware box in the same group
  // gets no section.
  EXPECT_EQ(PreferenciasIni(panel),
            "[ckbSomenteAbertos]\r\nChecked=False\r\n\r\n[CheckBox1]\r\nChecked=True\r\n\r\n");
}

TEST_F(UOrvexFormsTest, StoringTwiceLeavesOneUpdatedRowAndLoadingGivesTheStatesBack) {
  check1->SetChecked(true);
  GravaPreferenciasUsuario("F_DigitacaoPedido", panel);
  check2->SetChecked(true);
  GravaPreferenciasUsuario("F_DigitacaoPedido", panel);
  // Passing the group limits the text to the boxes inside it, so CheckBox1 is missing from this
  // row.
  GravaPreferenciasUsuario("F_Outra", group);
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "VENDEDOR1|F_DigitacaoPedido|[ckbSomenteAbertos]\r\nChecked=True\r\n\r\n"
                        "[CheckBox1]\r\nChecked=True\r\n\r\n",
                        "VENDEDOR1|F_Outra|[ckbSomenteAbertos]\r\nChecked=True\r\n\r\n"}));

  int clicks = 0;
  check1->OnClick = [&](TObject*) { ++clicks; };
  check1->SetChecked(false);
  check2->SetChecked(false);
  // Unchecking check1 above may already have run its click, so the count restarts just before the
  // load.
  clicks = 0;
  CarregaPreferenciasUsuario("F_DigitacaoPedido", panel);
  EXPECT_TRUE(check1->Checked());
  EXPECT_TRUE(check2->Checked());
  EXPECT_EQ(clicks, 1);  // a restored new state runs the box's click
  CarregaPreferenciasUsuario("F_DigitacaoPedido", panel);
  // The second load finds check1 already checked; setting an unchanged state runs no click.
  EXPECT_EQ(clicks, 1);

  // Another user has no row: every box keeps its state.
  conn->SetUser("VENDEDOR2", 43);
  CarregaPreferenciasUsuario("F_DigitacaoPedido", panel);
  EXPECT_TRUE(check1->Checked());
  EXPECT_TRUE(check2->Checked());
}

TEST_F(UOrvexFormsTest, ABoxThatCannotBeReadKeepsItsStateAndTheNextFollows) {
  // Section and key names differ in case from the controls, and " true " carries spaces, yet
  // check2 must still be read as checked. "Talvez" is no state at all, so check1 has nothing to
  // take over.
  std::string ini = "[checkbox1]\r\nChecked=Talvez\r\n\r\n[CKBSOMENTEABERTOS]\r\nchecked= true \r\n\r\n";
  Exec("INSERT INTO ORVEX.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA) "
       "VALUES (1, 'VENDEDOR1', 'K', '" + ini + "')");
  check1->SetChecked(true);
  // Would throw if the load changed check1, which starts out checked.
  check1->OnClick = [](TObject*) { throw Exception("falha no clique"); };
  CarregaPreferenciasUsuario("K", panel);
  EXPECT_TRUE(check1->Checked());
  EXPECT_TRUE(check2->Checked());
}

TEST_F(UOrvexFormsTest, PreferencesTravelInTheAnsiCodePage) {
  // Accented letters tell the encodings apart: "ç" is two bytes in UTF-8 (C3 A7) but one in code
  // page 1252 (E7).
  check1->SetName("ckbAçúcar");
  check1->SetChecked(true);
  GravaPreferenciasUsuario("Preços", panel);
  db::Query q("Data_Base");
  q.SQL().Add("SELECT PREFERENCIA FROM ORVEX.PREFERENCIA_USUARIO");
  q.Open();
  // The blob's bytes come back unconverted here, hence the comparison with converted text.
  EXPECT_EQ(q.Fields(0).AsString(), Utf8ToCp1252("[ckbSomenteAbertos]\r\nChecked=False\r\n\r\n"
                                                 "[ckbAçúcar]\r\nChecked=True\r\n\r\n"));
  // Cleared so that only a load matching both the accented form name and the accented section name
  // can check it again.
  check1->SetChecked(false);
  CarregaPreferenciasUsuario("Preços", panel);
  EXPECT_TRUE(check1->Checked());
}

}  // namespace
}  // namespace orvex
