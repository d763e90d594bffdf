/*
 * Copies the SQL through and puts '?' for each bind the Oracle lexer finds, so "a = :X or b = :X"
 * becomes "a = ? or b = ?" with two markers.
 */
#include "platform/db/odbc/markers.h"

#include "platform/db/oracle_lexer.h"

namespace orvex::db::odbc {

MarkedStatement ToPositionalMarkers(std::string_view s) {
  MarkedStatement out;
  out.text.reserve(s.size());
  std::size_t copied = 0;
  for (const auto& x : oracle::Lex(s)) {
    if (x.kind != oracle::Lx::Bind) continue;
    out.text.append(s.substr(copied, x.begin - copied));
    out.text += '?';
    out.markers.emplace_back(oracle::BindName(x.Raw(s)));
    copied = x.end;
  }
  out.text.append(s.substr(copied));
  return out;
}

}  // namespace orvex::db::odbc
