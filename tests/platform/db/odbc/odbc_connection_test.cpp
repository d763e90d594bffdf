// The ODBC backend through the real unixODBC driver manager, with the
// SQLite ODBC driver registered in a test-local odbcinst.ini.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/odbc/odbc_connection.h"
#include "platform/db/odbc/odbc_connector.h"
#include "tests/support/kit.h"

namespace orvex::db::odbc {
namespace {

namespace fs = std::filesystem;

// Returns the first match in the usual library folders. The error code lets a missing folder be
// passed over instead of throwing; an empty result makes the tests of the fixture skip.
std::string FindSqliteDriver() {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() == "libsqlite3odbc.so") return e.path().string();
  }
  return {};
}

class OdbcTest : public ::testing::Test {
protected:
  // Runs once before the suite's tests. The ini files and environment variables must be in place
  // before SetUp allocates the first ODBC handle, because the driver manager finds drivers and
  // data sources through them.
  static void SetUpTestSuite() {
    driver_ = FindSqliteDriver();
    // Keeps the driver mapped after the driver manager unloads it, so the leak
    // checker can still name (and suppress) the driver's own allocations.
    if (!driver_.empty()) dlopen(driver_.c_str(), RTLD_NOW | RTLD_NODELETE);
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    dlopen(ORVEX_FAKE_ODBC_DRIVER, RTLD_NOW | RTLD_NODELETE);
    folder_ = std::make_unique<orvex::testing::TempFolder>("odbc");
    dir_ = folder_->Path();
    {
      // The inner block closes the stream, so the file is fully written before the driver manager
      // reads it. The section names here are what the Driver entries in odbc.ini refer to.
      std::ofstream inst(dir_ / "odbcinst.ini");
      inst << "[SQLite3 Orvex Test]\nDescription=SQLite3 for the ODBC tests\nDriver=" << driver_ << "\n";
      inst << "[Orvex Fake Out]\nDescription=OUT parameters\nDriver=" << ORVEX_FAKE_ODBC_DRIVER << "\n";
    }
    db_ = dir_ / "odbc_test.db";
    {
      std::ofstream ini(dir_ / "odbc.ini");
      ini << "[ORVEX_TEST]\nDriver=SQLite3 Orvex Test\nDatabase=" << db_.string() << "\nTimeout=2000\n";
      ini << "[ORVEX_FAKE]\nDriver=Orvex Fake Out\n";
    }
    // ODBCSYSINI names the folder and ODBCINSTINI the driver file within it, while ODBCINI is the
    // full path of the data source file. Together they keep the suite away from the machine's own
    // configuration.
    setenv("ODBCSYSINI", dir_.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (dir_ / "odbc.ini").c_str(), 1);
  }
  static void TearDownTestSuite() {
    folder_.reset();
  }

  void SetUp() override {
    if (driver_.empty()) GTEST_SKIP() << "libsqlite3odbc.so not installed";
    std::error_code ec;
    // Deletes the database of the previous test, so each one starts without tables and can reuse
    // names such as T.
    fs::remove(db_, ec);
    // The host's side: its own environment and open connection.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)));
    // ODBC wants the version declared on the environment before a connection is allocated from it.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)));
    // Held in a variable because the call takes a non-const character pointer.
    std::string cs = "DSN=ORVEX_TEST;";
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, nullptr, 0,
                                    nullptr, SQL_DRIVER_NOPROMPT);
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << "host connection failed";
  }
  void TearDown() override {
    // Also runs after a skip or a failed SetUp, when either handle may still be null. A connection
    // is disconnected before it is freed, and the environment goes last.
    if (dbc_) {
      SQLDisconnect(dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }

  // Runs SQL on the host's handle directly, outside the backend.
  void HostExec(const std::string& sql) {
    SQLHSTMT st;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st)));
    SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    // SQL_NO_DATA is accepted too: ODBC returns it for an update or delete that touches no row.
    EXPECT_TRUE(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) << sql;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
  }

  // Reads a whole result. The binds are a copy, so output values written into them by Execute
  // don't reach the caller; tests of OUT parameters call Execute on their own list.
  static std::vector<std::vector<Value>> Rows(Connection& c, const std::string& sql, BindList binds = {}) {
    auto st = c.Prepare(sql);
    st->Execute(binds);
    std::vector<std::vector<Value>> out;
    std::vector<Value> row;
    while (st->Fetch(row)) out.push_back(row);
    st->Close();
    return out;
  }
  static int64_t Exec(Connection& c, const std::string& sql, BindList binds = {}) {
    auto st = c.Prepare(sql);
    st->Execute(binds);
    // Read before Close, while the statement still stands for this execution.
    int64_t n = st->RowsAffected();
    st->Close();
    return n;
  }
  // The type can stay out when the value speaks for itself; the tests give it for most nulls and
  // for blob and memo contents, which a plain string wouldn't reveal.
  static Bind In(const std::string& n, Value v, FieldType t = FieldType::Unknown) {
    return Bind{n, std::move(v), t, ParamDirection::Input};
  }

  // The static members are set once for the suite, whereas the two handles below belong to a
  // single test.
  static inline std::string driver_;
  static inline std::unique_ptr<orvex::testing::TempFolder> folder_;
  static inline fs::path dir_, db_;
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

TEST_F(OdbcTest, AdoptedHandleStaysTheHosts) {
  // The commit mode is noted first, to be compared once the adopted connection is gone.
  SQLULEN before = 0;
  SQLGetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, &before, 0, nullptr);
  {
    // The block ends the adopted connection's life while dbc_ remains in use.
    auto conn = AdoptOdbcConnection(dbc_);
    EXPECT_EQ(conn->Kind(), "odbc");
    EXPECT_FALSE(conn->InTransaction());
    Exec(*conn, "CREATE TABLE T (A INTEGER)");
  }
  // Released: the host's connection is still open, in its own commit mode.
  SQLULEN after = 0;
  SQLGetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, &after, 0, nullptr);
  EXPECT_EQ(before, after);
  // The insert works only if the host's handle is still connected and sees the table created
  // through the backend.
  HostExec("INSERT INTO T VALUES (1)");
  SQLINTEGER dead = 0;
  EXPECT_TRUE(SQL_SUCCEEDED(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)));
  EXPECT_EQ(dead, SQL_CD_FALSE);
  // A null handle is refused at once, not at the first statement.
  EXPECT_THROW(AdoptOdbcConnection(SQL_NULL_HDBC), EDatabaseError);
}

TEST_F(OdbcTest, RepeatedNameIsBoundAtEachMarker) {
  auto conn = AdoptOdbcConnection(dbc_);
  // Two names but three markers: 1 + 2 * 10 + 1 * 100 gives 121, so a wrong value at any marker
  // shows in the sum. The quoted ':A' must stay a text.
  auto st = conn->Prepare("SELECT :A + :B * 10 + :A * 100 AS R, ':A' AS Q");
  EXPECT_EQ(st->ParamNames(), (std::vector<std::string>{"A", "B"}));
  // Binds are matched by name without regard to case: "a" serves :A.
  BindList binds = {In("a", 1), In("B", 2)};
  st->Execute(binds);
  ASSERT_TRUE(st->HasResultSet());
  ASSERT_EQ(st->Columns().size(), 2u);
  EXPECT_EQ(st->Columns()[0].name, "R");
  std::vector<Value> row;
  ASSERT_TRUE(st->Fetch(row));
  EXPECT_EQ(row[0].AsInteger(), 121);
  EXPECT_EQ(row[1].AsString(), ":A");
  EXPECT_FALSE(st->Fetch(row));
  // a missing bind is named
  BindList missing = {In("A", 1)};
  // The same statement is executed again with one bind short, and the message must name the one
  // that is missing.
  const std::string why = orvex::testing::ErrorText([&] { st->Execute(missing); });
  EXPECT_NE(why.find("'B'"), std::string::npos) << why;
}

TEST_F(OdbcTest, ValuesOfEveryKindRoundTrip) {
  auto conn = AdoptOdbcConnection(dbc_);
  Exec(*conn, "CREATE TABLE V (S VARCHAR(100), I INTEGER, N DOUBLE, D TIMESTAMP, B BLOB, M TEXT)");
  TDateTime when = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 0);
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \x escape. The length is given since the first byte is zero and would end the string.
  std::string bytes("\x00\x01\xff\x7f" "abc", 7);
  std::string longText(20000, 'x');
  // Accented letters after 20000 plain ones show whether the tail of a long text is lost or its
  // multi-byte characters are split.
  longText += "ção";
  BindList binds = {In("S", "Ação çá"), In("I", int64_t{9876543210}), In("N", 1234.5678), In("D", Value::FromDate(when)),
                    In("B", bytes, FieldType::Blob), In("M", longText, FieldType::Memo)};
  EXPECT_EQ(Exec(*conn, "INSERT INTO V VALUES (:S, :I, :N, :D, :B, :M)", binds), 1);
  // The last bind has neither value nor type and must still arrive as a null.
  BindList nulls = {In("S", Value::Null()), In("I", Value::Null(), FieldType::Integer),
                    In("N", Value::Null(), FieldType::Float), In("D", Value::Null(), FieldType::DateTime),
                    In("B", Value::Null(), FieldType::Blob), In("M", Value())};
  Exec(*conn, "INSERT INTO V VALUES (:S, :I, :N, :D, :B, :M)", nulls);

  // SQLite sorts nulls lowest, so descending order brings the filled row first and the row of
  // nulls second.
  auto st = conn->Prepare("SELECT S, I, N, D, B, M FROM V ORDER BY I DESC");
  BindList none;
  st->Execute(none);
  const auto& cols = st->Columns();
  EXPECT_EQ(cols[0].type, FieldType::String);
  EXPECT_EQ(cols[1].type, FieldType::Integer);
  EXPECT_EQ(cols[2].type, FieldType::Float);
  EXPECT_EQ(cols[3].type, FieldType::DateTime);
  EXPECT_EQ(cols[4].type, FieldType::Blob);
  std::vector<Value> row;
  ASSERT_TRUE(st->Fetch(row));
  EXPECT_EQ(row[0].AsString(), "Ação çá");
  EXPECT_EQ(row[1].AsInt64(), 9876543210);
  EXPECT_DOUBLE_EQ(row[2].AsFloat(), 1234.5678);
  EXPECT_EQ(row[3].Type(), orvex::VarType::Date);
  // The tolerance is in days: 1e-8 is just under a millisecond.
  EXPECT_NEAR(row[3].AsDateTime(), when, 1e-8);
  EXPECT_EQ(row[4].AsString(), bytes);
  EXPECT_EQ(row[5].AsString(), longText);
  ASSERT_TRUE(st->Fetch(row));
  for (std::size_t i = 0; i < row.size(); ++i) EXPECT_TRUE(row[i].IsNull()) << i;
  EXPECT_FALSE(st->Fetch(row));
}

TEST_F(OdbcTest, RowsAffectedAndTransactions) {
  auto conn = AdoptOdbcConnection(dbc_);
  Exec(*conn, "CREATE TABLE T (A INTEGER)");
  EXPECT_EQ(Exec(*conn, "INSERT INTO T SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3"), 3);
  // Of 1, 2 and 3, two values are at least 2, so two rows change.
  EXPECT_EQ(Exec(*conn, "UPDATE T SET A = A + 10 WHERE A >= :M", {In("M", 2)}), 2);
  EXPECT_EQ(Exec(*conn, "DELETE FROM T WHERE A = 99"), 0);

  conn->StartTransaction();
  EXPECT_TRUE(conn->InTransaction());
  // Transactions don't nest; the refused start leaves the first one open for the delete and
  // rollback that follow.
  EXPECT_THROW(conn->StartTransaction(), EDatabaseError);
  Exec(*conn, "DELETE FROM T");
  conn->Rollback();
  EXPECT_FALSE(conn->InTransaction());
  // The three rows are back after the rollback.
  EXPECT_EQ(Rows(*conn, "SELECT COUNT(*) FROM T")[0][0].AsInteger(), 3);

  conn->StartTransaction();
  Exec(*conn, "INSERT INTO T VALUES (4)");
  conn->Commit();
  // A second, own connection sees only committed work.
  auto other = OpenOdbcConnection({"ORVEX_TEST", "vendas", "secret"});
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) FROM T")[0][0].AsInteger(), 4);
  // Outside a transaction the host's autocommit applies again.
  Exec(*conn, "INSERT INTO T VALUES (5)");
  // The insert above had no explicit commit, yet the other connection sees it.
  EXPECT_EQ(Rows(*other, "SELECT COUNT(*) FROM T")[0][0].AsInteger(), 5);
}

// With a code-page driver edge the text travels as CP1252 and comes back
// as the library's UTF-8, statement literals included.
TEST_F(OdbcTest, TextCrossesTheEdgeInTheDriversCodePage) {
  auto ansi = AdoptOdbcConnection(dbc_, OdbcText::Cp1252);
  Exec(*ansi, "CREATE TABLE C (S VARCHAR(20), M TEXT)");
  Exec(*ansi, "INSERT INTO C VALUES (:S, :M)", {In("S", "Ação"), In("M", "Não é", FieldType::Memo)});
  // HEX shows the bytes the database really holds, which a plain round trip would hide. The
  // comparison with 'Ação' is true only if the literal in the statement is converted as the bound
  // value was.
  auto rows = Rows(*ansi, "SELECT S, M, HEX(S), S = 'Ação' FROM C");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsString(), "Ação");
  EXPECT_EQ(rows[0][1].AsString(), "Não é");
  EXPECT_EQ(rows[0][2].AsString(), "41E7E36F");  // one byte per letter
  EXPECT_EQ(rows[0][3].AsInteger(), 1);
  auto utf8 = AdoptOdbcConnection(dbc_, OdbcText::Utf8);
  // The same word takes six bytes here, two for each accented letter.
  EXPECT_EQ(Rows(*utf8, "SELECT HEX(:S)", {In("S", "Ação")})[0][0].AsString(), "41C3A7C3A36F");
}

TEST_F(OdbcTest, DriverErrorsCarrySqlstateAndMessage) {
  auto conn = AdoptOdbcConnection(dbc_);
  try {
    Rows(*conn, "SELECT * FROM NAO_EXISTE");
    // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    // An SQLSTATE has five characters. The message check looks for the driver's own words, which
    // must survive in the exception's text.
    EXPECT_EQ(e.SqlState().size(), 5u);
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
  }
  Exec(*conn, "CREATE TABLE U (A INTEGER PRIMARY KEY)");
  Exec(*conn, "INSERT INTO U VALUES (1)");
  try {
    Exec(*conn, "INSERT INTO U VALUES (:A)", {In("A", 1)});
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.SqlState().empty());
    EXPECT_NE(std::string(e.what()).find("UNIQUE"), std::string::npos) << e.what();
  }
}

TEST_F(OdbcTest, OwnConnectionFromTheParameterList) {
  // The semicolon and braces in the password would break the connection string if they weren't
  // quoted.
  auto own = OpenOdbcConnection({"ORVEX_TEST", "VENDAS", "p;w{d}"});
  Exec(*own, "CREATE TABLE W (A INTEGER)");
  EXPECT_EQ(Rows(*own, "SELECT COUNT(*) FROM W")[0][0].AsInteger(), 0);
  try {
    OpenOdbcConnection({"NO_SUCH_DSN", "u", "topsecret"});
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    // IM002 is the driver manager's state for a data source it can't find, so no driver is
    // involved yet. The message must not repeat the password.
    EXPECT_EQ(e.SqlState(), "IM002");
    EXPECT_EQ(std::string(e.what()).find("topsecret"), std::string::npos);
  }
}

TEST_F(OdbcTest, DatabaseOpensThroughTheConnector) {
  // Makes the driver name known before the Database asks for it.
  RegisterOdbcConnector();
  Database db("ODBC_TEST_DB");
  db.SetDriverName(kOdbcDriverName);
  db.Params().SetText("SERVER NAME=ORVEX_TEST\r\nUSER NAME=VENDAS\r\nPASSWORD=segredo\r\n");
  int afterConnect = 0;
  // The connection is already usable inside the handler; the counter shows that it runs once per
  // open.
  db.AfterConnect = [&](Database& d) {
    ++afterConnect;
    EXPECT_EQ(d.GetConnection().Kind(), "odbc");
  };
  db.Open();
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(afterConnect, 1);
  EXPECT_EQ(Rows(db.GetConnection(), "SELECT 40 + 2")[0][0].AsInteger(), 42);
  db.Close();
  // Changes a single entry and keeps the others. The failed open must leave the database closed,
  // not half connected.
  db.Params().SetValues("SERVER NAME", "NO_SUCH_DSN");
  EXPECT_THROW(db.Open(), EDatabaseError);
  EXPECT_FALSE(db.Connected());
}

// OUT and IN OUT parameters of a block, through the driver manager to a
// driver that fills them as Oracle would.
TEST_F(OdbcTest, OutParametersOfABlockComeBack) {
  auto conn = OpenOdbcConnection({"ORVEX_FAKE", "VENDAS", "x"});
  TDateTime day = EncodeDate(2024, 3, 15);
  BindList binds = {Bind{"R", Value::Null(), FieldType::String, ParamDirection::Output},
                    Bind{"A", Value(7), FieldType::Integer, ParamDirection::Input},
                    Bind{"B", Value(int64_t{4}), FieldType::LargeInt, ParamDirection::InputOutput},
                    Bind{"S", Value("abc"), FieldType::String, ParamDirection::InputOutput},
                    Bind{"F", Value(1.25), FieldType::Float, ParamDirection::InputOutput},
                    Bind{"D", Value::FromDate(day), FieldType::DateTime, ParamDirection::InputOutput}};
  // Eight markers for six names: R, A, B, S, F and D take positions 1 to 6, then B returns at 7
  // and 8. The driver writes 43, 47 and 48 for B, so the expected 43 shows which marker is read
  // back.
  auto st = conn->Prepare("BEGIN :R := PKG.F(:A, :B, :S, :F, :D); :B := :B; END;");
  st->Execute(binds);
  EXPECT_EQ(binds[0].value.AsString(), "out1:");
  EXPECT_EQ(binds[1].value.AsInteger(), 7);  // IN stays
  EXPECT_EQ(binds[2].value.AsInt64(), 43);   // first marker of B (position 3) wins
  EXPECT_EQ(binds[3].value.AsString(), "out4:abc");
  EXPECT_DOUBLE_EQ(binds[4].value.AsFloat(), 1.75);
  EXPECT_EQ(binds[5].value.Type(), orvex::VarType::Date);
  EXPECT_DOUBLE_EQ(binds[5].value.AsDateTime(), day + 1);
  // Asks the driver for the text it was given, which proves that the names were replaced before it
  // arrived.
  EXPECT_EQ(Rows(*conn, "LAST")[0][0].AsString(), "BEGIN ? := PKG.F(?, ?, ?, ?, ?); ? := ?; END;");
  // An OUT bind starting empty gets a buffer big enough for a long text.
  BindList big = {Bind{"R", Value(std::string(5000, 'y')), FieldType::String, ParamDirection::InputOutput}};
  // R stands at positions 1 and 2; "out1:" in front shows that the first is returned. The result
  // is five characters longer than the input, so a buffer sized to the input alone would cut it.
  auto st2 = conn->Prepare("BEGIN :R := :R; END;");
  st2->Execute(big);
  EXPECT_EQ(big[0].value.AsString(), "out1:" + std::string(5000, 'y'));
}

TEST(OdbcConnectionString, BracesValuesThatNeedIt) {
  // Plain values go without braces. An empty value, a semicolon, an equals sign, a brace or a
  // leading space calls for them, and a closing brace inside is doubled: a;b}c becomes {a;b}}c}.
  EXPECT_EQ(BuildConnectionString({"ORCL", "VENDAS", "abc"}), "DSN=ORCL;UID=VENDAS;PWD=abc;");
  EXPECT_EQ(BuildConnectionString({"ORCL", "", "a;b}c"}), "DSN=ORCL;UID={};PWD={a;b}}c};");
  EXPECT_EQ(BuildConnectionString({" X", "u=1", "{p"}), "DSN={ X};UID={u=1};PWD={{p};");
}

}  // namespace
}  // namespace orvex::db::odbc
