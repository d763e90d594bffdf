#pragma once
// The global search dialog TF_PesquisaGlobal5: any form that needs the user
// to pick a row passes an SQL text to Open and gets back one column of the
// chosen row, or Null. Also the three older variants, which the library
// creates at load and frees at unload and nothing opens.
#include <string>
#include <vector>

#include "forms/c_baseforms.h"
#include "platform/base/variant.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

namespace orvex {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The operator part of a search condition on a column expression: LIKE with
// percent signs for "Contendo", "Iniciado" and "Finalizado", else the
// operator itself; the word trimmed and written as a literal, quotes doubled.
std::string Predicado(const std::string& operador, const std::string& valor);

// What the search dialogs share: the tool bar, the search panel, the grid
// and the query.
class TF_PesquisaBase : public ui::TForm {
public:
  explicit TF_PesquisaBase(ui::TComponent* owner);
  ~TF_PesquisaBase() override;

  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar2;
  ui::TPanel* Panel2;
  ui::TToolButton* ToolButton2;
  ui::TBevel* Bevel_Panel;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPanel* Panel1;
  ui::TComboBox* ComboBox1;
  ui::TComboBox* ComboBox2;
  ui::TEdit* Word_Search;
  ui::TDBGrid* DBGrid1;
  ui::TPopupMenu* PopupMenu1;

  db::Query Query{"Data_Base"};
  db::DataSource DataSource1;

  int ResultField = 0;
  bool WordSearch = false;
  ui::TForm* TableForm = nullptr;

  // The pop-up menu of every variant: search (F3), OK (Enter), cancel (Esc).
  ui::TMenuItem *Pesquisar1 = nullptr, *N1 = nullptr, *OK1 = nullptr, *Cancela1 = nullptr;

protected:
  // The search button of the tool bar and the pop-up menu, both with the
  // variant's search caption.
  void MakeSearchButton(const std::string& name, const std::string& caption);
  ui::TSpeedButton* searchButton_ = nullptr;
};

class TF_PesquisaGlobal5 : public TF_PesquisaBase {
public:
  explicit TF_PesquisaGlobal5(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_PesquisaGlobal5"; }

  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_Tabela;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Localizar1;

  // The value of column ResultField (1-based) of the row chosen, Null when
  // the user cancels. An invalid SQL raises before anything is shown.
  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
               pgStyle Style, const std::string& OrderField);

  virtual void B_OKClick(ui::TObject* sender);
  virtual void B_CancelaClick(ui::TObject* sender);
  virtual void B_LocalizaClick(ui::TObject* sender);
  virtual void DBGrid1DblClick(ui::TObject* sender);
  virtual void OK1Click(ui::TObject* sender);
  virtual void Cancela1Click(ui::TObject* sender);
  virtual void Pesquisar1Click(ui::TObject* sender);
  virtual void Localizar1Click(ui::TObject* sender);
  virtual void Word_SearchKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void Word_SearchChange(ui::TObject* sender);
  virtual void FormShow(ui::TObject* sender);
  virtual void QueryAfterOpen(db::Dataset& dataset);
  virtual void DBGrid1TitleClick(ui::TColumn* column);
};

// Variant with the operator list beginning "Contendo" and a search button
// "&Pesquisar"; created and freed only.
class TF_PesquisaGlobal2 : public TF_PesquisaBase {
public:
  explicit TF_PesquisaGlobal2(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_PesquisaGlobal2"; }
  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_Pesquisa;
};

// Oldest variant: the caller sets Query's SQL (with the parameter
// WordSearch); created and freed only.
class TF_PesquisaGlobal : public TF_PesquisaBase {
public:
  explicit TF_PesquisaGlobal(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_PesquisaGlobal"; }
  ui::TRadioGroup* RadioGroup1;  // "Conteúdo", "Iniciado por", "Finalizado por"
  ui::TSpeedButton* B_Pesquisa;
};

// Variant over a client dataset of a connection outside the library;
// created and freed only.
class TF_PesquisaGlobalXE : public TF_PesquisaBase {
public:
  explicit TF_PesquisaGlobalXE(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_PesquisaGlobalXE"; }
  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_Localiza;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

}  // namespace orvex
