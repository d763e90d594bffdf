/*
 * Rewrites one MERGE in a single pass over its tokens, building the new statements by cutting
 * pieces of the original text and joining them with fixed SQL. The target, source and ON condition
 * are read first, because the WHEN branches that follow are assembled from them. Token indexes
 * drive the parse, while the byte ranges in the tokens supply the text, so literals and
 * expressions are copied as written. A form that does not fit raises PlsqlError and yields no
 * statements.
 */
#include "platform/db/plsql/merge.h"

#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/lexer.h"

namespace orvex::db::plsql {

namespace {

class MergeParser {
public:
  // Keeps a reference to sql, so the string must outlive the parser; RewriteMerge uses it within
  // one expression.
  explicit MergeParser(const std::string& sql) : src_(sql), t_(Tokenize(sql)) {}

  std::vector<std::string> Rewrite() {
    Expect("MERGE");
    Expect("INTO");
    // The full name is kept as text for the statements, and its last part for qualifying columns:
    // hr.emp gives the target hr.emp and the table name EMP.
    std::size_t tFirst = pos_;
    std::string tableName = Name();
    std::string target = Text(tFirst, pos_);
    std::string targetAlias;
    if (!t_[pos_].IsWord("USING")) targetAlias = Name();
    Expect("USING");
    std::string source;
    // A subquery source is copied with its parentheses, so it can stand after FROM unchanged; its
    // alias is added below.
    if (t_[pos_].IsSymbol("(")) {
      std::size_t open = pos_;
      std::size_t close = Close(open);
      pos_ = close + 1;
      source = Text(open, pos_);
    } else {
      std::size_t f = pos_;
      Name();
      source = Text(f, pos_);
    }
    if (!t_[pos_].IsWord("ON")) {
      source += ' ';
      source += Name();
    }
    Expect("ON");
    if (!t_[pos_].IsSymbol("(")) Fail("ON without parentheses");
    std::size_t onOpen = pos_;
    std::size_t onClose = Close(onOpen);
    std::string on = Text(onOpen + 1, onClose);
    // Inside the UPDATE the target is known by its table name only.
    std::string onForUpdate = targetAlias.empty() ? on : Unalias(onOpen + 1, onClose, targetAlias, tableName);
    pos_ = onClose + 1;

    std::string update, insert;
    // The branches may come in either order; the output order is fixed at the end.
    while (t_[pos_].IsWord("WHEN")) {
      ++pos_;
      bool matched = !t_[pos_].IsWord("NOT");
      if (!matched) ++pos_;
      Expect("MATCHED");
      Expect("THEN");
      if (matched) {
        Expect("UPDATE");
        Expect("SET");
        std::vector<std::string> sets;
        for (;;) {
          std::size_t colFirst = pos_;
          Name();
          std::string col = t_[pos_ - 1].text;
          (void)colFirst;
          if (!t_[pos_].IsSymbol("=")) Fail("expected '=' in the UPDATE SET of MERGE");
          std::size_t e = ++pos_;
          std::size_t end = ExprEnd();
          std::string expr = targetAlias.empty() ? Text(e, end) : Unalias(e, end, targetAlias, tableName);
          // With alias a for t, "SET a.v = b.v" from source s b becomes "V = (SELECT b.v FROM s B
          // WHERE T.id = b.id)". Each column gets its own subquery.
          sets.push_back(col + " = (SELECT " + expr + " FROM " + source + " WHERE " + onForUpdate + ")");
          pos_ = end;
          if (!t_[pos_].IsSymbol(",")) break;
          ++pos_;
        }
        if (t_[pos_].IsWord("WHERE") || t_[pos_].IsWord("DELETE")) Fail(t_[pos_].text + " inside WHEN MATCHED");
        update = "UPDATE " + target + " SET ";
        for (std::size_t i = 0; i < sets.size(); ++i) update += (i ? ", " : "") + sets[i];
        // Without this EXISTS, target rows that have no source row would also be updated, with
        // their columns set to NULL by the empty subqueries.
        update += " WHERE EXISTS (SELECT 1 FROM " + source + " WHERE " + onForUpdate + ")";
      } else {
        Expect("INSERT");
        if (!t_[pos_].IsSymbol("(")) Fail("INSERT without a column list in MERGE");
        std::size_t c = Close(pos_);
        std::string cols = Text(pos_, c + 1);
        pos_ = c + 1;
        Expect("VALUES");
        if (!t_[pos_].IsSymbol("(")) Fail("VALUES without parentheses in MERGE");
        std::size_t v = Close(pos_);
        std::string vals = Text(pos_ + 1, v);
        pos_ = v + 1;
        if (t_[pos_].IsWord("WHERE")) Fail("WHERE inside WHEN NOT MATCHED");
        // The target keeps its alias inside the subquery, so the ON text can be used here
        // unchanged.
        insert = "INSERT INTO " + target + " " + cols + " SELECT " + vals + " FROM " + source +
                 " WHERE NOT EXISTS (SELECT 1 FROM " + target + (targetAlias.empty() ? "" : " " + targetAlias) +
                 " WHERE " + on + ")";
      }
    }
    if (t_[pos_].kind != TokenKind::End) Fail("unexpected " + t_[pos_].text + " in MERGE");
    if (update.empty() && insert.empty()) Fail("MERGE without WHEN");
    std::vector<std::string> out;
    // The update has to run first: after the insert, the new rows would match the ON condition and
    // be updated too.
    if (!update.empty()) out.push_back(update);
    if (!insert.empty()) out.push_back(insert);
    return out;
  }

private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw PlsqlError("unsupported PL/SQL construct: MERGE form (" + what + ")", t_[pos_].line);
  }
  void Expect(const char* w) {
    if (!t_[pos_].IsWord(w)) Fail(std::string("expected ") + w);
    ++pos_;
  }
  // a[.b[.c]]; returns the last part.
  std::string Name() {
    // A quoted name fits here, but Expect refuses one, since a quoted word is not a keyword.
    if (t_[pos_].kind != TokenKind::Identifier && t_[pos_].kind != TokenKind::QuotedIdentifier) Fail("expected a name");
    std::string last = t_[pos_++].text;
    while (t_[pos_].IsSymbol(".") && (t_[pos_ + 1].kind == TokenKind::Identifier)) {
      pos_ += 1;
      last = t_[pos_++].text;
    }
    return last;
  }
  std::size_t Close(std::size_t open) const {
    int depth = 0;
    for (std::size_t i = open; i < t_.size(); ++i) {
      if (t_[i].IsSymbol("(")) ++depth;
      // For "((a) OR (b))" the depth returns to 0 only at the last parenthesis, whose index is
      // returned.
      if (t_[i].IsSymbol(")") && --depth == 0) return i;
      if (t_[i].kind == TokenKind::End) break;
    }
    throw PlsqlError("missing ')' in MERGE", t_[open].line);
  }
  // End of an expression of a SET list: ',' or WHEN / WHERE / DELETE at depth 0.
  std::size_t ExprEnd() const {
    int depth = 0;
    for (std::size_t i = pos_; i < t_.size(); ++i) {
      const Token& k = t_[i];
      if (k.kind == TokenKind::End) return i;
      if (k.IsSymbol("(")) ++depth;
      if (k.IsSymbol(")")) --depth;
      // The depth test keeps the comma of a call such as NVL(b.x, 0) from ending the expression.
      if (depth == 0 && (k.IsSymbol(",") || k.IsWord("WHEN") || k.IsWord("WHERE") || k.IsWord("DELETE"))) return i;
    }
    return t_.size() - 1;
  }
  // Source text of tokens [first, end), comments and spacing kept.
  std::string Text(std::size_t first, std::size_t end) const {
    if (first >= end) return {};
    // Both ends come from token offsets, so blanks outside the range are left out.
    return src_.substr(t_[first].begin, t_[end - 1].end - t_[first].begin);
  }
  // As Text, with "alias." turned into "table.".
  std::string Unalias(std::size_t first, std::size_t end, const std::string& alias, const std::string& table) const {
    if (first >= end) return {};
    std::string out;
    std::size_t copied = t_[first].begin;
    for (std::size_t i = first; i < end; ++i) {
      // A word after a dot is a part of a longer name, not the alias: with alias A, the middle of
      // x.a.b stays. Reading one token past i is within bounds because End closes the list.
      bool dotBefore = i > first && t_[i - 1].IsSymbol(".");
      if (t_[i].IsWord(alias) && !dotBefore && t_[i + 1].IsSymbol(".")) {
        out += src_.substr(copied, t_[i].begin - copied);
        out += table;
        copied = t_[i].end;
      }
    }
    // The text after the last replacement, or the whole range if there was none.
    out += src_.substr(copied, t_[end - 1].end - copied);
    return out;
  }

  const std::string& src_;
  std::vector<Token> t_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::string> RewriteMerge(const std::string& oracleSql) { return MergeParser(oracleSql).Rewrite(); }

}  // namespace orvex::db::plsql
