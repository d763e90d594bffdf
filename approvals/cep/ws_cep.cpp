#include "approvals/cep/ws_cep.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/soap/types.h"

namespace orvex::WS_CEP {

namespace {

// The maker's server, as delivered.
constexpr const char* kHostPadrao = "https://ws.orvex.com.br";
constexpr const char* kCaminhoSoap = "/WS/ConsultaCepWS.dll/soap/IKVQXCep";
constexpr const char* kCaminhoWsdl = "/WS/ConsultaCepWS.dll/wsdl/IKVQXCep";

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::optional<std::string>& Override() {
  static std::optional<std::string> value;
  return value;
}

std::string SemBarraFinal(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// Local name of an element or attribute, its prefix dropped.
bool Nome(const char* qualified, const char* local) {
  const char* colon = std::strrchr(qualified, ':');
  return std::strcmp(colon ? colon + 1 : qualified, local) == 0;
}

pugi::xml_node Filho(pugi::xml_node parent, const char* local, const char* name = nullptr) {
  for (pugi::xml_node n : parent.children()) {
    if (n.type() != pugi::node_element || !Nome(n.name(), local)) continue;
    if (!name || std::strcmp(n.attribute("name").value(), name) == 0) return n;
  }
  return {};
}

// The SOAP address the description gives for the service's port.
std::string EnderecoDaDescricao(const std::string& wsdlUrl, const net::HttpOptions& options) {
  net::HttpRequest request;
  request.url = wsdlUrl;
  net::HttpResponse answer = net::Send(request, options);
  if (answer.status < 200 || answer.status > 299)
    throw soap::ESOAPError("IKVQXCep: descrição do serviço indisponível (HTTP " + std::to_string(answer.status) +
                           ")");
  pugi::xml_document doc;
  if (!doc.load_buffer(answer.body.data(), answer.body.size(), pugi::parse_default & ~pugi::parse_doctype))
    throw soap::ESOAPError("IKVQXCep: descrição do serviço ilegível");
  pugi::xml_node address =
      Filho(Filho(Filho(doc.document_element(), "service", "IKVQXCepservice"), "port", "IKVQXCepPort"), "address");
  std::string location = address.attribute("location").value();
  if (location.empty())
    throw soap::ESOAPError("IKVQXCep: a descrição do serviço não traz o endereço de IKVQXCepservice/IKVQXCepPort");
  return location;
}

}  // namespace

std::string HostServicoCep() {
  std::lock_guard lock(Mutex());
  if (Override()) return SemBarraFinal(*Override());
  if (const char* env = std::getenv("ORVEX_CEP_HOST"); env && *env) return SemBarraFinal(env);
  return kHostPadrao;
}

void SetHostServicoCep(const std::string& host) {
  std::lock_guard lock(Mutex());
  Override() = host;
}

void ResetHostServicoCep() {
  std::lock_guard lock(Mutex());
  Override().reset();
}

std::string EnderecoSoapCep() { return HostServicoCep() + kCaminhoSoap; }
std::string EnderecoWsdlCep() { return HostServicoCep() + kCaminhoWsdl; }

std::unique_ptr<IKVQXCep> GetIKVQXCep(bool useWSDL, const std::string& addr, const net::HttpOptions* options) {
  const net::HttpOptions transporte = options ? *options : net::HttpOptions{};
  std::string url = addr;
  if (useWSDL)
    url = EnderecoDaDescricao(url.empty() ? EnderecoWsdlCep() : url, transporte);
  else if (url.empty())
    url = EnderecoSoapCep();
  return std::make_unique<IKVQXCep>(std::move(url), transporte);
}

}  // namespace orvex::WS_CEP
