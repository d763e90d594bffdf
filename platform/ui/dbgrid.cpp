/*
 * Shows a dataset in a Qt table and carries the user's moves back to it. Notices from the data
 * source reach Link, which calls Invalidate; that leads to Fill, which resets Model, and Qt then
 * asks Model for texts and styles that CellText and CellStyle read straight from the dataset. The
 * other way, a new current cell in the table reaches UserMoved, which selects the column and moves
 * the dataset. The syncing_ flag keeps the grid's own resets and cursor moves from being taken for
 * the user's. The table has no model until Attach runs, so everything that touches its selection
 * must check attached_ first.
 */
#include "platform/ui/dbgrid.h"

#include "platform/base/format.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

namespace {

// Draw handlers read the fields of the row being drawn: it is the active
// record for reads while the handler runs.
struct DrawRecord {
  db::Dataset& ds;
  // The record number counts from 1, so a caller holding a table row passes row + 1.
  DrawRecord(db::Dataset& d, int recNo) : ds(d) { ds.SetDrawRecord(recNo); }
  ~DrawRecord() { ds.ClearDrawRecord(); }
  DrawRecord(const DrawRecord&) = delete;
  DrawRecord& operator=(const DrawRecord&) = delete;
};

std::string ValueText(const orvex::Variant& v, db::FieldType type) {
  if (v.IsNullOrEmpty()) return {};
  if (type == db::FieldType::Date) return v.AsString();
  return v.AsString();
}

}  // namespace

// CellText applies a DisplayFormat only to these types; a format on a date or text field is not
// passed to FormatFloat.
bool IsNumericFieldType(db::FieldType t) {
  switch (t) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::BCD: return true;
    default: return false;
  }
}

TAlignment ToAlignment(db::FieldAlignment a) {
  switch (a) {
    case db::FieldAlignment::Right: return taRightJustify;
    case db::FieldAlignment::Center: return taCenter;
    case db::FieldAlignment::Left: break;
  }
  return taLeftJustify;
}

// A width set on the field wins over its type. A text of size 60 gives 40, one of size 25 gives
// 25, and one with no size gives 10.
int FieldDisplayWidth(const db::Field& f) {
  if (f.DisplayWidth > 0) return f.DisplayWidth;
  switch (f.DataType()) {
    case db::FieldType::String: return f.Size() > 0 ? std::min(f.Size(), 40) : 10;
    case db::FieldType::SmallInt: return 6;
    case db::FieldType::Integer: return 11;
    case db::FieldType::LargeInt: return 15;
    case db::FieldType::DateTime: return 18;
    case db::FieldType::Boolean: return 5;
    default: return 10;
  }
}

// ------------------------------------------------------------------ column

int TColumn::Index() const {
  // Found by address in the list the grid uses now. A default column gives -1 once the form has
  // defined columns of its own, because Columns() then reads the other list.
  if (!grid_) return -1;
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (grid_->Columns(i) == this) return i;
  return -1;
}

// Looked up by name at each call, so the column holds no field pointer that a close or reopen
// could leave dangling. Callers must expect null: no grid, no open dataset or no field name.
db::Field* TColumn::Field() const {
  db::Dataset* ds = grid_ ? grid_->DataSet() : nullptr;
  if (!ds || !ds->Active() || FieldName.empty()) return nullptr;
  return ds->FindField(FieldName);
}

// ------------------------------------------------------------------- model

class TDBGrid::Model : public QAbstractTableModel {
public:
  // Freed with the table it is set on, once the table's own part is gone.
  Model(TDBGrid* grid, QObject* table) : QAbstractTableModel(table), grid_(grid) {}
  // The grid is going: the model has nothing more to show.
  void Detach() { grid_ = nullptr; }
  // A valid parent would ask for the children of a cell; a table model must answer 0 there.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() || !grid_ ? 0 : grid_->RowCount();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || !grid_ ? 0 : static_cast<int>(grid_->VisibleColumns().size());
  }
  // Qt asks once per role. Each of the three style roles calls CellStyle again, so painting one
  // cell can run the draw handler several times; a handler must not count on one call per cell.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!grid_ || !index.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole: return Q(grid_->CellText(index.row(), index.column()));
      case Qt::TextAlignmentRole: {
        auto cols = grid_->VisibleColumns();
        if (index.column() >= static_cast<int>(cols.size())) return {};
        TColumn* c = cols[static_cast<size_t>(index.column())];
        TAlignment a = c->Alignment;
        // An alignment set on the column wins; otherwise the field's is used, and left while there
        // is no field to ask.
        if (!c->AlignmentSet) {
          db::Field* f = c->Field();
          a = f ? ToAlignment(f->Alignment()) : taLeftJustify;
        }
        Qt::Alignment q = a == taRightJustify ? Qt::AlignRight
                          : a == taCenter     ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
        return static_cast<int>(q | Qt::AlignVCenter);
      }
      case Qt::BackgroundRole: {
        TCanvas s = grid_->CellStyle(index.row(), index.column());
        // An empty answer leaves the colour to the table's own palette, so clDefault must not be
        // turned into a QColor.
        if (s.BrushColor != clDefault) return ToQColor(s.BrushColor);
        return {};
      }
      case Qt::ForegroundRole: {
        TCanvas s = grid_->CellStyle(index.row(), index.column());
        if (s.FontColorSet()) return ToQColor(s.Font.Color);
        return {};
      }
      case Qt::FontRole: {
        TCanvas s = grid_->CellStyle(index.row(), index.column());
        // Only bold and italic are taken from the style; everything else comes from the table's
        // own font.
        if (s.Font.Bold || s.Font.Italic) {
          QFont f = grid_->Widget()->font();
          f.setBold(s.Font.Bold);
          f.setItalic(s.Font.Italic);
          return f;
        }
        return {};
      }
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!grid_ || role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    auto cols = grid_->VisibleColumns();
    if (section < 0 || section >= static_cast<int>(cols.size())) return {};
    TColumn* c = cols[static_cast<size_t>(section)];
    // The column's title comes first, then the field's label, then the field name. The last needs
    // no field, so a closed dataset still gets headers.
    if (!c->TitleCaption.empty()) return Q(c->TitleCaption);
    db::Field* f = c->Field();
    if (f && !f->DisplayLabel.empty()) return Q(f->DisplayLabel);
    return Q(c->FieldName);
  }
  // A reset makes Qt drop its current cell and selection, which is why Fill calls SyncCurrent
  // after it.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

private:
  TDBGrid* grid_;
};

class TDBGrid::Link : public db::DataLink {
public:
  explicit Link(TDBGrid* grid) : grid_(grid) {}
  // Whichever field changed, the whole grid is invalidated; there is no update of a single cell.
  void DataChanged(db::Field*) override { grid_->Invalidate(); }
  void StateChanged() override { grid_->Invalidate(); }

private:
  TDBGrid* grid_;
};

// -------------------------------------------------------------------- grid

TDBGrid::TDBGrid(TComponent* owner)
    : TWinControl(owner, (EnsureQtApplication(), new QTableView())) {
  // The initializer above calls EnsureQtApplication before building the table, since Qt needs its
  // application object before any widget exists.
  SetBounds(0, 0, 320, 120);
  link_ = std::make_unique<Link>(this);
  auto* t = View();
  // The table takes the model when it is first shown or looked at (Attach).
  model_ = new Model(this, t);
  t->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Qt keeps a single selection here; the rows picked with Ctrl are kept apart, as bookmarks in
  // selectedRows_.
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->setDefaultSectionSize(18);
  t->verticalHeader()->setFixedWidth(12);
  t->horizontalHeader()->setHighlightSections(false);
  t->horizontalHeader()->setSectionsClickable(true);
  t->setAlternatingRowColors(false);
  // The section is a position among the visible columns, looked up at the moment of the click and
  // checked, as the columns may have changed since the connection was made.
  QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, Context(), [this](int section) {
    auto cols = VisibleColumns();
    if (section < 0 || section >= static_cast<int>(cols.size())) return;
    TColumn* c = cols[static_cast<size_t>(section)];
    Dispatched([this, c] {
      if (OnTitleClick) OnTitleClick(c);
    });
  });
  QObject::connect(t, &QAbstractItemView::doubleClicked, Context(),
                   [this](const QModelIndex&) { Dispatched([this] { DblClick(); }); });
  QObject::connect(t, &QAbstractItemView::clicked, Context(), [this](const QModelIndex& index) {
    auto cols = VisibleColumns();
    if (index.column() < 0 || index.column() >= static_cast<int>(cols.size())) return;
    TColumn* c = cols[static_cast<size_t>(index.column())];
    // OnCellClick runs before the control's general Click.
    Dispatched([this, c] {
      if (OnCellClick) OnCellClick(c);
      Click();
    });
  });
  ApplyStyle();
}

TDBGrid::~TDBGrid() {
  // The source holds a plain pointer to the link, so it must be removed before link_ is destroyed.
  if (source_) source_->RemoveLink(link_.get());
  // Handing the table a null model first rebuilt its selection and headers
  // for nothing. The model is the table's child, freed after the table's own
  // part and its headers: the table hears nothing from it once it is going.
  // (Freed by Qt first, the table took the model with it.)
  if (View() && model_) {
    QObject::disconnect(model_, nullptr, View(), nullptr);
    model_->Detach();
  }
  model_ = nullptr;
}

QTableView* TDBGrid::View() const { return static_cast<QTableView*>(Widget()); }

// A grid on a page nobody opens never builds the table's selection, headers
// and resets: about two thirds of what a grid costs the form that holds it.
void TDBGrid::Attach() {
  if (attached_ || !View() || !model_) return;
  // Set before setModel, so that a show or paint event arriving meanwhile finds the grid attached
  // and starts no second Fill.
  attached_ = true;
  auto* t = View();
  t->setModel(model_);
  // Has to follow setModel: the table has no selection model before it has a model.
  QObject::connect(t->selectionModel(), &QItemSelectionModel::currentChanged, Context(),
                   [this](const QModelIndex& now, const QModelIndex&) {
                     // While syncing_ is set the move is the grid's own. An invalid index means
                     // there is no current cell, as after a reset.
                     if (syncing_ || !now.isValid()) return;
                     int row = now.row(), col = now.column();
                     Dispatched([this, row, col] { UserMoved(row, col); });
                   });
}

// Whoever looks at the table sees the rows as they are now.
QTableView* TDBGrid::Table() const {
  if (pending_ || !attached_) const_cast<TDBGrid*>(this)->Fill(true);
  return View();
}

// The notices of one user action come to one model reset, when the event
// loop next turns or the table is looked at first; the grid's own answers
// (rows, cell texts, the selected field) read the dataset meanwhile.
// Outside any handler each change is shown at once.
void TDBGrid::Invalidate() {
  if (Application().DispatchDepth() == 0) {
    Refresh();
    return;
  }
  // Done at once although the reset waits, so that column counts and cell texts asked for in the
  // same handler match the dataset's fields.
  if (columns_.empty()) DefaultColumns();
  pending_ = true;
  // Several notices in one handler share a single scheduled call. If Table() has filled the grid
  // meanwhile, pending_ is false and the call does nothing.
  DispatchedOnce(scheduled_, [this] {
    if (pending_) Refresh();
  });
}

void TDBGrid::SetDataSource(db::DataSource* source) {
  if (source == source_) return;
  // The link sits on one source at a time: it leaves the old one before joining the new.
  if (source_) source_->RemoveLink(link_.get());
  source_ = source;
  if (source_) source_->AddLink(link_.get());
  Refresh();
}

db::Dataset* TDBGrid::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

// The first column added here replaces all the default ones in ColumnCount and Columns. A width of
// 0 or less keeps the 64 of TColumn. The grid owns the column; the returned pointer survives
// further additions, since each column has its own allocation, and ends with ClearColumns or the
// grid.
TColumn* TDBGrid::AddColumn(const std::string& fieldName, const std::string& title, int width) {
  auto c = std::make_unique<TColumn>();
  c->FieldName = fieldName;
  c->TitleCaption = title;
  if (width > 0) c->Width = width;
  c->grid_ = this;
  columns_.push_back(std::move(c));
  Refresh();
  return columns_.back().get();
}

// Pointers returned by AddColumn are dangling after this, and the grid shows the default columns
// again.
void TDBGrid::ClearColumns() {
  columns_.clear();
  Refresh();
}

void TDBGrid::DefaultColumns() {
  db::Dataset* ds = DataSet();
  // Kept while the dataset shows the same fields (closed included), so that
  // widths and column pointers survive a reopen.
  if (!ds || !ds->Active()) return;
  std::vector<std::string> names;
  for (int i = 0; i < ds->FieldCount(); ++i)
    if (ds->Fields(i).Visible) names.push_back(ds->Fields(i).FieldName());
  // Names are compared in order, so the same fields in another order count as a change. The size
  // test comes first and keeps the index into defaultColumns_ in range.
  bool same = names.size() == defaultColumns_.size();
  for (size_t i = 0; same && i < names.size(); ++i)
    same = SameText(names[i], defaultColumns_[i]->FieldName);
  if (same) return;
  // From here on, pointers to the old default columns are invalid and widths the form gave them
  // are lost.
  defaultColumns_.clear();
  for (int i = 0; i < ds->FieldCount(); ++i) {
    db::Field& f = ds->Fields(i);
    if (!f.Visible) continue;
    auto c = std::make_unique<TColumn>();
    c->FieldName = f.FieldName();
    c->grid_ = this;
    // grid_ must be set by now: DefaultWidth finds the field through it and would otherwise answer
    // 64. Storing the same number in defaultWidth_ lets Fill tell later whether the form changed
    // Width.
    c->Width = c->defaultWidth_ = DefaultWidth(*c);
    defaultColumns_.push_back(std::move(c));
  }
}

// As wide as the field's display width in digits, and as its title.
int TDBGrid::DefaultWidth(const TColumn& column) const {
  db::Field* f = column.Field();
  if (!f) return 64;
  QFontMetrics data(Widget()->font()), title(View()->horizontalHeader()->font());
  // An Integer field shows 11 characters; with digits 7 pixels wide that is 11 * 7 + 4 = 81.
  int width = FieldDisplayWidth(*f) * data.horizontalAdvance('0') + 4;
  if (ShowTitles) {
    const std::string& caption = f->DisplayLabel.empty() ? f->FieldName() : f->DisplayLabel;
    // The header margin counts on both sides: a 90-pixel title with a margin of 4 needs 90 + 8 + 4
    // = 102, which would win over a data width of 81.
    width = std::max(width, title.horizontalAdvance(Q(caption)) +
                                2 * View()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, View()) + 4);
  }
  return width;
}

int TDBGrid::ColumnCount() const {
  return static_cast<int>(columns_.empty() ? defaultColumns_.size() : columns_.size());
}

TColumn* TDBGrid::Columns(int index) const {
  const auto& list = columns_.empty() ? defaultColumns_ : columns_;
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // too.
  return list.at(static_cast<size_t>(index)).get();
}

// The column numbers of Qt, selectedIndex_, Fields and CellText are positions in this list, not in
// Columns(). With A, a hidden B and C, number 1 is C.
std::vector<TColumn*> TDBGrid::VisibleColumns() const {
  std::vector<TColumn*> out;
  for (int i = 0; i < ColumnCount(); ++i)
    if (Columns(i)->Visible) out.push_back(Columns(i));
  return out;
}

int TDBGrid::FieldCount() const { return static_cast<int>(VisibleColumns().size()); }

db::Field* TDBGrid::Fields(int index) const {
  auto cols = VisibleColumns();
  // Unlike Columns, a bad index gives null here, which SelectedField relies on when fewer columns
  // are left than selectedIndex_ counts.
  if (index < 0 || index >= static_cast<int>(cols.size())) return nullptr;
  return cols[static_cast<size_t>(index)]->Field();
}

void TDBGrid::SetSelectedIndex(int index) {
  int count = FieldCount();
  if (count == 0) return;
  // Out-of-range requests go to the nearest column: with 5 shown, 9 becomes 4 and -1 becomes 0.
  index = std::clamp(index, 0, count - 1);
  if (index == selectedIndex_) return;
  // The exit handler still sees the old index, the enter handler the new one. Choosing the column
  // already selected fires neither.
  if (OnColExit) OnColExit(this);
  selectedIndex_ = index;
  SyncCurrent();
  if (OnColEnter) OnColEnter(this);
}

db::Field* TDBGrid::SelectedField() const { return Fields(selectedIndex_); }

void TDBGrid::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

void TDBGrid::SelectRow(db::Bookmark bookmark, bool selected) {
  // A bookmark is held at most once: adding a present one or removing an absent one changes
  // nothing.
  auto it = std::find(selectedRows_.begin(), selectedRows_.end(), bookmark);
  if (selected && it == selectedRows_.end()) selectedRows_.push_back(bookmark);
  if (!selected && it != selectedRows_.end()) selectedRows_.erase(it);
  if (Widget()) Widget()->update();
}

bool TDBGrid::RowSelected(db::Bookmark bookmark) const {
  return std::find(selectedRows_.begin(), selectedRows_.end(), bookmark) != selectedRows_.end();
}

int TDBGrid::RowCount() const {
  db::Dataset* ds = DataSet();
  // A disabled source shows no rows even while its dataset is open.
  if (!ds || !ds->Active() || (source_ && !source_->Enabled)) return 0;
  return ds->RecordCount();
}

std::string TDBGrid::CellText(int row, int col) const {
  db::Dataset* ds = DataSet();
  auto cols = VisibleColumns();
  if (!ds || !ds->Active() || col < 0 || col >= static_cast<int>(cols.size())) return {};
  db::Field* f = cols[static_cast<size_t>(col)]->Field();
  if (!f) return {};
  if (!f->DisplayFormat.empty() && IsNumericFieldType(f->DataType())) {
    // Rows count from 0 and records from 1, so row 4 is record 5. The current record is read
    // through the field itself, the others by number without moving the dataset.
    orvex::Variant v = ds->RecNo() == row + 1 ? f->Value() : ds->ValueAt(row + 1, f->Index());
    // A null stays blank instead of being formatted as a zero.
    return v.IsNullOrEmpty() ? std::string() : FormatFloat(f->DisplayFormat, v.AsFloat());
  }
  if (ds->RecNo() == row + 1) return FieldText(*f);
  return ValueText(ds->ValueAt(row + 1, f->Index()), f->DataType());
}

// Starts from the column's colour and lets OnDrawColumnCell change it. The handler works on the
// shared canvas_, and the caller gets a copy.
TCanvas TDBGrid::CellStyle(int row, int col) const {
  auto* self = const_cast<TDBGrid*>(this);
  TCanvas style;
  auto cols = VisibleColumns();
  if (col < 0 || col >= static_cast<int>(cols.size())) return style;
  TColumn* c = cols[static_cast<size_t>(col)];
  style.BrushColor = c->Color;
  db::Dataset* ds = DataSet();
  if (!OnDrawColumnCell || !ds || !ds->Active()) return style;
  // Started afresh for each cell, so that colours set for one do not carry over to the next.
  self->canvas_ = style;
  self->canvas_.Font = Font();
  // The state depends on the row alone: every cell of the current record is drawn as selected.
  TGridDrawState state = ds->RecNo() == row + 1 ? gdSelected : 0u;
  Application().Dispatch(self, [&] {
    // Its destructor ends the drawn record even when the handler throws, so later reads return to
    // the real current record.
    DrawRecord draw(*ds, row + 1);
    self->OnDrawColumnCell(self, TRect{}, col, c, state);
  });
  return canvas_;
}

void TDBGrid::Refresh() { Fill(false); }

// Unseen, the table waits for its show (or for Table()); the columns and
// their widths are the grid's own and follow the dataset at once.
void TDBGrid::Fill(bool now) {
  // Cleared first, so a reset still scheduled by Invalidate finds nothing left to do.
  pending_ = false;
  if (columns_.empty()) DefaultColumns();
  if (!model_) return;
  auto cols = VisibleColumns();
  // A default column still at the width it was given is measured again, so it follows a changed
  // label or display width. One given 81 and set to 120 by the form stays at 120.
  for (TColumn* c : cols)
    if (columns_.empty() && c->Width == c->defaultWidth_) c->Width = c->defaultWidth_ = DefaultWidth(*c);
  if (!attached_) {
    if (!now && !View()->isVisible()) return;
    Attach();
  }
  // The reset moves the table's current cell; without the flag that could reach UserMoved and move
  // the dataset.
  syncing_ = true;
  model_->Reset();
  for (size_t i = 0; i < cols.size(); ++i)
    View()->setColumnWidth(static_cast<int>(i), cols[i]->Width);
  // ShowTitles is a plain field, so a change to it reaches the header at the next fill.
  View()->horizontalHeader()->setVisible(ShowTitles);
  syncing_ = false;
  SyncCurrent();
}

void TDBGrid::SyncCurrent() {
  db::Dataset* ds = DataSet();
  if (!ds || !ds->Active() || !View() || !model_ || !attached_) return;
  // A RecNo of 0 gives row -1, and the table's current cell is left alone.
  int row = ds->RecNo() - 1;
  if (row < 0) return;
  syncing_ = true;
  QModelIndex index = model_->index(row, std::max(0, selectedIndex_));
  // With RowSelect the whole row is highlighted, while the current cell stays at the selected
  // column.
  View()->selectionModel()->setCurrentIndex(
      index, RowSelect ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                       : QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

void TDBGrid::UserMoved(int row, int col) {
  db::Dataset* ds = DataSet();
  // SetSelectedIndex ends in SyncCurrent, which puts the table back on the dataset's record; the
  // target row is kept because it came in by value.
  if (col != selectedIndex_) SetSelectedIndex(col);
  if (!ds || !ds->Active()) return;
  int current = ds->RecNo();
  if (row + 1 != current) {
    ds->CheckBrowseMode();
    // RecNo is read again because CheckBrowseMode may have changed the position. From record 3, a
    // click on row 6 means record 7, a move by 4.
    ds->MoveBy(row + 1 - ds->RecNo());
  }
  if (MultiSelect && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
    // Taken after the move, so it belongs to the row the user reached; a second Ctrl pick of that
    // row removes it again.
    db::Bookmark b = ds->GetBookmark();
    SelectRow(b, !RowSelected(b));
  }
}

bool TDBGrid::WantsKey(uint16_t key) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
         key == VK_NEXT || key == VK_HOME || key == VK_END;
}

// Fill(true) is needed since a paint can come while the table does not count as visible. Once
// attached, the test fails and events go straight to the base class.
bool TDBGrid::HandleQtEvent(QObject* watched, QEvent* event) {
  // Shown, or drawn without being shown (a picture of a form never mapped);
  // through the dispatch, so that nothing raised unwinds through Qt.
  if ((event->type() == QEvent::Show || event->type() == QEvent::Paint) && watched == Widget() && !attached_)
    Dispatched([this] { Fill(true); });
  return TWinControl::HandleQtEvent(watched, event);
}

}  // namespace orvex::ui
