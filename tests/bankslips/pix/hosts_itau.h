#pragma once
// The bank's three hosts stood in for on 127.0.0.1 over TLS with a CA made
// at test time: the production API refuses a handshake without a client
// certificate of that CA; the token and certificate service and the sandbox
// check one when shown and record it.
#include <memory>
#include <vector>

#include "tests/support/http_server.h"
#include "tests/support/test_ca.h"

namespace orvex::bankslips {

struct HostsItau {
  std::unique_ptr<orvex::testing::HttpServer> producao, sts, sandbox;

  void Abrir(orvex::testing::TestCA& ca, const orvex::testing::TestCA::Issued& servidor,
             const orvex::testing::HttpServer::Handler& handler) {
    using orvex::testing::HttpServer;
    using orvex::testing::TlsOptions;
    producao = std::make_unique<HttpServer>(handler, TlsOptions{servidor.certFile, servidor.keyFile, ca.CertFile()});
    sts = std::make_unique<HttpServer>(handler, TlsOptions{servidor.certFile, servidor.keyFile, ca.CertFile(), true});
    sandbox = std::make_unique<HttpServer>(handler, TlsOptions{servidor.certFile, servidor.keyFile, ca.CertFile(), true});
  }

  // Every request the three saw, host by host.
  std::vector<orvex::testing::ServerRequest> Todos() const {
    std::vector<orvex::testing::ServerRequest> out;
    for (const auto* s : {producao.get(), sts.get(), sandbox.get()})
      for (const auto& r : s->Requests()) out.push_back(r);
    return out;
  }
};

}  // namespace orvex::bankslips
