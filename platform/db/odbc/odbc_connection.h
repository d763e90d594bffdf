#pragma once
// The production backend: the library's statements over an ODBC connection
// to the host's Oracle database, sent as the library wrote them (named
// parameters become positional markers).
#include <sql.h>

#include <memory>
#include <string>

#include "platform/db/driver.h"

namespace orvex::db::odbc {

// Character set of text at the driver's edge (the narrow ODBC calls): the
// library's own text is UTF-8; a Windows host's Oracle client takes its ANSI
// code page.
enum class OdbcText { Utf8, Cp1252 };
constexpr OdbcText DefaultOdbcText() {
#ifdef _WIN32
  return OdbcText::Cp1252;
#else
  return OdbcText::Utf8;
#endif
}

// Adopts the host's open connection handle. Nothing runs on it and the
// library never disconnects or frees it; the host keeps it alive while the
// library holds it. Statements commit as the host's connection does
// (its autocommit setting) outside StartTransaction.
std::shared_ptr<Connection> AdoptOdbcConnection(SQLHDBC hdbc, OdbcText text = DefaultOdbcText());

// The parameters of an own connection: SERVER NAME is the data source.
struct OdbcLogin {
  std::string serverName;
  std::string userName;
  std::string password;
};

// Opens a connection of its own; it is closed when the last holder lets go.
// A failure raises EDatabaseError with the driver manager's SQLSTATE.
std::shared_ptr<Connection> OpenOdbcConnection(const OdbcLogin& login, OdbcText text = DefaultOdbcText());

// "DSN=...;UID=...;PWD=...;" with values braced where ODBC needs it.
std::string BuildConnectionString(const OdbcLogin& login);

}  // namespace orvex::db::odbc
