#pragma once
// A stand-in Itaú PSP for the charge routines and the slip's PIX operations:
// three hosts on 127.0.0.1 over TLS with a CA made at test time (the
// production API refuses a handshake without a client certificate), the
// token, "/loc", "/cob" and "/cobv", the requests recorded as they came.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bankslips/pix/pixcd_psp_itau.h"
#include "bankslips/pix/upixlocation.h"
#include "tests/bankslips/pix/hosts_itau.h"
#include "tests/bankslips/pix/leitor_brcode.h"
#include "tests/support/http_server.h"
#include "tests/support/test_ca.h"

namespace orvex::bankslips {

using nlohmann::json;
using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

inline const std::string kApiSandbox = "/sandboxapi/pix_recebimentos_ext_v2/v2";
inline const std::string kApiProducao = "/pix_recebimentos/v2";
inline const std::regex kTxId("[0-9A-F]{32}");

class PixCobrancaPSP : public ::testing::Test {
protected:
  PixCobrancaPSP() {
    server_ = ca_.IssueServer();
    client_ = ca_.IssueClient("cliente-itau");
    hosts_.Abrir(ca_, server_, [this](const ServerRequest& r) { return Responde(r); });
    instalacao_ = InstalacaoPixItau();
    InstalacaoPixItau() = {hosts_.producao->Url(""), hosts_.sts->Url(""), hosts_.sandbox->Url(""), ca_.CertFile()};

    config.ChavePIX = "pix@frigorifico.com.br";
    config.RecebedorNome = "Frigorífico Serra";
    config.RecebedorCEP = "80010-000";
    config.RecebedorCidade = "Curitiba";
    config.RecebedorUF = "PR";
    config.Ambiente = 0;
    config.CodigoBanco = 341;
    config.ClientID = "cliente-123";
    config.ClientSecret = "segredo-77";
    config.ArqChavePrivada = client_.keyFile;
    config.ArqCertificado = client_.certFile;
  }
  ~PixCobrancaPSP() override { InstalacaoPixItau() = instalacao_; }

  // The charges the stand-in knows, by transaction id, as GET answers them.
  std::map<std::string, std::string> cobs;
  // The copy-and-paste text a created charge carries (empty: none).
  std::string copiaECola;
  // A test's own answer, before the stand-in's.
  std::function<std::optional<ServerResponse>(const ServerRequest&)> extra;

  // Every request the three hosts saw, and those to the API's paths only.
  std::vector<ServerRequest> Todos() const { return hosts_.Todos(); }
  std::vector<ServerRequest> Api() const {
    std::vector<ServerRequest> out;
    for (const auto& r : Todos())
      if (r.target.rfind("/api/jwt", 0) != 0 && r.target.rfind("/as/token", 0) != 0) out.push_back(r);
    return out;
  }

  // A dynamic BR Code of the fixture's receiver for `location`.
  static void ConfereQrDinamico(const std::string& qr, const std::string& location) {
    leitor::ConfereCRC(qr);
    auto f = leitor::LeCampos(qr);
    EXPECT_EQ(f["01"], "12") << qr;
    EXPECT_EQ(leitor::LeCampos(f["26"])["00"], "br.gov.bcb.pix");
    EXPECT_EQ(leitor::LeCampos(f["26"])["25"], location) << qr;
    EXPECT_EQ(f["59"], "Frigorifico Serra");
    EXPECT_EQ(f["60"], "Curitiba");
    EXPECT_EQ(f["61"], "80010000");
    EXPECT_EQ(f.count("54"), 0u);  // no amount
    // A dynamic code's id travels in the location's payload.
    EXPECT_EQ(leitor::LeCampos(f["62"])["05"], "***");
  }

  TConfiguracaoPix config;
  orvex::testing::TestCA ca_;
  orvex::testing::TestCA::Issued server_, client_;
  std::mutex mutex_;
  TPixItauInstalacao instalacao_;
  // Last, so that they stop first: their handler reads the members above.
  HostsItau hosts_;

private:
  ServerResponse Responde(const ServerRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (extra) {
      std::optional<ServerResponse> e = extra(r);
      if (e) return *e;
    }
    std::string path = r.target.substr(0, r.target.find('?'));
    if (path == "/as/token.oauth2" || path == "/api/jwt")
      return {200, {}, R"({"access_token":"tok-1","expires_in":3600})"};
    for (const std::string& base : {kApiSandbox, kApiProducao})
      if (path.rfind(base, 0) == 0) path = path.substr(base.size());
    const std::string id = path.substr(path.rfind('/') + 1);
    if (path == "/loc" && r.method == "POST")
      return {201, {}, R"({"id":123,"location":"pix.example/qr/v2/loc123","tipoCob":"cob"})"};
    if (path.rfind("/loc/", 0) == 0 && r.method == "GET")
      return {200, {}, json{{"id", std::stoll(id)}, {"location", "pix.example/qr/v2/loc" + id}, {"tipoCob", "cob"},
                            {"txid", "TXLOC" + id}}.dump()};
    if (path.rfind("/cob/", 0) == 0 && r.method == "PUT") {
      json pedido = json::parse(r.body);
      json cob = {{"calendario", {{"criacao", "2026-12-16T10:00:00.000Z"}, {"expiracao", pedido["calendario"]["expiracao"]}}},
                  {"txid", id}, {"revisao", 0},
                  {"loc", {{"id", 77}, {"location", "pix.example/qr/v2/cob" + id}, {"tipoCob", "cob"}}},
                  {"location", "pix.example/qr/v2/cob" + id}, {"status", "ATIVA"}, {"valor", pedido["valor"]},
                  {"chave", pedido["chave"]}, {"pixCopiaECola", copiaECola}};
      return {201, {}, cob.dump()};
    }
    if (path.rfind("/cob/", 0) == 0 && r.method == "GET") {
      auto it = cobs.find(id);
      if (it != cobs.end()) return {200, {}, it->second};
      return {404, {}, R"({"title":"Cobrança não encontrada","status":404,"detail":"txid desconhecido"})"};
    }
    if (path.rfind("/cobv/", 0) == 0 && r.method == "PUT") {
      json pedido = json::parse(r.body);
      json cobv = {{"calendario", pedido["calendario"]}, {"txid", id}, {"revisao", 0},
                   {"loc", {{"id", 88}, {"location", "pix.example/qr/v2/cobv" + id}, {"tipoCob", "cobv"}}},
                   {"status", "ATIVA"}, {"valor", pedido["valor"]}, {"chave", pedido["chave"]},
                   {"pixCopiaECola", copiaECola}};
      return {201, {}, cobv.dump()};
    }
    if (path.rfind("/cobv/", 0) == 0 && r.method == "PATCH")
      return {200, {}, json{{"txid", id}, {"revisao", 1}, {"status", "REMOVIDA_PELO_USUARIO_RECEBEDOR"}}.dump()};
    return {404, {}, ""};
  }

};

}  // namespace orvex::bankslips
