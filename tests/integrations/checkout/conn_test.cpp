#include <gtest/gtest.h>

#include "integrations/checkout/talvenor_checkout_conn.h"
#include "tests/integrations/checkout/checkout_fixture.h"
#include "tests/integrations/checkout/tls_proxy.h"

namespace orvex::integrations::testing {
namespace {

class ConnTest : public CheckoutTest {
protected:
  void SetUp() override {
    CheckoutTest::SetUp();
    Api(server->Url("/api/"));
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
         "NOME_RECURSO, STORED_PROCEDURE) VALUES (11, 1, 'CriarLinkPagamento', 'public/v1/products')");
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
         "NOME_RECURSO, STORED_PROCEDURE) VALUES (12, 1, 'SemCaminho', NULL)");
  }
  void Api(const std::string& url) {
    Exec("DELETE FROM ORVEX_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1");
    Exec("INSERT INTO ORVEX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN) "
         "VALUES (1, 'Cielo', " + (url.empty() ? std::string("NULL") : "'" + url + "'") +
         ", ' cliente ', ' s3gredo ', ' tok-1 ')");
  }
  // RequestJson as the checkout client calls it for a link creation.
  std::string Call(TTalvenorCheckoutConn& m, int& status, std::string& retorno,
                   const std::string& recurso = "CriarLinkPagamento",
                   TAutenticacao auth = TAutenticacao::OAUTH2, const std::string& letra = "I",
                   bool verifica = false, bool vigente = true) {
    Json body = Json::object();
    body["Type"] = "Asset";
    body["price"] = "100";
    return m.RequestJson("1", letra, "public/v1/products", recurso, "501", body, "", status, retorno,
                         letra, auth, verifica, vigente);
  }
  struct Log {
    std::string identificador, chave, situacao, envio, retorno, mensagem;
    int64_t resolve, recurso;
  };
  std::vector<Log> Logs() {
    db::Query q(kNomeBaseBiblioteca);
    q.SQL().SetText(
        "SELECT ID_INTEGRACAO_RECURSO, IDENTIFICADOR, CHAVE, SITUACAO, RESOLVE_INTEGRACAO, "
        "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO FROM ORVEX_MAT.INTEGRACAO_LOG "
        "ORDER BY ID_INTEGRACAO_LOG");
    q.Open();
    std::vector<Log> r;
    for (; !q.Eof(); q.Next())
      r.push_back({q.FieldByName("IDENTIFICADOR").AsString(), q.FieldByName("CHAVE").AsString(),
                   q.FieldByName("SITUACAO").AsString(), q.FieldByName("JSON_ENVIO").AsString(),
                   q.FieldByName("JSON_RETORNO").AsString(),
                   q.FieldByName("MENSAGEM_RETORNO").AsString(),
                   q.FieldByName("RESOLVE_INTEGRACAO").AsLargeInt(),
                   q.FieldByName("ID_INTEGRACAO_RECURSO").AsLargeInt()});
    return r;
  }
};

TEST_F(ConnTest, OwnConnectionEnablesTheRoleAndSessionSettings) {
  TTalvenorCheckoutConn m;
  db::Database& own = m.FDConnection();
  ASSERT_NE(&own.GetConnection(), conn.get());
  auto* e = dynamic_cast<db::embedded::EmbeddedConnection*>(&own.GetConnection());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Options().path, conn->Options().path);
  EXPECT_EQ(e->ActiveRole(), "ORVEX_USER");
  EXPECT_EQ(e->User(), "VENDAS");
  EXPECT_EQ(Calls(), std::vector<std::string>{"ORVEX.SET_NLS_PARAMETERS()"});
}

TEST_F(ConnTest, RolePasswordIsCheckedAndNeverShown) {
  // The database's role password, which its every connection checks.
  conn->SetRolePassword("ORVEX_USER", kSenhaRole);
  {
    TTalvenorCheckoutConn m;
    auto* e = dynamic_cast<db::embedded::EmbeddedConnection*>(&m.FDConnection().GetConnection());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ActiveRole(), "ORVEX_USER");
  }
  conn->SetRolePassword("ORVEX_USER", "OUTRASENHA");
  {
    TTalvenorCheckoutConn m;
    try {
      m.FDConnection();
      ADD_FAILURE() << "the role was accepted";
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().empty());
      EXPECT_EQ(e.Message().find(kSenhaRole), std::string::npos) << e.Message();
    }
    int status = 0;
    std::string retorno;
    const std::string resultado = Call(m, status, retorno);
    EXPECT_NE(resultado, "OK");
    EXPECT_EQ(resultado.find(kSenhaRole), std::string::npos) << resultado;
    EXPECT_TRUE(Requests().empty());
  }
}

TEST_F(ConnTest, WithoutTheLibraryConnectionNothingConnects) {
  library.reset();
  TTalvenorCheckoutConn m;
  int status = 7;
  std::string retorno;
  EXPECT_EQ(Call(m, status, retorno),
            R"({"errorCode":"404","status":"Erro","message":"Não foi possível conectar ao banco de dados."})");
  EXPECT_EQ(status, 7);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ConnTest, SuccessfulCallSendsTheRequestAndLogsIt) {
  Answer(201, R"({"id":"l1"})");
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno = "stale";
  ASSERT_EQ(Call(m, status, retorno), "OK");
  EXPECT_EQ(status, 201);
  EXPECT_EQ(retorno, R"({"id":"l1"})");

  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/api/public/v1/products");  // the URL's trailing "/" is dropped
  EXPECT_EQ(reqs[0].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(reqs[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(reqs[0].body, R"({"Type":"Asset","price":"100"})");

  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].recurso, 11);
  EXPECT_EQ(logs[0].identificador, "INCLUSÃO");
  EXPECT_EQ(logs[0].chave, "501");
  EXPECT_EQ(logs[0].situacao, "Integração Concluida");
  EXPECT_EQ(logs[0].resolve, 0);
  EXPECT_EQ(logs[0].envio, R"({"Type":"Asset","price":"100"})");
  EXPECT_EQ(logs[0].retorno, R"({"id":"l1"})");
  EXPECT_EQ(logs[0].mensagem, R"({"id":"l1"})");
  EXPECT_EQ(Scalar("SELECT ULTIMA_MENSAGEM FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 11").AsString(),
            "Integração OK");
  EXPECT_DOUBLE_EQ(Scalar("SELECT PONTEIRO_INTEGRACAO FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 11").AsDateTime(),
                   now);
  EXPECT_TRUE(Scalar("SELECT PONTEIRO_INTEGRACAO FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 12").IsNull());
}

TEST_F(ConnTest, BasicAuthGetAndPathParameter) {
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  ASSERT_EQ(m.RequestJson("1", "G", "public/v1/products", "", "9", Json::object(), "l1/payments",
                          status, retorno, "G", TAutenticacao::BASIC, false, true),
            "OK");
  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].target, "/api/public/v1/products/l1/payments");
  EXPECT_EQ(reqs[0].Header("Authorization"), "Basic Y2xpZW50ZTpzM2dyZWRv");  // cliente:s3gredo, trimmed
  EXPECT_EQ(reqs[0].body, "");
  EXPECT_TRUE(Logs().empty());  // no resource name: not logged
}

TEST_F(ConnTest, FailuresBecomeErrorDocumentsAndLogRows) {
  struct Caso {
    int status;
    std::string body;
    bool verifica, vigente;
    std::string resultado, situacao;
    int64_t resolve;
  } casos[] = {
      {500, "boom", false, true,
       R"({"errorCode":"404","status":"Erro","message":"Erro ao executar boom"})",
       "Integração Pendente (Servidor)", 1},
      {415, "", false, true, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})",
       "ERRO DESCONHECIDO", 1},
      {404, "", true, true, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})",
       "Integração Pendente (Cliente)", 1},
      {302, "", false, true, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})",
       "Integração Pendente (Cliente)", 1},
  };
  for (const auto& c : casos) {
    Exec("DELETE FROM ORVEX_MAT.INTEGRACAO_LOG");
    Answer(c.status, c.body);
    TTalvenorCheckoutConn m;
    int status = 0;
    std::string retorno;
    EXPECT_EQ(Call(m, status, retorno, "CriarLinkPagamento", TAutenticacao::OAUTH2, "G",
                   c.verifica, c.vigente),
              c.resultado)
        << c.status;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(retorno, c.body);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u) << c.status;
    EXPECT_EQ(logs[0].situacao, c.situacao) << c.status;
    EXPECT_EQ(logs[0].resolve, c.resolve);
    EXPECT_EQ(logs[0].identificador, "CONSULTA");
    EXPECT_EQ(logs[0].retorno, c.resultado);
  }
}

TEST_F(ConnTest, LapsedLinkAnswerStandsForAnExpiredPayment) {
  Answer(404, "");
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  EXPECT_EQ(Call(m, status, retorno, "CriarLinkPagamento", TAutenticacao::OAUTH2, "G", true, false),
            "OK");
  EXPECT_EQ(status, 404);
  EXPECT_EQ(retorno, RetornaJsonLinkExpirado(now).dump());
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].situacao, "Integração Pendente (Cliente)");
  EXPECT_EQ(logs[0].retorno, "");
}

TEST_F(ConnTest, MissingUrlAnswers500WithoutARequest) {
  Api("");
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  const std::string doc = R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})";
  EXPECT_EQ(Call(m, status, retorno), doc);
  EXPECT_EQ(retorno, doc);
  EXPECT_EQ(status, 500);
  EXPECT_TRUE(Requests().empty());
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].situacao, "Integração Pendente (Servidor)");
  EXPECT_FALSE(m.RecursoHabilitado("1", "CriarLinkPagamento"));
  EXPECT_EQ(m.RetornaNomeServico("1", "CriarLinkPagamento"), "CriarLinkPagamento");
}

TEST_F(ConnTest, NoServerAndTimeOut) {
  const std::string semResposta =
      R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})";
  {
    int porta;
    {
      HttpServer fechado([](const ServerRequest&) { return ServerResponse{}; });
      porta = fechado.Port();
    }
    Api("http://127.0.0.1:" + std::to_string(porta));
    TTalvenorCheckoutConn m;
    int status = 3;
    std::string retorno;
    EXPECT_EQ(Call(m, status, retorno), semResposta);
    EXPECT_EQ(status, 3);  // no answer: the caller's value stays
    EXPECT_EQ(retorno, "");
    // The log goes by the status the call leaves, the caller's 3.
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].situacao, "ERRO DESCONHECIDO");
    EXPECT_EQ(Scalar("SELECT ULTIMA_MENSAGEM FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 11").AsString(),
              "Integração com pendências");
  }
  {
    Exec("DELETE FROM ORVEX_MAT.INTEGRACAO_LOG");
    Api(server->Url("/api"));
    ConfiguracaoHttp().readTimeout = std::chrono::milliseconds(300);
    Answer(200, "{}", 1500);
    TTalvenorCheckoutConn m;
    int status = 0;
    std::string retorno;
    EXPECT_EQ(Call(m, status, retorno), semResposta);
    EXPECT_EQ(status, 0);
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].situacao, "ERRO DESCONHECIDO");
  }
}

TEST_F(ConnTest, ResourcesAndServicePaths) {
  TTalvenorCheckoutConn m;
  EXPECT_TRUE(m.RecursoHabilitado("1", "criarlinkpagamento"));
  EXPECT_FALSE(m.RecursoHabilitado("1", "Token"));
  EXPECT_FALSE(m.RecursoHabilitado("2", "CriarLinkPagamento"));
  EXPECT_EQ(m.RetornaNomeServico("1", "CRIARLINKPAGAMENTO"), "public/v1/products");
  EXPECT_EQ(m.RetornaNomeServico("1", "SemCaminho"), "");
  EXPECT_EQ(m.RetornaNomeServico("1", "Outro"), "Outro");

  // An empty service path addresses the API's base URL itself.
  int status = 0;
  std::string retorno;
  ASSERT_EQ(m.RequestJson("1", "D", "", "Outro", "5", Json::object(), "", status, retorno, "D",
                          TAutenticacao::OAUTH2, false, true),
            "OK");
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].method, "DELETE");
  EXPECT_EQ(Requests()[0].target, "/api");
  EXPECT_TRUE(Logs().empty());  // a resource without a row is not logged
}

TEST_F(ConnTest, AFailingLogNeverFailsTheCall) {
  Exec("ALTER TABLE ORVEX_MAT.INTEGRACAO_LOG RENAME TO INTEGRACAO_LOG_OFF");
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  EXPECT_EQ(Call(m, status, retorno), "OK");
  EXPECT_EQ(status, 200);
  // Nothing after the failed append ran: the resource row is as it was.
  EXPECT_TRUE(Scalar("SELECT ULTIMA_MENSAGEM FROM ORVEX_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 11").IsNull());
}

TEST_F(ConnTest, SequenceReader) {
  TTalvenorCheckoutConn m;
  EXPECT_EQ(m.ProximoValorSequencia(" orvex_mat.sq_integracao_log "), 1);
  EXPECT_EQ(m.ProximoValorSequencia("orvex_mat.sq_integracao_log"), 2);
  try {
    m.ProximoValorSequencia(" orvex_mat.sq_nenhuma ");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Sequence orvex_mat.sq_nenhuma não existe!");
  }
}

TEST_F(ConnTest, RedirectsStayWithinTheService) {
  HttpServer outro([](const ServerRequest& r) { return ServerResponse{200, {}, r.Header("Authorization")}; });
  Answer(0, "");
  {
    std::lock_guard lock(mutex);
    const std::string destino = outro.Url("/x");
    responder = [destino](const ServerRequest& r) {
      if (r.target == "/api/public/v1/products")
        return ServerResponse{307, {{"Location", "/api/moved"}}, ""};
      if (r.target == "/api/moved") return ServerResponse{302, {{"Location", destino}}, ""};
      return ServerResponse{500, {}, "?"};
    };
  }
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  EXPECT_NE(Call(m, status, retorno), "OK");
  EXPECT_EQ(status, 302);  // the hop to another origin is not taken
  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].method, "POST");  // 307 keeps the method and body
  EXPECT_EQ(reqs[1].body, R"({"Type":"Asset","price":"100"})");
  EXPECT_TRUE(outro.Requests().empty());
}

// A service that echoes the request gives back the credentials it got: the
// caller's copy, the error document and both log columns come masked.
TEST_F(ConnTest, CredentialsEchoedByTheServiceAreMasked) {
  const std::string eco = R"({"erro":"Bearer tok-1 recusado","usuario":"cliente","senha":"s3gredo"})";
  const std::string mascarado = R"({"erro":"Bearer ******** recusado","usuario":"********","senha":"********"})";
  for (int status : {401, 200}) {
    Exec("DELETE FROM ORVEX_MAT.INTEGRACAO_LOG");
    Answer(status, eco);
    TTalvenorCheckoutConn m;
    int s = 0;
    std::string retorno;
    const std::string resultado = Call(m, s, retorno);
    EXPECT_EQ(retorno, mascarado) << status;
    if (status == 401) {
      EXPECT_EQ(resultado, RetornaJsonErro("Erro ao executar " + mascarado).dump());
    }
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    for (const std::string& texto : {resultado, logs[0].retorno, logs[0].mensagem})
      for (const char* segredo : {"tok-1", "cliente", "s3gredo"})
        EXPECT_EQ(texto.find(segredo), std::string::npos) << status << ": " << texto;
  }
  // Basic calls send no token: their answer (the token service's) keeps it.
  Answer(200, R"({"access_token":"tok-1","client":"cliente"})");
  TTalvenorCheckoutConn m;
  int s = 0;
  std::string retorno;
  EXPECT_EQ(Call(m, s, retorno, "CriarLinkPagamento", TAutenticacao::BASIC), "OK");
  EXPECT_EQ(retorno, R"({"access_token":"tok-1","client":"********"})");
}

// A connection closed inside the header block is no answer: logged as a
// failure, never as a completed integration.
TEST_F(ConnTest, AnswerCutInsideItsHeadersIsAFailure) {
  {
    std::lock_guard lock(mutex);
    responder = [](const ServerRequest&) {
      ServerResponse r;
      r.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
      return r;
    };
  }
  TTalvenorCheckoutConn m;
  int status = 7;
  std::string retorno;
  EXPECT_EQ(Call(m, status, retorno), R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
  EXPECT_EQ(status, 7);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].situacao, "Integração Concluida");
  EXPECT_EQ(logs[0].resolve, 1);
}

// The time-out covers the call with its redirects: a chain of slow hops
// within the service ends when it is used up.
TEST_F(ConnTest, RedirectChainsShareTheTimeOut) {
  {
    std::lock_guard lock(mutex);
    responder = [](const ServerRequest& r) {
      ServerResponse resp{302, {{"Location", r.target + "x"}}, ""};
      resp.delayMs = 250;
      return resp;
    };
  }
  ConfiguracaoHttp().readTimeout = std::chrono::milliseconds(900);
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(Call(m, status, retorno), R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(1800));
  EXPECT_LE(Requests().size(), 5u);
}

class ConnTlsTest : public ConnTest {
protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<orvex::testing::TempFolder>("checkout-pki");
    pki = std::make_unique<orvex::testing::TestPki>(orvex::testing::MakeTestPki(folder->Path()));
  }
  static void TearDownTestSuite() {
    pki.reset();
    folder.reset();
  }
  static inline std::unique_ptr<orvex::testing::TempFolder> folder;
  static std::unique_ptr<orvex::testing::TestPki> pki;
};
std::unique_ptr<orvex::testing::TestPki> ConnTlsTest::pki;

TEST_F(ConnTlsTest, HttpsWithTheTestCa) {
  orvex::testing::TlsProxy tls(server->Port(), pki->certFile, pki->keyFile);
  Api(tls.Url("/api"));
  Answer(200, R"({"ok":"1"})");
  ConfiguracaoHttp().caFile = pki->caFile.string();
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  EXPECT_EQ(Call(m, status, retorno), "OK");
  EXPECT_EQ(retorno, R"({"ok":"1"})");
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].Header("Authorization"), "Bearer tok-1");

  // Without the CA the same server is not trusted.
  ConfiguracaoHttp().caFile.clear();
  EXPECT_EQ(Call(m, status, retorno),
            R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ConnTlsTest, CertificateForAnotherHostIsRefused) {
  orvex::testing::TlsProxy tls(server->Port(), pki->wrongCertFile, pki->wrongKeyFile);
  Api(tls.Url("/api"));
  ConfiguracaoHttp().caFile = pki->caFile.string();
  TTalvenorCheckoutConn m;
  int status = 0;
  std::string retorno;
  EXPECT_EQ(Call(m, status, retorno),
            R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Requests().empty());  // nothing, credentials included, went out
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].situacao, "ERRO DESCONHECIDO");
}

}  // namespace
}  // namespace orvex::integrations::testing
