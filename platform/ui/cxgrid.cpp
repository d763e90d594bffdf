#include "platform/ui/cxgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

namespace {

bool IsDateField(db::FieldType t) {
  return t == db::FieldType::Date || t == db::FieldType::DateTime || t == db::FieldType::Time;
}

// The text of a value under a column's format, by the field's type.
std::string FormatValue(const Variant& v, db::FieldType type, const std::string& format) {
  if (v.IsNullOrEmpty()) return {};
  if (!format.empty()) {
    if (IsDateField(type) || v.Type() == VarType::Date) return FormatDateTime(format, v.AsDateTime());
    if (IsNumericFieldType(type) || v.IsNumeric()) return FormatFloat(format, v.AsFloat());
  }
  return v.AsString();
}

// LIKE with % and _ wildcards, letter case ignored.
bool LikeMatch(const std::string& text, const std::string& pattern) {
  std::string t = UpperCase(text), p = UpperCase(pattern);
  std::vector<std::vector<bool>> m(t.size() + 1, std::vector<bool>(p.size() + 1, false));
  m[0][0] = true;
  for (size_t j = 1; j <= p.size(); ++j) m[0][j] = m[0][j - 1] && p[j - 1] == '%';
  for (size_t i = 1; i <= t.size(); ++i)
    for (size_t j = 1; j <= p.size(); ++j) {
      if (p[j - 1] == '%') m[i][j] = m[i][j - 1] || m[i - 1][j];
      else m[i][j] = m[i - 1][j - 1] && (p[j - 1] == '_' || p[j - 1] == t[i - 1]);
    }
  return m[t.size()][p.size()];
}

Qt::Alignment ToQt(TAlignment a) {
  const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

int Compare(const Variant& a, const Variant& b) {
  if (a.IsNumeric() || b.IsNumeric() || a.Type() == VarType::Date) {
    double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  std::string x = a.AsString(), y = b.AsString();
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

// ----------------------------------------------------------------- columns

int TcxGridColumn::Index() const {
  if (!view_) return -1;
  for (int i = 0; i < view_->ColumnCount(); ++i)
    if (view_->Columns(i) == this) return i;
  return -1;
}

Variant TcxGridCellViewInfo::Value(const std::string& fieldName) const {
  return View ? View->Value(RowIndex, fieldName) : Variant::Null();
}

std::string TcxGridCellViewInfo::Text() const {
  return View && Item ? View->DisplayText(RowIndex, Item) : std::string();
}

// ------------------------------------------------------------------ filter

void TcxDataFilterCriteria::Clear() {
  items_.clear();
  if (view_) view_->Changed();
}

void TcxDataFilterCriteria::AddItem(const std::string& fieldName, TcxFilterOperator op,
                                    const Variant& value) {
  items_.push_back({fieldName, op, value});
  if (view_) view_->Changed();
}

void TcxDataFilterCriteria::SetActive(bool active) {
  active_ = active;
  if (view_) view_->Changed();
}

bool TcxDataFilterCriteria::Accepts(db::Dataset& ds, int recNo) const {
  if (!active_) return true;
  for (const auto& item : items_) {
    db::Field* f = ds.FindField(item.FieldName);
    if (!f) return false;
    Variant v = ds.ValueAt(recNo, f->Index());
    if (v.IsNullOrEmpty()) {
      if (item.Operator == TcxFilterOperator::foNotEqual && !item.Value.IsNullOrEmpty()) continue;
      if (item.Operator == TcxFilterOperator::foEqual && item.Value.IsNullOrEmpty()) continue;
      return false;
    }
    bool ok = false;
    int c = item.Operator == TcxFilterOperator::foLike ? 0 : Compare(v, item.Value);
    switch (item.Operator) {
      case TcxFilterOperator::foEqual: ok = c == 0; break;
      case TcxFilterOperator::foNotEqual: ok = c != 0; break;
      case TcxFilterOperator::foLess: ok = c < 0; break;
      case TcxFilterOperator::foLessEqual: ok = c <= 0; break;
      case TcxFilterOperator::foGreater: ok = c > 0; break;
      case TcxFilterOperator::foGreaterEqual: ok = c >= 0; break;
      case TcxFilterOperator::foLike: ok = LikeMatch(v.AsString(), item.Value.AsString()); break;
    }
    if (!ok) return false;
  }
  return true;
}

// -------------------------------------------------------------------- view

class TcxGridDBBandedTableView::Link : public db::DataLink {
public:
  explicit Link(TcxGridDBBandedTableView* view) : view_(view) {}
  void DataChanged(db::Field* field) override {
    if (!field) view_->DataChanged();
    else view_->Changed();
  }
  void StateChanged() override { view_->DataChanged(); }

private:
  TcxGridDBBandedTableView* view_;
};

TcxGridDBBandedTableView::TcxGridDBBandedTableView(TComponent* owner)
    : TComponent(owner), link_(std::make_unique<Link>(this)) {
  Filter.view_ = this;
}

TcxGridDBBandedTableView::~TcxGridDBBandedTableView() {
  if (source_) source_->RemoveLink(link_.get());
  if (level_) level_->view_ = nullptr;
}

void TcxGridDBBandedTableView::SetDataSource(db::DataSource* source) {
  if (source == source_) return;
  if (source_) source_->RemoveLink(link_.get());
  source_ = source;
  displayTexts_.clear();
  if (source_) source_->AddLink(link_.get());
  Changed();
}

db::Dataset* TcxGridDBBandedTableView::DataSet() const {
  return source_ ? source_->DataSet() : nullptr;
}

TcxGridBand* TcxGridDBBandedTableView::AddBand(const std::string& caption, TcxBandFixedKind fixed,
                                               bool visible) {
  auto b = std::make_unique<TcxGridBand>();
  b->Caption = caption;
  b->FixedKind = fixed;
  b->Visible = visible;
  bands_.push_back(std::move(b));
  return bands_.back().get();
}

TcxGridColumn* TcxGridDBBandedTableView::AddColumn(const std::string& name,
                                                   const std::string& caption,
                                                   const std::string& fieldName, int bandIndex) {
  auto c = std::make_unique<TcxGridColumn>();
  c->Name = name;
  c->Caption = caption;
  c->FieldName = fieldName;
  c->BandIndex = bandIndex;
  c->view_ = this;
  columns_.push_back(std::move(c));
  return columns_.back().get();
}

TcxGridColumn* TcxGridDBBandedTableView::ColumnByFieldName(const std::string& fieldName) const {
  for (const auto& c : columns_)
    if (SameText(c->FieldName, fieldName)) return c.get();
  return nullptr;
}

TcxGridColumn* TcxGridDBBandedTableView::ColumnByName(const std::string& name) const {
  for (const auto& c : columns_)
    if (SameText(c->Name, name)) return c.get();
  return nullptr;
}

std::vector<TcxGridColumn*> TcxGridDBBandedTableView::ShownColumns() const {
  std::vector<TcxGridColumn*> out;
  auto bandShown = [&](int i, TcxBandFixedKind kind) {
    if (bands_.empty()) return kind == TcxBandFixedKind::fkNone;
    if (i < 0 || i >= BandCount()) return false;
    return bands_[static_cast<size_t>(i)]->Visible && bands_[static_cast<size_t>(i)]->FixedKind == kind;
  };
  for (auto kind : {TcxBandFixedKind::fkLeft, TcxBandFixedKind::fkNone, TcxBandFixedKind::fkRight})
    for (int b = 0; b < std::max(1, BandCount()); ++b)
      for (const auto& c : columns_)
        if (c->Visible && (bands_.empty() ? b == 0 : c->BandIndex == b) && bandShown(c->BandIndex, kind))
          out.push_back(c.get());
  return out;
}

TcxDataSummaryItem* TcxGridDBBandedTableView::AddFooterSummary(const std::string& fieldName,
                                                              TcxSummaryKind kind,
                                                              const std::string& format,
                                                              TcxGridColumn* column) {
  auto s = std::make_unique<TcxDataSummaryItem>();
  s->FieldName = fieldName;
  s->Kind = kind;
  s->Format = format;
  s->Column = column;
  footer_.push_back(std::move(s));
  return footer_.back().get();
}

const std::vector<int>& TcxGridDBBandedTableView::ShownRows() const {
  db::Dataset* ds = DataSet();
  if (!ds || !ds->Active() || !source_->Enabled) {
    rows_.clear();
    rowsValid_ = false;
    return rows_;
  }
  // Kept until the dataset's next notice (one also follows every change
  // made with the controls disabled, when they are enabled again).
  if (rowsValid_) return rows_;
  int n = ds->RecordCount();
  rows_.clear();
  rows_.reserve(static_cast<size_t>(n));
  for (int r = 1; r <= n; ++r)
    if (Filter.Accepts(*ds, r)) rows_.push_back(r);
  rowsValid_ = true;
  return rows_;
}

std::vector<int> TcxGridDBBandedTableView::ShownRecNos() const { return ShownRows(); }

int TcxGridDBBandedTableView::RecordCount() const { return static_cast<int>(ShownRows().size()); }

int TcxGridDBBandedTableView::RecNoOfRow(int row) const {
  const auto& rows = ShownRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
  return rows[static_cast<size_t>(row)];
}

Variant TcxGridDBBandedTableView::Value(int row, const std::string& fieldName) const {
  db::Dataset* ds = DataSet();
  int recNo = RecNoOfRow(row);
  if (!ds || recNo == 0) return Variant::Null();
  db::Field* f = ds->FindField(fieldName);
  if (!f) return Variant::Null();
  return ds->ValueAt(recNo, f->Index());
}

std::string TcxGridDBBandedTableView::DisplayText(int row, TcxGridColumn* column) const {
  if (!column) return {};
  if (!displayTexts_.empty()) {
    auto it = displayTexts_.find({RecNoOfRow(row), column});
    if (it != displayTexts_.end()) return it->second;
  }
  db::Dataset* ds = DataSet();
  db::Field* f = ds && ds->Active() ? ds->FindField(column->FieldName) : nullptr;
  if (editing_ && column == focusedColumn_ && row >= 0 && row == FocusedRowIndex()) return editText_;
  Variant v = Value(row, column->FieldName);
  if (column->Kind == TcxEditKind::CheckBox) return v.IsNullOrEmpty() ? std::string() : v.AsString();
  std::string format = column->DisplayFormat;
  // A typed cell without a format of its own shows the field's, else its kind's.
  const bool tipada = column->Kind == TcxEditKind::Currency || column->Kind == TcxEditKind::Date;
  if (format.empty() && tipada && f) format = f->DisplayFormat;
  if (format.empty() && column->Kind == TcxEditKind::Currency)
    format = column->Properties.DecimalPlaces > 0
                 ? ",0." + std::string(static_cast<size_t>(column->Properties.DecimalPlaces), '0')
                 : ",0";
  if (format.empty() && column->Kind == TcxEditKind::Date) format = "dd/mm/yyyy";
  return FormatValue(v, f ? f->DataType() : db::FieldType::Unknown, format);
}

TAlignment TcxGridDBBandedTableView::ColumnAlignment(const TcxGridColumn* column) const {
  if (!column) return taLeftJustify;
  if (column->Properties.Alignment) return *column->Properties.Alignment;
  db::Dataset* ds = DataSet();
  db::Field* f = ds ? ds->FindField(column->FieldName) : nullptr;
  return f ? ToAlignment(f->Alignment()) : taLeftJustify;
}

TcxGridCellViewInfo TcxGridDBBandedTableView::Info(int row, TcxGridColumn* column) const {
  TcxGridCellViewInfo info;
  info.View = const_cast<TcxGridDBBandedTableView*>(this);
  info.RowIndex = row;
  info.Item = column;
  info.Selected = row >= 0 && row == FocusedRowIndex();
  return info;
}

TCanvas TcxGridDBBandedTableView::CellStyle(int row, TcxGridColumn* column) {
  TCanvas canvas;
  db::Dataset* ds = DataSet();
  if (!OnCustomDrawCell || !ds || !ds->Active()) return canvas;
  int recNo = RecNoOfRow(row);
  if (recNo == 0) return canvas;
  TcxGridCellViewInfo info = Info(row, column);
  Application().Dispatch(this, [&] {
    // Handlers may read the drawn row through the dataset's fields too.
    ds->SetDrawRecord(recNo);
    struct Clear {
      db::Dataset* d;
      ~Clear() { d->ClearDrawRecord(); }
    } clear{ds};
    bool done = false;
    OnCustomDrawCell(this, canvas, info, done);
  });
  return canvas;
}

Variant TcxGridDBBandedTableView::FooterValue(int index) const {
  const TcxDataSummaryItem* item = FooterSummaryItems(index);
  if (item->Kind == TcxSummaryKind::skNone) return Variant::Null();
  const auto& rows = ShownRows();
  if (item->Kind == TcxSummaryKind::skCount) return Variant(static_cast<int>(rows.size()));
  db::Dataset* ds = DataSet();
  db::Field* f = ds && ds->Active() ? ds->FindField(item->FieldName) : nullptr;
  double sum = 0;
  if (f)
    for (int r : rows) {
      Variant v = ds->ValueAt(r, f->Index());
      if (!v.IsNullOrEmpty()) sum += v.AsFloat();
    }
  return Variant(sum);
}

std::string TcxGridDBBandedTableView::FooterText(int index) const {
  TcxDataSummaryItem* item = FooterSummaryItems(index);
  Variant value = FooterValue(index);
  std::string text = item->Kind == TcxSummaryKind::skNone ? item->Format
                     : item->Format.empty()              ? value.AsString()
                                                         : FormatFloat(item->Format, value.AsFloat());
  if (item->OnGetText) item->OnGetText(item, value, true, text);
  return text;
}

int TcxGridDBBandedTableView::FocusedRowIndex() const {
  db::Dataset* ds = DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
  int recNo = ds->RecNo();
  const auto& rows = ShownRows();
  auto it = std::find(rows.begin(), rows.end(), recNo);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void TcxGridDBBandedTableView::SetFocusedRowIndex(int row) {
  db::Dataset* ds = DataSet();
  int recNo = RecNoOfRow(row);
  if (!ds || recNo == 0) return;
  if (recNo == ds->RecNo() && !newItemRowFocused_) return;
  // The open edit is left first; refused, the focus stays.
  if (!HideEdit(true)) return;
  if (newItemRowFocused_) {
    newItemRowFocused_ = false;
    Changed();
  }
  if (recNo == ds->RecNo()) return;
  ds->CheckBrowseMode();
  // One focus change, however many records the move passes.
  ds->DisableControls();
  struct Enable {
    db::Dataset* d;
    ~Enable() { d->EnableControls(); }
  } enable{ds};
  ds->MoveBy(recNo - ds->RecNo());
}

void TcxGridDBBandedTableView::CellDblClick(int row, TcxGridColumn* column) {
  SetFocusedRowIndex(row);
  bool handled = false;
  if (OnCellDblClick) OnCellDblClick(this, Info(row, column), handled);
}

void TcxGridDBBandedTableView::SetEditValue(int row, TcxGridColumn* column, const Variant& value) {
  db::Dataset* ds = DataSet();
  if (!column || !column->Editing || !ds) return;
  SetFocusedRowIndex(row);
  if (ds->RecNo() != RecNoOfRow(row)) return;
  ds->Edit();
  ds->FieldByName(column->FieldName).SetValue(value);
  if (column->OnEditValueChanged) column->OnEditValueChanged(this);
  if (column->ImmediatePost && ds->State() != db::DataSetState::Browse) ds->Post();
}

void TcxGridDBBandedTableView::SetDisplayText(int row, TcxGridColumn* column, const std::string& text) {
  int recNo = RecNoOfRow(row);
  if (!column || recNo == 0) return;
  displayTexts_[{recNo, column}] = text;
  Changed();
}

void TcxGridDBBandedTableView::DataChanged() {
  rowsValid_ = false;
  db::Dataset* ds = DataSet();
  bool active = ds && ds->Active();
  if (!active) {
    // Details belong to the rows of one open: a reopen collapses them.
    if (level_ && level_->Grid() && level_->Grid()->Master() == this) level_->Grid()->expanded_.clear();
    displayTexts_.clear();
    wasActive_ = false;
    lastRecNo_ = 0;
    editing_ = false;
    editText_.clear();
    newItemRowFocused_ = false;
  } else {
    int now = FocusedRowIndex();
    int recNo = ds->IsEmpty() ? 0 : ds->RecNo();
    if (!wasActive_ || recNo != lastRecNo_) {
      // A record appended or moved to by code leaves the new-item row.
      if (wasActive_) {
        newItemRowFocused_ = false;
        editing_ = false;
        editText_.clear();
      }
      int previous = wasActive_ ? lastRecNo_ : 0;
      wasActive_ = true;
      lastRecNo_ = recNo;
      if (OnFocusedRecordChanged && recNo != 0) {
        int prevRow = -1;
        const auto& rows = ShownRows();
        auto it = std::find(rows.begin(), rows.end(), previous);
        if (it != rows.end()) prevRow = static_cast<int>(it - rows.begin());
        OnFocusedRecordChanged(this, prevRow, now);
      }
    }
  }
  Changed();
}

// The sheet's look is taken at once.
void TcxGridDBBandedTableView::SetStyleSheet(const std::optional<TcxGridTableViewStyleSheet>& sheet) {
  styleSheet_ = sheet;
  rowsValid_ = false;
  if (level_ && level_->Grid()) level_->Grid()->Refresh();
}

void TcxGridDBBandedTableView::Changed() {
  rowsValid_ = false;
  if (level_ && level_->Grid()) level_->Grid()->Invalidate();
}

// ------------------------------------------------------------------- level

TcxGridLevel::TcxGridLevel(TComponent* owner) : TComponent(owner) {}

// Levels, views and the grid are freed in any order with their form.
TcxGridLevel::~TcxGridLevel() {
  if (view_) view_->level_ = nullptr;
  for (TcxGridLevel* c : children_) c->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (grid_ && grid_->root_ == this) grid_->root_ = nullptr;
}

void TcxGridLevel::SetGridView(TcxGridDBBandedTableView* view) {
  if (view_) view_->level_ = nullptr;
  view_ = view;
  if (view_) view_->level_ = this;
  if (grid_) grid_->Refresh();
}

TcxGridLevel* TcxGridLevel::Add(TcxGridLevel* child) {
  child->parent_ = this;
  children_.push_back(child);
  if (grid_) grid_->Register(child);
  return child;
}

Variant TcxDetailRows::Value(int row, const std::string& fieldName) const {
  if (row < 0 || row >= static_cast<int>(rows.size())) return Variant::Null();
  for (size_t i = 0; i < fields.size(); ++i)
    if (SameText(fields[i], fieldName)) return rows[static_cast<size_t>(row)][i];
  return Variant::Null();
}

// -------------------------------------------------------------------- grid

namespace {

TcxBandFixedKind FixedKindOf(const TcxGridDBBandedTableView* view, const TcxGridColumn* column) {
  const int b = column->BandIndex;
  if (b < 0 || b >= view->BandCount()) return TcxBandFixedKind::fkNone;
  return view->Bands(b)->FixedKind;
}

// Rows that are not laid out by the tree's columns give their texts under
// these roles: the new-item row its one text, a detail row its cells at
// the detail view's own widths.
constexpr int kRowTextRole = Qt::UserRole + 1;
constexpr int kRowCellsRole = Qt::UserRole + 2;

struct RowCell {
  QString text;
  int width = 0;
  Qt::Alignment align;
};

// Paints such a row across the row. Each cell of the row (of the tree, or
// of a fixed band's view laid over it) paints the part of the row that
// lies under it, so the fixed bands show what the tree shows beneath them.
// A detail row starts under its master's arrow and scrolls sideways only
// as far as its own columns need; the new-item text stays at the left.
class RowDelegate : public QStyledItemDelegate {
public:
  RowDelegate(QTreeView* tree, QObject* parent) : QStyledItemDelegate(parent), tree_(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariant text = index.data(kRowTextRole);
    const QVariant cells = text.isValid() ? QVariant() : index.data(kRowCellsRole);
    if (!text.isValid() && !cells.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    // One frame per cell would outline the master's columns, not this row's.
    opt.state &= ~QStyle::State_HasFocus;
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    std::vector<RowCell> row;
    if (text.isValid())
      row.push_back({text.toString(), std::max(tree_->viewport()->width(), tree_->header()->length()),
                     Qt::AlignLeft | Qt::AlignVCenter});
    else
      row = cells.value<std::vector<RowCell>>();
    // Where the row starts in the tree's rows, then in the painting view's.
    const int indent = tree_->indentation();
    int x = tree_->rootIsDecorated() ? indent : 0;
    if (cells.isValid()) {
      x += indent;
      int width = 0;
      for (const RowCell& c : row) width += c.width;
      x -= std::min(tree_->horizontalScrollBar()->value(), std::max(0, x + width - tree_->viewport()->width()));
    }
    if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view != tree_)
      x -= view->viewport()->mapTo(tree_, QPoint()).x() - tree_->viewport()->mapTo(tree_, QPoint()).x();

    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                           : QPalette::Text));
    const QFontMetrics fm(opt.font);
    for (const RowCell& c : row) {
      const QRect r(x, option.rect.top(), c.width, option.rect.height());
      x += c.width;
      if (r.right() < option.rect.left() || r.left() > option.rect.right()) continue;
      const QRect in = r.adjusted(4, 0, -4, 0);
      painter->drawText(in, static_cast<int>(c.align), fm.elidedText(c.text, Qt::ElideRight, in.width()));
    }
    painter->restore();
  }

private:
  QTreeView* tree_;
};

// A fixed band's rows are as tall as the tree's (a tick column's box is
// lower than a text): the height the tree measured for its own rows, which
// it does once a layout, and never less than the band's own columns need.
// Measuring every column of the tree again for each of the band's columns
// was most of a refresh.
class TreeRowHeight : public RowDelegate {
public:
  TreeRowHeight(QTreeView* tree, std::function<int(const QModelIndex&)> treeRow, QObject* parent)
      : RowDelegate(tree, parent), treeRow_(std::move(treeRow)) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), treeRow_(index)));
    return size;
  }

private:
  std::function<int(const QModelIndex&)> treeRow_;
};

// Column titles measured once: every refresh resets the model, and the
// header would measure all its titles again for its height. A title's size
// is that of its text in the header's font and style; a title with a size,
// font or picture of its own, or a sort arrow, is measured as it comes.
class TitleHeader : public QHeaderView {
public:
  // In the place of a view's own header, as that one was set up.
  explicit TitleHeader(QHeaderView* own) : QHeaderView(Qt::Horizontal, own->parentWidget()) {
    setSectionsMovable(own->sectionsMovable());
    setStretchLastSection(own->stretchLastSection());
    setDefaultAlignment(own->defaultAlignment());
  }

protected:
  QSize sectionSizeFromContents(int logicalIndex) const override {
    const QAbstractItemModel* m = model();
    if (!m || isSortIndicatorShown() || (defaultAlignment() & Qt::TextWordWrap))
      return QHeaderView::sectionSizeFromContents(logicalIndex);
    for (int role : {Qt::SizeHintRole, Qt::FontRole, Qt::DecorationRole})
      if (m->headerData(logicalIndex, orientation(), role).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    auto it = sizes_.constFind(text);
    if (it != sizes_.constEnd()) return *it;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    sizes_.insert(text, size);
    return size;
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) sizes_.clear();
    QHeaderView::changeEvent(e);
  }

private:
  mutable QHash<QString, QSize> sizes_;
};

// The columns of a fixed band: a view of the same rows that shows only
// them, laid over the tree's own columns at its edge and scrolled up and
// down with the tree, never sideways. It shares the tree's selection, so a
// click on it focuses the row as a click on the tree does.
class FrozenView : public QTreeView {
public:
  FrozenView(QTreeView* tree, bool left, std::function<int(const QModelIndex&)> treeRow) : QTreeView(tree) {
    setHeader(new TitleHeader(header()));
    setObjectName(left ? "frozenLeft" : "frozenRight");
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(left);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setItemDelegate(new TreeRowHeight(tree, std::move(treeRow), this));
    hide();
  }
};

}  // namespace

// The grid's tree with the band headers above the column titles and the
// footer below the rows, both following the columns' widths and scrolling;
// fixed bands stay at their edge while the other columns scroll.
class TcxGrid::Tree_ : public QTreeView {
public:
  explicit Tree_(TcxGrid* grid)
      : grid_(grid), bands_(new Strip(this, true)), footer_(new Strip(this, false)) {
    // In the place of the tree's own: under the bands and the fixed views.
    setHeader(new TitleHeader(header()));
    header()->stackUnder(bands_);
    connect(header(), &QHeaderView::sectionResized, this, [this] {
      SyncWidths();
      Place();
      Repaint();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
      Place();
      Repaint();
    });
  }
  // The model is the tree's child, freed after the tree's own item-view
  // part and its header: the fixed bands' views go first, while it lives,
  // and the tree hears nothing from it once it is going.
  ~Tree_() override {
    delete left_;
    delete right_;
    if (QAbstractItemModel* m = model()) QObject::disconnect(m, nullptr, this, nullptr);
  }
  // Each view the grid shows (the tree, a fixed band's once made) is handed
  // to it.
  void OnView(std::function<void(QTreeView*)> handler) {
    onView_ = std::move(handler);
    for (QTreeView* v : {static_cast<QTreeView*>(this), left_, right_})
      if (v) onView_(v);
  }
  void Repaint() {
    bands_->update();
    footer_->update();
  }
  // After the model's reset: which of the shown columns stand in a fixed
  // band (the left ones lead, the right ones close the list).
  void Freeze(const std::vector<TcxGridColumn*>& cols) {
    auto* m = grid_->Master();
    nLeft_ = nRight_ = 0;
    if (m) {
      while (nLeft_ < static_cast<int>(cols.size()) &&
             FixedKindOf(m, cols[static_cast<size_t>(nLeft_)]) == TcxBandFixedKind::fkLeft)
        ++nLeft_;
      while (nRight_ < static_cast<int>(cols.size()) - nLeft_ &&
             FixedKindOf(m, cols[cols.size() - 1 - static_cast<size_t>(nRight_)]) == TcxBandFixedKind::fkRight)
        ++nRight_;
    }
    if (nLeft_ > 0 && !left_) left_ = Frozen(true);
    if (nRight_ > 0 && !right_) right_ = Frozen(false);
    const int n = static_cast<int>(cols.size());
    for (int i = 0; i < n; ++i) {
      if (left_) left_->setColumnHidden(i, i >= nLeft_);
      if (right_) right_->setColumnHidden(i, i < n - nRight_);
    }
    if (left_) left_->setRootIsDecorated(rootIsDecorated());
    for (QTreeView* f : {left_, right_}) {
      if (!f) continue;
      f->setIndentation(indentation());
      f->setAlternatingRowColors(alternatingRowColors());
      if (auto* sheet = m ? m->StyleSheet() : nullptr) ApplyStyleSheet(f, *sheet);
      f->header()->setVisible(!header()->isHidden());
    }
    SyncWidths();
    Place();
  }
  // Where a shown column is drawn in the viewport: a fixed band's at its
  // edge, the others where the scrolling puts them.
  int ColumnX(int section) const {
    QHeaderView* h = header();
    const int n = h->count();
    if (section < nLeft_) return h->sectionPosition(section);
    if (section >= n - nRight_ && nRight_ > 0)
      return RightX() + h->sectionPosition(section) - h->sectionPosition(n - nRight_);
    return h->sectionViewportPosition(section);
  }
  bool Fixed(int section) const { return section < nLeft_ || section >= header()->count() - nRight_; }
  int BandHeight() const {
    auto* m = grid_->Master();
    if (!m || header()->isHidden()) return 0;
    for (int i = 0; i < m->BandCount(); ++i)
      if (m->Bands(i)->Visible && !m->Bands(i)->Caption.empty()) return fontMetrics().height() + 8;
    return 0;
  }
  int FooterHeight() const {
    auto* m = grid_->Master();
    return m && m->FooterSummaryCount() > 0 ? fontMetrics().height() + 8 : 0;
  }

  // A cell of a fixed band is always in sight: focusing it scrolls the rows
  // up or down only.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    const int x = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    if (index.isValid() && index.internalId() == 0 && Fixed(index.column())) horizontalScrollBar()->setValue(x);
  }

protected:
  void updateGeometries() override {
    QTreeView::updateGeometries();
    if (placing_) return;
    placing_ = true;
    const int b = BandHeight(), f = FooterHeight();
    const int h = header()->isHidden() ? 0 : header()->height();
    setViewportMargins(0, b + h, 0, f);
    QRect vg = viewport()->geometry();
    if (!header()->isHidden()) header()->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
    bands_->setGeometry(vg.left(), vg.top() - h - b, vg.width(), b);
    bands_->setVisible(b > 0);
    footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), f);
    footer_->setVisible(f > 0);
    Place();
    placing_ = false;
  }

private:
  int Width(int first, int count) const {
    int w = 0;
    for (int i = first; i < first + count; ++i) w += header()->sectionSize(i);
    return w;
  }
  // The right band at the viewport's right edge, or after the other
  // columns when they all fit.
  int RightX() const {
    QHeaderView* h = header();
    const int first = h->count() - nRight_;
    if (nRight_ == 0 || first < 0) return 0;
    return std::max(Width(0, nLeft_),
                    std::min(viewport()->width() - Width(first, nRight_), h->sectionViewportPosition(first)));
  }
  // A fixed band's view, made the first time the grid has such a band:
  // most grids have none, and each view costs as much to make and free as
  // the tree.
  QTreeView* Frozen(bool left) {
    auto* f = new FrozenView(this, left, [this](const QModelIndex& i) { return rowHeight(i); });
    f->setModel(model());
    f->setSelectionModel(selectionModel());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, f->verticalScrollBar(), &QScrollBar::setValue);
    connect(f->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(this, &QTreeView::expanded, f, [f](const QModelIndex& i) { f->expand(i); });
    connect(this, &QTreeView::collapsed, f, [f](const QModelIndex& i) { f->collapse(i); });
    // An arrow clicked on the fixed band expands the row as the tree's would.
    connect(f, &QTreeView::expanded, this, [this](const QModelIndex& i) { expand(i); });
    connect(f, &QTreeView::collapsed, this, [this](const QModelIndex& i) { collapse(i); });
    if (onView_) onView_(f);
    return f;
  }
  void SyncWidths() {
    for (QTreeView* f : {left_, right_})
      for (int i = 0; f && i < header()->count(); ++i)
        if (f->header()->sectionSize(i) != header()->sectionSize(i) && !f->isColumnHidden(i))
          f->setColumnWidth(i, header()->sectionSize(i));
  }
  void Place() {
    QRect vg = viewport()->geometry();
    const int h = header()->isHidden() ? 0 : header()->height();
    auto put = [&](QTreeView* f, bool shown, int x, int w) {
      if (!f) return;
      shown = shown && w > 0 && model() != nullptr;
      if (shown) {
        f->header()->setFixedHeight(h);
        f->setGeometry(vg.left() + x, vg.top() - h, w, vg.height() + h);
        f->verticalScrollBar()->setValue(verticalScrollBar()->value());
      }
      if (f->isHidden() == shown) f->setVisible(shown);
    };
    put(left_, nLeft_ > 0, 0, Width(0, nLeft_));
    const int first = header()->count() - nRight_;
    put(right_, nRight_ > 0 && first >= 0, RightX(), nRight_ > 0 ? Width(first, nRight_) : 0);
  }

  // Band captions over their columns, or the footer's summaries under theirs.
  class Strip : public QWidget {
  public:
    Strip(Tree_* tree, bool bands) : QWidget(tree), tree_(tree), bands_(bands) {}

  protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      auto* m = tree_->grid_->Master();
      if (!m) return;
      const std::vector<TcxGridColumn*> cols = m->ShownColumns();
      QHeaderView* h = tree_->header();
      const int n = std::min(static_cast<int>(cols.size()), h->count());
      auto span = [&](int first, int last) {
        int x = tree_->ColumnX(first);
        int x1 = tree_->ColumnX(last) + h->sectionSize(last);
        return QRect(x, 0, x1 - x, height());
      };
      // The scrolling columns first, the fixed bands over them.
      if (bands_) {
        for (bool fixed : {false, true})
          for (int b = 0; b < m->BandCount(); ++b) {
            int first = -1, last = -1;
            for (int i = 0; i < n; ++i)
              if (cols[static_cast<size_t>(i)]->BandIndex == b && tree_->Fixed(i) == fixed) {
                if (first < 0) first = i;
                last = i;
              }
            if (first < 0) continue;
            QStyleOptionHeader o;
            o.initFrom(this);
            o.rect = span(first, last);
            o.text = Q(m->Bands(b)->Caption);
            o.textAlignment = Qt::AlignCenter;
            style()->drawControl(QStyle::CE_Header, &o, &p, this);
          }
        return;
      }
      p.fillRect(rect(), palette().color(QPalette::Button));
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(0, 0, width(), 0);
      for (bool fixed : {false, true}) {
        if (fixed)
          for (int i = 0; i < n; ++i)
            if (tree_->Fixed(i)) p.fillRect(span(i, i).adjusted(0, 1, 0, 0), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        for (int i = 0; i < m->FooterSummaryCount(); ++i) {
          TcxDataSummaryItem* item = m->FooterSummaryItems(i);
          auto it = std::find(cols.begin(), cols.begin() + n, item->Column);
          if (it == cols.begin() + n) continue;
          int c = static_cast<int>(it - cols.begin());
          if (tree_->Fixed(c) != fixed) continue;
          QRect r = span(c, c).adjusted(4, 0, -4, 0);
          // Within its column: a text too long is cut with an ellipsis.
          QString text = p.fontMetrics().elidedText(Q(m->FooterText(i)), Qt::ElideRight, r.width());
          p.save();
          p.setClipRect(span(c, c));
          p.drawText(r, static_cast<int>(ToQt(m->ColumnAlignment(item->Column))), text);
          p.restore();
        }
      }
    }

  private:
    Tree_* tree_;
    bool bands_;
  };
  TcxGrid* grid_;
  Strip* bands_;
  Strip* footer_;
  QTreeView* left_ = nullptr;
  QTreeView* right_ = nullptr;
  std::function<void(QTreeView*)> onView_;
  int nLeft_ = 0, nRight_ = 0;
  bool placing_ = false;
};

// Master rows at the top, each expanded one with its detail rows as
// children (under a row of the detail's own column titles); the master's
// shown columns are the tree's columns.
class TcxGrid::Model : public QAbstractItemModel {
public:
  // Freed with the tree it is set on, once the tree's views are gone.
  Model(TcxGrid* grid, QObject* tree) : QAbstractItemModel(tree), grid_(grid) {}
  // The grid is going: the model has nothing more to show.
  void Detach() { grid_ = nullptr; }
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (!parent.isValid()) return createIndex(row, column, quintptr(0));
    return createIndex(row, column, quintptr(parent.row() + 1));
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
  }
  int rowCount(const QModelIndex& parent) const override {
    if (!grid_) return 0;
    auto* m = grid_->Master();
    if (!m) return 0;
    if (!parent.isValid()) return static_cast<int>(rows_.size()) + off_;
    if (parent.internalId() != 0 || parent.row() < off_) return 0;
    const TcxDetailRows* d = grid_->DetailRows(parent.row() - off_);
    return d ? static_cast<int>(d->rows.size()) + 1 : 0;
  }
  int columnCount(const QModelIndex&) const override { return static_cast<int>(cols_.size()); }
  bool hasChildren(const QModelIndex& parent) const override {
    if (!grid_) return false;
    if (!parent.isValid()) return !rows_.empty() || off_ > 0;
    return parent.internalId() == 0 && parent.row() >= off_ && grid_->Detail() != nullptr;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!grid_ || !index.isValid() || index.column() >= static_cast<int>(cols_.size())) return {};
    auto* m = grid_->Master();
    if (index.internalId() != 0) {
      // The first child row holds the detail's column titles.
      const bool titles = index.row() == 0;
      if (titles && role == Qt::FontRole) {
        QFont f = grid_->Widget()->font();
        f.setBold(true);
        return f;
      }
      if (titles && role == Qt::BackgroundRole) return grid_->Widget()->palette().color(QPalette::Button);
      if (role != Qt::DisplayRole && role != kRowCellsRole) return {};
      auto* d = grid_->Detail();
      const TcxDetailRows* rows = grid_->DetailRows(static_cast<int>(index.internalId() - 1) - off_);
      if (!d || !rows) return {};
      auto dcols = d->ShownColumns();
      if (role == kRowCellsRole) {
        std::vector<RowCell> cells;
        for (TcxGridColumn* c : dcols)
          cells.push_back({titles ? Q(StringReplace(d->HeaderText(c), "\n", " "))
                                  : Q(FormatValue(rows->Value(index.row() - 1, c->FieldName),
                                                  db::FieldType::Unknown, c->DisplayFormat)),
                           d->ShownWidth(c), titles ? Qt::AlignLeft | Qt::AlignVCenter : ToQt(d->ColumnAlignment(c))});
        return QVariant::fromValue(cells);
      }
      if (index.column() >= static_cast<int>(dcols.size())) return {};
      TcxGridColumn* c = dcols[static_cast<size_t>(index.column())];
      if (titles) return Q(StringReplace(d->HeaderText(c), "\n", " "));
      return Q(FormatValue(rows->Value(index.row() - 1, c->FieldName), db::FieldType::Unknown,
                           c->DisplayFormat));
    }
    TcxGridColumn* c = cols_[static_cast<size_t>(index.column())];
    if (index.row() < off_) {
      if (role == kRowTextRole || (role == Qt::DisplayRole && index.column() == 0)) return Q(m->NewItemRow.InfoText);
      return {};
    }
    const int row = index.row() - off_;
    switch (role) {
      case Qt::DisplayRole:
        if (c->Kind == TcxEditKind::CheckBox) return {};
        return Q(m->DisplayText(row, c));
      case Qt::CheckStateRole:
        if (c->Kind != TcxEditKind::CheckBox) return {};
        return m->DisplayText(row, c) == c->ValueChecked ? Qt::Checked : Qt::Unchecked;
      case Qt::TextAlignmentRole: return static_cast<int>(ToQt(m->ColumnAlignment(c)));
      case Qt::ForegroundRole:
      case Qt::BackgroundRole:
      case Qt::FontRole: return Styled(role, m->CellStyle(row, c));
      default: return {};
    }
  }
  // A delegate asks for all of a cell's roles at once: the three its style
  // answers come from one run of the form's drawing handler.
  void multiData(const QModelIndex& index, QModelRoleDataSpan roles) const override {
    auto* m = grid_ ? grid_->Master() : nullptr;
    const bool masterCell = m && index.isValid() && index.internalId() == 0 && index.row() >= off_ &&
                            index.column() < static_cast<int>(cols_.size());
    std::optional<TCanvas> style;
    for (QModelRoleData& r : roles) {
      const int role = r.role();
      if (masterCell && (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole)) {
        if (!style) style = m->CellStyle(index.row() - off_, cols_[static_cast<size_t>(index.column())]);
        r.setData(Styled(role, *style));
      } else {
        r.setData(data(index, role));
      }
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && index.internalId() == 0 && index.row() >= off_ &&
        index.column() < static_cast<int>(cols_.size())) {
      TcxGridColumn* c = cols_[static_cast<size_t>(index.column())];
      if (c->Kind == TcxEditKind::CheckBox && c->Editing) f |= Qt::ItemIsUserCheckable;
    }
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!grid_ || role != Qt::CheckStateRole || index.internalId() != 0 || index.row() < off_) return false;
    TcxGridColumn* c = cols_[static_cast<size_t>(index.column())];
    bool checked = value.toInt() == Qt::Checked;
    int row = index.row() - off_;
    grid_->Dispatched([this, row, c, checked] {
      grid_->Master()->SetEditValue(row, c, Variant(checked ? c->ValueChecked : c->ValueUnchecked));
    });
    return true;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (!grid_ || o != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(cols_.size()))
      return {};
    // The band's caption stands in the band header above.
    return Q(grid_->Master()->HeaderText(cols_[static_cast<size_t>(section)]));
  }
  void Reset() {
    beginResetModel();
    auto* m = grid_->Master();
    cols_ = m ? m->ShownColumns() : std::vector<TcxGridColumn*>{};
    rows_ = m ? m->ShownRecNos() : std::vector<int>{};
    off_ = m && m->NewItemRow.Visible ? 1 : 0;
    endResetModel();
  }
  const std::vector<TcxGridColumn*>& Columns() const { return cols_; }
  // The new-item row is the model's first row when shown.
  int Offset() const { return off_; }

private:
  QVariant Styled(int role, const TCanvas& s) const {
    switch (role) {
      case Qt::ForegroundRole:
        if (s.FontColorSet()) return ToQColor(s.Font.Color);
        return {};
      case Qt::BackgroundRole:
        if (s.BrushColor != clDefault) return ToQColor(s.BrushColor);
        return {};
      case Qt::FontRole: {
        if (!s.Font.Bold) return {};
        QFont f = grid_->Widget()->font();
        f.setBold(true);
        return f;
      }
      default: return {};
    }
  }

  TcxGrid* grid_;
  int off_ = 0;
  std::vector<TcxGridColumn*> cols_;
  std::vector<int> rows_;
};

TcxGrid::TcxGrid(TComponent* owner) : TWinControl(owner, (EnsureQtApplication(), new Tree_(this))) {
  SetBounds(0, 0, 480, 240);
  QTreeView* t = View();
  // Freed with the tree, after its views (see ~Tree_).
  model_ = new Model(this, t);
  t->setModel(model_);
  t->setRootIsDecorated(false);
  t->setItemDelegate(new RowDelegate(t, t));
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(t->selectionModel(), &QItemSelectionModel::currentChanged, Context(),
                   [this](const QModelIndex& now, const QModelIndex&) {
                     if (refreshing_ || !now.isValid() || now.internalId() != 0) return;
                     int row = now.row() - model_->Offset();
                     int col = now.column();
                     Dispatched([this, row, col] {
                       auto* m = Master();
                       if (!m) return;
                       if (row < 0) m->FocusNewItemRow();
                       else m->SetFocusedRowIndex(row);
                       const auto& cols = model_->Columns();
                       if (col >= 0 && col < static_cast<int>(cols.size()))
                         m->SetFocusedColumn(cols[static_cast<size_t>(col)]);
                     });
                   });
  QObject::connect(t, &QTreeView::expanded, Context(), [this](const QModelIndex& i) {
    if (refreshing_ || i.internalId() != 0 || i.row() < model_->Offset()) return;
    int row = i.row() - model_->Offset();
    Dispatched([this, row] { Expand(row); });
  });
  QObject::connect(t, &QTreeView::collapsed, Context(), [this](const QModelIndex& i) {
    if (refreshing_ || i.internalId() != 0 || i.row() < model_->Offset()) return;
    int row = i.row() - model_->Offset();
    Dispatched([this, row] { Collapse(row); });
  });
  static_cast<Tree_*>(t)->OnView([this](QTreeView* v) {
    QObject::connect(v, &QAbstractItemView::doubleClicked, Context(), [this](const QModelIndex& i) {
      if (!i.isValid() || i.internalId() != 0 || i.row() < model_->Offset()) return;
      int row = i.row() - model_->Offset(), col = i.column();
      Dispatched([this, row, col] {
        auto* m = Master();
        if (!m) return;
        auto cols = m->ShownColumns();
        m->CellDblClick(row, col < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(col)] : nullptr);
      });
    });
  });
  ApplyStyle();
}

TcxGrid::~TcxGrid() {
  std::vector<TcxGridLevel*> pending{root_};
  while (!pending.empty()) {
    TcxGridLevel* l = pending.back();
    pending.pop_back();
    if (!l) continue;
    l->grid_ = nullptr;
    for (TcxGridLevel* c : l->children_) pending.push_back(c);
  }
  root_ = nullptr;
  // Handing each view a null model first rebuilt its selection and header
  // for nothing (most of freeing a grid): the model goes with the tree.
  // (Freed by Qt first, the tree took the model with it.)
  if (View() && model_) model_->Detach();
  model_ = nullptr;
}

QTreeView* TcxGrid::View() const { return static_cast<QTreeView*>(Widget()); }

// Whoever looks at the tree sees the views as they are now.
QTreeView* TcxGrid::Tree() const {
  Flush();
  return View();
}

// The dataset's notices of one user action (a search opens, scrolls and
// refreshes the list many times) come to one model reset and one repaint,
// when the event loop next turns or when the tree is looked at first.
// Outside any handler (what a host or a script runs) each change is shown
// at once, as before.
void TcxGrid::Invalidate() {
  if (Application().DispatchDepth() == 0) {
    Refresh();
    return;
  }
  pending_ = true;
  DispatchedOnce(scheduled_, [this] { Flush(); });
}

void TcxGrid::Flush() const {
  if (pending_) const_cast<TcxGrid*>(this)->Refresh();
}

void TcxGrid::SetRootLevel(TcxGridLevel* level) {
  root_ = level;
  Register(level);
  Refresh();
}

void TcxGrid::Register(TcxGridLevel* level) {
  level->grid_ = this;
  for (TcxGridLevel* c : level->children_) Register(c);
}

TcxGridDBBandedTableView* TcxGrid::Master() const { return root_ ? root_->GridView() : nullptr; }

TcxGridDBBandedTableView* TcxGrid::Detail() const {
  return root_ && root_->Count() ? root_->Items(0)->GridView() : nullptr;
}

Variant TcxGrid::MasterKey(int row) const {
  auto* m = Master();
  auto* d = Detail();
  if (!m || !d) return Variant::Null();
  std::string field = d->MasterKeyFieldNames.empty() ? m->KeyFieldNames : d->MasterKeyFieldNames;
  return m->Value(row, field);
}

bool TcxGrid::Expanded(int row) const { return DetailRows(row) != nullptr; }

const TcxDetailRows* TcxGrid::DetailRows(int row) const {
  Variant key = MasterKey(row);
  if (key.IsNullOrEmpty()) return nullptr;
  for (const auto& [k, rows] : expanded_)
    if (Compare(k, key) == 0) return rows.get();
  return nullptr;
}

void TcxGrid::Fetch(const Variant& key) {
  auto* m = Master();
  auto* d = Detail();
  auto* q = d ? dynamic_cast<db::Query*>(d->DataSet()) : nullptr;
  db::Dataset* mds = m ? m->DataSet() : nullptr;
  if (!q || !mds) return;
  auto rows = std::make_shared<TcxDetailRows>();
  // The detail's before-open reads the master's current row: stand on the
  // master row while its details are read, then go back.
  std::string keyField = d->MasterKeyFieldNames.empty() ? m->KeyFieldNames : d->MasterKeyFieldNames;
  mds->DisableControls();
  db::Bookmark back = mds->GetBookmark();
  fetching_ = true;
  struct Restore {
    TcxGrid* g;
    db::Dataset* ds;
    db::Bookmark b;
    ~Restore() {
      if (b && ds->BookmarkValid(b)) ds->GotoBookmark(b);
      g->fetching_ = false;
      ds->EnableControls();
    }
  } restore{this, mds, back};
  mds->Locate(keyField, key);
  q->Close();
  q->ParamByName(d->DetailKeyFieldNames).SetValue(key);
  q->Open();
  for (int i = 0; i < q->FieldCount(); ++i) rows->fields.push_back(q->Fields(i).FieldName());
  for (q->First(); !q->Eof(); q->Next()) {
    std::vector<Variant> row;
    for (int i = 0; i < q->FieldCount(); ++i) row.push_back(q->Fields(i).Value());
    rows->rows.push_back(std::move(row));
  }
  expanded_.emplace_back(key, rows);
}

void TcxGrid::Expand(int row) {
  if (Expanded(row)) return;
  Variant key = MasterKey(row);
  if (key.IsNullOrEmpty()) return;
  Fetch(key);
  Refresh();
}

void TcxGrid::Collapse(int row) {
  Variant key = MasterKey(row);
  expanded_.erase(std::remove_if(expanded_.begin(), expanded_.end(),
                                 [&](const auto& e) { return Compare(e.first, key) == 0; }),
                  expanded_.end());
  Refresh();
}

void TcxGrid::FullExpand() {
  auto* m = Master();
  if (!m) return;
  int n = m->RecordCount();
  for (int r = 0; r < n; ++r)
    if (!Expanded(r)) Fetch(MasterKey(r));
  Refresh();
}

void TcxGrid::FullCollapse() {
  expanded_.clear();
  Refresh();
}

void TcxGrid::Refresh() {
  if (!model_ || refreshing_ || fetching_) return;
  pending_ = false;
  auto* m = Master();
  db::Dataset* ds = m ? m->DataSet() : nullptr;
  // Details belong to the rows of one open: a reopen collapses them.
  if (!ds || !ds->Active()) expanded_.clear();
  refreshing_ = true;
  // The rows are shown anew, the columns stay where the user scrolled them.
  const int scrolled = View()->horizontalScrollBar()->value();
  model_->Reset();
  static_cast<Tree_*>(View())->Repaint();
  QTreeView* t = View();
  const auto& cols = model_->Columns();
  // Rows open only where there is a detail level; the arrows then take a
  // place of their own before the first column, which keeps its width.
  t->setRootIsDecorated(Detail() != nullptr);
  const int arrows = t->rootIsDecorated() ? t->indentation() : 0;
  for (size_t i = 0; i < cols.size(); ++i)
    t->setColumnWidth(static_cast<int>(i), m->ShownWidth(cols[i]) + (i == 0 ? arrows : 0));
  if (m && m->OptionsViewHeaderHeight > 0) t->header()->setFixedHeight(m->OptionsViewHeaderHeight);
  if (m && m->StyleSheet()) ApplyStyleSheet(t, *m->StyleSheet());
  static_cast<Tree_*>(t)->Freeze(cols);
  const int off = model_->Offset();
  int n = expanded_.empty() ? 0 : model_->rowCount({}) - off;
  for (int r = 0; r < n; ++r)
    if (Expanded(r)) t->expand(model_->index(r + off, 0, {}));
  int focused = !m ? -1 : m->NewItemRowFocused() ? 0 : m->FocusedRowIndex() < 0 ? -1 : m->FocusedRowIndex() + off;
  int column = 0;
  if (m && m->FocusedColumn()) {
    auto it = std::find(cols.begin(), cols.end(), m->FocusedColumn());
    if (it != cols.end()) column = static_cast<int>(it - cols.begin());
  }
  if (focused >= 0)
    t->selectionModel()->setCurrentIndex(model_->index(focused, column, {}),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
  t->horizontalScrollBar()->setValue(scrolled);
  refreshing_ = false;
}

}  // namespace orvex::ui

namespace orvex::ui {

void TcxGrid::DoExit() {
  if (auto* m = Master()) m->HideEdit(true);
  TWinControl::DoExit();
}

void TcxGrid::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key != 0)
    if (auto* m = Master()) m->KeyDown(key, shift);
}

void TcxGrid::KeyPress(TChar& key) {
  TWinControl::KeyPress(key);
  if (key != 0)
    if (auto* m = Master()) m->KeyPress(key);
}

bool TcxGrid::WantsKey(uint16_t key) const {
  auto* m = Master();
  return m && m->WantsKey(key);
}

}  // namespace orvex::ui
