// Client TLS material from memory, proxy credentials, the status text and
// decoded answers.
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/net/http.h"
#include "tests/platform/net/compacta.h"
#include "tests/support/http_server.h"
#include "tests/support/kit.h"
#include "tests/support/test_ca.h"

namespace orvex::net {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;
using orvex::testing::Comprime;
using orvex::testing::LeArquivo;

std::string PemToDer(const std::string& pem, bool key) {
  BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  unsigned char* der = nullptr;
  int n = 0;
  if (key) {
    EVP_PKEY* k = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    n = i2d_PrivateKey(k, &der);
    EVP_PKEY_free(k);
  } else {
    X509* c = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
    n = i2d_X509(c, &der);
    X509_free(c);
  }
  BIO_free(in);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(n > 0 ? n : 0));
  OPENSSL_free(der);
  return out;
}

// The text the fixture linhas.Z holds, written by a compress(1) writer
// outside the repository and checked with gzip -d; it is long enough for
// the codes to grow from 9 to 12 bits.
std::string FixtureLines() {
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += "Linha " + std::to_string(i) + " do pedido " + std::to_string((i * 7919) % 1000) + ", cliente " +
            std::to_string((i * 104729) % 97) + "\n";
  return text;
}

// linhas_clear.Z holds the same text with a table reset (CLEAR) every 700
// codes, by the same writer.
std::string CompressFixture(const std::string& name = "linhas.Z") {
  const char* src = std::getenv("ORVEX_SOURCE_DIR");
  return LeArquivo(std::string(src ? src : ".") + "/tests/platform/net/dados/" + name);
}

TEST(HttpMaterialTest, ClientCertificateAndKeyFromMemoryInPemDerOrPkcs12) {
  orvex::testing::TestCA ca;
  auto server = ca.IssueServer();
  auto client = ca.IssueClient("planta-mem");
  HttpServer https([](const ServerRequest& r) { return ServerResponse{200, {}, r.clientCN}; },
                   orvex::testing::TlsOptions{server.certFile, server.keyFile, ca.CertFile()});
  const std::string certPem = LeArquivo(client.certFile), keyPem = LeArquivo(client.keyFile);
  ASSERT_NE(certPem.find("-----BEGIN"), std::string::npos);

  struct Caso {
    const char* nome;
    ClientCertificate material;
  };
  std::string p12 = LeArquivo(ca.IssueClientPkcs12("planta-p12", "Cofre#12"));
  const Caso casos[] = {
      {"PEM", {"", "", "", CertificateFormat::Pem, certPem, keyPem}},
      {"DER", {"", "", "", CertificateFormat::Pem, PemToDer(certPem, false), PemToDer(keyPem, true)}},
      {"certificado DER, chave em arquivo", {"", client.keyFile, "", CertificateFormat::Pem, PemToDer(certPem, false), ""}},
      {"PKCS#12", {"", "", "Cofre#12", CertificateFormat::Pkcs12, p12, ""}},
  };
  for (const auto& c : casos) {
    HttpOptions o;
    o.caFile = ca.CertFile();
    o.clientCert = c.material;
    EXPECT_EQ(Send({"GET", https.Url(), {}, ""}, o).body,
              c.material.format == CertificateFormat::Pkcs12 ? "planta-p12" : "planta-mem")
        << c.nome;
  }
  HttpOptions wrong;
  wrong.caFile = ca.CertFile();
  wrong.clientCert = ClientCertificate{"", "", "errada", CertificateFormat::Pkcs12, p12, ""};
  EXPECT_THROW(Send({"GET", https.Url(), {}, ""}, wrong), ENetError);
}

TEST(HttpMaterialTest, ProxyCredentialsGoToTheProxyOnly) {
  HttpServer proxy([](const ServerRequest& r) {
    return ServerResponse{200, {}, r.Header("Proxy-Authorization") + "|" + r.Header("Authorization")};
  });
  HttpOptions via;
  via.proxy = proxy.Url();
  via.proxyUser = "vendas";
  via.proxyPassword = "s3:cr";
  EXPECT_EQ(Send({"GET", "http://pix.example/loc", {}, ""}, via).body, "Basic dmVuZGFzOnMzOmNy|");
  via.proxyUser.clear();
  EXPECT_EQ(Send({"GET", "http://pix.example/loc", {}, ""}, via).body, "|");
}

TEST(HttpMaterialTest, StatusTextOfTheAnswer) {
  HttpServer server([](const ServerRequest& r) {
    ServerResponse resp{r.target == "/x" ? 404 : 422, {}, ""};
    if (r.target != "/x") resp.reason = "Unprocessable Entity";
    return resp;
  });
  HttpResponse a = Send({"GET", server.Url("/x"), {}, ""});
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.reason, "Not Found");
  EXPECT_EQ(Send({"GET", server.Url("/y"), {}, ""}).reason, "Unprocessable Entity");
}

TEST(HttpMaterialTest, ContentCodingsAreDecoded) {
  const std::string json = R"({"tipoCob":"cob","location":"pix.example/qr/v2/1234"})";
  const std::string lines = FixtureLines();
  const std::string z = CompressFixture();
  ASSERT_GT(z.size(), 100u);
  struct Caso {
    const char* coding;
    std::string body, expected;
  };
  const Caso casos[] = {
      {"gzip", Comprime(json, 15 + 16), json},
      {"x-gzip", Comprime(lines, 15 + 16), lines},
      {"deflate", Comprime(json, 15), json},
      {"deflate", Comprime(json, -15), json},  // the bare stream some servers send
      {"compress", z, lines},
      {"x-compress", z, lines},
      {"compress", CompressFixture("linhas_clear.Z"), lines},
      {"Deflate, GZIP", Comprime(Comprime(json, 15), 15 + 16), json},
      {"identity", json, json},
  };
  for (const auto& c : casos) {
    std::optional<std::string> out = DecodeContent(c.coding, c.body, 1 << 20);
    ASSERT_TRUE(out) << c.coding;
    EXPECT_EQ(*out, c.expected) << c.coding;
  }
  EXPECT_FALSE(DecodeContent("br", json, 1 << 20));
}

TEST(HttpMaterialTest, BadOrOversizedEncodedBodiesAreRefused) {
  const std::string big(200000, 'x');
  const std::string gz = Comprime(big, 15 + 16);
  ASSERT_LT(gz.size(), 1000u);
  EXPECT_THROW(DecodeContent("gzip", gz, 100000), ENetError);  // small on the wire, large decoded
  EXPECT_EQ(DecodeContent("gzip", gz, 200000).value_or("").size(), 200000u);
  EXPECT_THROW(DecodeContent("compress", CompressFixture(), 1000), ENetError);

  std::string cut = gz.substr(0, gz.size() / 2);
  std::string bad = "\x1f\x8b garbage";
  std::string zbad = CompressFixture();
  zbad[1] = 'x';
  for (const auto& [coding, body] : {std::pair<std::string, std::string>{"gzip", cut}, {"gzip", bad},
                                     {"deflate", "not deflate"}, {"compress", zbad}, {"compress", "\x1f\x9d"}})
    EXPECT_THROW(DecodeContent(coding, body, 1 << 20), ENetError) << coding;
}

// A compress(1) stream whose widest codes are 9 bits: once its table is full
// the codes stay 9 bits wide (they used to grow to 10 and index past the
// table).
TEST(HttpMaterialTest, ACompressStreamOfNineBitCodesKeepsItsWidthWhenTheTableFills) {
  std::string z = "\x1f\x9d\x89";  // block mode, at most 9 bits
  uint32_t acc = 0;
  int bits = 0;
  // 300 literal 'a' codes: the 255 entries they add fill the table at 512.
  for (int i = 0; i < 300; ++i) {
    acc |= static_cast<uint32_t>('a') << bits;
    bits += 9;
    while (bits >= 8) {
      z += static_cast<char>(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) z += static_cast<char>(acc & 0xFF);
  EXPECT_EQ(DecodeContent("compress", z, 1 << 20).value_or(""), std::string(300, 'a'));
}

TEST(HttpMaterialTest, AnswersAreDecodedOnlyWhenAskedAndTheCapAppliesToTheDecodedBody) {
  const std::string text(50000, 'a');
  HttpServer server([&](const ServerRequest&) {
    return ServerResponse{200, {{"Content-Encoding", "gzip"}}, Comprime(text, 15 + 16)};
  });
  HttpResponse raw = Send({"GET", server.Url(), {}, ""});
  EXPECT_NE(raw.body, text);
  EXPECT_EQ(raw.HeaderValue("Content-Encoding").value_or(""), "gzip");

  HttpOptions decode;
  decode.decodeContent = true;
  HttpResponse decoded = Send({"GET", server.Url(), {{"Accept-Encoding", "gzip"}}, ""}, decode);
  EXPECT_EQ(decoded.body, text);
  EXPECT_EQ(server.Requests().back().Header("Accept-Encoding"), "gzip");
  decode.maxResponseBytes = 10000;
  EXPECT_THROW(Send({"GET", server.Url(), {}, ""}, decode), ENetError);
}

}  // namespace
}  // namespace orvex::net

namespace orvex::net {
namespace {

TEST(HttpMaterialTest, SameOriginComparesSchemeHostAndPort) {
  struct Caso {
    const char *a, *b;
    bool same;
  };
  const Caso casos[] = {
      {"https://pix.example/loc/1", "https://PIX.example:443/loc/2?x=1", true},
      {"http://pix.example/a", "http://pix.example:80", true},
      {"https://pix.example/a", "http://pix.example/a", false},
      {"https://pix.example:8443/a", "https://pix.example/a", false},
      {"https://pix.example/a", "https://outro.example/a", false},
      {"https://user:x@pix.example/a", "https://pix.example/b", true},
      {"https://pix.example/a", "ftp://pix.example/a", false},
      {"https://pix.example/a", "www.pix.example/a", false},
      {"https://[::1]:8443/a", "https://[::1]:8443/b", true},
      {"https://[::1]/a", "https://[::1]:8443/b", false},
  };
  for (const auto& c : casos) EXPECT_EQ(SameOrigin(c.a, c.b), c.same) << c.a << " ~ " << c.b;
}

}  // namespace
}  // namespace orvex::net
