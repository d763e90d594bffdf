#pragma once
// The grid suite's grid: levels, each with a banded table view over a data
// source, and child levels whose views show the detail rows of a master row
// (fetched per master key when the row is expanded). A view has bands
// (caption, fixed left or right, hidden), columns with display formats and
// check-box columns edited in place, footer summaries with a text handler,
// per-cell drawing, the focused-record change, double clicks and a view
// filter: the rows a view shows are its dataset's visible records that pass
// the filter. Cells are edited in place (cxgrid_edicao.cpp): typed cells
// (text, currency, date, button edit) with a validate event that can refuse,
// the focused column, keys, and a new-item row that appends.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/control.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/stylesheet.h"

class QTreeView;

namespace orvex::ui {

class TcxGrid;
class TcxGridLevel;
class TcxGridDBBandedTableView;

enum class TcxBandFixedKind { fkNone, fkLeft, fkRight };

struct TcxGridBand {
  std::string Caption;
  TcxBandFixedKind FixedKind = TcxBandFixedKind::fkNone;
  bool Visible = true;
  // 0: as wide as its shown columns.
  int Width = 0;
};

enum class TcxEditKind { Text, CheckBox, Currency, Date, ButtonEdit };

class TcxGridColumn;
// displayValue is the text typed ("" for a cleared cell); error refuses the
// edit and errorText is what the user is shown.
using TcxEditValidateEvent = std::function<void(TcxGridColumn* sender, Variant& displayValue,
                                                std::string& errorText, bool& error)>;

struct TcxColumnProperties {
  // Currency: the value is rounded to it and shown with it when the column
  // has no display format.
  int DecimalPlaces = 2;
  // Unset: as the field's (numbers to the right).
  std::optional<TAlignment> Alignment;
  TcxEditValidateEvent OnValidate;
  // Button edit: its button, or ClickKey on the focused cell (sender: the view).
  TNotifyEvent OnButtonClick;
  uint16_t ClickKey = VK_F3;
};

class TcxGridColumn {
public:
  std::string Name;
  std::string Caption;
  std::string FieldName;
  int BandIndex = 0;
  bool Visible = true;
  // Offered in the column customisation (hidden-band columns are not).
  bool VisibleForCustomization = true;
  // 0 until the form sets it: the width of the field's display width (or of
  // the caption, when wider).
  int Width = 0;
  // FormatFloat mask for numbers, FormatDateTime format for dates.
  std::string DisplayFormat;
  TcxEditKind Kind = TcxEditKind::Text;
  // A check box shows checked for this value and writes it when ticked.
  std::string ValueChecked = "1";
  std::string ValueUnchecked = "0";
  // In-place editing: the cell's new value goes into the record, the
  // handler runs, then the record is posted (ImmediatePost).
  bool Editing = false;
  bool ImmediatePost = true;
  TNotifyEvent OnEditValueChanged;
  TcxColumnProperties Properties;
  int MinWidth = 0;

  TcxGridDBBandedTableView* GridView() const { return view_; }
  int Index() const;

private:
  friend class TcxGridDBBandedTableView;
  TcxGridDBBandedTableView* view_ = nullptr;
};

enum class TcxSummaryKind { skNone, skSum, skCount };

// A footer item: a sum or count of a field over the shown rows, or a fixed
// text (skNone), formatted with Format, placed under a column.
class TcxDataSummaryItem {
public:
  std::string FieldName;
  TcxSummaryKind Kind = TcxSummaryKind::skNone;
  std::string Format;
  TcxGridColumn* Column = nullptr;
  std::function<void(TcxDataSummaryItem* sender, const Variant& value, bool isFooter,
                     std::string& text)>
      OnGetText;
};

// The cell being drawn: its row among the shown rows, the column, whether
// the row is focused, and the row's values by field name.
struct TcxGridCellViewInfo {
  TcxGridDBBandedTableView* View = nullptr;
  int RowIndex = -1;
  TcxGridColumn* Item = nullptr;
  bool Selected = false;
  Variant Value(const std::string& fieldName) const;
  std::string Text() const;
};

using TcxCustomDrawCellEvent = std::function<void(TcxGridDBBandedTableView* sender, TCanvas& canvas,
                                                  const TcxGridCellViewInfo& info, bool& done)>;
using TcxFocusedRecordChangedEvent =
    std::function<void(TcxGridDBBandedTableView* sender, int previousRow, int focusedRow)>;
using TcxFocusedItemChangedEvent = std::function<void(TcxGridDBBandedTableView* sender,
                                                      TcxGridColumn* previous, TcxGridColumn* focused)>;
using TcxCellDblClickEvent =
    std::function<void(TcxGridDBBandedTableView* sender, const TcxGridCellViewInfo& info,
                       bool& handled)>;

enum class TcxFilterOperator { foEqual, foNotEqual, foLess, foLessEqual, foGreater,
                               foGreaterEqual, foLike };

// The view filter: items joined by AND, applied while Active.
struct TcxFilterItem {
  std::string FieldName;
  TcxFilterOperator Operator = TcxFilterOperator::foEqual;
  Variant Value;
};
class TcxDataFilterCriteria {
public:
  void Clear();
  void AddItem(const std::string& fieldName, TcxFilterOperator op, const Variant& value);
  bool Active() const { return active_; }
  void SetActive(bool active);
  const std::vector<TcxFilterItem>& Items() const { return items_; }
  bool Accepts(db::Dataset& dataset, int recNo) const;

private:
  friend class TcxGridDBBandedTableView;
  TcxGridDBBandedTableView* view_ = nullptr;
  std::vector<TcxFilterItem> items_;
  bool active_ = false;
};

class TcxGridDBBandedTableView : public TComponent {
public:
  explicit TcxGridDBBandedTableView(TComponent* owner);
  ~TcxGridDBBandedTableView() override;
  std::string ClassName() const override { return "TcxGridDBBandedTableView"; }

  // Data controller.
  db::DataSource* DataSource() const { return source_; }
  void SetDataSource(db::DataSource* source);
  db::Dataset* DataSet() const;
  std::string KeyFieldNames;
  // A detail view: its field matching the master's MasterKeyFieldNames.
  std::string DetailKeyFieldNames;
  std::string MasterKeyFieldNames;
  TcxDataFilterCriteria Filter;

  // Bands and columns.
  TcxGridBand* AddBand(const std::string& caption,
                       TcxBandFixedKind fixed = TcxBandFixedKind::fkNone, bool visible = true);
  int BandCount() const { return static_cast<int>(bands_.size()); }
  TcxGridBand* Bands(int index) const { return bands_.at(static_cast<size_t>(index)).get(); }
  TcxGridColumn* AddColumn(const std::string& name, const std::string& caption,
                           const std::string& fieldName, int bandIndex = 0);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TcxGridColumn* Columns(int index) const { return columns_.at(static_cast<size_t>(index)).get(); }
  TcxGridColumn* ColumnByFieldName(const std::string& fieldName) const;
  TcxGridColumn* ColumnByName(const std::string& name) const;
  // Visible columns of visible bands, left-fixed bands first, right-fixed last.
  std::vector<TcxGridColumn*> ShownColumns() const;

  // Footer summaries.
  TcxDataSummaryItem* AddFooterSummary(const std::string& fieldName, TcxSummaryKind kind,
                                       const std::string& format, TcxGridColumn* column);
  int FooterSummaryCount() const { return static_cast<int>(footer_.size()); }
  TcxDataSummaryItem* FooterSummaryItems(int index) const {
    return footer_.at(static_cast<size_t>(index)).get();
  }
  // The item's value over the shown rows (Null for a fixed text) and its text.
  Variant FooterValue(int index) const;
  std::string FooterText(int index) const;

  // Rows the view shows: record numbers of its dataset (1-based RecNo).
  int RecordCount() const;
  int RecNoOfRow(int row) const;
  std::vector<int> ShownRecNos() const;
  Variant Value(int row, const std::string& fieldName) const;
  // The cell's text: a check box's value, numbers and dates by the format.
  std::string DisplayText(int row, TcxGridColumn* column) const;
  // A text the view shows for one cell in place of the record's value (the
  // data controller's own copy of the row): the dataset is not touched, and
  // the texts are dropped when the dataset closes.
  void SetDisplayText(int row, TcxGridColumn* column, const std::string& text);
  // Runs the draw handler for the cell and returns what it set.
  TCanvas CellStyle(int row, TcxGridColumn* column);

  // The focused row follows the dataset's current record.
  int FocusedRowIndex() const;
  void SetFocusedRowIndex(int row);
  // As the user: double click on a cell, a new value typed in a cell.
  void CellDblClick(int row, TcxGridColumn* column);
  void SetEditValue(int row, TcxGridColumn* column, const Variant& value);

  bool OptionsDataInserting = false;
  bool OptionsDataDeleting = false;
  // Down on the last row appends a record.
  bool OptionsDataAppending = false;
  bool NavigatorInfoPanel = false;
  // Enter leaves the cell for the next editable one.
  bool GoToNextCellOnEnter = false;
  bool OptionsViewColumnAutoWidth = true;
  int OptionsViewHeaderHeight = 0;

  // The row above the records: typing in it appends a record.
  struct TcxNewItemRow {
    bool Visible = false;
    std::string InfoText;
  } NewItemRow;
  void FocusNewItemRow();
  bool NewItemRowFocused() const { return newItemRowFocused_; }

  // The focused cell is the focused row and the focused column.
  TcxGridColumn* FocusedColumn() const { return focusedColumn_; }
  // False when leaving the open edit was refused: the focus stays.
  bool SetFocusedColumn(TcxGridColumn* column);

  // The in-place editor on the focused cell. The first text typed puts the
  // record in edit state (or appends one on the new-item row); the field
  // takes the value only when the cell is left.
  void SetEditText(const std::string& text);
  bool IsEditing() const { return editing_; }
  const std::string& EditText() const { return editText_; }
  // Leaving the cell: validate, write the field, post when the column posts
  // at once. Refused: an error box with the text, the field keeps its value,
  // the record stays in edit state, false. accept = false drops the text.
  bool HideEdit(bool accept = true);
  const std::string& ValidationErrorText() const { return validationError_; }
  // As the user: focus the cell, type the text, leave the cell.
  bool TypeInCell(int row, TcxGridColumn* column, const std::string& text);
  // As the user pressing a key in the grid (OnKeyDown first; 0 stops it).
  void KeyDown(uint16_t& key, TShiftState shift);
  void KeyPress(TChar& key);
  bool WantsKey(uint16_t key) const;

  // Where the column's cells and footer put their text: the column's own
  // alignment, else its field's.
  TAlignment ColumnAlignment(const TcxGridColumn* column) const;

  // Headers: a caption's CR (or CR LF) breaks it into lines.
  std::string HeaderText(TcxGridColumn* column) const;
  int BandWidth(int bandIndex) const;
  // The column's set width, else its field's display width or its caption's.
  int ColumnWidth(const TcxGridColumn* column) const;
  // With auto width off, a band of set width is shared by its shown columns
  // in proportion to their widths, none below its minimum.
  int ShownWidth(TcxGridColumn* column) const;

  TcxCustomDrawCellEvent OnCustomDrawCell;
  TcxFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxFocusedItemChangedEvent OnFocusedItemChanged;
  TcxCellDblClickEvent OnCellDblClick;
  TKeyEvent OnKeyDown;

  // The named style sheet the view takes (nullptr: the grid's own look).
  const TcxGridTableViewStyleSheet* StyleSheet() const { return styleSheet_ ? &*styleSheet_ : nullptr; }
  void SetStyleSheet(const std::optional<TcxGridTableViewStyleSheet>& sheet);

  TcxGridLevel* Level() const { return level_; }
  // Something the view shows changed (rows, values, filter).
  void Changed();

private:
  friend class TcxGridLevel;
  friend class TcxGrid;
  class Link;
  void DataChanged();
  TcxGridCellViewInfo Info(int row, TcxGridColumn* column) const;
  const std::vector<int>& ShownRows() const;
  mutable std::vector<int> rows_;
  mutable bool rowsValid_ = false;
  // Texts set per cell: record number and column.
  std::map<std::pair<int, const TcxGridColumn*>, std::string> displayTexts_;

  db::DataSource* source_ = nullptr;
  std::unique_ptr<Link> link_;
  std::vector<std::unique_ptr<TcxGridBand>> bands_;
  std::vector<std::unique_ptr<TcxGridColumn>> columns_;
  std::vector<std::unique_ptr<TcxDataSummaryItem>> footer_;
  TcxGridLevel* level_ = nullptr;
  std::optional<TcxGridTableViewStyleSheet> styleSheet_;
  int lastRecNo_ = 0;
  bool wasActive_ = false;

  // Editing.
  bool ColumnEditable(const TcxGridColumn* column) const;
  bool OpenEditor();
  bool MoveRow(int delta);
  TcxGridColumn* NextEditableColumn(TcxGridColumn* from) const;
  TcxGridColumn* focusedColumn_ = nullptr;
  bool newItemRowFocused_ = false;
  bool editing_ = false;
  std::string editText_;
  std::string validationError_;
};

// One level of the grid: its view and its child levels (details).
class TcxGridLevel : public TComponent {
public:
  explicit TcxGridLevel(TComponent* owner);
  ~TcxGridLevel() override;
  std::string ClassName() const override { return "TcxGridLevel"; }
  TcxGridDBBandedTableView* GridView() const { return view_; }
  void SetGridView(TcxGridDBBandedTableView* view);
  TcxGridLevel* Add(TcxGridLevel* child);
  int Count() const { return static_cast<int>(children_.size()); }
  TcxGridLevel* Items(int index) const { return children_.at(static_cast<size_t>(index)); }
  TcxGridLevel* ParentLevel() const { return parent_; }
  TcxGrid* Grid() const { return grid_; }

private:
  friend class TcxGrid;
  friend class TcxGridDBBandedTableView;
  TcxGridDBBandedTableView* view_ = nullptr;
  std::vector<TcxGridLevel*> children_;
  TcxGridLevel* parent_ = nullptr;
  TcxGrid* grid_ = nullptr;
};

// The detail rows of one master row, as fetched when it was expanded.
struct TcxDetailRows {
  std::vector<std::string> fields;
  std::vector<std::vector<Variant>> rows;
  Variant Value(int row, const std::string& fieldName) const;
};

class TcxGrid : public TWinControl {
public:
  explicit TcxGrid(TComponent* owner);
  ~TcxGrid() override;
  std::string ClassName() const override { return "TcxGrid"; }

  // The first level (the master).
  TcxGridLevel* Levels() const { return root_; }
  void SetRootLevel(TcxGridLevel* level);

  // Expanding a master row fetches its detail rows: the detail view's
  // dataset is reopened for the master key (its parameter named as the
  // detail key field) and its rows copied; the master's position is kept.
  bool Expanded(int row) const;
  void Expand(int row);
  void Collapse(int row);
  void FullExpand();
  void FullCollapse();
  const TcxDetailRows* DetailRows(int row) const;

  // Shows the views again, now.
  void Refresh();
  // The tree, showing what its views hold now.
  QTreeView* Tree() const;

  // Keys go to the master view; leaving the grid leaves its open edit.
  void DoExit() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(TChar& key) override;
  bool WantsKey(uint16_t key) const override;

private:
  class Model;
  class Tree_;
  friend class TcxGridDBBandedTableView;
  friend class TcxGridLevel;
  void Register(TcxGridLevel* level);
  TcxGridDBBandedTableView* Master() const;
  TcxGridDBBandedTableView* Detail() const;
  Variant MasterKey(int row) const;
  void Fetch(const Variant& key);
  QTreeView* View() const;
  // A refresh once the current action is over (or when the tree is read).
  void Invalidate();
  void Flush() const;
  bool pending_ = false;
  bool scheduled_ = false;

  TcxGridLevel* root_ = nullptr;
  Model* model_ = nullptr;
  std::vector<std::pair<Variant, std::shared_ptr<TcxDetailRows>>> expanded_;
  bool fetching_ = false;
  bool refreshing_ = false;
};

}  // namespace orvex::ui
