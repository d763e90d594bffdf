/*
 * Builds two small forms on the shared base forms and a fixture that runs them against an embedded
 * database. The list form owns the dataset and the SQL that writes its changes; the edit form gets
 * a reference to that dataset and binds its fields to it, so typing in one changes the record of
 * the other. The fixture scripts the answers to dialogs and modal forms and collects errors that
 * reach the application handler. Its SetUp must run before a form is made, since the forms'
 * queries need the connection.
 */
#pragma once
// A list form and a record edit form over ORVEX_VEN.ENTIDADE, as business
// forms build them on the bases, and the fixture of the embedded database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "forms/c_detailgrid5.h"
#include "forms/c_entrygrid5.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dialogs.h"
#include "tests/support/rows.h"

namespace orvex::testing_forms {

using namespace ui;

class TF_ListaEntidades : public TF_EntryGrid5 {
public:
  explicit TF_ListaEntidades(TComponent* owner) : TF_EntryGrid5(owner) {
    SetName("F_ListaEntidades");
    SetCaption("Entidades");
    // The marker lines must stay as they are: a title click looks for them and rewrites what
    // follows the ORDER BY marker.
    for (const char* l : {"SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA",
                          "  FROM ORVEX_VEN.ENTIDADE", "/* Clausula WHERE */",
                          "/* Clausula ORDER BY */", "ORDER BY ID_ENTIDADE"})
      MainTable.SQL().Add(l);
    UPD_MainTable.InsertSQL().Add(
        "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) "
        "VALUES (:ID_ENTIDADE, :CODIGO_ENTIDADE, :NOME, :ATIVA)");
    // The row is found by :OLD_ID_ENTIDADE, and the key itself is not in the SET list.
    UPD_MainTable.ModifySQL().Add(
        "UPDATE ORVEX_VEN.ENTIDADE SET CODIGO_ENTIDADE = :CODIGO_ENTIDADE, NOME = :NOME, "
        "ATIVA = :ATIVA WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
    UPD_MainTable.DeleteSQL().Add("DELETE FROM ORVEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
    DBGrid1 = Make<TDBGrid>(this, this, "DBGrid1");
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(&DS_MainTable);
    DBGrid1->AddColumn("ID_ENTIDADE", "Código", 60);
    DBGrid1->AddColumn("CODIGO_ENTIDADE", "Entidade", 90);
    DBGrid1->AddColumn("NOME", "Nome", 320);
    DBGrid1->AddColumn("ATIVA", "Ativa", 50);
    DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  }
  TDBGrid* DBGrid1;
};

class TF_EditaEntidade : public TF_DetailGrid5 {
public:
  // Keeps the caller's dataset by reference through DS, so the list form has to outlive this one;
  // passing the list as owner ensures that.
  explicit TF_EditaEntidade(TComponent* owner, db::Dataset& list) : TF_DetailGrid5(owner) {
    SetName("F_EditaEntidade");
    SetCaption("Entidade");
    DS.SetDataSet(&list);
    Panel1 = Make<TPanel>(this, this, "Panel1");
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(TBevelCut::bvNone);
    // Centres the caption on its edit: 3 pixels down and 17 high against a height of 23 leaves 3
    // below, so the edit at 16 gets its label at 19.
    auto label = [&](const char* name, const char* caption, int top) {
      auto* l = Make<TLabel>(this, Panel1, name);
      l->SetCaption(caption);
      l->SetBounds(16, top + 3, 90, 17);
    };
    label("Label1", "Código", 16);
    DBEdit1 = Make<TDBEdit>(this, Panel1, "DBEdit1");
    DBEdit1->SetBounds(110, 16, 90, 23);
    DBEdit1->SetDataSource(&DS);
    DBEdit1->SetDataField("ID_ENTIDADE");
    label("Label2", "Entidade", 46);
    DBEdit2 = Make<TDBEdit>(this, Panel1, "DBEdit2");
    DBEdit2->SetBounds(110, 46, 120, 23);
    DBEdit2->SetDataSource(&DS);
    DBEdit2->SetDataField("CODIGO_ENTIDADE");
    // Typed letters are turned to upper case, so "c7" is stored as "C7".
    DBEdit2->SetCharCase(ecUpperCase);
    label("Label3", "Nome", 76);
    DBEdit3 = Make<TDBEdit>(this, Panel1, "DBEdit3");
    DBEdit3->SetBounds(110, 76, 400, 23);
    DBEdit3->SetDataSource(&DS);
    DBEdit3->SetDataField("NOME");
    DBCheckBox1 = Make<TDBCheckBox>(this, Panel1, "DBCheckBox1");
    DBCheckBox1->SetCaption("Entidade ativa");
    DBCheckBox1->SetBounds(110, 106, 160, 21);
    DBCheckBox1->ValueChecked = "1";
    DBCheckBox1->ValueUnchecked = "0";
    DBCheckBox1->SetDataSource(&DS);
    DBCheckBox1->SetDataField("ATIVA");
    DBGrid1 = Make<TDBGrid>(this, Panel1, "DBGrid1");
    DBGrid1->SetBounds(16, 140, 494, 120);
    DBGrid1->PopupMenu = PopupMenu2;
    SetActiveControl(DBEdit1);
    // Replaces the handler on the form, so it has to call FormShow itself to keep the base's work.
    // The counter lets tests see how often the handler ran.
    OnShow = [this](TObject* s) {
      ++shows;
      FormShow(s);
    };
  }
  // The body runs before the members are destroyed, so DS still exists while the base finishes its
  // work.
  ~TF_EditaEntidade() override { FinishDestruction(); }
  db::DataSource DS;
  TPanel* Panel1;
  TDBEdit* DBEdit1;
  TDBEdit* DBEdit2;
  TDBEdit* DBEdit3;
  TDBCheckBox* DBCheckBox1;
  TDBGrid* DBGrid1;
  int shows = 0;
};

// Each scope follows the service it installs, so it is undone before that service is destroyed.
struct FormsDb : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  std::vector<std::string> errors;

  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase();
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    // Collects the messages instead of showing them, so a test can check both that an error
    // arrived and that none did.
    Application().OnException = [this](TObject*, const std::exception& e) {
      errors.push_back(e.what());
    };
  }
  void TearDown() override {
    Application().OnException = nullptr;
    // Forms go while the connection and database are still alive. The checks that follow catch
    // scripted answers that were never asked for.
    Application().FreeForms();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  void AddEntidade(int id, const std::string& code, const std::string& name) {
    ::orvex::testing::Entidade(id).Set("CODIGO_ENTIDADE", code).Set("NOME", name).Insert(*conn);
  }
  // NOME of the stored row, "<none>" when there is none.
  std::string StoredName(int id) {
    // Reads the table with a query of its own, past the list's cached records. It shares the
    // connection, so it does not prove a commit; tests check InTransaction for that.
    db::Query q("Data_Base");
    q.SQL().Add("SELECT NOME FROM ORVEX_VEN.ENTIDADE WHERE ID_ENTIDADE = " + std::to_string(id));
    q.Open();
    return q.IsEmpty() ? "<none>" : q.Fields(0).AsString();
  }
};

}  // namespace orvex::testing_forms
