// The library's life cycle from the host's side: load, DBSync with the
// hand-over, print exports, LibExit, unload; and again in a fresh process.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "core/data_module.h"
#include "core/erro/erro.h"
#include "platform/db/driver.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "core/exports/export_table.h"
#include "core/exports/library.h"
#include "forms/pesquisaglobal.h"
#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/ui/application.h"

namespace orvex {
namespace {

std::filesystem::path FreshFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("orvex_lifecycle_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

int Count(db::Connection& c, const std::string& sql) {
  db::BindList none;
  auto st = c.Prepare(sql);
  st->Execute(none);
  std::vector<db::Value> row;
  int n = st->Fetch(row) ? row[0].AsInteger() : -1;
  st->Close();
  return n;
}

orvex_connection Handle(const std::shared_ptr<db::embedded::EmbeddedConnection>& db) {
  return orvex_connection{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                          static_cast<db::Connection*>(db.get()), db->Options().path.c_str()};
}

// One whole cycle through the shared library, as the ERP runs it.
void RunCycle(const std::filesystem::path& folder) {
  auto database = host::OpenHostDatabase(folder / "erp.db", true);
  host::WriteHandOver(*database, {{"USER NAME", "ORVEX"}, {"LANGUAGE", "3"}});
  database->ExecuteDirect(
      "INSERT INTO ORVEX.ORVEX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*OUTRO', 'x', 9)");
  host::LoadedLibrary library(host::DefaultLibraryPath());
  const orvex_connection handle = Handle(database);
  library.DBSync(handle);
  // Every "*BDE*" row is consumed; the lower-case marker is not the marker.
  ASSERT_EQ(Count(*database, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION WHERE NAME LIKE '*BDE*%'"), 0);
  ASSERT_EQ(Count(*database, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION"), 1);

  host::StageLoading(*database, {9001});
  host::CertificateForm form(database);
  form.Print(library, "ex_impressao_certificado_sanitario_pravena", 321);
  ASSERT_FALSE(form.Pages().empty());
  // Marked through the host's form variable, committed by the host.
  ASSERT_EQ(Count(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 321 "
                             "AND TIPO_DOCUMENTO = 'C'"),
            3);
  library.LibExit();
}

TEST(HostLifecycle, ExportsCarryTheTableNames) {
  host::LoadedLibrary library(host::DefaultLibraryPath());
#define ORVEX_EXPECT_CORE(name, ordinal) EXPECT_NE(library.Symbol(#name), nullptr) << #name;
  ORVEX_CORE_EXPORTS(ORVEX_EXPECT_CORE)
#undef ORVEX_EXPECT_CORE
#define ORVEX_EXPECT_PRINT(name, ordinal, proc, form) EXPECT_NE(library.Symbol(#name), nullptr) << #name;
  ORVEX_PRINT_EXPORTS(ORVEX_EXPECT_PRINT)
#undef ORVEX_EXPECT_PRINT
  // Only the exports leave the library.
  EXPECT_EQ(library.Symbol("_ZN5orvex6DBSyncEm"), nullptr);
}

TEST(HostLifecycle, LoadUseUnloadAndAgainInAFreshProcess) {
  RunCycle(FreshFolder("first"));
  // The same cycle in a child process that starts from nothing.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RunCycle(FreshFolder("child"));
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HostLifecycle, PrintWithoutProductsAbortsAndMarksNothing) {
  const auto folder = FreshFolder("empty");
  auto database = host::OpenHostDatabase(folder / "erp.db", true);
  host::LoadedLibrary library(host::DefaultLibraryPath());
  const orvex_connection handle = Handle(database);
  library.DBSync(handle);
  host::StageLoading(*database, {});
  host::CertificateForm form(database);
  // The layout's refusal returns to the host's call; the host rolls back.
  EXPECT_ANY_THROW(form.Print(library, "ex_impressao_certificado_sanitario_pravena", 5));
  EXPECT_EQ(Count(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO IS NOT NULL"), 0);
  library.LibExit();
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
    if (LibraryStarted()) LibExit();
  }
  void Sync(std::vector<std::pair<std::string, std::string>> params) {
    host::WriteHandOver(*database_, params);
    const orvex_connection handle = Handle(database_);
    DBSync(reinterpret_cast<uintptr_t>(&handle));
  }
  std::filesystem::path folder_;
  std::shared_ptr<db::embedded::EmbeddedConnection> database_;
};

TEST_F(LifecycleInside, LanguageFromTheHandOver) {
  struct Case { std::vector<std::pair<std::string, std::string>> params; int language; };
  const Case cases[] = {
      {{{"LANGUAGE", "3"}}, 3},
      {{{"LANGUAGE", "x"}}, 1},
      {{}, 1},
      {{{"LANGUAGE", "2"}, {"SERVER NAME", "ORCL"}}, 2},
  };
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
  ui::Application().Dispatch(nullptr, [] {
    throw db::EDatabaseError("ORA-20001: Pedido sem itens\nORA-06512: at line 3", 20001);
  });
  EXPECT_EQ(modals.Pending(), 0u);
  // The database's translation of the raw message is what the user reads.
  EXPECT_EQ(shown, "Pedido sem itens");
  // A silent abort reaches nobody.
  ui::Application().Dispatch(nullptr, [] { throw EAbort(); });
  EXPECT_EQ(modals.Shown().size(), 1u);
}

TEST_F(LifecycleInside, LibExitClearsTheGlobalsAndFreesOpenForms) {
  Sync({{"LANGUAGE", "1"}});
  auto* stray = new ui::TForm(&ui::Application());  // a form the host left open
  (void)stray;
  const int before = ui::Application().ComponentCount();
  EXPECT_GE(before, 2);
  LibExit();
  EXPECT_EQ(DataModule_Library, nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(F_PesquisaGlobal5, nullptr);
  EXPECT_EQ(ui::Application().ComponentCount(), 0);
  EXPECT_FALSE(LibraryStarted());
  // The host's connection is still the host's.
  EXPECT_EQ(Count(*database_, "SELECT COUNT(*) FROM DUAL"), 1);
}

}  // namespace
}  // namespace orvex
