// The provider base's request pipeline and the location endpoint.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <optional>

#include "bankslips/pix/pixcd_loc.h"
#include "platform/base/encoding.h"
#include "platform/base/format.h"
#include "platform/base/secrets.h"
#include "platform/base/text.h"
#include "platform/net/json_answer.h"

namespace orvex::bankslips {

namespace {

// Joins with a line break between items, so {"A: 1", "B: 2"} gives "A: 1\nB: 2"; an empty list
// gives an empty string.
std::string Juntar(const std::vector<std::string>& linhas) {
  std::string out;
  for (const auto& l : linhas) out += (out.empty() ? "" : "\n") + l;
  return out;
}

// Where a "Location:" value points from `url`.
std::string Destino(const std::string& url, const std::string& location) {
  // The lower-case copy serves the prefix test alone; an absolute target is returned with its own
  // letter case, since paths can be case-sensitive.
  const std::string lower = LowerCase(location);
  if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("ftp://", 0) == 0 ||
      lower.rfind("www.", 0) == 0)
    return location;
  const size_t sep = url.find("://");
  if (location.rfind("//", 0) == 0) return url.substr(0, sep == std::string::npos ? 0 : sep + 1) + location;
  // Query and fragment go first, so that a slash inside them is not taken for a folder boundary
  // below.
  const std::string semQuery = url.substr(0, url.find_first_of("?#"));
  if (!location.empty() && location[0] == '/') {
    // A path from the root joins the origin, not the current folder.
    const size_t fimAutoridade = sep == std::string::npos ? std::string::npos : semQuery.find('/', sep + 3);
    return semQuery.substr(0, fimAutoridade) + location;
  }
  const size_t barra = semQuery.rfind('/');
  const size_t minimo = sep == std::string::npos ? 0 : sep + 3;
  if (barra == std::string::npos || barra < minimo) return semQuery + "/" + location;
  return semQuery.substr(0, barra + 1) + location;
}

// Both masking passes, the one over parsed JSON and the one over plain text, read this list; a
// name added here is covered by both.
const char* const kNomesSecretos[] = {"client_secret", "access_token", "refresh_token"};

// Replaces the value after `nome` (as "nome": "v", nome=v or nome: v).
std::string MascararValor(std::string texto, const std::string& nome) {
  size_t p = 0;
  while ((p = texto.find(nome, p)) != std::string::npos) {
    size_t i = p + nome.size();
    // Steps over the quote that closes a JSON member name, so that "nome": "v" and nome=v meet at
    // the same separator test.
    if (i < texto.size() && texto[i] == '"') ++i;
    while (i < texto.size() && texto[i] == ' ') ++i;
    // The name without a separator after it is ordinary text; the search goes on behind it and
    // nothing is replaced.
    if (i >= texto.size() || (texto[i] != ':' && texto[i] != '=')) {
      p += nome.size();
      continue;
    }
    ++i;
    while (i < texto.size() && texto[i] == ' ') ++i;
    const bool aspas = i < texto.size() && texto[i] == '"';
    if (aspas) ++i;
    size_t fim = i;
    // A quoted value runs to the next quote, a bare one to a delimiter, so client_secret=abc&x=1
    // becomes client_secret=********&x=1 and the following parameter stays readable.
    while (fim < texto.size() && (aspas ? texto[fim] != '"' : std::string_view("&,}\r\n ").find(texto[fim]) == std::string_view::npos))
      ++fim;
    if (fim > i) texto.replace(i, fim - i, "********");
    // The mask has eight characters, so the search resumes just behind it. A position beyond the
    // end makes find return npos, which ends the loop.
    p = i + 8;
  }
  return texto;
}

// A JSON document in `texto` (from its first "{") with the values of its
// secret members masked. The names are compared as parsed, so one spelled
// with escapes ("acc\u0065ss_token") is found as well.
std::string MascararJson(const std::string& texto) {
  const size_t inicio = texto.find('{');
  if (inicio == std::string::npos) return texto;
  // The ordered variant keeps the members in the order they arrived, so a masked document still
  // reads like the one received.
  nlohmann::ordered_json j = net::ParseJsonAnswer<nlohmann::ordered_json>(std::string_view(texto).substr(inicio));
  if (!j.is_object()) return texto;
  bool achou = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    for (const char* nome : kNomesSecretos) {
      if (it.key() == nome) {
        // The whole value is replaced whatever its type, so a number or an object under a secret
        // name disappears too.
        it.value() = "********";
        achou = true;
      }
    }
  }
  // With nothing to mask the text goes back exactly as it came, not reformatted by the dump.
  if (!achou) return texto;
  // The text before the brace, such as a "Resp.Body:" label, is put back. The replace handler
  // matters because dump throws on invalid UTF-8 by default, and logging an answer in another
  // encoding would then fail the call.
  return texto.substr(0, inicio) + j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Masks from behind `prefixo` to the end of that line, at each place the prefix occurs. The match
// is exact in case and spacing, so the caller passes each spelling it needs.
std::string MascararLinhaHeader(std::string texto, const std::string& prefixo) {
  size_t p = 0;
  while ((p = texto.find(prefixo, p)) != std::string::npos) {
    const size_t i = p + prefixo.size();
    size_t fim = texto.find_first_of("\r\n", i);
    if (fim == std::string::npos) fim = texto.size();
    if (fim > i) texto.replace(i, fim - i, "********");
    p = i + 8;
  }
  return texto;
}

}  // namespace

// ---- provider ----------------------------------------------------------------

TPixCDPSP::TPixCDPSP(ui::TComponent* AOwner)
    : ui::TComponent(AOwner), epLoc_(std::make_unique<TPkPixEndPointLoc>(this)) {}

TPixCDPSP::~TPixCDPSP() {
  // The client holds a plain pointer to this provider, so it has to be told before the object
  // goes.
  if (pkPixCD_) pkPixCD_->PSPDestruido(this);
}

// pkPixCD_ is not written here: unlinking the old client and linking the new one both go through
// the client's SetPSP, which keeps the two pointers in step. The early return makes setting the
// same client again do nothing.
void TPixCDPSP::SetPkPixCD(TPixCDLoc* cliente) {
  if (cliente == pkPixCD_) return;
  if (pkPixCD_) pkPixCD_->SetPSP(nullptr);
  if (cliente) cliente->SetPSP(this);
}

void TPixCDPSP::SetChavePIX(const std::string& chave) {
  const std::string c = Trim(chave);
  if (c == chavePIX_) return;
  // An empty key is a valid setting that removes key and type together.
  if (c.empty()) {
    chavePIX_.clear();
    tipoChave_ = TPkPIXTipoChave::tchNenhuma;
    return;
  }
  const TPkPIXTipoChave tipo = DetectarTipoChave(c);
  // Raised before either field is written, so a rejected key leaves the previous key and its type
  // in place.
  if (tipo == TPkPIXTipoChave::tchNenhuma) Levantar(EPkPixException("Chave Inválida: " + chave));
  chavePIX_ = c;
  tipoChave_ = tipo;
}

// Header lines go first, since their secret runs to the end of the line. The JSON pass then finds
// names spelled with escapes, and the plain-text pass covers what is no JSON document, such as a
// form body.
std::string TPixCDPSP::MascararSegredos(const std::string& texto) {
  // This spelling, without a space after the colon, is the one ConfigurarAutenticacao writes.
  std::string t = MascararLinhaHeader(texto, "Authorization:Bearer ");
  t = MascararLinhaHeader(t, "Authorization: Bearer ");
  t = MascararLinhaHeader(t, "x-sandbox-token: ");
  t = MascararJson(t);
  for (const char* nome : kNomesSecretos) t = MascararValor(t, nome);
  return t;
}

void TPixCDPSP::RegistrarLog(const std::string& linha, int nivel) {
  // Leaving early spares the parsing and masking of a line nobody will see. Without a linked
  // client the line is dropped, so Levantar then just throws.
  if (!pkPixCD_ || nivel > pkPixCD_->NivelLog) return;
  // Whatever else carries a secret of ours (an answer echoing it) loses it too.
  const std::string segredo = clientSecret_.Get();
  pkPixCD_->RegistrarLog(MaskSecrets(MascararSegredos(linha), {token_, refreshToken_, segredo}), nivel);
}

// ConfigurarProxy and ConfigurarTimeOut use the client pointer without testing it; PrepararHTTP
// and TransmitirHttp call this check ahead of them.
void TPixCDPSP::VerificarPkPixCD() {
  if (!pkPixCD_) Levantar(EPkPixException("Componente PkPSP não atribuido"));
}

TPkPixCDAmbienteLoc TPixCDPSP::AmbienteCliente() const { return pkPixCD_ ? pkPixCD_->Ambiente : ambTeste; }

// Sets the token data but not the authenticated mark, which has its own methods. A validity of 0
// switches the expiry check off, and leaving out `refresh` drops the previous refresh token.
void TPixCDPSP::DefinirToken(const std::string& token, TDateTime validade, const std::string& refresh) {
  token_ = token;
  validadeToken_ = validade;
  refreshToken_ = refresh;
}

// A provider has to override this: the base knows no server address, so an endpoint call on it
// ends in this exception while the URL is built.
std::string TPixCDPSP::ObterURLAmbiente(TPkPixCDAmbienteLoc) {
  Levantar(EPkPixHttpException("Método ObterURLAmbiente não implementado na Classe " + ClassName()));
}

// Runs before every send, so a proxy or time-out changed on the client takes effect with the next
// request.
void TPixCDPSP::ConfigurarHTTP() {
  RegistrarLog("ConfigurarHTTP", 3);
  ConfigurarProxy();
  ConfigurarTimeOut();
}

void TPixCDPSP::ConfigurarProxy() {
  const TPkHttpProxy& p = pkPixCD_->Proxy();
  RegistrarLog("ConfigurarProxy( " + p.Host + ":" + p.Port + " )", 4);
  http_.ProxyHost = p.Host;
  http_.ProxyPort = p.Port;
  http_.ProxyUser = p.User;
  http_.ProxyPass = p.Pass;
}

void TPixCDPSP::ConfigurarTimeOut() {
  RegistrarLog("ConfigurarTimeOut( " + std::to_string(pkPixCD_->TimeOut) + " )", 4);
  // Zero leaves http_.TimeOut untouched; TransmitirHttp then works out its deadline from whatever
  // is there.
  if (pkPixCD_->TimeOut != 0) http_.TimeOut = pkPixCD_->TimeOut;
}

void TPixCDPSP::ConfigurarHeaders(const std::string&, const std::string&) {
  RegistrarLog("ConfigurarHeaders", 3);
  // Appends to the list, so the headers must be reset between sends; LimparHTTP does it per
  // request and TransmitirHttp per redirect.
  http_.Headers.push_back("Accept-Encoding: gzip, compress, deflate");
}

void TPixCDPSP::ConfigurarAutenticacao(const std::string&, const std::string&) {
  RegistrarLog("ConfigurarAutenticacao", 3);
  // Added once per endpoint call, before TransmitirHttp copies the headers, so the copy restored
  // for a redirect still has it. Without a token no header is sent.
  if (!token_.empty()) http_.Headers.insert(http_.Headers.begin(), "Authorization:Bearer " + token_);
}

void TPixCDPSP::LimparHTTP() {
  RegistrarLog("LimparHTTP", 3);
  http_.Clear();
  URLPathParams.clear();
  URLQueryParams.Clear();
}

// The order counts: an override of Autenticar may use this same HTTP object for its own request,
// so the clean-up follows it. Body, path and query parameters must be set after this call or they
// are wiped.
void TPixCDPSP::PrepararHTTP() {
  RegistrarLog("PrepararHTTP", 3);
  VerificarPkPixCD();
  VerificarAutenticacao();
  LimparHTTP();
}

// Carries one endpoint call from URL to answer, with a hook on each side for subclasses. The
// result tells whether an answer came at all, not whether the code was the wanted one; Acessar
// judges that from ResultCode.
bool TPixCDPSP::AcessarEndPoint(const std::string& Method, const std::string& EndPoint, int& ResultCode,
                                std::string& RespostaHttp) {
  RespostaHttp.clear();
  RegistrarLog("AcessarEndPoint( " + Method + ", " + EndPoint + " )", 2);
  ConfigurarAutenticacao(Method, EndPoint);
  std::string url = CalcularURLEndPoint(Method, EndPoint);
  std::string metodo = Method;
  if (quandoAcessarEndPoint_) {
    const std::string url0 = url, metodo0 = metodo, body0 = http_.Body;
    // The hook changes URL and method through its parameters, but the body only through
    // http_.Body, hence the copies taken for the log.
    quandoAcessarEndPoint_(EndPoint, url, metodo);
    if (url != url0) RegistrarLog("  URL modificada: " + url0 + " -> " + url, 3);
    if (metodo != metodo0) RegistrarLog("  Method modificado: " + metodo0 + " -> " + metodo, 3);
    if (http_.Body != body0) RegistrarLog("  Body Modificado", 3);
  }
  const bool ok = TransmitirHttp(metodo, url, ResultCode, RespostaHttp);
  if (quandoReceberRespostaEndPoint_) {
    const int code0 = ResultCode;
    const std::string resp0 = RespostaHttp;
    // What the hook leaves in ResultCode and RespostaHttp is what the endpoint then judges and
    // parses. `url` is the address first asked for, not the one a redirect led to.
    quandoReceberRespostaEndPoint_(EndPoint, url, metodo, ResultCode, RespostaHttp);
    if (ResultCode != code0) RegistrarLog("  ResultCode modificado: " + std::to_string(code0) + " -> " + std::to_string(ResultCode), 3);
    if (RespostaHttp != resp0) RegistrarLog("  RespostaHTTP Modificada:", 3);
  }
  RegistrarLog("  ResultCode:" + std::to_string(ResultCode), 2);
  RegistrarLog("  RespostaHttp: " + RespostaHttp, 3);
  return ok;
}

std::string TPixCDPSP::CalcularEndPointPath(const std::string&, const std::string& EndPoint) { return Trim(EndPoint); }

std::string TPixCDPSP::CalcularURLEndPoint(const std::string& Method, const std::string& EndPoint) {
  RegistrarLog("CalcularURLEndPoint( " + Method + ", " + EndPoint + " )", 4);
  const std::string path = CalcularEndPointPath(Method, EndPoint);
  std::string base = Trim(ObterURLAmbiente(AmbienteCliente()));
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string url = base + path;
  // These two hooks may still add parameters, so they must run before the lists are read below.
  ConfigurarPathParameters(Method, EndPoint);
  ConfigurarQueryParameters(Method, EndPoint);
  for (const std::string& p : URLPathParams) {
    std::string seg = Trim(net::PercentEncode(p));
    while (!seg.empty() && seg.back() == '/') seg.pop_back();
    if (url.empty() || url.back() != '/') url += '/';
    url += seg;
  }
  const std::string query = URLQueryParams.AsURL();
  if (!query.empty()) url += "?" + query;
  RegistrarLog("  " + url, 4);
  return url;
}

// The names are indexed by the enum's value, so their order must follow TPkPSPScope: scCobVWrite
// is 2 and finds "cobv.write". A new scope needs its name at the same position.
std::string TPixCDPSP::ScopeToString(TPkPSPScope scope) {
  static const char* const nomes[] = {"cob.write",      "cob.read",         "cobv.write",           "cobv.read",
                                      "lotecobv.write", "lotecobv.read",    "pix.write",            "pix.read",
                                      "webhook.write",  "webhook.read",     "payloadlocation.write", "payloadlocation.read"};
  return nomes[static_cast<int>(scope)];
}

bool TPixCDPSP::TransmitirHttp(const std::string& Method, const std::string& AURL, int& ResultCode,
                               std::string& RespostaHttp) {
  VerificarPkPixCD();
  RegistrarLog("TransmitirHttp( " + Method + ", " + AURL + " )", 2);
  // Copied before the first send, because each send appends headers and its handler may alter the
  // body; a redirect starts again from this state.
  const std::vector<std::string> headers0 = http_.Headers;
  const std::string body0 = http_.Body, mime0 = http_.MimeType;
  std::string url = AURL, metodo = Method;

  // One deadline for the request and its redirects: each hop gets the time
  // left, not the whole time-out again.
  using Relogio = std::chrono::steady_clock;
  std::optional<Relogio::time_point> prazo;

  // Every send, redirects too, configures its own headers and TLS material
  // for its URL (a fresh correlation id; no certificate where none is due).
  auto enviar = [&] {
    // This puts the client's full time-out back, so it has to come before the remaining time is
    // written below.
    ConfigurarHTTP();
    if (!prazo) {
      // Without a time-out of its own the deadline uses the HTTP layer's default, so redirects
      // share one limit in that case too.
      const auto total = http_.TimeOut > 0 ? std::chrono::milliseconds(http_.TimeOut) : net::HttpOptions{}.timeout;
      prazo = Relogio::now() + total;
    } else {
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(*prazo - Relogio::now()).count();
      // The lower bound is 1 because 0 would mean the layer's own time-out, not "none left". With
      // 90000 ms in total and 30000 spent, the next hop gets 60000.
      http_.TimeOut = static_cast<int>(std::clamp<long long>(resta, 1, std::numeric_limits<int>::max()));  // 1 ms: time is up
    }
    ConfigurarHeaders(metodo, url);
    if (QuandoTransmitirHttp) {
      const std::string url0 = url, metodo0 = metodo, body1 = http_.Body;
      // Runs after the headers are configured and before each hop, so the handler sees, and may
      // change, what is about to go out.
      QuandoTransmitirHttp(url, metodo, http_.Headers, http_.Body);
      if (url != url0) RegistrarLog("  URL modificada: " + url0 + " -> " + url, 3);
      if (metodo != metodo0) RegistrarLog("  Method modificado: " + metodo0 + " -> " + metodo, 3);
      if (http_.Body != body1) RegistrarLog("  Body Modificado", 3);
    }
    RegistrarLog("  Req.Headers:\n" + Juntar(http_.Headers), 3);
    RegistrarLog("  Req.Body:" + http_.Body, 3);
    RegistrarMaterialTLS();
    const bool ok = http_.HTTPMethod(metodo, url);
    ResultCode = http_.ResultCode;
    RegistrarLog("  ResultCode: " + std::to_string(ResultCode) + " - " + http_.ResultString, 2);
    if (!http_.SocketError.empty()) RegistrarLog("  Erro Socket: " + http_.SocketError, 4);
    std::string h;
    for (const auto& r : http_.RespHeaders) h += "\n" + r.name + ": " + r.value;
    RegistrarLog("  Resp.Headers:" + h, 4);
    return ok;
  };
  bool ok = enviar();

  int redirecionamentos = 0;
  // At most 11 redirects are followed, which makes 12 sends. A failed send or another code ends
  // the loop with that last result.
  while (ok && redirecionamentos < 11 &&
         (ResultCode == 301 || ResultCode == 302 || ResultCode == 303 || ResultCode == 307)) {
    std::string location = http_.RespHeader("Location").value_or("");
    // Anything from a semicolon on is cut off; when there is none, find gives npos and the whole
    // value stays.
    location = Trim(location.substr(0, location.find(';')));
    const std::string proximo = Destino(url, location);
    // Only within the origin: each hop carries the bearer token, the
    // sandbox token, the client certificate and, for the token, the secret.
    if (location.empty() || !net::SameOrigin(url, proximo)) {
      RegistrarLog("  Redirect recusado: " + net::UrlForMessage(proximo), 3);
      // The redirect answer itself stays as the result, so the endpoint sees a code it did not
      // expect and reports a failure.
      break;
    }
    ++redirecionamentos;
    RegistrarLog("  Redirect: " + std::to_string(redirecionamentos), 3);
    url = proximo;
    http_.Headers = headers0;
    http_.Body = body0;
    http_.MimeType = mime0;
    // A 303 turns any method into GET, while 301 and 302 do so for POST alone. A 307 repeats
    // method and body, which were restored just above.
    if (ResultCode == 303 || ((ResultCode == 301 || ResultCode == 302) && metodo == "POST")) {
      metodo = "GET";
      http_.Body.clear();  // a GET carries no body
      http_.MimeType.clear();
    }
    ok = enviar();
  }

  const std::string codificacao = LowerCase(http_.RespHeader("Content-Encoding").value_or(""));
  if (codificacao.find("gzip") != std::string::npos || codificacao.find("compress") != std::string::npos ||
      codificacao.find("deflate") != std::string::npos)
    RegistrarLog("    Decompress Content", 3);  // decoded by the HTTP layer, under its size cap
  RespostaHttp = http_.RespBody;
  RegistrarLog("Resp.Body:" + RespostaHttp, 3);

  if (QuandoReceberRespostaHttp) {
    const int code0 = ResultCode;
    const std::string resp0 = RespostaHttp;
    // The handler gets the URL and method of the last hop. It can replace code and text for the
    // callers, but neither the returned flag nor the values kept in http_.
    QuandoReceberRespostaHttp(url, metodo, http_.RespHeaders, ResultCode, RespostaHttp);
    if (ResultCode != code0)
      RegistrarLog("  ResultCode modificado: " + std::to_string(code0) + " -> " + std::to_string(ResultCode), 3);
    if (RespostaHttp != resp0) {
      RegistrarLog("  RespostaHTTP Modificada:", 3);
      RegistrarLog("  RespostaHTTP original: " + resp0, 4);
    }
  }
  return ok;
}

void TPixCDPSP::TratarRetornoComErro(int ResultCode, const std::string& RespostaHttp, TPkPIXProblema& Problema) {
  RegistrarLog("TratarRetornoComErro( " + std::to_string(ResultCode) + " )", 3);
  // The mark alone is dropped; the next PrepararHTTP finds it missing and authenticates again
  // before sending.
  if (ResultCode == 401) autenticado_ = false;
  Problema.Clear();
  if (!Trim(RespostaHttp).empty()) {
    try {
      Problema.LoadFromJSON(RespostaHttp);
    } catch (const std::exception&) {
      try {
        // Second try for an answer in CP1252, whose accented letters are not valid UTF-8 and make
        // a JSON parser refuse the text.
        Problema.LoadFromJSON(Cp1252ToUtf8(RespostaHttp));
      } catch (const std::exception&) {
        Problema.Clear();  // not a problem document: the HTTP answer fills it below
      }
    }
    // A problem document without a detail keeps what it did bring and has the gaps filled from the
    // HTTP answer.
    if (Problema.detail.empty()) AtribuirErroHTTPProblema(Problema);
  } else {
    AtribuirErroHTTPProblema(Problema);
  }
}

// Fills empty fields only, so values from the PSP's own document win. The source is http_, meaning
// the last answer as received, before any handler changed it.
void TPixCDPSP::AtribuirErroHTTPProblema(TPkPIXProblema& Problema) {
  if (Problema.status == 0) Problema.status = http_.ResultCode;
  if (Problema.title.empty()) Problema.title = http_.ResultString;
  if (Problema.detail.empty()) Problema.detail = http_.RespBody;
}

// Drops request and results but keeps token and credentials, so the session survives.
void TPixCDPSP::Clear() {
  http_.Clear();
  URLQueryParams.Clear();
  epLoc_->Clear();
}

// The base has no login and just sets the mark; a provider overrides this to fetch a token.
void TPixCDPSP::Autenticar() { autenticado_ = true; }

void TPixCDPSP::VerificarValidadeToken() {
  // A validity of 0 means no known expiry, so such a token is not renewed by time.
  if (validadeToken_ != 0 && Now() > validadeToken_) {
    RegistrarLog("RenovarToken", 3);
    RenovarToken();
  }
}

// Goes straight to Autenticar: the handler that can supply a token is asked only by
// VerificarAutenticacao.
void TPixCDPSP::RenovarToken() {
  Autenticar();
  if (OnDepoisAutenticar) OnDepoisAutenticar(token_, validadeToken_);
}

void TPixCDPSP::VerificarAutenticacao() {
  if (!autenticado_) {
    std::string token;
    TDateTime validade = 0;
    if (OnAntesAutenticar) OnAntesAutenticar(token, validade);
    // The handler must supply both token and validity to replace the login; with just one of them
    // the normal Autenticar runs.
    if (!token.empty() && validade != 0) {
      token_ = token;
      validadeToken_ = validade;
      autenticado_ = true;
      RegistrarLog("Autenticação Manual - Validade: " + FormatDateTime("dd/mm/yyyy hh:nn:ss", validade), 2);
    } else {
      RegistrarLog("Autenticar", 3);
      Autenticar();
      if (OnDepoisAutenticar) OnDepoisAutenticar(token_, validadeToken_);
    }
  }
  // Also runs right after a login or a supplied token, so one that has already expired is renewed
  // before the request goes out.
  VerificarValidadeToken();
}

// ---- certificate provider ------------------------------------------------------

void TPkPSPCertificate::SetClientID(const std::string& v) {
  // A new credential calls for a new login; setting an equal value reports no change and keeps the
  // session.
  if (clientID_.Set(v)) MarcarNaoAutenticado();
}

void TPkPSPCertificate::SetClientSecret(const std::string& v) {
  if (clientSecret_.Set(v)) MarcarNaoAutenticado();
}

// File name and content are alternatives: each of these setters clears its counterpart, so the
// last one called decides. Setting an empty value therefore leaves neither.
void TPkPSPCertificate::SetArquivoCertificado(const std::string& v) {
  arqCertificado_ = Trim(v);
  certificado_.clear();
}
void TPkPSPCertificate::SetArquivoChavePrivada(const std::string& v) {
  arqChave_ = Trim(v);
  chave_.clear();
}
void TPkPSPCertificate::SetArquivoPFX(const std::string& v) {
  arqPFX_ = Trim(v);
  pfx_.clear();
}
void TPkPSPCertificate::SetCertificado(const std::string& v) {
  certificado_ = v;
  arqCertificado_.clear();
}
void TPkPSPCertificate::SetChavePrivada(const std::string& v) {
  chave_ = v;
  arqChave_.clear();
}
void TPkPSPCertificate::SetPFX(const std::string& v) {
  pfx_ = v;
  arqPFX_.clear();
}

// These three receive method and URL so that a provider can override them and limit the
// certificate to certain requests; the base ignores both and looks only at what is set.
bool TPkPSPCertificate::UsarPFX(const std::string&, const std::string&) { return !pfx_.empty() || !arqPFX_.empty(); }
bool TPkPSPCertificate::UsarCertificado(const std::string&, const std::string&) {
  return !certificado_.empty() || !arqCertificado_.empty();
}
bool TPkPSPCertificate::UsarChavePrivada(const std::string&, const std::string&) {
  return !chave_.empty() || !arqChave_.empty();
}

void TPkPSPCertificate::ConfigurarHeaders(const std::string& Method, const std::string& AURL) {
  TPixCDPSP::ConfigurarHeaders(Method, AURL);
  TPkHttp& h = Http();
  h.ArquivoCA = ArquivoCA;
  // The HTTP object outlives the send, so the previous certificate is removed first; otherwise it
  // would still go to a URL for which the tests below answer False.
  h.Certificado.reset();
  const std::string senha = senhaPFX_.Get();
  // A PFX takes precedence over a separate certificate and key when both are configured.
  if (UsarPFX(Method, AURL)) {
    net::ClientCertificate c;
    c.format = net::CertificateFormat::Pkcs12;
    if (!pfx_.empty()) c.certData = pfx_;
    else c.certFile = arqPFX_;
    c.keyPassword = senha;
    h.Certificado = c;
  } else if (UsarCertificado(Method, AURL)) {
    net::ClientCertificate c;
    // Content held in memory is handed over as DER, while a file is passed by its name and not
    // read here.
    if (!certificado_.empty()) c.certData = ConverterPEMParaDER(certificado_);
    else c.certFile = arqCertificado_;
    // The key is optional: without one, keyData and keyFile stay empty and the certificate goes
    // alone.
    if (UsarChavePrivada(Method, AURL)) {
      if (!chave_.empty()) c.keyData = ConverterPEMParaDER(chave_);
      else c.keyFile = arqChave_;
    }
    c.keyPassword = senha;
    h.Certificado = c;
  }
}

// Describes what ConfigurarHeaders placed in the HTTP object, so it must run after it. The line
// tells file names or "em memória", not the content or the password.
void TPkPSPCertificate::RegistrarMaterialTLS() {
  const TPkHttp& h = Http();
  std::string linha = "  TLS: ";
  if (!h.Certificado) {
    linha += "sem certificado de cliente";
  } else if (h.Certificado->format == net::CertificateFormat::Pkcs12) {
    linha += h.Certificado->certData.empty() ? "ArquivoPFX: " + h.Certificado->certFile : "PFX em memória";
  } else {
    linha += h.Certificado->certData.empty() ? "ArquivoCertificado: " + h.Certificado->certFile : "Certificado em memória";
    linha += ", ";
    linha += h.Certificado->keyData.empty() ? "ArquivoChavePrivada: " + h.Certificado->keyFile : "ChavePrivada em memória";
  }
  RegistrarLog(linha, 4);
}

// ---- endpoints -------------------------------------------------------------------

TPkPixEndPoint::TPkPixEndPoint(TPixCDPSP* provedor, const std::string& endPoint) : psp_(provedor), endPoint_(endPoint) {
  // Thrown directly and not through Levantar, since there is no provider to log with.
  if (!provedor) throw EPkPixException("Componente PkPSP não atribuido");
}

TPkPixEndPointLoc::TPkPixEndPointLoc(TPixCDPSP* provedor) : TPkPixEndPoint(provedor, "/loc") {}

// Empties the request data too, which is why CriarLocation clears the result fields one by one
// instead of calling this.
void TPkPixEndPointLoc::Clear() {
  TPkPixEndPoint::Clear();
  LocSolicitada.Clear();
  LocCompleta.Clear();
  CopiaECola.clear();
}

bool TPkPixEndPointLoc::CriarLocation(const std::string& TxId) {
  psp_->RegistrarLog("CriarLocation( " + TxId + " )", 2);
  std::string body = Trim(LocSolicitada.AsJSON());
  // A request with nothing filled in, "{}" or "{ }", is made of these characters alone and is
  // replaced by a default charge type.
  if (body.find_first_not_of("{} ") == std::string::npos) body = "{\"tipoCob\" : \"cob\"}";
  psp_->PrepararHTTP();
  // The provider may rewrite the body while it is still UTF-8; the conversion follows. Both come
  // after PrepararHTTP, which empties the HTTP object's body.
  psp_->ConfigurarBody("POST", endPoint_, body);
  psp_->Http().Body = Utf8ToCp1252(body);
  psp_->Http().MimeType = "application/json";
  // Clearing the endpoint keeps the request being built.
  Problema.Clear();
  LocCompleta.Clear();
  CopiaECola.clear();
  if (!AcessarLoc("POST", 201)) return false;
  TPixCDLoc* cliente = psp_->PkPixCD();
  // The BR Code needs the receiver's name and city; without them the location is still created and
  // CopiaECola stays empty.
  if (CopiaECola.empty() && cliente && !LocCompleta.location.empty() && !cliente->Recebedor().Nome().empty() &&
      !cliente->Recebedor().Cidade().empty()) {
    try {
      CopiaECola = cliente->GerarQRCodeDinamico(LocCompleta.location);
    } catch (const std::exception&) {
      // The location already exists at the PSP, so a failure to build the code must not report the
      // creation as failed.
      CopiaECola.clear();
    }
  }
  return true;
}

bool TPkPixEndPointLoc::ConsultarLocation(const std::string& idLocation) {
  // No request is sent for an empty id, and the previous result and Problema stay as they were.
  if (idLocation.empty()) return false;
  psp_->RegistrarLog("ConsultarLocation( " + idLocation + " )", 2);
  Clear();
  psp_->PrepararHTTP();
  // Must follow PrepararHTTP, which empties the path parameters. An id of "7" ends up as "/loc/7".
  psp_->URLPathParams.push_back(idLocation);
  return AcessarLoc("GET", 200);
}

bool TPkPixEndPointLoc::AcessarLoc(const std::string& metodo, int esperado) {
  // An answer that is no location (no JSON, or JSON without the location's
  // URL) fails as a refused call does: the slip's QR code hangs on that URL.
  const auto ler = [this](const std::string& t) {
    LocCompleta.LoadFromJSON(t);
    if (LocCompleta.location.empty()) throw EPkPixException("Resposta do PSP não é uma location");
  };
  if (Acessar(metodo, esperado, ler)) return true;
  // The reader may have filled part of the location before it was refused, so no half-read data is
  // left for the caller.
  LocCompleta.Clear();
  return false;
}

bool TPkPixEndPoint::Acessar(const std::string& metodo, int esperado,
                             const std::function<void(const std::string&)>& ler) {
  int code = 0;
  std::string resposta;
  // The returned flag is not used: a send without an answer is judged by its code like any other.
  psp_->AcessarEndPoint(metodo, endPoint_, code, resposta);
  if (code != esperado) {
    psp_->TratarRetornoComErro(code, resposta, Problema);
    return false;
  }
  // The text as sent comes first, because converting valid UTF-8 from CP1252 would garble it,
  // turning "é" into "Ã©". `ler` may run twice, so it has to cope with what its first try left
  // behind.
  for (const std::string& texto : {resposta, Cp1252ToUtf8(resposta)}) {
    try {
      ler(texto);
      return true;
    } catch (const std::exception&) {
    }
  }
  // An answer of success that is not what was asked: the call failed, and
  // is reported as a refused one is.
  psp_->TratarRetornoComErro(code, resposta, Problema);
  return false;
}

}  // namespace orvex::bankslips
