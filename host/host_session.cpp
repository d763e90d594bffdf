/*
 * Builds or opens the embedded ERP database, prepares its session, and loads and calls the
 * library. OpenHostDatabase comes first: it registers the block runner and returns the connection
 * that the other database functions take. WriteHandOver and StartSession write to that connection,
 * and ConnectionHandle wraps it for LoadedLibrary::DBSync. LoadedLibrary holds the loader's handle
 * and looks exports up by name at each call. Nothing here calls LibExit by itself; the caller must
 * do so before the LoadedLibrary is destroyed.
 */
#include "host/host_session.h"

#include <cstdlib>
#include <random>
#include <string>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "erp/erp_database.h"
#include "platform/base/exception.h"
#include "platform/db/plsql/embedded_runner.h"

namespace orvex::host {

namespace {

// The database file and the files beside it that belong to it (its schemas,
// its write-ahead logs): "erp.db", "erp.db-wal", "erp.ORVEX_VEN.db", ...
bool BelongsTo(const std::filesystem::path& entry, const std::filesystem::path& file) {
  const std::string name = entry.filename().string();
  // The dot is part of the comparison: for "erp.db" the stem is "erp.", which keeps a neighbour
  // such as "erp2.db" out.
  const std::string stem = file.stem().string() + ".";
  return name.compare(0, stem.size(), stem) == 0;
}

// Builds the database in a folder of its own and moves it into place only
// when it is complete, the main file last: an interrupted build leaves no
// database that looks whole, and the next run builds it again.
void BuildDatabase(const std::filesystem::path& file, bool withSample) {
  namespace fs = std::filesystem;
  const fs::path folder = file.parent_path();
  // The work folder sits beside the final file, so the renames below stay within one folder tree.
  // Folders with the same prefix are leftovers of interrupted builds and are removed first.
  const std::string prefix = ".construcao-" + file.stem().string() + "-";
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().compare(0, prefix.size(), prefix) == 0)
      fs::remove_all(entry.path());
  const fs::path work = folder / (prefix + std::to_string(std::random_device{}()));
  fs::create_directories(work);
  {
    db::embedded::EmbeddedOptions options;
    options.path = (work / file.filename()).string();
    auto conn = erp::OpenErpDatabase(options);
    if (withSample) {
      // The sample goes in as one transaction. On an error the exception leaves before the renames
      // below, so the final place is untouched and the next build sweeps the work folder.
      conn->StartTransaction();
      try {
        erp::LoadSampleData(*conn);
        conn->Commit();
      } catch (...) {
        conn->Rollback();
        throw;
      }
    }
  }  // closed: its logs are written back
  // What an interrupted run of an older build may have left.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && BelongsTo(entry.path(), file)) fs::remove(entry.path());
  // If the run stops between these renames and the last one, the side files are there but the main
  // file is not; OpenHostDatabase then builds again and the loop above removes them.
  for (const auto& entry : fs::directory_iterator(work))
    if (entry.path().filename() != file.filename()) fs::rename(entry.path(), folder / entry.path().filename());
  fs::rename(work / file.filename(), file);
  fs::remove_all(work);
}

}  // namespace

std::shared_ptr<db::embedded::EmbeddedConnection> OpenHostDatabase(
    const std::filesystem::path& file, bool withSample) {
  std::filesystem::create_directories(file.parent_path());
  db::plsql::RegisterEmbeddedBlockRunner();
  std::error_code ec;
  // file_size reports an error as the largest value, which is above 0, so ec must be tested too,
  // and after the call. An empty file counts as incomplete and is rebuilt.
  const bool complete = std::filesystem::exists(file) && std::filesystem::file_size(file, ec) > 0 && !ec;
  // withSample matters only here: an existing database is opened as it is.
  if (!complete) BuildDatabase(file, withSample);
  db::embedded::EmbeddedOptions options;
  options.path = file.string();
  return erp::OpenErpDatabase(options);
}

int CountRows(db::Connection& connection, const std::string& sql) {
  db::BindList none;
  auto st = connection.Prepare(sql);
  st->Execute(none);
  std::vector<db::Value> row;
  const int n = st->Fetch(row) ? row[0].AsInteger() : -1;
  st->Close();
  return n;
}

orvex_connection ConnectionHandle(const db::embedded::EmbeddedConnection& connection) {
  // The pointer becomes a db::Connection* before it turns into void*, because that is the type the
  // receiver must cast back to.
  return orvex_connection{sizeof(orvex_connection), ORVEX_CONNECTION_EMBEDDED,
                          const_cast<db::Connection*>(static_cast<const db::Connection*>(&connection)),
                          connection.Options().path.c_str()};
}

void WriteHandOver(db::Connection& connection,
                   const std::vector<std::pair<std::string, std::string>>& params) {
  // N_VALUE numbers the rows from 1 in the order given: with four parameters, the first gets 1 and
  // the last 4.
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

void StartSession(db::Connection& connection, int company) {
  db::BindList none;
  connection.ExecuteDirect("BEGIN ORVEX.SET_NLS_PARAMETERS; END;", none);
  db::BindList binds = {{"empresa", db::Value(company)}};
  connection.ExecuteDirect("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;", binds);
}

LoadedLibrary::LoadedLibrary(const std::filesystem::path& file) : file_(file.string()) {
#if defined(_WIN32)
  throw Exception("Carregar a biblioteca não está disponível nesta plataforma");
#else
  // RTLD_NOW makes an unresolved function fail here, with the loader's message, instead of at its
  // first call. RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded
  // later.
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

orvex_status LoadedLibrary::DBSync(const orvex_connection& connection) const {
  auto f = Function<orvex_DBSync>("DBSync");
  if (!f) throw Exception(file_ + " não exporta DBSync");
  // The address of the caller's struct is passed, not a copy, so the struct must outlive this call
  // for as long as the library is loaded.
  return f(0, reinterpret_cast<uintptr_t>(&connection), 0);
}

orvex_status LoadedLibrary::LibExit() const {
  auto f = Function<orvex_LibExit>("LibExit");
  if (!f) throw Exception(file_ + " não exporta LibExit");
  return f();
}

std::filesystem::path DefaultLibraryPath() {
  // A variable that is set but empty counts as unset, here and in DemoDataFolder.
  if (const char* env = std::getenv("ORVEX_LIBRARY"); env && *env) return env;
  return ORVEX_DEFAULT_LIBRARY;
}

std::filesystem::path DemoDataFolder() {
  // A relative folder is the caller's: taken from the folder the program
  // was started in.
  if (const char* env = std::getenv("ORVEX_DEMO_DATA"); env && *env) return std::filesystem::absolute(env);
  // This base folder gets a subfolder, while ORVEX_DEMO_DATA is used as given: "/tmp/x" leads to
  // "/tmp/x/orvex-demo" here and to "/tmp/x" above.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "orvex-demo";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "orvex-demo";
  return std::filesystem::current_path() / "orvex-demo";
}

}  // namespace orvex::host
