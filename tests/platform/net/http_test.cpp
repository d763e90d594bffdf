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
}

}  // namespace
}  // namespace orvex::net
