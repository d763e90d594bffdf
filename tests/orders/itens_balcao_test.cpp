// The item dialog as a clerk drives it all day: several items in one showing,
// an existing item changed under the commission rights, the formatted totals.
#include <QImage>
#include <QTreeView>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "erp/erp_database.h"
#include "orders/u_digitacaopedidodetalhereserva.h"
#include "tests/orders/itens_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::RoutineRegistry;

// Starts each test from an order opened by PedidoAberto and adds two helpers shared by the tests
// and the fixtures derived from it. Digita fills the item dialog as a clerk would, and Numero
// reads one figure back from the database. The tests work through the dialog and then check the
// stored rows by SQL, so a value that only reached the form's dataset does not pass for a saved
// one.
struct ItensBalcao : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    PedidoAberto();
  }
  // Types a product and its quantity and price into the dialog.
  static void Digita(TF_DigitacaoPedidoDetalhe& d, TF_DigitacaoPedidoDetalheProduto& dlg, int produto,
                     double quantidade, double preco) {
    // The code goes both into the order's item field and into the edit's own text before the exit
    // handler is called directly, so the handler finds the same product in either place.
    Poe(d, "CODIGO_PRODUTO", Variant(produto));
    dlg.Codigo_Produto->SetText(std::to_string(produto));
    dlg.Codigo_ProdutoExit(dlg.Codigo_Produto);
    // Quantity and price come after the product's exit, so the typed values stand whatever that
    // handler fills in.
    Poe(d, "QUANTIDADE", Variant(quantidade));
    Poe(d, "VALOR_UNITARIO", Variant(preco));
  }
  // Takes the first column right after opening, without testing for an empty result, so the SQL
  // passed in has to yield a row. The callers make sure that a single item matches.
  double Numero(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsFloat();
  }
};

// Runs the same two-item entry twice. The first pass moves on with the New button, the second by
// leaving the unit price edit, and both must store the first item and leave the dialog ready for
// another.
TEST_F(ItensBalcao, NewThenSaveStoresBothItemsAndTheUnitPriceAdvanceDoesTheSame) {
  for (bool avanca : {false, true}) {
    SCOPED_TRACE(avanca ? "unit price exit" : "New button");
    // Emptied on each pass, so the count of two at the end belongs to this pass alone.
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // The handler has to be queued before B_AdicionaClick, because that click opens the dialog.
      // The lambda then plays the clerk while the dialog is up, and its return value is the modal
      // result.
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        Digita(d, dlg, 1010, 8, 12.5);
        if (avanca)
          dlg.DBEdit3Exit(dlg.DBEdit3);
        else
          UserClick(dlg.B_Novo);
        // Back in insert state means the first item was posted and a new row begun. Gravou is
        // still false at this point although one item is already stored.
        EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);
        EXPECT_FALSE(dlg.Gravou);
        Digita(d, dlg, 1012, 3, 10);
        UserClick(dlg.B_Grava);
        return mrOk;
      });
      d.B_AdicionaClick(d.B_Adiciona);
      EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2);
      // The question comes when the order is left, so it is queued last. Answering No does not
      // take the items back: the counts below still find both.
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 2);
    // The typed code 1012 is stored as product sequence 12, and code 1010 as 10. The filter
    // therefore picks out the second item, the one saved with B_Grava.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = 12 AND QUANTIDADE = 3"), 1);
  }
}

// Checks the captions as text, since the separators and the number of decimals are part of what
// the clerk reads. The single item of 428 is also the order's whole weight, shown with three
// decimals.
TEST_F(ItensBalcao, TheDialogsTotalsAndTheOrdersWeightAreShownFormatted) {
  Item(11, 1, 10, 428, 10);
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET VALOR_UNITARIO_US = 500, ACRESCIMO_FINANCEIRO = 1");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.txtPesoPedido->Caption(), "428,000");
    EXPECT_EQ(d.txtPesoPedido->Parent(), d.Tab_Produto);
    EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_TOTAL_US").AsFloat(), 72);  // 500 − 1 × 428
    auto* dlg = Dialogo(d, false);
    Poe(d, "VALOR_UNITARIO", Variant(10.5));
    // Recalculates from the price just typed: 428 × 10,50 = 4494, shown with a dot for the
    // thousands and a comma for the decimals.
    dlg->Valor_Total();
    EXPECT_EQ(dlg->txtValorTotal->Caption(), "4.494,00");
    EXPECT_EQ(dlg->txtValorTotalGeral->Caption(),
              FormatFloat("###,##0.00", d.Q_Item_Pedido.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat()));
    EXPECT_EQ(d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").DisplayFormat, "###,##0.0000");
    Fecha(d);
  });
}

// With the discount or the commission edit on the row, the unit price stops
// there; leaving the last of them totals the item and moves to the next.
TEST_F(ItensBalcao, TheDiscountAndCommissionExitsTotalAndAdvance) {
  // The last case is the one in between: the discount is left while the commission edit still
  // follows, so the item is totalled but nothing is stored yet. In the other two the edit being
  // left is the last one shown, and its exit stores the item.
  struct Caso {
    bool comissao;  // the commission edit is shown
    bool saiComissao;  // the exit run: commission, else discount
    int gravados;
  } casos[] = {{false, false, 1}, {true, true, 1}, {true, false, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.comissao) + std::to_string(c.saiComissao));
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Exec(std::string("UPDATE ORVEX_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = ") + (c.comissao ? "1" : "0"));
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = 2");
    // An open query keeps the rows it has read, so the parameters are closed and opened again to
    // pick up the UPDATE above. Without this a list form that already exists would go on with the
    // previous case's setting.
    if (lista) {
      lista->Q_Parametros.Close();
      lista->Q_Parametros.Open();
    }
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        // The discount edit is shown by the test itself, while the commission edit must follow the
        // parameter set above. With the discount edit on the row, leaving the unit price no longer
        // stores the item as it did in the first test.
        dlg.DBEdit5->SetVisible(true);
        Digita(d, dlg, 1010, 8, 12.5);
        EXPECT_EQ(dlg.DBEdit1->Visible(), c.comissao);
        dlg.DBEdit3Exit(dlg.DBEdit3);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 0);  // the price edit is not the last
        Poe(d, "DESCONTO", Variant(10));
        if (c.saiComissao)
          dlg.DBEdit1Exit(dlg.DBEdit1);
        else
          dlg.DBEdit5Exit(dlg.DBEdit5);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), c.gravados);
        // With nothing stored the total is read from the dataset: 8 × 12,50 = 100, less 10 % gives
        // 90. The discount's exit thus totals the item even when it does not move on.
        if (c.gravados == 0) {
          EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsFloat(), 90);
        }
        // Drops the row still being entered, which is either the blank next item or the unsaved
        // one. Nothing more is stored, and the SQL below meets a single row in the cases that
        // saved.
        d.Q_Item_Pedido.Cancel();  // the clerk leaves
        return mrCancel;
      });
      d.B_AdicionaClick(d.B_Adiciona);
      // The header's total changes only when an item was stored, so the question is expected only
      // then.
      if (c.gravados) dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
    if (c.gravados) {
      // 8 kg at 12,50 less 10 %.
      EXPECT_DOUBLE_EQ(Numero("SELECT VALOR_UNITARIO * QUANTIDADE * (100 - DESCONTO) / 100 FROM ORVEX_VEN.ITEM_PEDIDO"),
                       90);
    }
  }
}

// Enter is given to FormKeyPress directly, once from the product edit and once from the criteria
// grid. The two criteria on item 11 give the grid a second row to move to.
TEST_F(ItensBalcao, EnterSkipsPastARadioGroupAndWalksAGridsRows) {
  Item(11, 1, 10, 10, 2.5, "U");
  Exec("UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1");
  for (int id : {901, 902})
    Exec("INSERT INTO ORVEX_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, "
         "CRITERIO, AUTOMATICO) VALUES (" + std::to_string(id) + ", 11, 1, 'L', 0)");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    // Focus needs a window that is on screen, so the dialog is shown and the pending events are
    // run before SetFocus.
    dlg->Widget()->show();
    Application().ProcessMessages();
    dlg->Codigo_Produto->SetFocus();
    Poe(d, "CODIGO_PRODUTO", Variant(1010));
    dlg->Codigo_Produto->SetText("1010");
    TChar enter = 13;
    dlg->FormKeyPress(dlg, enter);
    // The key is passed by reference, and a zero afterwards marks it as used up, so the control
    // does not handle Enter a second time.
    EXPECT_EQ(enter, TChar(0));
    ASSERT_NE(dlg->ActiveControl(), nullptr);
    EXPECT_NE(dlg->ActiveControl(), dlg->dbRgTipoUnidadeMedida);  // left at once: Enter is no choice there
    Fecha(d);
    dlg = Dialogo(d, false);
    dlg->Widget()->show();
    // The grid sits on the second page, which has to be the active one before the grid can take
    // the focus.
    dlg->PageControl1->SetActivePage(dlg->TabSheet2);
    Application().ProcessMessages();
    dlg->grdCriterio->SetFocus();
    ASSERT_EQ(dlg->ActiveControl(), dlg->grdCriterio);
    dlg->viewCriterio->SetFocusedRowIndex(0);
    // Starts in the last column of the first row, so that Enter has to wrap: the dataset goes from
    // criterion 901 to 902 and the focus to the first column.
    dlg->viewCriterio->SetFocusedColumn(dlg->viewCriterio->ShownColumns().back());
    // The earlier call set the variable to zero, so it needs the Enter code again.
    enter = 13;
    dlg->FormKeyPress(dlg, enter);
    EXPECT_EQ(dlg->Q_CriterioExpedicao.FieldByName("ID_CRITERIO_EXPEDICAO").AsInteger(), 902);
    EXPECT_EQ(dlg->viewCriterio->FocusedColumn(), dlg->viewCriterio->ShownColumns().front());
    dlg->Widget()->hide();
    Fecha(d);
  });
}

TEST_F(ItensBalcao, TruncaCutsToThreePlacesAndTruncarLetsTheNextDigitDecide) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    EXPECT_DOUBLE_EQ(dlg->Trunca(1.23456), 1.234);
    EXPECT_DOUBLE_EQ(dlg->Trunca(7.9999), 7.999);
    struct Caso {
      double valor, esperado;
    } casos[] = {{1.234, 1.23}, {1.235, 1.24}, {10.2349, 10.23}, {3.999, 4.0}, {2.5, 2.5}};
    // The tolerance is there because two-decimal results such as 1.24 have no exact binary form.
    for (const Caso& c : casos) EXPECT_NEAR(dlg->Truncar(c.valor), c.esperado, 1e-9) << c.valor;
    // Priced in the company's foreign currency a rounding digit keeps the value.
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_ESTRANGEIRA1 = 0");
    // The configuration was changed while the dialog was open, so Truncar has to look it up at the
    // time of the call. The same 1.235 gave 1.24 a moment ago.
    EXPECT_DOUBLE_EQ(dlg->Truncar(1.235), 1.235);
    // A third digit below five is still cut, so the currency setting changes only the values that
    // would have been rounded up.
    EXPECT_NEAR(dlg->Truncar(1.234), 1.23, 1e-9);
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 1058");
    Fecha(d);
  });
}

// Warnings carry the warning icon, the mix reminder the information icon.
TEST_F(ItensBalcao, RefusalsShowTheIconTheirKindCalls) {
  // Queues one expected message with its icon. The text and flag are captured by value because the
  // handler runs later, when this lambda has already returned.
  auto icone = [this](const char* texto, unsigned flag) {
    dialogs.ExpectCall([texto, flag](const DialogRequest& r) {
      EXPECT_EQ(r.text, texto);
      // The mask keeps the icon bits of the message box flags and leaves out the button bits, so
      // the check does not depend on which buttons are shown.
      EXPECT_EQ(r.flags & 0xF0u, flag) << texto;
      return IDOK;
    });
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, true);
    icone("Informe os dados antes de gravar !", MB_ICONWARNING);
    // The message comes up before EAbort ends the handler, so its expectation is always queued
    // ahead of the call.
    EXPECT_THROW(dlg->B_GravaClick(dlg->B_Grava), EAbort);
    Poe(d, "CODIGO_PRODUTO", Variant(1011));
    dlg->Codigo_Produto->SetText("1011");
    icone("Este produto não pertence à tabela de preço selecionada ! ", MB_ICONWARNING);
    EXPECT_THROW(dlg->Codigo_ProdutoExit(dlg->Codigo_Produto), EAbort);
    Poe(d, "ID_CAMPANHA_FIFO", Variant(99));
    icone("Não foi localizado Campanha. Por favor verifique.", MB_ICONWARNING);
    dlg->PnlItemPedidoCampanhaFIFO->SetVisible(true);
    dlg->Widget()->show();
    Application().ProcessMessages();
    EXPECT_THROW(dlg->edtI_CamanhaFIFOExit(dlg->edtI_CamanhaFIFO), EAbort);
    dlg->Widget()->hide();
    Fecha(d);
    // The flag belongs to the list form and not to this order form, so it is put back to false
    // once the check is done.
    lista->vExibirQtdeNegociadaMixProduto = true;  // a table negotiating the whole order's quantity
    d.edtQuantidadePrevista->SetText("0");
    icone("Por favor Informe a Quantidade Prevista, não pode ser 0", MB_ICONINFORMATION);
    // No handler for the item dialog is queued here, because with an expected quantity of 0 the
    // click should stop at the reminder.
    d.B_AdicionaClick(d.B_Adiciona);
    lista->vExibirQtdeNegociadaMixProduto = false;
  });
}

// Re-invoiced items pass the customer's credit as items do, with the same messages.
TEST_F(ItensBalcao, AReinvoicedItemOverTheCreditIsRefusedWithItsMessage) {
  Item(11, 1, 10, 2, 10);
  // The new row is worth 10 × 15 = 150, over the limit of 100 by itself, before the 20 already on
  // the order. With the limit at NULL the very same row is accepted.
  struct Caso {
    const char* sql;
    const char* mensagem;
  } casos[] = {
      {"UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = 100", "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
      {"UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = NULL", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sql);
    Exec(c.sql);
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      db::Query& q = d.Q_IncluirItemRefaturamento;
      // The parameter is set while the query is closed, and the Open that follows reads the rows
      // of order 1. Insert needs that open dataset.
      q.Close();
      q.ParamByName("P_SEQUENCIAL_PEDIDO").SetValue(Variant(1));
      q.Open();
      q.Insert();
      for (auto [campo, valor] : std::initializer_list<std::pair<const char*, double>>{
               {"SEQUENCIAL_ITEM_PEDIDO", 12}, {"SEQUENCIAL_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 10},
               {"QUANTIDADE", 10}, {"VALOR_UNITARIO", 15}})
        q.FieldByName(campo).SetValue(Variant(valor));
      q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("P");
      q.FieldByName("MODO_EMBARQUE").SetAsString("B");
      if (c.mensagem) {
        dialogs.ExpectCall([&](const DialogRequest& r) {
          EXPECT_EQ(r.text, c.mensagem);
          EXPECT_EQ(r.caption, ".:: Advertência ::.");
          EXPECT_EQ(r.flags & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
          return IDOK;
        });
        EXPECT_THROW(q.Post(), EAbort);
        EXPECT_EQ(q.State(), db::dsBrowse);  // the row dropped
      } else {
        EXPECT_NO_THROW(q.Post());
        dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);  // the header's total grew
      }
    });
    // The refused case runs first and leaves only item 11, so the accepted one starts from one row
    // and ends with two.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), c.mensagem ? 1 : 2);
  }
}

// A refused New leaves the row in the dialog and the stock shown again.
TEST_F(ItensBalcao, ARefusedNewOrSaveRefreshesTheCommercialStock) {
  int leituras = 0;
  // Replaces the stock routine with one that counts its calls and answers one fixed row for
  // product 1010, with quantity 4 and weight 40. The test follows the refreshes through the
  // counter rather than through what is displayed.
  RoutineRegistry::Global().RegisterTable(
      "ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
      {{"CODIGO_PRODUTO", db::FieldType::Float, 0},
       {"QTDE_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0},
       {"PESO_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0}},
      [&](RoutineCall&) {
        ++leituras;
        db::embedded::RowSet r;
        r.rows.push_back({Value(1010), Value(4), Value(40)});
        return r;
      });
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET VERSAO_ESTOQUE_COMERCIAL = 1");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
      Digita(d, dlg, 1010, 0, 12.5);  // no quantity: the item rules refuse it
      dlg.SetActiveControl(dlg.DBEdit3);
      // Taken after the dialog has opened and Digita has run the product's exit, so reads made by
      // those do not enter the differences below.
      int antes = leituras;
      dialogs.Expect("Valor inválido para o campo quantidade.\rValor informado: 0");
      UserClick(dlg.B_Novo);
      EXPECT_EQ(leituras, antes + 1);
      EXPECT_FALSE(dlg.Gravou);
      EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);
      dialogs.Expect("Valor inválido para o campo quantidade.\rValor informado: 0");
      EXPECT_THROW(dlg.B_GravaClick(dlg.B_Grava), EAbort);
      // The count runs on from the refused New: one read there and two more here.
      EXPECT_EQ(leituras, antes + 3);  // the product exit before the save, then the refused save
      EXPECT_FALSE(dlg.Gravou);
      // Only the quantity is corrected and the save then goes through, which shows that the other
      // values typed survived both refusals.
      Poe(d, "QUANTIDADE", Variant(2));
      UserClick(dlg.B_Grava);
      return mrOk;
    });
    d.B_AdicionaClick(d.B_Adiciona);
    dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 1);
}

// Starts from a stored item with a commission of 5 while the commission routine answers 3.5. The
// two differ so that a test can tell the item's own rate from a newly calculated one.
struct ItensBalcaoComissao : ItensBalcao {
  void SetUp() override {
    ItensBalcao::SetUp();
    RoutineRegistry::Global().Register("ORVEX_VEN.PKG_PEDIDO.COMISSAO", [](RoutineCall&) { return Value(3.5); });
    Item(11, 1, 10, 5, 12.5);
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET COMISSAO = 5, MODO_EMBARQUE = 'B'");
  }
  void TearDown() override {
    // The registry is global and outlives the test, so the item routines are registered again in
    // place of the fixed 3.5.
    erp::RegisterItensRoutines(RoutineRegistry::Global());
    ItensBalcao::TearDown();
  }
  // Alters the stored item: `muda` types into the dialog and saves.
  // A stored change moves the header's total, which leaving then offers to save.
  void AlteraItem(bool grava, std::function<void(TF_DigitacaoPedidoDetalhe&, TF_DigitacaoPedidoDetalheProduto&)> muda) {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        muda(d, dlg);
        return mrOk;
      });
      d.B_AlteraClick(d.B_Altera);
      // The caller's flag has to match what its lambda does: true when the item is stored, false
      // when the save is refused and the row cancelled.
      if (grava) dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
  }
};

// The rate typed must be compared with the item's own 5 and not with the routine's 3.5. The second
// case shows the difference: under mode 1, which refuses a raise, 5 would count as one against
// 3.5, yet it has to be stored. A refusal stops the whole save, so the new quantity is not stored
// either.
TEST_F(ItensBalcaoComissao, AnExistingItemsCommissionIsTheOneTheRightsAreCheckedAgainst) {
  struct Caso {
    int mostra;  // the company lets items change their commission
    const char* modo;
    double comissao;  // typed; the item had 5
    const char* recusa;
    double quantidade;  // stored afterwards
  } casos[] = {
      {0, "1", 5, nullptr, 9},  // a changed quantity, the commission as it was
      {1, "1", 5, nullptr, 9},
      {1, "1", 6, "Usuário não possui permissão para aumentar o percentual de comissão!", 5},
      {1, "0", 4, "Usuário não possui permissão para reduzir o percentual de comissão!", 5},
      {1, "2", 7, nullptr, 9},  // a mode that never refuses
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modo) + " " + std::to_string(c.mostra) + " " + std::to_string(c.comissao));
    // An accepted case leaves quantity 9 and perhaps another commission behind, so each case puts
    // the item back to 5 and 5.
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE = 5, COMISSAO = 5");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = " + std::to_string(c.mostra));
    Exec(std::string("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = ") +
         c.modo);
    if (lista) {
      lista->Q_Parametros.Close();
      lista->Q_Parametros.Open();
    }
    AlteraItem(!c.recusa, [&](TF_DigitacaoPedidoDetalhe& d, TF_DigitacaoPedidoDetalheProduto& dlg) {
      EXPECT_EQ(dlg.DBEdit1->Visible(), c.mostra == 1);
      EXPECT_DOUBLE_EQ(dlg.OldComissao, 5);
      dlg.QuantidadeEnter(dlg.DBEdit2);
      Poe(d, "QUANTIDADE", Variant(9));
      dlg.QuantidadeExit(dlg.DBEdit2);
      // Typed after the quantity's exit, so anything that exit recalculates cannot replace the
      // commission under test.
      Poe(d, "COMISSAO", Variant(c.comissao));
      if (c.recusa) {
        dialogs.Expect(c.recusa);
        EXPECT_THROW(dlg.B_GravaClick(dlg.B_Grava), EAbort);
        d.Q_Item_Pedido.Cancel();  // the clerk gives up
      } else {
        UserClick(dlg.B_Grava);
      }
    });
    EXPECT_DOUBLE_EQ(Numero("SELECT QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO"), c.quantidade);
    if (!c.recusa) {
      // Only a company that lets items change their commission writes it.
      EXPECT_DOUBLE_EQ(Numero("SELECT COMISSAO FROM ORVEX_VEN.ITEM_PEDIDO"), c.mostra ? c.comissao : 5);
    }
  }
}


// The shipping tab of an item with criteria and reservations.
struct ItensExpedicao : ItensTest {
  // Builds item 11 with two reserved pallets and two reserved boxes. The rows go in from the
  // outside in, with the chamber and warehouse first, then the addresses, pallets, lots and
  // reservations, so each row refers to one that exists.
  void SetUp() override {
    ItensTest::SetUp();
    PedidoAberto();
    Item(11, 1, 10, 10, 2.5, "U");
    for (const char* sql : {
             "UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1",
             "UPDATE ORVEX_VEN.PRODUTO SET FORMA_MOVIMENTACAO = 'L' WHERE SEQUENCIAL_PRODUTO = 10",
             "INSERT INTO ORVEX_MAT.CAMARA (ID_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) VALUES (1, 'Câmara 1', 0)",
             "INSERT INTO ORVEX_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (1, 1)",
             "INSERT INTO ORVEX_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, DESCRICAO, ID_CAMARA, "
             "CODIGO_ALMOXARIFADO) VALUES (1, 'A-01', 1, 1)",
             "INSERT INTO ORVEX_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, DESCRICAO, ID_CAMARA, "
             "CODIGO_ALMOXARIFADO) VALUES (2, 'B-07', 1, 1)",
         })
      Exec(sql);
    // The number p runs through every key, so a row can be recognised by its values. For p = 2
    // that is pallet 2 at address B-07, lot 102 with box CX-2 and a quantity of 2, pallet
    // reservation 72 and box reservation 82.
    for (int p = 1; p <= 2; ++p) {
      std::string n = std::to_string(p);
      Exec("INSERT INTO ORVEX_PCP.PALLET (ID_PALLET, ID_ENDERECO_ALMOXARIFADO, SITUACAO) VALUES (" + n + ", " + n +
           ", 'C')");
      Exec("INSERT INTO ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, ID_PALLET, "
           "DATA_PRODUCAO, QUANTIDADE, PRINCIPAL, EXPEDIDO, CANCELADO) VALUES (10" + n + ", 10, 'CX-" + n + "', " +
           n + ", " + Dia(hoje) + ", " + n + ", 1, 0, 0)");
      Exec("INSERT INTO ORVEX_VEN.ITEM_RESERVA_PALLET (ID_ITEM_RESERVA_PALLET, SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, "
           "QUANTIDADE_RESERVADA) VALUES (7" + n + ", 11, " + n + ", " + n + ")");
      Exec("INSERT INTO ORVEX_VEN.ITEM_RESERVA_CAIXA (ID_ITEM_RESERVA_CAIXA, SEQUENCIAL_ITEM_PEDIDO, "
           "ID_LOTE_ENTRADA) VALUES (8" + n + ", 11, 10" + n + ")");
    }
  }
  void Criterio(int id, double quantidade, const char* tipo, int automatico = 0) {
    // A criterion of type L has no dates. Any other type gets today as both start and end.
    std::string dia = *tipo == 'L' ? "NULL" : Dia(hoje);
    Exec("INSERT INTO ORVEX_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, "
         "CRITERIO, AUTOMATICO, DATA_INICIAL, DATA_FINAL) VALUES (" + std::to_string(id) + ", 11, " +
         FloatToStrDot(quantidade) + ", '" + tipo + "', " + std::to_string(automatico) + ", " + dia + ", " + dia + ")");
  }
  // Returns only the captions of the columns shown, in their order, so one comparison covers both
  // which columns are visible and how they are arranged.
  static std::vector<std::string> Colunas(TcxGridDBBandedTableView* v) {
    std::vector<std::string> c;
    for (TcxGridColumn* col : v->ShownColumns()) c.push_back(col->Caption);
    return c;
  }
  // Puts a space after each value, the last one included, which is why the expected texts end in
  // one. No rows give an empty string.
  std::string Ids(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) s += q.Fields(0).AsString() + " ";
    return s;
  }
};

TEST_F(ItensExpedicao, TheTabsGridsShowTheCriteriaAndReservationsAndDeletesHitTheFocusedRow) {
  Criterio(901, 3, "P");
  Criterio(902, 4, "P");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    ASSERT_TRUE(dlg->TabSheet2->TabVisible());
    EXPECT_EQ(dlg->grdCriterio->Parent(), dlg->TabSheet2);
    EXPECT_EQ(dlg->viewCriterio->RecordCount(), 2);
    // Criteria of type P show their two dates and no quantity column. A criterion of type L shows
    // the reverse in the next test.
    EXPECT_EQ(Colunas(dlg->viewCriterio), (std::vector<std::string>{"Data Inicial", "Data Final"}));
    EXPECT_EQ(dlg->viewCriterio->DisplayText(0, dlg->viewCriterio->ColumnByFieldName("DATA_INICIAL")), "16/03/2026");
    TcxGridDBBandedTableView* p = dlg->viewReservaPallet;
    EXPECT_EQ(Colunas(p), (std::vector<std::string>{"Pallet", "Câmara", "Endereço", "Qtde.", "Reserva"}));
    ASSERT_EQ(p->RecordCount(), 2);
    EXPECT_EQ(p->Value(1, "ID_PALLET").AsInteger(), 2);
    EXPECT_EQ(p->Value(1, "CAMARA").AsString(), "Câmara 1");
    EXPECT_EQ(p->Value(1, "ENDERECO").AsString(), "B-07");
    EXPECT_EQ(p->Value(1, "QUANTIDADE").AsInteger(), 2);
    EXPECT_EQ(p->Value(1, "QUANTIDADE_RESERVADA").AsInteger(), 2);
    TcxGridDBBandedTableView* c = dlg->viewReservaCaixa;
    EXPECT_EQ(Colunas(c), (std::vector<std::string>{"Número Caixa", "Pallet", "Câmara", "Endereço"}));
    ASSERT_EQ(c->RecordCount(), 2);
    EXPECT_EQ(c->Value(0, "ID_LOTE_ENTRADA").AsInteger(), 101);

    // The clerk picks the second row of each list and deletes it.
    p->SetFocusedRowIndex(1);
    dialogs.Expect("Deseja excluir o Pallet da reserva?", mrYes);
    UserClick(dlg->btnExcluiReservaPallet);
    // Reservation 71 is left, so the delete followed the row focused in the grid. Had it taken the
    // first row, 72 would remain.
    EXPECT_EQ(Ids("SELECT ID_ITEM_RESERVA_PALLET FROM ORVEX_VEN.ITEM_RESERVA_PALLET"), "71 ");
    EXPECT_EQ(p->RecordCount(), 1);
    c->SetFocusedRowIndex(1);
    dialogs.Expect("Deseja excluir a Caixa da reserva?", mrYes);
    UserClick(dlg->btnExcluiReservaCaixa);
    EXPECT_EQ(Ids("SELECT ID_ITEM_RESERVA_CAIXA FROM ORVEX_VEN.ITEM_RESERVA_CAIXA"), "81 ");
    dlg->viewCriterio->SetFocusedRowIndex(1);
    dialogs.Expect("Deseja excluir registro?", mrYes);
    UserClick(dlg->B_Exclui);
    EXPECT_EQ(Ids("SELECT ID_CRITERIO_EXPEDICAO FROM ORVEX_VEN.CRITERIO_EXPEDICAO"), "901 ");

    // A double click changes the row clicked; the criteria are read again afterwards.
    Criterio(903, 1, "P");
    dlg->viewCriterio->SetFocusedRowIndex(0);
    modals.Expect("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TForm& f) {
      auto& k = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(f);
      EXPECT_EQ(dlg->Q_CriterioExpedicao.FieldByName("ID_CRITERIO_EXPEDICAO").AsInteger(), 901);
      dlg->Q_CriterioExpedicao.FieldByName("QUANTIDADE").SetValue(Variant(5));
      UserClick(k.B_Grava);
      return mrOk;
    });
    dlg->viewCriterio->CellDblClick(0, dlg->viewCriterio->ColumnByFieldName("DATA_INICIAL"));
    EXPECT_EQ(Conta("SELECT QUANTIDADE FROM ORVEX_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = 901"), 5);
    // Criterion 903 was inserted by SQL while the list on screen held only 901, so a count of two
    // shows that the query was run again after the edit.
    EXPECT_EQ(dlg->viewCriterio->RecordCount(), 2);
    EXPECT_FALSE(dlg->rbDataProducao->Enabled());
    Fecha(d);
  });
}

TEST_F(ItensExpedicao, ALotCriterionShowsTheQuantityColumnAndAutomaticCriteriaWarnWithOneButton) {
  Criterio(901, 3, "L", 1);
  // The automatic flag on criterion 901 is what blocks altering and deleting it. The campaign on
  // the item is what blocks adding another.
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 3");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    EXPECT_EQ(Colunas(dlg->viewCriterio), (std::vector<std::string>{"Quantidade"}));
    auto umBotao = [&](const char* texto) {
      dialogs.ExpectCall([texto](const DialogRequest& r) {
        EXPECT_EQ(r.text, texto);
        EXPECT_EQ(r.kind, DialogKind::MessageDlg);
        EXPECT_EQ(r.type, MsgDlgType::Warning);
        // Compares the whole set of buttons, so a second button beside Yes would fail the check.
        EXPECT_EQ(r.buttons, mbYes);
        return mrYes;
      });
    };
    umBotao("Critério de Expedição incluido automaticamente, não será possível Alterar !");
    EXPECT_THROW(dlg->B_AlteraClick(dlg->B_Altera), EAbort);
    umBotao("Critério de Expedição incluido automaticamente, não será possível Excluir !");
    EXPECT_THROW(dlg->B_ExcluiClick(dlg->B_Exclui), EAbort);
    umBotao("Para a campanha FIFO o critério de Expedição será incluido automaticamente!");
    EXPECT_THROW(dlg->B_AdicionaClick(dlg->B_Adiciona), EAbort);
    Fecha(d);
  });
  // With no criterion the quantity gives way to the dates again.
  Exec("DELETE FROM ORVEX_VEN.CRITERIO_EXPEDICAO");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    dlg->rbDataProducao->SetChecked(false);
    dlg->rbDataValidade->SetChecked(false);
    dlg->AtualizaColunasCriterio();
    EXPECT_EQ(Colunas(dlg->viewCriterio), (std::vector<std::string>{"Quantidade"}));
    dlg->rbDataValidade->SetChecked(true);
    // The click handler is called by hand, so the column change does not depend on SetChecked
    // raising the event.
    dlg->rbDataValidade->OnClick(dlg->rbDataValidade);
    EXPECT_EQ(Colunas(dlg->viewCriterio), (std::vector<std::string>{"Data Inicial", "Data Final"}));
    Fecha(d);
  });
}


// The tab as the clerk sees it, saved for a look.
TEST_F(ItensExpedicao, TheShippingTabShowsItsGridsOnScreen) {
  Criterio(901, 3, "P");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    auto* dlg = Dialogo(d, false);
    dlg->PageControl1->SetActivePage(dlg->TabSheet2);
    QWidget* w = dlg->Widget();
    w->show();
    // Lets the layout and painting finish before the picture is taken and the heights are
    // measured.
    Application().ProcessMessages();
    QImage image = w->grab().toImage();
    // The picture goes to the directory named by the environment variable, or to the current one
    // if it is unset. It is only for looking at, and no check depends on it.
    const char* bin = std::getenv("ORVEX_BINARY_DIR");
    image.save(QString::fromStdString(
        ((bin ? std::filesystem::path(bin) : std::filesystem::current_path()) / "orders_item_expedicao.png").string()));
    for (TcxGrid* g : {dlg->grdCriterio, dlg->grdReservaPallet, dlg->grdReservaCaixa}) {
      SCOPED_TRACE(g->Name());
      EXPECT_TRUE(g->Widget()->isVisible());
      // A grid can count as visible and still be squeezed flat by the layout, so its height is
      // checked as well.
      EXPECT_GT(g->Widget()->height(), 50);
    }
    // Counts the rows in the Qt model behind the tree, the ones actually drawn, rather than those
    // the grid view reports.
    EXPECT_EQ(dlg->grdCriterio->Tree()->model()->rowCount(), 1);
    EXPECT_EQ(dlg->grdReservaPallet->Tree()->model()->rowCount(), 2);
    w->hide();
    Fecha(d);
  });
}


// An order of two items, the first already in expedition.
struct ItensCorte : ItensBalcao {
  // Item 11 comes on the grid's first row and item 12 on the second. Only 11 has a lot, so moving
  // between the rows compares a held item with a free one.
  void SetUp() override {
    ItensBalcao::SetUp();
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1");
    Item(11, 1, 10, 5, 12.5);
    Item(12, 1, 12, 4, 10);
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 11)");
  }
};

TEST_F(ItensCorte, TheCutButtonsSitOnTheItemPanelAndComeBackOnAnItemWithoutLots) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    for (TControl* b : std::initializer_list<TControl*>{d.B_Adiciona, d.B_Altera, d.B_Exclui,
                                                        d.btnListaCortesProdutos, d.btnCortarProdutoPedido})
      EXPECT_EQ(b->Parent(), d.Panel2) << b->Name();
    // The panel has to reach past the right edge of the last cut button, or that button would be
    // clipped.
    EXPECT_GE(d.Panel2->Width(), d.btnCortarProdutoPedido->Left() + d.btnCortarProdutoPedido->Width());
    // Each row is visited twice, in turn, because the buttons must also come back after having
    // been disabled and not just start out right.
    struct Caso {
      int linha;
      bool livre;
    } casos[] = {{1, true}, {0, false}, {1, true}, {0, false}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.linha);
      d.viewItens->SetFocusedRowIndex(c.linha);
      EXPECT_EQ(d.btnListaCortesProdutos->Enabled(), c.livre);
      EXPECT_EQ(d.btnCortarProdutoPedido->Enabled(), c.livre);
      EXPECT_EQ(d.B_Exclui->Enabled(), c.livre);
      EXPECT_TRUE(d.B_Altera->Enabled());
    }
  });
}

// An add, alter or delete on a free item reopens the items: the grid is back
// on the first one, in expedition, and its rules hold the buttons.
TEST_F(ItensCorte, AfterAnItemActionReopensTheItemsTheButtonsFollowTheFirstItem) {
  // Pairs a name for the trace with an action, which runs with the free item 12 focused and queues
  // the dialogs it will raise itself.
  struct Caso {
    const char* acao;
    std::function<void(TF_DigitacaoPedidoDetalhe&)> faz;
  };
  const Caso casos[] = {
      {"add",
       [&](TF_DigitacaoPedidoDetalhe& d) {
         modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
           auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
           Digita(d, dlg, 1012, 3, 10);
           UserClick(dlg.B_Grava);
           return mrOk;
         });
         UserClick(d.B_Adiciona);
         // Items 11, 12 and 13 plus the one just added.
         EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 4);
         // The item's save grew the header's total: leaving asks about it.
         dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
       }},
      {"alter, dialog left",
       [&](TF_DigitacaoPedidoDetalhe& d) {
         // Nothing is stored on this path, so no question about the header is queued, yet the
         // items are still reopened and the grid returns to the first one.
         modals.Expect("F_DigitacaoPedidoDetalheProduto", [](TForm&) { return mrCancel; });
         UserClick(d.B_Altera);
       }},
      {"delete",
       [&](TF_DigitacaoPedidoDetalhe& d) {
         dialogs.Expect("Deseja excluir registro?", mrYes);
         UserClick(d.B_Exclui);
         EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 12"), 0);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.acao);
    // Keeps item 11 with its lot and creates the free ones anew, since the earlier actions added
    // or deleted some.
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO <> 11");
    Item(12, 1, 12, 4, 10);
    Item(13, 1, 12, 2, 10);  // the delete of 12 lands on it, free as well
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      d.viewItens->SetFocusedRowIndex(1);
      // The buttons must be enabled beforehand, or finding them disabled after the action would
      // prove nothing.
      ASSERT_TRUE(d.B_Exclui->Enabled());
      ASSERT_TRUE(d.btnCortarProdutoPedido->Enabled());
      c.faz(d);
      ASSERT_EQ(d.Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 11);
      EXPECT_EQ(d.viewItens->FocusedRowIndex(), 0);
      EXPECT_FALSE(d.B_Exclui->Enabled());
      EXPECT_FALSE(d.btnListaCortesProdutos->Enabled());
      EXPECT_FALSE(d.btnCortarProdutoPedido->Enabled());
      EXPECT_TRUE(d.B_Altera->Enabled());
    });
    // Fails if a queued question never came up, which the checks inside the form would not notice.
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
}

TEST_F(ItensCorte, RaisingAnItemPastTheStockGivesTheCutNotice) {
  Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L'");
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET VERSAO_ESTOQUE_COMERCIAL = 1");
  RoutineRegistry::Global().RegisterTable(
      "ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
      {{"CODIGO_PRODUTO", db::FieldType::Float, 0},
       {"QTDE_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0},
       {"PESO_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0}},
      [](RoutineCall&) {
        db::embedded::RowSet r;
        r.rows.push_back({Value(1012), Value(1), Value(3)});  // 3 kg free beside the item's 4
        return r;
      });
  struct Caso {
    double quantidade;
    bool aviso;
  } casos[] = {{7, false}, {7.5, true}};  // 4 + 3 still served; half a kilo more is not
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.quantidade);
    // The item's stored quantity counts as already served on top of the 3 free, so it has to be 4
    // again for each case. Raising it to 7,5 then asks for 3,5 more, half a kilo too much.
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 12");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      d.viewItens->SetFocusedRowIndex(1);
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        // The notice depends on the stock figures, so the stock query has to be open before the
        // quantity is changed.
        EXPECT_TRUE(dlg.Q_Estoque_venda.Active());
        dlg.QuantidadeEnter(dlg.DBEdit2);
        Poe(d, "QUANTIDADE", Variant(c.quantidade));
        dlg.QuantidadeExit(dlg.DBEdit2);
        if (c.aviso)
          dialogs.Expect("Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!");
        UserClick(dlg.B_Grava);
        return mrOk;
      });
      d.B_AlteraClick(d.B_Altera);
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
    // The notice does not hold back the save: the full 7,5 is stored on the item, just as the 7
    // is.
    EXPECT_DOUBLE_EQ(Numero("SELECT QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 12"),
                     c.quantidade);
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
