#include "platform/db/plsql/lexer.h"

#include <string_view>

#include <cctype>

#include "platform/db/plsql/errors.h"

namespace orvex::db::plsql {

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

namespace {

bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsIdentPart(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view src) {
  std::vector<Token> out;
  std::size_t i = 0;
  int line = 1;
  const std::size_t n = src.size();
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(src[k]) : 0; };

  while (i < n) {
    unsigned char c = at(i);
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && at(i + 1) == '-') {
      while (i < n && src[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      std::size_t close = src.find("*/", i + 2);
      if (close == std::string_view::npos) throw PlsqlError("unterminated comment", line);
      for (std::size_t k = i; k < close; ++k)
        if (src[k] == '\n') ++line;
      i = close + 2;
      continue;
    }
    Token t;
    t.begin = i;
    t.line = line;
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < n && IsIdentPart(at(j))) ++j;
      t.kind = TokenKind::Identifier;
      t.text = UpperAscii(src.substr(i, j - i));
      i = j;
    } else if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
      std::size_t j = i;
      while (j < n && std::isdigit(at(j))) ++j;
      // "1..10" is a range, not the number "1."
      if (at(j) == '.' && at(j + 1) != '.') {
        ++j;
        while (j < n && std::isdigit(at(j))) ++j;
      }
      if ((at(j) == 'e' || at(j) == 'E') &&
          (std::isdigit(at(j + 1)) || ((at(j + 1) == '+' || at(j + 1) == '-') && std::isdigit(at(j + 2))))) {
        j += 2;
        while (j < n && std::isdigit(at(j))) ++j;
      }
      t.kind = TokenKind::Number;
      t.text = std::string(src.substr(i, j - i));
      i = j;
    } else if (c == '\'') {
      std::string value;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= n) throw PlsqlError("unterminated string literal", t.line);
        if (src[j] == '\'') {
          if (at(j + 1) == '\'') {
            value += '\'';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        if (src[j] == '\n') ++line;
        value += src[j++];
      }
      t.kind = TokenKind::String;
      t.text = std::move(value);
      i = j;
    } else if (c == '"') {
      std::size_t close = src.find('"', i + 1);
      if (close == std::string_view::npos) throw PlsqlError("unterminated quoted identifier", line);
      t.kind = TokenKind::QuotedIdentifier;
      t.text = std::string(src.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == ':' && at(i + 1) != '=' && (IsIdentPart(at(i + 1)))) {
      std::size_t j = i + 1;
      while (j < n && IsIdentPart(at(j))) ++j;
      t.kind = TokenKind::Bind;
      t.text = UpperAscii(src.substr(i + 1, j - i - 1));
      i = j;
    } else {
      static constexpr std::string_view kTwo[] = {":=", "..", "||", "<=", ">=", "<>", "!=", "=>", "^="};
      t.kind = TokenKind::Symbol;
      bool two = false;
      for (std::string_view s : kTwo) {
        if (c == static_cast<unsigned char>(s[0]) && at(i + 1) == static_cast<unsigned char>(s[1])) {
          t.text = std::string(s);
          i += 2;
          two = true;
          break;
        }
      }
      if (!two) {
        static const std::string_view kOne = "()+-*/,;.%=<>@";
        if (kOne.find(static_cast<char>(c)) == std::string_view::npos)
          throw PlsqlError(std::string("unexpected character '") + static_cast<char>(c) + "'", line);
        t.text = std::string(1, static_cast<char>(c));
        ++i;
      }
      if (t.text == "^=") t.text = "<>";
      if (t.text == "!=") t.text = "<>";
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  Token end;
  end.kind = TokenKind::End;
  end.begin = end.end = n;
  end.line = line;
  out.push_back(end);
  return out;
}

}  // namespace orvex::db::plsql
