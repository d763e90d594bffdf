// The card step of the cancellation against a stand-in checkout service on
// HTTPS: the void and the link deletion come before the order's
// cancellation, and a void the service did not make cancels nothing.
#include <gtest/gtest.h>

#include <mutex>

#include "erp/erp_database.h"
#include "integrations/checkout/talvenor_checkout_conn.h"
#include "orders/u_digitacaopedidocancelamento.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/routines.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "tests/support/http_server.h"
#include "tests/support/kit.h"
#include "tests/support/test_ca.h"

namespace orvex::testing_pedidos {
namespace {

using namespace ui;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// Body of the payment lookup's answer: one order, paid. The number is pasted into the JSON without
// escaping, so pass plain text such as ord-55; it comes back in the void's path and in
// ORDER_NUMBER_LINK.
std::string PagamentoLink(const std::string& orderNumber) {
  return R"({"orders":[{"orderNumber":")" + orderNumber +
         R"(","payment":{"price":"150000","createdDate":"2026-03-16T09:00:00-03:00","status":"PAID"}}]})";
}

// Each test gets a fresh database, HTTPS service and dialog for order 501. Tests change the rows,
// servico or falhaCancelar before confirming, then compare the event list and the order's columns.
struct CartaoTest : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  // A TDateTime counts days, so 10.0 / 24 makes this 10:00 on 16 March 2026. It must stay above
  // clock, which is initialised from it; the connection's clock reads it too.
  TDateTime agora = EncodeDate(2026, 3, 16) + 10.0 / 24;
  orvex::testing::ScopedClock clock{agora};
  orvex::testing::TempFolder folder{"cancelamento"};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  orvex::testing::TestCA ca;
  std::unique_ptr<orvex::testing::HttpServer> server;
  integrations::ConfiguracaoIntegracaoHttp configuracao;
  std::vector<std::unique_ptr<db::embedded::ScopedRoutine>> rotinas;
  // Guards eventos, which is appended to both by the server's request handler and by the replaced
  // cancel routine.
  std::mutex mutex;
  std::vector<std::string> eventos;  // requests and the database cancel, in order
  // Looked up afresh on each request, so a test can swap the whole service after SetUp. Assign it
  // before the dialog is confirmed, since the mutex does not cover it.
  std::function<ServerResponse(const ServerRequest&)> servico;
  bool falhaCancelar = false;
  std::vector<std::string> errors;
  TF_DigitacaoPedidoCancelamento* dialogo = nullptr;

  void Evento(const std::string& e) {
    std::lock_guard lock(mutex);
    eventos.push_back(e);
  }
  // Returns a copy made under the lock, so a test can compare the list without holding the mutex.
  std::vector<std::string> Eventos() {
    std::lock_guard lock(mutex);
    return eventos;
  }

  void SetUp() override {
    db::embedded::RegisterEmbeddedConnector();
    db::plsql::RegisterEmbeddedBlockRunner();
    db::embedded::EmbeddedOptions o;
    o.path = (folder.Path() / "erp.db").string();
    conn = erp::OpenErpDatabase(o);
    conn->SetClock([this] { return agora; });
    conn->SetUser("ANA", 7);
    database = std::make_unique<db::Database>("DATA_BASE");
    database->AdoptConnection(conn);
    database->Params().Add("SERVER NAME=ERP");
    database->Params().Add("USER NAME=ANA");
    // Exceptions that reach the application during a click are collected here, so a test can check
    // both their text and how many there were.
    Application().OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };

    auto emitido = ca.IssueServer();
    // The request is noted before servico answers it, so refused and unexpected requests show up
    // in the event list as well.
    server = std::make_unique<orvex::testing::HttpServer>(
        [this](const ServerRequest& r) {
          Evento(r.method + " " + r.target);
          return servico(r);
        },
        orvex::testing::TlsOptions{emitido.certFile, emitido.keyFile, ""});
    // The settings are shared by the whole process: keep a copy before changing them, for TearDown
    // to put back. The test authority's file is set so that the client accepts the certificate
    // issued above.
    configuracao = integrations::ConfiguracaoHttp();
    integrations::ConfiguracaoHttp().caFile = ca.CertFile();

    // The outside routines the checkout statements call, and the cancel
    // procedure noted where it falls among the requests.
    for (const char* nome : {"ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE", "ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE"})
      rotinas.push_back(std::make_unique<db::embedded::ScopedRoutine>(
          nome, [](db::embedded::RoutineCall&) { return db::Value(); }));
    rotinas.push_back(std::make_unique<db::embedded::ScopedRoutine>(
        "ORVEX_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO",
        [](db::embedded::RoutineCall&) { return db::Value(1500.0); }));
    auto cancelar = db::embedded::RoutineRegistry::Global().Find("ORVEX_VEN.PKG_PEDIDO.CANCELAR");
    // The seeded cancel routine has to be found before the replacement below is registered under
    // the same name; a later lookup could return the replacement itself. An assertion failing here
    // ends SetUp and the test body is not run.
    ASSERT_TRUE(cancelar);
    // The real routine is copied into the lambda, so the cancel still changes the order after
    // being noted.
    rotinas.push_back(std::make_unique<db::embedded::ScopedRoutine>(
        "ORVEX_VEN.PKG_PEDIDO.CANCELAR", [this, real = cancelar->scalar](db::embedded::RoutineCall& c) {
          Evento("CANCELAR");
          // Thrown after the event is noted, so a failed attempt counts too: one failure and one
          // success leave two CANCELAR entries.
          if (falhaCancelar) throw db::EDatabaseError("ORA-20001: falha no cancelamento", 20001);
          return real(c);
        }));

    // The server must already be running, because its address goes into the first row. A request
    // path is that URL, the resource's STORED_PROCEDURE and the link or order: /api/ +
    // public/v1/products + /lnk-1/payments. Removing a resource row therefore takes away one
    // operation, as a later test does.
    for (const std::string& sql : {
             std::string("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN, "
                         "VALIDADE_TOKEN) VALUES (1, 'Cielo', '") +
                 server->Url("/api/") + "', 'cliente', 's3gredo', 'tok', SYSDATE + 1)",
             std::string("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (1, 1, 'ConsultarPagamentoIDLink', 'public/v1/products')"),
             std::string("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (2, 1, 'ExcluirLinkPagamento', 'public/v1/products')"),
             std::string("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (3, 1, 'CancelarTransacao', 'public/v2/orders')"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                         "TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (3, 'Cartão', 'CT', 1, 1)"),
             std::string("INSERT INTO ORVEX_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) "
                         "VALUES (2, 'Desistência')"),
             std::string("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                         "ID_ESPECIE_COBRANCA, ID_LINK, SITUACAO, CARTAO_SITUACAO, FECHADO, DATA_ENTREGA) "
                         "VALUES (501, 77, 1, 3, 'lnk-1', 'E', 'P', 1, SYSDATE + 3)"),
             std::string("INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                         "SEQUENCIAL_PEDIDO, OPERACAO, VALOR, VIGENCIA_AUTORIZACAO) VALUES "
                         "(ORVEX_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 501, 'A', 1500, SYSDATE + 2)"),
         })
      conn->ExecuteDirect(sql);
    // The default service knows exactly three requests and answers 404 to the rest, so a wrong
    // method or path does not pass for a success.
    servico = [](const ServerRequest& r) {
      if (r.method == "GET" && r.target == "/api/public/v1/products/lnk-1/payments")
        return ServerResponse{200, {}, PagamentoLink("ord-55")};
      if (r.method == "PUT" && r.target == "/api/public/v2/orders/ord-55/void")
        return ServerResponse{200, {}, R"({"status":5})"};
      if (r.method == "DELETE" && r.target == "/api/public/v1/products/lnk-1") return ServerResponse{204, {}, ""};
      return ServerResponse{404, {}, "inesperado"};
    };
    // Created last, once the database, routines, settings and rows it works with are in place.
    dialogo = NewForm<TF_DigitacaoPedidoCancelamento>(nullptr);
    dialogo->pedido = 501;
  }
  void TearDown() override {
    ui::Free(dialogo);
    // Stopped here and not left to the destructor: members are destroyed in reverse order, so
    // mutex, eventos and servico, which the handler uses, would go before the server.
    server.reset();
    rotinas.clear();
    integrations::ConfiguracaoHttp() = configuracao;
    Application().OnException = nullptr;
    database.reset();
    conn.reset();
    // A scripted answer that was never used fails the test, for instance when the dialog was not
    // shown.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
  }
  // Reads the order back through the named database, so it works only between SetUp and TearDown.
  // The column name is pasted into the statement as it stands.
  std::string Pedido(const std::string& coluna) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 501");
    q.Open();
    return q.Fields(0).AsString();
  }
  // Confirms the dialog with a reason `vezes` times; the dialog is left
  // open or closed by what happens.
  void Confirma(int vezes = 1) {
    // The script has to be registered before ShowModal, which runs it. Clicking stops once the
    // dialog has closed itself; if it is still open after the last click, mrCancel ends it so that
    // ShowModal returns.
    modals.Expect("F_DigitacaoPedidoCancelamento", [this, vezes](TForm&) {
      // Key 2 is the reason inserted by SetUp, and is what the order's reason column holds
      // afterwards.
      dialogo->cmbMotivo->SetKeyValue(Variant(2));
      for (int i = 0; i < vezes && dialogo->IsShown(); ++i) UserClick(dialogo->btnConfirmar);
      return dialogo->IsShown() ? mrCancel : mrNone;
    });
    dialogo->ShowModal();
  }
};

TEST_F(CartaoTest, PaymentLookedUpThenVoidedThenLinkDeletedThenOrderCancelled) {
  // The order starts as SITUACAO E and CARTAO_SITUACAO P, with a link but no order number, so the
  // number needed for the void has to come from the lookup.
  Confirma();
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Eventos(), (std::vector<std::string>{"GET /api/public/v1/products/lnk-1/payments",
                                                 "PUT /api/public/v2/orders/ord-55/void",
                                                 "DELETE /api/public/v1/products/lnk-1", "CANCELAR"}));
  // The token comes from the INTEGRACAO_API row, whose expiry is set a day ahead; no request for a
  // new one appears among the events.
  EXPECT_EQ(server->Requests().front().Header("Authorization"), "Bearer tok");
  EXPECT_EQ(Pedido("SITUACAO"), "C");
  EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "C");
  EXPECT_EQ(Pedido("ORDER_NUMBER_LINK"), "ord-55");
  EXPECT_EQ(Pedido("ID_LINK"), "");
  EXPECT_EQ(Pedido("SEQUENCIAL_MOTIVO_CANCELAMENTO"), "2");
}

TEST_F(CartaoTest, AKnownOrderNumberIsVoidedWithoutTheLookup) {
  // Puts the order where a successful lookup would leave these two columns, so the GET is no
  // longer needed.
  conn->ExecuteDirect("UPDATE ORVEX_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-55', CARTAO_SITUACAO = 'A'");
  Confirma();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Eventos(), (std::vector<std::string>{"PUT /api/public/v2/orders/ord-55/void",
                                                 "DELETE /api/public/v1/products/lnk-1", "CANCELAR"}));
  EXPECT_EQ(Pedido("SITUACAO"), "C");
}

TEST_F(CartaoTest, AVoidTheServiceRefusedCancelsNothing) {
  servico = [](const ServerRequest& r) {
    if (r.method == "GET") return ServerResponse{200, {}, PagamentoLink("ord-55")};
    // The refusal comes with HTTP 200: only the status in the body tells it from a void that was
    // made, which answers 5.
    if (r.method == "PUT") return ServerResponse{200, {}, R"({"status":2})"};  // still paid
    return ServerResponse{204, {}, ""};
  };
  Confirma();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Erro cancelamento Cielo (CancelarTransacao) \rErro ao cancelar a transação: status 2 "
                       "(pago) não confirma o cancelamento.");
  // The list ends at the void: neither the link deletion nor the cancel routine was reached.
  EXPECT_EQ(Eventos(), (std::vector<std::string>{"GET /api/public/v1/products/lnk-1/payments",
                                                 "PUT /api/public/v2/orders/ord-55/void"}));
  // What the lookup learned is kept although the void failed: SITUACAO went from E to A and
  // CARTAO_SITUACAO from P to A, while the link is still there for another attempt.
  EXPECT_EQ(Pedido("SITUACAO"), "A");  // as the payment left it
  EXPECT_EQ(Pedido("ID_LINK"), "lnk-1");
  EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "A");
}

// A plant whose integration has no void resource voids nothing through the
// service: the order is cancelled all the same (the link still deleted).
TEST_F(CartaoTest, WithoutTheVoidResourceTheOrderIsCancelledWithoutAVoid) {
  conn->ExecuteDirect("UPDATE ORVEX_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-55', CARTAO_SITUACAO = 'A'");
  // Only this resource goes; the one for deleting links stays, which is why the DELETE is still
  // expected.
  conn->ExecuteDirect("DELETE FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'CancelarTransacao'");
  Confirma();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Eventos(), (std::vector<std::string>{"DELETE /api/public/v1/products/lnk-1", "CANCELAR"}));
  EXPECT_EQ(Pedido("SITUACAO"), "C");
  EXPECT_EQ(Pedido("ID_LINK"), "");
}

// The void made and the link deleted, the database refuses the cancel:
// confirming again finishes it without voiding twice.
TEST_F(CartaoTest, ACancelFailingAfterTheVoidIsFinishedByConfirmingAgain) {
  falhaCancelar = true;
  // Written out instead of calling Confirma, because the failure has to be switched off between
  // the two clicks.
  modals.Expect("F_DigitacaoPedidoCancelamento", [this](TForm&) {
    dialogo->cmbMotivo->SetKeyValue(Variant(2));
    UserClick(dialogo->btnConfirmar);
    EXPECT_TRUE(dialogo->IsShown());
    // After the failed attempt the order is in the state the payment gave it, not cancelled.
    EXPECT_EQ(Pedido("SITUACAO"), "A");
    falhaCancelar = false;
    UserClick(dialogo->btnConfirmar);
    return mrNone;
  });
  dialogo->ShowModal();
  // Fatal on purpose, as the next line reads errors[0]. Exactly one error also shows that the
  // second click raised none.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("falha no cancelamento"), std::string::npos);
  // The second click adds just the last CANCELAR: no lookup, void or deletion is sent again.
  EXPECT_EQ(Eventos(), (std::vector<std::string>{"GET /api/public/v1/products/lnk-1/payments",
                                                 "PUT /api/public/v2/orders/ord-55/void",
                                                 "DELETE /api/public/v1/products/lnk-1", "CANCELAR", "CANCELAR"}));
  EXPECT_EQ(Pedido("SITUACAO"), "C");
}

}  // namespace
}  // namespace orvex::testing_pedidos
