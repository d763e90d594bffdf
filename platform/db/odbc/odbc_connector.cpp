/*
 * Registers a factory that reads SERVER NAME, USER NAME and PASSWORD, in OdbcLogin's member order,
 * and opens a new ODBC connection.
 */
#include "platform/db/odbc/odbc_connector.h"

#include "platform/db/database.h"
#include "platform/db/odbc/odbc_connection.h"

namespace orvex::db::odbc {

void RegisterOdbcConnector() {
  Database::RegisterConnector(kOdbcDriverName, [](const Database& db) {
    const StringList& p = db.Params();
    return OpenOdbcConnection({p.Values("SERVER NAME"), p.Values("USER NAME"), p.Values("PASSWORD")});
  });
}

}  // namespace orvex::db::odbc
