// The card-payment link of a close against a stand-in checkout service on
// HTTPS, and the history dialog of the card transactions. The checkout
// client opens a connection of its own, so the order fixture's database is
// moved into a file first.
#include <sqlite3.h>

#include <mutex>

#include "integrations/checkout/talvenor_checkout_conn.h"
#include "orders/u_historicotransacaopagamento.h"
#include "platform/db/embedded/routines.h"
#include "tests/orders/detalhe_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_ca.h"

namespace orvex::testing_pedidos {
namespace {

using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// The id is what the tests expect in ID_LINK and at the end of the DELETE path in servico, so all
// three must change together.
constexpr const char* kLinkCriado = R"({"id":"lnk-9","shortUrl":"https://c.local/9","price":"20000"})";

struct FechaCartao : DetalheDb {
  orvex::testing::TempFolder folder{"fechamento_cartao"};
  orvex::testing::TestCA ca;
  std::unique_ptr<orvex::testing::HttpServer> server;
  integrations::ConfiguracaoIntegracaoHttp configuracao;
  std::vector<std::unique_ptr<db::embedded::ScopedRoutine>> rotinas;
  std::mutex mutex;
  std::vector<std::string> eventos;
  // Called for each request, so a test that wants another answer replaces it before it calls
  // Fecha.
  std::function<ServerResponse(const ServerRequest&)> servico;

  // Returns a copy taken under the lock, because the server's handler appends to the same vector.
  std::vector<std::string> Eventos() {
    std::lock_guard lock(mutex);
    return eventos;
  }
  void SetUp() override {
    DetalheDb::SetUp();
    // The same rows in a database file, which a second connection can open.
    std::string arquivo = (folder.Path() / "erp.db").string();
    // VACUUM INTO copies the rows the base fixture has just inserted, so it has to run after
    // DetalheDb::SetUp. It refuses a target file that already has content.
    ASSERT_EQ(sqlite3_exec(conn->Handle(), ("VACUUM INTO '" + arquivo + "'").c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    db::embedded::EmbeddedOptions o;
    o.path = arquivo;
    // The file carries the rows but not what was set on the old connection, so the clock, the user
    // and the current company are given again to the new one before the database component adopts
    // it.
    conn = erp::OpenErpDatabase(o);
    conn->SetClock([this] { return servidor; });
    conn->SetUser("ANA", 7);
    erp::SetCurrentCompany(*conn, 1);
    database->ReleaseConnection();
    database->AdoptConnection(conn);
    database->Params().Add("SERVER NAME=ERP");
    database->Params().Add("USER NAME=ANA");

    auto emitido = ca.IssueServer();
    // A request is recorded before it is answered, so calls that end in 404 or 500 are listed too.
    // The inner block frees the mutex before servico runs; a servico that called Eventos() would
    // otherwise deadlock.
    server = std::make_unique<orvex::testing::HttpServer>(
        [this](const ServerRequest& r) {
          {
            std::lock_guard lock(mutex);
            eventos.push_back(r.method + " " + r.target);
          }
          return servico(r);
        },
        orvex::testing::TlsOptions{emitido.certFile, emitido.keyFile, ""});
    configuracao = integrations::ConfiguracaoHttp();
    integrations::ConfiguracaoHttp().caFile = ca.CertFile();
    for (const char* nome : {"ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE", "ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE",
                             "ORVEX_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO",
                             "ORVEX_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO"})
      rotinas.push_back(std::make_unique<db::embedded::ScopedRoutine>(
          nome, [](db::embedded::RoutineCall&) { return db::Value(); }));
    // The amount is fixed and does not depend on the items. It equals the usual item's 4 x 50 =
    // 200, and an order without items gets 200 as well.
    rotinas.push_back(std::make_unique<db::embedded::ScopedRoutine>(
        "ORVEX_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", [](db::embedded::RoutineCall&) { return db::Value(200.0); }));
    // The URL's "/api/" and the resource's "public/v1/products" join into the path servico
    // matches. Species 3 and 4 are both of type CT, on the same API and open to the same customer
    // and representative; TIPO_INTEGRACAO_API, 1 against 0, is what sets them apart. The list's
    // elements must all be std::string, or its type cannot be deduced.
    for (const std::string& sql : {
             "INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN, "
             "VALIDADE_TOKEN) VALUES (1, 'Cielo', '" + server->Url("/api/") + "', 'cliente', 's3gredo', 'tok', "
             "SYSDATE + 1)",
             std::string("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (1, 1, 'CriarLinkPagamento', 'public/v1/products')"),
             std::string("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (2, 1, 'ExcluirLinkPagamento', 'public/v1/products')"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                         "TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (3, 'Cartão', 'CT', 1, 1)"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                         "TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) VALUES (4, 'Cartão manual', 'CT', 0, 1)"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) "
                         "VALUES (7, 3)"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) "
                         "VALUES (7, 4)"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA) "
                         "VALUES (5, 3)"),
             std::string("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA) "
                         "VALUES (5, 4)"),
         })
      Exec(sql);
    // Only the creation and the deletion of lnk-9 succeed. A wrong path, or a request for a new
    // token, would get the 404.
    servico = [](const ServerRequest& r) {
      if (r.method == "POST" && r.target == "/api/public/v1/products") return ServerResponse{201, {}, kLinkCriado};
      if (r.method == "DELETE" && r.target == "/api/public/v1/products/lnk-9") return ServerResponse{204, {}, ""};
      return ServerResponse{404, {}, "inesperado"};
    };
  }
  void TearDown() override {
    DetalheDb::TearDown();
    // The server is stopped by hand because mutex, eventos and servico are declared after it and
    // would be destroyed before it, while its handler still uses them.
    server.reset();
    rotinas.clear();
    integrations::ConfiguracaoHttp() = configuracao;
  }
  // An open order 1 (number 100) of the species, with one item unless told.
  void Pedido(int especie, bool item = true) {
    AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'A'"}, {"ID_ESPECIE_COBRANCA", std::to_string(especie)}});
    if (item) AddItem(10, 1, 4, 50);
  }
  // Closes the order as the user does. A refusal does not come back from here: tests read it from
  // errors or expect it as a dialog.
  void Fecha() {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) { UserClick(d.B_FecharPedido); });
  }
};

TEST_F(FechaCartao, OnlyACheckoutCardSpeciesCreatesTheLinkWhenClosing) {
  struct Caso {
    int especie;
    std::vector<std::string> eventos;
    const char* link;
  } casos[] = {{3, {"POST /api/public/v1/products"}, "lnk-9"}, {4, {}, ""}, {1, {}, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.especie);
    // Each case inserts order 1 again, so the previous one goes first, items before their order.
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    eventos.clear();
    Pedido(c.especie);
    Fecha();
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    errors.clear();
    EXPECT_EQ(Eventos(), c.eventos);
    EXPECT_EQ(Stored(1, "FECHADO"), "1");
    EXPECT_EQ(Stored(1, "ID_LINK"), c.link);
  }
  ASSERT_FALSE(server->Requests().empty());
  // eventos is cleared between cases but the server's own list is not, so its first request is
  // still the POST of species 3. It carries the token stored in INTEGRACAO_API.
  EXPECT_EQ(server->Requests().front().Header("Authorization"), "Bearer tok");
}

TEST_F(FechaCartao, AFailedCreationStopsTheCloseWithTheCieloHeading) {
  servico = [](const ServerRequest&) { return ServerResponse{500, {}, R"({"message":"Serviço indisponível"})"}; };
  Pedido(3);
  Fecha();
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // size check below it asks for some detail after the heading.
  EXPECT_EQ(errors[0].rfind("Erro ao comunicar com a Cielo \r", 0), 0u) << errors[0];
  EXPECT_GT(errors[0].size(), std::string("Erro ao comunicar com a Cielo \r").size());
  errors.clear();
  EXPECT_EQ(Stored(1, "FECHADO"), "0");
  EXPECT_EQ(Stored(1, "ID_LINK"), "");
}

// The link is made before the close's own checks and the database's: a
// close refused there leaves no live link on an open order.
TEST_F(FechaCartao, ACloseRefusedAfterTheLinkWasMadeDeletesTheLinkFirst) {
  // Comparing the whole list also proves that there was one creation and one deletion, in that
  // order.
  const std::vector<std::string> criaExclui{"POST /api/public/v1/products", "DELETE /api/public/v1/products/lnk-9"};
  {
    SCOPED_TRACE("sem itens");
    Pedido(3, false);
    dialogs.ExpectCall([&](const DialogRequest& r) {
      EXPECT_EQ(r.text, "Atenção! É Necessário informar os itens do pedido.");
      EXPECT_EQ(Eventos(), criaExclui);  // deleted before the user reads why
      return mrOk;
    });
    Fecha();
    EXPECT_EQ(Eventos(), criaExclui);
    EXPECT_EQ(Stored(1, "FECHADO"), "0");
    EXPECT_EQ(Stored(1, "CARTAO_SITUACAO"), "C");
  }
  {
    SCOPED_TRACE("recusado pelo banco");
    // The first case added no items, so only the order has to go.
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    eventos.clear();
    // The text this routine returns is the database's refusal. The replacement lasts until the end
    // of the block, so it must be declared before Fecha and in the same scope.
    db::embedded::ScopedRoutine validar("ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", [](db::embedded::RoutineCall&) {
      return db::Value("Cliente com títulos vencidos.");
    });
    Pedido(3);
    Fecha();
    EXPECT_EQ(Eventos(), criaExclui);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Cliente com títulos vencidos."), std::string::npos) << errors[0];
    errors.clear();
    EXPECT_EQ(Stored(1, "FECHADO"), "0");
    EXPECT_EQ(Stored(1, "CARTAO_SITUACAO"), "C");
  }
}

TEST_F(FechaCartao, TheHistoryNamesOperationsAndStatusesAndShowsTheOperatorsReason) {
  Pedido(3);
  Exec("INSERT INTO ORVEX_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO (CODIGO_RESPOSTA, SIGNIFICADO) VALUES ('57', "
       "'Transação não permitida para o cartão')");
  struct Linha {
    int id;
    const char* operacao;
    int status;
    // Pasted into the INSERT as it stands: NULL is a real null, while a code brings its own
    // quotes.
    const char* motivo;
    int dia;
  } linhas[] = {{1, "A", 2, "NULL", 1}, {2, "C", 5, "'57'", 2}, {3, "P", 9, "NULL", 3}};
  for (const Linha& l : linhas)
    Exec("INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
         "OPERACAO, DATA, VALOR, STATUS, MOTIVO) VALUES (" + std::to_string(l.id) + ", 1, '" + l.operacao + "', " +
         Dia(hoje + l.dia) + ", 1500, " + std::to_string(l.status) + ", " + l.motivo + ")");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_HistoricoTransacaoPagamento", [&](TForm& f) {
      auto& h = static_cast<TF_HistoricoTransacaoPagamento&>(f);
      auto* v = h.cxGridHistoricoDBTV;
      // The dialog receives the order's key, 1, and not its number, 100.
      EXPECT_EQ(h.VSequencialPedido, 1);
      EXPECT_EQ(v->RecordCount(), 3);
      std::vector<std::string> operacoes, status, motivos;
      for (int r = 0; r < v->RecordCount(); ++r) {
        operacoes.push_back(v->DisplayText(r, v->ColumnByFieldName("OPERACAO")));
        status.push_back(v->DisplayText(r, v->ColumnByFieldName("STATUS")));
        motivos.push_back(v->DisplayText(r, v->ColumnByFieldName("MOTIVO")));
      }
      // Dates and ids rise together in the inserted rows, so this order holds whether the grid
      // sorts by one or the other.
      EXPECT_EQ(operacoes, (std::vector<std::string>{"Pré-Autorização Crédito", "Cancelamento",
                                                     "Consulta Pré-Autorização"}));
      EXPECT_EQ(status, (std::vector<std::string>{"Pago", "Cancelado", "Chargeback"}));
      // Code 57 is shown as its SIGNIFICADO from the table filled above; a null reason stays
      // blank.
      EXPECT_EQ(motivos, (std::vector<std::string>{"", "Transação não permitida para o cartão", ""}));
      EXPECT_EQ(v->DisplayText(0, v->ColumnByFieldName("VALOR")), "1.500,00");
      return mrCancel;
    });
    UserClick(d.btnSituacaoPagamento);
  });
  // The dialog's global pointer must be null again once the form has closed.
  EXPECT_EQ(F_HistoricoTransacaoPagamento, nullptr);
}

}  // namespace
}  // namespace orvex::testing_pedidos
