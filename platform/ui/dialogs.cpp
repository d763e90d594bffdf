/*
 * Sends message boxes to whichever DialogService is installed. MessageBox, MessageDlg and
 * ShowMessage each pack their arguments into a DialogRequest and pass it to Dialogs(), which reads
 * one process-wide slot and falls back to a service that throws.
 */
#include "platform/ui/dialogs.h"

#include <cstdio>

#include "platform/base/exception.h"

namespace orvex::ui {

namespace {
class NoScreenDialogs : public DialogService {
public:
  int Show(const DialogRequest& request) override {
    throw Exception("Diálogo sem serviço de diálogos instalado: " + request.text);
  }
};

// Returns a reference, so callers both read and replace the pointer through it. The slot does not
// own the service: whoever installs one must keep it alive until it is replaced.
DialogService*& Slot() {
  static DialogService* service = nullptr;
  return service;
}
}  // namespace

DialogService& Dialogs() {
  static NoScreenDialogs fallback;
  return Slot() ? *Slot() : fallback;
}

void SetDialogService(DialogService* service) { Slot() = service; }

DialogService* CurrentDialogService() { return Slot(); }

int StderrDialogs::Show(const DialogRequest& request) {
  // The low four bits hold the button set, the icon lies above them: MB_OK with MB_ICONERROR is
  // 0x10 and passes, MB_YESNO with MB_ICONQUESTION is 0x24, leaves 4 and is refused.
  const bool onlyOk = request.kind == DialogKind::MessageBox ? (request.flags & 0xF) == MB_OK
                                                             : request.buttons == mbOK;
  if (!onlyOk) throw Exception("Pergunta sem tela para respondê-la: " + request.text);
  // Written by size: a text may hold a NUL.
  std::string line = request.caption + (request.caption.empty() ? "" : ": ") + request.text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return request.kind == DialogKind::MessageBox ? IDOK : mrOk;
}

StderrDialogs& StandardErrorDialogs() {
  static StderrDialogs service;
  return service;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  DialogRequest r;
  r.kind = DialogKind::MessageBox;
  r.text = text;
  r.caption = caption;
  r.flags = flags;
  return Dialogs().Show(r);
}

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
  DialogRequest r;
  r.kind = DialogKind::MessageDlg;
  r.text = text;
  r.type = type;
  r.buttons = buttons;
  return Dialogs().Show(r);
}

void ShowMessage(const std::string& text) {
  DialogRequest r;
  r.kind = DialogKind::ShowMessage;
  r.text = text;
  r.buttons = mbOK;
  Dialogs().Show(r);
}

ScriptedDialogs& ScriptedDialogs::Expect(std::string text, int answer) {
  queue_.push_back(Step{std::move(text), answer, nullptr});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectCall(std::function<int(const DialogRequest&)> handler) {
  queue_.push_back(Step{{}, 0, std::move(handler)});
  return *this;
}

int ScriptedDialogs::Show(const DialogRequest& request) {
  // Recorded before any check, so Shown() also holds a dialog that was unexpected or different.
  shown_.push_back(request);
  if (queue_.empty()) throw Exception("Diálogo inesperado: \"" + request.text + "\"");
  // The step leaves the queue before its handler runs, so a handler that opens another dialog uses
  // the next step.
  Step step = std::move(queue_.front());
  queue_.pop_front();
  if (step.handler) return step.handler(request);
  if (step.text != request.text)
    throw Exception("Diálogo diferente do esperado: \"" + request.text + "\" (esperado \"" +
                    step.text + "\")");
  return step.answer;
}

// Keeps the slot's pointer rather than Dialogs(), so "none installed" is restored as such. Nested
// scopes must end in reverse order.
ScopedDialogService::ScopedDialogService(DialogService& service) : previous_(Slot()) {
  Slot() = &service;
}

ScopedDialogService::~ScopedDialogService() { Slot() = previous_; }

}  // namespace orvex::ui
