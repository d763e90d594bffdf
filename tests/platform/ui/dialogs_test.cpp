// The standard-error dialog service, for a process with no screen and no
// script: a message is written out, a question is never answered for the user.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex::ui {
namespace {

TEST(StderrDialogs, AMessageIsWrittenOutAndAQuestionIsRefused) {
  EXPECT_FALSE(OnScreen());  // the tests run offscreen, display or not
  ScopedDialogService scope(StandardErrorDialogs());
  struct Case {
    const char* what;
    std::function<int()> show;
    int answer;  // -1: refused
    const char* written;
  };
  const Case cases[] = {
      {"MessageBox OK", [] { return MessageBox("Lote gravado.", "Orvex", MB_OK | MB_ICONINFORMATION); },
       IDOK, "Orvex: Lote gravado.\n"},
      {"ShowMessage", [] { ShowMessage("Não há produtos para imprimir!"); return mrOk; }, mrOk,
       "Não há produtos para imprimir!\n"},
      {"MessageDlg OK", [] { return MessageDlg("Aviso", MsgDlgType::Warning, mbOK); }, mrOk, "Aviso\n"},
      {"MessageBox yes/no", [] { return MessageBox("Excluir?", "Orvex", MB_YESNO); }, -1, ""},
      {"MessageDlg OK/cancel", [] { return MessageDlg("Gravar?", MsgDlgType::Confirmation, mbOKCancel); },
       -1, ""},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    int answer = -1;
    try {
      answer = c.show();
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("sem tela"), std::string::npos) << c.what;
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(written, c.written) << c.what;
  }
}

}  // namespace
}  // namespace orvex::ui
