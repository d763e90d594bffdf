#pragma once
// The base of the list forms: the main query MainTable (which the list's edit
// form also works on), the user's rights read when shown, the tool-bar
// buttons kept in step with the rights and with whether there is a current
// row, the criteria filter with the last confirmed criteria remembered while
// the form is shown, the listing of the list's grid, and the title-click sort.
#include <functional>
#include <memory>
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/i18n/silang.h"

namespace orvex {

class TF_EntryGrid5;

// The criteria filter dialog as the list base drives it; the dialogs module
// registers the factory that makes it (owned by the list form, released when
// the object goes).
class FiltroGlobalDialog {
public:
  virtual ~FiltroGlobalDialog() = default;
  // The dialog's criteria table (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2).
  virtual db::Dataset& Q_Criterio() = 0;
  // Shows the dialog on the list's query; on a confirmed valid filter it
  // rewrites and reopens the query and OK() becomes true.
  virtual void Filtro(db::Query& mainTable) = 0;
  virtual bool OK() const = 0;
};
using FiltroGlobalFactory = std::function<std::unique_ptr<FiltroGlobalDialog>(TF_EntryGrid5& owner)>;
void SetFiltroGlobalFactory(FiltroGlobalFactory factory);

// The listing report of a list's grid (registered by the reports module):
// makes the report for the grid, titles it and shows its preview.
using ListagemRunner =
    std::function<void(TF_EntryGrid5& form, ui::TDBGrid& grid, const std::string& title)>;
void SetListagemRunner(ListagemRunner runner);

// Empties the target (close and reopen) and appends a copy of every source
// row, field by field in position order.
void CopiaCriterios(db::Dataset& source, db::Dataset& target);

class TF_EntryGrid5 : public ui::TForm {
public:
  explicit TF_EntryGrid5(ui::TComponent* owner);
  ~TF_EntryGrid5() override;
  std::string ClassName() const override { return "TF_EntryGrid5"; }

  ui::TPanel* Template_Panel1;
  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar1;
  ui::TBevel* Bevel_Panel;
  ui::TToolButton* Template_Separator1;
  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Altera;
  ui::TSpeedButton* B_Exclui;
  ui::TToolButton* Template_Separator2;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_Pesquisa_Principal;
  ui::TSpeedButton* B_Filtro;
  ui::TSpeedButton* B_Print;
  ui::TToolButton* Template_Separator3;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Novo1, *Altera1, *Exclui1, *N1, *Filtro1, *Imprime1, *N2, *Sair1;
  ui::i18n::TsiLang* siLang_F_EntryGrid5;

  db::Query MainTable{"Data_Base"};
  db::UpdateSQL UPD_MainTable;
  db::DataSource DS_MainTable;
  db::Query Q_Criterio_Filtro2{"Data_Base"};
  db::UpdateSQL Upd_Criterio;

  // Set by the descendant: what the print button lists.
  ui::TDBGrid* Grid = nullptr;
  std::string Log_Orvex;

  void Ativa_Desativa_Botoes();
  void CliqueTitulo(ui::TColumn* column);

  bool NoInsert() const { return NO_Insert; }
  bool NoUpdate() const { return NO_Update; }
  bool NoDelete() const { return NO_Delete; }

  virtual void FormCreate(ui::TObject* sender);
  virtual void FormShow(ui::TObject* sender);
  virtual void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  virtual void FormDestroy(ui::TObject* sender);
  virtual void FormKeyPress(ui::TObject* sender, ui::TChar& key);
  virtual void B_NovoClick(ui::TObject* sender);
  virtual void B_AlteraClick(ui::TObject* sender);
  virtual void B_ExcluiClick(ui::TObject* sender);
  virtual void B_LocalizaClick(ui::TObject* sender);
  virtual void B_FiltroClick(ui::TObject* sender);
  virtual void B_PrintClick(ui::TObject* sender);
  virtual void B_SairClick(ui::TObject* sender);
  virtual void MainTableAfterOpen(db::Dataset& dataset);
  virtual void MainTableAfterPost(db::Dataset& dataset);
  virtual void MainTableAfterDelete(db::Dataset& dataset);

private:
  FiltroGlobalDialog* F_FiltroGlobal2 = nullptr;
  bool NO_Insert = false, NO_Update = false, NO_Delete = false;
};

}  // namespace orvex
