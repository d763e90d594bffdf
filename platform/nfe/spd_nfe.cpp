/*
 * Posts a SOAP consultation about one document to the address configured for a state and cuts the
 * retConsCad part out of the answer. LoadConfig fills the address map, the CA file and the time
 * limit that ConsultarCadastro reads, so it has to run first: with an empty map every consultation
 * ends in ENFeError. EnvelopeConsulta depends on its arguments alone. Transport failures and
 * statuses outside 200 to 299 reach the caller as ENFeError too.
 */
#include "platform/nfe/spd_nfe.h"

#include <fstream>

#include "platform/base/text.h"
#include "platform/net/http.h"

namespace orvex::nfe {

namespace {

std::string Digits(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// Escapes for element content only: quotes pass unchanged, so the result does not suit an
// attribute value.
std::string XmlText(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void TspdNFe::LoadConfig(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ENFeError("Não foi possível ler a configuração " + file.string());
  // Values gather in locals and reach the members after the last line, so a load that throws
  // leaves the former configuration whole.
  std::map<std::string, std::string> enderecos;
  std::string caFile;
  int tempo = 30;
  std::string section, line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = UpperCase(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    // Split at the first "=", so an address may hold further ones in its query. A repeated name
    // keeps its last value.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = UpperCase(Trim(line.substr(0, eq)));
    std::string value = Trim(line.substr(eq + 1));
    if (section == "CONSULTACADASTRO") {
      enderecos[name] = value;
    } else if (section == "CONEXAO" && name == "ARQUIVOCA") {
      caFile = value;
    } else if (section == "CONEXAO" && name == "TEMPOLIMITE") {
      try {
        tempo = std::stoi(value);
      } catch (const std::exception&) {
        throw ENFeError("TempoLimite inválido na configuração " + file.string());
      }
    }
  }
  enderecos_ = std::move(enderecos);
  caFile_ = caFile;
  // Zero or a negative number falls back to 30 seconds.
  tempoLimite_ = tempo > 0 ? tempo : 30;
}

std::string TspdNFe::EnvelopeConsulta(const std::string& documento, const std::string& tipoDocumento,
                                      const std::string& uf) {
  // The kind becomes the element's name in the message, so nothing but these three may pass. For a
  // CPF, "123.456.789-09" is sent as <CPF>12345678909</CPF>; an IE keeps its letters and is
  // escaped instead.
  const std::string tipo = UpperCase(tipoDocumento);
  if (tipo != "CNPJ" && tipo != "CPF" && tipo != "IE")
    throw ENFeError("Tipo de documento inválido para a consulta cadastro: " + tipoDocumento);
  // The registry takes the document's digits only.
  const std::string valor = tipo == "IE" ? XmlText(Trim(documento)) : Digits(documento);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap12:Body>"
         "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
         "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">"
         "<infCons><xServ>CONS-CAD</xServ><UF>" +
         XmlText(UpperCase(Trim(uf))) + "</UF><" + tipo + ">" + valor + "</" + tipo +
         "></infCons></ConsCad></nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

std::string TspdNFe::ConsultarCadastro(const std::string& documento, const std::string& tipoDocumento,
                                       const std::string& uf) {
  // Built before the address lookup, so an invalid kind is reported first.
  const std::string body = EnvelopeConsulta(documento, tipoDocumento, uf);
  auto it = enderecos_.find(UpperCase(Trim(uf)));
  if (it == enderecos_.end() || it->second.empty())
    throw ENFeError("Endereço da consulta cadastro não configurado para a UF " + uf);

  net::HttpRequest request;
  request.method = "POST";
  request.url = it->second;
  request.headers.push_back({"Content-Type", "application/soap+xml; charset=utf-8"});
  request.body = body;
  // No redirect policy is set, so a 3xx answer comes back as it is and fails the status check
  // below.
  net::HttpOptions options;
  options.caFile = caFile_;
  options.timeout = std::chrono::seconds(tempoLimite_);
  if (!CaminhoCertificado.empty())
    options.clientCert = net::ClientCertificate{CaminhoCertificado, "", SenhaCertificado,
                                                net::CertificateFormat::Pkcs12};
  net::HttpResponse answer;
  try {
    answer = net::Send(request, options);
  } catch (const net::ENetError& e) {
    throw ENFeError(std::string("Falha na comunicação com a SEFAZ: ") + e.what());
  }
  if (answer.status < 200 || answer.status > 299)
    throw ENFeError("Falha na comunicação com a SEFAZ: HTTP " + std::to_string(answer.status));

  // The opening tag is sought without its ">" because attributes may follow the name. 13 is the
  // length of "</retConsCad>", which keeps the closing tag in the result.
  auto start = answer.body.find("<retConsCad");
  auto end = answer.body.find("</retConsCad>");
  if (start == std::string::npos || end == std::string::npos || end < start) return answer.body;
  return answer.body.substr(start, end + 13 - start);
}

}  // namespace orvex::nfe
