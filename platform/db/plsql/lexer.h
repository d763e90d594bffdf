#pragma once
// Tokens of the anonymous-block language. Every token keeps its byte range
// in the source so that embedded SQL can be cut out of the block as written
// (comments and program tags included).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::db::plsql {

enum class TokenKind {
  Identifier,        // text upper-cased
  QuotedIdentifier,  // text as written, without the quotes
  Number,            // text as written
  String,            // text unescaped, without the quotes
  Bind,              // text is the name after ':' (upper-cased), e.g. "X", "1"
  Symbol,            // := .. || <= >= <> != => and single characters
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  std::size_t begin = 0;  // byte offset in the source
  std::size_t end = 0;    // one past the last byte
  int line = 1;

  bool Is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
  bool IsWord(std::string_view w) const { return kind == TokenKind::Identifier && text == w; }
  bool IsSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
};

// Splits a block into tokens; the last token has kind End. Raises
// PlsqlError on an unterminated string, quoted name or comment, or on a
// character the language does not use.
std::vector<Token> Tokenize(std::string_view source);

std::string UpperAscii(std::string_view s);

}  // namespace orvex::db::plsql
