/*
 * Carries a form through showing, activation, modal running, focus moves, closing and release.
 * ShowModal hands the form to the installed runner, a Qt event loop or a list of scripted steps,
 * and modalEnded_ tells either one that the form is done. That flag is normally set when
 * CloseModal has put a nonzero modalResult_ to the close handlers and they let it stand. The focus
 * is the form's own state: MoveFocus runs the exit and enter steps, and SyncQtFocus then copies
 * the outcome to Qt, so the handlers run the same way without a screen.
 */
#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/base/exception.h"
#include "platform/base/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

namespace {
QWidget* MakeFormWidget() {
  EnsureQtApplication();
  auto* w = new QWidget(nullptr, Qt::Window);
  // Closing must leave the widget alive, since a hidden form can be shown again.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setFocusPolicy(Qt::StrongFocus);
  return w;
}
}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, MakeFormWidget()) {
  // A form starts hidden; otherwise the first Show would take it as already shown and skip OnShow.
  TControl::SetVisible(false);
  SetBounds(0, 0, 640, 480);
  TabStop = false;
  Application().forms_.push_back(this);
}

// OnDestroy runs while the components still exist, and they go before the application forgets the
// form. After FinishDestruction the event is not run again.
TForm::~TForm() {
  if (!destroyed_) BeforeDestruction();
  DestroyComponents();
  Application().FormGone(this);
}

void TForm::FinishDestruction() {
  if (!destroyed_) BeforeDestruction();
  DestroyComponents();
}

void TForm::BeforeDestruction() {
  if (destroyed_) return;
  // Set before the handler runs, so that a handler leading back here does not start it twice.
  destroyed_ = true;
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      // The error is reported here because an exception leaving the destructor would end the
      // program.
      Application().HandleException(this);
    }
  }
}

void TForm::AfterConstruction() {
  if (created_) return;
  // Stays set even if OnCreate raises: the handler is not tried again.
  created_ = true;
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      Application().HandleException(this);
    }
  }
}

void TForm::SetText(const std::string& caption) {
  TControl::SetText(caption);
  if (Widget()) Widget()->setWindowTitle(Q(caption));
}

void TForm::RunEvent(const TNotifyEvent& event) {
  if (event) event(this);
}

void TForm::Show() {
  if (Visible()) {
    if (Widget() && Widget()->isVisible()) Widget()->raise();
    return;
  }
  TControl::SetVisible(true);
  RunEvent(OnShow);
  if (!Visible()) return;  // OnShow hid it again
  ApplyWindowState();
  // Offscreen the widget is never shown; the Visible flag alone carries the state, and the events
  // still run.
  if (Widget() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    if (windowState_ == TWindowState::wsNormal &&
        (Position == TPosition::poScreenCenter || Position == TPosition::poOwnerFormCenter)) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Both centring positions use the primary screen's free area: at 1920 by 1040 from the
        // origin, a 640 by 480 form lands at 640, 280.
        QRect r = screen->availableGeometry();
        SetBounds(r.x() + (r.width() - Width()) / 2, r.y() + (r.height() - Height()) / 2,
                  Width(), Height());
      }
    }
    Widget()->show();
    Widget()->raise();
  }
  Activate();
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (Visible()) ApplyWindowState();
}

void TForm::ApplyWindowState() {
  QWidget* w = Widget();
  if (!w) return;
  // Offscreen no window manager sizes the window: the form takes the
  // working area itself, so that its layout is the one a clerk sees, and
  // its bounds stay its own afterwards.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    if (windowState_ == TWindowState::wsMaximized)
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = screen->availableGeometry();
        SetBounds(r.x(), r.y(), r.width(), r.height());
      }
    return;
  }
  // Both bits are cleared first, so wsNormal undoes an earlier state while Qt's other state bits
  // are kept.
  Qt::WindowStates qt = w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
  if (windowState_ == TWindowState::wsMaximized) qt |= Qt::WindowMaximized;
  if (windowState_ == TWindowState::wsMinimized) qt |= Qt::WindowMinimized;
  w->setWindowState(qt);
}

void TForm::Hide() {
  if (!Visible()) return;
  // The flag falls first, so a handler that calls Hide again returns at once. OnDeactivate runs
  // before OnHide.
  TControl::SetVisible(false);
  if (Widget()) Widget()->hide();
  Deactivate();
  RunEvent(OnHide);
}

void TForm::Activate() {
  TApplication& app = Application();
  // The other form's OnDeactivate runs before this form's OnActivate. Deactivate clears the active
  // form, so it has to come before SetActiveForm.
  if (app.ActiveForm() && app.ActiveForm() != this) app.ActiveForm()->Deactivate();
  app.SetActiveForm(this);
  if (active_) return;
  active_ = true;
  if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true);
  // Deactivate leaves focused_ alone, so returning to a form does not repeat the enter steps of
  // the control that kept the focus.
  if (focused_ != activeControl_) MoveFocus(activeControl_);
  SyncQtFocus();
  RunEvent(OnActivate);
}

void TForm::Deactivate() {
  if (!active_) return;
  active_ = false;
  if (Application().ActiveForm() == this) Application().SetActiveForm(nullptr);
  RunEvent(OnDeactivate);
}

int TForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  TApplication& app = Application();
  modal_ = true;
  modalEnded_ = false;
  modalResult_ = 0;
  // Remembers how deep in handlers the call was made; SetModalResult compares against it to tell
  // the loop's own level from a handler running inside it.
  loopDepth_ = app.DispatchDepth();
  previousActive_ = app.ActiveForm();
  try {
    Show();
    // OnShow or OnActivate may already have set a result and closed the form; the runner is then
    // not started.
    if (!modalEnded_) ModalForms().Run(*this);
  } catch (...) {
    EndModal();
    Hide();
    modal_ = false;
    throw;
  }
  EndModal();
  Hide();
  modal_ = false;
  // Read after Hide, so a result changed in OnHide still counts.
  int result = modalResult_;
  if (previousActive_ && previousActive_->Visible()) previousActive_->Activate();
  previousActive_ = nullptr;
  return result;
}

void TForm::EndModal() {
  modalEnded_ = true;
  if (loop_) loop_->quit();
}

void TForm::SetModalResult(int result) {
  // At the loop's own depth a nonzero result closes the form at once. Deeper, inside a handler, it
  // is only stored until CheckModal, so the handler can still set it back to 0 and keep the form
  // open.
  modalResult_ = result;
  if (modal_ && !modalEnded_ && result != 0 && Application().DispatchDepth() == loopDepth_)
    CheckModal();
}

void TForm::CheckModal() {
  if (modal_ && !modalEnded_ && modalResult_ != 0) CloseModal();
}

// Lets OnCloseQuery and OnClose decide whether the stored result stands. A refusal, caNone or an
// error in a handler puts it back to 0, and the form stays open.
void TForm::CloseModal() {
  // A handler dispatched by the close handlers themselves (a grid redrawn
  // while an exit writes the record) returns to the loop's depth: that is
  // not the loop's next turn, and the close in progress decides alone.
  if (closingModal_) return;
  // The destructor clears the flag on each way out, exceptions included; a flag left set would
  // block later closes.
  struct Volta {
    bool& flag;
    ~Volta() { flag = false; }
  } volta{closingModal_};
  closingModal_ = true;
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone)
      modalResult_ = 0;
    else if (action == caFree)
      Release();
  } catch (...) {
    modalResult_ = 0;
    Application().HandleException(this);
  }
  // Tested again because the close handlers may themselves have changed the result.
  if (modalResult_ != 0) {
    EndModal();
    // Nothing of the loop runs between its end and the hiding.
    Hide();
  }
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::Close() {
  if (modal_) {
    // The close handlers are not asked here: CloseModal does it when the result is taken up, and
    // asking twice would run them twice.
    if (!modalEnded_) SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case TCloseAction::caNone: break;
    case TCloseAction::caHide:
    case TCloseAction::caMinimize: Hide(); break;
    case TCloseAction::caFree: Hide(); Release(); break;
  }
}

void TForm::Release() { Application().Release(this); }

// Drops focus pointers to the control or to something inside it, which would otherwise dangle. No
// exit step runs for them.
void TForm::ControlGone(TControl* control) {
  auto* w = dynamic_cast<TWinControl*>(control);
  if (!w) return;
  if (activeControl_ && w->ContainsControl(activeControl_)) activeControl_ = nullptr;
  if (focused_ && w->ContainsControl(focused_)) focused_ = nullptr;
}

void TForm::SetActiveControl(TWinControl* control) {
  // During a move even a request for the present control must go on: it raises the generation, and
  // that is how an exit handler keeps the focus where it is.
  if (!moving_ && control == activeControl_ && (!active_ || focused_ == control)) return;
  if (control && (control == this || control->ParentForm() != this || !control->CanFocus()))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // An inactive form only notes the choice; Activate runs the enter steps later.
  if (!active_) {
    activeControl_ = control;
    return;
  }
  MoveFocus(control);
  SyncQtFocus();
}

// The exit steps of the control losing the focus and of its containers, then
// the enter steps down to the new one. An exit that raises keeps the focus
// where it was; a handler that moves the focus itself wins over this move.
void TForm::MoveFocus(TWinControl* to) {
  // A nested move raises the counter again. The outer move then sees a number other than its own
  // after a handler and stops.
  unsigned generation = ++focusGeneration_;
  bool wasMoving = moving_;
  moving_ = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{moving_, wasMoving};
  TWinControl* from = focused_;
  std::vector<TWinControl*> exits;
  // Climbs to the first container shared with the target. From an edit in one panel to an edit in
  // another, the first edit and its panel exit; within one panel only the edit does.
  for (TWinControl* c = from; c && c != this; c = c->Parent()) {
    if (to && c->ContainsControl(to)) break;
    // A control whose exit is still running, because its handler moved the focus, must not exit a
    // second time.
    if (std::find(exiting_.begin(), exiting_.end(), c) != exiting_.end()) continue;
    exits.push_back(c);
  }
  for (TWinControl* c : exits) {
    exiting_.push_back(c);
    try {
      c->DoExit();
    } catch (...) {
      // The entry is removed before rethrowing, or later moves would skip this control's exit. The
      // focus fields are still untouched here.
      exiting_.erase(std::find(exiting_.begin(), exiting_.end(), c));
      throw;
    }
    exiting_.erase(std::find(exiting_.begin(), exiting_.end(), c));
    if (generation != focusGeneration_) return;
  }
  // Assigned only after the exits have passed, and before the enter steps, so their handlers
  // already see the new control as active.
  activeControl_ = to;
  focused_ = to;
  std::vector<TWinControl*> enters;
  for (TWinControl* c = to; c && c != this; c = c->Parent()) {
    if (from && c->ContainsControl(from)) break;
    enters.push_back(c);
  }
  // Gathered from the inside out, so turned round to enter containers before what they hold.
  std::reverse(enters.begin(), enters.end());
  for (TWinControl* c : enters) {
    c->DoEnter();
    if (generation != focusGeneration_) return;
  }
}

void TForm::SyncQtFocus() {
  if (!Widget() || !Widget()->isVisible()) return;
  if (activeControl_ && activeControl_->Widget())
    activeControl_->Widget()->setFocus(Qt::OtherFocusReason);
  else
    Widget()->setFocus(Qt::OtherFocusReason);
}

namespace {
// Depth first: each control comes right before its own children, so tabbing goes through a
// container before moving on to its sibling.
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& out) {
  for (TWinControl* c : parent->TabList()) {
    out.push_back(c);
    CollectTabOrder(c, out);
  }
}
}  // namespace

TWinControl* TForm::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  CollectTabOrder(this, list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  int start = -1;
  if (current) {
    auto it = std::find(list.begin(), list.end(), current);
    if (it != list.end()) start = static_cast<int>(it - list.begin());
  }
  // Starts one step outside the range. With 4 controls, forward starts at 3 and first tries 0;
  // backward starts at 0 and first tries 3.
  if (start < 0) start = forward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    // Back at the start nothing else qualified, and the answer is nullptr, not the current
    // control.
    if (c == current) break;
    if (c->CanFocus() && (!checkTabStop || c->TabStop)) return c;
  }
  return nullptr;
}

void TForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) SetActiveControl(next);
}

void TForm::SelectFirst() {
  if (TWinControl* c = FindNextControl(nullptr, true, true)) SetActiveControl(c);
}

bool TForm::IsShortCut(TControl* from, uint16_t shortcut) {
  if (shortcut == 0) return false;
  // The nearest popup menu wins over those of outer containers, and the form's menu comes last.
  for (TControl* c = from; c; c = c->Parent()) {
    if (c->PopupMenu && c->PopupMenu->IsShortCut(shortcut)) return true;
  }
  if (Menu && Menu->IsShortCut(shortcut)) return true;
  return false;
}

namespace {
bool OfferDialogKey(TWinControl* parent, uint16_t key) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // A hidden container is passed over with all it holds.
    if (!c->Visible()) continue;
    if (c->DialogKey(key)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && OfferDialogKey(w, key)) return true;
  }
  return false;
}
}  // namespace

bool TForm::DialogKey(TControl*, uint16_t key) { return OfferDialogKey(this, key); }

namespace {
bool OfferDialogChar(TWinControl* parent, TChar ch) {
  if (!parent->ChildrenShown()) return false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->DialogChar(ch)) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && OfferDialogChar(w, ch)) return true;
  }
  return false;
}
}  // namespace

bool TForm::DialogChar(TChar ch) { return OfferDialogChar(this, ch); }

bool TForm::HandleQtEvent(QObject* watched, QEvent* event) {
  if (watched == Widget() && event->type() == QEvent::Close) {
    // The window's close button: the same Close the handlers call.
    Dispatched([this] { Close(); });
    // A form still visible has refused or put off the close, so Qt is told to keep the window.
    if (Visible()) event->ignore();
    return Visible();
  }
  return TWinControl::HandleQtEvent(watched, event);
}

// ------------------------------------------------------------ modal runners

class QtModalRunner : public ModalRunner {
public:
  void Run(TForm& form) override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
      throw Exception("ShowModal sem tela: nenhum executor de formulários modais instalado (" +
                      form.Name() + ")");
    QEventLoop loop;
    // Lets EndModal quit the loop. Leaving exec is not enough by itself: while modalEnded_ is
    // false the loop is entered again.
    form.loop_ = &loop;
    while (!form.modalEnded_) loop.exec();
    form.loop_ = nullptr;
  }
};

namespace {
ModalRunner*& RunnerSlot() {
  static ModalRunner* runner = nullptr;
  return runner;
}
}  // namespace

ModalRunner& ModalForms() {
  static QtModalRunner qt;
  // An empty slot means the Qt runner.
  return RunnerSlot() ? *RunnerSlot() : qt;
}

void SetModalRunner(ModalRunner* runner) { RunnerSlot() = runner; }

ScriptedModals& ScriptedModals::Expect(std::string formName, Step step) {
  steps_.push_back(Entry{std::move(formName), std::move(step)});
  return *this;
}

ScriptedModals& ScriptedModals::Answer(std::string formName, Step step) {
  answers_.push_back(Entry{std::move(formName), std::move(step)});
  return *this;
}

size_t ScriptedModals::Count(const std::string& formName) const {
  return static_cast<size_t>(
      std::count_if(shown_.begin(), shown_.end(), [&](const std::string& n) { return SameText(n, formName); }));
}

void ScriptedModals::Run(TForm& form) {
  shown_.push_back(form.Name());
  // A matching next step goes before a standing answer. With a step for B and an answer for A,
  // showing A uses the answer and leaves B pending; showing C raises.
  bool scripted = !steps_.empty() && (steps_.front().formName.empty() || SameText(steps_.front().formName, form.Name()));
  if (!scripted) {
    for (const Entry& answer : answers_)
      if (SameText(answer.formName, form.Name())) {
        Step step = answer.step;  // the step may add answers
        Finish(form, step ? step(form) : mrCancel);
        return;
      }
  }
  if (steps_.empty()) throw Exception("Formulário modal inesperado: " + form.Name());
  // Taken off the queue before it runs, since the step may open another modal form that needs the
  // step after it.
  Entry entry = std::move(steps_.front());
  steps_.pop_front();
  if (!entry.formName.empty() && !SameText(entry.formName, form.Name()))
    throw Exception("Formulário modal diferente do esperado: " + form.Name() + " (esperado " +
                    entry.formName + ")");
  Finish(form, entry.step ? entry.step(form) : mrCancel);
}

void ScriptedModals::Finish(TForm& form, int result) {
  // The step may have closed the form itself, say by a click; its returned result is then ignored.
  if (form.modalEnded_) return;
  if (result == mrNone)
    throw Exception("O formulário modal " + form.Name() + " ficou aberto ao fim do passo");
  // Stored directly because SetModalResult closes only at the right dispatch depth. CloseModal
  // still asks the form's handlers, so a refusal shows up as the error below.
  form.modalResult_ = result;
  form.CloseModal();
  if (!form.modalEnded_)
    throw Exception("O formulário modal " + form.Name() + " recusou fechar");
}

// The earlier runner is saved before the slot changes, so nested scopes restore in reverse order.
// The runner is not owned and must outlive the scope.
ScopedModalRunner::ScopedModalRunner(ModalRunner& runner) : previous_(RunnerSlot()) {
  RunnerSlot() = &runner;
}

ScopedModalRunner::~ScopedModalRunner() { RunnerSlot() = previous_; }

}  // namespace orvex::ui
