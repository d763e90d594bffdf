// The order header's customer, agent and team, payment terms, freight and
// minimum value: the exits' checks and defaults on a new or open order, the
// lookups' rows, and the customer's codes kept apart from its entity code.
#include <algorithm>

#include "forms/pesquisaglobal.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

// Novo and Altera put the detail form in front of a test: they register a reply for its dialog and
// then click the list's button, and the test's own steps run inside that click while the form is
// open. Afterwards the header's pending changes are cancelled, so what a test wants to find in the
// database must have been saved by the form itself.
struct ClienteTest : PedidosDb {
  TF_DigitacaoPedido* lista = nullptr;
  void SetUp() override {
    PedidosDb::SetUp();
    // The shared fixture already links customer 7, agent 5, region 1, the
    // postal code (city 10) and condition 1.
    for (const char* sql : {
             "INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')",
         })
      Exec(sql);
    // The lookups work through this global search form, which Oferta and Escolhe also read, so it
    // has to exist before a lookup button is clicked.
    Application().CreateForm(F_PesquisaGlobal5);
    // A new header with every mark set opens the first item on its own;
    // these cases are about the header, so the item dialog is left at once.
    modals.Answer("F_DigitacaoPedidoDetalheProduto", [](TForm&) {
      // The item's own pending record is cancelled before the dialog returns, so the header is not
      // left with a half-entered item.
      F_DigitacaoPedidoDetalhe->Q_Item_Pedido.Cancel();
      return mrCancel;
    });
  }
  void TearDown() override {
    // The search form is released before the base teardown, while what the base set up is still
    // there.
    FreeAndNil(F_PesquisaGlobal5);
    PedidosDb::TearDown();
  }
  db::Query& Cab() { return lista->MainTable; }
  // Gives the field as text. Where a null must be told from an empty text or a 0, the tests ask
  // IsNull on the field itself.
  std::string Col(const std::string& campo) { return Cab().FieldByName(campo).AsString(); }
  // The list is created once for each test and kept by later calls of Novo and Altera. What it
  // loaded when it opened therefore stays loaded until something reopens it, as the permission
  // test does.
  void Abre() {
    if (lista) return;
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
  }
  // A new order of `empresa` (1: region mode, 2: sales-team mode); the
  // user ANA is agent 500, whom the form puts in the header.
  void Novo(int empresa, std::function<void(TF_DigitacaoPedidoDetalhe&)> passo) {
    Abre();
    // A new header takes the list's company (and its key from the sequence).
    if (lista->ComboEmpresa->KeyValue().AsInteger() != empresa) {
      // Setting the value in code does not stand for a user's choice, so the combo's close-up
      // handler is called by hand after it. The order matters: the handler must find the new
      // company.
      lista->ComboEmpresa->SetKeyValue(Variant(empresa));
      lista->ComboEmpresaCloseUp(lista->ComboEmpresa);
    }
    // The handler gives the header fixed values that the tests can count on. It stays on the table
    // after Novo returns, so empresa is captured by value, and the next Novo replaces the handler
    // with one for its own company.
    lista->MainTable.OnNewRecord = [this, empresa](db::Dataset& d) {
      d.FieldByName("SEQUENCIAL_PEDIDO").SetValue(Variant(2));
      d.FieldByName("NUMERO_PEDIDO").SetValue(Variant(200));
      d.FieldByName("CODIGO_EMPRESA").SetValue(Variant(empresa));
      d.FieldByName("DATA_EMISSAO").SetValue(Variant::FromDate(hoje));
      d.FieldByName("USUARIO_DIGITACAO").SetValue(Variant("ANA"));
    };
    // The reply is registered before the click because the click does not return until the dialog
    // closes. For the same reason passo can be captured by reference: it is used while Novo is
    // still running. The header is cancelled before the form closes, so no edit stays pending for
    // the next step.
    modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
      passo(static_cast<TF_DigitacaoPedidoDetalhe&>(f));
      Cab().Cancel();
      return mrCancel;
    });
    lista->B_NovoClick(lista->B_Novo);
  }
  // Order 1 (number 100), open, in edit in the detail form.
  void Altera(std::function<void(TF_DigitacaoPedidoDetalhe&)> passo) {
    Abre();
    // Order 1 is reached as a user would reach it, by searching for its number, so the caller must
    // have added an order numbered 100 first.
    lista->ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(pedidos::opIgual);
    lista->Word_Search->SetText("100");
    lista->B_LocalizaClick(lista->B_Localiza);
    // Exactly one row is needed, or the edit button could open another order. A failed assertion
    // leaves this helper but not the test that called it.
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
      passo(static_cast<TF_DigitacaoPedidoDetalhe&>(f));
      Cab().Cancel();
      return mrCancel;
    });
    lista->B_AlteraClick(lista->B_Altera);
  }
  // Types the agent and the customer and leaves each field.
  void Partes(TF_DigitacaoPedidoDetalhe& d, const char* agente, const char* cliente) {
    // The agent goes first because the customer's exit checks the link against the agent in the
    // header. The codes are written to the dataset, not to the edits, and the exits are then
    // called by hand. If the agent's exit raises EAbort, the customer is not typed at all.
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString(agente);
    d.DBEdit1Exit(d.DBEdit1);
    d.DBEdit4Enter(d.DBEdit4);
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString(cliente);
    d.DBEdit4Exit(d.DBEdit4);
  }
  // The rows the search dialog offers, column `coluna` of each; the dialog
  // is cancelled.
  void Oferta(std::vector<std::string>& linhas, int coluna = 0) {
    // This only registers the reply, so it must come before the lookup's click. The list is filled
    // during the click through the reference, so the caller's vector has to live until then. Rows
    // are added to what the vector already holds.
    modals.Expect("F_PesquisaGlobal5", [&linhas, coluna](TForm&) {
      db::Query& q = F_PesquisaGlobal5->Query;
      for (q.First(); !q.Eof(); q.Next()) linhas.push_back(q.Fields(coluna).AsString());
      return mrCancel;
    });
  }
  // The dialog picks the row whose first column is `valor`.
  void Escolhe(const std::string& valor) {
    modals.Expect("F_PesquisaGlobal5", [valor](TForm&) {
      // The loop stops on the matching row and returns mrOk with the query still there, which is
      // how the choice is handed to the form. The value is captured by copy because the reply runs
      // after Escolhe has returned.
      db::Query& q = F_PesquisaGlobal5->Query;
      for (q.First(); !q.Eof(); q.Next())
        if (q.Fields(0).AsString() == valor) return mrOk;
      // A value that is not offered fails the test but still cancels the dialog, so the form can
      // go on and the test can end.
      ADD_FAILURE() << valor << " not offered";
      return mrCancel;
    });
  }
  // Reads the numbers the form stored under key 2 of the clause table, sorted so that a comparison
  // does not depend on the order in which they were written.
  std::vector<std::string> Clausula2() {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO");
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next()) out.push_back(q.Fields(0).AsString());
    return out;
  }
};

// ------------------------------------------------------------ the customer

TEST_F(ClienteTest, CustomerExitFillsThePartiesAndTheDefaultsOfANewOrder) {
  // The category is linked with its default flag at 0. It is still chosen, because the agent has
  // no other.
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, "
       "\"DEFAULT\") VALUES (1, 5, 0)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(Col("CODIGO_ENTIDADE_REPRESENTANTE"), "500");
    Partes(d, "500", "600");
    EXPECT_TRUE(d.Agente_OK);
    // Three numbers name one customer here: 600 is the entity code the user types, 60 the entity's
    // key and 7 the customer's code. The exit must fill the last two from the first.
    EXPECT_EQ(Col("CODIGO_CLIENTE"), "7");
    EXPECT_EQ(Col("NOME_CLIENTE"), "Açougue Boi Gordo Ltda");
    EXPECT_EQ(Col("ID_ENTIDADE_CLIENTE"), "60");
    EXPECT_EQ(Col("SEQUENCIAL_REGIAO_VENDA"), "1");
    EXPECT_EQ(Col("REGIAO_VENDA"), "Centro-Oeste");
    EXPECT_EQ(Clausula2(), std::vector<std::string>{"1"});  // the agent's regions
    // The only category of the agent, the only table, the only condition.
    EXPECT_EQ(Col("SEQUENCIAL_CATEGORIA_PEDIDO"), "1");
    EXPECT_EQ(Col("DESCRICAO_CATEGORIA"), "Venda");
    EXPECT_TRUE(d.Categoria_OK);
    EXPECT_EQ(Col("NUMERO_TABELA"), "T1");
    // With a single price table there is nothing to choose, so the edit is locked and the mark is
    // already set. The condition below follows the same rule.
    EXPECT_FALSE(d.DBEdit5->Enabled());
    EXPECT_TRUE(d.TabelaPreco_OK);
    EXPECT_EQ(Col("CODIGO_CONDICAO_PAGAMENTO"), "28");
    EXPECT_EQ(Col("SEQUENCIAL_CONDICAO_PAGAMENTO"), "1");
    EXPECT_FALSE(d.DBEdit6->Enabled());
    EXPECT_TRUE(d.CondicaoPagamento_OK);
    // No species of its own: the agent's only species.
    EXPECT_EQ(Col("ID_ESPECIE_COBRANCA"), "1");
    EXPECT_EQ(Col("DESCRICAO_ESPECIE_COBRANCA"), "Boleto");
    EXPECT_TRUE(d.EspeciePagamento_OK);
    EXPECT_FALSE(d.Tab_Exp->TabVisible());

    // Emptying the field clears the customer and keeps the rest.
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
    d.DBEdit4Exit(d.DBEdit4);
    EXPECT_TRUE(Cab().FieldByName("CODIGO_CLIENTE").IsNull());
    EXPECT_TRUE(Cab().FieldByName("NOME_CLIENTE").IsNull());
    // The entity's key goes to 0 while the customer's code and name go to null, so a check for no
    // customer has to treat this field differently.
    EXPECT_EQ(Col("ID_ENTIDADE_CLIENTE"), "0");
    EXPECT_EQ(d.vUf_Cliente, "");
    EXPECT_EQ(Col("NUMERO_TABELA"), "T1");
    EXPECT_EQ(Col("SEQUENCIAL_CATEGORIA_PEDIDO"), "1");
  });
}

// Both halves use the same data, where category 2 is the agent's default. The open order keeps its
// category 1 when the customer is left again, and the new one takes 2, so whether the header is
// new is what decides.
TEST_F(ClienteTest, AnExistingHeadersCategoryIsNeverReplacedByTheDefault) {
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, PERMISSAO_EMPRESA) "
       "VALUES (2, 'Padrão', 1, 0)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, "
       "\"DEFAULT\") VALUES (2, 5, 1)");
  AddPedido(90, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});  // clear of the sequence's keys
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-1");  // the header has changes
    d.DBEdit4Exit(d.DBEdit4);
    EXPECT_TRUE(d.Cliente_OK);
    EXPECT_EQ(Col("SEQUENCIAL_CATEGORIA_PEDIDO"), "1");
  });
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    EXPECT_EQ(Col("SEQUENCIAL_CATEGORIA_PEDIDO"), "2");  // a new header takes the default
  });
}

// The customer has tables 1 and 2 with PADRAO on the second, and its situation has conditions 1
// and 2 with PRINCIPAL on the second. The flagged one is proposed in both cases and both edits
// stay open, since the user may still pick the other.
TEST_F(ClienteTest, PriceTableAndConditionDefaultsFollowHowManyTheCustomerHas) {
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO) "
       "VALUES (2, 'T2', 'Tabela Atacado', 'UN')");
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
       "DESCRICAO) VALUES (2, '35', '35 dias')");
  Exec("INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO, "
       "PRINCIPAL) VALUES (1, 2, 1)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (7, 1, 0)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (7, 2, 1)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    // Two tables: the default one, the edit open.
    EXPECT_EQ(Col("NUMERO_TABELA"), "T2");
    EXPECT_TRUE(d.DBEdit5->Enabled());
    // Two conditions: the situation's main one, not complete.
    EXPECT_EQ(Col("CODIGO_CONDICAO_PAGAMENTO"), "35");
    EXPECT_TRUE(d.DBEdit6->Enabled());
    // A proposed condition is not a confirmed one: the code 35 is in the field, but the mark stays
    // false.
    EXPECT_FALSE(d.CondicaoPagamento_OK);
  });
}

TEST_F(ClienteTest, ANewOrderStopsAtTheFirstHeaderItemStillMissing) {
  // Category, table and condition defaulted, the species too: the cursor
  // goes beside the first false mark, the condition (price table field).
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
       "VALUES (1, 5)");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO) "
       "VALUES (2, 'T2', 'Tabela Atacado', 'UN')");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 2)");
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
       "DESCRICAO) VALUES (2, '35', '35 dias')");
  Exec("INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO, "
       "PRINCIPAL) VALUES (1, 2, 1)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    EXPECT_TRUE(d.DBEdit5->Enabled());  // two tables: the edit stays open
    EXPECT_TRUE(d.TabelaPreco_OK);
    EXPECT_FALSE(d.CondicaoPagamento_OK);
    // The condition's own edit is DBEdit6, yet the cursor must land in DBEdit5. A change to the
    // order in which the marks are examined shows up here.
    EXPECT_EQ(d.ActiveControl(), d.DBEdit5);
  });
}

TEST_F(ClienteTest, ANewOrderOfAMixTableStopsAtThePlannedQuantity) {
  // Every mark set but the planned quantity, which a table negotiating one
  // quantity for the whole order asks for: the cursor goes into its edit
  // and no item opens.
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, "
       "\"DEFAULT\") VALUES (1, 5, 0)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)");
  // Both columns are needed for the table to ask for one quantity for the whole order. The update
  // has no condition, so it applies to whatever price tables exist.
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1, TIPO_QTDE_NEGOCIADA = 'P'");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The first exit finds the mark of the show still set and tries the
    // first item twice (after the species, then its last step), which wants
    // the quantity; the mix panel comes with the table.
    for (int vez = 0; vez < 2; ++vez) dialogs.Expect("Por favor Informe a Quantidade Prevista, não pode ser 0");
    Partes(d, "500", "600");
    ASSERT_TRUE(d.pnlMixQuantidade->Visible());
    ASSERT_FALSE(d.QuantidadePrevista_OK);
    // The count is taken after the first exit, whose attempts are not the point. Only a dialog
    // opened by the second exit would change it.
    const size_t itens = modals.Count("F_DigitacaoPedidoDetalheProduto");
    // Leaving the customer again: now the mark says what is missing.
    d.DBEdit4Enter(d.DBEdit4);
    d.DBEdit4Exit(d.DBEdit4);
    // Every other mark is checked to be set, so the planned quantity is the one thing that can
    // have moved the cursor.
    EXPECT_TRUE(d.Agente_OK && d.Cliente_OK && d.Categoria_OK && d.TabelaPreco_OK && d.CondicaoPagamento_OK &&
                d.EspeciePagamento_OK && d.NotaDevolucao_Ok && d.DataEntrega_OK);
    EXPECT_EQ(d.ActiveControl(), d.edtQuantidadePrevista);
    EXPECT_EQ(modals.Count("F_DigitacaoPedidoDetalheProduto"), itens);
  });
}

TEST_F(ClienteTest, TheAgentLinkIsCheckedByModeAndRegion) {
  // Customer 8 (entity 610) is in region 2, which agent 5 does not serve.
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CEP, ATIVA) "
       "VALUES (61, '610', 'Casa de Carnes Sul', 'Sul', '78000-000', 1)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA, "
       "SEQUENCIAL_SITUACAO_CLIENTE, CEP) VALUES (8, 61, 'Casa de Carnes Sul', 'MS', 2, 1, '78000-000')");
  // Customer 8 is linked to agent 5, so the link itself is in order and the refusal can only come
  // from region 2.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (8, 5)");
  const std::string regiao =
      "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!";
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    dialogs.Expect(regiao);
    EXPECT_THROW(Partes(d, "500", "610"), EAbort);
    EXPECT_TRUE(Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").IsNull());  // region mode clears it
  });
  // An agent without regions: key 2 holds a single 0.
  Exec("DELETE FROM ORVEX_FIN.REGIAO_REPRESENTANTE");
  Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (0, 'ANA')");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(Variant(0));  // 0 counts as no region
    // The agent's code is put straight into the header without leaving the agent's field, so the
    // refusal tested is the one of the customer's exit.
    Cab().FieldByName("CODIGO_REPRESENTANTE").SetValue(Variant(5));
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString("600");
    dialogs.Expect(regiao);
    EXPECT_THROW(d.DBEdit4Exit(d.DBEdit4), EAbort);
    EXPECT_EQ(Clausula2(), std::vector<std::string>{"0"});
  });
  // Sales-team mode: no region, and the typed code stays.
  Exec("DELETE FROM ORVEX_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 8");
  Novo(2, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("CODIGO_REPRESENTANTE").SetValue(Variant(5));
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString("610");
    dialogs.Expect("Este Cliente não é deste Representante!");
    EXPECT_THROW(d.DBEdit4Exit(d.DBEdit4), EAbort);
    // Unlike in region mode, the typed code is still there after the refusal, so the user can
    // correct it.
    EXPECT_EQ(Col("CODIGO_ENTIDADE_CLIENTE"), "610");
  });
}

TEST_F(ClienteTest, RegistrationGapsAndAnInactiveCustomerAreRefusedAfterTheDefaults) {
  // Each case breaks one thing with faz and puts it back with desfaz, so the next starts from a
  // good registration. Two different postal codes are tested: the one of entity 60 and the one of
  // customer 7, each with its own message.
  struct Caso {
    std::vector<std::string> faz, desfaz;
    const char* mensagem;
  } casos[] = {
      {{"UPDATE ORVEX_VEN.ENTIDADE SET CEP = NULL WHERE ID_ENTIDADE = 60"},
       {"UPDATE ORVEX_VEN.ENTIDADE SET CEP = '78000-000' WHERE ID_ENTIDADE = 60"},
       "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
      {{"UPDATE ORVEX_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL"},
       {"UPDATE ORVEX_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = '5103403'"},
       "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 10 - Cuiabá"},
      {{"INSERT INTO ORVEX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79000-000', 99)",
        "UPDATE ORVEX_FIN.CLIENTE SET CEP = '79000-000' WHERE CODIGO_CLIENTE = 7"},
       {"UPDATE ORVEX_FIN.CLIENTE SET CEP = '78000-000' WHERE CODIGO_CLIENTE = 7"},
       "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 79000-000"},
      {{"UPDATE ORVEX_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 7"},
       {"UPDATE ORVEX_FIN.CLIENTE SET CEP = '78000-000' WHERE CODIGO_CLIENTE = 7"},
       "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
      {{"UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 60"},
       {"UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 60"},
       "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    for (const auto& sql : c.faz) Exec(sql);
    Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
      dialogs.Expect(c.mensagem);
      EXPECT_THROW(Partes(d, "500", "600"), EAbort);
      // The customer's code is already in the header when the check refuses, so a caller that
      // catches EAbort must not take the header for untouched.
      EXPECT_EQ(Col("CODIGO_CLIENTE"), "7");  // what came before the refusal stays
    });
    // The repair runs even when a check above failed, because EXPECT does not leave the test. The
    // postal code row of the third case stays behind without effect, since the customer is pointed
    // back to its old code.
    for (const auto& sql : c.desfaz) Exec(sql);
  }
}

TEST_F(ClienteTest, AForeignCustomerShowsTheExportTabAndADomesticOneHidesItAgain) {
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CEP, ATIVA) "
       "VALUES (62, '620', 'Importadora Lisboa', '78000-000', 1)");
  // The state EX is what makes this customer foreign. Its agent and region are the same as
  // customer 7's, so both pass the link check and only the tab differs.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF, SEQUENCIAL_REGIAO_VENDA, "
       "SEQUENCIAL_SITUACAO_CLIENTE, CEP) VALUES (9, 62, 'Importadora Lisboa', 'EX', 1, 1, '78000-000')");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (9, 5)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "620");
    EXPECT_TRUE(d.Tab_Exp->TabVisible());
    // The same header changes customer, so the exit must hide the tab as well as show it. Showing
    // alone would leave it open for customer 600.
    d.DBEdit4Enter(d.DBEdit4);
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString("600");
    d.DBEdit4Exit(d.DBEdit4);
    EXPECT_FALSE(d.Tab_Exp->TabVisible());
    EXPECT_EQ(Col("CODIGO_CLIENTE"), "7");
  });
}

TEST_F(ClienteTest, TheCustomersOwnCodesAndNotItsEntityCodeChooseSpeciesAndRegistration) {
  // Customer 600 is another party whose code is customer 7's entity code;
  // its species and registration must not be taken for customer 7's.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF) VALUES (600, 99, 'Outro', 'SP')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (2, 'Depósito')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (3, 'Cartão', 'CT')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (600, 2)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 3)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");  // no registration refusal: entity 60's CEP is read
    EXPECT_EQ(Col("ID_ESPECIE_COBRANCA"), "3");
    // The field holds how many species the customer has of its own. One means no choice, hence the
    // locked edit and button below.
    EXPECT_EQ(d.especie_pagamento_cliente, 1);
    // The customer's single species locks the field (the header is saved
    // for its first item before the allowed-species step, which then finds
    // nothing changed).
    EXPECT_TRUE(d.DBEdit11->ReadOnly());
    EXPECT_FALSE(d.btnEspecieCobranca->Enabled());
    EXPECT_TRUE(d.pnlSituacaoPagamento->Visible());  // a card species
  });
}

TEST_F(ClienteTest, SeveralSpeciesWithoutDefaultTakeTheAgentsOnlySpecies) {
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (2, 'Depósito')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (3, 'Cheque')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 2)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 3)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    // Two species of its own and no default leave the customer's side undecided. The agent's
    // single species 1 is then taken, although it is not one of the customer's two.
    EXPECT_EQ(d.especie_pagamento_cliente, 2);
    EXPECT_EQ(d.especie_pagamento_cliente_padrao, 0);
    EXPECT_EQ(Col("ID_ESPECIE_COBRANCA"), "1");  // agent 5's only species
    EXPECT_EQ(Col("DESCRICAO_ESPECIE_COBRANCA"), "Boleto");
  });
}

TEST_F(ClienteTest, CustomerLookupOffersTheAgentsCustomersAndTheExitLoadsTheChoice) {
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) "
       "VALUES (63, '630', 'Mercado Outro Agente', 'Outro', 1)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_REGIAO_VENDA) "
       "VALUES (10, 63, 'Mercado Outro Agente', 1)");
  // Customer 10 lives in region 1 like customer 7 but is linked to agent 6, so only the agent's
  // link can keep it out of the offer.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (10, 6)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("500");
    d.DBEdit1Exit(d.DBEdit1);
    std::vector<std::string> oferta;
    // The lookup is opened twice: first to read its rows and cancel, then to pick one. Each click
    // uses up one registered reply.
    Oferta(oferta);
    d.B_ClienteClick(d.btnCliente);
    EXPECT_EQ(oferta, std::vector<std::string>{"600"});
    Escolhe("600");
    // No exit is called by hand after this click: the lookup itself must run the customer's exit,
    // which turns the chosen 600 into customer 7 and sets the mark.
    d.B_ClienteClick(d.btnCliente);
    EXPECT_EQ(Col("CODIGO_CLIENTE"), "7");
    EXPECT_TRUE(d.Cliente_OK);
  });
}

TEST_F(ClienteTest, AnEmptyAgentIsTakenFromTheCustomersOnlyAgentInTheRegion) {
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    // A new header already carries agent 500, so both the typed code and the agent's own code are
    // emptied. Finding them filled afterwards proves that they came from the customer's link.
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").Clear();
    Cab().FieldByName("CODIGO_REPRESENTANTE").Clear();
    d.DBEdit4Enter(d.DBEdit4);
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString("600");
    d.DBEdit4Exit(d.DBEdit4);
    EXPECT_EQ(Col("CODIGO_ENTIDADE_REPRESENTANTE"), "500");
    EXPECT_EQ(Col("CODIGO_REPRESENTANTE"), "5");
    EXPECT_EQ(Col("CODIGO_CLIENTE"), "7");
    EXPECT_TRUE(d.Agente_OK);
  });
  Exec("DELETE FROM ORVEX_FIN.CLIENTE_REPRESENTANTE");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Only the typed code is emptied here, and that is enough for the form to look for the
    // customer's agent. With the links deleted there is none to find, so the exit refuses.
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").Clear();
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString("600");
    dialogs.Expect("Não existe Representante relacionado com este cliente!");
    EXPECT_THROW(d.DBEdit4Exit(d.DBEdit4), EAbort);
  });
}

// ------------------------------------------------------- agent and team

TEST_F(ClienteTest, AnAgentOutsideTheUsersRegionsIsRefusedWithTheMessageOfItsCase) {
  // Agent 6 (entity 510) serves region 2 only, which ANA does not see.
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) "
       "VALUES (51, '510', 'Agente Dois', 'Dois', 1)");
  Exec("INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE) VALUES (6, 51)");
  Exec("INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (2, 'Sul')");
  Exec("INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (6, 2)");
  // Region 2 has a user, but it is BIA and not ANA. ANA holds region 1 alone, from SetUp.
  Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (2, 'BIA')");
  // The permission to see all orders and a region in the header are crossed. Agent 6 serves region
  // 2, so region 1 in the header is refused with or without the permission. Without a region, the
  // permission is what turns the refusal into acceptance.
  struct Caso {
    int visualizar;
    int regiao;  // of the header, 0 none
    const char* mensagem;  // null: accepted
  } casos[] = {
      {0, 0,
       "Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões nas "
       "regiões de venda para o usuário ! "},
      {0, 1,
       "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas região de "
       "venda para o usuário ! "},
      {1, 1,
       "Este representante não está relacionado com a região de venda ou \rnão há permissões na região de venda "
       "para o usuário ! "},
      {1, 0, nullptr},  // may see all: any agent serving some region
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.visualizar) + "/" + std::to_string(c.regiao));
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = " + std::to_string(c.visualizar));
    // The list reads the permission when it opens and keeps it. In the first case there is no list
    // yet and Novo opens it after the update; later cases must reopen the query, or they would run
    // with the permission of the case before.
    if (lista) {
      lista->Q_VerificaPermissao.Close();
      lista->Q_VerificaPermissao.Open();
    }
    Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
      // A region of 0 in the case is not written to the header, so the field stays as the new
      // record left it.
      if (c.regiao) Cab().FieldByName("SEQUENCIAL_REGIAO_VENDA").SetValue(Variant(c.regiao));
      Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("510");
      if (c.mensagem) {
        dialogs.Expect(c.mensagem);
        EXPECT_THROW(d.DBEdit1Exit(d.DBEdit1), EAbort);
      } else {
        d.DBEdit1Exit(d.DBEdit1);
        EXPECT_EQ(Col("CODIGO_REPRESENTANTE"), "6");
      }
    });
  }
}

TEST_F(ClienteTest, AgentExitCopiesTheAgentClearsAZeroOneAndRefusesAnInactiveOne) {
  Exec("UPDATE ORVEX_FIN.REPRESENTANTE SET VENDA_PADRAO = 'VD' WHERE CODIGO_REPRESENTANTE = 5");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The agent's code is emptied first, so the 5 found after the exit must have been written by
    // it and not by the new record.
    Cab().FieldByName("CODIGO_REPRESENTANTE").Clear();
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("500");
    d.DBEdit1Exit(d.DBEdit1);
    EXPECT_EQ(Col("CODIGO_REPRESENTANTE"), "5");
    EXPECT_EQ(Col("NOME_FANTASIA_REPRESENTANTE"), "Agente");
    EXPECT_EQ(Col("FORMA_PEDIDO"), "VD");
    EXPECT_TRUE(d.Agente_OK);
    // A typed 0 is no error: it stands for no agent, and the exit empties all that it had copied
    // from the last one.
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("0");
    d.DBEdit1Exit(d.DBEdit1);
    for (const char* f : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
      EXPECT_TRUE(Cab().FieldByName(f).IsNull()) << f;
  });
  Exec("UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 50");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("CODIGO_REPRESENTANTE").Clear();
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("500");
    dialogs.Expect("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_THROW(d.DBEdit1Exit(d.DBEdit1), EAbort);
    EXPECT_EQ(Col("CODIGO_REPRESENTANTE"), "5");  // copied before the refusal
  });
}

TEST_F(ClienteTest, SalesTeamModeOffersTheUsersTeamsAgentsAndBindsTheTeamCode) {
  // Team 7 (ANA's) has agent 5; team 8 (ANA's too) has agent 6.
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) "
       "VALUES (51, '510', 'Agente Dois', 'Dois', 1)");
  Exec("INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE) VALUES (6, 51)");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (4, 8, 'Oito')");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (4, 'ANA')");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (3, 5)");
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (4, 6)");
  // A team of 0 and an empty one both mean no team, and then the agents of both of ANA's teams are
  // offered. Code 8 narrows the offer to agent 510, and code 9, which no team has, gives no rows.
  Novo(2, [&](TF_DigitacaoPedidoDetalhe& d) {
    struct Caso {
      const char* equipe;
      std::vector<std::string> agentes;
    } casos[] = {{"0", {"500", "510"}}, {"", {"500", "510"}}, {"8", {"510"}}, {"9", {}}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.equipe);
      Cab().FieldByName("CODIGO_EQUIPE_VENDA").SetAsString(c.equipe);
      std::vector<std::string> oferta;
      Oferta(oferta);
      d.b_representanteClick(d.btnAgente);
      // Only the set of agents matters here, so the rows are sorted before they are compared.
      std::sort(oferta.begin(), oferta.end());
      EXPECT_EQ(oferta, c.agentes);
    }
    // The team is still 9 from the last case of the loop, which is why agent 510 is refused. With
    // team 8 the same agent is accepted.
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("510");
    dialogs.Expect("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !");
    EXPECT_THROW(d.DBEdit1Exit(d.DBEdit1), EAbort);
    Cab().FieldByName("CODIGO_EQUIPE_VENDA").SetAsString("8");
    d.DBEdit1Exit(d.DBEdit1);
    EXPECT_EQ(Col("CODIGO_REPRESENTANTE"), "6");
    d.dbEquipeVendaExit(d.dbEquipeVenda);
    EXPECT_EQ(Col("DESCRICAO_EQUIPE_VENDA"), "Oito");
    // The user types the team's code, 8, and the exit stores its key, 4. The two differ on
    // purpose, so that a mix-up between them fails.
    EXPECT_EQ(Col("ID_EQUIPE_VENDA"), "4");
    Cab().FieldByName("CODIGO_EQUIPE_VENDA").SetAsString("9");
    d.dbEquipeVendaExit(d.dbEquipeVenda);
    EXPECT_TRUE(Cab().FieldByName("ID_EQUIPE_VENDA").IsNull());
  });
}

// Runs once the credit work gives the user's team of an agent.
TEST_F(ClienteTest, AnAgentOfExactlyOneOfTheUsersTeamsFillsTheTeam) {
  Exec("INSERT INTO ORVEX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (3, 5)");
  Novo(2, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("CODIGO_EQUIPE_VENDA").Clear();
    Cab().FieldByName("CODIGO_REPRESENTANTE").Clear();
    Cab().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsString("500");
    d.DBEdit1Exit(d.DBEdit1);
    EXPECT_EQ(Col("CODIGO_EQUIPE_VENDA"), "7");
    EXPECT_EQ(Col("DESCRICAO_EQUIPE_VENDA"), "Equipe Sete");
  });
}

// ------------------------------------------------------------ payment terms

TEST_F(ClienteTest, ACustomerWithOwnTablesCannotTakeTheAgentsTableInTheExit) {
  // Table T2 belongs to the agent and T1 to the customer. T2 also negotiates one quantity for the
  // whole order, so accepting it has visible effects on the form and the list.
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO, "
       "TIPO_QTDE_NEGOCIADA, VARIACAO_UNIDADE_VENDIDA) VALUES (2, 'T2', 'Tabela Atacado', 'UN', 'P', 1)");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) VALUES (2, 5)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)");
  const std::string alheia = "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!";
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    Cab().FieldByName("NUMERO_TABELA").SetAsString("T2");
    dialogs.Expect(alheia);
    EXPECT_THROW(d.DBEdit5Exit(d.DBEdit5), EAbort);
    Exec("DELETE FROM ORVEX_FIN.CLIENTE_TABELA_PRECO");  // without tables of its own the agent's serve
    // The mark is taken away first because Partes may have left it set; the true expected below
    // must come from this exit.
    d.TabelaPreco_OK = false;
    d.DBEdit5Exit(d.DBEdit5);
    EXPECT_TRUE(d.TabelaPreco_OK);
    EXPECT_EQ(Col("DESCRICAO_TABELA_PRECO"), "Tabela Atacado");
    EXPECT_EQ(Col("TIPO_QTDE_NEGOCIADA"), "P");
    // Accepting the table also sets a flag on the list form and shows two columns of the item
    // grid, so the exit reaches beyond the header.
    EXPECT_TRUE(lista->vExibirQtdeNegociadaMixProduto);
    for (const char* n : {"cxGridItensDBTVNumeroItens", "cxGridItensDBTVPRECO_MINIMO"}) {
      TcxGridColumn* col = d.viewItens->ColumnByName(n);
      ASSERT_NE(col, nullptr) << n;
      EXPECT_TRUE(col->Visible) << n;
    }
    // The table was released yesterday and is blocked today. The later entry must count: one that
    // read the first row found could take the table as still open.
    Exec("INSERT INTO ORVEX_VEN.OCORRENCIA_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) VALUES "
         "(2, " + Dia(hoje - 1) + ", 'L')");
    Exec("INSERT INTO ORVEX_VEN.OCORRENCIA_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) VALUES "
         "(2, " + Dia(hoje) + ", 'B')");
    dialogs.Expect("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    EXPECT_THROW(d.DBEdit5Exit(d.DBEdit5), EAbort);
  });
}

TEST_F(ClienteTest, ConditionExitChecksTheCustomerTheInstalmentsAndTheTable) {
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
       "DESCRICAO) VALUES (3, '42', 'Sem parcelas')");
  Exec("INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO) "
       "VALUES (1, 3)");
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
       "DESCRICAO) VALUES (4, '60', 'Outra situação')");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO) "
       "VALUES (2, 'T2', 'Por condição', 'CA')");
  // Condition 42 is allowed for the customer's situation but has no instalments, 60 exists without
  // being allowed, and 99 does not exist. The last two give the same message. As 60 gets no
  // instalments either, its message shows that the customer's right is checked before them.
  struct Caso {
    const char* tabela;
    const char* condicao;
    const char* mensagem;  // null: accepted or ignored
    bool completa;
  } casos[] = {
      {"T1", "28", nullptr, true},
      {"T1", "0", nullptr, false},  // unknown "0": ignored
      {"T1", "99", "Esta Condição de Pagamento não é autorizada para este Cliente!", false},
      {"T1", "60", "Esta Condição de Pagamento não é autorizada para este Cliente!", false},
      {"T1", "42", "Esta Condição de Pagamento não possui parcelas cadastradas !", false},
      {"T2", "28", "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", false},
  };
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.tabela) + " " + c.condicao);
      // The mark, the table, the code and the description are set again for every case, since all
      // of them run on one open header and would otherwise inherit the result of the one before.
      d.CondicaoPagamento_OK = false;
      Cab().FieldByName("NUMERO_TABELA").SetAsString(c.tabela);
      Cab().FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetAsString(c.condicao);
      Cab().FieldByName("DESCRICAO_CONDICAO_PAGAMENTO").SetAsString("antes");
      if (c.mensagem) {
        dialogs.Expect(c.mensagem);
        EXPECT_THROW(d.DBEdit6Exit(d.DBEdit6), EAbort);
      } else {
        d.DBEdit6Exit(d.DBEdit6);
      }
      EXPECT_EQ(d.CondicaoPagamento_OK, c.completa);
      if (std::string(c.condicao) == "0") {  // the description is left as it was
        EXPECT_EQ(Col("DESCRICAO_CONDICAO_PAGAMENTO"), "antes");
      }
    }
  });
}

TEST_F(ClienteTest, SpeciesExitChecksTheAgentsListAndACardSpeciesShowsItsPanel) {
  // Species 3 is a card and is linked to the agent below; species 4 is left without a link, which
  // is what makes its exit refuse.
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, "
       "VALOR_MINIMO_PARCELA) VALUES (3, 'Cartão', 'CT', 1, 1234.5)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (4, 'Outra')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA) VALUES (5, 3)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    Cab().FieldByName("ID_ESPECIE_COBRANCA").SetValue(Variant(3));
    // The exit copies the type from the species, and CT opens the payment panel with its first
    // status text. The minimum of 1234.5 is shown with a point for thousands, a comma and two
    // decimals: 1.234,50.
    d.DBEdit11Exit(d.DBEdit11);
    EXPECT_EQ(Col("TIPO_ESPECIE_COBRANCA"), "CT");
    EXPECT_TRUE(d.pnlSituacaoPagamento->Visible());
    EXPECT_EQ(Col("DESCRICAO_CARTAO_SITUACAO"), "Aguardando geração do link.");
    EXPECT_EQ(Col("DESCR_VALOR_MIN_PARCELA"), "1.234,50");
    Cab().FieldByName("ID_ESPECIE_COBRANCA").SetValue(Variant(4));
    dialogs.Expect("Essa Espécie Cobrança não é deste Representante!");
    EXPECT_THROW(d.DBEdit11Exit(d.DBEdit11), EAbort);
  });
}

TEST_F(ClienteTest, CategoryLookupOrderAndExitChecks) {
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (2, 'Do agente', 1)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, "
       "FATURAMENTO_PRODUTO_FALTA) VALUES (3, 'Do cliente', 1, 1)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (4, 'Inativa', 0)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
       "VALUES (2, 5)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
       "VALUES (4, 5)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE) VALUES (3, 7)");
  // This comes after the inserts because it must reach the new categories as well as the shared
  // one.
  Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 0");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    // Category 1 is the shared fixture's category of agent 5.
    for (auto [filtro, esperado] : {std::pair{2, std::vector<std::string>{"1", "2", "3"}},
                                    std::pair{3, std::vector<std::string>{"3", "1", "2"}}}) {
      SCOPED_TRACE(filtro);
      // The filter decides who comes first. With 2 the agent's categories 1 and 2 lead and the
      // customer's 3 follows; with 3 the customer's leads. Category 4 is linked to the agent but
      // inactive, so it is in neither.
      d.vFiltroCategoriaVenda = filtro;
      std::vector<std::string> oferta;
      Oferta(oferta);
      d.B_CategoriaClick(d.btnCategoria);
      EXPECT_EQ(oferta, esperado);  // the inactive one is not offered
    }
    // The dialog shows the offer's own columns, nothing the exit reads.
    for (auto [filtro, colunas] :
         {std::pair{0, std::vector<std::string>{"Código", "Descrição", "Padrão"}},
          std::pair{2, std::vector<std::string>{"Código", "Descrição", "Padrão", "Principal", "TIPO"}}}) {
      SCOPED_TRACE(filtro);
      d.vFiltroCategoriaVenda = filtro;
      std::vector<std::string> vistas;
      // Here the reply collects the names of the columns instead of the rows. With filter 0 the
      // query has three, with 2 it has two more.
      modals.Expect("F_PesquisaGlobal5", [&vistas](TForm&) {
        db::Query& q = F_PesquisaGlobal5->Query;
        for (int i = 0; i < q.FieldCount(); ++i) vistas.push_back(q.Fields(i).FieldName());
        return mrCancel;
      });
      d.B_CategoriaClick(d.btnCategoria);
      EXPECT_EQ(vistas, colunas);
    }
    d.vFiltroCategoriaVenda = 3;
    // Category 3 invoices missing products, so its exit shows the return invoice panel, keeps the
    // 5 already entered and leaves the mark false. Category 2 does not, and its exit must empty
    // the field and set the mark, or a number the user no longer sees would stay on the order.
    Cab().FieldByName("NOTA_DEVOLUCAO").SetValue(Variant(5));
    Cab().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Variant(3));
    d.DBEdit3Exit(d.DBEdit3);
    EXPECT_TRUE(d.pnlNotaDevolucao->Visible());
    EXPECT_FALSE(d.NotaDevolucao_Ok);
    EXPECT_EQ(Col("NOTA_DEVOLUCAO"), "5");
    Cab().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Variant(2));
    d.DBEdit3Exit(d.DBEdit3);
    EXPECT_TRUE(Cab().FieldByName("NOTA_DEVOLUCAO").IsNull());
    EXPECT_TRUE(d.NotaDevolucao_Ok);
    EXPECT_EQ(Col("DESCRICAO_CATEGORIA"), "Do agente");
    Cab().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(Variant(4));
    dialogs.Expect("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou Representante, ou "
                   "se está ativa!");
    // An inactive category is refused even though the agent is linked to it. The mark that
    // category 2 had set must fall with the refusal.
    EXPECT_THROW(d.DBEdit3Exit(d.DBEdit3), EAbort);
    EXPECT_FALSE(d.Categoria_OK);
  });
}

TEST_F(ClienteTest, TheCustomersOrderNumberIsStoredAsTypedOnlyWhileNoInvoiceIsActive) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"SEQUENCIAL_PEDIDO_ORIGEM", "9"}});
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.PermiteAlterarPedidoCliente());
    // The leading zeros show that the number is handled as text: read as a number it would come
    // back as 123.
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("00123");
    d.DBEdit12Exit(d.DBEdit12);
    // The value is looked up in the stored order while the header is still in edit. Altera cancels
    // the header afterwards, so the exit has to save the number on its own.
    EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "00123");
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-7");
    d.DBEdit12Exit(d.DBEdit12);
    EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-7");
  });
  // The invoice needs both rows: the outgoing note 30 ties it to order 1, and the fiscal note
  // carries the situation. From then on the exit leaves the stored OC-7 as it is, without a
  // message.
  Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, ID_NOTA_FISCAL) "
       "VALUES (30, 1, 1, 1)");
  Exec("INSERT INTO ORVEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, SITUACAO, TIPO_DOCUMENTO) "
       "VALUES (1, 30, 'A', 1)");
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_FALSE(d.PermiteAlterarPedidoCliente());
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("999");
    d.DBEdit12Exit(d.DBEdit12);
    EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-7");
  });
}

TEST_F(ClienteTest, TheConditionLookupOffersTheCustomersConditionsAndQuotesTheTableNumber) {
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
       "DESCRICAO) VALUES (3, '42', 'Sem parcelas')");
  Exec("INSERT INTO ORVEX_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO) "
       "VALUES (1, 3)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    // The second table number contains quotes. It must be compared as plain text, and since no
    // table has that number, no condition is offered. If the quotes took part in the statement,
    // the condition would hold for every row.
    for (auto [tabela, esperado] : {std::pair{"T1", std::vector<std::string>{"28"}},  // 42 has no instalments
                                    std::pair{"T1' OR 'A'='A", std::vector<std::string>{}}}) {
      SCOPED_TRACE(tabela);
      Cab().FieldByName("NUMERO_TABELA").SetAsString(tabela);
      std::vector<std::string> oferta;
      // Column 1 holds the condition's code; column 0, the default, would give another value than
      // the 28 expected.
      Oferta(oferta, 1);
      d.B_CondicaoPagamentoClick(d.btnCondicaoPagamento);
      EXPECT_EQ(oferta, esperado);
    }
  });
}

// ------------------------------------- delivery, section, port, remittance

TEST_F(ClienteTest, TheMainAddressBoxEmptiesTheOtherPlaceButKeepsTheHeadersPlace) {
  Exec("INSERT INTO ORVEX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, CIDADE, "
       "CEP, UF) VALUES (41, 7, 'Rua A', '10', 'Centro', 'Cuiabá', '78000-100', 'MT')");
  // The header is stored with place 41, so the form opens with the other-address box ticked and
  // the labels already filled.
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"SEQUENCIAL_LOCAL_ENTREGA", "41"}});
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.check_outro->Checked());
    EXPECT_FALSE(d.check_enderecoprincipal->Checked());
    EXPECT_EQ(d.lb_bairro_local_entrega->Caption(), "Bairro: Centro");
    EXPECT_EQ(d.DBLookupComboBox2->Text(), "Endereço: Rua A 10");
    // Ticking one box must clear the other, lock the place's controls and empty what they show.
    // The place's key in the header is left alone, so the screen and the record differ until the
    // place is chosen again.
    d.check_enderecoprincipal->SetChecked(true);
    EXPECT_FALSE(d.check_outro->Checked());
    EXPECT_FALSE(d.check_outro->Enabled());
    EXPECT_FALSE(d.B_Local_Entrega->Enabled());
    for (TLabel* l : {d.lb_bairro_local_entrega, d.lb_cidade_local_entrega, d.lb_cep_local_entrega,
                      d.lb_uf_local_entrega})
      EXPECT_EQ(l->Caption(), "");
    EXPECT_EQ(d.DBLookupComboBox2->Text(), "");
    EXPECT_EQ(Col("SEQUENCIAL_LOCAL_ENTREGA"), "41");
    // The lookup picks the place again; the combo's exit fills the labels.
    d.check_outro->SetChecked(true);
    // The first column of this lookup is the place's key, so 41 picks it. The click must also fill
    // the labels, since no exit is called by hand.
    Escolhe("41");
    d.B_Local_EntregaClick(d.B_Local_Entrega);
    EXPECT_EQ(d.lb_cidade_local_entrega->Caption(), "Cidade: Cuiabá");
    EXPECT_EQ(d.lb_uf_local_entrega->Caption(), "UF: MT");
    // A customer without places: one row, its place columns empty.
    Exec("DELETE FROM ORVEX_FIN.LOCAL_ENTREGA");
    d.AbreLocalEntregaCliente();
    // A row count of 1 does not prove that the customer has a place. Code that reads this query
    // has to test the place's key for null.
    EXPECT_EQ(d.Q_LocalEntrega.RecordCount(), 1);
    EXPECT_TRUE(d.Q_LocalEntrega.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull());
    EXPECT_EQ(d.lb_bairro_local_entrega->Caption(), "");
  });
  // A new order has no customer yet, and the lookup must stop before it opens, so no reply is
  // registered for the search form.
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    dialogs.Expect("É necessário informar o Cliente!");
    EXPECT_THROW(d.B_Local_EntregaClick(d.B_Local_Entrega), EAbort);
  });
}

TEST_F(ClienteTest, ASectionOfTheCustomerGivesItsPriceTable) {
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO) "
       "VALUES (2, 'T2', 'Tabela Açougues', 'UN')");
  Exec("INSERT INTO ORVEX_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (1, 'Açougues')");
  Exec("INSERT INTO ORVEX_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (2, 'Mercados')");
  // The customer belongs to section 1, and the price table 2 is stored on that link, not on the
  // section itself.
  Exec("INSERT INTO ORVEX_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) "
       "VALUES (1, 7, 2)");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    EXPECT_TRUE(d.Panel_Secao->Visible());
    EXPECT_FALSE(d.DBEdit5->Enabled());  // the table comes from the section
    EXPECT_FALSE(d.Secao_OK);
    EXPECT_TRUE(Cab().FieldByName("NUMERO_TABELA").IsNull());
    Cab().FieldByName("ID_SECAO_COMERCIAL").SetValue(Variant(2));  // not the customer's: nothing changes
    d.DBEdit9Exit(d.DBEdit9);
    EXPECT_FALSE(d.Secao_OK);
    // This lookup has the description as its first column, so the section is picked by name and
    // not by its number.
    Escolhe("Açougues");
    d.b_secaoClick(d.btnSecao);
    EXPECT_EQ(Col("ID_SECAO_COMERCIAL"), "1");
    EXPECT_EQ(Col("NUMERO_TABELA"), "T2");
    EXPECT_EQ(Col("DESCRICAO_TABELA_PRECO"), "Tabela Açougues");
    // Choosing the section settles two marks at once, its own and the price table's.
    EXPECT_TRUE(d.Secao_OK);
    EXPECT_TRUE(d.TabelaPreco_OK);
  });
}

TEST_F(ClienteTest, PortDescriptionAndTheRemittanceCustomerOfTheAgent) {
  Exec("INSERT INTO ORVEX_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (1, 'Santos', 'SP')");
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) "
       "VALUES (61, '610', 'Casa de Carnes Sul', 'Sul', 1)");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (8, 61, 'Casa de Carnes Sul')");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    Cab().FieldByName("SEQUENCIAL_PORTO").SetValue(Variant(1));
    d.DBEdit14Exit(d.DBEdit14);
    EXPECT_EQ(Col("DESCRICAO_PORTO"), "Santos");
    Cab().FieldByName("SEQUENCIAL_PORTO").SetValue(Variant(99));
    d.DBEdit14Exit(d.DBEdit14);
    // An unknown port is not refused. Its description is emptied, so the name Santos does not
    // remain beside code 99.
    EXPECT_EQ(Col("DESCRICAO_PORTO"), "");
    // Customer 8 is not linked to agent 5.
    Cab().FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(Variant(8));
    // The panel is shown by hand first, so that finding it hidden later proves the exit hid it.
    d.tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(true);
    dialogs.Expect("Cliente não Encontrado");
    // The message does not stop the exit with EAbort as the other customer checks do: it empties
    // both fields and returns.
    d.DBEdit15Exit(d.DBEdit15);
    EXPECT_TRUE(Cab().FieldByName("CODIGO_CLIENTE_REMESSA").IsNull());
    EXPECT_TRUE(Cab().FieldByName("RAZAO_CLIENTE_REMESSA").IsNull());
    EXPECT_FALSE(d.tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
    // The lookup keeps the customer's code of the entity chosen.
    Escolhe("600");
    // The row is chosen by entity code 600, but the order must keep customer code 7.
    d.SpeedButton4Click(d.SpeedButton4);
    EXPECT_EQ(Col("CODIGO_CLIENTE_REMESSA"), "7");
    EXPECT_EQ(Col("RAZAO_CLIENTE_REMESSA"), "Açougue Boi Gordo Ltda");
  });
}

// ------------------------------------------------ freight and minimum value

TEST_F(ClienteTest, FreightModalitiesFollowTheLayoutVersionAndTheCustomersOwn) {
  for (int m : {0, 1, 2, 3, 4, 9})
    Exec("INSERT INTO ORVEX_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (" +
         std::to_string(m) + ", 'Modalidade " + std::to_string(m) + "')");
  // The company's default is 0 and the customer's own is 9 with freight charged. The two disagree
  // on purpose, so each expected value shows whose setting was used.
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET FRETE_PADRAO = 0");
  Exec("INSERT INTO ORVEX_NFE.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE) VALUES (1, '3.10')");
  Exec("UPDATE ORVEX_FIN.CLIENTE SET CODIGO_MODALIDADE_FRETE = 9, COBRAR_FRETE_VENDA = 1");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    std::vector<std::string> oferta;
    for (auto& [chave, texto] : d.dblkModalidadeFrete->ListItems()) oferta.push_back(chave.AsString());
    // Version 3.10 offers 0, 1, 2 and 9 and leaves out 3 and 4. The defaults 0 and 9 lead the
    // list, then the rest follow by code. The company's 0 is the one put in the header.
    EXPECT_EQ(oferta, (std::vector<std::string>{"0", "9", "1", "2"}));  // both defaults first, lower code first
    EXPECT_EQ(Col("CODIGO_MODALIDADE_FRETE"), "0");
    EXPECT_TRUE(d.chkCobrarFrete->Enabled());
    EXPECT_FALSE(d.chkCobrarFrete->Checked());  // the company default charges nothing
    // Charged freight, then a modality other than 0 or 3.
    d.chkCobrarFrete->SetChecked(true);
    EXPECT_EQ(Col("COBRAR_FRETE_VENDA"), "1");
    EXPECT_FALSE(d.dbValorFrete->ReadOnly());
    Cab().FieldByName("VALOR_FRETE").SetValue(Variant(50));
    Cab().FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(Variant(9));
    // Modality 9 does not allow charged freight, so the handler unticks and locks the box and sets
    // the 50 back to 0. Without that, an amount would stay on an order that charges none.
    d.dblkModalidadeFreteCloseUp(d.dblkModalidadeFrete);
    EXPECT_FALSE(d.chkCobrarFrete->Checked());
    EXPECT_FALSE(d.chkCobrarFrete->Enabled());
    EXPECT_EQ(Col("COBRAR_FRETE_VENDA"), "0");
    EXPECT_EQ(Col("VALOR_FRETE"), "0");
    EXPECT_TRUE(d.dbValorFrete->ReadOnly());
    // Modality 3 opens the box again, the value stays locked until ticked.
    Cab().FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(Variant(3));
    d.dblkModalidadeFreteCloseUp(d.dblkModalidadeFrete);
    EXPECT_TRUE(d.chkCobrarFrete->Enabled());
    EXPECT_FALSE(d.chkCobrarFrete->Checked());
    EXPECT_TRUE(d.dbValorFrete->ReadOnly());
  });
  // The parameters change between two headers of the same list, so the second one must read them
  // again: version 4.00 offers all six modalities, and the company's 2 becomes the default.
  Exec("UPDATE ORVEX_NFE.PARAMETROS SET VERSAO_XML_NFE = '4.00'");
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET FRETE_PADRAO = 2");
  Novo(1, [&](TF_DigitacaoPedidoDetalhe& d) {
    Partes(d, "500", "600");
    EXPECT_EQ(d.dblkModalidadeFrete->ListItems().size(), 6u);
    EXPECT_EQ(Col("CODIGO_MODALIDADE_FRETE"), "2");
  });
}

TEST_F(ClienteTest, TheMinimumValueIsNotTestedForOwnSpeciesNorWithAnExpeditedItem) {
  // The minimum is far above the item's 10 times 10, so an order that passes cannot have passed on
  // its total.
  Exec("UPDATE ORVEX_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 1000000");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(11, 1, 10, 10, 1);
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = 0");
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    // A count above 0 means the customer pays with species of its own, for which the agent's
    // minimum does not apply. The method then returns with exibeMensagem still true, which is how
    // the test sees that nothing was examined.
    d.especie_pagamento_cliente = 1;
    d.GravandoPedido = true;
    d.ValidaValorMinimoPedido();
    EXPECT_TRUE(d.exibeMensagem);  // nothing tested
    d.especie_pagamento_cliente = 0;
    d.ValidaValorMinimoPedido();  // an expedited item not yet shipped: no refusal
    EXPECT_EQ(d.qtd_item_expedido, 1);
    // The order may be closed although its total is below the minimum, because one item counts as
    // expedited. This path also saves the header and puts it back in edit, so the user can go on
    // typing.
    EXPECT_TRUE(d.permiteFechar);
    EXPECT_FALSE(d.exibeMensagem);
    EXPECT_EQ(Cab().State(), db::dsEdit);  // saved and back in edit
  });
}

// Runs once the item work gives the items' total (VALOR_TOTAL_GERAL_PEDIDO).
TEST_F(ClienteTest, ATotalOneCentBelowTheAgentsMinimumIsRefusedOnSave) {
  Exec("UPDATE ORVEX_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 1234.50, ID_ESPECIE_COBRANCA = 3");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (3, 'Boleto 3')");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"ID_ESPECIE_COBRANCA", "3"}});
  AddItem(11, 1, 1, 1234.49);
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    d.GravandoPedido = true;
    dialogs.Expect("O Valor do pedido está abaixo do valor mínimo ( 1.234,50 ) para a Espécie Pagamento ( 3 )!");
    EXPECT_THROW(d.ValidaValorMinimoPedido(), EAbort);
    EXPECT_FALSE(d.permiteFechar);
    EXPECT_FALSE(d.GravandoPedido);
    // Leaving asks again; Cancel leaves.
    dialogs.Expect("O Valor do pedido está abaixo do valor mínimo ( 1.234,50 ) para a Espécie Pagamento ( 3 )!\r"
                   "Deseja continuar digitando o pedido?",
                   IDCANCEL);
  });
  // The same order now totals exactly the minimum of 1234.50. An equal value is enough, so the
  // comparison must refuse only what lies below it.
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 1234.50");
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    d.GravandoPedido = true;
    d.ValidaValorMinimoPedido();
    EXPECT_TRUE(d.permiteFechar);
  });
}

TEST_F(ClienteTest, TheConditionLocksWithAnItemAndTheSpeciesDefaultFallsBackToTheCompanys) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET ID_ESPECIE_COBRANCA_PADRAO = 4");
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera([&](TF_DigitacaoPedidoDetalhe& d) {
    d.HabilitaCondicaoPagamento();
    EXPECT_TRUE(d.DBEdit6->Enabled());
    // The item is added behind the form's back, so nothing is locked until the method is called
    // and counts the items again. After the delete, the same call must open the field once more.
    AddItem(11, 1, 10, 10);
    EXPECT_EQ(d.QuantidadeItensPedido(1), 1);
    d.HabilitaCondicaoPagamento();
    EXPECT_FALSE(d.DBEdit6->Enabled());
    EXPECT_FALSE(d.btnCondicaoPagamento->Enabled());
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    d.HabilitaCondicaoPagamento();
    EXPECT_TRUE(d.DBEdit6->Enabled());
    // No species of its own, no invoiced order of the category: the company's.
    EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 1, 7, 1), 4);
    AddPedido(3, 103, {{"SITUACAO", "'F'"}, {"ID_ESPECIE_COBRANCA", "2"}, {"DATA_CRIACAO", Dia(hoje - 2)}});
    AddPedido(4, 104, {{"SITUACAO", "'F'"}, {"ID_ESPECIE_COBRANCA", "5"}, {"DATA_CRIACAO", Dia(hoje - 1)}});
    // Order 3, two days old, has species 2 and order 4, one day old, has species 5. Both are
    // invoiced, and the younger one wins over the other and over the company's default.
    EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 1, 7, 1), 5);  // the latest invoiced order's
  });
}

}  // namespace
}  // namespace orvex::testing_pedidos
