/*
 * Works out where the postal-code service is reached and builds a client for that address.
 * GetIKVQXCep takes the caller's address, the configured host plus a fixed path, or the address
 * read from the service's WSDL. The host setting is read at each call, so a change affects clients
 * built later and not existing ones.
 */
#include "approvals/cep/ws_cep.h"

#include <pugixml.hpp>

#include <cstring>

#include "platform/base/setting.h"
#include "platform/soap/types.h"

namespace orvex::WS_CEP {

namespace {

// The maker's server, as delivered.
constexpr const char* kHostPadrao = "https://ws.orvex.com.br";
constexpr const char* kCaminhoSoap = "/WS/ConsultaCepWS.dll/soap/IKVQXCep";
constexpr const char* kCaminhoWsdl = "/WS/ConsultaCepWS.dll/wsdl/IKVQXCep";

Setting& Host() {
  static Setting setting("ORVEX_CEP_HOST", kHostPadrao);
  return setting;
}

// Both fixed paths begin with "/", so a host typed as "host//" becomes "host" and the joined
// address has a single slash.
std::string SemBarraFinal(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// Local name of an element or attribute, its prefix dropped.
bool Nome(const char* qualified, const char* local) {
  // "soap:address" compares as "address"; a name without a colon is compared whole. Documents may
  // choose their own prefixes.
  const char* colon = std::strrchr(qualified, ':');
  return std::strcmp(colon ? colon + 1 : qualified, local) == 0;
}

// Looks at direct child elements and returns the first match. Without a match it returns an empty
// node, on which pugixml calls simply find nothing, so the calls can be nested.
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
  // A missing service, port, address element or attribute ends up here as an empty text, so one
  // test covers them.
  if (location.empty())
    throw soap::ESOAPError("IKVQXCep: a descrição do serviço não traz o endereço de IKVQXCepservice/IKVQXCepPort");
  return location;
}

}  // namespace

std::string HostServicoCep() { return SemBarraFinal(Host().Value()); }
void SetHostServicoCep(const std::string& host) { Host().Set(host); }
void ResetHostServicoCep() { Host().Reset(); }

std::string EnderecoSoapCep() { return HostServicoCep() + kCaminhoSoap; }
std::string EnderecoWsdlCep() { return HostServicoCep() + kCaminhoWsdl; }

std::unique_ptr<IKVQXCep> GetIKVQXCep(bool useWSDL, const std::string& addr, const net::HttpOptions* options) {
  // Copied, so the caller's options need not outlive this call.
  const net::HttpOptions transporte = options ? *options : net::HttpOptions{};
  std::string url = addr;
  // This branch sends a request while the client is being built and can therefore throw; a given
  // address is then the description's, not the SOAP address.
  if (useWSDL)
    url = EnderecoDaDescricao(url.empty() ? EnderecoWsdlCep() : url, transporte);
  else if (url.empty())
    url = EnderecoSoapCep();
  return std::make_unique<IKVQXCep>(std::move(url), transporte);
}

}  // namespace orvex::WS_CEP
