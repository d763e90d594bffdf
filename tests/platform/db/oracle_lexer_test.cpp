#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/odbc/markers.h"
#include "platform/db/oracle_lexer.h"
#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/lexer.h"

namespace orvex::db::oracle {
namespace {

std::string Kinds(const std::string& sql) {
  std::string out;
  for (const auto& x : Lex(sql)) {
    static const char* names[] = {"W", "Q", "T", "N", "B", "S"};
    if (!out.empty()) out += ' ';
    out += names[static_cast<int>(x.kind)];
    out += x.spaceBefore ? "_" : "";
    out += ":" + std::string(x.Raw(sql));
  }
  return out;
}

TEST(OracleLexer, SplitsTheLibrarysText) {
  const std::pair<const char*, const char*> cases[] = {
      {"select 'it''s' x from \"T\"", "W:select T_:'it''s' W_:x W_:from Q_:\"T\""},
      {"a.b(+)=:1--c\n/*d*/:NOME_$#", "W:a S:. W:b S:( S:+ S:) S:= B::1 B_::NOME_$#"},
      {"v:=x||y<>z!=w^=u=>t", "W:v S::= W:x S:|| W:y S:<> W:z S:!= W:w S:^= W:u S:=> W:t"},
      {"1..10 1.5e3 .5 1e+2 2.", "N:1 S:.. N:10 N_:1.5e3 N_:.5 N_:1e+2 N_:2."},
      {"a::b ': x' : y", "W:a S::: W:b T_:': x' S_:: W_:y"},
      {"ação {call}", "W:ação S_:{ W:call S:}"},
  };
  for (auto [sql, want] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(Kinds(sql), want);
  }
  auto lx = Lex("a\n'x\ny'\n/* 1\n2 */ b");
  ASSERT_EQ(lx.size(), 3u);
  EXPECT_EQ(lx[1].line, 2);
  EXPECT_EQ(lx[2].line, 5);
  EXPECT_EQ(TextValue("'it''s'"), "it's");
}

// The translator, the block reader and the ODBC rewrite read the same text
// the same way: an unterminated comment, text or quoted name is one error,
// never a statement that runs to the end of the text. Parameter scanning,
// done as the lines are added, lists the markers before it.
TEST(OracleLexer, EveryReaderGivesTheSameErrorForUnterminatedText) {
  const std::pair<const char*, int> cases[] = {
      {"select 1 from dual /* :X", 1742},
      {"select 'abc :X from dual", 1756},
      {"select \"ABC :X from dual", 1740},
      {"begin\n  x := 'never closed;\nend;", 1756},
  };
  auto conn = embedded::OpenEmbedded({});
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> readers = {
      {"ODBC markers", [](const std::string& s) { odbc::ToPositionalMarkers(s); }},
      {"translator", [&](const std::string& s) { conn->Translate(s); }},
  };
  for (auto [sql, code] : cases) {
    SCOPED_TRACE(sql);
    std::string expected;
    try {
      Lex(sql);
    } catch (const LexError& e) {
      EXPECT_EQ(e.NativeCode(), code);
      expected = e.Message();
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(ScanParamNames(sql).empty());
    for (const auto& [name, read] : readers) {
      SCOPED_TRACE(name);
      try {
        read(sql);
        ADD_FAILURE() << "no error";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), expected);
        EXPECT_EQ(e.NativeCode(), code);
      }
    }
    try {
      plsql::Tokenize(sql);
      ADD_FAILURE() << "no error from the block reader";
    } catch (const plsql::PlsqlError& e) {
      EXPECT_EQ(e.Message().rfind(expected, 0), 0u) << e.Message();
    }
  }
}

// Nesting is bounded, so no reader recurses without end: 20,000
// parentheses (or CASEs) are one clear error, not a stack overflow.
TEST(OracleLexer, NestingDeeperThanTheLimitIsRefused) {
  auto nested = [](int n) { return "select " + std::string(n, '(') + "1" + std::string(n, ')') + " from dual"; };
  EXPECT_NO_THROW(Lex(nested(kMaxNesting)));
  auto conn = embedded::OpenEmbedded({});
  std::string cases;
  for (int i = 0; i < 20000; ++i) cases += "case when 1 = 1 then ";
  cases += "1";
  for (int i = 0; i < 20000; ++i) cases += " end";
  const std::string deep[] = {nested(kMaxNesting + 1), nested(20000), "select " + cases + " from dual"};
  for (const auto& sql : deep) {
    SCOPED_TRACE(sql.substr(0, 40));
    try {
      conn->Translate(sql);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos) << e.Message();
    }
  }
  EXPECT_THROW(ScanParamNames(nested(20000)), LexError);
  EXPECT_EQ(ScanParamNames("select :a, ':b' from t where c = :c /* :d"), (std::vector<std::string>{"a", "c"}));
  EXPECT_THROW(plsql::Tokenize("begin x := " + nested(20000) + "; end;"), plsql::PlsqlError);
  // Long runs of signs are read without recursion.
  std::string signs;
  for (int i = 0; i < 20000; ++i) signs += "- ";
  EXPECT_NO_THROW(conn->Translate("select " + signs + "1 from dual"));
}

// The names of a text are kept for the next scan of the same text: each text
// still gets its own names (as spelt there), a refused text is refused again,
// and a text scanned long ago is read afresh as it stands.
TEST(OracleLexer, ParameterNamesOfATextScannedAgain) {
  const std::string deep = "select " + std::string(kMaxNesting + 1, '(') + ":x" + std::string(kMaxNesting + 1, ')');
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(ScanParamNames("select :Pedido from t where a = :pedido"), (std::vector<std::string>{"Pedido"}));
    EXPECT_EQ(ScanParamNames("select :PEDIDO from t where a = :pedido"), (std::vector<std::string>{"PEDIDO"}));
    EXPECT_EQ(ScanParamNames("select :PEDIDO from t where a = :pedido /* :c */"), (std::vector<std::string>{"PEDIDO"}));
    EXPECT_EQ(ScanParamNames("select :PEDIDO from t where a = :pedido /* :c"), (std::vector<std::string>{"PEDIDO"}));
    EXPECT_EQ(ScanParamNames("select :PEDIDO from t where a = :pedido -- :c\n and :c"),
              (std::vector<std::string>{"PEDIDO", "c"}));
    EXPECT_THROW(ScanParamNames(deep), LexError);
    for (int i = 0; i < 300; ++i)
      EXPECT_EQ(ScanParamNames("select :p" + std::to_string(i) + " from dual"),
                (std::vector<std::string>{"p" + std::to_string(i)}));
  }
}

}  // namespace
}  // namespace orvex::db::oracle
