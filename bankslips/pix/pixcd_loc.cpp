/*
 * Builds static and dynamic PIX QR texts for a receiver, and supplies the masked secrets, query
 * strings, HTTP calls and certificate conversion for talking to a provider. The client and its
 * provider point at each other, and SetPSP, PSPDestruido and the destructor keep the two pointers
 * in step. Log lines pass the client's level first and then go through the provider when one is
 * linked. The QR methods log the call, collect what is missing into one exception and only then
 * build the code.
 */
#include "bankslips/pix/pixcd_loc.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "bankslips/pix/brcode.h"
#include "platform/base/encoding.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::bankslips {

namespace {

std::string ValorLog(Currency v) {
  std::string s = v.ToString();
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// A "%" without two hex digits after it is kept as it stands, so "100%" survives, while "%41"
// becomes "A" and "+" a blank.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// ---- client ----------------------------------------------------------------

TPixCDLoc::TPixCDLoc(ui::TComponent* AOwner) : ui::TComponent(AOwner) {}

TPixCDLoc::~TPixCDLoc() {
  // The provider may outlive this client, so its pointer back is cleared.
  if (psp_) psp_->pkPixCD_ = nullptr;
}

void TPixCDLoc::Log(const std::string& linha, int nivel) {
  if (nivel > NivelLog) return;
  // Through the provider, which knows the secrets a line may carry (a
  // location echoing a token).
  if (psp_) psp_->RegistrarLog(linha, nivel);
  else RegistrarLog(linha, nivel);
}

void TPixCDLoc::RegistrarLog(const std::string& ALinha, int aNivelLog) {
  bool tratado = false;
  // The handler comes before the level and file checks; by setting tratado it keeps the line out
  // of the file.
  if (QuandoGravarLog) QuandoGravarLog(ALinha, tratado);
  if (tratado || NivelLog < aNivelLog || ArqLOG.empty()) return;
  // Binary mode keeps the explicit CR LF from being translated on Windows.
  std::ofstream f(std::filesystem::path(ArqLOG), std::ios::app | std::ios::binary);
  const std::string linha = FormatDateTime("dd/mm/yy hh:nn:ss:zzz", Now()) + " - " + ALinha;
  f << Utf8ToCp1252(linha) << "\r\n";
  // Flushing first brings a buffered write error to light in the test that follows.
  f.flush();
  if (!f) throw Exception("Não foi possível gravar o arquivo de log: " + ArqLOG);
}

void TPixCDLoc::SetPSP(TPixCDPSP* psp) {
  if (psp == psp_) return;
  // Logged before the link changes, so the line goes through the former provider if there is one.
  Log(psp ? "Atribuindo PSP: " + psp->ClassName() + ", Nome: " + psp->Name() : "Atribuindo PSP: Nil", 1);
  if (psp_) psp_->pkPixCD_ = nullptr;
  psp_ = psp;
  nomePSP_.clear();
  if (psp) {
    // A provider serves one client at a time: one still linked elsewhere is detached from that
    // client before it is taken over.
    if (psp->pkPixCD_ && psp->pkPixCD_ != this) psp->pkPixCD_->psp_ = nullptr;
    psp->pkPixCD_ = this;
    // The name is stored so that PSPDestruido can log it without asking the provider for it.
    nomePSP_ = psp->ClassName() + ", Nome: " + psp->Name();
  }
}

void TPixCDLoc::PSPDestruido(TPixCDPSP* psp) {
  if (psp != psp_) return;
  // psp_ is still set here, so the line passes through the provider, which must still be able to
  // log when it makes this call.
  Log("Removendo PSP: " + nomePSP_, 1);
  psp_ = nullptr;
}

std::string TPixCDLoc::GerarQRCodeEstatico(Currency Valor, const std::string& infoAdicional,
                                           const std::string& TxId) {
  // Levantar must not return, since the next line dereferences psp_.
  if (!psp_) Levantar(EPkPixException("Componente PkPSP não atribuido"));
  return GerarQRCodeEstatico(psp_->ChavePIX(), Valor, infoAdicional, TxId);
}

std::string TPixCDLoc::GerarQRCodeEstatico(const std::string& ChavePix, Currency Valor,
                                           const std::string& infoAdicional, const std::string& TxId) {
  Log("GerarQRCodeEstatico( " + ValorLog(Valor) + ", " + ChavePix + ", " + infoAdicional + ", " + TxId + " )", 1);
  // Each failed check adds its own line, so a caller sees every missing item in one exception.
  std::string faltas;
  if (recebedor_.Nome().empty()) faltas += "Nome do Recebedor não informado\n";
  if (recebedor_.Cidade().empty()) faltas += "Cidade do Recebedor não informada\n";
  if (Trim(ChavePix).empty()) faltas += "Chave Pix não informada\n";
  // An empty key is of no known kind either: both lines.
  if (DetectarTipoChave(ChavePix) == TPkPIXTipoChave::tchNenhuma) faltas += "Chave Pix inválida\n";
  if (!faltas.empty()) Levantar(EPkPixException(faltas));
  std::string qr;
  // Errors of the BR Code builder go out through Levantar too, like those found above.
  try {
    qr = BRCodeEstatico({recebedor_.Nome(), recebedor_.Cidade(), recebedor_.CEP(),
                         recebedor_.CodCategoriaComerciante(), Valor, TxId},
                        ChavePix, infoAdicional);
  } catch (const EPkPixException& e) {
    Levantar(e);
  }
  Log("   " + qr, 1);
  return qr;
}

// No key is needed here, unlike the static code. Location is handed to BRCodeDinamico without a
// check of its own, and TxID and Valor appear in the log only when set.
std::string TPixCDLoc::GerarQRCodeDinamico(const std::string& Location, const std::string& TxID, Currency Valor) {
  std::string linha = "GerarQRCodeDinamico( " + Location;
  if (!TxID.empty()) linha += ", " + TxID;
  if (Valor.Raw() > 0) linha += ", " + ValorLog(Valor);
  Log(linha + " )", 1);
  std::string faltas;
  if (recebedor_.Nome().empty()) faltas += "Nome do Recebedor não informado\n";
  if (recebedor_.Cidade().empty()) faltas += "Cidade do Recebedor não informada\n";
  if (!faltas.empty()) Levantar(EPkPixException(faltas));
  std::string qr;
  try {
    qr = BRCodeDinamico({recebedor_.Nome(), recebedor_.Cidade(), recebedor_.CEP(),
                         recebedor_.CodCategoriaComerciante(), Valor, TxID},
                        Location);
  } catch (const EPkPixException& e) {
    Levantar(e);
  }
  Log("   " + qr, 1);
  return qr;
}

// ---- secrets, query, HTTP ----------------------------------------------------

bool TPkSegredo::Set(const std::string& valor) {
  // A non-empty value equal to the one held returns false and keeps its mask.
  if (!dados_.empty() || !valor.empty())
    if (Get() == valor) return false;
  // The mask has one random byte for each byte of the value. Both strings must keep the same
  // length, because Get indexes chave_ with the positions of dados_.
  chave_.assign(valor.size(), '\0');
  if (!valor.empty() &&
      RAND_bytes(reinterpret_cast<unsigned char*>(chave_.data()), static_cast<int>(chave_.size())) != 1)
    throw EPkPixException("Não foi possível gerar a chave de proteção das credenciais");
  dados_ = valor;
  // XOR with the same byte undoes itself: 0x41 with mask 0x5C is stored as 0x1D, and Get turns
  // 0x1D back into 0x41.
  for (size_t i = 0; i < dados_.size(); ++i) dados_[i] = static_cast<char>(dados_[i] ^ chave_[i]);
  return true;
}

std::string TPkSegredo::Get() const {
  std::string out = dados_;
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ chave_[i]);
  return out;
}

// Entries without a name are left out, and one without a value goes out as "nome=". No leading "?"
// is written.
std::string TPkQueryParams::AsURL() const {
  std::string out;
  for (const auto& [nome, valor] : Itens) {
    if (nome.empty()) continue;
    if (!out.empty()) out += '&';
    out += net::PercentEncode(nome) + "=" + net::PercentEncode(valor);
  }
  return out;
}

// Replaces the current items. "?a=1&&b" gives a with "1" and b with an empty value, the empty
// piece between the ampersands being skipped.
void TPkQueryParams::SetAsURL(const std::string& texto) {
  Clear();
  std::string t = Trim(texto);
  if (!t.empty() && t[0] == '?') t.erase(0, 1);
  size_t start = 0;
  while (start < t.size()) {
    size_t amp = t.find('&', start);
    if (amp == std::string::npos) amp = t.size();
    const std::string par = t.substr(start, amp - start);
    // Names and values are decoded only after the split, so an encoded "&" or "=" stays inside its
    // value. Only the first "=" separates: "a=b=c" has the value "b=c".
    const size_t igual = par.find('=');
    if (!par.empty())
      Add(PercentDecode(par.substr(0, igual)), igual == std::string::npos ? "" : PercentDecode(par.substr(igual + 1)));
    start = amp + 1;
  }
}

// True means that an answer arrived, whatever its status; the caller has to look at ResultCode. A
// network error returns false with ResultCode 0 and the reason in SocketError. The results of the
// previous call are wiped first, so they cannot be taken for this one's.
bool TPkHttp::HTTPMethod(const std::string& metodo, const std::string& url) {
  ResultCode = 0;
  ResultString.clear();
  SocketError.clear();
  RespHeaders.clear();
  RespBody.clear();
  net::HttpRequest req;
  req.method = metodo;
  req.url = url;
  req.body = Body;
  for (const std::string& linha : Headers) {
    // The split is at the first colon, so a value such as a URL keeps its own; a line with no
    // colon is not sent.
    const size_t dp = linha.find(':');
    if (dp == std::string::npos) continue;
    req.headers.push_back({Trim(linha.substr(0, dp)), Trim(linha.substr(dp + 1))});
  }
  if (!MimeType.empty()) req.headers.push_back({"Content-Type", MimeType});
  net::HttpOptions o;
  // One setting limits both the connection and the whole request, and zero leaves the defaults of
  // HttpOptions.
  if (TimeOut > 0) {
    o.connectTimeout = std::chrono::milliseconds(TimeOut);
    o.timeout = std::chrono::milliseconds(TimeOut);
  }
  o.caFile = ArquivoCA;
  if (!ProxyHost.empty()) {
    o.proxy = ProxyPort.empty() ? ProxyHost : ProxyHost + ":" + ProxyPort;
    o.proxyUser = ProxyUser;
    o.proxyPassword = ProxyPass;
  }
  if (!UserName.empty()) o.basic = net::BasicAuth{UserName, Password};
  o.clientCert = Certificado;
  o.decodeContent = true;
  try {
    net::HttpResponse r = net::Send(req, o);
    ResultCode = static_cast<int>(r.status);
    ResultString = r.reason;
    RespHeaders = std::move(r.headers);
    RespBody = std::move(r.body);
    return true;
  } catch (const net::ENetError& e) {
    SocketError = e.what();
    // The reason is copied here as well, for callers that read only ResultString.
    ResultString = SocketError;
    return false;
  }
}

// Resets what belongs to one request and its answer. TimeOut, the proxy settings and ArquivoCA
// stay as they are for the next one.
void TPkHttp::Clear() {
  Headers.clear();
  Body.clear();
  MimeType.clear();
  UserName.clear();
  Password.clear();
  Certificado.reset();
  ResultCode = 0;
  ResultString.clear();
  SocketError.clear();
  RespHeaders.clear();
  RespBody.clear();
}

// Names match without regard to case and the first match wins; nullopt tells an absent header from
// one with an empty value.
std::optional<std::string> TPkHttp::RespHeader(const std::string& nome) const {
  for (const auto& h : RespHeaders)
    if (SameText(h.name, nome)) return h.value;
  return std::nullopt;
}

// Decodes the first certificate, RSA key or plain private key block of a PEM text. Whatever it
// cannot convert comes back unchanged, including content that is already DER, so the caller must
// be ready for either form.
std::string ConverterPEMParaDER(const std::string& conteudo) {
  const size_t begin = conteudo.find("BEGIN");
  if (begin == std::string::npos || conteudo.find("END", begin + 5) == std::string::npos) return conteudo;
  std::vector<std::string> linhas = SplitLines(conteudo);
  std::string b64;
  bool dentro = false;
  for (const std::string& bruta : linhas) {
    const std::string l = Trim(bruta);
    if (!dentro) {
      // Other headers, such as "BEGIN ENCRYPTED PRIVATE KEY", do not match; if no block matches,
      // b64 stays empty and the text is returned as it came.
      dentro = l.find("BEGIN CERTIFICATE") != std::string::npos || l.find("BEGIN RSA") != std::string::npos ||
               l.find("BEGIN PRIVATE") != std::string::npos;
      continue;
    }
    if (l.find("-----END") != std::string::npos || l.rfind("END", 0) == 0) break;
    if (l.find(':') != std::string::npos) return conteudo;  // an encrypted old-style key stays PEM
    b64 += l;
  }
  if (b64.empty()) return conteudo;
  // Four characters decode to three bytes; the three extra bytes leave room for a length that is
  // not a multiple of four.
  std::string der(b64.size() / 4 * 3 + 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
  // Characters outside base64 or an incomplete group of four make the decoder return a negative
  // number.
  if (n < 0) return conteudo;
  // For "TWE=" the decoder returns 3; taking off one for the "=" leaves the 2 real bytes, "Ma".
  // Without this the DER would end in stray zero bytes.
  size_t tamanho = static_cast<size_t>(n);
  // EVP_DecodeBlock counts the padding as bytes.
  for (size_t i = b64.size(); i > 0 && b64[i - 1] == '='; --i) --tamanho;
  der.resize(tamanho);
  return der;
}

}  // namespace orvex::bankslips
