#pragma once
// Plain listing of a grid: one column header and one data column per grid
// column. Turns to landscape when the columns do not fit across a portrait
// page; columns that still do not fit are left out.
#include <memory>
#include <string>
#include <vector>

#include "forms/dataset_rows.h"
#include "forms/relatorio_default5.h"
#include "platform/export/row_source.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

// The grid kinds a list form shows; they differ in which columns are listed
// and which field types are right-aligned.
enum class TipoGrid { DBGrid, TableView, BandedTableView };

struct ColunaGrid {
  std::string caption;    // the column's title
  std::string fieldName;  // the field it shows
  double width = 64;      // in the grid, report units
  bool visible = true;
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
  TF_Listagem5();

  // Builds the columns over `dataset` (the dataset behind the grid; nullptr
  // leaves the report empty). The caller then sets QRLabel1 and previews.
  void CriaRelatorio(TipoGrid tipo, RowSource* dataset, const std::vector<ColunaGrid>& colunas);
  // Over a dataset of the db layer (the dataset behind a grid).
  void CriaRelatorio(TipoGrid tipo, db::Dataset* dataset, const std::vector<ColunaGrid>& colunas);
  // A data grid: all its columns, over its data source's dataset.
  void CriaRelatorio(ui::TDBGrid* Grid);
  static std::vector<ColunaGrid> ColunasDe(const ui::TDBGrid& grid);

  report::Band* ColumnHeaderBand1;
  report::Band* DetailBand1;

  // Right-aligned field types of each grid kind.
  static bool AlinhaDireita(TipoGrid tipo, FieldKind kind);

private:
  std::unique_ptr<DatasetRows> datasetRows_;
};

extern TF_Listagem5* F_Listagem5;

// The list forms' print button: a listing of the grid into F_Listagem5,
// titled `titulo` (the translated "Listagem " and the form's caption),
// shown in the preview zoomed to the whole page, freed afterwards also on
// error.
void ImprimeListagem(TipoGrid tipo, RowSource* dataset, const std::vector<ColunaGrid>& colunas,
                     const std::string& titulo);
void ImprimeListagem(TipoGrid tipo, db::Dataset* dataset, const std::vector<ColunaGrid>& colunas,
                     const std::string& titulo);
void ImprimeListagem(ui::TDBGrid* grid, const std::string& titulo);

// Binds the list base's print button to the listing; the library's load runs it.
void RegistraListagem();

}  // namespace orvex
