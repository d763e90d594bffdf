#pragma once
// WS_CEP: the client of the maker's postal-code service (port type IKVQXCep,
// generated from ws_cep.ctr) and its factory. The service's host is a
// setting; the paths under it are the service's own.
#include <memory>
#include <string>

#include "approvals/cep/ws_cep_contracts.h"
#include "platform/net/http.h"

namespace orvex::WS_CEP {

// Scheme, host and port of the service, without a trailing "/": the value
// set in code, else ORVEX_CEP_HOST, else the maker's server.
std::string HostServicoCep();
void SetHostServicoCep(const std::string& host);
void ResetHostServicoCep();

// The service's default SOAP address and the address of its description.
std::string EnderecoSoapCep();
std::string EnderecoWsdlCep();

// The client. An empty address takes the default SOAP address; with
// useWSDL the address (empty: the default one) is the service description,
// from which the SOAP address of service "IKVQXCepservice", port
// "IKVQXCepPort" is read. `options` are the transport's; none: defaults.
std::unique_ptr<IKVQXCep> GetIKVQXCep(bool useWSDL = false, const std::string& addr = "",
                                      const net::HttpOptions* options = nullptr);

}  // namespace orvex::WS_CEP
