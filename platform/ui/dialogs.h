#pragma once
// Message boxes go through one replaceable service: the Qt one on screen,
// a scripted one in tests (expected text and answer, in order).
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace orvex::ui {

// Application.MessageBox flags and answers (the Windows values the ERP's code uses).
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2,
                   MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONHAND = 0x10,
                   MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// MessageDlg kinds, buttons and modal results.
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3,
                        mbAbort = 1u << 4, mbRetry = 1u << 5, mbIgnore = 1u << 6,
                        mbAll = 1u << 7, mbNoToAll = 1u << 8, mbYesToAll = 1u << 9,
                        mbHelp = 1u << 10;
constexpr MsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                        mbOKCancel = mbOK | mbCancel;
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
              mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum class DialogKind { MessageBox, MessageDlg, ShowMessage };

struct DialogRequest {
  DialogKind kind = DialogKind::MessageBox;
  std::string text;
  std::string caption;             // MessageBox only
  unsigned flags = 0;              // MessageBox only
  MsgDlgType type = MsgDlgType::Information;  // MessageDlg only
  MsgDlgButtons buttons = mbOK;    // MessageDlg only
};

class DialogService {
public:
  virtual ~DialogService() = default;
  // Shows the dialog and returns the button pressed (IDxx / mrXx values).
  virtual int Show(const DialogRequest& request) = 0;
};

// The active service. Without one installed, a dialog is an error: code that
// runs without a screen must not silently take an answer.
DialogService& Dialogs();
void SetDialogService(DialogService* service);  // nullptr uninstalls
// The installed service, or nullptr when none is.
DialogService* CurrentDialogService();

// Where there is no screen and nobody scripts the dialogs: a message that
// only needs acknowledging is written to standard error; a question has
// nobody to answer it and is refused (an Exception), never answered for the
// user.
class StderrDialogs : public DialogService {
public:
  int Show(const DialogRequest& request) override;
};
StderrDialogs& StandardErrorDialogs();

int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);
void ShowMessage(const std::string& text);

// Test double: answers dialogs from a queue of expectations, in order, and
// records every dialog shown.
class ScriptedDialogs : public DialogService {
public:
  // The next dialog must show exactly `text`; it is answered with `answer`.
  ScriptedDialogs& Expect(std::string text, int answer = IDOK);
  // The next dialog is answered by a callback (to check caption, flags...).
  ScriptedDialogs& ExpectCall(std::function<int(const DialogRequest&)> handler);
  int Show(const DialogRequest& request) override;

  const std::vector<DialogRequest>& Shown() const { return shown_; }
  size_t Pending() const { return queue_.size(); }

private:
  struct Step {
    std::string text;
    int answer = IDOK;
    std::function<int(const DialogRequest&)> handler;
  };
  std::deque<Step> queue_;
  std::vector<DialogRequest> shown_;
};

// Installs a service for a scope and restores the previous one.
class ScopedDialogService {
public:
  explicit ScopedDialogService(DialogService& service);
  ~ScopedDialogService();
  ScopedDialogService(const ScopedDialogService&) = delete;
  ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
  DialogService* previous_;
};

}  // namespace orvex::ui
