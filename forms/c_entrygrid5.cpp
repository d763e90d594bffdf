/*
 * Builds the common frame of a list form: tool bar, popup menu, main query, stored filter criteria
 * and translated captions. Showing the form opens the criteria table, reads the user's rights and
 * then opens MainTable, whose open, post and delete events lead back to Ativa_Desativa_Botoes.
 * That method combines the rights with the presence of a row to set the buttons, then copies their
 * state to the menu items. The filter dialog and the listing report come from functions registered
 * through the two setters; until that happens, the filter and print clicks return without doing
 * anything.
 */
#include "forms/c_entrygrid5.h"

#include "platform/ui/application.h"

namespace orvex {

using namespace ui;
using i18n::Texts;

namespace {
// A function-local static is built on first use, so a module may register its factory even during
// static initialisation. Until then the std::function is empty and tests false.
FiltroGlobalFactory& FilterFactory() {
  static FiltroGlobalFactory factory;
  return factory;
}
ListagemRunner& Listing() {
  static ListagemRunner runner;
  return runner;
}
}  // namespace

void SetFiltroGlobalFactory(FiltroGlobalFactory factory) { FilterFactory() = std::move(factory); }
void SetListagemRunner(ListagemRunner runner) { Listing() = std::move(runner); }

// Emptying depends on the target's own query returning no rows, as Q_Criterio_Filtro2 does with
// "where 1 = 0"; rows that a reopened query selects would stay ahead of the copies. An inactive
// source leaves the target open and empty. The source ends at its last row's end, not where it
// stood.
void CopiaCriterios(db::Dataset& source, db::Dataset& target) {
  target.Close();
  target.Open();
  if (!source.Active()) return;
  // Counted after the target is open, and limited to the shorter side: a source of 5 columns and a
  // target of 6 copy fields 0 to 4 and leave the sixth unset.
  int n = std::min(source.FieldCount(), target.FieldCount());
  for (source.First(); !source.Eof();) {
    target.Append();
    for (int i = 0; i < n; ++i) target.Fields(i).SetValue(source.Fields(i).Value());
    source.Next();
    target.Post();
  }
}

TF_EntryGrid5::TF_EntryGrid5(TComponent* owner) : TForm(owner) {
  SetName("F_EntryGrid5");
  SetCaption("EntryGrid5");
  Position = TPosition::poScreenCenter;
  KeyPreview = false;
  SetClientSize(760, 480);

  Template_Panel1 = Make<TPanel>(this, this, "Template_Panel1");
  Template_Panel1->SetHeight(37);
  Template_Panel1->SetAlign(alTop);
  Template_Panel1->SetBevelOuter(TBevelCut::bvNone);
  ToolBarFrame f = MakeToolBarFrame(this, Template_Panel1, 70, 26);
  Panel_ToolBar = f.Panel_ToolBar;
  Panel_TopToolBar = f.Panel_TopToolBar;
  ToolBar1 = f.ToolBar1;
  Bevel_Panel = f.Bevel_Panel;
  Panel_ToolBar->SetAlign(alClient);

  Template_Separator1 = MakeSeparator(this, ToolBar1, "Template_Separator1", false);
  B_Novo = MakeToolButton(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro", TGlyph::New);
  B_Altera = MakeToolButton(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente",
                            TGlyph::Edit);
  B_Exclui = MakeToolButton(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente",
                            TGlyph::Delete);
  Template_Separator2 = MakeSeparator(this, ToolBar1, "Template_Separator2", true);
  B_Localiza = MakeToolButton(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro",
                              TGlyph::Find);
  B_Pesquisa_Principal = MakeToolButton(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa",
                                        "Localiza um registro", TGlyph::Search);
  // Created hidden, with no click handler, menu item or translated caption set here, so a form
  // that shows it has to supply them.
  B_Pesquisa_Principal->SetVisible(false);
  B_Filtro = MakeToolButton(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados", TGlyph::Filter);
  B_Print = MakeToolButton(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência",
                           TGlyph::Print);
  Template_Separator3 = MakeSeparator(this, ToolBar1, "Template_Separator3", true);
  B_Sair = MakeToolButton(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", TGlyph::Exit);
  ToolBar1->Realign();

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  TMenuItem& items = PopupMenu1->Items();
  Novo1 = NewMenuItem(this, items, "Novo1", "&Novo", "Ins");
  Altera1 = NewMenuItem(this, items, "Altera1", "&Altera", "Alt+Enter");
  Exclui1 = NewMenuItem(this, items, "Exclui1", "&Exclui", "Ctrl+Del");
  N1 = NewMenuItem(this, items, "N1", "-");
  Filtro1 = NewMenuItem(this, items, "Filtro1", "&Filtro", "Ctrl+F");
  Imprime1 = NewMenuItem(this, items, "Imprime1", "&Imprime", "Ctrl+P");
  N2 = NewMenuItem(this, items, "N2", "-");
  Sair1 = NewMenuItem(this, items, "Sair1", "&Sair", "Alt+F4");
  PopupMenu = PopupMenu1;

  // The main query and the remembered filter criteria.
  MainTable.Name = "MainTable";
  // Changes to the rows wait in the query's cache until they are applied; the edit form's Grava
  // does that within its transaction.
  MainTable.SetCachedUpdates(true);
  MainTable.SetUpdateObject(&UPD_MainTable);
  UPD_MainTable.Name = "UPD_MainTable";
  DS_MainTable.SetDataSet(&MainTable);
  // The lambdas call virtual methods, so a descendant changes the reaction by overriding. An
  // override that skips the base version also skips the refresh of the buttons.
  MainTable.AfterOpen = [this](db::Dataset& d) { MainTableAfterOpen(d); };
  MainTable.AfterPost = [this](db::Dataset& d) { MainTableAfterPost(d); };
  MainTable.AfterDelete = [this](db::Dataset& d) { MainTableAfterDelete(d); };
  Q_Criterio_Filtro2.Name = "Q_Criterio_Filtro2";
  // The select yields no rows and serves only to define the five text columns; the blank literals
  // give their widths, for instance two characters for CONECTOR.
  for (const char* line :
       {"SELECT '  ' CONECTOR,", "       '                              ' CAMPO,",
        "       '               ' OPERADOR,",
        "       '                                        ' VALOR1,",
        "       '                                        ' VALOR2", "  FROM DUAL", " where 1 = 0"})
    Q_Criterio_Filtro2.SQL().Add(line);
  Q_Criterio_Filtro2.SetCachedUpdates(true);
  Upd_Criterio.Name = "Upd_Criterio";
  // The three statements hold nothing but an SQL comment. With cached updates they let rows be
  // edited in memory while naming no table to write to.
  Upd_Criterio.ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio.InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio.DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio_Filtro2.SetUpdateObject(&Upd_Criterio);

  siLang_F_EntryGrid5 = new i18n::TsiLang(this);
  siLang_F_EntryGrid5->SetName("siLang_F_EntryGrid5");
  i18n::TsiLang& t = *siLang_F_EntryGrid5;
  t.AddString("IDS_0", Texts{"Listagem ", "Listado", "Report"});
  for (const char* n : {"B_Novo", "Novo1"}) t.AddCaption(n, Texts{"&Novo", "&Nuevo", "&New"});
  for (const char* n : {"B_Altera", "Altera1"}) t.AddCaption(n, Texts{"&Altera", "&Edita", "&Edit"});
  for (const char* n : {"B_Exclui", "Exclui1"}) t.AddCaption(n, Texts{"&Exclui", "&Borra", "&Delete"});
  for (const char* n : {"B_Filtro", "Filtro1"}) t.AddCaption(n, Texts{"&Filtro", "&Filtro", "&Filter"});
  t.AddCaption("B_Localiza", Texts{"&Localiza", "En&contra", "&Find"});
  for (const char* n : {"B_Print", "Imprime1"}) t.AddCaption(n, Texts{"&Imprime", "&Imprime", "&Print"});
  for (const char* n : {"B_Sair", "Sair1"}) t.AddCaption(n, Texts{"&Sair", "&Salir", "E&xit"});
  t.Apply();

  // Events are bound to virtual methods here, once; a descendant overrides the method and need not
  // assign the event again.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](TObject* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](TObject* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  // Each menu item clicks its button.
  Novo1->OnClick = [this](TObject*) { B_Novo->Click(); };
  Altera1->OnClick = [this](TObject*) { B_Altera->Click(); };
  Exclui1->OnClick = [this](TObject*) { B_Exclui->Click(); };
  Filtro1->OnClick = [this](TObject*) { B_Filtro->Click(); };
  Imprime1->OnClick = [this](TObject*) { B_Print->Click(); };
  Sair1->OnClick = [this](TObject*) { B_Sair->Click(); };
}

// Runs in the destructor body, while MainTable and the other members still exist. The descendant's
// part is already gone, so a virtual call made from here reaches this class's version.
TF_EntryGrid5::~TF_EntryGrid5() { FinishDestruction(); }

void TF_EntryGrid5::FormCreate(TObject*) {}

// The criteria table must be open before the filter button can copy from it. The rights must be
// read before MainTable opens, because AfterOpen sets the buttons from the NO_ flags.
void TF_EntryGrid5::FormShow(TObject*) {
  Q_Criterio_Filtro2.Open();
  Application().ProcessMessages();
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  MainTable.Open();
  // FormClose leaves MainTable open, so on a later showing this call applies the newly read rights
  // whether or not Open fires AfterOpen.
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) {
  // The remembered criteria live only while the form is shown.
  Q_Criterio_Filtro2.Close();
}

void TF_EntryGrid5::FormDestroy(TObject*) { MainTable.Close(); }

void TF_EntryGrid5::FormKeyPress(TObject*, TChar& key) { NavegacaoEnter(*this, key, exDBGrid); }

void TF_EntryGrid5::B_NovoClick(TObject*) {}

void TF_EntryGrid5::B_AlteraClick(TObject*) {}

void TF_EntryGrid5::B_ExcluiClick(TObject*) {}

// The base does no search; it just leaves the form without an active control.
void TF_EntryGrid5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

void TF_EntryGrid5::B_SairClick(TObject*) { Close(); }

void TF_EntryGrid5::MainTableAfterOpen(db::Dataset&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterPost(db::Dataset&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterDelete(db::Dataset&) { Ativa_Desativa_Botoes(); }

// Must run after any change of the rights or of the row count. NO_Update plays no part: Altera
// stays available on a row because the edit form opens read-only for a user who may not update.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  B_Novo->SetEnabled(!NO_Insert);
  bool hasRow = MainTable.Active() && !MainTable.IsEmpty();
  // A hidden button keeps whatever state it had.
  if (B_Altera->Visible()) B_Altera->SetEnabled(hasRow);
  // With a row present and NO_Delete set, Altera is enabled and Exclui is not; on an empty or
  // closed table both are off.
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(hasRow && !NO_Delete);
  if (B_Print->Visible()) B_Print->SetEnabled(hasRow);
  // The items copy the buttons' final state, so they come last. A hidden button's old state
  // therefore carries over to its menu item as well.
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

// The stored criteria fill the dialog before it shows, and go back to the store only after a
// confirmed filter, so a cancelled dialog leaves the last confirmed ones in place.
void TF_EntryGrid5::B_FiltroClick(TObject*) {
  if (!FilterFactory()) return;
  std::unique_ptr<FiltroGlobalDialog> dialog = FilterFactory()(*this);
  if (!dialog) return;
  F_FiltroGlobal2 = dialog.get();
  // Declared after the dialog, so it is destroyed first: F_FiltroGlobal2 is null again before the
  // dialog is freed, also when Filtro throws.
  struct Clear {
    FiltroGlobalDialog*& ref;
    ~Clear() { ref = nullptr; }
  } clear{F_FiltroGlobal2};
  CopiaCriterios(Q_Criterio_Filtro2, dialog->Q_Criterio());
  dialog->Filtro(MainTable);
  if (dialog->OK()) CopiaCriterios(dialog->Q_Criterio(), Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
  // Grid stays null until a descendant sets it; without it, or without a registered runner, the
  // click is ignored.
  if (!Grid || !Listing()) return;
  Listing()(*this, *Grid, siLang_F_EntryGrid5->GetText("IDS_0") + Caption());
}

void TF_EntryGrid5::CliqueTitulo(TColumn* column) { OrdenaPorColuna(column, true); }

}  // namespace orvex
