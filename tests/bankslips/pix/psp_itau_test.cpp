// The location endpoint and the Itaú provider against stand-in PSPs on
// 127.0.0.1 over TLS, with a CA made at test time.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <set>

#include "bankslips/pix/pixcd_psp_itau.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "tests/bankslips/pix/hosts_itau.h"
#include "tests/platform/net/compacta.h"
#include "tests/support/http_server.h"
#include "tests/support/kit.h"
#include "tests/support/test_ca.h"

namespace orvex::bankslips {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// Drives the location endpoint through the provider over TLS to three local hosts (production,
// token service and sandbox), then checks the recorded requests, the fields left in the endpoint
// and the collected log lines. A call first obtains a token if the provider holds no valid one,
// then sends its own request, so request counts include the token's. The token is kept between
// calls until it lapses, is refused with 401 or the client secret changes; tests that need a new
// token bring about one of these. Ambiente picks the host, and without it the requests go to the
// sandbox. One handler answers for the hosts, and a test steps in ahead of it through `extra`.
std::string Le(const std::string& path) { return orvex::testing::LeArquivo(path); }
std::string Gzip(const std::string& data) { return orvex::testing::Comprime(data, 15 + 16); }

// These texts must stay unlike anything in ordinary log lines, because the log tests search the
// whole log for them and fail on a match.
const char* kToken = "tok-SECRETO-0001";
const char* kSegredo = "segredo-do-cliente-77";
// Sent for whatever id is asked, so a query for location 7 also comes back with id 123. Tests that
// care about the id asked look at the request's target.
const char* kLocJson = R"({"id":123,"location":"pix.example/qr/v2/abc","tipoCob":"cob","criacao":"2026-12-16T10:00:00.000Z"})";

// One stand-in per host: answers the token at either token path, the
// location endpoint, and what a test adds through `extra`.
class PixItauTest : public ::testing::Test {
protected:
  // The order matters: the certificates must exist before the hosts open, and the hosts must be
  // open before their URLs are given to the provider. Log level 4 is the most detailed one tested,
  // so the searches for secrets see the widest log.
  PixItauTest() {
    server_ = ca_.IssueServer();
    client_ = ca_.IssueClient("cliente-itau");
    auto handler = [this](const ServerRequest& r) { return Responde(r); };
    hosts_.Abrir(ca_, server_, handler);
    loc.Recebedor().SetNome("Frigorifico Serra");
    loc.Recebedor().SetCidade("Curitiba");
    loc.Recebedor().SetUF("PR");
    loc.DadosAutomacao().NomeAplicacao = "Orvex Vendas";
    loc.NivelLog = 4;
    loc.QuandoGravarLog = [this](const std::string& l, bool&) { log.push_back(l); };
    psp.SetName("PSPItau1");
    psp.SetPkPixCD(&loc);
    psp.ArquivoCA = ca_.CertFile();
    psp.HostAPIProducao = hosts_.producao->Url("");
    psp.HostSTSProducao = hosts_.sts->Url("");
    psp.HostSandbox = hosts_.sandbox->Url("");
    psp.SetClientID("cliente-123");
    psp.SetClientSecret(kSegredo);
    psp.SetArquivoCertificado(client_.certFile);
    psp.SetArquivoChavePrivada(client_.keyFile);
  }

  // Asks `extra` first, so a test can replace even the token's answer; returning nullopt leaves
  // the request to the defaults below. The query string is cut off first, so that
  // "/loc?status_code=201" is compared by its path alone.
  ServerResponse Responde(const ServerRequest& r) {
    // The hosts share this handler, and the functions in `extra` may change counters they capture,
    // so answers are made one at a time. The mutex is not recursive: an `extra` that locked it
    // again would hang.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (extra) {
      std::optional<ServerResponse> e = extra(r);
      if (e) return *e;
    }
    if (path == "/as/token.oauth2" || path == "/api/jwt")
      return {200, {}, std::string(R"({"access_token":")") + kToken + R"(","expires_in":3600,"refresh_token":"ref-SECRETO"})"};
    // Matches anywhere in the path because the sandbox and production put different prefixes
    // before "/loc". Creating answers 201 and querying 200, as the tests on Problema.status
    // expect.
    if (path.find("/loc") != std::string::npos) return {r.method == "POST" ? 201 : 200, {}, kLocJson};
    return {404, {}, ""};
  }

  std::vector<ServerRequest> Todos() const { return hosts_.Todos(); }

  orvex::testing::TestCA ca_;
  orvex::testing::TestCA::Issued server_, client_;
  std::mutex mutex_;
  std::function<std::optional<ServerResponse>(const ServerRequest&)> extra;
  // Placed after the mutex and `extra`, which its handler uses: members are destroyed in reverse
  // order, so the hosts go first.
  HostsItau hosts_;
  std::vector<std::string> log;  // before the components, which log as they go
  TPixCDLoc loc;
  TPixCDPSPItau psp;
};

// Upper-case hexadecimal within braces. It is used with regex_match, so the whole header has to
// fit, not just a part of it.
const std::regex kGuid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");

TEST_F(PixItauTest, SandboxTokenThenLocationWithTheBanksHeaders) {
  psp.SandboxStatusCode = "201";
  ASSERT_TRUE(psp.epLoc().CriarLocation("TX1")) << psp.epLoc().Problema.title;
  EXPECT_EQ(psp.epLoc().LocCompleta.id, 123);
  EXPECT_EQ(psp.epLoc().LocCompleta.location, "pix.example/qr/v2/abc");
  EXPECT_FALSE(psp.epLoc().CopiaECola.empty());

  auto rs = hosts_.sandbox->Requests();
  ASSERT_EQ(rs.size(), 2u);
  const ServerRequest& tok = rs[0];
  EXPECT_EQ(tok.method, "POST");
  EXPECT_EQ(tok.target, "/api/jwt");  // the status code goes to the API's endpoints
  EXPECT_EQ(tok.Header("Content-Type"), "application/x-www-form-urlencoded");
  // The credentials travel in the form body, which is why the Authorization header of this request
  // is empty.
  EXPECT_EQ(tok.body, std::string("grant_type=client_credentials&client_id=cliente-123&client_secret=") + kSegredo);
  EXPECT_EQ(tok.Header("Authorization"), "");
  const ServerRequest& post = rs[1];
  EXPECT_EQ(post.target, "/sandboxapi/pix_recebimentos_ext_v2/v2/loc?status_code=201");
  EXPECT_EQ(post.body, R"({"tipoCob" : "cob"})");
  EXPECT_EQ(post.Header("Content-Type"), "application/json");
  EXPECT_EQ(post.Header("Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(post.Header("x-sandbox-token"), kToken);
  EXPECT_EQ(post.Header("Accept-Encoding"), "gzip, compress, deflate");
  // A set drops duplicates, so two entries after two requests mean that the token request and the
  // location request carried different ids.
  std::set<std::string> ids;
  for (const auto& r : rs) {
    EXPECT_TRUE(std::regex_match(r.Header("x-correlationID"), kGuid)) << r.Header("x-correlationID");
    ids.insert(r.Header("x-correlationID"));
    EXPECT_EQ(r.clientCN, "");  // the sandbox never gets the certificate
  }
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_TRUE(hosts_.producao->Requests().empty());
  EXPECT_TRUE(hosts_.sts->Requests().empty());
}

TEST_F(PixItauTest, ProductionShowsTheClientCertificateAndNoSandboxToken) {
  loc.Ambiente = ambProducao;
  // Blanks count as no id set, so a GUID is made as in the sandbox. The space in "12 3" shows the
  // escaping of the path: it arrives as "12%203".
  psp.xCorrelationID = "   ";
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("12 3")) << psp.epLoc().Problema.title;
  ASSERT_EQ(hosts_.sts->Requests().size(), 1u);
  EXPECT_EQ(hosts_.sts->Requests()[0].target, "/as/token.oauth2");
  EXPECT_EQ(hosts_.sts->Requests()[0].clientCN, "cliente-itau");
  ASSERT_EQ(hosts_.producao->Requests().size(), 1u);
  const ServerRequest get = hosts_.producao->Requests()[0];
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.target, "/pix_recebimentos/v2/loc/12%203");
  EXPECT_EQ(get.clientCN, "cliente-itau");
  EXPECT_EQ(get.Header("x-sandbox-token"), "");
  EXPECT_TRUE(std::regex_match(get.Header("x-correlationID"), kGuid));

  // The production API refuses a handshake without a certificate: with none
  // set, the call fails at transport level and is reported, not raised.
  psp.SetArquivoCertificado("");
  psp.SetArquivoChavePrivada("");
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("124"));
  EXPECT_EQ(psp.epLoc().Problema.status, 0);
  EXPECT_FALSE(psp.epLoc().Problema.title.empty());
  // Still the one request from before: the handshake failed, so nothing of the second call was
  // recorded by the host.
  EXPECT_EQ(hosts_.producao->Requests().size(), 1u);

  psp.xCorrelationID = "meu-id";
  // Pre-production shares the sandbox's host but sends no x-sandbox-token. The call succeeds
  // without the certificate cleared above, and an id that was set is sent exactly as given.
  loc.Ambiente = ambPreProducao;
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("125"));
  EXPECT_EQ(hosts_.sandbox->Requests().back().Header("x-correlationID"), "meu-id");
  EXPECT_EQ(hosts_.sandbox->Requests().back().Header("x-sandbox-token"), "");
}

TEST_F(PixItauTest, BaseUrlEndingInSlashesJoinsWithOne) {
  psp.HostSandbox = hosts_.sandbox->Url("//");
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("7"));
  EXPECT_EQ(hosts_.sandbox->Requests().back().target, "/sandboxapi/pix_recebimentos_ext_v2/v2/loc/7");
}

TEST_F(PixItauTest, RedirectsWithinTheOriginOnly) {
  // Answers with a valid location, so a redirect followed to it would turn the call into a success
  // as well as leave a request here.
  HttpServer outro([](const ServerRequest&) { return ServerResponse{200, {}, kLocJson}; });
  int saltos = 0;
  std::string destino;
  // Token requests fall through because their path has no "/loc". Until `destino` is set, each
  // location request is sent on to a new numbered address that is itself redirected, so the chain
  // ends only when the client gives up.
  extra = [&](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/loc") == std::string::npos || r.target.find("/novo") != std::string::npos) return std::nullopt;
    if (!destino.empty()) return ServerResponse{302, {{"Location", destino}}, ""};
    ++saltos;
    return ServerResponse{302, {{"Location", "/loc/r" + std::to_string(saltos)}}, ""};
  };
  // 12 redirects: the 11th is followed, the 12th comes back.
  EXPECT_FALSE(psp.epLoc().CriarLocation());
  EXPECT_EQ(psp.epLoc().Problema.status, 302);
  auto rs = hosts_.sandbox->Requests();
  // The POST is sent to r1, r1 to r2 and so on; the answer of r11 names r12, which is not fetched.
  // One token, one POST and r1 to r11 make 13.
  ASSERT_EQ(rs.size(), 1u + 12u);  // token, the POST and 11 redirects
  EXPECT_EQ(rs[1].method, "POST");
  EXPECT_EQ(rs[2].method, "GET");  // 302 after a POST
  EXPECT_EQ(rs[2].target, "/loc/r1");
  EXPECT_EQ(rs[2].body, "");
  EXPECT_EQ(rs[2].Header("Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(rs.back().target, "/loc/r11");
  EXPECT_NE(rs[2].Header("x-correlationID"), rs[1].Header("x-correlationID"));  // each hop its own

  // Another port, or http after https: not followed.
  for (const std::string& fora : {outro.Url("/loc/1"), "http://127.0.0.1:" + std::to_string(hosts_.sandbox->Port()) + "/loc/2"}) {
    // `extra` captured this variable by reference, so assigning it changes the redirect for the
    // call below without installing a new function.
    destino = fora;
    // The token from the first call is still valid, so a redirect that is not followed adds
    // exactly one request.
    const size_t antes = hosts_.sandbox->Requests().size();
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("9")) << fora;
    EXPECT_EQ(psp.epLoc().Problema.status, 302);
    EXPECT_EQ(hosts_.sandbox->Requests().size(), antes + 1);
  }
  EXPECT_TRUE(outro.Requests().empty());
}

TEST_F(PixItauTest, UnauthorizedAndLapsedTokensAuthenticateAgain) {
  // The clock stands still until the test moves it, so the token's end can be compared exactly:
  // 3600 seconds are 1/24 of a day, counted from 09:00.
  orvex::testing::ScopedClock relogio(EncodeDate(2026, 12, 16) + EncodeTime(9, 0, 0, 0));
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("1"));
  EXPECT_NEAR(psp.ValidadeToken(), relogio.Get() + 1.0 / 24, 1e-6);
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("2"));
  EXPECT_EQ(hosts_.sandbox->Requests().size(), 3u);  // one token for both

  // One second past the hour. The third query therefore asks for a token again: 3 earlier
  // requests, the token at index 3 and the query make 5.
  relogio.Set(relogio.Get() + 1.0 / 24 + 1.0 / 86400);
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("3"));
  auto rs = hosts_.sandbox->Requests();
  ASSERT_EQ(rs.size(), 5u);
  EXPECT_EQ(rs[3].target, "/api/jwt");

  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/loc/4") != std::string::npos) return ServerResponse{401, {}, ""};
    return std::nullopt;
  };
  // A 401 is reported to the caller and also drops the token, though its hour is not over. The
  // next query then has to authenticate, which is why the token request comes second to last.
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("4"));
  EXPECT_FALSE(psp.Autenticado());
  const TPkPIXProblema& p = psp.epLoc().Problema;
  EXPECT_EQ(p.status, 401);
  EXPECT_EQ(p.title, "Unauthorized");
  EXPECT_EQ(p.detail, "");
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("5"));
  rs = hosts_.sandbox->Requests();
  EXPECT_EQ(rs[rs.size() - 2].target, "/api/jwt");

  // A token answer without a token, or another status, raises.
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target == "/api/jwt") return ServerResponse{200, {}, R"({"access_token":"  "})"};
    return std::nullopt;
  };
  // The token from query 5 is still good and would be used again; a different secret discards it,
  // so the blank token answer is actually reached.
  psp.SetClientSecret("outro");
  EXPECT_EQ(orvex::testing::ErrorText([&] { psp.epLoc().ConsultarLocation("6"); }), "Erro de Autenticação");
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target == "/api/jwt") return ServerResponse{400, {}, ""};
    return std::nullopt;
  };
  // No new secret is needed this time: the failed attempt above left no token to reuse.
  EXPECT_EQ(orvex::testing::ErrorText([&] { psp.epLoc().ConsultarLocation("6"); }),
            "Erro HTTP: 400, Metodo: POST, URL: " + hosts_.sandbox->Url("/api/jwt"));
}

// A success status with a body that is no location leaves the endpoint as a
// refusal leaves it: False, the location empty, the problem filled from the
// HTTP answer and the error handling logged.
TEST_F(PixItauTest, ASuccessThatIsNoLocationIsReportedAsARefusal) {
  // Three ways to be no location: text that is not JSON, an object without members, and an object
  // with an id but no location. The third shows that an id alone is not kept, as LocCompleta.id
  // stays 0.
  for (const std::string corpo : {"<html>ok</html>", "{}", R"({"id":9,"txid":"TX9"})"}) {
    SCOPED_TRACE(corpo);
    extra = [&](const ServerRequest& r) -> std::optional<ServerResponse> {
      if (r.target.find("/loc") != std::string::npos) return ServerResponse{r.method == "POST" ? 201 : 200, {}, corpo};
      return std::nullopt;
    };
    // Emptied in each round, so the error line found below belongs to this body and not to an
    // earlier one.
    log.clear();
    EXPECT_FALSE(psp.epLoc().ConsultarLocation("9"));
    EXPECT_EQ(psp.epLoc().LocCompleta.id, 0);
    EXPECT_EQ(psp.epLoc().Problema.status, 200);
    EXPECT_EQ(psp.epLoc().Problema.detail, corpo);
    EXPECT_NE(std::find(log.begin(), log.end(), "TratarRetornoComErro( 200 )"), log.end());
    EXPECT_FALSE(psp.epLoc().CriarLocation("TX9"));
    EXPECT_EQ(psp.epLoc().Problema.status, 201);
    EXPECT_EQ(psp.epLoc().CopiaECola, "");
  }
}

TEST_F(PixItauTest, ProblemsGzipAndSecretsOutOfTheLog) {
  // The id asked selects the answer: z is a compressed location, p a problem document and e an
  // error without a body.
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/loc/z") != std::string::npos)
      return ServerResponse{200, {{"Content-Encoding", "gzip"}}, Gzip(kLocJson)};
    if (r.target.find("/loc/p") != std::string::npos)
      return ServerResponse{400, {}, R"({"type":"https://pix.bcb.gov.br/api/v2/error/LocNaoEncontrado","title":"Location não encontrada","status":404,"violacoes":[{"razao":"x","propriedade":"id"}]})"};
    if (r.target.find("/loc/e") != std::string::npos) return ServerResponse{503, {}, ""};
    return std::nullopt;
  };
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("z"));
  EXPECT_EQ(psp.epLoc().LocCompleta.id, 123);
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("p"));
  // The status inside the problem document wins over that of the HTTP answer: 404, not 400.
  EXPECT_EQ(psp.epLoc().Problema.status, 404);
  EXPECT_EQ(psp.epLoc().Problema.title, "Location não encontrada");
  ASSERT_EQ(psp.epLoc().Problema.violacoes.size(), 1u);
  EXPECT_NE(psp.epLoc().Problema.detail.find("LocNaoEncontrado"), std::string::npos);  // no detail: the answer
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("e"));
  EXPECT_EQ(psp.epLoc().Problema.status, 503);
  // With no body to read, the status still comes from HTTP, but a 503 gets the general title
  // "Status", while an empty 401 gets "Unauthorized".
  EXPECT_EQ(psp.epLoc().Problema.title, "Status");
  EXPECT_EQ(psp.epLoc().Problema.detail, "");

  std::string tudo;
  for (const auto& l : log) tudo += l + "\n";
  // Finding no secret would also hold for an empty log. The masked texts looked for afterwards
  // show that the header and the form body were written, with asterisks in place of the values.
  for (const std::string& segredo : {std::string(kToken), std::string(kSegredo), std::string("ref-SECRETO"), Le(client_.keyFile)})
    EXPECT_EQ(tudo.find(segredo), std::string::npos) << segredo;
  EXPECT_NE(tudo.find("Authorization:Bearer ********"), std::string::npos);
  EXPECT_NE(tudo.find("client_secret=********"), std::string::npos);
  EXPECT_NE(tudo.find("    Decompress Content"), std::string::npos);
  EXPECT_NE(tudo.find("Atribuindo PSP: TPixCDPSPItau, Nome: PSPItau1"), std::string::npos);
}

// Each level adds its lines: level 1 none of the pipeline, 2 the endpoint
// operations and result codes, 3 every step and bodies, 4 URLs, headers and
// the TLS material.
TEST_F(PixItauTest, LogLevels) {
  struct Nivel {
    int nivel;
    std::vector<std::string> presentes, ausentes;
  };
  // A row gives the level, the texts that must appear and those that must not. What is absent at
  // one level is partly what the next one adds: "PrepararHTTP" is missing at 2 and present at 3,
  // "Resp.Headers:" missing at 3 and present at 4.
  const Nivel niveis[] = {
      {1, {}, {"ConsultarLocation( ", "AcessarEndPoint(", "PrepararHTTP", "Resp.Headers:"}},
      {2, {"ConsultarLocation( 1 )", "AcessarEndPoint( GET, /loc )", "TransmitirHttp( GET, ", "  ResultCode: 200 - OK"},
       {"PrepararHTTP", "Resp.Body:", "  TLS: "}},
      {3, {"PrepararHTTP", "LimparHTTP", "Autenticar", "Resp.Body:", "  Req.Headers:"}, {"  TLS: ", "Resp.Headers:"}},
      {4, {"  TLS: sem certificado de cliente", "Resp.Headers:", "ConfigurarTimeOut( 90000 )"}, {}},
  };
  for (const Nivel& n : niveis) {
    log.clear();
    loc.NivelLog = static_cast<uint8_t>(n.nivel);
    // A new provider in each round holds no token, so the authentication steps run and are logged
    // at every level tested. It is given no certificate, which is what the level 4 TLS line
    // reports.
    TPixCDPSPItau novo;
    novo.SetPkPixCD(&loc);
    novo.ArquivoCA = ca_.CertFile();
    novo.HostSandbox = hosts_.sandbox->Url("");
    novo.SetClientID("cliente-123");
    novo.SetClientSecret(kSegredo);
    ASSERT_TRUE(novo.epLoc().ConsultarLocation("1"));
    std::string tudo;
    for (const auto& l : log) tudo += l + "\n";
    for (const auto& s : n.presentes) EXPECT_NE(tudo.find(s), std::string::npos) << n.nivel << ": " << s;
    for (const auto& s : n.ausentes) EXPECT_EQ(tudo.find(s), std::string::npos) << n.nivel << ": " << s;
    EXPECT_EQ(tudo.find(kToken), std::string::npos);
    EXPECT_EQ(tudo.find(kSegredo), std::string::npos);
    // Detaches the provider while both objects still exist; the fixture's own provider, displaced
    // by the first round, is put back after the loop.
    novo.SetPkPixCD(nullptr);
  }
  psp.SetPkPixCD(&loc);
}

TEST_F(PixItauTest, ProviderDestroyedFirstLeavesTheClientWithout) {
  auto outro = std::make_unique<TPixCDPSPItau>();
  outro->SetName("Temp");
  outro->SetPkPixCD(&loc);
  EXPECT_EQ(loc.PSP(), outro.get());
  // The client holds one provider at a time, and the link is kept on both sides: attaching the
  // second one clears the first one's pointer to the client.
  EXPECT_EQ(psp.PkPixCD(), nullptr);
  // The destructor has to clear the client's pointer, or PSP() would return a destroyed object.
  // The removal is logged with the name, so it must happen while the name still exists.
  outro.reset();
  EXPECT_EQ(loc.PSP(), nullptr);
  EXPECT_EQ(log.back(), "Removendo PSP: TPixCDPSPItau, Nome: Temp");
}

TEST_F(PixItauTest, SecretsAreHeldScrambled) {
  // The scrambled form is the same for the same secret, as the comparison after setting it again
  // relies on. Setting an equal secret keeps the token, while a different one discards it, because
  // the token was obtained with the old credentials.
  const std::string antes = psp.ClientSecretGuardado().Embaralhado();
  EXPECT_NE(antes, kSegredo);
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("1"));
  ASSERT_TRUE(psp.Autenticado());
  psp.SetClientSecret(kSegredo);
  EXPECT_EQ(psp.ClientSecretGuardado().Embaralhado(), antes);
  EXPECT_TRUE(psp.Autenticado());
  psp.SetClientSecret("novo");
  EXPECT_FALSE(psp.Autenticado());
  EXPECT_EQ(psp.ClientSecret(), "novo");
}

TEST_F(PixItauTest, CertificateSigningRequest) {
  const std::string pem = psp.GerarCertificadoCSR();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509_REQ* req = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  ASSERT_NE(req, nullptr);
  // This call returns a key that the caller must free, unlike the subject name read below, which
  // belongs to the request and goes with it.
  EVP_PKEY* pub = X509_REQ_get_pubkey(req);
  // Checks the request against the public key it carries; a result of 1 means it was signed with
  // the matching private key.
  EXPECT_EQ(X509_REQ_verify(req, pub), 1);
  EVP_PKEY_free(pub);
  EXPECT_EQ(X509_REQ_get_signature_nid(req), NID_ecdsa_with_SHA512);
  char sujeito[512];
  X509_NAME_oneline(X509_REQ_get_subject_name(req), sujeito, sizeof sujeito);
  // The subject mixes sources: CN is the client id, O, L and ST come from the receiver's name,
  // city and state, and OU is the application name. The order is part of what is checked.
  EXPECT_STREQ(sujeito, "/CN=cliente-123/O=Frigorifico Serra/OU=Orvex Vendas/L=Curitiba/ST=PR/C=BR");
  X509_REQ_free(req);

  // An empty application name stops the request before it is sent, so no host has recorded
  // anything by the end.
  loc.DadosAutomacao().NomeAplicacao = "";
  EXPECT_EQ(orvex::testing::ErrorText([&] { psp.SolicitarCertificado("tmp"); }),
            "Propriedade PkPixCD.DadosAutomacao.NomeAplicacao não atribuida");
  EXPECT_TRUE(Todos().empty());
}

TEST_F(PixItauTest, CertificateRequestGoesWithoutCertificateRenewalWithIt) {
  loc.Ambiente = ambProducao;
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/seguranca/v1/certificado/") != std::string::npos)
      return ServerResponse{200, {}, "-----BEGIN CERTIFICATE-----\nemitido\n-----END CERTIFICATE-----\n"};
    return std::nullopt;
  };
  // The temporary token is given with blanks around it, and the Bearer header checked below has it
  // without them.
  EXPECT_NE(psp.SolicitarCertificado(" tmp-123 ").find("emitido"), std::string::npos);
  auto rs = hosts_.sts->Requests();
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].target, "/seguranca/v1/certificado/solicitacao");
  // The provider has certificate files set, yet they are not shown here: this call asks for a
  // certificate, so it cannot depend on having one. The temporary token is its sole credential, so
  // no token request comes before it.
  EXPECT_EQ(rs[0].clientCN, "");
  EXPECT_EQ(rs[0].Header("Authorization"), "Bearer tmp-123");
  EXPECT_EQ(rs[0].Header("Content-Type"), "text/plain");
  EXPECT_NE(rs[0].body.find("BEGIN CERTIFICATE REQUEST"), std::string::npos);

  EXPECT_NE(psp.RenovarCertificado().find("emitido"), std::string::npos);
  rs = hosts_.sts->Requests();
  // The earlier request for a certificate is index 0, the token for the renewal index 1 and the
  // renewal itself index 2. Unlike the first request, the renewal shows the current certificate.
  ASSERT_EQ(rs.size(), 3u);  // the token, then the renewal
  EXPECT_EQ(rs[2].target, "/seguranca/v1/certificado/renovacao");
  EXPECT_EQ(rs[2].clientCN, "cliente-itau");
  EXPECT_EQ(rs[2].Header("Authorization"), std::string("Bearer ") + kToken);

  // Replaces the answers for the certificate paths too. An HTTP error raises here, whereas the
  // location calls return false and fill Problema.
  extra = [](const ServerRequest&) -> std::optional<ServerResponse> { return ServerResponse{403, {}, ""}; };
  EXPECT_EQ(orvex::testing::ErrorText([&] { psp.SolicitarCertificado("t"); }),
            "Erro HTTP: 403, Metodo: POST, URL: " + hosts_.sts->Url("/seguranca/v1/certificado/solicitacao"));
}

TEST_F(PixItauTest, TlsMaterialFromMemoryPemBecomesDer) {
  loc.Ambiente = ambProducao;
  // Content set in memory takes the place of the file set by the fixture, so the file name reads
  // back empty. The client name seen by production confirms that the handshake used it.
  psp.SetCertificado(Le(client_.certFile));
  psp.SetChavePrivada(Le(client_.keyFile));
  EXPECT_EQ(psp.ArquivoCertificado(), "");
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("1")) << psp.epLoc().Problema.title;
  EXPECT_EQ(hosts_.producao->Requests().back().clientCN, "cliente-itau");
  const std::string der = ConverterPEMParaDER(Le(client_.certFile));
  // d2i_X509 moves the pointer it is given past what it read, so it gets this copy and the start
  // of the data is left alone.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  EXPECT_NE(x, nullptr);
  X509_free(x);
  // Input without PEM marks comes back unchanged, so content that is already in another form can
  // pass through the conversion.
  EXPECT_EQ(ConverterPEMParaDER("sem marcas"), "sem marcas");

  std::string tudo;
  for (const auto& l : log) tudo += l + "\n";
  EXPECT_NE(tudo.find("  TLS: Certificado em memória, ChavePrivada em memória"), std::string::npos);
  // Searches line by line, because a log holding part of the key would not match the whole file.
  // The marker lines are no secret, and lines of 8 characters or fewer are skipped, as they could
  // turn up by chance.
  for (const std::string& linha : SplitLines(Le(client_.keyFile))) {
    if (linha.find("-----") == std::string::npos && linha.size() > 8) {
      EXPECT_EQ(tudo.find(linha), std::string::npos) << linha;
    }
  }
}

// A PFX goes in every environment, the sandbox's too; its password opens it.
TEST_F(PixItauTest, PfxContentGoesInEveryEnvironment) {
  const std::string p12 = Le(ca_.IssueClientPkcs12("cliente-pfx", "Senha#PFX"));
  // The fixture's certificate and key files are still set, so seeing "cliente-pfx" in production
  // also shows that the PFX is preferred to them. The separate certificate, by contrast, is not
  // shown to the sandbox.
  psp.SetPFX(p12);
  psp.SetSenhaPFX("Senha#PFX");
  EXPECT_EQ(psp.SenhaPFX(), "Senha#PFX");
  for (TPkPixCDAmbienteLoc amb : {ambTeste, ambProducao}) {
    loc.Ambiente = amb;
    ASSERT_TRUE(psp.epLoc().ConsultarLocation("1")) << psp.epLoc().Problema.title;
  }
  EXPECT_EQ(hosts_.sandbox->Requests().back().clientCN, "cliente-pfx");
  EXPECT_EQ(hosts_.producao->Requests().back().clientCN, "cliente-pfx");
  std::string tudo;
  for (const auto& l : log) tudo += l + "\n";
  EXPECT_NE(tudo.find("  TLS: PFX em memória"), std::string::npos);
  EXPECT_EQ(tudo.find("Senha#PFX"), std::string::npos);
}

TEST_F(PixItauTest, HandlersSupplyTheTokenAndChangeRequestsAndAnswers) {
  orvex::testing::ScopedClock relogio(EncodeDate(2026, 12, 16) + EncodeTime(9, 0, 0, 0));
  int depois = 0;
  // A token supplied here replaces the request to the token service, and OnDepoisAutenticar is not
  // called for it. Its end is one day after the fixed clock, hence the 17/12/2026 09:00:00 in the
  // log line.
  psp.OnAntesAutenticar = [&](std::string& token, TDateTime& validade) {
    token = "manual-TOKEN-9";
    validade = relogio.Get() + 1;
  };
  psp.OnDepoisAutenticar = [&](const std::string&, TDateTime) { ++depois; };
  psp.QuandoTransmitirHttp = [](std::string&, std::string&, std::vector<std::string>& headers, std::string&) {
    headers.push_back("X-Planta: 7");
  };
  // Leaves a proper location alone and rewrites anything else before the provider judges it. For
  // "falha" the 500 with body "x" becomes a 200 with a location, so the call succeeds and the log
  // notes 500 -> 200.
  psp.QuandoReceberRespostaHttp = [](const std::string&, const std::string&, const std::vector<net::Header>&,
                                     int& code, std::string& resposta) {
    if (resposta.find("\"id\":123") != std::string::npos) return;
    code = 200;
    resposta = kLocJson;
  };
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/loc/falha") != std::string::npos) return ServerResponse{500, {}, "x"};
    return std::nullopt;
  };
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("1"));
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("falha"));  // the handler made it a location
  auto rs = hosts_.sandbox->Requests();
  ASSERT_EQ(rs.size(), 2u);  // no token request
  EXPECT_EQ(rs[0].Header("Authorization"), "Bearer manual-TOKEN-9");
  EXPECT_EQ(rs[0].Header("X-Planta"), "7");
  EXPECT_EQ(depois, 0);
  std::string tudo;
  for (const auto& l : log) tudo += l + "\n";
  EXPECT_NE(tudo.find("Autenticação Manual - Validade: 17/12/2026 09:00:00"), std::string::npos);
  EXPECT_NE(tudo.find("  ResultCode modificado: 500 -> 200"), std::string::npos);
  EXPECT_EQ(tudo.find("manual-TOKEN-9"), std::string::npos);

  // A success answer that is no location is reported as a failure.
  psp.QuandoReceberRespostaHttp = nullptr;
  extra = [](const ServerRequest&) -> std::optional<ServerResponse> { return ServerResponse{200, {}, "<html>"}; };
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("2"));
  EXPECT_EQ(psp.epLoc().Problema.status, 200);
  EXPECT_EQ(psp.epLoc().Problema.detail, "<html>");
}

// Answers nested far beyond any real one are taken as answers that are not
// JSON: the location comes back empty and the problem is the HTTP answer's.
TEST_F(PixItauTest, DeeplyNestedAnswersAreNotDocuments) {
  const size_t n = 100000;
  // 100000 opening brackets and as many closing ones: well-formed JSON, so it is turned down for
  // its depth alone. A reader that called itself for each level could run out of stack.
  const std::string fundo = std::string(n, '[') + std::string(n, ']');
  extra = [&](const ServerRequest& r) -> std::optional<ServerResponse> {
    // Tested before the general "/loc", which this path contains as well.
    if (r.target.find("/loc/p") != std::string::npos)
      return ServerResponse{400, {}, R"({"status":400,"title":)" + fundo + "}"};
    if (r.target.find("/loc") != std::string::npos)
      return ServerResponse{r.method == "POST" ? 201 : 200, {}, R"({"id":5,"location":)" + fundo + "}"};
    return std::nullopt;
  };
  EXPECT_FALSE(psp.epLoc().CriarLocation("TX1"));
  EXPECT_EQ(psp.epLoc().LocCompleta.location, "");
  // The id 5 stands before the nested value, yet it is not kept: the answer is refused as a whole,
  // not read up to the point of failure.
  EXPECT_EQ(psp.epLoc().LocCompleta.id, 0);
  EXPECT_EQ(psp.epLoc().CopiaECola, "");
  EXPECT_EQ(psp.epLoc().Problema.status, 201);
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("p"));
  EXPECT_EQ(psp.epLoc().Problema.status, 400);
  // The title is the HTTP status's text, since the document that would have given one was not
  // accepted.
  EXPECT_EQ(psp.epLoc().Problema.title, "Bad Request");
  EXPECT_TRUE(psp.epLoc().Problema.violacoes.empty());
}

// Whatever lifetime the token answer gives, the token is kept and lasts
// between now and a day.
TEST_F(PixItauTest, TokenLifetimeOutOfRangeIsClamped) {
  orvex::testing::ScopedClock relogio(EncodeDate(2026, 12, 16) + EncodeTime(9, 0, 0, 0));
  const double hora = 1.0 / 24;
  // `expira` is pasted into the JSON as written, so the rows cover numbers, quoted numbers, other
  // text and null. 3600 gives 3600/86400, or 1/24 of a day. 18446744073709551615 is the largest
  // unsigned 64-bit value and would turn into -1 if forced into a signed one; the row expects a
  // full day. Negative values and text that is no number give 0.
  const struct {
    const char* expira;
    double validade;  // days from now
  } casos[] = {
      {"3600", hora},
      {"\"7200\"", 2 * hora},
      {"1e300", 1},
      {"-1e300", 0},
      {"360000000000000000000", 1},
      {"\"360000000000000000000\"", 1},
      {"18446744073709551615", 1},
      {"-30", 0},
      {"\"nunca\"", 0},
      {"null", 0},
  };
  for (const auto& c : casos) {
    const std::string corpo = std::string(R"({"access_token":")") + kToken + R"(","expires_in":)" + c.expira + "}";
    // `corpo` is captured by value because `extra` outlives the round in which it was made.
    extra = [corpo](const ServerRequest& r) -> std::optional<ServerResponse> {
      if (r.target == "/api/jwt") return ServerResponse{200, {}, corpo};
      return std::nullopt;
    };
    psp.SetClientSecret(std::string(kSegredo) + c.expira);  // a new secret: authenticate again
    ASSERT_TRUE(psp.epLoc().ConsultarLocation("1")) << c.expira;
    // Holds even for the rows with lifetime 0: the clock stands still, and a token that ends
    // exactly now has not lapsed yet.
    EXPECT_TRUE(psp.Autenticado()) << c.expira;
    EXPECT_NEAR(psp.ValidadeToken(), relogio.Get() + c.validade, 1e-6) << c.expira;
  }
}

// A token answer spelling its member names with escapes is read, and its
// secrets stay out of the log all the same; so do the client's own lines
// (the QR code of a location that echoes the token).
TEST_F(PixItauTest, EscapedSecretNamesAndClientLinesAreMasked) {
  const std::string token = "tok-ESCAPADO-99";
  extra = [&](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target == "/api/jwt")
      return ServerResponse{200, {}, R"({"acc\u0065ss_token":")" + token +
                                         R"(","expires_in":3600,"r\u0065fresh_token":"ref-ESCAPADO"})"};
    if (r.target.find("/loc") != std::string::npos)
      return ServerResponse{201, {}, R"({"id":7,"location":"pix.example/qr/v2/)" + token + R"(","tipoCob":"cob"})"};
    return std::nullopt;
  };
  ASSERT_TRUE(psp.epLoc().CriarLocation("TX1")) << psp.epLoc().Problema.title;
  EXPECT_EQ(hosts_.sandbox->Requests().back().Header("Authorization"), "Bearer " + token);
  EXPECT_FALSE(psp.epLoc().CopiaECola.empty());
  std::string tudo;
  for (const auto& l : log) tudo += l + "\n";
  EXPECT_EQ(tudo.find(token), std::string::npos) << tudo;
  EXPECT_EQ(tudo.find("ref-ESCAPADO"), std::string::npos);
  EXPECT_NE(tudo.find(R"("access_token":"********")"), std::string::npos);
  EXPECT_NE(tudo.find("GerarQRCodeDinamico( pix.example/qr/v2/******** )"), std::string::npos);
}

// The time-out covers a request with its redirects: a chain of slow hops
// within the origin ends when it is used up.
TEST_F(PixItauTest, RedirectChainsShareTheTimeOut) {
  // Each hop takes 300 ms, so 1200 ms are used up after about 4 of them, hence at most 5 requests.
  // If each request had the whole time-out to itself, the query and its 11 redirects would take 12
  // x 300 = 3600 ms, well over the 2400 allowed below.
  loc.TimeOut = 1200;
  ASSERT_TRUE(psp.epLoc().ConsultarLocation("1"));  // the token first, out of the timing
  extra = [](const ServerRequest& r) -> std::optional<ServerResponse> {
    if (r.target.find("/loc") == std::string::npos) return std::nullopt;
    // Adds an "x" to the path each time, so the chain goes through new addresses (2, 2x, 2xx) and
    // does not end by itself.
    ServerResponse resp{302, {{"Location", r.target.substr(0, r.target.find('?')) + "x"}}, ""};
    resp.delayMs = 300;
    return resp;
  };
  const size_t antes = hosts_.sandbox->Requests().size();
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_FALSE(psp.epLoc().ConsultarLocation("2"));
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2400));
  EXPECT_LE(hosts_.sandbox->Requests().size() - antes, 5u);
  EXPECT_NE(psp.epLoc().Problema.status, 302);  // no answer came in time, not the last redirect
}

}  // namespace
}  // namespace orvex::bankslips
