#pragma once
// What the ERP host does around the library: opens its database, leaves the
// connection parameters in the hand-over table, loads the library, hands it
// the connection, and unloads it. Used by the demo host and the end-to-end
// tests.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvex/connection.h"
#include "orvex/exports.h"
#include "platform/db/embedded/embedded.h"

namespace orvex::host {

// Opens (creating on first use, with the sample data) the embedded ERP
// database in `file`. The host's side of the database (reference routines,
// block runner) is registered here.
std::shared_ptr<db::embedded::EmbeddedConnection> OpenHostDatabase(
    const std::filesystem::path& file, bool withSample);

// The first column of the first row of a query that counts (or -1 without
// a row).
int CountRows(db::Connection& connection, const std::string& sql);

// The handle DBSync takes for the host's embedded connection; valid while
// `connection` lives.
orvex_connection ConnectionHandle(const db::embedded::EmbeddedConnection& connection);

// Writes the hand-over rows ("*BDE*" + name, in the given order).
void WriteHandOver(db::Connection& connection,
                   const std::vector<std::pair<std::string, std::string>>& params);

// What the ERP's login leaves on its connection before it hands it over:
// the session's date settings and current company (ORVEX.SET_NLS_PARAMETERS,
// ORVEX.PKG_ORVEX.SET_EMPRESA).
void StartSession(db::Connection& connection, int company);

class LoadedLibrary {
public:
  // dlopen; raises Exception naming the library and the loader's error.
  explicit LoadedLibrary(const std::filesystem::path& file);
  ~LoadedLibrary();  // dlclose
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // The export of that name, or nullptr.
  void* Symbol(const std::string& name) const;
  template <class F>
  F Function(const std::string& name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

  // The exports' status words (ORVEX_DONE, ORVEX_ABORTED, ORVEX_FAILED);
  // raises only when the library lacks the export.
  orvex_status DBSync(const orvex_connection& connection) const;
  orvex_status LibExit() const;

private:
  void* handle_ = nullptr;
  std::string file_;
};

// The built library next to this program (or ORVEX_LIBRARY when set).
std::filesystem::path DefaultLibraryPath();

// The demo's data folder: $ORVEX_DEMO_DATA, else $XDG_DATA_HOME/orvex-demo,
// else ~/.local/share/orvex-demo.
std::filesystem::path DemoDataFolder();

}  // namespace orvex::host
