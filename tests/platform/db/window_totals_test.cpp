#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/embedded/translate.h"
#include "tests/platform/db/db_fixture.h"

namespace orvex::db::testing {
namespace {

using embedded::TranslateOracle;
using embedded::TranslatorEnv;

struct Shape {
  const char* oracle;
  // As written by hand (with the translator's other rules: SUM reads a text
  // as a number, Oracle's NULL ordering); "" when the windows must stay.
  const char* sqlite;
};

// Whole-result totals become totals over the block's rows kept once; any
// other window or block shape is left to SQLite's own window code.
TEST(WindowTotalsText, WholeResultTotalsAreKeptOnceAndOtherShapesAreLeftAlone) {
  const Shape cases[] = {
      {"SELECT V.* FROM (SELECT 0 S, SUM(P.X) OVER () TX, COUNT(*) OVER () N, P.* FROM T P WHERE P.K > 0) V "
       "ORDER BY V.K",
       "SELECT V.* FROM (WITH orx_w1 AS MATERIALIZED (SELECT P.* FROM T P WHERE P.K > 0) SELECT 0 S, "
       "(SELECT SUM(orx_cvn(P.X)) FROM orx_w1 P) TX, (SELECT COUNT(*) FROM orx_w1 P) N, P.* FROM orx_w1 P) V "
       "ORDER BY V.K NULLS LAST"},
      // At the top, inside an expression, with the block's own ORDER BY.
      {"SELECT P.K, ROUND(MAX(P.X) OVER (), 2) F FROM T P ORDER BY P.K DESC",
       "WITH orx_w1 AS MATERIALIZED (SELECT P.* FROM T P) SELECT P.K, ROUND((SELECT MAX(P.X) FROM orx_w1 P), 2) "
       "F FROM orx_w1 P ORDER BY P.K DESC NULLS FIRST"},
      // A subquery's FROM down the chain of FROM subqueries.
      {"SELECT A.* FROM (SELECT B.* FROM (SELECT MAX(C.X) OVER () M, C.K FROM T C) B) A",
       "SELECT A.* FROM (SELECT B.* FROM (WITH orx_w1 AS MATERIALIZED (SELECT C.* FROM T C) SELECT "
       "(SELECT MAX(C.X) FROM orx_w1 C) M, C.K FROM orx_w1 C) B) A"},
      {"SELECT ROW_NUMBER() OVER () R, P.K FROM T P", ""},
      {"SELECT SUM(P.X) OVER (PARTITION BY P.K) S FROM T P", ""},
      {"SELECT SUM(P.X) OVER (ORDER BY P.K) S FROM T P", ""},
      {"SELECT SUM(P.X) OVER () S, ROW_NUMBER() OVER (ORDER BY P.K) R FROM T P", ""},
      {"SELECT SUM(P.X) OVER () S FROM T P, U Q WHERE Q.K = P.K", ""},
      {"SELECT SUM(P.X) OVER () S FROM T P JOIN U Q ON Q.K = P.K", ""},
      {"SELECT SUM(P.X) OVER () S FROM T", ""},  // no alias to name the kept rows by
      {"SELECT DISTINCT SUM(P.X) OVER () S FROM T P", ""},
      {"SELECT SUM(SUM(P.X)) OVER () S FROM T P GROUP BY P.K", ""},
      {"SELECT SUM(P.X) OVER () S FROM T P UNION ALL SELECT 1 FROM DUAL", ""},
      // A window in another's arguments (the second call starts before the first ends).
      {"SELECT SUM(COUNT(P.X) OVER ()) OVER () S FROM T P", ""},
      // An unclosed parenthesis: no block end to rewrite up to.
      {"SELECT COUNT(*) OVER () + 1 S FROM T P WHERE F((P.K", ""},
      // A scalar subquery sees the outer row: its windows stay.
      {"SELECT (SELECT SUM(Q.X) OVER () FROM U Q WHERE Q.K = P.K) S FROM T P", ""},
  };
  for (const Shape& c : cases) {
    SCOPED_TRACE(c.oracle);
    const std::string sql = TranslateOracle(c.oracle, TranslatorEnv{}).sql;
    if (*c.sqlite) {
      EXPECT_EQ(sql, c.sqlite);
    } else {
      EXPECT_EQ(sql.find("orx_w"), std::string::npos) << sql;
      EXPECT_NE(sql.find("OVER"), std::string::npos) << sql;
    }
  }
}

class WindowTotals : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.LOTE (ID NUMBER(9), GRUPO VARCHAR2(2), PESO NUMBER(12,3), DATA DATE)");
    const char* rows[] = {
        "(1, 'A', 10.5, TO_DATE('01/03/2026', 'DD/MM/YYYY'))", "(2, 'B', NULL, TO_DATE('02/03/2026', 'DD/MM/YYYY'))",
        "(3, 'A', 4.25, TO_DATE('03/03/2026', 'DD/MM/YYYY'))", "(4, 'C', 7, NULL)"};
    for (const char* r : rows) Exec(std::string("INSERT INTO ORVEX_VEN.LOTE (ID, GRUPO, PESO, DATA) VALUES ") + r);
  }
  // Per row: the field values as text, the row's fields named in order.
  std::vector<std::string> Rows(const std::string& sql, std::vector<std::string>* names = nullptr,
                                std::vector<FieldType>* types = nullptr) {
    Query q("data_base");
    q.SQL().SetText(sql);
    q.Open();
    if (names) *names = q.FieldNames();
    if (types)
      for (int i = 0; i < q.FieldCount(); ++i) types->push_back(q.Fields(i).DataType());
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + (q.Fields(i).IsNull() ? "<null>" : q.Fields(i).AsString());
      out.push_back(row);
    }
    return out;
  }
};

// The totals are those of the rows the block keeps (after its WHERE), NULLs
// left out of SUM and COUNT(x) as Oracle does, with the columns named,
// typed and ordered as before.
TEST_F(WindowTotals, TotalsOverTheKeptRowsWithNamesTypesAndOrderUnchanged) {
  std::vector<std::string> names;
  std::vector<FieldType> types;
  auto rows = Rows("SELECT V.* FROM (SELECT 0 SELECIONA, SUM(L.PESO) OVER () TOTAL_PESO, COUNT(*) OVER () N, "
                   "COUNT(L.PESO) OVER () COM_PESO, COUNT(DISTINCT L.GRUPO) OVER () GRUPOS, MAX(L.DATA) OVER () ULTIMA, "
                   "L.* FROM ORVEX_VEN.LOTE L WHERE L.ID <> 3) V ORDER BY V.ID DESC",
                   &names, &types);
  EXPECT_EQ(names, (std::vector<std::string>{"SELECIONA", "TOTAL_PESO", "N", "COM_PESO", "GRUPOS", "ULTIMA", "ID", "GRUPO",
                                             "PESO", "DATA"}));
  EXPECT_EQ(types[5], FieldType::DateTime);
  EXPECT_EQ(types[9], FieldType::DateTime);
  EXPECT_EQ(rows, (std::vector<std::string>{"0|17,5|3|2|3|02/03/2026|4|C|7|<null>",
                                            "0|17,5|3|2|3|02/03/2026|2|B|<null>|02/03/2026",
                                            "0|17,5|3|2|3|02/03/2026|1|A|10,5|01/03/2026"}));
  // A bound filter that keeps nothing: no rows, not a row of empty totals.
  Query q("data_base");
  q.SQL().SetText("SELECT SUM(L.PESO) OVER () T, L.ID FROM ORVEX_VEN.LOTE L WHERE L.GRUPO = :G");
  q.ParamByName("G").SetAsString("Z");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  q.Close();
  q.ParamByName("G").SetAsString("A");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(0).AsString(), "14,75");
}

// The rewritten text against SQLite's own window code (a join with DUAL
// keeps a block out of the rewrite): the same rows, names and types.
TEST_F(WindowTotals, SameResultsAsTheWindowsThemselves) {
  const char* blocks[] = {
      "SELECT SUM(L.PESO) OVER () S, AVG(L.PESO) OVER () M, MIN(L.DATA) OVER () D, L.ID FROM ORVEX_VEN.LOTE L%s "
      "WHERE L.GRUPO <> 'C' ORDER BY L.ID",
      "SELECT V.* FROM (SELECT COUNT(*) OVER () N, ROUND(L.PESO / SUM(L.PESO) OVER (), 4) F, L.* "
      "FROM ORVEX_VEN.LOTE L%s WHERE L.PESO IS NOT NULL) V ORDER BY V.ID DESC",
      "SELECT COUNT(DISTINCT L.GRUPO) OVER () G, NVL(SUM(L.PESO) OVER (), 0) S, L.GRUPO FROM ORVEX_VEN.LOTE L%s "
      "ORDER BY L.ID",
  };
  for (const char* b : blocks) {
    SCOPED_TRACE(b);
    char rewritten[512], windowed[512];
    std::snprintf(rewritten, sizeof rewritten, b, "");
    std::snprintf(windowed, sizeof windowed, b, ", DUAL");
    ASSERT_NE(TranslateOracle(rewritten, TranslatorEnv{}).sql.find("orx_w1"), std::string::npos);
    std::vector<std::string> names[2];
    std::vector<FieldType> types[2];
    auto a = Rows(rewritten, &names[0], &types[0]);
    auto w = Rows(windowed, &names[1], &types[1]);
    EXPECT_EQ(a, w);
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(types[0], types[1]);
    EXPECT_FALSE(a.empty());
  }
}

}  // namespace
}  // namespace orvex::db::testing
