#include "platform/ui/cxdbcheckbox.h"

#include "platform/base/text.h"

namespace orvex::ui {

TcxDBCheckBox::TcxDBCheckBox(TComponent* owner) : TCustomCheckBox(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    if (db::Field* f = link_.Field()) SetFieldText(*f, Checked() ? ValueChecked : ValueUnchecked);
  };
}

void TcxDBCheckBox::ShowField() {
  db::Field* f = link_.Field();
  bool marcado = f && !f->IsNull() && SameText(Trim(f->AsString()), ValueChecked);
  SetStateQuiet(marcado ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TcxDBCheckBox::UserToggle(TCheckBoxState next) {
  if (!link_.Edit()) {
    ShowState();
    return;
  }
  SetState(next);
}

void TcxDBCheckBox::Toggled() {
  // Written at once while the record can take it; a box of a record that
  // cannot change only shows its new state.
  if (link_.Editing() && link_.CanModify()) {
    link_.Modified();
    link_.UpdateRecord();
  }
  if (OnPropertiesChange) OnPropertiesChange(this);
  TCustomCheckBox::Toggled();
}

}  // namespace orvex::ui
