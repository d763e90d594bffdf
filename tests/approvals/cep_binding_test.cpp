// The postal-code binding: what it registers, the RPC-encoded ConsultaCep
// request written by hand, and where its client factory points.
#include <gtest/gtest.h>

#include <string>

#include "approvals/cep/ws_cep.h"
#include "platform/soap/registry.h"
#include "tests/support/http_server.h"

namespace orvex::WS_CEP {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// Operations and their SOAP actions belong to the first namespace, CepStruct and its array to the
// second; a type looked up under the port's namespace is not found.
const std::string kPortNs = "urn:U_KVQX-IKVQXCep";
const std::string kTypesNs = "urn:ActionWebService";

// Brings the process back to the state before a first load, whatever earlier tests registered. The
// counter goes one below zero for each load, so after two loads it stands at -2 and the loop
// finalizes twice.
void Unload() {
  soap::InvRegistry().Clear();
  soap::RemClassRegistry().Clear();
  while (WS_CEPLoadCounter() < 0) FinalizeWS_CEP();
}

// Starts from empty registries because the counts below are absolute. The second pass must leave
// the counts of the first and move nothing but the load counter, from -1 to -2.
TEST(CepRegistro, RegistersOnceThePortTypeAndItsTwoTypes) {
  Unload();
  auto& inv = soap::InvRegistry();
  auto& rem = soap::RemClassRegistry();
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    RegisterWS_CEP();  // the second load registers nothing more
    EXPECT_EQ(WS_CEPLoadCounter(), -load);
    EXPECT_EQ(inv.MethodInfoCount(), 0u);
    EXPECT_EQ(inv.ParamInfoCount(), 0u);
    EXPECT_EQ(rem.ClassCount(), 1u);
    EXPECT_EQ(rem.InfoCount(), 1u);
    EXPECT_EQ(rem.ExternalPropNameCount(), 0u);
  }
  const soap::InterfaceInfo* info = inv.Find(&kPort_IKVQXCep);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ns, kPortNs);
  EXPECT_EQ(info->encoding, "utf-8");
  EXPECT_FALSE(info->document);
  // The action is the port's namespace, a # and the operation's name, so the same rule serves the
  // inherited AS_ operations.
  EXPECT_EQ(info->SOAPAction("ConsultaCep"), "urn:U_KVQX-IKVQXCep#ConsultaCep");
  EXPECT_EQ(info->SOAPAction("AS_Execute"), "urn:U_KVQX-IKVQXCep#AS_Execute");
  EXPECT_TRUE(info->methods.empty());

  const soap::TypeEntry* cep = rem.Find(kTypesNs, "CepStruct");
  ASSERT_NE(cep, nullptr);
  EXPECT_EQ(cep->form, soap::TypeEntry::Form::Class);
  // Compares addresses: the registry must point at the binding's own descriptor, not at an equal
  // one.
  EXPECT_EQ(cep->desc, &kDesc_CepStruct);
  const soap::TypeEntry* lista = rem.Find(kTypesNs, "CepStructArray");
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->form, soap::TypeEntry::Form::Array);
  EXPECT_EQ(lista->desc, &kArray_CepStructArray);
  EXPECT_EQ(rem.Find(kPortNs, "CepStruct"), nullptr);  // not in the port type's namespace

  // Undone, a later load registers again.
  Unload();
  // Clearing alone would not be enough: the counter must also be back at zero for the next call to
  // count as a first load and register again.
  EXPECT_EQ(inv.Find(&kPort_IKVQXCep), nullptr);
  RegisterWS_CEP();
  EXPECT_NE(inv.Find(&kPort_IKVQXCep), nullptr);
}

// The nine operations, their parameters in order and how each travels.
TEST(CepRegistro, TheNineOperationsWithTheirParametersInOrder) {
  using D = soap::Direction;
  using K = soap::Kind;
  struct P {
    const char* name;
    K kind;
    D direction;
  };
  // The expected side of one operation. With none set, the binding must flag that it has no
  // result, and the result kind given here is not compared.
  struct Op {
    const char* name;
    std::vector<P> params;
    K result;
    bool none;
  };
  const K S = K::String, I = K::Int, V = K::Variant;
  const D In = D::In, IO = D::InOut, Out = D::Out;
  // Order matters twice: operations are matched by index, so ConsultaCep must stay at index 0, and
  // parameters are matched by position. OwnerData, for example, travels both ways, while
  // ErrorCount and RecsOut come back only.
  const Op table[] = {
      {"ConsultaCep", {{"pHashAut", S, In}, {"cep", S, In}, {"pInfo", S, In}}, K::Array, false},
      {"ConsultaEndereco",
       {{"pHashAut", S, In}, {"endereco", S, In}, {"bairro", S, In}, {"nome_munic", S, In}, {"uf", S, In},
        {"limit", I, In}, {"pInfo", S, In}},
       K::Array, false},
      {"AS_ApplyUpdates",
       {{"ProviderName", S, In}, {"Delta", V, In}, {"MaxErrors", I, In}, {"OwnerData", V, IO}, {"ErrorCount", I, Out}},
       V, false},
      {"AS_GetRecords",
       {{"ProviderName", S, In}, {"Count", I, In}, {"Options", I, In}, {"CommandText", S, In}, {"Params", V, IO},
        {"OwnerData", V, IO}, {"RecsOut", I, Out}},
       V, false},
      {"AS_DataRequest", {{"ProviderName", S, In}, {"Data", V, In}}, V, false},
      {"AS_GetProviderNames", {}, V, false},
      {"AS_GetParams", {{"ProviderName", S, In}, {"OwnerData", V, IO}}, V, false},
      {"AS_RowRequest", {{"ProviderName", S, In}, {"Row", V, In}, {"RequestType", I, In}, {"OwnerData", V, IO}}, V,
       false},
      {"AS_Execute", {{"ProviderName", S, In}, {"CommandText", S, In}, {"Params", V, IO}, {"OwnerData", V, IO}}, V,
       true},
  };
  // An assertion and not an expectation, because the loop indexes the port's operations by the
  // table's size and a shorter port would be read past its end.
  ASSERT_EQ(kPort_IKVQXCep.count, std::size(table));
  EXPECT_STREQ(kPort_IKVQXCep.name, "IKVQXCep");
  for (size_t i = 0; i < std::size(table); ++i) {
    const soap::OperationDesc& o = kPort_IKVQXCep.operations[i];
    SCOPED_TRACE(table[i].name);
    EXPECT_STREQ(o.name, table[i].name);
    EXPECT_EQ(o.noResult, table[i].none);
    // AS_Execute is the one row that skips this check; its Variant in the table is just a filler.
    if (!table[i].none) {
      EXPECT_EQ(o.resultKind, table[i].result);
    }
    // The kind says no more than array, so the descriptor is compared too, to prove that both
    // lookups return a list of CepStruct.
    if (table[i].result == K::Array) {
      EXPECT_EQ(o.resultType, &kArray_CepStructArray);
    }
    // Stops here on a different count, since the loop below indexes both parameter lists with the
    // same p.
    ASSERT_EQ(o.count, table[i].params.size());
    for (size_t p = 0; p < o.count; ++p) {
      EXPECT_STREQ(o.params[p].name, table[i].params[p].name);
      EXPECT_EQ(o.params[p].kind, table[i].params[p].kind) << o.params[p].name;
      EXPECT_EQ(o.params[p].direction, table[i].params[p].direction) << o.params[p].name;
    }
  }
  // CepStruct: six texts, in this order.
  const char* const campos[] = {"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"};
  // Guards the field loop in the same way: the descriptor must have exactly as many fields as
  // there are names.
  ASSERT_EQ(kDesc_CepStruct.count, std::size(campos));
  for (size_t f = 0; f < std::size(campos); ++f) {
    EXPECT_STREQ(kDesc_CepStruct.fields[f].name, campos[f]);
    EXPECT_EQ(kDesc_CepStruct.fields[f].kind, K::String);
  }
}

// Builds the request without sending it, so nothing has to listen at the port's address.
TEST(CepEnvelope, ConsultaCepIsAnRpcEncodedRequest) {
  RegisterWS_CEP();
  IKVQXCep port("http://127.0.0.1:1/WS/ConsultaCepWS.dll/soap/IKVQXCep");
  // The & in the hash is deliberate: it must leave as &amp; in the envelope, which shows that
  // values are escaped.
  std::string hash = "h4sh&c3p", cep = "01310100", info = "SR:srv01 CL:caixa03 DB:ERP U:maria UC:ORVEX";
  // Arguments hold pointers to the strings, which must therefore outlive the call, and they stand
  // in the order of the operation's parameters.
  const soap::Arg a[] = {{soap::Kind::String, &hash}, {soap::Kind::String, &cep}, {soap::Kind::String, &info}};
  // Compared as one exact text, so prefixes, attribute order and the lack of whitespace between
  // elements are all fixed by this test. The 0 is ConsultaCep's index in the port and the 3 is the
  // argument count.
  EXPECT_EQ(port.Caller().BuildRequest(0, a, 3),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:d=\"http://www.w3.org/2001/XMLSchema\">"
            "<s:Body><n:ConsultaCep xmlns:n=\"urn:U_KVQX-IKVQXCep\" "
            "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
            "<pHashAut i:type=\"d:string\">h4sh&amp;c3p</pHashAut>"
            "<cep i:type=\"d:string\">01310100</cep>"
            "<pInfo i:type=\"d:string\">SR:srv01 CL:caixa03 DB:ERP U:maria UC:ORVEX</pInfo>"
            "</n:ConsultaCep></s:Body></s:Envelope>");
  EXPECT_EQ(port.Caller().SOAPAction(0), "urn:U_KVQX-IKVQXCep#ConsultaCep");
}

TEST(CepFabrica, TheAddressComesFromTheHostSettingOrTheCaller) {
  RegisterWS_CEP();
  ResetHostServicoCep();
  // Kept as a copy before the host changes, to compare with after the reset.
  const std::string padrao = GetIKVQXCep()->Caller().Url();
  const std::string caminho = "/WS/ConsultaCepWS.dll/soap/IKVQXCep";
  // Without this, a default shorter than the path would make the unsigned subtraction below wrap
  // around.
  ASSERT_GT(padrao.size(), caminho.size());
  EXPECT_EQ(padrao.substr(padrao.size() - caminho.size()), caminho);
  // A result of 0 from rfind with position 0 means that the text starts with http.
  EXPECT_EQ(padrao.rfind("http", 0), 0u);

  // The host ends in a slash and the path begins with one; the joined address must contain just
  // one between them.
  SetHostServicoCep("http://cep.frigorifico.local:8080/");
  EXPECT_EQ(GetIKVQXCep()->Caller().Url(), "http://cep.frigorifico.local:8080" + caminho);
  // An address given by the caller is used whole: neither the host setting nor the service path is
  // added to it.
  EXPECT_EQ(GetIKVQXCep(false, "http://outro:81/x")->Caller().Url(), "http://outro:81/x");
  ResetHostServicoCep();
  EXPECT_EQ(GetIKVQXCep()->Caller().Url(), padrao);
}

// With the flag set the SOAP address is read from the service description.
TEST(CepFabrica, TheDescriptionGivesThePortAddress) {
  RegisterWS_CEP();
  std::string wsdl;
  // The handler captures wsdl by reference, so each assignment below changes what the next fetch
  // receives.
  HttpServer server([&](const ServerRequest&) { return ServerResponse{200, {{"Content-Type", "text/xml"}}, wsdl}; });
  // Puts two decoys ahead of the right address: another service with the expected port name, and
  // the expected service with another port. Choosing by service alone or by port alone would
  // return one of the errado addresses.
  auto descricao = [](const std::string& service, const std::string& port) {
    return "<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" name=\"IKVQXCepservice\">"
           "<service name=\"OutroService\"><port name=\"IKVQXCepPort\"><soap:address location=\"http://errado/\"/>"
           "</port></service><service name=\"" + service + "\"><port name=\"OutraPort\"><soap:address "
           "location=\"http://errado2/\"/></port><port name=\"" + port + "\"><soap:address "
           "location=\"http://cep.host:8081/WS/ConsultaCepWS.dll/soap/IKVQXCep\"/></port></service></definitions>";
  };
  // The description is fetched from this server, yet the address it yields names another host, so
  // the two cannot be confused.
  SetHostServicoCep(server.Url("/"));
  wsdl = descricao("IKVQXCepservice", "IKVQXCepPort");
  EXPECT_EQ(GetIKVQXCep(true)->Caller().Url(), "http://cep.host:8081/WS/ConsultaCepWS.dll/soap/IKVQXCep");
  ASSERT_EQ(server.Requests().size(), 1u);
  // With no address from the caller, the path is the service's own with wsdl in place of soap.
  EXPECT_EQ(server.Requests()[0].target, "/WS/ConsultaCepWS.dll/wsdl/IKVQXCep");
  // With the flag set, the caller's address is where the description is read from; the SOAP
  // address still comes out of its content.
  EXPECT_EQ(GetIKVQXCep(true, server.Url("/minha.wsdl"))->Caller().Url(),
            "http://cep.host:8081/WS/ConsultaCepWS.dll/soap/IKVQXCep");
  EXPECT_EQ(server.Requests()[1].target, "/minha.wsdl");
  // The service matches but none of its ports does, which must raise an error instead of falling
  // back to another port.
  wsdl = descricao("IKVQXCepservice", "OutroPort");
  EXPECT_THROW(GetIKVQXCep(true), soap::ESOAPError);
  // Cut-off XML ends in the same exception type as a missing port, so a caller has one error to
  // handle.
  wsdl = "<definitions";
  EXPECT_THROW(GetIKVQXCep(true), soap::ESOAPError);
  // The host setting outlives the test, so it is put back before the server goes away.
  ResetHostServicoCep();
}

}  // namespace
}  // namespace orvex::WS_CEP
