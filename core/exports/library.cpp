#include "core/exports/library.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "bankslips/registro/registro.h"
#include "transport/cargas.h"
#include "core/data_module.h"
#include "core/erro/erro.h"
#include "core/datamodule_connection.h"
#include "orvex/connection.h"
#include "forms/filtroglobal2.h"
#include "forms/listagem5.h"
#include "forms/login_embedded/login_embedded.h"
#include "forms/pesquisaglobal.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/odbc/odbc_connection.h"
#include "platform/db/odbc/odbc_connector.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"

namespace orvex {

namespace {

bool g_registered = false;
bool g_started = false;

// The module registrations, in the system's fixed order: the SOAP bindings
// (order approvals, outside services, transport cargo, transport fiscal),
// then the bank-slip tables and classes. Run before any export can be called.
void RunRegistrations() {
  if (g_registered) return;
  transport::RegisterCargas();
  bankslips::RegisterAll();
  // Connections the library opens of its own (login checks, REST module).
  db::odbc::RegisterOdbcConnector();
  db::embedded::RegisterEmbeddedConnector();
  db::plsql::RegisterEmbeddedBlockRunner();
  // The list base's filter button opens the criteria filter.
  RegistraFiltroGlobal2();
  // ... and its print button the grid listing.
  RegistraListagem();
  g_registered = true;
}

// The host's connection as the data layer's connection. The library never
// closes it: the holder's deleter does nothing.
std::shared_ptr<db::Connection> HostConnection(const orvex_connection& c) {
  switch (c.kind) {
    case ORVEX_CONNECTION_ODBC:
      return db::odbc::AdoptOdbcConnection(static_cast<SQLHDBC>(c.handle));
    case ORVEX_CONNECTION_EMBEDDED:
      return std::shared_ptr<db::Connection>(static_cast<db::Connection*>(c.handle),
                                             [](db::Connection*) {});
    default:
      throw Exception("Tipo de conexão desconhecido: " + std::to_string(c.kind));
  }
}

// The connections the library opens of its own go to the same database as
// the host's: "ORACLE" (Database1's driver) is served by the adopted kind.
void RouteOwnConnections(const orvex_connection& c) {
  if (c.kind == ORVEX_CONNECTION_ODBC) {
    db::Database::RegisterConnector("ORACLE", [](const db::Database& d) {
      if (!DataModule_Library) throw db::EDatabaseError("Database 'Database1' is not connected");
      return DataModule_Library->Database1.OpenAnotherConnection(d.Params());
    });
  } else if (c.kind == ORVEX_CONNECTION_EMBEDDED) {
    // A second connection to the same file, which proves the password
    // against the embedded users table.
    RegisterEmbeddedLoginCheck(c.database_path ? c.database_path : "");
  }
}

template <class T>
void FreeGlobal(T*& global) {
  T* instance = global;
  global = nullptr;
  delete instance;
}

}  // namespace

bool LibraryStarted() { return g_started; }

void StartRoutine() {
  ui::EnsureQtApplication();
  ui::TApplication& app = ui::Application();
  app.CreateForm(F_PesquisaGlobal);
  app.CreateForm(F_PesquisaGlobal2);
  app.CreateForm(F_PesquisaGlobal5);
  app.CreateForm(F_PesquisaGlobalXE);
  app.CreateForm(F_Erro);
  // A data module, not a form: owned by the application object all the same.
  DataModule_Library = new TDataModule_Library(&app);
  GetFormatSettings().ShortDateFormat = "dd/mm/yyyy";
  g_started = true;
}

void LibraryLoad() {
  RunRegistrations();
  StartRoutine();
}

void DBSync(uintptr_t handle) {
  // A host that loads the library again after LibExit may get the same
  // image back (the loader keeps it when it cannot be unloaded): start anew.
  RunRegistrations();
  if (!g_started) StartRoutine();
  const auto* c = reinterpret_cast<const orvex_connection*>(handle);
  if (!c) throw Exception("Conexão do host não informada");
  ui::EnsureQtApplication();
  ui::Application().OnException = [](ui::TObject* sender, const std::exception& e) {
    if (F_Erro) F_Erro->Translate(sender, e);
  };
  db::Database& database1 = DataModule_Library->Database1;
  database1.Close();
  database1.AdoptConnection(HostConnection(*c));
  RouteOwnConnections(*c);
  const int language = TrocaParametrosHost(database1);
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(language);
}

void LibExit() {
  ui::TApplication& app = ui::Application();
  // Nothing may reach what is being freed: first the handler, then the forms
  // still open (a modeless order list), which use the globals.
  app.OnException = nullptr;
  const std::vector<const ui::TComponent*> globals = {
      F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobalXE, F_Erro,
      DataModule_Library};
  for (int i = app.ComponentCount() - 1; i >= 0; --i) {
    ui::TComponent* c = app.Components(i);
    if (std::find(globals.begin(), globals.end(), c) == globals.end()) delete c;
  }
  // In creation order, each global cleared before its instance goes.
  FreeGlobal(F_PesquisaGlobal);
  FreeGlobal(F_PesquisaGlobal2);
  FreeGlobal(F_PesquisaGlobal5);
  FreeGlobal(F_PesquisaGlobalXE);
  FreeGlobal(F_Erro);
  FreeGlobal(DataModule_Library);
  g_started = false;
}

void LibraryUnload() {
  if (g_started) LibExit();
  bankslips::UnregisterAll();
  transport::FinalizeCargas();
}

}  // namespace orvex
