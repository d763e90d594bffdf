/*
 * Declares the form that shows the standard products in a read-only grid and changes them through
 * two buttons, each running its own SQL and then reloading the grid's query.
 */
#pragma once
// TF_LiberacaoPrecoProdutoPadrao ("Produtos Padrão"): the products the
// price-release sheet lists for every customer, agent and table.
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5 {
public:
  explicit TF_LiberacaoPrecoProdutoPadrao(ui::TComponent* owner);
  ~TF_LiberacaoPrecoProdutoPadrao() override;
  std::string ClassName() const override { return "TF_LiberacaoPrecoProdutoPadrao"; }

  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton *B_Adiciona, *B_Exclui;
  db::Query Q_ProdutosPadrao{"Data_Base"};
  // Declared after the query it points to, so it is destroyed before that query.
  db::DataSource DS_ProdutosPadrao;

  void FormShow(ui::TObject* sender) override;
  virtual void B_AdicionaClick(ui::TObject* sender);
  virtual void B_ExcluiClick(ui::TObject* sender);
};
extern TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao;

}  // namespace orvex
