/*
 * Pins down the front half of the block engine: how text becomes tokens, how tokens become a tree,
 * and what is refused on the way. Tree nodes refer to embedded SQL by token positions, and tokens
 * refer to the source by character offsets, so several tests follow both steps back to the
 * original text. Refusals are checked by message and line as well as by type, because that is what
 * a user has to work with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/plsql/errors.h"
#include "platform/db/plsql/lexer.h"
#include "platform/db/plsql/parser.h"
#include "tests/platform/db/plsql/dialect_blocks.h"

namespace orvex::db::plsql {
namespace {

using namespace testing;

// Recovers the source text of an SQL fragment. endToken is one past the last token, hence the - 1,
// and the fragment must hold at least one token.
std::string Slice(const Program& p, const SqlText& s) {
  return p.source.substr(p.tokens[s.firstToken].begin,
                         p.tokens[s.endToken - 1].end - p.tokens[s.firstToken].begin);
}

TEST(PlsqlLexer, TokensKeepTheirSourceRange) {
  auto toks = Tokenize("v := 'it''s' || :Bind1; -- note\n/* c */ x..y 1.5e3 \"Quoted\"");
  // Eleven real tokens plus the End marker; both comments vanish without leaving a token.
  ASSERT_EQ(toks.size(), 12u);
  EXPECT_TRUE(toks[0].IsWord("V"));
  EXPECT_TRUE(toks[1].IsSymbol(":="));
  EXPECT_EQ(toks[2].kind, TokenKind::String);
  // The text is the decoded value: outer quotes removed and the doubled quote reduced to one.
  EXPECT_EQ(toks[2].text, "it's");
  EXPECT_TRUE(toks[3].IsSymbol("||"));
  EXPECT_EQ(toks[4].kind, TokenKind::Bind);
  // Bind names lose the colon and are turned to upper case, unlike the quoted identifier below,
  // which keeps its case.
  EXPECT_EQ(toks[4].text, "BIND1");
  EXPECT_TRUE(toks[6].IsWord("X"));
  EXPECT_EQ(toks[6].line, 2);
  EXPECT_TRUE(toks[7].IsSymbol(".."));
  EXPECT_EQ(toks[9].kind, TokenKind::Number);
  EXPECT_EQ(toks[9].text, "1.5e3");
  EXPECT_EQ(toks[10].kind, TokenKind::QuotedIdentifier);
  EXPECT_EQ(toks[10].text, "Quoted");
  EXPECT_EQ(toks[11].kind, TokenKind::End);
  // ranges point back into the source
  EXPECT_EQ(toks[2].begin, 5u);
  // The literal starts at offset 5 and takes 7 characters in the source, so its end, one past the
  // last, is 12, although the decoded text has 4.
  EXPECT_EQ(toks[2].end, 12u);
}

TEST(PlsqlLexer, RangeAfterANumberIsNoDecimalPoint) {
  // Reading "1." as a number would swallow half of the range symbol and break every FOR loop with
  // literal bounds.
  auto toks = Tokenize("1..10");
  ASSERT_EQ(toks.size(), 4u);
  EXPECT_EQ(toks[0].text, "1");
  EXPECT_TRUE(toks[1].IsSymbol(".."));
  EXPECT_EQ(toks[2].text, "10");
}

TEST(PlsqlLexer, UnterminatedTextsFail) {
  EXPECT_THROW(Tokenize("x := 'abc"), PlsqlError);
  EXPECT_THROW(Tokenize("/* never closed"), PlsqlError);
  EXPECT_THROW(Tokenize("\"name"), PlsqlError);
  // Nothing is left open here; a character outside the language is refused as well.
  EXPECT_THROW(Tokenize("x := a ? b"), PlsqlError);
}

TEST(PlsqlParser, EveryBlockOfTheLibraryParses) {
  auto blocks = LibraryBlocks();
  // The library blocks are joined by one in lower case with Windows line ends, since both turn up
  // in real statement text.
  blocks.push_back(
      {"lower case", "begin \r\n  delete orvex_ven.pedido_distribuicao_rede\r\n   where sequencial_item_pedido = "
                     ":SEQUENCIAL_ITEM_PEDIDO;\r\nend;"});
  for (const auto& [name, text] : blocks) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsAnonymousBlock(text));
    EXPECT_NO_THROW(Parse(text));
  }
}

TEST(PlsqlParser, CloseOrderBlockShape) {
  auto p = Parse(CloseOrderBlock());
  const Block& b = p->block;
  ASSERT_EQ(b.decls.size(), 1u);
  EXPECT_EQ(b.decls[0].name, "V_ERRO");
  EXPECT_EQ(b.decls[0].type, VarType::Varchar);
  EXPECT_EQ(b.decls[0].length, 250);
  ASSERT_EQ(b.body.size(), 2u);
  EXPECT_EQ(b.body[0]->kind, StmtKind::Assign);
  EXPECT_EQ(b.body[0]->value->kind, ExprKind::Call);
  EXPECT_EQ(b.body[0]->value->path, (std::vector<std::string>{"ORVEX_VEN", "PKG_PEDIDO", "VALIDAR_PEDIDO"}));
  const Stmt& ifs = *b.body[1];
  ASSERT_EQ(ifs.kind, StmtKind::If);
  EXPECT_EQ(ifs.conditions[0]->kind, ExprKind::IsNull);
  // The set flag turns IS NULL into IS NOT NULL: a validation message leads to the refusal, and
  // the normal path sits in the ELSE branch.
  EXPECT_TRUE(ifs.conditions[0]->flag);
  ASSERT_TRUE(ifs.hasElse);
  // The UPDATE, two distribution calls and the COMMIT, in the order in which they must run.
  ASSERT_EQ(ifs.elseBranch.size(), 4u);
  EXPECT_EQ(ifs.elseBranch[0]->kind, StmtKind::Sql);
  EXPECT_EQ(ifs.elseBranch[0]->text, "UPDATE");
  EXPECT_EQ(ifs.elseBranch[1]->kind, StmtKind::Call);
  EXPECT_EQ(ifs.elseBranch[3]->kind, StmtKind::Commit);
}

TEST(PlsqlParser, EmbeddedSqlIsCutOutAsWritten) {
  auto p = Parse(LotMarkingBlock("/*PRG# 8274*/ ", "/*PRG# 8274*/ "));
  ASSERT_EQ(p->block.body.size(), 1u);
  const Stmt& loop = *p->block.body[0];
  ASSERT_EQ(loop.kind, StmtKind::ForQuery);
  EXPECT_EQ(loop.text, "REG");
  std::string select = Slice(*p, loop.sql);
  // A match at position 0 means the slice starts with this text, so the tag comment after SELECT
  // survives even though comments produce no tokens.
  EXPECT_EQ(select.rfind("SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA\r\n", 0), 0u) << select;
  EXPECT_NE(select.find("AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"), std::string::npos);
  EXPECT_EQ(select.back(), 'O');  // the loop's ")" is not part of the query
  ASSERT_EQ(loop.body.size(), 1u);
  std::string update = Slice(*p, loop.body[0]->sql);
  EXPECT_EQ(update.rfind("UPDATE /*PRG# 8274*/ ORVEX_PCP.LOTE_ENTRADA", 0), 0u) << update;
  // The slice stops before the semicolon, and the record field is still in its original form: the
  // parser replaces nothing.
  EXPECT_EQ(update.substr(update.size() - 19), "REG.ID_LOTE_ENTRADA") << update;
}

TEST(PlsqlParser, SelectIntoSeparatesItsTargets) {
  // The comma between the targets and the parentheses around COUNT(*) and the condition must not
  // confuse the search for INTO and FROM.
  auto p = Parse("DECLARE V NUMBER; BEGIN SELECT COUNT(*) INTO V, :OUT FROM DUAL WHERE (1 = 1); END;");
  const Stmt& s = *p->block.body[0];
  ASSERT_EQ(s.kind, StmtKind::Sql);
  ASSERT_EQ(s.intoTargets.size(), 2u);
  EXPECT_EQ(s.intoTargets[0]->kind, ExprKind::Name);
  EXPECT_EQ(s.intoTargets[1]->kind, ExprKind::Bind);
  // The INTO range starts at the keyword and ends just before FROM, so cutting it out leaves a
  // complete query.
  EXPECT_EQ(p->tokens[s.into.firstToken].text, "INTO");
  EXPECT_TRUE(p->tokens[s.into.endToken].IsWord("FROM"));
}

TEST(PlsqlParser, OperatorPrecedence) {
  // Should group as ((1 + (2 * 3)) = 7 AND (NOT (:A IS NULL))) OR :B; the checks below walk that
  // tree from the loosest operator down.
  auto p = Parse("BEGIN :R := 1 + 2 * 3 = 7 AND NOT :A IS NULL OR :B; END;");
  const Expr& e = *p->block.body[0]->value;
  ASSERT_EQ(e.op, "OR");
  const Expr& andE = *e.args[0];
  ASSERT_EQ(andE.op, "AND");
  const Expr& eq = *andE.args[0];
  ASSERT_EQ(eq.op, "=");
  EXPECT_EQ(eq.args[0]->op, "+");
  EXPECT_EQ(eq.args[0]->args[1]->op, "*");
  // NOT binds looser than IS NULL, so the null test sits inside it; the other way round would ask
  // whether NOT :A is NULL.
  EXPECT_EQ(andE.args[1]->op, "NOT");
  EXPECT_EQ(andE.args[1]->args[0]->kind, ExprKind::IsNull);
}

// A declared length past 32767, or past what a number holds, is refused.
TEST(PlsqlParser, DeclaredLengthsStayInRange) {
  // 32767 is the largest length allowed, so it must pass while 32768 below must not.
  EXPECT_NO_THROW(Parse("DECLARE v VARCHAR2(32767); BEGIN NULL; END;"));
  // The second value has 23 digits and overflows a 64-bit integer, so it must be refused cleanly
  // rather than wrap into a small length.
  for (const char* length : {"32768", "77777777777777777777777"}) {
    try {
      Parse(std::string("DECLARE v VARCHAR2(") + length + "); BEGIN NULL; END;");
      ADD_FAILURE() << length << ": parsed";
    } catch (const PlsqlError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("PLS-00215")) << length;
    }
  }
}

TEST(PlsqlParser, DeclarationTypes) {
  // A number's type depends on its scale: NUMBER(10) counts as an integer, while plain NUMBER and
  // NUMBER(12,2) may hold fractions.
  auto p = Parse(
      "DECLARE A VARCHAR2(10 CHAR); B NUMBER; C NUMBER(10); D NUMBER(12,2); E PLS_INTEGER := 0;"
      " F DATE; G BOOLEAN DEFAULT TRUE; H ORVEX_VEN.PEDIDO.FECHADO%TYPE; K CONSTANT INTEGER := 3;"
      " BEGIN NULL; END;");
  const auto& d = p->block.decls;
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d[0].type, VarType::Varchar);
  EXPECT_EQ(d[0].length, 10);
  EXPECT_EQ(d[1].type, VarType::Number);
  EXPECT_EQ(d[2].type, VarType::Integer);
  EXPECT_EQ(d[3].type, VarType::Number);
  EXPECT_EQ(d[4].type, VarType::Integer);
  EXPECT_TRUE(d[4].init);
  EXPECT_EQ(d[5].type, VarType::Date);
  EXPECT_EQ(d[6].type, VarType::Boolean);
  // %TYPE points at a column whose type the parser cannot know, so the variable accepts any value.
  EXPECT_EQ(d[7].type, VarType::Any);
  EXPECT_TRUE(d[8].constant);
}

TEST(PlsqlParser, AnonymousBlockDetection) {
  EXPECT_TRUE(IsAnonymousBlock("  begin null; end;"));
  // Comments before the first keyword are skipped, so a tagged block is still recognised.
  EXPECT_TRUE(IsAnonymousBlock("/* tag */\n-- note\nDECLARE X NUMBER; BEGIN NULL; END;"));
  // The whole word must match; a mere prefix of BEGIN is not enough.
  EXPECT_FALSE(IsAnonymousBlock("BEGINNING"));
  EXPECT_FALSE(IsAnonymousBlock("SELECT 1 FROM DUAL"));
  EXPECT_FALSE(IsAnonymousBlock(""));
}

// Every construct outside the subset fails with an error that names it.
TEST(PlsqlParser, UnsupportedConstructsAreNamed) {
  // Each pair holds a block and the words its error must contain, so a construct that starts to be
  // supported has to leave this list.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"BEGIN WHILE 1 = 1 LOOP NULL; END LOOP; END;", "WHILE statement"},
      {"BEGIN LOOP NULL; END LOOP; END;", "LOOP statement"},
      {"BEGIN EXECUTE IMMEDIATE 'x'; END;", "EXECUTE IMMEDIATE statement"},
      {"DECLARE CURSOR C IS SELECT 1 FROM DUAL; BEGIN NULL; END;", "CURSOR declaration"},
      {"DECLARE E EXCEPTION; BEGIN NULL; END;", "EXCEPTION declaration"},
      {"DECLARE TYPE T IS TABLE OF NUMBER; BEGIN NULL; END;", "TYPE declaration"},
      {"DECLARE X CLOB; BEGIN NULL; END;", "type CLOB"},
      {"BEGIN :X := CASE WHEN 1 = 1 THEN 1 END; END;", "CASE expression"},
      {"BEGIN P(A => 1); END;", "named argument (=>)"},
      {"BEGIN NULL; EXCEPTION WHEN VALUE_ERROR THEN NULL; END;", "exception name VALUE_ERROR"},
      {"BEGIN RAISE MY_ERROR; END;", "RAISE of exception MY_ERROR"},
      {"BEGIN SELECT 1 FROM DUAL; END;", "SELECT without INTO"},
      {"BEGIN FOR R IN C LOOP NULL; END LOOP; END;", "named cursor"},
      {"BEGIN ROLLBACK TO SAVEPOINT A; END;", "ROLLBACK TO SAVEPOINT"},
      {"BEGIN <<L>> NULL; END;", "label"},
      {"BEGIN UPDATE T SET A = 1 RETURNING A INTO :X; END;", "RETURNING INTO"},
      {"BEGIN :X := :Y MOD 2; END;", "MOD operator"},
      {"BEGIN IF 1 = 1 THEN NULL; ELSEIF 1 = 2 THEN NULL; END IF; END;", "ELSEIF"},
      {"BEGIN :X := C%ROWCOUNT; END;", "attribute %ROWCOUNT"},
      {"BEGIN :X := SQL%BULK_ROWCOUNT; END;", "SQL%BULK_ROWCOUNT"},
  };
  for (const auto& [text, what] : cases) {
    SCOPED_TRACE(text);
    try {
      Parse(text);
      // Does not throw, so the catch below is not entered and the loop goes on to the next case.
      ADD_FAILURE() << "parsed";
    } catch (const PlsqlError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("unsupported PL/SQL construct: "), std::string::npos) << msg;
      EXPECT_NE(msg.find(what), std::string::npos) << msg;
    }
  }
}

TEST(PlsqlParser, SyntaxErrorsCarryTheLine) {
  const std::vector<std::string> cases = {
      "BEGIN NULL END;",                    // missing ';'
      "BEGIN NULL;",                        // missing END
      "BEGIN END;",                         // empty body
      "BEGIN IF 1 = 1 THEN NULL; END; END;",  // END IF missing
      "BEGIN NULL; END; SELECT",            // text after the block
      "BEGIN\n  X := ;\nEND;",
      "DECLARE X VARCHAR2; BEGIN NULL; END;",  // length required
      "BEGIN 1 := 2; END;",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Parse(text), PlsqlError);
  }
  // The missing value is on the second line of the text. That this text throws at all is already
  // checked by the loop above.
  try {
    Parse("BEGIN\n  X := ;\nEND;");
  } catch (const PlsqlError& e) {
    EXPECT_EQ(e.Line(), 2);
  }
}

}  // namespace
}  // namespace orvex::db::plsql

namespace orvex::db::plsql {
namespace {

using ::testing::HasSubstr;

// Gives an empty text for zero or a negative count.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting is refused with a clear error before the stack runs out; the same
// shapes a little shallower still parse.
TEST(PlsqlParser, NestingDepthIsLimited) {
  struct Shape {
    const char* what;
    // Builds a block with the given number of levels, so one shape can be tried on both sides of
    // the limit.
    std::function<std::string(int)> block;
  };
  // Each shape exercises a different recursion, since a limit kept in one parsing routine would
  // not protect the others.
  const Shape shapes[] = {
      {"parentheses", [](int n) { return "BEGIN x := " + Repeat("(", n) + "1" + Repeat(")", n) + "; END;"; }},
      {"IFs", [](int n) { return "BEGIN " + Repeat("IF 1 = 1 THEN ", n) + "NULL; " + Repeat("END IF; ", n) + "END;"; }},
      {"BEGINs", [](int n) { return "BEGIN " + Repeat("BEGIN ", n) + "NULL; " + Repeat("END; ", n) + "END;"; }},
      {"loops",
       [](int n) { return "BEGIN " + Repeat("FOR i IN 1..2 LOOP ", n) + "NULL; " + Repeat("END LOOP; ", n) + "END;"; }},
      {"NOTs", [](int n) { return "BEGIN x := " + Repeat("NOT ", n) + "TRUE; END;"; }},
      {"signs", [](int n) { return "BEGIN x := " + Repeat("- ", n) + "1; END;"; }},
      // A chain of operators deepens the tree without nesting the text.
      {"operator chain", [](int n) { return "BEGIN x := 1" + Repeat(" + 1", n) + "; END;"; }},
      {"calls", [](int n) { return "BEGIN x := " + Repeat("F(", n) + "1" + Repeat(")", n) + "; END;"; }},
  };
  for (const auto& s : shapes) {
    // 100 levels stay below the parser's limit of 200, which guards against a limit that refuses
    // ordinary blocks.
    EXPECT_NO_THROW(Parse(s.block(100))) << s.what;
    // 300 is past both the parser's 200 and the lexer's 255, so either may answer first. 5000
    // shows that much deeper text still ends in an error and not in a crash.
    for (int n : {300, 5000}) {
      try {
        Parse(s.block(n));
        ADD_FAILURE() << s.what << " " << n << ": parsed";
      } catch (const PlsqlError& e) {
        // The lexer refuses parentheses past its own limit before the parser
        // counts its levels; either refusal names the nesting.
        EXPECT_THAT(e.what(), AnyOf(HasSubstr("nesting deeper than 200 levels"),
                                    HasSubstr("nested too deeply: more than 255 levels")))
            << s.what << " " << n;
      }
    }
  }
}

}  // namespace
}  // namespace orvex::db::plsql
