// The taxpayer lookup against a stand-in NF-e manager server (HTTP and
// HTTPS with a test CA) and a stand-in registry for the NF-e kit.
#include "approvals/sefaz/u_sefaz.h"

#include <fstream>
#include <functional>
#include <mutex>

#include "tests/approvals/sefaz_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/test_ca.h"

namespace orvex::testing_sefaz {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// A plain HTTP server runs beside each test and gives the current answer to every request,
// whatever its address. The answer and its mutex are declared first because the server's handler
// uses them until the server is destroyed.
struct SefazTest : SefazDatabase {
  std::mutex mutex;
  ServerResponse answer{200, {}, ""};
  HttpServer server{[this](const ServerRequest&) {
    std::lock_guard<std::mutex> lock(mutex);
    return answer;
  }};
  TF_SEFAZ* sefaz = nullptr;

  void SetUp() override {
    SefazDatabase::SetUp();
    // The form belongs to the application, so the base teardown frees it; tests that need a second
    // instance create one in the same way.
    sefaz = NewForm<TF_SEFAZ>(&Application());
  }
  // The answer stays in force for all later requests until it is replaced. The lock is needed
  // because the server may be copying the old one at that moment.
  void Answer(const std::string& body, int status = 200, int delayMs = 0) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = ServerResponse{status, {}, body, delayMs};
  }
  // Comparing this count before and after a lookup is how the tests tell an answer from the cache
  // from one that was fetched.
  size_t Sent() const { return server.Requests().size(); }
};

// Name, street and city carry named and numeric entities, so the expected values in the tests also
// prove the decoding.
const std::string kAtivo = Resposta(
    "111", Bloco("110042490114", "1", "A&amp;B Carnes &#201;tica &lt;ME&gt;",
                 Ender("Rua &quot;A&quot;", "Sala 2", "S&#227;o Paulo")));

// The customer's number is sent as typed, with its slash encoded as %2F. The group is encoded in
// the address as GRUPO%201 but stands in its header as plain "GRUPO 1". The number of the asking
// company comes from its own table row.
TEST_F(SefazTest, RouteMSendsTheRequestLineHeadersAndCredentials) {
  Parametros("M", "", server.Port());
  Answer(kAtivo);
  EXPECT_EQ(sefaz->ConsultaCNPJ("12.345.678/0001-90", "SP", 1), 0);
  ASSERT_EQ(Sent(), 1u);
  const ServerRequest r = server.Requests()[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target,
            "/ManagerAPIWeb/nfe/conscad?grupo=GRUPO%201&cnpj=98765432000110&CNPJConsCad=12.345.678%2F0001-90&UF=SP");
  EXPECT_EQ(r.Header("encode"), "true");
  EXPECT_EQ(r.Header("cnpj"), "98765432000110");
  EXPECT_EQ(r.Header("grupo"), "GRUPO 1");
  EXPECT_EQ(r.Header("Authorization"), "Basic ZWRvYzpzM2NyM3Q=");  // edoc:s3cr3t

  const TXMLCadastro& c = sefaz->XMLCadastro;
  EXPECT_EQ(c.XML, kAtivo);
  EXPECT_EQ(c.SituacaoRetorno, "111");
  EXPECT_EQ(c.MotivoRetorno, "Consulta cadastro processada");
  EXPECT_EQ(c.SituacaoCadastro, "1");
  EXPECT_EQ(c.Nome, "A&B Carnes Ética <ME>");
  EXPECT_EQ(c.Fantasia, "Fantasia 110042490114");
  EXPECT_EQ(c.CNPJ, "12345678000190");
  EXPECT_EQ(c.IE, "110042490114");
  // Street and complement are joined by a comma; without a complement the street stands alone.
  EXPECT_EQ(c.Endereco, "Rua \"A\", Sala 2");
  EXPECT_EQ(c.Numero, "100");
  EXPECT_EQ(c.Bairro, "Centro");
  EXPECT_EQ(c.Cidade, "São Paulo");
  // The answer holds 01310100, and the hyphen is put in after the fifth digit.
  EXPECT_EQ(c.CEP, "01310-100");
  EXPECT_EQ(c.UF, "SP");
  EXPECT_EQ(c.RegimeApuracao, "NORMAL");
  EXPECT_EQ(c.CNAE, "1011201");
  EXPECT_FALSE(c.FalhaComunicacao);
  EXPECT_EQ(sefaz->L_nome->Caption(), "A&B Carnes Ética <ME>");
  EXPECT_EQ(sefaz->R_endereco1->Caption(), "Rua \"A\", Sala 2 100 Centro São Paulo-SP");
  EXPECT_EQ(sefaz->L_cep->Caption(), "01310-100");
  EXPECT_EQ(sefaz->LProgresso->Caption(), "Retorno: 111 - Consulta cadastro processada");
  // A lookup through ConsultaCNPJ fills the window's labels without ever showing the window.
  EXPECT_FALSE(sefaz->IsShown());

  // Any other route is a plain GET: no headers, credentials or read limit
  // of route 'M', also on the instance that used route 'M' before.
  int n = 0;
  for (const char* mensageiro : {"", "X"}) {
    Parametros(mensageiro, "", server.Port());
    // The counter gives each round a number of its own, ending in 0 and then 1. With the same
    // number the second round would be answered from the cache and send no request.
    const std::string cnpj = "1111111100019" + std::to_string(n++);
    EXPECT_EQ(sefaz->ConsultaCNPJ(cnpj, "SP", 1), 0) << mensageiro;
    const ServerRequest plain = server.Requests().back();
    EXPECT_EQ(plain.target,
              "/ManagerAPIWeb/nfe/conscad?grupo=GRUPO%201&cnpj=98765432000110&CNPJConsCad=" + cnpj + "&UF=SP");
    for (const char* h : {"encode", "cnpj", "grupo", "Authorization"})
      EXPECT_EQ(plain.Header(h), "") << mensageiro << " " << h;
  }
}

// Both servers have certificates of the same authority and differ only in the name they were
// issued for, so the second lookup fails for the name alone. The third goes back to the good
// server without the authority file and fails for trust alone. Each uses its own number, since the
// first answer is cached.
TEST_F(SefazTest, OverHttpsTheServersCertificateAndNameAreVerified) {
  orvex::testing::TestCA ca;
  auto certo = ca.IssueServer();
  auto outro = ca.IssueServer("outro", "DNS:outro.example");
  auto handler = [](const ServerRequest&) { return ServerResponse{200, {}, kAtivo}; };
  HttpServer https(handler, orvex::testing::TlsOptions{certo.certFile, certo.keyFile, ""});
  HttpServer impostor(handler, orvex::testing::TlsOptions{outro.certFile, outro.keyFile, ""});
  sefaz->ArquivoCA = ca.CertFile();

  // A host that names its scheme gets only ":" and the port.
  Parametros("M", "https://127.0.0.1", https.Port());
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 0);
  EXPECT_EQ(https.Requests().size(), 1u);

  Parametros("M", "https://127.0.0.1", impostor.Port());
  EXPECT_EQ(sefaz->ConsultaCNPJ("22345678000190", "SP", 1), 9);
  EXPECT_TRUE(sefaz->XMLCadastro.FalhaComunicacao);
  // The connection is given up before any request is written, so the credentials in the headers
  // never reach the wrong server.
  EXPECT_TRUE(impostor.Requests().empty());
  // Told in the user's language, in the record and in the progress label.
  const std::string recusado =
      "Falha na consulta à SEFAZ: o certificado do servidor foi recusado (não confiável ou de outro endereço).";
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, recusado);
  // The status is empty after a failed connection, which leaves two spaces before the dash.
  EXPECT_EQ(sefaz->LProgresso->Caption(), "Retorno:  - " + recusado);

  sefaz->ArquivoCA.clear();  // the system store knows no test CA
  Parametros("M", "https://127.0.0.1", https.Port());
  EXPECT_EQ(sefaz->ConsultaCNPJ("32345678000190", "SP", 1), 9);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, recusado);
}

// Results by answer, each for a CNPJ of its own so that no cache answers.
TEST_F(SefazTest, TheResultFollowsTheAnswersStatus) {
  Parametros("M", "", server.Port());
  struct Caso {
    const char* nome;
    std::string resposta;
    int resultado;
    std::string situacaoRetorno, motivo;
  };
  // Result 0 is an active registration, 1 one that is not active, and -1 an answer without a
  // usable verdict. Error answers are stripped before they are shown: "EXCEPTION: exception no
  // banco; tente|depois" loses the word in both spellings, the semicolon and the bar, which leaves
  // ":  no banco tentedepois".
  const std::vector<Caso> casos = {
      {"111 active", Resposta("111", Bloco("1", "1", "Ativa")), 0, "111", "Consulta cadastro processada"},
      {"111 not active", Resposta("111", Bloco("1", "0", "Baixada")), 1, "111", "Consulta cadastro processada"},
      {"paused service", Resposta("108", ""), -1, "108", "Consulta cadastro processada"},
      {"no cStat", "<html>manutencao</html>", -1, "", ""},
      {"error answer", "EXCEPTION: exception no banco; tente|depois", -1, "", ":  no banco tentedepois"},
      {"kit error answer", "EspdManNFeException|CNPJ invalido;", -1, "", "CNPJ invalido"},
      {"undecodable entity", Resposta("111", Bloco("1", "1", "Carnes &nbsp; Ltda")), -1, "",
       "Entidade inválida em \"Carnes &nbsp; Ltda\""},
  };
  int n = 0;
  for (const auto& c : casos) {
    Answer(c.resposta);
    EXPECT_EQ(sefaz->ConsultaCNPJ("5000000000000" + std::to_string(n++), "SP", 1), c.resultado) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, c.situacaoRetorno) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, c.motivo) << c.nome;
    // The raw answer is kept even when nothing could be read from it, and none of these cases
    // counts as a communication failure, since the server did answer.
    EXPECT_EQ(sefaz->XMLCadastro.XML, c.resposta) << c.nome;
    EXPECT_FALSE(sefaz->XMLCadastro.FalhaComunicacao) << c.nome;
  }
}

TEST_F(SefazTest, SeveralRegistrationsTakeTheCustomersOrTheFirstActiveOne) {
  Parametros("M", "", server.Port());
  // The customer is stored with punctuation while the lookup and the answer use bare digits, so
  // number and state registration have to match without regard to it.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, CGC, UF, TIPO_PESSOA, INSCRICAO_ESTADUAL) "
       "VALUES (70, '12.345.678/0001-90', 'SP', 'J', '110.042.490.114')");
  struct Caso {
    const char* nome;
    std::string blocos;
    int resultado;
    std::string nomeCadastro, ie, endereco;
  };
  const std::string comCpl = Ender("Rua Um", "Fundos", "Campinas");
  const std::string semCpl = Ender("Rua Dois", "", "Santos");
  // In the first case the walk passes the inactive 999 and ends at the active 888. In the second
  // the customer's own registration wins although it is inactive and an active one follows. In the
  // third the walk runs to the end, and "Ultima" keeps the street of the block before it.
  const std::vector<Caso> casos = {
      {"inactive under another IE, then active", Bloco("999", "0", "Primeira", comCpl) + Bloco("888", "1", "Segunda", semCpl),
       0, "Segunda", "888", "Rua Dois"},
      {"the customer's own IE stops the walk", Bloco("110042490114", "0", "Propria", comCpl) + Bloco("888", "1", "Segunda", semCpl),
       1, "Propria", "110042490114", "Rua Um, Fundos"},
      {"none active: the last block, keeping the address it lacks",
       Bloco("999", "0", "Primeira", comCpl) + Bloco("777", "0", "Ultima"), 1, "Ultima", "777", "Rua Um, Fundos"},
      {"no block at all", "", -1, "", "", ""},
  };
  for (const auto& c : casos) {
    // Every case has to ask for the same number, the customer's, and answers with status 112 are
    // cached, so without this the second case would get the first one's answer.
    Exec("DELETE FROM ORVEX.CACHE_CADASTRO");
    Answer(Resposta("112", c.blocos));
    EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), c.resultado) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "112") << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.Nome, c.nomeCadastro) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.IE, c.ie) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, c.endereco) << c.nome;
  }
  // The labels show the last block that had an address.
  EXPECT_EQ(sefaz->L_nome->Caption(), "Primeira");
  // These texts come from the third case. The fourth answer has no block, so it empties the record
  // but leaves the labels as they were.
  EXPECT_EQ(sefaz->R_endereco1->Caption(), "Rua Um, Fundos 100 Centro Campinas-SP");

  // A name that cannot be decoded while choosing reaches the caller.
  Exec("DELETE FROM ORVEX.CACHE_CADASTRO");
  // The first block is inactive, so the walk must go on to the second, whose entity cannot be
  // decoded. With status 111 the same trouble ends as result -1 with a reason; here it is thrown.
  Answer(Resposta("112", Bloco("999", "0", "Primeira") + Bloco("888", "1", "Ruim &copy;")));
  EXPECT_THROW(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), Exception);
}

// Several-registration answers are walked once, whatever their size: a
// registry never lists a thousand registrations, nor answers a megabyte.
TEST_F(SefazTest, SeveralRegistrationAnswersBeyondARegistrysAreRefusedAtOnce) {
  // Two limits are tested, one on the number of registrations and one on the size of the answer.
  // They end differently: too many registrations give -1, as an answer that was read and rejected,
  // and too many bytes give 9, as a failed communication.
  Parametros("M", "", server.Port());
  Exec("INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (1, 1, 'SAO PAULO', 'SP', '3550308')");
  // The short form takes about 44 characters a block, so 1001 of them stay far below 1 MB and only
  // their number can cause the refusal. The long form names its city "-", which makes the city
  // table necessary.
  auto inativos = [](size_t n, bool comEndereco) {
    std::string s;
    for (size_t k = 0; k < n; ++k)
      s += comEndereco ? Bloco(std::to_string(500000 + k), "0", "Filial " + std::to_string(k), Ender("Rua", "", "-"))
                       : "<infCad><IE>" + std::to_string(k) + "</IE><cSit>0</cSit></infCad>";
    return s;
  };
  struct Caso {
    const char* nome;
    std::string resposta;
    int resultado;
    std::string nomeCadastro, cidade, motivo;
  };
  // Blocks are numbered from 0, so the last of a thousand is "Filial 999". It is the one taken,
  // because none is active.
  const std::vector<Caso> casos = {
      {"a thousand registrations are walked", Resposta("112", inativos(1000, true)), 1, "Filial 999", "SAO PAULO",
       "Consulta cadastro processada"},
      {"one more is refused", Resposta("112", inativos(1001, false)), -1, "", "", "mais de 1000 cadastros"},
      {"twelve megabytes are refused unread", Resposta("112", inativos(36000, true)), 9, "", "", "Falha na consulta à SEFAZ: resposta maior que 1 MB."},
  };
  int n = 0;
  for (const auto& c : casos) {
    Answer(c.resposta);
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(sefaz->ConsultaCNPJ("7000000000000" + std::to_string(n++), "SP", 1), c.resultado) << c.nome;
    // The bound is wide for a single walk through the text but would be missed if the work for
    // each block grew with the size of the whole answer.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3)) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.Nome, c.nomeCadastro) << c.nome;
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, c.cidade) << c.nome;
    EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find(c.motivo), std::string::npos)
        << c.nome << ": " << sefaz->XMLCadastro.MotivoRetorno;
  }
}

// Both cities share one municipality code, so the code alone is ambiguous and the state given in
// the answer has to decide.
TEST_F(SefazTest, ACityWithoutANameTakesTheCityTables) {
  Parametros("M", "", server.Port());
  Exec("INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (1, 1, 'SAO PAULO', 'SP', '3550308')");
  Exec("INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (2, 2, 'OUTRA', 'RJ', '3550308')");
  auto bloco = [](const std::string& uf, const std::string& mun) {
    return "<infCad><IE>1</IE><UF>" + uf + "</UF><cSit>1</cSit><xNome>N</xNome>" +
           Ender("Rua", "", mun) + "</infCad>";
  };
  struct Caso {
    std::string uf, mun, cidade;
  };
  // The answer's state is bound, never written into the statement.
  const std::vector<Caso> casos = {{"SP", "-", "SAO PAULO"}, {"SP", "", "SAO PAULO"},
                                   {"RJ", "-", "OUTRA"}, {"SP' OR '1'='1", "-", ""},
                                   {"SP", "Guarulhos", "Guarulhos"}};
  int n = 0;
  for (const auto& c : casos) {
    Answer(Resposta("111", bloco(c.uf, c.mun)));
    // The lookup is always made for SP; "OUTRA" is found only because the answer itself says RJ.
    EXPECT_EQ(sefaz->ConsultaCNPJ("6000000000000" + std::to_string(n++), "SP", 1), 0) << c.uf << c.mun;
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, c.cidade) << c.uf << " " << c.mun;
  }
}

TEST_F(SefazTest, AnsweredCNPJsComeFromTheCacheForADay) {
  Parametros("M", "", server.Port());
  Answer(kAtivo);
  EXPECT_EQ(sefaz->ConsultaCNPJ("12.345.678/0001-90", "SP", 1), 0);
  EXPECT_EQ(Sent(), 1u);

  // Another instance, another route: the same answer without a request.
  Parametros("X", "", server.Port());
  auto* outro = NewForm<TF_SEFAZ>(&Application());
  // The second form has looked up nothing before, so its fields can only come from reading the
  // cached text again.
  EXPECT_EQ(outro->ConsultaCNPJ("12.345.678/0001-90", "SP", 1), 0);
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(outro->XMLCadastro.XML, kAtivo);
  EXPECT_EQ(outro->XMLCadastro.Nome, "A&B Carnes Ética <ME>");

  // The key is the text as passed, with its state.
  EXPECT_EQ(outro->ConsultaCNPJ("12345678000190", "SP", 1), 0);
  EXPECT_EQ(outro->ConsultaCNPJ("12345678000190", "RJ", 1), 0);
  // The number without punctuation and the same number under RJ each cost one request, on top of
  // the first.
  EXPECT_EQ(Sent(), 3u);
  EXPECT_EQ(Count("SELECT CNPJ FROM ORVEX.CACHE_CADASTRO"), 3);
  EXPECT_EQ(Count("SELECT CNPJ FROM ORVEX.CACHE_CADASTRO WHERE CNPJ = '12.345.678/0001-90' AND UF = 'SP'"), 1);

  // A row stored more than a day ago is not used; storing again replaces it.
  Exec("UPDATE ORVEX.CACHE_CADASTRO SET DATA = TO_DATE('14/12/2026 09:59:00', 'DD/MM/YYYY HH24:MI:SS') "
       "WHERE CNPJ = '12.345.678/0001-90'");
  // The clock stands at 10:00 on the 15th and the row now says 09:59 on the 14th, so it is one
  // minute too old.
  EXPECT_EQ(sefaz->ConsultaCNPJ("12.345.678/0001-90", "SP", 1), 0);
  EXPECT_EQ(Sent(), 4u);
  EXPECT_EQ(Count("SELECT CNPJ FROM ORVEX.CACHE_CADASTRO WHERE CNPJ = '12.345.678/0001-90'"), 1);
}

// Nothing is purged by reading; the purge comes with the store that follows the lookup of "3".
// Seen from the 15th, rows 1 and 2 both go, row 1 although it is dated at the very start of the
// 13th. Row 3 is too old to be used and is overwritten by the new answer.
TEST_F(SefazTest, RowsFromBeforeTheDayBeforeYesterdayGoAtTheNextStore) {
  Parametros("M", "", server.Port());
  const std::string xml = Resposta("111", Bloco("1", "1", "Antiga"));
  for (const auto& [cnpj, data] : std::vector<std::pair<std::string, std::string>>{
           {"1", "13/12/2026 00:00:00"}, {"2", "12/12/2026 23:00:00"}, {"3", "13/12/2026 00:15:00"}}) {
    Exec("INSERT INTO ORVEX.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('" + cnpj + "', 'SP', '" + xml +
         "', TO_DATE('" + data + "', 'DD/MM/YYYY HH24:MI:SS'))");
  }
  // Older than a day: asked again.
  Answer(kAtivo);
  EXPECT_EQ(sefaz->ConsultaCNPJ("3", "SP", 1), 0);
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(sefaz->XMLCadastro.Nome, "A&B Carnes Ética <ME>");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM ORVEX.CACHE_CADASTRO WHERE CNPJ IN ('1', '2')"), "0");
  EXPECT_EQ(Text("SELECT XML FROM ORVEX.CACHE_CADASTRO WHERE CNPJ = '3'"), kAtivo);
}

TEST_F(SefazTest, OnlyTheRegistrysVerdictsUpTo4000CharactersAreCached) {
  Parametros("M", "", server.Port());
  // Pads an answer to exactly n characters. The 11 taken off is the length of the empty obs
  // element, five characters to open and six to close it. Length counts characters and not bytes,
  // and "Ção" is there to make the two differ.
  auto tamanho = [](size_t n) {
    std::string r = Resposta("111", Bloco("1", "1", "Ção"));
    r.insert(r.find("</infCons>"), "<obs>" + std::string(n - Length(r) - 11, 'x') + "</obs>");
    return r;
  };
  // Checks the padding itself, since an error of one would make the two limit cases below
  // meaningless.
  ASSERT_EQ(Length(tamanho(4001)), 4001u);
  struct Caso {
    const char* nome;
    std::string resposta;
    int resultado;
    bool guardado;
  };
  // Statuses 111 and 112 are stored, while 108, 259 and a missing status are not, so a passing
  // fault is asked again. An answer above 4000 characters is used as normal and merely not stored.
  const std::vector<Caso> casos = {
      {"4000 characters", tamanho(4000), 0, true},
      {"4001 characters", tamanho(4001), 0, false},
      {"no cStat", "<retConsCad><xMotivo>fora do ar</xMotivo></retConsCad>", -1, false},
      {"paused service", Resposta("108", ""), -1, false},
      {"rejection", Resposta("259", ""), -1, false},
      {"several registrations", Resposta("112", Bloco("1", "1", "Uma")), 0, true},
  };
  int n = 0;
  for (const auto& c : casos) {
    Answer(c.resposta);
    const std::string cnpj = "7000000000000" + std::to_string(n++);
    // The second round must give the same result whether it comes from the cache or from another
    // request.
    for (int vez = 1; vez <= 2; ++vez)
      EXPECT_EQ(sefaz->ConsultaCNPJ(cnpj, "SP", 1), c.resultado) << c.nome << " " << vez;
    EXPECT_EQ(Count("SELECT CNPJ FROM ORVEX.CACHE_CADASTRO WHERE CNPJ = '" + cnpj + "'"), c.guardado ? 1 : 0)
        << c.nome;
  }
  // Each uncached answer was asked twice.
  EXPECT_EQ(Sent(), 10u);

  // A cached row without a status is not used.
  Exec("INSERT INTO ORVEX.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('8', 'SP', '<x/>', "
       "TO_DATE('15/12/2026 09:00:00', 'DD/MM/YYYY HH24:MI:SS'))");
  Answer(kAtivo);
  EXPECT_EQ(sefaz->ConsultaCNPJ("8", "SP", 1), 0);
  EXPECT_EQ(Sent(), 11u);
}

// The stored row carries the moment of storing from the database's default.
TEST_F(SefazTest, TheCacheAgesWithTheDatabasesClock) {
  Parametros("M", "", server.Port());
  Answer(kAtivo);
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 0);
  EXPECT_EQ(Text("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') FROM ORVEX.CACHE_CADASTRO"), "15/12/2026 10:00");
  // Just under a day, 23 hours 45 minutes, so the stored row still answers.
  agora += 0.99;
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 0);
  EXPECT_EQ(Sent(), 1u);
  // The row is now 1.01 days old, about 14 minutes past its day, and the server is asked again.
  agora += 0.02;
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 0);
  EXPECT_EQ(Sent(), 2u);
  // Three days on, the next store clears the rows of before the day before yesterday.
  agora += 3;
  // The clock has reached the 19th and the first number's row is dated the 16th, before the 17th
  // where the purge stops. Only the row just stored is left.
  EXPECT_EQ(sefaz->ConsultaCNPJ("22345678000190", "SP", 1), 0);
  EXPECT_EQ(Count("SELECT CNPJ FROM ORVEX.CACHE_CADASTRO"), 1);
}

// Result 9 is kept for failures on the way to the server. The status stays empty and the reason
// names the cause without giving away the password.
TEST_F(SefazTest, CommunicationFailuresAnswer9AndAreNotCached) {
  Parametros("M", "", server.Port());
  Answer(kAtivo, 500);
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 9);
  EXPECT_TRUE(sefaz->XMLCadastro.FalhaComunicacao);
  EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Falha na consulta à SEFAZ: o servidor eDoc respondeu HTTP 500.");
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(Count("SELECT CNPJ FROM ORVEX.CACHE_CADASTRO"), 0);

  // Nobody listens: refused.
  int porta;
  {
    // A server is started and closed again at the end of this block merely to learn a port on
    // which nothing listens any more.
    HttpServer fechado([](const ServerRequest&) { return ServerResponse{}; });
    porta = fechado.Port();
  }
  Parametros("M", "", porta);
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 9);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno,
            "Falha na consulta à SEFAZ: o servidor recusou a conexão ou não está acessível.");

  // A later good answer clears the failure.
  Parametros("M", "", server.Port());
  Answer(kAtivo);
  // This is the number that has just failed twice; had a failure been cached, no good answer could
  // come back here.
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 0);
  EXPECT_FALSE(sefaz->XMLCadastro.FalhaComunicacao);
}

// The answer is held back for 13 seconds, longer than the read limit. The lower bound of 11 leaves
// room for the fraction that the conversion to whole seconds cuts off.
TEST_F(SefazTest, RouteMGivesUpReadingAfter12Seconds) {
  Parametros("M", "", server.Port());
  Answer(kAtivo, 200, 13000);
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), 9);
  const auto segundos =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
  // It waited for the answer, and gave up before the answer's 13 s came
  // (the result would be 0 then).
  EXPECT_GE(segundos, 11);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Falha na consulta à SEFAZ: o servidor não respondeu no tempo limite.");
}

// The first lookup finds no parameters row and stops with a reason of its own. For the second the
// cache table is dropped, so its query fails before the server is contacted and only the label
// tells of it.
TEST_F(SefazTest, WithoutParametersOrWithAFailingQueryNothingIsAsked) {
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), -1);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
  EXPECT_EQ(sefaz->LProgresso->Caption(),
            "Retorno:  - Parametros NFE não configurado para a empresa");

  Parametros("M", "", server.Port());
  Exec("DROP TABLE ORVEX.CACHE_CADASTRO");
  EXPECT_EQ(sefaz->ConsultaCNPJ("12345678000190", "SP", 1), -1);
  EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
  EXPECT_EQ(sefaz->LProgresso->Caption(), "Conexão com eDoc falhou");
  EXPECT_EQ(Sent(), 0u);
}

TEST_F(SefazTest, RouteNAsksTheKitWithTheCompanysCertificate) {
  orvex::testing::TestCA ca;
  auto cert = ca.IssueServer();
  const std::string p12 = ca.IssueClientPkcs12("frigorifico", "Senha.A1");
  // The registry wraps the answer in a SOAP envelope and puts the client's name behind it. The
  // record must still equal kAtivo alone, so the kit has to cut out exactly the inner answer.
  HttpServer registry([](const ServerRequest& r) {
                        return ServerResponse{200, {}, "<soap:Envelope><soap:Body>" + kAtivo +
                                                           "</soap:Body></soap:Envelope>" + r.clientCN};
                      },
                      orvex::testing::TlsOptions{cert.certFile, cert.keyFile, ca.CertFile()});
  // The kit takes the registry's address for the state, and the authority to trust, from this file
  // in the folder given to the form.
  std::ofstream(dir / "nfeConfig.ini") << "[ConsultaCadastro]\nSP=" << registry.Url("/cad") << "\n[Conexao]\nArquivoCA="
                                       << ca.CertFile() << "\n";
  sefaz->PastaConfiguracao = dir;

  // Host and port are left empty and 0 because this route does not go through the manager server,
  // which must have received nothing by the end.
  Parametros("N", "", 0, p12, "Senha.A1");
  EXPECT_EQ(sefaz->ConsultaCNPJ("12.345.678/0001-90", "SP", 1), 0);
  EXPECT_EQ(sefaz->XMLCadastro.XML, kAtivo);
  ASSERT_EQ(registry.Requests().size(), 1u);
  EXPECT_EQ(registry.Requests()[0].clientCN, "frigorifico");
  // The number was passed with punctuation, but the kit sends digits only.
  EXPECT_NE(registry.Requests()[0].body.find("<CNPJ>12345678000190</CNPJ>"), std::string::npos);
  EXPECT_EQ(Sent(), 0u);

  // Without the certificate the registry refuses; without the file the kit
  // stays as created and knows no address.
  Parametros("N", "", 0);
  // A new number is used for each failing case, since the first answer is in the cache by now.
  EXPECT_EQ(sefaz->ConsultaCNPJ("22345678000190", "SP", 1), 9);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.rfind("Falha ao Consultar Cliente ", 0), 0u);
  sefaz->PastaConfiguracao = dir / "vazia";
  Parametros("N", "", 0, p12, "Senha.A1");
  EXPECT_EQ(sefaz->ConsultaCNPJ("32345678000190", "SP", 1), 9);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("Senha.A1"), std::string::npos);
  // Neither failing lookup got as far as a request, so the count is still that of the first one.
  EXPECT_EQ(registry.Requests().size(), 1u);
}

// These are plain text functions that need no database, so the test has no fixture and has to free
// the form itself at the end.
TEST(SefazTexts, TagsAndEntities) {
  TF_SEFAZ& sefaz = *NewForm<TF_SEFAZ>(&Application());
  // The first of several equal tags counts. A tag that is not closed, not opened or in the wrong
  // order gives an empty text, the same as an empty tag.
  const std::vector<std::tuple<std::string, std::string, std::string>> tags = {
      {"cStat", "<a><cStat>111</cStat><cStat>9</cStat></a>", "111"},
      {"cStat", "<cStat>111", ""},
      {"cStat", "111</cStat>", ""},
      {"cStat", "</cStat><cStat>", ""},
      {"IE", "<IE></IE>", ""},
  };
  for (const auto& [tag, xml, valor] : tags) EXPECT_EQ(sefaz.GetValueTag(tag, xml), valor) << xml;
  // The search is case-sensitive, so "Exception" is not taken for "EXCEPTION".
  EXPECT_TRUE(sefaz.FindString("EXCEPTION", "x EXCEPTION y"));
  EXPECT_FALSE(sefaz.FindString("EXCEPTION", "x Exception y"));

  const std::vector<std::pair<std::string, std::string>> entidades = {
      {"A&amp;B &lt;x&gt; &quot;q&quot;", "A&B <x> \"q\""},
      {"S&#227;o Jo&#227;o", "São João"},
      {"&#128512;", "\xF0\x9F\x98\x80"},  // beyond 65535: one character
      {"sem nada", "sem nada"},
  };
  for (const auto& [in, out] : entidades) EXPECT_EQ(DecodificaEntidades(in), out) << in;
  // Each of these throws instead of being passed through: names outside the accepted ones,
  // hexadecimal form, a bare ampersand, a missing number, zero, and 55296, which is the first
  // surrogate and no character by itself.
  for (const char* ruim : {"&nbsp;", "&apos;", "&#x41;", "a & b", "&#;", "&#0;", "&#55296;"})
    EXPECT_THROW(DecodificaEntidades(ruim), Exception) << ruim;
  Application().FreeForms();
}

}  // namespace
}  // namespace orvex::testing_sefaz
