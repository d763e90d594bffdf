// libFuzzer target for the one lexer of Oracle text and its readers: the
// ODBC rewrite reads the input or raises the lexer's error as the lexer
// does, the binds they find agree, parameter scanning and the block reader
// never fail otherwise. ASan watches memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/text.h"
#include "platform/db/driver.h"
#include "platform/db/odbc/markers.h"
#include "platform/db/oracle_lexer.h"
#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/lexer.h"

using namespace orvex::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  bool lexed = true;
  size_t binds = 0;
  try {
    auto lx = oracle::Lex(sql);
    size_t last = 0;
    for (const auto& x : lx) {
      // Ranges are ordered, inside the text and never empty.
      if (x.begin < last || x.end <= x.begin || x.end > sql.size()) std::abort();
      last = x.end;
      binds += x.kind == oracle::Lx::Bind;
    }
  } catch (const oracle::LexError&) {
    lexed = false;
  }
  auto agrees = [&](bool ok) {
    if (ok != lexed) std::abort();
  };
  // Parameter scanning reads an unfinished text up to where it breaks off.
  try {
    auto names = ScanParamNames(sql);
    if (lexed && names.size() > binds) std::abort();
  } catch (const oracle::LexError&) {
    agrees(false);  // nested too deeply
  }
  try {
    auto m = odbc::ToPositionalMarkers(sql);
    if (m.markers.size() != binds) std::abort();
    agrees(true);
  } catch (const oracle::LexError&) {
    agrees(false);
  }
  try {
    plsql::Tokenize(sql);
  } catch (const plsql::PlsqlError&) {
    // Also characters the block language does not use.
  }
  return 0;
}
