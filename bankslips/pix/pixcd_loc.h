#pragma once
// The bank-slip component's own PIX client for payment locations: the client
// component (receiver, environment, time-out, proxy, log, BR Codes), the base
// of every payment-service provider with its request pipeline, and the
// location endpoint "/loc".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bankslips/pix/pix_tipos.h"
#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/net/http.h"
#include "platform/ui/component.h"

namespace orvex::bankslips {

class TPixCDPSP;

enum class TPkPixCDAmbienteLoc { ambTeste = 0, ambProducao = 1, ambPreProducao = 2 };
using enum TPkPixCDAmbienteLoc;

using TPkGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

class TPixCDLoc : public ui::TComponent {
public:
  explicit TPixCDLoc(ui::TComponent* AOwner = nullptr);
  ~TPixCDLoc() override;
  std::string ClassName() const override { return "TPixCDLoc"; }

  TPkPixRecebedor& Recebedor() { return recebedor_; }
  void SetRecebedor(const TPkPixRecebedor& v) { recebedor_.Assign(v); }
  TPkPixDadosAutomacao& DadosAutomacao() { return dadosAutomacao_; }
  void SetDadosAutomacao(const TPkPixDadosAutomacao& v) { dadosAutomacao_.Assign(v); }
  TPkHttpProxy& Proxy() { return proxy_; }
  void SetProxy(const TPkHttpProxy& v) { proxy_.Assign(v); }

  int TimeOut = 90000;  // milliseconds; 0 keeps the HTTP client's own
  TPkPixCDAmbienteLoc Ambiente = ambTeste;
  std::string ArqLOG;
  uint8_t NivelLog = 1;
  TPkGravarLog QuandoGravarLog;

  TPixCDPSP* PSP() const { return psp_; }
  void SetPSP(TPixCDPSP* psp);

  // The handler sees every line it is given; the file gets it when not
  // handled and NivelLog reaches aNivelLog.
  void RegistrarLog(const std::string& ALinha, int aNivelLog = 1);

  std::string GerarQRCodeEstatico(Currency Valor, const std::string& infoAdicional = "",
                                  const std::string& TxId = "");
  std::string GerarQRCodeEstatico(const std::string& ChavePix, Currency Valor,
                                  const std::string& infoAdicional = "", const std::string& TxId = "");
  std::string GerarQRCodeDinamico(const std::string& Location, const std::string& TxID = "",
                                  Currency Valor = Currency());

private:
  friend class TPixCDPSP;
  // Writes the line when NivelLog reaches `nivel`; callers decide by level.
  void Log(const std::string& linha, int nivel);
  template <class E>
  [[noreturn]] void Levantar(const E& e) {
    Log(e.ClassName() + ": " + e.what(), 1);
    throw e;
  }
  void PSPDestruido(TPixCDPSP* psp);

  TPkPixRecebedor recebedor_;
  TPkPixDadosAutomacao dadosAutomacao_;
  TPkHttpProxy proxy_;
  TPixCDPSP* psp_ = nullptr;
  std::string nomePSP_;  // the linked provider's log name, kept for its destruction
};

// A secret held scrambled under a key made anew each time a new value is set.
class TPkSegredo {
public:
  // Answers whether the value changed (an equal value changes nothing).
  bool Set(const std::string& valor);
  std::string Get() const;
  const std::string& Embaralhado() const { return dados_; }

private:
  std::string chave_, dados_;
};

// The name=value lines of a URL query.
class TPkQueryParams {
public:
  std::vector<std::pair<std::string, std::string>> Itens;
  void Add(const std::string& nome, const std::string& valor) { Itens.emplace_back(nome, valor); }
  void Clear() { Itens.clear(); }
  int Count() const { return static_cast<int>(Itens.size()); }
  std::string AsURL() const;
  void SetAsURL(const std::string& texto);
};

// The HTTP client a provider sends with: request header lines, body and
// content type, proxy, time-out and TLS material, and the last answer.
class TPkHttp {
public:
  std::vector<std::string> Headers;  // "Name: value" lines, sent as given
  std::string Body, MimeType;
  std::string UserName, Password;
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  int TimeOut = 0;  // milliseconds; 0: the layer's own
  std::string ArquivoCA;
  std::optional<net::ClientCertificate> Certificado;

  int ResultCode = 0;
  std::string ResultString, SocketError;
  std::vector<net::Header> RespHeaders;
  std::string RespBody;

  // One send, no redirect followed. False when no answer came (the error
  // text in SocketError and ResultString).
  bool HTTPMethod(const std::string& metodo, const std::string& url);
  void Clear();  // request and answer; proxy, time-out and CA stay
  std::optional<std::string> RespHeader(const std::string& nome) const;
};

class TPkPixEndPoint {
public:
  TPkPixEndPoint(TPixCDPSP* provedor, const std::string& endPoint);
  virtual ~TPkPixEndPoint() = default;
  TPkPIXProblema Problema;
  const std::string& EndPoint() const { return endPoint_; }
  virtual void Clear() { Problema.Clear(); }

protected:
  // Sends `metodo` to the endpoint's path (path parameters and body already
  // set). On the expected code the answer goes to `ler` (as sent, else read
  // as CP1252); any other code, or a success answer `ler` refuses, fills
  // Problema and answers False.
  bool Acessar(const std::string& metodo, int esperado, const std::function<void(const std::string&)>& ler);

  TPixCDPSP* psp_;
  std::string endPoint_;
};

class TPkPixEndPointLoc : public TPkPixEndPoint {
public:
  explicit TPkPixEndPointLoc(TPixCDPSP* provedor);
  TPkPIXLocation LocSolicitada;
  TPkPIXLocationCompleta LocCompleta;
  std::string CopiaECola;
  void Clear() override;
  bool CriarLocation(const std::string& TxId = "");
  bool ConsultarLocation(const std::string& idLocation);

private:
  bool AcessarLoc(const std::string& metodo, int esperado);
};

enum class TPkPSPScope {
  scCobWrite, scCobRead, scCobVWrite, scCobVRead, scLoteCobVWrite, scLoteCobVRead,
  scPixWrite, scPixRead, scWebhookWrite, scWebhookRead, scPayloadLocationWrite, scPayloadLocationRead
};
enum class TPkPIXAPIVersion { ver262 };

using TPkQuandoTransmitirHttp = std::function<void(std::string& AURL, std::string& AMethod,
                                                   std::vector<std::string>& ReqHeaders, std::string& ReqBody)>;
using TPkQuandoReceberRespostaHttp =
    std::function<void(const std::string& AURL, const std::string& AMethod, const std::vector<net::Header>& RespHeaders,
                       int& AResultCode, std::string& RespostaHttp)>;
using TPkOnAntesAutenticar = std::function<void(std::string& aToken, TDateTime& aValidadeToken)>;
using TPkOnDepoisAutenticar = std::function<void(const std::string& aToken, TDateTime aValidadeToken)>;
using TPkQuandoAcessarEndPoint =
    std::function<void(const std::string& AEndPoint, std::string& AURL, std::string& AMethod)>;
using TPkQuandoReceberRespostaEndPoint = std::function<void(const std::string& AEndPoint, const std::string& URL,
                                                            const std::string& AMethod, int& AResultCode,
                                                            std::string& RespostaHttp)>;

class TPixCDPSP : public ui::TComponent {
public:
  explicit TPixCDPSP(ui::TComponent* AOwner = nullptr);
  ~TPixCDPSP() override;
  std::string ClassName() const override { return "TPixCDPSP"; }

  TPixCDLoc* PkPixCD() const { return pkPixCD_; }
  void SetPkPixCD(TPixCDLoc* cliente);
  const std::string& ChavePIX() const { return chavePIX_; }
  TPkPIXTipoChave TipoChave() const { return tipoChave_; }
  void SetChavePIX(const std::string& chave);
  std::vector<TPkPSPScope> Scopes{TPkPSPScope::scCobWrite, TPkPSPScope::scCobRead, TPkPSPScope::scPixWrite,
                                  TPkPSPScope::scPixRead};
  TPkQuandoTransmitirHttp QuandoTransmitirHttp;
  TPkQuandoReceberRespostaHttp QuandoReceberRespostaHttp;
  TPkOnAntesAutenticar OnAntesAutenticar;
  TPkOnDepoisAutenticar OnDepoisAutenticar;
  // CA file that verifies the PSP's servers; empty: the system store.
  std::string ArquivoCA;

  bool Autenticado() const { return autenticado_; }
  TDateTime ValidadeToken() const { return validadeToken_; }
  TPkPixEndPointLoc& epLoc() { return *epLoc_; }
  TPkHttp& Http() { return http_; }
  bool IsBacen() const { return true; }
  TPkPIXAPIVersion APIVersion = TPkPIXAPIVersion::ver262;

  // The request pipeline (used by the endpoint and by subclasses).
  virtual std::string ObterURLAmbiente(TPkPixCDAmbienteLoc ambiente);
  virtual void ConfigurarHTTP();
  virtual void ConfigurarProxy();
  virtual void ConfigurarTimeOut();
  virtual void ConfigurarHeaders(const std::string& Method, const std::string& AURL);
  virtual void ConfigurarAutenticacao(const std::string& Method, const std::string& EndPoint);
  virtual void ConfigurarPathParameters(const std::string& /*Method*/, const std::string& /*EndPoint*/) {}
  virtual void ConfigurarQueryParameters(const std::string& /*Method*/, const std::string& /*EndPoint*/) {}
  virtual void ConfigurarBody(const std::string& /*Method*/, const std::string& /*EndPoint*/, std::string& /*ABody*/) {}
  virtual void LimparHTTP();
  virtual void PrepararHTTP();
  virtual bool AcessarEndPoint(const std::string& Method, const std::string& EndPoint, int& ResultCode,
                               std::string& RespostaHttp);
  virtual std::string CalcularURLEndPoint(const std::string& Method, const std::string& EndPoint);
  virtual std::string CalcularEndPointPath(const std::string& Method, const std::string& EndPoint);
  virtual std::string ScopeToString(TPkPSPScope scope);
  virtual bool TransmitirHttp(const std::string& Method, const std::string& AURL, int& ResultCode,
                              std::string& RespostaHttp);
  virtual void TratarRetornoComErro(int ResultCode, const std::string& RespostaHttp, TPkPIXProblema& Problema);
  virtual void AtribuirErroHTTPProblema(TPkPIXProblema& Problema);
  virtual void Clear();
  virtual void Autenticar();
  virtual void VerificarValidadeToken();
  virtual void RenovarToken();
  virtual void VerificarAutenticacao();

  std::vector<std::string> URLPathParams;
  TPkQueryParams URLQueryParams;

  // Writes `linha` to the client's log when its NivelLog reaches `nivel`,
  // secrets masked.
  void RegistrarLog(const std::string& linha, int nivel = 1);
  // Header lines and bodies as the log may show them.
  static std::string MascararSegredos(const std::string& texto);

protected:
  template <class E>
  [[noreturn]] void Levantar(const E& e) {
    RegistrarLog(e.ClassName() + ": " + e.what(), 1);
    throw e;
  }
  void VerificarPkPixCD();  // a client must be linked
  TPkPixCDAmbienteLoc AmbienteCliente() const;
  void DefinirToken(const std::string& token, TDateTime validade, const std::string& refresh = "");
  void MarcarNaoAutenticado() { autenticado_ = false; }
  void MarcarAutenticado() { autenticado_ = true; }
  // Logs the TLS material in use (level 4); the base sends none.
  virtual void RegistrarMaterialTLS() {}

  TPkSegredo clientID_, clientSecret_;
  std::string token_, refreshToken_;
  TPkQuandoAcessarEndPoint quandoAcessarEndPoint_;
  TPkQuandoReceberRespostaEndPoint quandoReceberRespostaEndPoint_;

private:
  friend class TPixCDLoc;
  TPixCDLoc* pkPixCD_ = nullptr;
  std::string chavePIX_;
  TPkPIXTipoChave tipoChave_ = TPkPIXTipoChave::tchNenhuma;
  bool autenticado_ = false;
  TDateTime validadeToken_ = 0;
  TPkHttp http_;
  std::unique_ptr<TPkPixEndPointLoc> epLoc_;
};

// A provider with client credentials and a TLS client certificate.
class TPkPSPCertificate : public TPixCDPSP {
public:
  explicit TPkPSPCertificate(ui::TComponent* AOwner = nullptr) : TPixCDPSP(AOwner) {}
  std::string ClassName() const override { return "TPkPSPCertificate"; }

  std::string ClientID() const { return clientID_.Get(); }
  void SetClientID(const std::string& v);
  std::string ClientSecret() const { return clientSecret_.Get(); }
  void SetClientSecret(const std::string& v);
  const TPkSegredo& ClientSecretGuardado() const { return clientSecret_; }

  const std::string& ArquivoCertificado() const { return arqCertificado_; }
  const std::string& ArquivoChavePrivada() const { return arqChave_; }
  const std::string& ArquivoPFX() const { return arqPFX_; }
  const std::string& Certificado() const { return certificado_; }
  const std::string& ChavePrivada() const { return chave_; }
  const std::string& PFX() const { return pfx_; }
  void SetArquivoCertificado(const std::string& v);
  void SetArquivoChavePrivada(const std::string& v);
  void SetArquivoPFX(const std::string& v);
  void SetCertificado(const std::string& v);
  void SetChavePrivada(const std::string& v);
  void SetPFX(const std::string& v);
  std::string SenhaPFX() const { return senhaPFX_.Get(); }
  void SetSenhaPFX(const std::string& v) { senhaPFX_.Set(v); }

  void ConfigurarHeaders(const std::string& Method, const std::string& AURL) override;

  virtual bool UsarPFX(const std::string& Method, const std::string& AURL);
  virtual bool UsarCertificado(const std::string& Method, const std::string& AURL);
  virtual bool UsarChavePrivada(const std::string& Method, const std::string& AURL);

protected:
  void RegistrarMaterialTLS() override;

private:
  std::string arqCertificado_, arqChave_, arqPFX_;
  std::string certificado_, chave_, pfx_;
  TPkSegredo senhaPFX_;
};

// PEM content ("BEGIN" ... "END") of a certificate or key as DER; any other
// content unchanged.
std::string ConverterPEMParaDER(const std::string& conteudo);

}  // namespace orvex::bankslips
