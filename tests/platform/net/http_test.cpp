#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/http_server.h"
#include "tests/support/kit.h"
#include "tests/support/test_ca.h"

namespace orvex::net {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

TEST(HttpTest, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
  HttpServer server([](const ServerRequest& r) {
    ServerResponse resp;
    resp.status = r.method == "POST" ? 201 : 200;
    resp.headers = {{"X-Echo", r.Header("X-Tag")}, {"Content-Type", "text/plain"}};
    resp.body = r.method + " " + r.target + " " + r.body;
    return resp;
  });
  HttpRequest req{"POST", server.Url("/a/b?c=1"), {{"X-Tag", "t1"}, {"Content-Type", "text/xml"}}, "payload"};
  HttpResponse resp = Send(req);
  EXPECT_EQ(resp.status, 201);
  EXPECT_EQ(resp.body, "POST /a/b?c=1 payload");
  EXPECT_EQ(resp.HeaderValue("x-echo").value_or("?"), "t1");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(server.Requests()[0].Header("Expect"), "");

  HttpResponse put = Send({"PUT", server.Url("/p"), {}, "x"});
  EXPECT_EQ(put.body, "PUT /p x");
  HttpResponse del = Send({"DELETE", server.Url("/d"), {}, ""});
  EXPECT_EQ(del.body, "DELETE /d ");
}

TEST(HttpTest, ProxyOnlyWhenGiven) {
  HttpServer target([](const ServerRequest& r) { return ServerResponse{200, {}, "direct " + r.target}; });
  HttpServer proxy([](const ServerRequest& r) { return ServerResponse{200, {}, "proxied " + r.target}; });
  setenv("http_proxy", proxy.Url().c_str(), 1);
  EXPECT_EQ(Send({"GET", target.Url("/a"), {}, ""}).body, "direct /a");
  unsetenv("http_proxy");
  HttpOptions via;
  via.proxy = proxy.Url();
  EXPECT_EQ(Send({"GET", target.Url("/a"), {}, ""}, via).body, "proxied " + target.Url("/a"));
}

TEST(HttpTest, ErrorStatusesAreAnswersNotFailures) {
  HttpServer server([](const ServerRequest&) { return ServerResponse{500, {}, "boom"}; });
  HttpResponse resp = Send({"GET", server.Url(), {}, ""});
  EXPECT_EQ(resp.status, 500);
  EXPECT_EQ(resp.body, "boom");
}

TEST(HttpTest, BasicAndBearerAuthorization) {
  HttpServer server([](const ServerRequest& r) { return ServerResponse{200, {}, r.Header("Authorization")}; });
  HttpOptions basic;
  basic.basic = BasicAuth{"user", "s3cr:et"};
  EXPECT_EQ(Send({"GET", server.Url(), {}, ""}, basic).body, "Basic dXNlcjpzM2NyOmV0");
  HttpOptions bearer;
  bearer.bearerToken = "abc.def";
  EXPECT_EQ(Send({"GET", server.Url(), {}, ""}, bearer).body, "Bearer abc.def");
}

TEST(HttpTest, HeaderInjectionIsRefused) {
  HttpServer server([](const ServerRequest&) { return ServerResponse{}; });
  EXPECT_THROW(Send({"GET", server.Url(), {{"X-A", "v\r\nX-B: w"}}, ""}), ENetError);
  HttpOptions bearer;
  bearer.bearerToken = "t\r\nX: y";
  EXPECT_THROW(Send({"GET", server.Url(), {}, ""}, bearer), ENetError);
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpTest, RedirectsAreReturnedUnlessThePolicyFollowsThem) {
  HttpServer server([&](const ServerRequest& r) {
    if (r.target == "/old") return ServerResponse{302, {{"Location", "/new"}}, ""};
    return ServerResponse{200, {}, "at " + r.target + " " + r.method};
  });
  HttpResponse plain = Send({"POST", server.Url("/old"), {}, "b"});
  EXPECT_EQ(plain.status, 302);
  EXPECT_EQ(plain.HeaderValue("Location").value_or(""), "/new");

  HttpOptions follow;
  follow.redirect = [&](const HttpRequest& sent, const HttpResponse& answer) -> std::optional<HttpRequest> {
    HttpRequest next = sent;
    next.method = "GET";
    next.body.clear();
    next.url = server.Url(answer.HeaderValue("Location").value_or("/"));
    return next;
  };
  HttpResponse followed = Send({"POST", server.Url("/old"), {}, "b"}, follow);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "at /new GET");
  EXPECT_EQ(followed.url, server.Url("/new"));
}

TEST(HttpTest, EndlessRedirectsStop) {
  HttpServer server([](const ServerRequest&) { return ServerResponse{302, {{"Location", "/"}}, ""}; });
  HttpOptions loop;
  loop.maxRedirects = 3;
  loop.redirect = [](const HttpRequest& sent, const HttpResponse&) { return std::optional<HttpRequest>(sent); };
  EXPECT_THROW(Send({"GET", server.Url(), {}, ""}, loop), ENetError);
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(HttpTest, TimeOutsAndRefusedConnectionsAreNetErrors) {
  HttpServer slow([](const ServerRequest&) {
    ServerResponse r;
    r.delayMs = 2000;
    return r;
  });
  HttpOptions quick;
  quick.timeout = std::chrono::milliseconds(200);
  EXPECT_THROW(Send({"GET", slow.Url(), {}, ""}, quick), ENetError);
  HttpOptions idle;
  idle.readTimeout = std::chrono::seconds(1);
  EXPECT_THROW(Send({"GET", slow.Url(), {}, ""}, idle), ENetError);  // without it the answer comes

  orvex::testing::RefusedPort refused;
  EXPECT_THROW(Send({"GET", refused.Url(), {}, ""}), ENetError);
  EXPECT_THROW(Send({"GET", "file:///etc/passwd", {}, ""}), ENetError);
}

TEST(HttpTest, OversizedAnswersAreRefused) {
  HttpServer server([](const ServerRequest&) { return ServerResponse{200, {}, std::string(5000, 'x')}; });
  HttpOptions small;
  small.maxResponseBytes = 1000;
  EXPECT_THROW(Send({"GET", server.Url(), {}, ""}, small), ENetError);
}

TEST(HttpsTest, ServerCertificateIsVerifiedAgainstTheGivenCA) {
  orvex::testing::TestCA ca;
  auto server = ca.IssueServer();
  HttpServer https([](const ServerRequest& r) { return ServerResponse{200, {}, "tls " + r.target}; },
                   orvex::testing::TlsOptions{server.certFile, server.keyFile, ""});
  HttpOptions trusting;
  trusting.caFile = ca.CertFile();
  EXPECT_EQ(Send({"GET", https.Url("/x"), {}, ""}, trusting).body, "tls /x");

  // Neither the system store nor another CA knows this server.
  EXPECT_THROW(Send({"GET", https.Url("/x"), {}, ""}), ENetError);
  orvex::testing::TestCA other("Other CA");
  HttpOptions wrong;
  wrong.caFile = other.CertFile();
  EXPECT_THROW(Send({"GET", https.Url("/x"), {}, ""}, wrong), ENetError);
  EXPECT_EQ(https.Requests().size(), 1u);
}

TEST(HttpsTest, ClientCertificateWhenTheServerAsksForOne) {
  orvex::testing::TestCA ca;
  auto server = ca.IssueServer();
  auto client = ca.IssueClient("planta-01");
  HttpServer https([](const ServerRequest& r) { return ServerResponse{200, {}, r.clientCN}; },
                   orvex::testing::TlsOptions{server.certFile, server.keyFile, ca.CertFile()});
  HttpOptions withCert;
  withCert.caFile = ca.CertFile();
  EXPECT_THROW(Send({"GET", https.Url(), {}, ""}, withCert), ENetError);
  withCert.clientCert = ClientCertificate{client.certFile, client.keyFile, ""};
  EXPECT_EQ(Send({"GET", https.Url(), {}, ""}, withCert).body, "planta-01");

  // A PKCS#12 bundle opens with its password only; a wrong one is a
  // transport failure whose text does not repeat the password.
  std::string p12 = ca.IssueClientPkcs12("planta-02", "Cofre#12");
  withCert.clientCert = ClientCertificate{p12, "", "Cofre#12", CertificateFormat::Pkcs12};
  EXPECT_EQ(Send({"GET", https.Url(), {}, ""}, withCert).body, "planta-02");
  withCert.clientCert->keyPassword = "errada-99";
  try {
    Send({"GET", https.Url(), {}, ""}, withCert);
    ADD_FAILURE() << "sent with a wrong PKCS#12 password";
  } catch (const ENetError& e) {
    EXPECT_EQ(std::string(e.what()).find("errada-99"), std::string::npos);
  }
}

TEST(HttpsTest, ACertificateForAnotherHostIsRefused) {
  orvex::testing::TestCA ca;
  auto server = ca.IssueServer("outro", "DNS:outro.example");
  HttpServer https([](const ServerRequest&) { return ServerResponse{200, {}, "ok"}; },
                   orvex::testing::TlsOptions{server.certFile, server.keyFile, ""});
  HttpOptions trusting;
  trusting.caFile = ca.CertFile();
  EXPECT_THROW(Send({"GET", https.Url(), {}, ""}, trusting), ENetError);
}

}  // namespace
}  // namespace orvex::net

namespace orvex::net {
namespace {

TEST(HttpTest, PercentEncodingOfQueryValues) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"12.345.678/0001-90", "12.345.678%2F0001-90"},
      {"a b&c=d", "a%20b%26c%3Dd"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"São", "S%C3%A3o"},
      {"", ""}};
  for (const auto& [in, out] : casos) EXPECT_EQ(PercentEncode(in), out) << in;
}

}  // namespace
}  // namespace orvex::net

namespace orvex::net {
namespace {

TEST(HttpTest, UrlsInMessagesLoseUserAndQuery) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://user:s3cr3t@host.example:8443/ws/pedido?token=k1&x=2#frag", "https://host.example:8443/ws/pedido"},
      {"http://user@host/a", "http://host/a"},
      {"http://host/a?senha=1", "http://host/a"},
      {"http://host?senha=1", "http://host"},
      {"http://u:p@host", "http://host"},
      {"http://host/caminho/com@arroba", "http://host/caminho/com@arroba"},  // '@' in the path is no user
      {"host:80/x#k", "host:80/x"},
      {"", ""},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(UrlForMessage(url), shown) << url;
}

// The failures the layer raises show where, never the credentials or keys
// the URL carried.
TEST(HttpTest, FailureMessagesHoldNoSecretOfTheUrl) {
  int port;
  { HttpServer gone([](const ServerRequest&) { return ServerResponse{}; }); port = gone.Port(); }
  HttpServer loop([](const ServerRequest&) { return ServerResponse{302, {{"Location", "/"}}, ""}; });
  HttpOptions follow;
  follow.maxRedirects = 1;
  follow.redirect = [](const HttpRequest& sent, const HttpResponse&) { return std::optional<HttpRequest>(sent); };
  const std::string refused = "http://vendas:s3cr3t@127.0.0.1:" + std::to_string(port) + "/ws?chave=k9";
  const std::string looping = "http://vendas:s3cr3t@127.0.0.1:" + std::to_string(loop.Port()) + "/ws?chave=k9";
  for (const auto& [url, options] : {std::pair{refused, HttpOptions{}}, std::pair{looping, follow}}) {
    try {
      Send({"GET", url, {}, ""}, options);
      ADD_FAILURE() << "no failure";
    } catch (const ENetError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("127.0.0.1"), std::string::npos) << m;
      EXPECT_EQ(m.find("s3cr3t"), std::string::npos) << m;
      EXPECT_EQ(m.find("vendas"), std::string::npos) << m;
      EXPECT_EQ(m.find("k9"), std::string::npos) << m;
    }
  }
}

// An answer cut off inside its header block is no answer, whatever curl
// makes of it; a complete block with an empty body still is one.
TEST(HttpTest, AnswersClosedInsideTheHeaderBlockAreNetErrors) {
  struct Caso {
    const char* bytes;
    bool answer;
  };
  const Caso casos[] = {
      {"HTTP/1.1 200 OK\r\n", false},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Part", false},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", false},
      {"", false},
      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true},
  };
  for (const Caso& c : casos) {
    HttpServer server([&](const ServerRequest&) {
      ServerResponse r;
      r.raw = c.bytes;
      return r;
    });
    if (c.answer) {
      HttpResponse r;
      EXPECT_NO_THROW(r = Send({"GET", server.Url(), {}, ""})) << c.bytes;
      EXPECT_EQ(r.status, 200);
    } else {
      EXPECT_THROW(Send({"GET", server.Url(), {}, ""}), ENetError) << c.bytes;
    }
  }
}

// The time-out bounds the whole operation: a chain of slow redirects ends
// when it runs out, not after each hop's own time-out.
TEST(HttpTest, RedirectChainsShareOneDeadline) {
  HttpServer server([](const ServerRequest& r) {
    ServerResponse resp{302, {{"Location", r.target + "x"}}, ""};
    resp.delayMs = 250;
    return resp;
  });
  HttpOptions follow;
  follow.timeout = std::chrono::milliseconds(900);
  follow.maxRedirects = 10;
  follow.redirect = [&](const HttpRequest& sent, const HttpResponse& answer) -> std::optional<HttpRequest> {
    HttpRequest next = sent;
    next.url = server.Url(answer.HeaderValue("Location").value_or("/"));
    return next;
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(Send({"GET", server.Url("/"), {}, ""}, follow), ENetError);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1800));
  EXPECT_LE(server.Requests().size(), 5u);
}

}  // namespace
}  // namespace orvex::net
