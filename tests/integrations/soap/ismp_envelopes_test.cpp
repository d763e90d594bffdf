// Requests and answers of the risk-management port type, written by hand from
// the Parts' tables, and one call against a stand-in server on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>

#include "platform/soap/serializer.h"
#include "tests/integrations/soap/ismp_kit.h"
#include "tests/support/http_server.h"

namespace orvex::integrations {
namespace {

using namespace ismpkit;
using soap::Arg;
using soap::Kind;
namespace P = ApisulLogProd;

// Compares requests and answers of the ISMP port type with hand-written envelopes, then runs a
// real call over HTTP. Most tests use the fixture's port only to build or parse text; the last one
// makes its own port for a local server. The helpers nest: Base and Record give members and
// contracts, Answer and Request wrap them. Much of what is checked is which namespace each element
// belongs to and whether a member is absent, empty or set.
class IsmpEnvelopes : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterBoth(); }
  P::ISMP port_{"http://127.0.0.1:1/SMP.svc"};
};

// Expected text, compared whole: the body must already carry its namespaces and escaping.
std::string Request(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"" + kEnv + "\" xmlns:i=\"" + kXsi +
         "\"><s:Body>" + body + "</s:Body></s:Envelope>";
}
// An answer as the WCF service writes it: the result element in the port
// type's namespace, its members in their contracts' namespaces.
std::string Answer(const std::string& op, const std::string& resultAttrs, const std::string& members) {
  // The op names both elements: CancelaSMP gives CancelaSMPResponse around CancelaSMPResult. The
  // attributes are appended straight after the element name, so resultAttrs must start with a
  // space; they declare the prefixes that members uses.
  return "<s:Envelope xmlns:s=\"" + kEnv + "\"><s:Body><" + op + "Response xmlns=\"" + kTempuri + "\"><" + op +
         "Result" + resultAttrs + " xmlns:i=\"" + kXsi + "\">" + members + "</" + op + "Result></" + op +
         "Response></s:Body></s:Envelope>";
}
// The form ToXml gives a contract on its own: the root and its members share the prefix a.
std::string Record(const std::string& name, const std::string& ns, const std::string& body) {
  return "<a:" + name + " xmlns:a=\"" + ns + "\" xmlns:i=\"" + kXsi + "\">" + body + "</a:" + name + ">";
}
// A member of the answer bases, in their own namespace.
std::string Base(const std::string& name, const std::string& inner) {
  // Redeclares the default namespace, so elements in inner, such as RetornoMensagem, fall into it
  // without a prefix. An empty inner gives a self-closing element, which still counts as present.
  return "<" + name + " xmlns=\"" + kRetornoBase + "\"" + (inner.empty() ? "/>" : ">" + inner + "</" + name + ">");
}

TEST_F(IsmpEnvelopes, RequestsCarryTokenThenTheirParametersInTheirNamespaces) {
  int32_t token = 5;
  const Arg alone[] = {{Kind::Int, &token}};
  EXPECT_EQ(port_.Caller().BuildRequest(2, alone, 1),
            Request("<BuscaListaSMP xmlns=\"" + kTempuri + "\"><token>5</token></BuscaListaSMP>"));

  P::ArrayOfSMPPontoModeloIntegracao pontos;
  P::SMPPontoModeloIntegracao2* ponto = pontos.Add();
  // Set before Apelido yet written after it: the output follows the contract's table, not the
  // order of the setter calls.
  ponto->SetIdSMPPonto(0);  // set to 0: written
  ponto->SetApelido("Doca 3");
  int64_t idSMP = 77;
  const Arg insere[] = {{Kind::Int, &token}, {Kind::Array, &pontos}, {Kind::Long, &idSMP}};
  // Kept in a variable because the other module's port type must build exactly the same text
  // below. The list element stays in the port type's namespace; its items and their members take
  // the contracts' namespace through a.
  const std::string inserePonto =
      Request("<InserePontoSMP xmlns=\"" + kTempuri + "\"><token>5</token><listPontoSMP xmlns:a=\"" + kModelo +
              "\"><a:SMPPontoModeloIntegracao><a:Apelido>Doca 3</a:Apelido><a:IdSMPPonto>0</a:IdSMPPonto>"
              "</a:SMPPontoModeloIntegracao></listPontoSMP><idSMP>77</idSMP></InserePontoSMP>");
  EXPECT_EQ(port_.Caller().BuildRequest(4, insere, 3), inserePonto);

  P::CancelaSMPModeloIntegracao2 cancela;
  // Again set in reverse, so AnoSMP coming first in the request shows the table's order.
  cancela.SetNumeroSMP(15);
  cancela.SetAnoSMP(2026);
  const Arg c[] = {{Kind::Int, &token}, {Kind::Record, &cancela}};
  EXPECT_EQ(port_.Caller().BuildRequest(3, c, 2),
            Request("<CancelaSMP xmlns=\"" + kTempuri + "\"><token>5</token><cancelaSMPModeloIntegracao xmlns:a=\"" +
                    kChamada + "\"><a:AnoSMP>2026</a:AnoSMP><a:NumeroSMP>15</a:NumeroSMP>"
                    "</cancelaSMPModeloIntegracao></CancelaSMP>"));

  // The port type's name stands between the namespace and the operation, which the Ravex actions
  // in the envelope tests do not have.
  EXPECT_EQ(port_.Caller().SOAPAction(9), "http://tempuri.org/ISMP/AtualizaPreSMPCarregamento");
  EXPECT_EQ(port_.Caller().SOAPAction(0), "http://tempuri.org/ISMP/InsereSMP");
  // The other module's port type sends the same message.
  ApisulLog::ISMP other("http://127.0.0.1:1/SMP.svc");
  ApisulLog::ArrayOfSMPPontoModeloIntegracao same;
  same.Add()->SetApelido("Doca 3");
  same[0]->SetIdSMPPonto(0);
  const Arg o[] = {{Kind::Int, &token}, {Kind::Array, &same}, {Kind::Long, &idSMP}};
  EXPECT_EQ(other.Caller().BuildRequest(4, o, 3), inserePonto);
}

TEST_F(IsmpEnvelopes, ContractsWriteOnlyTheirSetMembersInTableOrder) {
  P::VeiculoModeloIntegracao2 veiculo;
  veiculo.SetPlaca("ABC1D23");
  // One member set gives one element: the unset ones are left out, not written empty or as zero.
  EXPECT_EQ(soap::ToXml(veiculo), Record("VeiculoModeloIntegracao", kModelo, "<a:Placa>ABC1D23</a:Placa>"));

  P::SMPModeloIntegracao2 smp;
  smp.SetNumeroSMP(15);
  smp.SetAnoSMP(2026);
  EXPECT_EQ(soap::ToXml(smp),
            Record("SMPModeloIntegracao", kModelo, "<a:AnoSMP>2026</a:AnoSMP><a:NumeroSMP>15</a:NumeroSMP>"));

  // A reprogrammed stop: its set inherited members, cargo items under the
  // stop's item name, then StatusPonto.
  P::SMPPontoReprogramacaoModeloIntegracao2 reprogramado;
  // The class's own member is set first, and still has to follow the inherited ones in the text.
  reprogramado.SetStatusPonto(2);
  P::ArrayOfSMPPontoCargaModeloIntegracao cargas;
  cargas.Add()->SetIdTipoCarga(4);
  reprogramado.SetCargas(std::move(cargas));
  reprogramado.SetApelido("Doca");
  const std::string xml = soap::ToXml(reprogramado);
  EXPECT_EQ(xml, Record("SMPPontoReprogramacaoModeloIntegracao", kModelo,
                        "<a:Apelido>Doca</a:Apelido><a:Cargas><a:SMPPontoCargaModeloIntegracao>"
                        "<a:IdTipoCarga>4</a:IdTipoCarga></a:SMPPontoCargaModeloIntegracao></a:Cargas>"
                        "<a:StatusPonto>2</a:StatusPonto>"));
  // Reads the text back through the class's descriptor and compares whole records, so a member
  // lost on either way would show.
  auto back = soap::FromXmlAs<P::SMPPontoReprogramacaoModeloIntegracao2>(xml, P::kDesc_SMPPontoReprogramacaoModeloIntegracao2);
  EXPECT_TRUE(soap::Equal(*back, reprogramado));
  // The stop's id was not set and must come back as unset, not as a 0 that would be written the
  // next time.
  EXPECT_FALSE(back->IdSMPPonto_Specified());

  // A document three deep.
  P::SMPPontoDocumentoSMPModeloIntegracao2 doc;
  doc.SetDocumento("NF 1");
  P::ArrayOfSMPPontoDocumentoSMPModeloIntegracao l1, l2;
  P::SMPPontoDocumentoSMPModeloIntegracao2* d2 = l1.Add();
  d2->SetIdTipoDocumentoSMP(2);
  P::SMPPontoDocumentoSMPModeloIntegracao2* d3 = l2.Add();
  d3->SetDocumento("NF 3");
  // The trailing zero matters: the value is expected as 10.50 in the text, not shortened to 10.5.
  d3->SetValor(std::make_unique<soap::TXSDecimal>("10.50"));
  // Lists are handed over from the inside out: l2 goes into d2 while l1 still holds d2, and then
  // l1 goes into the top document.
  d2->SetListDocumentoSMP(std::move(l2));
  doc.SetListDocumentoSMP(std::move(l1));
  const std::string item = "SMPPontoDocumentoSMPModeloIntegracao";
  const std::string deep = soap::ToXml(doc);
  EXPECT_EQ(deep, Record(item, kModelo,
                         "<a:Documento>NF 1</a:Documento><a:ListDocumentoSMP><a:" + item +
                             "><a:IdTipoDocumentoSMP>2</a:IdTipoDocumentoSMP><a:ListDocumentoSMP><a:" + item +
                             "><a:Documento>NF 3</a:Documento><a:Valor>10.50</a:Valor></a:" + item +
                             "></a:ListDocumentoSMP></a:" + item + "></a:ListDocumentoSMP>"));
  EXPECT_TRUE(soap::Equal(*soap::FromXml(deep, P::kDesc_SMPPontoDocumentoSMPModeloIntegracao2), doc));
}

TEST_F(IsmpEnvelopes, InserePreSMPIsReadInItsOwnNamespace) {
  // Two namespaces meet in one result: the four base members carry their own through Base, while
  // AnoSMP and NumeroSMP use the prefix a, which Answer gets from its attributes.
  const std::string members =
      Base("MensagensErro", "") + Base("TransacaoOk", "true") + Base("MensagensAviso", "") +
      Base("MensagensSucesso", "<RetornoMensagem><Codigo>0</Codigo><Mensagem>Pré-SMP incluída</Mensagem></RetornoMensagem>") +
      "<a:AnoSMP>2026</a:AnoSMP><a:NumeroSMP>321</a:NumeroSMP>";
  const std::string answer = Answer("InserePreSMP", " xmlns:a=\"" + kRetornoNegocio + "\"", members);
  auto r = soap::ResultAs<P::RetornoInserePreSMP2>(port_.Caller().ParseResponse(11, answer));
  ASSERT_NE(r, nullptr);
  // Compares descriptor addresses, so the object must be of this very class.
  EXPECT_EQ(&r->Desc(), &P::kDesc_RetornoInserePreSMP2);
  EXPECT_TRUE(r->TransacaoOk());
  EXPECT_EQ(r->AnoSMP(), 2026);
  EXPECT_EQ(r->NumeroSMP(), 321);
  // An empty element sets the flag and gives an empty list, unlike a missing element, which leaves
  // the flag clear.
  EXPECT_TRUE(r->MensagensErro_Specified());
  EXPECT_TRUE(r->MensagensErro().empty());
  ASSERT_EQ(r->MensagensSucesso().size(), 1u);
  EXPECT_EQ(r->MensagensSucesso()[0]->Mensagem(), "Pré-SMP incluída");
  // The other operations' answer namespace is not this one's.
  const std::string elsewhere = Answer("InserePreSMP", " xmlns:a=\"" + kRetorno + "\"", members);
  // The text differs from the accepted answer only in the namespace bound to a, so that alone
  // causes the refusal.
  EXPECT_THROW(port_.Caller().ParseResponse(11, elsewhere), soap::ESOAPError);
  // Nor may the inherited members come in the answer's own namespace.
  const std::string flat = Answer("InserePreSMP", " xmlns:a=\"" + kRetornoNegocio + "\"",
                                  "<a:TransacaoOk>true</a:TransacaoOk><a:AnoSMP>2026</a:AnoSMP>");
  EXPECT_THROW(port_.Caller().ParseResponse(11, flat), soap::ESOAPError);
  // The other module reads it into its own class.
  ApisulLog::ISMP other("http://127.0.0.1:1/SMP.svc");
  // The same answer text and operation number serve both modules; only the class that is created
  // differs.
  EXPECT_EQ(&other.Caller().ParseResponse(11, answer)->Desc(), &ApisulLog::kDesc_RetornoInserePreSMP2);
}

TEST_F(IsmpEnvelopes, AnswersReadTheirBasesMembersAsTheyCome) {
  // InserePontoSMP: the four members of its base and nothing else.
  const std::string ret = " xmlns:a=\"" + kRetorno + "\"";
  // The AnoSMP at the end is a name this contract does not have, and it is passed over. A name it
  // does have, in the wrong namespace, is refused, as the InserePreSMP test shows.
  auto ponto = soap::ResultAs<P::RetornoInserePontoSMP2>(port_.Caller().ParseResponse(
      4, Answer("InserePontoSMP", ret,
                Base("MensagensErro", "") + Base("TransacaoOk", "true") +
                    Base("MensagensAviso", "<RetornoMensagem><Codigo>7</Codigo><Mensagem>Ponto repetido</Mensagem>"
                                           "</RetornoMensagem>") +
                    Base("MensagensSucesso", "") + "<a:AnoSMP>2026</a:AnoSMP>")));
  EXPECT_EQ(P::kDesc_RetornoInserePontoSMP2.count, 4);
  EXPECT_TRUE(ponto->TransacaoOk());
  ASSERT_EQ(ponto->MensagensAviso().size(), 1u);
  EXPECT_EQ(ponto->MensagensAviso()[0]->Codigo(), 7);
  EXPECT_TRUE(ponto->MensagensSucesso_Specified());

  // Without MensagensErro and TransacaoOk: both flags clear, TransacaoOk false.
  auto cancela = soap::ResultAs<P::RetornoCancelaSMP2>(
      port_.Caller().ParseResponse(3, Answer("CancelaSMP", ret, "<a:SMPCancelada>true</a:SMPCancelada>")));
  // The answer's own member is read although the base members that come before it in the table are
  // missing.
  EXPECT_TRUE(cancela->SMPCancelada());
  EXPECT_FALSE(cancela->MensagensErro_Specified());
  EXPECT_TRUE(cancela->MensagensErro().empty());
  EXPECT_FALSE(cancela->TransacaoOk_Specified());
  EXPECT_FALSE(cancela->TransacaoOk());

  // BuscaTipoCarga answers one cargo type; BuscaTiposCarga an array of them.
  const std::string both = ret + " xmlns:b=\"" + kModelo + "\"";
  // The outer TipoCarga is the answer's member and the inner one a text member of the cargo type,
  // told apart by nesting and by the namespaces a and b.
  const std::string um = "<a:TipoCarga><b:IdTipoCarga>3</b:IdTipoCarga><b:TipoCarga>Congelados</b:TipoCarga></a:TipoCarga>";
  auto tipo = soap::ResultAs<P::RetornoBuscaTipoCarga2>(
      port_.Caller().ParseResponse(7, Answer("BuscaTipoCarga", both, Base("TransacaoOk", "true") + um)));
  // Fatal on purpose, since the lines below go through this pointer.
  ASSERT_NE(tipo->TipoCarga(), nullptr);
  EXPECT_EQ(tipo->TipoCarga()->IdTipoCarga(), 3);
  EXPECT_EQ(tipo->TipoCarga()->TipoCarga(), "Congelados");
  const std::string varios =
      "<a:TiposCarga><b:TipoCargaModeloIntegracao><b:IdTipoCarga>3</b:IdTipoCarga></b:TipoCargaModeloIntegracao>"
      "<b:TipoCargaModeloIntegracao><b:IdTipoCarga>4</b:IdTipoCarga><b:TipoCarga>Resfriados</b:TipoCarga>"
      "</b:TipoCargaModeloIntegracao></a:TiposCarga>";
  auto tipos = soap::ResultAs<P::RetornoBuscaTiposCarga2>(
      port_.Caller().ParseResponse(6, Answer("BuscaTiposCarga", both, varios)));
  ASSERT_EQ(tipos->TiposCarga().size(), 2u);
  EXPECT_EQ(tipos->TiposCarga()[1]->TipoCarga(), "Resfriados");
  // The first item came without a description, so its flag must stay clear although the second
  // item has one.
  EXPECT_FALSE(tipos->TiposCarga()[0]->TipoCarga_Specified());
  // Each answer's form is not the other's: the single element is no array.
  auto nenhum = soap::ResultAs<P::RetornoBuscaTiposCarga2>(
      port_.Caller().ParseResponse(6, Answer("BuscaTiposCarga", both, um)));
  // The answer held TipoCarga and the contract knows TiposCarga: the unknown name is skipped, and
  // the array stays unset and empty without an error.
  EXPECT_FALSE(nenhum->TiposCarga_Specified());
  EXPECT_TRUE(nenhum->TiposCarga().empty());
}

TEST_F(IsmpEnvelopes, InsereSMPCallsTheServiceAndAFaultIsRaised) {
  using orvex::testing::HttpServer;
  // The handler picks its reply from the request body, so one server covers both calls: a
  // Manifesto of RECUSAR brings a fault, any other request a result.
  HttpServer server([](const orvex::testing::ServerRequest& r) {
    orvex::testing::ServerResponse resp;
    resp.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    if (r.body.find("<a:Manifesto>RECUSAR</a:Manifesto>") != std::string::npos) {
      // The fault comes with HTTP status 500, so the client has to read the body of a failed
      // response to raise the fault with its code and text.
      resp.status = 500;
      resp.body = "<s:Envelope xmlns:s=\"" + kEnv + "\"><s:Body><s:Fault><faultcode>s:Client</faultcode>"
                  "<faultstring xml:lang=\"pt-BR\">Token inválido</faultstring></s:Fault></s:Body></s:Envelope>";
      return resp;
    }
    // IdSMP is given a value beyond 32 bits: 90000000001 against an unsigned maximum of
    // 4294967295.
    resp.body = Answer("InsereSMP", " xmlns:a=\"" + kRetorno + "\"",
                       Base("TransacaoOk", "true") + "<a:AnoSMP>2026</a:AnoSMP><a:IdSMP>90000000001</a:IdSMP>"
                                                     "<a:NumeroSMP>4410</a:NumeroSMP>");
    return resp;
  });
  P::ISMP port(server.Url("/SMP.svc"));
  P::SMPModeloIntegracao2 smp;
  smp.SetAnoSMP(2026);
  smp.SetCNPJEmbarcador("12345678000199");
  // The full path: the typed method builds the request, posts it and hands back the parsed result.
  // The record is passed by pointer and used again for the second call.
  auto r = port.InsereSMP(31, &smp);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->TransacaoOk());
  EXPECT_EQ(r->AnoSMP(), 2026);
  EXPECT_EQ(r->IdSMP(), 90000000001LL);
  EXPECT_EQ(r->NumeroSMP(), 4410);
  EXPECT_FALSE(r->MensagensErro_Specified());

  auto requests = server.Requests();
  // The list is fetched before the second call, so exactly one request is expected, and the check
  // is fatal because requests[0] is read next.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/SMP.svc");
  // On the wire the action is enclosed in double quotes, while SOAPAction() returns it without
  // them.
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"http://tempuri.org/ISMP/InsereSMP\"");
  EXPECT_EQ(requests[0].body,
            Request("<InsereSMP xmlns=\"" + kTempuri + "\"><token>31</token><smp xmlns:a=\"" + kModelo +
                    "\"><a:AnoSMP>2026</a:AnoSMP><a:CNPJEmbarcador>12345678000199</a:CNPJEmbarcador></smp>"
                    "</InsereSMP>"));

  // The members set earlier remain; this one is added so that the handler answers with the fault.
  smp.SetManifesto("RECUSAR");
  try {
    port.InsereSMP(31, &smp);
    ADD_FAILURE() << "no fault raised";
  } catch (const soap::ESOAPFault& f) {
    // The code keeps the prefix as the server wrote it; it is not resolved to a namespace.
    EXPECT_EQ(f.faultCode, "s:Client");
    EXPECT_EQ(f.faultString, "Token inválido");
  }
}

}  // namespace
}  // namespace orvex::integrations
