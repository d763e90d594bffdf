#include "platform/db/odbc/markers.h"

#include <cctype>

namespace orvex::db::odbc {

namespace {
bool IsNameChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}
}  // namespace

MarkedStatement ToPositionalMarkers(std::string_view s) {
  MarkedStatement out;
  out.text.reserve(s.size());
  const std::size_t n = s.size();
  std::size_t i = 0;
  auto copyUntil = [&](std::size_t end) {
    out.text.append(s.substr(i, end - i));
    i = end;
  };
  while (i < n) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside is an escaped one: it just reopens the run.
      std::size_t close = s.find(c, i + 1);
      copyUntil(close == std::string_view::npos ? n : close + 1);
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      std::size_t eol = s.find('\n', i);
      copyUntil(eol == std::string_view::npos ? n : eol);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      std::size_t close = s.find("*/", i + 2);
      copyUntil(close == std::string_view::npos ? n : close + 2);
    } else if (c == ':' && i + 1 < n && s[i + 1] == ':') {
      copyUntil(i + 2);
    } else if (c == ':' && i + 1 < n && IsNameChar(static_cast<unsigned char>(s[i + 1]))) {
      std::size_t j = i + 1;
      while (j < n && IsNameChar(static_cast<unsigned char>(s[j]))) ++j;
      out.markers.emplace_back(s.substr(i + 1, j - i - 1));
      out.text += '?';
      i = j;
    } else {
      out.text += c;
      ++i;
    }
  }
  return out;
}

}  // namespace orvex::db::odbc
