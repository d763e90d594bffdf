#include <gtest/gtest.h>

#include <string>

#include "platform/db/embedded/sql_tree.h"
#include "platform/db/embedded/tokens.h"

namespace orvex::db::embedded::sqltree {
namespace {

// Columns D_COL (DATE), N_COL (NUMBER), T_COL (VARCHAR2); routine PKG.HOJE
// returns a DATE, PKG.OUTRA a number.
const Classes kClasses = {{"D_COL", "D"}, {"N_COL", "N"}, {"T_COL", "T"}};

FieldType RoutineResult(const std::string& name) {
  if (name == "PKG.HOJE") return FieldType::DateTime;
  if (name == "PKG.OUTRA") return FieldType::Float;
  return FieldType::Unknown;
}

// "D" date, "T" text, "N" surely numeric, in that order; "" none.
std::string FactsOf(const std::string& expr) {
  lex::Toks t = lex::Tokenize(expr);
  Typer typer(t, kClasses, RoutineResult);
  Facts f = typer.Of(0, t.size());
  return std::string(f.date ? "D" : "") + (f.text ? "T" : "") + (f.numeric ? "N" : "");
}

struct Row {
  const char* expr;
  const char* facts;
};

// Each row worked out from Oracle's typing: the first argument or result
// decides NVL, DECODE and CASE; + - and || go left to right; a date plus or
// minus a number is a date, a date minus a date a number.
TEST(DialectTypes, OneInferenceGivesOraclesTypes) {
  const Row rows[] = {
      {"1", "N"},
      {"'a'", "T"},
      {"NULL", "N"},
      {":b", ""},
      {"SYSDATE", "DN"},
      {"SYSDATE + 1", "DN"},
      {"SYSDATE + 1/24", "DN"},
      {"D_COL - 1 - 2", "DN"},
      {"SYSDATE - D_COL", "N"},
      {"1 + SYSDATE", "DN"},
      {"SYSDATE - 1 + D_COL", "N"},  // date + date: no date (Oracle refuses it)
      {"(D_COL)", "DN"},
      {"DATE '2024-02-29'", "DN"},
      {"T_COL || N_COL", "T"},
      {"N_COL + 1 || 'x'", "T"},
      {"'x' || N_COL + 1", "N"},
      {"'a' || 2 * 3", "T"},
      {"- - N_COL", "N"},
      {"-T_COL", ""},
      {"USER", "T"},
      {"SEQ_PEDIDO.NEXTVAL", "N"},
      {"NVL(D_COL, SYSDATE)", "DN"},
      {"NVL(T_COL, 'x')", "T"},
      {"NVL(N_COL, :b)", ""},  // the bind may hold a text: converted when used
      {"NVL2(T_COL, D_COL, SYSDATE)", "DN"},
      {"DECODE(N_COL, 1, 'a', 'b')", "T"},
      {"DECODE(N_COL, 1, NULL, 'x')", "T"},
      {"DECODE(N_COL, 1, 2, :b)", ""},
      {"TRUNC(D_COL)", "DN"},
      {"TRUNC(N_COL, 2)", "N"},
      {"MAX(D_COL) OVER ()", "DN"},
      {"COUNT(DISTINCT T_COL)", "N"},
      {"TO_CHAR(D_COL)", "T"},
      {"TRIM(LEADING '0' FROM T_COL)", "T"},
      {"CASE WHEN N_COL = 1 THEN NULL ELSE T_COL END", "T"},
      {"CASE WHEN N_COL = 1 THEN D_COL ELSE SYSDATE END", "DN"},
      {"CASE N_COL WHEN 1 THEN 2 ELSE CASE WHEN T_COL IS NULL THEN 3 END END", "N"},
      {"PKG.HOJE", "D"},
      {"PKG.HOJE()", "D"},
      {"PKG.OUTRA(1)", ""},
      {"UNKNOWN_FN(1)", ""},
      {"N_COL = 1", ""},
      {"T_COL LIKE 'a%'", ""},
      {"N_COL BETWEEN 1 AND 2", ""},
      {"(SELECT MAX(D_COL) FROM X)", "DN"},
      {"(SELECT DISTINCT T_COL AS NOME FROM X WHERE N_COL = 1)", "T"},
      {"(SELECT N_COL + 1 n, T_COL FROM X)", "N"},
      {"(SELECT * FROM X)", ""},
      {"1, 2", ""},
      {"N_COL FROM", ""},
      {"(1", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(FactsOf(r.expr), r.facts) << r.expr;
}

TEST(DialectTypes, KindOfNamesBindsAndNulls) {
  const std::pair<const char*, char> rows[] = {
      {":b", 'B'}, {"''", '0'}, {"(NULL)", '0'}, {"SYSDATE", 'D'}, {"'a'", 'T'}, {"N_COL * 2", 'N'}, {"N_COL = 1", 0},
  };
  for (const auto& [expr, kind] : rows) {
    lex::Toks t = lex::Tokenize(expr);
    Typer typer(t, kClasses, RoutineResult);
    EXPECT_EQ(typer.KindOf(0, t.size()), kind) << expr;
  }
}

// Long sums and runs of signs are read and typed without recursing per term.
TEST(DialectTypes, LongExpressionsStayFlat) {
  std::string sum = "SYSDATE", signs;
  for (int i = 0; i < 20000; ++i) sum += " + 1";
  for (int i = 0; i < 20000; ++i) signs += "- ";
  EXPECT_EQ(FactsOf(sum), "DN");
  EXPECT_EQ(FactsOf(signs + "N_COL"), "N");
}

}  // namespace
}  // namespace orvex::db::embedded::sqltree

namespace orvex::db::embedded::sqltree {
namespace {

// A query block reads as its items (aliases left out, stars kept) and its
// sources (tables and inline views, by alias), whatever joins them.
TEST(DialectTypes, QueryBlocksReadAsItemsAndSources) {
  lex::Toks t = lex::Tokenize(
      "select distinct a.x d, b.*, nvl(a.y, 0) as z, 'k' from orvex_ven.t a left join (select 1 y, :p "
      "from dual) b on b.y = a.x, u where a.x = 1");
  Reader reader(t);
  const Query* q = reader.ReadQuery(0, t.size());
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(q->items.size(), 4u);
  EXPECT_EQ(q->items[0].name, "D");
  ASSERT_NE(q->items[0].expr, nullptr);
  EXPECT_EQ(q->items[0].expr->path, (std::vector<std::string>{"A", "X"}));
  EXPECT_TRUE(q->items[1].star);
  EXPECT_EQ(q->items[1].starOf, "B");
  EXPECT_EQ(q->items[2].name, "Z");
  ASSERT_NE(q->items[2].expr, nullptr);
  EXPECT_EQ(q->items[2].expr->kind, Kind::Call);
  EXPECT_EQ(q->items[3].expr->kind, Kind::Text);
  ASSERT_EQ(q->sources.size(), 3u);
  EXPECT_EQ(q->sources[0].alias, "A");
  EXPECT_EQ(q->sources[0].table, (std::vector<std::string>{"ORVEX_VEN", "T"}));
  EXPECT_EQ(q->sources[1].alias, "B");
  ASSERT_NE(q->sources[1].view, nullptr);
  ASSERT_EQ(q->sources[1].view->items.size(), 2u);
  EXPECT_EQ(q->sources[1].view->items[0].name, "Y");
  EXPECT_EQ(q->sources[1].view->items[1].expr->kind, Kind::Bind);
  EXPECT_EQ(q->sources[2].alias, "U");
  EXPECT_EQ(reader.ReadQuery(0, 0), nullptr);
  lex::Toks paren = lex::Tokenize("(select 1 from dual) union select 2 from dual");
  EXPECT_EQ(Reader(paren).ReadQuery(0, paren.size()), nullptr);
}

}  // namespace
}  // namespace orvex::db::embedded::sqltree
