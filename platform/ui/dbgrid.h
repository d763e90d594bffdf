#pragma once
// The data grid over a dataset: columns with title, width and field, the
// selected row (the dataset's current record) and column, title clicks,
// double clicks, draw handlers that colour cells, multi-row selection and a
// read-only switch.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/control.h"

class QTableView;

namespace orvex::ui {

class TDBGrid;

// Numbers are shown to the right and by a numeric display format.
bool IsNumericFieldType(db::FieldType t);
TAlignment ToAlignment(db::FieldAlignment a);
// The field's display width in characters: its own, else as the platform
// counts it for its type (a text's size, at most 40, when a grid sizes it).
int FieldDisplayWidth(const db::Field& field);

class TColumn {
public:
  std::string FieldName;
  std::string TitleCaption;
  int Width = 64;
  bool Visible = true;
  TAlignment Alignment = taLeftJustify;
  bool AlignmentSet = false;  // else as the field's (numbers to the right)
  TColor Color = clDefault;
  bool ReadOnly = false;
  TDBGrid* Grid() const { return grid_; }
  // Position among all the grid's columns.
  int Index() const;
  db::Field* Field() const;

private:
  friend class TDBGrid;
  TDBGrid* grid_ = nullptr;
  // The width a column made for a field was given; while the form keeps it,
  // it follows the field's display width and label.
  int defaultWidth_ = -1;
};

// What a draw handler may change for the cell being drawn.
struct TCanvas {
  TColor BrushColor = clDefault;
  TFont Font;
  bool FontColorSet() const { return Font.Color != clWindowText; }
};

using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 1u, gdFocused = 2u, gdFixed = 4u;

using TDBGridClickEvent = std::function<void(TColumn* column)>;
using TDrawColumnCellEvent = std::function<void(TObject* sender, const TRect& rect, int dataCol,
                                                TColumn* column, TGridDrawState state)>;

class TDBGrid : public TWinControl {
public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;
  std::string ClassName() const override { return "TDBGrid"; }

  db::DataSource* DataSource() const { return source_; }
  void SetDataSource(db::DataSource* source);
  db::Dataset* DataSet() const;

  // Columns defined by the form; none: one per visible field of the dataset.
  TColumn* AddColumn(const std::string& fieldName, const std::string& title = {}, int width = 0);
  void ClearColumns();
  int ColumnCount() const;
  TColumn* Columns(int index) const;

  // The shown columns and their fields (Enter navigation counts these).
  int FieldCount() const;
  db::Field* Fields(int index) const;
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  db::Field* SelectedField() const;

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool RowSelect = false;
  bool MultiSelect = false;
  bool ShowTitles = true;

  // Bookmarks of the rows picked with Ctrl (multi-select).
  const std::vector<db::Bookmark>& SelectedRows() const { return selectedRows_; }
  void SelectRow(db::Bookmark bookmark, bool selected);
  bool RowSelected(db::Bookmark bookmark) const;
  void ClearSelectedRows() { selectedRows_.clear(); }

  TDBGridClickEvent OnTitleClick, OnCellClick;
  TDrawColumnCellEvent OnDrawColumnCell;
  TNotifyEvent OnColEnter, OnColExit;
  // The canvas a draw handler sets colours and font on.
  TCanvas& Canvas() { return canvas_; }
  void DefaultDrawColumnCell(const TRect&, int, TColumn*, TGridDrawState) { drawnDefault_ = true; }

  // What a row shows (0-based row among the visible records), as drawn.
  int RowCount() const;
  std::string CellText(int row, int col) const;
  TCanvas CellStyle(int row, int col) const;

  // Shows the dataset again (after an open, a filter...), now.
  void Refresh();
  // The table, showing the dataset as it is now.
  QTableView* Table() const;
  bool HandleQtEvent(QObject* watched, QEvent* event) override;

protected:
  bool WantsKey(uint16_t key) const override;

private:
  class Model;
  class Link;
  friend class Model;
  friend class Link;
  std::vector<TColumn*> VisibleColumns() const;
  void SyncCurrent();
  void UserMoved(int row, int col);
  void DefaultColumns();
  QTableView* View() const;
  void Attach();
  void Fill(bool now);
  void Invalidate();
  bool pending_ = false;
  bool scheduled_ = false;
  int DefaultWidth(const TColumn& column) const;

  db::DataSource* source_ = nullptr;
  std::unique_ptr<Link> link_;
  Model* model_ = nullptr;
  std::vector<std::unique_ptr<TColumn>> columns_;
  std::vector<std::unique_ptr<TColumn>> defaultColumns_;
  int selectedIndex_ = 0;
  bool readOnly_ = false;
  bool syncing_ = false;
  bool attached_ = false;
  std::vector<db::Bookmark> selectedRows_;
  TCanvas canvas_;
  bool drawnDefault_ = false;
};

}  // namespace orvex::ui
