#pragma once
// Data-aware controls: edits, memos, check boxes, combos, lookup combos and
// labels bound to one field of a data source. A control shows its field's
// value at every record or state change; typing puts the dataset into edit
// state (when the source allows it); what the control holds is written to the
// field when it loses the focus and before every post.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"

namespace orvex::ui {

// The link of one control to one field.
class TFieldDataLink : public db::DataLink {
public:
  TFieldDataLink() = default;
  ~TFieldDataLink() override;
  TFieldDataLink(const TFieldDataLink&) = delete;
  TFieldDataLink& operator=(const TFieldDataLink&) = delete;

  db::DataSource* DataSource() const { return source_; }
  void SetDataSource(db::DataSource* source);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name);
  // The field of the open dataset (looked up again after each reopen).
  db::Field* Field() const;
  db::Dataset* DataSet() const;
  bool Active() const;
  bool Editing() const;
  bool ReadOnly = false;
  bool CanModify() const;
  // Puts the dataset into edit state when the source allows it; true when
  // the dataset is (now) in edit or insert state and the field can change.
  bool Edit();
  // The control changed its value; it will be written by UpdateRecord.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Shows the field's value again (drops what was typed).
  void Reset();
  // Writes a modified value to the field.
  void UpdateRecord();

  std::function<void()> OnDataChange;    // show the field's value
  std::function<void()> OnUpdateData;    // write the control's value
  std::function<void()> OnStateChange;

  void DataChanged(db::Field* field) override;
  void StateChanged() override;
  void UpdateData() override;

private:
  db::DataSource* source_ = nullptr;
  std::string fieldName_;
  bool modified_ = false;
  bool updating_ = false;
};

// What every data-aware control has: the source, the field and the link
// between them.
class TDataAwareControl {
public:
  db::DataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(db::DataSource* source) { link_.SetDataSource(source); }
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(const std::string& name) { link_.SetFieldName(name); }
  db::Field* Field() const { return link_.Field(); }
  TFieldDataLink& DataLink() { return link_; }

protected:
  TFieldDataLink link_;
};

class TDBEdit : public TCustomEdit, public TDataAwareControl {
public:
  explicit TDBEdit(TComponent* owner);
  std::string ClassName() const override { return "TDBEdit"; }
  void SetReadOnly(bool readOnly) override;
  // "mask;save;blank" (editmask.h): the field shows through the mask and
  // receives the text as the mask saves it; empty: the text as typed.
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(const std::string& mask);

  void KeyPress(TChar& key) override;
  void Change() override;
  // Entering shows the field's editable text in place of its display text.
  void DoEnter() override;
  // Writes the text to the field first; an error there keeps the focus.
  // Then the display text again.
  void DoExit() override;

private:
  void ShowField();
  std::string editMask_;
  bool editando_ = false;  // between DoEnter and DoExit
};

class TDBMemo : public TCustomMemo, public TDataAwareControl {
public:
  explicit TDBMemo(TComponent* owner);
  std::string ClassName() const override { return "TDBMemo"; }
  void SetReadOnly(bool readOnly) override;

  void KeyPress(TChar& key) override;
  void Change() override;
  void DoExit() override;

private:
  void ShowField();
};

// Checked when the field holds ValueChecked (a list separated by ';', the
// first one is written), unchecked for ValueUnchecked, grey for Null or
// another value; a Boolean field is read and written as such.
class TDBCheckBox : public TCustomCheckBox, public TDataAwareControl {
public:
  explicit TDBCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TDBCheckBox"; }
  std::string ValueChecked = "True";
  std::string ValueUnchecked = "False";

  void DoExit() override;

protected:
  void Toggled() override;
  void UserToggle(TCheckBoxState next) override;

private:
  void ShowField();
};

// A radio group on a field: item i stands for Values[i] (the item's caption
// when Values is shorter). Showing the field selects the item quietly, no
// item for Null or another value; a user's click needs an editable dataset,
// selects the item, runs the click handler and writes the value at once.
class TDBRadioGroup : public TRadioGroup, public TDataAwareControl {
public:
  explicit TDBRadioGroup(TComponent* owner);
  std::string ClassName() const override { return "TDBRadioGroup"; }
  std::vector<std::string> Values;
  std::string ValueOf(int index) const;
  void DoExit() override;

protected:
  void UserSelect(int index) override;

private:
  void ShowField();
};

// A masked date edit on a date field ("dd/mm/yyyy"): the field shows as
// the day's text, blank for Null; the typed text is written when the edit
// is left or the record posted; a blank (or the bare mask) clears the
// field and a text that is no date is refused with its message, the field
// keeping its value.
class TDBDateEdit : public TDBEdit {
public:
  explicit TDBDateEdit(TComponent* owner);
  std::string ClassName() const override { return "TDBDateEdit"; }
  std::string EditMask = "!99/99/9999;1;_";
  // The day in the edit (0 when blank); raises for a text that is no date.
  TDateTime Date() const;
};

class TDBComboBox : public TCustomComboBox, public TDataAwareControl {
public:
  explicit TDBComboBox(TComponent* owner);
  std::string ClassName() const override { return "TDBComboBox"; }

  void Change() override;
  void DoExit() override;
  void KeyPress(TChar& key) override;

private:
  void ShowField();
};

// The field holds the key of a record of the list source; the combo shows
// that record's ListField and offers every record of the list.
class TDBLookupComboBox : public TWinControl, public TDataAwareControl {
public:
  explicit TDBLookupComboBox(TComponent* owner);
  ~TDBLookupComboBox() override;
  std::string ClassName() const override { return "TDBLookupComboBox"; }

  db::DataSource* ListSource() const { return listSource_; }
  void SetListSource(db::DataSource* source);
  std::string KeyField;
  std::string ListField;  // first of a ';' list is shown

  // The key shown (the field's value when bound).
  orvex::Variant KeyValue() const { return keyValue_; }
  // Selects the list record with the key; bound: writes the field.
  void SetKeyValue(const orvex::Variant& key);
  // Shows the key without writing the field; the field's next change shows
  // the field again.
  void ShowKeyValue(const orvex::Variant& key);
  std::string Text() const override;
  // The list records as (key, text), read again from the list dataset.
  std::vector<std::pair<orvex::Variant, std::string>> ListItems() const;
  bool ReadOnly = false;
  TNotifyEvent OnCloseUp;

private:
  class ListLink;
  void ShowField();
  void ShowKey();
  void FillList();
  void UserPicked(int index);
  db::DataSource* listSource_ = nullptr;
  ListLink* listLink_ = nullptr;
  orvex::Variant keyValue_;
  std::vector<std::pair<orvex::Variant, std::string>> shown_;
};

// A label showing a field.
class TDBText : public TLabel, public TDataAwareControl {
public:
  explicit TDBText(TComponent* owner);
  std::string ClassName() const override { return "TDBText"; }
};

// The text a control shows for a field's value.
std::string FieldText(const db::Field& field);
// The text a display control shows: a number through the field's DisplayFormat.
std::string FieldDisplayText(const db::Field& field);
// Writes a control's text to a field: the empty text clears it.
void SetFieldText(db::Field& field, const std::string& text);

}  // namespace orvex::ui
