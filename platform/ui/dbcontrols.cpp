/*
 * Binds controls to fields through a TFieldDataLink whose callbacks the constructors set. Coming
 * in, DataChanged and StateChanged run OnDataChange, which paints the field. Going out, a key or
 * click asks Edit for an editable dataset, the change is marked with Modified, and leaving the
 * control calls UpdateRecord, which runs OnUpdateData to write the field. Edit must come before
 * Modified, because a dataset entering edit state can repaint the control and clear the mark. The
 * radio group and the lookup combo write at once instead, and the lookup follows a second source
 * for its list.
 */
#include "platform/ui/dbcontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/editmask.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

std::string FieldText(const db::Field& field) { return field.IsNull() ? std::string() : field.AsString(); }

std::string FieldDisplayText(const db::Field& field) {
  // DisplayFormat applies to numbers only: a date or text field that has one still shows its plain
  // text, and Null shows blank instead of a formatted 0.
  if (field.IsNull() || field.DisplayFormat.empty()) return FieldText(field);
  switch (field.DataType()) {
    case db::FieldType::SmallInt: case db::FieldType::Integer: case db::FieldType::LargeInt:
    case db::FieldType::Float: case db::FieldType::Currency: case db::FieldType::BCD:
      return FormatFloat(field.DisplayFormat, field.AsFloat());
    case db::FieldType::Unknown:  // a computed column: by its value
      return field.Value().IsNumeric() ? FormatFloat(field.DisplayFormat, field.AsFloat()) : FieldText(field);
    default: return FieldText(field);
  }
}

void SetFieldText(db::Field& field, const std::string& text) {
  if (text.empty())
    field.Clear();
  else
    field.SetAsString(text);
}

// ----------------------------------------------------------- TFieldDataLink

TFieldDataLink::~TFieldDataLink() {
  if (source_) source_->RemoveLink(this);
}

// The link leaves the old source before joining the new one. Text typed for the old field is
// dropped, as it must not land in another dataset.
void TFieldDataLink::SetDataSource(db::DataSource* source) {
  if (source == source_) return;
  if (source_) source_->RemoveLink(this);
  source_ = source;
  if (source_) source_->AddLink(this);
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::SetFieldName(const std::string& name) {
  fieldName_ = name;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

db::Dataset* TFieldDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

db::Field* TFieldDataLink::Field() const {
  db::Dataset* ds = DataSet();
  if (!ds || !ds->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

bool TFieldDataLink::Active() const {
  db::Dataset* ds = DataSet();
  return ds && ds->Active() && source_->Enabled;
}

bool TFieldDataLink::Editing() const {
  db::Dataset* ds = DataSet();
  return ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

bool TFieldDataLink::CanModify() const {
  db::Field* f = Field();
  return !ReadOnly && f && !f->ReadOnly && DataSet()->CanModify();
}

bool TFieldDataLink::Edit() {
  // CanModify comes first so that a read-only control does not put the dataset into edit state.
  // With AutoEdit off, the answer is true only if the dataset was already being edited.
  if (!CanModify()) return false;
  if (!Editing() && source_->AutoEdit) DataSet()->Edit();
  return Editing();
}

void TFieldDataLink::Reset() {
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateRecord() {
  // updating_ makes DataChanged ignore the notice caused by the control's own write, and stops a
  // nested call.
  if (!modified_ || updating_) return;
  updating_ = true;
  try {
    if (OnUpdateData) OnUpdateData();
  } catch (...) {
    // Only updating_ is reset on failure: modified_ stays true, so the refused text is still
    // pending and the next exit or post tries it again.
    updating_ = false;
    throw;
  }
  updating_ = false;
  modified_ = false;
}

void TFieldDataLink::DataChanged(db::Field* field) {
  if (updating_) return;  // the control's own write coming back
  // A null field passes this test and refreshes the control, whichever field it shows.
  if (field && !SameText(field->FieldName(), fieldName_)) return;
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::StateChanged() {
  if (OnStateChange) OnStateChange();
  // Out of edit and insert state, whatever was typed is dropped and the field shown again; a
  // change into edit state only runs OnStateChange here.
  if (!Editing()) {
    modified_ = false;
    if (OnDataChange) OnDataChange();
  }
}

void TFieldDataLink::UpdateData() { UpdateRecord(); }

// ------------------------------------------------------------------ TDBEdit

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    if (db::Field* f = link_.Field()) SetFieldText(*f, editMask_.empty() ? Text() : TextForField(editMask_, Text()));
  };
}

void TDBEdit::SetEditMask(const std::string& mask) {
  editMask_ = mask;
  if (!link_.IsModified()) ShowField();
}

// As the platform's edits: the display text (the field's DisplayFormat)
// while the edit has not the focus, the editable text while it has.
void TDBEdit::ShowField() {
  db::Field* f = link_.Field();
  // The display text appears only without focus and without a mask: the mask lays out the plain
  // value, not one already formatted.
  std::string texto = !f ? std::string() : editando_ || !editMask_.empty() ? FieldText(*f) : FieldDisplayText(*f);
  if (!editMask_.empty()) texto = FormatWithMask(editMask_, texto);
  // The same text again keeps the selection: the first key typed over a
  // selected value puts the dataset in edit, which shows the field anew.
  if (texto != Text()) SetTextQuiet(texto);
  Modified = false;
  if (f && f->Size() > 0 && f->DataType() == db::FieldType::String) SetMaxLength(f->Size());
}

void TDBEdit::SetReadOnly(bool readOnly) {
  TCustomEdit::SetReadOnly(readOnly);
  link_.ReadOnly = readOnly;
}

void TDBEdit::KeyPress(TChar& key) {
  // The base runs first and may consume the key; a 0 then skips the edit request.
  TCustomEdit::KeyPress(key);
  if (key == 0) return;
  if (key == 27) {
    link_.Reset();
    SelectAll();
    key = 0;
    return;
  }
  // Printable keys, backspace, paste and cut change the text: the dataset
  // must be editable.
  if (key >= 32 || key == 8 || key == 22 || key == 24) {
    if (!link_.Edit()) {
      Beep();
      key = 0;
    }
  }
}

void TDBEdit::Change() {
  // Marked before the base runs, so anything its Change calls finds the text already pending.
  link_.Modified();
  TCustomEdit::Change();
}

void TDBEdit::DoEnter() {
  // Set before ShowField, which chooses the editable text by it. Text not yet written is left
  // alone.
  editando_ = true;
  if (!link_.IsModified()) ShowField();
  TCustomEdit::DoEnter();
}

void TDBEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    // The exception leaves editando_ true and the text pending, all of it selected to be typed
    // over.
    SelectAll();
    throw;
  }
  editando_ = false;
  if (!link_.IsModified()) ShowField();
  TWinControl::DoExit();
}

// ------------------------------------------------------------------ TDBMemo

TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    if (db::Field* f = link_.Field()) SetFieldText(*f, Text());
  };
}

void TDBMemo::ShowField() {
  db::Field* f = link_.Field();
  SetTextQuiet(f ? FieldText(*f) : std::string());
  Modified = false;
}

void TDBMemo::SetReadOnly(bool readOnly) {
  TCustomMemo::SetReadOnly(readOnly);
  link_.ReadOnly = readOnly;
}

void TDBMemo::KeyPress(TChar& key) {
  TCustomMemo::KeyPress(key);
  if (key == 0) return;
  if (key == 27) {
    link_.Reset();
    key = 0;
    return;
  }
  // 13 counts here, unlike in TDBEdit, because Enter adds a line to a memo.
  if (key >= 32 || key == 8 || key == 13 || key == 22 || key == 24) {
    if (!link_.Edit()) {
      Beep();
      key = 0;
    }
  }
}

void TDBMemo::Change() {
  link_.Modified();
  TCustomMemo::Change();
}

void TDBMemo::DoExit() {
  link_.UpdateRecord();
  TWinControl::DoExit();
}

// -------------------------------------------------------------- TDBCheckBox

namespace {
// Gives at least one entry even for an empty list, so callers can take front() without a test;
// "S;Y" gives "S" and "Y".
std::vector<std::string> SplitValues(const std::string& list) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : list) {
    if (c == ';') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}
bool InList(const std::string& text, const std::string& list) {
  for (const auto& v : SplitValues(list))
    if (SameText(Trim(v), Trim(text))) return true;
  return false;
}
}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCustomCheckBox(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    db::Field* f = link_.Field();
    if (!f) return;
    if (State() == TCheckBoxState::cbGrayed) {
      f->Clear();
    } else if (f->DataType() == db::FieldType::Boolean) {
      f->SetAsBoolean(Checked());
    } else {
      // With ValueChecked "S;Y" both values read as checked, but "S" is the one written back. An
      // empty first entry clears the field through SetFieldText.
      std::string v = SplitValues(Checked() ? ValueChecked : ValueUnchecked).front();
      SetFieldText(*f, v);
    }
  };
}

// ValueChecked is looked up before ValueUnchecked, so a value in both lists shows as checked.
// Without a field the box is unchecked, not grey.
void TDBCheckBox::ShowField() {
  db::Field* f = link_.Field();
  TCheckBoxState s = TCheckBoxState::cbUnchecked;
  if (f) {
    if (f->IsNull())
      s = TCheckBoxState::cbGrayed;
    else if (f->DataType() == db::FieldType::Boolean)
      s = f->AsBoolean() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    else if (InList(f->AsString(), ValueChecked))
      s = TCheckBoxState::cbChecked;
    else if (InList(f->AsString(), ValueUnchecked))
      s = TCheckBoxState::cbUnchecked;
    else
      s = TCheckBoxState::cbGrayed;
  }
  // Showing the field is no click.
  SetStateQuiet(s);
}

void TDBCheckBox::UserToggle(TCheckBoxState next) {
  // A user's click needs an editable dataset.
  if (!link_.Edit()) {
    ShowState();
    return;
  }
  // Follows Edit, which can repaint the box from the field and would undo a state set earlier.
  SetState(next);
}

void TDBCheckBox::Toggled() {
  link_.Modified();
  TCustomCheckBox::Toggled();
}

void TDBCheckBox::DoExit() {
  link_.UpdateRecord();
  TWinControl::DoExit();
}

// ------------------------------------------------------------ TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TRadioGroup(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    db::Field* f = link_.Field();
    if (!f) return;
    if (ItemIndex() < 0)
      f->Clear();
    else
      SetFieldText(*f, ValueOf(ItemIndex()));
  };
}

std::string TDBRadioGroup::ValueOf(int index) const {
  if (index < 0) return {};
  if (index < static_cast<int>(Values.size())) return Values[static_cast<size_t>(index)];
  return index < static_cast<int>(Items().size()) ? Items()[static_cast<size_t>(index)] : std::string();
}

void TDBRadioGroup::ShowField() {
  db::Field* f = link_.Field();
  int index = -1;
  if (f && !f->IsNull()) {
    std::string v = f->AsString();
    for (int i = 0; i < static_cast<int>(Items().size()); ++i)
      if (ValueOf(i) == v) {
        index = i;
        break;
      }
  }
  SetItemIndexQuiet(index);
}

void TDBRadioGroup::UserSelect(int index) {
  if (!link_.Edit()) {
    ShowField();
    return;
  }
  // The order matters: Edit comes first as it can repaint the old item, then the selection and the
  // mark that UpdateRecord needs, and Click last so that its handler finds the field written.
  SetItemIndexQuiet(index);
  link_.Modified();
  link_.UpdateRecord();
  Click();
}

void TDBRadioGroup::DoExit() {
  link_.UpdateRecord();
  TWinControl::DoExit();
}

// -------------------------------------------------------------- TDBDateEdit

namespace {
// The text of a date edit with nothing typed: blanks, or the mask's slashes.
bool DataVazia(const std::string& text) {
  for (char c : text)
    if (c != ' ' && c != '/' && c != '_') return false;
  return true;
}
}  // namespace

TDBDateEdit::TDBDateEdit(TComponent* owner) : TDBEdit(owner) {
  // These replace the callbacks the TDBEdit constructor has just set, so a change in the data
  // shows as dd/mm/yyyy and the text is written back as a date.
  link_.OnDataChange = [this] {
    db::Field* f = link_.Field();
    SetTextQuiet(f && !f->IsNull() ? FormatDateTime("dd/mm/yyyy", f->AsDateTime()) : std::string());
    Modified = false;
  };
  link_.OnUpdateData = [this] {
    db::Field* f = link_.Field();
    if (!f) return;
    // Tested before Date(), which answers 0 for a blank; that 0 would be stored as a day instead
    // of Null.
    if (DataVazia(Text())) {
      f->Clear();
      return;
    }
    f->SetAsDateTime(Date());
  };
}

TDateTime TDBDateEdit::Date() const {
  std::string t = Trim(Text());
  if (DataVazia(t)) return 0;
  TDateTime d = 0;
  // Thrown from inside UpdateRecord, this leaves the field as it was and the text pending;
  // TDBEdit::DoExit then selects the text and passes the error on.
  if (!TryStrToDate(t, d)) throw Exception("'" + t + "' não é uma data válida");
  return d;
}

// -------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(TComponent* owner) : TCustomComboBox(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    if (db::Field* f = link_.Field()) SetFieldText(*f, Text());
  };
}

void TDBComboBox::ShowField() {
  db::Field* f = link_.Field();
  SetText(f ? FieldText(*f) : std::string());
}

void TDBComboBox::KeyPress(TChar& key) {
  TCustomComboBox::KeyPress(key);
  if (key == 0) return;
  if (key >= 32 || key == 8) {
    if (!link_.Edit()) {
      Beep();
      key = 0;
    }
  }
}

void TDBComboBox::Change() {
  // A change can come without a key, as from a pick in the list, so the dataset is asked here too;
  // a refusal puts the field's value back.
  if (!link_.Edit()) {
    ShowField();
    return;
  }
  link_.Modified();
  TCustomComboBox::Change();
}

void TDBComboBox::DoExit() {
  link_.UpdateRecord();
  TWinControl::DoExit();
}

// -------------------------------------------------------- TDBLookupComboBox

class TDBLookupComboBox::ListLink : public db::DataLink {
public:
  explicit ListLink(TDBLookupComboBox* owner) : owner_(owner) {}
  // While filling_ is set, ListItems is moving the list's cursor; a refill on those notices would
  // start another walk inside the first.
  void DataChanged(db::Field*) override {
    if (!filling_) owner_->FillList();
  }
  void StateChanged() override {
    if (!filling_) owner_->FillList();
  }
  bool filling_ = false;

private:
  TDBLookupComboBox* owner_;
};

// The comma makes sure that a QApplication exists before the QComboBox is built, as Qt requires
// for widgets.
TDBLookupComboBox::TDBLookupComboBox(TComponent* owner)
    : TWinControl(owner, (EnsureQtApplication(), new QComboBox())) {
  SetBounds(0, 0, 145, 21);
  listLink_ = new ListLink(this);
  auto* c = static_cast<QComboBox*>(Widget());
  c->setEditable(false);
  // No OnUpdateData is set, because SetKeyValue writes the field at once and leaves nothing
  // pending.
  link_.OnDataChange = [this] { ShowField(); };
  // Qt emits activated for the user's picks only, so selections made in code do not return to
  // UserPicked.
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), Context(), [this](int index) {
    Dispatched([this, index] { UserPicked(index); });
  });
}

TDBLookupComboBox::~TDBLookupComboBox() {
  if (listSource_) listSource_->RemoveLink(listLink_);
  delete listLink_;
}

void TDBLookupComboBox::SetListSource(db::DataSource* source) {
  if (listSource_) listSource_->RemoveLink(listLink_);
  listSource_ = source;
  if (listSource_) listSource_->AddLink(listLink_);
  FillList();
}

std::vector<std::pair<orvex::Variant, std::string>> TDBLookupComboBox::ListItems() const {
  std::vector<std::pair<orvex::Variant, std::string>> out;
  db::Dataset* ds = listSource_ ? listSource_->DataSet() : nullptr;
  if (!ds || !ds->Active() || KeyField.empty() || ListField.empty()) return out;
  std::string shown = SplitValues(ListField).front();
  db::Field* key = ds->FindField(KeyField);
  db::Field* text = ds->FindField(shown);
  if (!key || !text) return out;
  // Walking the list moves its cursor; it is put back where it was.
  db::Bookmark mark = ds->GetBookmark();
  listLink_->filling_ = true;
  try {
    for (ds->First(); !ds->Eof(); ds->Next()) out.emplace_back(key->Value(), FieldText(*text));
    if (mark && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
  } catch (...) {
    // Left set after an error, the flag would block every later refill.
    listLink_->filling_ = false;
    throw;
  }
  listLink_->filling_ = false;
  return out;
}

void TDBLookupComboBox::FillList() {
  // shown_ and the combo's items are filled in step, so a combo index is also an index into
  // shown_, as UserPicked relies on. ShowField selects the key again at the end because clear()
  // dropped the selection.
  shown_ = ListItems();
  auto* c = static_cast<QComboBox*>(Widget());
  c->blockSignals(true);
  c->clear();
  for (const auto& [k, t] : shown_) c->addItem(Q(t));
  c->blockSignals(false);
  ShowField();
}

void TDBLookupComboBox::ShowField() {
  // Without a field the key stays as last set, which lets the combo work unbound.
  if (db::Field* f = link_.Field()) keyValue_ = f->Value();
  ShowKey();
}

void TDBLookupComboBox::ShowKeyValue(const orvex::Variant& key) {
  keyValue_ = key;
  ShowKey();
}

void TDBLookupComboBox::ShowKey() {
  auto* c = static_cast<QComboBox*>(Widget());
  int index = -1;
  // Keys are compared as text, so a number 5 matches "5". A key that is Null, empty or missing
  // from the list selects nothing.
  for (size_t i = 0; i < shown_.size(); ++i)
    if (!keyValue_.IsNullOrEmpty() && shown_[i].first.AsString() == keyValue_.AsString())
      index = static_cast<int>(i);
  c->blockSignals(true);
  c->setCurrentIndex(index);
  c->blockSignals(false);
}

std::string TDBLookupComboBox::Text() const {
  for (const auto& [k, t] : shown_)
    if (!keyValue_.IsNullOrEmpty() && k.AsString() == keyValue_.AsString()) return t;
  return {};
}

void TDBLookupComboBox::SetKeyValue(const orvex::Variant& key) {
  if (link_.Field()) {
    if (!link_.Edit()) {
      ShowField();
      return;
    }
    link_.Field()->SetValue(key);
  }
  keyValue_ = key;
  ShowField();
}

void TDBLookupComboBox::UserPicked(int index) {
  // Qt has already moved the selection when this runs, so a refused pick must show the current key
  // again.
  if (ReadOnly || index < 0 || index >= static_cast<int>(shown_.size())) {
    ShowField();
    return;
  }
  SetKeyValue(shown_[static_cast<size_t>(index)].first);
  Click();
  if (OnCloseUp) OnCloseUp(this);
}

// ------------------------------------------------------------------ TDBText

TDBText::TDBText(TComponent* owner) : TLabel(owner) {
  SetAutoSize(false);
  // An "&" in the data shows as itself instead of marking a shortcut letter.
  ShowAccelChar = false;
  link_.OnDataChange = [this] {
    db::Field* f = link_.Field();
    SetText(f ? FieldDisplayText(*f) : std::string());
  };
}

}  // namespace orvex::ui
