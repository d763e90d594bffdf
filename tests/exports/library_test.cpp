// The library's life cycle linked in: the hand-over, the globals, and the
// guard that keeps every exception of an export away from the host.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/data_module.h"
#include "forms/erro/erro.h"
#include "platform/db/driver.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "exports/library.h"
#include "orvex/exports.h"
#include "forms/pesquisaglobal.h"
#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/ui/application.h"

namespace orvex {
namespace {

using host::CountRows;

// Returns a path only; the folder is removed if present and not created here. The process id keeps
// two test runs at once from deleting each other's files, and the removal clears what an earlier
// process with the same id left.
std::filesystem::path FreshFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("orvex_lifecycle_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// Inside the library (linked in): the hand-over's language and the globals.
class LifecycleInside : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = FreshFolder("inside");
    database_ = host::OpenHostDatabase(folder_ / "erp.db", false);
    LibraryLoad();
  }
  void TearDown() override {
    // LibExit runs only when the library is still started, because a test may already have called
    // it in its own body.
    if (LibraryStarted()) LibExit();
  }
  // Plays the host's part: writes the hand-over first, then passes the address of the connection
  // structure as an integer. The order matters, as DBSync reads the parameters during the call.
  // The structure is a member, so its address stays valid for the whole test.
  void Sync(std::vector<std::pair<std::string, std::string>> params) {
    host::WriteHandOver(*database_, params);
    handle_ = host::ConnectionHandle(*database_);
    DBSync(reinterpret_cast<uintptr_t>(&handle_));
  }
  std::filesystem::path folder_;
  std::shared_ptr<db::embedded::EmbeddedConnection> database_;
  orvex_connection handle_{};
};

// Records every dialog and answers OK.
struct RecordedDialogs : ui::DialogService {
  int Show(const ui::DialogRequest& request) override {
    texts.push_back(request.text);
    return ui::IDOK;
  }
  std::vector<std::string> texts;
};

TEST_F(LifecycleInside, LanguageFromTheHandOver) {
  // A value that is not a number and a missing LANGUAGE both fall back to language 1.
  struct Case { std::vector<std::pair<std::string, std::string>> params; int language; };
  const Case cases[] = {
      {{{"LANGUAGE", "3"}}, 3},
      {{{"LANGUAGE", "x"}}, 1},
      {{}, 1},
      {{{"LANGUAGE", "2"}, {"SERVER NAME", "ORCL"}}, 2},
  };
  // The cases run against one started library, with no LibExit between them, so each hand-over
  // must replace the one before. The parameter count goes 1, 1, 0, 2; a list that was merged
  // instead would still hold a line in the third case.
  for (const auto& c : cases) {
    Sync(c.params);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language);
    // The whole list is the host's: no design-time line survives.
    EXPECT_EQ(DataModule_Library->Database1.Params().Count(), static_cast<int>(c.params.size()));
    EXPECT_TRUE(DataModule_Library->Database1.Connected());
  }
}

TEST_F(LifecycleInside, AnErrorLeavingAHandlerReachesTheErrorDialog) {
  Sync({{"LANGUAGE", "1"}});
  ui::ScriptedModals modals;
  std::string shown;
  modals.Expect("", [&](ui::TForm& form) {
    EXPECT_EQ(&form, static_cast<ui::TForm*>(F_Erro));
    shown = F_Erro->Memo1->Text();
    return ui::mrOk;
  });
  ui::ScopedModalRunner runner(modals);
  // The lambda's exception must stop inside Dispatch, which turns it into the modal form expected
  // above. Of the raw two-line text only "Pedido sem itens" is left: the ORA-20001 prefix and the
  // ORA-06512 line are both gone.
  ui::Application().Dispatch(nullptr, [] {
    throw db::EDatabaseError("ORA-20001: Pedido sem itens\nORA-06512: at line 3", 20001);
  });
  EXPECT_EQ(modals.Pending(), 0u);
  // The database's translation of the raw message is what the user reads.
  EXPECT_EQ(shown, "Pedido sem itens");
  // A silent abort reaches nobody.
  ui::Application().Dispatch(nullptr, [] { throw EAbort(); });
  // The count still stands at the one form from the first dispatch, so the abort opened none.
  EXPECT_EQ(modals.Shown().size(), 1u);
}

// The host's forms that survive LibExit: tests/host (through dlopen, where
// the library's classes are in an image of their own).
TEST_F(LifecycleInside, LibExitClearsTheGlobalsAndFreesTheLibrarysOpenForms) {
  Sync({{"LANGUAGE", "1"}});
  // Owned by the application object and not deleted here, so only LibExit can bring the component
  // count to zero.
  auto* open = new TF_PesquisaGlobal(&ui::Application());  // one of the library's, left open
  (void)open;
  const int before = ui::Application().ComponentCount();
  // Guards the zero checked after LibExit: it would prove little if nothing had been there to
  // free.
  EXPECT_GE(before, 7);
  LibExit();
  EXPECT_EQ(DataModule_Library, nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(F_PesquisaGlobal5, nullptr);
  EXPECT_EQ(ui::Application().ComponentCount(), 0);
  EXPECT_FALSE(LibraryStarted());
  // The host's connection is still the host's.
  EXPECT_EQ(CountRows(*database_, "SELECT COUNT(*) FROM DUAL"), 1);
}

TEST_F(LifecycleInside, ExportWorkEndsInAStatusWordNeverAnException) {
  struct Case {
    const char* what;
    std::function<void()> work;
    orvex_status status;
    const char* shown;  // nullptr: nothing shown
  };
  // Each row pairs what the work throws with the status returned and the text shown. The integer
  // 42 carries no message, so the user gets a fixed text instead, while the status is the same as
  // for an ordinary error.
  const Case cases[] = {
      {"done", [] {}, ORVEX_DONE, nullptr},
      {"silent abort", [] { throw EAbort(); }, ORVEX_ABORTED, nullptr},
      {"error", [] { throw Exception("Falhou a leitura."); }, ORVEX_FAILED, "Falhou a leitura."},
      {"foreign", [] { throw 42; }, ORVEX_FAILED, "Erro desconhecido."},
  };
  for (const auto& c : cases) {
    // A new recorder for each case, so that its list holds only that case's dialogs. Comparing the
    // whole list then also proves that an error is shown exactly once.
    RecordedDialogs dialogs;
    ui::ScopedDialogService scope(dialogs);
    EXPECT_EQ(RunExport("teste", c.work), c.status) << c.what;
    if (c.shown) {
      EXPECT_EQ(dialogs.texts, std::vector<std::string>{c.shown}) << c.what;
    } else {
      EXPECT_TRUE(dialogs.texts.empty()) << c.what;
    }
  }
}

TEST_F(LifecycleInside, WithNoDialogServiceTheErrorGoesToStandardError) {
  // The service is shared by the whole process, so the installed one is kept and put back before
  // the checks; later tests would otherwise run without it.
  ui::DialogService* installed = ui::CurrentDialogService();
  ui::SetDialogService(nullptr);
  ::testing::internal::CaptureStderr();
  const orvex_status status = RunExport("ex_teste", [] { throw Exception("Sem conexão"); });
  const std::string err = ::testing::internal::GetCapturedStderr();
  ui::SetDialogService(installed);
  EXPECT_EQ(status, ORVEX_FAILED);
  // The text carries the export's name in front of the message, which tells a reader of the log
  // which call failed.
  EXPECT_NE(err.find("ex_teste: Sem conexão"), std::string::npos) << err;
}

TEST_F(LifecycleInside, DBSyncRefusesWhatItDoesNotKnowAndTouchesNothing) {
  // Sets the state every refused call must leave alone: language 3 and an open connection.
  Sync({{"LANGUAGE", "3"}});
  ui::Application().OnException = nullptr;  // so that a change shows
  // A hand-over row the refused calls must not consume.
  host::WriteHandOver(*database_, {{"LANGUAGE", "2"}});
  const orvex_connection good = host::ConnectionHandle(*database_);
  struct Case {
    const char* what;
    orvex_connection c;
    bool null;
    const char* reason;
  };
  // Each copy differs from the good structure in one field only, so a refusal can be traced to
  // that field.
  orvex_connection kind = good, size = good, handle = good, bigger = good;
  kind.kind = 99;
  size.struct_size = 0;
  // A size above the known one is refused just like zero, so the check is not a mere minimum.
  bigger.struct_size = sizeof(orvex_connection) + 8;
  handle.handle = nullptr;
  const Case cases[] = {
      {"NULL", good, true, "não informada"},
      {"kind 99", kind, false, "tipo de conexão desconhecido (99)"},
      {"struct_size 0", size, false, "tamanho desconhecido (0 bytes"},
      {"struct_size of a later version", bigger, false, "tamanho desconhecido"},
      {"NULL handle", handle, false, "não tem handle"},
  };
  for (const auto& c : cases) {
    RecordedDialogs dialogs;
    ui::ScopedDialogService scope(dialogs);
    // The NULL case passes 0 in place of an address; its structure is a good one and is never
    // looked at.
    const uintptr_t arg = c.null ? 0 : reinterpret_cast<uintptr_t>(&c.c);
    EXPECT_EQ(::DBSync(0, arg, 0), ORVEX_FAILED) << c.what;
    ASSERT_EQ(dialogs.texts.size(), 1u) << c.what;
    EXPECT_NE(dialogs.texts[0].find("DBSync"), std::string::npos) << dialogs.texts[0];
    EXPECT_NE(dialogs.texts[0].find(c.reason), std::string::npos) << dialogs.texts[0];
    // The count of 1 is the waiting row with LANGUAGE 2. Had a refused call consumed it, the good
    // call at the end could not switch the language from 3 to 2.
    EXPECT_EQ(CountRows(*database_, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION"), 1) << c.what;
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3) << c.what;
    EXPECT_TRUE(DataModule_Library->Database1.Connected()) << c.what;
    EXPECT_FALSE(ui::Application().OnException) << c.what;
  }
  // The library is still usable: a good call takes the row.
  EXPECT_EQ(::DBSync(0, reinterpret_cast<uintptr_t>(&good), 0), ORVEX_DONE);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
}

TEST_F(LifecycleInside, APrintCallThatCannotReachAFormIsRefused) {
  host::StageLoading(*database_, {});
  void* none = nullptr;
  struct Case {
    const char* what;
    bool sync;
    void* argument;
    const char* reason;
  };
  // The export takes the address of the variable that holds the form pointer, not the form itself.
  // That gives two separate ways to be empty: no address at all, and an address whose variable
  // holds null.
  TF_CertificadoInspecao form;
  TF_CertificadoInspecao* variable = &form;
  // The order of the rows matters. The first needs a library that is not yet connected, and once a
  // later row has synced, the connection stays for the rest. Its argument is valid, so only the
  // missing DBSync can cause the refusal.
  const Case cases[] = {
      {"before DBSync", false, &variable, "DBSync"},
      {"NULL argument", true, nullptr, "endereço da variável"},
      {"empty variable", true, &none, "variável do formulário de certificado está vazia"},
  };
  for (const auto& c : cases) {
    if (c.sync && !LibraryConnected()) Sync({});
    RecordedDialogs dialogs;
    ui::ScopedDialogService scope(dialogs);
    EXPECT_EQ(::ex_impressao_certificado_sanitario_pravena(c.argument), ORVEX_FAILED) << c.what;
    ASSERT_EQ(dialogs.texts.size(), 1u) << c.what;
    EXPECT_NE(dialogs.texts[0].find("ex_impressao_certificado_sanitario_pravena: "), std::string::npos)
        << dialogs.texts[0];
    EXPECT_NE(dialogs.texts[0].find(c.reason), std::string::npos) << dialogs.texts[0];
  }
}

// Uses no fixture, because it must control the start itself and needs a process with no dialog
// service installed; the first assertion stops the test otherwise.
TEST(LibraryDialogs, TheStartInstallsAServiceOnlyWhereTheHostHasNone) {
  ASSERT_EQ(ui::CurrentDialogService(), nullptr);
  // Offscreen and nothing installed: standard error, withdrawn at LibExit.
  LibraryLoad();
  EXPECT_EQ(ui::CurrentDialogService(), &ui::StandardErrorDialogs());
  LibExit();
  EXPECT_EQ(ui::CurrentDialogService(), nullptr);
  // The host's own service stays, through the start and LibExit.
  ui::ScriptedDialogs hosts;
  ui::ScopedDialogService scope(hosts);
  LibraryLoad();
  EXPECT_EQ(ui::CurrentDialogService(), &hosts);
  LibExit();
  EXPECT_EQ(ui::CurrentDialogService(), &hosts);
}

}  // namespace
}  // namespace orvex
