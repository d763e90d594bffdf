/*
 * Stores and checks salted password hashes in ORVEX.USUARIO_EMBUTIDO, and makes that check the
 * condition for getting an ORACLE connection to an embedded database file. GravaUsuarioEmbutido
 * and ProvaSenhaEmbutida both upper-case the name and go through Hash, so a stored row can be
 * matched only while the two keep the same encoding and parameters. The connector installed by
 * RegisterEmbeddedLoginCheck opens the file first, proves the password on that connection and
 * hands it out only afterwards.
 */
#include "forms/login_embedded/login_embedded.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"

namespace orvex {

namespace {

// Two lower-case digits per byte, high half first: 0x3F becomes "3f". Output length is always 2 *
// n.
std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// The salt enters as its hex text (32 characters), not as the 16 raw bytes. Feeding raw bytes
// here, or changing the 32-byte output, would make the hashes already stored stop matching.
std::string Hash(const std::string& senha, const std::string& salt, int iteracoes) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iteracoes, EVP_sha256(), sizeof out,
                        out) != 1)
    throw db::EDatabaseError("Falha ao calcular o resumo da senha");
  return Hex(out, sizeof out);
}

// One refusal for an unknown user, a wrong password or an unusable path, so the message does not
// tell which it was.
[[noreturn]] void Recusa() {
  throw db::EDatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
}

}  // namespace

void GravaUsuarioEmbutido(db::Connection& connection, const std::string& usuario,
                          const std::string& senha, int iteracoes) {
  unsigned char raw[16];
  if (RAND_bytes(raw, sizeof raw) != 1) throw db::EDatabaseError("Falha ao gerar o sal da senha");
  const std::string salt = Hex(raw, sizeof raw);
  const std::string nome = UpperCase(usuario);
  db::BindList del{{"U", db::Value(nome)}};
  // Deleting first makes the insert below work as a replacement when the user already has a row.
  connection.ExecuteDirect("DELETE FROM ORVEX.USUARIO_EMBUTIDO WHERE USERNAME = :U", del);
  db::BindList ins{{"U", db::Value(nome)},
                   {"S", db::Value(salt)},
                   {"I", db::Value(iteracoes)},
                   {"H", db::Value(Hash(senha, salt, iteracoes))}};
  connection.ExecuteDirect(
      "INSERT INTO ORVEX.USUARIO_EMBUTIDO (USERNAME, SALT, ITERACOES, SENHA_HASH) "
      "VALUES (:U, :S, :I, :H)",
      ins);
}

void ProvaSenhaEmbutida(db::Connection& connection, const std::string& usuario,
                        const std::string& senha) {
  auto st = connection.Prepare(
      "SELECT SALT, ITERACOES, SENHA_HASH FROM ORVEX.USUARIO_EMBUTIDO WHERE USERNAME = :U");
  db::BindList b{{"U", db::Value(UpperCase(usuario))}};
  st->Execute(b);
  std::vector<db::Value> row;
  if (!st->Fetch(row) || row.size() < 3) Recusa();
  const std::string salt = row[0].AsString();
  const int iteracoes = row[1].AsInteger();
  const std::string esperado = row[2].AsString();
  st->Close();
  // The stored count goes straight into PBKDF2, which needs at least one iteration.
  if (iteracoes <= 0) Recusa();
  const std::string obtido = Hash(senha, salt, iteracoes);
  // Sizes are compared first because CRYPTO_memcmp reads the same length from both buffers. Its
  // running time does not depend on where the first difference lies.
  if (obtido.size() != esperado.size() ||
      CRYPTO_memcmp(obtido.data(), esperado.data(), obtido.size()) != 0)
    Recusa();
}

// The path is captured by value because the connector runs after this call has returned.
void RegisterEmbeddedLoginCheck(const std::string& path) {
  db::Database::RegisterConnector("ORACLE", [path](const db::Database& d) -> std::shared_ptr<db::Connection> {
    // A private in-memory database has no second connection to prove on.
    if (path.empty() || path == ":memory:") Recusa();
    const std::string usuario = UpperCase(d.Params().Values("USER NAME"));
    if (usuario.empty()) Recusa();
    db::embedded::EmbeddedOptions o;
    o.path = path;
    o.user = usuario;
    // The table with the hashes is inside the file, so the connection must exist before the proof.
    // A refusal leaves by exception and the connection is never returned.
    auto connection = db::embedded::OpenEmbedded(o);
    ProvaSenhaEmbutida(*connection, usuario, d.Params().Values("PASSWORD"));
    return connection;
  });
}

}  // namespace orvex
