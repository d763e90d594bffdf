// The order detail form: opening from the list, the modes of an order,
// saving the header and its observations in one transaction, the delivery
// limit, the status and its colour, the purchase-order check and the parts
// of the show that follow the parameters.
#include <algorithm>

#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using namespace pedidos;

// Seeds what a normal edit needs, so that a test only adds the obstacle it is about, and drives
// the detail form through the list's own buttons.
struct DetalheTest : PedidosDb {
  // Null until Abre runs. Altera opens the list on demand, but Pesquisa and Cab use the pointer
  // directly and need it open already.
  TF_DigitacaoPedido* lista = nullptr;
  void SetUp() override {
    // The base set-up comes first, since the statements below change and extend the rows it
    // provides.
    PedidosDb::SetUp();
    // Customer 7 may be charged by species 1 only. The species tests build on this by adding a
    // second one or by giving the order another.
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)");
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1");
    // The order's category is the agent's and the agent serves the user's
    // region: the header's exits accept them.
    Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
         "VALUES (1, 5)");
    Exec("INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (5, 1)");
    Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')");
  }
  void Abre() {
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
  }
  // Searches the order by its number, so that the list holds it.
  void Pesquisa(int numero) {
    // The search is for equality on the order number, so the list ends up with that single order
    // or with none.
    lista->ComboCampo->SetItemIndex(cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(opIgual);
    lista->Word_Search->SetText(std::to_string(numero));
    lista->B_LocalizaClick(lista->B_Localiza);
  }
  // Opens order `numero` in the detail form; `passo` runs while it is shown.
  void Altera(int numero, std::function<int(TF_DigitacaoPedidoDetalhe&)> passo) {
    if (!lista) Abre();
    Pesquisa(numero);
    // A fatal check leaves only this helper, not the calling test. It keeps the button from
    // opening some other order.
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    // The step must be registered before the click, because the click shows the form modally and
    // returns only once it has closed. The step's result is the modal result: mrCancel leaves the
    // form, while mrNone is for steps whose own click on save has already closed it.
    modals.Expect("F_DigitacaoPedidoDetalhe",
                  [passo](TForm& f) { return passo(static_cast<TF_DigitacaoPedidoDetalhe&>(f)); });
    lista->B_AlteraClick(lista->B_Altera);
  }
  // The header row is the list's own data set, so what a step writes here is what the detail form
  // edits and saves.
  db::Query& Cab() { return lista->MainTable; }
};

TEST_F(DetalheTest, NewOrderIsInsertedShownAndTheListStandsOnItAfterwards) {
  AddPedido(1, 100);
  Abre();
  // The company's own order sequence gives the key and the number.
  Exec("CREATE SEQUENCE ORVEX_VEN.SQ_PEDIDO_MODELO START WITH 2");
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET SQ_PEDIDO = 'ORVEX_VEN.SQ_PEDIDO_MODELO' WHERE CODIGO_EMPRESA = 1");
  Pesquisa(2);  // the list is searched again for this number afterwards
  // Kept outside the step and checked after the click, so a form that never opened fails the test
  // instead of skipping its checks in silence.
  bool inserindo = false;
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    inserindo = Cab().State() == db::dsInsert;
    EXPECT_TRUE(lista->novo);
    EXPECT_FALSE(d.TabSheet1->TabVisible());  // no discounts page on a new order
    EXPECT_TRUE(d.DBEdit4->Enabled());
    // The fields are set on the data set and not typed into the edits, so the keys and the codes
    // that go with them are both given: customer 7 with 600, agent 5 with 500, table 1 with T1.
    for (auto [campo, valor] : std::initializer_list<std::pair<const char*, Variant>>{
             {"CODIGO_CLIENTE", Variant(7)}, {"CODIGO_REPRESENTANTE", Variant(5)},
             {"SEQUENCIAL_TABELA_PRECO", Variant(1)}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", Variant(1)},
             {"SEQUENCIAL_CATEGORIA_PEDIDO", Variant(1)}, {"ID_ESPECIE_COBRANCA", Variant(1)},
             {"SITUACAO", Variant("E")}, {"PEDIDO_CLIENTE", Variant("OC-77")},
             {"CODIGO_ENTIDADE_CLIENTE", Variant("600")}, {"CODIGO_ENTIDADE_REPRESENTANTE", Variant("500")},
             {"NUMERO_TABELA", Variant("T1")}, {"CODIGO_CONDICAO_PAGAMENTO", Variant("28")}})
      Cab().FieldByName(campo).SetValue(valor);
    lista->Q_Observacoes.FieldByName("OBSERVACAO_PEDIDO").SetAsString("Entregar pela manhã");
    // The answer is queued before the click, since the question comes up while the save is
    // running.
    dialogs.Expect("Fechar o pedido?", mrNo);
    UserClick(d.B_Grava);
    return mrNone;
  });
  lista->B_NovoClick(lista->B_Novo);
  EXPECT_TRUE(inserindo);
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);  // released
  EXPECT_EQ(Stored(2, "NUMERO_PEDIDO"), "2");
  EXPECT_EQ(Stored(2, "PEDIDO_CLIENTE"), "OC-77");
  EXPECT_EQ(Stored(2, "CODIGO_CLIENTE"), "7");
  EXPECT_EQ(Stored(2, "OBSERVACAO_PEDIDO"), "Entregar pela manhã");
  // The second argument is an SQL expression and not just a column name, so NULL and 0 both read
  // as open here.
  EXPECT_EQ(Stored(2, "NVL(FECHADO, 0)"), "0");  // "No" leaves it open
  EXPECT_EQ(lista->MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 2);
}

TEST_F(DetalheTest, AlteringSavesTheModifyStatementAndTheObservationsInOneTransaction) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The header and the observations are both in edit mode by the time the form is shown, so the
    // step can write to either at once.
    EXPECT_EQ(Cab().State(), db::dsEdit);
    EXPECT_TRUE(lista->altera);
    EXPECT_FALSE(d.DBEdit4->Enabled());  // an existing order keeps its customer
    EXPECT_EQ(lista->Q_Observacoes.State(), db::dsEdit);
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-9");
    Cab().FieldByName("VALOR_FRETE").SetValue(Variant(12.5));
    lista->Q_Observacoes.FieldByName("OBSERVACAO").SetAsString("Doca 3");
    lista->Q_Observacoes.FieldByName("OBSERVACAO_CORPO_NOTA").SetAsString("Corpo");
    dialogs.Expect("Fechar o pedido?", mrNo);
    UserClick(d.B_Grava);
    return mrNone;
  });
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-9");
  // The value is read back as text with a decimal comma.
  EXPECT_EQ(Stored(1, "VALOR_FRETE"), "12,5");
  EXPECT_EQ(Stored(1, "OBSERVACAO"), "Doca 3");
  EXPECT_EQ(Stored(1, "OBSERVACAO_CORPO_NOTA"), "Corpo");
  EXPECT_EQ(Stored(1, "NUMERO_PEDIDO"), "100");
  // Header and observations are saved together, and the transaction must be finished by the time
  // the form has closed.
  EXPECT_FALSE(database->InTransaction());
}

TEST_F(DetalheTest, AlteringAnExpeditedOrderNeedsTheRight) {
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (51, 0)");
  AddPedido(1, 100, {{"SEQUENCIAL_ROMANEIO", "51"}});
  Exec("UPDATE ORVEX_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0");
  Abre();
  Pesquisa(100);
  // Confirms the starting point: the refusal below has to be about an expedited order, not one in
  // some other condition.
  ASSERT_EQ(lista->MainTable.FieldByName("CONDICAO_PEDIDO").AsString(), "EXPEDIDO");
  dialogs.Expect("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do "
                 "funcionário!");
  lista->B_AlteraClick(lista->B_Altera);  // no modal form is expected
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  // The popup item goes through the button, which the re-run enabled again.
  Exec("UPDATE ORVEX_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1");
  modals.Expect("F_DigitacaoPedidoDetalhe", [](TForm&) { return mrCancel; });
  lista->Altera1Click(lista->Altera1);
}

TEST_F(DetalheTest, DeliveryDateWithinTheCalendarOrBusinessDayLimit) {
  // Monday 16/03/2026 plus 5 days: calendar up to Saturday 21/03; business
  // days skip the weekend and end on Monday 23/03.
  struct Caso {
    // "C" counts calendar days and "U" business days. Each limit is tried on its last accepted day
    // and on the day after: the 21st and 22nd, then the 23rd and 24th. A date before the emission
    // is refused with the same message as one that is too late.
    const char* tipo;
    TDateTime entrega;
    bool aceita;
  } casos[] = {
      {"C", EncodeDate(2026, 3, 21), true},  {"C", EncodeDate(2026, 3, 22), false},
      {"U", EncodeDate(2026, 3, 23), true},  {"U", EncodeDate(2026, 3, 24), false},
      {"C", EncodeDate(2026, 3, 15), false},  // before the emission
  };
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Abre();
  for (const Caso& c : casos) {
    SCOPED_TRACE(FormatDateTime("dd/mm/yyyy", c.entrega) + " " + c.tipo);
    Exec(std::string("UPDATE ORVEX_VEN.PARAMETROS SET DIAS_MAXIMO_ENTREGA = 5, TIPO_DIAS_MAXIMO_ENTREGA = '") +
         c.tipo + "'");
    // Clears what an accepted case stored, so that a refused one cannot pass or fail on its
    // predecessor's date or observation.
    Exec("UPDATE ORVEX_VEN.PEDIDO SET DATA_ENTREGA = NULL, OBSERVACAO = NULL");
    // Closed so that its next opening reads the limit and day type just written.
    lista->Q_Parametros.Close();
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // The delivery date can only be edited once this box is ticked.
      d.CheckBox1->SetChecked(true);
      EXPECT_TRUE(d.AdrockDBDateTimeEdit1->Enabled());
      Cab().FieldByName("DATA_ENTREGA").SetAsDateTime(c.entrega);
      lista->Q_Observacoes.FieldByName("OBSERVACAO").SetAsString("Doca 1");
      // The question about closing is expected even in the refused cases, with the limit's message
      // after it. The wording gains "úteis" for business days only.
      dialogs.Expect("Fechar o pedido?", mrNo);
      if (!c.aceita)
        dialogs.Expect(std::string("Data de Entrega ultrapassou o limite permitido de 5 dias") +
                       (*c.tipo == 'U' ? " úteis" : "") +
                       "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!");
      UserClick(d.B_Grava);
      // An accepted save has closed the form already. The checks that follow concern a form that
      // is still open after the refusal.
      if (c.aceita) return mrNone;
      EXPECT_EQ(Cab().State(), db::dsEdit);  // stays in edit, the form open
      EXPECT_FALSE(database->InTransaction());
      // Cancelling ends the edit only. The close then asks about the cached change, and "No" drops
      // it.
      Cab().Cancel();
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);  // the refused change stays cached
      return mrCancel;
    });
    // A refused date leaves the column NULL, which reads back as an empty text.
    EXPECT_EQ(Stored(1, "TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')"),
              c.aceita ? FormatDateTime("dd/mm/yyyy", c.entrega) : "");
    EXPECT_EQ(Stored(1, "OBSERVACAO"), c.aceita ? "Doca 1" : "");  // rolled back with the header
  }
}

TEST_F(DetalheTest, TheOrdersStateDecidesWhatCanStillChange) {
  // The link is by the order's key, so this makes the second order below, number 101, the one that
  // came from a transfer.
  Exec("INSERT INTO ORVEX_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 2)");
  // The first argument is the key and the second the number. Altera searches by number, while the
  // stored values are read by key.
  AddPedido(1, 100);  // closed
  AddPedido(2, 101, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});  // from a transfer order
  AddPedido(3, 102, {{"FECHADO", "0"}});  // invoiced, its NF-e denied
  Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA) VALUES (30, 3, 1)");
  Exec("INSERT INTO ORVEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, SITUACAO) VALUES (1, 30, 'D')");
  AddPedido(4, 103, {{"FECHADO", "0"}, {"SITUACAO", "'C'"}});  // cancelled
  AddPedido(5, 104, {{"FECHADO", "0"}, {"SITUACAO", "'C'"}, {"DISTRIBUICAO_REDE", "1"}});  // cancelled parent

  // A closed order offers reopening in place of closing. Its items stay visible in an enabled
  // grid, but none can be added.
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
    EXPECT_TRUE(d.DBEdit3->ReadOnly());
    EXPECT_FALSE(d.B_Adiciona->Enabled());
    EXPECT_TRUE(d.grdItens->Enabled());
    EXPECT_FALSE(d.exibeMensagem);
    EXPECT_FALSE(d.alterarPedido());
    return mrCancel;  // no question on close
  });
  // Queued before the order is opened, because the notice appears on opening and not in answer to
  // a click.
  dialogs.Expect("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
                 "visualizar os dados");
  Altera(101, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.v_gerado_automatico_ordem_transferencia);
    EXPECT_TRUE(d.B_Sair->Enabled());
    EXPECT_TRUE(d.DBEdit12->ReadOnly());
    EXPECT_FALSE(d.B_Adiciona->Enabled());
    return mrCancel;
  });
  // With its invoice denied, an invoiced order still accepts a new observation and can be saved,
  // though it can no longer be closed or reopened.
  Altera(102, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(Cab().FieldByName("CONDICAO_PEDIDO").AsString(), "FATURADO");
    EXPECT_FALSE(d.B_FecharPedido->Enabled());
    EXPECT_TRUE(d.DBMemo5->Enabled());
    EXPECT_FALSE(d.DBMemo5->ReadOnly());
    EXPECT_TRUE(d.B_Grava->Enabled());
    lista->Q_Observacoes.FieldByName("OBSERVACAO_PEDIDO").SetAsString("Refaturar");
    dialogs.Expect("Fechar o pedido?", mrNo);
    UserClick(d.B_Grava);
    return mrNone;
  });
  EXPECT_EQ(Stored(3, "OBSERVACAO_PEDIDO"), "Refaturar");
  // A cancelled order locks the close button. The next order differs only in its distribution
  // flag, and that alone keeps the button available.
  Altera(103, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_FALSE(d.B_FecharPedido->Enabled());
    return mrCancel;
  });
  Altera(104, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.B_FecharPedido->Enabled());  // a distribution parent can be reopened
    return mrCancel;
  });
}

TEST_F(DetalheTest, StatusOfTheOrderAndItsColour) {
  // The closed flag is looked at before the situation: the last row has situation F but is open,
  // so it reads "Incompleto" and "ABERTO". Closing is not enough by itself, since a closed order
  // without items is also incomplete. With situation A, expedited items turn "Aprovado" into "Em
  // Expedição". A special discount of 100 percent does not change "Faturado".
  struct Caso {
    std::map<std::string, std::string> cols;
    int itens;  // of 100 each, expedited when negative
    const char* situacao;
    const char* condicao;
  } casos[] = {
      {{{"FECHADO", "1"}, {"SITUACAO", "'E'"}}, 2, "Pendente", "ABERTO"},
      {{{"FECHADO", "0"}, {"SITUACAO", "'E'"}}, 2, "Incompleto", "ABERTO"},
      {{{"FECHADO", "1"}, {"SITUACAO", "'E'"}}, 0, "Incompleto", "ABERTO"},
      {{{"FECHADO", "1"}, {"SITUACAO", "'A'"}}, -2, "Em Expedição", "ABERTO"},
      {{{"FECHADO", "1"}, {"SITUACAO", "'A'"}}, 2, "Aprovado", "ABERTO"},
      {{{"FECHADO", "1"}, {"SITUACAO", "'F'"}, {"DESCONTO_ESPECIAL", "100"}}, 2, "Faturado", "FATURADO"},
      {{{"FECHADO", "1"}, {"SITUACAO", "'C'"}}, 2, "Cancelado", "CANCELADO"},
      {{{"FECHADO", "0"}, {"SITUACAO", "'F'"}}, 2, "Incompleto", "ABERTO"},  // not the list's "Faturado"
  };
  int seq = 0;
  for (const Caso& c : casos) {
    ++seq;
    AddPedido(seq, 100 + seq, c.cols);
    // Item keys are the order's key times ten plus the position, for example 30 and 31 for order
    // 3, so they never collide with at most two items each. The sign only says whether the items
    // are expedited; the count is its absolute value.
    for (int i = 0; i < std::abs(c.itens); ++i) AddItem(seq * 10 + i, seq, 10, 10, c.itens < 0 ? 1 : 0, 10);
    db::Query q("Data_Base");
    // The statement comes as a list of lines, added in order to form one text.
    for (const auto& l : SqlBuscaSituacao()) q.SQL().Add(l);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(seq));
    q.Open();
    EXPECT_EQ(q.FieldByName("SITUACAO_PED").AsString(), c.situacao) << seq;
    EXPECT_EQ(q.FieldByName("CONDICAO_PEDIDO").AsString(), c.condicao) << seq;
  }
  // Blue is the high byte, so 0xFF901E means red 1E, green 90 and blue FF. The second argument is
  // the colour returned when the status has none of its own, as the empty text shows.
  EXPECT_EQ(CorSituacaoPedido("Pendente", clBlack), 0xFF901E);
  EXPECT_EQ(CorSituacaoPedido("Em Expedição", clBlack), 0x71B33C);
  EXPECT_EQ(CorSituacaoPedido("Reprovado", clBlack), 0x286FFF);
  EXPECT_EQ(CorSituacaoPedido("", clBlack), clBlack);

  // The same order closed, then reopened.
  Altera(101, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.txtSituacaoPedido->Color(), 0xFF901E);
    // The flag is changed behind the form's back, so the status and its colour must both come from
    // what atualizaSituacao reads again. The first row of the table above is the order used here.
    Exec("UPDATE ORVEX_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 1");
    d.atualizaSituacao();
    EXPECT_EQ(Cab().FieldByName("SITUACAO_PED").AsString(), "Incompleto");
    EXPECT_EQ(d.txtSituacaoPedido->Color(), clRed);
    return mrCancel;
  });
}

TEST_F(DetalheTest, SavingAsksToCloseTheOrderOnlyWithoutALoadList) {
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (51, 0)");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"SEQUENCIAL_ROMANEIO", "51"}});
  AddItem(11, 1, 10, 10);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("X");
    // No answer is queued for the closing question, and the stored flag afterwards shows that the
    // order was closed without it.
    UserClick(d.B_Grava);  // no question: on a load list it closes on its own
    return mrNone;
  });
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "X");
  EXPECT_EQ(Stored(1, "FECHADO"), "1");
}

TEST_F(DetalheTest, APurchaseOrderNumberIsRequiredWhenTheCustomerAsksForIt) {
  // "S/N" is a filled field, but it counts as having no purchase order number, just like the blank
  // tried further down.
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"PEDIDO_CLIENTE", "'S/N'"}});
  AddItem(11, 1, 10, 10);
  const std::string msg = "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!";
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    d.vExigeInfPedidoCompraXML = 1;  // set by the customer exit
    dialogs.Expect(msg);
    UserClick(d.B_Grava);
    // A refused save has to reset its own flags: the form may not close, and it is no longer
    // marked as saving, so a later attempt can go ahead.
    EXPECT_FALSE(d.permiteFechar);
    EXPECT_FALSE(d.GravandoPedido);
    // Saving, starting a new order and closing the form all pass the same check, so the message is
    // queued again before each one.
    dialogs.Expect(msg);
    UserClick(d.B_Novo);
    dialogs.Expect(msg);
    EXPECT_FALSE(d.CloseQuery());
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("");
    dialogs.Expect(msg);
    EXPECT_FALSE(d.CloseQuery());
    // A real number clears the check, and the save goes on to its usual question.
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-1");
    dialogs.Expect("Fechar o pedido?", mrNo);
    UserClick(d.B_Grava);
    return mrNone;
  });
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-1");
}

TEST_F(DetalheTest, CreditButtonAndObservationBoxesFollowTheParameters) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  // Visibility follows the company's parameter, and enabling follows the user's right,
  // independently: the first row has the right but no button to see. The width is 800 divided by
  // the number of boxes shown: four give 200, two give 400, and three give 266 with the remainder
  // dropped.
  struct Caso {
    int ativar, solicitar, corpo, faturamento;
    bool visivel, habilitado;
    int largura;
  } casos[] = {
      {0, 1, 1, 1, false, true, 200},
      {1, 0, 0, 0, true, false, 400},
      {1, 1, 1, 0, true, true, 266},
  };
  // The row exists from the start so that each case only has to update it.
  Exec("INSERT INTO ORVEX_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) "
       "VALUES (1, 'ANA', 0)");
  Abre();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.largura);
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = " + std::to_string(c.ativar) +
         ", PED_EXIBIR_OBS_CORPO = " + std::to_string(c.corpo) +
         ", PED_EXIBIR_OBS_FATURAMENTO = " + std::to_string(c.faturamento));
    Exec("UPDATE ORVEX_VEN.PERMISSAO_ANALISE_CREDITO SET SOLICITAR_CREDITO = " + std::to_string(c.solicitar));
    // The list stays open across the cases, so its parameter query is reopened to pick up the new
    // values.
    lista->Q_Parametros.Close();
    lista->Q_Parametros.Open();
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_EQ(d.B_SolicitaCredito->Visible(), c.visivel);
      EXPECT_EQ(d.B_SolicitaCredito->Enabled(), c.habilitado);
      EXPECT_EQ(d.B_SolicitaCredito->Hint(), c.habilitado ? "Criar Solicitação de Crédito"
                                                          : "Você não possui permissão para Solicitar Crédito!");
      // The row keeps its height while the refresh panel beside the button is shown.
      EXPECT_EQ(d.pnlVencimentos->Height(), c.visivel || d.pnlAtualizaLimiteCredito->Visible()
                                                ? 35
                                                : 35 - d.B_SolicitaCredito->Height());
      EXPECT_EQ(d.gbObsCorpoNota->Visible(), c.corpo == 1);
      EXPECT_EQ(d.gbObsFaturamento->Visible(), c.faturamento == 1);
      // The shown boxes share the panel's width (the figures above for 800).
      const int caixas = 2 + c.corpo + c.faturamento;
      EXPECT_EQ(c.largura, 800 / caixas);
      // The width is checked on all four boxes, the hidden ones included.
      for (TGroupBox* g : {d.gbObsPedido, d.gbObsCorpoNota, d.gbObsExpedicao, d.gbObsFaturamento})
        EXPECT_EQ(g->Width(), d.pnObervacao->Width() / caixas);
      return mrCancel;
    });
  }
}

// With several tables per order the item grid shows the table columns and
// leaves auto-width off; otherwise it hides them and sizes the columns itself.
TEST_F(DetalheTest, TheItemGridsTableColumnsAndAutoWidthFollowTheMultiTableSetting) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Abre();
  // The same list stays open for both values, so the setting must be applied each time the detail
  // form opens.
  for (int multi : {1, 0}) {
    SCOPED_TRACE(multi);
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET MULTI_TABELA_APP_PEDIDO = " + std::to_string(multi));
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      for (const char* f : {"NUMERO_TABELA", "DESCRICAO_TABELA"}) {
        TcxGridColumn* col = d.viewItens->ColumnByFieldName(f);
        // A missing column fails the check instead of being dereferenced.
        EXPECT_TRUE(col && col->Visible == (multi == 1)) << f;
      }
      EXPECT_EQ(d.viewItens->OptionsViewColumnAutoWidth, multi == 0);
      return mrCancel;
    });
  }
}

TEST_F(DetalheTest, TheHeadersCustomerCodeAndNotTheEntityCodeIsRead) {
  // Customer 600 is another party whose code equals customer 7's entity code.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF) VALUES (600, 61, 'Outro', 'EX')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (2, 'Depósito')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (600, 2)");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The edit shows the entity code 600, while the order itself belongs to customer 7. Looking
    // the customer up by the shown code would find the other party, with state EX instead of MT
    // and species 2 instead of 1.
    EXPECT_EQ(d.DBEdit4->Text(), "600");
    EXPECT_EQ(d.vUf_Cliente, "MT");
    EXPECT_FALSE(d.Tab_Exp->TabVisible());
    d.FormActivate(&d);  // species 1 is customer 7's: no refusal
    return mrCancel;
  });
  // A species the customer does not have is refused at activation.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2");
  dialogs.Expect("Essa Espécie Cobrança não é autorizada para este Cliente!");  // on activation
  // Searching again brings the changed species into the list before the order is opened.
  Pesquisa(100);
  // The refusal passes through the click as EAbort, so the button is called directly here with no
  // step queued, and the form must still be released.
  EXPECT_THROW(lista->B_AlteraClick(lista->B_Altera), EAbort);
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
}

TEST_F(DetalheTest, AnOpenedOrderShowsItsRegistrationStateInTheSefazBox) {
  // The state is stored on the order, and the box must already show its text on opening, with no
  // new query made by the user.
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"SITUACAO_SINTEGRA", "'B'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption(), "NÃO HABILITADO - VENDA BLOQUEADA!");
    return mrCancel;
  });
}

// The list's display formats reach the detail's edits.
TEST_F(DetalheTest, DiscountsAndFreightShowTheListsFormats) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"VALOR_FRETE", "12.5"}, {"COBRAR_FRETE_VENDA", "1"},
                     {"DESCONTO_PROMOCIONAL", "1.5"}, {"DESCONTO_ESPECIAL", "2"}, {"DESCONTO_DUPLICATA", "0.25"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The four texts are collected and compared together, so a failure shows them all at once. The
    // promotional discount has six decimals, the others two.
    std::vector<std::string> textos;
    for (const char* n : {"dbValorFrete", "DBEdit2", "DBEdit7", "DBEdit8"})
      textos.push_back(static_cast<TDBEdit*>(d.FindComponent(n))->Text());
    EXPECT_EQ(textos, (std::vector<std::string>{"12,50", "1,500000", "2,00", "0,25"}));
    return mrCancel;
  });
}

// The commission page shows the order's postings under the titles of their
// columns.
TEST_F(DetalheTest, TheCommissionPageTitlesItsColumns) {
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, NOME, OPERACAO) VALUES (1, 'Venda', 'C')");
  // The figures agree with each other: 2.5 percent of 1000 is 25.
  Exec("INSERT INTO ORVEX_FIN.CONTA_CORRENTE_AGENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_ESPECIE_COMISSAO, "
       "SEQUENCIAL_PEDIDO, VALOR_BASE, ALIQUOTA_COMISSAO, VALOR) VALUES (1, 1, 1, 1000, 2.5, 25)");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(1, 1, 10, 2.5);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    d.PageControl1->SetActivePage(d.tabComissao);
    // The change handler is called directly, so the page's loading runs whether or not setting the
    // active page raises the event.
    d.PageControl1Change(d.PageControl1);
    EXPECT_NE(d.grdComissao->DataSet(), nullptr);
    // An early return protects the lines below from a null data set. A fatal check cannot be used
    // in a step that returns a value.
    if (!d.grdComissao->DataSet()) return mrCancel;
    EXPECT_EQ(d.grdComissao->DataSet()->RecordCount(), 1);
    std::vector<std::string> titulos;
    for (int i = 0; i < d.grdComissao->FieldCount(); ++i) {
      db::Field* f = d.grdComissao->Fields(i);
      // Mirrors what a reader of the grid sees: the label if there is one, otherwise the raw field
      // name. A column left without a label therefore shows up under its database name, which the
      // second loop rejects.
      titulos.push_back(!f ? std::string() : f->DisplayLabel.empty() ? f->FieldName() : f->DisplayLabel);
    }
    for (const char* t : {"Valor Base", "Aliquota (%)"})
      EXPECT_NE(std::find(titulos.begin(), titulos.end(), t), titulos.end()) << t;
    for (const char* t : {"VALOR_BASE", "ALIQUOTA_COMISSAO"})
      EXPECT_EQ(std::find(titulos.begin(), titulos.end(), t), titulos.end()) << t;
    return mrCancel;
  });
}

// A new header row opens the detail's agent edit.
TEST_F(DetalheTest, ANewHeaderRowOpensTheAgentEdit) {
  Abre();
  // No order has this number, so the list is open but empty and the insert below starts from no
  // current row.
  Pesquisa(0);
  auto* d = new TF_DigitacaoPedidoDetalhe(lista);
  // The form is built without going through the list's button, so the global pointer is set and
  // AfterConstruction is called by hand.
  F_DigitacaoPedidoDetalhe = d;
  d->AfterConstruction();
  // Disabled first, so that only the insert can account for the edit being enabled afterwards.
  d->DBEdit1->SetEnabled(false);
  Cab().Insert();
  EXPECT_TRUE(d->DBEdit1->Enabled());
  // Drops the unsaved row so that no insert is left pending when the forms go away.
  Cab().Cancel();
}

TEST_F(DetalheTest, ACustomerWithOneAllowedSpeciesKeepsTheSpeciesEditLocked) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The field holds how many species the customer may use, not which one. With a single choice
    // there is nothing to edit.
    EXPECT_EQ(d.especie_pagamento_cliente, 1);
    EXPECT_FALSE(d.DBEdit11->Enabled());
    return mrCancel;
  });
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (2, 'Depósito')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 2)");
  // The same order is opened again, and the second species has to be counted on this opening for
  // the edit to unlock.
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.especie_pagamento_cliente, 2);
    EXPECT_TRUE(d.DBEdit11->Enabled());
    return mrCancel;
  });
}

}  // namespace
}  // namespace orvex::testing_pedidos
