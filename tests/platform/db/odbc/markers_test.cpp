/*
 * Checks the rewrite of named parameters into the question marks ODBC understands. Each case
 * compares both the new text and the list of names, because the names are what ties a value to its
 * marker later: the list follows the markers from left to right and repeats a name as often as it
 * occurs. A second test covers texts that break off inside a quote or a comment, which must raise
 * an error carrying an Oracle code.
 */
#include <gtest/gtest.h>

#include "platform/db/driver.h"
#include "platform/db/odbc/markers.h"

namespace orvex::db::odbc {
namespace {

TEST(OdbcMarkers, RewritesNamedParametersPositionally) {
  struct Case {
    const char* sql;
    const char* text;
    std::vector<std::string> markers;
  };
  const std::vector<Case> cases = {
      {"select * from t where a = :A and b = :b", "select * from t where a = ? and b = ?", {"A", "b"}},
      // one marker per occurrence of a repeated name
      {"UPDATE P SET S = :S WHERE K = :K AND :K > 0", "UPDATE P SET S = ? WHERE K = ? AND ? > 0", {"S", "K", "K"}},
      {"select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual",
       "select orvex.pkg_erro.mensagem_erro(?) mensagem from dual", {"1"}},
      // quotes, comments and assignments are left alone
      {"select ':X', \"A:B\" from t where d = TO_DATE(:D, 'HH24:MI')",
       "select ':X', \"A:B\" from t where d = TO_DATE(?, 'HH24:MI')", {"D"}},
      {"select 'it''s :no' from t where a = :YES", "select 'it''s :no' from t where a = ?", {"YES"}},
      {"/*PRG# 0231*/ select 1 -- :NOT_ME\nfrom t where x = :ME /* :NOR_ME */",
       "/*PRG# 0231*/ select 1 -- :NOT_ME\nfrom t where x = ? /* :NOR_ME */", {"ME"}},
      {"BEGIN V := :A; :R := F(V); END;", "BEGIN V := ?; ? := F(V); END;", {"A", "R"}},
      {"select a::b from t", "select a::b from t", {}},
      {"select : x from t", "select : x from t", {}},
      {"select 1 from t where a=:V_1$#", "select 1 from t where a=?", {"V_1$#"}},
  };
  // Names keep the case they were written in, as with "A" and "b" in the first row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    MarkedStatement m = ToPositionalMarkers(c.sql);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.markers, c.markers);
  }
}

// An unterminated text or comment is the error every reader of the text
// gives, never a statement sent cut short.
TEST(OdbcMarkers, UnterminatedTextOrCommentIsTheLexersError) {
  const std::pair<const char*, int> cases[] = {
      {"select 'abc :X", 1756}, {"select 1 from t /* :X", 1742}, {"select \"A :X from t", 1740}};
  for (auto [sql, code] : cases) {
    SCOPED_TRACE(sql);
    // A plain EXPECT_THROW couldn't look at the code, so the exception is caught and its
    // NativeCode compared: 1756 for an open text, 1742 for an open comment, 1740 for an open
    // quoted name.
    try {
      ToPositionalMarkers(sql);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.NativeCode(), code);
    }
  }
}

}  // namespace
}  // namespace orvex::db::odbc
