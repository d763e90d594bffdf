// The interpreter against a scripted host: which statements reach the
// connection, with which text and binds, in which order.
#include <gtest/gtest.h>

#include "platform/db/plsql/interpreter.h"
#include "tests/platform/db/plsql/dialect_blocks.h"
#include "tests/platform/db/plsql/fake_host.h"

namespace orvex::db::plsql {
namespace {

using namespace testing;

// These helpers differ in direction, which decides whether a value the block assigns travels back
// to the caller.
Bind In(const std::string& name, Value v) { return Bind{name, std::move(v), FieldType::Unknown, ParamDirection::Input}; }
Bind Out(const std::string& name) { return Bind{name, Value::Null(), FieldType::Unknown, ParamDirection::Output}; }
Bind InOut(const std::string& name, Value v) {
  return Bind{name, std::move(v), FieldType::Unknown, ParamDirection::InputOutput};
}

// Hands the error back so that a test can check its code and text. Other exception types are not
// caught here and fail the test by escaping.
EDatabaseError RunExpectingError(const std::string& text, BindList& binds, FakeHost& host) {
  try {
    RunBlock(text, binds, host);
  } catch (const EDatabaseError& e) {
    return e;
  }
  // This records a failure without stopping the test, so a dummy error is still needed for the
  // caller's checks.
  ADD_FAILURE() << "no error from " << text;
  return EDatabaseError("none");
}

// The validation result steers the close-order block: Null lets the order through, while a text
// becomes the refusal message.
void AddOrderRoutines(FakeHost& h, Value validation) {
  h.Function("ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", [validation](std::vector<Value>&) { return validation; });
  h.Procedure("ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE");
  h.Procedure("ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO");
}

TEST(PlsqlInterpreter, CloseOrderRunsStepsInOrder) {
  FakeHost h;
  std::vector<Value> seenKeys;
  AddOrderRoutines(h, Value::Null());
  // Replaces the body alone; the signature registered by AddOrderRoutines stays, and the block
  // still finds the routine.
  h.routines["ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE"].body = [&](std::vector<Value>& a) {
    seenKeys.push_back(a.at(0));
    return Value::Null();
  };
  h.respond = [](const std::string&, const BindList&) { return Answer{{}, {}, 1}; };
  BindList binds = {In("SEQUENCIAL_PEDIDO", 501.0), In("SITUACAO_PRODUCAO", "ES")};
  RunBlock(CloseOrderBlock(), binds, h);

  // The whole sequence is compared, so a step moved, repeated or left out shows up. The commit has
  // to follow both distribution calls and still fall inside the block.
  EXPECT_EQ(h.events, (std::vector<std::string>{"begin", "call ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", "sql",
                                                "call ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE",
                                                "call ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO",
                                                "commit", "end ok"}));
  ASSERT_EQ(h.sent.size(), 1u);
  // The block's own bind names pass through unchanged, and the text carries no trailing semicolon.
  EXPECT_EQ(h.sent[0].sql,
            "UPDATE ORVEX_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, SITUACAO_PRODUCAO = "
            ":SITUACAO_PRODUCAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  EXPECT_EQ(BindValue(h.sent[0].binds, "SITUACAO_PRODUCAO")->AsString(), "ES");
  EXPECT_EQ(BindValue(h.sent[0].binds, "SEQUENCIAL_PEDIDO")->AsFloat(), 501.0);
  // The argument reached the routine as the caller's value, 501, not as a bind name or text.
  ASSERT_EQ(seenKeys.size(), 1u);
  EXPECT_EQ(seenKeys[0].AsFloat(), 501.0);
}

TEST(PlsqlInterpreter, CloseOrderRefusalIsApplicationError) {
  FakeHost h;
  // A non-null validation text makes the block raise an error instead of updating the order.
  AddOrderRoutines(h, Value("Pedido sem condição de pagamento"));
  BindList binds = {In("SEQUENCIAL_PEDIDO", 501), In("SITUACAO_PRODUCAO", "ES")};
  EDatabaseError e = RunExpectingError(CloseOrderBlock(), binds, h);
  // The native code is the positive number, while the message carries the ORA- prefix followed by
  // the routine's text.
  EXPECT_EQ(e.NativeCode(), 20001);
  EXPECT_STREQ(e.what(), "ORA-20001: Pedido sem condição de pagamento");
  // The refusal comes before the UPDATE, so nothing was sent, and validation is the one routine
  // called.
  EXPECT_TRUE(h.sent.empty());
  EXPECT_EQ(h.events.back(), "end failed");
  EXPECT_EQ(h.Calls(), (std::vector<std::string>{"ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO"}));
}

TEST(PlsqlInterpreter, CursorLoopBindsTheRecordField) {
  FakeHost h;
  // The query yields two lots, 11 and 12, so the loop body must run twice: one SELECT plus two
  // UPDATEs make three statements.
  h.respond = [](const std::string& sql, const BindList&) {
    if (sql.rfind("SELECT", 0) == 0) return Answer{{"ID_LOTE_ENTRADA"}, {{Value(11)}, {Value(12)}}, 0};
    return Answer{{}, {}, 1};
  };
  BindList binds = {In("SEQUENCIAL_PEDIDO", 7), In("SEQUENCIAL_PRODUTO", 9), In("TIPO_DOCUMENTO", "C"),
                    In("NUMERO_DOCUMENTO", 123)};
  RunBlock(LotMarkingBlock("/*PRG# 8274*/ ", "/*PRG# 8274*/ "), binds, h);
  ASSERT_EQ(h.sent.size(), 3u);
  EXPECT_EQ(h.sent[0].sql.rfind("SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA\r\n", 0), 0u);
  // The expected ending is 47 characters long, so this also shows that the parenthesis closing the
  // loop's query was cut off.
  EXPECT_EQ(h.sent[0].sql.substr(h.sent[0].sql.size() - 47), "AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
  EXPECT_EQ(h.sent[0].binds.size(), 2u);  // only the binds the query names
  // REG.ID_LOTE_ENTRADA exists in the block but not in the database, so it is swapped for a
  // generated bind. Comments, line ends and spacing around it stay as written.
  EXPECT_EQ(h.sent[1].sql,
            "UPDATE /*PRG# 8274*/ ORVEX_PCP.LOTE_ENTRADA\r\n      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\r\n"
            "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\r\n    WHERE ID_LOTE_ENTRADA = :PLSQL_V1");
  // Both updates share one text; the value behind PLSQL_V1 is what changes from row to row.
  EXPECT_EQ(BindValue(h.sent[1].binds, "PLSQL_V1")->AsInteger(), 11);
  EXPECT_EQ(BindValue(h.sent[2].binds, "PLSQL_V1")->AsInteger(), 12);
  EXPECT_EQ(BindValue(h.sent[2].binds, "TIPO_DOCUMENTO")->AsString(), "C");
}

TEST(PlsqlInterpreter, HandlerSwitchesReplicationOffAndReraises) {
  FakeHost h;
  h.Procedure("ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE");
  h.Procedure("ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE");
  int updates = 0;
  h.respond = [&](const std::string&, const BindList&) -> Answer {
    // The first update succeeds and the second throws, which puts the failure after replication
    // mode was switched on.
    if (++updates == 2) throw EDatabaseError("ORA-12899: value too large for column", 12899);
    return Answer{{}, {}, 1};
  };
  BindList binds = {In("QUANTIDADE", 0), In("SEQUENCIAL_ITEM_PEDIDO", 3), In("QUANTIDADE_CORTE", 10),
                    In("JUSTIFICATIVA_CORTE", "x"), In("EXPEDIDO", 1)};
  EDatabaseError e = RunExpectingError(CutBlock(), binds, h);
  // The handler's RAISE must pass on the original error, so the code is still 12899 after the
  // handler has called another routine.
  EXPECT_EQ(e.NativeCode(), 12899);
  // The failed update is listed because the host records before it answers. The DISABLE call after
  // it proves that the handler ran.
  EXPECT_EQ(h.events, (std::vector<std::string>{"begin", "sql", "call ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE", "sql",
                                                "call ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE", "end failed"}));
}

TEST(PlsqlInterpreter, SqlAttributesFollowTheLastStatement) {
  // With 0 rows updated the block goes on to a second statement; with 1 it stops after the UPDATE.
  for (int64_t updated : {0, 1}) {
    SCOPED_TRACE(updated);
    FakeHost h;
    h.respond = [&](const std::string& sql, const BindList&) {
      // Statements other than the UPDATE report one row, so the outcome depends on the UPDATE's
      // count alone.
      return Answer{{}, {}, sql.find("UPDATE") != std::string::npos ? updated : 1};
    };
    BindList binds = {In("FORM", "TF_X"), In("PREFERENCIA", "[a]")};
    RunBlock(PreferenceBlock(), binds, h);
    ASSERT_EQ(h.sent.size(), updated ? 1u : 2u);
    if (!updated) {
      // The sequence call and USER belong to the database and must stay in the text rather than be
      // evaluated or bound.
      EXPECT_NE(h.sent[1].sql.find("ORVEX.SQ_PREFERENCIA_USUARIO.NEXTVAL, \r\n     USER, \r\n     :FORM"),
                std::string::npos);
    }
  }
  FakeHost h;
  h.respond = [](const std::string&, const BindList&) { return Answer{{}, {}, 3}; };
  BindList binds = {Out("N"), Out("F"), Out("BEFORE")};
  // Before the first statement SQL%FOUND is NULL, neither true nor false. After the DELETE, which
  // reports 3 rows, it is true and SQL%ROWCOUNT is 3.
  RunBlock(
      "BEGIN IF SQL%FOUND IS NULL THEN :BEFORE := 'null'; END IF; DELETE T; :N := SQL%ROWCOUNT;"
      " IF SQL%FOUND AND NOT SQL%NOTFOUND THEN :F := 'found'; END IF; END;",
      binds, h);
  EXPECT_EQ(BindValue(binds, "BEFORE")->AsString(), "null");
  EXPECT_EQ(BindValue(binds, "N")->AsInteger(), 3);
  EXPECT_EQ(BindValue(binds, "F")->AsString(), "found");
}

TEST(PlsqlInterpreter, OutAndInOutBindsOfAFunctionCall) {
  FakeHost h;
  h.Function(
      "PKG.F",
      [](std::vector<Value>& a) {
        // With A = 4 and B = 5 this writes 50 to B and returns 5, so a mix-up between arguments
        // and result would show.
        a[1] = Value(a[1].AsInt64() * 10);
        a[2] = Value("out");
        return Value(a[0].AsInt64() + 1);
      },
      {ParamMode::In, ParamMode::InOut, ParamMode::Out});
  BindList binds = {Out("X"), In("A", 4), InOut("B", 5), Out("C")};
  // The block writes :x while the caller names the bind X, so binds are matched without regard to
  // case.
  RunBlock("BEGIN :x := PKG.F(:A, :B, :C); END;", binds, h);
  EXPECT_EQ(BindValue(binds, "X")->AsInteger(), 5);
  EXPECT_EQ(BindValue(binds, "B")->AsInteger(), 50);
  EXPECT_EQ(BindValue(binds, "C")->AsString(), "out");
  EXPECT_EQ(BindValue(binds, "A")->AsInteger(), 4);

  // An IN-only bind keeps its value even when the block assigns it, and a
  // failing block returns nothing.
  BindList again = {In("X", 1), In("A", 4), InOut("B", 5), Out("C")};
  RunBlock("BEGIN :X := 99; END;", again, h);
  EXPECT_EQ(BindValue(again, "X")->AsInteger(), 1);
  BindList failing = {Out("X")};
  // X is assigned before the error is raised, yet must still be Null afterwards: results go back
  // only when the block succeeds.
  RunExpectingError("BEGIN :X := 1; RAISE_APPLICATION_ERROR(-20002, 'no'); END;", failing, h);
  EXPECT_TRUE(BindValue(failing, "X")->IsNull());

  // OUT arguments need something assignable.
  BindList lit = {Out("X"), In("A", 1)};
  // The literal 2 stands in the InOut position and cannot take a value back, which makes this a
  // compile error, 6550.
  EXPECT_EQ(RunExpectingError("BEGIN :X := PKG.F(:A, 2, :X); END;", lit, h).NativeCode(), 6550);
}

TEST(PlsqlInterpreter, ExpressionsFollowOracleRules) {
  struct Case {
    const char* expr;
    Value expected;  // Null for NULL
  };
  // NULL follows three-valued logic: 2 IN (1, NULL) is NULL because the unknown item might be 2,
  // while FALSE AND NULL is already settled as false. Concatenation differs from arithmetic: ||
  // skips a NULL, but 1 + NULL is NULL.
  const std::vector<Case> cases = {
      {"'' IS NULL", Value(true)},
      {"NULL || 'a' || NULL", Value("a")},
      {"1 + NULL", Value::Null()},
      {"7 / 2", Value(3.5)},
      {"6 / 2", Value(int64_t{3})},
      {"2 * 3 + 1", Value(int64_t{7})},
      {"-(2 - 5)", Value(int64_t{3})},
      {"'abc' LIKE 'a%'", Value(true)},
      {"'abc' LIKE 'A%'", Value(false)},
      {"'abc' NOT LIKE '_b_'", Value(false)},
      {"3 BETWEEN 1 AND 5", Value(true)},
      {"3 NOT BETWEEN 1 AND 5", Value(false)},
      {"2 IN (1, 2)", Value(true)},
      {"2 IN (1, NULL)", Value::Null()},
      {"2 NOT IN (1, 3)", Value(true)},
      {"NOT (NULL = 1)", Value::Null()},
      {"NULL = NULL", Value::Null()},
      {"FALSE AND NULL", Value(false)},
      {"TRUE OR NULL", Value(true)},
      {"TRUE AND NULL", Value::Null()},
      {"'10' = 10", Value(true)},
      {"'b' > 'a'", Value(true)},
      {"1 <> 1", Value(false)},
      {":N IS NOT NULL", Value(true)},
      {":E IS NULL", Value(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    FakeHost h;
    BindList binds = {Out("R"), In("N", 0), In("E", "")};
    RunBlock(std::string("BEGIN :R := ") + c.expr + "; END;", binds, h);
    const Value& got = *BindValue(binds, "R");
    // Null is checked on its own path, because here it stands for "the result must be NULL" and
    // not for a value to compare.
    if (c.expected.IsNull()) {
      EXPECT_TRUE(got.IsNull()) << got.AsString();
    } else {
      EXPECT_EQ(got, c.expected) << got.AsString();
    }
  }
}

// An error raised while evaluating an expression must reach the block's handlers like one from a
// statement, and the handler's assignment must still get back to the caller.
TEST(PlsqlInterpreter, DivisionByZeroIsCatchable) {
  FakeHost h;
  BindList binds = {Out("R")};
  RunBlock("BEGIN :R := 1 / 0; EXCEPTION WHEN ZERO_DIVIDE THEN :R := 'z'; END;", binds, h);
  EXPECT_EQ(BindValue(binds, "R")->AsString(), "z");
}

TEST(PlsqlInterpreter, TypedLocalsAndNestedScopes) {
  FakeHost h;
  BindList binds = {Out("A"), Out("B"), Out("C"), Out("D")};
  // The inner V hides the outer one until its END. The failed assignment must leave T as it was,
  // so the last line joins 'abc' with 10.
  RunBlock(
      "DECLARE V NUMBER(3) := 2.6; T VARCHAR2(5) := 'abc'; K CONSTANT INTEGER := 10;\n"
      "BEGIN\n"
      "  DECLARE V VARCHAR2(10) := 'inner'; BEGIN :A := V; END;\n"
      "  :B := V;\n"
      "  BEGIN T := 'too long'; EXCEPTION WHEN OTHERS THEN :C := 'caught'; END;\n"
      "  :D := T || K;\n"
      "END;",
      binds, h);
  EXPECT_EQ(BindValue(binds, "A")->AsString(), "inner");
  EXPECT_EQ(BindValue(binds, "B")->AsInteger(), 3);  // NUMBER(3) rounds
  EXPECT_EQ(BindValue(binds, "C")->AsString(), "caught");
  EXPECT_EQ(BindValue(binds, "D")->AsString(), "abc10");

  BindList none;
  // Three characters do not fit into VARCHAR2(2); the text is refused, not cut short.
  EDatabaseError e = RunExpectingError("DECLARE T VARCHAR2(2); BEGIN T := 'abc'; END;", none, h);
  EXPECT_EQ(e.NativeCode(), 6502);
  EXPECT_NE(std::string(e.what()).find("character string buffer too small"), std::string::npos);
  // Writing to a constant is a compile error, 6550, whereas the NOT NULL violations below are
  // value errors, 6502.
  EXPECT_EQ(RunExpectingError("DECLARE K CONSTANT NUMBER := 1; BEGIN K := 2; END;", none, h).NativeCode(), 6550);
  EXPECT_EQ(RunExpectingError("DECLARE N NUMBER NOT NULL := NULL; BEGIN NULL; END;", none, h).NativeCode(), 6502);
  EXPECT_EQ(RunExpectingError("DECLARE N NUMBER NOT NULL := 1; BEGIN N := ''; END;", none, h).NativeCode(), 6502);
}

TEST(PlsqlInterpreter, SelectIntoAndItsExceptions) {
  FakeHost h;
  int rows = 1;
  h.respond = [&](const std::string&, const BindList&) {
    Answer a{{"A", "B"}, {}, 0};
    // Row i carries i + 1 and 'x', so a single row makes N || S come out as 1x.
    for (int i = 0; i < rows; ++i) a.rows.push_back({Value(i + 1), Value("x")});
    return a;
  };
  const std::string block =
      "DECLARE N NUMBER; S VARCHAR2(10); BEGIN SELECT A, B INTO N, S FROM T WHERE K = :K; :R := N || S;"
      " EXCEPTION WHEN NO_DATA_FOUND THEN :R := 'none'; WHEN TOO_MANY_ROWS THEN :R := 'many'; END;";
  // SELECT INTO needs exactly one row; none or two must end in the matching handler.
  for (auto [n, expected] : std::vector<std::pair<int, std::string>>{{1, "1x"}, {0, "none"}, {2, "many"}}) {
    rows = n;
    BindList binds = {Out("R"), In("K", 5)};
    RunBlock(block, binds, h);
    EXPECT_EQ(BindValue(binds, "R")->AsString(), expected);
  }
  // The INTO clause is removed before sending, since the targets are variables of the block and
  // unknown to the database.
  EXPECT_EQ(h.sent.back().sql, "SELECT A, B FROM T WHERE K = :K");
  rows = 0;
  BindList binds = {Out("R"), In("K", 5)};
  // Without a handler the missing row leaves the block as an error. This block names neither R nor
  // K, so unused binds are accepted.
  EDatabaseError e = RunExpectingError("DECLARE N NUMBER; S VARCHAR2(1); BEGIN SELECT A, B INTO N, S FROM T; END;",
                                       binds, h);
  EXPECT_EQ(e.NativeCode(), 1403);
  EXPECT_STREQ(e.what(), "ORA-01403: no data found");
}

TEST(PlsqlInterpreter, LocalsInSqlBecomeBindsButColumnsDoNot) {
  FakeHost h;
  // Every SELECT returns one row with ID 1, so each loop runs once and the second sends a single
  // UPDATE.
  h.respond = [](const std::string& sql, const BindList&) {
    if (sql.rfind("SELECT", 0) == 0) return Answer{{"ID"}, {{Value(1)}}, 0};
    return Answer{{}, {}, 1};
  };
  BindList binds;
  RunBlock(
      "DECLARE V_ORDEM NUMBER := 0; BEGIN\n"
      "FOR R IN (SELECT R.ID FROM T R WHERE R.X = 1) LOOP NULL; END LOOP;\n"
      "FOR REG IN (SELECT ID FROM T) LOOP\n"
      "  V_ORDEM := V_ORDEM + 1;\n"
      "  UPDATE T P SET P.V_ORDEM = V_ORDEM, ORDEM = NVL(V_ORDEM, 0) WHERE ID = REG.ID AND 'V_ORDEM' = 'V_ORDEM';\n"
      "END LOOP; END;",
      binds, h);
  ASSERT_EQ(h.sent.size(), 3u);
  EXPECT_EQ(h.sent[0].sql, "SELECT R.ID FROM T R WHERE R.X = 1");  // alias, not the record
  // Both uses of V_ORDEM share PLSQL_V1, and REG.ID gets PLSQL_V2. P.V_ORDEM stays because its
  // alias marks it as a column, and the quoted text is not touched.
  EXPECT_EQ(h.sent[2].sql,
            "UPDATE T P SET P.V_ORDEM = :PLSQL_V1, ORDEM = NVL(:PLSQL_V1, 0) WHERE ID = :PLSQL_V2 AND "
            "'V_ORDEM' = 'V_ORDEM'");
  // The local went from 0 to 1 before the UPDATE, so the bind carries the value at that moment,
  // not the declared one.
  EXPECT_EQ(BindValue(h.sent[2].binds, "PLSQL_V1")->AsInteger(), 1);
  EXPECT_EQ(BindValue(h.sent[2].binds, "PLSQL_V2")->AsInteger(), 1);
}

TEST(PlsqlInterpreter, SqlFunctionsAreAskedOfTheConnection) {
  FakeHost h;
  h.respond = [](const std::string& sql, const BindList&) {
    // 46000.5 is a date with a half-day part; adding 1 must move it by one day and keep both the
    // fraction and the date type.
    if (sql == "SELECT SYSDATE FROM DUAL") return Answer{{"SYSDATE"}, {{Value::FromDate(46000.5)}}, 0};
    return Answer{{"X"}, {{Value("nvl")}}, 0};
  };
  BindList binds = {Out("D"), Out("N"), In("A", "")};
  RunBlock("BEGIN :D := SYSDATE + 1; :N := NVL(:A, 'b'); END;", binds, h);
  EXPECT_EQ(BindValue(binds, "D")->Type(), orvex::VarType::Date);
  EXPECT_DOUBLE_EQ(BindValue(binds, "D")->AsFloat(), 46001.5);
  ASSERT_EQ(h.sent.size(), 2u);
  // The arguments travel as generated binds, not as text pasted into the query. Their PLSQL_A
  // prefix differs from the PLSQL_V used for locals in SQL.
  EXPECT_EQ(h.sent[1].sql, "SELECT NVL(:PLSQL_A1, :PLSQL_A2) FROM DUAL");
  EXPECT_TRUE(BindValue(h.sent[1].binds, "PLSQL_A1")->IsNull());
  EXPECT_EQ(BindValue(h.sent[1].binds, "PLSQL_A2")->AsString(), "b");
}

TEST(PlsqlInterpreter, UnknownProcedureFailsBeforeAnythingRuns) {
  FakeHost h;
  BindList binds;
  // The DELETE and the COMMIT come first in the text, so running statement by statement would
  // change data before the bad name is noticed.
  EDatabaseError e = RunExpectingError("BEGIN DELETE T; COMMIT; ORVEX.PKG_X.NAO_EXISTE(1); END;", binds, h);
  EXPECT_EQ(e.NativeCode(), 6550);
  EXPECT_NE(std::string(e.what()).find("PLS-00201: identifier 'ORVEX.PKG_X.NAO_EXISTE' must be declared"),
            std::string::npos);
  // Not even "begin" is recorded, so routine names are checked before the block is opened on the
  // connection.
  EXPECT_TRUE(h.events.empty());
}

TEST(PlsqlInterpreter, UnsupportedSyntaxIsACompileErrorNamingIt) {
  FakeHost h;
  BindList binds;
  // The loop would never end if it ran, but it is refused while compiling, so the host sees no
  // event.
  EDatabaseError e = RunExpectingError("BEGIN WHILE TRUE LOOP NULL; END LOOP; END;", binds, h);
  EXPECT_EQ(e.NativeCode(), 6550);
  EXPECT_NE(std::string(e.what()).find("unsupported PL/SQL construct: WHILE statement"), std::string::npos);
  EXPECT_TRUE(h.events.empty());
}

TEST(PlsqlInterpreter, RaiseApplicationErrorCodes) {
  FakeHost h;
  BindList binds = {In("M", "Limite excedido")};
  EDatabaseError e = RunExpectingError("BEGIN RAISE_APPLICATION_ERROR(-20999, 'Erro: ' || :M); END;", binds, h);
  EXPECT_EQ(e.NativeCode(), 20999);
  EXPECT_STREQ(e.what(), "ORA-20999: Erro: Limite excedido");
  // Codes must lie between -20000 and -20999; for -1 the call itself fails with 21000.
  EXPECT_EQ(RunExpectingError("BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;", binds, h).NativeCode(), 21000);
  // caught by OTHERS like any error, and re-raised unchanged
  BindList out = {Out("R")};
  RunBlock("BEGIN RAISE_APPLICATION_ERROR(-20001, 'a'); EXCEPTION WHEN OTHERS THEN :R := 'handled'; END;", out, h);
  EXPECT_EQ(BindValue(out, "R")->AsString(), "handled");
  // The inner handler names a different exception, so the error passes through it to the outer
  // OTHERS, whose RAISE must keep both code and text.
  EDatabaseError re = RunExpectingError(
      "BEGIN BEGIN RAISE_APPLICATION_ERROR(-20005, 'inner'); EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END; "
      "EXCEPTION WHEN OTHERS THEN RAISE; END;",
      binds, h);
  EXPECT_EQ(re.NativeCode(), 20005);
  EXPECT_STREQ(re.what(), "ORA-20005: inner");
}

TEST(PlsqlInterpreter, RangeLoopAndRoutineErrors) {
  FakeHost h;
  // The routine throws the general exception type, not a database error, so the test also covers
  // the conversion.
  h.Procedure("PKG.FAIL", [](std::vector<Value>&) { throw orvex::Exception("boom"); });
  BindList binds = {Out("S")};
  // REVERSE keeps the bounds in rising order and counts 3, 2, 1. S starts as NULL, which
  // concatenation skips, giving 321.
  RunBlock("DECLARE S VARCHAR2(20); BEGIN FOR I IN REVERSE 1..3 LOOP S := S || I; END LOOP; :S := S; END;", binds,
           h);
  EXPECT_EQ(BindValue(binds, "S")->AsString(), "321");
  // A routine's own exception leaves the block as a database error.
  BindList none;
  EXPECT_STREQ(RunExpectingError("BEGIN PKG.FAIL; END;", none, h).what(), "boom");
  // A bind the block names but the caller did not give.
  EXPECT_EQ(RunExpectingError("BEGIN :MISSING := 1; END;", none, h).NativeCode(), 1008);
}

}  // namespace
}  // namespace orvex::db::plsql
