/*
 * Edits one record of a caller's dataset in a modal dialog. The insert and edit entry points keep
 * the dataset in MainTable, read the user's rights, open a row, show the form and cancel what is
 * still unposted afterwards. Saving posts, applies, calls OnCommit and commits in one transaction,
 * and a failure rolls back and is thrown on. When updates are forbidden, FormActivate disables the
 * controls and keeps their former state in savedObjects_ until NovoRegistro restores it. FormClose
 * offers to save pending changes and can keep the form open.
 */
#include "forms/c_detailgrid5.h"

#include "core/u_orvex_forms.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using i18n::Texts;

TF_DetailGrid5::TF_DetailGrid5(TComponent* owner) : TForm(owner) {
  SetName("F_DetailGrid5");
  SetCaption("F_DetailGrid5");
  BorderStyle = TFormBorderStyle::bsSingle;
  Position = TPosition::poScreenCenter;
  KeyPreview = true;
  SetClientSize(560, 360);

  ToolBarFrame f = MakeToolBarFrame(this, this, 70, 26);
  Panel_ToolBar = f.Panel_ToolBar;
  Panel_TopToolBar = f.Panel_TopToolBar;
  ToolBar1 = f.ToolBar1;
  Bevel_Panel = f.Bevel_Panel;
  Template_Separator1 = MakeSeparator(this, ToolBar1, "Template_Separator1", false);
  B_Novo = MakeToolButton(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro",
                          TGlyph::New);
  B_Grava = MakeToolButton(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela",
                           TGlyph::Save);
  Template_Separator2 = MakeSeparator(this, ToolBar1, "Template_Separator2", true);
  B_Sair = MakeToolButton(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", TGlyph::Exit);
  ToolBar1->Realign();

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Novo1 = NewMenuItem(this, PopupMenu1->Items(), "Novo1", "&Novo", "Ins");
  Grava1 = NewMenuItem(this, PopupMenu1->Items(), "Grava1", "&Grava", "Ctrl+S");
  N1 = NewMenuItem(this, PopupMenu1->Items(), "N1", "-");
  Sair1 = NewMenuItem(this, PopupMenu1->Items(), "Sair1", "&Sair", "Esc");
  PopupMenu = PopupMenu1;
  // This menu is not attached to the form here, yet FormActivate switches its three items by the
  // insert, update and delete rights.
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Adiciona1 = NewMenuItem(this, PopupMenu2->Items(), "Adiciona1", "&Adiciona", "Ins");
  Modifica1 = NewMenuItem(this, PopupMenu2->Items(), "Modifica1", "&Modifica", "Enter");
  Exclui1 = NewMenuItem(this, PopupMenu2->Items(), "Exclui1", "&Exclui", "Ctrl+Del");

  siLang_F_DetailGrid5 = new i18n::TsiLang(this);
  siLang_F_DetailGrid5->SetName("siLang_F_DetailGrid5");
  // Each Texts holds Portuguese, Spanish and English in that order. IDS_0 is the question of
  // ExcluiRegistro, IDS_1 that of FormClose.
  i18n::TsiLang& t = *siLang_F_DetailGrid5;
  t.AddString("IDS_0", Texts{"Deseja excluir registro?", "Desea borrar el registro?",
                             "Do you delete record?"});
  t.AddString("IDS_1", Texts{"Dados alterados. Deseja gravar o registro?",
                             "Desea gravar el registro?", "Do you save record?"});
  for (const char* n : {"B_Novo", "Novo1"}) t.AddCaption(n, Texts{"&Novo", "&Nuevo", "&New"});
  for (const char* n : {"B_Sair", "Sair1"}) t.AddCaption(n, Texts{"&Sair", "&Salir", "E&xit"});
  t.AddCaption("Adiciona1", Texts{"&Adiciona", "&Añade", "&Adds"});
  t.AddCaption("Exclui1", Texts{"&Exclui", "&Borra", "&Delete"});
  t.Apply();

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };
  OnShow = [this](TObject* s) { FormShow(s); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

// Called from this body, it runs while the members of this class still exist; in the base
// destructor they would be gone.
TF_DetailGrid5::~TF_DetailGrid5() { FinishDestruction(); }

// ------------------------------------------------------------ entry points

void TF_DetailGrid5::FollowInsertRight() {
  // Saving and inserting another record is an insert, whatever the opening.
  B_Novo->SetEnabled(!NO_Insert);
  Novo1->SetEnabled(!NO_Insert);
}

// Drops only a row still being edited, where Cancela drops the cached updates. After a successful
// Grava the row is no longer in edit or insert state, so this does nothing.
void TF_DetailGrid5::CancelPending() {
  if (MainTable && (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit))
    MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(db::Query& MTable) {
  MainTable = &MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  // Must come before FollowInsertRight, since restoring puts back the saved state of B_Novo and
  // Novo1 and would undo the insert right. With the flags cleared next, FormActivate returns at
  // once, so a new record stays editable even when NO_Update is set.
  RestoreSavedObjects();
  SaveObjectsNow = SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
  FollowInsertRight();
  Novo();
  ShowModal();
  CancelPending();
}

void TF_DetailGrid5::AlteraRegistro(db::Query& MTable) {
  MainTable = &MTable;
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  // An earlier read-only opening moved the handler into savedObjects_[0] and left OnShow empty;
  // without this the form would open unprepared.
  if (!OnShow && !savedObjects_.empty()) OnShow = savedObjects_[0].OnShow;
  // SaveObjectsNow makes FormActivate lock the form; the other three say what stays usable. With
  // updates forbidden but inserts allowed, Adiciona1 stays enabled and Modifica1 does not.
  SaveObjectsNow = NO_Update;
  SaveObjectsIns = NO_Insert;
  SaveObjectsUpd = NO_Update;
  SaveObjectsDel = NO_Delete;
  FollowInsertRight();
  Altera();
  ShowModal();
  CancelPending();
}

// Reads no rights and opens no row for editing. The four save and insert controls are switched off
// for the modal run, then get back the state they had, not simply true.
void TF_DetailGrid5::ConsultaRegistro(db::Query& MTable) {
  MainTable = &MTable;
  bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
  bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  ShowModal();
  B_Grava->SetEnabled(grava);
  B_Novo->SetEnabled(novo);
  Grava1->SetEnabled(grava1);
  Novo1->SetEnabled(novo1);
}

// With Pergunta the answer overwrites Retorno; without it the caller's Retorno decides, so false
// with mrYes deletes without asking.
void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno) {
  if (Pergunta)
    Retorno = MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), MsgDlgType::Confirmation, mbYesNo);
  if (Retorno != mrYes) return;
  MainTable = &MTable;
  db::Database& database = MainTable->GetDatabase();
  // A transaction that is already open is joined, and is then committed or rolled back here along
  // with the deletion.
  if (!database.InTransaction()) database.StartTransaction();
  try {
    MainTable->Delete();
    MainTable->ApplyUpdates();
    // The argument is 1 for a deletion and 0 for a save. The call comes before the commit, so an
    // exception from it undoes the database work too.
    if (OnCommit) OnCommit(1);
    // Tested again because OnCommit may have ended the transaction itself.
    if (database.InTransaction()) database.Commit();
  } catch (...) {
    if (database.InTransaction()) database.Rollback();
    // The rollback covers only the database; this also drops the deletion from the dataset's
    // cache.
    Cancela();
    throw;
  }
  // The cached changes are let go only after the commit, since the failure path still needs them
  // for Cancela.
  MainTable->CommitUpdates();
}

// -------------------------------------------------------------- operations

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() { MainTable->Edit(); }

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::Grava() {
  db::Database& database = MainTable->GetDatabase();
  if (!database.InTransaction()) database.StartTransaction();
  try {
    // A row already posted (browse state) has nothing to post, as the
    // framework's datasets treat it.
    if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) MainTable->Post();
    MainTable->ApplyUpdates();
    if (OnCommit) OnCommit(0);
    if (database.InTransaction()) database.Commit();
  } catch (...) {
    // The rollback comes first, then the row is reopened so the user can correct it. Throwing on
    // keeps B_GravaClick from closing the form and B_NovoClick from starting another record.
    if (database.InTransaction()) database.Rollback();
    // A refusal that dropped the row (a cancel in BeforePost) leaves nothing
    // to edit: editing the emptied dataset would insert a blank row, which
    // the close would then offer to save.
    if (!MainTable->IsEmpty() || MainTable->State() != db::dsBrowse) Altera();
    throw;
  }
  MainTable->CommitUpdates();
}

// Taking the focus away makes the active control hand over its text before a save. For a TDBEdit
// the exit handler is detached first and then called directly, so it runs once and its exception
// reaches the caller, which then does not save.
void TF_DetailGrid5::ExecutaOnExit() {
  TWinControl* active = ActiveControl();
  auto* edit = dynamic_cast<TDBEdit*>(active);
  TNotifyEvent exitHandler;
  if (edit) {
    exitHandler = edit->OnExit;
    edit->OnExit = nullptr;
  }
  // The handler goes back before the focus, so it is in place even if setting the focus throws.
  auto restore = [&] {
    if (edit) edit->OnExit = exitHandler;
    if (active && active->CanFocus()) SetActiveControl(active);
  };
  try {
    ComoGravacao([&] {
      SetActiveControl(nullptr);
      if (edit && exitHandler) exitHandler(edit);
    });
  } catch (...) {
    try {
      restore();
    } catch (...) {
      // The first error is the one the user must see.
    }
    // The inner catch has ended by now, so this throws the original error, not one from restore.
    throw;
  }
  restore();
}

// The flag gets back its former value rather than false, also after an exception, so a nested call
// leaves it true for the outer one.
void TF_DetailGrid5::ComoGravacao(const std::function<void()>& step) {
  struct Volta {
    bool& flag;
    bool valor;
    ~Volta() { flag = valor; }
  } volta{executandoSaida_, executandoSaida_};
  executandoSaida_ = true;
  step();
}

void TF_DetailGrid5::CliqueTitulo(TColumn* column) { OrdenaPorColuna(column, false); }

// ---------------------------------------------------------------- handlers

void TF_DetailGrid5::FormCreate(TObject*) {
  // Empty callbacks are set at creation, so an owner must assign its own after the create event or
  // they are replaced.
  OnCommit = [](int) {};
  OnCancel = [](int) {};
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
  if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormKeyPress(TObject*, TChar& key) { NavegacaoEnter(*this, key, exDBGrid | exMemo); }

// The order matters: Novo runs only if the exit handler and Grava both succeeded, so a refused
// record is never left behind for a blank one.
void TF_DetailGrid5::B_NovoClick(TObject* sender) {
  ExecutaOnExit();
  Grava();
  Novo();
  // The form is prepared again for the next new record.
  if (OnShow) OnShow(sender);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(TObject*) { Close(); }

void TF_DetailGrid5::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_DetailGrid5::Grava1Click(TObject*) { B_Grava->Click(); }

void TF_DetailGrid5::Novo1Click(TObject*) { B_Novo->Click(); }

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& action) {
  if (!MainTable || NO_Update) return;
  // Text still in the active control may not have reached its field, so it is handed over before
  // the test for changes.
  if (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit) ExecutaOnExit();
  if (MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable))) {
    // Cancel, or any answer other than yes and no, sets caNone and the form stays open with its
    // changes.
    switch (MessageDlg(siLang_F_DetailGrid5->GetText("IDS_1"), MsgDlgType::Confirmation,
                       mbYesNoCancel)) {
      case mrYes: Grava(); break;
      case mrNo: Cancela(); break;
      default: action = caNone; break;
    }
  }
}

// ---------------------------------------------------------- read-only mode

void TF_DetailGrid5::FormActivate(TObject*) {
  // The flag is set by AlteraRegistro and cleared at the end of this method. A second activation
  // would otherwise record the disabled state as the one to restore.
  if (!SaveObjectsNow) return;
  savedObjects_.clear();
  // Entry 0 carries only OnShow; the components start at entry 1, and RestoreSavedObjects counts
  // on that.
  TSavedObject first;
  first.OnShow = OnShow;
  savedObjects_.push_back(std::move(first));
  OnShow = nullptr;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    // The name is compared exactly, so a descendant with its own ClassName is left alone. B_Sair
    // and Sair1 are skipped to keep a way out.
    std::string cls = c->ClassName();
    if (cls == "TSpeedButton" && c != B_Sair) {
      auto* b = static_cast<TSpeedButton*>(c);
      savedObjects_.push_back(TSavedObject{c, cls, b->Enabled(), false, nullptr});
      b->SetEnabled(false);
    } else if (cls == "TMenuItem" && c != Sair1) {
      auto* m = static_cast<TMenuItem*>(c);
      savedObjects_.push_back(TSavedObject{c, cls, m->Enabled(), false, nullptr});
      m->SetEnabled(false);
      // Repeated at each menu item because the loop disables the permitted ones when it reaches
      // them; setting them once at an earlier item would not last.
      if (!SaveObjectsIns) Adiciona1->SetEnabled(true);
      if (!SaveObjectsUpd) Modifica1->SetEnabled(true);
      if (!SaveObjectsDel) Exclui1->SetEnabled(true);
    } else if (cls == "TDBGrid") {
      auto* g = static_cast<TDBGrid*>(c);
      savedObjects_.push_back(TSavedObject{c, cls, false, g->ReadOnly(), nullptr});
      g->SetReadOnly(true);
    }
  }
  SaveObjectsNow = SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
}

// The entries hold raw pointers, so the saved components must still exist. Clearing the list at
// the end makes a second call do nothing.
void TF_DetailGrid5::RestoreSavedObjects() {
  if (savedObjects_.empty()) return;
  OnShow = savedObjects_[0].OnShow;
  for (size_t i = 1; i < savedObjects_.size(); ++i) {
    const TSavedObject& s = savedObjects_[i];
    if (s.SavedClass == "TSpeedButton")
      static_cast<TSpeedButton*>(s.SavedObject)->SetEnabled(s.Enabled);
    else if (s.SavedClass == "TMenuItem")
      static_cast<TMenuItem*>(s.SavedObject)->SetEnabled(s.Enabled);
    else if (s.SavedClass == "TDBGrid")
      static_cast<TDBGrid*>(s.SavedObject)->SetReadOnly(s.ReadOnly);
  }
  savedObjects_.clear();
}

}  // namespace orvex
