// TF_CEP against the stand-in postal-code service: the lookup, the ERP's
// city and postal-code tables, the environment text and the search window.
#include "tests/approvals/cep_fixture.h"

#include "platform/base/format.h"
#include "platform/ui/control.h"
#include "tests/support/kit.h"

namespace orvex::testing_sefaz {
namespace {

// Drives one lookup form per test through a scripted service answer. A test queues an answer with
// Responde, calls Consulta, and then compares three things: the return code with Dados, the
// requests the server received, and the rows left in the city and postal-code tables. DadosTexto,
// Cidades and Ceps turn that state into single strings, so one comparison also catches a column or
// row that should not be there. Preenche puts old values into Dados first, where a test must tell
// untouched from emptied.
struct CepTest : CepDatabase {
  TF_CEP* cep = nullptr;
  void SetUp() override {
    // The base set-up runs first because the form is created on top of what it prepares.
    CepDatabase::SetUp();
    cep = NewForm<TF_CEP>(&Application());
  }
  // Dados as one line, to compare whole.
  std::string DadosTexto() const {
    // Seven fields give six bars, so an emptied Dados reads "0||||||": the numeric city id prints
    // as 0 and the six texts as nothing.
    const TDadosCEP& d = cep->Dados;
    return FloatToStr(d.IDCidade) + "|" + d.CodigoMunicipio + "|" + d.CEP + "|" + d.Endereco + "|" + d.UF + "|" +
           d.Municipio + "|" + d.Bairro;
  }
  // These values match no address the tests answer with. If they are still there afterwards,
  // Consulta returned before touching Dados; if they are gone, it emptied or replaced them.
  void Preenche() {
    cep->Dados = TDadosCEP{4, "1", "99999-999", "antigo", "XX", "antiga", "antigo"};
  }
  // Every row of a query, its columns joined by "|", each row ended by ";".
  std::string Linhas(const std::string& sql) {
    // A table without rows gives an empty string, which is how the tests state that nothing was
    // written.
    std::string out;
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      // The bar goes before each column except the first, so a row of three columns reads "a|b|c"
      // with no bar at either end.
      for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + q.Fields(i).AsString();
      out += ";";
    }
    return out;
  }
  std::string Cidades() {
    // Ordering by the key makes the joined text independent of the order in which the rows were
    // inserted.
    return Linhas("SELECT ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE FROM ORVEX_FIN.CIDADE ORDER BY ID_CIDADE");
  }
  std::string Ceps() { return Linhas("SELECT CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO FROM ORVEX_FIN.CEP ORDER BY CEP"); }
};

// Two addresses are answered and the first one must win. The hyphen is dropped on the way out
// (01310-100 is sent as 01310100) and put back in Dados and in the stored row.
TEST_F(CepTest, ConsultaSendsTheGoldenRequestAndKeepsTheFirstAddress) {
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista, kPaulista2}));
  EXPECT_EQ(cep->Consulta("01310-100"), 0);
  auto pedidos = Pedidos();
  // A fatal check, because the next lines index the first request and would read past an empty
  // vector.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "POST");
  EXPECT_EQ(pedidos[0].target, "/WS/ConsultaCepWS.dll/soap/IKVQXCep");
  EXPECT_EQ(pedidos[0].Header("SOAPAction"), "\"urn:U_KVQX-IKVQXCep#ConsultaCep\"");
  // The body is compared whole, so namespace prefixes, the type attributes and the order of the
  // three parameters are all part of what is fixed here.
  EXPECT_EQ(pedidos[0].body,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:d=\"http://www.w3.org/2001/XMLSchema\">"
            "<s:Body><n:ConsultaCep xmlns:n=\"urn:U_KVQX-IKVQXCep\" "
            "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
            "<pHashAut i:type=\"d:string\">h4sh-c3p-9f2</pHashAut>"
            "<cep i:type=\"d:string\">01310100</cep>"
            "<pInfo i:type=\"d:string\">SR:srv01 CL:caixa03 DB:ERP U:maria UC:ORVEX</pInfo>"
            "</n:ConsultaCep></s:Body></s:Envelope>");
  // The first address, its postal code with the hyphen; a new city takes the
  // sequence's first value.
  EXPECT_EQ(DadosTexto(), "1|3550308|01310-100|AVENIDA PAULISTA|SP|SAO PAULO|BELA VISTA");
  // The id and the code of a new city are both the sequence value, here 1, and the postal-code row
  // refers to the city by that number.
  EXPECT_EQ(Cidades(), "1|1|SAO PAULO|SP|3550308;");
  EXPECT_EQ(Ceps(), "01310-100|AVENIDA PAULISTA|1|BELA VISTA;");
}

TEST_F(CepTest, WhatIsNotAHyphenatedPostalCodeAsksNothing) {
  // The accepted shape is five digits, a hyphen and three digits. "0131-0100" and "013101-00" have
  // the right length of nine characters but the hyphen in the wrong place, so a check of length
  // alone would let them through.
  for (const char* entrada : {"01310100", "0131-0100", "01310-1000", "01310-10", "", "013101-00"}) {
    SCOPED_TRACE(entrada);
    Preenche();
    EXPECT_EQ(cep->Consulta(entrada), -1);
    EXPECT_EQ(DadosTexto(), "4|1|99999-999|antigo|XX|antiga|antigo");  // step 1 comes before emptying
  }
  // Looked at once after the loop, this covers all six inputs: none of them reached the service.
  EXPECT_TRUE(Pedidos().empty());
}

// The code is the same -1 as for malformed input, but here a request was made and Dados was
// emptied first. A caller that gets -1 therefore cannot assume that Dados still holds its old
// values.
TEST_F(CepTest, AnEmptyAnswerIsNotFound) {
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {}));
  Preenche();
  EXPECT_EQ(cep->Consulta("01310-100"), -1);
  EXPECT_EQ(DadosTexto(), "0||||||");
  EXPECT_EQ(Pedidos().size(), 1u);
  EXPECT_EQ(Cidades(), "");
}

// Four different failures share the code 9. Unlike the table failure tested next, they happen
// before any address is received, so Dados stays empty and no table is written.
TEST_F(CepTest, EveryFailureAnswers9WithDadosEmptied) {
  testing::RefusedPort recusada;
  struct Caso {
    const char* nome;
    int status;
    std::string body;
    // When set, the request goes to the refused port, and the status and body of the case play no
    // part.
    bool recusa;
  } casos[] = {
      {"falha SOAP", 500, Falha("Hash de autenticação inválido"), false},
      {"XML malformado", 200, "<SOAP-ENV:Envelope><SOAP-ENV:Body><NS1:ConsultaCepResponse", false},
      {"não é SOAP", 200, "<html>manutenção</html>", false},
      {"conexão recusada", 200, "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Responde("ConsultaCep", c.body, c.status);
    // The host is set on every pass, so a case does not inherit the refused port from the one
    // before it and the cases can be reordered.
    WS_CEP::SetHostServicoCep(c.recusa ? recusada.Url("/") : server.Url("/"));
    Preenche();
    EXPECT_EQ(cep->Consulta("01310-100"), 9);
    EXPECT_EQ(DadosTexto(), "0||||||");
  }
  // Four cases but three requests: the refused connection never gets to the server.
  EXPECT_EQ(Pedidos().size(), 3u);
  EXPECT_EQ(Cidades(), "");
  EXPECT_EQ(Ceps(), "");
}

// A failure in the table step: 9, and Dados keeps the address received.
TEST_F(CepTest, ATableFailureAnswers9WithTheAddressKept) {
  // An IBGE code that is no number cannot be written.
  Endereco torto = kPaulista;
  // The last but one character is the letter O, not a zero, so the text looks like the real code
  // but does not convert to a number.
  torto.cod_munic = "35503O8";
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {torto}));
  EXPECT_EQ(cep->Consulta("01310-100"), 9);
  // The id is already 1 although no city row exists: the sequence value was taken and put in Dados
  // before the write failed.
  EXPECT_EQ(DadosTexto(), "1|35503O8|01310-100|AVENIDA PAULISTA|SP|SAO PAULO|BELA VISTA");
  EXPECT_EQ(Cidades(), "");
  // A database error after the city was written.
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  // Without this table the postal-code step cannot succeed, while the city table is still there
  // for the step before it.
  Exec("DROP TABLE ORVEX_FIN.CEP");
  EXPECT_EQ(cep->Consulta("01310-100"), 9);
  // The id is 2 because the failed attempt above used up the sequence value 1.
  EXPECT_EQ(DadosTexto(), "2|3550308|01310-100|AVENIDA PAULISTA|SP|SAO PAULO|BELA VISTA");
}

TEST_F(CepTest, AKnownCityIsReusedAndOneWrittenDifferentlyIsNew) {
  // Row 77 matches the answer in both name and state. Row 78 has the same name in another state,
  // so a search by name alone would find two candidates.
  Exec("INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (77, 77, 'SAO PAULO', 'SP', '3550308')");
  Exec("INSERT INTO ORVEX_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
       "VALUES (78, 78, 'SAO PAULO', 'RJ', '1')");
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  EXPECT_EQ(cep->Consulta("01310-100"), 0);
  EXPECT_EQ(cep->Dados.IDCidade, 77);
  // Still the two seeded rows: the known city was reused and not inserted again.
  EXPECT_EQ(Count("SELECT * FROM ORVEX_FIN.CIDADE"), 2);
  EXPECT_EQ(Ceps(), "01310-100|AVENIDA PAULISTA|77|BELA VISTA;");

  // "São Paulo" is not "SAO PAULO": a second city, the IBGE code read as a number.
  Endereco acentuado{"03550308", "01311000", "AVENIDA PAULISTA", "SP", "São Paulo", "BELA VISTA"};
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {acentuado}));
  EXPECT_EQ(cep->Consulta("01311-000"), 0);
  // The sequence had not been used yet, since 77 and 78 were inserted with explicit ids, so the
  // new city takes its first value.
  EXPECT_EQ(cep->Dados.IDCidade, 1);
  // The answered code 03550308 is stored as 3550308, without the leading zero, because it passes
  // through a number.
  EXPECT_EQ(Text("SELECT ID_CIDADE || '|' || CODIGO || '|' || UF || '|' || CODIGO_MUNICIPIO_IBGE "
                 "FROM ORVEX_FIN.CIDADE WHERE DESCRICAO = 'São Paulo'"),
            "1|1|SP|3550308");
  EXPECT_EQ(Count("SELECT * FROM ORVEX_FIN.CIDADE"), 3);
}

// The stored row differs from the answer in street, city and district, so an update of any of them
// would show. The city step still runs and inserts city 1, although the kept row goes on pointing
// at city 5.
TEST_F(CepTest, AStoredPostalCodeIsNeverUpdatedAndNothingIsCommitted) {
  Exec("INSERT INTO ORVEX_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
       "VALUES ('01310-100', 'RUA ANTIGA', 5, 'CENTRO VELHO')");
  Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  EXPECT_EQ(cep->Consulta("01310-100"), 0);
  EXPECT_EQ(Ceps(), "01310-100|RUA ANTIGA|5|CENTRO VELHO;");
  EXPECT_EQ(Cidades(), "1|1|SAO PAULO|SP|3550308;");

  // Both writes wait for the caller's transaction.
  Exec("DELETE FROM ORVEX_FIN.CEP");
  Exec("DELETE FROM ORVEX_FIN.CIDADE");
  // Inside the transaction the new row is visible (the count is 1), and after the rollback both
  // tables are empty. Had Consulta committed by itself, the rows would have survived. The answer
  // queued above serves this second call too.
  database->StartTransaction();
  EXPECT_EQ(cep->Consulta("01310-100"), 0);
  EXPECT_EQ(Count("SELECT * FROM ORVEX_FIN.CEP"), 1);
  database->Rollback();
  EXPECT_EQ(Cidades(), "");
  EXPECT_EQ(Ceps(), "");
}

// The same text travels as the pInfo parameter of both requests, so a change in its format changes
// the expected bodies as well.
TEST_F(CepTest, TheEnvironmentTextComesFromTheConnection) {
  EXPECT_EQ(RetornaInfoAmbiente(), kAmbiente);
}

// ------------------------------------------------------------ search window

struct CepPesquisaTest : CepTest {
  // The search lists two streets, with RUA AUGUSTA second, while ConsultaCep answers AVENIDA
  // PAULISTA whatever code it is asked for. That mismatch lets a test tell the code that was
  // requested from the address that came back.
  void SetUp() override {
    CepTest::SetUp();
    Endereco augusta{"3550308", "01305000", "RUA AUGUSTA", "SP", "SAO PAULO", "CONSOLACAO"};
    Responde("ConsultaEndereco", RespostaEnderecos("ConsultaEndereco", {kPaulista2, augusta}));
    Responde("ConsultaCep", RespostaEnderecos("ConsultaCep", {kPaulista}));
  }
  // Types the criteria and finds; the grid then holds the two rows.
  void Localiza(TF_CEP& f) {
    // The criteria are typed in lower case, one with an accent, so that the request shows the
    // conversion: "são paulo" must leave as "SÃO PAULO".
    SendText(f.edtEnd, "av paulista");
    SendText(f.edtBairro, "bela vista");
    SendText(f.edtMunic, "são paulo");
    SendText(f.edtUf, "sp");
    UserClick(f.B_Localiza);
  }
};

// The handler is registered first and runs while Pesquisa has the window open; the value it
// returns ends the modal loop. Pesquisa itself is called at the end.
TEST_F(CepPesquisaTest, LocalizarSendsTheCriteriaInUpperCaseAndListsTheRowsInOrder) {
  modals.Expect("F_CEP", [&](TForm& form) {
    auto& f = static_cast<TF_CEP&>(form);
    EXPECT_EQ(f.Caption(), "Pesquisa CEP");
    EXPECT_EQ(f.spnLimite->Value(), 30);
    Localiza(f);
    auto pedidos = Pedidos();
    // The handler returns a modal result, and the fatal ASSERT macros return without a value, so
    // the non-fatal form is used here.
    EXPECT_EQ(pedidos.size(), 1u);
    const ServerRequest& r = pedidos.back();
    EXPECT_EQ(r.Header("SOAPAction"), "\"urn:U_KVQX-IKVQXCep#ConsultaEndereco\"");
    // Only the operation element is searched for, since the envelope around it is compared in the
    // Consulta test. The limit is the one parameter sent as an integer.
    EXPECT_NE(r.body.find("<n:ConsultaEndereco xmlns:n=\"urn:U_KVQX-IKVQXCep\" "
                          "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                          "<pHashAut i:type=\"d:string\">h4sh-c3p-9f2</pHashAut>"
                          "<endereco i:type=\"d:string\">AV PAULISTA</endereco>"
                          "<bairro i:type=\"d:string\">BELA VISTA</bairro>"
                          "<nome_munic i:type=\"d:string\">SÃO PAULO</nome_munic>"
                          "<uf i:type=\"d:string\">SP</uf><limit i:type=\"d:int\">30</limit>"
                          "<pInfo i:type=\"d:string\">" + kAmbiente + "</pInfo></n:ConsultaEndereco>"),
              std::string::npos)
        << r.body;
    EXPECT_EQ(f.grdCEP->RowCount(), 2);
    const char* const linha0[] = {"01310-100", "AVENIDA PAULISTA - LADO PAR", "CERQUEIRA CESAR", "SAO PAULO", "SP"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(f.grdCEP->CellText(0, c), linha0[c]);
    // The service answered 01305000; the grid shows it with the hyphen.
    EXPECT_EQ(f.grdCEP->CellText(1, 0), "01305-000");
    EXPECT_EQ(f.grdCEP->CellText(1, 1), "RUA AUGUSTA");
    // Focus moves to the grid after a search that found rows, so Enter can choose a row straight
    // away.
    EXPECT_EQ(f.ActiveControl(), f.grdCEP);
    EXPECT_TRUE(f.grdCEP->ReadOnly());

    // A limit of 0 goes as 0; a second search replaces the rows.
    f.spnLimite->SetValue(0);
    Responde("ConsultaEndereco", RespostaEnderecos("ConsultaEndereco", {kPaulista}));
    UserClick(f.B_Localiza);
    // Zero is sent as a value of its own; it is neither left out nor replaced by the initial 30.
    EXPECT_EQ(Parte(Pedidos().back(), "limit"), "0");
    EXPECT_EQ(f.grdCEP->RowCount(), 1);
    return mrCancel;
  });
  EXPECT_EQ(cep->Pesquisa(), -2);
  EXPECT_EQ(Pedidos().size(), 2u);  // no ConsultaCep after a cancel
}

// Each way of choosing answers Consulta of the current row; each way of
// leaving answers -2.
TEST_F(CepPesquisaTest, OkEnterOrDoubleClickChooseAndCancelOrEscLeave) {
  // Expected result 0 is what Consulta returns for the chosen row, and -2 is what Pesquisa returns
  // when the window is left without a choice.
  struct Caso {
    const char* nome;
    std::function<void(TF_CEP&)> acao;
    int resultado;
  } casos[] = {
      {"&OK", [](TF_CEP& f) { UserClick(f.B_OK); }, 0},
      {"Enter", [](TF_CEP& f) { SendKey(f.grdCEP, VK_RETURN); }, 0},
      {"duplo clique", [](TF_CEP& f) { f.grdCEP->DblClick(); }, 0},
      {"&Cancela", [](TF_CEP& f) { UserClick(f.B_Cancela); }, -2},
      {"Esc", [](TF_CEP& f) { SendKey(f.grdCEP, VK_ESCAPE); }, -2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The server's list of requests grows over the five cases, so each case counts from where the
    // previous one stopped.
    const size_t antes = Pedidos().size();
    modals.Expect("F_CEP", [&](TForm& form) {
      auto& f = static_cast<TF_CEP&>(form);
      SendKey(f.grdCEP, VK_F3);  // the grid's menu finds too
      EXPECT_EQ(f.grdCEP->RowCount(), 2);
      // Moving to the second row first proves that the current row is used and not simply the
      // first one.
      f.mdCEP.Next();
      c.acao(f);
      // The action must have closed the window by itself, so the handler returns mrNone and adds
      // no result of its own.
      EXPECT_FALSE(f.IsShown());
      return mrNone;
    });
    EXPECT_EQ(cep->Pesquisa(), c.resultado);
    auto pedidos = Pedidos();
    // A choice costs two requests, the search and then ConsultaCep; leaving costs the search
    // alone. The check is fatal because the last request is read below.
    ASSERT_EQ(pedidos.size(), antes + (c.resultado == 0 ? 2 : 1));
    if (c.resultado == 0) {
      EXPECT_EQ(Parte(pedidos.back(), "cep"), "01305000");  // the second row's
      EXPECT_EQ(cep->Dados.CEP, "01310-100");               // as the service answered it
    }
  }
}

// A failing search reaches the error dialog, keeps the rows shown and puts
// no authentication value on screen.
TEST_F(CepPesquisaTest, AFailingSearchKeepsTheRowsAndHidesTheHash) {
  // Both halves matter: the user must still see why the search failed, but the hash that the
  // service put in its message has to be removed.
  dialogs.ExpectCall([](const DialogRequest& r) {
    EXPECT_NE(r.text.find("inválido"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find(kHash), std::string::npos) << r.text;
    return IDOK;
  });
  modals.Expect("F_CEP", [&](TForm& form) {
    auto& f = static_cast<TF_CEP&>(form);
    Localiza(f);
    EXPECT_EQ(f.grdCEP->RowCount(), 2);
    // The fault text carries the hash on purpose; without it the check in the dialog would pass
    // whatever the form did.
    Responde("ConsultaEndereco", Falha("Hash " + kHash + " inválido"), 500);
    UserClick(f.B_Localiza);
    // The grid is not emptied before the new answer is known to be good, so the two earlier rows
    // remain.
    EXPECT_EQ(f.grdCEP->RowCount(), 2);
    EXPECT_EQ(f.grdCEP->CellText(1, 1), "RUA AUGUSTA");
    return mrCancel;
  });
  EXPECT_EQ(cep->Pesquisa(), -2);
}

// An answer the service should never give is told in Portuguese, not in the
// SOAP runtime's words.
TEST_F(CepPesquisaTest, AnAnswerThatIsNoServiceAnswerIsToldInPortuguese) {
  struct Caso {
    const char* nome;
    std::string corpo;
    int status;
  };
  // A redirect without a body, a page that is not SOAP and an envelope cut off in the middle fail
  // at different points of reading the answer, yet must end in one and the same message.
  const std::vector<Caso> casos = {{"a redirect", "", 302},
                                   {"an HTML page", "<html><body>Manutencao</body></html>", 200},
                                   {"broken XML", "<SOAP-ENV:Envelope><SOAP-ENV:Body>", 200}};
  for (const auto& c : casos) {
    // The callbacks hold the case by reference, which works because Pesquisa runs them within the
    // same pass of the loop.
    dialogs.ExpectCall([&](const DialogRequest& r) {
      EXPECT_EQ(r.text, "Falha na pesquisa de endereços: o serviço de CEP deu uma resposta inválida.") << c.nome;
      return IDOK;
    });
    modals.Expect("F_CEP", [&](TForm& form) {
      auto& f = static_cast<TF_CEP&>(form);
      // This replaces the good answer queued by the set-up before the search is pressed.
      Responde("ConsultaEndereco", c.corpo, c.status);
      SendText(f.edtEnd, "av paulista");
      UserClick(f.B_Localiza);
      return mrCancel;
    });
    EXPECT_EQ(cep->Pesquisa(), -2) << c.nome;
  }
}

}  // namespace
}  // namespace orvex::testing_sefaz
