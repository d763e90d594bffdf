// Stored procedures through TStoredProc and CALL on the embedded database,
// with the block runner: IN, OUT and IN OUT parameters and a function's result.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "platform/db/storedproc.h"

namespace orvex::db::plsql {
namespace {

using embedded::RoutineCall;

// Routines are C++ lambdas in a registry that the connection consults, so CALL and blocks reach
// code the test controls. Queries and procedures find the connection through the name Data_Base.
class StoredProcTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterEmbeddedBlockRunner();
    conn = embedded::OpenEmbedded({});
    routines = std::make_shared<embedded::RoutineRegistry>();
    conn->SetRoutines(routines);
    database = std::make_unique<Database>("Data_Base");
    database->AdoptConnection(conn);
    // PKG_PRECO.CALCULA(preco IN, quantidade IN OUT, total OUT): the total,
    // and the quantity rounded up to a whole box of 10.
    routines->Register("ORVEX_VEN.PKG_PRECO.CALCULA", [](RoutineCall& c) {
      // Adding 9 and cutting the fraction rounds a whole quantity up to full boxes: 23 gives 3.2,
      // so 3 boxes and 30 units, and at 2.5 each the total is 75.
      double q = c.args[1].AsFloat();
      double boxes = static_cast<double>(static_cast<int64_t>((q + 9) / 10));
      c.args[1] = Value(boxes * 10);
      c.args[2] = Value(c.args[0].AsFloat() * boxes * 10);
      // A procedure has no result, so it returns NULL; its answers travel in slots 1 and 2, the
      // positions listed after the lambda.
      return Value::Null();
    }, {1, 2});
    // A function answers through its return value and so needs no list of written slots.
    routines->Register("ORVEX_VEN.PKG_PRECO.DOBRO", [](RoutineCall& c) { return Value(c.args[0].AsFloat() * 2); });
  }
  void TearDown() override {
    database.reset();
    conn.reset();
  }
  std::shared_ptr<embedded::EmbeddedConnection> conn;
  std::shared_ptr<embedded::RoutineRegistry> routines;
  std::unique_ptr<Database> database;
};

TEST_F(StoredProcTest, InOutAndInOutParametersComeBack) {
  StoredProc sp("Data_Base");
  sp.SetStoredProcName("ORVEX_VEN.PKG_PRECO.CALCULA");
  sp.Params().CreateParam(FieldType::Float, "PRECO", ParamDirection::Input);
  sp.Params().CreateParam(FieldType::Float, "QUANTIDADE", ParamDirection::InputOutput);
  sp.Params().CreateParam(FieldType::Float, "TOTAL", ParamDirection::Output);
  // The block is built from the name and the parameters in the order they were created, so that
  // order must match the routine's arguments.
  EXPECT_EQ(sp.Text(), "BEGIN ORVEX_VEN.PKG_PRECO.CALCULA(:PRECO, :QUANTIDADE, :TOTAL); END;");
  sp.ParamByName("PRECO").SetAsFloat(2.5);
  sp.ParamByName("QUANTIDADE").SetAsFloat(23);
  sp.ExecProc();
  EXPECT_EQ(sp.ParamByName("QUANTIDADE").AsFloat(), 30);
  EXPECT_EQ(sp.ParamByName("TOTAL").AsFloat(), 75);
  EXPECT_EQ(sp.ParamByName("PRECO").AsFloat(), 2.5);
  // Again, prepared: new values in, new values out.
  sp.ParamByName("QUANTIDADE").SetAsFloat(5);
  // PRECO is not set again and is still 2.5: 5 units become one box of 10, so the total is 25.
  sp.ExecProc();
  EXPECT_EQ(sp.ParamByName("TOTAL").AsFloat(), 25);
}

TEST_F(StoredProcTest, FunctionResultAndRefusedNames) {
  StoredProc sp("Data_Base");
  sp.SetStoredProcName("PKG_PRECO.DOBRO");
  sp.Params().CreateParam(FieldType::Float, "Result", ParamDirection::Result);
  sp.Params().CreateParam(FieldType::Float, "V", ParamDirection::Input);
  // A Result parameter becomes the target of the assignment and is left out of the argument list.
  EXPECT_EQ(sp.Text(), "BEGIN :Result := PKG_PRECO.DOBRO(:V); END;");
  sp.ParamByName("V").SetAsFloat(21);
  sp.ExecProc();
  EXPECT_EQ(sp.ParamByName("Result").AsFloat(), 42);
  // A name is spliced into the block: only names are taken.
  for (const char* bad : {"P; DROP TABLE X", "P(1)", "", "A..B", "'X'", "A. B"}) {
    SCOPED_TRACE(bad);
    // Separators, parentheses, quotes, blanks and empty name parts are refused when the name is
    // set, before a block exists.
    EXPECT_THROW(sp.SetStoredProcName(bad), EDatabaseError);
  }
  // A refused name leaves the previous one in place.
  EXPECT_EQ(sp.StoredProcName(), "PKG_PRECO.DOBRO");
  sp.Params().CreateParam(FieldType::Float, "X); END; --", ParamDirection::Input);
  // Parameter names go into the block too; a bad one is accepted by CreateParam and stopped at
  // execution.
  EXPECT_THROW(sp.ExecProc(), EDatabaseError);
}

// CALL and the ODBC escape run the procedure with its OUT binds.
TEST_F(StoredProcTest, CallStatements) {
  for (const char* sql : {"CALL ORVEX_VEN.PKG_PRECO.CALCULA(:P, :Q, :T)", "{call pkg_preco.calcula(:P, :Q, :T)}",
                          "{ CALL ORVEX_VEN.PKG_PRECO.CALCULA(:P, :Q, :T) }"}) {
    SCOPED_TRACE(sql);
    Query q("Data_Base");
    q.SQL().SetText(sql);
    q.ParamByName("P").SetAsFloat(1);
    q.ParamByName("Q").SetAsFloat(11);
    q.ParamByName("Q").SetParamType(ParamDirection::InputOutput);
    // The text does not tell directions, so they are declared here; T is Output and runs without a
    // value.
    q.ParamByName("T").SetParamType(ParamDirection::Output);
    q.ExecSQL();
    // 11 units fill two boxes, 20 units, and at price 1 the total is 20 as well.
    EXPECT_EQ(q.ParamByName("Q").AsFloat(), 20);
    EXPECT_EQ(q.ParamByName("T").AsFloat(), 20);
  }
  Query bad("Data_Base");
  bad.SQL().SetText("{call pkg_preco.calcula(:P, :Q, :T)");
  // The escape lacks its closing brace and must be refused.
  EXPECT_THROW(bad.ExecSQL(), EDatabaseError);
}

// DELETE and UPDATE with a table alias inside a block.
TEST_F(StoredProcTest, AliasedDmlInsideBlocks) {
  conn->ExecuteDirect("CREATE TABLE ORVEX_VEN.ITEM (K NUMBER(9), OBS VARCHAR2(10))");
  conn->ExecuteDirect("INSERT INTO ORVEX_VEN.ITEM VALUES (1, 'a')");
  conn->ExecuteDirect("INSERT INTO ORVEX_VEN.ITEM VALUES (2, 'b')");
  Query q("Data_Base");
  q.SQL().SetText("BEGIN UPDATE ORVEX_VEN.ITEM I SET I.OBS = 'z' WHERE I.K = :K; "
                  "DELETE ORVEX_VEN.ITEM I WHERE I.OBS = 'b'; END;");
  q.ParamByName("K").SetAsInteger(1);
  q.ExecSQL();
  Query r("Data_Base");
  r.SQL().SetText("SELECT COUNT(*), MAX(OBS) FROM ORVEX_VEN.ITEM");
  r.Open();
  // The update turned row 1 into 'z' and the delete took row 2, so one row is left and its text is
  // the maximum.
  EXPECT_EQ(r.Fields(0).AsInteger(), 1);
  EXPECT_EQ(r.Fields(1).AsString(), "z");
}

}  // namespace
}  // namespace orvex::db::plsql
