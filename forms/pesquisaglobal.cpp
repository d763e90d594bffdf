/*
 * Runs a modal search over a caller's SQL and returns one column of the row picked.
 * TF_PesquisaBase builds the controls the dialogs share, and each variant adds its operators,
 * letter-case choice and search button. In TF_PesquisaGlobal5, Open wraps the SQL between marker
 * lines, opens Query and shows the dialog; B_LocalizaClick later finds those markers and rewrites
 * only the condition between them. Menu items, double click and Enter all go through the buttons'
 * Click, so each action has one path.
 */
#include "forms/pesquisaglobal.h"

#include "forms/clausulas.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

namespace {

using clausulas::kMarcaOrderBy;
using clausulas::kMarcaWhere;
using clausulas::UltimaLinhaCom;

// Quotes an SQL identifier, doubling inner quotes. A quoted name is matched exactly, letter case
// and spaces included, so it must be spelled as the column is.
std::string Aspas(const std::string& name) {
  std::string out(1, '"');
  out += StringReplace(name, "\"", "\"\"");
  out += '"';
  return out;
}

// Holds the hourglass for a scope. The destructor puts the default cursor back on early returns
// and exceptions too; it does not restore a different cursor that was set before.
struct Ampulheta {
  Ampulheta() { Screen().SetCursor(TCursor::crHourGlass); }
  ~Ampulheta() { Screen().SetCursor(TCursor::crDefault); }
};

// Places the button at top 32, just under the row of combo boxes and the word field, which ends at
// 29.
TRadioButton* Radio(TForm* form, TWinControl* parent, const char* name, const char* caption,
                    int left) {
  auto* r = Make<TRadioButton>(form, parent, name);
  r->SetCaption(caption);
  r->SetBounds(left, 32, 110, 20);
  return r;
}

// The operator list of the variants that begin with "Iniciado".
const std::vector<std::string> kOperadoresIniciado = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                      "<=", ">", ">=", "<>"};

// The letter-case choice of the variants that have one; upper case first.
void CaseRadios(TForm* form, TWinControl* parent, TRadioButton*& maiuscula, TRadioButton*& minuscula,
                TRadioButton*& identico) {
  maiuscula = Radio(form, parent, "RadioMaiuscula", "&Maiúsculas", 290);
  minuscula = Radio(form, parent, "RadioMinuscula", "Mi&núsculas", 400);
  identico = Radio(form, parent, "RadioIdentico", "&Idêntico", 510);
  maiuscula->SetChecked(true);
}

}  // namespace

// "Iniciado" with " ana " gives LIKE 'ana%', and "=" with "O'Neil" gives = 'O''Neil'. Comparison
// operators also get a quoted literal, even for a number. The operator text must come from the
// fixed lists, since an unknown one is copied into the SQL as it is.
std::string Predicado(const std::string& operador, const std::string& valor) {
  const std::string v = Trim(valor);
  if (operador == "Contendo") return "LIKE " + QuotedStr("%" + v + "%");
  if (operador == "Iniciado") return "LIKE " + QuotedStr(v + "%");
  if (operador == "Finalizado") return "LIKE " + QuotedStr("%" + v);
  return operador + " " + QuotedStr(v);
}

// Builds only what all variants share and attaches no event handlers; a derived constructor fills
// ComboBox2 and calls MakeSearchButton.
TF_PesquisaBase::TF_PesquisaBase(TComponent* owner) : TForm(owner) {
  SetCaption("Pesquisa ");
  Position = TPosition::poScreenCenter;
  KeyPreview = false;
  SetClientSize(640, 420);
  ToolBarFrame f = MakeToolBarFrame(this, this, 70, 26);
  Panel_ToolBar = f.Panel_ToolBar;
  Panel_TopToolBar = f.Panel_TopToolBar;
  ToolBar2 = f.ToolBar1;
  ToolBar2->SetName("ToolBar2");
  Bevel_Panel = f.Bevel_Panel;
  B_OK = MakeToolButton(this, ToolBar2, "B_OK", "&OK", "", TGlyph::Ok);
  B_Cancela = MakeToolButton(this, ToolBar2, "B_Cancela", "&Cancela", "", TGlyph::Cancel);
  ToolButton2 = MakeSeparator(this, ToolBar2, "ToolButton2", true);
  Panel2 = Make<TPanel>(this, Panel_ToolBar, "Panel2");
  Panel2->SetBevelOuter(TBevelCut::bvNone);
  Panel2->SetBounds(0, 0, 0, 0);

  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(58);
  ComboBox1 = Make<TComboBox>(this, Panel1, "ComboBox1");
  ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox1->SetBounds(8, 6, 170, 23);
  ComboBox2 = Make<TComboBox>(this, Panel1, "ComboBox2");
  ComboBox2->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox2->SetBounds(184, 6, 100, 23);
  Word_Search = Make<TEdit>(this, Panel1, "Word_Search");
  Word_Search->SetBounds(290, 6, 340, 23);

  DBGrid1 = Make<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetReadOnly(true);
  // The grid stays bound to this one Query object, so reopening it with other SQL shows the new
  // rows without rebinding.
  DataSource1.SetDataSet(&Query);
  DBGrid1->SetDataSource(&DataSource1);
  Query.Name = "Query";

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  PopupMenu = PopupMenu1;
  DBGrid1->PopupMenu = PopupMenu1;
}

TF_PesquisaBase::~TF_PesquisaBase() { FinishDestruction(); }

// Needs ToolBar2 and PopupMenu1, so it runs after the base constructor. Call it once per dialog: a
// second call would add the four menu items again. The button is left in searchButton_, from where
// each variant copies it to its own field.
void TF_PesquisaBase::MakeSearchButton(const std::string& name, const std::string& caption) {
  searchButton_ = MakeToolButton(this, ToolBar2, name, caption, "Localiza um registro", TGlyph::Find);
  ToolBar2->Realign();
  TMenuItem& items = PopupMenu1->Items();
  Pesquisar1 = NewMenuItem(this, items, "Pesquisar1", caption, "F3");
  N1 = NewMenuItem(this, items, "N1", "-");
  OK1 = NewMenuItem(this, items, "OK1", "OK", "Enter");
  Cancela1 = NewMenuItem(this, items, "Cancela1", "Cancela", "Esc");
}

// ------------------------------------------------------------ TF_PesquisaGlobal5

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TF_PesquisaBase(owner) {
  SetName("F_PesquisaGlobal5");
  ComboBox2->SetItems(kOperadoresIniciado);
  CaseRadios(this, Panel1, RadioMaiuscula, RadioMinuscula, RadioIdentico);
  MakeSearchButton("B_Localiza", "&Localizar");
  B_Localiza = searchButton_;
  // Word_SearchChange enables it as soon as there is a word to look for.
  B_Localiza->SetEnabled(false);
  B_Tabela = MakeToolButton(this, ToolBar2, "B_Tabela", "&Tabela", "", TGlyph::Details);
  B_Tabela->SetVisible(false);
  ToolBar2->Realign();

  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Localizar1 = NewMenuItem(this, PopupMenu2->Items(), "Localizar1", "Localizar", "Enter");
  Word_Search->PopupMenu = PopupMenu2;
  SetActiveControl(Word_Search);

  // The lambdas call virtual methods, so a derived class can override a handler without attaching
  // it again.
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  OK1->OnClick = [this](TObject* s) { OK1Click(s); };
  Cancela1->OnClick = [this](TObject* s) { Cancela1Click(s); };
  Pesquisar1->OnClick = [this](TObject* s) { Pesquisar1Click(s); };
  Localizar1->OnClick = [this](TObject* s) { Localizar1Click(s); };
  Word_Search->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  // Runs on every opening of Query, the first one and those of the search, so the ROWID column
  // stays hidden after each.
  Query.AfterOpen = [this](db::Dataset& d) { QueryAfterOpen(d); };
}

// Field and operator positions are 1-based. pgWordSearch shows the search panel; the other style
// shows the rows only. Null comes back on cancel, on an empty result and when ResultField lies
// outside 1 to the field count.
Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  Query.Close();
  StringList lines;
  // Wrapping the caller's SQL as a subquery lets a search filter on its output columns without
  // parsing it. The two markers enclose the place for the condition and must stay in this order.
  lines.Add("SELECT * FROM (");
  lines.Add(SQL);
  lines.Add(")");
  lines.Add(kMarcaWhere);
  lines.Add(kMarcaOrderBy);
  // Placed after the second marker, so a search keeps the ordering.
  if (!OrderField.empty()) lines.Add("ORDER BY " + Aspas(Trim(OrderField)));
  Query.SQL() = lines;
  // Closes Query on every way out, including an exception while opening or showing. The result is
  // read before this destructor runs.
  struct Fecha {
    db::Query& q;
    ~Fecha() { q.Close(); }
  } fecha{Query};
  Query.Open();

  if (Style == pgWordSearch) {
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    std::vector<std::string> names = Query.FieldNames();
    ComboBox1->SetItems(names);
    // DefaultField counts all columns, ROWID included, so the choice is made on the full list
    // before ROWID is removed.
    ComboBox1->SetItemIndex(DefaultField - 1);
    const std::string chosen = ComboBox1->ItemIndex() >= 0 ? ComboBox1->Text() : std::string();
    std::vector<std::string> kept;
    for (const std::string& n : names)
      if (UpperCase(n) != "ROWID") kept.push_back(n);
    // Dropping ROWID shifts the positions, so the choice is restored by name. With ROWID, CODIGO,
    // NOME and DefaultField 3, NOME is index 2 at first and index 1 afterwards.
    if (kept.size() != names.size()) {
      ComboBox1->SetItems(kept);
      for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i] == chosen) ComboBox1->SetItemIndex(static_cast<int>(i));
    }
    ComboBox2->SetItemIndex(DefaultOperator - 1);
    // FormShow reads Tag to choose the first focus, so it must be set before ShowModal.
    Tag = 1;
  } else {
    B_Localiza->SetVisible(false);
    Panel1->SetVisible(false);
    Pesquisar1->SetEnabled(false);
    Tag = 0;
  }

  Variant result = Variant::Null();
  // The current row of Query is the one chosen in the grid. The other conditions guard against OK
  // on an empty grid or a column number out of range.
  if (ShowModal() == mrOk && Query.Active() && !Query.IsEmpty() && ResultField >= 1 &&
      ResultField <= Query.FieldCount())
    result = Query.Fields(ResultField - 1).Value();
  return result;
}

void TF_PesquisaGlobal5::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobal5::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
void TF_PesquisaGlobal5::DBGrid1DblClick(TObject*) { B_OK->Click(); }
void TF_PesquisaGlobal5::OK1Click(TObject*) { B_OK->Click(); }
void TF_PesquisaGlobal5::Cancela1Click(TObject*) { B_Cancela->Click(); }
void TF_PesquisaGlobal5::Pesquisar1Click(TObject*) { B_Localiza->Click(); }
// Unlike Enter in the word field, which only searches, this also moves the focus to the grid so
// that a row can be picked at once.
void TF_PesquisaGlobal5::Localizar1Click(TObject*) {
  B_Localiza->Click();
  // The search may have closed the dialog (exactly one row).
  if (IsShown() && DBGrid1->CanFocus()) SetActiveControl(DBGrid1);
}
void TF_PesquisaGlobal5::Word_SearchKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_RETURN) B_Localiza->Click();
}
void TF_PesquisaGlobal5::Word_SearchChange(TObject*) {
  // The text is not trimmed here: a single space is enough to enable the search.
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

// With the word search, the old word is selected so that typing replaces it; otherwise the grid
// takes the focus.
void TF_PesquisaGlobal5::FormShow(TObject*) {
  if (Tag == 1) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else {
    SetActiveControl(DBGrid1);
  }
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Dataset& d) {
  // The field stays in the dataset and is only hidden, so the column numbers used by Open do not
  // change.
  for (int i = 0; i < d.FieldCount(); ++i)
    if (UpperCase(d.Fields(i).FieldName()) == "ROWID") d.Fields(i).Visible = false;
  DBGrid1->Refresh();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn* column) {
  if (!column) return;
  OrdenaPorCampo(Query, column->FieldName, false);
}

// Replaces the previous condition instead of adding to it, so each search covers all rows of the
// caller's SQL. The new text is assigned to Query and reopened, and the row count then decides
// whether the dialog closes.
void TF_PesquisaGlobal5::B_LocalizaClick(TObject*) {
  Ampulheta ampulheta;
  StringList sql = Query.SQL();
  const int where = UltimaLinhaCom(sql, kMarcaWhere);
  const int orderBy = UltimaLinhaCom(sql, kMarcaOrderBy);
  if (where < 0 || orderBy < where) return;  // not a statement of Open
  for (int i = where; i < orderBy; ++i) sql.Delete(where);

  // The word is folded as the database's UPPER and LOWER fold the column,
  // accented letters included, so that both sides compare alike.
  const std::string coluna = Aspas(ComboBox1->Text());
  std::string expressao = coluna;
  std::string palavra = Word_Search->Text();
  // Column and word must be folded the same way, or matches are lost. Upper case is the fallback
  // when neither of the other two buttons is checked.
  if (RadioMinuscula->Checked()) {
    expressao = "Lower(" + coluna + ")";
    palavra = AnsiLowerCase(palavra);
  } else if (!RadioIdentico->Checked()) {
    expressao = "Upper(" + coluna + ")";
    palavra = AnsiUpperCase(palavra);
  }
  // The marker was deleted with the old condition and has to go back, or the next search would not
  // find its place.
  sql.Insert(where, kMarcaWhere);
  // For the column NOME, "Contendo" and the word "josé" in upper case, the line is WHERE
  // Upper("NOME") LIKE '%JOSÉ%'.
  sql.Insert(where + 1, "WHERE " + expressao + " " + Predicado(ComboBox2->Text(), palavra));
  Query.SQL() = sql;
  Query.Open();

  const int rows = Query.RecordCount();
  // A single hit is accepted at once: B_OK closes the dialog and Open returns that row. With no
  // hit the dialog stays open for another word.
  if (rows == 1) {
    B_OK->Click();
  } else if (rows >= 2) {
    Query.First();
  }
}

// ------------------------------------------------------------ variants

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner) : TF_PesquisaBase(owner) {
  SetName("F_PesquisaGlobal2");
  // Same operators as kOperadoresIniciado but with "Contendo" first, so positions in this list are
  // not interchangeable with the other one.
  ComboBox2->SetItems({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  CaseRadios(this, Panel1, RadioMaiuscula, RadioMinuscula, RadioIdentico);
  MakeSearchButton("B_Pesquisa", "&Pesquisar");
  B_Pesquisa = searchButton_;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* owner) : TF_PesquisaBase(owner) {
  SetName("F_PesquisaGlobal");
  // The operator combo is hidden because RadioGroup1 offers the choice instead, limited to the
  // three LIKE forms.
  ComboBox2->SetVisible(false);
  RadioGroup1 = Make<TRadioGroup>(this, Panel1, "RadioGroup1");
  RadioGroup1->SetItems({"Conteúdo", "Iniciado por", "Finalizado por"});
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->SetBounds(290, 30, 340, 26);
  RadioGroup1->SetColumns(3);
  MakeSearchButton("B_Pesquisa", "&Pesquisar");
  B_Pesquisa = searchButton_;
}

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent* owner) : TF_PesquisaBase(owner) {
  SetName("F_PesquisaGlobalXE");
  // Shares its operator list with TF_PesquisaGlobal5, so a change to kOperadoresIniciado reaches
  // both dialogs.
  ComboBox2->SetItems(kOperadoresIniciado);
  CaseRadios(this, Panel1, RadioMaiuscula, RadioMinuscula, RadioIdentico);
  MakeSearchButton("B_Localiza", "&Localizar");
  B_Localiza = searchButton_;
  B_Localiza->SetEnabled(false);
}

}  // namespace orvex
