/*
 * Runs Oracle SQL against the embedded SQLite-backed connection and checks that values, column
 * descriptions and errors come out as Oracle gives them. Most tests hold a table of statements
 * with expected texts, run each through Scalar or a Query and compare the first column of the
 * first row; Outcome turns database errors into comparable text. Others compare the text that
 * Translate or RewriteMerge produces, without running it. The fixtures create their tables and
 * rows in SetUp, and the session's date and the fixed clock decide many expected values. Routines
 * and the block runner are registered globally, outside any one connection, so a test that sets
 * them must also take them away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/base/text.h"
#include "platform/db/embedded/merge.h"
#include "platform/db/embedded/routines.h"
#include "tests/platform/db/db_fixture.h"
#include "tests/support/rows.h"

namespace orvex::db::testing {
namespace {

using embedded::RoutineRegistry;
using embedded::RowSet;
using embedded::ScopedRoutine;

// Fixture with one customer and two orders. Order 1 belongs to customer 10 and has OBS 'a'; order
// 2 points to customer 99, who does not exist, and its OBS is null. The outer join, null ordering
// and INSERT ... SELECT tests depend on exactly these gaps.
class DialectTest : public DbTest {
protected:
  void SetUp() override {
    // The base set-up comes first because every Exec and Insert after it works on the connection
    // inherited from DbTest.
    DbTest::SetUp();
    // The declared types and widths are part of the expectations. The 40 of OBS is what the width
    // test expects for upper(obs), and DATE or NUMBER decides whether a text compared with the
    // column is converted.
    Exec("CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(9), CODIGO_CLIENTE NUMBER(9), "
         "DATA_EMISSAO DATE, OBS VARCHAR2(40))");
    // The order dates inserted below are day numbers whose fraction is the time: 46006 is
    // 15/12/2025, so 46006.75 is that day at 18:00, and 46007 is midnight of 16/12/2025. Changing
    // them shifts the expected counts and texts throughout.
    Exec("CREATE TABLE ORVEX_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(9), NOME VARCHAR2(40))");
    ::orvex::testing::Cliente(10).Set("NOME", "Açougue São João").Insert(*conn);
    ::orvex::testing::Pedido(1).Set("CODIGO_CLIENTE", 10).SetDate("DATA_EMISSAO", 46006.75).Set("OBS", "a").Insert(*conn);
    ::orvex::testing::Pedido(2).Set("CODIGO_CLIENTE", 99).SetDate("DATA_EMISSAO", 46007).Insert(*conn);
    // One column for each kind of value, so that a conversion can be tried towards number, date
    // and text. The order CHAVE, NUMERO, DATA, CARACTER matters, since one test inserts without a
    // column list. The table starts empty, and the width test counts on finding no row here.
    Exec("CREATE TABLE CLAUSULA_IN (CHAVE NUMBER(9), NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(200))");
  }
};

// A statement and its expected result, both as pointers to string literals, so nothing is owned.
// In tests that go through Outcome, the expected text may also be an error such as "ORA-01722".
struct Case {
  const char* sql;
  const char* expected;  // AsString of the first column of the first row ("<null>" for Null)
};

// One row per construct, each value worked out by hand from Oracle's rules.
TEST_F(DialectTest, ExpressionsGiveOraclesResults) {
  // Numbers print with a decimal comma. Some rows worked through: 10 - 6 / 4 * 2 is 10 - 1.5 * 2 =
  // 7, where integer division would give 8. round(1.005, 2) is 1,01 because the value is decimal;
  // as a binary double it lies just below 1.005 and would round to 1,00. '' is null, hence
  // length('') is null and nvl('', 'b') is b. to_char(5, '09') keeps a blank for the sign, which
  // fm removes.
  const Case cases[] = {
      {"select 'x' from dual", "x"},
      {"select user \"USER\" from dual", "ORVEX"},
      {"select uid from dual", "1"},
      {"select trunc(sysdate) from dual", "15/12/2026"},
      {"select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual", "15/12/2026 14:30:05"},
      {"select to_char(sysdate, 'HH24:MI') from dual", "14:30"},
      {"select to_char(sysdate - 1, 'dd/mm/yyyy') from dual", "14/12/2026"},
      {"select to_char(1234567.891, 'fm999G999G999D00') from dual", "1.234.567,89"},
      {"select to_char(0.5, 'fm999G999G990D00') from dual", "0,50"},
      {"select to_char(5, '09') from dual", " 05"},
      {"select to_char(7, 'fm00') from dual", "07"},
      {"select to_char(12.5) from dual", "12,5"},
      {"select to_date('03/02/2024', 'DD/MM/YYYY') - to_date('01/02/2024', 'DD/MM/YYYY') from dual", "2"},
      {"select to_char(to_date('29/02/2024 08:15', 'DD/MM/YYYY HH24:MI'), 'YYYY-MM-DD HH24:MI:SS') from dual",
       "2024-02-29 08:15:00"},
      {"select to_char(trunc(to_date('17/05/2024','DD/MM/YYYY'), 'MM'), 'DD/MM/YYYY') from dual", "01/05/2024"},
      {"select trunc(-2.7) from dual", "-2"},
      {"select 3 / 20 from dual", "0,15"},  // NUMBER division, not integer division
      {"select 10 - 6 / 4 * 2 from dual", "7"},
      {"select 10 / 2 from dual", "5"},
      {"select trunc(2.789, 2) from dual", "2,78"},
      {"select round(2.5) from dual", "3"},
      {"select round(-2.5) from dual", "-3"},
      {"select round(1.005, 2) from dual", "1,01"},
      {"select nvl(null, 'b') from dual", "b"},
      {"select nvl('', 'b') from dual", "b"},
      {"select nvl2(1, 'sim', 'nao') from dual", "sim"},
      {"select nvl2(null, 'sim', 'nao') from dual", "nao"},
      {"select decode(null, null, 'igual', 'dif') from dual", "igual"},
      {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", "dois"},
      {"select decode(3, 1, 'um', 2, 'dois') from dual", "<null>"},
      {"select substr('abcdef', 2, 3) from dual", "bcd"},
      {"select substr('abcdef', -2) from dual", "ef"},
      {"select substr('ação', 2, 2) from dual", "çã"},
      {"select instr('banana', 'an') from dual", "2"},
      {"select instr('banana', 'an', 1, 2) from dual", "4"},
      {"select instr('banana', 'x') from dual", "0"},
      {"select lpad('7', 3, '0') from dual", "007"},
      {"select rpad('ab', 4, '*') from dual", "ab**"},
      {"select lpad('abcdef', 3) from dual", "abc"},
      {"select upper('ação çé') from dual", "AÇÃO ÇÉ"},
      {"select lower('JOÃO') from dual", "joão"},
      {"select 'a' || null || 'b' from dual", "ab"},
      {"select null || null from dual", "<null>"},
      {"select 1 + 1 || 'x' from dual", "2x"},
      {"select length('') from dual", "<null>"},
      {"select greatest(3, 7, 5) from dual", "7"},
      {"select mod(7, 3) from dual", "1"},
      {"select to_char(add_months(to_date('31/01/2024','DD/MM/YYYY'), 1), 'DD/MM/YYYY') from dual", "29/02/2024"},
      {"select count(*) from orvex_ven.pedido where data_emissao >= trunc(to_date('16/12/2025 10:00', 'DD/MM/YYYY HH24:MI'))", "1"},
      {"select to_char(data_emissao, 'DD/MM/YYYY') from orvex_ven.pedido where sequencial_pedido = 1", "15/12/2025"},
  };
  for (const auto& c : cases) {
    // Names the statement in a failure message; without it only the two differing texts would
    // show, not which row of the table they belong to.
    SCOPED_TRACE(c.sql);
    std::string got;
    // The error becomes a text that matches no expected value, so one failing statement is
    // reported and the loop goes on. An exception leaving the test body would skip the remaining
    // rows.
    try {
      Variant v = Scalar(c.sql);
      got = v.IsNull() ? "<null>" : v.AsString();
    } catch (const EDatabaseError&) {
      got = "<error>";
    }
    EXPECT_EQ(got, c.expected);
  }
}

// First column of the first row as text, "<null>", or the Oracle error
// ("ORA-01722") the statement failed with.
std::string Outcome(const std::function<Variant()>& run) {
  // Only EDatabaseError becomes text; any other exception leaves this function and fails the test.
  // The callable runs inside the try, so callers must pass the work itself and not a result
  // already computed.
  try {
    Variant v = run();
    return v.IsNull() ? "<null>" : v.AsString();
  } catch (const EDatabaseError& e) {
    // Room for "ORA-", the longest 32-bit number with its sign and the terminator: 4 + 11 + 1 =
    // 16.
    char buf[16];
    // The code is padded to five digits as Oracle prints it, so 1722 gives "ORA-01722" and 904
    // would give "ORA-00904".
    std::snprintf(buf, sizeof buf, "ORA-%05d", e.NativeCode());
    return buf;
  }
}

// Oracle converts a text in arithmetic to a number or fails (ORA-01722),
// and a zero divisor fails (ORA-01476); NULL stays NULL either way.
TEST_F(DialectTest, ArithmeticOnTextsAndDivisionAsOracle) {
  // Each row holds one case: 1 a text that is no number, 2 a null NUMERO, 3 a zero and a text with
  // blanks round it, 4 a decimal comma. So sum(caracter) over rows 2 and 3 is 12 + 12 = 24, while
  // over the whole table it fails on 'x1'.
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (1, 5, 'x1')");
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (2, NULL, '12')");
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (3, 0, ' 12 ')");
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (4, 2, '12,5')");
  // In Oracle || has the same precedence as + and - and they group from the left, while * and /
  // bind tighter. So '1' || '2' + 1 is '12' + 1 = 13, 'a' || 2 - 1 tries 'a2' - 1 and fails, and 1
  // || 6 / 4 is 1 || 1,5 = "11,5". A null dividend gives null even over zero, but 0 / 0 fails.
  const Case cases[] = {
      {"select 'abc' + 1 from dual", "ORA-01722"},
      {"select '12' + 1 from dual", "13"},
      {"select ' 12 ' + 1 from dual", "13"},
      {"select '1.5' * 2 from dual", "3"},
      {"select 'abc' / 2 from dual", "ORA-01722"},
      {"select - 'abc' from dual", "ORA-01722"},
      {"select to_char(sysdate + '1', 'DD/MM/YYYY') from dual", "16/12/2026"},
      {"select to_char(sysdate - 'x', 'DD/MM/YYYY') from dual", "ORA-01722"},
      {"select ('1' || '2') + 1 from dual", "13"},
      {"select '1' || '2' + 1 from dual", "13"},
      {"select 'a' || 2 * 3 from dual", "a6"},
      {"select 'a' || 2 - 1 from dual", "ORA-01722"},
      {"select caracter * 2 from clausula_in where chave = 1", "ORA-01722"},
      {"select caracter * 2 from clausula_in where chave = 2", "24"},
      {"select caracter - 2 from clausula_in where chave = 3", "10"},
      {"select caracter + numero from clausula_in where chave = 4", "14,5"},
      {"select nvl(caracter, 0) + 1 from clausula_in where chave = 1", "ORA-01722"},
      {"select (case when chave = 1 then caracter end) + 1 from clausula_in where chave = 1", "ORA-01722"},
      {"select numero * 2 from clausula_in where chave = 2", "<null>"},
      {"select sum(caracter) from clausula_in where chave in (2, 3)", "24"},
      {"select sum(caracter) from clausula_in", "ORA-01722"},
      {"select 1 / 0 from dual", "ORA-01476"},
      {"select 0 / 0 from dual", "ORA-01476"},
      {"select null / 0 from dual", "<null>"},
      {"select numero / 0 from clausula_in where chave = 1", "ORA-01476"},
      {"select numero / 0 from clausula_in where chave = 2", "<null>"},
      {"select 10 / numero from clausula_in where chave = 3", "ORA-01476"},
      {"select 10 / numero from clausula_in where chave = 4", "5"},
      {"select 10 / (numero - 2) from clausula_in where chave = 4", "ORA-01476"},
      {"select caracter / 2 from clausula_in where chave = 2", "6"},
      {"select 7 / 2 from dual", "3,5"},
      {"select 10 / 4 / 5 from dual", "0,5"},
      {"select 3 / -20 from dual", "-0,15"},
      {"select 2 * 3 / 4 from dual", "1,5"},
      {"select 1 + 6 / 4 from dual", "2,5"},
      {"select 9 / 3 * 2 from dual", "6"},
      {"select 1 || 6 / 4 from dual", "11,5"},
      {"select 6 / 4 || 'x' from dual", "1,5x"},
      {"select count(*) from clausula_in where numero / 1 >= 2", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // Scalar is called inside the lambda so that its exception is raised within Outcome's try.
    // Capturing by reference is enough, since Outcome runs the lambda before it returns.
    EXPECT_EQ(Outcome([&] { return Scalar(c.sql); }), c.expected);
  }
  // Binds: converted when they hold a text, as they are otherwise.
  const std::pair<Variant, const char*> binds[] = {
      {Variant("abc"), "ORA-01722"}, {Variant("12,5"), "13,5"}, {Variant(2), "3"}, {Variant::Null(), "<null>"},
      // A NUL is part of the text, not its end: "7" and more is no number.
      {Variant(std::string("7\0x", 3)), "ORA-01722"}};
  // The expected text is the bound value plus one, so "12,5" gives 13,5. The text with a NUL is
  // built with its length, 3, because building it from the pointer alone would stop at "7" and
  // turn the case into 7 + 1.
  for (const auto& [value, expected] : binds) {
    // A null is given a name by hand, so AsString is asked only of values that hold something.
    SCOPED_TRACE(value.IsNull() ? std::string("null") : value.AsString());
    EXPECT_EQ(Outcome([&] {
                Query q("Data_Base");
                q.SQL().Add("select :x + 1 from dual");
                q.ParamByName("x").SetValue(value);
                q.Open();
                return q.Fields(0).Value();
              }),
              expected);
  }
  // The same Query runs with two divisors, so the zero is judged at execution and not when the
  // statement is translated. Both operands are bound as integers: 3 / 4 must still be 0,75, where
  // SQLite's division of integers would give 0.
  Query d("Data_Base");
  d.SQL().Add("select :a / :b from dual");
  d.ParamByName("a").SetAsInteger(3);
  d.ParamByName("b").SetAsInteger(0);
  EXPECT_EQ(Outcome([&] { d.Open(); return d.Fields(0).Value(); }), "ORA-01476");
  d.Close();
  d.ParamByName("b").SetAsInteger(4);
  EXPECT_EQ(Outcome([&] { d.Open(); return d.Fields(0).Value(); }), "0,75");
  // What cannot hold a text is left to SQLite's own arithmetic.
  EXPECT_EQ(conn->Translate("select caracter * 2, numero * 2 + chave, data - 1, -numero, sum(numero) / 2 "
                            "from clausula_in"),
            "select orx_cvn(caracter) * 2, numero * 2 + chave, data - 1, -numero, sum(numero) * 1.0 / 2 "
            "from clausula_in");
}

// Oracle writes a DATE used as a text with NLS_DATE_FORMAT: 'DD/MM/RR' for
// territory BRAZIL unless the session sets another.
TEST_F(DialectTest, DatesUsedAsTextFollowTheSessionDateFormat) {
  // A date plus or minus a number is still a date and prints as one, but a date minus a date is a
  // number of days: 15/12 less 13/12 gives "n2". Functions on text see the formatted date, so
  // substr(sysdate, 4, 2) takes the "12" of "15/12/26" and length is 8. A null date adds nothing
  // to a concatenation.
  const Case cases[] = {
      {"select 'Emitido em ' || sysdate from dual", "Emitido em 15/12/26"},
      {"select sysdate || ' emitido' from dual", "15/12/26 emitido"},
      {"select obs || data_emissao from orvex_ven.pedido where sequencial_pedido = 1", "a15/12/25"},
      {"select 'x' || (sysdate - 1) from dual", "x14/12/26"},
      {"select 'x' || (sysdate + 1) from dual", "x16/12/26"},
      {"select 'x' || sysdate + 1 from dual", "ORA-01722"},  // ('x' || sysdate) + 1
      {"select 'x' || trunc(sysdate, 'MM') from dual", "x01/12/26"},
      {"select 'x' || date '2024-02-29' from dual", "x29/02/24"},
      {"select 'n' || (trunc(sysdate) - to_date('13/12/2026', 'DD/MM/YYYY')) from dual", "n2"},
      {"select to_char(sysdate) from dual", "15/12/26"},
      {"select to_char(sysdate + 1) from dual", "16/12/26"},
      {"select to_char(12) from dual", "12"},
      {"select substr(sysdate, 4, 2) from dual", "12"},
      {"select length(data_emissao) from orvex_ven.pedido where sequencial_pedido = 1", "8"},
      {"select count(*) from orvex_ven.pedido where data_emissao like '15/12/25'", "1"},
      {"select 'x' || cast(null as date) from dual", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Outcome([&] { return Scalar(c.sql); }), c.expected);
  }
  // The type of the target column decides: SYSDATE stays a date in DATA and becomes text in
  // CARACTER. The UPDATE on this row then adds a day to the stored date, which works only if DATA
  // was not turned into text as well.
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, DATA, CARACTER) VALUES (7, SYSDATE, SYSDATE)");
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, CARACTER) VALUES (8, 'x')");
  Exec("UPDATE CLAUSULA_IN SET CARACTER = DATA + 1 WHERE CHAVE = 7");
  EXPECT_EQ(Scalar("select caracter from clausula_in where chave = 7").AsString(), "16/12/26");
  // Cutting to the year gives 01/01/2026, stored as "01/01/26". The comma inside TRUNC's
  // parentheses belongs to the call and does not end the assignment, while the next one does.
  Exec("UPDATE CLAUSULA_IN SET CARACTER = TRUNC(SYSDATE, 'YYYY'), NUMERO = 1 WHERE CHAVE = 8");
  EXPECT_EQ(Scalar("select caracter from clausula_in where chave = 8").AsString(), "01/01/26");
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, CARACTER) VALUES (9, SYSDATE)");
  EXPECT_EQ(Scalar("select caracter from clausula_in where chave = 9").AsString(), "15/12/26");
  // The statements below were already run under the default format. Since translations are cached
  // by text, the format must be looked up when the statement runs; fixed in a cached translation,
  // it would keep giving "15/12/26".
  Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'");
  EXPECT_EQ(Scalar("select 'Emitido em ' || sysdate from dual").AsString(), "Emitido em 15/12/2026 14:30:05");
  EXPECT_EQ(Scalar("select to_char(sysdate) from dual").AsString(), "15/12/2026 14:30:05");
  Exec("alter session set nls_date_format = 'YYYY-MM-DD'");
  EXPECT_EQ(Scalar("select 'Emitido em ' || sysdate from dual").AsString(), "Emitido em 2026-12-15");
  // Another connection keeps its own.
  auto other = embedded::OpenEmbedded({});
  // The second connection reads the fixture's clock through this lambda at each call, so it must
  // not outlive the fixture. With the same date on both connections, a difference in the result
  // can come only from the session format.
  other->SetClock([this] { return now; });
  auto st = other->Prepare("select 'Emitido em ' || sysdate from dual");
  BindList none;
  st->Execute(none);
  std::vector<Value> row;
  // Fatal on purpose: without a fetched row, row[0] below would read an empty vector.
  ASSERT_TRUE(st->Fetch(row));
  EXPECT_EQ(row[0].AsString(), "Emitido em 15/12/26");
  st->Close();
  // The bad format is refused by the ALTER SESSION itself, before any date is converted with it.
  // The empty Variant is there only because Outcome needs a return value; it never equals the
  // expected error text.
  EXPECT_EQ(Outcome([&] { Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'XX/MM'"); return Variant(); }), "ORA-01821");
  try {
    Exec("ALTER SESSION SET NLS_LANGUAGE = 'AMERICAN'");
    // Reached only when the statement above does not throw. ADD_FAILURE records the failure
    // without leaving the test.
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    // A session setting that is not handled must fail and name itself. Ignored silently, it would
    // leave the caller believing that the session had changed.
    EXPECT_NE(std::string(e.what()).find("ALTER SESSION SET NLS_LANGUAGE"), std::string::npos) << e.what();
  }
}

// SQLite may read an unknown double-quoted name as a string literal. The third statement would
// then compare 'NAO_EXISTE' with itself and return the row, and the ORDER BY would sort by a
// constant. The row inserted first makes such a silent success visible, and the quoted "CHAVE"
// shows that real columns still work.
TEST_F(DialectTest, UnknownDoubleQuotedNameIsAnInvalidIdentifier) {
  Exec("INSERT INTO CLAUSULA_IN (CHAVE) VALUES (1)");
  EXPECT_EQ(Scalar("select \"CHAVE\" from clausula_in order by \"CHAVE\"").AsInteger(), 1);
  for (const char* sql : {"select chave from clausula_in order by \"NAO_EXISTE\"",
                          "select \"NAO_EXISTE\" from clausula_in",
                          "select chave from clausula_in where \"NAO_EXISTE\" = 'NAO_EXISTE'"}) {
    SCOPED_TRACE(sql);
    try {
      Scalar(sql);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.NativeCode(), 904);
      std::string msg = e.what();
      // Only the first line of the message is compared, as more may follow it. Without a line
      // break, find returns npos and substr takes the whole text.
      EXPECT_EQ(msg.substr(0, msg.find('\n')), "ORA-00904: \"NAO_EXISTE\": invalid identifier");
    }
  }
}

// Works on text alone, so it needs no fixture or tables. The MERGE becomes an UPDATE followed by
// an INSERT, and that order matters: rows inserted first would match the ON clause and be updated
// too. The target is called by its table name T in the UPDATE, so D.K becomes T.K, while the other
// two statements keep the alias D.
TEST(MergeRewrite, BecomesUpdateThenInsert) {
  auto merge = embedded::RewriteMerge(
      "MERGE INTO S.T D USING (SELECT K, V FROM S.U WHERE G = :G) I ON (D.K = I.K)\n"
      " WHEN MATCHED THEN UPDATE SET D.V = I.V, W = D.W + 1\n"
      " WHEN NOT MATCHED THEN INSERT (K, V) VALUES (I.K, I.V)");
  const auto& parts = merge.statements;
  ASSERT_EQ(parts.size(), 2u);
  const std::string src = "(SELECT K, V FROM S.U WHERE G = :G) I";
  // Counts the target rows that match more than one source row; any above zero means the MERGE is
  // ambiguous. The check is needed because the UPDATE's scalar subselect would quietly use one of
  // the source rows in SQLite instead of failing.
  EXPECT_EQ(merge.unstableRows, "SELECT COUNT(*) FROM S.T D WHERE (SELECT COUNT(*) FROM " + src + " WHERE D.K = I.K) > 1");
  // Each assignment has its own subselect, which repeats the source and the ON clause. The
  // target's own columns are reached from inside it, so D.W + 1 becomes T.W + 1. The closing
  // EXISTS limits the update to matched rows; without it the subselects would find nothing for the
  // others and set V and W to null.
  EXPECT_EQ(parts[0], "UPDATE S.T SET V = (SELECT I.V FROM " + src + " WHERE T.K = I.K), W = (SELECT T.W + 1 FROM " +
                          src + " WHERE T.K = I.K) WHERE EXISTS (SELECT 1 FROM " + src + " WHERE T.K = I.K)");
  // The VALUES list becomes the select list over the source, and NOT EXISTS leaves out rows whose
  // key is already in the target.
  EXPECT_EQ(parts[1], "INSERT INTO S.T (K, V) SELECT I.K, I.V FROM " + src +
                          " WHERE NOT EXISTS (SELECT 1 FROM S.T D WHERE D.K = I.K)");
  // Forms that the rewrite refuses instead of approximating: a WHERE on the update, a DELETE, an
  // ON clause without parentheses and an INSERT without a column list. Dropping the WHERE, for
  // instance, would update more rows than asked.
  for (const char* bad : {"MERGE INTO T USING U ON (T.A = U.A) WHEN MATCHED THEN UPDATE SET B = 1 WHERE B > 0",
                          "MERGE INTO T USING U ON (T.A = U.A) WHEN MATCHED THEN UPDATE SET B = 1 DELETE WHERE B = 0",
                          "MERGE INTO T USING U ON T.A = U.A WHEN NOT MATCHED THEN INSERT (A) VALUES (1)",
                          "MERGE INTO T USING U ON (T.A = U.A) WHEN NOT MATCHED THEN INSERT VALUES (1)"}) {
    SCOPED_TRACE(bad);
    try {
      embedded::RewriteMerge(bad);
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("unsupported Oracle construct: MERGE form"), std::string::npos);
    }
  }
  // Oracle refuses to update what the ON clause reads.
  try {
    // The SET names the column through the alias X and the ON clause reads it the same way, so the
    // clash is found from the text without any row. Error 38104 is raised here, and not the
    // general "unsupported" one of the loop above.
    embedded::RewriteMerge("MERGE INTO T X USING U ON (X.A = U.A) WHEN MATCHED THEN UPDATE SET X.A = U.A + 1");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.NativeCode(), 38104);
  }
}

// Balances 1:10 and 2:20 meet movements 1:5 and 3:7, which covers the three cases of a MERGE: code
// 1 is updated, code 3 is inserted and code 2 is left alone.
class MergeTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The primary key makes the insert of a repeated new code fail, which MergeIsAllOrNothing
    // depends on. MOVIMENTO has no key, so the tests can add several movements for one code.
    Exec("CREATE TABLE ORVEX_MAT.SALDO (CODIGO NUMBER(9) PRIMARY KEY, QTDE NUMBER)");
    Exec("CREATE TABLE ORVEX_MAT.MOVIMENTO (CODIGO NUMBER(9), QTDE NUMBER)");
    Exec("INSERT INTO ORVEX_MAT.SALDO VALUES (1, 10)");
    Exec("INSERT INTO ORVEX_MAT.SALDO VALUES (2, 20)");
    Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (1, 5)");
    Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (3, 7)");
  }
  // Merges the movements of at least `minimo` into the balances.
  int64_t Merge(int minimo) {
    Query q("Data_Base");
    q.SQL().Add("MERGE INTO ORVEX_MAT.SALDO S");
    q.SQL().Add("USING (SELECT CODIGO, QTDE FROM ORVEX_MAT.MOVIMENTO WHERE QTDE >= :MINIMO) M");
    q.SQL().Add("   ON (S.CODIGO = M.CODIGO)");
    q.SQL().Add(" WHEN MATCHED THEN UPDATE SET S.QTDE = S.QTDE + M.QTDE");
    q.SQL().Add(" WHEN NOT MATCHED THEN INSERT (CODIGO, QTDE) VALUES (M.CODIGO, M.QTDE)");
    // Set once, though the rewritten statements repeat the source, and with it :MINIMO, in several
    // places. The one value has to reach them all, or the UPDATE and the INSERT would work from
    // different movements.
    q.ParamByName("MINIMO").SetAsInteger(minimo);
    q.ExecSQL();
    // Counts updated and inserted rows together, although they come from separate statements: with
    // the fixture's rows Merge(1) gives 1 + 1 = 2.
    return q.RowsAffected();
  }
  // Writes the balances as "code:balance " in code order, so a whole table can be compared in one
  // assertion. Each entry ends in a blank, the last one too, which is why the expected texts end
  // in one.
  std::string Saldos() {
    Query q("Data_Base");
    q.SQL().Add("SELECT CODIGO, QTDE FROM ORVEX_MAT.SALDO ORDER BY CODIGO");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + " ";
    return out;
  }
};

TEST_F(MergeTest, StandaloneMergeUpdatesMatchedAndInsertsTheRest) {
  // Code 1 goes from 10 to 15 and code 3 is created with 7. In the second run the movement of 5 is
  // below the minimum of 6, and code 3 now exists, so it is updated to 7 + 7 = 14 and one row is
  // counted.
  EXPECT_EQ(Merge(1), 2);
  EXPECT_EQ(Saldos(), "1:15 2:20 3:7 ");
  EXPECT_EQ(Merge(6), 1);  // only the movement of 7, now matched
  EXPECT_EQ(Saldos(), "1:15 2:20 3:14 ");
}

TEST_F(MergeTest, TwoSourceRowsForOneTargetRowFail) {
  // Code 1 now has movements of 5 and 2, and a minimum of 1 lets both through, which leaves its
  // new balance undefined. Oracle's error for this is ORA-30926.
  Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (1, 2)");
  try {
    Merge(1);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.NativeCode(), 30926);
  }
  // Nothing at all was written: code 1 keeps its 10, and code 3, which had a single clean match to
  // insert, is missing too.
  EXPECT_EQ(Saldos(), "1:10 2:20 ");
  EXPECT_EQ(Merge(3), 2);  // the two rows of 1 are not both in this source
  EXPECT_EQ(Saldos(), "1:15 2:20 3:7 ");
}

TEST_F(MergeTest, MergeIsAllOrNothing) {
  // Two new rows for one key: the insert fails, and the update goes with it.
  Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (4, 1)");
  // Neither row of code 4 has a counterpart in the target, so NOT EXISTS lets both through and the
  // second breaks the primary key. By then the update of code 1 to 15 has been done and must be
  // taken back.
  Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (4, 2)");
  try {
    Merge(1);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    // Native code 1 is ORA-00001, the violated unique constraint.
    EXPECT_EQ(e.NativeCode(), 1);
  }
  EXPECT_EQ(Saldos(), "1:10 2:20 ");
  // Whatever was opened to make the MERGE undoable must be closed after the failure as well. Left
  // open, it would pull the caller's next statements into a transaction nobody commits.
  EXPECT_FALSE(conn->InTransaction());
  // Inside a transaction it is part of it: undone by its Rollback, and a
  // failing MERGE takes back only its own work.
  Exec("DELETE FROM ORVEX_MAT.MOVIMENTO WHERE CODIGO = 4");
  // Code 9 is inserted inside the transaction but outside the MERGE. It tells the two kinds of
  // undo apart: it has to survive a failed MERGE and vanish with the Rollback.
  database->StartTransaction();
  Exec("INSERT INTO ORVEX_MAT.SALDO VALUES (9, 90)");
  EXPECT_EQ(Merge(1), 2);
  EXPECT_EQ(Saldos(), "1:15 2:20 3:7 9:90 ");
  Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (5, 1)");
  Exec("INSERT INTO ORVEX_MAT.MOVIMENTO VALUES (5, 1)");
  // Before its insert fails on code 5, this MERGE matches codes 1 and 3 and would raise them to 20
  // and 14. The balances checked below must still be 15 and 7, and the caller's transaction must
  // still be open.
  EXPECT_THROW(Merge(1), EDatabaseError);
  EXPECT_TRUE(database->InTransaction());
  EXPECT_EQ(Saldos(), "1:15 2:20 3:7 9:90 ");
  // Takes back the first MERGE, which had succeeded, together with code 9, so the fixture's
  // balances return.
  database->Rollback();
  EXPECT_EQ(Saldos(), "1:10 2:20 ");
}

// The column name follows the expression's text in upper case, with exceptions: a sequence gives
// only NEXTVAL, and p.obs loses its table alias. A package function called without parentheses
// keeps its whole path. Code that finds fields by name depends on these names.
TEST_F(DialectTest, UnaliasedColumnsAreNamedAsOracleNamesThem) {
  ScopedRoutine empresa("ORVEX.PKG_ORVEX.GET_EMPRESA", [](embedded::RoutineCall&) { return Value(7); });
  // The statement is executed and not just described, so the sequence behind NEXTVAL has to exist.
  Exec("CREATE SEQUENCE ORVEX.SQ_NOMES");
  Query q("Data_Base");
  q.SQL().Add("select sysdate, user, uid, orvex.pkg_orvex.get_empresa, orvex.sq_nomes.nextval, count(*),");
  q.SQL().Add("       sequencial_pedido, p.obs from orvex_ven.pedido p");
  q.Open();
  EXPECT_EQ(q.FieldNames(), (std::vector<std::string>{"SYSDATE", "USER", "UID", "ORVEX.PKG_ORVEX.GET_EMPRESA",
                                                      "NEXTVAL", "COUNT(*)", "SEQUENCIAL_PEDIDO", "OBS"}));
}

// The kind of an expression follows from its operands: a date plus a number is a date, a date
// minus a date is a count of days and so Float, and NVL or MAX over dates stays a date. SQLite
// reports no type for these columns, so without that inference they could not come back as
// DateTime.
TEST_F(DialectTest, DateExpressionsComeBackAsDateFields) {
  Query q("Data_Base");
  q.SQL().Add("select sysdate agora, trunc(sysdate) hoje, nvl(max(p.data_emissao), sysdate) ultima,");
  q.SQL().Add("       sysdate - p.data_emissao dias, p.data_emissao + 1 amanha, count(*) n");
  q.SQL().Add("  from orvex_ven.pedido p where p.sequencial_pedido = 1");
  q.Open();
  EXPECT_EQ(q.FieldByName("AGORA").DataType(), FieldType::DateTime);
  EXPECT_EQ(q.FieldByName("HOJE").AsString(), "15/12/2026");
  EXPECT_EQ(q.FieldByName("ULTIMA").DataType(), FieldType::DateTime);
  EXPECT_EQ(q.FieldByName("DIAS").DataType(), FieldType::Float);
  // The order's date is 15/12/2025 18:00, and adding 1 moves the day while keeping the time. HOJE
  // above prints without a time because TRUNC removed it.
  EXPECT_EQ(q.FieldByName("AMANHA").AsString(), "16/12/2025 18:00:00");
  EXPECT_EQ(q.FieldByName("N").DataType(), FieldType::Float);
}

// SQLite declares no type for an expression; each width below is the one
// Oracle describes the column with, from the operands' declared widths
// (NOME and OBS VARCHAR2(40), CARACTER VARCHAR2(200)) and literals. Where
// the text tells no width the column stays as it was: a text of width 0.
TEST_F(DialectTest, TextExpressionsAreDescribedWithOraclesWidths) {
  // The statement with the type and size expected of its first column; further columns in the same
  // statement only have to be accepted.
  struct Row {
    const char* sql;
    FieldType type;
    int size;
  };
  // Alternatives take the widest result: nvl(substr(obs, 1, 3), 'sem obs') is the larger of 3 and
  // 7. Concatenation adds up: 40 + 3 + 40 = 83, and 'Pedido nº ' counts 10 characters, not bytes,
  // so with 5 more it is 15. SUBSTR is capped by its operand, so 70 of NOME stays 40. TO_CHAR
  // takes the length of its format, 18 for 'DD/MM/YYYY HH24:MI', though the text printed has 16
  // characters.
  const Row rows[] = {
      {"select substr(c.nome, 1, 70) from orvex_fin.cliente c", FieldType::String, 40},  // within NOME's 40
      {"select substr(caracter, 1, 70) from clausula_in", FieldType::String, 70},  // no row to look at
      {"select substr(caracter, 3) from clausula_in", FieldType::String, 200},
      {"select substr(caracter, 1, sequencial_pedido) from clausula_in, orvex_ven.pedido", FieldType::String, 200},
      {"select substr(data_emissao, 1, 5) from orvex_ven.pedido", FieldType::String, 5},
      {"select upper(p.obs), lower(obs), trim(obs) from orvex_ven.pedido p", FieldType::String, 40},
      {"select ltrim(obs, ' '), rtrim(obs) from orvex_ven.pedido", FieldType::String, 40},
      {"select max(c.nome) from orvex_fin.cliente c", FieldType::String, 40},
      {"select nvl(obs, 'sem obs') from orvex_ven.pedido", FieldType::String, 40},
      {"select nvl(substr(obs, 1, 3), 'sem obs') from orvex_ven.pedido", FieldType::String, 7},
      {"select coalesce(null, caracter, obs) from clausula_in, orvex_ven.pedido", FieldType::String, 200},
      {"select decode(sequencial_pedido, 1, 'um', 2, 'dois', 'outro') from orvex_ven.pedido", FieldType::String, 5},
      {"select decode(sequencial_pedido, 1, obs, null) from orvex_ven.pedido", FieldType::String, 40},
      {"select case when sequencial_pedido = 1 then 'sim' end from orvex_ven.pedido", FieldType::String, 3},
      {"select case sequencial_pedido when 1 then obs else caracter end from orvex_ven.pedido, clausula_in",
       FieldType::String, 200},
      {"select rpad(obs, 60, '.') from orvex_ven.pedido", FieldType::String, 60},
      {"select lpad(sequencial_pedido, 9, '0') from orvex_ven.pedido", FieldType::String, 9},
      {"select to_char(data_emissao, 'DD/MM/YYYY') from orvex_ven.pedido", FieldType::String, 10},
      {"select to_char(sysdate, 'DD/MM/YYYY HH24:MI') from dual", FieldType::String, 18},
      {"select obs || ' - ' || c.nome from orvex_ven.pedido p, orvex_fin.cliente c", FieldType::String, 83},
      {"select 'Pedido nº ' || substr(obs, 1, 5) || null from orvex_ven.pedido", FieldType::String, 15},
      {"select v.descr from (select substr(c.nome, 1, 30) descr from orvex_fin.cliente c) v", FieldType::String, 30},
      {"select * from (select upper(obs) \"Observação\" from orvex_ven.pedido)", FieldType::String, 40},
      {"select upper(v.n) from (select nome n from orvex_fin.cliente) v", FieldType::String, 40},
      {"select substr(obs, 1, 10) from orvex_ven.pedido union all select substr(caracter, 1, 25) from clausula_in",
       FieldType::String, 25},
      {"select null from dual union all select upper(obs) from orvex_ven.pedido", FieldType::String, 40},
      // No width: as before.
      {"select replace(obs, 'a', 'b') from orvex_ven.pedido", FieldType::String, 0},
      {"select rpad(obs, sequencial_pedido) from orvex_ven.pedido", FieldType::String, 0},
      {"select obs || sequencial_pedido from orvex_ven.pedido", FieldType::String, 0},
      {"select nvl(obs, 0) from orvex_ven.pedido", FieldType::String, 0},
      {"select to_char(sequencial_pedido) from orvex_ven.pedido", FieldType::String, 0},
      {"select upper(obs) from orvex_ven.pedido union all select replace(obs, 'a') from orvex_ven.pedido",
       FieldType::String, 0},
      {"with w as (select sequencial_pedido + 1 n from orvex_ven.pedido) select w.*, upper(obs) from w, orvex_ven.pedido",
       FieldType::Float, 0},  // the star's columns unknown: no width lands on them
      // Dates stay dates.
      {"select nvl(data_emissao, sysdate) from orvex_ven.pedido", FieldType::DateTime, 0},
      {"select v.d from (select max(data_emissao) d from orvex_ven.pedido) v", FieldType::DateTime, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sql);
    Query q("Data_Base");
    q.SQL().Add(r.sql);
    q.Open();
    EXPECT_EQ(q.Fields(0).DataType(), r.type);
    EXPECT_EQ(q.Fields(0).Size(), r.size);
  }
}

TEST_F(DialectTest, NullsSortAsOraclesAndLikeTellsCaseApart) {
  // Joins the first column of all rows with a comma after each, so the order of the rows shows in
  // a single text.
  auto order = [&](const std::string& sql) {
    Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + ",";
    return out;
  };
  // OBS is 'a' in order 1 and null in order 2. Oracle puts nulls last when ascending and first
  // when descending; SQLite's default is the reverse, so an ORDER BY passed on unchanged would
  // swap both results.
  EXPECT_EQ(order("select sequencial_pedido from orvex_ven.pedido order by obs"), "1,2,");
  EXPECT_EQ(order("select sequencial_pedido from orvex_ven.pedido order by obs desc"), "2,1,");
  EXPECT_EQ(order("select count(*) over (order by obs) from orvex_ven.pedido order by 1"), "1,2,");
  // SQLite's LIKE ignores the case of ASCII letters by default, so 'açougue%' would find 'Açougue
  // São João'. Oracle tells them apart and finds none.
  EXPECT_EQ(Scalar("select count(*) from orvex_fin.cliente where nome like 'açougue%'").AsInteger(), 0);
  EXPECT_EQ(Scalar("select count(*) from orvex_fin.cliente where nome like 'Açougue%'").AsInteger(), 1);
}

TEST_F(DialectTest, OuterJoinKeepsRowsWithoutMatch) {
  Query q("Data_Base");
  q.SQL().Add("SELECT P.SEQUENCIAL_PEDIDO, C.NOME FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.CLIENTE C");
  q.SQL().Add(" WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE(+)");
  // With (+) the LIKE belongs to the join condition. Applied as a filter afterwards, it would drop
  // order 2, whose NOME is null for want of a customer. The AND inside BETWEEN 1 AND 2 is part of
  // that condition and must not be taken for the one that separates conditions.
  q.SQL().Add("   AND C.NOME(+) LIKE 'A%' AND P.SEQUENCIAL_PEDIDO BETWEEN 1 AND 2");
  q.SQL().Add(" ORDER BY P.SEQUENCIAL_PEDIDO");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Açougue São João");
  // Moves on to order 2: customer 99 does not exist, so the order is kept with a null NOME.
  q.Next();
  EXPECT_TRUE(q.FieldByName("NOME").IsNull());
}

TEST_F(DialectTest, DeleteWithoutFromAndSchemaOrvexIsMain) {
  // The fixture created CLAUSULA_IN without a schema. Reaching it as ORVEX.CLAUSULA_IN works only
  // if both names mean the same table, and the count of 1 from the DELETE confirms that the row
  // was stored there.
  Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 5)");
  Query q("Data_Base");
  q.SQL().Add("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave").SetAsInteger(2);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
}

TEST_F(DialectTest, TextBindsReachDateAndNumberColumnsConverted) {
  Query q("Data_Base");
  // The statement is spread over several lines with a break inside the column list. Its binds
  // still have to be matched to their columns by position, :CHAVE to CHAVE and :DADOS to DATA,
  // because the type of the column decides how the text is read.
  q.SQL().Add("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , ");
  q.SQL().Add("DATA )");
  q.SQL().Add("VALUES ( :CHAVE , :DADOS )");
  q.ParamByName("CHAVE").SetAsInteger(0);
  // The session's NLS_DATE_FORMAT ('DD/MM/RR') reads the text: a four-digit
  // year passes, a time after it does not.
  q.ParamByName("DADOS").SetAsString("15/12/2026 10:00:00");
  // 'DD/MM/RR' has read the text up to the year, and " 10:00:00" is left over, which is ORA-01830.
  // The failed run stores nothing, so the next one can use key 0 again.
  EXPECT_EQ(Outcome([&] { q.ExecSQL(); return Variant(); }), "ORA-01830");
  q.ParamByName("DADOS").SetAsString("15/12/2026");
  q.ExecSQL();
  Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'");
  q.ParamByName("CHAVE").SetAsInteger(1);
  q.ParamByName("DADOS").SetAsString("15/12/2026 10:00:00");
  q.ExecSQL();
  // A parameter declared as a date converts its text on the client.
  q.ParamByName("CHAVE").SetAsInteger(2);
  // The parameter still holds the text of the last run. It is emptied, then declared as a date,
  // and only then given its new text, so the declared type is in place when the value arrives.
  q.ParamByName("DADOS").Clear();
  q.ParamByName("DADOS").SetDataType(FieldType::DateTime);
  q.ParamByName("DADOS").SetValue(Variant("16/12/2026 11:30:00"));
  q.ExecSQL();
  // The text bound for key 0 had no time, so the stored date is midnight. Keys 1 and 2 keep their
  // times, one read by the session format and the other converted in the parameter.
  EXPECT_EQ(Scalar("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0").AsString(),
            "15/12/2026 00:00");
  EXPECT_EQ(Scalar("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 1").AsString(),
            "15/12/2026 10:00");
  EXPECT_EQ(Scalar("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2").AsString(),
            "16/12/2026 11:30");
  Query n("Data_Base");
  n.SQL().Add("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 3 , :DADOS )");
  n.ParamByName("DADOS").SetAsString("12,5");
  n.ExecSQL();
  // The text "12,5" must be stored as the number 12.5, with the comma read as the decimal sign.
  EXPECT_DOUBLE_EQ(Scalar("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 3").AsFloat(), 12.5);
  n.ParamByName("DADOS").SetAsString("doze");
  EXPECT_EQ(Outcome([&] { n.ExecSQL(); return Variant(); }), "ORA-01722");
}

// Oracle compares a text with a number as numbers, converting the text
// (ORA-01722 when it holds none); texts with texts and numbers with numbers
// compare as they are.
TEST_F(DialectTest, TextsComparedWithNumbersBecomeNumbers) {
  // The values are chosen so that comparing as numbers and as texts gives different answers: '05'
  // equals 5 but is not the text '5', ' 12,5 ' has blanks round it, and '7' stands beside 70 so
  // that it matches only num / 10. Each TXT holds a number at first, so the early cases can
  // compare the column without an error.
  Exec("CREATE TABLE MISTO (CHAVE NUMBER(9), TXT VARCHAR2(20), NUM NUMBER)");
  Exec("INSERT INTO MISTO VALUES (1, '05', 5)");
  Exec("INSERT INTO MISTO VALUES (2, ' 12,5 ', 12.5)");
  Exec("INSERT INTO MISTO VALUES (3, '7', 70)");
  // txt > 6 finds 12,5 and 7, so 2, while a comparison of texts would miss ' 12,5 ', which begins
  // with a blank. '10' > 9 is true as numbers, but '10' > '9' is false as texts, because '1' sorts
  // before '9'. Comparing with null matches no row.
  const Case cases[] = {
      {"select count(*) from misto where txt = 5", "1"},
      {"select count(*) from misto where 5 = txt", "1"},
      {"select count(*) from misto where txt > 6", "2"},
      {"select count(*) from misto where txt <= 7", "2"},
      {"select count(*) from misto where txt in (5, 7)", "2"},
      {"select count(*) from misto where txt not in (5, 7)", "1"},
      {"select count(*) from misto where txt between 6 and 13", "2"},
      {"select count(*) from misto where txt = num", "2"},
      {"select count(*) from misto where upper(txt) = 7", "1"},
      {"select count(*) from misto where txt = num / 10", "1"},
      {"select count(*) from misto where num = '12,5'", "1"},
      {"select count(*) from misto where num = ' 70 '", "1"},
      {"select count(*) from misto where num in ('5', '12,5')", "2"},
      {"select count(*) from misto where chave = '1'", "1"},
      {"select count(*) from misto where txt = '05'", "1"},
      {"select count(*) from misto where txt = '5'", "0"},
      {"select count(*) from misto where txt = 'abc'", "0"},
      {"select count(*) from misto where txt = null", "0"},
      {"select case when '05' = 5 then 'sim' else 'nao' end from dual", "sim"},
      {"select case when 5 = '05' then 'sim' else 'nao' end from dual", "sim"},
      {"select case when '10' > 9 then 'sim' else 'nao' end from dual", "sim"},
      {"select case when '10' > '9' then 'sim' else 'nao' end from dual", "nao"},
      {"select case when 'a' || '1' = 1 then 'sim' else 'nao' end from dual", "ORA-01722"},
      {"select case when '1' || '0' = 10 then 'sim' else 'nao' end from dual", "sim"},
      {"select case when 'abc' = 1 then 'sim' else 'nao' end from dual", "ORA-01722"},
      {"select count(*) from misto where num = 'abc'", "ORA-01722"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Outcome([&] { return Scalar(c.sql); }), c.expected);
  }
  // A text bind meets a number as a number; a number bind as it is.
  const std::pair<Variant, const char*> binds[] = {
      {Variant("05"), "1"}, {Variant("6"), "0"}, {Variant("abc"), "ORA-01722"}, {Variant(5), "1"}};
  for (const auto& [value, expected] : binds) {
    SCOPED_TRACE(value.AsString());
    EXPECT_EQ(Outcome([&] {
                Query q("Data_Base");
                // On DUAL the count is 1 when the condition holds and 0 when it does not, so the
                // comparison is tested without a column taking part.
                q.SQL().Add("select count(*) from dual where :v = 5");
                q.ParamByName("v").SetValue(value);
                q.Open();
                return q.Fields(0).Value();
              }),
              expected);
  }
  // A text that holds no number fails once it is compared with one.
  Exec("INSERT INTO MISTO VALUES (4, 'x1', 1)");
  // This statement counted 1 in the table above; now the same comparison reaches 'x1' and the
  // whole query fails. Against the text '05' nothing is converted, so the new row does no harm.
  EXPECT_EQ(Outcome([&] { return Scalar("select count(*) from misto where txt = 5"); }), "ORA-01722");
  EXPECT_EQ(Outcome([&] { return Scalar("select count(*) from misto where txt = '05'"); }), "1");
  // Only the text side is converted: a number column keeps its indexes.
  EXPECT_EQ(conn->Translate("select chave from misto where num = 5 and txt = 'a' and chave in (1, 2) and txt = 5 "
                            "and num = '5' and chave = :c"),
            "select chave from misto where num = 5 and txt = 'a' and chave in (1, 2) and orx_cvn(txt) = 5 "
            "and num = orx_cvn('5') and chave = orx_cvn(?1)");
}

// A text meeting a DATE, and TO_DATE with one argument, is read with the
// session's NLS_DATE_FORMAT and Oracle's leniencies, or fails as Oracle
// fails.
TEST_F(DialectTest, TextsMeetingDatesFollowTheSessionDateFormat) {
  // Orders 1 (15/12/2025 18:00) and 2 (16/12/2025 00:00).
  const Case cases[] = {
      {"select count(*) from orvex_ven.pedido where data_emissao >= '16/12/25'", "1"},
      {"select count(*) from orvex_ven.pedido where trunc(data_emissao) = '15/12/25'", "1"},
      {"select count(*) from orvex_ven.pedido where trunc(data_emissao) = '15/12/2025'", "1"},
      {"select count(*) from orvex_ven.pedido where trunc(data_emissao) = '15-12-2025'", "1"},
      {"select count(*) from orvex_ven.pedido where trunc(data_emissao) = '151225'", "1"},
      {"select count(*) from orvex_ven.pedido where data_emissao between '15/12/25' and '16/12/25'", "2"},
      {"select count(*) from orvex_ven.pedido where data_emissao in ('16/12/25', '17/12/25')", "1"},
      {"select count(*) from orvex_ven.pedido where '16/12/2025' = data_emissao", "1"},
      {"select case when sysdate > '14/12/26' then 'sim' else 'nao' end from dual", "sim"},
      {"select count(*) from orvex_ven.pedido where data_emissao = '16/12/2025 00:00:00'", "ORA-01830"},
      {"select count(*) from orvex_ven.pedido where data_emissao = '32/12/2025'", "ORA-01847"},
      {"select count(*) from orvex_ven.pedido where data_emissao = '15/13/2025'", "ORA-01843"},
      {"select count(*) from orvex_ven.pedido where data_emissao = '31/11/2025'", "ORA-01839"},
      {"select count(*) from orvex_ven.pedido where data_emissao = 'ontem'", "ORA-01858"},
      {"select count(*) from orvex_ven.pedido where data_emissao = '15/12'", "ORA-01840"},
      {"select to_char(to_date('15/12/49'), 'YYYY') from dual", "2049"},
      {"select to_char(to_date('15/12/50'), 'YYYY') from dual", "1950"},
      {"select to_char(to_date('29.02.2024'), 'DD/MM/YYYY') from dual", "29/02/2024"},
      {"select to_date('15/12/2026 10:00') from dual", "ORA-01830"},
      {"select to_char(to_date('05/jan/2024', 'DD/MM/YYYY'), 'DD/MM/YYYY') from dual", "05/01/2024"},
      {"select to_char(to_date('15/12/2026', 'DD-MM-YYYY'), 'DD/MM/YYYY') from dual", "15/12/2026"},
      {"select to_char(to_date('15/12/2026', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI') from dual",
       "15/12/2026 00:00"},
      {"select to_char(to_date('15/12/2026 8:05', 'DD/MM/YYYY HH24:MI'), 'HH24:MI') from dual", "08:05"},
      {"select to_char(to_date('15/12/2026 10:30 PM', 'DD/MM/YYYY HH:MI AM'), 'HH24:MI') from dual", "22:30"},
      {"select to_date('15/12/2026 25:00', 'DD/MM/YYYY HH24:MI') from dual", "ORA-01850"},
  };
  // In the cases above, RR picks the century: with a session date in 2026, 49 is read as 2049 and
  // 50 as 1950. Separators may differ from the format or be missing, so '15-12-2025' and '151225'
  // are both accepted. Each bad text has its own error: day 32 is ORA-01847, month 13 is
  // ORA-01843, and 31/11 is ORA-01839 because the day is possible but not in November.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Outcome([&] { return Scalar(c.sql); }), c.expected);
  }
  // Values given to DATE and NUMBER columns.
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, DATA, NUMERO) VALUES (5, '15/12/26', '12,5')");
  // Compared with a real date and a real number, the row is found only if the INSERT stored
  // converted values and not the texts.
  EXPECT_EQ(Scalar("select count(*) from clausula_in where data = to_date('15/12/2026', 'DD/MM/YYYY') and numero = 12.5")
                .AsInteger(),
            1);
  // Without a column list the values follow the table's declared order, so '1' goes to NUMERO,
  // '15/12/26' to DATA and 'x' stays text in CARACTER.
  Exec("INSERT INTO CLAUSULA_IN VALUES (13, '1', '15/12/26', 'x')");
  EXPECT_EQ(Scalar("select to_char(data, 'DD/MM/YYYY') from clausula_in where chave = 13").AsString(), "15/12/2026");
  Exec("UPDATE CLAUSULA_IN SET DATA = '16/12/26', NUMERO = '3' WHERE CHAVE = 5");
  EXPECT_EQ(Scalar("select to_char(data, 'DD/MM/YYYY') || ' ' || numero from clausula_in where chave = 5").AsString(),
            "16/12/2026 3");
  EXPECT_EQ(Outcome([&] { Exec("INSERT INTO CLAUSULA_IN (CHAVE, DATA) VALUES (6, 'x')"); return Variant(); }),
            "ORA-01858");
  EXPECT_EQ(Outcome([&] { Exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (6, 'x')"); return Variant(); }),
            "ORA-01722");
  // February has no day 31, so the UPDATE fails with ORA-01839 and row 5 keeps the date it was
  // given just before.
  EXPECT_EQ(Outcome([&] { Exec("UPDATE CLAUSULA_IN SET DATA = '31/02/26' WHERE CHAVE = 5"); return Variant(); }),
            "ORA-01839");
  // Another session format reads other texts.
  Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'");
  // The format now reads a time, so the text can match order 1 at exactly 18:00. The next
  // statement leaves the time out and is read as midnight, which is the date of order 2.
  EXPECT_EQ(Scalar("select count(*) from orvex_ven.pedido where data_emissao = '15/12/2025 18:00:00'").AsInteger(), 1);
  EXPECT_EQ(Scalar("select count(*) from orvex_ven.pedido where data_emissao = '16/12/2025'").AsInteger(), 1);
  Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'");
  EXPECT_EQ(Scalar("select count(*) from orvex_ven.pedido where data_emissao = '2025-12-16'").AsInteger(), 1);
  EXPECT_EQ(Scalar("select to_char(to_date('2024-02-29'), 'DD/MM/YYYY') from dual").AsString(), "29/02/2024");
}

// A text compared with a parameter: a number in the parameter reads the text
// as a number (ORA-01722 where it is none), a text compares as texts. The
// same statement serves both, one execution after the other.
// Dates compared through TRUNC are given a range on the bare column, an
// index's way in; the rows found stay those of the comparison as written
// (worked out by hand), and those of the same text on "A + 0", which is left
// alone, nulls and dates before 1899 included.
TEST_F(DialectTest, TruncComparisonsWrittenAsRangesFindTheSameRows) {
  Exec("CREATE TABLE ORVEX_VEN.DATAS (ID NUMBER(9), A DATE, B DATE)");
  // Values for ID, A and B as day numbers, placed in the statement as they stand. They include
  // nulls, times just before midnight (45999 thousandths of a day style values such as 46005.999)
  // and A = -1.5, a date before day 0.
  const char* rows[] = {"1, 46006.75, 46010.2", "2, 46007, NULL", "3, NULL, 46006", "4, 46005.999, 46007.5",
                        "5, -1.5, 0.5", "6, 46008, 46006.5"};
  for (const char* r : rows) Exec(std::string("INSERT INTO ORVEX_VEN.DATAS VALUES (") + r + ")");
  struct RangeCase {
    const char* where;
    int tipo;  // :TIPO, -1 for null
    const char* ids;
  };
  // :TIPO picks the column: 0 compares A, anything else B. With days 46006 to 46007, A matches
  // rows 1 and 2, and B matches rows 3 (46006), 4 (46007.5) and 6 (46006.5).
  const char* const decode = "DECODE(:TIPO, 0, TRUNC(A), TRUNC(B)) BETWEEN TRUNC(:D) AND TRUNC(:F)";
  // :D is 46006.5 and :F is 46007.25, cut to 46006 and 46007. TRUNC cuts towards zero, so row 5's
  // -1.5 belongs to day -1, and the range for such a day reaches below its number, not above. A
  // null stays unknown under NOT: row 3, with no A, is found neither by the BETWEEN on A nor by
  // its negation, so a range has to keep that result.
  const RangeCase cases[] = {
      {"TRUNC(A) = TRUNC(:D)", 0, "1"},
      {"TRUNC(A) BETWEEN TRUNC(:D) AND TRUNC(:F)", 0, "1 2"},
      {"NOT (TRUNC(A) BETWEEN TRUNC(:D) AND TRUNC(:F))", 0, "4 5 6"},
      {"TRUNC(A) < TRUNC(:D)", 0, "4 5"},
      {"TRUNC(A) >= TRUNC(:F)", 0, "2 6"},
      {"TRUNC(A) = -1", 0, "5"},
      {"NOT (TRUNC(A) <= TRUNC(:D) - 1) AND ID > 0", 0, "1 2 6"},
      {decode, 0, "1 2"},
      {decode, 1, "3 4 6"},
      {decode, -1, "3 4 6"},  // DECODE matches no null: B
      {"NOT (DECODE(:TIPO, 0, TRUNC(A), TRUNC(B)) BETWEEN TRUNC(:D) AND TRUNC(:F))", -1, "1 5"},
      {"NOT (DECODE(:TIPO, 0, TRUNC(A), TRUNC(B)) BETWEEN TRUNC(:D) AND TRUNC(:F))", 0, "4 5 6"},
  };
  auto ids = [&](const std::string& where, int tipo) {
    Query q("Data_Base");
    q.SQL().Add("SELECT ID FROM ORVEX_VEN.DATAS WHERE " + where + " ORDER BY ID");
    // The conditions use different parameters, so the loop sets those the statement has and asks
    // for no name that it lacks.
    for (int i = 0; i < q.ParamCount(); ++i) {
      Param& p = q.Params().Items(i);
      if (p.Name() == "D") p.SetAsDateTime(46006.5);
      if (p.Name() == "F") p.SetAsDateTime(46007.25);
      // A negative tipo stands for null and leaves the parameter empty, which is how the DECODE
      // cases with -1 are run.
      if (p.Name() == "TIPO") tipo < 0 ? p.Clear() : p.SetAsInteger(tipo);
    }
    q.Open();
    std::string got;
    for (; !q.Eof(); q.Next()) got += (got.empty() ? "" : " ") + q.Fields(0).AsString();
    return got;
  };
  for (const auto& c : cases) {
    std::string where = c.where;
    // A + 0 has the same value as A but is no longer a bare column, so TRUNC(A + 0) = TRUNC(:D) is
    // evaluated as written and gives the result that the range has to match.
    std::string plain = StringReplace(StringReplace(where, "TRUNC(A)", "TRUNC(A + 0)"), "TRUNC(B)", "TRUNC(B + 0)");
    EXPECT_EQ(ids(where, c.tipo), c.ids) << where << " :TIPO " << c.tipo;
    EXPECT_EQ(ids(plain, c.tipo), c.ids) << plain << " :TIPO " << c.tipo;
    // Equal rows alone would also be found if nothing had been rewritten, so the translated text
    // must contain a comparison on the bare column A.
    std::string sql = conn->Translate("SELECT ID FROM ORVEX_VEN.DATAS WHERE " + where);
    EXPECT_TRUE(sql.find(" A > ") != std::string::npos || sql.find(" A < ") != std::string::npos) << sql;
  }
  // Left as written: a text column, a bound that is no TRUNC, a TRUNC to the month.
  for (const char* kept : {"TRUNC(OBS) = 1", "TRUNC(DATA_EMISSAO) = :D", "TRUNC(DATA_EMISSAO, 'MM') = TRUNC(:D)"}) {
    // A bound without TRUNC may carry a time: TRUNC(x) = 46006.5 is true for no row, while a range
    // for that day would find some. A TRUNC to the month covers more than one day, so a one-day
    // range would lose rows.
    std::string sql = conn->Translate(std::string("SELECT 1 FROM ORVEX_VEN.PEDIDO WHERE ") + kept);
    EXPECT_EQ(sql.find(" OBS > "), std::string::npos) << sql;
    EXPECT_EQ(sql.find(" DATA_EMISSAO > "), std::string::npos) << sql;
  }
}

TEST_F(DialectTest, TextsComparedWithParametersFollowTheBoundValue) {
  Exec("CREATE TABLE ORVEX_VEN.CODIGO (ID NUMBER(9), TXT VARCHAR2(10))");
  Exec("INSERT INTO ORVEX_VEN.CODIGO VALUES (1, '05')");
  Exec("INSERT INTO ORVEX_VEN.CODIGO VALUES (2, '7')");
  Query q("Data_Base");
  // Three shapes are covered: the column on the left, the column on the right, and an IN list of
  // parameters. Joined by OR, they let one statement test each shape while the others are given
  // values that match nothing.
  q.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.CODIGO WHERE TXT = :V OR :W = TXT OR TXT IN (:A, :B)");
  // Sets the parameter with the setter of the value's own type, because that type decides how the
  // comparison is made. Values that are neither text nor double are set as integers.
  auto set = [&](const char* name, const Variant& v) {
    Param& p = q.ParamByName(name);
    if (v.Type() == VarType::String) p.SetAsString(v.AsString());
    else if (v.Type() == VarType::Double) p.SetAsFloat(v.AsFloat());
    else p.SetAsInteger(v.AsInteger());
  };
  auto count = [&](const Variant& v, const Variant& w, const Variant& a) {
    return Outcome([&] {
      // Closed first, since the Query may still be open from the previous call and must run again
      // with the new values. :B is given 'z' each time, which no row holds, so it only fills up
      // the IN list.
      q.Close();
      set("V", v);
      set("W", w);
      set("A", a);
      set("B", Variant("z"));
      q.Open();
      return q.Fields(0).Value();
    });
  };
  EXPECT_EQ(count(Variant(5), Variant("x"), Variant("y")), "1");     // '05' = 5
  EXPECT_EQ(count(Variant("5"), Variant("x"), Variant("y")), "0");   // '05' <> '5'
  EXPECT_EQ(count(Variant("05"), Variant("x"), Variant("y")), "1");
  EXPECT_EQ(count(Variant("x"), Variant(7.0), Variant("y")), "1");   // 7 = '7'
  EXPECT_EQ(count(Variant("x"), Variant("x"), Variant(5)), "1");     // '05' IN (5, 'z')
  Exec("INSERT INTO ORVEX_VEN.CODIGO VALUES (3, 'x1')");
  // 'x1' cannot be read as a number, so binding 5 fails as soon as that row is compared. Bound as
  // the text "x1", the same statement finds the row by comparing texts.
  EXPECT_EQ(count(Variant(5), Variant("x"), Variant("y")), "ORA-01722");
  EXPECT_EQ(count(Variant("x1"), Variant("x"), Variant("y")), "1");
}

// What a date format leaves out (the year, the month) comes from the
// session's current date, which follows the connection's clock.
TEST_F(DialectTest, DatesReadWithoutYearOrMonthTakeThemFromTheSessionDate) {
  // Moves the session to 10/06/2019 after the connection is set up, which works because the clock
  // is read when a statement runs. The year is not the 2026 used elsewhere, so a fixed year would
  // show up as a wrong result.
  now = EncodeDate(2019, 6, 10) + EncodeTime(9, 0, 0, 0);
  // '15/03' takes the year 2019, and '20' alone takes June 2019. The number 20261215 is turned
  // into text before the format reads it, and a null format gives null. Both orders are dated
  // 2025, so none lies before 01/07/2019.
  const Case cases[] = {
      {"select to_char(to_date('15/03', 'DD/MM'), 'DD/MM/YYYY') from dual", "15/03/2019"},
      {"select to_char(to_date('20', 'DD'), 'DD/MM/YYYY') from dual", "20/06/2019"},
      {"select to_char(to_date(20261215, 'YYYYMMDD'), 'DD/MM/YYYY') from dual", "15/12/2026"},
      {"select to_date('15/12/2026', null) from dual", "<null>"},
      {"select count(*) from orvex_ven.pedido where data_emissao < to_date('01/07', 'DD/MM')", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Outcome([&] { return Scalar(c.sql); }), c.expected);
  }
  Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM'");
  EXPECT_EQ(Scalar("select to_char(to_date('01/02'), 'DD/MM/YYYY') from dual").AsString(), "01/02/2019");
}

// NVL, NVL2 and DECODE give their results the type of the first one; CASE
// refuses DATE and text results together; INSERT ... SELECT converts each
// item to its column's type.
TEST_F(DialectTest, DatesMixedWithTextsTakeTheTypeOracleGives) {
  // Row 1 has only a text and row 2 only a date, so each NVL or NVL2 case can be aimed at the
  // branch that has to be converted.
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, 'abc')");
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, DATA) VALUES (2, SYSDATE)");
  // nvl(caracter, sysdate) has a text first, so the date comes back as "15/12/26"; nvl(data,
  // '01/02/25') has a date first, so the text is read as one. A first DECODE result that is a
  // literal null counts as text, hence "15/12/26" for decode(chave, 1, null, 2, data). In CASE a
  // null has no type, so it may stand beside a date.
  const Case cases[] = {
      {"select to_char(nvl(data, '01/02/25'), 'DD/MM/YYYY') from clausula_in where chave = 1", "01/02/2025"},
      {"select nvl(caracter, sysdate) from clausula_in where chave = 2", "15/12/26"},
      {"select nvl(caracter, data) from clausula_in where chave = 2", "15/12/26"},
      {"select to_char(nvl2(caracter, sysdate, '01/01/26'), 'DD/MM/YYYY') from clausula_in where chave = 2",
       "01/01/2026"},
      {"select nvl2(data, caracter, sysdate) from clausula_in where chave = 1", "15/12/26"},
      {"select to_char(decode(chave, 1, sysdate, '01/01/26'), 'DD/MM/YYYY') from clausula_in where chave = 2",
       "01/01/2026"},
      {"select decode(chave, 1, 'um', sysdate) from clausula_in where chave = 2", "15/12/26"},
      {"select decode(chave, 1, null, 2, data) from clausula_in where chave = 2", "15/12/26"},
      {"select decode(chave, 1, 'um', 2, data, 'outro') from clausula_in where chave = 2", "15/12/26"},
      {"select case when chave = 1 then sysdate else 'x' end from clausula_in", "ORA-00932"},
      {"select case when chave = 1 then caracter else data end from clausula_in", "ORA-00932"},
      {"select to_char(case when chave = 1 then null else data end, 'DD/MM/YYYY') from clausula_in where chave = 2",
       "15/12/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Outcome([&] { return Scalar(c.sql); }), c.expected);
  }
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, CARACTER) SELECT 9, DATA_EMISSAO FROM ORVEX_VEN.PEDIDO "
       "WHERE SEQUENCIAL_PEDIDO = 1");
  EXPECT_EQ(Scalar("select caracter from clausula_in where chave = 9").AsString(), "15/12/25");
  // Both branches of the UNION ALL are converted by target column: '01/02/26' becomes a date,
  // while DATA and SYSDATE + 1 become texts. Converting the first branch alone would leave key 11
  // with a raw value in CARACTER.
  Exec("INSERT INTO CLAUSULA_IN (CHAVE, DATA, CARACTER) SELECT 10, '01/02/26', DATA FROM CLAUSULA_IN WHERE CHAVE = 2 "
       "UNION ALL SELECT 11, OBS, SYSDATE + 1 FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
  EXPECT_EQ(Scalar("select to_char(data, 'DD/MM/YYYY') || ' ' || caracter from clausula_in where chave = 10").AsString(),
            "01/02/2026 15/12/26");
  // Order 2 has no OBS, so DATA is null for key 11 and NVL supplies SYSDATE, making the difference
  // 0. The minus and || group from the left, so the subtraction is done before the text is joined
  // on.
  EXPECT_EQ(Scalar("select nvl(data, sysdate) - sysdate || ' ' || caracter from clausula_in where chave = 11").AsString(),
            "0 16/12/26");
  // Order 1's OBS is 'a', which is no number, so the conversion for NUMERO fails while the rows
  // are being copied.
  EXPECT_EQ(Outcome([&] {
              Exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) SELECT 12, OBS FROM ORVEX_VEN.PEDIDO "
                   "WHERE SEQUENCIAL_PEDIDO = 1");
              return Variant();
            }),
            "ORA-01722");
}

TEST_F(DialectTest, SequencesAdvanceOnEveryNextval) {
  // The first NEXTVAL returns the start value itself, 10, and not 11. CURRVAL repeats the last
  // value without advancing the sequence.
  Exec("CREATE SEQUENCE ORVEX.SQ_TESTE START WITH 10");
  EXPECT_EQ(Scalar("SELECT ORVEX.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL").AsInteger(), 10);
  EXPECT_EQ(Scalar("SELECT ORVEX.SQ_TESTE.NEXTVAL FROM DUAL").AsInteger(), 11);
  EXPECT_EQ(Scalar("SELECT ORVEX.SQ_TESTE.CURRVAL FROM DUAL").AsInteger(), 11);
  // An unknown sequence has to fail; creating it on first use would hide a wrong name.
  EXPECT_THROW(Scalar("SELECT ORVEX.SQ_NADA.NEXTVAL FROM DUAL"), EDatabaseError);
}

TEST_F(DialectTest, PackageFunctionsWithOrWithoutParenthesesAndPipelinedInFrom) {
  ScopedRoutine empresa("ORVEX.PKG_ORVEX.GET_EMPRESA", [](embedded::RoutineCall&) { return Value(7); });
  // The argument is read with at(), so a call without arguments throws instead of reading past the
  // end.
  ScopedRoutine dobro("ORVEX_VEN.PKG_CALC.DOBRO",
                      [](embedded::RoutineCall& c) { return Value(c.args.at(0).AsFloat() * 2); });
  // The routine was registered in upper case and is called here in mixed case, then in lower case
  // with empty parentheses. All of these have to reach the same function.
  EXPECT_EQ(Scalar("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual").AsInteger(), 7);
  EXPECT_EQ(Scalar("select orvex.pkg_orvex.get_empresa() from dual").AsInteger(), 7);
  {
    Query d("Data_Base");
    // A bind inside the call reaches the routine as its argument, and the result can be used in
    // arithmetic: 4 * 2 + 1 = 9.
    d.SQL().Add("select ORVEX_VEN.PKG_CALC.DOBRO(:X) + 1 R from dual");
    d.ParamByName("X").SetAsFloat(4);
    d.Open();
    EXPECT_DOUBLE_EQ(d.FieldByName("R").AsFloat(), 9);
  }
  // A table function declares its columns by name and type, and its rows must give their values in
  // that same order. With a base of 2 it returns A:2 and B:6, so the descending sort puts B first.
  RoutineRegistry::Global().RegisterTable(
      "ORVEX_VEN.PKG_TABELA_PRECO.PPL_TESTE",
      {{"PRODUTO", FieldType::String, 0}, {"PRECO", FieldType::Float, 0}},
      [](embedded::RoutineCall& c) {
        RowSet r;
        double base = c.args.at(0).AsFloat();
        r.rows.push_back({Value("A"), Value(base)});
        r.rows.push_back({Value("B"), Value(base * 3)});
        return r;
      });
  Query q("Data_Base");
  q.SQL().Add("SELECT T.PRODUTO, T.PRECO FROM TABLE(ORVEX_VEN.PKG_TABELA_PRECO.PPL_TESTE(:BASE)) T ORDER BY T.PRECO DESC");
  q.ParamByName("BASE").SetAsFloat(2);
  q.Open();
  EXPECT_EQ(q.FieldByName("PRODUTO").AsString(), "B");
  EXPECT_DOUBLE_EQ(q.FieldByName("PRECO").AsFloat(), 6);
  EXPECT_EQ(q.RecordCount(), 2);
  q.Close();
  // The registry is global, so the table function is removed by hand for the tests that follow.
  // The Query that read from it was closed just before.
  RoutineRegistry::Global().Unregister("ORVEX_VEN.PKG_TABELA_PRECO.PPL_TESTE");
  // A routine the registry does not know is named in the error.
  try {
    Scalar("select ORVEX_VEN.PKG_NADA.FUNCAO(1) from dual");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("ORVEX_VEN.PKG_NADA.FUNCAO"), std::string::npos);
  }
}

TEST_F(DialectTest, RoutineErrorsReachTheCallerWithTheirCode) {
  // The return type is written out because the body only throws; deduced, it would be void, which
  // does not fit a routine that returns a Value.
  ScopedRoutine falha("ORVEX.PKG_ERRO.FALHA", [](embedded::RoutineCall&) -> Value {
    throw EDatabaseError("ORA-20001: recusado", 20001);
  });
  try {
    Scalar("select ORVEX.PKG_ERRO.FALHA from dual");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // The exception starts inside a function called in the middle of a statement. Code and message
    // must arrive as thrown, since callers tell application errors such as 20001 apart by the
    // code.
    EXPECT_EQ(e.NativeCode(), 20001);
    EXPECT_STREQ(e.what(), "ORA-20001: recusado");
  }
}

TEST_F(DialectTest, SetRoleChecksTheConfiguredPassword) {
  // No password has been set for this role, so the statement succeeds and the role becomes active.
  // A role given one through SetRolePassword must be named with that same password, or the
  // statement fails.
  conn->ExecuteDirect("SET ROLE ROLE_QUALQUER IDENTIFIED BY x");
  EXPECT_EQ(conn->ActiveRole(), "ROLE_QUALQUER");
  conn->SetRolePassword("ROLE_ORVEX", "segredo");
  EXPECT_THROW(conn->ExecuteDirect("SET ROLE ROLE_ORVEX IDENTIFIED BY errado"), EDatabaseError);
  conn->ExecuteDirect("SET ROLE ROLE_ORVEX IDENTIFIED BY segredo");
  EXPECT_EQ(conn->ActiveRole(), "ROLE_ORVEX");
}

TEST_F(DialectTest, UnknownConstructsFailNamingThem) {
  // The error must name the construct so that the statement can be found and rewritten. ROWNUM
  // under OR cannot become a plain row limit, which would also cut off rows that match only obs =
  // 'a'. In the last case CODIGO_CLIENTE exists in both tables and carries no alias, so the (+)
  // does not say which side is optional.
  const std::pair<const char*, const char*> cases[] = {
      {"select 1 from dual connect by level < 3", "CONNECT BY"},
      {"select 1 from orvex_ven.pedido where rownum = 1 or obs = 'a'", "ROWNUM in a WHERE clause with OR"},
      {"merge into orvex_ven.pedido p using dual on (1 = 1) when matched then update set obs = 'x' "
       "delete where obs = 'y'",
       "MERGE form (DELETE inside WHEN MATCHED)"},
      {"select p.obs from orvex_ven.pedido p, orvex_fin.cliente c where p.codigo_cliente = codigo_cliente(+)",
       "(+)"},
  };
  for (const auto& [sql, name] : cases) {
    SCOPED_TRACE(sql);
    try {
      Scalar(sql);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

TEST_F(DialectTest, BlocksGoToTheRegisteredRunner) {
  Query q("Data_Base");
  q.SQL().Add("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(3);
  // The runner is kept statically, so one may already be registered when this test starts. The
  // error for a missing runner can be checked only when there is none.
  bool hadRunner = embedded::EmbeddedConnection::HasBlockRunner();
  if (!hadRunner) {
    try {
      q.ExecSQL();
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("PL/SQL"), std::string::npos);
    }
  }
  std::string seen;
  // The runner gets the block's text, its binds and the connection it runs on, and does the
  // block's work in C++. Here it stores the bind as a session value. The parameter was set as
  // "empresa" and is looked up as "EMPRESA", so case must not matter.
  embedded::EmbeddedConnection::SetBlockRunner([&](embedded::BlockContext& ctx) {
    seen = ctx.text;
    ctx.connection.SetSessionValue("EMPRESA", FindBind(ctx.binds, "EMPRESA")->value);
  });
  q.ExecSQL();
  // The text arrives with :empresa still in it, not replaced by its value, and with the line end
  // that the SQL lines add after each line.
  EXPECT_EQ(seen, "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;\r\n");
  EXPECT_EQ(conn->GetSessionValue("empresa").AsInteger(), 3);
  // The runner refers to the local variable `seen` but is held statically, so it has to be removed
  // before the test returns; a later block would write to a variable that is gone.
  embedded::EmbeddedConnection::SetBlockRunner(nullptr);
}

TEST_F(DialectTest, TranslationIsCachedPerText) {
  // The schema and table become one quoted SQLite name, with the alias pedido so that columns
  // qualified by the table name still resolve. The bind is numbered ?1 and wrapped in orx_cvn,
  // since it may be given as text while the column is a number.
  std::string a = conn->Translate("select nvl(obs, 'x') from orvex_ven.pedido where sequencial_pedido = :p");
  EXPECT_EQ(a, "select nvl(obs, 'x') from \"ORVEX_VEN.PEDIDO\" AS pedido where sequencial_pedido = orx_cvn(?1)");
  // Asking again for the same text must give the same translation, whether it is worked out anew
  // or taken from the cache.
  EXPECT_EQ(conn->Translate("select nvl(obs, 'x') from orvex_ven.pedido where sequencial_pedido = :p"), a);
}

}  // namespace
}  // namespace orvex::db::testing
