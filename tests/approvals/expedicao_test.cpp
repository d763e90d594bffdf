// The shipping check of a load list's customers and the password
// re-confirmation, on the embedded ERP database with a stand-in NF-e
// manager server answering per customer.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "approvals/expedicao/u_expedicao_login.h"
#include "approvals/expedicao/u_expedicao_novo_consulta_cliente_sefaz.h"
#include "core/u_orvex_db.h"
#include "forms/login_embedded/login_embedded.h"
#include "tests/approvals/sefaz_fixture.h"
#include "tests/support/http_server.h"

namespace orvex::testing_sefaz {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;

// The frame is 73 characters wide: inner columns of 8, 31, 17 and 12 plus five border characters.
// The order lines are checked against the same width.
const char* kSeparador = "+--------+-------------------------------+-----------------+------------+";
const char* kCabecalho = "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";

// Fills a load list with customers and orders, gives the local server one answer per customer,
// runs the check and reads its report, the order columns, the occurrences and the block history. A
// test has to register the answers before it calls Verifica, because the lookups happen inside
// that call.
struct ExpedicaoTest : SefazDatabase {
  // Taken by both the server's handler and Responde, since requests may be served on another
  // thread than the test's.
  std::mutex mutex;
  std::map<std::string, ServerResponse> respostas;  // by CNPJConsCad
  // Declared after the mutex and the map it uses, so it is destroyed before them. The key is 12
  // characters long, and what follows up to the next '&' is the CNPJ; without an '&' the substring
  // simply runs to the end. A customer without a registered answer gets a 404.
  HttpServer server{[this](const ServerRequest& r) {
    std::lock_guard<std::mutex> lock(mutex);
    auto i = r.target.find("CNPJConsCad=");
    std::string cnpj = r.target.substr(i + 12, r.target.find('&', i) - i - 12);
    auto it = respostas.find(cnpj);
    return it == respostas.end() ? ServerResponse{404, {}, ""} : it->second;
  }};
  TF_ExpedicaoNovoConsultaClienteSefaz* form = nullptr;

  void SetUp() override {
    SefazDatabase::SetUp();
    // Stores the port of this server in the parameters, so that the lookups come here.
    Parametros("M", "", server.Port());
    Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (1, 'Venda')");
    // Category 2 asks for no check of the order's own customer but does issue a remittance note,
    // so only a remittance customer can bring such an order into the check.
    Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
         "CONSULTA_SIT_CLIENTE_SEFAZ, GERAR_NOTA_REMESSA) VALUES (2, 'Conta e ordem', 0, 1)");
    form = NewForm<TF_ExpedicaoNovoConsultaClienteSefaz>(&Application());
  }

  // An empty place is written as NULL, which the check treats differently from a letter.
  void Romaneio(int romaneio, const std::string& local) {
    Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, LOCAL_EXPEDICAO) VALUES (" +
         std::to_string(romaneio) + ", 1, " + (local.empty() ? "NULL" : "'" + local + "'") + ")");
  }
  // A customer with its entity; the CNPJ is made of its code.
  void Cliente(int codigo, const std::string& pessoa, const std::string& fantasia, int ignorar = 0) {
    Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME, IGNORAR_CONSULTA_SEFAZ) VALUES (" +
         std::to_string(codigo) + ", 'E', " + std::to_string(ignorar) + ")");
    Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, NOME_FANTAZIA, CGC, UF, TIPO_PESSOA) VALUES (" +
         std::to_string(codigo) + ", " + std::to_string(codigo) + ", " +
         (fantasia.empty() ? std::string("NULL") : "'" + fantasia + "'") + ", '" + Cnpj(codigo) +
         "', 'SP', '" + pessoa + "')");
  }
  // Twelve zeros and the code: 70 gives 00000000000070. The 14 digits hold only for two-digit
  // codes, which the tests keep to.
  static std::string Cnpj(int codigo) { return "000000000000" + std::to_string(codigo); }
  // `remessa` goes into the SQL without quotes, so it is either the word NULL or a customer code
  // such as 77.
  void Pedido(int pedido, int romaneio, int cliente, int categoria, const std::string& local = "L",
              const std::string& remessa = "NULL") {
    Exec("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
         "SEQUENCIAL_CATEGORIA_PEDIDO, LOCAL_EXPEDICAO, CODIGO_CLIENTE_REMESSA) VALUES (" +
         std::to_string(pedido) + ", 1, " + std::to_string(romaneio) + ", " + std::to_string(cliente) + ", " +
         std::to_string(categoria) + ", '" + local + "', " + remessa + ")");
  }
  // A second call for the same customer replaces its earlier answer.
  void Responde(int cliente, const std::string& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex);
    respostas[Cnpj(cliente)] = ServerResponse{status, {}, body};
  }
  // Runs the check as the send path does and reads the report while shown.
  std::vector<TRichLine> Verifica(double romaneio) {
    std::vector<TRichLine> linhas;
    // The lines are copied while the dialog is open, and the expectation must stand before the
    // call that opens it.
    modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [&](TForm&) {
      linhas = form->redtResultado->Lines();
      return mrCancel;
    });
    form->gerenciaConsultaClienteSefaz(romaneio);
    return linhas;
  }
  // Drops colour and weight for the tests that compare only the wording.
  std::vector<std::string> Textos(const std::vector<TRichLine>& linhas) {
    std::vector<std::string> t;
    for (const auto& l : linhas) t.push_back(l.text);
    return t;
  }
};

// One order per outcome: 70 is active, 71 inactive, 72 gets status 108, 73 a server error, 74 and
// 79 are natural persons, 75 is blocked beforehand, 76 is ignored, 77 is reached as a remittance
// customer and 78 gets an answer that cannot be used.
TEST_F(ExpedicaoTest, EachOutcomeHasItsLineColourAndRecords) {
  Romaneio(500, "F");
  Cliente(70, "J", "Cliente Fantasia Longo Demais");
  Cliente(71, "J", "Inativo");
  Cliente(72, "J", "Sem Resposta");
  Cliente(73, "J", "Fora do Ar");
  Cliente(74, "F", "Pessoa Fisica");
  Cliente(75, "J", "Bloqueado Antes");
  Cliente(76, "J", "Ignorado", 1);
  Cliente(77, "J", "Remessa");
  Cliente(78, "J", "Resposta Ruim");
  Cliente(79, "F", "");
  Pedido(1001, 500, 70, 1);
  Pedido(1002, 500, 71, 1);
  Pedido(1003, 500, 72, 1);
  Pedido(1004, 500, 73, 1);
  Pedido(1005, 500, 74, 1);
  Pedido(1006, 500, 75, 1);
  Pedido(1007, 500, 76, 1);
  Pedido(1008, 500, 74, 2, "L", "77");  // its own customer is not checked, the remittance one is
  Pedido(1009, 500, 78, 1);
  Pedido(1010, 500, 79, 1);
  // The line break is there on purpose: the stored memo must hold it as a carriage return and line
  // feed, with one more pair at the end.
  const std::string ativo = "<retConsCad>\n" + Resposta("111", Bloco("1", "1", "Ativo"));
  Responde(70, ativo);
  Responde(71, Resposta("111", Bloco("1", "0", "Inativo")));
  Responde(72, Resposta("108", ""));
  Responde(73, "", 500);
  Responde(77, ativo);
  // The second block holds an entity that XML does not predefine, so the whole answer fails
  // although its first block is readable. It gives the error line and leaves neither a letter on
  // the order nor an occurrence.
  Responde(78, Resposta("112", Bloco("1", "0", "Primeira") + Bloco("2", "1", "Ruim &copy;")));
  // An older release does not hide a later block, nor the other way round.
  Exec("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
       "VALUES (101, 75, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 'L')");
  Exec("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
       "VALUES (102, 75, TO_DATE('11/12/2026', 'DD/MM/YYYY'), 'B')");
  // Customer 70 has a block and a release on the same day. The release, with the higher id,
  // counts, so the customer is still looked up.
  Exec("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
       "VALUES (103, 70, TO_DATE('11/12/2026', 'DD/MM/YYYY'), 'B')");
  Exec("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
       "VALUES (104, 70, TO_DATE('11/12/2026', 'DD/MM/YYYY'), 'L')");

  auto linhas = Verifica(500);
  // Stops here on a short report, since the checks below index fixed lines and the last one.
  ASSERT_GE(linhas.size(), 5u);
  // Frame: separator, heading, separator ... separator, all black.
  for (size_t i : {size_t(0), size_t(2), linhas.size() - 1}) EXPECT_EQ(linhas[i].text, kSeparador) << i;
  EXPECT_EQ(linhas[1].text, kCabecalho);
  for (size_t i : {size_t(0), size_t(1), size_t(2), linhas.size() - 1}) EXPECT_EQ(linhas[i].color, clBlack);
  for (const auto& l : linhas) EXPECT_FALSE(l.bold);

  std::vector<std::pair<std::string, TColor>> esperadas = {
      {"|    1001|      70-Cliente Fantasia Longo| HABILITADO      |     NÃO    |", clGreen},
      {"|    1002|      71-Inativo               | BLOQUEADO       |     SIM    |", clRed},
      {"|    1003|      72-Sem Resposta          | ISENTO          |     NÃO    |", clGreen},
      {"|    1004|      73-Fora do Ar            | NAO CONSULTADO  |     NÃO    |", clBlack},
      {"|    1005|      74-Pessoa Fisica         | HABILITADO      |     NÃO    |", clGreen},
      {"|    1006|      75-Bloqueado Antes       | NAO CONSULTADO  |     SIM    |", clRed},
      {"|    1008|      77-Remessa               | HABILITADO      |     NÃO    |", clGreen},
      {"|    1010|      79-                      | HABILITADO      |     NÃO    |", clGreen},
      {"***ERRO NA CONSULTA A SEFAZ***", clRed},
  };
  // In the order the database gives them.
  std::vector<std::pair<std::string, TColor>> obtidas;
  // Skips the three heading lines and the closing separator, leaving one line per order checked
  // plus the error line.
  for (size_t i = 3; i + 1 < linhas.size(); ++i) obtidas.emplace_back(linhas[i].text, linhas[i].color);
  // The query promises no order, so both sides are sorted before they are compared.
  std::sort(esperadas.begin(), esperadas.end());
  std::sort(obtidas.begin(), obtidas.end());
  EXPECT_EQ(obtidas, esperadas);
  for (const auto& [texto, cor] : esperadas)
    if (texto[0] == '|') {
      // Counted in characters: the accented letter in NÃO takes two bytes but must count as one,
      // or the columns would shift. The error line does not start with a bar and is left out.
      EXPECT_EQ(Length(texto), 73u) << texto;
    }

  EXPECT_TRUE(form->bloqueado);
  // Only 73, whose lookup failed. Customer 75 also reads NAO CONSULTADO, but as already blocked it
  // is not counted.
  EXPECT_EQ(form->qtdeNaoConsultado, 1);
  // The codes of the blocked customers, separated by a carriage return; either order is accepted
  // because the rows come unsorted.
  EXPECT_TRUE(form->sMsg == "71\r75" || form->sMsg == "75\r71") << form->sMsg;
  EXPECT_EQ(form->lblConsultandoRomaneio->Caption(), "Consultando o Romaneio... 500");
  // Ten orders less the one of the ignored entity.
  EXPECT_EQ(form->barraProgressoConsulta->Max(), 9);
  EXPECT_EQ(form->barraProgressoConsulta->Position(), 9);

  // Orders: the letter of each outcome in the column of its kind of check.
  std::string estados;
  db::Query pd("Data_Base");
  // A null letter is shown as '-', so each order reads as two characters: the check of its own
  // customer, then that of the remittance one. 1008=-H thus means that only the remittance
  // customer was checked.
  pd.SQL().Add("SELECT SEQUENCIAL_PEDIDO || '=' || NVL(SITUACAO_SEFAZ_EXPEDICAO, '-') ||");
  pd.SQL().Add("       NVL(SITUACAO_SEFAZ_REMESSA, '-') FROM ORVEX_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO");
  for (pd.Open(); !pd.Eof(); pd.Next()) estados += pd.Fields(0).AsString() + " ";
  EXPECT_EQ(estados, "1001=H- 1002=B- 1003=H- 1004=N- 1005=H- 1006=-- 1007=-- 1008=-H 1009=-- 1010=H- ");
  // Occurrences: one per lookup that answered, the answer kept as a memo.
  db::Query oc("Data_Base");
  oc.SQL().Add("SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, NOME_ARQUIVO,");
  oc.SQL().Add("       ARQUIVO, TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') D, TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY') DC");
  oc.SQL().Add("  FROM ORVEX_FIN.OCORRENCIA_CLIENTE ORDER BY CODIGO_CLIENTE");
  oc.Open();
  const std::string automatica = "Consulta Automática Sefaz";
  // Customer 73 has an occurrence with the reason but no file. A stored answer is named after the
  // CNPJ and the day, such as 0000000000007015122026.xml.
  const std::vector<std::tuple<int, std::string, std::string>> ocorrencias = {
      {70, automatica, Cnpj(70) + "15122026.xml"},
      {71, automatica, Cnpj(71) + "15122026.xml"},
      {72, automatica, Cnpj(72) + "15122026.xml"},
      {73, "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na "
           "Internet.", "<null>"},
      {77, automatica, Cnpj(77) + "15122026.xml"}};
  for (const auto& [cliente, historico, arquivo] : ocorrencias) {
    // Ends the test when rows run out, before fields of a missing row are read.
    ASSERT_FALSE(oc.Eof()) << cliente;
    EXPECT_EQ(oc.FieldByName("CODIGO_CLIENTE").AsInteger(), cliente);
    EXPECT_EQ(oc.FieldByName("TIPO_CONSULTA").AsString(), "Z");
    EXPECT_EQ(oc.FieldByName("TIPO_OCORRENCIA").AsInteger(), 0);
    EXPECT_EQ(oc.FieldByName("HISTORICO").AsString(), historico);
    EXPECT_EQ(oc.FieldByName("USUARIO").AsString(), "ORVEX");
    // Replaces null with a visible mark, so that a null file name cannot pass for an empty one.
    EXPECT_EQ(oc.FieldByName("NOME_ARQUIVO").IsNull() ? "<null>" : oc.FieldByName("NOME_ARQUIVO").AsString(),
              arquivo);
    EXPECT_EQ(oc.FieldByName("D").AsString(), "15/12/2026 10:00");
    EXPECT_EQ(oc.FieldByName("DC").AsString(), "15/12/2026");
    if (cliente == 70) {
      EXPECT_EQ(oc.FieldByName("ARQUIVO").AsString(),
                "<retConsCad>\r\n" + Resposta("111", Bloco("1", "1", "Ativo")) + "\r\n");
    }
    if (cliente == 73) {
      EXPECT_TRUE(oc.FieldByName("ARQUIVO").IsNull());
    }
    oc.Next();
  }
  // No further rows: natural persons, the customer blocked beforehand, the ignored one and the
  // unusable answer leave no occurrence.
  EXPECT_TRUE(oc.Eof());
  // One block, for the customer found not active.
  EXPECT_EQ(Text("SELECT CODIGO_CLIENTE || '|' || MOTIVO || '|' || TIPO || '|' || USUARIO || '|' || TIPO_MOTIVO || "
                 "'|' || TO_CHAR(DATA, 'DD/MM/YYYY') FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ID_HISTORICO_BLOQUEIO < 100"),
            "71|NEGATIVADO - INATIVO NA SEFAZ|B|ORVEX|7|15/12/2026");
  // Four rows from the test and one from the check.
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"), 5);
  // Neither the ignored entity, nor the blocked customer, nor the natural person was asked.
  std::set<std::string> perguntados;
  // Takes the 14 digits after the 12 characters of the key. A set is enough, because what matters
  // is who was asked and not how often.
  for (const auto& r : server.Requests()) perguntados.insert(r.target.substr(r.target.find("CNPJConsCad=") + 12, 14));
  EXPECT_EQ(perguntados, (std::set<std::string>{Cnpj(70), Cnpj(71), Cnpj(72), Cnpj(73), Cnpj(77), Cnpj(78)}));
}

TEST_F(ExpedicaoTest, WhichOrdersTakePartDependsOnTheShippingPlace) {
  Cliente(70, "J", "Setenta");
  Cliente(71, "J", "Setenta e Um");
  Responde(70, Resposta("111", Bloco("1", "0", "X")));
  Responde(71, Resposta("111", Bloco("1", "0", "Y")));
  // Null place: the comparison with 'M' is never true.
  Romaneio(600, "");
  Pedido(2001, 600, 70, 1);
  // With no orders to check the report is still shown, as one line without the frame.
  EXPECT_EQ(Textos(Verifica(600)), std::vector<std::string>{"NÃO EXISTEM PEDIDOS PARA CONSULTAR"});
  EXPECT_FALSE(form->bloqueado);
  // 'M': only the orders shipped from 'L'.
  Romaneio(601, "M");
  Pedido(2011, 601, 70, 1, "L");
  // Customer 71 would also be found inactive, so its absence from the report and from the message
  // shows that order 2012 was left out.
  Pedido(2012, 601, 71, 1, "X");
  auto linhas = Textos(Verifica(601));
  // Four frame lines and a single order.
  ASSERT_EQ(linhas.size(), 5u);
  EXPECT_EQ(linhas[3], "|    2011|      70-Setenta               | BLOQUEADO       |     SIM    |");
  EXPECT_EQ(form->sMsg, "70");

  // The same customer on three orders: three lookups (two answered by the
  // cache), three occurrences and three lines. One found not active is
  // blocked by the first lookup, so the history stops the other two; it
  // stands three times in the message all the same.
  Cliente(72, "J", "Setenta e Dois");
  Responde(72, Resposta("111", Bloco("1", "1", "Z")));
  Romaneio(602, "F");
  for (int p : {2021, 2022, 2023}) Pedido(p, 602, 72, 1);
  for (int p : {2031, 2032, 2033}) Pedido(p, 602, 71, 1);
  // The server keeps the requests of the earlier runs, so the count is taken as a difference.
  const size_t antes = server.Requests().size();
  linhas = Textos(Verifica(602));
  // Four frame lines and six orders.
  EXPECT_EQ(linhas.size(), 10u);
  EXPECT_EQ(form->sMsg, "71\r71\r71");
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 72"), 3);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 71"), 1);
  // One request for each customer: the cache answers the repeats of 72, and the new block stops
  // those of 71.
  EXPECT_EQ(server.Requests().size() - antes, 2u);
  // The second order of 71 reads as blocked but not consulted, because the block written for 2031
  // is found before another lookup is made.
  EXPECT_EQ(std::count(linhas.begin(), linhas.end(),
                       "|    2032|      71-Setenta e Um          | NAO CONSULTADO  |     SIM    |"),
            1);
}

TEST_F(ExpedicaoTest, ALoadListThatNeedsNoCheckIsNotShown) {
  Romaneio(700, "F");
  Cliente(70, "J", "Setenta");
  // The category issues a remittance note, but the order names no remittance customer, so nothing
  // is left to check on that side either.
  Pedido(3001, 700, 70, 2);  // a category that asks for no check
  // Values as a previous run could leave them; the call must clear them even when it has nothing
  // to check.
  form->bloqueado = true;
  form->qtdeNaoConsultado = 3;
  // No modal is expected here, as the form must not open. The number of the load list is kept all
  // the same.
  form->gerenciaConsultaClienteSefaz(700);
  EXPECT_FALSE(form->bloqueado);
  EXPECT_EQ(form->qtdeNaoConsultado, 0);
  EXPECT_EQ(form->romaneioConsulta, 700);
  EXPECT_FALSE(form->ExigeConsultaSefaz(701));  // no orders
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ExpedicaoTest, TheCheckOwnsALookupOfItsOwnAndLeavesOrderEntrysAlone) {
  auto* daLista = NewForm<TF_SEFAZ>(&Application());
  // Stands in for the lookup form that the order list keeps in the global pointer.
  F_SEFAZ = daLista;
  ASSERT_NE(form->Sefaz, nullptr);
  EXPECT_NE(form->Sefaz, F_SEFAZ);
  // Owned by the check form, so it is destroyed along with it.
  EXPECT_EQ(form->Sefaz->Owner(), form);
  FreeAndNil(form);
  // Destroying the check's own lookup must not clear the global, which points to another instance.
  EXPECT_EQ(F_SEFAZ, daLista);
  FreeAndNil(daLista);
  EXPECT_EQ(F_SEFAZ, nullptr);  // the order list's instance clears its global
}

TEST_F(ExpedicaoTest, ADatabaseErrorOutsideALookupEndsTheRun) {
  Romaneio(800, "F");
  Cliente(70, "J", "Setenta");
  Cliente(71, "J", "Setenta e Um");
  Pedido(4001, 800, 70, 1);
  Pedido(4002, 800, 71, 1);
  Responde(70, Resposta("111", Bloco("1", "0", "X")));
  Responde(71, Resposta("111", Bloco("1", "0", "Y")));
  // Set by hand, because this calls the inner step directly and skips
  // gerenciaConsultaClienteSefaz, which otherwise sets the number.
  form->romaneioConsulta = 800;
  // Without the history table the run fails while reading a customer's blocks.
  Exec("DROP TABLE ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE");
  EXPECT_THROW(form->executaConsultaSefaz(), Exception);
  EXPECT_FALSE(form->bloqueado);
  // The history is read before the server is asked, so the error ends the run with no request
  // sent, and neither inactive customer is reported.
  EXPECT_TRUE(server.Requests().empty());
}

// ---------------------------------------------------------------- password

struct LoginTest : SefazDatabase {
  TF_ExpedicaoLogin* dlg = nullptr;
  // Creates three users with passwords and two employee rows: GERENTE has the right to release,
  // AUXILIAR does not, and ORVEX has no row at all, which one of the tests below relies on.
  void SetUp() override {
    SefazDatabase::SetUp();
    RegisterEmbeddedLoginCheck(dbPath);
    GravaUsuarioEmbutido(*conn, "ORVEX", "segredo");
    GravaUsuarioEmbutido(*conn, "GERENTE", "chefe");
    GravaUsuarioEmbutido(*conn, "AUXILIAR", "ajuda");
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) "
         "VALUES (1, 'Gerente', 'GERENTE', 1)");
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) "
         "VALUES (2, 'Auxiliar', 'AUXILIAR', 0)");
    dlg = NewForm<TF_ExpedicaoLogin>(&Application());
  }
  // Clears both fields and then types key by key, so that the fields treat the text as real input,
  // including the change of case.
  void Type(const std::string& user, const std::string& password) {
    dlg->Usuario->SetText("");
    SendText(dlg->Usuario, user);
    dlg->Senha->SetText("");
    SendText(dlg->Senha, password);
  }
  // The text is captured by value, because the lambda runs later, when the caller's string may be
  // gone.
  void ExpectRefusal(const std::string& text) {
    dialogs.ExpectCall([text](const DialogRequest& r) {
      EXPECT_EQ(r.text, text);
      return IDOK;
    });
  }
};

TEST_F(LoginTest, TheConnectedUsersPasswordTypedInAnyCaseConnects) {
  modals.Expect("F_ExpedicaoLogin", [this](TForm&) {
    EXPECT_EQ(dlg->Usuario->Text(), "ORVEX");
    // The user name is filled in beforehand, so the focus starts on the password.
    EXPECT_EQ(dlg->ActiveControl(), dlg->Senha);
    EXPECT_FALSE(dlg->Conectou);
    SendText(dlg->Senha, "SeGrEdO");
    // The password field lowers what is typed, and the stored password is in lower case too.
    EXPECT_EQ(dlg->Senha->Text(), "segredo");
    SendKey(dlg->Senha, VK_RETURN);  // leaves the field, which presses OK
    return mrNone;
  });
  dlg->ShowModal();
  EXPECT_TRUE(dlg->Conectou);
  EXPECT_EQ(dlg->Current_User, "ORVEX");
  EXPECT_EQ(dlg->Codigo_User, RetornaCodigoUsuario());
  EXPECT_TRUE(dlg->Database_Login.Connected());
  // The password is cleared from the connection's parameters once the login has succeeded.
  EXPECT_EQ(dlg->Database_Login.Params().Values("PASSWORD"), "");
}

TEST_F(LoginTest, WrongPairsAndUsersWithoutTheRightKeepTheDialogOpen) {
  modals.Expect("F_ExpedicaoLogin", [this](TForm&) {
    // An empty password does not press OK when the field is left.
    dlg->SetActiveControl(dlg->Usuario);
    EXPECT_TRUE(dlg->IsShown());
    struct Caso {
      std::string user, password, message;
    };
    // A wrong password, an unknown user and an empty password get the same message, so it does not
    // tell which part was wrong.
    const std::vector<Caso> casos = {
        {"ORVEX", "errada", "Senha e usuário não combinam !"},
        {"NINGUEM", "segredo", "Senha e usuário não combinam !"},
        {"ORVEX", "", "Senha e usuário não combinam !"},
        // Another user's own valid password counts only with the right.
        {"AUXILIAR", "ajuda", "Usuário sem permissão para Liberar Romaneio"},
    };
    for (const auto& c : casos) {
      // Registered before the click, since the refusal is shown inside it.
      ExpectRefusal(c.message);
      Type(c.user, c.password);
      UserClick(dlg->B_OK);
      EXPECT_TRUE(dlg->IsShown()) << c.user;
      EXPECT_FALSE(dlg->Conectou) << c.user;
      EXPECT_FALSE(dlg->Database_Login.Connected()) << c.user;
      // The name stays empty after a refusal, so a caller cannot take a failed attempt for a
      // login.
      EXPECT_EQ(dlg->Current_User, "") << c.user;
      EXPECT_EQ(dlg->ActiveControl(), dlg->Senha) << c.user;
    }
    // Enter leaves the field, which presses OK; a refusal brings the focus back.
    ExpectRefusal("Senha e usuário não combinam !");
    Type("ORVEX", "errada");
    SendKey(dlg->Senha, VK_RETURN);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->ActiveControl(), dlg->Senha);
    // Typed in lower case although the user is stored as GERENTE. The same dialog accepts this
    // pair after all the refusals, so nothing of them lingers.
    Type("gerente", "chefe");
    UserClick(dlg->B_OK);
    return mrNone;
  });
  dlg->ShowModal();
  EXPECT_TRUE(dlg->Conectou);
  EXPECT_EQ(dlg->Current_User, "ORVEX");  // still the connected user
}

TEST_F(LoginTest, CancelOrEscLeavesItUnconnected) {
  modals.Expect("F_ExpedicaoLogin", [this](TForm&) {
    UserClick(dlg->B_Cancela);
    return mrNone;
  });
  dlg->ShowModal();
  EXPECT_FALSE(dlg->Conectou);
  modals.Expect("F_ExpedicaoLogin", [this](TForm&) {
    // With a password typed, leaving the field would press OK, so Esc has to close the dialog
    // without trying a login.
    SendText(dlg->Senha, "x");
    SendKey(dlg->Senha, VK_ESCAPE);
    return mrNone;
  });
  // The same dialog object opens a second time after being cancelled.
  dlg->ShowModal();
  EXPECT_FALSE(dlg->Conectou);
}

TEST_F(LoginTest, ShippingWithoutTheCheckNeedsTheRightAndThePassword) {
  auto* check = NewForm<TF_ExpedicaoNovoConsultaClienteSefaz>(&Application());
  // The connected user ORVEX has no row: refused without the dialog.
  dialogs.ExpectCall([](const DialogRequest& r) {
    EXPECT_EQ(r.text, "Usuário sem permissão para Liberar Romaneio");
    EXPECT_EQ(r.type, MsgDlgType::Warning);
    EXPECT_EQ(r.buttons, mbOK);
    return mrOk;
  });
  EXPECT_THROW(check->validarPedidosSemConsulta(), EAbort);

  // From here ORVEX has the right, so the call gets as far as asking for the password.
  Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) "
       "VALUES (3, 'Orvex', 'ORVEX', 1)");
  modals.Expect("F_ExpedicaoLogin", [](TForm& f) {
    UserClick(static_cast<TF_ExpedicaoLogin&>(f).B_Cancela);
    return mrNone;
  });
  // Cancelling returns false, while the missing right above raised an abort.
  EXPECT_FALSE(check->validarPedidosSemConsulta());
  modals.Expect("F_ExpedicaoLogin", [](TForm& f) {
    auto& d = static_cast<TF_ExpedicaoLogin&>(f);
    SendText(d.Senha, "segredo");
    UserClick(d.B_OK);
    return mrNone;
  });
  EXPECT_TRUE(check->validarPedidosSemConsulta());
  // Each dialog went with its call.
  for (int i = 0; i < check->ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TF_ExpedicaoLogin*>(check->Components(i)), nullptr);
}

}  // namespace
}  // namespace orvex::testing_sefaz
