// The library's blocks on the embedded database, against fixture rows, with
// the outside routines they call registered per test.
#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "tests/platform/db/plsql/dialect_blocks.h"
#include "tests/support/rows.h"

namespace orvex::db::plsql {
namespace {

using namespace testing;
namespace kit = ::orvex::testing;
using embedded::EmbeddedConnection;
using embedded::RoutineCall;
using embedded::RoutineRegistry;

// The name goes in without its colon: In("FORM", ...) feeds :FORM. Tests that care about the
// declared type of a bind pass it, the others leave it Unknown.
Bind In(const std::string& n, Value v, FieldType t = FieldType::Unknown) {
  return Bind{n, std::move(v), t, ParamDirection::Input};
}
// Starts as null and is filled by the block. The result is read from the same place in the list
// after Run, as in binds[1].value.
Bind Out(const std::string& n) { return Bind{n, Value::Null(), FieldType::Unknown, ParamDirection::Output}; }

// Gives each test a fresh connection and an empty routine registry, so tables, sequences and
// registered routines don't leak from one test to the next. Derived fixtures call this SetUp
// first, then create the tables their block needs and register the routines it calls. Run is for
// blocks with results in the binds, Rows and Scalar read the tables afterwards, and Failure is for
// blocks that must fail.
class EmbeddedBlocks : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before every test, so registering again must be harmless. It has to happen before the
    // first block is prepared.
    RegisterEmbeddedBlockRunner();
    conn_ = std::make_unique<EmbeddedConnection>();
    routines_ = std::make_shared<RoutineRegistry>();
    // Connection and fixture share one registry, so routines added or removed later in a test
    // still take effect for blocks run on this connection.
    conn_->SetRoutines(routines_);
    conn_->SetUser("VENDAS", 7);
    // A fixed clock makes SYSDATE exactly 2024-03-15 10:30, so the cut test can compare the stored
    // date with a computed value.
    conn_->SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0); });
  }

  // ORVEX is the main database: its tables are created without the prefix.
  void Script(const std::string& s) { conn_->ExecuteScript(s); }
  // Takes the binds by value, so output values are lost to the caller; use Run for those. The row
  // count is read before the statement is closed.
  int64_t Exec(const std::string& sql, BindList binds = {}) {
    auto st = conn_->Prepare(sql);
    st->Execute(binds);
    int64_t n = st->RowsAffected();
    st->Close();
    return n;
  }
  // The binds are passed by reference because output parameters come back through them. Errors
  // from preparing and from executing both pass through here, so Failure catches either kind.
  void Run(const std::string& block, BindList& binds) {
    auto st = conn_->Prepare(block);
    st->Execute(binds);
    st->Close();
  }
  // Reads the result to its end and closes the statement before returning. The same row vector is
  // used for each fetch, and push_back stores a copy of it.
  std::vector<std::vector<Value>> Rows(const std::string& sql, BindList binds = {}) {
    auto st = conn_->Prepare(sql);
    st->Execute(binds);
    std::vector<std::vector<Value>> out;
    std::vector<Value> row;
    while (st->Fetch(row)) out.push_back(row);
    st->Close();
    return out;
  }
  // Gives the first column of the first row. No row and a null column both come back as null, so a
  // test that must tell them apart should use Rows.
  Value Scalar(const std::string& sql, BindList binds = {}) {
    auto rows = Rows(sql, std::move(binds));
    return rows.empty() ? Value::Null() : rows[0][0];
  }
  // Hands the error back for the test to inspect. If the block succeeds, the test is marked as
  // failed and a placeholder error is returned, so the checks after it still run and may report
  // further mismatches.
  EDatabaseError Failure(const std::string& block, BindList& binds) {
    try {
      Run(block, binds);
    } catch (const EDatabaseError& e) {
      return e;
    }
    ADD_FAILURE() << "block did not fail";
    return EDatabaseError("none");
  }
  // The last argument lists the zero-based positions of arguments the routine writes back to the
  // block: {1} means the second one.
  void Routine(const std::string& name, std::function<Value(RoutineCall&)> fn, std::vector<int> out = {}) {
    routines_->Register(name, std::move(fn), std::move(out));
  }

  // Sole owner of the connection. One test lends it to a Database through a shared_ptr that
  // doesn't delete it.
  std::unique_ptr<EmbeddedConnection> conn_;
  // Kept so that tests can register table functions or unregister a routine after SetUp.
  std::shared_ptr<RoutineRegistry> routines_;
};

// ---- lot marking --------------------------------------------------------------

class LotMarking : public EmbeddedBlocks {
protected:
  // The base SetUp comes first because it creates conn_, which everything below uses.
  void SetUp() override {
    EmbeddedBlocks::SetUp();
    Script(
        "CREATE TABLE ORVEX_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(5) PRIMARY KEY, SIF NUMBER(6));\n"
        "CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(15) PRIMARY KEY, CODIGO_EMPRESA NUMBER(5));\n"
        "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15) PRIMARY KEY,"
        " SEQUENCIAL_PEDIDO NUMBER(15), SEQUENCIAL_PRODUTO NUMBER(15));\n"
        "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE NUMBER(15) PRIMARY KEY,"
        " SEQUENCIAL_ITEM_PEDIDO NUMBER(15));\n"
        "CREATE TABLE ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA NUMBER(15) PRIMARY KEY, ID_ITEM_PEDIDO_LOTE NUMBER(15),"
        " CODIGO_SIF VARCHAR2(10), TIPO_DOCUMENTO VARCHAR2(1), NUMERO_DOCUMENTO NUMBER(10));\n");
    // company 1 works under SIF 1234; order 100 is company 1's
    kit::Empresa(1).Set("SIF", 1234).Insert(*conn_);
    // Makes 5678 the SIF of a real company, so lot 12 is left out because the order belongs to
    // company 1 and not because its SIF is unknown.
    kit::Empresa(2).Set("SIF", 5678).Insert(*conn_);
    kit::Pedido(100).Insert(*conn_);
    // Order 100 has two items: 1001 for product 55 and 1002 for product 66.
    kit::ItemPedido(1001, 100, 55).Insert(*conn_);
    kit::ItemPedido(1002, 100, 66).Insert(*conn_);
    // A lot reaches its product through two links. Lot 10 points to row 1, which points to item
    // 1001 and so to product 55. Lot 12 follows the same path through row 2 and differs from lot
    // 11 only in its SIF; lot 13 ends at product 66.
    Script(
        "INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE VALUES (1, 1001);\n"
        "INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE VALUES (2, 1001);\n"
        "INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE VALUES (3, 1002);\n"
        // lots 10 and 11 under the company's SIF, 12 another plant's, 13 another product
        "INSERT INTO ORVEX_PCP.LOTE_ENTRADA VALUES (10, 1, '1234', NULL, NULL);\n"
        "INSERT INTO ORVEX_PCP.LOTE_ENTRADA VALUES (11, 2, '1234', NULL, NULL);\n"
        "INSERT INTO ORVEX_PCP.LOTE_ENTRADA VALUES (12, 2, '5678', NULL, NULL);\n"
        "INSERT INTO ORVEX_PCP.LOTE_ENTRADA VALUES (13, 3, '1234', NULL, NULL);\n");
  }
  // The order is fixed at 100, so tests vary only the product and the mark. The names must match
  // the four parameters of LotMarkingBlock.
  BindList MarkBinds(int product, const char* kind, int number) {
    return {In("SEQUENCIAL_PEDIDO", 100, FieldType::Integer), In("SEQUENCIAL_PRODUTO", product, FieldType::Integer),
            In("TIPO_DOCUMENTO", kind, FieldType::String), In("NUMERO_DOCUMENTO", number, FieldType::Integer)};
  }
  // Puts all lots into one string, such as "10:C42 11:C42 12: 13: ", so a single comparison also
  // catches marks on lots that should have none. Nulls add nothing after the colon, and the ORDER
  // BY keeps the text stable.
  std::string Marks() {
    std::string out;
    for (const auto& r : Rows("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM ORVEX_PCP.LOTE_ENTRADA "
                              "ORDER BY ID_LOTE_ENTRADA"))
      out += r[0].AsString() + ":" + r[1].AsString() + r[2].AsString() + " ";
    return out;
  }
};

// Runs four tag variants over the same rows, and each run has to overwrite the marks of the one
// before.
TEST_F(LotMarking, MarksOnlyTheProductsLotsUnderTheCompanysSif) {
  // the tag variants of the layouts run the same
  const std::vector<std::pair<std::string, std::string>> tags = {
      {"/*PRG# 6111*/ ", ""}, {"", ""}, {"/*PRG# 8274*/ ", "/*PRG# 8274*/ "}, {"/*PRG# 8273*/ ", "/*PRG# 8273*/ "}};
  // The number goes up each round and its parity picks the letter: 500 gives C500, 501 gives G501.
  // Marks left from an earlier round therefore can't satisfy the next check.
  int number = 500;
  for (const auto& [sel, upd] : tags) {
    SCOPED_TRACE(sel + "|" + upd);
    BindList binds = MarkBinds(55, number % 2 ? "G" : "C", number);
    Run(LotMarkingBlock(sel, upd), binds);
    std::string k = number % 2 ? "G" : "C";
    EXPECT_EQ(Marks(), "10:" + k + std::to_string(number) + " 11:" + k + std::to_string(number) + " 12: 13: ");
    ++number;
  }
}

// No item has product 77, so the cursor is empty and the loop body never runs. That is a normal
// end, not an error.
TEST_F(LotMarking, ProductWithoutLotsChangesNothing) {
  BindList binds = MarkBinds(77, "C", 9);
  Run(LotMarkingBlock(), binds);
  EXPECT_EQ(Marks(), "10: 11: 12: 13: ");
}

// The block has no COMMIT, so its updates join the transaction opened here. The marks are visible
// inside it and vanish with the rollback.
TEST_F(LotMarking, BelongsToTheHostsTransaction) {
  conn_->StartTransaction();
  BindList binds = MarkBinds(55, "C", 42);
  Run(LotMarkingBlock(), binds);
  EXPECT_TRUE(conn_->InTransaction());
  EXPECT_EQ(Marks(), "10:C42 11:C42 12: 13: ");
  conn_->Rollback();
  EXPECT_EQ(Marks(), "10: 11: 12: 13: ");
}

// ---- closing an order ---------------------------------------------------------

class CloseOrder : public EmbeddedBlocks {
protected:
  // Sets up two open orders so that each test can also show that the other order, or a refused
  // one, stays as it was. The package routines are replaced by lambdas that log their calls.
  void SetUp() override {
    EmbeddedBlocks::SetUp();
    Script(
        "CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(15) PRIMARY KEY, FECHADO NUMBER(1),"
        " REVALIDAR_PEDIDO NUMBER(1), SITUACAO_PRODUCAO VARCHAR2(2), OBSERVACAO VARCHAR2(50));\n");
    for (int pedido : {501, 502}) kit::Pedido(pedido).Set("REVALIDAR_PEDIDO", 1).Insert(*conn_);
    // The lambda reads reason_ when it is called, so a test can set a refusal after SetUp. Null
    // stands for a valid order.
    Routine("ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", [this](RoutineCall& c) {
      calls_.push_back("VALIDAR " + c.args.at(0).AsString());
      return reason_;
    });
    for (const char* g : {"GERA_PEDIDO_DISTRIBUICAO_REDE", "GERA_PEDIDO_DISTRIBUICAO_FILHO"}) {
      // Copied into a string that the lambda captures by value, because the lambda outlives this
      // loop.
      std::string name = g;
      // The routine queries the same connection while the block is still running, so it sees the
      // block's uncommitted UPDATE. A closed flag of 1 in the log proves that the UPDATE ran
      // before the generators.
      Routine(std::string("ORVEX_VEN.PKG_PEDIDO.") + g, [this, name](RoutineCall& c) {
        // the generators see the order already closed
        Value closed = Scalar("SELECT FECHADO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :K",
                              {In("K", c.args.at(0))});
        // The common start "GERA_PEDIDO_DISTRIBUICAO_" is 25 characters long, so the log keeps
        // only "REDE" or "FILHO".
        calls_.push_back(name.substr(25) + " " + c.args.at(0).AsString() + " fechado=" + closed.AsString());
        return Value::Null();
      });
    }
  }
  // The key is bound as a floating-point number and must still find the integer key; the log
  // expects it as "501", without decimals.
  BindList CloseBinds(int key, const char* situation) {
    return {In("SEQUENCIAL_PEDIDO", static_cast<double>(key), FieldType::Float),
            In("SITUACAO_PRODUCAO", situation, FieldType::String)};
  }
  // Shows the order as closed/revalidate/situation/note, with nulls as nothing: an untouched order
  // reads "0/1//". at(0) throws if the order is missing, where plain indexing would be undefined.
  std::string Order(int key) {
    auto r = Rows("SELECT FECHADO, REVALIDAR_PEDIDO, SITUACAO_PRODUCAO, OBSERVACAO FROM ORVEX_VEN.PEDIDO "
                  "WHERE SEQUENCIAL_PEDIDO = :K",
                  {In("K", key)});
    return r.at(0)[0].AsString() + "/" + r[0][1].AsString() + "/" + r[0][2].AsString() + "/" + r[0][3].AsString();
  }

  Value reason_ = Value::Null();
  // Log of routine calls in the order they happened, used to check both the order and which calls
  // were not made.
  std::vector<std::string> calls_;
};

TEST_F(CloseOrder, ValidOrderIsClosedGeneratedAndCommitted) {
  // The detail form's save left an edit pending in its own transaction.
  conn_->StartTransaction();
  // Leaves an uncommitted change from outside the block, to find out what the block's COMMIT does
  // with it.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO = 'salvo' WHERE SEQUENCIAL_PEDIDO = 501");
  BindList binds = CloseBinds(501, "PL");
  Run(CloseOrderBlock(), binds);
  EXPECT_EQ(calls_, (std::vector<std::string>{"VALIDAR 501", "REDE 501 fechado=1", "FILHO 501 fechado=1"}));
  // COMMIT inside the block ended the transaction, the earlier edit included.
  EXPECT_FALSE(conn_->InTransaction());
  // The transaction has already ended, so this rollback has nothing to undo. The values checked
  // next survive only if the COMMIT really kept them, the note "salvo" included.
  conn_->Rollback();
  EXPECT_EQ(Order(501), "1/0/PL/salvo");
  EXPECT_EQ(Order(502), "0/1//");
}

// The block raises -20001, while NativeCode gives the positive 20001 and the message starts with
// ORA-20001. The log holds just the validation, which shows that neither generator ran.
TEST_F(CloseOrder, RefusalReachesTheCallerAsError20001) {
  reason_ = Value("Pedido sem itens liberados.");
  BindList binds = CloseBinds(502, "ES");
  EDatabaseError e = Failure(CloseOrderBlock(), binds);
  EXPECT_EQ(e.NativeCode(), 20001);
  EXPECT_STREQ(e.what(), "ORA-20001: Pedido sem itens liberados.");
  EXPECT_EQ(calls_, (std::vector<std::string>{"VALIDAR 502"}));
  EXPECT_EQ(Order(502), "0/1//");
}

// The missing routine is the last one the block would call, yet the log stays empty: all routines
// are looked up before the first statement runs. The code 6550 is Oracle's error for a block that
// doesn't compile.
TEST_F(CloseOrder, MissingRoutineFailsTheWholeBlock) {
  routines_->Unregister("ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO");
  BindList binds = CloseBinds(501, "ES");
  EDatabaseError e = Failure(CloseOrderBlock(), binds);
  EXPECT_EQ(e.NativeCode(), 6550);
  EXPECT_NE(std::string(e.what()).find("GERA_PEDIDO_DISTRIBUICAO_FILHO"), std::string::npos);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(Order(501), "0/1//");
}

// ---- cutting an item: replication mode and statement atomicity ------------------

class CutItem : public EmbeddedBlocks {
protected:
  // EXPEDIDO is NOT NULL so that a null bind makes the inner update fail on demand. NOTA holds a
  // row written by the caller, to tell its work from the block's. The item starts with quantity 8,
  // cut 4 and taken back 2, values that differ from what the tests write.
  void SetUp() override {
    EmbeddedBlocks::SetUp();
    Script(
        "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15) PRIMARY KEY, QUANTIDADE NUMBER(15,3),"
        " QUANTIDADE_CORTE NUMBER(15,3), QUANTIDADE_RESGATADA NUMBER(15,3), DATA_CORTE DATE,"
        " USUARIO_CORTE VARCHAR2(30), JUSTIFICATIVA_CORTE VARCHAR2(100), EXPEDIDO NUMBER(1) NOT NULL);\n"
        "CREATE TABLE NOTA (TEXTO VARCHAR2(20));\n");
    // The table has neither order nor product.
    kit::ItemPedido(3, 0, 0).Set("QUANTIDADE", 8).Set("QUANTIDADE_CORTE", 4).Set("QUANTIDADE_RESGATADA", 2).Insert(*conn_);
    Routine("ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE", [this](RoutineCall&) {
      events_.push_back("enable");
      return Value::Null();
    });
    Routine("ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE", [this](RoutineCall&) {
      events_.push_back("disable");
      return Value::Null();
    });
  }
  // expedido is a Value and not an int so that a test can pass null. It is declared Integer either
  // way.
  BindList CutBinds(double quantity, double cut, Value expedido) {
    return {In("QUANTIDADE", quantity), In("SEQUENCIAL_ITEM_PEDIDO", 3), In("QUANTIDADE_CORTE", cut),
            In("JUSTIFICATIVA_CORTE", "Falta de estoque"), In("EXPEDIDO", std::move(expedido), FieldType::Integer)};
  }
  // Order of the replication calls. Exactly one "enable" and one "disable" are expected, whether
  // the block succeeds or fails.
  std::vector<std::string> events_;
};

// Both updates are visible in the row: the first sets the quantity from 8 to 0, the second raises
// the cut from 4 to 10 and clears the 2 taken back. User and date come from the fixture's SetUser
// and SetClock.
TEST_F(CutItem, CutIsWrittenAndCommitted) {
  BindList binds = CutBinds(0, 10, 1);
  Run(CutBlock(), binds);
  EXPECT_EQ(events_, (std::vector<std::string>{"enable", "disable"}));
  auto r = Rows("SELECT QUANTIDADE, QUANTIDADE_CORTE, QUANTIDADE_RESGATADA, DATA_CORTE, USUARIO_CORTE,"
                " JUSTIFICATIVA_CORTE, EXPEDIDO FROM ORVEX_VEN.ITEM_PEDIDO");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].AsFloat(), 0);
  EXPECT_EQ(r[0][1].AsFloat(), 10);
  EXPECT_EQ(r[0][2].AsFloat(), 0);
  EXPECT_DOUBLE_EQ(r[0][3].AsDateTime(), EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(r[0][4].AsString(), "VENDAS");
  EXPECT_EQ(r[0][5].AsString(), "Falta de estoque");
  EXPECT_EQ(r[0][6].AsInteger(), 1);
  EXPECT_FALSE(conn_->InTransaction());
}

// The first update has already set the quantity to 5 when the inner one fails. The block counts as
// one statement, so its changes go back to 8, while the caller's earlier insert and open
// transaction stay.
TEST_F(CutItem, FailureInsideUndoesTheWholeBlockButNotTheCallersWork) {
  conn_->StartTransaction();
  Exec("INSERT INTO ORVEX.NOTA VALUES ('antes')");
  // EXPEDIDO NULL breaks the NOT NULL constraint in the inner update.
  BindList binds = CutBinds(5, 7, Value::Null());
  EDatabaseError e = Failure(CutBlock(), binds);
  EXPECT_NE(e.NativeCode(), 0);
  // "disable" comes from the exception handler here, since the error skips the normal call.
  EXPECT_EQ(events_, (std::vector<std::string>{"enable", "disable"}));
  // the item is as it was: the quantity update before the failure is gone
  EXPECT_EQ(Scalar("SELECT QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO").AsFloat(), 8);
  // the caller's transaction and its own row are still there
  EXPECT_TRUE(conn_->InTransaction());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVEX.NOTA").AsInteger(), 1);
  conn_->Commit();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVEX.NOTA").AsInteger(), 1);
}

// No transaction is open when the block starts. Whatever its first update opened must be closed
// again after the failure.
TEST_F(CutItem, FailureOutsideATransactionLeavesNothingOpen) {
  BindList binds = CutBinds(5, 7, Value::Null());
  Failure(CutBlock(), binds);
  EXPECT_FALSE(conn_->InTransaction());
  EXPECT_EQ(Scalar("SELECT QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO").AsFloat(), 8);
}

// ---- the frame's blocks -------------------------------------------------------------

TEST_F(EmbeddedBlocks, PreferencesUpdateOrInsertWithSequenceUserAndBlob) {
  // The sequence starts at 40, so the ids tell how many inserts took place: three runs should use
  // only 40 and 41.
  Script(
      "CREATE TABLE PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO NUMBER(15) PRIMARY KEY,"
      " USERNAME VARCHAR2(30), FORM VARCHAR2(100), PREFERENCIA BLOB);\n"
      "CREATE SEQUENCE ORVEX.SQ_PREFERENCIA_USUARIO START WITH 40;\n");
  // The content holds a zero byte before the final x. Taking the length from sizeof, less the
  // terminator, keeps the bytes after it; building the string from the pointer alone would stop
  // there.
  static const char kIni[] = "[CheckBox1]\r\nChecked=True\r\n\0x";
  std::string ini1(kIni, sizeof kIni - 1);
  BindList first = {In("FORM", "TF_Lista", FieldType::String), In("PREFERENCIA", ini1, FieldType::Blob)};
  Run(PreferenceBlock(), first);
  BindList second = {In("FORM", "TF_Lista", FieldType::String), In("PREFERENCIA", "[B]", FieldType::Blob)};
  Run(PreferenceBlock(), second);
  // Same form, other user: the UPDATE filters on USER and finds no row, so this third run inserts
  // id 41. The second run found its row and changed id 40 in place.
  conn_->SetUser("OUTRO", 8);
  Run(PreferenceBlock(), first);
  auto r = Rows("SELECT ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA FROM ORVEX.PREFERENCIA_USUARIO"
                " ORDER BY 1");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][0].AsInteger(), 40);
  EXPECT_EQ(r[0][1].AsString(), "VENDAS");
  EXPECT_EQ(r[0][3].AsString(), "[B]");
  EXPECT_EQ(r[1][0].AsInteger(), 41);
  EXPECT_EQ(r[1][1].AsString(), "OUTRO");
  // Equal only if the zero byte and the x after it survived binding, storing and reading.
  EXPECT_EQ(r[1][3].AsString(), ini1);
}

TEST_F(EmbeddedBlocks, AccountingBlocksCallThePackageAndDeleteWithoutFrom) {
  Script(
      "CREATE TABLE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER(5), DESCRICAO_ERRO VARCHAR2(4000));\n");
  std::vector<std::string> calls;
  // Registered in upper case while the block spells the routine in lower case, so the lookup has
  // to ignore case.
  Routine("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", [&](RoutineCall& c) {
    calls.push_back("grava");
    BindList b;
    // The routine works on the connection that is running the block, and its row must still be
    // there after the block ends.
    c.connection.ExecuteDirect("INSERT INTO ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (1, 'Conta sem centro')", b);
    return Value::Null();
  });
  Routine("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", [&](RoutineCall&) {
    calls.push_back("zera");
    return Value::Null();
  });
  // Run takes a non-const reference, so even a block without parameters needs a named list.
  BindList none;
  Run(RecordInconsistenciesBlock(), none);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInteger(), 1);
  Run(ClearInconsistenciesBlock(), none);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInteger(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"grava", "zera"}));
}

// Checks that a routine is reached both without an argument list and with a bind as its argument.
// The value arrives as 3.0, the float it was bound as.
TEST_F(EmbeddedBlocks, ConnectStepsReachThePackages) {
  Value company;
  int nls = 0;
  Routine("ORVEX.SET_NLS_PARAMETERS", [&](RoutineCall&) {
    ++nls;
    return Value::Null();
  });
  Routine("ORVEX.PKG_ORVEX.SET_EMPRESA", [&](RoutineCall& c) {
    company = c.args.at(0);
    return Value::Null();
  });
  BindList none;
  Run(NlsBlock(), none);
  BindList binds = {In("empresa", 3.0, FieldType::Float)};
  Run(SetCompanyBlock(), binds);
  EXPECT_EQ(nls, 1);
  EXPECT_EQ(company.AsFloat(), 3.0);
}

// The second pass must find the row made by the first. Its update then counts 1 and the insert is
// skipped, so one row with id 1 remains; a sequence without START WITH begins at 1.
TEST_F(EmbeddedBlocks, RowCountDecidesTheDistributionRowInsert) {
  Script(
      "CREATE TABLE ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE NUMBER(15) PRIMARY KEY,"
      " SEQUENCIAL_ITEM_PEDIDO NUMBER(15));\n"
      "CREATE SEQUENCE ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE;\n");
  for (int i = 0; i < 2; ++i) {
    BindList binds = {In("SEQUENCIAL_ITEM_PEDIDO", 77)};
    Run(DistributionRowBlock(), binds);
  }
  auto r = Rows("SELECT ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].AsInteger(), 1);
  EXPECT_EQ(r[0][1].AsInteger(), 77);
}

// The null note breaks the NOT NULL constraint and goes to the handler. That run skips the COMMIT,
// so the last check also shows that a swallowed error leaves no transaction open.
TEST_F(EmbeddedBlocks, AuditLogNeverFailsTheCaller) {
  Script("CREATE TABLE LOG_ORVEX (USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(50), ACTION VARCHAR2(50),"
         " OBSERVACAO VARCHAR2(4000) NOT NULL);\n");
  BindList ok = {In("FORM", "TF_Pedido"), In("ACTION", "Alterar"), In("OBSERVACAO", "campo X")};
  Run(AuditLogBlock(), ok);
  BindList bad = {In("FORM", "TF_Pedido"), In("ACTION", "Alterar"), In("OBSERVACAO", Value::Null())};
  EXPECT_NO_THROW(Run(AuditLogBlock(), bad));
  auto r = Rows("SELECT USUARIO, DATA, OBSERVACAO FROM ORVEX.LOG_ORVEX");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].AsString(), "VENDAS");
  EXPECT_EQ(r[0][2].AsString(), "campo X");
  EXPECT_FALSE(conn_->InTransaction());
}

TEST_F(EmbeddedBlocks, SelectIntoLocalsAndOutBinds) {
  Script(
      "CREATE TABLE CONFIG (CHAVE VARCHAR2(30), VALOR VARCHAR2(30));\n"
      "INSERT INTO ORVEX.CONFIG VALUES ('a', '10');\n"
      "INSERT INTO ORVEX.CONFIG VALUES ('b', '20');\n"
      "INSERT INTO ORVEX.CONFIG VALUES ('b', '21');\n");
  Routine("ORVEX.PKG_TESTE.DOBRA", [](RoutineCall& c) {
    // Writes twice the first argument into the second and returns the first plus one, so for 10
    // the block gets 11 as the result and 20 in N. The {1} at the end of the registration is what
    // lets N receive the value.
    c.args.at(1) = Value(c.args.at(0).AsInt64() * 2);
    return Value(c.args.at(0).AsInt64() + 1);
  }, {1});
  // N is read in the same expression that contains the call filling it, so the call must be
  // evaluated first for "11/20" to come out.
  const std::string block =
      "DECLARE V VARCHAR2(30); N NUMBER;\n"
      "BEGIN\n"
      "  SELECT VALOR INTO V FROM ORVEX.CONFIG WHERE CHAVE = :CHAVE;\n"
      "  :R := ORVEX.PKG_TESTE.DOBRA(TO_NUMBER(V), N) || '/' || N || '/' || NVL(:VAZIO, 'x');\n"
      "EXCEPTION\n"
      "  WHEN NO_DATA_FOUND THEN :R := 'nenhum';\n"
      "  WHEN TOO_MANY_ROWS THEN :R := 'varios';\n"
      "END;";
  // Each key takes another way through the block: "a" finds one row, "z" none, which raises
  // NO_DATA_FOUND, and "b" two, which raises TOO_MANY_ROWS. Both handlers assign :R, so the error
  // becomes an ordinary result.
  for (auto [key, expected] :
       std::vector<std::pair<std::string, std::string>>{{"a", "11/20/x"}, {"z", "nenhum"}, {"b", "varios"}}) {
    BindList binds = {In("CHAVE", key), Out("R"), In("VAZIO", "")};
    Run(block, binds);
    EXPECT_EQ(binds[1].value.AsString(), expected) << key;
  }
}

TEST_F(EmbeddedBlocks, CursorLoopWithCounterRenumbers) {
  Script(
      "CREATE TABLE ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(15), SEQUENCIAL_ROMANEIO NUMBER(15),"
      " ORDEM_CARREGAMENTO NUMBER(5));\n");
  // Columns are order, load and position in the load. Order 4 belongs to another load and must
  // keep its position.
  const int carga[][3] = {{1, 9, 1}, {2, 9, 2}, {3, 9, 3}, {4, 8, 1}};
  for (const auto& c : carga)
    kit::Pedido(c[0]).Set("SEQUENCIAL_ROMANEIO", c[1]).Set("ORDEM_CARREGAMENTO", c[2]).Insert(*conn_);
  BindList binds = {In("P_SEQUENCIAL_ROMANEIO", 9)};
  // The cursor visits orders 3, 2, 1, and the counter gives them 1, 2, 3, which reverses the load.
  // The loop updates the very column the cursor sorts by, so the selected rows must not shift
  // while it runs.
  Run(
      "DECLARE V_ORDEM NUMBER := 0;\n"
      "BEGIN\n"
      "  FOR REG IN (SELECT /*PRG# 0231*/ SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO\n"
      "               WHERE SEQUENCIAL_ROMANEIO = :P_SEQUENCIAL_ROMANEIO ORDER BY ORDEM_CARREGAMENTO DESC) LOOP\n"
      "    V_ORDEM := V_ORDEM + 1;\n"
      "    UPDATE /*PRG# 0231*/ ORVEX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = V_ORDEM\n"
      "     WHERE SEQUENCIAL_PEDIDO = REG.SEQUENCIAL_PEDIDO;\n"
      "  END LOOP;\n"
      "END;",
      binds);
  auto r = Rows("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM ORVEX_VEN.PEDIDO ORDER BY 1");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0][1].AsInteger(), 3);
  EXPECT_EQ(r[1][1].AsInteger(), 2);
  EXPECT_EQ(r[2][1].AsInteger(), 1);
  EXPECT_EQ(r[3][1].AsInteger(), 1);
}

// The message must name the refused construct, so that whoever wrote the block can find it. The
// code is the same 6550 as for a missing routine.
TEST_F(EmbeddedBlocks, UnsupportedConstructIsNamedByThePrepare) {
  BindList none;
  EDatabaseError e = Failure("BEGIN EXECUTE IMMEDIATE 'DROP TABLE X'; END;", none);
  EXPECT_EQ(e.NativeCode(), 6550);
  EXPECT_NE(std::string(e.what()).find("EXECUTE IMMEDIATE"), std::string::npos);
}

}  // namespace
}  // namespace orvex::db::plsql

namespace orvex::db::plsql {
namespace {

TEST_F(EmbeddedBlocks, MergeInsertsOnlyTheMissingRowsAndUpdatesTheMatched) {
  // Item 2 already has row 7, and the sequence starts at 100, so new rows are easy to tell from
  // the old one.
  Script(
      "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15) PRIMARY KEY,"
      " SEQUENCIAL_PEDIDO NUMBER(15), QUANTIDADE NUMBER(15,3));\n"
      "CREATE TABLE ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE NUMBER(15) PRIMARY KEY,"
      " SEQUENCIAL_ITEM_PEDIDO NUMBER(15), QUANTIDADE_1 NUMBER(15,3));\n"
      "CREATE SEQUENCE ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE START WITH 100;\n"
      "INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE VALUES (7, 2, NULL);\n");
  const int itens[][3] = {{1, 50, 10}, {2, 50, 20}, {3, 50, 30}, {4, 60, 40}};
  for (const auto& i : itens) kit::ItemPedido(i[0], i[1], 0).Set("QUANTIDADE", i[2]).Insert(*conn_);
  BindList binds = {In("SEQUENCIAL_PEDIDO", 50)};
  Run(DistributionMergeBlock(), binds);
  // Lists id:item:quantity by item, with a null quantity shown as nothing. It is a lambda because
  // the state is compared three times.
  auto ids = [&] {
    std::string out;
    for (const auto& r : Rows("SELECT ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_1"
                              " FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE ORDER BY SEQUENCIAL_ITEM_PEDIDO"))
      out += r[0].AsString() + ":" + r[1].AsString() + ":" + r[2].AsString() + " ";
    return out;
  };
  // Items 1 and 3 get 100 and 101 in that order, so the test counts on the source rows being taken
  // in the order they were inserted. Item 4 belongs to order 60 and is not included.
  EXPECT_EQ(ids(), "100:1: 7:2: 101:3: ");
  Run(DistributionMergeBlock(), binds);  // nothing missing any more
  EXPECT_EQ(ids(), "100:1: 7:2: 101:3: ");

  BindList both = {In("SEQUENCIAL_PEDIDO", 60), Out("N")};
  // Covers both branches in one MERGE. Items 1 to 3 match and get their quantity plus one, 11, 21
  // and 31; item 4 is inserted with 0. Its id 102 requires that the repeated run above used no
  // sequence number.
  Run(
      "BEGIN\n"
      "  MERGE INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
      "  USING (SELECT IP.SEQUENCIAL_ITEM_PEDIDO, IP.QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO IP\n"
      "          WHERE IP.SEQUENCIAL_PEDIDO IN (50, :SEQUENCIAL_PEDIDO)) I\n"
      "     ON (D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)\n"
      "   WHEN MATCHED THEN UPDATE SET D.QUANTIDADE_1 = I.QUANTIDADE + 1\n"
      "   WHEN NOT MATCHED THEN INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_1)\n"
      "     VALUES (ORVEX_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO, 0);\n"
      "  :N := SQL%ROWCOUNT;\n"
      "END;",
      both);
  EXPECT_EQ(ids(), "100:1:11 7:2:21 101:3:31 102:4:0 ");
  // SQL%ROWCOUNT adds up both branches: three updated and one inserted.
  EXPECT_EQ(both[1].value.AsInteger(), 4);
}

}  // namespace
}  // namespace orvex::db::plsql

namespace orvex::db::plsql {
namespace {

// Inside SQL a column wins over a local of the same name, as on Oracle.
TEST_F(EmbeddedBlocks, ColumnNamesWinOverLocals) {
  Script(
      "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15), QUANTIDADE NUMBER(15,3));\n");
  kit::ItemPedido(1, 0, 0).Set("QUANTIDADE", 10).Insert(*conn_);
  kit::ItemPedido(2, 0, 0).Set("QUANTIDADE", 20).Insert(*conn_);
  BindList binds = {Out("R")};
  // The local QUANTIDADE is 5 and the column 10, so the update gives 10 + 1 = 11; with the local
  // it would give 6. The sum is then 11 + 20 = 31. The INTO target is the local, and so is the
  // name in the assignment to :R, which stands outside SQL.
  Run(
      "DECLARE QUANTIDADE NUMBER := 5; V_ACRESCIMO NUMBER := 1;\n"
      "BEGIN\n"
      "  UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE = QUANTIDADE + V_ACRESCIMO WHERE SEQUENCIAL_ITEM_PEDIDO = 1;\n"
      "  SELECT SUM(QUANTIDADE) INTO QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO;\n"
      "  :R := QUANTIDADE;\n"
      "END;",
      binds);
  EXPECT_EQ(Scalar("SELECT QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 1").AsFloat(), 11);
  EXPECT_EQ(binds[0].value.AsFloat(), 31);
}

}  // namespace
}  // namespace orvex::db::plsql

namespace orvex::db::plsql {
namespace {

// Taking cuts back into the order being edited: a cursor over the selection
// table, today's stock from a pipelined function, update-or-insert, and the
// bookkeeping inside replication mode.
class TakeBack : public EmbeddedBlocks {
protected:
  void SetUp() override {
    EmbeddedBlocks::SetUp();
    // CLAUSULA_IN holds a selection as pairs of key and number; the block reads the numbers under
    // key 19. Item numbers of new rows start at 900, well away from the fixture's 1 to 3.
    Script(
        "CREATE TABLE CLAUSULA_IN (CHAVE NUMBER(5), NUMERO NUMBER(15));\n"
        "CREATE TABLE ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO NUMBER(15), CODIGO_MATERIAL NUMBER(15));\n"
        "CREATE TABLE ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO NUMBER(15) PRIMARY KEY, SEQUENCIAL_PEDIDO NUMBER(15),"
        " SEQUENCIAL_PRODUTO NUMBER(15), QUANTIDADE NUMBER(15,3), QUANTIDADE_CORTE NUMBER(15,3),"
        " QUANTIDADE_RESGATADA NUMBER(15,3), PESO_MEDIO_ESTOQUE NUMBER(15,3), TIPO_UNIDADE_MEDIDA VARCHAR2(1),"
        " VALOR_UNITARIO NUMBER(15,4), VALOR_UNITARIO_TABELA NUMBER(15,4), MODO_EMBARQUE VARCHAR2(1),"
        " EXPEDIDO NUMBER(1));\n"
        "CREATE SEQUENCE ORVEX_VEN.SQ_ITEM_PEDIDO START WITH 900;\n");
    // Stock is asked for by material code and not by product, so the join to PRODUTO has to turn
    // 55 into 5500 and 66 into 6600.
    kit::Produto(55).Set("CODIGO_MATERIAL", 5500).Insert(*conn_);
    kit::Produto(66).Set("CODIGO_MATERIAL", 6600).Insert(*conn_);
    // QUANTIDADE, QUANTIDADE_CORTE, QUANTIDADE_RESGATADA, PESO_MEDIO_ESTOQUE, TIPO_UNIDADE_MEDIDA,
    // VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, EXPEDIDO
    auto item = [this](int item, int pedido, int produto, double qtde, double corte, double peso,
                       const char* unidade, double valor, double tabela, const char* modo, int expedido) {
      // The amount taken back starts at 0 for every item, so any other value at the end was
      // written by the block.
      kit::ItemPedido(item, pedido, produto)
          .Set("QUANTIDADE", qtde).Set("QUANTIDADE_CORTE", corte).Set("QUANTIDADE_RESGATADA", 0)
          .Set("PESO_MEDIO_ESTOQUE", peso).Set("TIPO_UNIDADE_MEDIDA", unidade)
          .Set("VALOR_UNITARIO", valor).Set("VALOR_UNITARIO_TABELA", tabela)
          .Set("MODO_EMBARQUE", modo).Set("EXPEDIDO", expedido)
          .Insert(*conn_);
    };
    // cut items of an earlier order 10: product 55 by units (4 boxes), product 66 (60, 3 boxes of 20)
    item(1, 10, 55, 0, 4, 12.5, "U", 7.25, 7.5, "L", 1);
    // Quantity 60 at an average weight of 20 is a cut of 3 boxes, one more than the stock function
    // offers for this material.
    item(2, 10, 66, 1, 60, 20, "C", 3.1, 3.2, "N", 0);
    // the order being edited, 20, already has product 55
    item(3, 20, 55, 6, 0, 12.5, "U", 7.25, 7.5, "L", 0);
    // Selects the two cut items. Item 3 is not listed, as it is the row that receives the
    // quantity.
    Script(
        "INSERT INTO CLAUSULA_IN VALUES (19, 1);\n"
        "INSERT INTO CLAUSULA_IN VALUES (19, 2);\n");
    // Registers a function that is used as a table in FROM. The declared columns must cover the
    // names the block selects, here QTDE_DISPONIVEL_PRODUCAO.
    routines_->RegisterTable(
        "ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
        {{"QTDE_DISPONIVEL_PRODUCAO", FieldType::Float, 0}, {"PESO_DISPONIVEL_PRODUCAO", FieldType::Float, 0}},
        [](embedded::RoutineCall& c) {
          embedded::RowSet r;
          // Argument 2 is the material code, after the company and the constant 0. Material 5500
          // has 10 boxes, enough for a cut of 4; the other has 2, fewer than the 3 cut.
          double boxes = c.args.at(2).AsInteger() == 5500 ? 10 : 2;
          r.rows.push_back({Value(boxes), Value(boxes * 20)});
          return r;
        });
    // Counts up here and down in the disable routine, so a call left without its partner shows as
    // a total other than 0.
    Routine("ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE", [this](RoutineCall&) {
      ++enabled_;
      return Value::Null();
    });
    Routine("ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE", [this](RoutineCall&) {
      --enabled_;
      return Value::Null();
    });
  }
  // Net number of enable calls still open; 0 once the block has ended properly.
  int enabled_ = 0;
};

// Follows two cut items into order 20. Item 1 finds its product there, so item 3 goes from 6 to 6
// + 4 = 10. Item 2 doesn't, so SQL%NOTFOUND leads to an insert of the full 60. What is recorded as
// taken back is the smaller of cut and stock: 4 of 10 available for the first, 2 of 3 wanted for
// the second.
TEST_F(TakeBack, AddsToTheOrderAndRecordsWhatStockAllowed) {
  // Inside this namespace testing:: means the blocks' helper namespace and not GoogleTest's. In
  // the text, adding 0.499 before ROUND rounds a part box up: 60 / 20 gives 3.499 and so 3, while
  // 61 / 20 would give 3.549 and so 4.
  const std::string block = testing::JoinLines({
      "DECLARE",
      "  V_DISPONIVEL NUMBER;",
      "  V_RESGATE NUMBER;",
      "BEGIN",
      "  FOR REG IN (SELECT /*PRG #8959*/ IP.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PRODUTO, IP.QUANTIDADE_CORTE,",
      "                     IP.VALOR_UNITARIO, IP.MODO_EMBARQUE, IP.VALOR_UNITARIO_TABELA, IP.TIPO_UNIDADE_MEDIDA,",
      "                     P.CODIGO_MATERIAL,",
      "                     DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', IP.QUANTIDADE_CORTE,",
      "                            ROUND(IP.QUANTIDADE_CORTE * IP.PESO_MEDIO_ESTOQUE, 3)) PESO_CORTE,",
      "                     DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', IP.QUANTIDADE_CORTE,",
      "                            ROUND(IP.QUANTIDADE_CORTE / IP.PESO_MEDIO_ESTOQUE + 0.499)) QTDE_CORTE",
      "                FROM ORVEX_VEN.ITEM_PEDIDO IP, ORVEX_VEN.PRODUTO P",
      "               WHERE IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO",
      "                 AND IP.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 19)",
      "               ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO) LOOP",
      "    SELECT NVL(MAX(S.QTDE_DISPONIVEL_PRODUCAO), 0) INTO V_DISPONIVEL",
      "      FROM TABLE(ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, 0, REG.CODIGO_MATERIAL,",
      "                                                                 TRUNC(SYSDATE))) S;",
      "    IF V_DISPONIVEL >= REG.QTDE_CORTE THEN",
      "      V_RESGATE := REG.QTDE_CORTE;",
      "    ELSE",
      "      V_RESGATE := V_DISPONIVEL;",
      "    END IF;",
      "    UPDATE ORVEX_VEN.ITEM_PEDIDO",
      "       SET QUANTIDADE = QUANTIDADE + DECODE(TIPO_UNIDADE_MEDIDA, 'P', REG.PESO_CORTE, REG.QTDE_CORTE),",
      "           EXPEDIDO = DECODE(QUANTIDADE + DECODE(TIPO_UNIDADE_MEDIDA, 'P', REG.PESO_CORTE, REG.QTDE_CORTE), 0, 1, 0)",
      "     WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
      "       AND SEQUENCIAL_PRODUTO = REG.SEQUENCIAL_PRODUTO;",
      "    IF SQL%NOTFOUND THEN",
      "      INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE,",
      "                                         VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA)",
      "      VALUES (ORVEX_VEN.SQ_ITEM_PEDIDO.NEXTVAL, REG.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, REG.QUANTIDADE_CORTE,",
      "              REG.VALOR_UNITARIO, REG.MODO_EMBARQUE, REG.VALOR_UNITARIO_TABELA, REG.TIPO_UNIDADE_MEDIDA);",
      "    END IF;",
      "    BEGIN",
      "      ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE;",
      "      UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = V_RESGATE",
      "       WHERE SEQUENCIAL_ITEM_PEDIDO = REG.SEQUENCIAL_ITEM_PEDIDO;",
      "      ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;",
      "    EXCEPTION",
      "      WHEN OTHERS THEN",
      "        ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE;",
      "        RAISE;",
      "    END;",
      "  END LOOP;",
      "  COMMIT;",
      "END;"});
  BindList binds = {In("SEQUENCIAL_PEDIDO", 20), In("CODIGO_EMPRESA", 1)};
  Run(block, binds);
  EXPECT_EQ(enabled_, 0);
  std::string items;
  // One line per item, ordered by number. Decimals print with a comma, as in 7,25. Item 900 has
  // two empty fields because the INSERT names neither QUANTIDADE_RESGATADA nor EXPEDIDO.
  for (const auto& r : Rows("SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,"
                            " QUANTIDADE_RESGATADA, EXPEDIDO, VALOR_UNITARIO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA"
                            " FROM ORVEX_VEN.ITEM_PEDIDO ORDER BY 1"))
    items += r[0].AsString() + "|" + r[1].AsString() + "|" + r[2].AsString() + "|" + r[3].AsString() + "|" +
             r[4].AsString() + "|" + r[5].AsString() + "|" + r[6].AsString() + "|" + r[7].AsString() + "|" +
             r[8].AsString() + "\n";
  // 4 boxes of 55 with 10 available: added to item 3, 4 taken back. Product 66 is
  // not on order 20: a new item with the cut quantity; 2 boxes available of 3.
  EXPECT_EQ(items,
            "1|10|55|0|4|1|7,25|L|U\n"
            "2|10|66|1|2|0|3,1|N|C\n"
            "3|20|55|10|0|0|7,25|L|U\n"
            "900|20|66|60|||3,1|N|C\n");
  EXPECT_FALSE(conn_->InTransaction());
}

}  // namespace
}  // namespace orvex::db::plsql

namespace orvex::db::plsql {
namespace {

// The per-row layouts mark lots while the report query is still being read.
TEST_F(LotMarking, RunsWhileAReportQueryIsBeingRead) {
  // This statement stays open across the loop, on the same connection that runs the blocks. It
  // reads ITEM_PEDIDO, which the blocks read too while they update the lots.
  auto report = conn_->Prepare("SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO FROM ORVEX_VEN.ITEM_PEDIDO ORDER BY 1");
  BindList none;
  report->Execute(none);
  std::vector<Value> row;
  std::vector<int> seen;
  int number = 1;
  while (report->Fetch(row)) {
    seen.push_back(row[0].AsInteger());
    // The first row is product 55 with number 1, the second product 66 with number 2. That is why
    // lots 10 and 11 end as C1 and lot 13 as C2.
    BindList binds = MarkBinds(row[1].AsInteger(), "C", number++);
    Run(LotMarkingBlock(), binds);
    // a failing block in the middle leaves the reading alone too
    BindList bad = {In("SEQUENCIAL_PEDIDO", 100)};
    // Three of the block's four parameters have no bind, so it fails. The fetch that follows must
    // still deliver the next row, and the marks just made must stay.
    EXPECT_THROW(Run(LotMarkingBlock(), bad), EDatabaseError);
  }
  report->Close();
  EXPECT_EQ(seen, (std::vector<int>{1001, 1002}));
  EXPECT_EQ(Marks(), "10:C1 11:C1 12: 13:C2 ");
}

}  // namespace
}  // namespace orvex::db::plsql

namespace orvex::db::plsql {
namespace {

// The way the library runs a block: a query with named parameters.
TEST_F(EmbeddedBlocks, QueryParametersReceiveTheBlocksOutValues) {
  // Uses its second argument both ways: it reads the counter and writes it back plus one. The
  // return value carries the first argument, which shows that :NOME arrived.
  Routine("ORVEX.PKG_TESTE.PROXIMO", [](RoutineCall& c) {
    c.args.at(1) = Value(c.args.at(1).AsInt64() + 1);
    return Value("ok " + c.args.at(0).AsString());
  }, {1});
  Database db("PLSQL_QUERY_TEST");
  // conn_ remains the owner, so the shared_ptr gets a deleter that does nothing. With the default
  // one the connection would be deleted twice.
  db.AdoptConnection(std::shared_ptr<Connection>(conn_.get(), [](Connection*) {}));
  // Finds its database through the shared name, so the two strings have to match.
  Query q("PLSQL_QUERY_TEST");
  q.SQL().Add("BEGIN");
  q.SQL().Add("  :RESULTADO := ORVEX.PKG_TESTE.PROXIMO(:NOME, :CONTADOR);");
  q.SQL().Add("END;");
  // The parameters exist only after the lines were added, since their names come from the text.
  // Directions must be set before ExecSQL, or the block's results have no declared way back.
  q.ParamByName("RESULTADO").SetParamType(ParamDirection::Output);
  q.ParamByName("NOME").SetAsString("x");
  q.ParamByName("CONTADOR").SetParamType(ParamDirection::InputOutput);
  // 41 goes in and 42 comes out through the same parameter, which is what InputOutput stands for.
  q.ParamByName("CONTADOR").SetAsInteger(41);
  q.ExecSQL();
  EXPECT_EQ(q.ParamByName("RESULTADO").AsString(), "ok x");
  EXPECT_EQ(q.ParamByName("CONTADOR").AsInteger(), 42);
  EXPECT_EQ(q.ParamByName("NOME").AsString(), "x");
  // Hands the borrowed connection back while conn_ is still alive, before the fixture destroys it.
  db.ReleaseConnection();
}

}  // namespace
}  // namespace orvex::db::plsql
