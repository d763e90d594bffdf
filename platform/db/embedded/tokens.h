#pragma once
// Tokens of the library's Oracle SQL text, shared by the translator and the
// MERGE rewrite. Each token keeps its byte range in the source so a rewrite
// can cut clauses out of the text as written.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/text.h"

namespace orvex::db::embedded::lex {

enum class T { Ident, Quoted, String, Number, Bind, Op, LParen, RParen, Comma, Dot, Semi, OuterJoin };

struct Tok {
  T t;
  std::string s;      // as written; a bind without its ':'
  bool sp = false;    // whitespace before
  bool wrap = false;  // part of an implicit-conversion wrapper around a bind
  // Part of the conversion of a text compared with a bind, kept when the bind
  // holds a number; on a bind: compared with such a text.
  bool whenNumber = false;
  size_t begin = 0, end = 0;  // byte range in the source (none for made tokens)
  bool Is(const char* word) const { return t == T::Ident && SameText(s, word); }
  bool IsOp(const char* op) const { return t == T::Op && s == op; }
};
using Toks = std::vector<Tok>;

// The shared lexer's tokens (oracle_lexer.h), typed for the rewrites; raises
// its error for an unterminated comment, text or quoted name.
Toks Tokenize(const std::string& sql);

// A reserved word of the subset (NULL, CASE and END among them), never a
// name or a function.
bool IsKeyword(const Tok& t);

// Raises EDatabaseError naming the construct.
[[noreturn]] void Unsupported(const std::string& what);

}  // namespace orvex::db::embedded::lex
