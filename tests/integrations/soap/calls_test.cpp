// Calls of the outside-service bindings against a stand-in server on
// 127.0.0.1: document-literal, RPC with out parameters, ISO-8859-1, faults.
#include <gtest/gtest.h>

#include <string>

#include "tests/integrations/soap/kit.h"
#include "tests/support/http_server.h"

namespace orvex::integrations {
namespace {

using namespace testkit;
using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

class SoapChamadas : public ::testing::Test {
protected:
  // Runs once, before the suite's first test, so the types are registered by the time a port reads
  // or writes a message.
  static void SetUpTestSuite() { RegisterAll(); }
};

// Declares the soap, xsi and xsd prefixes on the root, so the bodies below can use them without
// declaring them again.
std::string Envelope(const std::string& body) {
  return "<soap:Envelope xmlns:soap=\"" + kEnv + "\" xmlns:xsi=\"" + kXsi + "\" xmlns:xsd=\"" + kXsd +
         "\"><soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

TEST_F(SoapChamadas, ImportarViagemIsADocumentLiteralCall) {
  HttpServer server([](const ServerRequest& r) {
    ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // The plate in the request picks the answer, which lets one server play both the success and
    // the fault.
    if (r.body.find("<Placa>ERR0R00</Placa>") != std::string::npos) {
      // A fault travels with HTTP status 500, so the client has to read the body despite the error
      // status to raise the right exception.
      resp.status = 500;
      resp.body = Envelope("<soap:Fault><faultcode>soap:Server</faultcode>"
                           "<faultstring>Placa não cadastrada</faultstring><detail/></soap:Fault>");
      return resp;
    }
    resp.body = Envelope("<ImportarViagemResponse xmlns=\"" + kRavexNs + "\"><ImportarViagemResult>"
                         "<Id>981</Id><Identificador>V-1</Identificador></ImportarViagemResult>"
                         "</ImportarViagemResponse>");
    return resp;
  });
  WSIntegracaoRavex::SiviraFullWebServiceSoap port(server.Url("/sivirafull/Service.asmx"));
  WSIntegracaoRavex::Viagem v;
  v.SetIdentificador("V-1");
  v.SetPlaca("ABC1D23");
  // The trip is passed as a pointer to a local object that is changed and sent again below, so it
  // stays the caller's.
  auto r = port.ImportarViagem("login", "senha", &v);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Id(), 981);
  EXPECT_EQ(r->Identificador(), "V-1");
  // The answer has no Mensagem element, and the record must report that rather than pass off an
  // empty text as received.
  EXPECT_FALSE(r->Mensagem_Specified());

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/sivirafull/Service.asmx");
  // The action is the namespace, a slash and the operation name, and the quotes are part of the
  // header value.
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"" + kRavexNs + "/ImportarViagem\"");
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml; charset=utf-8");
  // The fragment stops after Identificador, so it fixes the order of login, password and trip but
  // leaves the trip's later members open.
  EXPECT_NE(requests[0].body.find("<ImportarViagem xmlns=\"" + kRavexNs + "\"><Login>login</Login><Senha>senha</Senha>"
                                  "<Viagem><Identificador>V-1</Identificador>"),
            std::string::npos)
      << requests[0].body;

  v.SetPlaca("ERR0R00");
  // A try block instead of EXPECT_THROW, because the fault's code and text are checked as well;
  // ADD_FAILURE covers a call that returns normally.
  try {
    port.ImportarViagem("login", "senha", &v);
    ADD_FAILURE() << "no fault raised";
  } catch (const soap::ESOAPFault& f) {
    EXPECT_EQ(f.faultCode, "soap:Server");
    EXPECT_EQ(f.faultString, "Placa não cadastrada");
  }
}

TEST_F(SoapChamadas, RpcCallReadsItsOutParameters) {
  HttpServer server([](const ServerRequest&) {
    ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    resp.body = Envelope("<NS1:AS_GetRecordsResponse xmlns:NS1=\"urn:U_KVQX-IKVQX\">"
                         "<return xsi:type=\"xsd:string\">dados</return><RecsOut xsi:type=\"xsd:int\">3</RecsOut>"
                         "<Params xsi:type=\"xsd:string\">p2</Params><OwnerData xsi:nil=\"true\"/>"
                         "</NS1:AS_GetRecordsResponse>");
    return resp;
  });
  WS_MDE::IKVQX port(server.Url("/WS/MDE.dll/soap/IKVQX"));
  // Both variants go in and come back: "p1" must be replaced by "p2", and 10 by null, as the
  // answer marks OwnerData as nil.
  Variant params(std::string("p1")), owner(10);
  int32_t recs = 0;
  Variant r = port.AS_GetRecords("DSP", -1, 0, "", params, owner, recs);
  EXPECT_EQ(r.AsString(), "dados");
  EXPECT_EQ(recs, 3);
  EXPECT_EQ(params.AsString(), "p2");
  EXPECT_TRUE(owner.IsNullOrEmpty());
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // RPC calls join the namespace and the method with "#", where the document-literal service uses
  // a slash.
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:U_KVQX-IKVQX#AS_GetRecords\"");
  // A variant carries its own type on the wire, here d:int for 10. The closing tag right behind it
  // shows that OwnerData is the last parameter sent.
  EXPECT_NE(requests[0].body.find("<OwnerData i:type=\"d:int\">10</OwnerData></n:AS_GetRecords>"), std::string::npos)
      << requests[0].body;
  EXPECT_EQ(requests[0].body.find("RecsOut"), std::string::npos);  // out only: not sent
}

TEST_F(SoapChamadas, CargoInsuranceSpeaksLatin1) {
  HttpServer server([](const ServerRequest&) {
    ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=ISO-8859-1"}};
    // \xE7 and \xE3 are the single ISO-8859-1 bytes for "ç" and "ã", so the body really is in the
    // encoding its header and declaration announce.
    resp.body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                Envelope("<ns1:averbaNFeResponse xmlns:ns1=\"urn:ATMWebSvr\"><return xsi:type=\"xsd:string\">"
                         "Averba\xE7\xE3o registrada</return></ns1:averbaNFeResponse>");
    return resp;
  });
  U_AverbacaoSeguroATM::ATMWebSvrPortType port(server.Url("/webservice.php"));
  // Arguments and result are ordinary literals of this source, so the binding has to convert in
  // both directions.
  EXPECT_EQ(port.averbaNFe("usuário", "s", "123", "<nfe>São Paulo</nfe>"), "Averbação registrada");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml; charset=ISO-8859-1");
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:ATMWebSvr#averbaNFe\"");
  EXPECT_NE(requests[0].body.find("<usuario i:type=\"d:string\">usu\xE1rio</usuario>"), std::string::npos);
  // The invoice is itself XML but travels as a string: its angle brackets must be escaped, or it
  // would become part of the envelope. "ã" is again one byte.
  EXPECT_NE(requests[0].body.find("&lt;nfe&gt;S\xE3o Paulo&lt;/nfe&gt;"), std::string::npos);
}

TEST_F(SoapChamadas, GravarLogAnswersNothingAndAFaultIsAnException) {
  // Declared ahead of the server so that it outlives the handler, which holds a reference to it.
  int calls = 0;
  HttpServer server([&](const ServerRequest&) {
    ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // The first call gets an empty response element and the second a fault.
    if (++calls == 1) {
      resp.body = Envelope("<GravarLogResponse xmlns=\"" + kRavexNs + "\"/>");
    } else {
      resp.status = 500;
      resp.body = Envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Login inválido"
                           "</faultstring></soap:Fault>");
    }
    return resp;
  });
  WSIntegracaoRavex::SiviraFullWebServiceSoap port(server.Url("/"));
  // Returns normally although the response element is empty; an exception here would fail the
  // test.
  port.GravarLog("l", "s", "texto", "arquivo.txt");
  EXPECT_THROW(port.GravarLog("l", "s", "texto", "arquivo.txt"), soap::ESOAPFault);
  // One request for each call: the fault did not lead to a second attempt.
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace orvex::integrations
