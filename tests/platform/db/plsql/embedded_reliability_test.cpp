// The embedded database under strain: a full disk, another connection's
// write lock, widths and numbers past what it holds, routines that fail
// oddly, and many distinct statements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "tests/platform/db/plsql/small_disk.h"
#include "tests/support/temp_folder.h"

namespace orvex::db::embedded {
namespace {

using namespace ::testing;
using orvex::testing::SmallDisk;

int64_t Exec(EmbeddedConnection& c, const std::string& sql) {
  auto st = c.Prepare(sql);
  BindList none;
  st->Execute(none);
  int64_t n = st->RowsAffected();
  st->Close();
  return n;
}

Value Scalar(EmbeddedConnection& c, const std::string& sql, BindList binds = {}) {
  auto st = c.Prepare(sql);
  st->Execute(binds);
  std::vector<Value> row;
  Value v = st->Fetch(row) ? row[0] : Value::Null();
  st->Close();
  return v;
}

std::string Failure(EmbeddedConnection& c, const std::string& sql, BindList binds = {}) {
  try {
    auto st = c.Prepare(sql);
    st->Execute(binds);
    std::vector<Value> row;
    while (st->HasResultSet() && st->Fetch(row)) {
    }
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "(no error)";
}

class EmbeddedReliability : public ::testing::Test {
protected:
  void SetUp() override { plsql::RegisterEmbeddedBlockRunner(); }
};

// ---- a commit that fails on a full disk -----------------------------------------

// Each case fills the disk, then writes rows that only reach the file when
// they commit. The failure must leave no transaction open (else every later
// statement runs inside it and vanishes), nothing of the failed work, and a
// connection that commits again once there is room.
TEST_F(EmbeddedReliability, FailedCommitOnAFullDiskLeavesNoTransactionOpen) {
  SmallDisk disk(2 << 20);
  if (!disk.Ready()) GTEST_SKIP() << "no small file system to fill: " << disk.WhyNot();
  const std::string rows =
      "INSERT INTO T (ID, TXT) SELECT SQ_T.NEXTVAL, RPAD('x', 3000, 'x') FROM FONTE";
  const struct {
    const char* what;
    std::string sql;
  } cases[] = {
      {"block ending", "BEGIN " + rows + "; END;"},
      {"block with a read first", "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM T; " + rows + "; END;"},
      {"COMMIT inside the block", "BEGIN " + rows + "; COMMIT; END;"},
      {"statement taking NEXTVAL", rows},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmbeddedOptions o;
    o.path = (disk.Path() / ("case" + std::to_string(++k) + ".db")).string();
    o.schemas = {"ORVEX"};
    {
      EmbeddedConnection conn(o);
      conn.ExecuteScript(
          "CREATE TABLE T (ID NUMBER, TXT VARCHAR2(4000));\n"
          "CREATE TABLE FONTE (N NUMBER);\n"
          "CREATE SEQUENCE SQ_T;\n");
      for (int i = 0; i < 60; ++i) Exec(conn, "INSERT INTO FONTE (N) VALUES (" + std::to_string(i) + ")");
      disk.Fill();
      std::string error = Failure(conn, c.sql);
      EXPECT_THAT(error, HasSubstr("full")) << error;
      if (c.sql.rfind("BEGIN", 0) == 0 || c.sql.rfind("DECLARE", 0) == 0) {
        EXPECT_THAT(error, HasSubstr("commit failed"));
      }
      EXPECT_FALSE(conn.InTransaction());
      disk.Free();
      EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM T").AsInteger(), 0);
      // Work after the failure commits as usual.
      Exec(conn, "CREATE TABLE DEPOIS (N NUMBER)");
      Exec(conn, "INSERT INTO DEPOIS (N) SELECT SQ_T.NEXTVAL FROM DUAL");
      Exec(conn, "BEGIN INSERT INTO DEPOIS (N) SELECT SQ_T.NEXTVAL FROM DUAL; END;");
    }
    EmbeddedConnection reopened(o);
    EXPECT_EQ(Scalar(reopened, "SELECT COUNT(*) FROM T").AsInteger(), 0);
    // Two numbers, each handed out once.
    EXPECT_EQ(Scalar(reopened, "SELECT COUNT(DISTINCT N) FROM DEPOIS").AsInteger(), 2);
  }
}

// One transaction over two schemas commits all of it or none of it: a row of
// ORVEX and forty of ORVEX_VEN, whose commit fails for lack of room.
TEST_F(EmbeddedReliability, TwoSchemaCommitOnAFullDiskIsAllOrNothing) {
  SmallDisk disk(2 << 20);
  if (!disk.Ready()) GTEST_SKIP() << "no small file system to fill: " << disk.WhyNot();
  EmbeddedOptions o;
  o.path = (disk.Path() / "duas.db").string();
  o.schemas = {"ORVEX", "ORVEX_VEN"};
  auto escreve = [](EmbeddedConnection& conn) {
    conn.StartTransaction();
    Exec(conn, "INSERT INTO ORVEX.A (ID) VALUES (1)");
    for (int i = 0; i < 40; ++i)
      Exec(conn, "INSERT INTO ORVEX_VEN.B (ID, TXT) VALUES (" + std::to_string(i) + ", RPAD('x', 3000, 'x'))");
    conn.Commit();
  };
  {
    EmbeddedConnection conn(o);
    conn.ExecuteScript(
        "CREATE TABLE ORVEX.A (ID NUMBER);\n"
        "CREATE TABLE ORVEX_VEN.B (ID NUMBER, TXT VARCHAR2(4000));\n");
    disk.Fill();
    try {
      escreve(conn);
      ADD_FAILURE() << "the commit found room on a full disk";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.what(), HasSubstr("full"));
    }
    if (conn.InTransaction()) conn.Rollback();
    disk.Free();
  }
  {
    EmbeddedConnection reopened(o);
    EXPECT_EQ(Scalar(reopened, "SELECT COUNT(*) FROM ORVEX.A").AsInteger(), 0);
    EXPECT_EQ(Scalar(reopened, "SELECT COUNT(*) FROM ORVEX_VEN.B").AsInteger(), 0);
    // With room the same transaction keeps both.
    escreve(reopened);
  }
  EmbeddedConnection again(o);
  EXPECT_EQ(Scalar(again, "SELECT COUNT(*) FROM ORVEX.A").AsInteger(), 1);
  EXPECT_EQ(Scalar(again, "SELECT COUNT(*) FROM ORVEX_VEN.B").AsInteger(), 40);
}

// Inside the caller's transaction a failed block undoes only its own work.
TEST_F(EmbeddedReliability, FailedBlockInsideATransactionKeepsTheCallersWork) {
  EmbeddedConnection conn;
  conn.ExecuteScript("CREATE TABLE T (ID NUMBER PRIMARY KEY);\n");
  conn.StartTransaction();
  Exec(conn, "INSERT INTO T (ID) VALUES (1)");
  EXPECT_THAT(Failure(conn, "BEGIN INSERT INTO T (ID) VALUES (2); INSERT INTO T (ID) VALUES (1); END;"),
              HasSubstr("ORA-00001"));
  EXPECT_TRUE(conn.InTransaction());
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM T").AsInteger(), 1);
  conn.Commit();
  EXPECT_FALSE(conn.InTransaction());
}

// A full database says so in the user's language, keeping the engine's words.
TEST_F(EmbeddedReliability, AFullDatabaseSaysSoInPortuguese) {
  orvex::testing::TempFolder folder{"cheio"};
  EmbeddedOptions o;
  o.path = folder.File("cheio.db");
  o.schemas = {"ORVEX"};
  EmbeddedConnection conn(o);
  conn.ExecuteScript("CREATE TABLE T (TEXTO VARCHAR2(4000));\n");
  ASSERT_EQ(sqlite3_exec(conn.Handle(), "PRAGMA main.max_page_count = 8", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string error;
  for (int i = 0; i < 200 && error.empty(); ++i) {
    const std::string e = Failure(conn, "INSERT INTO T (TEXTO) VALUES (RPAD('x', 4000, 'y'))");
    if (e != "(no error)") error = e;
  }
  EXPECT_THAT(error, StartsWith("Erro no banco de dados: disco cheio (database or disk is full)"));
}

// ---- locks that wait --------------------------------------------------------------

// A database file beside which a second connection can hold the write lock.
class Locks : public EmbeddedReliability {
protected:
  void SetUp() override {
    EmbeddedReliability::SetUp();
    options.path = folder.File("locks.db");
    options.schemas = {"ORVEX"};
    options.busyTimeoutMs = 700;
    conn = std::make_unique<EmbeddedConnection>(options);
    conn->ExecuteScript("CREATE TABLE T (ID NUMBER);\nCREATE SEQUENCE SQ_T;\n");
  }
  // Another connection takes the write lock now and lets it go after 300 ms.
  std::future<void> HoldWriteLock(EmbeddedConnection& other) {
    other.StartTransaction();
    return std::async(std::launch::async, [&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.Commit();
    });
  }
  orvex::testing::TempFolder folder{"locks"};
  EmbeddedOptions options;
  std::unique_ptr<EmbeddedConnection> conn;
};

// With a 700 ms busy time-out each of these waits for the other writer and
// succeeds.
TEST_F(Locks, BlocksAndNextvalWaitForAnotherWriter) {
  const struct {
    const char* what;
    const char* sql;
  } cases[] = {
      {"block reading before it writes", "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM T; "
                                         "INSERT INTO T (ID) VALUES (n + 1); END;"},
      {"NEXTVAL in a query", "SELECT SQ_T.NEXTVAL FROM DUAL"},
      {"NEXTVAL in an insert from a read", "INSERT INTO T (ID) SELECT SQ_T.NEXTVAL FROM DUAL WHERE "
                                           "NOT EXISTS (SELECT 1 FROM T WHERE ID = -1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmbeddedConnection other(options);
    auto start = std::chrono::steady_clock::now();
    auto released = HoldWriteLock(other);
    std::string error = Failure(*conn, c.sql);
    auto waited = std::chrono::steady_clock::now() - start;
    released.get();
    EXPECT_EQ(error, "(no error)");
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_FALSE(conn->InTransaction());
  }
}

// Another station holding the write lock past the busy time-out does not
// keep a station from logging in: an open of a made database writes nothing.
TEST_F(Locks, OpeningAMadeDatabaseWritesNothing) {
  EmbeddedConnection other(options);
  other.StartTransaction();
  Exec(other, "INSERT INTO T (ID) VALUES (1)");
  std::string error = "(no error)";
  try {
    EmbeddedConnection second(options);
    EXPECT_EQ(Scalar(second, "SELECT COUNT(*) FROM DUAL").AsInteger(), 1);
  } catch (const EDatabaseError& e) {
    error = e.what();
  }
  other.Commit();
  EXPECT_EQ(error, "(no error)");
}

// A list still open on the connection holds a read of its own; when another
// connection wrote since it began, the write lock cannot be taken over that
// read: the rest of the list is kept and the read let go first.
TEST_F(Locks, ABlockWaitsForAnotherWriterWhileAListIsOpen) {
  for (int i = 1; i <= 5; ++i) Exec(*conn, "INSERT INTO T (ID) VALUES (" + std::to_string(i) + ")");
  auto list = conn->Prepare("SELECT ID FROM T ORDER BY ID");
  BindList none;
  list->Execute(none);
  std::vector<Value> row;
  ASSERT_TRUE(list->Fetch(row));
  EmbeddedConnection other(options);
  Exec(other, "INSERT INTO T (ID) VALUES (100)");  // the list's read is now behind
  auto released = HoldWriteLock(other);
  std::string error = Failure(*conn, "BEGIN INSERT INTO T (ID) VALUES (6); END;");
  released.get();
  EXPECT_EQ(error, "(no error)");
  std::vector<int64_t> rest;
  while (list->Fetch(row)) rest.push_back(row[0].AsInt64());
  EXPECT_EQ(rest, (std::vector<int64_t>{2, 3, 4, 5}));
  EXPECT_EQ(Scalar(*conn, "SELECT COUNT(*) FROM T").AsInteger(), 7);
}

// ---- bounds on input ------------------------------------------------------------------

TEST_F(EmbeddedReliability, PadWidthsStopAtOraclesMaximum) {
  EmbeddedConnection conn;
  const struct {
    const char* sql;
    int64_t length;  // of the result; -1: an error naming `error`
    const char* error;
  } cases[] = {
      // SQL: VARCHAR2's 4000.
      {"SELECT LENGTH(LPAD('x', 4000, 'ab')) FROM DUAL", 4000, ""},
      {"SELECT LENGTH(RPAD('x', 4000)) FROM DUAL", 4000, ""},
      {"SELECT LENGTH(LPAD('abcdef', 3)) FROM DUAL", 3, ""},
      {"SELECT LPAD('x', 4001) FROM DUAL", -1, "ORA-00910"},
      {"SELECT RPAD('x', 100000000) FROM DUAL", -1, "ORA-00910"},
      {"SELECT RPAD('x', 1e300, 'y') FROM DUAL", -1, "ORA-00910"},
      // Blocks: PL/SQL's 32767.
      {"DECLARE v VARCHAR2(32767); BEGIN v := LPAD('x', 32767, 'y'); :R := LENGTH(v); END;", 32767, ""},
      {"DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 5000); :R := LENGTH(v); END;", 5000, ""},
      {"DECLARE v VARCHAR2(32767); BEGIN v := LPAD('x', 32768); :R := LENGTH(v); END;", -1, "ORA-06502"},
      {"DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 2000000000, 'z'); END;", -1, "ORA-06502"},
      // SQL inside a block is SQL.
      {"DECLARE v VARCHAR2(32767); BEGIN SELECT LPAD('x', 5000) INTO v FROM DUAL; END;", -1, "ORA-00910"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    BindList binds{Bind{"R", Value::Null(), FieldType::Unknown, ParamDirection::Output}};
    bool block = std::string(c.sql).rfind("DECLARE", 0) == 0;
    if (c.length < 0) {
      EXPECT_THAT(Failure(conn, c.sql, binds), HasSubstr(c.error));
      continue;
    }
    if (block) {
      auto st = conn.Prepare(c.sql);
      st->Execute(binds);
      EXPECT_EQ(binds[0].value.AsInt64(), c.length);
    } else {
      EXPECT_EQ(Scalar(conn, c.sql).AsInt64(), c.length);
    }
  }
  EXPECT_EQ(Scalar(conn, "SELECT LPAD('7', 4, '0') || RPAD('ab', 5, 'xy') FROM DUAL").AsString(), "0007abxyx");
}

TEST_F(EmbeddedReliability, SequenceNumbersPastTheEngineAreAnOracleError) {
  EmbeddedConnection conn;
  for (const char* sql : {"CREATE SEQUENCE S1 START WITH 99999999999999999999",
                          "CREATE SEQUENCE S2 INCREMENT BY 99999999999999999999",
                          "CREATE SEQUENCE S3 START WITH -9223372036854775808",
                          "CREATE SEQUENCE S4 START WITH 9223372036854775807 INCREMENT BY -1",
                          "CREATE SEQUENCE S5 START WITH -2 INCREMENT BY 9223372036854775807"}) {
    EXPECT_THAT(Failure(conn, sql), HasSubstr("ORA-01426: numeric overflow")) << sql;
  }
  Exec(conn, "CREATE SEQUENCE S6 START WITH 4503599627370496 INCREMENT BY -3");
  EXPECT_EQ(Scalar(conn, "SELECT S6.NEXTVAL FROM DUAL").AsInt64(), 4503599627370496);
  EXPECT_EQ(Scalar(conn, "SELECT S6.NEXTVAL FROM DUAL").AsInt64(), 4503599627370493);
}

// A routine that fails with something other than a std::exception fails its
// statement with a database error; one that runs out of memory hands its own
// failure to the caller. Neither unwinds through SQLite, and the connection
// goes on.
TEST_F(EmbeddedReliability, RoutineFailuresOfAnyKindBecomeStatementErrors) {
  EmbeddedConnection conn;
  auto routines = std::make_shared<RoutineRegistry>();
  conn.SetRoutines(routines);
  routines->Register("ORVEX.PKG_T.ESTRANHO", [](RoutineCall&) -> Value { throw 42; });
  routines->Register("ORVEX.PKG_T.SEM_MEMORIA", [](RoutineCall&) -> Value { throw std::bad_alloc(); });
  routines->Register("ORVEX.PKG_T.UM", [](RoutineCall&) { return Value(1); });
  EXPECT_THROW(Scalar(conn, "SELECT ORVEX.PKG_T.ESTRANHO FROM DUAL"), EDatabaseError);
  EXPECT_EQ(Scalar(conn, "SELECT ORVEX.PKG_T.UM FROM DUAL").AsInteger(), 1);
  EXPECT_THROW(Scalar(conn, "SELECT ORVEX.PKG_T.SEM_MEMORIA FROM DUAL"), std::bad_alloc);
  EXPECT_EQ(Scalar(conn, "SELECT ORVEX.PKG_T.UM FROM DUAL").AsInteger(), 1);
}

// Every distinct text (a search for each word typed) is prepared once: the
// statements kept for reuse stop growing.
TEST_F(EmbeddedReliability, ManyDistinctStatementsKeepBoundedMemory) {
  EmbeddedConnection conn;
  Exec(conn, "CREATE TABLE T (ID NUMBER, NOME VARCHAR2(40))");
  auto searches = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      Scalar(conn, "SELECT COUNT(*) FROM T WHERE UPPER(NOME) LIKE '%PALAVRA" + std::to_string(i) + "%'");
  };
  const sqlite3_int64 start = sqlite3_memory_used();
  searches(0, 800);
  const sqlite3_int64 first = sqlite3_memory_used() - start;
  searches(800, 1600);
  const sqlite3_int64 second = sqlite3_memory_used() - start - first;
  EXPECT_GT(first, 0);
  EXPECT_LT(second, first / 10) << "first 800 texts: " << first << " bytes, next 800: " << second;
}

}  // namespace
}  // namespace orvex::db::embedded
