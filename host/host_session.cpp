#include "host/host_session.h"

#include <cstdlib>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "erp/erp_database.h"
#include "platform/base/exception.h"
#include "platform/db/plsql/embedded_runner.h"

namespace orvex::host {

std::shared_ptr<db::embedded::EmbeddedConnection> OpenHostDatabase(
    const std::filesystem::path& file, bool withSample) {
  std::filesystem::create_directories(file.parent_path());
  const bool fresh = !std::filesystem::exists(file);
  db::plsql::RegisterEmbeddedBlockRunner();
  db::embedded::EmbeddedOptions options;
  options.path = file.string();
  auto conn = erp::OpenErpDatabase(options);
  if (fresh && withSample) {
    conn->StartTransaction();
    try {
      erp::LoadSampleData(*conn);
      conn->Commit();
    } catch (...) {
      conn->Rollback();
      throw;
    }
  }
  return conn;
}

void WriteHandOver(db::Connection& connection,
                   const std::vector<std::pair<std::string, std::string>>& params) {
  int order = 1;
  for (const auto& [name, value] : params) {
    db::BindList binds = {{"NAME", db::Value("*BDE*" + name)},
                          {"C_VALUE", db::Value(value)},
                          {"N_VALUE", db::Value(order++)}};
    connection.ExecuteDirect(
        "INSERT INTO ORVEX.ORVEX_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
        binds);
  }
}

LoadedLibrary::LoadedLibrary(const std::filesystem::path& file) : file_(file.string()) {
#if defined(_WIN32)
  throw Exception("Carregar a biblioteca não está disponível nesta plataforma");
#else
  handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw Exception("Não foi possível carregar " + file_ + ": " + dlerror());
#endif
}

LoadedLibrary::~LoadedLibrary() {
#if !defined(_WIN32)
  if (handle_) dlclose(handle_);
#endif
}

void* LoadedLibrary::Symbol(const std::string& name) const {
#if defined(_WIN32)
  (void)name;
  return nullptr;
#else
  return dlsym(handle_, name.c_str());
#endif
}

void LoadedLibrary::DBSync(const orvex_connection& connection) const {
  auto f = Function<orvex_DBSync>("DBSync");
  if (!f) throw Exception(file_ + " não exporta DBSync");
  f(0, reinterpret_cast<uintptr_t>(&connection), 0);
}

void LoadedLibrary::LibExit() const {
  auto f = Function<orvex_LibExit>("LibExit");
  if (!f) throw Exception(file_ + " não exporta LibExit");
  f();
}

std::filesystem::path DefaultLibraryPath() {
  if (const char* env = std::getenv("ORVEX_LIBRARY"); env && *env) return env;
  return ORVEX_DEFAULT_LIBRARY;
}

std::filesystem::path DemoDataFolder() {
  if (const char* env = std::getenv("ORVEX_DEMO_DATA"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "orvex-demo";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "orvex-demo";
  return std::filesystem::current_path() / "orvex-demo";
}

}  // namespace orvex::host
