#pragma once
// On the embedded database a login is proved against ORVEX.USUARIO_EMBUTIDO:
// a salt and a PBKDF2-HMAC-SHA256 hash per user, never the password itself.
// The ODBC backend proves it by connecting to the server.
#include <string>

#include "platform/db/driver.h"

namespace orvex {

// Registers the connector of Database1's driver ("ORACLE") for an embedded
// host database at `path`: a second connection to the same file, given only
// when USER NAME and PASSWORD of the parameter list match a user of the
// table. Refusals raise ORA-01017 and never repeat the password.
void RegisterEmbeddedLoginCheck(const std::string& path);

// Stores (or replaces) a user's salted hash.
void GravaUsuarioEmbutido(db::Connection& connection, const std::string& usuario,
                          const std::string& senha, int iteracoes = 20000);

// Raises the refusal unless the password matches the user's stored hash.
void ProvaSenhaEmbutida(db::Connection& connection, const std::string& usuario,
                        const std::string& senha);

}  // namespace orvex
