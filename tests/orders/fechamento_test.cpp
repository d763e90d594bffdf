// Closing and reopening an order from the detail form: the close's checks
// and database block, the mix forecast, the production state, the
// automatic close of an order on a load list, and the six refusals of the
// reopening.
#include "platform/db/embedded/routines.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

// The base runs the form and the database; this layer adds the right to reopen and a quick way to
// get an open order. Tests act on the form inside Altera's callback and read the row back with
// Stored afterwards, so what the form shows and what was written are checked separately.
struct FechaFechamento : DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    // The update has no WHERE and reaches the employees present at this moment, so it has to
    // follow the base's SetUp. A test of the refusal must set the flag back to 0 itself.
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1");
  }
  // An open order 1 (number 100) with one item of `quantidade` kg.
  void PedidoAberto(double quantidade, std::map<std::string, std::string> cols = {}) {
    // emplace keeps an entry that is already there, so a caller can pass its own FECHADO or
    // SITUACAO and these two act as defaults.
    cols.emplace("FECHADO", "0");
    cols.emplace("SITUACAO", "'E'");
    AddPedido(1, 100, cols);
    // A quantity of 0 adds no item row at all, which is how the test of an order without items
    // gets its empty order.
    if (quantidade > 0) AddItem(10, 1, quantidade, 50);
  }
};

// The comparison uses the unrounded total: 9.5 would round to the forecast of 10 and is still
// refused. After a successful close the forecast is the total rounded half to even, so 10.5 gives
// 10 and 11.5 gives 12.
TEST_F(FechaFechamento, MixForecastMustBeReachedAndBecomesTheRoundedItemTotal) {
  struct Caso {
    double itens;
    bool fecha;
    const char* prevista;
  } casos[] = {{9.5, false, "10"}, {10.5, true, "10"}, {11.5, true, "12"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.itens);
    // The cases reuse item 10 and order 1, so both rows must be gone before the next pass. Items
    // go first, so that none is left pointing at a deleted order.
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    PedidoAberto(c.itens, {{"QUANTIDADE_PREVISTA", "10"}});
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      lista->vExibirQtdeNegociadaMixProduto = true;
      if (!c.fecha)
        dialogs.Expect("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade "
                       "Prevista para realizar o Fechamento do Pedido!");
      UserClick(d.B_FecharPedido);
      EXPECT_EQ(d.B_FecharPedido->Caption(), c.fecha ? "&Reabrir" : "&Fechar");
      // Both outcomes end with the header back in edit state, so the user can go on working after
      // a refusal as well as after a close.
      EXPECT_EQ(Cab().State(), db::dsEdit);
    });
    EXPECT_EQ(Stored(1, "FECHADO"), c.fecha ? "1" : "0");
    EXPECT_EQ(Stored(1, "QUANTIDADE_PREVISTA"), c.prevista);
    if (c.fecha) {
      EXPECT_EQ(Stored(1, "REVALIDAR_PEDIDO"), "0");
      EXPECT_EQ(Stored(1, "SITUACAO_PRODUCAO"), "ES");
    }
  }
}

TEST_F(FechaFechamento, ProductionPlanningOnlyForMadeToOrderItemsOfACompanyThatProducesToOrder) {
  struct Caso {
    int produzSobEncomenda, itemEncomenda;
    // PL needs both flags. With either one at 0 the order gets ES, as in the cases 1/0 and 0/1.
    const char* situacao;
  } casos[] = {{1, 1, "PL"}, {1, 0, "ES"}, {0, 1, "ES"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.produzSobEncomenda) + "/" + std::to_string(c.itemEncomenda));
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    Exec("UPDATE ORVEX_PCP.PARAMETROS SET UTILIZA_PRODUCAO_ENCOMENDA = " + std::to_string(c.produzSobEncomenda));
    // The list form may not exist on the first pass. On later ones it still holds the company data
    // read under the previous parameter, and since reopening moves the cursor, company 1 has to be
    // located again.
    if (lista) {  // the list reads the company again
      lista->Q_Empresa.Close();
      lista->Q_Empresa.Open();
      lista->Q_Empresa.Locate("CODIGO_EMPRESA", Variant(1));
    }
    PedidoAberto(4);
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET PRODUTO_ENCOMENDA = " + std::to_string(c.itemEncomenda));
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_EQ(d.vProducaoSobEncomenda, c.produzSobEncomenda == 1);
      UserClick(d.B_FecharPedido);
    });
    EXPECT_EQ(Stored(1, "FECHADO"), "1");
    EXPECT_EQ(Stored(1, "SITUACAO_PRODUCAO"), c.situacao);
  }
}

TEST_F(FechaFechamento, AnOrderWithoutItemsIsSavedAndStaysOpen) {
  PedidoAberto(0);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // This edit is the probe for the save: OC-5 is found in the table afterwards although the
    // close was refused, so the header is written before the items are checked.
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-5");
    dialogs.Expect("Atenção! É Necessário informar os itens do pedido.");
    UserClick(d.B_FecharPedido);
    EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
    EXPECT_EQ(Cab().State(), db::dsEdit);
    EXPECT_TRUE(d.exibeMensagem);
  });
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-5");
  EXPECT_EQ(Stored(1, "FECHADO"), "0");
}

TEST_F(FechaFechamento, ARemittanceOrderWithoutItsCustomerIsSavedAndStaysOpen) {
  PedidoAberto(4);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Making the tab visible is enough to bring the customer check into play; the order itself has
    // an item and would otherwise get past the check for items.
    d.tabRemessaContaOrdem->SetTabVisible(true);
    dialogs.Expect("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.");
    UserClick(d.B_FecharPedido);
  });
  EXPECT_EQ(Stored(1, "FECHADO"), "0");
}

TEST_F(FechaFechamento, TheDatabasesReasonReachesTheErrorDialogAndTheOrderStaysSavedAndOpen) {
  // The routine refuses by returning a text, not by raising an error. The replacement is declared
  // ahead of the order and the form so that it is in place for the whole close.
  db::embedded::ScopedRoutine validar("ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", [](db::embedded::RoutineCall&) {
    return db::Value("Pedido sem aprovação do crédito.");
  });
  PedidoAberto(4);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-6");
    UserClick(d.B_FecharPedido);
    EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
  });
  // This refusal arrives in errors and not as a dialog, which is why no Expect is set before the
  // click. The ASSERT protects the errors[0] below.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Pedido sem aprovação do crédito."), std::string::npos) << errors[0];
  errors.clear();
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-6");
  EXPECT_EQ(Stored(1, "FECHADO"), "0");
  // The refused database block must not leave its transaction open, even though the header saved
  // before it stays written.
  EXPECT_FALSE(database->InTransaction());
}

TEST_F(FechaFechamento, AnOpenOrderOnALoadListClosesAtSaveAndAtFormClose) {
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (51, 0)");
  enum Via { Grava, Fecha };
  // Grava closes the order through the save button. Fecha does nothing in the callback, so the
  // close has to come from the form being shut when Altera ends.
  for (Via via : {Grava, Fecha}) {
    SCOPED_TRACE(via);
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    PedidoAberto(4, {{"SEQUENCIAL_ROMANEIO", "51"}});
    bool fechouAntes = false;
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // The value is read from the table while the form is open and before any click, which shows
      // that merely opening the form does not close the order.
      fechouAntes = Stored(1, "FECHADO") == "1";
      if (via == Grava) UserClick(d.B_Grava);  // no "Fechar o pedido?" for an order on a list
    });
    EXPECT_FALSE(fechouAntes);
    EXPECT_EQ(Stored(1, "FECHADO"), "1");
    // The subquery goes in as the column to read. A count of 1 shows that the automatic close
    // updated the order and added no second one.
    EXPECT_EQ(Stored(1, "(SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO)"), "1");
  }
}

TEST_F(FechaFechamento, ReopeningIsRefusedForEachOfItsSixReasons) {
  // The card species and its link to customer 7 are inserted once and survive the loop's deletes.
  // They have no effect until the card case points the order at species 3.
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API) "
       "VALUES (3, 'Cartão', 'CT', 1)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 3)");
  struct Caso {
    const char* nome;
    // These statements run after order 1 and its item are inserted and before the form opens, so
    // the UPDATEs find their row.
    std::vector<std::string> sql;
    std::vector<std::string> textos;  // boxes in order; the last is the refusal
  } casos[] = {
      {"filho no romaneio",
       {"INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (51, 0)",
        "UPDATE ORVEX_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 1",
        "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO_ORIGEM, "
        "SEQUENCIAL_ROMANEIO) VALUES (2, 201, 1, 1, 51)"},
       {"Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"201\" está adicionado ao romaneio 51. "
        "Remova o pedido filho da carga para que seja possível reabrir o pedido principal."}},
      {"filho movido",
       {"INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO_ORIGEM, "
        "CODIGO_EMPRESA_MOVIDO) VALUES (2, 201, 2, 1, 1)"},
       {"Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"201\" foi movido da Empresa 1 para a "
        "empresa 2. Desfaça a movimentação inicial para que seja possível reabri-lo."}},
      {"sem permissão",
       {"UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 0"},
       {"Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"}},
      {"cartão enviado",
       {"UPDATE ORVEX_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3, CARTAO_SITUACAO = 'P'"},
       {"Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
        "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!"}},
      {"transferência",
       {"INSERT INTO ORVEX_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 1)"},
       {"Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
        "visualizar os dados",
        "Operação não permitida! O Pedido 100 é proveniente de uma transferência e não pode ser alterado nesta tela."}},
      {"lacrado",
       {"INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO, PLACA_VEICULO, NUMERO_LACRE) "
        "VALUES (51, 0, 'ABC1D23', 'L-9')",
        "UPDATE ORVEX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 51"},
       {"Operação não permitida! O Pedido 100 já teve seu romaneio encerrado ao receber o lacre."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Leftovers would collide or set off the wrong refusal: two cases insert load list 51 and two
    // insert the child order 2.
    for (const char* t : {"ORVEX_VEN.ITEM_PEDIDO", "ORVEX_VEN.PEDIDO", "ORVEX_VEN.ROMANEIO",
                          "ORVEX_PCP.ORDEM_TRANSFERENCIA"})
      Exec(std::string("DELETE FROM ") + t);
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1");
    AddPedido(1, 100, {{"SITUACAO_PRODUCAO", "'ES'"}});
    AddItem(10, 1, 4, 50);
    for (const std::string& sql : c.sql) Exec(sql);
    // All texts but the last are queued before the form opens. The transfer case has two: its
    // notice is expected from here on, and its refusal is queued just before the click.
    for (size_t i = 0; i + 1 < c.textos.size(); ++i) dialogs.Expect(c.textos[i]);
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // A failed ASSERT leaves just the lambda, so the Stored checks after Altera would still run
      // and report as well.
      ASSERT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
      dialogs.Expect(c.textos.back());
      UserClick(d.B_FecharPedido);
      EXPECT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
      EXPECT_EQ(Cab().State(), db::dsEdit);
    });
    EXPECT_EQ(Stored(1, "FECHADO"), "1");
    EXPECT_EQ(Stored(1, "SITUACAO_PRODUCAO"), "ES");
  }
}

TEST_F(FechaFechamento, ReopeningAPlainOrderAsksRevalidationAndAChildGetsOnlyItsDeliveryDate) {
  // A card species without a card status does not stop the reopening.
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API) "
       "VALUES (3, 'Cartão', 'CT', 1)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 3)");
  AddPedido(1, 100, {{"SITUACAO_PRODUCAO", "'ES'"}, {"ID_ESPECIE_COBRANCA", "3"}});
  AddItem(10, 1, 4, 50);
  // Order 5 exists to be the parent: pointing order 2 at it through SEQUENCIAL_PEDIDO_ORIGEM is
  // what makes 2 a child.
  AddPedido(5, 900, {{"DISTRIBUICAO_REDE", "1"}});
  AddPedido(2, 101, {{"SITUACAO_PRODUCAO", "'ES'"}, {"SEQUENCIAL_PEDIDO_ORIGEM", "5"}});
  struct Caso {
    int numero, seq;
    bool filho;
  } casos[] = {{100, 1, false}, {101, 2, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    Altera(c.numero, [&](TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_TRUE(d.DBEdit3->ReadOnly());
      EXPECT_FALSE(d.CheckBox1->Enabled());
      if (!c.filho) {
        UserClick(d.B_FecharPedido);
      } else {
        // A child's close button is off; the reopening itself is what is checked.
        d.ReabrePedido();
      }
      EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
      EXPECT_TRUE(d.exibeMensagem);
      EXPECT_EQ(Cab().FieldByName("FECHADO").AsInteger(), 0);
      EXPECT_TRUE(d.CheckBox1->Enabled());
      // CheckBox1 is enabled again for both orders, while DBEdit3 stays read-only and B_Adiciona
      // stays off for the child.
      EXPECT_EQ(d.DBEdit3->ReadOnly(), c.filho);
      EXPECT_EQ(d.B_Adiciona->Enabled(), !c.filho);
    });
    EXPECT_EQ(Stored(c.seq, "FECHADO"), "0");
    // NVL turns a null production state into "-", so the check proves that ES was removed and not
    // replaced by another state.
    EXPECT_EQ(Stored(c.seq, "NVL(SITUACAO_PRODUCAO, '-')"), "-");
    EXPECT_EQ(Stored(c.seq, "REVALIDAR_PEDIDO"), "1");
  }
}

TEST_F(FechaFechamento, ReopeningADistributedParentUndoesItsChildOrders) {
  AddPedido(1, 100, {{"DISTRIBUICAO_REDE", "1"}, {"SITUACAO", "'C'"}, {"DATA_CANCELAMENTO", Dia(hoje)}});
  AddItem(10, 1, 4, 50);
  AddPedido(2, 201, {{"SEQUENCIAL_PEDIDO_ORIGEM", "1"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
    UserClick(d.B_FecharPedido);
    EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
  });
  // The parent starts cancelled, and reopening turns C into A and clears the cancellation date
  // along with FECHADO.
  EXPECT_EQ(Stored(1, "SITUACAO"), "A");
  EXPECT_EQ(Stored(1, "FECHADO"), "0");
  EXPECT_EQ(Stored(1, "DATA_CANCELAMENTO"), "");
  EXPECT_EQ(Stored(2, "NUMERO_PEDIDO"), "<none>");  // the reference undo removes the children
  // Here the order is not marked for revalidation, unlike the plain order and the child in the
  // test above, which both end with 1.
  EXPECT_EQ(Stored(1, "NVL(REVALIDAR_PEDIDO, 0)"), "0");
}

}  // namespace
}  // namespace orvex::testing_pedidos
