// In-place editing of the grid suite's views: the focused column, the
// editor on the focused cell with its validate event, keys, the new-item
// row, and header and band widths.
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cctype>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"

namespace orvex::ui {

namespace {

const char* const kValorInvalido = "Valor inválido";

// Null for a missing or closed dataset as well as for a null column, so callers test one pointer.
db::Field* FieldOf(db::Dataset* ds, const TcxGridColumn* column) {
  return ds && ds->Active() && column ? ds->FindField(column->FieldName) : nullptr;
}

// "1.234,5" or "1234,5": the thousands separator only between groups of
// three digits, so "10.5" is not taken for 105.
bool ParseNumber(const std::string& text, double& out) {
  const FormatSettings& fs = GetFormatSettings();
  std::string t = Trim(text);
  const size_t dec = t.find(fs.DecimalSeparator);
  const std::string inteira = t.substr(0, dec);
  if (inteira.find(fs.ThousandSeparator) != std::string::npos) {
    std::string limpa;
    // npos until the first separator, so the leading group is not counted: in "1.234" the 1 passes
    // freely, then grupo runs from 0 to 3.
    size_t grupo = std::string::npos;  // digits since the last separator
    for (char c : inteira) {
      if (c == fs.ThousandSeparator) {
        // A separator needs a digit right before it, which refuses ".123" and "-.123", and three
        // digits since the last separator, which refuses "1.23.456". The cast keeps isdigit
        // defined for bytes above 127.
        if ((grupo != std::string::npos && grupo != 3) || limpa.empty() || !std::isdigit(static_cast<unsigned char>(limpa.back())))
          return false;
        grupo = 0;
        continue;
      }
      if (grupo != std::string::npos) ++grupo;
      limpa += c;
    }
    // The last group ends with the integer part, not at a separator, so it is checked here: "10.5"
    // arrives with grupo at 1 and is refused.
    if (grupo != 3) return false;
    t = limpa + (dec == std::string::npos ? std::string() : t.substr(dec));
  }
  return TryStrToFloat(t, out);
}

// Half away from zero on the decimal form, as the suite's currency editor.
double Round(double value, int decimals) {
  if (decimals < 0) return value;
  // The mask carries the precision, "0.00" for 2 and "0" for 0, and has no grouping, so
  // TryStrToFloat can read the formatted text back.
  std::string mask = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
  double out = value;
  TryStrToFloat(FormatFloat(mask, value), out);
  return out;
}

// The typed text as the field's value; false when it does not parse.
bool Converte(const TcxGridColumn* column, const std::string& text, Variant& value) {
  if (Trim(text).empty()) {
    value = Variant::Null();
    return true;
  }
  switch (column->Kind) {
    case TcxEditKind::Currency: {
      double v = 0;
      if (!ParseNumber(text, v)) return false;
      value = Variant(Round(v, column->Properties.DecimalPlaces));
      return true;
    }
    case TcxEditKind::Date: {
      TDateTime d = 0;
      if (!TryStrToDate(Trim(text), d)) return false;
      value = Variant::FromDate(d);
      return true;
    }
    default:
      value = Variant(text);
      return true;
  }
}

}  // namespace

// True also means that the dataset exists and is open, since FieldOf finds a field only then;
// OpenEditor relies on this when it uses ds without a test of its own.
bool TcxGridDBBandedTableView::ColumnEditable(const TcxGridColumn* column) const {
  if (!column || !column->Editing || !column->Visible) return false;
  db::Field* f = FieldOf(DataSet(), column);
  return f && !f->ReadOnly;
}

// Null when from is not shown or nothing editable follows it. The search does not wrap, so Enter
// on the last editable column leaves the focus there.
TcxGridColumn* TcxGridDBBandedTableView::NextEditableColumn(TcxGridColumn* from) const {
  auto cols = ShownColumns();
  auto it = std::find(cols.begin(), cols.end(), from);
  if (it == cols.end()) return nullptr;
  for (++it; it != cols.end(); ++it)
    if (ColumnEditable(*it)) return *it;
  return nullptr;
}

bool TcxGridDBBandedTableView::SetFocusedColumn(TcxGridColumn* column) {
  if (column == focusedColumn_) return true;
  // Must come before focusedColumn_ changes: HideEdit takes its target from it, and the old cell's
  // text would otherwise go to the new column's field. A refused value keeps the focus.
  if (!HideEdit(true)) return false;
  TcxGridColumn* previous = focusedColumn_;
  focusedColumn_ = column;
  if (OnFocusedItemChanged) OnFocusedItemChanged(this, previous, column);
  Changed();
  return true;
}

void TcxGridDBBandedTableView::FocusNewItemRow() {
  db::Dataset* ds = DataSet();
  if (!NewItemRow.Visible || !ds || !ds->Active() || newItemRowFocused_) return;
  // The editor's text goes into the record before CheckBrowseMode is called. Nothing is appended
  // yet; OpenEditor does that once the row is really edited.
  if (!HideEdit(true)) return;
  ds->CheckBrowseMode();
  newItemRowFocused_ = true;
  Changed();
}

bool TcxGridDBBandedTableView::OpenEditor() {
  db::Dataset* ds = DataSet();
  if (!ColumnEditable(focusedColumn_) || focusedColumn_->Kind == TcxEditKind::CheckBox) return false;
  // Tested before IsEmpty, because the new-item row can start a record in a dataset that has none.
  if (newItemRowFocused_) {
    newItemRowFocused_ = false;
    ds->Append();
  } else if (ds->IsEmpty()) {
    return false;
  } else if (ds->State() == db::DataSetState::Browse) {
    ds->Edit();
  }
  editing_ = true;
  return true;
}

void TcxGridDBBandedTableView::SetEditText(const std::string& text) {
  if (!editing_ && !OpenEditor()) return;
  editText_ = text;
  Changed();
}

// With accept, validates, converts and writes the text; false means that the value was refused,
// and callers then stay where they are. Without accept the text is dropped and the dataset keeps
// its state.
bool TcxGridDBBandedTableView::HideEdit(bool accept) {
  if (!editing_) return true;
  // Column and text are copied and the editing state cleared before any handler or message runs. A
  // handler that comes back through SetFocusedColumn or MoveRow then finds editing_ false and
  // cannot write the same text twice.
  TcxGridColumn* column = focusedColumn_;
  const std::string text = editText_;
  editing_ = false;
  editText_.clear();
  validationError_.clear();
  Changed();
  if (!accept || !column) return true;
  auto recusa = [&](const std::string& motivo) {
    validationError_ = motivo.empty() ? kValorInvalido : motivo;
    MessageDlg(validationError_, MsgDlgType::Error, mbOK);
    return false;
  };
  Variant display(text);
  if (column->Properties.OnValidate) {
    std::string errorText;
    bool error = false;
    column->Properties.OnValidate(column, display, errorText, error);
    if (error) return recusa(errorText);
  }
  Variant value;
  // Reads display, not text, so what the handler left there is what gets parsed; Null goes in as
  // blank text and comes out as Null.
  if (!Converte(column, display.IsNull() ? std::string() : display.AsString(), value)) return recusa(kValorInvalido);
  // The handler may have posted or dropped the record itself.
  db::Dataset* ds = DataSet();
  if (!ds || !ds->Active() || ds->State() == db::DataSetState::Browse) return true;
  ds->FieldByName(column->FieldName).SetValue(value);
  // Runs once the field holds the new value. The state is tested again afterwards because this
  // handler may itself have posted.
  if (column->OnEditValueChanged) column->OnEditValueChanged(this);
  if (column->ImmediatePost && ds->State() != db::DataSetState::Browse) ds->Post();
  return true;
}

bool TcxGridDBBandedTableView::TypeInCell(int row, TcxGridColumn* column, const std::string& text) {
  if (row >= 0) {
    SetFocusedRowIndex(row);
    if (FocusedRowIndex() != row) return false;
  }
  if (!SetFocusedColumn(column)) return false;
  SetEditText(text);
  if (!editing_) return false;
  return HideEdit(true);
}

bool TcxGridDBBandedTableView::MoveRow(int delta) {
  db::Dataset* ds = DataSet();
  if (!ds || !ds->Active() || !HideEdit(true)) return false;
  // The new-item row counts as the row above 0: down leads to row 0, up leads nowhere.
  if (newItemRowFocused_) {
    if (delta < 0 || RecordCount() == 0) return false;
    SetFocusedRowIndex(0);
    return true;
  }
  const int now = FocusedRowIndex();
  const int target = now + delta;
  if (target < 0) {
    // From row 0 a delta of -1 gives target -1. FocusNewItemRow returns nothing and may decline,
    // so the flag is the answer.
    FocusNewItemRow();
    return newItemRowFocused_;
  }
  if (target >= RecordCount()) {
    if (!OptionsDataAppending) return false;
    ds->Append();
    return true;
  }
  SetFocusedRowIndex(target);
  return FocusedRowIndex() == target;
}

// Gives the conditions under which KeyDown acts on Enter and Escape; the two must change together,
// or a key is claimed and then not used.
bool TcxGridDBBandedTableView::WantsKey(uint16_t key) const {
  if (key == VK_RETURN) return GoToNextCellOnEnter || editing_;
  if (key == VK_ESCAPE) {
    db::Dataset* ds = DataSet();
    return editing_ || (ds && ds->Active() && ds->State() != db::DataSetState::Browse);
  }
  return false;
}

void TcxGridDBBandedTableView::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return;
  TcxGridColumn* column = focusedColumn_;
  if (column && column->Kind == TcxEditKind::ButtonEdit && key == column->Properties.ClickKey && shift == 0 &&
      column->Properties.OnButtonClick) {
    // The search's pick replaces what was being typed.
    HideEdit(false);
    key = 0;
    column->Properties.OnButtonClick(this);
    return;
  }
  db::Dataset* ds = DataSet();
  switch (key) {
    case VK_RETURN:
      // A view that does not edit with Enter leaves the key to the form.
      if (!GoToNextCellOnEnter && !editing_) return;
      // Consumed before HideEdit, so an Enter whose value is refused does not reach the form
      // either.
      key = 0;
      if (!HideEdit(true)) return;
      if (GoToNextCellOnEnter)
        if (TcxGridColumn* next = NextEditableColumn(column)) SetFocusedColumn(next);
      return;
    case VK_ESCAPE:
      // Escape works in two steps: the first drops the typed text, the next cancels the record's
      // changes. With neither to undo, the key is left as it is.
      if (editing_) {
        key = 0;
        HideEdit(false);
      } else if (ds && ds->Active() && ds->State() != db::DataSetState::Browse) {
        key = 0;
        ds->Cancel();
      }
      return;
    case VK_BACK:
      if (editing_) {
        key = 0;
        // Decoding to code points removes a whole character; cutting one byte would split an "é",
        // which takes two in UTF-8.
        std::vector<char32_t> t = Utf8Decode(editText_);
        if (!t.empty()) t.pop_back();
        SetEditText(Utf8Encode(t));
      }
      return;
    case VK_DOWN:
    case VK_UP: {
      // Views that only show rows leave the arrows to the tree.
      if (!editing_ && !newItemRowFocused_ && !NewItemRow.Visible && !OptionsDataAppending) return;
      const int delta = key == VK_UP ? -1 : 1;
      key = 0;
      MoveRow(delta);
      return;
    }
    default:
      return;
  }
}

void TcxGridDBBandedTableView::KeyPress(TChar& key) {
  if (key < 32) return;
  if (!ColumnEditable(focusedColumn_) || focusedColumn_->Kind == TcxEditKind::CheckBox) return;
  // A key on a cell not yet edited replaces its text.
  std::string text = (editing_ ? editText_ : std::string()) + Utf8Encode(key);
  key = 0;
  SetEditText(text);
}

std::string TcxGridDBBandedTableView::HeaderText(TcxGridColumn* column) const {
  if (!column) return {};
  std::string out;
  const std::string& c = column->Caption;
  for (size_t i = 0; i < c.size(); ++i) {
    // "\r\n" and a lone "\r" each become one "\n", the break ColumnWidth splits titles on.
    if (c[i] == '\r') {
      out += '\n';
      if (i + 1 < c.size() && c[i + 1] == '\n') ++i;
    } else {
      out += c[i];
    }
  }
  return out;
}

int TcxGridDBBandedTableView::ColumnWidth(const TcxGridColumn* column) const {
  if (!column) return 0;
  if (column->Width > 0) return column->Width;
  // Characters of the field as the platform counts its display width: a
  // text's size (at most 40), a number's or a date's usual figures.
  int chars = 10;
  db::Dataset* ds = DataSet();
  if (db::Field* f = ds ? ds->FindField(column->FieldName) : nullptr) {
    if (column->Kind == TcxEditKind::CheckBox)
      chars = 3;
    else if (f->DisplayWidth > 0)
      chars = f->DisplayWidth;
    else if (f->DataType() == db::FieldType::String && f->Size() > 0)
      chars = std::min(f->Size(), 40);
  }
  QFontMetrics fm(QApplication::font());
  // With an average character of 7 pixels, a string field of size 60 and no display width counts
  // as 40 characters: 40 * 7 + 12 = 292.
  int width = chars * fm.averageCharWidth() + 12;
  // A title's widest line, measured once in a font: every refresh of a grid
  // asks for all its widths again.
  static QFont measured;
  static QHash<QString, int> titles;
  // The cache is shared by all views and keyed by title text alone, so widths measured in the old
  // font must go when the application font changes.
  if (measured != QApplication::font()) {
    measured = QApplication::font();
    titles.clear();
  }
  const QString title = QString::fromStdString(HeaderText(const_cast<TcxGridColumn*>(column)));
  auto it = titles.constFind(title);
  if (it == titles.constEnd()) {
    int widest = 0;
    for (const QString& line : title.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line) + 16);
    it = titles.insert(title, widest);
  }
  width = std::max(width, *it);
  return std::clamp(width, 24, 320);
}

int TcxGridDBBandedTableView::BandWidth(int bandIndex) const {
  if (bandIndex >= 0 && bandIndex < BandCount() && Bands(bandIndex)->Width > 0) return Bands(bandIndex)->Width;
  int sum = 0;
  for (TcxGridColumn* c : ShownColumns())
    if (c->BandIndex == bandIndex) sum += std::max(ColumnWidth(c), c->MinWidth);
  return sum;
}

int TcxGridDBBandedTableView::ShownWidth(TcxGridColumn* column) const {
  if (!column) return 0;
  const int own = std::max(ColumnWidth(column), column->MinWidth);
  const int b = column->BandIndex;
  if (OptionsViewColumnAutoWidth || b < 0 || b >= BandCount() || Bands(b)->Width <= 0) return own;
  int total = 0;
  for (TcxGridColumn* c : ShownColumns())
    if (c->BandIndex == b) total += std::max(ColumnWidth(c), 1);
  if (total == 0) return own;
  // In a band of 300, columns of 100 and 50 get 300 * 100 / 150 = 200 and 300 * 50 / 150 = 100.
  // The division rounds down, so shares can add up to slightly less than the band. The 64-bit
  // product keeps the multiplication from overflowing.
  const int share =
      static_cast<int>(static_cast<long long>(Bands(b)->Width) * std::max(ColumnWidth(column), 1) / total);
  return std::max(share, column->MinWidth);
}

}  // namespace orvex::ui
