// The order's items: the item list of the detail form (line numbers, totals,
// drawing, the add, alter and delete actions) and the item dialog's product,
// prices, totals, averages, shipped-quantity check and commission rights.
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "orders/u_digitacaopedidodetalhereserva.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/embedded/routines.h"
#include "tests/orders/itens_fixture.h"

namespace orvex::testing_pedidos {
namespace {

TEST_F(ItensTest, ItemListNumbersLinesFromZeroAndLeavesCancelledItemsOutOfTheTotals) {
  PedidoAberto();
  // Items 11 and 13 give 25 + 5 = 30. Counting the cancelled item 12, 3 × 4 = 12, would make it
  // 42.
  Item(11, 1, 1, 10, 2.5);                     // 25.00
  Item(12, 1, 10, 3, 4, "U", "'CANCELADO'");   // left out of the totals
  Item(13, 1, 1, 4, 1.25);                     // 5.00
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    db::Query& q = d.Q_Item_Pedido;
    ASSERT_EQ(q.RecordCount(), 3);
    int linha = 0;
    // The post-increment compares the first row with 0, then the next ones with 1 and 2.
    for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("NUM_LINHA").AsInteger(), linha++);
    q.First();
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat(), 30.0);
    // The row stores P or U, but the list's query answers with the unit to display: P comes back
    // as KG here, and U as UN two lines further on.
    EXPECT_EQ(q.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "KG");
    EXPECT_EQ(q.FieldByName("DESC_UNIDADE").AsString(), "QUILOS");
    q.Next();
    EXPECT_EQ(q.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "UN");
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO_ITEM").AsFloat(), 6.0);  // 3 units of 2 kg
    // Outside country 5860 the dollar index stays 0 and totals show two decimals.
    EXPECT_EQ(vIndiceDolar, 0);
    EXPECT_EQ(d.viewItens->ColumnByName("cxGridItensDBTVVALOR_TOTAL")->DisplayFormat, "#,###,###,##0.00");
    // The 6 kg of the cancelled item stay out of the weight too, otherwise this would be 20.
    EXPECT_DOUBLE_EQ(d.Q_Peso.FieldByName("PESO_BRUTO").AsFloat(), 14.0);  // 10 + 4 kg
  });
}

TEST_F(ItensTest, CancelledItemsDrawRedAndItemsCutToZeroGreen) {
  PedidoAberto();
  Item(11, 1, 1, 10, 2.5);
  Item(12, 1, 1, 10, 2.5, "P", "'CANCELADO'");
  Item(13, 1, 1, 0, 2.5, "P", "NULL", 10);
  Item(14, 1, 1, 0, 2.5, "P", "'CANCELADO'", 10);  // cancelled wins
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    TColor esperado[] = {clBlack, clRed, clGreen, clRed};
    TcxGridColumn* col = d.viewItens->ColumnByName("cxGridItensDBTVNOME");
    // Moving to the last row puts the focus on row 3, so rows 0 to 2 show the colours of their own
    // state: plain, cancelled, and cut to zero.
    d.Q_Item_Pedido.Last();  // the focused row is drawn white
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(d.viewItens->CellStyle(row, col).Font.Color, esperado[row]);
    }
    EXPECT_EQ(d.viewItens->CellStyle(3, col).Font.Color, clWhite);
  });
}

TEST_F(ItensTest, TheUnitsColumnHintsOncePerRowAndHidesElsewhere) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1");
  PedidoAberto();
  Item(11, 1, 1, 10, 2.5);
  Item(12, 1, 1, 5, 2.5);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    TcxGridColumn* itens = d.viewItens->ColumnByName("cxGridItensDBTVNumeroItens");
    TcxGridColumn* nome = d.viewItens->ColumnByName("cxGridItensDBTVNOME");
    EXPECT_TRUE(itens->Visible);  // a table whose prices vary with the units sold
    const std::string texto = "Base de calculo para variação de preços por unidade vendida";
    // `linhaHintItens` holds the row whose hint is up and returns to -1 when the pointer is over
    // another column. The handler gets the row and column directly, so no real mouse position is
    // involved.
    d.cxGridItensDBTVMouseMove(0, itens);
    EXPECT_EQ(d.grdItens->Hint(), texto);
    EXPECT_EQ(d.linhaHintItens, 0);
    d.cxGridItensDBTVMouseMove(1, itens);
    EXPECT_EQ(d.linhaHintItens, 1);
    d.cxGridItensDBTVMouseMove(1, nome);
    EXPECT_EQ(d.grdItens->Hint(), "");
    EXPECT_EQ(d.linhaHintItens, -1);
    // Raises the hint again first; without this the empty text below could come from the earlier
    // move and would say nothing about MouseLeave.
    d.cxGridItensDBTVMouseMove(1, itens);
    d.cxGridItensDBTVMouseLeave(d.grdItens);
    EXPECT_EQ(d.grdItens->Hint(), "");
  });
}

TEST_F(ItensTest, AlteringOrDeletingWithoutItemsOpensNoDialog) {
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    for (TButton* b : {d.B_Altera, d.B_Exclui}) {
      // Reset on each pass, so that the 1 checked below comes from this button and not from the
      // one before.
      d.realiza_consulta = 0;
      if (b == d.B_Altera)
        d.cxGridItensDBTVDblClick(d.grdItens);  // a double click is B_Altera
      else
        d.B_ExcluiClick(b);
      EXPECT_EQ(d.realiza_consulta, 1);
      // No modal is expected either, and the global shows that no dialog was left behind.
      EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
    }
  });
}

TEST_F(ItensTest, NewItemRefusedForACustomerBlockedAtSefaz) {
  // The customer's state travels with the order's columns, quotes included, because the value is
  // pasted into the SQL.
  PedidoAberto({{"SITUACAO_SINTEGRA", "'B'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    dialogs.Expect("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz");
    // The refusal happens inside Insert itself. The dataset never reaches the insert state, so
    // there is no row to cancel afterwards.
    EXPECT_THROW(d.Q_Item_Pedido.Insert(), EAbort);
    EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsBrowse);
  });
}

TEST_F(ItensTest, NewItemRowTakesItsDefaults) {
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    d.Q_Item_Pedido.Insert();
    db::Query& q = d.Q_Item_Pedido;
    // Rows the tests insert by hand use ids such as 11 to 14, so an id from 1000 up cannot be one
    // of them.
    EXPECT_GE(q.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 1000);  // from the sequence
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "U");
    EXPECT_EQ(q.FieldByName("MODO_EMBARQUE").AsString(), "L");
    EXPECT_EQ(q.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA").AsInteger(), 0);
    // Drops the pending row, so that the detail form closes without a half-filled item.
    q.Cancel();
  });
}

TEST_F(ItensTest, DeletingAnItemRemovesItsLinksAndStoreRowsAndTheLastReopensTheCondition) {
  PedidoAberto();
  Item(11, 1, 1, 10, 2.5);
  Item(12, 1, 1, 5, 2.5);
  for (int item : {11, 12}) {
    // Both items get one export link and one store row, so the counts below can tell a delete
    // limited to item 11 from one that empties the tables.
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
         "QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (" + std::to_string(item) + ", " + std::to_string(item) +
         ", 10, 'RE1')");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (SEQUENCIAL_ITEM_PEDIDO, "
         "CODIGO_CLIENTE_1, QUANTIDADE_1) VALUES (" + std::to_string(item) + ", 7, 1)");
  }
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_FALSE(d.DBEdit6->Enabled());  // items hold the condition
    d.Q_Item_Pedido.First();
    dialogs.Expect("Deseja excluir registro?", mrYes);
    d.B_ExcluiClick(d.B_Exclui);
    // Conta reads the database rather than the form's dataset, which proves that the delete was
    // applied at once and is not waiting among cached changes.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 11"), 0);
    // The one link left belongs to item 12.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 11"), 0);
    // Item 12 still holds the condition, so the edit stays locked after the first delete.
    EXPECT_FALSE(d.DBEdit6->Enabled());
    EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
    EXPECT_TRUE(static_cast<bool>(d.B_Exclui->OnClick));  // re-attached
    dialogs.Expect("Deseja excluir registro?", mrYes);
    // No move is needed before this second delete: item 12 is the only row left and therefore the
    // current one.
    d.B_ExcluiClick(d.B_Exclui);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE"), 0);
    // With the last item gone nothing depends on the condition any more, and the edit opens again.
    EXPECT_TRUE(d.DBEdit6->Enabled());
  });
}

TEST_F(ItensTest, UnitPriceFollowsReleasedThenAgreementThenPromotionThenMinimumThenList) {
  PedidoAberto();
  // A zero means that kind of price does not exist. The order of precedence is not a search for
  // the lowest or highest figure: released 11.5 beats agreement 13, agreement 13 beats promotion
  // 9, and minimum 10.5 beats list 12. Only the first three kinds write a label, which quotes the
  // list price with four decimals, so 12.34567 reads 12,3457.
  struct Caso {
    double minimo, tabela, liberado, promocao, acordo;
    double preco;
    const char* rotulo;
  } casos[] = {
      {0, 12.34567, 11.5, 0, 0, 11.5, "(*Preço Liberado*) - Valor Tabela: 12,3457"},
      {0, 12, 11.5, 0, 13, 11.5, "(*Preço Liberado*) - Valor Tabela: 12,0000"},
      {0, 12, 0, 9, 13, 13, "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 12,0000"},
      {0, 12, 0, 9, 0, 9, "(*Preço Promocional*) - Valor Tabela: 12,0000"},
      {10.5, 12, 0, 0, 0, 10.5, ""},
      {0, 12, 0, 0, 0, 12, ""},
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.preco);
      double v[5] = {c.minimo, c.tabela, c.liberado, c.promocao, c.acordo};
      // The price routine reads this array on its next call, so filling it is all a case needs.
      std::copy(std::begin(v), std::end(v), precos);
      // The product code is the same in every case, so each result also shows that the price is
      // asked for again and not remembered.
      EXPECT_DOUBLE_EQ(dlg->RetornaPrecoItem("1010"), c.preco);
      EXPECT_EQ(dlg->lb_descricao_preco->Caption(), c.rotulo);
    }
    // These are the arguments of the last case's call. The size is asserted because the next line
    // indexes the vector.
    ASSERT_EQ(argsPreco.size(), 15u);
    EXPECT_EQ(argsPreco[0].AsInteger(), 1);  // the header's table
    Fecha(d);
  });
}

TEST_F(ItensTest, ItemTotalRoundsHalvesToEvenAndWeighsUnitsOfKiloProducts) {
  PedidoAberto();
  // 0.125 and 0.375 are exact in binary, so they are true halves. Rounding up would give 0.13 for
  // the first, and rounding down 0.37 for the second; only half to even gives 0.12 and 0.38. For
  // units of a kilo product the weight enters the price: 10 × 1.2 = 12 kg, × 2.5 = 30, less 10 % =
  // 27. With a zero weight that product is 0, while a product sold by unit ignores the weight: 10
  // × 2.5 = 25.
  struct Caso {
    const char* tipo;
    const char* unidade;
    double quantidade, preco, desconto, media;
    double total;
  } casos[] = {
      {"P", "KG", 1, 0.125, 0, 0, 0.12},
      {"P", "KG", 1, 0.375, 0, 0, 0.38},
      {"U", "KG", 10, 2.5, 10, 1.2, 27.00},  // 10 × 2.5 × 1.2 − 10 %
      {"U", "KG", 10, 2.5, 0, 0, 0},         // no average weight
      {"U", "UN", 10, 2.5, 0, 1.2, 25.00},
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.tipo) + c.unidade + std::to_string(c.preco));
      // The total takes the average weight from the product's row, so each case changes the
      // database before calculating.
      Exec("UPDATE ORVEX_VEN.PRODUTO SET PESO_LIQUIDO = " + FloatToStrDot(c.media) + " WHERE SEQUENCIAL_PRODUTO = 10");
      // Valor_Total is called without a product exit, which would normally set this key, so the
      // test sets it by hand.
      dlg->sequencial_produto = 10;
      Poe(d, "TIPO_UNIDADE_MEDIDA", Variant(c.tipo));
      Poe(d, "CODIGO_UNIDADE_MEDIDA", Variant(c.unidade));
      Poe(d, "QUANTIDADE", Variant(c.quantidade));
      Poe(d, "VALOR_UNITARIO", Variant(c.preco));
      Poe(d, "DESCONTO", Variant(c.desconto));
      dlg->Valor_Total();
      EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsFloat(), c.total);
    }
    // A company of country 5860 whose foreign currency is the table's keeps the total unrounded.
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_ESTRANGEIRA1 = 3");
    // A global, so it outlives this test and has to go back to 0 below; otherwise later tests
    // would see unrounded totals.
    vIndiceDolar = 3;
    Poe(d, "TIPO_UNIDADE_MEDIDA", Variant("P"));
    Poe(d, "QUANTIDADE", Variant(1));
    Poe(d, "VALOR_UNITARIO", Variant(0.125));
    Poe(d, "DESCONTO", Variant(0));
    dlg->Valor_Total();
    // 1 × 0.125 stays as it is, where the first case above rounded the same product to 0.12.
    EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsFloat(), 0.125);
    vIndiceDolar = 0;
    Fecha(d);
  });
}

TEST_F(ItensTest, AverageUnitsOfAKiloItemRoundHalvesUpAndNeverFallToZero) {
  PedidoAberto();
  // 25 kg at 2 kg each is 12.5 pieces and becomes 13, where half to even would give 12. 0.4 kg at
  // 1 kg would round to 0 but is raised to 1, since some quantity means at least one piece. Only a
  // quantity of 0 gives 0.
  struct Caso {
    double quantidade, peso;
    int pecas;
    const char* texto;
  } casos[] = {{25, 2, 13, "13"}, {0.4, 1, 1, "1"}, {0, 2, 0, "0"}};
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    dlg->sequencial_produto = 10;
    // P means the quantity is in kilos, so the average shown is a number of units.
    Poe(d, "TIPO_UNIDADE_MEDIDA", Variant("P"));
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.quantidade);
      Exec("UPDATE ORVEX_VEN.PRODUTO SET PESO_LIQUIDO = " + FloatToStrDot(c.peso) + " WHERE SEQUENCIAL_PRODUTO = 10");
      Poe(d, "QUANTIDADE", Variant(c.quantidade));
      dlg->CalculaMedia();
      // The field and the caption are both checked, as the dialog keeps the number and the text
      // separately.
      EXPECT_EQ(dlg->MediaQuantidade, c.pecas);
      EXPECT_EQ(dlg->lbMedia->Caption(), c.texto);
      EXPECT_EQ(dlg->lbDescMedia->Caption(), "Unidade Média :");
    }
    Fecha(d);
  });
}

TEST_F(ItensTest, AShippedItemRefusesAQuantityBelowWhatWasShipped) {
  PedidoAberto();
  Item(11, 1, 1, 12, 2.5);
  // 10.5 of the 12 ordered count as shipped. EXPEDIDO stays 0 from the insert, so it is this
  // quantity that makes the check treat the item as shipped.
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 10.5");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    Poe(d, "QUANTIDADE", Variant(10));
    // A try block instead of EXPECT_THROW, because the text matters: it must quote the shipped
    // quantity with three decimals and a comma.
    try {
      dlg->VerificaExpedicao();
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(),
                   "Este Item está Expedido. Somente quantidades maiores do que a expedida (10,500) serão aceitas.");
    }
    // The limit itself passes: an item may be brought down to exactly what was shipped, not below
    // it.
    Poe(d, "QUANTIDADE", Variant(10.5));
    EXPECT_NO_THROW(dlg->VerificaExpedicao());
    Fecha(d);
  });
}

TEST_F(ItensTest, CommissionChangesFollowTheUsersMode) {
  PedidoAberto();
  // Each new rate is compared with the old one, 5. Mode 0 lets the user only raise it, mode 1 only
  // lower it, and mode 2 do both. The last case repeats the first one's mode and rate, yet it
  // passes because the mode is not applied to a user who does not see commissions.
  struct Caso {
    int ve;
    const char* modo;
    double nova;
    bool aceita;
    const char* mensagem;
  } casos[] = {
      {1, "0", 4, false, "Usuário não possui permissão para reduzir o percentual de comissão!"},
      {1, "0", 6, true, nullptr},
      {1, "1", 6, false, "Usuário não possui permissão para aumentar o percentual de comissão!"},
      {1, "1", 4, true, nullptr},
      {1, "2", 4, true, nullptr},
      {1, "2", 6, true, nullptr},
      {0, "0", 4, true, nullptr},  // a user who does not see commissions
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    // Set by hand as the reference for all cases; a new item has no earlier commission to compare
    // with.
    dlg->OldComissao = 5;
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.modo) + " " + std::to_string(c.nova));
      Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = " + std::to_string(c.ve) +
           ", MODO_ALTERACAO_COMISSAO = " + c.modo);
      // The dialog keeps the user's rights in this query. Closing it forces a fresh read; left
      // open, it would go on answering with the previous case's rights.
      dlg->Q_Parametro_Funcionario.Close();
      if (c.mensagem) dialogs.Expect(c.mensagem);
      // A refusal shows its message and returns false; it does not throw, so the caller has to
      // look at the result.
      EXPECT_EQ(dlg->ValidaPermissaoUsuario(c.nova), c.aceita);
    }
    Fecha(d);
  });
}

TEST_F(ItensTest, AProductOutsideTheTableIsEmptiedWithTheWarning) {
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    // Field and edit both receive the code, as they would after typing, and the exit handler is
    // then called by hand.
    Poe(d, "CODIGO_PRODUTO", Variant(1011));
    dlg->Codigo_Produto->SetText("1011");
    dialogs.Expect("Este produto não pertence à tabela de preço selecionada ! ");
    // The handler warns, clears the fields and then aborts. The checks below matter because a
    // refused code left on the row could still be saved.
    EXPECT_THROW(dlg->Codigo_ProdutoExit(dlg->Codigo_Produto), EAbort);
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").IsNull());
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("NOME").IsNull());
    Fecha(d);
  });
}

TEST_F(ItensTest, AProductExitFillsTheItemAndAServiceMaterialShipsManualLocked) {
  PedidoAberto();
  // Only the list price is set, so with the other kinds at 0 it is the figure the price function
  // leads to.
  precos[1] = 12.5;
  // A table whose prices the user may not change: the exit fills the price.
  Exec("INSERT INTO ORVEX_VEN.TIPO_TABELA (ID_TIPO_TABELA, PERMITIR_ALTERAR_PRECO) VALUES (1, 0)");
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET ID_TIPO_TABELA = 1");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    // Both products carry L as their default shipping form. For 1012 the service material
    // overrides it: the item gets B and the radio group is locked.
    struct Caso {
      int codigo;
      const char* modo;
      bool livre;
    } casos[] = {{1010, "L", true}, {1012, "B", false}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigo);
      // Clearing the remembered product and enabling the group undo what the previous case left,
      // so each exit starts from the same state.
      dlg->Old_produto.clear();
      dlg->AdrockDBRadioGroup2->SetEnabled(true);
      Poe(d, "CODIGO_PRODUTO", Variant(c.codigo));
      dlg->Codigo_Produto->SetText(std::to_string(c.codigo));
      dlg->Codigo_ProdutoExit(dlg->Codigo_Produto);
      EXPECT_EQ(d.Q_Item_Pedido.FieldByName("MODO_EMBARQUE").AsString(), c.modo);
      // The radio group must follow the field: L is its first entry and B its second.
      EXPECT_EQ(dlg->AdrockDBRadioGroup2->ItemIndex(), c.modo[0] == 'L' ? 0 : 1);
      EXPECT_EQ(dlg->AdrockDBRadioGroup2->Enabled(), c.livre);
      EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat(), 12.5);
    }
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("NOME").AsString(), "DESOSSA");
    // The exit also leaves the product's internal key on the dialog, 12 for code 1012, and the
    // totals and averages look the product up by that key.
    EXPECT_EQ(dlg->sequencial_produto, 12);
    Fecha(d);
  });
}

TEST_F(ItensTest, ANewItemKeepsItsPriceUntouchedWhenTheTableLetsTheUserSetIt) {
  PedidoAberto();
  precos[1] = 12.5;
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    EXPECT_TRUE(dlg->AlteraPreco);  // a table without a type lets the user set prices
    Poe(d, "CODIGO_PRODUTO", Variant(1010));
    dlg->Codigo_Produto->SetText("1010");
    dlg->Codigo_ProdutoExit(dlg->Codigo_Produto);
    // Null, neither 0 nor the 12.5 the function would answer: the user has to type the price. The
    // name below is filled all the same, so the exit did run to the end.
    EXPECT_TRUE(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").IsNull());
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("NOME").AsString(), "PICANHA");
    Fecha(d);
  });
}

TEST_F(ItensTest, AddingAnItemThroughTheDialogStoresItsOriginalQuantity) {
  PedidoAberto();
  precos[1] = 12.5;
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Must be registered before the add click at the end, since the click opens the dialog and
    // returns only once it has closed.
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
      EXPECT_EQ(&dlg, F_DigitacaoPedidoDetalheProduto);
      // The add action puts the dataset in insert before it shows the dialog, so the dialog finds
      // its row ready.
      EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);
      Poe(d, "CODIGO_PRODUTO", Variant(1010));
      dlg.Codigo_Produto->SetText("1010");
      dlg.Codigo_ProdutoExit(dlg.Codigo_Produto);
      Poe(d, "QUANTIDADE", Variant(8));
      Poe(d, "VALOR_UNITARIO", Variant(12.5));  // typed: the table lets the user set it
      UserClick(dlg.B_Grava);
      EXPECT_TRUE(dlg.Gravou);
      // `Gravou` is already true here. The count of 1 after the detail form closes shows that this
      // click stored no second row.
      UserClick(dlg.B_Grava);  // a second save does nothing
      return mrOk;
    });
    d.B_AdicionaClick(d.B_Adiciona);
    // The global is null again once the modal dialog has ended, so nothing can reach the closed
    // form through it.
    EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
    ASSERT_EQ(d.Q_Item_Pedido.RecordCount(), 1);
    EXPECT_EQ(d.realiza_consulta, 0);
    EXPECT_FALSE(d.DBEdit4->Enabled());  // the customer is fixed by the items
    // The item's save grew the header's total: leaving asks about it.
    dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
  });
  // Read after the header's changes were refused with No: the item was stored by its own save and
  // does not depend on the header being saved.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 1);
  // The test never sets this column; the save copies the typed quantity of 8 into it.
  EXPECT_EQ(Conta("SELECT QUANTIDADE_ORIGINAL FROM ORVEX_VEN.ITEM_PEDIDO"), 8);
  EXPECT_EQ(Conta("SELECT SEQUENCIAL_PRODUTO FROM ORVEX_VEN.ITEM_PEDIDO"), 10);
}

TEST_F(ItensTest, EnterInAnEmptyProductEditClosesTheDialogAndDiscardsTheRow) {
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
      // A variable, because the handler takes the key by reference and sets it to 0 to swallow it,
      // so the edit does not process Enter as well.
      TChar enter = 13;
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);  // the record base's question
      dlg.Codigo_ProdutoKeyPress(dlg.Codigo_Produto, enter);
      EXPECT_EQ(enter, TChar(0));
      // The dialog's answer No has already cancelled the inserted row, so the detail form has
      // nothing left to undo.
      EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsBrowse);
      return mrCancel;
    });
    d.B_AdicionaClick(d.B_Adiciona);
    EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 0);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 0);
}

TEST_F(ItensTest, SavingWithoutAProductIsRefused) {
  PedidoAberto();
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    dialogs.Expect("Informe os dados antes de gravar !");
    // The handler is called directly rather than through UserClick, so its EAbort reaches the
    // test.
    EXPECT_THROW(dlg->B_GravaClick(dlg->B_Grava), EAbort);
    // A refused save must leave `Gravou` false, or a later, valid save would be taken for a repeat
    // and do nothing.
    EXPECT_FALSE(dlg->Gravou);
    Fecha(d);
  });
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// Checks the shipping criteria of one item of 10 units. Criteria are counted in component units,
// so the composition of product 10 turns those 10 into a limit of 40.
struct CriteriosTest : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    PedidoAberto();
    Item(11, 1, 10, 10, 2.5, "U");
    // Product 10 is made of 4 units.
    Exec("INSERT INTO ORVEX_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (10, 3)");
    // A second row on purpose: the 4 is a sum, 3 + 1, so reading a single composition row would
    // give the wrong limit.
    Exec("INSERT INTO ORVEX_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (10, 1)");
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1");
  }
  // Adds a criterion straight to item 11, past the dialog and its checks.
  void Criterio(int id, double quantidade, const char* tipo) {
    // A lot criterion has no dates and gets NULL for both; the other kinds use today as the first
    // and the last day.
    std::string dia = *tipo == 'L' ? "NULL" : Dia(hoje);
    Exec("INSERT INTO ORVEX_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, "
         "CRITERIO, AUTOMATICO, DATA_INICIAL, DATA_FINAL) VALUES (" + std::to_string(id) + ", 11, " +
         FloatToStrDot(quantidade) + ", '" + tipo + "', 0, " + dia + ", " + dia + ")");
  }
  // Runs the criterion dialog once: types `quantidade` and saves.
  void EsperaCriterio(double quantidade, const char* recusa = nullptr) {
    // Captures by value because the handler runs later, when the button is clicked and this
    // function has already returned.
    modals.Expect("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [=, this](TForm& f) {
      auto& c = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(f);
      // The criterion form edits a dataset owned by the item dialog, so the value is written there
      // through the global.
      F_DigitacaoPedidoDetalheProduto->Q_CriterioExpedicao.FieldByName("QUANTIDADE").SetValue(Variant(quantidade));
      if (recusa) dialogs.Expect(recusa);
      UserClick(c.B_Grava);
      if (!recusa) return mrOk;
      // After a refusal the form is still open with the row in edit. Leaving it brings up the
      // question, and No drops the refused row.
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
      return mrCancel;
    });
  }
};

TEST_F(CriteriosTest, UnitCriteriaAddUpToTheItemCountedInComponentUnits) {
  // Takes 30 of the 40 units, so the next criterion may hold at most 10.
  Criterio(901, 30, "P");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    d.Q_Item_Pedido.First();
    auto* dlg = Dialogo(d, false);
    EXPECT_DOUBLE_EQ(dlg->QuantidadeMaximaCriterios(), 40);  // 10 × 4
    // Asking for the limit must not post or cancel the item being edited.
    EXPECT_TRUE(d.Q_Item_Pedido.State() == db::dsEdit);
    // One unit too many: 30 + 11 = 41 against 40. The message shows both figures, so the test
    // covers the sum as well as the refusal.
    EsperaCriterio(11, "Quantidade do critério(41) deve ser menor ou igual a quantidade do Pedido(40)!!\r\r"
                       "Obs: Aqui é considerado a quantidade da composição do produto.");
    dlg->B_AdicionaClick(dlg->B_Adiciona);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.CRITERIO_EXPEDICAO"), 1);
    // Changing the 30 to 35 counts 30 − 30 + 35.
    dlg->Q_CriterioExpedicao.First();
    // Passes only because the row's old quantity is taken out first; 30 + 35 = 65 would be
    // refused.
    EsperaCriterio(35);
    dlg->B_AlteraClick(dlg->B_Altera);
    EXPECT_EQ(Conta("SELECT QUANTIDADE FROM ORVEX_VEN.CRITERIO_EXPEDICAO"), 35);
    // Altering keeps the criterion's kind P and adds no second row.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.CRITERIO_EXPEDICAO WHERE CRITERIO = 'P'"), 1);
    EXPECT_FALSE(dlg->rbDataProducao->Enabled());  // the first criterion fixes the kind
    Fecha(d);
  });
}

TEST_F(CriteriosTest, ACampaignItemRefusesManualCriteria) {
  // The campaign is set on the item before the detail form opens, so the form reads it with the
  // row.
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 3");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    dialogs.Expect("Para a campanha FIFO o critério de Expedição será incluido automaticamente!", IDYES);
    // The abort comes before the criterion form opens, which is why no modal is expected here.
    EXPECT_THROW(dlg->B_AdicionaClick(dlg->B_Adiciona), EAbort);
    Fecha(d);
  });
}

TEST_F(CriteriosTest, ALotCriterionChecksNeitherDateKindAndAsksForTheLot) {
  // The existing criterion fixes the kind for the ones that follow, so the one added below is a
  // lot criterion too.
  Criterio(901, 5, "L");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    EXPECT_FALSE(dlg->rbDataProducao->Checked());
    EXPECT_FALSE(dlg->rbDataValidade->Checked());
    modals.Expect("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TForm& f) {
      auto& c = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(f);
      // The panels follow that kind: the lot panel replaces the dates, and the save then asks for
      // a lot number.
      EXPECT_FALSE(c.pnlDatas->Visible());
      EXPECT_TRUE(c.pnlLote->Visible());
      dialogs.Expect("Número do Lote dev ser Preenchido.");
      // The first save is refused for want of a lot number but leaves the form open and the row in
      // edit, so the same run can fill in the fields and save again.
      UserClick(c.B_Grava);
      dlg->Q_CriterioExpedicao.FieldByName("NUMERO_LOTE").SetAsString("L-77");
      dlg->Q_CriterioExpedicao.FieldByName("QUANTIDADE").SetValue(Variant(2));
      // The lot was written to the field behind the edit's back; the reset makes the edit take up
      // the field's value before the save.
      c.edtNumeroLote->DataLink().Reset();
      UserClick(c.B_Grava);
      return mrOk;
    });
    dlg->B_AdicionaClick(dlg->B_Adiciona);
    // Criterion 901 has no lot number, so the one row counted is the new one. The null date shows
    // that a lot criterion is stored without dates.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.CRITERIO_EXPEDICAO WHERE CRITERIO = 'L' AND NUMERO_LOTE = 'L-77' "
                    "AND DATA_INICIAL IS NULL"),
              1);
    Fecha(d);
  });
}

// Puts three pallets, each with one box of 6 units, in front of an item of 10. The 18 units on
// offer exceed the need, so a test can see where a reservation is cut off.
struct ReservasTest : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    PedidoAberto();
    Item(11, 1, 10, 10, 2.5, "U");
    for (const char* sql : {
             "UPDATE ORVEX_VEN.PRODUTO SET FORMA_MOVIMENTACAO = 'L' WHERE SEQUENCIAL_PRODUTO = 10",
             "INSERT INTO ORVEX_MAT.CAMARA (ID_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) VALUES (1, 'Câmara 1', 0)",
             "INSERT INTO ORVEX_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (1, 1)",
             "INSERT INTO ORVEX_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, DESCRICAO, ID_CAMARA, "
             "CODIGO_ALMOXARIFADO) VALUES (1, 'A-01', 1, 1)",
         })
      Exec(sql);
    // Pallet p holds a box made 4 − p days ago, so the dates run from three days ago for pallet 1
    // to yesterday for pallet 3.
    for (int p = 1; p <= 3; ++p) {
      std::string n = std::to_string(p);
      Exec("INSERT INTO ORVEX_PCP.PALLET (ID_PALLET, ID_ENDERECO_ALMOXARIFADO, SITUACAO) VALUES (" + n + ", 1, 'C')");
      // The box id is joined as text: "10" and "1" give 101, so the boxes are 101 to 103.
      Exec("INSERT INTO ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, ID_PALLET, "
           "DATA_PRODUCAO, QUANTIDADE, PRINCIPAL, EXPEDIDO, CANCELADO) VALUES (10" + n + ", 10, 'CX-" + n + "', " +
           n + ", " + Dia(hoje - 4 + p) + ", 6, 1, 0, 0)");
    }
  }
  // Runs the pallet selection once: ticks the rows `marcas` (0-based) and reserves.
  void Reserva(TF_DigitacaoPedidoDetalheProduto* dlg, std::vector<int> marcas, int oferecidos) {
    // Everything is captured by value, because the handler runs when the button at the end opens
    // the form. `oferecidos` is checked first, so a wrong list shows up before any row is ticked.
    modals.Expect("F_DigitacaoPedidoDetalheReservaPallet", [=, this](TForm& f) {
      auto& s = static_cast<TF_DigitacaoPedidoDetalheReserva&>(f);
      EXPECT_EQ(s.Q_Selecao.RecordCount(), oferecidos);
      // Counts positions in the list, not pallet numbers: once a pallet has left the list, row 0
      // may be a different one.
      int linha = 0;
      for (s.Q_Selecao.First(); !s.Q_Selecao.Eof(); s.Q_Selecao.Next(), ++linha)
        if (std::find(marcas.begin(), marcas.end(), linha) != marcas.end()) {
          s.Q_Selecao.Edit();
          s.Q_Selecao.FieldByName("SELECIONADO").SetValue(Variant(1));
          // Each tick is posted before moving on, so the reservation finds it in the dataset.
          s.Q_Selecao.Post();
        }
      dialogs.Expect("Deseja incluir os Pallet's selecionados na reserva?", mrYes);
      UserClick(s.B_Grava);
      return mrOk;
    });
    // The button passed as sender decides between pallets and boxes; the same handler serves both.
    dlg->btnReservaClick(dlg->btnReservaPallet);
  }
  // Gives "pallet:quantity " for each reservation, with a trailing space after each entry and an
  // empty text when there is none. The ORDER BY keeps the comparison independent of the insert
  // order.
  std::string Reservados() {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT ID_PALLET, QUANTIDADE_RESERVADA FROM ORVEX_VEN.ITEM_RESERVA_PALLET ORDER BY ID_PALLET");
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) s += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + " ";
    return s;
  }
};

TEST_F(ReservasTest, PalletsAreReservedUpToTheItemAndOnlyTickedOnesCount) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    EXPECT_EQ(dlg->lblTotalItem->Caption(), "10");
    EXPECT_EQ(dlg->lblFaltam->Caption(), "10");
    // Takes all 6 units of pallet 1. That leaves 10 − 6 = 4 missing, shown as 04.
    Reserva(dlg, {0}, 3);
    EXPECT_EQ(Reservados(), "1:6 ");
    EXPECT_EQ(dlg->lblFaltam->Caption(), "04");
    // Deleted at once, the figures follow.
    dialogs.Expect("Deseja excluir o Pallet da reserva?", mrYes);
    dlg->btnExcluiReservaClick(dlg->btnExcluiReservaPallet);
    EXPECT_EQ(Reservados(), "");
    EXPECT_EQ(dlg->lblFaltam->Caption(), "10");
    // The unticked first pallet uses up nothing: 6 and 4.
    Reserva(dlg, {1, 2}, 3);
    EXPECT_EQ(Reservados(), "2:6 3:4 ");
    EXPECT_EQ(dlg->lblFaltam->Caption(), "0");
    EXPECT_EQ(dlg->lblTotalItem->Caption(), "10");
    // Reserved pallets are not offered again; with 10 reserved nothing more goes in.
    Reserva(dlg, {0}, 1);
    EXPECT_EQ(Reservados(), "2:6 3:4 ");
    Fecha(d);
  });
}

TEST_F(ReservasTest, BoxesAreReservedWhateverIsMissingAndASearchMayHoldAQuote) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    modals.Expect("F_DigitacaoPedidoDetalheReservaCaixa", [&](TForm& f) {
      auto& s = static_cast<TF_DigitacaoPedidoDetalheReserva&>(f);
      EXPECT_EQ(s.Q_Selecao.RecordCount(), 3);
      // The quote must reach the query as data: the search finds nothing, but it does not break
      // the SQL either.
      s.edtPesquisa->SetText("X-'2");
      s.Pesquisa();
      EXPECT_EQ(s.Q_Selecao.RecordCount(), 0);
      // Matches part of the number: X-2 is found inside CX-2.
      s.edtPesquisa->SetText("X-2");
      s.Pesquisa();
      EXPECT_EQ(s.Q_Selecao.RecordCount(), 1);
      // Ticks the rows the search left in the list, here one box, so the other two are not
      // reserved.
      s.MarcaTodos(1);
      dialogs.Expect("Deseja incluir as Caixas selecionados na reserva?", mrYes);
      UserClick(s.B_Grava);
      return mrOk;
    });
    dlg->btnReservaClick(dlg->btnReservaCaixa);
    // Box 102 is the one on pallet 2, numbered CX-2.
    EXPECT_EQ(Conta("SELECT ID_LOTE_ENTRADA FROM ORVEX_VEN.ITEM_RESERVA_CAIXA"), 102);
    // A reserved box counts as one towards the 10, not as the 6 units in it: 10 − 1 = 9.
    EXPECT_EQ(dlg->lblFaltam->Caption(), "09");
    // A box reserved is not offered again, nor are the other boxes of its pallet's
    // reservation: the pallet 2's box is gone from the list.
    modals.Expect("F_DigitacaoPedidoDetalheReservaCaixa", [&](TForm& f) {
      auto& s = static_cast<TF_DigitacaoPedidoDetalheReserva&>(f);
      s.edtPesquisa->SetText("");
      s.Pesquisa();
      EXPECT_EQ(s.Q_Selecao.RecordCount(), 2);
      return mrCancel;
    });
    dlg->btnReservaClick(dlg->btnReservaCaixa);
    Fecha(d);
  });
}

// Makes the order an indirect export sale with one item of 500 kg. The category is changed before
// the order is added, so the order is one of that kind from the start.
struct ExportacaoTest : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1");
    PedidoAberto();
    Item(11, 1, 10, 500, 2.5, "P");
  }
  // Links a quantity to item 11 directly in the database, past any check of the dialog.
  void Vinculo(int id, double quantidade) {
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
         "QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (" + std::to_string(id) + ", 11, " + FloatToStrDot(quantidade) +
         ", 'RE')");
  }
};

TEST_F(ExportacaoTest, LinkedQuantitiesMustMatchTheItemToTheThousandth) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    // Asserted, because without the visible tab the quantity check would pass whatever is linked,
    // as the next test shows.
    ASSERT_TRUE(dlg->TabSheetExport->TabVisible());
    EXPECT_TRUE(dlg->gbNotaReferenciada->Visible());
    // The item was inserted without a shipping mode; opening it in the dialog sets B and locks the
    // choice.
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("MODO_EMBARQUE").AsString(), "B");
    EXPECT_FALSE(dlg->AdrockDBRadioGroup2->Enabled());
    dialogs.Expect("Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a "
                   "quantidade do item do Pedido! Quantidade exportada:0, Quantidade do pedido:500.  Por Favor "
                   "verifique!");
    // Nothing is linked yet, so 0 is below 500. Too little aborts just as too much does further
    // on.
    EXPECT_THROW(dlg->validaQuantidadeExpIndireta(), EAbort);
    // 300.0004 + 200 is 500.0004, which equals 500 at three decimals, so the difference is
    // ignored.
    Vinculo(1, 300.0004);
    Vinculo(2, 200);
    EXPECT_NO_THROW(dlg->validaQuantidadeExpIndireta());
    // Now 300.1 + 200 = 500.1. The excess shows at three decimals, so the check aborts with the
    // other message.
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO_EXPORTACAO SET QUANTIDADE_EXPORTADA = 300.1 WHERE ID_ITEM_PEDIDO_EXPORTACAO = 1");
    dialogs.Expect("Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a "
                   "quantidade do item do Pedido! Quantidade exportada:500,1, Quantidade do pedido:500.  Por Favor "
                   "verifique!");
    EXPECT_THROW(dlg->validaQuantidadeExpIndireta(), EAbort);
    Fecha(d);
  });
}

TEST_F(ExportacaoTest, ACompanyThatDoesNotUseExportsNeverShowsTheTab) {
  // The value 1 is the one that hides the tab; the order's category still says export, so the
  // company's setting outranks it.
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET UTILIZA_EXPORTACAO = 1");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    EXPECT_FALSE(dlg->TabSheetExport->TabVisible());
    // Nothing is linked here either, yet the call that aborted in the test above passes: the check
    // applies only while the tab is in use.
    EXPECT_NO_THROW(dlg->validaQuantidadeExpIndireta());
    Fecha(d);
  });
}

}  // namespace
}  // namespace orvex::testing_pedidos
