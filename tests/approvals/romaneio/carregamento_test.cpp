// The loading-order twin of the load-list form: which orders it offers,
// one position for every order of one addition, the cost-object check, its
// Marchant rules, "<<" keeping orders with lots, the list kept while it has
// loading items, closing, a reopened list's numbering, the send, and the
// order list's "&Gerar Romaneio" opening it.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "approvals/romaneio/u_adiciona_pedido_romaneio_carregamento.h"
#include "tests/approvals/romaneio/romaneio_fixture.h"
#include "tests/approvals/sefaz_fixture.h"
#include "tests/support/kit.h"

namespace orvex::testing_romaneio {
namespace {

using Posicao = std::vector<std::pair<int, int>>;

struct CarregamentoTest : RomaneioDb {
  TF_AdicionaPedidoRomaneioCarregamento* twin = nullptr;

  void AbreTwin(const std::string& filtro = "R") {
    if (!lista) AbreLista();
    twin = Application().CreateForm(F_AdicionaPedidoRomaneioCarregamento);
    form = twin;
    EXPECT_EQ(twin->vFiltro_digitacao_pedido, "R");  // set on creation
    twin->vFiltro_digitacao_pedido = filtro;
    twin->Show();
  }
  int Atual() { return static_cast<int>(StrToFloat(twin->sequencial_romaneio)); }
  void Adiciona(std::vector<int> chaves, int cursor = 0) {
    Seleciona(twin->DBGrid1, twin->Q_Pedidos, chaves);
    if (cursor) twin->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(cursor));
    twin->b_AdicionaClick(twin->b_Adiciona);
  }
  bool Existe(int romaneio) {
    return Conta("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio)) ==
           1;
  }
};

// One order per rule in which the twin's candidates differ from the form's;
// the order list's date edits (not its search's dates) give the range.
TEST_F(CarregamentoTest, OffersOpenOrdersOfAnyUserWithinTheOrderListsDateEdits) {
  struct Caso {
    int seq;
    std::map<std::string, std::string> cols;
    bool oferecido;
  };
  const std::string ontem = Dia(hoje - 1);
  const Caso casos[] = {
      {101, {}, true},
      {102, {{"FECHADO", "0"}}, true},
      {103, {{"SITUACAO", "'R'"}}, true},
      {104, {{"SITUACAO", "'E'"}}, true},
      {105, {{"SITUACAO", "'C'"}}, false},
      {106, {{"USUARIO_DIGITACAO", "'BETO'"}}, true},
      {107, {{"USUARIO_DIGITACAO", "NULL"}}, true},
      {108, {{"DATA_EMISSAO", Dia(hoje - 3)}}, false},
      {109, {{"SEQUENCIAL_ROMANEIO", "900"}}, false},
      {110, {{"SITUACAO_SINTEGRA", "'B'"}}, false},
      {111, {{"TIPO_FRETE", "'C'"}}, true},
  };
  for (const Caso& c : casos) {
    auto cols = c.cols;
    if (!cols.count("DATA_EMISSAO")) cols["DATA_EMISSAO"] = ontem;
    Pedido(c.seq, cols);
  }
  Pedido(120);  // today's: outside the date edits
  // 101 also has a unit item of a product weighed in KG but counted in
  // units: the twin values it by what was shipped, here nothing.
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, "
       "PESO_BRUTO) VALUES (2, 'CAIXA', 'KG', 'UN', 30)");
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
       "VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (1011, 101, 2, 2, 2, 'U')");
  AbreLista();
  lista->Data->SetDate(hoje - 1);
  lista->DataFinal->SetDate(hoje - 1);
  AbreTwin();
  std::set<int> esperado;
  for (const Caso& c : casos)
    if (c.oferecido) esperado.insert(c.seq);
  EXPECT_EQ(CandidatosSet(), esperado);
  ASSERT_TRUE(twin->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(101)));
  EXPECT_DOUBLE_EQ(twin->Q_Pedidos.FieldByName("VALOR_TOTAL").AsFloat(), 200);
  EXPECT_EQ(twin->Q_Pedidos.FindField("DESCRICAO_COMPOSICAO"), nullptr);
  EXPECT_NE(twin->Q_Pedidos.SQL().Text().find("/*PRG# 6544*/"), std::string::npos);
  // The form as the twin lays it out.
  EXPECT_EQ(twin->Name(), "F_AdicionaPedidoRomaneioCarregamento");
  EXPECT_EQ(twin->Caption(), "-");
  EXPECT_EQ(twin->chkMeusPedidos, nullptr);
  EXPECT_EQ(twin->b_Enviar->Name(), "b_Enviar");
  std::vector<std::string> titulos;
  for (int i = 0; i < twin->DBGrid1->ColumnCount(); ++i) titulos.push_back(twin->DBGrid1->Columns(i)->TitleCaption);
  EXPECT_EQ(titulos, (std::vector<std::string>{"Pedido", "Entrega", "Emissão", "Valor", "Código",
                                                "Nome Fantasia Cliente", "Local de Entrega", "Frete", "CEP", "Cidade",
                                                "UF", "Bairro", "Previsão Embarque", "Peso Pedido"}));
  ASSERT_TRUE(twin->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(111)));
  EXPECT_EQ(twin->DBGrid1->CellText(twin->Q_Pedidos.RecNo() - 1, 7), "CIF");
}

TEST_F(CarregamentoTest, OrdersAddedTogetherShareOnePositionAndTheLabelShowsTheGrossWeight) {
  for (int i = 1; i <= 5; ++i) Pedido(10 + i, {{"NUMERO_PEDIDO", std::to_string(i)}});
  // 13 also carries two boxes of 30 kg gross each.
  Exec("UPDATE ORVEX_VEN.PRODUTO SET PESO_BRUTO = 99");  // weighed items count by quantity
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, PESO_BRUTO) VALUES (2, 'CAIXA', 30)");
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
       "VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (131, 13, 2, 2, 2, 'U')");
  AbreTwin();
  // A new list: numbered by its order afterwards.
  Adiciona({11, 12});
  const int r = Atual();
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}}));
  EXPECT_EQ(twin->Label5->Caption(), "20,000 KG");
  // The open list: both at the list's new count.
  Adiciona({13, 14});
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {13, 4}, {14, 4}}));
  EXPECT_EQ(twin->Label5->Caption(), "100,000 KG");
  EXPECT_EQ(twin->Label4->Caption(), "4");
  EXPECT_FALSE(twin->B_Sair->Enabled());
  EXPECT_TRUE(twin->b_Enviar->Enabled());
  // "<" renumbers what stays and shows its weight.
  Seleciona(twin->DBGrid2, twin->Q_Pedido_Romaneio, {13});
  twin->b_RemoveClick(twin->b_Remove);
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {14, 3}}));
  EXPECT_EQ(twin->Label5->Caption(), "30,000 KG");
  // ">>" to the open list: one at a time, each after the last order.
  twin->b_Adiciona_TodosClick(twin->b_Adiciona_Todos);
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {14, 3}, {13, 4}, {15, 5}}));
}

TEST_F(CarregamentoTest, AnOrderOfAnotherCostObjectStopsTheWholeAddition) {
  Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = 5 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, CODIGO_OBJETO_CUSTO) "
       "VALUES (2, 'Exportação', 1, 6)");
  Pedido(1001);
  Pedido(1002, {{"SEQUENCIAL_CATEGORIA_PEDIDO", "2"}});
  Pedido(1003);
  AbreTwin();
  Adiciona({1001});
  const int r = Atual();
  dialogs.Expect("A categoria do pedido (1002) não possui o mesmo objeto de custo do romaneio!");
  EXPECT_TRUE(Aborta([&] { Adiciona({1002, 1003}); }));
  EXPECT_EQ(Posicoes(r), (Posicao{{1001, 1}}));
  EXPECT_EQ(Stored(1003, "SEQUENCIAL_ROMANEIO"), "");
  // ">>" on the open list checks each candidate in turn, 1002 first.
  dialogs.Expect("A categoria do pedido (1002) não possui o mesmo objeto de custo do romaneio!");
  EXPECT_TRUE(Aborta([&] { twin->b_Adiciona_TodosClick(twin->b_Adiciona_Todos); }));
  EXPECT_EQ(Posicoes(r), (Posicao{{1001, 1}}));
}

TEST_F(CarregamentoTest, MarchantOrders) {
  // 41 and 42 are Marchant orders (agent 9 is the customer's own entity).
  Pedido(41, {{"CODIGO_REPRESENTANTE", "9"}});
  Pedido(42, {{"CODIGO_REPRESENTANTE", "9"}});
  Pedido(43);
  AbreTwin();
  dialogs.Expect(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
  EXPECT_TRUE(Aborta([&] { Adiciona({41, 43}); }));
  EXPECT_EQ(Romaneios(), 0);
  // ">>" refuses while the cursor stands on an order of two Marchant ones.
  ASSERT_TRUE(twin->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(41)));
  dialogs.Expect(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
  EXPECT_TRUE(Aborta([&] { twin->b_Adiciona_TodosClick(twin->b_Adiciona_Todos); }));
  EXPECT_EQ(Romaneios(), 0);

  Adiciona({41});
  EXPECT_EQ(Posicoes(Atual()), (Posicao{{41, 1}}));
  // The list now holds one: another Marchant order under the cursor is refused.
  dialogs.Expect("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ");
  EXPECT_TRUE(Aborta([&] { Adiciona({42}); }));
  EXPECT_EQ(Posicoes(Atual()).size(), 1u);
}

TEST_F(CarregamentoTest, RemovingAllKeepsOrdersWithLotsAndClosesTheList) {
  for (int i = 1; i <= 3; ++i) Pedido(60 + i);
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 620)");
  AbreTwin();
  twin->b_Adiciona_TodosClick(twin->b_Adiciona_Todos);
  const int r = Atual();
  ASSERT_EQ(Posicoes(r).size(), 3u);
  // Lots are counted per order: only 62's.
  ASSERT_TRUE(twin->Q_Pedido_Romaneio.Locate("SEQUENCIAL_PEDIDO", Variant(61)));
  EXPECT_EQ(twin->Q_Pedido_Romaneio.FieldByName("QDTE_EXPEDIDO").AsInteger(), 0);
  EXPECT_TRUE(twin->b_Remove_Todos->Enabled());
  InsereClausulaIn(0, Variant(999));  // the host's print staging is left alone
  twin->DBGrid2->ClearSelectedRows();
  twin->b_Remove_TodosClick(twin->b_Remove_Todos);
  EXPECT_EQ(Posicoes(r), (Posicao{{62, 2}}));
  EXPECT_TRUE(Existe(r));
  EXPECT_FALSE(twin->Q_Pedido_Romaneio.Active());
  EXPECT_EQ(twin->GroupBox2->Caption(), "Romaneio");
  EXPECT_EQ(ChaveZero(), 1);
}

TEST_F(CarregamentoTest, AnEmptiedListIsDeletedOnlyWithoutLoadingItems) {
  Pedido(71);
  Pedido(72);
  AbreTwin();
  Adiciona({71});
  const int comItens = Atual();
  Exec("INSERT INTO ORVEX_VEN.ITEM_ROMANEIO (SEQUENCIAL_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO) VALUES (1, " +
       std::to_string(comItens) + ")");
  Seleciona(twin->DBGrid2, twin->Q_Pedido_Romaneio, {71});
  twin->b_RemoveClick(twin->b_Remove);
  EXPECT_TRUE(Existe(comItens));
  EXPECT_FALSE(twin->Q_Pedido_Romaneio.Active());

  Adiciona({72});
  const int semItens = Atual();
  ASSERT_NE(semItens, comItens);
  Seleciona(twin->DBGrid2, twin->Q_Pedido_Romaneio, {72});
  twin->b_RemoveClick(twin->b_Remove);
  EXPECT_FALSE(Existe(semItens));
}

TEST_F(CarregamentoTest, TheWindowStaysOpenWhileTheListHoldsOrders) {
  Pedido(81);
  AbreTwin();
  Adiciona({81});
  twin->Close();
  EXPECT_TRUE(twin->Visible());
  // Emptied, it closes.
  twin->b_Remove_TodosClick(twin->b_Remove_Todos);
  EXPECT_TRUE(twin->B_Sair->Enabled());
  twin->Close();
  EXPECT_FALSE(twin->Visible());
}

TEST_F(CarregamentoTest, AListReopenedThroughRomaneioKeepsItsNumbering) {
  Romaneio(50);
  Pedido(21, {{"SEQUENCIAL_ROMANEIO", "50"}, {"ORDEM_CARREGAMENTO", "1"}, {"NUMERO_PEDIDO", "99"}});
  Pedido(22, {{"SEQUENCIAL_ROMANEIO", "50"}, {"ORDEM_CARREGAMENTO", "2"}});
  Pedido(31);
  Pedido(32);
  Pedido(33);
  AbreTwin();
  modals.Expect("F_PesquisaGlobal5", [](TForm&) { return mrOk; });
  twin->b_RomaneioClick(twin->b_Romaneio);
  EXPECT_TRUE(twin->existe_romaneio);
  EXPECT_EQ(twin->GroupBox2->Caption(), " Romaneio Número - 50");
  EXPECT_FALSE(twin->B_Sair->Enabled());
  Adiciona({31});
  EXPECT_EQ(Posicoes(50), (Posicao{{21, 1}, {22, 2}, {31, 3}}));
  // Together, both at the last of the positions they were given.
  Adiciona({32, 33});
  EXPECT_EQ(Posicoes(50), (Posicao{{21, 1}, {22, 2}, {31, 3}, {32, 5}, {33, 5}}));
  // The list sorts by a title click too.
  twin->DBGrid2->OnTitleClick(twin->DBGrid2->Columns(1));
  EXPECT_EQ(Chaves(twin->Q_Pedido_Romaneio), (std::vector<int>{22, 31, 32, 33, 21}));
}

// The shipping check runs on every send (the company does not ask for it
// here), and the loading order is never reversed.
struct CarregamentoEnvioTest : CarregamentoTest {
  orvex::testing::RefusedPort porta;
  void SetUp() override {
    CarregamentoTest::SetUp();
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET CONSULTAR_SEFAZ_ROMANEIO = 0, UTILIZA_ORDEM_ENTREGA = 1");
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '11222333000181' WHERE CODIGO_CLIENTE = 7");
    Exec("INSERT INTO ORVEX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, MENSAGEIRO) VALUES (1, "
         "'127.0.0.1', " + std::to_string(porta.Port()) + ", 'M')");
    for (int i = 1; i <= 3; ++i) Pedido(10 + i);
    AbreTwin();
    twin->b_Adiciona_TodosClick(twin->b_Adiciona_Todos);
    Exec("UPDATE ORVEX_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'F'");
  }
  void Situacao(const std::string& cSit) {
    db::Query q("Data_Base");
    q.SQL().Add("INSERT INTO ORVEX.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('11222333000181', 'MT', :XML)");
    q.ParamByName("XML").SetAsString(testing_sefaz::Resposta("111", testing_sefaz::Bloco("1", cSit, "Boi Gordo")));
    q.ExecSQL();
  }
  std::string Lista(const std::string& coluna) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(Atual()));
    q.Open();
    return q.Fields(0).AsString();
  }
};

TEST_F(CarregamentoEnvioTest, SendsAfterTheCheckInLoadingOrder) {
  const int r = Atual();
  Situacao("1");
  modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [](TForm&) { return mrCancel; });
  twin->Edit1->SetText("Doca 2");
  // No delivery-order parameter is read: the order list's company may have none.
  Exec("DELETE FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2");
  lista->ComboEmpresa->SetKeyValue(Variant(2));
  twin->b_EnviarClick(twin->b_Enviar);
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {13, 3}}));
  EXPECT_EQ(Lista("EXPEDIDO"), "1");
  EXPECT_EQ(Lista("OBSERVACOES"), "Doca 2");
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_FALSE(twin->Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(twin->B_Sair->Enabled());
  // Sent, the window closes.
  twin->Close();
  EXPECT_FALSE(twin->Visible());
}

TEST_F(CarregamentoEnvioTest, ABlockedCustomerRefusesTheSend) {
  Situacao("0");
  modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [](TForm&) { return mrCancel; });
  dialogs.Expect("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + twin->sequencial_romaneio +
                 ") possui Cliente(s) Bloqueado(s). \r7\r7\r7");
  EXPECT_THROW(twin->b_EnviarClick(twin->b_Enviar), EAbort);
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
  EXPECT_TRUE(twin->Q_Pedido_Romaneio.Active());
}

TEST_F(CarregamentoTest, GerarRomaneioOpensTheTwinWhenTheCompanyUsesLoadingOrder) {
  Direito("PERMITE_GERAR_ROM_TELA_PEDIDO", 1);
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 1");
  Pedido(11);
  Pedido(12, {{"FECHADO", "0"}});
  Pedido(13, {{"DATA_EMISSAO", Dia(hoje - 3)}});  // not in the order list, nor marked
  AbreLista();
  modals.Expect("F_AdicionaPedidoRomaneioCarregamento", [&](TForm& f) {
    auto* t = dynamic_cast<TF_AdicionaPedidoRomaneioCarregamento*>(&f);
    EXPECT_NE(t, nullptr);
    if (!t) return mrCancel;
    form = t;
    EXPECT_EQ(t->vFiltro_digitacao_pedido, "R");
    EXPECT_EQ(t->Q_PedidosRegiao.SQL().Text().find("/*FILTRO_PEDIDOS*/"), std::string::npos);
    EXPECT_EQ(CandidatosSet(), (std::set<int>{11, 12}));
    return mrCancel;
  });
  lista->B_CarregamentoClick(lista->B_Carregamento);
  form = nullptr;
  EXPECT_EQ(F_AdicionaPedidoRomaneioCarregamento, nullptr);  // released
}

// A company with loading order: "&Gerar Romaneio" opens the twin, a user who
// may alter orders answers No and picks a recent list, and the orders go to
// that list, the one the twin shows, after its highest position.
TEST_F(CarregamentoTest, ThePickerHandsItsListToTheTwinOpenedByTheOrderList) {
  Direito("PERMITE_GERAR_ROM_TELA_PEDIDO", 1);
  Direito("ALTERAR_PEDIDOS", 1);
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET UTILIZA_ORDEM_CARREGAMENTO = 1");
  Romaneio(50);
  Pedido(21, {{"SEQUENCIAL_ROMANEIO", "50"}, {"ORDEM_CARREGAMENTO", "1"}});
  Pedido(22, {{"SEQUENCIAL_ROMANEIO", "50"}, {"ORDEM_CARREGAMENTO", "2"}});
  Pedido(31);
  Pedido(32);
  AbreLista();
  bool mostrado = false;
  modals.Expect("F_AdicionaPedidoRomaneioCarregamento", [&](TForm& f) {
    twin = dynamic_cast<TF_AdicionaPedidoRomaneioCarregamento*>(&f);
    EXPECT_NE(twin, nullptr);
    if (!twin) return mrCancel;
    form = twin;
    EXPECT_EQ(twin->WindowState(), wsMaximized);
    dialogs.Expect("Deseja gerar um novo romaneio? ", mrNo);
    modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [](TForm& p) {
      auto& picker = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(p);
      picker.NumEdit1->SetValue(50);
      picker.B_Sair->Click();
      return mrNone;
    });
    Adiciona({31, 32});
    EXPECT_TRUE(twin->existe_romaneio);
    EXPECT_EQ(twin->sequencial_romaneio, "50");
    EXPECT_EQ(twin->GroupBox2->Caption(), " Romaneio Número - 50");
    EXPECT_EQ(Chaves(twin->Q_Pedido_Romaneio), (std::vector<int>{21, 22, 31, 32}));
    EXPECT_EQ(Posicoes(50), (Posicao{{21, 1}, {22, 2}, {31, 4}, {32, 4}}));
    EXPECT_TRUE(Candidatos().empty());
    mostrado = true;
    // Emptied again so that the window may close.
    Exec("UPDATE ORVEX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL");
    twin->Q_Pedido_Romaneio.Close();
    return mrCancel;
  });
  lista->B_CarregamentoClick(lista->B_Carregamento);
  form = nullptr;
  twin = nullptr;
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(Romaneios(), 1);
}

// "Valor" of a unit item counted in units (not weighed in KG): in a list only
// an unknown shipped quantity adds nothing; a 0 falls back on the quantity
// ordered, as for the candidates. Each order holds 200,00 of weighed items
// and one such item of 3 x 10,00.
TEST_F(CarregamentoTest, TheValueOfAUnitItemByWhatWasShipped) {
  struct Caso {
    int seq;
    const char* expedido;
    double candidato, candidatoTwin, lista;
  };
  const Caso casos[] = {
      {11, "NULL", 230, 200, 200},
      {12, "0", 230, 230, 230},
      {13, "4", 240, 240, 240},
  };
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, PESO_BRUTO) "
       "VALUES (2, 'CAIXA', 'UN', 30)");
  for (const Caso& c : casos) {
    Pedido(c.seq);
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, QUANTIDADE_EXPEDIDO) VALUES (" +
         std::to_string(c.seq * 10 + 1) + ", " + std::to_string(c.seq) + ", 2, 3, 10, 'U', " + c.expedido + ")");
  }
  auto valor = [](db::Dataset& d, int seq) {
    EXPECT_TRUE(d.Locate("SEQUENCIAL_PEDIDO", Variant(seq))) << seq;
    return d.FieldByName("VALOR_TOTAL").AsFloat();
  };
  for (bool carregamento : {false, true}) {
    if (carregamento) {
      AbreTwin();
    } else {
      Abre();
    }
    // Both forms open maximized, on the screen's working area.
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    for (const Caso& c : casos)
      EXPECT_DOUBLE_EQ(valor(form->Q_Pedidos, c.seq), carregamento ? c.candidatoTwin : c.candidato)
          << c.seq << (carregamento ? " twin" : "");
    Seleciona(form->DBGrid1, form->Q_Pedidos, {11, 12, 13});
    form->b_AdicionaClick(form->b_Adiciona);
    for (const Caso& c : casos)
      EXPECT_DOUBLE_EQ(valor(form->Q_Pedido_Romaneio, c.seq), c.lista) << c.seq << (carregamento ? " twin" : "");
    // A look at the maximized window, left in the build folder.
    const char* bin = std::getenv("ORVEX_BINARY_DIR");
    const std::filesystem::path pasta = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
    form->Widget()->show();
    Application().ProcessMessages();
    EXPECT_TRUE(form->Widget()->grab().toImage().save(QString::fromStdString(
        (pasta / (carregamento ? "romaneio_carregamento_maximizado.png" : "romaneio_maximizado.png")).string())));
    form->b_Remove_TodosClick(form->b_Remove_Todos);
    form->Close();
  }
}

// Both forms with a list open, rendered offscreen to PNG in the build folder
// for a look: candidates left, the transfer buttons, the list right.
TEST_F(CarregamentoTest, BothFormsLayCandidatesLeftAndTheListRight) {
  for (int i = 1; i <= 4; ++i) Pedido(10 + i, {{"NUMERO_PEDIDO", std::to_string(100 + i)}});
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  const std::filesystem::path pasta = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
  for (bool carregamento : {false, true}) {
    if (carregamento) {
      AbreTwin();
    } else {
      Abre();
    }
    form->SetClientSize(1200, 500);
    Seleciona(form->DBGrid1, form->Q_Pedidos, {11, 12});
    form->b_AdicionaClick(form->b_Adiciona);
    EXPECT_LT(form->GroupBox1->Left() + form->GroupBox1->Width(), form->Panel_Botoes->Left() + 1);
    EXPECT_LE(form->Panel_Botoes->Left() + form->Panel_Botoes->Width(), form->GroupBox2->Left());
    EXPECT_LE(form->GroupBox2->Left() + form->GroupBox2->Width(), form->Panel_Ordem->Left());
    EXPECT_EQ(form->Q_Pedido_Romaneio.RecordCount(), 2);
    QWidget* w = form->Widget();
    w->show();
    Application().ProcessMessages();
    QImage imagem = w->grab().toImage();
    EXPECT_EQ(imagem.width(), 1200);
    imagem.save(QString::fromStdString(
        (pasta / (carregamento ? "romaneio_carregamento.png" : "romaneio.png")).string()));
    form->b_Remove_TodosClick(form->b_Remove_Todos);
    form->Close();
  }
}

}  // namespace
}  // namespace orvex::testing_romaneio
