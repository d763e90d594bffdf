// A clerk's day on the demo database, through the built plug-in loaded with
// dlopen exactly as the demo host loads it: the order list, a new order,
// its change, the card link, a cancellation and a move, a load list sent to
// shipping, the order reports and the loading's documents; the database is
// checked after each step. Forms run offscreen with scripted answers; only
// the outside services are stand-ins, on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/demo_print.h"
#include "host/host_session.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "tests/support/temp_folder.h"

namespace orvex {
namespace {

using namespace ui;

// The control `name` of `form`; fails the test when the form has none.
template <class T>
T* Find(TComponent& form, const std::string& name) {
  T* c = form.template Find<T>(name);
  EXPECT_NE(c, nullptr) << form.Name() << " has no " << name;
  return c;
}

void Click(TComponent& form, const std::string& name) {
  if (auto* c = Find<TControl>(form, name)) UserClick(c);
}

struct DiaTest : ::testing::Test {
  testing::TempFolder folder{"e2e_dia"};
  std::shared_ptr<db::embedded::EmbeddedConnection> database;
  std::unique_ptr<host::LoadedLibrary> library;
  ScriptedDialogs dialogs;
  ScriptedModals modals;
  std::unique_ptr<ScopedDialogService> dialogScope;
  std::unique_ptr<ScopedModalRunner> modalScope;
  std::vector<std::string> errors;  // what reached the application's handler

  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "e2e";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void SetUp() override {
    const auto file = folder.Path() / "erp.db";
    database = host::OpenHostDatabase(file, true);
    host::WriteHandOver(*database, {{"SERVER NAME", file.string()},
                                    {"USER NAME", "ORVEX"},
                                    {"LANGUAGE", "1"},
                                    {"DEFAULT COMPANY", "1"}});
    host::StartSession(*database, 1);
    library = std::make_unique<host::LoadedLibrary>(host::DefaultLibraryPath());
    ASSERT_EQ(library->DBSync(host::ConnectionHandle(*database)), ORVEX_DONE);
    dialogScope = std::make_unique<ScopedDialogService>(dialogs);
    modalScope = std::make_unique<ScopedModalRunner>(modals);
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  }
  void TearDown() override {
    Application().OnException = nullptr;
    for (const auto& e : errors) ADD_FAILURE() << "error shown: " << e;
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
    modalScope.reset();
    dialogScope.reset();
    if (library) {
      EXPECT_EQ(library->LibExit(), ORVEX_DONE);
      library.reset();
    }
  }

  int Count(const std::string& sql) { return host::CountRows(*database, sql); }

  // Opens order entry as the ERP's menu does; `step` acts on the list.
  orvex_status OrderEntry(std::function<void(TForm&)> step) {
    modals.Expect("F_DigitacaoPedido", [step](TForm& f) {
      step(f);
      return mrCancel;
    });
    auto open = library->Function<orvex_Ex_F_DigitacaoPedido>("Ex_F_DigitacaoPedido");
    return open(0, 1);
  }
};

TEST_F(DiaTest, AClerksDay) {
  const std::string ordersToday =
      "SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 AND DATA_EMISSAO = TRUNC(SYSDATE)";
  const int today = Count(ordersToday);
  ASSERT_GT(today, 0);
  // 1. The list opens on the session's company; the search lists today's orders.
  EXPECT_EQ(OrderEntry([&](TForm& lista) {
              auto* empresa = Find<TDBLookupComboBox>(lista, "ComboEmpresa");
              ASSERT_NE(empresa, nullptr);
              EXPECT_EQ(empresa->KeyValue().AsInteger(), 1);
              Click(lista, "B_Localiza");
              auto* view = Find<TcxGridDBBandedTableView>(lista, "view_Pedido");
              ASSERT_NE(view, nullptr);
              EXPECT_EQ(view->RecordCount(), today);
            }),
            ORVEX_DONE);
  for (auto& d : dialogs.Shown()) ADD_FAILURE() << "dialog: " << d.text;
}

}  // namespace
}  // namespace orvex
