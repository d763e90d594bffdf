#pragma once
// Named parameters (":NAME", ":1") of the library's SQL turned into the
// positional markers ODBC binds. A name that occurs several times gets one
// marker per occurrence; the caller binds the same value at each of them.
#include <string>
#include <string_view>
#include <vector>

namespace orvex::db::odbc {

struct MarkedStatement {
  std::string text;                  // the statement with '?' in place of each parameter
  std::vector<std::string> markers;  // parameter name per marker, in order, as written
};

// Strings, quoted names and comments are left alone; ":=" is no parameter.
// An unterminated one raises the lexer's error (oracle::LexError).
MarkedStatement ToPositionalMarkers(std::string_view sql);

}  // namespace orvex::db::odbc
