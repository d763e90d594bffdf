// Request and answer envelopes of the outside-service bindings, written by
// hand from the bindings' tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"
#include "tests/integrations/soap/kit.h"

namespace orvex::integrations {
namespace {

using namespace testkit;
using soap::Arg;
using soap::Kind;

// Checks, without a network call, the exact request text built for several SOAP port types and the
// values read back from their answers. Each test makes a port, then calls BuildRequest, SOAPAction
// or ParseResponseInto on its Caller() with an operation's number in that port type's table.
// Arguments travel as an array of Arg: a kind, a pointer to the value to send and, for out parts,
// a pointer to read into. The helpers put together the expected envelopes and the answers.
// Requests are compared as whole strings, so prefixes, attribute order and quoting count too.
class SoapEnvelopes : public ::testing::Test {
protected:
  // GoogleTest runs this once before the first test of the suite, so the registrations are in
  // place even when a filter picks a single test.
  static void SetUpTestSuite() { RegisterAll(); }
};

// Kept apart from the envelopes because RpcRequest takes its declaration as a parameter: the
// averbaATM request declares ISO-8859-1 instead.
const std::string kXmlUtf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// A document-style request: the envelope as the runtime opens it.
std::string DocRequest(const std::string& body) {
  // The body goes in as given, so the caller supplies the operation element with its xmlns and has
  // already escaped the text in it.
  return kXmlUtf8 + "<s:Envelope xmlns:s=\"" + kEnv + "\" xmlns:i=\"" + kXsi + "\"><s:Body>" + body +
         "</s:Body></s:Envelope>";
}
// An RPC request in the given encoding declaration.
std::string RpcRequest(const std::string& decl, const std::string& ns, const std::string& op, const std::string& parts) {
  // Beyond the document form, the envelope declares d for the schema types that the parts name in
  // i:type, and the operation element carries the namespace under n. The parts have no prefix and
  // no default namespace is declared, so they are unqualified.
  return decl + "<s:Envelope xmlns:s=\"" + kEnv + "\" xmlns:i=\"" + kXsi + "\" xmlns:d=\"" + kXsd +
         "\"><s:Body><n:" + op + " xmlns:n=\"" + ns + "\" s:encodingStyle=\"" + kEnc + "\">" + parts + "</n:" + op +
         "></s:Body></s:Envelope>";
}
// An answer as a Delphi or Java server writes it.
std::string Answer(const std::string& body) {
  // The prefixes differ on purpose from those of the requests (SOAP-ENV, xsi and xsd against s, i
  // and d): reading must go by namespace, not by prefix. Bodies passed in may use these prefixes
  // without declaring them.
  return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + kEnv + "\" xmlns:xsi=\"" + kXsi + "\" xmlns:xsd=\"" + kXsd +
         "\" xmlns:SOAP-ENC=\"" + kEnc + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}
// Serves non-empty string parts. The value is not escaped here, so s&nha has to be passed as
// s&amp;nha, and an empty string would give an open and close pair where the expected request has
// a self-closing element.
std::string Part(const std::string& name, const std::string& value) {
  return "<" + name + " i:type=\"d:string\">" + value + "</" + name + ">";
}

TEST_F(SoapEnvelopes, AutenticarCarriesOnlyTheCredentials) {
  WSIntegracaoRavex::SiviraFullWebServiceSoap port("http://127.0.0.1:1/sivirafull/Service.asmx");
  // The ampersand makes the escaping visible: it must come out as &amp; in both the document and
  // the RPC request.
  std::string login = "embarcador", senha = "s&nha";
  const Arg a[] = {{Kind::String, &login}, {Kind::String, &senha}};
  EXPECT_EQ(port.Caller().BuildRequest(5, a, 2),
            DocRequest("<Autenticar xmlns=\"" + kRavexNs + "\"><Login>embarcador</Login><Senha>s&amp;nha</Senha>"
                       "</Autenticar>"));
  EXPECT_EQ(port.Caller().SOAPAction(5), kRavexNs + "/Autenticar");
  // The HTTP port types: RPC and an empty action.
  WSIntegracaoRavex::SiviraFullWebServiceHttpPost post("http://127.0.0.1:1/");
  // Operation numbers belong to one port type's table: Autenticar is 5 in the Soap port type and 2
  // in this one, while the argument array serves both.
  EXPECT_EQ(post.Caller().SOAPAction(2), "");
  EXPECT_EQ(post.Caller().BuildRequest(2, a, 2),
            RpcRequest(kXmlUtf8, kRavexNs, "Autenticar", Part("Login", "embarcador") + Part("Senha", "s&amp;nha")));
}

TEST_F(SoapEnvelopes, FreightCardRequestsAreUnqualifiedUnderArg0) {
  WS_PamCard::WSTransacional port("http://127.0.0.1:1/");
  WS_PamCard::requestTO onlyContext;
  onlyContext.Setcontext("FindCard");
  const Arg a[] = {{Kind::Record, &onlyContext}};
  const std::string op = "<execute xmlns=\"" + kPamCardNs + "\">";
  // The xmlns="" on arg0 cancels the default namespace declared by execute, which leaves arg0 and
  // its children in no namespace. The list that was never set leaves no fields element behind.
  EXPECT_EQ(port.Caller().BuildRequest(0, a, 1),
            DocRequest(op + "<arg0 xmlns=\"\"><context>FindCard</context></arg0></execute>"));
  EXPECT_EQ(port.Caller().SOAPAction(0), "");

  WS_PamCard::requestTO two;
  two.Setcontext("InsertFreight");
  // The list type is the same one that the answer test reads its whole result into; here it is a
  // member of the request.
  WS_PamCard::responseTO fields;
  WS_PamCard::fieldTO* f1 = fields.Add();
  f1->Setkey("viagem.id");
  f1->Setvalue("123");
  fields.Add()->Setkey("viagem.cartao");  // never given a value
  // The list is moved into the record, so it has to be filled before this line.
  two.Setfields(std::move(fields));
  const Arg b[] = {{Kind::Record, &two}};
  // The list has no wrapper element: two items give two fields elements side by side. The second
  // has no value element at all, not an empty one, because its value was never set.
  EXPECT_EQ(port.Caller().BuildRequest(0, b, 1),
            DocRequest(op + "<arg0 xmlns=\"\"><context>InsertFreight</context>"
                            "<fields><key>viagem.id</key><value>123</value></fields>"
                            "<fields><key>viagem.cartao</key></fields></arg0></execute>"));
}

TEST_F(SoapEnvelopes, FreightCardAnswerReadsEachFieldsOfReturn) {
  WS_PamCard::WSTransacional port("http://127.0.0.1:1/");
  std::string answer =
      "<S:Envelope xmlns:S=\"" + kEnv + "\"><S:Body><ns2:executeResponse xmlns:ns2=\"" + kPamCardNs + "\"><return>"
      "<fields><key>mensagem.codigo</key><value>0</value></fields>"
      "<fields><key>mensagem.descricao</key><value>Sucesso</value></fields>"
      "</return></ns2:executeResponse></S:Body></S:Envelope>";
  WS_PamCard::responseTO r;
  // The result is the list itself, so the two fields elements inside return become r[0] and r[1].
  port.Caller().ParseResponseInto(0, answer, &r);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]->key(), "mensagem.codigo");
  EXPECT_EQ(r[0]->value(), "0");
  EXPECT_EQ(r[1]->key(), "mensagem.descricao");
  EXPECT_EQ(r[1]->value(), "Sucesso");
  EXPECT_TRUE(r[1]->value_Specified());
  // The result registered unqualified: one in the port type's namespace is not it.
  std::string qualified = answer;
  // The lengths 8 and 9 are those of <return> and </return>. Both tags must change together, or
  // the text would stop being well formed and the exception would prove nothing about namespaces.
  qualified.replace(qualified.find("<return>"), 8, "<ns2:return>");
  qualified.replace(qualified.find("</return>"), 9, "</ns2:return>");
  EXPECT_THROW(port.Caller().ParseResponseInto(0, qualified, &r), soap::ESOAPError);
}

// The order here is the order of the parts on the wire. The test derives both the arguments and
// the expected text from this list, so a name moved here moves in both and then disagrees with the
// operation's table.
const char* const kAverbaATMParts[] = {
    "usuario", "senha", "codatm",
    "Serie", "Numero", "UFOrigem", "UFDestino", "Urbano", "TipoMercadoria", "ValorMercadoria", "Placa",
    "CodigoLiberacao", "CPFMotorista", "CNPJEmissor", "OCD", "IC", "RI", "TranspProprio", "DataEmissao",
    "TipoDocto", "TipoTransporte", "TipoMovimento", "TaxaRCFDC", "PercursoComplementar",
    "PercursoComplementarTransporte", "PercursoComplementarUFOrigem", "PercursoComplementarUFDestino",
    "RGMotorista", "Ramo", "Filial", "Rastreado", "Escolta", "Observacoes", "ValorContainner", "ValorAcessorios",
    "MeiosProprios", "DataEmbarque", "ValorFrete", "ValorDespesas", "ValorImpostos", "ValorLucrosEsperados",
    "ValorAvarias", "CodigoDaMercadoria", "HoraEmbarque", "CEPOrigem", "CEPDestino", "CNPJDDR", "MercadoriaNova",
    "TipoDeViagem"};

TEST_F(SoapEnvelopes, AverbaATMSendsItsFortyNinePartsInLatin1) {
  // Stops compilation if a name is dropped or added, before a request of the wrong length can be
  // compared.
  static_assert(std::size(kAverbaATMParts) == 49);
  U_AverbacaoSeguroATM::ATMWebSvrPortType port("http://127.0.0.1:1/");
  const uint16_t op = 4;
  // Guards the number 4: if the table were reordered, the test would stop here with the
  // operation's name instead of a mismatch across a very long envelope.
  ASSERT_EQ(std::string(U_AverbacaoSeguroATM::kPort_ATMWebSvrPortType.operations[op].name), "averbaATM");
  std::vector<std::string> values;
  std::string parts;
  for (const char* name : kAverbaATMParts) {
    std::string n = name;
    // Most values are the part's own name plus -1, such as Serie-1, so two swapped parts show up
    // in the comparison. Urbano covers an empty string and Observacoes a letter outside ASCII.
    values.push_back(n == "Observacoes" ? "São Paulo" : n == "Urbano" ? "" : n + "-1");
    // The expected text holds the letter as the single Latin-1 byte E3, to match the encoding the
    // request declares. The o that follows is no hex digit, so the escape ends after E3.
    parts += n == "Observacoes" ? "<Observacoes i:type=\"d:string\">S\xE3o Paulo</Observacoes>"
             : n == "Urbano"    ? "<Urbano i:type=\"d:string\"/>"
                                : Part(n, n + "-1");
  }
  std::vector<Arg> args;
  // The pointers are taken only now that values is complete: a push_back that reallocates would
  // move the strings and leave earlier pointers dangling.
  for (auto& v : values) args.push_back({Kind::String, &v});
  EXPECT_EQ(port.Caller().BuildRequest(op, args.data(), args.size()),
            RpcRequest("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "urn:ATMWebSvr", "averbaATM", parts));
  EXPECT_EQ(port.Caller().SOAPAction(op), "urn:ATMWebSvr#averbaATM");
  // One argument short is refused before anything is written.
  EXPECT_THROW(port.Caller().BuildRequest(op, args.data(), args.size() - 1), soap::ESOAPError);
}

TEST_F(SoapEnvelopes, XmlArmazenadoAnswersAnUnsignedByte) {
  WS_MDE::IKVQX port("http://127.0.0.1:1/");
  std::string grupo = "NFE", chave = "35201200000000000000550010000000011000000010";
  const Arg a[] = {{Kind::String, &grupo}, {Kind::String, &chave}};
  EXPECT_EQ(port.Caller().BuildRequest(7, a, 2),
            RpcRequest(kXmlUtf8, "urn:U_KVQX-IKVQX", "XmlArmazenado", Part("grupo", grupo) + Part("chave", chave)));
  EXPECT_EQ(port.Caller().SOAPAction(7), "urn:U_KVQX-IKVQX#XmlArmazenado");
  // The variable has the width of the operation's unsigned byte result. The text 1 must arrive as
  // the number 1, not as the character, whose code is 49.
  uint8_t stored = 0;
  port.Caller().ParseResponseInto(7, Answer("<NS1:XmlArmazenadoResponse xmlns:NS1=\"urn:U_KVQX-IKVQX\">"
                                            "<return xsi:type=\"xsd:unsignedByte\">1</return>"
                                            "</NS1:XmlArmazenadoResponse>"), &stored);
  EXPECT_EQ(stored, 1);
}

TEST_F(SoapEnvelopes, GetRecordsSendsInOutPartsAndReadsThemBackByName) {
  WS_MDE::IKVQX port("http://127.0.0.1:1/");
  std::string provider = "DSPNotas", command = "select 1";
  // The starting -7 occurs nowhere in the answer, so reading 42 afterwards proves that the out
  // part was stored.
  int32_t count = -1, options = 0, recsOut = -7;
  Variant params(5), ownerData(std::string("ctx"));
  // The third member of an Arg is where the answer's part is stored. Params and OwnerData give the
  // same variable for both directions and are overwritten; RecsOut has no value to send, only a
  // target.
  const Arg a[] = {{Kind::String, &provider},          {Kind::Int, &count},
                   {Kind::Int, &options},              {Kind::String, &command},
                   {Kind::Variant, &params, &params},  {Kind::Variant, &ownerData, &ownerData},
                   {Kind::Int, nullptr, &recsOut}};
  // Seven arguments give six parts, since RecsOut is out only and is not written. A Variant is
  // typed by what it holds: 5 goes out as d:int and ctx as d:string.
  EXPECT_EQ(port.Caller().BuildRequest(1, a, 7),
            RpcRequest(kXmlUtf8, "urn:U_KVQX-IKVQX", "AS_GetRecords",
                       Part("ProviderName", "DSPNotas") + "<Count i:type=\"d:int\">-1</Count>"
                       "<Options i:type=\"d:int\">0</Options>" + Part("CommandText", "select 1") +
                       "<Params i:type=\"d:int\">5</Params>" + Part("OwnerData", "ctx")));
  // The out part first: the result is the part that is no parameter.
  std::string answer = Answer(
      "<NS1:AS_GetRecordsResponse xmlns:NS1=\"urn:U_KVQX-IKVQX\">"
      "<RecsOut xsi:type=\"xsd:int\">42</RecsOut><return xsi:type=\"xsd:string\">pacote</return>"
      "<Params xsi:type=\"xsd:int\">6</Params><OwnerData xsi:type=\"xsd:string\">ctx2</OwnerData>"
      "</NS1:AS_GetRecordsResponse>");
  Variant result;
  // The argument array is passed again because its out pointers receive the parts, matched by
  // name. The return part goes to result although it comes second in the answer.
  port.Caller().ParseResponseInto(1, answer, &result, a, 7);
  EXPECT_EQ(result.AsString(), "pacote");
  EXPECT_EQ(recsOut, 42);
  EXPECT_EQ(params.AsInteger(), 6);
  EXPECT_EQ(ownerData.AsString(), "ctx2");

  // An out part of the wrong type names the operation and the part.
  std::string bad = answer;
  // Replaces the four characters >42< and leaves the tags whole, so the document still parses and
  // only the integer conversion can fail.
  bad.replace(bad.find(">42<"), 4, ">muitos<");
  // Written out instead of EXPECT_THROW because the message has to be checked too; ADD_FAILURE
  // reports the case where nothing is thrown.
  try {
    port.Caller().ParseResponseInto(1, bad, &result, a, 7);
    ADD_FAILURE() << "accepted";
  } catch (const soap::ESOAPError& e) {
    EXPECT_NE(std::string(e.what()).find("AS_GetRecords.RecsOut: not an integer"), std::string::npos) << e.what();
  }
  // AS_Execute answers nothing but its in-out parts.
  Variant p2(1), o2;
  const Arg x[] = {{Kind::String, &provider}, {Kind::String, &command}, {Kind::Variant, &p2, &p2},
                   {Kind::Variant, &o2, &o2}};
  // A Variant that holds nothing is sent as i:nil without a type, while p2 goes out as an int.
  EXPECT_EQ(port.Caller().BuildRequest(6, x, 4),
            RpcRequest(kXmlUtf8, "urn:U_KVQX-IKVQX", "AS_Execute",
                       Part("ProviderName", "DSPNotas") + Part("CommandText", "select 1") +
                       "<Params i:type=\"d:int\">1</Params><OwnerData i:nil=\"true\"/>"));
  // The result pointer is null because the operation has no result. The answer turns p2 from an
  // int into a boolean, by its xsi:type, and leaves out OwnerData, so o2 stays empty.
  port.Caller().ParseResponseInto(6, Answer("<NS1:AS_ExecuteResponse xmlns:NS1=\"urn:U_KVQX-IKVQX\">"
                                            "<Params xsi:type=\"xsd:boolean\">true</Params>"
                                            "</NS1:AS_ExecuteResponse>"), nullptr, x, 4);
  EXPECT_TRUE(p2.AsBoolean());
  EXPECT_TRUE(o2.IsNullOrEmpty());
}

// Gives one multi-reference element whose string members hold their own name plus the suffix:
// chave with suffix a reads chavea. It uses the xsi and xsd prefixes without declaring them, so it
// has to sit inside Answer. The nnf is passed as text so that a test can supply one that is no
// integer.
std::string NFeStructXml(const std::string& id, const std::string& suffix, const std::string& nnf) {
  std::string s = "<NS2:NFeStruct xmlns:NS2=\"urn:U_KVQX\" id=\"" + id + "\" xsi:type=\"NS2:NFeStruct\">";
  for (const char* m : {"chave", "situacao", "serie", "dtautorizacao", "dtemissao", "dtcancelamento", "docdestinatario",
                        "nomedestinatario", "cnpj"})
    s += std::string("<") + m + " xsi:type=\"xsd:string\">" + m + suffix + "</" + m + ">";
  s += "<nnf xsi:type=\"xsd:int\">" + nnf + "</nnf><codnf xsi:type=\"xsd:int\">77</codnf>";
  s += "<xmldestinatario xsi:type=\"xsd:string\">&lt;nfe/&gt;</xmldestinatario>";
  s += "<eventos xsi:type=\"xsd:int\">3</eventos><email xsi:type=\"xsd:string\">a@b" + suffix + "</email>";
  return s + "</NS2:NFeStruct>";
}

// The result is reached through references: return points to the array with id 1, whose items
// point to the structures with ids 2 and 3. The parameters spoil one step each: secondHref 9 names
// no element, and secondNnf 1x is no int.
std::string NotasAnswer(const std::string& secondHref, const std::string& secondNnf) {
  return Answer(
      "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_KVQX-IKVQX\"><return href=\"#1\"/>"
      "</NS1:ConsultaNotasDestinadasResponse>"
      "<SOAP-ENC:Array xmlns:NS2=\"urn:U_KVQX\" id=\"1\" SOAP-ENC:arrayType=\"NS2:NFeStruct[2]\">"
      "<item href=\"#2\"/><item href=\"#" + secondHref + "\"/></SOAP-ENC:Array>" +
      NFeStructXml("2", "a", "10") + NFeStructXml("3", "b", secondNnf));
}

TEST_F(SoapEnvelopes, NotasDestinadasAnswerOfMultiReferenceItems) {
  WS_MDE::IKVQX port("http://127.0.0.1:1/");
  WS_MDE::NFeStructArray notes;
  port.Caller().ParseResponseInto(8, NotasAnswer("3", "11"), &notes);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]->chave(), "chavea");
  EXPECT_EQ(notes[0]->nnf(), 10);
  // The second item is checked member by member. Its suffix b differs from the first item's a, so
  // a reference resolved to the wrong element would show.
  const WS_MDE::NFeStruct& b = *notes[1];
  EXPECT_EQ(b.chave(), "chaveb");
  EXPECT_EQ(b.situacao(), "situacaob");
  EXPECT_EQ(b.serie(), "serieb");
  EXPECT_EQ(b.dtautorizacao(), "dtautorizacaob");
  EXPECT_EQ(b.dtemissao(), "dtemissaob");
  EXPECT_EQ(b.dtcancelamento(), "dtcancelamentob");
  EXPECT_EQ(b.docdestinatario(), "docdestinatariob");
  EXPECT_EQ(b.nomedestinatario(), "nomedestinatariob");
  EXPECT_EQ(b.cnpj(), "cnpjb");
  EXPECT_EQ(b.nnf(), 11);
  EXPECT_EQ(b.codnf(), 77);
  // The embedded document was escaped in the answer and comes back as plain text, with its markup
  // restored.
  EXPECT_EQ(b.xmldestinatario(), "<nfe/>");
  EXPECT_EQ(b.eventos(), 3);
  EXPECT_EQ(b.email(), "a@bb");
  // A reference to no element, or an int that is none, is an error, not a crash.
  EXPECT_THROW(port.Caller().ParseResponseInto(8, NotasAnswer("9", "11"), &notes), soap::ESOAPError);
  EXPECT_THROW(port.Caller().ParseResponseInto(8, NotasAnswer("3", "1x"), &notes), soap::ESOAPError);
  // An NFeStruct is written with all fourteen members, empty and zero ones included.
  EXPECT_EQ(soap::ToXml(WS_MDE::NFeStruct()),
            "<a:NFeStruct xmlns:a=\"urn:U_KVQX\" xmlns:i=\"" + kXsi + "\"><a:chave/><a:situacao/><a:serie/>"
            "<a:dtautorizacao/><a:dtemissao/><a:dtcancelamento/><a:docdestinatario/><a:nomedestinatario/>"
            "<a:cnpj/><a:nnf>0</a:nnf><a:codnf>0</a:codnf><a:xmldestinatario/><a:eventos>0</a:eventos>"
            "<a:email/></a:NFeStruct>");
}

TEST_F(SoapEnvelopes, TextAndStringResultsOfTheDocumentServices) {
  InvoiceCareServices1::InvoiceCareServicesSoap care("http://127.0.0.1:1/");
  std::string user = "u", pass = "p", periodo = "12/2026";
  int32_t tipo = 2;
  const Arg a[] = {{Kind::String, &user}, {Kind::String, &pass}, {Kind::Int, &tipo}, {Kind::String, &periodo}};
  EXPECT_EQ(care.Caller().BuildRequest(1, a, 4),
            DocRequest("<ObterListagemNFe xmlns=\"http://tempuri.org/\"><userName>u</userName><Password>p</Password>"
                       "<tipoNfe>2</tipoNfe><PeriodoMesAno>12/2026</PeriodoMesAno></ObterListagemNFe>"));
  InvoiceCareServices1::ObterListagemNFeResult listagem;
  // The listing is text, not nested elements: &lt;lista/&gt; is unescaped once and kept as a
  // string.
  care.Caller().ParseResponseInto(
      1, "<s:Envelope xmlns:s=\"" + kEnv + "\"><s:Body><ObterListagemNFeResponse xmlns=\"http://tempuri.org/\">"
         "<ObterListagemNFeResult>&lt;lista/&gt;</ObterListagemNFeResult></ObterListagemNFeResponse></s:Body></s:Envelope>",
      &listagem);
  EXPECT_EQ(listagem, "<lista/>");

  // The traceability operation and its first parameter share one name.
  WSIntegracaoSafeTrace::LeitorCarnesWS trace("http://127.0.0.1:1/");
  std::string xml = "<carne/>", empresa = "10", senha = "x";
  const Arg t[] = {{Kind::String, &xml}, {Kind::String, &empresa}, {Kind::String, &senha}};
  // The outer xml is the operation and the inner one its parameter, both in the namespace declared
  // on the outer. The parameter's own document is escaped, so it adds no third element level.
  EXPECT_EQ(trace.Caller().BuildRequest(0, t, 3),
            DocRequest("<xml xmlns=\"" + kSafeTraceNs + "\"><xml>&lt;carne/&gt;</xml><codigoEmpresa>10</codigoEmpresa>"
                       "<senha>x</senha></xml>"));
}

}  // namespace
}  // namespace orvex::integrations
