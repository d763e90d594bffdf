#pragma once
// Itaú (bank 341) as the location client's payment-service provider: the
// base URL of each environment, the client-credentials token over TLS with
// the client certificate, the bank's headers, and the request and renewal
// of the client certificate from a signing request made here.
#include <functional>
#include <string>

#include "bankslips/pix/openssl_utils.h"
#include "bankslips/pix/pixcd_loc.h"

namespace orvex::bankslips {

using TPkQuandoNecessitarCredencial =
    std::function<void(TPkOpenSSLCredential TipoCredencial, std::string& Resposta)>;

// The installation's host names of the bank (scheme and host, no path: the
// receipts API and the token and certificate service in production, the
// developer portal for the sandbox) and the CA file that verifies them.
// Every new Itaú provider starts with these; the PIX routines make their own
// providers for each call.
struct TPixItauInstalacao {
  std::string HostAPIProducao = "https://secure.api.itau";
  std::string HostSTSProducao = "https://sts.itau.com.br";
  std::string HostSandbox = "https://devportal.itau.com.br";
  std::string ArquivoCA;
};
TPixItauInstalacao& InstalacaoPixItau();

class TPixCDPSPItau : public TPkPSPCertificate {
public:
  explicit TPixCDPSPItau(ui::TComponent* AOwner = nullptr);
  std::string ClassName() const override { return "TPixCDPSPItau"; }

  TPkQuandoNecessitarCredencial QuandoNecessitarCredenciais;
  std::string xCorrelationID;
  std::string SandboxStatusCode;
  // From the installation's settings (above).
  std::string HostAPIProducao, HostSTSProducao, HostSandbox;

  std::string ObterURLAmbiente(TPkPixCDAmbienteLoc ambiente) override;
  void ConfigurarHeaders(const std::string& Method, const std::string& AURL) override;
  void ConfigurarQueryParameters(const std::string& Method, const std::string& EndPoint) override;
  void Autenticar() override;
  bool UsarCertificado(const std::string& Method, const std::string& AURL) override;
  bool UsarChavePrivada(const std::string& Method, const std::string& AURL) override;

  std::string SolicitarCertificado(const std::string& TokenTemporario);
  std::string RenovarCertificado();
  std::string GerarCertificadoCSR();

  // The token service's URL of the current environment.
  std::string URLToken();

private:
  bool Producao() const { return AmbienteCliente() == ambProducao; }
  std::string URLCertificado(const char* producao, const char* sandbox);
  std::string EnviarCSR(const std::string& url, const std::string& csr);
  TPkOpenSSLUtils openSSL_;
};

// A new GUID in its braced text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string NovoGUID();

}  // namespace orvex::bankslips
