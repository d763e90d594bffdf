// Which orders the load-list form offers, by region and by team, the
// marked orders of the order list, the delivery-date filter, the user's own
// orders, the title sort and the customer-name display.
#include "orders/digitacaopedido_sql.h"
#include "tests/approvals/romaneio/romaneio_fixture.h"

namespace orvex::testing_romaneio {
namespace {

using CandidatosTest = RomaneioDb;

// One order per condition; each is offered or not on its own.
struct Caso {
  int seq;
  // Values are pasted as SQL literals, so text carries its own quotes ("'C'") and NULL stands
  // bare.
  std::map<std::string, std::string> cols;
  // False leaves the order without the fixture's item: 107 stays empty, which is its condition,
  // and 122 gets an item of its own.
  bool item;
  bool oferecido;
};

TEST_F(CandidatosTest, EachConditionOfTheRegionTemplate) {
  // Customers 8 and 9 are set up alike except for their charge species, one row against two, so
  // 119 and 120 can differ in outcome for that reason only.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (8, 61, 'Uma Espécie')");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (9, 62, 'Duas Espécies')");
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (61, 'Uma Espécie')");
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (62, 'Duas Espécies')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (8, 1)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (9, 1)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (9, 2)");
  // Only order 110 is put in this region; it is still expected, so opening by region 0 does not
  // narrow the list to a single region.
  Exec("INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Norte')");
  const Caso casos[] = {
      {101, {}, true, true},
      {102, {{"SITUACAO", "'C'"}}, true, false},
      {103, {{"SITUACAO", "'R'"}}, true, false},
      {104, {{"SITUACAO", "'E'"}}, true, false},
      {105, {{"FECHADO", "0"}}, true, false},
      {106, {{"SEQUENCIAL_ROMANEIO", "900"}}, true, false},
      {107, {}, false, false},  // no item
      {108, {{"CODIGO_EMPRESA", "2"}}, true, false},
      {109, {{"SEQUENCIAL_REGIAO_VENDA", "NULL"}}, true, false},  // region 0 is any region, not none
      {110, {{"SEQUENCIAL_REGIAO_VENDA", "2"}}, true, true},
      {111, {{"USUARIO_DIGITACAO", "NULL"}}, true, false},
      {112, {{"USUARIO_DIGITACAO", "'BETO'"}}, true, true},
      {113, {{"SITUACAO_SINTEGRA", "'N'"}}, true, false},
      {114, {{"SITUACAO_SINTEGRA", "'B'"}}, true, false},
      {115, {{"SITUACAO_SINTEGRA", "'H'"}}, true, true},
      {116, {{"DATA_EMISSAO", Dia(hoje - 3)}}, true, false},  // outside the order list's period
      {117, {{"CODIGO_REPRESENTANTE", "NULL"}}, true, false},
      {118, {{"SEQUENCIAL_TABELA_PRECO", "NULL"}}, true, false},
      {119, {{"CODIGO_CLIENTE", "8"}}, true, true},  // below the minimum, a single charge species
      {120, {{"CODIGO_CLIENTE", "9"}}, true, false},  // below the minimum, two species
      {121, {{"CODIGO_CLIENTE", "77"}}, true, false},  // no customer row
  };
  for (const Caso& c : casos) Pedido(c.seq, c.cols, c.item);
  // 119 and 120 are worth 50,00 only.
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE = 1, VALOR_UNITARIO = 50 WHERE SEQUENCIAL_PEDIDO IN (119, 120)");
  // A 'U' item weighed in KG counts by gross weight: 2 x 30 kg x 2,00 = 120,00.
  Pedido(122, {}, false);
  // Counted by pieces, the item below would be worth 2 x 2,00 = 4,00, so the total of 120 asserted
  // further down tells weighing from counting.
  Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_PESO, PESO_BRUTO) "
       "VALUES (2, 'CAIXA', 'KG', 30)");
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
       "VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (1220, 122, 2, 2, 2, 'U')");
  Abre();
  // 122 is not in the table and is entered by hand; the loop adds 101, 110, 112, 115 and 119.
  // Comparing whole sets also fails on an order that should have been refused but shows up.
  std::set<int> esperado = {122};
  for (const Caso& c : casos)
    if (c.oferecido) esperado.insert(c.seq);
  EXPECT_EQ(CandidatosSet(), esperado);
  // Locate moves the cursor to the row that the next line reads. Without the ASSERT a failed
  // search would leave the total of some other order to be compared.
  ASSERT_TRUE(form->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(122)));
  EXPECT_DOUBLE_EQ(form->Q_Pedidos.FieldByName("VALOR_TOTAL").AsFloat(), 120);
  EXPECT_TRUE(form->b_Adiciona->Enabled());
  EXPECT_TRUE(form->b_Adiciona_Todos->Enabled());
  EXPECT_EQ(form->GroupBox2->Caption(), "Romaneio");
  EXPECT_FALSE(form->b_enviar->Enabled());
}

// Order 205 has no region and is still offered, unlike 109 under the region template; 203 is left
// out for lack of a team and 204 for its customer.
TEST_F(CandidatosTest, TeamTemplateNeedsATeamAndTheCustomersSituation) {
  // Id 4 and code 8 differ on purpose: the search further down goes by code, and a match on the id
  // would not find 202.
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, 8, 'Oito')");
  // Customer 8 has both its customer and its entity row, so 204 is not refused for want of either.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (8, 61, 'Sem Situação')");
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (61, 'Sem Situação')");
  Pedido(201, {{"ID_EQUIPE_VENDA", "3"}});
  Pedido(202, {{"ID_EQUIPE_VENDA", "4"}});
  Pedido(203);  // no team
  Pedido(204, {{"ID_EQUIPE_VENDA", "3"}, {"CODIGO_CLIENTE", "8"}});
  Pedido(205, {{"ID_EQUIPE_VENDA", "3"}, {"SEQUENCIAL_REGIAO_VENDA", "NULL"}});
  Abre("E");
  EXPECT_EQ(CandidatosSet(), (std::set<int>{201, 202, 205}));
  // The order list's team search narrows it to team code 8.
  form->Close();
  lista->ComboCampo->SetItemIndex(pedidos::cpEquipeVenda);
  // The blanks around the 8 must be gone by the time it reaches the query parameter. The search is
  // set while the form is closed, and the next opening picks it up.
  lista->Word_Search->SetText(" 8 ");
  Abre("E");
  EXPECT_EQ(form->Q_Pedidos.ParamByName("CODIGO_EQUIPE_VENDA").AsString(), "8");
  EXPECT_EQ(CandidatosSet(), (std::set<int>{202}));
}

TEST_F(CandidatosTest, MarkedOrdersWhateverTheirDateUntilTheDeliveryFilter) {
  Pedido(301);
  // Issued and delivered long ago, 302 can only appear through its mark, and the delivery range
  // used later drops it.
  Pedido(302, {{"DATA_EMISSAO", Dia(hoje - 20)}, {"DATA_ENTREGA", Dia(hoje - 10)}});
  Pedido(303);
  Pedido(304, {{"DATA_ENTREGA", Dia(hoje + 5)}});
  AbreLista();
  // A mark is a CLAUSULA_IN row with key 2 and the order's number, which is what the EXISTS filter
  // below looks up.
  InsereClausulaIn(2, Variant(301));
  InsereClausulaIn(2, Variant(302));
  // Created by hand instead of through Abre, because the filter has to be in the template's SQL
  // before Show fills the candidates.
  form = Application().CreateForm(F_AdicionaPedidoRomaneio);
  form->vFiltro_digitacao_pedido = "R";
  const std::string filtro =
      " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";
  SubstituiTextoSQL(form->Q_PedidosRegiao, "/*FILTRO_PEDIDOS*/", filtro);
  form->Show();
  EXPECT_EQ(form->Q_Pedidos.ParamByName("FILTRAR_DATA").AsInteger(), 0);
  EXPECT_EQ(CandidatosSet(), (std::set<int>{301, 302}));

  // The delivery-date template has no marker: today's orders delivered
  // tomorrow to the day after.
  EXPECT_FALSE(form->B_Filtrar->Enabled());
  form->CHK_FiltroData->SetChecked(true);
  EXPECT_TRUE(form->B_Filtrar->Enabled());
  form->EDT_DataInicial->SetDate(hoje + 1);
  form->EDT_DataFinal->SetDate(hoje + 2);
  form->B_FiltrarClick(form->B_Filtrar);
  // 303 comes in although unmarked, 302 goes although marked, and 304, due in five days, lies past
  // the end of the range.
  EXPECT_EQ(CandidatosSet(), (std::set<int>{301, 303}));
  // Clearing the box clears the dates, not the list; the filter button then
  // puts the marked orders back.
  form->CHK_FiltroData->SetChecked(false);
  EXPECT_EQ(form->EDT_DataInicial->Date(), 0);
  EXPECT_FALSE(form->B_Filtrar->Enabled());
  EXPECT_EQ(CandidatosSet(), (std::set<int>{301, 303}));
  // The handler is called directly, so it runs although the button has just been seen disabled.
  form->B_FiltrarClick(form->B_Filtrar);
  EXPECT_EQ(CandidatosSet(), (std::set<int>{301, 302}));
}

TEST_F(CandidatosTest, AUserWhoSeesOnlyHisOwnOrdersCannotClearTheBox) {
  Pedido(401);
  Pedido(402, {{"USUARIO_DIGITACAO", "'BETO'"}});
  Abre();
  EXPECT_FALSE(form->chkMeusPedidos->Checked());
  EXPECT_TRUE(form->chkMeusPedidos->Enabled());
  EXPECT_EQ(CandidatosSet(), (std::set<int>{401, 402}));
  form->Close();
  Direito("VISUALIZA_PEDIDOS_USUARIO", 1);
  // The order list reads the user's rights again here, before the form is reopened; 402, typed by
  // BETO, then drops out.
  lista->BuscaPermissaoUsuario();
  Abre();
  EXPECT_TRUE(form->chkMeusPedidos->Checked());
  EXPECT_FALSE(form->chkMeusPedidos->Enabled());
  EXPECT_EQ(CandidatosSet(), (std::set<int>{401}));
}

TEST_F(CandidatosTest, TitleClicksSortTheWholeListWithOneOrderBy) {
  Pedido(501);
  Pedido(502);
  Pedido(503);
  // Numbers run against the keys: 501 gets 9, 502 gets 8 and 503 gets 7, so sorting by number
  // visibly reverses the list.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET NUMERO_PEDIDO = 10 - SEQUENCIAL_PEDIDO + 500");
  Abre();
  EXPECT_EQ(Candidatos(), (std::vector<int>{501, 502, 503}));
  TColumn* pedido = form->DBGrid1->Columns(0);
  form->DBGrid1->OnTitleClick(pedido);
  form->DBGrid1->OnTitleClick(form->DBGrid1->Columns(0));
  const std::string sql = form->Q_Pedidos.SQL().Text();
  // First and last occurrence at the same place means that the second click did not append a
  // second sort. If the clause were missing both searches would also agree, which the row order at
  // the end rules out.
  EXPECT_EQ(sql.find("ORDER BY \"NUMERO_PEDIDO\""), sql.rfind("ORDER BY \"NUMERO_PEDIDO\""));
  size_t n = 0;
  // Counts the marker comment, each search starting one character past the last hit; it must
  // survive both clicks exactly once.
  for (size_t at = sql.find("/* Clausula ORDER BY */"); at != std::string::npos;
       at = sql.find("/* Clausula ORDER BY */", at + 1))
    ++n;
  EXPECT_EQ(n, 1u);
  // Ascending by number, 7, 8, 9: the second click on the same title has not turned the order
  // round.
  EXPECT_EQ(Candidatos(), (std::vector<int>{503, 502, 501}));
}

TEST_F(CandidatosTest, CustomerNameColumnFollowsTheRadioGroup) {
  Pedido(601);
  Abre();
  EXPECT_EQ(form->DBGrid1->Columns(5)->TitleCaption, "Nome Fantasia");
  EXPECT_EQ(form->DBGrid1->CellText(0, 5), "Boi Gordo");
  form->rdgNomeSocialRazaoSocial->SetItemIndex(1);
  // The column must change in both grids, field as well as title. Cell text is read from the first
  // grid only, as no order has been added to a list here.
  for (TDBGrid* g : {form->DBGrid1, form->DBGrid2}) {
    EXPECT_EQ(g->Columns(5)->TitleCaption, "Razão Social");
    EXPECT_EQ(g->Columns(5)->FieldName, "RAZAO_SOCIAL_CLIENTE");
  }
  EXPECT_EQ(form->DBGrid1->CellText(0, 5), "Açougue Boi Gordo Ltda");
}

TEST_F(CandidatosTest, TheLayoutSplitsTheWidthBetweenCandidatesAndList) {
  Abre();
  // The form opens maximized, so a fixed size is set after opening to make the layout react to a
  // resize.
  form->SetClientSize(1000, 600);
  // With a centre panel 1000 wide, half is (1000 - 80) / 2 = 460: candidates take 0 to 460, a gap
  // of 40 follows, the list takes 500 to 950, and 50 remain for the order panel.
  const int metade = (form->Panel_Centro->Width() - 80) / 2;
  EXPECT_EQ(form->GroupBox1->Left(), 0);
  EXPECT_EQ(form->GroupBox1->Width(), metade);
  EXPECT_EQ(form->GroupBox2->Left(), metade + 40);
  EXPECT_EQ(form->GroupBox2->Width(), metade - 10);
  EXPECT_EQ(form->Panel_Ordem->Left(), form->GroupBox2->Left() + form->GroupBox2->Width());
  EXPECT_EQ(form->Label_Observacoes->Left(), form->GroupBox2->Left());
  // Compares right edges: the edit has to end where the list's group ends, whatever its own left
  // edge is.
  EXPECT_EQ(form->Edit1->Left() + form->Edit1->Width(), form->GroupBox2->Left() + form->GroupBox2->Width());
}

}  // namespace
}  // namespace orvex::testing_romaneio
