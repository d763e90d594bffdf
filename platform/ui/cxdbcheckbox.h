#pragma once
// The grid suite's data-aware check box: a number field read as ticked when
// it holds ValueChecked, unticked for anything else (Null included); a
// change is written to the field at once, then the change event runs.
#include <string>

#include "platform/ui/dbcontrols.h"

namespace orvex::ui {

class TcxDBCheckBox : public TCustomCheckBox, public TDataAwareControl {
public:
  explicit TcxDBCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TcxDBCheckBox"; }
  std::string ValueChecked = "1";
  std::string ValueUnchecked = "0";
  // Properties.OnChange: after every change of the box, by the user or by
  // code; not when the box only shows the field.
  TNotifyEvent OnPropertiesChange;

protected:
  void Toggled() override;
  void UserToggle(TCheckBoxState next) override;

private:
  void ShowField();
};

}  // namespace orvex::ui
