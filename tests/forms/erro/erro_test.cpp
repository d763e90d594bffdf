// The error dialog: the database's translation beside the raw message and
// their clipboard text, the raw message when the translation fails, and the
// two accounting paths (nothing recorded; rows listed, then cleared).
#include "forms/erro/erro.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "erp/erp_database.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "tests/support/rows.h"

namespace orvex {
namespace {

namespace rows = ::orvex::testing;

using namespace ui;
using db::embedded::RoutineCall;
using db::embedded::RoutineRegistry;

// The scope objects are declared after the scripts they refer to, so they are destroyed first and
// the services never point at a dead script. The connection is shared between the fixture, which
// inserts rows directly, and the Database object, which the code under test reaches by name. The
// routine stubs append to calls, so a test can check which routines ran and in what order.
struct ErroTest : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  std::vector<std::string> calls;

  void SetUp() override {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase();
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    rows::Empresa(7).Set("RAZAO_SOCIAL", "Frigorífico Teste").Insert(*conn);
    erp::SetCurrentCompany(*conn, 7);
    // The half day in 46371.5 is noon. A fixed clock makes the accounting period predictable: the
    // listing test expects the same day at both ends, "15/12/2026 a 15/12/2026".
    conn->SetClock([] { return TDateTime(46371.5); });  // 15/12/2026 12:00
    // This stub only records its call and deletes no rows. Its partner GRAVA_INCONSISTENCIA is not
    // stubbed here, because each accounting test chooses what it inserts or throws.
    RoutineRegistry::Global().Register("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                                       [this](RoutineCall&) {
                                         calls.push_back("zera");
                                         return db::Value::Null();
                                       });
    Application().CreateForm(F_Erro);
    // Whatever escapes a dispatched handler goes to the form's Translate, so the tests only have
    // to throw and never call the form directly.
    Application().OnException = [](TObject* s, const std::exception& e) { F_Erro->Translate(s, e); };
  }
  void TearDown() override {
    // The handler dereferences F_Erro, so it goes before the forms are freed.
    Application().OnException = nullptr;
    Application().FreeForms();
    // The registry is global and the stubs capture this fixture, so they must be gone before it is
    // destroyed. The reference routines are registered again afterwards for whichever test comes
    // next.
    RoutineRegistry::Global().Unregister("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    RoutineRegistry::Global().Unregister("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    erp::RegisterReferenceRoutines();
    // A dialog or modal that was scripted but never appeared stays pending and fails the test
    // here, so the tests need no check of their own that it was shown.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
  // Raises inside a handler, as a click does.
  void Raise(const std::string& message) {
    // The dispatcher catches the exception and calls OnException, so Raise returns normally once
    // any modal has closed. Expectations must therefore be queued before Raise is called.
    Application().Dispatch(nullptr, [&] { throw db::EDatabaseError(message); });
  }
  // The statements are captured by value because the routine runs later, inside Raise, when the
  // argument is gone. They execute on the caller's connection, so the rows appear where the code
  // under test will look. An empty list records "grava" and inserts nothing.
  void Grava(std::vector<std::string> inserts) {
    RoutineRegistry::Global().Register(
        "ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", [this, inserts](RoutineCall& c) {
          calls.push_back("grava");
          for (const auto& sql : inserts) c.connection.ExecuteDirect(sql);
          return db::Value::Null();
        });
  }
  int Rows() {
    // SetUp creates the database as "DATA_BASE", so this query also relies on the name being found
    // whatever its case.
    db::Query q("Data_Base");
    q.SQL().Add("SELECT COUNT(*) FROM ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO");
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(ErroTest, ShowsTheTranslationAndCopiesBothMessages) {
  // The translation drops both the "ORA-20001: " prefix and the whole ORA-06512 line, leaving
  // "Pedido já fechado" in the memo.
  const std::string raw = "ORA-20001: Pedido já fechado\nORA-06512: at line 1";
  modals.Expect("F_Erro", [](TForm&) {
    EXPECT_EQ(F_Erro->Memo1->Text(), "Pedido já fechado");
    UserClick(F_Erro->Copiarinformaestcnicas1);
    SendKey(F_Erro->Memo1, VK_RETURN);  // Fechar1
    return mrNone;
  });
  Raise(raw);
  // F_Erro was created in SetUp and outlives its modal showing, so its fields can still be read
  // here.
  EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
  // The headings and the end of each message use CR LF, but the line feed inside the raw message
  // is copied as it came.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            "****** Mensagem Exibida ******\r\n"
            "Pedido já fechado\r\n"
            "\r\n"
            "****** Mensagem Técnica ******\r\n"
            "ORA-20001: Pedido já fechado\nORA-06512: at line 1\r\n");

  // "ctb_online" in lower case is an ordinary error.
  modals.Expect("F_Erro", [](TForm&) {
    EXPECT_EQ(F_Erro->Memo1->Text(), "falha ctb_online");
    return mrOk;
  });
  Raise("ORA-20001: falha ctb_online");
  // Neither accounting routine ran, so the marker is matched by case.
  EXPECT_TRUE(calls.empty());
}

TEST_F(ErroTest, AFailingTranslationStillShowsTheRawMessage) {
  // The explicit return type is needed because a body that only throws would otherwise be deduced
  // as void.
  RoutineRegistry::Global().Register("ORVEX.PKG_ERRO.MENSAGEM_ERRO", [](RoutineCall&) -> db::Value {
    throw db::EDatabaseError("ORA-04063: package body ORVEX.PKG_ERRO has errors");
  });
  modals.Expect("F_Erro", [](TForm&) {
    // The ORA-00001 prefix stays, since nothing has translated the text, and the ORA-04063 failure
    // itself does not replace it.
    EXPECT_EQ(F_Erro->Memo1->Text(), "ORA-00001: unique constraint violated");
    return mrOk;
  });
  Raise("ORA-00001: unique constraint violated");
}

// A NUL in the text (one a user typed in a search) does not cut it.
TEST_F(ErroTest, AMessageHoldingANulIsShownWhole) {
  // The text is joined from pieces because building a std::string from one literal would stop at
  // the NUL.
  const std::string mensagem = std::string("'7") + '\0' + "x' não é um valor numérico válido";
  modals.Expect("F_Erro", [&](TForm&) {
    EXPECT_EQ(F_Erro->Memo1->Text(), mensagem);
    return mrOk;
  });
  // A conversion error is thrown here, so exceptions that do not come from the database reach the
  // same dialog.
  Application().Dispatch(nullptr, [&] { throw EConvertError(mensagem); });
}

TEST_F(ErroTest, AccountingErrorWithNothingRecordedShowsNothing) {
  Grava({});
  Raise("ORA-20999: CTB_ONLINE lançamento recusado");
  // The clearing routine is called even when the recording one has stored nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"grava", "zera"}));
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
  EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(ErroTest, AccountingErrorListsTheRowsByDateAndSpeciesThenClearsThem) {
  // The rows go in opposite to the expected order, so insertion order cannot pass. By date, the
  // two of 12/12 come before the one of 14/12; within 12/12, NFE sorts before NFS, giving 100,
  // 200, 300.
  Grava({"INSERT INTO ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (7, TO_DATE('14/12/2026', 'DD/MM/YYYY'), 3, 'NFS', '300', 'Conta sem centro de custo')",
         "INSERT INTO ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (7, TO_DATE('12/12/2026', 'DD/MM/YYYY'), 2, 'NFS', '200', 'Histórico ausente')",
         "INSERT INTO ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (7, TO_DATE('12/12/2026', 'DD/MM/YYYY'), 1, 'NFE', '100', 'Conta inativa')"});
  modals.Expect("F_ProcessarContabilizacaoInconsistencia", [this](TForm& f) {
    auto& form = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
    EXPECT_EQ(form.Caption(), "Inconsistências Contábeis");
    // The company name is upper-cased including its accented letter: "Frigorífico" becomes
    // "FRIGORÍFICO".
    EXPECT_EQ(form.sEmpresaContabil, "FRIGORÍFICO TESTE");
    EXPECT_EQ(form.sPeriodoContabil, "15/12/2026 a 15/12/2026");
    std::vector<std::string> docs;
    db::Query& q = form.Q_Inconsistencia;
    for (q.First(); !q.Eof(); q.Next()) docs.push_back(q.FieldByName("DOCUMENTO").AsString());
    EXPECT_EQ(docs, (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_EQ(form.cxGrid1->RowCount(), 3);
    EXPECT_EQ(form.LabelTotal->Caption(), "Total:3");
    // The rows must still exist while the form is open; clearing them earlier would leave nothing
    // to list.
    EXPECT_EQ(Rows(), 3);
    return mrOk;
  });
  Raise("ORA-20999: CTB_ONLINE lançamento recusado");
  EXPECT_EQ(calls, (std::vector<std::string>{"grava", "zera"}));
  // The zera stub deletes nothing, so an empty table here means the code under test removes the
  // rows by another step as well.
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(ErroTest, AFailingAccountingBlockIsShownNotLost) {
  RoutineRegistry::Global().Register("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                                     [](RoutineCall&) -> db::Value {
                                       throw db::EDatabaseError("ORA-06508: could not find program unit");
                                     });
  modals.Expect("F_Erro", [](TForm&) { return mrOk; });
  Raise("ORA-20999: CTB_ONLINE lançamento recusado");
  // Both causes must survive: the accounting error that started it and the failure of the block
  // meant to record it. Keeping just the second would hide the original problem.
  EXPECT_NE(F_Erro->sMensagemTecnica.find("CTB_ONLINE lançamento recusado"), std::string::npos);
  EXPECT_NE(F_Erro->sMensagemTecnica.find("ORA-06508"), std::string::npos);
}

}  // namespace
}  // namespace orvex
