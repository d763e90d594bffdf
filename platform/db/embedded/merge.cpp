/*
 * Rewrites the text of one MERGE into an UPDATE and an INSERT, plus a query that counts ambiguous
 * target rows. The parser makes a single left-to-right pass over the tokens, moving a shared
 * position, and pastes slices of the original source into the new statements. The target, source
 * and ON condition are read first because both WHEN branches reuse them. Anything outside the
 * accepted grammar ends in an exception, so a caller gets a complete rewrite or none.
 */
#include "platform/db/embedded/merge.h"

#include "platform/db/driver.h"
#include "platform/db/embedded/tokens.h"

namespace orvex::db::embedded {

namespace {

using namespace lex;

// Keeps a reference to the SQL text, not a copy, so the string must outlive the parser. Use an
// instance for one Rewrite only, since the position is not reset.
class MergeParser {
public:
  explicit MergeParser(const std::string& sql) : src_(sql), t_(Tokenize(sql)) {
    while (!t_.empty() && t_.back().t == T::Semi) t_.pop_back();
    // The end, so that looking one token ahead is always safe.
    Tok end{T::Semi, ""};
    // The end tokens have an empty range at the end of the source, so slicing up to them stays
    // within the string.
    end.begin = end.end = src_.size();
    t_.push_back(end);
    t_.push_back(end);
  }

  MergeRewrite Rewrite() {
    Expect("MERGE");
    Expect("INTO");
    std::size_t tFirst = pos_;
    std::string tableName = Name();
    // The full written name goes into the statements, while tableName keeps only its last part for
    // qualifying columns: "erp.acc" gives "acc".
    std::string target = Text(tFirst, pos_);
    std::string targetAlias;
    if (!t_[pos_].Is("USING")) targetAlias = Name();
    Expect("USING");
    std::string source;
    if (t_[pos_].t == T::LParen) {
      std::size_t open = pos_;
      std::size_t close = Close(open);
      pos_ = close + 1;
      // A subquery keeps its parentheses, so it can be pasted after FROM as it stands, with the
      // alias appended below.
      source = Text(open, pos_);
    } else {
      std::size_t f = pos_;
      Name();
      source = Text(f, pos_);
    }
    if (!t_[pos_].Is("ON")) {
      source += ' ';
      source += Name();
    }
    Expect("ON");
    if (t_[pos_].t != T::LParen) Fail("ON without parentheses");
    std::size_t onOpen = pos_;
    std::size_t onClose = Close(onOpen);
    // The slice leaves out the outer parentheses; the index of the opening one is kept for the
    // column check in the SET list.
    std::string on = Text(onOpen + 1, onClose);
    // Inside the UPDATE the target is known by its table name only.
    std::string onForUpdate = targetAlias.empty() ? on : Unalias(onOpen + 1, onClose, targetAlias, tableName);
    pos_ = onClose + 1;

    std::string update, insert;
    while (t_[pos_].Is("WHEN")) {
      ++pos_;
      bool matched = !t_[pos_].Is("NOT");
      if (!matched) ++pos_;
      Expect("MATCHED");
      Expect("THEN");
      if (matched) {
        Expect("UPDATE");
        Expect("SET");
        std::vector<std::string> sets;
        for (;;) {
          Name();
          // Name has just moved past the column, so this is its last part: "a.v" gives "v",
          // without the target's alias.
          std::string col = t_[pos_ - 1].s;
          // Oracle refuses it too: the rows to update would change under the ON.
          for (std::size_t i = onOpen + 1; i + 2 < onClose; ++i)
            if (t_[i].t == T::Ident && (SameText(t_[i].s, targetAlias.empty() ? tableName : targetAlias)) &&
                (i == 0 || t_[i - 1].t != T::Dot) && t_[i + 1].t == T::Dot && SameText(t_[i + 2].s, col))
              throw EDatabaseError("ORA-38104: Columns referenced in the ON Clause cannot be updated: " +
                                       UpperCase(col), 38104);
          if (!t_[pos_].IsOp("=")) Fail("expected '=' in the UPDATE SET of MERGE");
          std::size_t e = ++pos_;
          std::size_t end = ExprEnd();
          std::string expr = targetAlias.empty() ? Text(e, end) : Unalias(e, end, targetAlias, tableName);
          // Each column gets its own correlated subquery. For target acc a, source src s and ON
          // (a.id = s.id), "a.v = s.v" becomes "v = (SELECT s.v FROM src s WHERE acc.id = s.id)".
          sets.push_back(col + " = (SELECT " + expr + " FROM " + source + " WHERE " + onForUpdate + ")");
          pos_ = end;
          if (t_[pos_].t != T::Comma) break;
          ++pos_;
        }
        if (t_[pos_].Is("WHERE") || t_[pos_].Is("DELETE")) Fail(UpperCase(t_[pos_].s) + " inside WHEN MATCHED");
        update = "UPDATE " + target + " SET ";
        for (std::size_t i = 0; i < sets.size(); ++i) update += (i ? ", " : "") + sets[i];
        // Without this filter the target rows with no match would be updated too, and their
        // columns set to NULL by the empty subqueries.
        update += " WHERE EXISTS (SELECT 1 FROM " + source + " WHERE " + onForUpdate + ")";
      } else {
        Expect("INSERT");
        if (t_[pos_].t != T::LParen) Fail("INSERT without a column list in MERGE");
        std::size_t c = Close(pos_);
        std::string cols = Text(pos_, c + 1);
        pos_ = c + 1;
        Expect("VALUES");
        if (t_[pos_].t != T::LParen) Fail("VALUES without parentheses in MERGE");
        std::size_t v = Close(pos_);
        std::string vals = Text(pos_ + 1, v);
        pos_ = v + 1;
        if (t_[pos_].Is("WHERE")) Fail("WHERE inside WHEN NOT MATCHED");
        // The target's alias is declared in the inner SELECT, so the ON text can be used unchanged
        // here, unlike in the UPDATE.
        insert = "INSERT INTO " + target + " " + cols + " SELECT " + vals + " FROM " + source +
                 " WHERE NOT EXISTS (SELECT 1 FROM " + target + (targetAlias.empty() ? "" : " " + targetAlias) +
                 " WHERE " + on + ")";
      }
    }
    if (!AtEnd(pos_)) Fail("unexpected " + t_[pos_].s + " in MERGE");
    if (update.empty() && insert.empty()) Fail("MERGE without WHEN");
    MergeRewrite out;
    // The UPDATE goes first whatever the order of the WHEN branches; otherwise rows just inserted
    // could match the source and be updated as well.
    if (!update.empty()) {
      out.statements.push_back(update);
      // A target row matched by two source rows gives an inner count of 2 and is counted once; a
      // result of 0 means that every target row has at most one match.
      out.unstableRows = "SELECT COUNT(*) FROM " + target + (targetAlias.empty() ? "" : " " + targetAlias) +
                         " WHERE (SELECT COUNT(*) FROM " + source + " WHERE " + on + ") > 1";
    }
    if (!insert.empty()) out.statements.push_back(insert);
    return out;
  }

private:
  [[noreturn]] void Fail(const std::string& what) const { Unsupported("MERGE form (" + what + ")"); }
  // True from the first of the two end tokens on, so a position that passes this test as false
  // still has two tokens after it.
  bool AtEnd(std::size_t i) const { return i + 2 >= t_.size(); }
  void Expect(const char* w) {
    if (!t_[pos_].Is(w)) Fail(std::string("expected ") + w);
    ++pos_;
  }
  // a[.b[.c]]; returns the last part.
  std::string Name() {
    if (t_[pos_].t != T::Ident && t_[pos_].t != T::Quoted) Fail("expected a name");
    std::string last = t_[pos_++].s;
    while (t_[pos_].t == T::Dot && t_[pos_ + 1].t == T::Ident) {
      pos_ += 1;
      last = t_[pos_++].s;
    }
    return last;
  }
  // Expects the index of an opening parenthesis and returns that of its partner, counting nested
  // pairs on the way.
  std::size_t Close(std::size_t open) const {
    int depth = 0;
    for (std::size_t i = open; i < t_.size(); ++i) {
      if (t_[i].t == T::LParen) ++depth;
      if (t_[i].t == T::RParen && --depth == 0) return i;
      if (AtEnd(i)) break;
    }
    throw EDatabaseError("ORA-00907: missing right parenthesis", 907);
  }
  // End of an expression of a SET list: ',' or WHEN / WHERE / DELETE at depth 0.
  std::size_t ExprEnd() const {
    int depth = 0;
    for (std::size_t i = pos_; i < t_.size(); ++i) {
      const Tok& k = t_[i];
      if (AtEnd(i)) return i;
      if (k.t == T::LParen) ++depth;
      if (k.t == T::RParen) --depth;
      if (depth == 0 && (k.t == T::Comma || k.Is("WHEN") || k.Is("WHERE") || k.Is("DELETE"))) return i;
    }
    return t_.size() - 1;
  }
  // Source text of tokens [first, end), comments and spacing kept.
  std::string Text(std::size_t first, std::size_t end) const {
    if (first >= end) return {};
    return src_.substr(t_[first].begin, t_[end - 1].end - t_[first].begin);
  }
  // As Text, with "alias." turned into "table.".
  std::string Unalias(std::size_t first, std::size_t end, const std::string& alias, const std::string& table) const {
    if (first >= end) return {};
    std::string out;
    std::size_t copied = t_[first].begin;
    for (std::size_t i = first; i < end; ++i) {
      bool dotBefore = i > first && t_[i - 1].t == T::Dot;
      if (t_[i].Is(alias.c_str()) && !dotBefore && t_[i + 1].t == T::Dot) {
        out += src_.substr(copied, t_[i].begin - copied);
        out += table;
        copied = t_[i].end;
      }
    }
    out += src_.substr(copied, t_[end - 1].end - copied);
    return out;
  }

  const std::string& src_;
  Toks t_;
  std::size_t pos_ = 0;
};

}  // namespace

MergeRewrite RewriteMerge(const std::string& oracleSql) { return MergeParser(oracleSql).Rewrite(); }

}  // namespace orvex::db::embedded
