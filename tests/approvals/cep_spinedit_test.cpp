// The spin edit of the postal-code search window: typed digits, the arrow
// keys' steps and the range.
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/spinedit.h"

namespace orvex::ui {
namespace {

TEST(CepSpinEdit, TypesDigitsStepsWithTheArrowsAndKeepsItsRange) {
  EnsureQtApplication();
  TForm* form = NewForm<TForm>(&Application());
  auto* spin = Make<TSpinEdit>(form, form, "spnLimite");
  spin->SetValue(30);
  EXPECT_EQ(spin->Text(), "30");
  form->Show();
  form->SetActiveControl(spin);
  spin->SelectAll();
  SendText(spin, "1a2,5");  // letters and separators are refused
  EXPECT_EQ(spin->Text(), "125");
  EXPECT_EQ(spin->Value(), 125);
  SendKey(spin, VK_UP);
  SendKey(spin, VK_UP);
  SendKey(spin, VK_DOWN);
  EXPECT_EQ(spin->Value(), 126);
  spin->SetText("");
  EXPECT_EQ(spin->Value(), 0);  // no number: the minimum

  spin->MinValue = 1;
  spin->MaxValue = 50;
  spin->SetValue(80);
  EXPECT_EQ(spin->Text(), "50");
  SendKey(spin, VK_UP);
  EXPECT_EQ(spin->Value(), 50);
  spin->SetText("x");
  EXPECT_EQ(spin->Value(), 1);
  spin->SetText("-7");
  EXPECT_EQ(spin->Value(), 1);
  Application().FreeForms();
}

}  // namespace
}  // namespace orvex::ui
