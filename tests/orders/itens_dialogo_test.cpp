// The item dialog's lookups and links: product and campaign searches, the
// campaign exit, the price-table combo and its checks, the commission the
// product brings, the shipping-mode rights, commercial stock and quota, the
// export links with their invoice check, the sales order, the slaughter
// destination and the billing unit.
#include "erp/erp_database.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedidodetalheprodutoexportacao.h"
#include "tests/orders/itens_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::RoutineRegistry;

// Fixture that adds a live search form to the item tests. The form is created after the base setup
// and freed before the base teardown, so it lives wholly inside what ItensTest provides. Oferta
// and Escolhe only queue an answer for the next opening of that form, so a test calls them before
// the click that opens it. Produto and Campanha then supply the typed product and the campaign
// rows that the lookups read.
struct ItensDialogo : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    Application().CreateForm(F_PesquisaGlobal5);
  }
  void TearDown() override {
    FreeAndNil(F_PesquisaGlobal5);
    ItensTest::TearDown();
  }
  // Column `coluna` of every row the search dialog offers; it is cancelled.
  void Oferta(std::vector<std::string>& linhas, int coluna, std::string* caption = nullptr) {
    // The answer runs later, when the form opens, and writes through a reference and a pointer:
    // the caller's vector and caption must still exist by then. The caption is read here because
    // the form no longer carries it once the lookup has closed.
    modals.Expect("F_PesquisaGlobal5", [&linhas, coluna, caption](TForm& f) {
      if (caption) *caption = f.Caption();
      db::Query& q = F_PesquisaGlobal5->Query;
      for (q.First(); !q.Eof(); q.Next()) linhas.push_back(q.Fields(coluna).AsString());
      return mrCancel;
    });
  }
  // The search dialog picks the row whose column `coluna` is `valor`.
  void Escolhe(const std::string& valor, int coluna = 0) {
    // The value is captured by copy, so a temporary may be passed. Returning from inside the loop
    // leaves the query on the matching row, and that position is the choice the caller picks up. A
    // value that is not offered fails the test and cancels the form, so the run goes on.
    modals.Expect("F_PesquisaGlobal5", [valor, coluna](TForm&) {
      db::Query& q = F_PesquisaGlobal5->Query;
      for (q.First(); !q.Eof(); q.Next())
        if (q.Fields(coluna).AsString() == valor) return mrOk;
      ADD_FAILURE() << valor << " not offered";
      return mrCancel;
    });
  }
  // Stands in for a clerk typing a code: the field and the edit are both set, then the exit
  // handler is called directly. An EAbort from the handler passes through to the caller, which is
  // what the refusal tests catch. The argument is the product's code, such as 1010, not its key
  // 10.
  static void Produto(TF_DigitacaoPedidoDetalhe& d, TF_DigitacaoPedidoDetalheProduto* dlg, int codigo) {
    Poe(d, "CODIGO_PRODUTO", Variant(codigo));
    dlg->Codigo_Produto->SetText(std::to_string(codigo));
    dlg->Codigo_ProdutoExit(dlg->Codigo_Produto);
  }
  // The last two arguments are days counted from today, so -5, 5 is a campaign in force and 1, 9
  // one that starts tomorrow. Here the product is given by its key (10), unlike in Produto. The
  // description is built from the id, which lets a test tell which campaign was read.
  void Campanha(int id, int empresa, int produto, int de, int ate) {
    Exec("INSERT INTO ORVEX_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, DESCRICAO, CODIGO_EMPRESA, DATA_VIGENCIA_INICIAL, "
         "DATA_VIGENCIA_FINAL) VALUES (" + std::to_string(id) + ", 'Campanha " + std::to_string(id) + "', " +
         std::to_string(empresa) + ", " + Dia(hoje + de) + ", " + Dia(hoje + ate) + ")");
    Exec("INSERT INTO ORVEX_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO) VALUES (" +
         std::to_string(id) + ", " + std::to_string(produto) + ")");
  }
};

// Three filters are tried on the same prices. Under UN the payment condition plays no part, so
// product 12 is offered; under CO its price for condition 2 drops it; with a return invoice only
// that invoice's material counts.
TEST_F(ItensDialogo, ProductLookupOffersTheAgentsPricedProductsNarrowedByConditionAndReturnInvoice) {
  PedidoAberto();
  // Product 10 is priced for condition 1, product 12 only for condition 2.
  Exec("UPDATE ORVEX_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1");
  // Must follow the update of all rows above, which would otherwise put product 12 back on
  // condition 1.
  Exec("UPDATE ORVEX_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2 WHERE SEQUENCIAL_PRODUTO = 12");
  // Material 2 belongs to product 12, so return invoice 77 narrows the offer to code 1012 alone.
  Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (77, 2, 5)");
  struct Caso {
    const char* tipoPreco;
    const char* nota;
    std::vector<std::string> oferta;  // codes, by description
  } casos[] = {
      {"UN", "NULL", {"1001", "1012", "1010"}},  // ACEM, DESOSSA, PICANHA; COSTELA has no price
      {"CO", "NULL", {"1001", "1010"}},
      {"UN", "77", {"1012"}},  // only what the return invoice holds
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipoPreco) + c.nota);
    // Each case writes both the price type and the return invoice, so nothing is left over from
    // the case before. The NULL goes into the SQL as a bare word and clears the invoice.
    Exec(std::string("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = '") + c.tipoPreco + "'");
    Exec(std::string("UPDATE ORVEX_VEN.PEDIDO SET NOTA_DEVOLUCAO = ") + c.nota);
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, true);
      std::vector<std::string> linhas;
      // Column 1 of the lookup holds the product code, the value the cases list.
      Oferta(linhas, 1);
      dlg->B_ProdutoClick(dlg->B_Produto);
      EXPECT_EQ(linhas, c.oferta);
      // These steps need CO: product 1012 exists and has a price, but for another condition, so
      // the refusal can only come from the condition rule. The code must also be gone from the
      // item after the refusal, or a product outside the table could be saved.
      if (std::string(c.tipoPreco) == "CO") {
        // The exit holds a typed code to the same rules.
        dialogs.Expect("Este produto não pertence à tabela de preço selecionada ! ");
        EXPECT_THROW(Produto(d, dlg, 1012), EAbort);
        EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").IsNull());
        // A chosen product goes into the item and runs the exit.
        Escolhe("1010", 1);
        // The lookup only hands over code 1010; the name and key 10 show that the exit ran
        // afterwards and resolved it.
        dlg->B_ProdutoClick(dlg->B_Produto);
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("NOME").AsString(), "PICANHA");
        EXPECT_EQ(dlg->sequencial_produto, 10);
      }
      Fecha(d);
    });
  }
}

// Of five campaigns only 1 and 5 may be offered. Campaign 5 ends today and still counts, so the
// final date is inclusive. Campaign 1 began 5 days ago and 5 began 20 days ago, which puts 1
// first.
TEST_F(ItensDialogo, CampaignLookupOffersTheProductsCampaignsInForceWhateverTheSessionDateFormat) {
  PedidoAberto();
  Campanha(1, 1, 10, -5, 5);
  Campanha(2, 1, 10, 1, 9);    // not yet in force
  Campanha(3, 2, 10, -5, 5);   // another company
  Campanha(4, 1, 12, -5, 5);   // another product
  Campanha(5, 1, 10, -20, 0);  // ends today
  // Changed only once the campaigns are stored, so the new format bears on the dialog's own
  // queries. A lookup that turned dates into text by the session's default format would break
  // here.
  conn->SetDateFormat("YYYY-MM-DD");
  precos[1] = 9.5;
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    Produto(d, dlg, 1010);
    std::vector<std::string> linhas;
    std::string caption;
    Oferta(linhas, 0, &caption);
    dlg->B_CampanhaClick(dlg->B_Campanha);
    EXPECT_EQ(linhas, (std::vector<std::string>{"1", "5"}));  // latest start first
    EXPECT_EQ(caption, "Pesquisa Campanha FIFO");
    // The search form is shared by all lookups, so the campaign title has to be undone after use
    // or the next lookup would show it.
    EXPECT_EQ(F_PesquisaGlobal5->Caption(), "Pesquisa");
    // The chosen campaign is described and priced through the price function.
    Escolhe("5");
    dlg->B_CampanhaClick(dlg->B_Campanha);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("ID_CAMPANHA_FIFO").AsInteger(), 5);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("DESCRICAO_CAMPANHA").AsString(), "Campanha 5");
    EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat(), 9.5);
    // An ASSERT, not an EXPECT, because the next line reads index 14 and would run past the end of
    // a shorter vector. That fifteenth argument is the campaign, which proves that the price was
    // asked for again after the choice.
    ASSERT_EQ(argsPreco.size(), 15u);
    EXPECT_EQ(argsPreco[14].AsInteger(), 5);
    Fecha(d);
  });
}

// The exit has three outcomes: no such campaign, a campaign whose period misses the order's issue
// date, and no campaign at all. The first two abort and return the focus to the edit, while the
// third passes and empties the description.
TEST_F(ItensDialogo, ACampaignThatIsUnknownOrOutOfDateIsRefusedAndNoneClearsTheDescription) {
  PedidoAberto();
  Campanha(2, 1, 10, 1, 9);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    // The test checks which control has the focus, so the dialog is shown and the campaign panel
    // opened by hand. Campaign 2 is tied to no table or agent, so the product exit would leave
    // that panel hidden.
    dlg->Show();
    Produto(d, dlg, 1010);
    dlg->PnlItemPedidoCampanhaFIFO->SetVisible(true);
    // Campaign 99 has no row, campaign 2 starts only tomorrow, and 0 means that none was entered.
    // A null message marks the case that must pass.
    struct Caso {
      int campanha;
      const char* mensagem;
    } casos[] = {
        {99, "Não foi localizado Campanha. Por favor verifique."},
        {2, "Data de vigência da campanha 2 está fora da data de emissão deste pedido!"},
        {0, nullptr},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.campanha);
      // An old description is planted in every round, so the empty text expected for campaign 0
      // can only come from the exit clearing it.
      Poe(d, "DESCRICAO_CAMPANHA", Variant("antiga"));
      Poe(d, "ID_CAMPANHA_FIFO", Variant(c.campanha));
      if (c.mensagem) {
        dialogs.Expect(c.mensagem);
        EXPECT_THROW(dlg->edtI_CamanhaFIFOExit(dlg->edtI_CamanhaFIFO), EAbort);
        EXPECT_EQ(dlg->ActiveControl(), dlg->edtI_CamanhaFIFO);
      } else {
        dlg->edtI_CamanhaFIFOExit(dlg->edtI_CamanhaFIFO);
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("DESCRICAO_CAMPANHA").AsString(), "");
      }
    }
    dlg->Hide();
    Fecha(d);
  });
}

// The order uses table 1 and agent 5. The campaign must be linked to both: each failing case
// breaks just one of the two links, so neither link is enough alone.
TEST_F(ItensDialogo, TheProductExitShowsTheCampaignPanelOnlyForACampaignOfTheTableAndTheAgent) {
  PedidoAberto();
  Campanha(1, 1, 10, -5, 5);
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO) VALUES (2, 'T2', 'Outra')");
  Exec("INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE) VALUES (6, 60)");
  struct Caso {
    int tabela, representante;
    bool mostra;
  } casos[] = {{1, 5, true}, {2, 5, false}, {1, 6, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tabela) + "/" + std::to_string(c.representante));
    // Without these deletes the matching links of the first case would stay and the later cases
    // would still show the panel.
    Exec("DELETE FROM ORVEX_VEN.CAMPANHA_FIFO_TABELA_PRECO");
    Exec("DELETE FROM ORVEX_VEN.CAMPANHA_FIFO_REPRESENTANTE");
    Exec("INSERT INTO ORVEX_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO) VALUES (1, " +
         std::to_string(c.tabela) + ")");
    Exec("INSERT INTO ORVEX_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) VALUES (1, " +
         std::to_string(c.representante) + ")");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, true);
      // The campaign is set before the product exit so that the exit has something to clear: where
      // the panel stays hidden, the item must not keep a campaign nobody can see.
      Poe(d, "ID_CAMPANHA_FIFO", Variant(1));
      Produto(d, dlg, 1010);
      EXPECT_EQ(dlg->PnlItemPedidoCampanhaFIFO->Visible(), c.mostra);
      EXPECT_EQ(d.Q_Item_Pedido.FieldByName("ID_CAMPANHA_FIFO").IsNull(), !c.mostra);
      Fecha(d);
    });
  }
}

// Follows one new item through the combo: it opens on the order's table 1, moves to table 2 and
// loses its product, then stays put when the same table is left again. The last part runs the
// table check alone against data that changes step by step.
TEST_F(ItensDialogo, WithSeveralTablesANewItemStartsOnTheHeadersAndAnotherTableIsCheckedAndClearsTheProduct) {
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET MULTI_TABELA_APP_PEDIDO = 1");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, TIPO_PRECO, "
       "VARIACAO_UNIDADE_VENDIDA, CANCELADO) VALUES (2, 'T2', 'Tabela Dois', 'UN', 0, 0)");
  // Sets the flag on every table, the order's own included, so that both tables can be counted in
  // the combo below.
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET CANCELADO = 0");
  // Links table 2 to agent 5. The check at the end relies on this link too, until the customer
  // gets tables of its own.
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) VALUES (2, 5)");
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    EXPECT_TRUE(dlg->pnlTabelaPreco->Visible());
    EXPECT_TRUE(dlg->cmbTabelaPreco->Enabled());
    EXPECT_EQ(dlg->Q_TabelaPreco.RecordCount(), 2);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("SEQUENCIAL_TABELA_PRECO").AsInteger(), 1);
    EXPECT_EQ(dlg->vSequencialTabelaPreco, 1);
    Produto(d, dlg, 1010);
    // Another table: the product is chosen again, the table checked.
    dlg->cmbTabelaPreco->SetKeyValue(Variant(2));
    dlg->cmbTabelaPrecoExit(dlg->cmbTabelaPreco);
    EXPECT_EQ(dlg->vSequencialTabelaPreco, 2);
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").IsNull());
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("NOME").IsNull());
    // Leaving the combo on the same table does nothing more.
    Poe(d, "CODIGO_PRODUTO", Variant(1010));
    // The remembered table is already 2, the same as the combo, so the exit must leave the product
    // just put back alone. Otherwise merely tabbing through the combo would wipe the item.
    dlg->cmbTabelaPrecoExit(dlg->cmbTabelaPreco);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsInteger(), 1010);
    // What refuses the table, in the checks' order.
    struct Caso {
      const char* sql;
      const char* mensagem;
    } casos[] = {
        {"UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA' WHERE SEQUENCIAL_TABELA_PRECO = 2",
         "Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste "
         "Item !"},
        {"INSERT INTO ORVEX_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
         "VALUES (2, 1)",
         nullptr},
        {"INSERT INTO ORVEX_VEN.OCORRENCIA_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) VALUES (2, "
         "SYSDATE - 1, 'B')",
         "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
        {"INSERT INTO ORVEX_VEN.OCORRENCIA_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) VALUES (2, SYSDATE, "
         "'L')",
         nullptr},
        // A customer with tables of its own may not use the agent's.
        {"INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 1)",
         "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"},
        {"INSERT INTO ORVEX_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (7, 2)",
         nullptr},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.sql);
      Exec(c.sql);
      // The check never reports a refusal by returning false in these cases: it shows the message
      // and raises EAbort, and it returns true when the table is accepted.
      if (c.mensagem) {
        dialogs.Expect(c.mensagem);
        EXPECT_THROW(dlg->validaTabelaPrecoItem(nullptr), EAbort);
      } else {
        EXPECT_TRUE(dlg->validaTabelaPrecoItem(nullptr));
      }
    }
    Fecha(d);
  });
}

// Replaces the commission routine with one that records its arguments and always answers 3.5, so a
// test can tell a computed commission from a stored one. Both permissions are switched on and the
// order is opened here, so the tests start from the case where the commission is shown.
struct ItensComissao : ItensDialogo {
  std::vector<Value> args;
  void SetUp() override {
    ItensDialogo::SetUp();
    RoutineRegistry::Global().Register("ORVEX_VEN.PKG_PEDIDO.COMISSAO", [this](RoutineCall& c) {
      args = c.args;
      return Value(3.5);
    });
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1");
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1");
    PedidoAberto();
  }
  void TearDown() override {
    // The registry is global and the stub holds a pointer to this fixture. The usual item routines
    // are registered again before the fixture goes away, so that later tests do not call into it.
    erp::RegisterItensRoutines(RoutineRegistry::Global());
    ItensDialogo::TearDown();
  }
};

// Both flags are needed: the company must let the item's commission be changed and the user must
// be allowed to see it. If either is off, the edit and its label are hidden and the item's
// commission stays null.
TEST_F(ItensComissao, TheProductBringsTheCommissionOnlyWhereTheCompanyAndTheUserAllowIt) {
  struct Caso {
    int altera, ve;
    bool mostra;
  } casos[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.altera) + std::to_string(c.ve));
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = " + std::to_string(c.altera));
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = " + std::to_string(c.ve));
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, true);
      Produto(d, dlg, 1010);
      EXPECT_EQ(dlg->DBEdit1->Visible(), c.mostra);
      EXPECT_EQ(dlg->Label9->Visible(), c.mostra);
      if (c.mostra) {
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("COMISSAO").AsFloat(), 3.5);
        EXPECT_DOUBLE_EQ(dlg->OldComissao, 3.5);
        EXPECT_EQ(dlg->DBEdit1->Top(), 174);  // no discount edit above it
        // Guards the three index reads below. The order and the product go in as keys, so product
        // 1010 arrives as 10.
        ASSERT_EQ(args.size(), 3u);
        EXPECT_EQ(args[0].AsInteger(), 1);   // the order
        EXPECT_EQ(args[1].AsInteger(), 10);  // the product
        EXPECT_EQ(args[2].AsInteger(), 1);   // the item's table
      } else {
        EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("COMISSAO").IsNull());
      }
      Fecha(d);
    });
  }
}

// Running the product exit on a stored item must not overwrite what was agreed. The item keeps its
// 5, while the routine's 3.5 goes only into OldComissao, the value for comparison.
TEST_F(ItensComissao, AStoredItemKeepsItsCommissionAndTheRowMovesDownBelowTheDiscount) {
  Item(11, 1, 10, 5, 2.5);
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET COMISSAO = 5");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    EXPECT_TRUE(dlg->DBEdit1->Visible());  // shown at show for a changed item
    // Has to come before the exit, which places the commission row by whether this edit is
    // visible. With it the row sits at 199 instead of 174, that is 25 lower, and the label 4 below
    // the edit's top.
    dlg->DBEdit5->SetVisible(true);
    dlg->Codigo_Produto->SetText("1010");
    dlg->Codigo_ProdutoExit(dlg->Codigo_Produto);
    EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("COMISSAO").AsFloat(), 5);
    EXPECT_DOUBLE_EQ(dlg->OldComissao, 3.5);
    EXPECT_EQ(dlg->DBEdit1->Top(), 199);
    EXPECT_EQ(dlg->Label9->Top(), 203);
    Fecha(d);
  });
}

// The user list matters only when the company blocks the mode. With the block on, an empty list or
// one that names somebody else leaves the radio group locked.
TEST_F(ItensDialogo, ShippingModeIsFreeOnlyToAUserTheCompanyListsWhenItBlocksTheMode) {
  PedidoAberto();
  struct Caso {
    int bloqueia;
    const char* usuario;
    bool livre;
  } casos[] = {{0, nullptr, true}, {1, nullptr, false}, {1, "ana", true}, {1, "BETO", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.bloqueia) + (c.usuario ? c.usuario : ""));
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET BLOQUEIA_FORMA_EXPEDICAO = " + std::to_string(c.bloqueia));
    Exec("DELETE FROM ORVEX_VEN.USUARIO_FORMA_EXPEDICAO");
    // A null user leaves the list empty, which is a case of its own: the block is on and nobody is
    // exempt.
    if (c.usuario)
      Exec(std::string("INSERT INTO ORVEX_VEN.USUARIO_FORMA_EXPEDICAO (CODIGO_EMPRESA, USUARIO) VALUES (1, '") +
           c.usuario + "')");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, true);
      EXPECT_EQ(dlg->AdrockDBRadioGroup2->Enabled(), c.livre);
      Fecha(d);
    });
  }
}

// The block of two days ago is overridden by yesterday's release, so the product is accepted at
// first. It is the newest record that decides, not whether a block exists.
TEST_F(ItensDialogo, ABlockedMaterialIsRefusedByItsLatestRecord) {
  PedidoAberto();
  Exec("INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) VALUES (1, " + Dia(hoje - 2) +
       ", 'B')");
  Exec("INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) VALUES (1, " + Dia(hoje - 1) +
       ", 'L')");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    EXPECT_NO_THROW(Produto(d, dlg, 1010));
    // Added while the dialog is open, so the check has to read the history at every product exit.
    // A state kept from the opening would let the second attempt pass.
    Exec("INSERT INTO ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) VALUES (1, " + Dia(hoje) +
         ", 'B')");
    dialogs.Expect("Não é possível realizar esta operação com um material bloqueado");
    EXPECT_THROW(Produto(d, dlg, 1010), EAbort);
    EXPECT_EQ(dialogs.Shown().back().caption, "Material bloqueado");
    Fecha(d);
  });
}

// Order 2 belongs to the same customer and holds the product twice, so its later item, 22, must
// win. Item 31 is newer still but is another customer's.
TEST_F(ItensDialogo, TheCustomersProductCodeComesFromItsLastOtherOrder) {
  PedidoAberto();
  AddPedido(2, 101);
  AddPedido(3, 102, {{"CODIGO_CLIENTE", "8"}});  // another customer
  Item(21, 2, 10, 1, 1);
  Item(22, 2, 10, 1, 1);
  Item(31, 3, 10, 1, 1);
  // Building the code from the item's key makes the result name its source: C-22 can only come
  // from item 22.
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET CODIGO_PRODUTO_CLIENTE = 'C-' || SEQUENCIAL_ITEM_PEDIDO");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Set on the detail form before the dialog is made, since the dialog works from its caller's
    // settings.
    d.vExigeInfPedidoCompraXML = 1;
    auto* dlg = Dialogo(d, true);
    Produto(d, dlg, 1010);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO_CLIENTE").AsString(), "C-22");
    Fecha(d);
  });
}

// Gives both stock functions and the quota routine fixed answers and keeps the arguments they were
// called with. The two stock functions return different figures, 5 and 12.5 against 6 and 13.5, so
// the values on screen tell which one the dialog used.
struct ItensEstoque : ItensDialogo {
  std::vector<Value> argsSaldo, argsCota;
  void SetUp() override {
    ItensDialogo::SetUp();
    for (const char* nome : {"ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
                             "ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL"}) {
      // One loop serves both functions, and the word COMERCIAL in the name tells them apart. It
      // also picks the column names, which differ between the two, so a query written for one
      // would not run on the other.
      bool v1 = std::string(nome).find("COMERCIAL") == std::string::npos;
      RoutineRegistry::Global().RegisterTable(
          nome,
          {{"CODIGO_PRODUTO", db::FieldType::Float, 0},
           {v1 ? "QTDE_DISPONIVEL_PRODUCAO" : "QUANTIDADE_DISPONIVEL", db::FieldType::Float, 0},
           {v1 ? "PESO_DISPONIVEL_PRODUCAO" : "PESO_DISPONIVEL", db::FieldType::Float, 0}},
          [this, v1](RoutineCall& c) {
            argsSaldo = c.args;
            db::embedded::RowSet r;
            // A row for another product, with figures that stand out. The dialog must filter by
            // its own product code, or it would show 99 or find two rows.
            r.rows.push_back({Value(1001), Value(99), Value(99)});
            r.rows.push_back({Value(1010), Value(v1 ? 5 : 6), Value(v1 ? 12.5 : 13.5)});
            return r;
          });
    }
    RoutineRegistry::Global().Register("ORVEX_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA",
                                       [this](RoutineCall& c) {
                                         argsCota = c.args;
                                         return Value(4);
                                       });
    Exec("INSERT INTO ORVEX_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, TIPO) VALUES (3, 1, 'T')");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ALMOXARIFADO_PADRAO = 3");
  }
  void TearDown() override {
    // As with the commission stub, these routines point to this fixture in a global registry and
    // must be replaced before it is destroyed.
    erp::RegisterItensRoutines(RoutineRegistry::Global());
    ItensDialogo::TearDown();
  }
};

// The version setting chooses the function, and the two take their arguments in different orders:
// the warehouse, passed as text, comes second in version 1 and first in version 2. Only the group
// box for commercial stock may show, because this order does not validate quotas.
TEST_F(ItensEstoque, CommercialStockFollowsTheCompanysStockVersion) {
  PedidoAberto({{"DATA_ENTREGA", Dia(hoje + 3)}});
  struct Caso {
    const char* versao;
    double volumes, peso;
    size_t argumentos;
  } casos[] = {{"1", 5, 12.5, 4}, {"2", 6, 13.5, 4}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.versao);
    Exec(std::string("UPDATE ORVEX.CONFIG_ORVEX SET VERSAO_ESTOQUE_COMERCIAL = ") + c.versao);
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, true);
      EXPECT_EQ(dlg->Codigo_Almoxarifado, 3);
      ASSERT_TRUE(dlg->gbEstoqueVirtual->Visible());
      EXPECT_FALSE(dlg->gbEstoqueDisponibilidade->Visible());
      Produto(d, dlg, 1010);
      db::Query& e = dlg->Q_Estoque_venda;
      // Exactly one row: the one for code 1001 has been filtered out.
      ASSERT_EQ(e.RecordCount(), 1);
      EXPECT_DOUBLE_EQ(e.FieldByName("DISPONIVEL_CAIXA").AsFloat(), c.volumes);
      EXPECT_DOUBLE_EQ(e.FieldByName("DISPONIVEL_PESO").AsFloat(), c.peso);
      EXPECT_EQ(e.FieldByName("UNIDADE_MEDIDA").AsString(), "KG");
      EXPECT_EQ(e.FieldByName("DISPONIVEL_PESO").DisplayFormat, ",0.000");
      ASSERT_EQ(argsSaldo.size(), c.argumentos);
      if (*c.versao == '1') {
        EXPECT_EQ(argsSaldo[0].AsInteger(), 1);  // company
        EXPECT_EQ(argsSaldo[1].AsString(), "3");  // warehouse
        EXPECT_EQ(argsSaldo[2].AsInteger(), 1);  // the product's material
      } else {
        EXPECT_EQ(argsSaldo[0].AsString(), "3");
        EXPECT_EQ(argsSaldo[1].AsInteger(), 1);
        EXPECT_DOUBLE_EQ(argsSaldo[3].AsDateTime(), hoje + 3);  // no shipping date: the delivery date
      }
      Fecha(d);
    });
  }
}

// With quota validation on, the quota box takes the place of the commercial stock box. The routine
// answers in units, and the dialog derives the weight from the product's unit weight.
TEST_F(ItensEstoque, TheQuotaIsReadForTheProductAndTheCampaignWhereTheCompanyRunsQuotas) {
  Exec("INSERT INTO ORVEX_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (4, 'Setor Quatro')");
  // Ties every sales region to sector 4, so the sector reaches the routine whichever region the
  // customer belongs to.
  Exec("UPDATE ORVEX_FIN.REGIAO_VENDA SET SEQUENCIAL_SETOR_VENDA = 4");
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Must be set before the dialog is built, as the choice between the two stock boxes is already
    // visible when Dialogo returns.
    d.vValidarCotaEstoqueComercial = true;
    auto* dlg = Dialogo(d, true);
    EXPECT_TRUE(dlg->gbEstoqueDisponibilidade->Visible());
    EXPECT_FALSE(dlg->gbEstoqueVirtual->Visible());
    // Goes in before the product exit, because that exit runs the quota query, and the campaign is
    // its sixth argument.
    Poe(d, "ID_CAMPANHA_FIFO", Variant(8));
    Produto(d, dlg, 1010);
    db::Query& q = dlg->Q_Disponibilidade;
    ASSERT_TRUE(q.Active());
    EXPECT_DOUBLE_EQ(q.FieldByName("DISPONIVEL").AsFloat(), 4);
    EXPECT_DOUBLE_EQ(q.FieldByName("DISPONIVEL_PESO").AsFloat(), 8);  // 4 of 2 kg
    ASSERT_EQ(argsCota.size(), 6u);
    EXPECT_EQ(argsCota[0].AsInteger(), 1);
    EXPECT_EQ(argsCota[1].AsInteger(), 10);
    EXPECT_EQ(argsCota[2].AsInteger(), 1);
    EXPECT_EQ(argsCota[3].AsInteger(), 4);
    EXPECT_DOUBLE_EQ(argsCota[4].AsDateTime(), hoje);
    EXPECT_EQ(argsCota[5].AsInteger(), 8);
    Fecha(d);
  });
}

// An indirect export of 500 kg of product 10 (material 1) with the inbound
// invoices: 1 with 400 left, 2 used up by another order, 3 of another
// material, 4 not received for export, 5 linked by the item already.
struct ItensExportacaoVinculo : ItensDialogo {
  // Every invoice uses its key for all its rows, and its printed number is 50 followed by the key,
  // so invoice 1 is number 501. The links come last because they need both the items and the
  // invoices.
  void SetUp() override {
    ItensDialogo::SetUp();
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1");
    Exec("INSERT INTO ORVEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (9, 'Fornecedor Nove')");
    // Each invoice differs in just one thing that matters. Invoice 3 has the wrong material and
    // invoice 4 the wrong operation code, 5102; invoices 2 and 5 qualify by both and fail only on
    // the balance.
    struct Nota {
      int chave, material;
      double natureza, quantidade;
    } notas[] = {{1, 1, 1501, 400}, {2, 1, 2501.001, 100}, {3, 2, 1501, 50}, {4, 1, 5102, 50}, {5, 1, 1501, 80}};
    for (const Nota& n : notas) {
      std::string k = std::to_string(n.chave);
      Exec("INSERT INTO ORVEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL) VALUES (" + k + ")");
      Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_ENTRADA, "
           "ID_NOTA_FISCAL, CODIGO_FORNECEDOR) VALUES (" + k + ", 50" + k + ", '1', 'NFE', " + Dia(hoje - 10) +
           ", " + k + ", 9)");
      Exec("INSERT INTO ORVEX_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
           "QUANTIDADE, UNIDADE_MEDIDA) VALUES (" + k + ", " + std::to_string(n.material) + ", " +
           FloatToStrDot(n.natureza) + ", " + FloatToStrDot(n.quantidade) + ", 'KG')");
    }
    PedidoAberto();
    Item(11, 1, 10, 500, 2.5, "P");
    AddPedido(2, 101, {{"SITUACAO", "'E'"}});
    Item(21, 2, 10, 100, 2.5, "P");
    // Takes all 100 of invoice 2 for an item of another order, which leaves a balance of 0.
    Vinculo(901, 21, 2, 100);
    // Takes all 80 of invoice 5 for the item under test. It is used up for a new link but not for
    // this one, which the lookup test checks.
    Vinculo(902, 11, 5, 80);
  }
  // Writes a link straight to the table, past the dialog's checks. The material is fixed at 1,
  // that of product 10.
  void Vinculo(int id, int item, int nota, double quantidade) {
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
         "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (" +
         std::to_string(id) + ", " + std::to_string(item) + ", " + std::to_string(nota) + ", 1, " +
         FloatToStrDot(quantidade) + ", 'RE')");
  }
};

// The lookup and the typed key must agree, or a clerk could type an invoice the lookup hides.
// Invoices 2 and 5 fall out because 100 less 100 and 80 less 80 leave nothing.
TEST_F(ItensExportacaoVinculo, TheInvoiceLookupAndATypedInvoiceAcceptOnlyWhatTheItemMayStillTake) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    ASSERT_TRUE(dlg->gbNotaReferenciada->Visible());
    auto& link = *dlg->F_DigitacaoPedidoDetalheProdutoExportacao;
    db::Query& x = dlg->Q_ItemPedidoExportacao;
    // A new link has no quantity of its own to set aside, so every stored link counts against the
    // balances here.
    x.Append();
    std::vector<std::string> linhas, saldos;
    Oferta(linhas, 0);
    link.btnNEClick(link.btnNE);
    EXPECT_EQ(linhas, (std::vector<std::string>{"1"}));
    // A typed key is held to the same rules.
    for (int nota : {2, 3, 4, 5}) {
      SCOPED_TRACE(nota);
      x.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Variant(nota));
      dialogs.Expect("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor "
                     "verifique!");
      EXPECT_THROW(link.DBEditnotaExit(link.DBEditnota), EAbort);
    }
    x.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Variant(1));
    link.DBEditnotaExit(link.DBEditnota);
    EXPECT_EQ(x.FieldByName("NOTA_ENTRADA").AsString(), "501");
    EXPECT_EQ(x.FieldByName("SERIE").AsString(), "1");
    EXPECT_EQ(x.FieldByName("FORNECEDOR").AsString(), "9-Fornecedor Nove");
    // Drops the unsaved link, so the search below starts from the stored rows only.
    x.Cancel();
    // The row that links invoice 5 may keep it: its own quantity is left out.
    ASSERT_TRUE(x.Locate("ID_ITEM_PEDIDO_EXPORTACAO", Variant(902)));
    x.Edit();
    // Counting this row's own 80 would leave a balance of 0 and refuse an unchanged link. Left
    // out, the full 80 is free and the exit passes.
    EXPECT_NO_THROW(link.DBEditnotaExit(link.DBEditnota));
    x.Cancel();
    Fecha(d);
  });
}

// Goes through the button and the modal form, unlike the test before. The item and its material
// are already filled in when the form opens; the clerk supplies the invoice, the export
// registration and the quantity.
TEST_F(ItensExportacaoVinculo, ALinkIsSavedByItsDialogWithItsNumberAndAPositiveQuantity) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    modals.Expect("F_DigitacaoPedidoDetalheProdutoExportacao", [&](TForm& f) {
      auto& link = static_cast<TF_DigitacaoPedidoDetalheProdutoExportacao&>(f);
      db::Query& x = dlg->Q_ItemPedidoExportacao;
      EXPECT_EQ(x.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 11);
      EXPECT_EQ(x.FieldByName("CODIGO_MATERIAL").AsInteger(), 1);
      x.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Variant(1));
      link.DBEditnotaExit(link.DBEditnota);
      // The quantity is missing at this point too, yet only the registration is complained about,
      // so that check comes first. After each refusal the form stays usable and the next save is
      // tried on the same record.
      dialogs.Expect("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!");
      UserClick(link.B_Grava);
      x.FieldByName("NUMERO_RE").SetAsString("RE-42");
      dialogs.Expect("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!");
      UserClick(link.B_Grava);
      x.FieldByName("QUANTIDADE_EXPORTADA").SetValue(Variant(420));
      UserClick(link.B_Grava);
      return mrOk;
    });
    dlg->btnExportacaoClick(dlg->btnincluiNEEXP);
    // One handler serves several buttons, and the sender tells it what to do: this one asks for a
    // new link.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 11 AND "
                    "SEQUENCIAL_NOTA_ENTRADA = 1 AND NUMERO_RE = 'RE-42' AND QUANTIDADE_EXPORTADA = 420"),
              1);
    EXPECT_EQ(dlg->Q_ItemPedidoExportacao.RecordCount(), 2);  // reopened
    EXPECT_NO_THROW(dlg->validaQuantidadeExpIndireta());     // 80 + 420 = 500
    Fecha(d);
  });
}

TEST_F(ItensExportacaoVinculo, LinksThatDoNotAddUpToTheItemKeepTheDialogOpen) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    // Starts as caHide so that caNone can only have been set by FormClose. That value is what
    // keeps the window open.
    TCloseAction acao = caHide;
    dialogs.Expect("Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a "
                   "quantidade do item do Pedido! Quantidade exportada:80, Quantidade do pedido:500.  Por Favor "
                   "verifique!");
    dlg->FormClose(dlg, acao);
    EXPECT_EQ(acao, caNone);
    // The calling form must not be told that an item was stored when the close was refused.
    EXPECT_FALSE(d.inseriu);
    Fecha(d);
  });
}

// A weight item already counts kilos, so 500 stays 500. A unit item is converted by the product's
// weight, 500 times 2 giving 1000. The category exports but not indirectly, so the tab appears
// without the invoice links.
TEST_F(ItensDialogo, TheExportTabsQuantityLineIsInKilosOrUnitsTimesTheirWeight) {
  Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP'");
  PedidoAberto();
  struct Caso {
    const char* tipo;
    const char* palavra;
    const char* figura;
  } casos[] = {{"P", "Quilos", "500"}, {"U", "Unidade", "1000"}};  // 500 units of 2 kg
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    // Item 11 is inserted again with another unit type in each case, so the earlier row has to go
    // first.
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Item(11, 1, 10, 500, 2.5, c.tipo);
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, false);
      ASSERT_TRUE(dlg->TabSheetExport->TabVisible());
      EXPECT_FALSE(dlg->gbNotaReferenciada->Visible());  // no indirect export: no links
      dlg->PageControl1->SetActivePage(dlg->TabSheetExport);
      // In the VCL, changing the page from code does not raise OnChange, so the handler that fills
      // the labels is called by hand.
      dlg->PageControl1->OnChange(dlg->PageControl1);  // as a click on the tab
      EXPECT_EQ(dlg->lblpesoexpr->Caption(), c.palavra);
      EXPECT_EQ(dlg->lblQuantExpt->Caption(), c.figura);
      Fecha(d);
    });
  }
}

// The product and the unit type are locked in all three cases. The item's own flag locks only the
// quantities, and the panel with the shipped quantity depends on the item being sold by weight.
TEST_F(ItensDialogo, AReinvoicedReturnLocksTheProductAndAWeightItemShowsItsShippedQuantity) {
  PedidoAberto();
  Exec("INSERT INTO ORVEX_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO) VALUES (1)");
  // This row ties order 1 to a return and so marks it as re-invoiced.
  Exec("INSERT INTO ORVEX_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 1)");
  struct Caso {
    const char* tipo;
    int trava;
    bool painel, quantidade;
  } casos[] = {{"P", 1, true, false}, {"P", 0, true, true}, {"U", 0, false, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + std::to_string(c.trava));
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Item(11, 1, 10, 5, 2.5, c.tipo);
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET TRAVA_QTDE_ITEM_REFATURADO = " + std::to_string(c.trava));
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      auto* dlg = Dialogo(d, false);
      EXPECT_FALSE(dlg->Codigo_Produto->Enabled());
      EXPECT_FALSE(dlg->dbRgTipoUnidadeMedida->Enabled());
      EXPECT_EQ(dlg->pnlRefaturamento->Visible(), c.painel);
      EXPECT_EQ(dlg->DBEdit2->Enabled(), c.quantidade);
      // The shipped quantity is checked only where its panel shows, and there it follows the same
      // lock as the ordered quantity.
      if (c.painel) {
        EXPECT_EQ(dlg->edtQtdeExpedido->Enabled(), c.quantidade);
      }
      Fecha(d);
    });
  }
}

// Two independent rules on one item. Ticking the switch means that no sales order applies, so the
// order is cleared and both its edit and its lookup are locked.
TEST_F(ItensDialogo, TheSalesOrderSwitchClearsAndLocksTheOrderAndTheDestinationMustBeActive) {
  PedidoAberto();
  Item(11, 1, 10, 5, 2.5);
  Exec("INSERT INTO ORVEX_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (3, 'Contrato Três')");
  Exec("INSERT INTO ORVEX_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO) VALUES (1, 'Europa', 1)");
  Exec("INSERT INTO ORVEX_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO) VALUES (2, 'China', 0)");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    Poe(d, "ID_ORDEM_VENDA", Variant(3));
    dlg->DBEdit9Exit(dlg->DBEdit9);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("DESC_ORDEM_VENDA").AsString(), "Contrato Três");
    dlg->DBCheckBox2->SetChecked(true);
    dlg->DBCheckBox2Click(dlg->DBCheckBox2);
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("ID_ORDEM_VENDA").IsNull());
    EXPECT_FALSE(dlg->DBEdit9->Enabled());
    EXPECT_FALSE(dlg->b_OrdemVenda->Enabled());
    dlg->DBCheckBox2->SetChecked(false);
    dlg->DBCheckBox2Click(dlg->DBCheckBox2);
    EXPECT_TRUE(dlg->DBEdit9->Enabled());
    // Unticking only unlocks the edit: the former order 3 does not come back and has to be entered
    // again.
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("ID_ORDEM_VENDA").IsNull());

    // Destination 2 exists but is inactive, and gets the same message as an unknown one. The
    // refused id is cleared, so it cannot be saved by mistake.
    Poe(d, "ID_DESTINO_ABATE", Variant(2));
    dialogs.Expect("Destino Abate não cadastrado ou inativo!");
    EXPECT_THROW(dlg->dbedtDestinoAbateExit(dlg->dbedtDestinoAbate), EAbort);
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("ID_DESTINO_ABATE").IsNull());
    Poe(d, "ID_DESTINO_ABATE", Variant(1));
    dlg->dbedtDestinoAbateExit(dlg->dbedtDestinoAbate);
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("DESCRICAO_DESTINO_ABATE").AsString(), "Europa");
    Fecha(d);
  });
}

// The conversions are those of the billing product if one is given, otherwise of the item's own
// product. CX belongs to material 1 and PC to material 2, so each unit is accepted for one product
// and refused for the other.
TEST_F(ItensDialogo, TheBillingUnitMustBeAConversionUnitOfTheBillingOrTheItemsProduct) {
  PedidoAberto();
  Item(11, 1, 10, 5, 2.5);
  Exec("INSERT INTO ORVEX_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'Caixa')");
  Exec("INSERT INTO ORVEX_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('PC', 'Peça')");
  Exec("INSERT INTO ORVEX_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO) VALUES (1, 'CX')");
  Exec("INSERT INTO ORVEX_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO) VALUES (2, 'PC')");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    // The lower-case cx must be found as CX. An empty unit is allowed and gives an empty
    // description instead of a refusal.
    struct Caso {
      const char* produtoFaturamento;
      const char* unidade;
      const char* descricao;  // nullptr: refused
    } casos[] = {{"", "cx", "Caixa"}, {"", "PC", nullptr}, {"1012", "PC", "Peça"}, {"1012", "CX", nullptr},
                 {"", "", ""}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.produtoFaturamento) + "/" + c.unidade);
      Poe(d, "CODIGO_PRODUTO_FATURAMENTO", *c.produtoFaturamento ? Variant(c.produtoFaturamento) : Variant::Null());
      dlg->DBEdit6->SetText(c.unidade);
      if (!c.descricao) {
        dialogs.Expect("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões "
                       "de unidade do cadastro de produto.");
        EXPECT_THROW(dlg->DBEdit6Exit(dlg->DBEdit6), EAbort);
        // The case before each refusal left a description behind, so the null shows that a refused
        // unit also removes the old text.
        EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("DESC_UNIDADE_MEDIDA_FAT").IsNull());
      } else {
        dlg->DBEdit6Exit(dlg->DBEdit6);
        EXPECT_EQ(d.Q_Item_Pedido.FieldByName("DESC_UNIDADE_MEDIDA_FAT").AsString(), c.descricao);
      }
    }
    Poe(d, "QUANTIDADE_FATURAMENTO", Variant(4));
    Poe(d, "VALOR_UNITARIO_FATURAMENTO", Variant(2.5));
    // The total is the billing quantity times the billing price: 4 times 2.5 makes 10.
    dlg->CalculaValorFaturamento();
    EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_TOTAL_FATURAMENTO").AsFloat(), 10);
    Fecha(d);
  });
}

// Closing the window asks about what the clerk changed, not about what the
// dialog's own opening wrote; "Sair" drops the changes without asking.
TEST_F(ItensDialogo, ClosingAStoredItemAsItOpenedAsksNothingAndAChangeStillAsks) {
  PedidoAberto();
  // The two typing cases differ in where the text is at closing. With DigitaESai the focus has
  // left the edit, while with DigitaSemSair the 7 is still only in the edit and must count as a
  // change all the same.
  enum Acao { Nada, DigitaESai, DigitaSemSair, Observacao };
  struct Caso {
    const char* nome;
    const char* tipo;  // as stored: the show rewrites "KG" and "UN"
    Acao acao;
    bool pergunta;  // when the window is closed
  } casos[] = {
      {"KG untouched", "KG", Nada, false},
      {"UN untouched", "UN", Nada, false},
      {"P untouched", "P", Nada, false},
      {"quantity typed and left", "KG", DigitaESai, true},
      {"quantity typed, still in its edit", "KG", DigitaSemSair, true},
      {"observation typed", "P", Observacao, true},
  };
  // Every case runs twice, once closed by the window and once by the button, so the same change is
  // seen both with and without the question.
  for (bool sair : {false, true}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.nome) + (sair ? ", Sair" : ", window closed"));
      Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
      Item(11, 1, 10, 5, 2.5, c.tipo);
      Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
        // The dialog is opened by the real button here, not by Dialogo, so the closing code and
        // what the calling form does afterwards are both run.
        modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
          auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
          // The record is in edit state even when nothing was touched, so that state alone cannot
          // decide whether to ask.
          EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsEdit);
          if (c.acao == DigitaESai || c.acao == DigitaSemSair) {
            f.SetActiveControl(dlg.DBEdit2);
            dlg.DBEdit2->SelectAll();
            SendText(dlg.DBEdit2, "7");
            // Moving the focus away makes the edit hand its text over to the field.
            if (c.acao == DigitaESai) f.SetActiveControl(nullptr);
          } else if (c.acao == Observacao) {
            dlg.PageControl1->SetActivePage(dlg.tabObs);
            f.SetActiveControl(dlg.DBMemoObservacao);
            SendText(dlg.DBMemoObservacao, "Entregar cedo");
          }
          if (sair) {
            UserClick(dlg.B_Sair);
          } else {
            // The question is expected only on this path. The answer is no, so the change must be
            // dropped here as it is with the button.
            if (c.pergunta) dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
            f.Close();
          }
          EXPECT_FALSE(f.IsShown());
          return mrCancel;
        });
        d.B_AlteraClick(d.B_Altera);
        // Whichever way the dialog ended, the item must not stay in edit state on the calling
        // form.
        EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsBrowse);
      });
      // Fails if a question that was expected never came.
      EXPECT_EQ(dialogs.Pending(), 0u);
      // Looks for the row exactly as it was inserted: quantity 5, no observation and the original
      // unit type. A stored KG or UN must therefore survive too, although the opening rewrites it
      // in the dialog.
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE QUANTIDADE = 5 AND TIPO_UNIDADE_MEDIDA = '" +
                      std::string(c.tipo) + "' AND OBSERVACAO IS NULL"),
                1);
    }
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
