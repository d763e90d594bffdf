#pragma once
// The library's application object: it owns the forms it creates, runs every
// event handler that comes from the user through one dispatch (an exception
// that leaves a handler goes to the installed exception handler; the silent
// EAbort is dropped), frees released forms once their handlers are done, and
// keeps the active form and the screen cursor.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/control.h"

namespace orvex::ui {

class TForm;

using TExceptionEvent = std::function<void(TObject* sender, const std::exception& e)>;

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  std::string ClassName() const override { return "TApplication"; }

  // Installed exception handler (the error dialog); none: ShowException.
  TExceptionEvent OnException;
  // Routes the current exception (call inside a catch block) as the message
  // loop does: EAbort is dropped, the rest reaches OnException.
  void HandleException(TObject* sender);
  void HandleException(TObject* sender, std::exception_ptr error);
  // The default presentation: a message box with the message.
  void ShowException(const std::exception& e);

  // Runs one event handler as the message loop does.
  void Dispatch(TObject* sender, const std::function<void()>& handler);
  int DispatchDepth() const { return depth_; }

  // Creates a form owned by the application into its global (the global is
  // set before the form's OnCreate runs).
  template <class T, class... Args>
  T* CreateForm(T*& reference, Args&&... args);

  // Frees the form once the handler that is running has finished (at once
  // when no handler runs).
  void Release(TForm* form);
  // Lets pending work run: released forms are freed, Qt delivers its posted
  // events.
  void ProcessMessages();

  TForm* ActiveForm() const { return activeForm_; }
  std::string Title = "Orvex";

  // Frees every form the application owns (unload).
  void FreeForms();

private:
  friend class TForm;
  void FlushReleased();
  void SetActiveForm(TForm* form) { activeForm_ = form; }
  void FormGone(TForm* form);
  int depth_ = 0;
  std::vector<TForm*> released_;
  std::vector<TForm*> forms_;  // every live form, to drop dangling references
  TForm* activeForm_ = nullptr;
};

TApplication& Application();

// The Qt application the widgets need; created on first use (offscreen when
// no display is configured).
void EnsureQtApplication();
// Whether windows reach a screen: false without a display and on the
// offscreen platform (which a display in the environment does not change).
bool OnScreen();

// The screen cursor (hourglass while a sort runs, and so on).
class TScreen {
public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

private:
  TCursor cursor_ = TCursor::crDefault;
};
TScreen& Screen();

// System beep; counted so that tests can see a refused key.
void Beep();
int BeepCount();

// Forms are made through here so that OnCreate runs after the whole
// definition (every constructor) is built.
template <class T, class... Args>
T* NewForm(TComponent* owner, Args&&... args);

}  // namespace orvex::ui

#include "platform/ui/form.h"

namespace orvex::ui {

template <class T, class... Args>
T* NewForm(TComponent* owner, Args&&... args) {
  T* form = new T(owner, std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

template <class T, class... Args>
T* TApplication::CreateForm(T*& reference, Args&&... args) {
  T* form = new T(this, std::forward<Args>(args)...);
  reference = form;
  try {
    form->AfterConstruction();
  } catch (...) {
    reference = nullptr;
    delete form;
    throw;
  }
  return form;
}

}  // namespace orvex::ui
