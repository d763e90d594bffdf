// The application object, forms, focus and keys, offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTabWidget>

#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

using namespace orvex;
using namespace orvex::ui;

namespace {

// Drives the application, forms and controls offscreen the way a user would, with scripts in place
// of dialogs and modal loops. A test queues a step in `modals`, and ShowModal then runs that step
// as the life of the open form; what it returns, or what it did to the form, becomes the modal
// result. Handlers write to `log` or to locals so that the order of events can be compared. A
// script must be queued before the call that uses it, and TearDown fails the test if a step was
// left over.
struct Fixture : ::testing::Test {
  ScriptedDialogs dialogs;
  // Declared after the script it installs, so it is destroyed first and the service is never left
  // pointing at a dead object; the modal pair follows the same order.
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::vector<std::string> log;
  void TearDown() override {
    // The handlers capture locals of the test body, which are gone by now, so the handler is
    // dropped before the forms are freed.
    Application().OnException = nullptr;
    Application().FreeForms();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
};

// A small form with two edits, a memo, a check box, a button and a popup menu.
class TestForm : public TForm {
public:
  // The order of creation matters to the tests: Edit1 comes before Edit2 in the tab order, and the
  // component list is compared in this order. The form owns every part, while the panel is the
  // parent of the visible controls.
  explicit TestForm(TComponent* owner) : TForm(owner) {
    SetName("F_Test");
    SetCaption("Teste");
    Panel = Make<TPanel>(this, this, "Panel1");
    Panel->SetAlign(alClient);
    Edit1 = Make<TEdit>(this, Panel, "Edit1");
    Edit2 = Make<TEdit>(this, Panel, "Edit2");
    Memo1 = Make<TMemo>(this, Panel, "Memo1");
    Check = Make<TCheckBox>(this, Panel, "CheckBox1");
    Ok = Make<TButton>(this, Panel, "B_OK");
    Popup = new TPopupMenu(this);
    Popup->SetName("PopupMenu1");
    // The "Esc" shortcut is what lets an Escape typed in an edit reach this item's OnClick.
    Sair1 = NewMenuItem(this, Popup->Items(), "Sair1", "&Sair", "Esc");
    PopupMenu = Popup;
  }
  std::string ClassName() const override { return "TTestForm"; }
  TPanel* Panel;
  TEdit* Edit1;
  TEdit* Edit2;
  TMemo* Memo1;
  TCheckBox* Check;
  TButton* Ok;
  TPopupMenu* Popup;
  TMenuItem* Sair1;
};

TEST_F(Fixture, DispatchRoutesErrorsToTheHandlerAndDropsAbort) {
  std::vector<std::string> seen;
  Application().OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  Application().Dispatch(nullptr, [] { throw Exception("falhou"); });
  // Abort raises too, but as a silent stop: Dispatch catches it and tells nobody, so `seen` ends
  // with two entries from three calls.
  Application().Dispatch(nullptr, [] { Abort(); });
  Application().Dispatch(nullptr, [] { throw std::runtime_error("runtime"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"falhou", "runtime"}));

  // Without a handler the message goes to a message box with a final period.
  Application().OnException = nullptr;
  // Queued first because the box is asked for while Dispatch is still running.
  dialogs.ExpectCall([](const DialogRequest& r) {
    EXPECT_EQ(r.text, "Sem tratador.");
    EXPECT_EQ(r.flags, MB_OK | MB_ICONSTOP);
    return IDOK;
  });
  Application().Dispatch(nullptr, [] { throw Exception("Sem tratador"); });
}

struct Creating;
// Declared ahead of the class because the handler set in its constructor compares `this` with it.
Creating* g_creating = nullptr;
struct Creating : TestForm {
  explicit Creating(TComponent* o) : TestForm(o) {
    // Only assigned here and run later by CreateForm, once the constructor is done. It notes the
    // state of the global before it throws, so the check survives the error.
    OnCreate = [this](TObject*) {
      seenGlobal = g_creating == this;
      throw Exception("no create");
    };
  }
  bool seenGlobal = false;
};

TEST_F(Fixture, CreateFormSetsTheGlobalBeforeOnCreateAndOnCreateErrorsAreHandled) {
  std::vector<std::string> seen;
  Application().OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  // The global is passed by reference and filled before OnCreate runs, so form code that goes
  // through the global already works there. The error goes to OnException and the form is kept,
  // not undone.
  Application().CreateForm(g_creating);
  ASSERT_NE(g_creating, nullptr);
  EXPECT_TRUE(g_creating->seenGlobal);
  EXPECT_EQ(seen, std::vector<std::string>{"no create"});
  // TearDown frees the forms, so the global must not keep the old address.
  g_creating = nullptr;
}

TEST_F(Fixture, ComponentsAreFoundByNameAndCarryTheirClassNames) {
  auto* f = NewForm<TestForm>(&Application());
  // The lookup ignores case: "edit1" finds the control named "Edit1". An unknown name gives null,
  // not an error.
  EXPECT_EQ(f->FindComponent("edit1"), f->Edit1);
  EXPECT_EQ(f->FindComponent("Nada"), nullptr);
  std::vector<std::string> classes;
  for (int i = 0; i < f->ComponentCount(); ++i) classes.push_back(f->Components(i)->ClassName());
  EXPECT_EQ(classes, (std::vector<std::string>{"TPanel", "TEdit", "TEdit", "TMemo", "TCheckBox",
                                               "TButton", "TPopupMenu", "TMenuItem"}));
  EXPECT_EQ(f->Edit1->Widget()->objectName().toStdString(), "Edit1");
}

TEST_F(Fixture, ShowModalRunsShowThenActivateAndCloseAsksOnClose) {
  auto* f = NewForm<TestForm>(&Application());
  f->OnShow = [&](TObject*) { log.push_back("show"); };
  f->OnActivate = [&](TObject*) { log.push_back("activate"); };
  f->Edit1->OnEnter = [&](TObject*) { log.push_back("enter Edit1"); };
  int closes = 0;
  // The action is passed by reference, and caNone vetoes the close. The counter makes only the
  // first attempt fail.
  f->OnClose = [&](TObject*, TCloseAction& a) {
    log.push_back("close");
    if (++closes == 1) a = caNone;  // the first close is refused
  };
  f->Ok->OnClick = [&](TObject*) { f->Close(); };
  modals.Expect("F_Test", [&](TForm& form) {
    EXPECT_TRUE(form.IsShown());
    EXPECT_EQ(form.ActiveControl(), f->Edit1);  // first in tab order
    UserClick(f->Ok);
    EXPECT_TRUE(form.IsShown());  // refused
    UserClick(f->Ok);
    // After the accepted close the form may not be still shown, modal and without a result, all at
    // once.
    EXPECT_FALSE(form.Modal() && form.IsShown() && form.ModalResult() == 0);
    // mrNone leaves the result to what the step did to the form, here the second Close.
    return mrNone;
  });
  // A form closed by Close, with no result of its own, reports mrCancel.
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_FALSE(f->IsShown());
  EXPECT_EQ(log, (std::vector<std::string>{"show", "enter Edit1", "activate", "close", "close"}));
}

TEST_F(Fixture, AnErrorInOnCloseOfAModalFormKeepsItOpenAndReachesTheHandler) {
  auto* f = NewForm<TestForm>(&Application());
  std::vector<std::string> seen;
  Application().OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  bool fail = true;
  f->OnClose = [&](TObject*, TCloseAction&) {
    if (fail) throw Exception("gravar falhou");
  };
  modals.Expect("F_Test", [&](TForm& form) {
    // The error does not come out of this call: it goes to OnException, and the form stays open
    // with no result.
    form.Close();
    EXPECT_TRUE(form.IsShown());
    EXPECT_EQ(form.ModalResult(), mrNone);
    // Lets a later run of OnClose pass, so that `seen` keeps its single entry.
    fail = false;
    return mrOk;
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(seen, std::vector<std::string>{"gravar falhou"});
}

TEST_F(Fixture, AButtonWithAModalResultClosesTheFormAfterItsHandler) {
  auto* f = NewForm<TestForm>(&Application());
  f->Ok->ModalResult = mrOk;
  bool stillOpenInHandler = false;
  // Records that the form is still shown inside the handler; the button's ModalResult takes effect
  // only afterwards.
  f->Ok->OnClick = [&](TObject*) { stillOpenInHandler = f->IsShown(); };
  modals.Expect("", [&](TForm&) {
    UserClick(f->Ok);
    return mrNone;
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_TRUE(stillOpenInHandler);
}

TEST_F(Fixture, ModalStepLeavingTheFormOpenIsAnError) {
  auto* f = NewForm<TestForm>(&Application());
  // The step neither closes the form nor returns a result, which in a real loop would mean waiting
  // for ever. ShowModal raises instead, and still hides the form.
  modals.Expect("F_Test", [](TForm&) { return mrNone; });
  EXPECT_THROW(f->ShowModal(), Exception);
  EXPECT_FALSE(f->IsShown());
  // A step naming another form raises as well. It is used up all the same, or TearDown would find
  // it pending.
  modals.Expect("F_Outra", [](TForm&) { return mrOk; });
  EXPECT_THROW(f->ShowModal(), Exception);
}

// A standing answer takes the form only when the script's next step is for
// another form or the script is used up; a scripted step for it still wins.
TEST_F(Fixture, AStandingAnswerServesAFormTheScriptDoesNotNameNext) {
  auto* f = NewForm<TestForm>(&Application());
  int answered = 0;
  modals.Answer("F_Test", [&](TForm&) {
    ++answered;
    return mrCancel;
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);  // nothing scripted
  modals.Expect("F_Outra", [](TForm&) { return mrOk; });
  EXPECT_EQ(f->ShowModal(), mrCancel);  // scripted for another form
  // The standing answer left the step for F_Outra in the queue.
  EXPECT_EQ(modals.Pending(), 1u);
  // A fresh script drops that step, which would fail TearDown, together with the standing answer,
  // so the answer is registered again. The installed object stays the same one; only its contents
  // change.
  modals = ScriptedModals();
  modals.Answer("F_Test", [&](TForm&) {
    ++answered;
    return mrCancel;
  });
  modals.Expect("F_Test", [](TForm&) { return mrOk; });
  EXPECT_EQ(f->ShowModal(), mrOk);
  // Both from before the reset: the scripted step took the third showing.
  EXPECT_EQ(answered, 2);
  // Counts from the reset on, so the two earlier showings are not in it.
  EXPECT_EQ(modals.Count("F_Test"), 1u);
}

TEST_F(Fixture, FocusChangesRunExitAndEnterAndNoneTakesTheFocusAway) {
  auto* f = NewForm<TestForm>(&Application());
  f->Edit1->OnExit = [&](TObject*) { log.push_back("exit Edit1"); };
  f->Edit2->OnEnter = [&](TObject*) { log.push_back("enter Edit2"); };
  f->Edit2->OnExit = [&](TObject*) { log.push_back("exit Edit2"); };
  // A hidden form only remembers the control.
  f->SetActiveControl(f->Edit2);
  EXPECT_TRUE(log.empty());
  modals.Expect("F_Test", [&](TForm& form) {
    // The remembered control got the focus when the form was shown, and OnEnter ran only then.
    EXPECT_EQ(log, std::vector<std::string>{"enter Edit2"});
    form.SetActiveControl(f->Edit1);
    // Null takes the focus from Edit1 and gives it to nobody, so OnExit runs with no OnEnter after
    // it.
    form.SetActiveControl(nullptr);
    EXPECT_EQ(form.ActiveControl(), nullptr);
    return mrOk;
  });
  f->ShowModal();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Edit2", "exit Edit2", "exit Edit1"}));
  f->Edit2->SetEnabled(false);
  // A disabled control is refused with an exception even though the form is hidden by now and
  // would only remember it.
  EXPECT_THROW(f->SetActiveControl(f->Edit2), EInvalidOperation);
}

TEST_F(Fixture, AnExitThatRaisesKeepsTheFocus) {
  auto* f = NewForm<TestForm>(&Application());
  f->Edit1->OnExit = [&](TObject*) { throw Exception("valor inválido"); };
  std::vector<std::string> seen;
  Application().OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  modals.Expect("F_Test", [&](TForm& form) {
    // Tab has to leave Edit1 first; its OnExit raises, so the move is given up and the error goes
    // to OnException.
    SendKey(f->Edit1, VK_TAB);
    EXPECT_EQ(form.ActiveControl(), f->Edit1);
    return mrOk;
  });
  f->Edit1->OnExit = [&](TObject*) { throw Exception("valor inválido"); };
  f->ShowModal();
  // A single entry also shows that ending the form with mrOk does not run OnExit again.
  EXPECT_EQ(seen, std::vector<std::string>{"valor inválido"});
}

TEST_F(Fixture, KeysGoThroughPreviewShortcutsAndTheWidget) {
  auto* f = NewForm<TestForm>(&Application());
  // With KeyPreview the form sees each character before the edit does, and may change it through
  // the reference.
  f->KeyPreview = true;
  f->OnKeyPress = [&](TObject* sender, TChar& key) {
    EXPECT_EQ(sender, f);
    if (key == 'x') key = 0;  // swallowed
    if (key == 'a') key = 'b';
  };
  int sair = 0;
  f->Sair1->OnClick = [&](TObject*) { ++sair; };
  modals.Expect("F_Test", [&](TForm& form) {
    // The 'a' arrives as 'b', the 'x' is set to 0 and never arrives, and the 'c' passes untouched,
    // which gives "bc".
    SendText(f->Edit1, "axc");
    EXPECT_EQ(f->Edit1->Text(), "bc");
    SendKey(f->Edit1, VK_TAB);
    EXPECT_EQ(form.ActiveControl(), f->Edit2);
    SendKey(f->Edit2, VK_TAB, ssShift);
    EXPECT_EQ(form.ActiveControl(), f->Edit1);
    // The edit has no use for Escape, so the key goes on to the menu item that has it as shortcut.
    // Once the item is disabled the same key does nothing.
    SendKey(f->Edit1, VK_ESCAPE);
    EXPECT_EQ(sair, 1);
    f->Sair1->SetEnabled(false);
    SendKey(f->Edit1, VK_ESCAPE);
    EXPECT_EQ(sair, 1);
    return mrOk;
  });
  f->ShowModal();
}

TEST_F(Fixture, ChangeEventsRunForCodeAndForTyping) {
  auto* f = NewForm<TestForm>(&Application());
  int changes = 0;
  f->Edit1->OnChange = [&](TObject*) { ++changes; };
  f->Edit1->SetText("abc");
  f->Edit1->SetText("abc");  // same text: no change
  EXPECT_EQ(changes, 1);
  // Affects only what is typed from here on: "abc" stays in lower case and no change event runs.
  f->Edit1->SetCharCase(ecUpperCase);
  // Puts the caret behind "abc", so the typed text is appended.
  f->Edit1->SetSelStart(3);
  SendText(f->Edit1, "dé");
  EXPECT_EQ(f->Edit1->Text(), "abcDÉ");
  // One from SetText and one for each typed character; "é" counts once although it takes two bytes
  // in UTF-8.
  EXPECT_EQ(changes, 3);
  f->Memo1->SetText("l1\r\nl2");
  EXPECT_EQ(f->Memo1->Lines(), (std::vector<std::string>{"l1", "l2"}));
}

// The memo shows its text wrapped at its width in characters; deleting a
// shown line removes it with its break and leaves the others as they were.
TEST_F(Fixture, MemoShownLinesAtItsWrapWidth) {
  auto* f = NewForm<TestForm>(&Application());
  TMemo& m = *f->Memo1;
  m.SetText("primeira linha longa\r\nsegunda");
  EXPECT_EQ(m.LineCount(), 2);
  // "primeira linha" has 14 characters and "linha longa" 11, both over 10, so each word gets its
  // own shown line; "segunda" is the fourth.
  m.SetWrapColumns(10);
  ASSERT_EQ(m.LineCount(), 4);
  EXPECT_EQ(m.Line(0), "primeira");
  EXPECT_EQ(m.Line(1), "linha");
  EXPECT_EQ(m.Line(2), "longa");
  EXPECT_EQ(m.Line(3), "segunda");
  // Reading past the last line gives empty text, not an error.
  EXPECT_EQ(m.Line(4), "");
  // Line numbers are those of the shown lines, not of the text's own breaks: 1 is "linha", and its
  // wrap goes with it.
  m.DeleteLine(1);
  EXPECT_EQ(m.Text(), "primeira longa\r\nsegunda");
  m.DeleteLine(1);
  EXPECT_EQ(m.Text(), "primeira segunda");
  m.DeleteLine(0);
  m.DeleteLine(5);  // no such line
  EXPECT_EQ(m.Text(), "segunda");
  m.SetText("");
  // Empty text counts as no lines, not as one empty line.
  EXPECT_EQ(m.LineCount(), 0);
}

TEST_F(Fixture, CheckBoxSetByCodeRunsItsClickOnlyOnAChange) {
  auto* f = NewForm<TestForm>(&Application());
  int clicks = 0;
  f->Check->OnClick = [&](TObject*) { ++clicks; };
  // Of these three calls the second changes nothing, hence two clicks.
  f->Check->SetChecked(true);
  f->Check->SetChecked(true);
  f->Check->SetChecked(false);
  EXPECT_EQ(clicks, 2);
  // A user click toggles and runs the same handler.
  static_cast<QAbstractButton*>(f->Check->Widget())->click();
  EXPECT_TRUE(f->Check->Checked());
  EXPECT_EQ(clicks, 3);
}

TEST_F(Fixture, ReleasedFormsAreFreedOnceTheHandlerEnds) {
  TestForm* f = NewForm<TestForm>(&Application());
  bool destroyed = false;
  f->OnDestroy = [&](TObject*) { destroyed = true; };
  Application().Dispatch(nullptr, [&] {
    // Release only marks the form. Freeing it at once would destroy an object whose handler may
    // still be running, so that waits until Dispatch has finished the call.
    f->Release();
    EXPECT_FALSE(destroyed);
  });
  EXPECT_TRUE(destroyed);
}

TEST_F(Fixture, AlignedChildrenShareTheParentsArea) {
  auto* f = NewForm<TestForm>(&Application());
  f->SetBounds(0, 0, 400, 300);
  auto* top = Make<TPanel>(f, f, "Top");
  top->SetHeight(40);
  top->SetAlign(alTop);
  auto* bottom = Make<TPanel>(f, f, "Bottom");
  bottom->SetHeight(20);
  bottom->SetAlign(alBottom);
  // The client panel was made before the other two; taking it off and putting it back has it laid
  // out again with both in place.
  f->Panel->SetParent(nullptr);
  f->Panel->SetParent(f);
  EXPECT_EQ(top->Top(), 0);
  EXPECT_EQ(top->Width(), 400);
  EXPECT_EQ(bottom->Top(), 280);
  EXPECT_EQ(f->Panel->Top(), 40);
  // What the top and bottom panels leave: 300 - 40 - 20.
  EXPECT_EQ(f->Panel->Height(), 240);
}

TEST_F(Fixture, PageControlsRadioGroupsAndCombos) {
  auto* f = NewForm<TestForm>(&Application());
  auto* pc = Make<TPageControl>(f, f->Panel, "PageControl1");
  auto* p1 = Make<TTabSheet>(f, pc, "Tab_Produto");
  p1->SetCaption("&Produtos");
  auto* p2 = Make<TTabSheet>(f, pc, "TabFretes");
  p2->SetCaption("&Fretes");
  auto* p3 = Make<TTabSheet>(f, pc, "Tab_Exp");
  p3->SetCaption("E&xportação");
  // The first page made becomes the active one without being asked.
  EXPECT_EQ(pc->ActivePage(), p1);
  p2->OnShow = [&](TObject*) { log.push_back("show TabFretes"); };
  pc->OnChange = [&](TObject*) { log.push_back("change"); };
  pc->SetActivePageIndex(1);  // by code: the page's show, no change event
  EXPECT_EQ(log, std::vector<std::string>{"show TabFretes"});
  p2->SetTabVisible(false);  // hiding the active page activates the next visible one
  EXPECT_EQ(pc->ActivePage(), p1);
  // The hidden page keeps its tab, so page and tab numbers still agree and 2 below still means p3.
  EXPECT_FALSE(pc->Tabs()->isTabVisible(1));
  // The user's choice asks OnChanging first and then runs OnChange.
  bool allow = false;
  pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
  // Setting the index on the Qt widget takes the path of a user's choice, unlike
  // SetActivePageIndex.
  pc->Tabs()->setCurrentIndex(2);
  EXPECT_EQ(pc->ActivePage(), p1);
  allow = true;
  // Qt signals only a change of index, so this second try works because the refusal had put the
  // tab back on the first page.
  pc->Tabs()->setCurrentIndex(2);
  EXPECT_EQ(pc->ActivePage(), p3);
  EXPECT_EQ(log.back(), "change");

  auto* rg = Make<TRadioGroup>(f, f->Panel, "AdrockRadioGroup1");
  rg->SetItems({"Certificado", "Guia"});
  int clicks = 0;
  rg->OnClick = [&](TObject*) { ++clicks; };
  // A radio group runs OnClick even when code sets the item, but not when the item is already the
  // chosen one.
  rg->SetItemIndex(1);
  rg->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);

  auto* combo = Make<TComboBox>(f, f->Panel, "ComboBox1");
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetItems({"Iniciado", "Contendo", "="});
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItemIndex(1);  // by code: no change event
  EXPECT_EQ(combo->Text(), "Contendo");
  EXPECT_EQ(changes, 0);
  // QComboBox emits this signal only for a user's pick, so it is invoked by name. The signal
  // itself does not move Qt's index; the control takes the new item from its argument.
  QMetaObject::invokeMethod(combo->Combo(), "activated", Q_ARG(int, 2));  // the user's pick
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
}

}  // namespace
