#pragma once
// A grid of one banded view over a data source, its columns declared as a
// table (field, caption, width): the plain views of order entry's dialogs.
#include <span>
#include <string>

#include "platform/db/datasource.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

struct ColunaGrade {
  const char* campo;
  const char* titulo;
  int largura;
};

struct GradeColunas {
  ui::TcxGrid* grid;
  ui::TcxGridLevel* level;
  ui::TcxGridDBBandedTableView* view;
};

// The grid is named `nome`, its level `nome` + "Level", its view `nomeView`
// and each column `nomeView` + its field; the columns go into band 0.
inline GradeColunas CriaGradeColunas(ui::TComponent* dono, ui::TWinControl* pai, const std::string& nome,
                                     const std::string& nomeView, db::DataSource* fonte,
                                     std::span<const ColunaGrade> colunas) {
  GradeColunas g;
  g.grid = ui::Make<ui::TcxGrid>(dono, pai, nome);
  g.view = new ui::TcxGridDBBandedTableView(dono);
  g.view->SetName(nomeView);
  g.view->SetDataSource(fonte);
  for (const ColunaGrade& c : colunas) g.view->AddColumn(nomeView + c.campo, c.titulo, c.campo)->Width = c.largura;
  g.level = new ui::TcxGridLevel(dono);
  g.level->SetName(nome + "Level");
  g.level->SetGridView(g.view);
  g.grid->SetRootLevel(g.level);
  return g;
}

}  // namespace orvex
