/*
 * Cuts Oracle SQL or PL/SQL text into lexemes in one forward pass, each holding a byte range
 * rather than a copy, so the source text must outlive their use. Blanks and comments yield no
 * lexeme and survive only as spaceBefore on the next one. TextValue later turns a literal's raw
 * range into its value.
 */
#include "platform/db/oracle_lexer.h"

#include <cctype>

namespace orvex::db::oracle {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays whole without being decoded.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNamePart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::vector<Lexeme> Lex(std::string_view src, bool partial) {
  std::vector<Lexeme> out;
  // With partial set this returns instead of throwing, and Lex then hands back the lexemes before
  // the unterminated one.
  auto unterminated = [&](const char* message, int code, int line) {
    if (!partial) throw LexError(message, code, line);
  };
  const std::size_t n = src.size();
  // Past the end this reads as 0, which matches no token character, so look-ahead needs no bounds
  // checks.
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(src[k]) : 0; };
  auto linesIn = [&](std::size_t b, std::size_t e) {
    int k = 0;
    for (std::size_t i = b; i < e; ++i) k += src[i] == '\n';
    return k;
  };
  std::size_t i = 0;
  int line = 1, depth = 0;
  bool space = false;
  while (i < n) {
    unsigned char c = at(i);
    if (std::isspace(c)) {
      line += c == '\n';
      space = true;
      ++i;
      continue;
    }
    // Stops before the line break, so the blank branch counts that line.
    if (c == '-' && at(i + 1) == '-') {
      while (i < n && src[i] != '\n' && src[i] != '\r') ++i;
      space = true;
      continue;
    }
    if (c == '/' && at(i + 1) == '*') {
      std::size_t close = src.find("*/", i + 2);
      if (close == std::string_view::npos) {
        unterminated("ORA-01742: comment not properly terminated", 1742, line);
        return out;
      }
      line += linesIn(i, close);
      i = close + 2;
      space = true;
      continue;
    }
    // Takes the line before multi-line text is counted, so the lexeme carries its first line.
    Lexeme x{Lx::Symbol, i, i, line, space};
    space = false;
    if (IsNameStart(c)) {
      std::size_t j = i + 1;
      while (j < n && IsNamePart(at(j))) ++j;
      x.kind = Lx::Word;
      i = j;
    } else if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
      std::size_t j = i;
      while (std::isdigit(at(j))) ++j;
      // "1..10" is a range, not the number "1."
      if (at(j) == '.' && at(j + 1) != '.') {
        ++j;
        while (std::isdigit(at(j))) ++j;
      }
      if ((at(j) == 'e' || at(j) == 'E') &&
          (std::isdigit(at(j + 1)) || ((at(j + 1) == '+' || at(j + 1) == '-') && std::isdigit(at(j + 2))))) {
        // Skips the e and the sign or first digit: 1e3 is one number, while 2e gives 2 and the
        // word e.
        j += 2;
        while (std::isdigit(at(j))) ++j;
      }
      x.kind = Lx::Number;
      i = j;
    } else if (c == '\'') {
      std::size_t j = i + 1;
      for (;;) {
        if (j >= n) {
          unterminated("ORA-01756: quoted string not properly terminated", 1756, line);
          return out;
        }
        if (src[j] == '\'') {
          if (at(j + 1) == '\'') {
            // A doubled quote stays inside the literal: 'it''s' is one lexeme.
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      line += linesIn(i, j);
      x.kind = Lx::Text;
      i = j + 1;
    } else if (c == '"') {
      std::size_t close = src.find('"', i + 1);
      if (close == std::string_view::npos) {
        unterminated("ORA-01740: missing double quote in identifier", 1740, line);
        return out;
      }
      line += linesIn(i, close);
      x.kind = Lx::QuotedName;
      i = close + 1;
    } else if (c == ':' && IsNamePart(at(i + 1))) {
      std::size_t j = i + 1;
      while (j < n && IsNamePart(at(j))) ++j;
      x.kind = Lx::Bind;
      i = j;
    } else {
      static constexpr std::string_view kTwo[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>", "..", "**", "::"};
      std::size_t len = 1;
      for (std::string_view s : kTwo)
        if (c == static_cast<unsigned char>(s[0]) && at(i + 1) == static_cast<unsigned char>(s[1])) {
          len = 2;
          break;
        }
      i += len;
    }
    x.end = i;
    if (x.kind == Lx::Symbol && x.end == x.begin + 1) {
      // The 256th parenthesis open at once raises, in a partial text too.
      if (c == '(' && ++depth > kMaxNesting) TooDeep(line);
      if (c == ')') --depth;
    }
    out.push_back(x);
  }
  return out;
}

void TooDeep(int line) {
  throw LexError("Statement nested too deeply: more than " + std::to_string(kMaxNesting) + " levels", 0, line);
}

std::string TextValue(std::string_view raw) {
  std::string v;
  if (raw.size() < 2) return v;
  v.reserve(raw.size() - 2);
  // Runs between the outer quotes and skips the second of each doubled pair, so 'it''s' gives
  // it's.
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    v += raw[i];
    if (raw[i] == '\'' && raw[i + 1] == '\'') ++i;
  }
  return v;
}

}  // namespace orvex::db::oracle
