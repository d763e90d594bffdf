/*
 * Builds SOAP answers as text and serves them from a local HTTP server that picks one by the
 * operation named in the SOAPAction header. SetUp prepares the database, registers the binding and
 * points it at that server; a test then stages answers with Responde, runs the lookup and reads
 * what was sent through Pedidos and Parte. The staged answers are shared between the test and the
 * server's handler, so both sides take the mutex.
 */
#pragma once
// The postal-code lookup's tests: the embedded ERP database of the taxpayer
// lookup with fixed environment values, and a stand-in postal-code service
// on 127.0.0.1 answering each operation as the maker's server does.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "approvals/cep/u_cep.h"
#include "approvals/cep/ws_cep.h"
#include "tests/approvals/sefaz_fixture.h"
#include "tests/support/http_server.h"

namespace orvex::testing_sefaz {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// The field order is that of the initializers below, with uf before nome_munic. All six are
// strings, so a swapped pair would still compile.
struct Endereco {
  std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};

// The body goes in as it is, with no escaping, so callers pass well-formed XML.
inline std::string RespostaSoap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>" +
         body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// An answer of ConsultaCep or ConsultaEndereco: the array and its items as
// multi-reference elements.
inline std::string RespostaEnderecos(const std::string& op, const std::vector<Endereco>& lista) {
  std::string refs, itens;
  for (size_t i = 0; i < lista.size(); ++i) {
    // Id 1 belongs to the array itself, so the items start at 2: two addresses get ids 2 and 3,
    // and the array refers to them as #2 and #3.
    const std::string id = std::to_string(i + 2);
    refs += "<item href=\"#" + id + "\"/>";
    const Endereco& e = lista[i];
    itens += "<NS2:CepStruct xmlns:NS2=\"urn:ActionWebService\" id=\"" + id + "\" xsi:type=\"NS2:CepStruct\">";
    // Pointers into the current address, which save copying its strings and are used up within
    // this pass.
    const std::pair<const char*, const std::string*> campos[] = {
        {"cod_munic", &e.cod_munic}, {"cep", &e.cep},           {"endereco", &e.endereco},
        {"uf", &e.uf},               {"nome_munic", &e.nome_munic}, {"bairro", &e.bairro}};
    for (auto [nome, valor] : campos)
      itens += std::string("<") + nome + " xsi:type=\"xsd:string\">" + *valor + "</" + nome + ">";
    itens += "</NS2:CepStruct>";
  }
  // An empty list still gives a valid answer, an array typed CepStruct[0] with no items; tests use
  // it for a postal code that is not found.
  return RespostaSoap("<NS1:" + op + "Response xmlns:NS1=\"urn:U_KVQX-IKVQXCep\"><return href=\"#1\"/></NS1:" + op +
                      "Response><SOAP-ENC:Array xmlns:NS2=\"urn:ActionWebService\" id=\"1\" "
                      "SOAP-ENC:arrayType=\"NS2:CepStruct[" + std::to_string(lista.size()) + "]\">" + refs +
                      "</SOAP-ENC:Array>" + itens);
}

// Makes just the fault's body; the HTTP status that goes with it, such as 500, is passed to
// Responde.
inline std::string Falha(const std::string& texto) {
  return RespostaSoap("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + texto +
                      "</faultstring></SOAP-ENV:Fault>");
}

// Two addresses with the same postal code and city, told apart by street text and district.
inline const Endereco kPaulista{"3550308", "01310100", "AVENIDA PAULISTA", "SP", "SAO PAULO", "BELA VISTA"};
inline const Endereco kPaulista2{"3550308", "01310100", "AVENIDA PAULISTA - LADO PAR", "SP", "SAO PAULO",
                                 "CERQUEIRA CESAR"};
inline const std::string kHash = "h4sh-c3p-9f2";
// Repeats the srv01, caixa03 and maria that Opcoes sets, so these values change together.
inline const std::string kAmbiente = "SR:srv01 CL:caixa03 DB:ERP U:maria UC:ORVEX";

struct CepDatabase : SefazDatabase {
  std::mutex mutex;
  // Answers by operation (the SOAP action's part after "#"): status and body.
  std::map<std::string, ServerResponse> respostas;
  // Declared after the mutex and the map that its handler uses: members are destroyed in reverse
  // order, so the server goes first.
  HttpServer server{[this](const ServerRequest& r) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string action = r.Header("SOAPAction");
    const size_t hash = action.find('#');
    // The header's value is in quotes, and the length drops the closing one. In
    // "urn:U_KVQX-IKVQXCep#ConsultaCep" the # is at 20 and the size is 33, so 11 characters are
    // taken from 21: ConsultaCep.
    const std::string op = hash == std::string::npos ? "" : action.substr(hash + 1, action.size() - hash - 2);
    auto it = respostas.find(op);
    // An operation without a staged answer gets a fault that names it, so an unexpected call shows
    // up as a failure.
    return it == respostas.end() ? ServerResponse{500, {}, Falha("operação não esperada: " + op)} : it->second;
  }};

  void Opcoes(db::embedded::EmbeddedOptions& o) override {
    o.userEnv = {{"SERVER_HOST", "srv01"}, {"HOST", "caixa03"}, {"OS_USER", "maria"}};
  }
  void SetUp() override {
    SefazDatabase::SetUp();
    WS_CEP::RegisterWS_CEP();
    WS_CEP::SetHostServicoCep(server.Url("/"));
    SetHashAutenticacaoCep(kHash);
  }
  // Host and hash are set outside the fixture object and would otherwise carry over into the next
  // test.
  void TearDown() override {
    WS_CEP::ResetHostServicoCep();
    ResetHashAutenticacaoCep();
    SefazDatabase::TearDown();
  }
  // Replaces the operation's earlier answer; the new one serves repeated calls until it is
  // replaced in turn.
  void Responde(const std::string& op, const std::string& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex);
    respostas[op] = ServerResponse{status, {{"Content-Type", "text/xml; charset=utf-8"}}, body};
  }
  std::vector<ServerRequest> Pedidos() const { return server.Requests(); }
  // The text of one part of an RPC request.
  static std::string Parte(const ServerRequest& r, const std::string& nome) {
    // The space after the name keeps a longer element name from matching and relies on each part
    // carrying a type attribute.
    const std::string abre = "<" + nome + " ";
    size_t i = r.body.find(abre);
    // A marker no real value would have, so a missing part differs from an empty one.
    if (i == std::string::npos) return "<ausente>";
    i = r.body.find('>', i) + 1;
    // The text comes back as sent, with entities such as &amp; still escaped.
    return r.body.substr(i, r.body.find("</" + nome + ">", i) - i);
  }
};

}  // namespace orvex::testing_sefaz
