// Adding orders to a load list and taking them out: new and picked lists,
// loading positions, the Marchant rule, orders in production, invoiced
// orders, the deletion of an emptied list, the loading moves, the routing
// lock and the cap of one operation.
#include "tests/approvals/romaneio/romaneio_fixture.h"

namespace orvex::testing_romaneio {
namespace {

// The tests append the refused order keys, each followed by a comma and a space, then the closing
// words. Keys 41 and 42 therefore give "41, 42, não serão incluidos no romaneio!", and the comma
// after the last key is part of the expected text.
constexpr const char* kMarchantNaoIncluidos =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: ";

struct OperacoesTest : RomaneioDb {
  // The form keeps the current list's number as text. Call this only after an operation has left a
  // list in the form, and keep the result if the list may be emptied later in the test.
  int Atual() { return static_cast<int>(StrToFloat(form->sequencial_romaneio)); }
  std::string Romaneio1(const std::string& coluna, int seq) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(seq));
    q.Open();
    return q.IsEmpty() ? "<none>" : q.Fields(0).AsString();
  }
  // Selects by order key, not by row number, and calls the button's handler directly. An abort
  // passes through to the caller, so tests that expect a refusal wrap this call in Aborta.
  void Adiciona(std::vector<int> chaves) {
    Seleciona(form->DBGrid1, form->Q_Pedidos, chaves);
    form->b_AdicionaClick(form->b_Adiciona);
  }
};

// Selection order and key order must not decide the positions. The orders are picked as 11, 12, 13
// with numbers 30, 10, 20, so sorting by number gives 12 position 1, 13 position 2 and 11 position
// 3.
TEST_F(OperacoesTest, AddingToANewListNumbersItInListOrder) {
  Pedido(11, {{"NUMERO_PEDIDO", "30"}});
  // Order 12 has a freight mode of its own, 4, so the 2 expected on the list shows that the value
  // did not come from this order, though it is loaded first.
  Pedido(12, {{"NUMERO_PEDIDO", "10"}, {"CODIGO_MODALIDADE_FRETE", "4"}});
  Pedido(13, {{"NUMERO_PEDIDO", "20"}});
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET FRETE_PADRAO = 2 WHERE CODIGO_EMPRESA = 1");
  Abre();
  ASSERT_TRUE(form->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(11)));  // the source row
  // Without ALTERAR_PEDIDOS nobody asks: a new list at once.
  Seleciona(form->DBGrid1, form->Q_Pedidos, {11, 12, 13});
  // The cursor goes back to 11 after the selection because the new list's header takes its freight
  // mode from the source row, not from the first order loaded.
  form->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(11));
  form->b_AdicionaClick(form->b_Adiciona);
  const int r = Atual();
  EXPECT_EQ(r, 1);  // the sequence's first value
  EXPECT_EQ(Posicoes(r), (std::vector<std::pair<int, int>>{{12, 1}, {13, 2}, {11, 3}}));
  EXPECT_EQ(Romaneio1("EXPEDIDO", r), "0");
  EXPECT_EQ(Romaneio1("USUARIO_VISTO", r), "ANA");
  EXPECT_EQ(Romaneio1("SEQUENCIAL_REGIAO_VENDA", r), "1");
  EXPECT_EQ(Romaneio1("CODIGO_MODALIDADE_FRETE", r), "2");  // 11 has none: the company's default
  EXPECT_EQ(Romaneio1("CODIGO_EMPRESA", r), "1");
  EXPECT_EQ(form->GroupBox2->Caption(), " Romaneio Número - 1");
  EXPECT_EQ(form->Label4->Caption(), "3");
  // The comma is the decimal separator: three orders of 10 kg make thirty kilograms, not thirty
  // thousand.
  EXPECT_EQ(form->Label5->Caption(), "30,000 KG");  // 10 units of 1 kg each
  EXPECT_TRUE(Candidatos().empty());
  // While a list is open the exit button stays off. Sending the list or emptying it turns the
  // button on again.
  EXPECT_FALSE(form->B_Sair->Enabled());
  EXPECT_TRUE(form->b_enviar->Enabled());
  EXPECT_EQ(Chaves(form->Q_Pedido_Romaneio), (std::vector<int>{12, 13, 11}));
}

// List 50 already holds positions 1 to 3, so 31 and 32 get 4 and 5. The count of one list at the
// end shows that no new one was made along the way.
TEST_F(OperacoesTest, AddingToAPickedListFollowsItsHighestPosition) {
  Direito("ALTERAR_PEDIDOS", 1);
  Romaneio(50);
  for (int i = 1; i <= 3; ++i) Pedido(20 + i, {{"SEQUENCIAL_ROMANEIO", "50"}, {"ORDEM_CARREGAMENTO", std::to_string(i)}});
  Pedido(31);
  Pedido(32);
  Abre();
  // With the ALTERAR_PEDIDOS right the form asks first, and answering No leads to the picker. Both
  // answers must be scripted before the add, because the handler runs through them in a single
  // call.
  dialogs.Expect("Deseja gerar um novo romaneio? ", mrNo);
  modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [](TForm& f) {
    auto& picker = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(f);
    EXPECT_EQ(picker.vFiltroDigitacaoPedido, "R");
    picker.NumEdit1->SetValue(50);
    // The picker's own button settles the outcome, so the script returns mrNone and adds no result
    // of its own.
    picker.B_Sair->Click();
    return mrNone;
  });
  Adiciona({31, 32});
  EXPECT_TRUE(form->existe_romaneio);
  EXPECT_EQ(Atual(), 50);
  EXPECT_EQ(Posicoes(50), (std::vector<std::pair<int, int>>{{21, 1}, {22, 2}, {23, 3}, {31, 4}, {32, 5}}));
  EXPECT_EQ(Romaneios(), 1);
}

TEST_F(OperacoesTest, CancellingOrClosingThePickerAddsNothing) {
  Direito("ALTERAR_PEDIDOS", 1);
  Pedido(31);
  Abre();
  // Both passes use the same form, so the second also shows that a cancelled pick leaves nothing
  // behind that would let the next attempt skip the question.
  for (int modo = 0; modo < 2; ++modo) {
    dialogs.Expect("Deseja gerar um novo romaneio? ", mrNo);
    modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [modo](TForm& f) {
      auto& picker = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(f);
      if (modo == 0) picker.SpeedButton3->Click();  // "&Cancel"
      return modo == 0 ? mrNone : mrCancel;        // else the window's close box
    });
    EXPECT_TRUE(Aborta([&] { Adiciona({31}); })) << modo;
    EXPECT_EQ(Romaneios(), 0);
    EXPECT_EQ(Stored(31, "SEQUENCIAL_ROMANEIO"), "");
    EXPECT_FALSE(form->Q_Pedido_Romaneio.Active());
  }
}

// The steps build on each other: the list made for 43 must still be open when 41 is offered to it,
// and must be emptied before 41 can start a list of its own.
TEST_F(OperacoesTest, MarchantOrders) {
  // 41 and 42 are Marchant orders (agent 9 is the customer's own entity).
  Pedido(41, {{"CODIGO_REPRESENTANTE", "9"}});
  Pedido(42, {{"CODIGO_REPRESENTANTE", "9"}});
  Pedido(43);
  Abre();
  ASSERT_TRUE(form->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", Variant(41)));
  EXPECT_EQ(form->Q_Pedidos.FieldByName("QTDE_MARCHANT").AsInteger(), 2);
  EXPECT_EQ(form->Q_Pedidos.FieldByName("DESCRICAO_COMPOSICAO").AsString(), "Repasse");

  // Two alone: refused before any list exists.
  dialogs.Expect(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
  EXPECT_TRUE(Aborta([&] { Adiciona({41, 42}); }));
  EXPECT_EQ(Romaneios(), 0);

  // With another order: the other joins, the Marchant orders are named.
  dialogs.Expect(std::string(kMarchantNaoIncluidos) + "41, 42, não serão incluidos no romaneio!");
  // Order 43 gets position 1 although two selected orders come before it, so the Marchant orders
  // use up no position in the list.
  Adiciona({41, 42, 43});
  const int r = Atual();
  EXPECT_EQ(Posicoes(r), (std::vector<std::pair<int, int>>{{43, 1}}));
  // Offered to the open list, Marchant orders never join it.
  dialogs.Expect(std::string(kMarchantNaoIncluidos) + "41, não serão incluidos no romaneio!");
  // The message is the same kind as before, but here no order is left to add, so the operation
  // aborts instead of going on with the rest.
  EXPECT_TRUE(Aborta([&] { Adiciona({41}); }));
  EXPECT_EQ(Posicoes(r).size(), 1u);

  // One alone makes its own list; that list then takes nobody else.
  form->b_Remove_TodosClick(form->b_Remove_Todos);
  EXPECT_EQ(Romaneios(), 0);
  Adiciona({41});
  EXPECT_EQ(Posicoes(Atual()), (std::vector<std::pair<int, int>>{{41, 1}}));
  EXPECT_EQ(form->Q_Pedido_Romaneio.FieldByName("MARCHANT").AsInteger(), 1);
  dialogs.Expect("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ");
  // The rule works in both directions: an ordinary order cannot join a Marchant list either, and
  // that case has a message of its own.
  EXPECT_TRUE(Aborta([&] { Adiciona({43}); }));
}

TEST_F(OperacoesTest, AnOrderInProductionIsSkippedAndKeepsItsPosition) {
  Pedido(1001);
  // Only 'PR' holds an order back. Order 1003, with 'FI', is loaded without a question.
  Pedido(1002, {{"SITUACAO_PRODUCAO", "'PR'"}});
  Pedido(1003, {{"SITUACAO_PRODUCAO", "'FI'"}});
  Abre();
  dialogs.Expect(
      "Atenção! Pedido 1002 está em produção! É necessário fazer a Liberação para Expedição antes de incluir no "
      "Romaneio.");
  form->b_Adiciona_TodosClick(form->b_Adiciona_Todos);
  const int r = Atual();
  EXPECT_EQ(Chaves(form->Q_Pedido_Romaneio), (std::vector<int>{1001, 1003}));
  EXPECT_EQ(Posicoes(r), (std::vector<std::pair<int, int>>{{1001, 1}, {1003, 2}}));
  EXPECT_EQ(Stored(1002, "SEQUENCIAL_ROMANEIO"), "");
  // The skipped order keeps the 2 it was given but belongs to no list, while 1003 also ends with
  // 2. Positions are therefore unique only among the orders of one list, and a query on them must
  // filter by list.
  EXPECT_EQ(Stored(1002, "ORDEM_CARREGAMENTO"), "2");
}

// The overdue-customer check of the order list, answered here: customer 8
// is declined; the others are stamped with who confirmed and when.
class ListaInadimplente : public TF_DigitacaoPedido {
public:
  using TF_DigitacaoPedido::TF_DigitacaoPedido;
  // Company and customer of each call, in call order, so a test can check both who was asked about
  // and how often.
  std::vector<std::pair<double, double>> perguntas;
  bool validaClienteInadimplenteRomaneio(double empresa, double cliente) override {
    perguntas.emplace_back(empresa, cliente);
    // Returns before the stamp fields are set, so a declined customer leaves them as the previous
    // call left them.
    if (cliente == 8) return false;
    usuarioInclusaoRomaneio = "SUPERVISOR";
    // Adding 0.5 to a date value means half a day, which the test reads back as 12:00.
    dataInclusaoRomaneio = EncodeDate(2026, 3, 16) + 0.5;
    return true;
  }
};

TEST_F(OperacoesTest, TheOverdueCheckDecidesEachOrderAndStampsWhoConfirmed) {
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (8, 61, 'Devedor')");
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (61, 'Devedor')");
  Pedido(1001);
  Pedido(1002, {{"CODIGO_CLIENTE", "8"}});
  auto* l = NewForm<ListaInadimplente>(&Application());
  // The global and the fixture's pointer both move to this list form before Abre, so that the add
  // form puts its question to the override.
  F_DigitacaoPedido = lista = l;
  l->Show();
  l->B_LocalizaClick(l->B_Localiza);
  Abre();
  form->b_Adiciona_TodosClick(form->b_Adiciona_Todos);
  // One question for each order, in list order: customer 7 for 1001, then customer 8 for 1002.
  // Declining the second does not undo the first.
  EXPECT_EQ(l->perguntas, (std::vector<std::pair<double, double>>{{1, 7}, {1, 8}}));
  EXPECT_EQ(Posicoes(Atual()), (std::vector<std::pair<int, int>>{{1001, 1}}));
  EXPECT_EQ(Stored(1002, "SEQUENCIAL_ROMANEIO"), "");
  EXPECT_EQ(Stored(1002, "ORDEM_CARREGAMENTO"), "2");  // given before the check
  EXPECT_EQ(Stored(1001, "USUARIO_INCLUSAO_ROMANEIO"), "SUPERVISOR");
  EXPECT_EQ(Stored(1001, "TO_CHAR(DATA_INCLUSAO_ROMANEIO, 'DD/MM/YYYY HH24:MI')"), "16/03/2026 12:00");
}

TEST_F(OperacoesTest, RemovingRenumbersAndAnInvoicedOrderStopsEverything) {
  for (int i = 1; i <= 4; ++i) Pedido(60 + i);
  Abre();
  form->b_Adiciona_TodosClick(form->b_Adiciona_Todos);
  const int r = Atual();
  ASSERT_EQ(Posicoes(r).size(), 4u);
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 63");
  // The status was changed directly in the table, so the query is reopened to let the form's rows
  // show it.
  form->Q_Pedido_Romaneio.Close();
  form->Q_Pedido_Romaneio.Open();

  InsereClausulaIn(0, Variant(999));  // whatever the host left under key 0
  dialogs.Expect("Operação não Permitida! O Pedido (63), está Faturado!");
  Seleciona(form->DBGrid2, form->Q_Pedido_Romaneio, {61, 63});
  // Removal is all or nothing: 61 could leave, but 63 in the same selection is invoiced, so
  // neither does and all four orders stay.
  EXPECT_TRUE(Aborta([&] { form->b_RemoveClick(form->b_Remove); }));
  EXPECT_EQ(Posicoes(r).size(), 4u);
  // The planted key 0 entry must be gone after a refusal too, not only after a successful removal.
  EXPECT_EQ(ChaveZero(), 0);

  Seleciona(form->DBGrid2, form->Q_Pedido_Romaneio, {62});
  form->b_RemoveClick(form->b_Remove);
  // Taking out 62 closes the gap, so 63 moves from 3 to 2 and 64 from 4 to 3. An invoiced order
  // blocks only its own removal: it can stay in the list and still be renumbered.
  EXPECT_EQ(Posicoes(r), (std::vector<std::pair<int, int>>{{61, 1}, {63, 2}, {64, 3}}));
  // A removed order's position becomes 0, while its list number is cleared to null.
  EXPECT_EQ(Stored(62, "ORDEM_CARREGAMENTO"), "0");
  EXPECT_EQ(Stored(62, "SEQUENCIAL_ROMANEIO"), "");
  EXPECT_EQ(form->Label4->Caption(), "3");
  EXPECT_EQ(ChaveZero(), 0);
  EXPECT_EQ(CandidatosSet(), (std::set<int>{62}));

  dialogs.Expect(
      "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
  form->DBGrid2->ClearSelectedRows();
  // With nothing selected the removal aborts with a hint; it does not fall back on the row under
  // the cursor.
  EXPECT_TRUE(Aborta([&] { form->b_RemoveClick(form->b_Remove); }));
}

TEST_F(OperacoesTest, TheLastOrderOutDeletesOnlyTheUsersOwnList) {
  Pedido(71);
  Abre();
  Adiciona({71});
  const int r = Atual();
  Seleciona(form->DBGrid2, form->Q_Pedido_Romaneio, {71});
  form->b_RemoveClick(form->b_Remove);
  EXPECT_EQ(Romaneio1("SEQUENCIAL_ROMANEIO", r), "<none>");
  EXPECT_FALSE(form->Q_Pedido_Romaneio.Active());
  EXPECT_EQ(form->GroupBox2->Caption(), "Romaneio");
  EXPECT_EQ(form->Label4->Caption(), "0");
  // The emptied form shows a point and no unit, unlike the "30,000 KG" style of a loaded list.
  EXPECT_EQ(form->Label5->Caption(), "0.000");
  EXPECT_TRUE(form->B_Sair->Enabled());
  EXPECT_FALSE(form->b_enviar->Enabled());
  EXPECT_FALSE(form->b_Romaneio->Visible());

  // Another user's list, opened through "Romaneio"... stays when emptied.
  Romaneio(80, "BETO");
  Pedido(72, {{"SEQUENCIAL_ROMANEIO", "80"}, {"ORDEM_CARREGAMENTO", "1"}});
  // The list is opened by hand here, so the form's number and the query's parameters must name the
  // same list, and the parameters must be set before Open.
  form->sequencial_romaneio = "80";
  form->Q_Pedido_Romaneio.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
  form->Q_Pedido_Romaneio.ParamByName("ROMANEIO").SetAsInteger(80);
  form->Q_Pedido_Romaneio.Open();
  form->b_Remove_TodosClick(form->b_Remove_Todos);
  EXPECT_EQ(Romaneio1("SEQUENCIAL_ROMANEIO", 80), "80");
  EXPECT_EQ(Stored(72, "SEQUENCIAL_ROMANEIO"), "");
  EXPECT_FALSE(form->Q_Pedido_Romaneio.Active());
}

// Each move swaps two neighbours. Moving 91 down gives 92, 91, 93; moving the last order, 93, up
// then gives 92, 93, 91. The buttons follow the cursor: no way up from the first row, none down
// from the last.
TEST_F(OperacoesTest, UpAndDownExchangePositions) {
  for (int i = 1; i <= 3; ++i) Pedido(90 + i);
  Abre();
  form->b_Adiciona_TodosClick(form->b_Adiciona_Todos);
  const int r = Atual();
  form->Q_Pedido_Romaneio.First();
  EXPECT_FALSE(form->b_Sobe->Enabled());
  EXPECT_TRUE(form->b_Desce->Enabled());
  form->b_DesceClick(form->b_Desce);
  EXPECT_EQ(Posicoes(r), (std::vector<std::pair<int, int>>{{92, 1}, {91, 2}, {93, 3}}));
  EXPECT_EQ(form->Q_Pedido_Romaneio.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 91);  // the cursor follows
  form->Q_Pedido_Romaneio.Last();
  EXPECT_FALSE(form->b_Desce->Enabled());
  form->b_SobeClick(form->b_Sobe);
  EXPECT_EQ(Posicoes(r), (std::vector<std::pair<int, int>>{{92, 1}, {93, 2}, {91, 3}}));
}

TEST_F(OperacoesTest, AListInPathfindRefusesAUserWithoutTheRight) {
  Direito("ALTERAR_PEDIDOS", 1);
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 3 WHERE CODIGO_EMPRESA = 1");
  Romaneio(50);
  Pedido(21, {{"SEQUENCIAL_ROMANEIO", "50"}, {"ORDEM_CARREGAMENTO", "1"}});
  // The integration row belongs to 21, which is already in list 50. Order 31 has none, so it is
  // the list's existing content that locks it, not the order being added.
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) VALUES (21, 'E')");
  Pedido(31);
  Abre();
  const char* recusa =
      "Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no Pathfind! Verifique!";
  dialogs.Expect("Deseja gerar um novo romaneio? ", mrNo);
  modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [](TForm& f) {
    auto& picker = static_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(f);
    picker.NumEdit1->SetValue(50);
    picker.B_Sair->Click();
    return mrNone;
  });
  dialogs.Expect(recusa);
  EXPECT_TRUE(Aborta([&] { Adiciona({31}); }));
  EXPECT_EQ(Stored(31, "SEQUENCIAL_ROMANEIO"), "");

  // Through "Romaneio": the same refusal; with the right the list opens.
  modals.Expect("F_PesquisaGlobal5", [](TForm&) { return mrOk; });
  dialogs.Expect(recusa);
  EXPECT_TRUE(Aborta([&] { form->b_RomaneioClick(form->b_Romaneio); }));
  // The right is granted while the form is open and counts from the next click, without reopening
  // the form.
  Direito("PERMITE_ALTERAR_ROM_INTEGRADO", 1);
  modals.Expect("F_PesquisaGlobal5", [](TForm&) { return mrOk; });
  form->b_RomaneioClick(form->b_Romaneio);
  EXPECT_EQ(form->GroupBox2->Caption(), " Romaneio Número - 50");
  EXPECT_TRUE(form->b_Adiciona->Enabled());
  EXPECT_FALSE(form->B_Sair->Enabled());
}

// 1001 is the smallest number over the limit. The whole operation is refused; it does not load the
// first thousand and leave one behind.
TEST_F(OperacoesTest, OneOperationTakesAtMostAThousandOrders) {
  for (int i = 1; i <= 1001; ++i) Pedido(5000 + i);
  Abre();
  ASSERT_EQ(form->Q_Pedidos.RecordCount(), 1001);
  dialogs.Expect("Atenção! Uma operação inclui no máximo 1000 pedidos no romaneio, e foram escolhidos 1001. "
                 "Selecione menos pedidos e repita a operação.");
  EXPECT_TRUE(Aborta([&] { form->b_Adiciona_TodosClick(form->b_Adiciona_Todos); }));
  EXPECT_EQ(Romaneios(), 0);
  // Positions are checked as well as list numbers because an order can be given a position before
  // it is accepted, so a late refusal would leave traces there.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL OR "
                  "ORDEM_CARREGAMENTO IS NOT NULL"),
            0);
}

TEST_F(OperacoesTest, ClosingWithAListAsksToSendOrEmptyIt) {
  Pedido(81);
  Pedido(82);
  Abre();
  form->b_Adiciona_TodosClick(form->b_Adiciona_Todos);
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 82");
  form->Q_Pedido_Romaneio.Close();
  form->Q_Pedido_Romaneio.Open();
  // No, with an invoiced order: the removal is refused and the form stays.
  dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", mrNo);
  dialogs.Expect("Operação não Permitida! O Pedido (82), está Faturado!");
  TCloseAction acao = caHide;
  // Answering No runs the removal of the whole list. Its abort leaves FormClose as an exception,
  // so the list is still open afterwards.
  EXPECT_TRUE(Aborta([&] { form->FormClose(form, acao); }));
  EXPECT_TRUE(form->Q_Pedido_Romaneio.Active());
  // Without an invoiced order, No empties the list and the form closes.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 82");
  form->Q_Pedido_Romaneio.Close();
  form->Q_Pedido_Romaneio.Open();
  dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", mrNo);
  form->FormClose(form, acao);
  EXPECT_EQ(Romaneios(), 0);
  EXPECT_EQ(Stored(81, "SEQUENCIAL_ROMANEIO"), "");
  // With no list nothing is asked.
  form->FormClose(form, acao);
}

}  // namespace
}  // namespace orvex::testing_romaneio
