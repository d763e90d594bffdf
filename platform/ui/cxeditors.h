#pragma once
// The grid suite's stand-alone editors the forms use beside its grids.
#include <string>

#include "platform/ui/controls.h"

namespace orvex::ui {

// A check box of the grid suite: not a plain TCheckBox (the stored form
// preferences skip it), with a style text colour of its own.
class TcxCheckBox : public TCustomCheckBox {
public:
  using TCustomCheckBox::TCustomCheckBox;
  std::string ClassName() const override { return "TcxCheckBox"; }
  TColor StyleTextColor = clWindowText;
};

}  // namespace orvex::ui
