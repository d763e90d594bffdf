// The order list: the search's statement and what it finds, the periods,
// the status and production boxes, the grid's rules, the ticks, the
// warnings on old orders and the export's clock check.
#include <tuple>

#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "platform/db/embedded/routines.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using namespace pedidos;

// The codes stand for today (0), yesterday (1), this week up to today (2), last week (3), this
// month up to today (4), last month (5) and the two dates passed in (6). The cases sit where the
// calendar turns: the day before 1 March 2026 is 28 February, last month in March 2028 ends on the
// 29th, and last month in January falls in the year before.
TEST(PeriodoPesquisaTest, WeeksStartOnMondayAndLastMonthEndsOnItsLastDay) {
  struct Case {
    int periodo;
    TDateTime hoje, data, dataFinal;
  } cases[] = {
      {0, EncodeDate(2026, 3, 16), EncodeDate(2026, 3, 16), EncodeDate(2026, 3, 16)},
      {1, EncodeDate(2026, 3, 1), EncodeDate(2026, 2, 28), EncodeDate(2026, 2, 28)},
      {2, EncodeDate(2026, 3, 16), EncodeDate(2026, 3, 16), EncodeDate(2026, 3, 16)},  // Monday
      {3, EncodeDate(2026, 3, 16), EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 15)},
      {2, EncodeDate(2026, 3, 15), EncodeDate(2026, 3, 9), EncodeDate(2026, 3, 15)},   // Sunday
      {4, EncodeDate(2026, 3, 15), EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 15)},
      {5, EncodeDate(2026, 3, 15), EncodeDate(2026, 2, 1), EncodeDate(2026, 2, 28)},
      {5, EncodeDate(2028, 3, 15), EncodeDate(2028, 2, 1), EncodeDate(2028, 2, 29)},
      {5, EncodeDate(2026, 1, 15), EncodeDate(2025, 12, 1), EncodeDate(2025, 12, 31)},
      {6, EncodeDate(2026, 1, 15), EncodeDate(2025, 5, 2), EncodeDate(2025, 6, 3)},
  };
  for (const Case& c : cases) {
    // The fractions are times of day. At 0.7 or 0.9 a date rounded to the nearest whole number
    // would land on the next day, so these inputs show that the day itself is kept.
    Periodo p = PeriodoPesquisa(c.periodo, c.hoje + 0.7, EncodeDate(2025, 5, 2) + 0.5, EncodeDate(2025, 6, 3) + 0.9);
    // Comparing formatted text checks the day alone, so a time of day left in the result does not
    // matter.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", p.data), FormatDateTime("dd/mm/yyyy", c.data)) << c.periodo;
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", p.dataFinal), FormatDateTime("dd/mm/yyyy", c.dataFinal)) << c.periodo;
  }
}

// No box and all boxes both give an empty string, that is, no restriction. An empty choice
// therefore does not turn into an IN list that finds nothing.
TEST(FiltroSituacaoTest, AnInListInTheFixedOrderOnlyForOneToSeven) {
  std::array<bool, 8> none{}, all{};
  all.fill(true);
  EXPECT_EQ(FiltroSituacao(none), "");
  EXPECT_EQ(FiltroSituacao(all), "");
  std::array<bool, 8> pc{};
  // The names come out by index, not in the order they were set: index 1 precedes index 5 in the
  // list.
  pc[5] = pc[1] = true;  // Cancelado, Pendente
  EXPECT_EQ(FiltroSituacao(pc), " AND (SITUACAO_PED IN (  'Pendente' , 'Cancelado'  ) ) ");
  // The production boxes follow the same pattern with four entries; indexes 0 and 3 give the first
  // and last names.
  std::array<bool, 4> prod{true, false, false, true};
  EXPECT_EQ(FiltroProducaoEncomenda(prod),
            " AND (DESCRICAO_SITUACAO_PRODUCAO IN (  'Planejamento' , 'Estoque'  ) ) ");
}

// The operator decides where the % signs go and the field decides the column and the marker. A
// LIKE search binds its value as text even on a numeric code, while a comparison on the same code
// binds a number: cpCliente with "7" gives "7%" as text for opIniciado, but "7" as a number for
// opMaiorIgual.
TEST(CondicaoPesquisaTest, OperatorsMakePatternsAndTheFieldTheType) {
  struct Case {
    int campo, operador;
    const char* texto;
    const char* marcador;
    const char* condicao;
    const char* valor;
    // True when the value is bound as text, false when it is bound as a number. The trailing
    // underscore keeps it apart from the search text above.
    bool texto_;
  } cases[] = {
      {cpNumeroPedido, opIgual, " 1234 ", "/*FILTRO_PEDIDO*/", " AND PEDIDO.NUMERO_PEDIDO = :PESQUISA", "1234", true},
      {cpRomaneio, opContendo, "12", "/*FILTRO_ROMANEIO*/", " AND ROMANEIO.SEQUENCIAL_ROMANEIO LIKE :PESQUISA", "%12%", true},
      {cpCliente, opIniciado, "7", "/*FILTRO*/", " AND CODIGO_CLIENTE LIKE :PESQUISA", "7%", true},
      {cpCliente, opMaiorIgual, "7", "/*FILTRO*/", " AND CODIGO_CLIENTE >= :PESQUISA", "7", false},
      {cpCnpjCliente, opFinalizado, "81", "/*FILTRO*/", " AND CGC_CLIENTE LIKE :PESQUISA", "%81", true},
      {cpEquipeVenda, opIgual, "ab-07", "/*FILTRO*/", " AND CODIGO_EQUIPE_VENDA = :PESQUISA", "07", false},
      {cpRegiaoVenda, opDiferente, "3", "/*FILTRO*/", " AND SEQUENCIAL_REGIAO_VENDA <> :PESQUISA", "3", false},
      {cpCategoria, opIgual, "   ", "/*FILTRO*/", "", "", true},
  };
  for (const Case& c : cases) {
    // The input is cleaned before it is bound: " 1234 " loses its spaces and the team "ab-07"
    // becomes "07". Text of blanks alone yields neither condition nor value.
    CondicaoPesquisa r = MontaCondicaoPesquisa(c.campo, c.operador, c.texto);
    EXPECT_EQ(r.marcador, c.marcador) << c.texto;
    EXPECT_EQ(r.condicao, c.condicao) << c.texto;
    EXPECT_EQ(r.valor, c.valor) << c.texto;
    // Without a condition no parameter is bound, so its type has no meaning and is not checked.
    if (!r.condicao.empty()) {
      EXPECT_EQ(r.texto, c.texto_) << c.texto;
    }
  }
}

// Shared ground for the list tests: a test writes its rows, opens the form with Abre, searches
// through the form's own controls and reads the result from the grid.
struct ListaTest : PedidosDb {
  // Null until Abre runs. Pesquisa, Numeros and Contem dereference it without a check, so Abre has
  // to come first.
  TF_DigitacaoPedido* lista = nullptr;
  void SetUp() override {
    PedidosDb::SetUp();
  }
  void Abre() {
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
  }
  // Sets the four search controls and calls the button's handler directly. The status, production
  // and company controls are left alone, so a choice made earlier in a test still applies to later
  // searches. Period 0, the default, means today.
  void Pesquisa(int campo, int operador, const std::string& texto, int periodo = 0) {
    lista->ComboCampo->SetItemIndex(campo);
    lista->ComboOperador->SetItemIndex(operador);
    lista->Word_Search->SetText(texto);
    lista->ComboPeriodo->SetItemIndex(periodo);
    lista->B_LocalizaClick(lista->B_Localiza);
  }
  // Reads the rows in the order the view shows them, so a comparison with this list checks the
  // sorting and an active view filter as well as the rows found.
  std::vector<int> Numeros() {
    std::vector<int> out;
    for (int r = 0; r < lista->view_Pedido->RecordCount(); ++r)
      out.push_back(lista->view_Pedido->Value(r, "NUMERO_PEDIDO").AsInteger());
    return out;
  }
  // Looks in the statement MainTable holds now, which after a search shows whether a filter was
  // written into it or left out.
  bool Contem(const std::string& s) { return lista->MainTable.SQL().Text().find(s) != std::string::npos; }
};

TEST_F(ListaTest, ANumberSearchIgnoresPeriodAndStatusAndEnterAltersTheOnlyOrder) {
  // This order is 400 days old and cancelled, so it can turn up in a search for today only if the
  // number makes the period drop out.
  AddPedido(1, 1234, {{"DATA_EMISSAO", Dia(hoje - 400)}, {"SITUACAO", "'C'"}});
  AddPedido(2, 1235);
  AddPedido(3, 999, {{"DATA_EMISSAO", Dia(hoje - 1)}});
  Abre();
  EXPECT_EQ(lista->MainTable.RecordCount(), 0);  // empty until the first search
  int alteracoes = 0;
  // The counter takes the place of the button's own handler, so the test sees that the order would
  // be opened without opening it.
  lista->B_Altera->OnClick = [&](TObject*) { ++alteracoes; };
  // With one of the status boxes cleared, a search would normally carry an IN list. That makes its
  // absence below meaningful.
  lista->cbPendentes->SetChecked(false);
  lista->ComboCampo->SetItemIndex(cpNumeroPedido);
  lista->ComboOperador->SetItemIndex(opIgual);
  lista->Word_Search->SetText("1234");
  // VCL key handlers take the key by reference, so it needs a variable and not a literal.
  uint16_t enter = VK_RETURN;
  lista->Word_SearchKeyDown(lista->Word_Search, enter, 0);
  EXPECT_EQ(Numeros(), (std::vector<int>{1234}));
  EXPECT_FALSE(Contem("BETWEEN TRUNC(:DATA)"));
  EXPECT_FALSE(Contem("SITUACAO_PED IN"));
  // Enter searches first and, with exactly one order found, goes on to alter it.
  EXPECT_EQ(alteracoes, 1);
  EXPECT_FALSE(lista->B_Cancela->Enabled());  // the only order is cancelled

  // Without a number: today's orders, in descending number.
  Pesquisa(cpNumeroPedido, opIgual, "");
  // Order 1235 appears although cbPendentes is still cleared: an order without items reads as
  // Incompleto, not as Pendente.
  EXPECT_EQ(Numeros(), (std::vector<int>{1235}));
  EXPECT_TRUE(Contem("BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)"));
  Pesquisa(cpNumeroPedido, opIgual, "", 3);  // last week: 09/03 to yesterday
  EXPECT_EQ(Numeros(), (std::vector<int>{999}));
  Pesquisa(cpNumeroPedido, opIgual, "", 2);  // this week: today only, a Monday
  EXPECT_EQ(Numeros(), (std::vector<int>{1235}));
  Pesquisa(cpNumeroPedido, opIgual, "", 1);  // yesterday
  EXPECT_EQ(Numeros(), (std::vector<int>{999}));
}

// Searches whose statement reads as the last one's: each runs with its own
// number and sees what was written since, items included.
TEST_F(ListaTest, ASearchLikeTheLastOneReadsItsNumberAndWhatWasWrittenSince) {
  AddPedido(1, 1234);
  AddPedido(2, 1235);
  // The arguments are the item's key, its order's key, the quantity and the price, so this item is
  // worth 10 x 2.5 = 25.
  AddItem(21, 2, 10, 2.5);
  Abre();
  Pesquisa(cpNumeroPedido, opIgual, "1234");
  EXPECT_EQ(Numeros(), (std::vector<int>{1234}));
  // The statement text is the same as for 1234 and only the bound number differs. A result kept by
  // statement text alone would show 1234 again.
  Pesquisa(cpNumeroPedido, opIgual, "1235");
  EXPECT_EQ(Numeros(), (std::vector<int>{1235}));
  UserClick(lista->b_Expandir);
  // The pointer is checked with ASSERT because the next line dereferences it.
  ASSERT_NE(lista->grd_Pedido->DetailRows(0), nullptr);
  EXPECT_EQ(lista->grd_Pedido->DetailRows(0)->rows.size(), 1u);

  Pesquisa(cpNumeroPedido, opIgual, "");
  EXPECT_EQ(Numeros(), (std::vector<int>{1235, 1234}));
  AddPedido(3, 1236);
  AddItem(31, 3, 1, 80);
  AddItem(32, 3, 2, 40);
  Pesquisa(cpNumeroPedido, opIgual, "");
  // Nothing in the form changed between the two searches, so order 1236 can only come from reading
  // the database again.
  EXPECT_EQ(Numeros(), (std::vector<int>{1236, 1235, 1234}));
  UserClick(lista->b_Expandir);
  ASSERT_NE(lista->grd_Pedido->DetailRows(0), nullptr);
  EXPECT_EQ(lista->grd_Pedido->DetailRows(0)->rows.size(), 2u);
  // The footer adds up all three orders: 25 for 1235, 1 x 80 + 2 x 40 = 160 for 1236 and nothing
  // for 1234, which has no items.
  EXPECT_EQ(lista->view_Pedido->FooterText(3), "185,00");
}

TEST_F(ListaTest, LoadListTeamAndStatusSearches) {
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (5120, 0)");
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (3400, 0)");
  // Dated 30 days back, yet found below with the period set to today: a load list search does not
  // apply the period. The text "12" matches inside 5120 but not in 3400.
  AddPedido(1, 100, {{"SEQUENCIAL_ROMANEIO", "5120"}, {"DATA_EMISSAO", Dia(hoje - 30)}});
  AddPedido(2, 101, {{"SEQUENCIAL_ROMANEIO", "3400"}});
  AddPedido(3, 102, {{"ID_EQUIPE_VENDA", "3"}, {"SITUACAO", "'C'"}});
  AddPedido(4, 103, {{"SITUACAO", "'E'"}});
  // Ten at 20 make 200, enough for the order to read as Pendente. Without items it would be
  // Incompleto and miss the status search below.
  AddItem(41, 4, 10, 20);
  Abre();
  Pesquisa(cpRomaneio, opContendo, "12");
  EXPECT_EQ(Numeros(), (std::vector<int>{100}));

  Pesquisa(cpEquipeVenda, opIgual, "ab-07");
  EXPECT_EQ(Numeros(), (std::vector<int>{102}));
  // The prefix is gone and the code is bound as the number 7, so the leading zero plays no part in
  // the comparison.
  EXPECT_DOUBLE_EQ(lista->MainTable.ParamByName("PESQUISA").AsFloat(), 7);

  // Pendente and Cancelado only.
  lista->ComboCampo->SetItemIndex(cpNumeroPedido);
  lista->Word_Search->SetText("");
  // Clearing the "all" box clears the single boxes with it, which gives a known start for ticking
  // just two.
  lista->cbSituacoes->SetChecked(false);
  for (TcxCheckBox* b : lista->StatusBoxes()) EXPECT_FALSE(b->Checked());
  lista->cbPendentes->SetChecked(true);
  lista->cbCancelados->SetChecked(true);
  Pesquisa(cpNumeroPedido, opIgual, "");
  EXPECT_TRUE(Contem(" AND (SITUACAO_PED IN (  'Pendente' , 'Cancelado'  ) ) "));
  // Order 101 is missing because it has no items and reads as Incompleto; order 100 is missing
  // because the period applies again.
  EXPECT_EQ(Numeros(), (std::vector<int>{103, 102}));
  // Every box again checks "all", and no condition is written.
  for (TcxCheckBox* b : lista->StatusBoxes()) b->SetChecked(true);
  EXPECT_TRUE(lista->cbSituacoes->Checked());
  Pesquisa(cpNumeroPedido, opIgual, "");
  EXPECT_FALSE(Contem("SITUACAO_PED IN"));
  EXPECT_EQ(Numeros(), (std::vector<int>{103, 102, 101}));
}

TEST_F(ListaTest, ProductionBoxesNeverAllGoAndTheCompanyDecidesThePanel) {
  Abre();
  auto boxes = lista->ProductionBoxes();
  boxes[0]->SetChecked(false);
  boxes[1]->SetChecked(false);
  boxes[3]->SetChecked(false);
  // The order of clearing matters here. Index 2 goes last, so the box that comes back is the one
  // after it, index 3, and at least one production status stays chosen.
  boxes[2]->SetChecked(false);  // the last one: the next (Estoque) comes back
  EXPECT_TRUE(boxes[3]->Checked());
  EXPECT_FALSE(boxes[2]->Checked());
  Pesquisa(cpNumeroPedido, opIgual, "");
  EXPECT_TRUE(Contem(" AND (DESCRICAO_SITUACAO_PRODUCAO IN (  'Estoque'  ) ) "));
  // Company 2 does not produce to order: no panel, no column, no condition.
  lista->ComboEmpresa->SetKeyValue(Variant(2));
  // The handler is called by hand, standing in for the user closing the drop-down after picking
  // the company.
  lista->ComboEmpresaCloseUp(lista->ComboEmpresa);
  EXPECT_FALSE(lista->pnlProducaoEncomenda->Visible());
  EXPECT_FALSE(lista->view_Pedido->ColumnByName("view_PedidoDESCRICAO_SITUACAO_PRODUCAO")->Visible);
  // Estoque is still the single ticked production box, so the condition disappears because of the
  // company and not because of the boxes.
  Pesquisa(cpNumeroPedido, opIgual, "");
  EXPECT_FALSE(Contem("DESCRICAO_SITUACAO_PRODUCAO IN"));
  EXPECT_EQ(lista->view_Pedido->ColumnByName("view_PedidoNOME_CLIENTE")->Caption, "Razão Social");
}

// The two getters differ on an empty box: with the team field chosen EqpVenda returns an empty
// string, while RegVenda returns "0" for the region field. Each returns "0" when another field is
// chosen, and surrounding spaces are removed.
TEST_F(ListaTest, TeamAndRegionFiltersReadTheSearchBox) {
  Abre();
  struct Case {
    int campo;
    const char* texto;
    const char* eqp;
    const char* reg;
  } cases[] = {{cpEquipeVenda, "", "", "0"}, {cpRegiaoVenda, "", "0", "0"},
               {cpRegiaoVenda, " 12 ", "0", "12"}, {cpNumeroPedido, "", "0", "0"},
               {cpEquipeVenda, " 07 ", "07", "0"}};
  for (const Case& c : cases) {
    lista->ComboCampo->SetItemIndex(c.campo);
    lista->Word_Search->SetText(c.texto);
    EXPECT_EQ(lista->EqpVenda(), c.eqp) << c.campo << c.texto;
    EXPECT_EQ(lista->RegVenda(), c.reg) << c.campo << c.texto;
  }
}

TEST_F(ListaTest, UsersWithLookalikeNamesReadTheirOwnRights) {
  // An underscore stands for any single character in a LIKE pattern, so 'ANA_B' used as a pattern
  // would match ANAXB too. The opposite rights tell which employee's row was read.
  Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, CANCELAR_PEDIDO) VALUES (2, 'ANAXB', 1)");
  Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, CANCELAR_PEDIDO) VALUES (3, 'ANA_B', 0)");
  conn->SetUser("ANA_B", 8);
  Abre();
  lista->BuscaPermissaoUsuario();
  EXPECT_EQ(lista->Q_VerificaPermissao.RecordCount(), 1);
  EXPECT_EQ(lista->Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger(), 0);
  // The same open form is used for both users, so the rights have to be read again on each call
  // and not kept from the first.
  conn->SetUser("ANAXB", 9);
  lista->BuscaPermissaoUsuario();
  EXPECT_EQ(lista->Q_VerificaPermissao.RecordCount(), 1);
  EXPECT_EQ(lista->Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger(), 1);
}

// One order per status rule and per condition value, with the colour the
// grid draws it in (the focused row aside).
TEST_F(ListaTest, EachStatusRuleWithItsTextAndColour) {
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (77, 0)");
  Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA) VALUES (1, 6, 555)");
  // Expected below as Incompleto: order 909 has the same header with an item worth 200 and reads
  // as Aprovado, so the missing items make the difference.
  AddPedido(1, 901);                                  // Aprovado, no items: Incompleto? no: FECHADO 1, 'A'
  AddPedido(2, 902, {{"SITUACAO", "'E'"}});           // Pendente
  AddItem(21, 2, 10, 20);
  AddPedido(3, 903, {{"SITUACAO", "'E'"}, {"FECHADO", "0"}});  // Incompleto
  AddItem(31, 3, 10, 20);
  AddPedido(4, 904, {{"SEQUENCIAL_ROMANEIO", "77"}});  // Expedido
  // The last two arguments are the shipped mark and the weighed weight. With its one item shipped
  // the order reads as Expedido; order 905 has one item shipped and one not, so it reads as Em
  // Expedição.
  AddItem(41, 4, 10, 20, 1, 10);
  AddPedido(5, 905);                                  // Em Expedição
  AddItem(51, 5, 10, 20, 1, 4);
  AddItem(52, 5, 10, 20, 0, 0);
  AddPedido(6, 906, {{"SITUACAO", "'F'"}});           // Faturado
  AddItem(61, 6, 10, 20);
  AddPedido(7, 907, {{"SITUACAO", "'C'"}});           // Cancelado
  AddPedido(8, 908, {{"SITUACAO", "'R'"}});           // Reprovado
  AddPedido(9, 909);                                  // Aprovado
  AddItem(91, 9, 10, 20);
  AddPedido(10, 910, {{"SITUACAO", "'E'"}});          // Incompleto: below the minimum
  // One at 20 makes 20, while order 902 with 200 passes as Pendente.
  AddItem(101, 10, 1, 20);
  Abre();
  Pesquisa(cpNumeroPedido, opIgual, "");
  // Moves the focus to the last row, order 901. The focused row has its own colours, so the focus
  // must sit on a known row for the others to show their status colour.
  lista->MainTable.Last();
  struct Esperado {
    int numero;
    const char* situacao;
    const char* condicao;
    TColor cor;
  } esperados[] = {
      {910, "Incompleto", "ABERTO", clRed},       {909, "Aprovado", "ABERTO", clBlue},
      {908, "Reprovado", "ABERTO", 2650111},      {907, "Cancelado", "CANCELADO", 9175180},
      {906, "Faturado", "FATURADO", clGray},      {905, "Em Expedição", "ABERTO", 8453888},
      {904, "Expedido", "EXPEDIDO", clGreen},     {903, "Incompleto", "ABERTO", clRed},
      {902, "Pendente", "ABERTO", 16748574},      {901, "Incompleto", "ABERTO", clRed},
  };
  // An ASSERT, because the loop below indexes both the view and the table of ten expectations.
  ASSERT_EQ(lista->view_Pedido->RecordCount(), 10);
  TcxGridColumn* col = lista->view_Pedido->ColumnByName("view_PedidoSITUACAO_PED");
  for (int r = 0; r < 10; ++r) {
    const Esperado& e = esperados[r];
    EXPECT_EQ(lista->view_Pedido->Value(r, "NUMERO_PEDIDO").AsInteger(), e.numero);
    EXPECT_EQ(lista->view_Pedido->DisplayText(r, col), e.situacao) << e.numero;
    EXPECT_EQ(lista->view_Pedido->Value(r, "CONDICAO_PEDIDO").AsString(), e.condicao) << e.numero;
    TCanvas c = lista->view_Pedido->CellStyle(r, col);
    // The red listed for order 901 is not compared, as the focus colours replace it; orders 910
    // and 903 cover the red of Incompleto.
    if (r == 9) {  // the focused row
      EXPECT_EQ(c.Font.Color, clWhite);
      EXPECT_EQ(c.BrushColor, 6956042);
    } else {
      EXPECT_EQ(c.Font.Color, e.cor) << e.numero;
    }
  }
  EXPECT_EQ(lista->view_Pedido->FooterText(0), "10 Pedidos");
}

TEST_F(ListaTest, TheFocusedOrderDecidesTheButtons) {
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (77, 1)");
  AddPedido(1, 1, {{"ID_CONTRATO", "40"}});
  AddPedido(2, 2, {{"SITUACAO", "'C'"}});
  AddPedido(3, 3, {{"SEQUENCIAL_ROMANEIO", "77"}});
  AddPedido(4, 4, {{"CODIGO_EMPRESA_MOVIDO", "2"}});
  Abre();
  Pesquisa(cpNumeroPedido, opIgual, "");
  auto* v = lista->view_Pedido;
  // Reads the buttons at the moment of the call, in the order alter, cancel, load, so it can be
  // used again after each change of focus.
  auto estado = [&] {
    return std::vector<bool>{lista->B_Altera->Enabled(), lista->B_Cancela->Enabled(),
                             lista->B_Carregamento->Enabled()};
  };
  // Rows run in descending order number, so index 0 is order 4 and index 3 is order 1.
  v->SetFocusedRowIndex(0);  // order 4, moved
  EXPECT_EQ(estado(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(lista->B_MoverPedido->Caption(), "Desfazer &Mover");
  v->SetFocusedRowIndex(1);  // order 3, on a shipped load list
  EXPECT_EQ(estado(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(lista->B_MoverPedido->Caption(), "&Mover");
  v->SetFocusedRowIndex(2);  // order 2, cancelled
  EXPECT_EQ(estado(), (std::vector<bool>{true, false, false}));
  v->SetFocusedRowIndex(3);  // order 1, of a contract
  EXPECT_EQ(estado(), (std::vector<bool>{false, true, true}));
  int alteracoes = 0;
  lista->B_Altera->OnClick = [&](TObject*) { ++alteracoes; };
  // Row 3, whose B_Altera is disabled, has the focus when row 0 is double-clicked; the click must
  // still lead to exactly one alteration.
  v->CellDblClick(0, v->ColumnByName("view_PedidoNOME_CLIENTE"));
  EXPECT_EQ(alteracoes, 1);
}

TEST_F(ListaTest, TicksFollowTheShownRowsAndAreNeverWrittenBack) {
  // Each order gets its own customer reference, so the stored values at the end show which rows
  // were written.
  for (int i = 1; i <= 4; ++i) AddPedido(i, i, {{"PEDIDO_CLIENTE", "'P" + std::to_string(i) + "'"}});
  Abre();
  Pesquisa(cpNumeroPedido, opIgual, "");
  auto* v = lista->view_Pedido;
  // Lists the ticks of the rows shown now, so its length changes with the view filter.
  auto ticks = [&] {
    std::vector<int> out;
    for (int r = 0; r < v->RecordCount(); ++r) out.push_back(v->Value(r, "SELECIONA").AsInteger());
    return out;
  };
  EXPECT_EQ(v->FooterText(0), "4 Pedidos");
  // A view filter shows 4, 3 and 1: "Selecionar Todos" ticks only those.
  v->Filter.AddItem("NUMERO_PEDIDO", TcxFilterOperator::foNotEqual, Variant(2));
  v->Filter.SetActive(true);
  // Puts the cursor on order 1 before the ticking, so the check below can tell that it returned
  // there after going through the rows.
  lista->MainTable.Last();
  UserClick(lista->b_SelecionarTodos);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(lista->MainTable.FieldByName("NUMERO_PEDIDO").AsInteger(), 1);  // back where it was
  EXPECT_FALSE(lista->vSelecao);
  v->Filter.SetActive(false);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 0, 1}));
  // Invert on three shown rows 1, 0, 1.
  v->Filter.Clear();
  v->Filter.AddItem("NUMERO_PEDIDO", TcxFilterOperator::foLess, Variant(4));
  v->Filter.SetActive(true);
  UserClick(lista->b_InverterSelecao);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0}));
  // Order 4 is still ticked but hidden by the filter. The count of 1 is order 2 alone, so hidden
  // ticks are not counted.
  EXPECT_EQ(lista->QuantidadeSelecionados(), 1);
  v->Filter.SetActive(false);
  // A tick in the grid itself.
  v->SetEditValue(0, v->ColumnByName("view_PedidoSELECIONA"), Variant("0"));
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 1, 0}));

  // Someone changes order 3 meanwhile; the user then saves order 4.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OUTRO' WHERE SEQUENCIAL_PEDIDO = 3");
  // The cursor must be on order 4 before Edit, since Edit works on the current record.
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(4)));
  lista->MainTable.Edit();
  lista->MainTable.FieldByName("PEDIDO_CLIENTE").SetAsString("NOVO");
  lista->MainTable.Post();
  database->StartTransaction();
  // The edit is held in the cache until this call writes it, inside the transaction. CommitUpdates
  // comes after the database commit because it clears the cached changes, which must not be lost
  // if the commit fails.
  lista->MainTable.ApplyUpdates();
  database->Commit();
  lista->MainTable.CommitUpdates();
  EXPECT_EQ(Stored(4, "PEDIDO_CLIENTE"), "NOVO");
  // Order 3 was ticked and unticked in the grid. Had that counted as a change to save, the row
  // could have gone back with its old 'P3' over the newer value.
  EXPECT_EQ(Stored(3, "PEDIDO_CLIENTE"), "OUTRO");
  EXPECT_EQ(Stored(2, "PEDIDO_CLIENTE"), "P2");
  // A new search clears the ticks.
  Pesquisa(cpNumeroPedido, opIgual, "");
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ListaTest, ItemsOfEachOrderUnderItsRow) {
  AddPedido(1, 1);
  AddItem(11, 1, 10, 2.5);
  // Four at 10 would make 40, but this item is shipped with a weighed 3.5, so its total is 3.5 x
  // 10 = 35.
  AddItem(12, 1, 4, 10, 1, 3.5);
  AddPedido(2, 2);
  Abre();
  Pesquisa(cpNumeroPedido, opIgual, "");
  UserClick(lista->b_Expandir);
  const TcxDetailRows* itens = lista->grd_Pedido->DetailRows(1);
  ASSERT_NE(itens, nullptr);
  ASSERT_EQ(itens->rows.size(), 2u);
  EXPECT_DOUBLE_EQ(itens->Value(0, "VALOR_TOTAL").AsFloat(), 25);
  EXPECT_DOUBLE_EQ(itens->Value(1, "VALOR_TOTAL").AsFloat(), 35);  // shipped: weighed weight
  EXPECT_DOUBLE_EQ(itens->Value(1, "PESO_LIQUIDO").AsFloat(), 3.5);
  // An order without items still has a detail object, with zero rows in it.
  EXPECT_EQ(lista->grd_Pedido->DetailRows(0)->rows.size(), 0u);
  EXPECT_EQ(lista->view_Pedido->DisplayText(1, lista->view_Pedido->ColumnByName("view_PedidoVALOR_TOTAL_GRID")),
            "60,00");
  EXPECT_EQ(lista->view_Pedido->FooterText(3), "60,00");
  UserClick(lista->b_Retrair);
  EXPECT_FALSE(lista->grd_Pedido->Expanded(1));
}

// Each item carries its product's code (not its key), its price releases of
// the order's company and whether its product is made of others or part of
// one.
TEST_F(ListaTest, ItemsCountTheirReleasesAndFlagTheirComposition) {
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) "
       "VALUES (2, 2002, 'KIT CHURRASCO', 1)");
  Exec("INSERT INTO ORVEX_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, QUANTIDADE) "
       "VALUES (2, 1, 4)");
  AddPedido(1, 1);
  // Both items start on the default product; the UPDATE below moves item 12 to the kit. Item 11 is
  // then a component and item 12 a composed product.
  AddItem(11, 1, 10, 2.5);
  AddItem(12, 1, 1, 80);
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 12");
  // Each tuple holds the release's key, its company and its item: two releases of company 1 for
  // item 11 and one of company 2 for item 12.
  for (auto [id, empresa, item] : {std::tuple{1, 1, 11}, std::tuple{2, 1, 11}, std::tuple{3, 2, 12}})
    Exec("INSERT INTO ORVEX_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(empresa) + ", " + std::to_string(item) + ")");
  Abre();
  Pesquisa(cpNumeroPedido, opIgual, "1");
  db::Query& itens = lista->Q_ItemPedido;
  ASSERT_TRUE(itens.Active());
  std::vector<std::string> linhas;
  for (itens.First(); !itens.Eof(); itens.Next())
    linhas.push_back(itens.FieldByName("CODIGO_PRODUTO").AsString() + " " +
                     itens.FieldByName("QTDE_LIBERACAO").AsString() + " " +
                     itens.FieldByName("POSSUI_COMPOSICAO").AsString() + " " +
                     itens.FieldByName("COMPONENTE").AsString());
  // Company 2's release not counted; the first product has no code.
  EXPECT_EQ(linhas, (std::vector<std::string>{" 2 0 1", "2002 0 1 0"}));
}

TEST_F(ListaTest, OnlyOrdersAwaitingAPriceReleaseWhenAsked) {
  AddPedido(1, 1);
  AddPedido(2, 2);
  // Stands in for the database function while this object lives, so it is declared before the form
  // opens and outlasts both searches. It answers 1 for the order with key 2 and 0 for the rest.
  db::embedded::ScopedRoutine aguardando(
      "ORVEX_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO",
      [](db::embedded::RoutineCall& c) { return db::Value(c.args[0].AsInteger() == 2 ? 1 : 0); });
  Abre();
  ASSERT_TRUE(lista->pnl_aguardando_liberacao_preco->Visible());
  lista->cb_somente_aguardando_liberacao->SetChecked(true);  // runs the search
  EXPECT_EQ(Numeros(), (std::vector<int>{2}));
  lista->cb_somente_aguardando_liberacao->SetChecked(false);
  EXPECT_EQ(Numeros(), (std::vector<int>{2, 1}));
}

TEST_F(ListaTest, PendingOrdersWarnWithTheDaysBeforeCancellation) {
  // With a limit of 4 days and an order entered yesterday, the warning below has to say 4 - 1 = 3
  // days.
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET EMITIR_ALERTA_PEDIDO_PENDENTE = 1, CANCELAR_AUT_PEDIDOS = 1, "
       "DIAS_CANCELAMENTO_PEDIDO = 4, EMITIR_ALERT_PEDIDO_DT_FUTURA = 1 WHERE CODIGO_EMPRESA = 1");
  Abre();
  lista->verificaPedidoPedentes();       // none yet: no warning
  lista->verificaPedidoEntregaFutura();
  AddPedido(1, 1, {{"DATA_EMISSAO", Dia(hoje - 1)}});
  dialogs.Expect("Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
                 "infromações. Não havendo atualizações o pedido será cancelado em 3 dias!");
  lista->verificaPedidoPedentes();
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET CANCELAR_AUT_PEDIDOS = 0");
  // The parameters were already read. Closing the query makes the next check read them again;
  // otherwise it would still announce the automatic cancellation.
  lista->Q_Parametros.Close();
  dialogs.Expect("Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
                 "infromações.");
  lista->verificaPedidoPedentes();
  lista->verificaPedidoEntregaFutura();  // no delivery date yet
  // The order now has both parts of the rule: entered on an earlier day and due on a later one.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET DATA_ENTREGA = " + Dia(hoje + 2));
  dialogs.Expect("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os "
                 "pedidos para evitar futuros problemas!");
  lista->verificaPedidoEntregaFutura();
}

TEST_F(ListaTest, TheModalListChecksTheClocksAndTheModelessOneLivesOn) {
  // Exactly 0.125 day apart passes; one second more does not.
  servidor = local + 0.125;
  // The callback runs while the modal form is open, the one moment when F_SEFAZ and its owner can
  // be examined. Its return value closes the form.
  modals.Expect("F_DigitacaoPedido", [&](TForm& f) {
    EXPECT_NE(F_SEFAZ, nullptr);
    EXPECT_EQ(F_SEFAZ->Owner(), &f);
    return mrCancel;
  });
  AbreDigitacaoPedido(true);
  EXPECT_EQ(F_DigitacaoPedido, nullptr);
  EXPECT_EQ(F_SEFAZ, nullptr);  // freed with the list
  // This time the server is behind, by three hours and one second, so the limit is shown to hold
  // in both directions.
  servidor = local - 0.125 - 1.0 / 86400;
  dialogs.Expect("Data/hora do servidor é muito diferente do computador local.");
  AbreDigitacaoPedido(true);
  EXPECT_EQ(F_DigitacaoPedido, nullptr);
  // Still the one form from the first call: the refused call showed its message and no list.
  EXPECT_EQ(modals.Shown().size(), 1u);

  // Modeless a day apart: shown, no warning; closed, it goes and a new call
  // makes a fresh list.
  servidor = local + 1;
  AbreDigitacaoPedido(false);
  // Kept to use the form while it is open. It must not be dereferenced once the form has been
  // closed and freed.
  TF_DigitacaoPedido* primeira = F_DigitacaoPedido;
  ASSERT_NE(primeira, nullptr);
  EXPECT_TRUE(primeira->IsShown());
  UserClick(primeira->B_Sair);
  // The closed form is freed through the message queue, so the globals are null only after the
  // messages have been processed.
  Application().ProcessMessages();
  EXPECT_EQ(F_DigitacaoPedido, nullptr);
  EXPECT_EQ(F_SEFAZ, nullptr);
  AbreDigitacaoPedido(false);
  ASSERT_NE(F_DigitacaoPedido, nullptr);
  EXPECT_TRUE(F_DigitacaoPedido->IsShown());
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// The period's dates echoed by the list (:DATA DATA, through the inline
// views) and the creation date keep their DATE type.
TEST_F(ListaTest, TheEchoedPeriodStaysADate) {
  AddPedido(1, 1);
  Abre();
  // The first search binds last week's dates and the second today's, so the echoed DATA has to
  // follow the new binding and not keep 09/03.
  Pesquisa(cpNumeroPedido, opIgual, "", 3);
  Pesquisa(cpNumeroPedido, opIgual, "", 0);
  ASSERT_EQ(lista->MainTable.RecordCount(), 1);
  db::Field& data = lista->MainTable.FieldByName("DATA");
  // An echoed parameter has no table column to take its type from, so it could come back as text
  // or a number. Either date type is accepted.
  EXPECT_TRUE(data.DataType() == db::FieldType::Date || data.DataType() == db::FieldType::DateTime)
      << data.ClassName();
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", data.AsDateTime()), "16/03/2026");
}

}  // namespace
}  // namespace orvex::testing_pedidos
