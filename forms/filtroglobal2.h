#pragma once
// TF_FiltroGlobal2: the criteria filter of the list forms. Each criteria row
// (connector, field, operator, one or two values) becomes one line after the
// "/* Clausula WHERE */" marker of the list's query; the new statement is
// tried in a form that returns no rows before it replaces the old one.
#include <string>
#include <vector>

#include "forms/c_baseforms.h"
#include "forms/c_entrygrid5.h"
#include "platform/base/variant.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

class TF_FiltroGlobal2 : public TF_Global_Form5 {
public:
  explicit TF_FiltroGlobal2(ui::TComponent* owner);
  ~TF_FiltroGlobal2() override;
  std::string ClassName() const override { return "TF_FiltroGlobal2"; }

  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPanel* Panel2;
  ui::TLabel *Label5, *Label1, *Label2, *Label3;
  // The criteria navigator: insert and delete only (no confirmation).
  ui::TPanel* DBNavigator1;
  ui::TSpeedButton* DBNavigator1Insert;
  ui::TSpeedButton* DBNavigator1Delete;
  // The criteria rows; the panel below edits the current one.
  ui::TDBGrid* DBCtrlGrid1;
  ui::TPanel* Panel_Criterio;
  ui::TDBComboBox* DBComboBox3;  // CONECTOR
  ui::TDBComboBox* DBComboBox1;  // CAMPO
  ui::TDBComboBox* DBComboBox2;  // OPERADOR
  ui::TDBEdit* DBEdit1;          // VALOR1
  ui::TDBEdit* DBEdit2;          // VALOR2

  db::Query Q_Criterio{"Data_base"};
  db::UpdateSQL Upd_Criterio;
  db::DataSource DS_Criterio;
  db::Query QryTeste{"Data_Base"};

  // True when the last Filtro applied a filter.
  bool OK = false;

  // Runs the dialog on the query; on confirmed valid criteria rewrites,
  // reopens and leaves it filtered, and sets OK.
  void Filtro(db::Query& MTable);

  virtual void B_OK1Click(ui::TObject* sender);
  virtual void B_Cancela1Click(ui::TObject* sender);
  virtual void Q_CriterioAfterInsert(db::Dataset& dataset);
  virtual void DBEdit1Click(ui::TObject* sender);
  virtual void DBEdit2Click(ui::TObject* sender);
  virtual void DBComboBox2Change(ui::TObject* sender);

private:
  std::vector<Variant> ParametersValues;
  std::string CampoDefault;
};

// The operators of the dialog, as its list offers them (sorted).
const std::vector<std::string>& OperadoresFiltro();

// Makes the list forms' filter button open TF_FiltroGlobal2 (run at load).
void RegistraFiltroGlobal2();

}  // namespace orvex
