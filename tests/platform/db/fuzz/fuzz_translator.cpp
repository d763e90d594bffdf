// libFuzzer target for the translator: any text ends in a translation or
// in an orvex::Exception (an Oracle error naming what is wrong); nothing
// else may escape, the stack must hold at any nesting, and ASan watches
// memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/exception.h"
#include "platform/db/embedded/embedded.h"

using namespace orvex::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::shared_ptr<embedded::EmbeddedConnection> conn = [] {
    auto c = embedded::OpenEmbedded({});
    c->ExecuteScript(
        "CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(9), CODIGO_CLIENTE NUMBER(9), "
        "DATA_EMISSAO DATE, OBS VARCHAR2(40));\n"
        "CREATE TABLE CLAUSULA_IN (CHAVE NUMBER(9), NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(200));\n");
    return c;
  }();
  const std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    conn->Translate(sql);
  } catch (const orvex::Exception&) {
  }
  return 0;
}
