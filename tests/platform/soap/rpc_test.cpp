// RPC style with SOAP encoding, over a small contract described by hand.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/soap/client.h"
#include "platform/soap/registry.h"
#include "platform/soap/serializer.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace orvex::soap {
namespace {

// The constructor and the field table refer to kPessoa, and its definition in turn needs both, so
// it is declared ahead of them.
extern const ClassDesc kPessoa;

class Pessoa : public TRemotable {
public:
  Pessoa() : TRemotable(&kPessoa) {}
  // Release is called from here because the fields still exist in this body; they are already
  // destroyed when the base destructor runs.
  ~Pessoa() override { Release(*this); }
  std::string FNome;
  int32_t FIdade = 0;
  Owned<Pessoa> FConjuge;
  std::vector<std::string> FApelidos;
};

const ArrayDesc kArrayOfString = {"ArrayOfString", Kind::String, nullptr};
// Ties each XML name to the member at its offset, and the elements are written in this order.
// Conjuge points back to kPessoa, so a person can hold another person.
const FieldDesc kPessoaFields[] = {
    {"Nome", Kind::String, 0, offsetof(Pessoa, FNome), -1, nullptr},
    {"Idade", Kind::Int, 0, offsetof(Pessoa, FIdade), -1, nullptr},
    {"Conjuge", Kind::Record, kNillable, offsetof(Pessoa, FConjuge), -1, &kPessoa},
    {"Apelidos", Kind::Array, 0, offsetof(Pessoa, FApelidos), -1, &kArrayOfString},
};
// The 4 must match the entries of kPessoaFields. The lambda lets code that has only the descriptor
// create a Pessoa.
const ClassDesc kPessoa = {"Pessoa", nullptr, kPessoaFields, 4, []() -> TRemotable* { return new Pessoa; }};

const ParamDesc kConsultarParams[] = {{"codigo", Kind::Int, nullptr}, {"filtro", Kind::Record, &kPessoa}};
const ParamDesc kContarParams[] = {{"nomes", Kind::Array, &kArrayOfString}};
// Operations are called by their position here: 0 is Consultar, 1 Contar and 2 Limpar, so
// reordering them changes what the tests call. Each count must match its parameter array. Limpar's
// answer is read without a destination.
const OperationDesc kOps[] = {
    {"Consultar", kConsultarParams, 2, &kPessoa},
    {"Contar", kContarParams, 1, nullptr, Kind::Int, nullptr, false},
    {"Limpar", nullptr, 0, nullptr, Kind::Record, nullptr, true},
};
const PortTypeDesc kPort = {"ICadastro", "{00000000-0000-0000-0000-000000000001}", kOps, 3};

const std::string kEnv = "http://schemas.xmlsoap.org/soap/envelope/";
const std::string kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const std::string kXsd = "http://www.w3.org/2001/XMLSchema";
const std::string kEnc = "http://schemas.xmlsoap.org/soap/encoding/";

class RpcTest : public ::testing::Test {
protected:
  // The registries are reached through global functions and keyed by descriptor address, so one
  // registration serves the whole suite. It runs before the first fixture, and with it the first
  // caller, is built.
  static void SetUpTestSuite() {
    // No ioDocument: the port type speaks RPC with SOAP encoding.
    InvRegistry().RegisterInterface(&kPort, "urn:Cadastro", "utf-8");
    // The placeholder is replaced by the operation's name, so position 0 gives
    // urn:Cadastro#Consultar.
    InvRegistry().RegisterDefaultSOAPAction(&kPort, "urn:Cadastro#%operationName%");
    RemClassRegistry().RegisterXSClass(&kPessoa, "urn:Tipos", "Pessoa");
    RemClassRegistry().RegisterXSInfo(&kArrayOfString, "urn:Tipos", "ArrayOfString");
  }
  // The tests only build requests and parse answers given as text, so nothing is sent to this
  // address.
  RemoteCaller caller{kPort, "http://127.0.0.1:1/"};
};

TEST_F(RpcTest, RequestIsEncodedWithTypesAndUnqualifiedParts) {
  Pessoa filtro;
  filtro.FNome = "Ana";
  filtro.FApelidos = {"a&b"};
  int32_t codigo = 7;
  // Each Arg is a kind and a pointer to the caller's variable. The variables must live through the
  // call and stand in the order of kConsultarParams.
  const Arg args[] = {{Kind::Int, &codigo}, {Kind::Record, &filtro}};
  EXPECT_EQ(caller.SOAPAction(0), "urn:Cadastro#Consultar");
  // Compared byte for byte. Idade is written although it is 0, and the unset Conjuge appears as
  // nil because its field is nillable. Prefixes a and b are declared on the element that first
  // needs them, and the array states its item type and count.
  EXPECT_EQ(caller.BuildRequest(0, args, 2),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"" + kEnv + "\" xmlns:i=\"" + kXsi +
                "\" xmlns:d=\"" + kXsd + "\"><s:Body><n:Consultar xmlns:n=\"urn:Cadastro\" s:encodingStyle=\"" + kEnc +
                "\"><codigo i:type=\"d:int\">7</codigo><filtro xmlns:a=\"urn:Tipos\" i:type=\"a:Pessoa\">"
                "<Nome i:type=\"d:string\">Ana</Nome><Idade i:type=\"d:int\">0</Idade><Conjuge i:nil=\"true\"/>"
                "<Apelidos xmlns:b=\"" + kEnc + "\" i:type=\"b:Array\" b:arrayType=\"d:string[1]\">"
                "<item i:type=\"d:string\">a&amp;b</item></Apelidos></filtro></n:Consultar></s:Body></s:Envelope>");
}

// The prefixes differ from the s, i and d that requests use, so an answer is understood only if
// names are matched by namespace and not by prefix.
std::string Answer(const std::string& body) {
  return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + kEnv + "\" xmlns:xsi=\"" + kXsi + "\" xmlns:xsd=\"" + kXsd +
         "\" xmlns:SOAP-ENC=\"" + kEnc + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST_F(RpcTest, AnswerWithMultiReferencesIsResolved) {
  std::string xml = Answer(
      "<NS1:ConsultarResponse xmlns:NS1=\"urn:Cadastro\"><return href=\"#1\"/></NS1:ConsultarResponse>"
      "<NS2:Pessoa id=\"1\" xsi:type=\"NS2:Pessoa\" xmlns:NS2=\"urn:Tipos\"><Nome xsi:type=\"xsd:string\">Bia</Nome>"
      "<Idade xsi:type=\"xsd:int\">30</Idade><Conjuge href=\"#2\"/></NS2:Pessoa>"
      "<NS2:Pessoa id=\"2\" xmlns:NS2=\"urn:Tipos\"><Nome>Caio</Nome><Apelidos xsi:type=\"SOAP-ENC:Array\" "
      "SOAP-ENC:arrayType=\"xsd:string[2]\"><item>x</item><item>y</item></Apelidos></NS2:Pessoa>");
  // The return element leads to id 1, whose Conjuge leads to id 2. That second record has no type
  // attribute, so it is read by the type its field declares.
  auto r = ResultAs<Pessoa>(caller.ParseResponse(0, xml));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FNome, "Bia");
  EXPECT_EQ(r->FIdade, 30);
  ASSERT_TRUE(r->FConjuge);
  EXPECT_EQ(r->FConjuge->FNome, "Caio");
  EXPECT_EQ(r->FConjuge->FApelidos, (std::vector<std::string>{"x", "y"}));

  // A reference that loops is stopped, one that names nothing is an error.
  std::string loop = Answer(
      "<NS1:ConsultarResponse xmlns:NS1=\"urn:Cadastro\"><return href=\"#1\"/></NS1:ConsultarResponse>"
      "<P id=\"1\"><Conjuge href=\"#1\"/></P>");
  // Record 1 names itself as its own Conjuge, so following the references would never end.
  EXPECT_THROW(caller.ParseResponse(0, loop), ESOAPError);
  std::string dangling = Answer(
      "<NS1:ConsultarResponse xmlns:NS1=\"urn:Cadastro\"><return href=\"#9\"/></NS1:ConsultarResponse>");
  EXPECT_THROW(caller.ParseResponse(0, dangling), ESOAPError);
}

// A large answer of references: each resolves to its own element wherever it
// stands, and the first of a repeated id is the one read.
TEST_F(RpcTest, ManyMultiReferencesResolveEachToItsElement) {
  const int n = 3000;
  std::string items, refs;
  for (int i = 0; i < n; ++i) items += "<item href=\"#s" + std::to_string(i) + "\"/>";
  // Written from the highest number down, so an element's place in the message never helps to find
  // its place in the array.
  for (int i = n - 1; i >= 0; --i) refs += "<s id=\"s" + std::to_string(i) + "\">nome" + std::to_string(i) + "</s>";
  // Repeats an id already written just before it, so reading the last one would put repetido in
  // the first item.
  refs += "<s id=\"s0\">repetido</s>";
  std::string xml = Answer(
      "<NS1:ConsultarResponse xmlns:NS1=\"urn:Cadastro\"><return href=\"#p\"/></NS1:ConsultarResponse>" + refs +
      "<P id=\"p\"><Nome href=\"#s7\"/><Apelidos SOAP-ENC:arrayType=\"xsd:string[" + std::to_string(n) + "]\">" +
      items + "</Apelidos></P>");
  auto r = ResultAs<Pessoa>(caller.ParseResponse(0, xml));
  ASSERT_NE(r, nullptr);
  // s7 is also one of the array's items, which shows that two references may share an element.
  EXPECT_EQ(r->FNome, "nome7");
  ASSERT_EQ(r->FApelidos.size(), static_cast<size_t>(n));
  EXPECT_EQ(r->FApelidos[0], "nome0");
  EXPECT_EQ(r->FApelidos[n - 1], "nome" + std::to_string(n - 1));
}

TEST_F(RpcTest, SimpleAndEmptyResults) {
  // Starts at a value the answer does not hold, so the 3 can only come from parsing.
  int32_t n = -1;
  caller.ParseResponseInto(1, Answer("<NS1:ContarResponse xmlns:NS1=\"urn:Cadastro\"><return xsi:type=\"xsd:int\">3"
                                     "</return></NS1:ContarResponse>"), &n);
  EXPECT_EQ(n, 3);
  caller.ParseResponseInto(2, Answer("<NS1:LimparResponse xmlns:NS1=\"urn:Cadastro\"/>"), nullptr);
  // The response element's name is checked even when no result is wanted. In the next check the
  // name is right but the return that Contar needs is absent.
  EXPECT_THROW(caller.ParseResponseInto(2, Answer("<NS1:Outra xmlns:NS1=\"urn:Cadastro\"/>"), nullptr), ESOAPError);
  EXPECT_THROW(caller.ParseResponse(1, Answer("<NS1:ContarResponse xmlns:NS1=\"urn:Cadastro\"/>")), ESOAPError);
}

// A document-style port type in ISO-8859-1 taking a byte stream.
const ArrayDesc kStreamBody = {"StreamBody", Kind::UByte, nullptr};
const ParamDesc kEnviarParams[] = {{"descricao", Kind::String, nullptr}, {"arquivo", Kind::Array, &kStreamBody}};
const OperationDesc kArquivoOps[] = {{"Enviar", kEnviarParams, 2, nullptr, Kind::String, nullptr, false}};
const PortTypeDesc kArquivos = {"IArquivos", "{00000000-0000-0000-0000-000000000002}", kArquivoOps, 1};

TEST(DocumentStyleTest, Latin1MessagesAndByteStreams) {
  InvRegistry().RegisterInterface(&kArquivos, "http://tempuri.org/", "ISO-8859-1");
  // Switches the port type to document style: parts lose their type attributes and the operation
  // element uses a default namespace instead of a prefix.
  InvRegistry().RegisterInvokeOptions(&kArquivos, ioDocument);
  InvRegistry().RegisterParamInfo(&kArquivos, "Enviar", "arquivo", "", "[Namespace=\"http://schemas.microsoft.com/Message\"]", 0);
  RemClassRegistry().RegisterXSInfo(&kStreamBody, "http://schemas.microsoft.com/Message", "StreamBody");
  RemoteCaller caller(kArquivos, "http://127.0.0.1:1/");
  // In ISO-8859-1 ç and ã are the single bytes E7 and E3. The euro sign has no code there, so the
  // request carries it as the character reference 8364.
  std::string descricao = "Ação €";
  Bytes arquivo(57, 0xFB);
  const Arg args[] = {{Kind::String, &descricao}, {Kind::Array, &arquivo}};
  std::string b64;  // 0xFB 0xFB 0xFB is "+/v7"; 57 bytes fill one line of 76
  for (int i = 0; i < 19; ++i) b64 += "+/v7";
  // The full base64 line ends in CR LF. The CR is written as a reference because an XML parser
  // turns a raw CR LF into LF alone.
  EXPECT_EQ(caller.BuildRequest(0, args, 2),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s:Envelope xmlns:s=\"" + kEnv + "\" xmlns:i=\"" + kXsi +
                "\"><s:Body><Enviar xmlns=\"http://tempuri.org/\"><descricao>A\xE7\xE3o &#8364;</descricao>"
                "<arquivo>" + b64 + "&#xD;\n</arquivo></Enviar></s:Body></s:Envelope>");

  std::string answer = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s:Envelope xmlns:s=\"" + kEnv +
                       "\"><s:Body><EnviarResponse xmlns=\"http://tempuri.org/\"><EnviarResult>Recebido: a\xE7\xE3o"
                       "</EnviarResult></EnviarResponse></s:Body></s:Envelope>";
  std::string result;
  caller.ParseResponseInto(0, answer, &result);
  // The result is UTF-8 whatever the message's encoding: the byte E7 comes back as C3 A7, and E3
  // as C3 A3.
  EXPECT_EQ(result, "Recebido: a\xC3\xA7\xC3\xA3o");
}

}  // namespace
}  // namespace orvex::soap
