/*
 * Builds a printable listing from a grid's columns and shows it in the preview. The
 * ImprimeListagem overloads lead to Imprime, which creates the report in F_Listagem5, lets
 * CriaRelatorio add a header label and a data field per column, sets the title and previews it.
 * Overloads for database datasets wrap the data in a row source first. F_Listagem5 points to a
 * report only while Imprime is running.
 */
#include "forms/listagem5.h"

#include "forms/c_entrygrid5.h"
#include "forms/preview.h"

namespace orvex {

TF_Listagem5* F_Listagem5 = nullptr;

// How far the footer's date and page items move when the page turns.
constexpr double kDeslocamentoPaisagem = 328;

// Adjusts the inherited page and adds two empty bands, which CriaRelatorio fills afterwards.
TF_Listagem5::TF_Listagem5() {
  using namespace report;
  name = "F_Listagem5";
  QRBand2->height = 66;
  QRLabel1->top = 40;
  QRImage1->height = 61;
  QRShape2->enabled = false;
  ShapeRodape->enabled = false;
  // Bands are laid out in kind order, so the column header and detail can
  // follow the footer in the list.
  ColumnHeaderBand1 = &AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 20);
  ColumnHeaderBand1->transparent = false;
  ColumnHeaderBand1->color = 0xC0C0C0;  // silver
  DetailBand1 = &AddBand(BandKind::Detail, "DetailBand1", 17);
  DetailBand1->transparent = false;
  DetailBand1->color = 0xFFFFFF;
}

// Numbers go right in every grid kind. Text and dates go left in a DBGrid and right in the other
// two kinds; remaining types go left.
bool TF_Listagem5::AlinhaDireita(TipoGrid tipo, FieldKind kind) {
  switch (kind) {
    case FieldKind::SmallInt: case FieldKind::Integer: case FieldKind::Word:
    case FieldKind::Float: case FieldKind::Currency: case FieldKind::BCD:
    case FieldKind::LargeInt:
      return true;
    case FieldKind::String: case FieldKind::DateTime:
      return tipo != TipoGrid::DBGrid;
    default:
      return false;
  }
}

// Adds to whatever the bands already hold, so it is meant to run once per report.
void TF_Listagem5::CriaRelatorio(TipoGrid tipo, RowSource* dataset,
                                 const std::vector<ColunaGrid>& colunas) {
  using namespace report;
  rows = dataset;
  if (!dataset) return;
  for (const ColunaGrid& coluna : colunas) {
    // Only the banded view skips hidden columns; the other kinds list them too.
    if (tipo == TipoGrid::BandedTableView && !coluna.visible) continue;
    const int index = dataset->IndexOf(coluna.fieldName);
    // A column whose field is not in the dataset is still listed, left-aligned.
    const FieldKind kind = index >= 0 ? dataset->Field(index).kind : FieldKind::Other;
    const Alignment alinhamento = AlinhaDireita(tipo, kind) ? Alignment::Right : Alignment::Left;

    // Columns are 10 units apart: widths 64 and 100 start at 0 and 74, and a third would start at
    // 184.
    const double left = ColumnHeaderBand1->Items().empty() ? 0 : ColumnHeaderBand1->RightmostEdge() + 10;
    auto& label = ColumnHeaderBand1->Add<Label>();
    label.autoSize = false;
    label.caption = coluna.caption;
    label.left = left;
    label.width = coluna.width;
    label.height = 17;
    label.top = 2;
    label.font.bold = true;
    label.transparent = true;
    label.alignment = alinhamento;

    auto& texto = DetailBand1->Add<DataText>();
    texto.autoSize = false;
    texto.field = coluna.fieldName;
    texto.left = label.left;
    texto.width = label.width;
    texto.height = 15;
    texto.top = 1;
    texto.alignment = alinhamento;

    // The page turns at most once, at the first column that overflows portrait. The footer's date
    // and page items move right with it to suit the wider page.
    if (texto.Right() > BandWidth() && orientation == Orientation::Portrait) {
      orientation = Orientation::Landscape;
      for (Item* item : std::initializer_list<Item*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        item->left += kDeslocamentoPaisagem;
    }
    // Tested again because the page may just have turned. Header and data are removed together to
    // stay paired, and since the next position comes from the items left, a narrower column later
    // on may still fit.
    if (texto.Right() > BandWidth()) {
      ColumnHeaderBand1->Remove(&label);
      DetailBand1->Remove(&texto);
    }
  }
}

void TF_Listagem5::CriaRelatorio(TipoGrid tipo, db::Dataset* dataset,
                                 const std::vector<ColunaGrid>& colunas) {
  // The adapter is kept in a member because the report goes on reading through rows after this
  // call returns.
  datasetRows_ = dataset ? std::make_unique<DatasetRows>(*dataset) : nullptr;
  CriaRelatorio(tipo, datasetRows_.get(), colunas);
}

// A column's title as the grid shows it: its own caption, else the field's
// display label, else the field name.
std::vector<ColunaGrid> TF_Listagem5::ColunasDe(const ui::TDBGrid& grid) {
  std::vector<ColunaGrid> out;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ui::TColumn* c = grid.Columns(i);
    std::string caption = c->TitleCaption;
    if (caption.empty()) {
      db::Field* f = c->Field();
      // A column without a field object, or whose field has no label, falls back to the field
      // name.
      caption = f && !f->DisplayLabel.empty() ? f->DisplayLabel : c->FieldName;
    }
    out.push_back({caption, c->FieldName, double(c->Width), c->Visible});
  }
  return out;
}

void TF_Listagem5::CriaRelatorio(ui::TDBGrid* Grid) {
  if (!Grid) return;
  CriaRelatorio(TipoGrid::DBGrid, Grid->DataSet(), ColunasDe(*Grid));
}

namespace {

// A template so that both dataset types reach their own CriaRelatorio overload.
template <class Dataset>
void Imprime(TipoGrid tipo, Dataset* dataset, const std::vector<ColunaGrid>& colunas,
             const std::string& titulo) {
  F_Listagem5 = new TF_Listagem5;
  try {
    F_Listagem5->CriaRelatorio(tipo, dataset, colunas);
    F_Listagem5->QRLabel1->caption = titulo;
    // The report is deleted as soon as this returns, so nothing may keep a pointer to it.
    PreviewReport(*F_Listagem5, report::ZoomSetting::WholePage);
  } catch (...) {
    delete F_Listagem5;
    F_Listagem5 = nullptr;
    throw;
  }
  delete F_Listagem5;
  F_Listagem5 = nullptr;
}

}  // namespace

// A grid without a dataset still gets a preview, with the title and no columns.
void ImprimeListagem(ui::TDBGrid* grid, const std::string& titulo) {
  if (!grid) return;
  Imprime(TipoGrid::DBGrid, grid->DataSet(), TF_Listagem5::ColunasDe(*grid), titulo);
}

void RegistraListagem() {
  SetListagemRunner([](TF_EntryGrid5&, ui::TDBGrid& grid, const std::string& titulo) {
    ImprimeListagem(&grid, titulo);
  });
}

void ImprimeListagem(TipoGrid tipo, RowSource* dataset, const std::vector<ColunaGrid>& colunas,
                     const std::string& titulo) {
  Imprime(tipo, dataset, colunas, titulo);
}

void ImprimeListagem(TipoGrid tipo, db::Dataset* dataset, const std::vector<ColunaGrid>& colunas,
                     const std::string& titulo) {
  Imprime(tipo, dataset, colunas, titulo);
}

}  // namespace orvex
