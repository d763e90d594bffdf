/*
 * Keeps a process-wide registry of the living databases and of the connectors by driver name, and
 * lets each database hold one shared connection. Construction and destruction enter and remove the
 * object under the registry's mutex, and both, like a rename, advance a generation counter that
 * tells holders of looked-up pointers to search again. Transaction calls pass straight to the held
 * connection.
 */
#include "platform/db/database.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/text.h"

namespace orvex::db {

namespace {
struct Registry {
  std::mutex mutex;
  std::vector<Database*> databases;
  std::map<std::string, Database::Connector> connectors;  // upper-case driver name
};
// Built on first use, inside the constructor of the first Database, so databases with static
// storage can register in whatever order they are initialised and the registry outlives them at
// exit.
Registry& registry() {
  static Registry r;
  return r;
}
std::atomic<uint64_t> generation{1};
}  // namespace

uint64_t Database::Generation() { return generation.load(std::memory_order_acquire); }

Database::Database(const std::string& databaseName) : name_(databaseName) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.databases.push_back(this);
  generation.fetch_add(1, std::memory_order_acq_rel);
}

Database::~Database() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.databases, this);
  generation.fetch_add(1, std::memory_order_acq_rel);
}

Database* Database::Find(const std::string& databaseName) {
  // An unnamed database is registered too but cannot be found by its empty name. The lock covers
  // the search only; the caller must keep the database alive while using the pointer.
  if (databaseName.empty()) return nullptr;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // The newest registration wins, as the session's last database of a name.
  for (auto it = r.databases.rbegin(); it != r.databases.rend(); ++it)
    if (SameText((*it)->name_, databaseName)) return *it;
  return nullptr;
}

Database& Database::ByName(const std::string& databaseName) {
  Database* db = Find(databaseName);
  if (!db) throw EDatabaseError("Database '" + databaseName + "' not found");
  return *db;
}

void Database::SetDatabaseName(const std::string& databaseName) {
  name_ = databaseName;
  generation.fetch_add(1, std::memory_order_acq_rel);
}

void Database::AdoptConnection(std::shared_ptr<Connection> connection) {
  connection_ = std::move(connection);
}

void Database::ReleaseConnection() { connection_.reset(); }

void Database::RegisterConnector(const std::string& driverName, Connector connector) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!connector) {
    r.connectors.erase(UpperCase(driverName));
    return;
  }
  r.connectors[UpperCase(driverName)] = std::move(connector);
}

void Database::Open() {
  if (connection_) return;
  Connector connector;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.connectors.find(UpperCase(driver_));
    if (it == r.connectors.end())
      throw EDatabaseError("Database '" + name_ + "': no connector for driver '" + driver_ + "'");
    // The connector is copied out and called after the lock is released, since one that looks up a
    // database or registers a connector would otherwise block on this same mutex.
    connector = it->second;
  }
  connection_ = connector(*this);
  if (!connection_) throw EDatabaseError("Database '" + name_ + "': connection failed");
  if (AfterConnect) AfterConnect(*this);
}

void Database::Close() { connection_.reset(); }

std::shared_ptr<Connection> Database::OpenAnotherConnection(const StringList& params) const {
  auto another = GetConnection().OpenAnother(
      {params.Values("SERVER NAME"), params.Values("USER NAME"), params.Values("PASSWORD")});
  if (!another) throw EDatabaseError("Database '" + name_ + "': connection failed");
  return another;
}

void Database::OpenLike(const Database& host) {
  if (connection_) return;
  // The host supplies the connection to branch from, but the sign-in values come from this
  // database's own list; no driver name or registered connector is needed.
  connection_ = host.OpenAnotherConnection(params_);
  if (AfterConnect) AfterConnect(*this);
}

Connection& Database::GetConnection() const {
  if (!connection_) throw EDatabaseError("Database '" + name_ + "' is not connected");
  return *connection_;
}

void Database::StartTransaction() { GetConnection().StartTransaction(); }
void Database::Commit() { GetConnection().Commit(); }
void Database::Rollback() { GetConnection().Rollback(); }
// Answers false when not connected, where the three calls above raise.
bool Database::InTransaction() const { return connection_ && connection_->InTransaction(); }

}  // namespace orvex::db
