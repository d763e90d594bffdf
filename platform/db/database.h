#pragma once
// Database: a named connection that queries reach by that name (the name
// matches without regard to letter case). It either adopts a connection the
// host opened (nothing runs on it) or opens one of its own from its
// parameter list through the connector registered for its driver.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/db/driver.h"
#include "platform/db/stringlist.h"

namespace orvex::db {

class Database {
public:
  explicit Database(const std::string& databaseName = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The registered database of that name, or nullptr.
  static Database* Find(const std::string& databaseName);
  // As Find, raising EDatabaseError when there is none.
  static Database& ByName(const std::string& databaseName);
  // Changes whenever a database is made, renamed or destroyed: a name looked
  // up under the same generation still finds the same database.
  static uint64_t Generation();

  const std::string& DatabaseName() const { return name_; }
  void SetDatabaseName(const std::string& databaseName);
  const std::string& DriverName() const { return driver_; }
  void SetDriverName(const std::string& driver) { driver_ = driver; }
  StringList& Params() { return params_; }
  const StringList& Params() const { return params_; }

  // Adopts an open connection; runs nothing on it (AfterConnect included).
  // The holder decides ownership through the shared pointer's deleter.
  void AdoptConnection(std::shared_ptr<Connection> connection);
  // Lets go of the connection without closing what the host owns.
  void ReleaseConnection();

  // Opens a connection of its own through the connector of DriverName, then
  // runs AfterConnect. Does nothing when already connected.
  void Open();
  void Close();
  bool Connected() const { return static_cast<bool>(connection_); }
  // The connection, raising EDatabaseError when not connected.
  Connection& GetConnection() const;
  std::shared_ptr<Connection> SharedConnection() const { return connection_; }
  Connection* ConnectionPtr() const { return connection_.get(); }

  // A new connection of its own to the database this one is connected to
  // (the host's, when it holds the adopted connection), signed in with the
  // SERVER NAME, USER NAME and PASSWORD of `params`.
  std::shared_ptr<Connection> OpenAnotherConnection(const StringList& params) const;
  // Connects this database to the database `host` is connected to, through
  // a connection of its own signed in with this parameter list, then runs
  // AfterConnect. Does nothing when already connected.
  void OpenLike(const Database& host);

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  std::function<void(Database&)> AfterConnect;

  // Connectors by driver name (case-insensitive): make a connection from a
  // database's parameter list. An empty connector withdraws the name (a
  // plug-in that registered it is being unloaded).
  using Connector = std::function<std::shared_ptr<Connection>(const Database&)>;
  static void RegisterConnector(const std::string& driverName, Connector connector);

private:
  std::string name_;
  std::string driver_;
  StringList params_;
  std::shared_ptr<Connection> connection_;
};

}  // namespace orvex::db
