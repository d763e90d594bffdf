// libFuzzer target: any text read as an anonymous block must parse or fail
// with PlsqlError, never crash, hang or run out of stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  orvex::db::plsql::IsAnonymousBlock(text);
  try {
    orvex::db::plsql::Parse(text);
  } catch (const orvex::db::plsql::PlsqlError&) {
  }
  return 0;
}
