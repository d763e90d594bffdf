// The record edit base: saving in a transaction, a refused save, the
// read-only mode and its restore, the close-with-changes question, the exit
// handler of the focused edit, and deleting.
#include "tests/forms/base/entidades.h"

namespace orvex::testing_forms {
namespace {

// The list is owned by the application and the edit form by the list. Both work on the same
// dataset, list->MainTable, so the tests read the edit form's state through it.
struct DetailGrid5Test : FormsDb {
  TF_ListaEntidades* list = nullptr;
  TF_EditaEntidade* edit = nullptr;
  // The base set-up comes first because it opens the connection that the insert and the forms use.
  // The row goes in before the list is shown, so the list has it from the start.
  void SetUp() override {
    FormsDb::SetUp();
    AddEntidade(1, "C1", "Açougue Central");
    list = NewForm<TF_ListaEntidades>(&Application());
    list->Show();
    edit = NewForm<TF_EditaEntidade>(list, list->MainTable);
  }
  // Types into an edit as the user does: focus, select all, type.
  void TypeInto(TCustomEdit* e, const std::string& text) {
    e->SetFocus();
    // Without the selection the typed text would be added to the old value instead of replacing
    // it.
    e->SelectAll();
    SendText(e, text);
  }
};

TEST_F(DetailGrid5Test, NewRecordIsSavedAndCommitted) {
  // Registered before NovoRegistro, because that call runs the modal form and returns only when it
  // is closed; the checks after it see the final state.
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    EXPECT_EQ(list->MainTable.State(), db::dsInsert);
    EXPECT_EQ(edit->ActiveControl(), edit->DBEdit1);  // the first tab field
    TypeInto(edit->DBEdit1, "7");
    TypeInto(edit->DBEdit2, "c7");
    TypeInto(edit->DBEdit3, "Casa de Carnes Sete");
    UserClick(edit->B_Grava);
    return mrNone;
  });
  edit->NovoRegistro(list->MainTable);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(StoredName(7), "Casa de Carnes Sete");
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(list->MainTable.State(), db::dsBrowse);
  EXPECT_FALSE(list->MainTable.UpdatesPending());
  db::Query q("Data_Base");
  q.SQL().Add("SELECT CODIGO_ENTIDADE FROM ORVEX_VEN.ENTIDADE WHERE ID_ENTIDADE = 7");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "C7");  // typed in upper case
}

TEST_F(DetailGrid5Test, ARefusedSaveRollsBackAndKeepsTheFormInEditState) {
  // The descendant's validation refuses with its message and a silent abort.
  list->MainTable.BeforePost = [&](db::Dataset& d) {
    if (d.FieldByName("NOME").AsString().empty()) {
      MessageDlg("Informe o nome!", MsgDlgType::Warning, mbOK);
      Abort();
    }
  };
  database->StartTransaction();  // the caller's: the save ends it either way
  // The answers are taken in this order: the validation's message on B_Grava, then the question on
  // B_Sair.
  dialogs.Expect("Informe o nome!", mrOk);
  dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
  modals.Expect("F_EditaEntidade", [&](TForm& form) {
    TypeInto(edit->DBEdit1, "8");
    UserClick(edit->B_Grava);
    EXPECT_TRUE(form.IsShown());
    EXPECT_EQ(list->MainTable.State(), db::dsInsert);
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(edit->DBEdit1->Text(), "8");
    UserClick(edit->B_Sair);  // No: the change is discarded
    return mrNone;
  });
  edit->NovoRegistro(list->MainTable);
  EXPECT_TRUE(errors.empty());  // the abort is silent
  EXPECT_EQ(StoredName(8), "<none>");
  EXPECT_EQ(list->MainTable.RecordCount(), 1);
}

TEST_F(DetailGrid5Test, AFailingWriteRollsBackAndReachesTheErrorDialog) {
  AddEntidade(9, "C9", "Outra");
  // The row was inserted behind the list's back, so the list is reopened to load it.
  list->MainTable.Close();
  list->MainTable.Open();
  dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
  modals.Expect("F_EditaEntidade", [&](TForm& form) {
    // Key 9 is taken, so validation passes and the database itself refuses the insert.
    TypeInto(edit->DBEdit1, "9");  // the key of another row
    TypeInto(edit->DBEdit3, "Duplicada");
    UserClick(edit->B_Grava);
    EXPECT_TRUE(form.IsShown());
    EXPECT_EQ(errors.size(), 1u);
    // Unlike the refusal before posting, which stays in dsInsert, this record had already been
    // posted in the dataset, and it comes back as dsEdit.
    EXPECT_EQ(list->MainTable.State(), db::dsEdit);
    EXPECT_FALSE(database->InTransaction());
    UserClick(edit->B_Sair);
    return mrNone;
  });
  edit->NovoRegistro(list->MainTable);
  EXPECT_EQ(StoredName(9), "Outra");
  // The failed insert must not stay queued, or a later save would send it again.
  EXPECT_FALSE(list->MainTable.UpdatesPending());
}

TEST_F(DetailGrid5Test, ReadOnlyModeAndItsRestore) {
  // The three flags forbid insert, update and delete in that order, so true takes a right away.
  erp::SetRights(*conn, false, true, false);  // no update
  // Starts from the opposite of what is expected. The read-only opening sets the item by the
  // insert right, which is granted, and records that true; the later restore therefore gives true
  // and not this false.
  edit->Adiciona1->SetEnabled(false);
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    EXPECT_FALSE(edit->B_Novo->Enabled());
    EXPECT_FALSE(edit->B_Grava->Enabled());
    EXPECT_TRUE(edit->B_Sair->Enabled());
    EXPECT_FALSE(edit->Novo1->Enabled());
    EXPECT_FALSE(edit->Grava1->Enabled());
    EXPECT_TRUE(edit->Sair1->Enabled());
    EXPECT_TRUE(edit->Adiciona1->Enabled());   // insert allowed
    EXPECT_FALSE(edit->Modifica1->Enabled());  // update forbidden
    EXPECT_TRUE(edit->Exclui1->Enabled());     // delete allowed
    EXPECT_TRUE(edit->DBGrid1->ReadOnly());
    // The show handler, B_Novo and B_Grava, the six items but Sair1, the grid.
    EXPECT_EQ(edit->SavedObjectsCount(), 1 + 2 + 6 + 1);
    EXPECT_FALSE(edit->OnShow);
    // The typed text must not reach the dataset, which is why leaving asks nothing and NOME keeps
    // its value.
    TypeInto(edit->DBEdit3, "Mudado");
    UserClick(edit->B_Sair);  // no question
    return mrNone;
  });
  edit->AlteraRegistro(list->MainTable);
  EXPECT_EQ(list->MainTable.State(), db::dsBrowse);
  EXPECT_EQ(list->MainTable.FieldByName("NOME").AsString(), "Açougue Central");
  EXPECT_EQ(StoredName(1), "Açougue Central");
  EXPECT_EQ(edit->shows, 1);  // ran before the activation took it away

  // A new record with all rights: everything as before, the show handler back.
  erp::SetRights(*conn, false, false, false);
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    EXPECT_TRUE(edit->B_Novo->Enabled());
    EXPECT_TRUE(edit->B_Grava->Enabled());
    EXPECT_TRUE(edit->Grava1->Enabled());
    EXPECT_FALSE(edit->DBGrid1->ReadOnly());
    EXPECT_TRUE(edit->Adiciona1->Enabled());  // as recorded at the read-only opening
    // Restoring empties the record of saved objects, so a later opening does not apply the old
    // states again.
    EXPECT_EQ(edit->SavedObjectsCount(), 0);
    return mrCancel;
  });
  edit->NovoRegistro(list->MainTable);
  // The second call proves that the show handler, taken away in read-only mode, was put back
  // before this opening.
  EXPECT_EQ(edit->shows, 2);
}

TEST_F(DetailGrid5Test, SaveAndInsertFollowsTheInsertRightWhenAltering) {
  erp::SetRights(*conn, true, false, false);
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    EXPECT_FALSE(edit->B_Novo->Enabled());
    EXPECT_FALSE(edit->Novo1->Enabled());
    EXPECT_TRUE(edit->B_Grava->Enabled());
    SendKey(edit->DBEdit3, VK_INSERT);  // Novo1's shortcut: disabled, nothing happens
    EXPECT_EQ(list->MainTable.State(), db::dsEdit);
    return mrCancel;
  });
  edit->AlteraRegistro(list->MainTable);
  // The same form is opened again with the right granted: rights are applied at each opening, not
  // once at creation.
  erp::SetRights(*conn, false, false, false);
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    EXPECT_TRUE(edit->B_Novo->Enabled());
    return mrCancel;
  });
  edit->AlteraRegistro(list->MainTable);
}

TEST_F(DetailGrid5Test, ClosingWithChangesAsksAndCancelKeepsTheFormOpen) {
  // Taken in order: Esc gets Cancel and leaves the form open with its text, then B_Sair gets No
  // and closes it.
  dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrCancel);
  dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
  modals.Expect("F_EditaEntidade", [&](TForm& form) {
    TypeInto(edit->DBEdit3, "Novo nome");
    SendKey(edit->DBEdit3, VK_ESCAPE);  // Sair1's shortcut comes before the edit
    EXPECT_TRUE(form.IsShown());
    EXPECT_EQ(edit->DBEdit3->Text(), "Novo nome");
    UserClick(edit->B_Sair);
    EXPECT_FALSE(form.IsShown());
    return mrNone;
  });
  edit->AlteraRegistro(list->MainTable);
  EXPECT_EQ(list->MainTable.FieldByName("NOME").AsString(), "Açougue Central");
  EXPECT_EQ(StoredName(1), "Açougue Central");

  // Yes saves.
  dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrYes);
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    TypeInto(edit->DBEdit3, "Gravado ao fechar");
    UserClick(edit->B_Sair);
    return mrNone;
  });
  edit->AlteraRegistro(list->MainTable);
  EXPECT_EQ(StoredName(1), "Gravado ao fechar");
}

TEST_F(DetailGrid5Test, TheFocusedEditsExitRunsOnceAndSeesTheTypedValue) {
  std::vector<std::string> seen;
  // Reads the dataset and not the edit, so it records whether the typed value had already arrived
  // there when the handler ran.
  edit->DBEdit3->OnExit = [&](TObject*) {
    seen.push_back(list->MainTable.FieldByName("NOME").AsString());
  };
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    TypeInto(edit->DBEdit3, "Saída");
    UserClick(edit->B_Grava);
    return mrNone;
  });
  edit->AlteraRegistro(list->MainTable);
  // One entry means that the save ran the exit once and that closing the form did not run it
  // again.
  EXPECT_EQ(seen, std::vector<std::string>{"Saída"});
  EXPECT_EQ(StoredName(1), "Saída");
}

TEST_F(DetailGrid5Test, SaveAndInsertSavesThenStartsTheNextRecord) {
  modals.Expect("F_EditaEntidade", [&](TForm&) {
    TypeInto(edit->DBEdit1, "20");
    TypeInto(edit->DBEdit3, "Vinte");
    UserClick(edit->B_Novo);
    EXPECT_EQ(list->MainTable.State(), db::dsInsert);
    // The blank field shows that a new record has begun; the saved one keeps "Vinte" in the table
    // although the form then ends with mrCancel.
    EXPECT_EQ(edit->DBEdit3->Text(), "");
    return mrCancel;
  });
  edit->NovoRegistro(list->MainTable);
  EXPECT_EQ(StoredName(20), "Vinte");
  EXPECT_EQ(edit->shows, 2);  // shown, then prepared again
}

TEST_F(DetailGrid5Test, DeletingAsksOrTakesTheCallersAnswer) {
  AddEntidade(2, "C2", "Dois");
  list->MainTable.Close();
  list->MainTable.Open();
  // Starts at a value no commit is expected to report, so the final 1 must come from the handler.
  int commits = -1;
  edit->OnCommit = [&](int kind) { commits = kind; };
  // With false no question is put and the last argument is the answer, so mrNo keeps the row.
  edit->ExcluiRegistro(list->MainTable, false, mrNo);
  EXPECT_EQ(StoredName(1), "Açougue Central");
  dialogs.Expect("Deseja excluir registro?", mrNo);
  // With true the user's answer decides: the dialog's No wins over the mrYes passed in.
  edit->ExcluiRegistro(list->MainTable, true, mrYes);
  EXPECT_EQ(StoredName(1), "Açougue Central");
  edit->ExcluiRegistro(list->MainTable, false, mrYes);
  EXPECT_EQ(StoredName(1), "<none>");
  EXPECT_EQ(commits, 1);
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(list->MainTable.RecordCount(), 1);
  EXPECT_EQ(list->B_Altera->Enabled(), true);
}

}  // namespace
}  // namespace orvex::testing_forms
