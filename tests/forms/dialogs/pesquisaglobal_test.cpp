// The global search dialog: the statement Open wraps, the word search with
// its case modes (folded as the database folds, accents included), the
// auto-confirm of a single row, Null on cancel, ROWID columns, title sort.
#include "forms/pesquisaglobal.h"

#include <array>

#include "tests/forms/base/entidades.h"

namespace orvex::testing_forms {
namespace {

// Runs the search dialog on four customers and checks the statement it builds, the rows it finds
// and the value it returns. Each test queues a modal callback and then calls Open, which wraps the
// caller's statement, shows the dialog and returns the chosen column, or Null on cancel. Inside
// the callback, Mode picks the case folding and Search types a word and runs it. The shared
// statement sorts by name descending, giving 2, 4, 3, 1, and several expected results rest on that
// order.
struct PesquisaTest : FormsDb {
  TF_PesquisaGlobal5* dlg = nullptr;
  const std::string sql = "SELECT ID_ENTIDADE, NOME \"Nome do Cliente\"\n  FROM ORVEX_VEN.ENTIDADE\n ORDER BY NOME DESC";
  void SetUp() override {
    FormsDb::SetUp();
    AddEntidade(1, "C1", "Açougue Central");
    AddEntidade(2, "C2", "Frigorífico Boa Carne");
    AddEntidade(3, "C3", "Casa de Carnes Ávila");
    AddEntidade(4, "C4", "D'Ouro Carnes");
    dlg = NewForm<TF_PesquisaGlobal5>(&Application());
  }
  void Mode(TRadioButton* on) {
    // All three buttons are set explicitly, so exactly one is checked whatever the state before.
    for (TRadioButton* r : {dlg->RadioMaiuscula, dlg->RadioMinuscula, dlg->RadioIdentico})
      r->SetChecked(r == on);
  }
  // Types the word and searches; returns the rows found.
  int Search(const std::string& word) {
    dlg->Word_Search->SetText(word);
    dlg->B_Localiza->Click();
    // A closed query gives -1, which keeps it apart from a search that found 0 rows.
    return dlg->Query.Active() ? dlg->Query.RecordCount() : -1;
  }
};

TEST(Predicado, OperatorPartOfTheCondition) {
  // The word is trimmed for LIKE, so " boi " becomes '%boi%'. Numbers are quoted like text, and a
  // doubled apostrophe keeps the rest of the word inside the literal: d'ouro' becomes d''ouro''.
  const std::vector<std::array<std::string, 3>> casos = {
      {"Contendo", " boi ", "LIKE '%boi%'"},
      {"Iniciado", "boi", "LIKE 'boi%'"},
      {"Finalizado", "boi", "LIKE '%boi'"},
      {"=", "10", "= '10'"},
      {"<", "10", "< '10'"},
      {"<=", "10", "<= '10'"},
      {">", "10", "> '10'"},
      {">=", "10", ">= '10'"},
      {"<>", "10", "<> '10'"},
      {"Contendo", "d'ouro' OR 1=1 --", "LIKE '%d''ouro'' OR 1=1 --%'"},
  };
  for (const auto& c : casos) EXPECT_EQ(Predicado(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(PesquisaTest, OpenWrapsTheStatementAndReturnsTheChosenColumn) {
  modals.Expect("F_PesquisaGlobal5", [this](TForm&) {
    // The caller's statement stays one untouched entry inside the outer SELECT. The order column
    // was passed with blanks around it and is trimmed before it is quoted.
    EXPECT_EQ(dlg->Query.SQL().Lines(),
              (std::vector<std::string>{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */", "ORDER BY \"Nome do Cliente\""}));
    // pgSingle shows the list without the word search, so the focus starts in the grid.
    EXPECT_FALSE(dlg->Panel1->Visible());
    EXPECT_FALSE(dlg->Pesquisar1->Enabled());
    EXPECT_EQ(dlg->ActiveControl(), dlg->DBGrid1);
    // The outer ORDER BY overrides the descending order inside: by ascending name the rows are 1,
    // 3, 4, 2, and the second one is 3.
    dlg->Query.Next();  // "Casa de Carnes Ávila"
    return mrOk;
  });
  // Columns are counted from 1: the first number names the column to return, here ID_ENTIDADE.
  Variant v = dlg->Open(sql, 1, 2, 1, pgSingle, " Nome do Cliente ");
  EXPECT_EQ(v.AsInteger(), 3);
  EXPECT_FALSE(dlg->Query.Active());

  // Cancel, Esc: Null.
  modals.Expect("F_PesquisaGlobal5", [](TForm&) { return mrCancel; });
  EXPECT_TRUE(dlg->Open(sql, 1, 2, 1, pgWordSearch, "").IsNull());
  modals.Expect("F_PesquisaGlobal5", [this](TForm&) {
    UserClick(dlg->Cancela1);
    return mrNone;
  });
  EXPECT_TRUE(dlg->Open(sql, 1, 2, 1, pgWordSearch, "").IsNull());

  // An invalid statement raises before anything is shown.
  EXPECT_THROW(dlg->Open("SELECT NADA FROM ORVEX_VEN.NAO_EXISTE", 1, 1, 1, pgSingle, ""),
               db::EDatabaseError);
}

TEST_F(PesquisaTest, WordSearchInUpperCaseKeepsTheStatementsOrder) {
  modals.Expect("F_PesquisaGlobal5", [this](TForm&) {
    EXPECT_TRUE(dlg->Panel1->Visible());
    EXPECT_EQ(dlg->ComboBox1->Text(), "Nome do Cliente");
    EXPECT_EQ(dlg->ComboBox2->Text(), "Contendo");
    EXPECT_EQ(dlg->ActiveControl(), dlg->Word_Search);
    // Searching is possible only once a word has been entered; the button becomes enabled after
    // the first Search.
    EXPECT_FALSE(dlg->B_Localiza->Enabled());
    Mode(dlg->RadioMaiuscula);
    EXPECT_EQ(Search("carne"), 3);
    EXPECT_TRUE(dlg->B_Localiza->Enabled());
    // The column and the word are both folded to upper case. The condition is entry 4, directly
    // below the WHERE marker, and without an order column the statement ends at the ORDER BY
    // marker, which makes 6 lines.
    EXPECT_EQ(dlg->Query.SQL()[4], "WHERE Upper(\"Nome do Cliente\") LIKE '%CARNE%'");
    EXPECT_EQ(dlg->Query.SQL().Count(), 6);
    EXPECT_EQ(dlg->Query.RecNo(), 1);
    // The search adds no order of its own, so the descending order of the inner statement still
    // puts row 2 first.
    EXPECT_EQ(dlg->Query.Fields(1).AsString(), "Frigorífico Boa Carne");
    // A second search replaces the first condition.
    EXPECT_EQ(Search("ouro"), 1);  // one row: chosen at once
    // Nothing is confirmed here: the search that found one row has already chosen it, and Open
    // returns its number, 4.
    return mrNone;
  });
  EXPECT_EQ(dlg->Open(sql, 1, 2, 3, pgWordSearch, "").AsInteger(), 4);
}

TEST_F(PesquisaTest, CaseModesFoldAccentedLettersAsTheDatabaseDoes) {
  struct Caso {
    // A pointer to member lets the table name a radio button without the dialog; it is applied to
    // dlg when the case runs.
    TRadioButton* TF_PesquisaGlobal5::*mode;
    std::string word;
    int id;  // 0: no single row
  };
  // Folding must cover accented letters on both sides: "açougue" becomes AÇOUGUE and matches the
  // upper-cased name. RadioIdentico folds nothing, so its word is written exactly as stored.
  const std::vector<Caso> casos = {
      {&TF_PesquisaGlobal5::RadioMaiuscula, "açougue", 1},
      {&TF_PesquisaGlobal5::RadioMaiuscula, "ávila", 3},
      {&TF_PesquisaGlobal5::RadioMinuscula, "AÇOUGUE", 1},
      {&TF_PesquisaGlobal5::RadioIdentico, "Açougue", 1},
      {&TF_PesquisaGlobal5::RadioMaiuscula, "d'ouro", 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.word);
    int rows = -2;
    modals.Expect("F_PesquisaGlobal5", [&](TForm&) {
      Mode(dlg->*c.mode);
      rows = Search(c.word);
      // Although the callback answers cancel, the single row found was already chosen, so the
      // cases expect its number and not Null.
      return mrCancel;
    });
    Variant v = dlg->Open(sql, 1, 2, 3, pgWordSearch, "");
    if (c.id) {
      EXPECT_EQ(v.AsInteger(), c.id);
    } else {
      EXPECT_TRUE(v.IsNull());
      EXPECT_EQ(rows, 0);
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaTest, EnterSearchesThenChoosesFromTheGrid) {
  modals.Expect("F_PesquisaGlobal5", [this](TForm&) {
    SendText(dlg->Word_Search, "car");
    // Enter in the word field searches and moves to the grid; it does not close the dialog while
    // several rows remain.
    SendKey(dlg->Word_Search, VK_RETURN);
    EXPECT_EQ(dlg->Query.RecordCount(), 3);
    EXPECT_EQ(dlg->ActiveControl(), dlg->DBGrid1);
    // The hits keep the order 2, 4, 3, so one step down is row 4, and Enter in the grid confirms
    // it.
    dlg->Query.Next();
    SendKey(dlg->DBGrid1, VK_RETURN);
    return mrNone;
  });
  EXPECT_EQ(dlg->Open(sql, 1, 2, 3, pgWordSearch, "").AsInteger(), 4);
}

TEST_F(PesquisaTest, RowidColumnsAreHiddenAndTitlesSort) {
  modals.Expect("F_PesquisaGlobal5", [this](TForm&) {
    // ROWID is left out of the column choice and the grid, yet the positions given to Open still
    // count it: 3 selects NOME.
    EXPECT_EQ(dlg->ComboBox1->Items(), (std::vector<std::string>{"ID_ENTIDADE", "NOME"}));
    EXPECT_EQ(dlg->ComboBox1->Text(), "NOME");
    EXPECT_EQ(dlg->DBGrid1->FieldCount(), 2);
    EXPECT_EQ(Search("ou"), 2);
    TColumn* nome = nullptr;
    // The column is looked up by field name, so the test does not depend on its position in the
    // grid.
    for (int i = 0; i < dlg->DBGrid1->ColumnCount(); ++i)
      if (dlg->DBGrid1->Columns(i)->FieldName == "NOME") nome = dlg->DBGrid1->Columns(i);
    EXPECT_NE(nome, nullptr);
    dlg->DBGrid1TitleClick(nome);
    const auto& l = dlg->Query.SQL().Lines();
    EXPECT_EQ(l[l.size() - 2], "/* Clausula ORDER BY */");
    EXPECT_EQ(l.back(), "ORDER BY \"NOME\"");
    EXPECT_EQ(dlg->Query.RecordCount(), 2);  // the search stays in force
    // The hidden ROWID is still field 0 of the query, which makes NOME field 2. Of the two hits,
    // the ascending sort puts Açougue Central first.
    EXPECT_EQ(dlg->Query.Fields(2).AsString(), "Açougue Central");
    return mrCancel;
  });
  dlg->Open("SELECT ROWID, ID_ENTIDADE, NOME FROM ORVEX_VEN.ENTIDADE", 2, 3, 3, pgWordSearch, "");
}

TEST_F(FormsDb, SearchVariantsAreCreatedAndFreed) {
  // CreateForm fills the global variable of each variant, which the checks below then read.
  Application().CreateForm(F_PesquisaGlobal);
  Application().CreateForm(F_PesquisaGlobal2);
  Application().CreateForm(F_PesquisaGlobal5);
  Application().CreateForm(F_PesquisaGlobalXE);
  EXPECT_EQ(F_PesquisaGlobal2->ComboBox2->Items().front(), "Contendo");
  // The variants list their operators in a different order: this one starts with "Iniciado",
  // F_PesquisaGlobal2 with "Contendo".
  EXPECT_EQ(F_PesquisaGlobal5->ComboBox2->Items().front(), "Iniciado");
  EXPECT_EQ(F_PesquisaGlobal2->B_Pesquisa->Caption(), "&Pesquisar");
  // FreeAndNil also clears the globals, so no later test finds a pointer to a freed form.
  FreeAndNil(F_PesquisaGlobal);
  FreeAndNil(F_PesquisaGlobal2);
  FreeAndNil(F_PesquisaGlobal5);
  FreeAndNil(F_PesquisaGlobalXE);
}

}  // namespace
}  // namespace orvex::testing_forms
