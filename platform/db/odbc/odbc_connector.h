#pragma once
// Own ODBC connections for Database::Open (the login checks' and the REST
// module's second connections), made from a database's parameter list.
#include <string>

namespace orvex::db::odbc {

// Driver name under which the connector is registered.
inline constexpr const char* kOdbcDriverName = "ODBC";

// Registers the connector: SERVER NAME (the data source), USER NAME and
// PASSWORD of the parameter list. Called explicitly by the load routine.
void RegisterOdbcConnector();

}  // namespace orvex::db::odbc
