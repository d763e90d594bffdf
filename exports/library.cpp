#include "exports/library.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <string>
#include <typeinfo>

#include "approvals/cep/ws_cep_contracts.h"
#include "approvals/corte/registro_corte.h"
#include "approvals/liberacao/u_liberacaopreco.h"
#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"
#include "bankslips/registro/registro.h"
#include "integrations/soap/bindings.h"
#include "transport/cargas.h"
#include "transport/fiscal.h"
#include "core/data_module.h"
#include "forms/erro/erro.h"
#include "core/datamodule_connection.h"
#include "orvex/connection.h"
#include "forms/filtroglobal2.h"
#include "forms/listagem5.h"
#include "forms/login_embedded/login_embedded.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedidoconsultasaldo.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/platform_os.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/odbc/odbc_connection.h"
#include "platform/db/odbc/odbc_connector.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/soap/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogs_qt.h"

namespace orvex {

namespace {

bool g_registered = false;
bool g_started = false;
bool g_connected = false;
// The dialog service the start routine installed (none when the host had
// one of its own); withdrawn at LibExit and unload.
ui::DialogService* g_ourDialogs = nullptr;

// The module registrations, in the system's fixed order: the SOAP bindings
// (order approvals, outside services, transport cargo, transport fiscal),
// then the bank-slip tables and classes. Run before any export can be called.
void RunRegistrations() {
  if (g_registered) return;
  WS_CEP::RegisterWS_CEP();
  integrations::WSIntegracaoRavex::RegisterWSIntegracaoRavex();
  integrations::WSIntegracaoSafeTrace::RegisterWSIntegracaoSafeTrace();
  integrations::InvoiceCareServices1::RegisterInvoiceCareServices1();
  integrations::U_RoterizacaoVisilogWS::RegisterU_RoterizacaoVisilogWS();
  integrations::WS_PamCard::RegisterWS_PamCard();
  integrations::WS_MDE::RegisterWS_MDE();
  integrations::U_AverbacaoSeguroATM::RegisterU_AverbacaoSeguroATM();
  integrations::ApisulLogProd::RegisterApisulLogProd();
  integrations::ApisulLog::RegisterApisulLog();
  transport::RegisterCargas();
  transport::nfe::RegisterNFe();
  transport::cte::RegisterCTe();
  transport::mdfe::RegisterMDFe();
  bankslips::RegisterAll();
  // Connections the library opens of its own (login checks, REST module).
  db::odbc::RegisterOdbcConnector();
  db::embedded::RegisterEmbeddedConnector();
  db::plsql::RegisterEmbeddedBlockRunner();
  // The list base's filter button opens the criteria filter.
  RegistraFiltroGlobal2();
  // ... and its print button the grid listing.
  RegistraListagem();
  // The order list's "&Gerar Romaneio" opens the load-list form.
  RegistraRomaneio();
  RegistraCorte();
  // The order detail's "Liberar Preço de Venda" drives the release list.
  RegistraLiberacaoPrecoPedido();
  // The order list's "Est&oque" opens the availability consult.
  RegistraConsultaSaldo();
  g_registered = true;
}

// What DBSync is given, checked before anything is touched: a struct of
// another version or kind, or no handle, is refused with its reason.
const orvex_connection& CheckedConnection(uintptr_t handle) {
  const auto* c = reinterpret_cast<const orvex_connection*>(handle);
  if (!c)
    throw Exception("DBSync: conexão do host não informada (o segundo argumento deve ser o "
                    "endereço de um orvex_connection).");
  if (c->struct_size != sizeof(orvex_connection))
    throw Exception("DBSync: estrutura de conexão de tamanho desconhecido (" +
                    std::to_string(c->struct_size) + " bytes; esta biblioteca conhece " +
                    std::to_string(sizeof(orvex_connection)) + ").");
  if (c->kind != ORVEX_CONNECTION_ODBC && c->kind != ORVEX_CONNECTION_EMBEDDED)
    throw Exception("DBSync: tipo de conexão desconhecido (" + std::to_string(c->kind) + ").");
  if (!c->handle) throw Exception("DBSync: a conexão do host não tem handle.");
  return *c;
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
      throw Exception("DBSync: tipo de conexão desconhecido (" + std::to_string(c.kind) + ").");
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

// Messages need a service: on screen the Qt one; without a screen standard
// error. A service the host installed (its own, or a test's script) stays.
void InstallDialogs() {
  if (ui::CurrentDialogService()) return;
  if (ui::OnScreen()) {
    ui::InstallQtDialogs();
  } else {
    ui::SetDialogService(&ui::StandardErrorDialogs());
  }
  g_ourDialogs = ui::CurrentDialogService();
}

void WithdrawDialogs() {
  if (g_ourDialogs && ui::CurrentDialogService() == g_ourDialogs) ui::SetDialogService(nullptr);
  g_ourDialogs = nullptr;
}

// What the library put into the shared runtime that points into its own code.
void WithdrawRegistrations() {
  db::Database::RegisterConnector("ORACLE", nullptr);
  soap::InvRegistry().Clear();
  soap::RemClassRegistry().Clear();
  bankslips::UnregisterAll();
  WS_CEP::FinalizeWS_CEP();
  integrations::WSIntegracaoRavex::FinalizeWSIntegracaoRavex();
  integrations::WSIntegracaoSafeTrace::FinalizeWSIntegracaoSafeTrace();
  integrations::InvoiceCareServices1::FinalizeInvoiceCareServices1();
  integrations::U_RoterizacaoVisilogWS::FinalizeU_RoterizacaoVisilogWS();
  integrations::WS_PamCard::FinalizeWS_PamCard();
  integrations::WS_MDE::FinalizeWS_MDE();
  integrations::U_AverbacaoSeguroATM::FinalizeU_AverbacaoSeguroATM();
  integrations::ApisulLogProd::FinalizeApisulLogProd();
  integrations::ApisulLog::FinalizeApisulLog();
  transport::FinalizeCargas();
  transport::nfe::FinalizeNFe();
  transport::cte::FinalizeCTe();
  transport::mdfe::FinalizeMDFe();
  g_registered = false;
}

// Whether the component's class is one of this library's (its type lives
// in this library's image, not in the host's or the runtime's).
bool OfThisLibrary(const ui::TComponent& c) {
  static const char kHere = 0;
  const void* self = ModuleOf(&kHere);
  return self && ModuleOf(&typeid(c)) == self;
}

bool OwnedByApplication(const ui::TApplication& app, const ui::TComponent* c) {
  for (int i = 0; i < app.ComponentCount(); ++i)
    if (app.Components(i) == c) return true;
  return false;
}

std::string What(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Erro desconhecido";
  }
}

}  // namespace

bool LibraryStarted() { return g_started; }
bool LibraryConnected() { return g_connected; }

orvex_status RunExport(const char* exportName, const std::function<void()>& work) {
  try {
    work();
    return ORVEX_DONE;
  } catch (const EAbort&) {
    // Silent by definition: its message was shown before it was raised.
    return ORVEX_ABORTED;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    try {
      if (ui::CurrentDialogService()) {
        ui::Application().HandleException(nullptr, error);
        return ORVEX_FAILED;
      }
    } catch (...) {
      // Reporting failed as well: standard error is all that is left.
    }
    std::fprintf(stderr, "orvex_vendas: %s: %s\n", exportName, What(error).c_str());
    std::fflush(stderr);
    return ORVEX_FAILED;
  }
}

void CheckPrintCall(const char* exportName, void* formVariable) {
  const std::string name = exportName;
  if (!g_connected)
    throw Exception(name + ": a biblioteca ainda não recebeu a conexão do host (DBSync).");
  if (!formVariable)
    throw Exception(name + ": endereço da variável do formulário de certificado não informado.");
  if (!*static_cast<void**>(formVariable))
    throw Exception(name + ": a variável do formulário de certificado está vazia.");
}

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
  InstallDialogs();
  g_started = true;
}

void LibraryLoad() {
  RunRegistrations();
  StartRoutine();
}

void DBSync(uintptr_t handle) {
  const orvex_connection& c = CheckedConnection(handle);
  // A host that calls DBSync again after LibExit, without unloading: start
  // anew.
  RunRegistrations();
  if (!g_started) StartRoutine();
  ui::EnsureQtApplication();
  ui::Application().OnException = [](ui::TObject* sender, const std::exception& e) {
    if (F_Erro) F_Erro->Translate(sender, e);
  };
  db::Database& database1 = DataModule_Library->Database1;
  database1.Close();
  database1.AdoptConnection(HostConnection(c));
  g_connected = true;
  RouteOwnConnections(c);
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
  // The application object is the host's too: of what it owns, only the
  // components of this library's own classes are ours; the host frees its
  // forms itself.
  std::vector<ui::TComponent*> ours;
  for (int i = app.ComponentCount() - 1; i >= 0; --i) {
    ui::TComponent* c = app.Components(i);
    if (std::find(globals.begin(), globals.end(), c) == globals.end() && OfThisLibrary(*c)) ours.push_back(c);
  }
  for (ui::TComponent* c : ours) {
    // A form freed before may have taken another with it.
    if (OwnedByApplication(app, c)) delete c;
  }
  // In creation order, each global cleared before its instance goes.
  FreeGlobal(F_PesquisaGlobal);
  FreeGlobal(F_PesquisaGlobal2);
  FreeGlobal(F_PesquisaGlobal5);
  FreeGlobal(F_PesquisaGlobalXE);
  FreeGlobal(F_Erro);
  FreeGlobal(DataModule_Library);
  WithdrawDialogs();
  g_started = false;
  g_connected = false;
}

void LibraryUnload(bool processExit) {
  // At the end of the process every static object may already be gone, Qt's
  // and the runtime's included: what is left goes with the process.
  if (processExit) return;
  if (g_started) {
    if (QCoreApplication::instance()) {
      LibExit();
    } else {
      // The host ended Qt before unloading without LibExit: the widgets can
      // no longer be freed; drop them rather than touch them.
      ui::Application().OnException = nullptr;
      F_PesquisaGlobal = nullptr;
      F_PesquisaGlobal2 = nullptr;
      F_PesquisaGlobal5 = nullptr;
      F_PesquisaGlobalXE = nullptr;
      F_Erro = nullptr;
      DataModule_Library = nullptr;
      WithdrawDialogs();
      g_started = false;
      g_connected = false;
    }
  }
  WithdrawRegistrations();
}

}  // namespace orvex
