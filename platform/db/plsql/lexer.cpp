/*
 * Turns Oracle lexemes into the tokens that the block and MERGE parsers read, and reports text
 * rejected by either layer as a PlsqlError. Unquoted words and bind names are folded to upper
 * case, so the parsers match keywords by plain equality, while quoted names keep their case. An
 * End token closes the list even for empty source, and the parsers rely on it to stop.
 */
#include "platform/db/plsql/lexer.h"

#include <string_view>

#include "platform/db/oracle_lexer.h"
#include "platform/db/plsql/errors.h"

namespace orvex::db::plsql {

// Changes only the bytes a to z, whatever the locale, so UTF-8 sequences and the length stay as
// they are.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::vector<Token> Tokenize(std::string_view src) {
  std::vector<Token> out;
  std::vector<oracle::Lexeme> lexemes;
  try {
    lexemes = oracle::Lex(src);
  } catch (const oracle::LexError& e) {
    throw PlsqlError(e.Message(), e.Line());
  }
  out.reserve(lexemes.size() + 1);
  for (const auto& x : lexemes) {
    std::string_view raw = x.Raw(src);
    Token t;
    t.begin = x.begin;
    t.end = x.end;
    t.line = x.line;
    switch (x.kind) {
      case oracle::Lx::Word: t.kind = TokenKind::Identifier; t.text = UpperAscii(raw); break;
      case oracle::Lx::QuotedName:
        t.kind = TokenKind::QuotedIdentifier;
        t.text = std::string(raw.substr(1, raw.size() - 2));
        break;
      case oracle::Lx::Number: t.kind = TokenKind::Number; t.text = std::string(raw); break;
      case oracle::Lx::Text: t.kind = TokenKind::String; t.text = oracle::TextValue(raw); break;
      case oracle::Lx::Bind: t.kind = TokenKind::Bind; t.text = UpperAscii(oracle::BindName(raw)); break;
      case oracle::Lx::Symbol: {
        static constexpr std::string_view kUsed[] = {":=", "..", "||", "<=", ">=", "<>", "!=", "=>", "^=",
                                                     "(",  ")",  "+",  "-",  "*",  "/",  ",",  ";",  ".",
                                                     "%",  "=",  "<",  ">",  "@"};
        t.kind = TokenKind::Symbol;
        if (raw == "**") {
          // Two products as far as the language goes.
          Token first = t;
          // A "**" at bytes 4 to 6 gives one "*" at 4 to 5, pushed here, and one at 5 to 6, pushed
          // after the switch.
          first.text = "*";
          first.end = t.begin + 1;
          out.push_back(first);
          t.begin += 1;
          t.text = "*";
          break;
        }
        bool used = false;
        for (std::string_view u : kUsed) used = used || raw == u;
        if (!used) throw PlsqlError("unexpected character '" + std::string(raw.substr(0, 1)) + "'", x.line);
        // Both other spellings of inequality become "<>", the only one the parser tests for.
        t.text = raw == "^=" || raw == "!=" ? std::string("<>") : std::string(raw);
        break;
      }
    }
    out.push_back(std::move(t));
  }
  Token end;
  end.kind = TokenKind::End;
  end.begin = end.end = src.size();
  end.line = lexemes.empty() ? 1 : lexemes.back().line;
  for (std::size_t k = lexemes.empty() ? 0 : lexemes.back().begin; k < src.size(); ++k) end.line += src[k] == '\n';
  out.push_back(end);
  return out;
}

}  // namespace orvex::db::plsql
