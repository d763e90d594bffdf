// The library as the ERP host sees it: loaded with dlopen, bound by name,
// sharing the platform runtime with the host; load, DBSync with the
// hand-over, print exports, LibExit, unload, and the same in child processes
// that end in each way a host may end.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "exports/export_table.h"
#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/soap/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace orvex {
namespace {

using host::CountRows;

std::filesystem::path FreshFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("orvex_host_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// The defined symbols of a file: of its dynamic table, or of its whole
// symbol table.
std::set<std::string> DefinedSymbols(const std::filesystem::path& file, bool dynamic) {
  std::istringstream lines(Run(std::string("nm ") + (dynamic ? "-D " : "") + "--defined-only '" +
                               file.string() + "'"));
  std::set<std::string> names;
  std::string address, type, name;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    if (fields >> address >> type >> name) names.insert(name);
  }
  return names;
}

// One whole cycle through the shared library, as the ERP runs it.
void RunCycle(const std::filesystem::path& folder, bool libExit = true) {
  auto database = host::OpenHostDatabase(folder / "erp.db", true);
  host::WriteHandOver(*database, {{"USER NAME", "ORVEX"}, {"LANGUAGE", "3"}});
  database->ExecuteDirect(
      "INSERT INTO ORVEX.ORVEX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*OUTRO', 'x', 9)");
  host::LoadedLibrary library(host::DefaultLibraryPath());
  const orvex_connection handle = host::ConnectionHandle(*database);
  ASSERT_EQ(library.DBSync(handle), ORVEX_DONE);
  // Every "*BDE*" row is consumed; the lower-case marker is not the marker.
  ASSERT_EQ(CountRows(*database, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION WHERE NAME LIKE '*BDE*%'"), 0);
  ASSERT_EQ(CountRows(*database, "SELECT COUNT(*) FROM ORVEX.ORVEX_SESSION"), 1);

  host::StageLoading(*database, {9001});
  host::CertificateForm form(database);
  ASSERT_EQ(form.Print(library, "ex_impressao_certificado_sanitario_pravena", 321), ORVEX_DONE);
  ASSERT_FALSE(form.Pages().empty());
  // Marked through the host's form variable, committed by the host.
  ASSERT_EQ(CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = 321 "
                             "AND TIPO_DOCUMENTO = 'C'"),
            3);
  if (libExit) {
    ASSERT_EQ(library.LibExit(), ORVEX_DONE);
  }
}

TEST(HostLifecycle, TheDynamicSymbolsAreExactlyTheExportTable) {
  std::set<std::string> table;
#define ORVEX_ROW_CORE(name, ordinal) table.insert(#name);
#define ORVEX_ROW_PRINT(name, ordinal, proc, form) table.insert(#name);
  ORVEX_CORE_EXPORTS(ORVEX_ROW_CORE)
  ORVEX_PRINT_EXPORTS(ORVEX_ROW_PRINT)
#undef ORVEX_ROW_CORE
#undef ORVEX_ROW_PRINT
  // No template instance, no unique symbol, no version node: the table.
  EXPECT_EQ(DefinedSymbols(host::DefaultLibraryPath(), true), table);
}

TEST(HostLifecycle, ThePlugInCarriesNoCopyOfTheRuntime) {
  const auto runtime = std::filesystem::path(std::getenv("ORVEX_BINARY_DIR")) / "liborvex_runtime.so";
  const auto inRuntime = DefinedSymbols(runtime, true);
  const auto inPlugIn = DefinedSymbols(host::DefaultLibraryPath(), false);
  // The global state the host and the plug-in must share.
  for (const char* symbol : {"_ZN5orvex2ui11ApplicationEv", "_ZN5orvex2ui7DialogsEv",
                             "_ZN5orvex2ui16SetDialogServiceEPNS0_13DialogServiceE",
                             "_ZN5orvex17GetFormatSettingsEv", "_ZN5orvex2ui10ModalFormsEv"}) {
    EXPECT_TRUE(inRuntime.count(symbol)) << symbol;
    EXPECT_FALSE(inPlugIn.count(symbol)) << symbol;
  }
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

// As the demo's error path did: the host's Qt application goes with main,
// LibExit is never called, and the library is still loaded at the exit or
// (`unload`) closed after Qt has gone.
[[noreturn]] void EndWithoutLibExit(bool unload) {
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  auto qt = std::make_unique<QApplication>(argc, argv);
  auto database = host::OpenHostDatabase(FreshFolder("noexit") / "erp.db", true);
  auto* library = new host::LoadedLibrary(host::DefaultLibraryPath());
  const orvex_connection handle = host::ConnectionHandle(*database);
  if (library->DBSync(handle) != ORVEX_DONE) std::exit(3);
  qt.reset();
  if (unload) delete library;
  std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(HostLifecycle, AHostThatEndsQtAndExitsWithoutLibExitEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(EndWithoutLibExit(false), ::testing::ExitedWithCode(0), "") << "loaded at the exit";
  EXPECT_EXIT(EndWithoutLibExit(true), ::testing::ExitedWithCode(0), "") << "dlclose after Qt";
}

// After dlclose the image is gone: dlopen without loading finds nothing.
bool StillLoaded() {
  void* h = dlopen(host::DefaultLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// Whether the runtime still holds something the unloaded library registered.
bool RegistrationsLeft() {
  if (soap::InvRegistry().FindByName("ICargas") ||
      soap::RemClassRegistry().Entries().size() != soap::TRemotableTypeRegistry().Entries().size())
    return true;
  db::Database oracle("Data_Base");
  oracle.SetDriverName("ORACLE");
  try {
    oracle.Open();
  } catch (const std::exception& e) {
    return std::string(e.what()).find("no connector") == std::string::npos;
  }
  return true;
}

[[noreturn]] void UnloadAndLoadAgain(bool libExit) {
  const auto folder = FreshFolder(libExit ? "again" : "again_nolibexit");
  RunCycle(folder / "1", libExit);
  if (StillLoaded()) std::exit(4);
  if (RegistrationsLeft()) std::exit(6);
  RunCycle(folder / "2");
  if (StillLoaded()) std::exit(5);
  std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(HostLifecycle, DlcloseUnloadsWithOrWithoutLibExitAndTheLibraryLoadsAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(UnloadAndLoadAgain(true), ::testing::ExitedWithCode(0), "") << "with LibExit";
  EXPECT_EXIT(UnloadAndLoadAgain(false), ::testing::ExitedWithCode(0), "") << "without LibExit";
}

// A member missing from the host's form, through the built library: a print
// whose layout reads it stops with status 2 and the member's name in the error
// dialog, before anything is marked; a layout that does not read it prints.
// Records every message box and answers OK.
struct RecordedDialogs : ui::DialogService {
  int Show(const ui::DialogRequest& request) override {
    texts.push_back(request.text);
    return ui::IDOK;
  }
  std::vector<std::string> texts;
};

TEST(HostLifecycle, APrintNeedsOnlyTheFormMembersItsLayoutReads) {
  RecordedDialogs dialogs;
  ui::ScopedDialogService scope(dialogs);
  auto database = host::OpenHostDatabase(FreshFolder("members") / "erp.db", true);
  host::LoadedLibrary library(host::DefaultLibraryPath());
  const orvex_connection handle = host::ConnectionHandle(*database);
  ASSERT_EQ(library.DBSync(handle), ORVEX_DONE);
  host::StageLoading(*database, {9001});
  struct Case {
    const char* exportName;
    std::function<void(TF_CertificadoInspecao&)> unset;
    orvex_status status;
    const char* shown;  // nullptr: printed, no dialog
  };
  const Case cases[] = {
      // Belmira's origin never falls back to the typed SIF.
      {"ex_impressao_certificado_sanitario_belmira", [](TF_CertificadoInspecao& f) { f.EdtSIF = nullptr; },
       ORVEX_DONE, nullptr},
      {"ex_impressao_certificado_sanitario_pravena", [](TF_CertificadoInspecao& f) { f.EdtSIF = nullptr; },
       ORVEX_FAILED, "O formulário de impressão não tem EdtSIF"},
      {"ex_impressao_certificado_sanitario_pravena", [](TF_CertificadoInspecao& f) { f.Q_Empresa = nullptr; },
       ORVEX_FAILED, "O formulário de impressão não tem Q_Empresa"},
      {"ex_impressao_certificado_sanitario_corumel", [](TF_CertificadoInspecao& f) { f.Q_Relatorio = nullptr; },
       ORVEX_FAILED, "O formulário de impressão não tem Q_Relatorio"},
  };
  int document = 600;
  for (const Case& c : cases) {
    ++document;
    dialogs.texts.clear();
    const std::vector<std::string>& shown = dialogs.texts;
    host::CertificateForm form(database);
    c.unset(form.Form());
    EXPECT_EQ(form.Print(library, c.exportName, document), c.status) << c.exportName;
    const int marked = CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO = " +
                                                std::to_string(document));
    if (c.shown) {
      ASSERT_EQ(shown.size(), 1u) << c.exportName;
      EXPECT_NE(shown[0].find(c.shown), std::string::npos) << c.exportName << ": " << shown[0];
      EXPECT_EQ(marked, 0) << c.exportName;
    } else {
      EXPECT_TRUE(shown.empty()) << c.exportName << ": " << (shown.empty() ? "" : shown[0]);
      EXPECT_FALSE(form.Pages().empty()) << c.exportName;
      EXPECT_GT(marked, 0) << c.exportName;
    }
  }
  // Still usable: the whole form prints.
  host::CertificateForm whole(database);
  EXPECT_EQ(whole.Print(library, "ex_impressao_certificado_sanitario_pravena", 700), ORVEX_DONE);
  EXPECT_EQ(library.LibExit(), ORVEX_DONE);
}

// A form class of the host's own.
class HostOwnForm : public ui::TForm {
public:
  using ui::TForm::TForm;
  std::string ClassName() const override { return "THostOwnForm"; }
};

TEST(HostLifecycle, LibExitFreesTheLibrarysFormsAndLeavesTheHostsToTheHost) {
  auto database = host::OpenHostDatabase(FreshFolder("owned") / "erp.db", true);
  host::LoadedLibrary library(host::DefaultLibraryPath());
  ui::TApplication& app = ui::Application();
  // Owned by the host through the application object both share: one of the
  // runtime's classes, one of its own.
  auto* plain = new ui::TForm(&app);
  auto* own = new HostOwnForm(&app);
  plain->SetCaption("do host");
  const orvex_connection handle = host::ConnectionHandle(*database);
  ASSERT_EQ(library.DBSync(handle), ORVEX_DONE);
  ASSERT_GT(app.ComponentCount(), 2);  // the library's search dialogs, error dialog, data module
  ASSERT_EQ(library.LibExit(), ORVEX_DONE);
  ASSERT_EQ(app.ComponentCount(), 2);
  EXPECT_EQ(app.Components(0), plain);
  EXPECT_EQ(app.Components(1), own);
  EXPECT_EQ(plain->Caption(), "do host");
  // The host frees its own (AddressSanitizer: freed once).
  delete own;
  delete plain;
  EXPECT_EQ(app.ComponentCount(), 0);
  // And the library still answers a host that starts again.
  EXPECT_EQ(library.DBSync(handle), ORVEX_DONE);
  EXPECT_EQ(library.LibExit(), ORVEX_DONE);
}

TEST(HostLifecycle, TheHostsDialogServiceShowsTheRefusalAndNothingIsMarked) {
  // The host installs its service in the runtime before loading the library.
  ui::ScriptedDialogs hosts;
  hosts.Expect("Não há produtos para imprimir!");
  ui::ScopedDialogService scope(hosts);
  auto database = host::OpenHostDatabase(FreshFolder("empty") / "erp.db", true);
  host::LoadedLibrary library(host::DefaultLibraryPath());
  EXPECT_EQ(ui::CurrentDialogService(), &hosts);
  const orvex_connection handle = host::ConnectionHandle(*database);
  ASSERT_EQ(library.DBSync(handle), ORVEX_DONE);
  host::StageLoading(*database, {});
  host::CertificateForm form(database);
  EXPECT_EQ(form.Print(library, "ex_impressao_certificado_sanitario_pravena", 5), ORVEX_ABORTED);
  EXPECT_EQ(hosts.Pending(), 0u);
  EXPECT_EQ(hosts.Shown().size(), 1u);
  EXPECT_EQ(CountRows(*database, "SELECT COUNT(*) FROM ORVEX_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO IS NOT NULL"), 0);
  EXPECT_EQ(library.LibExit(), ORVEX_DONE);
  // The host's service is still the host's.
  EXPECT_EQ(ui::CurrentDialogService(), &hosts);
}

}  // namespace
}  // namespace orvex
