// The numeric edit's keys, values, painting text and range, offscreen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/numedit.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

using namespace orvex;
using namespace orvex::ui;

namespace {

class NumForm : public TForm {
public:
  explicit NumForm(TComponent* owner) : TForm(owner) {
    SetName("F_Num");
    Num = Make<TNumEdit>(this, this, "NumEdit1");
    Other = Make<TEdit>(this, this, "Edit1");
    Other->SetTop(30);
  }
  TNumEdit* Num;
  TEdit* Other;
};

struct NumEditTest : ::testing::Test {
  ScriptedModals modals;
  ScopedModalRunner scope{modals};
  NumForm* form = NewForm<NumForm>(&Application());
  void TearDown() override { Application().FreeForms(); }
  // Runs `body` while the form is shown, the numeric edit focused.
  void Shown(const std::function<void()>& body) {
    modals.Expect("F_Num", [&](TForm&) {
      body();
      return mrOk;
    });
    form->ShowModal();
  }
  // Text and caret, then a typed character.
  void Type(const std::string& text, int caret, TChar ch) {
    form->Num->SetText(text);
    form->Num->SetSelStart(caret);
    SendChar(form->Num, ch);
  }
};

TEST_F(NumEditTest, ValueIsReadFromTheDigitsAndTheFirstSeparator) {
  struct Case {
    std::string text;
    double value;
  };
  const std::vector<Case> cases = {
      {"-12,5", -12.5}, {"1-2", 12},    {",5", 0.5},        {"1.234,50", 1234.5},
      {"", 0},          {"-", 0},       {"abc", 0},         {"NumEdit1", 0},
      {"1,2,3", 1.23},  {"-0,00", 0},   {"R$ 7,25", 7.25},  {"7,", 7},
  };
  for (const Case& c : cases) {
    form->Num->SetText(c.text);
    EXPECT_DOUBLE_EQ(form->Num->Value(), c.value) << c.text;
  }
}

TEST_F(NumEditTest, ValueIsShownPlainWhenFocusedAndFormattedOtherwise) {
  form->Num->SetValue(1234.5);
  EXPECT_EQ(form->Num->Text(), "1234,50");
  EXPECT_EQ(form->Num->DisplayText(), "1.234,50");
  form->Num->SetShowSeparator(false);
  EXPECT_EQ(form->Num->DisplayText(), "1234,50");
  form->Num->SetShowSeparator(true);
  form->Num->SetDecimals(3);
  EXPECT_EQ(form->Num->Text(), "1234,500");
  form->Num->SetDecimals(2);
  form->Num->SetText("1.234,5");  // as pasted: the enter step shows it plain
  Shown([&] {
    EXPECT_TRUE(form->Num->Focused());
    EXPECT_EQ(form->Num->Text(), "1234,50");
    EXPECT_EQ(form->Num->SelLength(), 7);
  });
}

TEST_F(NumEditTest, MinusTogglesTheSignAndKeepsTheCaretFromTheEnd) {
  Shown([&] {
    Type("10,00", 5, '-');
    EXPECT_EQ(form->Num->Text(), "-10,00");
    EXPECT_EQ(form->Num->SelStart(), 6);
    SendChar(form->Num, '-');
    EXPECT_EQ(form->Num->Text(), "10,00");
    EXPECT_EQ(form->Num->SelStart(), 5);
    Type("0,00", 2, '-');  // zero: unchanged
    EXPECT_EQ(form->Num->Text(), "0,00");
    form->Num->SelectAll();  // the minus replaces a whole selection
    SendChar(form->Num, '-');
    EXPECT_EQ(form->Num->Text(), "-");
  });
}

TEST_F(NumEditTest, KeysAreFilteredWithABeep) {
  Shown([&] {
    int beeps = BeepCount();
    Type("3,14", 4, '7');  // decimals full, caret at the end
    EXPECT_EQ(form->Num->Text(), "3,14");
    EXPECT_EQ(BeepCount(), beeps + 1);
    Type("3,14", 3, '7');  // between the 1 and the 4: the 4 goes
    EXPECT_EQ(form->Num->Text(), "3,17");
    Type("3,14", 4, '\b');  // backspace at the end still works
    EXPECT_EQ(form->Num->Text(), "3,1");
    Type("12", 2, 'a');
    EXPECT_EQ(form->Num->Text(), "12");
    Type("-5", 0, '1');  // in front of the minus
    EXPECT_EQ(form->Num->Text(), "-5");
    EXPECT_EQ(BeepCount(), beeps + 3);
    Type("12", 2, '.');  // a full stop is the decimal separator
    EXPECT_EQ(form->Num->Text(), "12,");
    Type("1,5", 0, ',');  // a second separator moves the caret after the first
    EXPECT_EQ(form->Num->Text(), "1,5");
    EXPECT_EQ(form->Num->SelStart(), 2);
    Type("12345", 1, ',');  // the text is cut after caret + decimals
    EXPECT_EQ(form->Num->Text(), "1,23");
    form->Num->SetDecimals(0);
    Type("12", 2, ',');
    EXPECT_EQ(form->Num->Text(), "12");
    EXPECT_EQ(BeepCount(), beeps + 4);
  });
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocus) {
  int outOfRange = 0, exits = 0;
  form->Num->MinValue = 1;
  form->Num->MaxValue = 10;
  form->Num->OnExit = [&](TObject*) { ++exits; };
  Shown([&] {
    form->Num->SetValue(0);
    form->Num->OnOutOfRange = [&](TObject*) { ++outOfRange; };
    SendKey(form->Num, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Num);
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(form->Num->SelLength(), 4);
    form->Num->OnOutOfRange = nullptr;  // a beep then
    int beeps = BeepCount();
    SendKey(form->Num, VK_TAB);
    EXPECT_EQ(BeepCount(), beeps + 1);
    form->Num->SetValue(10);
    SendKey(form->Num, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Other);
    EXPECT_EQ(exits, 1);
    // Both bounds 0: anything leaves.
    form->Num->MinValue = form->Num->MaxValue = 0;
    form->Num->SetFocus();
    form->Num->SetValue(-99999);
    SendKey(form->Num, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Other);
  });
}

TEST_F(NumEditTest, UnfocusedTextIsPlacedByTheAlignment) {
  // Area 0..100, text 20 wide; margin is the edit's 2 plus the border's 1.
  EXPECT_EQ(form->Num->NumAlignment(), taRightJustify);
  EXPECT_EQ(form->Num->PaintTextLeft(0, 100, 20), 100 - 20 - 3 - 1);
  form->Num->SetNumAlignment(taCenter);
  EXPECT_EQ(form->Num->PaintTextLeft(0, 100, 20), 40);
  form->Num->SetNumAlignment(taLeftJustify);
  EXPECT_EQ(form->Num->PaintTextLeft(0, 100, 20), 3);
  EXPECT_EQ(form->Num->PaintTextTop(), 1);
}

}  // namespace
