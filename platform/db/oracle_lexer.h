#pragma once
// The one reader of the library's Oracle SQL and PL/SQL text. The
// translator, the block interpreter, parameter scanning and the ODBC marker
// rewrite all take their tokens from here, so they agree on what is a
// comment, a literal, a quoted name and a ":name" marker, and an unterminated
// comment or literal is the same error everywhere.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/driver.h"

namespace orvex::db::oracle {

enum class Lx {
  Word,        // a name or keyword, as written
  QuotedName,  // "name", quotes included in the range
  Text,        // 'text', quotes included in the range ('' inside is one quote)
  Number,      // 12, 1.5, .5, 1e3
  Bind,        // :name or :1 (the range includes the ':')
  Symbol,      // || <= >= <> != ^= := => .. ** :: or any other single character
};

struct Lexeme {
  Lx kind;
  std::size_t begin = 0, end = 0;  // byte range in the source
  int line = 1;                    // line of its first byte
  bool spaceBefore = false;        // blanks or a comment right before it
  std::string_view Raw(std::string_view src) const { return src.substr(begin, end - begin); }
};

// An unterminated comment, text or quoted name: ORA-01742, ORA-01756,
// ORA-01740, with the line it starts on.
class LexError : public EDatabaseError {
public:
  LexError(const std::string& message, int code, int line)
      : EDatabaseError(message, code, "HY000"), line_(line) {}
  int Line() const { return line_; }

private:
  int line_;
};

// Deeper nesting of parentheses is refused, so no reader of the text
// recurses without bound (Oracle nests subqueries 255 deep).
constexpr int kMaxNesting = 255;

// Raises LexError, also for parentheses nested deeper than kMaxNesting.
// `partial`: a text still being written, read up to an unterminated
// comment, text or quoted name instead.
std::vector<Lexeme> Lex(std::string_view src, bool partial = false);

// The error for nesting deeper than kMaxNesting (parentheses, CASE, blocks).
[[noreturn]] void TooDeep(int line);

// A text literal's value: without its quotes, '' read as one quote.
std::string TextValue(std::string_view raw);

// A bind's name as written, without the ':'.
inline std::string_view BindName(std::string_view raw) { return raw.substr(1); }

bool IsNameStart(unsigned char c);
bool IsNamePart(unsigned char c);

}  // namespace orvex::db::oracle
