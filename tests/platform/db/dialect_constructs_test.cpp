#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/embedded/routines.h"
#include "tests/platform/db/db_fixture.h"

namespace orvex::db::testing {
namespace {

using embedded::ScopedRoutine;

// The Oracle constructs order entry and approvals send. Orders 1 and 3 are
// of customer 10, order 2 of customer 99 (no such customer).
class DialectConstructsTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Exec("CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(9), CODIGO_CLIENTE NUMBER(9), "
         "DATA_EMISSAO DATE, OBS VARCHAR2(40))");
    Exec("CREATE TABLE ORVEX_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(9), NOME VARCHAR2(40))");
    Exec("INSERT INTO ORVEX_FIN.CLIENTE VALUES (10, 'Açougue São João')");
    // 15/12/2025 18:00, 16/12/2025, 17/12/2025
    Exec("INSERT INTO ORVEX_VEN.PEDIDO VALUES (1, 10, 46006.75, 'a')");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO VALUES (2, 99, 46007, NULL)");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO VALUES (3, 10, 46008, 'c')");
  }

  // Every row as "v|v|...", rows joined by ';', then " : " and the field
  // types; or the ORA code the statement failed with.
  std::string Rows(const std::string& sql, const std::vector<std::pair<std::string, Variant>>& params = {}) {
    try {
      Query q("data_base");
      q.SQL().SetText(sql);
      for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
      q.Open();
      std::string out;
      for (; !q.Eof(); q.Next()) {
        if (!out.empty()) out += ';';
        for (int i = 0; i < q.FieldCount(); ++i) {
          if (i > 0) out += '|';
          out += q.Fields(i).IsNull() ? "<null>" : q.Fields(i).AsString();
        }
      }
      out += " :";
      for (int i = 0; i < q.FieldCount(); ++i) out += std::string(" ") + FieldTypeName(q.Fields(i).DataType());
      return out;
    } catch (const EDatabaseError& e) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "ORA-%05d", e.NativeCode());
      return buf;
    }
  }
};

struct Case {
  const char* sql;
  const char* expected;
};

void RunCases(DialectConstructsTest& t, const std::vector<Case>& cases,
              const std::function<std::string(const std::string&)>& rows) {
  (void)t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(rows(c.sql), c.expected);
  }
}

// ROWNUM numbers the rows of its query block as they come, before that
// block's ORDER BY: a condition on it limits the rows (before grouping), in
// the select list it is the row's number.
TEST_F(DialectConstructsTest, RownumAsOracleNumbersRows) {
  const std::vector<Case> cases = {
      {"select count(*) from orvex_ven.pedido where rownum = 1", "1 : ftFloat"},
      {"select count(*) from orvex_ven.pedido p where p.codigo_cliente = 10 and rownum <= 5", "2 : ftFloat"},
      {"select count(*) c from orvex_ven.pedido where rownum < 3", "2 : ftFloat"},
      {"select sequencial_pedido from orvex_ven.pedido where rownum = 2", " : ftInteger"},
      {"select sequencial_pedido from orvex_ven.pedido where rownum < 1", " : ftInteger"},
      {"select count(*) from orvex_ven.pedido where rownum > 0", "3 : ftFloat"},
      {"select * from (select sequencial_pedido from orvex_ven.pedido order by sequencial_pedido desc) "
       "where rownum <= 2",
       "3;2 : ftInteger"},
      {"select rownum, x.sequencial_pedido from (select sequencial_pedido from orvex_ven.pedido "
       "order by sequencial_pedido desc) x",
       "1|3;2|2;3|1 : ftFloat ftInteger"},
      {"select rownum - 1 r from dual", "0 : ftFloat"},
      {"select 1 from dual where rownum = 1 union all select 2 from dual", "1;2 : ftFloat"},
      {"select count(distinct codigo_cliente) from orvex_ven.pedido where 1 >= rownum", "1 : ftFloat"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
  EXPECT_EQ(Rows("select sequencial_pedido from orvex_ven.pedido where rownum <= :n order by 1", {{"n", Variant(2)}}),
            "1;2 : ftInteger");
  EXPECT_EQ(Rows("select count(*) from orvex_ven.pedido where rownum = :n", {{"n", Variant(1)}}), "1 : ftFloat");
  // A text bound there is read as a number, as Oracle reads it.
  EXPECT_EQ(Rows("select sequencial_pedido from orvex_ven.pedido where rownum < :n order by 1", {{"n", Variant("3")}}),
            "1;2 : ftInteger");
  EXPECT_EQ(Rows("select count(*) from orvex_ven.pedido where rownum = :n", {{"n", Variant("1")}}), "1 : ftFloat");
  // A set operator with nothing after it is a syntax error, not a read past
  // the statement's end.
  EXPECT_EQ(Rows("select 1 from dual where rownum = 1 union").rfind("ORA-", 0), 0u);
}

// COUNT(DISTINCT) over a window and arithmetic on window results.
TEST_F(DialectConstructsTest, WindowResultsInExpressions) {
  const std::vector<Case> cases = {
      {"select count(distinct codigo_cliente) over () from orvex_ven.pedido", "2;2;2 : ftFloat"},
      {"select sequencial_pedido, count(distinct obs) over (partition by codigo_cliente) n "
       "from orvex_ven.pedido order by 1",
       "1|2;2|0;3|2 : ftInteger ftFloat"},
      {"select row_number() over (order by sequencial_pedido) - 1 from orvex_ven.pedido order by 1",
       "0;1;2 : ftFloat"},
      {"select count(*) over () - 1 from dual", "0 : ftFloat"},
      {"select sum(sequencial_pedido) over (partition by codigo_cliente) * 2 s from orvex_ven.pedido "
       "order by sequencial_pedido",
       "8;4;8 : ftFloat"},
      {"select to_char(max(data_emissao) over (), 'DD/MM/YYYY') from dual, orvex_ven.pedido where sequencial_pedido = 1",
       "15/12/2025 : ftString"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
}

// A DATE stays a DATE through inline views and WITH queries, NVL, TRUNC,
// date + n, MAX, a package routine and TO_DATE of a parameter.
TEST_F(DialectConstructsTest, DatesStayDates) {
  ScopedRoutine hoje("ORVEX.PKG_TESTE.HOJE", [](embedded::RoutineCall&) { return Value::FromDate(46010.5); });
  embedded::RoutineRegistry::Global().SetResultType("ORVEX.PKG_TESTE.HOJE", FieldType::DateTime);
  const std::vector<Case> cases = {
      {"select x.d from (select sysdate d from dual) x", "15/12/2026 14:30:05 : ftDateTime"},
      {"select * from (select trunc(sysdate) + 1 d, 'a' t from dual)", "16/12/2026|a : ftDateTime ftString"},
      {"select y.m from (select max(data_emissao) m from orvex_ven.pedido) y", "17/12/2025 : ftDateTime"},
      {"select nvl(x.d, sysdate) from (select data_emissao d from orvex_ven.pedido where sequencial_pedido = 1) x",
       "15/12/2025 18:00:00 : ftDateTime"},
      {"select pkg_teste.hoje() from dual", "19/12/2025 12:00:00 : ftDateTime"},
      {"select z.h from (select orvex.pkg_teste.hoje h from dual) z", "19/12/2025 12:00:00 : ftDateTime"},
      {"with w as (select sysdate d, 1 n from dual) select d, w.n from w", "15/12/2026 14:30:05|1 : ftDateTime ftFloat"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
  EXPECT_EQ(Rows("select v.* from (select :data data from dual) v", {{"data", Variant::FromDate(46096)}}),
            "15/03/2026 : ftDateTime");
  EXPECT_EQ(Rows("select to_date(:t, 'DD/MM/YYYY') + 1 d from dual", {{"t", Variant("01/02/2024")}}),
            "02/02/2024 : ftDateTime");
  EXPECT_EQ(Rows("select x.d from (select to_date(:t, 'DD/MM/YYYY') d from dual) x", {{"t", Variant("01/02/2024")}}),
            "01/02/2024 : ftDateTime");
}

// A DATE also stays a DATE through a scalar subquery, a fraction of a day
// added to it, a number plus it, a package routine used as a text, and
// alias.* of an inline view before a LEFT JOIN.
TEST_F(DialectConstructsTest, DatesStayDatesThroughSubqueriesAndSums) {
  ScopedRoutine hoje("ORVEX.PKG_TESTE.HOJE", [](embedded::RoutineCall&) { return Value::FromDate(46010.5); });
  embedded::RoutineRegistry::Global().SetResultType("ORVEX.PKG_TESTE.HOJE", FieldType::DateTime);
  const std::vector<Case> cases = {
      {"select (select max(data_emissao) from orvex_ven.pedido) m from dual", "17/12/2025 : ftDateTime"},
      {"select x.m from (select (select min(data_emissao) from orvex_ven.pedido) m from dual) x",
       "15/12/2025 18:00:00 : ftDateTime"},
      {"select sysdate + 1/24 from dual", "15/12/2026 15:30:05 : ftDateTime"},
      {"select 1 + trunc(sysdate) from dual", "16/12/2026 : ftDateTime"},
      {"select 'x' || pkg_teste.hoje() from dual", "x19/12/25 : ftString"},
      {"select count(*) from orvex_ven.pedido where obs = (select max(obs) from orvex_ven.pedido)", "1 : ftFloat"},
      {"select v.* from (select trunc(data_emissao) d from orvex_ven.pedido where sequencial_pedido = 1) v "
       "left join orvex_fin.cliente c on c.codigo_cliente = 10",
       "15/12/2025 : ftDateTime"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
}

// A column takes its type from the query block it is written in: through
// an inline view's items, and by its own table where another table of the
// statement has a column of that name with another type (OBS is a DATE in
// AGENDA, a text in PEDIDO). NLS_DATE_FORMAT is DD/MM/RR.
TEST_F(DialectConstructsTest, ColumnsTypedByTheirQueryBlock) {
  Exec("CREATE TABLE ORVEX_VEN.AGENDA (SEQUENCIAL_PEDIDO NUMBER(9), OBS DATE)");
  Exec("INSERT INTO ORVEX_VEN.AGENDA VALUES (1, 46010.5)");
  const std::vector<Case> cases = {
      {"select '>' || x.d from (select sysdate d from dual) x", ">15/12/26 : ftString"},
      {"select '>' || a.obs from orvex_ven.agenda a where a.sequencial_pedido in "
       "(select p.sequencial_pedido from orvex_ven.pedido p where p.obs = 'a')",
       ">19/12/25 : ftString"},
      // A text compared with a number is read as a number.
      {"select count(*) from (select to_char(sequencial_pedido) n from orvex_ven.pedido) v where v.n = 3",
       "1 : ftFloat"},
      // The same name in the subquery's own table wins over the outer one.
      {"select count(*) from orvex_ven.agenda a where exists "
       "(select 1 from orvex_ven.pedido p where p.sequencial_pedido = a.sequencial_pedido and obs || 'z' = 'az')",
       "1 : ftFloat"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
}

// A selected column is a DATE when its own block's table says so, not when
// any table of the statement has a DATE of that name (OBS is a DATE in
// AGENDA, a text in PEDIDO); a parameter compared with it converts the same
// way.
TEST_F(DialectConstructsTest, SelectedColumnsTypedByTheirOwnBlock) {
  Exec("CREATE TABLE ORVEX_VEN.AGENDA (SEQUENCIAL_PEDIDO NUMBER(9), OBS DATE)");
  Exec("INSERT INTO ORVEX_VEN.AGENDA VALUES (1, 46010.5)");
  const std::vector<Case> cases = {
      {"select obs from orvex_ven.pedido where sequencial_pedido = 1 and exists "
       "(select 1 from orvex_ven.agenda)",
       "a : ftString"},
      {"select obs from orvex_ven.agenda where exists (select 1 from orvex_ven.pedido where obs = 'a')",
       "19/12/2025 12:00:00 : ftDateTime"},
      {"select v.obs from (select obs from orvex_ven.agenda) v, orvex_ven.pedido p where p.sequencial_pedido = 1",
       "19/12/2025 12:00:00 : ftDateTime"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
  EXPECT_EQ(Rows("select count(*) from orvex_ven.agenda a where a.obs > :d and exists "
                 "(select 1 from orvex_ven.pedido p where p.obs = 'c')",
                 {{"D", Variant("18/12/25")}}),
            "1 : ftFloat");
}

// The table an UPDATE or DELETE writes types the names of its SET and
// WHERE, whatever other tables its subqueries read (OBS is a DATE in
// AGENDA, a text in PEDIDO); a WITH query and an inline view's star give
// their tables' types, a UNION its first typed member's. NLS_DATE_FORMAT is
// DD/MM/RR.
TEST_F(DialectConstructsTest, DmlTargetsAndNamedQueriesTypeTheirColumns) {
  Exec("CREATE TABLE ORVEX_VEN.AGENDA (SEQUENCIAL_PEDIDO NUMBER(9), OBS DATE)");
  Exec("INSERT INTO ORVEX_VEN.AGENDA VALUES (1, 46010.5)");  // 19/12/2025 12:00
  // Rows affected, or minus the ORA code.
  auto run = [&](const std::string& sql, const std::vector<std::pair<std::string, Variant>>& params = {}) -> int64_t {
    try {
      Query q("data_base");
      q.SQL().SetText(sql);
      for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
      q.ExecSQL();
      return q.RowsAffected();
    } catch (const EDatabaseError& e) {
      return -e.NativeCode();
    }
  };
  EXPECT_EQ(run("UPDATE ORVEX_VEN.AGENDA SET SEQUENCIAL_PEDIDO = 2 WHERE OBS > '18/12/25' "
                "AND EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO WHERE OBS = 'a')"),
            1);
  EXPECT_EQ(run("UPDATE ORVEX_VEN.AGENDA A SET A.SEQUENCIAL_PEDIDO = 3 WHERE TRUNC(A.OBS) = :d "
                "AND EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO P WHERE P.OBS = 'c')",
                {{"D", Variant("19/12/25")}}),
            1);
  EXPECT_EQ(Rows("select sequencial_pedido from orvex_ven.agenda"), "3 : ftInteger");
  // A text compared with a number is read as one: 'a' is none.
  EXPECT_EQ(run("delete orvex_ven.pedido where obs = 1 and exists (select 1 from orvex_ven.agenda)"), -1722);
  EXPECT_EQ(run("DELETE FROM ORVEX_VEN.AGENDA A WHERE A.OBS < :d AND A.SEQUENCIAL_PEDIDO IN "
                "(SELECT SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO WHERE OBS = 'c')",
                {{"D", Variant("20/12/25")}}),
            1);
  Exec("INSERT INTO ORVEX_VEN.AGENDA VALUES (1, 46010.5)");
  const std::vector<Case> cases = {
      {"with v as (select obs from orvex_ven.agenda) select '>' || v.obs from v, orvex_ven.pedido p "
       "where p.sequencial_pedido = 1",
       ">19/12/25 : ftString"},
      {"select '>' || v.obs from (select * from orvex_ven.agenda) v, orvex_ven.pedido p where p.sequencial_pedido = 1",
       ">19/12/25 : ftString"},
      {"select count(*) from (select a.* from orvex_ven.agenda a) v, orvex_ven.pedido p "
       "where v.obs > '18/12/25' and p.obs = 'a'",
       "1 : ftFloat"},
      // NULL in a UNION's first member takes the type of the next.
      {"select '>' || x.o from (select null o from dual union all select obs o from orvex_ven.agenda) x order by 1",
       ">;>19/12/25 : ftString"},
      {"select '>' || w.o from (select x.* from (select null o from dual union all "
       "select obs from orvex_ven.agenda) x) w order by 1",
       ">;>19/12/25 : ftString"},
  };
  RunCases(*this, cases, [&](const std::string& s) { return Rows(s); });
}

// (+) joins read as written: a parameter compared with the outer table's
// column converts as with any column, and the conditions on it join.
TEST_F(DialectConstructsTest, OuterJoinConditionsConvertAsWritten) {
  Exec("CREATE TABLE ORVEX_VEN.AGENDA (SEQUENCIAL_PEDIDO NUMBER(9), OBS DATE)");
  Exec("INSERT INTO ORVEX_VEN.AGENDA VALUES (1, 46010.5)");  // 19/12/2025 12:00
  const std::string sql =
      "select p.sequencial_pedido, a.obs from orvex_ven.pedido p, orvex_ven.agenda a "
      "where a.sequencial_pedido(+) = p.sequencial_pedido and a.obs(+) > :d order by 1";
  EXPECT_EQ(Rows(sql, {{"D", Variant("18/12/25")}}),
            "1|19/12/2025 12:00:00;2|<null>;3|<null> : ftInteger ftDateTime");
  EXPECT_EQ(Rows(sql, {{"D", Variant("20/12/25")}}), "1|<null>;2|<null>;3|<null> : ftInteger ftDateTime");
  EXPECT_EQ(Rows("select p.sequencial_pedido, a.obs from orvex_ven.pedido p, orvex_ven.agenda a "
                 "where :d < a.obs(+) and p.sequencial_pedido = a.sequencial_pedido(+) and rownum <= 1",
                 {{"D", Variant("18/12/25")}}),
            "1|19/12/2025 12:00:00 : ftInteger ftDateTime");
}

// SYS_CONTEXT('USERENV', ...) is answered from the connection.
TEST_F(DialectConstructsTest, SysContextAnswersFromTheConnection) {
  embedded::EmbeddedOptions o;
  o.userEnv = {{"SERVER_HOST", "srv01"}, {"HOST", "caixa03"}, {"OS_USER", "maria"}};
  auto c = embedded::OpenEmbedded(o);
  c->SetUser("VENDAS", 7);
  auto first = [&](const std::string& sql) {
    auto st = c->Prepare(sql);
    BindList none;
    st->Execute(none);
    std::vector<Value> row;
    return st->Fetch(row) ? (row[0].IsNull() ? std::string("<null>") : row[0].AsString()) : std::string("<none>");
  };
  EXPECT_EQ(first("SELECT 'SR:' || SYS_CONTEXT('USERENV', 'SERVER_HOST') || ' CL:' || SYS_CONTEXT('USERENV', 'HOST') "
                  "|| ' DB:' || SYS_CONTEXT('USERENV', 'DB_NAME') || ' U:' || SYS_CONTEXT('USERENV', 'OS_USER') "
                  "|| ' UC:' || SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL"),
            "SR:srv01 CL:caixa03 DB:ORVEX U:maria UC:VENDAS");
  EXPECT_EQ(first("select sys_context('userenv', 'session_userid') from dual"), "7");
  EXPECT_EQ(first("select sys_context('MEU_CTX', 'X') from dual"), "<null>");
  EXPECT_FALSE(first("select sys_context('USERENV', 'HOST') from dual").empty());
  EXPECT_NE(Rows("select sys_context('USERENV', 'SERVER_HOST') from dual"), " : ftString");
  EXPECT_EQ(Rows("select sys_context('USERENV', 'NAO_EXISTE') from dual"), "ORA-02003");
}

// OS_USER without a set value: the environment's user, else the account the
// process runs under (a service or a CI job has no USER in its environment).
TEST_F(DialectConstructsTest, OsUserFallsBackToTheProcessAccount) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  const std::string own = account->pw_name;
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* var : {"USER", "USERNAME", "LOGNAME"}) {
    if (const char* v = std::getenv(var)) saved.emplace_back(var, v);
    ::unsetenv(var);
  }
  auto c = embedded::OpenEmbedded(embedded::EmbeddedOptions{});
  auto osUser = [&] {
    auto st = c->Prepare("SELECT SYS_CONTEXT('USERENV', 'OS_USER') FROM DUAL");
    BindList none;
    st->Execute(none);
    std::vector<Value> row;
    return st->Fetch(row) && !row[0].IsNull() ? row[0].AsString() : std::string("<null>");
  };
  const std::string withoutEnvironment = osUser();
  ::setenv("LOGNAME", "operador", 1);
  const std::string withLogname = osUser();
  ::unsetenv("LOGNAME");
  for (const auto& [var, value] : saved) ::setenv(var.c_str(), value.c_str(), 1);
  EXPECT_EQ(withoutEnvironment, own);
  EXPECT_EQ(withLogname, "operador");
}

// DELETE and UPDATE with a table alias (inside a block: storedproc_test).
TEST_F(DialectConstructsTest, DeleteAndUpdateWithAlias) {
  Exec("UPDATE ORVEX_VEN.PEDIDO P SET P.OBS = 'z', P.CODIGO_CLIENTE = P.CODIGO_CLIENTE + 1 WHERE P.SEQUENCIAL_PEDIDO = 1");
  EXPECT_EQ(Rows("select obs, codigo_cliente from orvex_ven.pedido where sequencial_pedido = 1"),
            "z|11 : ftString ftInteger");
  Exec("DELETE FROM ORVEX_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 3");
  Exec("DELETE ORVEX_VEN.PEDIDO PED WHERE PED.OBS IS NULL");
  EXPECT_EQ(Rows("select sequencial_pedido from orvex_ven.pedido"), "1 : ftInteger");
}

// An UPDATE's subquery reads the table as it was before the statement.
TEST_F(DialectConstructsTest, UpdateSeesTheTableAsBefore) {
  Exec("CREATE TABLE T_SOMA (G NUMBER(9), V NUMBER)");
  Exec("INSERT INTO T_SOMA VALUES (1, 10)");
  Exec("INSERT INTO T_SOMA VALUES (1, 15)");
  Exec("INSERT INTO T_SOMA VALUES (2, 7)");
  Exec("UPDATE T_SOMA SET V = (SELECT SUM(V) FROM T_SOMA T2 WHERE T2.G = T_SOMA.G) WHERE G = 1");
  EXPECT_EQ(Rows("select v from t_soma order by g, v"), "25;25;7 : ftFloat");
  // Alias, a parameter, and a condition that reads the table too.
  Query q("data_base");
  q.SQL().SetText("UPDATE T_SOMA T SET T.V = T.V + (SELECT MAX(V) FROM T_SOMA) * :F "
                  "WHERE T.V < (SELECT MAX(V) FROM T_SOMA)");
  q.ParamByName("F").SetValue(Variant(2));
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  EXPECT_EQ(Rows("select v from t_soma order by g, v"), "25;25;57 : ftFloat");
}

// FOR UPDATE locks nothing more than the one writer does: the query runs
// as without it, a ROWNUM limit and NULLS ordering included. TRUNCATE
// empties the table; an index named in a schema lands on that schema's
// table.
TEST_F(DialectConstructsTest, ClausesWrittenOtherwiseHere) {
  const std::vector<Case> cases = {
      {"select sequencial_pedido from orvex_ven.pedido order by obs for update", "1;3;2 : ftInteger"},
      {"select sequencial_pedido from orvex_ven.pedido order by obs desc for update of obs nowait",
       "2;3;1 : ftInteger"},
      {"select sequencial_pedido from orvex_ven.pedido where rownum = 1 for update", "1 : ftInteger"},
  };
  RunCases(*this, cases, [&](const std::string& sql) { return Rows(sql); });
  EXPECT_THROW(Exec("select 1 from dual for update; select 2 from dual"), EDatabaseError);

  Exec("CREATE UNIQUE INDEX ORVEX_FIN.UK_NOME_CLIENTE ON CLIENTE (NOME)");
  EXPECT_THROW(Exec("INSERT INTO ORVEX_FIN.CLIENTE VALUES (11, 'Açougue São João')"), EDatabaseError);
  Exec("INSERT INTO ORVEX_FIN.CLIENTE VALUES (11, 'Frigorífico Boa Carne')");

  EXPECT_THROW(Exec("TRUNCATE ORVEX_VEN.PEDIDO"), EDatabaseError);
  Exec("TRUNCATE TABLE ORVEX_VEN.PEDIDO");
  EXPECT_EQ(Rows("select count(*) from orvex_ven.pedido"), "0 : ftFloat");
  EXPECT_EQ(Rows("select count(*) from orvex_fin.cliente"), "2 : ftFloat");
}

// || takes signed operands, calls, subqueries and parameters whole; a
// division inside one still fails on a zero divisor.
TEST_F(DialectConstructsTest, ConcatenationTakesWholeOperands) {
  const std::vector<Case> cases = {
      {"select 'a' || -1 || 'b' from dual", "a-1b : ftString"},
      {"select -2 || 'x' from dual", "-2x : ftString"},
      {"select upper('a' || 'b') || lower('C' || 'D') from dual", "ABcd : ftString"},
      {"select 'a' || (select 'b' || 'c' from dual) || 'd' from dual", "abcd : ftString"},
      {"select 'a' || 1 / 0 from dual", "ORA-01476"},
      {"select obs || '-' || sequencial_pedido from orvex_ven.pedido order by 1", "-2;a-1;c-3 : ftString"},
  };
  RunCases(*this, cases, [&](const std::string& sql) { return Rows(sql); });
  EXPECT_EQ(Rows("select 'x' || :p || 'y' from dual", {{"P", Variant("-")}}), "x-y : ftString");
}

// DATE DEFAULT SYSDATE takes the clock at insert time.
TEST_F(DialectConstructsTest, DefaultSysdateIsTheInsertTime) {
  Exec("CREATE TABLE ORVEX_VEN.LOG_T (K NUMBER(9), QUANDO DATE DEFAULT SYSDATE, QUEM VARCHAR2(30) DEFAULT USER)");
  Exec("INSERT INTO ORVEX_VEN.LOG_T (K) VALUES (1)");
  now += 1;
  Exec("INSERT INTO ORVEX_VEN.LOG_T (K) VALUES (2)");
  EXPECT_EQ(Rows("select quando, quem from orvex_ven.log_t order by k"),
            "15/12/2026 14:30:05|ORVEX;16/12/2026 14:30:05|ORVEX : ftDateTime ftString");
}

// CREATE OR REPLACE VIEW replaces; a view is translated like a query, and
// its DATE columns stay DATE.
TEST_F(DialectConstructsTest, CreateOrReplaceView) {
  Exec("CREATE OR REPLACE VIEW ORVEX_VEN.V_PEDIDO AS SELECT SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO");
  Exec("CREATE OR REPLACE VIEW ORVEX_VEN.V_PEDIDO AS SELECT SEQUENCIAL_PEDIDO, NVL(OBS, '-') || '!' OBS, "
       "TRUNC(DATA_EMISSAO) DIA FROM ORVEX_VEN.PEDIDO");
  EXPECT_EQ(Rows("select obs, dia from orvex_ven.v_pedido where sequencial_pedido = 2"), "-!|16/12/2025 : ftString ftDateTime");
  EXPECT_EQ(Rows("create view v_bind as select :x x from dual"), "ORA-01027");
}

// Every schema lives in the one database file: a view and a foreign key may
// cross schemas.
TEST_F(DialectConstructsTest, ViewsAndKeysAcrossSchemas) {
  Exec("CREATE OR REPLACE VIEW ORVEX_VEN.V_PEDIDO_CLIENTE AS SELECT P.SEQUENCIAL_PEDIDO, C.NOME "
       "FROM ORVEX_VEN.PEDIDO P, ORVEX_FIN.CLIENTE C WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE(+)");
  EXPECT_EQ(Rows("select * from orvex_ven.v_pedido_cliente order by 1"),
            "1|Açougue São João;2|<null>;3|Açougue São João : ftInteger ftString");
  Exec("CREATE TABLE ORVEX_VEN.ITEM (SEQUENCIAL_PEDIDO NUMBER(9), CODIGO_CLIENTE NUMBER(9) "
       "REFERENCES ORVEX_FIN.CLIENTE (CODIGO_CLIENTE))");
  Exec("CREATE UNIQUE INDEX ORVEX_FIN.UK_CLIENTE ON ORVEX_FIN.CLIENTE (CODIGO_CLIENTE)");
  Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (1, 10)");
  EXPECT_THROW(Exec("INSERT INTO ORVEX_VEN.ITEM VALUES (2, 77)"), EDatabaseError);
  EXPECT_EQ(Rows("select orvex_ven.item.sequencial_pedido, cliente.nome from orvex_ven.item, orvex_fin.cliente "
                 "where orvex_ven.item.codigo_cliente = cliente.codigo_cliente"),
            "1|Açougue São João : ftInteger ftString");
}

}  // namespace
}  // namespace orvex::db::testing
