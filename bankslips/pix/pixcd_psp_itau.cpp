/*
 * Talks to the bank as a payment provider: it builds the URLs of each environment, obtains the
 * access token, adds the bank's headers and asks for or renews the client certificate. Autenticar
 * posts the credentials to URLToken and keeps the token that ConfigurarHeaders and the certificate
 * calls use later. All calls fill one shared request, Http(), so the order of clearing,
 * authenticating and filling it matters. Both certificate calls follow the same path: signing
 * request first, then the URL, then a cleared request, then EnviarCSR. Failures are raised through
 * Levantar rather than returned.
 */
#include "bankslips/pix/pixcd_psp_itau.h"

#include <openssl/rand.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/base/encoding.h"
#include "platform/base/text.h"
#include "platform/net/json_answer.h"

namespace orvex::bankslips {

namespace {

// These paths start with a slash and are appended to a host that SemBarraFinal has stripped. In
// production the API and the token service have separate hosts; the sandbox serves everything from
// one.
constexpr const char* kAPIProducao = "/pix_recebimentos/v2";
constexpr const char* kAPISandbox = "/sandboxapi/pix_recebimentos_ext_v2/v2";
constexpr const char* kTokenProducao = "/as/token.oauth2";
constexpr const char* kTokenSandbox = "/api/jwt";
constexpr const char* kSolicitacaoProducao = "/seguranca/v1/certificado/solicitacao";
constexpr const char* kSolicitacaoSandbox = "/sandboxapi/seguranca/v1/certificado/solicitacao";
constexpr const char* kRenovacaoProducao = "/seguranca/v1/certificado/renovacao";
constexpr const char* kRenovacaoSandbox = "/sandboxapi/seguranca/v1/certificado/renovacao";

// Trims before it looks for slashes, so one hidden behind a trailing blank is found too. "host// "
// becomes "host", and adding "/api/jwt" then gives a single slash at the joint.
std::string SemBarraFinal(std::string s) {
  s = Trim(s);
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

EPkPSPException EPSPFalta(const std::string& nome) {
  return EPkPSPException("Propriedade " + nome + " não atribuida");
}

std::string ErroHTTP(int code, const std::string& metodo, const std::string& url) {
  return "Erro HTTP: " + std::to_string(code) + ", Metodo: " + metodo + ", URL: " + url;
}

}  // namespace

std::string NovoGUID() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw EPkPixException("Não foi possível gerar um GUID");
  // The high half of this byte becomes 4, the mark of a random (version 4) GUID: 0xA7 turns into
  // 0x47.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  // The two top bits become 10, the standard variant: 0xFF turns into 0xBF, so this group starts
  // with 8, 9, A or B.
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // The braced text takes 38 characters and its terminator, 39 bytes in all.
  char texto[40];
  std::snprintf(texto, sizeof texto, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return texto;
}

// Built on the first call and shared by the whole process. Providers copy the values when
// constructed, so a change reaches only those created afterwards.
TPixItauInstalacao& InstalacaoPixItau() {
  static TPixItauInstalacao instalacao;
  return instalacao;
}

TPixCDPSPItau::TPixCDPSPItau(ui::TComponent* AOwner)
    : TPkPSPCertificate(AOwner),
      HostAPIProducao(InstalacaoPixItau().HostAPIProducao),
      HostSTSProducao(InstalacaoPixItau().HostSTSProducao),
      HostSandbox(InstalacaoPixItau().HostSandbox) {
  // An inherited member cannot stand in the initializer list, hence the assignment here.
  ArquivoCA = InstalacaoPixItau().ArquivoCA;
}

std::string TPixCDPSPItau::ObterURLAmbiente(TPkPixCDAmbienteLoc ambiente) {
  return ambiente == ambProducao ? SemBarraFinal(HostAPIProducao) + kAPIProducao
                                 : SemBarraFinal(HostSandbox) + kAPISandbox;
}

std::string TPixCDPSPItau::URLToken() {
  return Producao() ? SemBarraFinal(HostSTSProducao) + kTokenProducao : SemBarraFinal(HostSandbox) + kTokenSandbox;
}

void TPixCDPSPItau::ConfigurarHeaders(const std::string& Method, const std::string& AURL) {
  TPkPSPCertificate::ConfigurarHeaders(Method, AURL);
  // A correlation id set by the caller is repeated on every request until it is changed; a blank
  // one gives each request its own GUID.
  std::string id = Trim(xCorrelationID);
  if (id.empty()) id = NovoGUID();
  Http().Headers.push_back("x-correlationID: " + id);
  if (AmbienteCliente() == ambTeste && !token_.empty()) Http().Headers.push_back("x-sandbox-token: " + token_);
}

void TPixCDPSPItau::ConfigurarQueryParameters(const std::string& Method, const std::string& EndPoint) {
  TPkPSPCertificate::ConfigurarQueryParameters(Method, EndPoint);
  if (!SandboxStatusCode.empty()) URLQueryParams.Add("status_code", SandboxStatusCode);
}

// The certificate is presented in production only, and not on the request for a certificate, which
// has to work before one exists. Renewal goes to a "/renovacao" path and so still presents the
// current one.
bool TPixCDPSPItau::UsarCertificado(const std::string& Method, const std::string& AURL) {
  return TPkPSPCertificate::UsarCertificado(Method, AURL) && Producao() &&
         AURL.find("/solicitacao") == std::string::npos;
}

// Must keep the same conditions as UsarCertificado, since a TLS client certificate is of no use
// without its key.
bool TPixCDPSPItau::UsarChavePrivada(const std::string& Method, const std::string& AURL) {
  return TPkPSPCertificate::UsarChavePrivada(Method, AURL) && Producao() &&
         AURL.find("/solicitacao") == std::string::npos;
}

namespace {

// The token's lifetime in seconds, within [0, one day]: a value out of range
// or unreadable neither drops the token nor makes it last for ever (a
// shorter one only renews it sooner).
double Segundos(const nlohmann::json& v) {
  constexpr double kMaximo = 86400;
  double s = 0;
  if (v.is_number()) {
    s = v.get<double>();
  } else if (v.is_string()) {
    const std::string t = Trim(v.get<std::string>());
    char* fim = nullptr;
    // Reads the leading number and ignores what follows: "300s" gives 300, and "abc" gives 0.
    s = std::strtod(t.c_str(), &fim);
    if (fim == t.c_str()) s = 0;
  }
  if (!(s > 0)) return 0;  // NaN too
  return s < kMaximo ? s : kMaximo;
}

}  // namespace

void TPixCDPSPItau::Autenticar() {
  // Drops whatever an earlier request left behind before the form body is set.
  LimparHTTP();
  const std::string url = URLToken();
  TPkQueryParams corpo;
  corpo.Add("grant_type", "client_credentials");
  corpo.Add("client_id", clientID_.Get());
  corpo.Add("client_secret", clientSecret_.Get());
  Http().Body = corpo.AsURL();
  Http().MimeType = "application/x-www-form-urlencoded";
  int code = 0;
  std::string resposta;
  TransmitirHttp("POST", url, code, resposta);
  if (code != 200) Levantar(EPkPixHttpException(ErroHTTP(code, "POST", url)));
  std::string token, refresh;
  double segundos = 0;
  try {
    const nlohmann::json j = net::ParseJsonAnswer<nlohmann::json>(resposta);
    if (auto it = j.find("access_token"); it != j.end() && it->is_string()) token = Trim(it->get<std::string>());
    // The type is tested first because get would throw on a non-text value, and the catch below
    // would then discard a good access token.
    if (auto it = j.find("refresh_token"); it != j.end() && it->is_string()) refresh = it->get<std::string>();
    if (auto it = j.find("expires_in"); it != j.end()) segundos = Segundos(*it);
  } catch (const std::exception&) {
    // An unreadable answer ends in the same error as one without a token.
    token.clear();
  }
  if (token.empty()) Levantar(EPkPixHttpException("Erro de Autenticação"));
  // Dates count in days, so the seconds are converted: 3600 s is 3,600,000 ms, about 0.0417 of a
  // day. Without expires_in the token expires at once.
  DefinirToken(token, Now() + segundos * 1000.0 / MSecsPerDay, refresh);
  MarcarAutenticado();
}

// The key comes from the first source available: an existing file, the key text, then the
// callback. A configured file that does not exist falls through to the next source.
std::string TPixCDPSPItau::GerarCertificadoCSR() {
  VerificarPkPixCD();
  const std::string senha = SenhaPFX();
  if (!ArquivoChavePrivada().empty() && std::filesystem::exists(ArquivoChavePrivada())) {
    openSSL_.LoadPrivateKeyFromFile(ArquivoChavePrivada(), senha);
  } else if (!ChavePrivada().empty()) {
    openSSL_.LoadPrivateKeyFromString(ChavePrivada(), senha);
  } else if (QuandoNecessitarCredenciais) {
    std::string resposta;
    QuandoNecessitarCredenciais(TPkOpenSSLCredential::crePrivKey, resposta);
    if (!Trim(resposta).empty()) openSSL_.LoadPrivateKeyFromString(resposta, senha);
  }
  TPixCDLoc* cliente = PkPixCD();
  const std::pair<const char*, std::string> exigidos[] = {
      {"ClientID", ClientID()},
      {"PkPixCD.Recebedor.Nome", cliente->Recebedor().Nome()},
      {"PkPixCD.Recebedor.Cidade", cliente->Recebedor().Cidade()},
      {"PkPixCD.Recebedor.UF", cliente->Recebedor().UF()},
      {"PkPixCD.DadosAutomacao.NomeAplicacao", cliente->DadosAutomacao().NomeAplicacao},
  };
  // Stops at the first blank field and names it in the error.
  for (const auto& [nome, valor] : exigidos)
    if (Trim(valor).empty()) Levantar(EPSPFalta(nome));
  if (!openSSL_.TemChavePrivada()) Levantar(EPSPFalta("ChavePrivada"));
  try {
    return openSSL_.CreateCertificateSignRequest(ClientID(), cliente->Recebedor().Nome(),
                                                 cliente->DadosAutomacao().NomeAplicacao, cliente->Recebedor().Cidade(),
                                                 cliente->Recebedor().UF(), "BR", "", TPkOpenSSLDigest::algSHA512);
  } catch (const EPkPixException& e) {
    Levantar(e);
  }
}

// Sets only the body and its type, so the headers prepared by the caller go out with it. Nothing
// but a 200 is accepted, and the answer's text is returned as received.
std::string TPixCDPSPItau::EnviarCSR(const std::string& url, const std::string& csr) {
  Http().Body = Utf8ToCp1252(csr);
  Http().MimeType = "text/plain";
  int code = 0;
  std::string resposta;
  TransmitirHttp("POST", url, code, resposta);
  if (code != 200) Levantar(EPkPixHttpException(ErroHTTP(code, "POST", url)));
  return resposta;
}

std::string TPixCDPSPItau::URLCertificado(const char* producao, const char* sandbox) {
  if (Producao()) return SemBarraFinal(HostSTSProducao) + producao;
  // Authentication uses the shared request, so callers must get the URL before they clear and fill
  // Http().
  VerificarAutenticacao();
  return SemBarraFinal(HostSandbox) + sandbox;
}

// The request's data are checked before any HTTP call, the sandbox's token
// included.
std::string TPixCDPSPItau::SolicitarCertificado(const std::string& TokenTemporario) {
  VerificarPkPixCD();
  const std::string csr = GerarCertificadoCSR();
  const std::string url = URLCertificado(kSolicitacaoProducao, kSolicitacaoSandbox);
  LimparHTTP();
  std::string bearer = Trim(TokenTemporario);
  // Without a temporary token the one already held is used; if that is empty too, no Authorization
  // header is sent.
  if (bearer.empty()) bearer = token_;
  if (!bearer.empty()) Http().Headers.insert(Http().Headers.begin(), "Authorization:Bearer " + bearer);
  return EnviarCSR(url, csr);
}

std::string TPixCDPSPItau::RenovarCertificado() {
  VerificarPkPixCD();
  const std::string csr = GerarCertificadoCSR();
  const std::string url = URLCertificado(kRenovacaoProducao, kRenovacaoSandbox);
  LimparHTTP();
  // Unlike the first request, renewal takes the provider's normal preparation and authentication,
  // with no temporary token.
  PrepararHTTP();
  ConfigurarAutenticacao("POST", "/renovacao");
  return EnviarCSR(url, csr);
}

}  // namespace orvex::bankslips
