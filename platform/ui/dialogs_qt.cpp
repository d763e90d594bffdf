/*
 * Turns a dialog request into a modal Qt message box and the user's answer into a result number.
 * Show picks caption, icon and buttons by the request's kind, decoding either a flag word or a
 * button set into a list of ButtonSpec entries. The QPushButtons made from that list are kept in
 * the same order, and this shared index is what leads from the clicked button back to its result.
 * InstallQtDialogs registers the one service object through which requests reach Show.
 */
#include "platform/ui/dialogs_qt.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_util.h"

namespace orvex::ui {

const char* MessageDlgCaption(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning: return "Advertência";
    case MsgDlgType::Error: return "Erro";
    case MsgDlgType::Information: return "Informação";
    case MsgDlgType::Confirmation: return "Confirmação";
    case MsgDlgType::Custom: break;
  }
  return "";
}

namespace {
struct ButtonSpec {
  const char* text;
  int result;
  QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> ButtonsOfFlags(unsigned flags) {
  // The low four bits choose the set. With the Win32 values, flags 0x124 give 4, MB_YESNO; a plain
  // 0 or an unlisted value falls to the single OK.
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      return {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancela", IDCANCEL, QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      // The order inside each list matters: the default-button index in the flags counts along it.
      return {{"&Anular", IDABORT, QMessageBox::RejectRole},
              {"&Repetir", IDRETRY, QMessageBox::AcceptRole},
              {"&Ignorar", IDIGNORE, QMessageBox::AcceptRole}};
    case MB_YESNOCANCEL:
      return {{"&Sim", IDYES, QMessageBox::YesRole},
              {"&Não", IDNO, QMessageBox::NoRole},
              {"Cancela", IDCANCEL, QMessageBox::RejectRole}};
    case MB_YESNO:
      return {{"&Sim", IDYES, QMessageBox::YesRole}, {"&Não", IDNO, QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
      return {{"&Repetir", IDRETRY, QMessageBox::AcceptRole},
              {"Cancela", IDCANCEL, QMessageBox::RejectRole}};
    default:
      return {{"OK", IDOK, QMessageBox::AcceptRole}};
  }
}

std::vector<ButtonSpec> ButtonsOfSet(MsgDlgButtons set) {
  std::vector<ButtonSpec> out;
  auto add = [&](MsgDlgButtons b, const char* t, int r, QMessageBox::ButtonRole role) {
    // Buttons come out in the order of the add calls below, whatever the order in which the set
    // was built.
    if (set & b) out.push_back({t, r, role});
  };
  add(mbYes, "&Sim", mrYes, QMessageBox::YesRole);
  add(mbNo, "&Não", mrNo, QMessageBox::NoRole);
  add(mbOK, "OK", mrOk, QMessageBox::AcceptRole);
  add(mbCancel, "Cancela", mrCancel, QMessageBox::RejectRole);
  add(mbAbort, "&Anular", mrAbort, QMessageBox::RejectRole);
  add(mbRetry, "&Repetir", mrRetry, QMessageBox::AcceptRole);
  add(mbIgnore, "&Ignorar", mrIgnore, QMessageBox::AcceptRole);
  add(mbAll, "&Todos", mrAll, QMessageBox::AcceptRole);
  add(mbNoToAll, "N&ão para todos", mrNoToAll, QMessageBox::NoRole);
  add(mbYesToAll, "Sim para t&odos", mrYesToAll, QMessageBox::YesRole);
  // Without any button Qt would supply one of its own, which Show could not match to a result.
  if (out.empty()) out.push_back({"OK", mrOk, QMessageBox::AcceptRole});
  return out;
}

QMessageBox::Icon IconOfFlags(unsigned flags) {
  // Bits 4 to 7 hold the icon: 0x124 gives 0x20, the question mark.
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::Icon IconOfType(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning: return QMessageBox::Warning;
    case MsgDlgType::Error: return QMessageBox::Critical;
    case MsgDlgType::Information: return QMessageBox::Information;
    case MsgDlgType::Confirmation: return QMessageBox::Question;
    case MsgDlgType::Custom: break;
  }
  return QMessageBox::NoIcon;
}

// A message text breaks its lines at CR, LF or CR LF; a NUL in it (from a
// typed text) is shown as its symbol, so that the rest is not lost.
QString MessageText(const std::string& text) {
  QString t = Q(text);
  t.replace(QChar(u'\0'), QChar(0x2400));
  // The pair goes before the lone CR; the other way round "a\r\nb" would show two line breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}
}  // namespace

int QtDialogService::Show(const DialogRequest& request) {
  // This comes first because both the platform name and the message box need a living application
  // object.
  EnsureQtApplication();
  // With no screen nobody could answer, and exec would block, so the text is raised as an error
  // instead.
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    throw Exception("Diálogo sem tela: \"" + request.text + "\"");
  QMessageBox box;
  std::vector<ButtonSpec> buttons;
  switch (request.kind) {
    case DialogKind::MessageBox:
      box.setWindowTitle(Q(request.caption));
      box.setIcon(IconOfFlags(request.flags));
      buttons = ButtonsOfFlags(request.flags);
      break;
    case DialogKind::MessageDlg:
      box.setWindowTitle(Q(MessageDlgCaption(request.type)));
      box.setIcon(IconOfType(request.type));
      buttons = ButtonsOfSet(request.buttons);
      break;
    case DialogKind::ShowMessage:
      box.setWindowTitle(Q(Application().Title));
      buttons = {{"OK", mrOk, QMessageBox::AcceptRole}};
      break;
  }
  box.setText(MessageText(request.text));
  std::vector<QPushButton*> made;
  for (const ButtonSpec& b : buttons) made.push_back(box.addButton(Q(b.text), b.role));
  size_t def = 0;
  // Bits 8 to 11 are the zero-based default: 0x124 gives 1, the second button. An index past the
  // list leaves the choice to Qt.
  if (request.kind == DialogKind::MessageBox) def = (request.flags >> 8) & 0xF;
  if (def < made.size()) box.setDefaultButton(made[def]);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] == clicked) return buttons[i].result;
  // Closed by the window's button: the cancel answer, as the system's box.
  for (const ButtonSpec& b : buttons)
    if (b.result == IDCANCEL) return IDCANCEL;
  // A lone button answers for itself, so a closed OK box gives OK's result; several buttons
  // without a cancel among them still give IDCANCEL.
  return buttons.size() == 1 ? buttons[0].result : IDCANCEL;
}

void InstallQtDialogs() {
  // Static, because the registry gets a bare pointer that must stay valid after this function
  // returns.
  static QtDialogService service;
  SetDialogService(&service);
}

}  // namespace orvex::ui
