#pragma once
// The small base forms every dialog stands on (the white tool-bar frame, the
// single dialog with its close button, the consultation form, the OK/Cancel
// dialog), the Enter navigation of the base forms and the title-click sort
// through the SQL marker lines.
//
// Handlers are bound by name as in the form definitions: each event calls the
// virtual handler of that name, so a descendant's handler of the same name
// takes the event over and calls the base one as inherited.
#include <string>

#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

namespace orvex {

// Controls that keep the Enter key in the Enter navigation.
enum EnterExempt : unsigned { exDBGrid = 1u, exMemo = 2u, exGridSite = 4u };
// Enter (13) moves to the next control in tab order and is swallowed; in a
// data grid it moves the selected column right, wrapping to the first; in
// another exempt control it is left to the control.
void NavegacaoEnter(ui::TForm& form, ui::TChar& key, unsigned exempt);

// Rewrites the SQL tail from the last "/* Clausula ORDER BY */" line on to
// sort by the field (double quotes inside the name doubled), adds the WHERE
// marker when there is no ORDER BY marker (or, with `whereOnlyWhenAbsent`,
// only when the text holds no WHERE marker at all) and reopens the query,
// with the hourglass cursor meanwhile. `direction` ("ASC"/"DESC") follows
// the field name when given.
void OrdenaPorCampo(db::Query& query, const std::string& fieldName, bool whereOnlyWhenAbsent,
                    const std::string& direction = {});
// The same for a grid column: the query behind the column's grid.
void OrdenaPorColuna(ui::TColumn* column, bool whereOnlyWhenAbsent);

// The user's insert, update and delete prohibitions, read on the shared
// connection from ORVEX.PKG_ORVEX (1 forbids; no value allows).
void LeDireitosUsuario(bool& noInsert, bool& noUpdate, bool& noDelete);

// The white tool-bar frame of the base forms.
struct ToolBarFrame {
  ui::TPanel* Panel_ToolBar = nullptr;
  ui::TPanel* Panel_TopToolBar = nullptr;
  ui::TToolBar* ToolBar1 = nullptr;
  ui::TBevel* Bevel_Panel = nullptr;
};
ToolBarFrame MakeToolBarFrame(ui::TForm* form, ui::TWinControl* parent, int buttonWidth,
                              int buttonHeight);
// A tool-bar speed button of the templates: caption under its glyph, bold navy.
ui::TSpeedButton* MakeToolButton(ui::TForm* form, ui::TToolBar* bar, const std::string& name,
                                 const std::string& caption, const std::string& hint,
                                 ui::TGlyph glyph);
ui::TToolButton* MakeSeparator(ui::TForm* form, ui::TToolBar* bar, const std::string& name,
                               bool divider);

class TF_Global_Form5 : public ui::TForm {
public:
  explicit TF_Global_Form5(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_Global_Form5"; }
  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar1;
  ui::TPanel* Panel_Separator_1;
  ui::TBevel* Bevel_Panel;
};

class TF_Single_Form5 : public TF_Global_Form5 {
public:
  explicit TF_Single_Form5(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_Single_Form5"; }

  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu3;
  ui::TMenuItem* Sair1;

  virtual void FormCreate(ui::TObject* sender);
  virtual void FormShow(ui::TObject* sender);
  virtual void FormDestroy(ui::TObject* sender);
  virtual void FormKeyPress(ui::TObject* sender, ui::TChar& key);
  virtual void B_SairClick(ui::TObject* sender);
  virtual void Sair1Click(ui::TObject* sender);
};

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
  explicit TF_Consult_Form5(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_Consult_Form5"; }

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* b_detalhe;
  ui::TSpeedButton* b_imprime;
  ui::TSpeedButton* b_grafico;

  // Takes the focus away from the active control, so that a data-aware
  // control being edited writes its field and runs its exit first.
  virtual void B_LocalizaClick(ui::TObject* sender);
  void CliqueTitulo(ui::TColumn* column);
};

class TFilter : public ui::TForm {
public:
  explicit TFilter(ui::TComponent* owner);
  std::string ClassName() const override { return "TFilter"; }

  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar1;
  ui::TBevel* Bevel_Panel;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;

  // Both only close the dialog; a descendant checks first and tells its
  // caller the outcome through a field of its own.
  virtual void B_OKClick(ui::TObject* sender);
  virtual void B_CancelaClick(ui::TObject* sender);
  virtual void FormKeyPress(ui::TObject* sender, ui::TChar& key);
};

}  // namespace orvex
