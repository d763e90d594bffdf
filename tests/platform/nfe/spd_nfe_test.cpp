// The kit's registry consultation against a stand-in registry on 127.0.0.1
// that requires a client certificate signed by the test CA.
#include "platform/nfe/spd_nfe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/http_server.h"
#include "tests/support/test_ca.h"

namespace orvex::nfe {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

const char* kRetorno =
    "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma "
    "ocorrencia</xMotivo><infCad><IE>123</IE><CNPJ>12345678000190</CNPJ><cSit>1</cSit></infCad>"
    "</infCons></retConsCad>";

struct NFeKitTest : ::testing::Test {
  orvex::testing::TestCA ca;
  orvex::testing::TestCA::Issued serverCert = ca.IssueServer();
  std::string p12 = ca.IssueClientPkcs12("empresa-01", "Senha.A1");
  HttpServer registry{[](const ServerRequest&) {
                        return ServerResponse{200, {}, "<soap:Envelope><soap:Body>" +
                                                           std::string(kRetorno) + "</soap:Body></soap:Envelope>"};
                      },
                      orvex::testing::TlsOptions{serverCert.certFile, serverCert.keyFile, ca.CertFile()}};
  std::filesystem::path ini = ca.Dir() / "nfeConfig.ini";

  void SetUp() override {
    std::ofstream out(ini);
    out << "; registry addresses\n[ConsultaCadastro]\nsp = " << registry.Url("/ws/cadconsultacadastro4")
        << "\n[Conexao]\nArquivoCA=" << ca.CertFile() << "\nTempoLimite=10\n";
  }
  TspdNFe Kit() {
    TspdNFe kit;
    kit.LoadConfig(ini);
    kit.CNPJ = "98765432000110";
    kit.UF = "PR";
    kit.CaminhoCertificado = p12;
    kit.SenhaCertificado = "Senha.A1";
    return kit;
  }
};

TEST_F(NFeKitTest, AsksTheStatesAddressWithTheCompanysCertificate) {
  TspdNFe kit = Kit();
  EXPECT_EQ(kit.ConsultarCadastro("12.345.678/0001-90", "CNPJ", "sp"), kRetorno);
  auto requests = registry.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/ws/cadconsultacadastro4");
  EXPECT_EQ(requests[0].clientCN, "empresa-01");
  EXPECT_NE(requests[0].body.find("<infCons><xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>12345678000190</CNPJ>"
                                  "</infCons>"),
            std::string::npos)
      << requests[0].body;
}

TEST_F(NFeKitTest, EveryFailureRaises) {
  struct Caso {
    const char* nome;
    std::function<void(TspdNFe&)> prepara;
    std::string uf, tipo;
  };
  const std::vector<Caso> casos = {
      {"no certificate", [](TspdNFe& k) { k.CaminhoCertificado.clear(); }, "SP", "CNPJ"},
      {"wrong certificate password", [](TspdNFe& k) { k.SenhaCertificado = "outra"; }, "SP", "CNPJ"},
      {"state without an address", [](TspdNFe&) {}, "RS", "CNPJ"},
      {"unknown document kind", [](TspdNFe&) {}, "SP", "RG"},
      {"configuration never loaded", [](TspdNFe& k) { k = TspdNFe(); }, "SP", "CNPJ"},
  };
  for (const auto& c : casos) {
    TspdNFe kit = Kit();
    c.prepara(kit);
    try {
      kit.ConsultarCadastro("12345678000190", c.tipo, c.uf);
      ADD_FAILURE() << c.nome << ": answered";
    } catch (const ENFeError& e) {
      EXPECT_EQ(std::string(e.what()).find("Senha.A1"), std::string::npos) << c.nome;
    }
  }
  EXPECT_TRUE(registry.Requests().empty());
  EXPECT_THROW(TspdNFe().LoadConfig(ca.Dir() / "nenhum.ini"), ENFeError);
}

TEST_F(NFeKitTest, AnHttpErrorStatusRaises) {
  HttpServer failing([](const ServerRequest&) { return ServerResponse{500, {}, kRetorno}; },
                     orvex::testing::TlsOptions{serverCert.certFile, serverCert.keyFile, ""});
  std::ofstream(ini) << "[ConsultaCadastro]\nSP=" << failing.Url("/") << "\n[Conexao]\nArquivoCA="
                     << ca.CertFile() << "\n";
  TspdNFe kit = Kit();
  EXPECT_THROW(kit.ConsultarCadastro("12345678000190", "CNPJ", "SP"), ENFeError);
  EXPECT_EQ(failing.Requests().size(), 1u);
}

}  // namespace
}  // namespace orvex::nfe
