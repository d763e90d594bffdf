#pragma once
// Forms: Show, ShowModal with a modal result, Close with OnClose(Action), the
// create/show/activate/destroy events, key preview, the active control and
// tab navigation. ShowModal hands the form to the modal runner: on screen a
// Qt event loop, in tests a scripted step that acts on the form.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QEventLoop;

namespace orvex::ui {

class TMainMenu;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
constexpr TCloseAction caNone = TCloseAction::caNone, caHide = TCloseAction::caHide,
                       caFree = TCloseAction::caFree, caMinimize = TCloseAction::caMinimize;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum class TPosition { poDesigned, poScreenCenter, poOwnerFormCenter, poDefault };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
constexpr TWindowState wsNormal = TWindowState::wsNormal, wsMinimized = TWindowState::wsMinimized,
                       wsMaximized = TWindowState::wsMaximized;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  std::string ClassName() const override { return "TForm"; }

  // Runs OnCreate (errors go to the application's handler); called by
  // NewForm / CreateForm once every constructor has run.
  void AfterConstruction();

  TNotifyEvent OnCreate, OnShow, OnActivate, OnDeactivate, OnHide, OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  bool KeyPreview = false;

  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  TPosition Position = TPosition::poDesigned;
  TMainMenu* Menu = nullptr;

  void SetText(const std::string& caption) override;
  void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

  // Maximized, a shown form takes the screen's working area (on screen, the
  // window manager's maximized state); set while shown, it applies at once.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  // Shown state of the form (TControl::Visible is the flag; this is the same).
  bool IsShown() const { return Visible(); }
  bool Modal() const { return modal_; }
  bool Active() const { return active_; }

  void Show();
  void Hide();
  int ShowModal();
  // Modal: sets the cancel result and lets the loop close; otherwise asks
  // OnCloseQuery and OnClose and hides or releases the form.
  void Close();
  bool CloseQuery();
  void Release();

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);

  TWinControl* ActiveControl() const { return activeControl_; }
  // nullptr takes the focus away from the control that has it (its exit runs
  // and a data-aware control writes its text to its field).
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control) { SetActiveControl(control); }
  // Moves the focus to the next (or previous) control in tab order.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
  void SelectFirst();

  bool CanFocus() const override { return true; }

  // A shortcut of the popup menus of `from` and its parents, then of the
  // form's menu: the item is clicked and true returned.
  bool IsShortCut(TControl* from, uint16_t shortcut);
  // Enter and Esc offered to the default and cancel buttons.
  bool DialogKey(TControl* from, uint16_t key);
  // An Alt+mnemonic offered to the shown controls in creation order.
  bool DialogChar(TChar ch) override;

  bool HandleQtEvent(QObject* watched, QEvent* event) override;

protected:
  // For descendants that hold datasets as members: runs OnDestroy and frees
  // the components while those members still exist (Free does it anyway).
  void FinishDestruction();
  // Modal loop, as the message loop of ShowModal does after each handler.
  void CheckModal();
  void CloseModal();

private:
  friend class TApplication;
  friend class TWinControl;
  friend class TControl;
  friend class ScriptedModals;
  friend class QtModalRunner;
  friend class TButton;
  void Activate();
  void Deactivate();
  void BeforeDestruction() override;
  void EndModal();
  bool destroyed_ = false;
  void ControlGone(TControl* control);
  void DoClose(TCloseAction& action);
  void RunEvent(const TNotifyEvent& event);

  void ApplyWindowState();
  TWindowState windowState_ = TWindowState::wsNormal;
  bool created_ = false;
  bool modal_ = false;
  bool active_ = false;
  bool modalEnded_ = false;
  bool closingModal_ = false;  // CloseModal is running
  int modalResult_ = 0;
  int loopDepth_ = -1;
  TForm* previousActive_ = nullptr;
  QEventLoop* loop_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focused_ = nullptr;  // the control whose enter step ran last
  void MoveFocus(TWinControl* to);
  unsigned focusGeneration_ = 0;
  bool moving_ = false;
  std::vector<TWinControl*> exiting_;
  void SyncQtFocus();
};

// Runs a form's modal loop; returns when the form's modal state ended.
class ModalRunner {
public:
  virtual ~ModalRunner() = default;
  virtual void Run(TForm& form) = 0;
};

// The installed runner; by default Qt's event loop (refused on the offscreen
// platform, where nothing would ever close the form).
ModalRunner& ModalForms();
void SetModalRunner(ModalRunner* runner);

// Test runner: each ShowModal takes the next step. The step's callback acts
// on the form as a user would (clicks, keys, typed text) and returns the
// modal result to close it with when the form is still open afterwards.
class ScriptedModals : public ModalRunner {
public:
  using Step = std::function<int(TForm& form)>;
  // `formName` checks which form is shown ("" accepts any).
  ScriptedModals& Expect(std::string formName, Step step);
  // A standing answer for `formName` whenever it is shown while the next
  // scripted step is for another form (or none is left): for a form that
  // opens on its own along a path the test is not about.
  ScriptedModals& Answer(std::string formName, Step step);
  // How many times `formName` was shown.
  size_t Count(const std::string& formName) const;
  void Run(TForm& form) override;
  size_t Pending() const { return steps_.size(); }
  const std::vector<std::string>& Shown() const { return shown_; }

private:
  struct Entry {
    std::string formName;
    Step step;
  };
  std::deque<Entry> steps_;
  std::vector<Entry> answers_;
  std::vector<std::string> shown_;
  void Finish(TForm& form, int result);
};

class ScopedModalRunner {
public:
  explicit ScopedModalRunner(ModalRunner& runner);
  ~ScopedModalRunner();
  ScopedModalRunner(const ScopedModalRunner&) = delete;
  ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
  ModalRunner* previous_;
};

}  // namespace orvex::ui
