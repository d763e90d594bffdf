/*
 * Builds the shared base dialogs and supplies the Enter navigation and the title-click sort they
 * use. Each constructor extends its base's: the tool-bar frame comes first, then buttons and menu
 * items, then the lambdas that route events to virtual methods. The close shortcut clicks the
 * close button, so key and mouse share one path. Sorting edits the query's own SQL text, so the
 * marker lines left by one sort steer the next.
 */
#include "forms/c_baseforms.h"

#include "forms/clausulas.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

using namespace ui;

// The key comes by reference and zeroing it is what swallows it, so an early return leaves Enter
// to the control. `exempt` is a bit mask: TFilter passes 1 | 2 = 3, so Enter moves on from a
// TcxGrid there.
void NavegacaoEnter(TForm& form, TChar& key, unsigned exempt) {
  if (key != 13) return;
  TWinControl* active = form.ActiveControl();
  // With 4 fields, index 1 goes to 2 and index 3 goes to 0, since 3 >= 4 - 1.
  if (auto* grid = dynamic_cast<TDBGrid*>(active); grid && (exempt & exDBGrid)) {
    // The last column wraps to the first; the grid still gets the key.
    if (grid->SelectedIndex() >= grid->FieldCount() - 1)
      grid->SetSelectedIndex(0);
    else
      grid->SetSelectedIndex(grid->SelectedIndex() + 1);
    return;
  }
  if ((exempt & exMemo) && dynamic_cast<TCustomMemo*>(active)) return;
  if ((exempt & exGridSite) && dynamic_cast<TcxGrid*>(active)) return;
  // Cleared before the focus moves, so Enter stays swallowed even if SelectNext throws.
  key = 0;
  form.SelectNext(active, true, true);
}

void OrdenaPorCampo(db::Query& query, const std::string& fieldName, bool whereOnlyWhenAbsent,
                    const std::string& direction) {
  Screen().SetCursor(TCursor::crHourGlass);
  // The destructor resets the cursor on every way out, also when Open throws; it sets crDefault,
  // not the cursor that was there before.
  struct Restore {
    ~Restore() { Screen().SetCursor(TCursor::crDefault); }
  } restore;
  StringList& sql = query.SQL();
  const int last = clausulas::UltimaLinhaCom(sql, clausulas::kMarcaOrderBy);
  if (last >= 0) {
    while (sql.Count() > last) sql.Delete(sql.Count() - 1);
  } else if (!whereOnlyWhenAbsent || clausulas::UltimaLinhaCom(sql, clausulas::kMarcaWhere) < 0) {
    sql.Add(clausulas::kMarcaWhere);
  }
  sql.Add(clausulas::kMarcaOrderBy);
  // A field named A"B is written as "A""B". Oracle compares a quoted name with its case, so
  // fieldName must be spelled as the result column is.
  std::string order = "ORDER BY \"" + StringReplace(fieldName, "\"", "\"\"") + "\"";
  if (!direction.empty()) order += " " + direction;
  sql.Add(order);
  query.Open();
}

// Does nothing for a null column, a column without a grid or a dataset that is not a db::Query. No
// direction is passed on, so a repeated click sorts the same way again.
void OrdenaPorColuna(TColumn* column, bool whereOnlyWhenAbsent) {
  if (!column || !column->Grid()) return;
  auto* query = dynamic_cast<db::Query*>(column->Grid()->DataSet());
  if (!query) return;
  // Copied: reopening the query may rebuild the grid's columns.
  std::string fieldName = column->FieldName;
  OrdenaPorCampo(*query, fieldName, whereOnlyWhenAbsent);
}

// The flags are set only after the query has opened, so a failed Open leaves the caller's values
// as they were. Only exactly 1 forbids; a 2 would read as allowed.
void LeDireitosUsuario(bool& noInsert, bool& noUpdate, bool& noDelete) {
  db::Query q("Data_Base");
  q.SQL().Add(
      "SELECT NVL(orvex.pkg_orvex.get_NO_INSERT,0) NO_INSERT, NVL(orvex.pkg_orvex.get_NO_UPDATE,0) "
      "NO_UPDATE, NVL(orvex.pkg_orvex.get_NO_DELETE,0) NO_DELETE from DUAL");
  q.Open();
  noInsert = q.FieldByName("NO_INSERT").AsInteger() == 1;
  noUpdate = q.FieldByName("NO_UPDATE").AsInteger() == 1;
  noDelete = q.FieldByName("NO_DELETE").AsInteger() == 1;
}

ToolBarFrame MakeToolBarFrame(TForm* form, TWinControl* parent, int buttonWidth, int buttonHeight) {
  ToolBarFrame f;
  f.Panel_ToolBar = Make<TPanel>(form, parent, "Panel_ToolBar");
  f.Panel_ToolBar->SetHeight(37);
  f.Panel_ToolBar->SetAlign(alTop);
  f.Panel_ToolBar->SetBevelOuter(TBevelCut::bvNone);
  f.Panel_ToolBar->SetColor(clWhite);
  f.Panel_TopToolBar = Make<TPanel>(form, f.Panel_ToolBar, "Panel_TopToolBar");
  f.Panel_TopToolBar->SetHeight(5);
  f.Panel_TopToolBar->SetAlign(alTop);
  f.Panel_TopToolBar->SetBevelOuter(TBevelCut::bvNone);
  f.Panel_TopToolBar->SetColor(clWhite);
  f.Bevel_Panel = Make<TBevel>(form, f.Panel_ToolBar, "Bevel_Panel");
  f.Bevel_Panel->SetShape(TBevelShape::bsBottomLine);
  f.Bevel_Panel->SetHeight(2);
  f.Bevel_Panel->SetAlign(alBottom);
  f.ToolBar1 = Make<TToolBar>(form, f.Panel_ToolBar, "ToolBar1");
  f.ToolBar1->ButtonWidth = buttonWidth;
  f.ToolBar1->ButtonHeight = buttonHeight;
  f.ToolBar1->SetColor(clWhite);
  f.ToolBar1->SetAlign(alClient);
  return f;
}

TSpeedButton* MakeToolButton(TForm* form, TToolBar* bar, const std::string& name,
                             const std::string& caption, const std::string& hint, TGlyph glyph) {
  auto* b = Make<TSpeedButton>(form, bar, name);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetGlyph(glyph);
  TFont font = b->Font();
  font.Bold = true;
  font.Color = clNavy;
  font.Size = 7;
  b->SetFont(font);
  // The bar is laid out again after each addition; a caller that later changes a width or hides a
  // button must call Realign itself.
  bar->Realign();
  return b;
}

TToolButton* MakeSeparator(TForm* form, TToolBar* bar, const std::string& name, bool divider) {
  // The style is a constructor argument here, so name and parent are set by hand afterwards.
  auto* s = new TToolButton(form, divider ? TToolButtonStyle::tbsDivider
                                          : TToolButtonStyle::tbsSeparator);
  s->SetName(name);
  s->SetParent(bar);
  bar->Realign();
  return s;
}

// ----------------------------------------------------------- TF_Global_Form5

TF_Global_Form5::TF_Global_Form5(TComponent* owner) : TForm(owner) {
  // Base constructors run first, so a descendant's name, caption and border style replace these: a
  // TF_Consult_Form5 is F_Global_Form5, then F_Single_Form5, then F_Consult_Form5.
  SetName("F_Global_Form5");
  SetCaption("F_Global_Form5");
  BorderStyle = TFormBorderStyle::bsSingle;
  Position = TPosition::poScreenCenter;
  SetClientSize(480, 300);
  ToolBarFrame f = MakeToolBarFrame(this, this, 70, 26);
  Panel_ToolBar = f.Panel_ToolBar;
  Panel_TopToolBar = f.Panel_TopToolBar;
  ToolBar1 = f.ToolBar1;
  Bevel_Panel = f.Bevel_Panel;
  Panel_Separator_1 = Make<TPanel>(this, ToolBar1, "Panel_Separator_1");
  Panel_Separator_1->SetBevelOuter(TBevelCut::bvNone);
  Panel_Separator_1->SetColor(clWhite);
  Panel_Separator_1->SetWidth(4);
  ToolBar1->Realign();
}

// ----------------------------------------------------------- TF_Single_Form5

TF_Single_Form5::TF_Single_Form5(TComponent* owner) : TF_Global_Form5(owner) {
  SetName("F_Single_Form5");
  SetCaption("F_Single_Form5");
  BorderStyle = TFormBorderStyle::bsSizeable;
  // The form must see keys before the focused control does, or FormKeyPress could not turn Enter
  // into navigation.
  KeyPreview = true;
  B_Sair = MakeToolButton(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela", TGlyph::Exit);
  PopupMenu3 = new TPopupMenu(this);
  PopupMenu3->SetName("PopupMenu3");
  Sair1 = NewMenuItem(this, PopupMenu3->Items(), "Sair1", "&Sair", "Esc");
  PopupMenu = PopupMenu3;

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

// Pending events are handled before creation ends, so other handlers may run in the middle of it.
void TF_Single_Form5::FormCreate(TObject*) { Application().ProcessMessages(); }

void TF_Single_Form5::FormShow(TObject*) {}

void TF_Single_Form5::FormDestroy(TObject*) {}

void TF_Single_Form5::FormKeyPress(TObject*, TChar& key) {
  NavegacaoEnter(*this, key, exDBGrid | exMemo | exGridSite);
}

void TF_Single_Form5::B_SairClick(TObject*) { Close(); }

// Esc goes through the button rather than straight to Close, so whatever B_Sair's click does holds
// for the key too.
void TF_Single_Form5::Sair1Click(TObject*) { B_Sair->Click(); }

// ---------------------------------------------------------- TF_Consult_Form5

TF_Consult_Form5::TF_Consult_Form5(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_Consult_Form5");
  SetCaption("F_Consult_Form5");
  B_Sair->SetHint("Fechar a janela");
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Localiza = MakeToolButton(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro",
                              TGlyph::Find);
  b_detalhe = MakeToolButton(this, ToolBar1, "b_detalhe", "&Detalhes",
                             "Exibir detalhes do item selecionado", TGlyph::Details);
  b_imprime = MakeToolButton(this, ToolBar1, "b_imprime", "&Imprime",
                             "Imprimir os dados da consulta", TGlyph::Print);
  b_grafico = MakeToolButton(this, ToolBar1, "b_grafico", "&Gráfico",
                             "Exibir o gráfico da consulta", TGlyph::Chart);
  // Hidden after MakeToolButton has already laid the bar out, hence the extra Realign.
  b_grafico->SetVisible(false);
  ToolBar1->Realign();
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(TColumn* column) { OrdenaPorColuna(column, false); }

// ------------------------------------------------------------------- TFilter

TFilter::TFilter(TComponent* owner) : TForm(owner) {
  // Derives from TForm directly, so it has neither B_Sair nor the Esc menu item of
  // TF_Single_Form5.
  SetName("Filter");
  SetCaption("Filter");
  BorderStyle = TFormBorderStyle::bsSingle;
  Position = TPosition::poScreenCenter;
  KeyPreview = true;
  SetClientSize(360, 200);
  ToolBarFrame f = MakeToolBarFrame(this, this, 67, 25);
  Panel_ToolBar = f.Panel_ToolBar;
  Panel_TopToolBar = f.Panel_TopToolBar;
  ToolBar1 = f.ToolBar1;
  Bevel_Panel = f.Bevel_Panel;
  B_OK = MakeToolButton(this, ToolBar1, "B_OK", "&OK", "", TGlyph::Ok);
  B_Cancela = MakeToolButton(this, ToolBar1, "B_Cancela", "&Cancela", "", TGlyph::Cancel);
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(TObject*) { Close(); }

void TFilter::B_CancelaClick(TObject*) { Close(); }

void TFilter::FormKeyPress(TObject*, TChar& key) { NavegacaoEnter(*this, key, exDBGrid | exMemo); }

}  // namespace orvex
