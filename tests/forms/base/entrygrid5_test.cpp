// The list form base: button states, the remembered filter criteria, the
// listing button and the title-click sort.
#include "tests/forms/base/entidades.h"

#include "platform/base/text.h"

namespace orvex::testing_forms {
namespace {

struct EntryGrid5Test : FormsDb {
  TF_ListaEntidades* list = nullptr;
  void SetUp() override {
    FormsDb::SetUp();
    AddEntidade(1, "C1", "Açougue Central");
    AddEntidade(2, "C2", "Frigorífico Boa Carne");
    list = NewForm<TF_ListaEntidades>(&Application());
  }
  std::vector<bool> States() {
    return {list->B_Novo->Enabled(), list->B_Altera->Enabled(), list->B_Exclui->Enabled(),
            list->B_Print->Enabled(), list->Novo1->Enabled(),   list->Altera1->Enabled(),
            list->Exclui1->Enabled(), list->Imprime1->Enabled()};
  }
};

TEST_F(EntryGrid5Test, ButtonsFollowTheRightsAndTheCurrentRow) {
  list->Show();
  EXPECT_EQ(States(), (std::vector<bool>{true, true, true, true, true, true, true, true}));

  // Without the delete right, on a list with rows.
  erp::SetRights(*conn, false, true, true);
  list->Hide();
  list->Show();
  EXPECT_EQ(States(), (std::vector<bool>{true, true, false, true, true, true, false, true}));

  // An empty list (as a filter leaves it): nothing to alter, delete or print;
  // a hidden button keeps its state.
  erp::SetRights(*conn, true, false, false);
  list->Hide();
  list->B_Print->SetVisible(false);
  list->Show();
  list->MainTable.SQL().SetStrings(2, "/* Clausula WHERE */ WHERE 1 = 0");
  list->MainTable.Open();
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true, false, false, false, true}));
  // NO_UPDATE does not disable alter: the edit form opens read-only instead.
  EXPECT_TRUE(list->NoInsert());
}

// A stand-in of the criteria filter dialog: confirms or cancels as told,
// adding one criterion when it confirms.
class FakeFilter : public FiltroGlobalDialog {
public:
  FakeFilter(bool confirm, std::string campo, std::vector<std::string>& seen)
      : confirm_(confirm), campo_(std::move(campo)), seen_(seen) {
    q_.SQL().Add("SELECT '  ' CONECTOR, '                              ' CAMPO, "
                 "'               ' OPERADOR, '                                        ' VALOR1, "
                 "'                                        ' VALOR2 FROM DUAL where 1 = 0");
    q_.SetCachedUpdates(true);
    upd_.InsertSQL().Add("/* inserido para permitir inserir */");
    q_.SetUpdateObject(&upd_);
  }
  db::Dataset& Q_Criterio() override { return q_; }
  void Filtro(db::Query&) override {
    for (q_.First(); !q_.Eof(); q_.Next()) seen_.push_back(Trim(q_.FieldByName("CAMPO").AsString()));
    if (!confirm_) return;
    q_.Append();
    q_.FieldByName("CONECTOR").SetAsString("E");
    q_.FieldByName("CAMPO").SetAsString(campo_);
    q_.Post();
    ok_ = true;
  }
  bool OK() const override { return ok_; }

private:
  db::Query q_{"Data_Base"};
  db::UpdateSQL upd_;
  bool confirm_;
  bool ok_ = false;
  std::string campo_;
  std::vector<std::string>& seen_;
};

TEST_F(EntryGrid5Test, TheDialogOpensWithTheCriteriaConfirmedBefore) {
  std::vector<std::string> seen;
  std::vector<std::pair<bool, std::string>> script = {{true, "NOME"}, {false, "X"}, {false, "Y"}};
  size_t next = 0;
  SetFiltroGlobalFactory([&](TF_EntryGrid5&) {
    auto [confirm, campo] = script.at(next++);
    return std::make_unique<FakeFilter>(confirm, campo, seen);
  });
  list->Show();
  UserClick(list->B_Filtro);  // confirms NOME
  UserClick(list->B_Filtro);  // sees NOME, cancels
  UserClick(list->B_Filtro);  // still sees NOME
  EXPECT_EQ(seen, (std::vector<std::string>{"NOME", "NOME"}));
  // Closing the form forgets the criteria.
  list->Close();
  EXPECT_FALSE(list->Q_Criterio_Filtro2.Active());
  SetFiltroGlobalFactory(nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(EntryGrid5Test, ThePrintButtonListsTheGridUnderATranslatedTitle) {
  std::vector<std::string> titles;
  SetListagemRunner([&](TF_EntryGrid5&, TDBGrid& grid, const std::string& title) {
    EXPECT_EQ(grid.Name(), "DBGrid1");
    titles.push_back(title);
  });
  list->Show();
  UserClick(list->B_Print);  // no grid set: nothing
  list->Grid = list->DBGrid1;
  UserClick(list->B_Print);
  i18n::MainDispatcher().SetActiveLanguage(i18n::kSpanish);
  EXPECT_EQ(list->B_Altera->Caption(), "&Edita");
  EXPECT_EQ(list->Sair1->Caption(), "&Salir");
  UserClick(list->B_Print);
  i18n::MainDispatcher().SetActiveLanguage(i18n::kPortuguese);
  EXPECT_EQ(list->B_Altera->Caption(), "&Altera");
  EXPECT_EQ(titles, (std::vector<std::string>{"Listagem Entidades", "ListadoEntidades"}));
  SetListagemRunner(nullptr);
}

TEST_F(EntryGrid5Test, MenuShortcutsClickTheButtonsAndTheTitleSortsTheList) {
  int altera = 0;
  list->DBGrid1->OnDblClick = nullptr;
  list->Show();
  list->B_Altera->OnClick = [&](TObject*) { ++altera; };
  list->DBGrid1->SetFocus();
  SendKey(list->DBGrid1, VK_RETURN, ssAlt);  // Altera1 (Alt+Enter)
  EXPECT_EQ(altera, 1);
  EXPECT_EQ(list->MainTable.FieldByName("NOME").AsString(), "Açougue Central");
  list->CliqueTitulo(list->DBGrid1->Columns(2));
  EXPECT_EQ(list->MainTable.SQL().Count(), 5);
  EXPECT_EQ(list->MainTable.SQL()[4], "ORDER BY \"NOME\"");
  EXPECT_EQ(list->DBGrid1->RowCount(), 2);
}

}  // namespace
}  // namespace orvex::testing_forms
