// The cut list of the order's customer: what is pending and what was
// discarded, the selection over the rows the grid shows, the discard, and
// the take back into the order being edited with its credit tests.
#include <QHeaderView>
#include <QImage>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>

#include "approvals/corte/u_digitacaopedidocorteproduto.h"
#include "approvals/corte/u_digitacaopedidolistacortesprodutos.h"
#include "platform/ui/qt_util.h"
#include "tests/approvals/corte/corte_fixture.h"

namespace orvex::testing_corte {
namespace {

using Lista = TF_DigitacaoPedidoListaCortesProdutos;

// Sets up the two orders the cut list works with: order 100, which is being edited and receives
// what is taken back, and order 101 of the same customer, where most cuts are made. A test adds
// items and stock, opens the list with Abre, ticks rows with Marca and presses a button. It then
// reads the stored items, or opens the list again through Pendentes or PendenteCaixas to see what
// is still offered. Expected key lists are compared in order, so the sorting of the list is tested
// along the way.
struct CorteLista : CorteDb {
  void SetUp() override {
    CorteDb::SetUp();
    PedidoAberto();
    // Another order of the customer, where the cuts were made.
    AddPedido(2, 101);
  }
  // Writes one availability row for company 1 and today, in boxes and in kilograms. A product
  // without such a row is not listed at all, which differs from a row holding zero.
  void Saldo(int produto, double caixas, double quilos) {
    Exec("INSERT INTO ORVEX_MAT.SALDO_DISPONIVEL_PRODUCAO (CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, DATA, "
         "QTDE_DISPONIVEL_PRODUCAO, PESO_DISPONIVEL_PRODUCAO) VALUES (1, " + std::to_string(produto) + ", " +
         Dia(hoje) + ", " + FloatToStrDot(caixas) + ", " + FloatToStrDot(quilos) + ")");
  }
  // Opens the list from order 100 and runs `passo` in it.
  void Abre(std::function<void(Lista&)> passo, std::function<void(TF_DigitacaoPedidoDetalhe&)> depois = {}) {
    // The handler is in place before the click, since the click returns after the list has closed.
    // `depois` then runs with the detail form still open, to look at its refreshed items.
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoListaCortesProdutos", [&](TForm& f) {
        passo(static_cast<Lista&>(f));
        return mrCancel;
      });
      d.btnListaCortesProdutosClick(d.btnListaCortesProdutos);
      if (depois) depois(d);
    });
  }
  // Walks the whole dataset and leaves it at the end, so a caller must move to a row again before
  // reading fields.
  static std::vector<int> Chaves(db::Dataset& d) {
    std::vector<int> out;
    for (d.First(); !d.Eof(); d.Next()) out.push_back(d.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger());
    return out;
  }
  // Ticks the rows of these items in the grid, as the user does.
  static void Marca(Lista& f, std::vector<int> itens) {
    // The tick goes through the grid's view and not the dataset, so a row hidden by a filter
    // cannot be ticked.
    TcxGridColumn* flag = f.viewPendentes->ColumnByFieldName("FLAG");
    for (int item : itens) {
      bool achou = false;
      for (int r = 0; r < f.viewPendentes->RecordCount(); ++r)
        if (f.viewPendentes->Value(r, "SEQUENCIAL_ITEM_PEDIDO").AsInteger() == item) {
          f.viewPendentes->SetEditValue(r, flag, Variant("1"));
          achou = true;
        }
      // A fatal check in a helper ends the helper, not the test: the caller goes on with the
      // remaining items unticked and the test is reported as failed.
      ASSERT_TRUE(achou) << item;
    }
  }
  // Ticks and takes back; the form closes.
  void Recupera(std::vector<int> itens) {
    Abre([&](Lista& f) {
      Marca(f, itens);
      f.B_RecuperarClick(f.B_Recuperar);
      EXPECT_NE(f.ModalResult(), mrNone);
    });
  }
  // Opens the list anew each time, so the answer reflects what is stored and not what an earlier
  // form had loaded.
  std::vector<int> Pendentes() {
    std::vector<int> out;
    Abre([&](Lista& f) {
      out = Chaves(f.Q_Pendentes);
    });
    return out;
  }
  double PendenteCaixas(int item) {
    // Stays at -1 when the item is not listed, which keeps "absent" apart from a pending amount of
    // 0.
    double caixas = -1;
    Abre([&](Lista& f) {
      if (f.Q_Pendentes.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(item)))
        caixas = f.Q_Pendentes.FieldByName("QTDE_CORTE").AsFloat();
    });
    return caixas;
  }
};

// Item 21 has 4 boxes cut at an average of 2,5 kg, so the list shows 4 boxes and 10 kg. Taking
// them back raises item 11 from 5 to 9 and records 4 as taken back on item 21, after which nothing
// is pending.
TEST_F(CorteLista, TakingBackAUnitCutIntoAnItemOfTheProduct) {
  Item(11, 1, 1, "U", 5, 5);
  Item(21, 2, 1, "U", 6, 10, 4, 0, 2.5);
  Saldo(1, 10, 25);
  Abre([&](Lista& f) {
    ASSERT_EQ(Chaves(f.Q_Pendentes), std::vector<int>{21});
    db::Query& q = f.Q_Pendentes;
    // Reading the keys left the dataset at its end, so it returns to the first row before the
    // fields are checked.
    q.First();
    EXPECT_DOUBLE_EQ(q.FieldByName("QTDE_CORTE").AsFloat(), 4);
    EXPECT_DOUBLE_EQ(q.FieldByName("PESO_CORTE").AsFloat(), 10);
    EXPECT_EQ(q.FieldByName("CODIGO_UNIDADE_MEDIDO").AsString(), "UN");
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_TOTAL_ITEM").AsFloat(), 40);  // a box unit: boxes x price
    EXPECT_DOUBLE_EQ(q.FieldByName("DISPONIVEL_CAIXA").AsFloat(), 10);
    EXPECT_EQ(q.FieldByName("NUMERO_PEDIDO").AsInteger(), 101);
    EXPECT_EQ(f.viewPendentes->FooterText(0), "4");
    EXPECT_TRUE(f.B_Recuperar->Enabled());
    Marca(f, {21});
    f.B_RecuperarClick(f.B_Recuperar);
  }, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The detail's item list shows the new quantity.
    ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(11)));
    EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 9);
  });
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 9);
  EXPECT_EQ(ItemNum(11, "EXPEDIDO"), 0);
  EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE_RESGATADA"), 4);
  EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE"), 6);  // the cut item keeps its own quantity
  EXPECT_EQ(erp::RplCalls(), (std::vector<std::string>{"ENABLE_REPLICATION_MODE", "DISABLE_REPLICATION_MODE"}));
  EXPECT_TRUE(Pendentes().empty());
}

// The amount taken back is the smaller of what is pending and what is in stock: with 6 cut and 4
// available, 4 are moved and 2 stay listed. In the second round 10 are available but just those 2
// are left to move.
TEST_F(CorteLista, ShortStockGivesWhatThereIsAndLeavesTheRestPending) {
  Item(11, 1, 1, "U", 5, 5);
  Item(21, 2, 1, "U", 4, 10, 6, 0, 2.5);
  Saldo(1, 4, 10);
  Recupera({21});
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 9);
  EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE_RESGATADA"), 4);
  EXPECT_DOUBLE_EQ(PendenteCaixas(21), 2);
  // With stock again the remaining 2 come, and nothing more.
  Exec("UPDATE ORVEX_MAT.SALDO_DISPONIVEL_PRODUCAO SET QTDE_DISPONIVEL_PRODUCAO = 10");
  Recupera({21});
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 11);
  EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE_RESGATADA"), 6);
  EXPECT_TRUE(Pendentes().empty());
}

// Item 12 is inserted before item 11, and yet 11 grows: the first line is the one with the lower
// key, not the one written first.
TEST_F(CorteLista, TwoLinesOfTheProductOnlyTheFirstGrows) {
  Item(12, 1, 1, "U", 3, 3);
  Item(11, 1, 1, "U", 5, 5);
  Item(21, 2, 1, "U", 6, 10, 4);
  Saldo(1, 10, 25);
  Recupera({21});
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 9);
  EXPECT_DOUBLE_EQ(ItemNum(12, "QUANTIDADE"), 3);
}

// The new item takes its quantity, type, shipping mode and both prices from the cut item. Item
// stores the table price as the price plus 1, so 12,5 must arrive with 13,5; a table price looked
// up elsewhere would not match.
TEST_F(CorteLista, AnOrderWithoutTheProductGetsANewItemOfTheCut) {
  Item(11, 1, 2, "P", 5, 5);
  Item(21, 2, 1, "U", 6, 10, 4, 0, 2.5, 12.5);
  Saldo(1, 10, 25);
  Recupera({21});
  db::Query q("Data_Base");
  q.SQL().Add("SELECT QUANTIDADE, VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA "
              "FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1 AND SEQUENCIAL_PRODUTO = 1");
  q.Open();
  // Exactly one row may exist, which also rules out a second item for the same cut.
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 4);
  EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), 12.5);
  EXPECT_EQ(q.Fields(2).AsString(), "B");
  EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), 13.5);
  EXPECT_EQ(q.Fields(4).AsString(), "U");
  EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE_RESGATADA"), 4);
}

// The list shows a weighed cut in boxes as well, but the take back is counted in kilograms: item
// 13 goes from 100 to 120. If 4 boxes were recorded instead of 20 kg, 16 kg would stay pending.
TEST_F(CorteLista, AWeighedCutLeavesTheListOnceTakenBack) {
  Item(13, 1, 2, "P", 100, 100);
  Item(22, 2, 2, "P", 80, 100, 20, 0, 5);
  Saldo(2, 10, 50);
  Abre([&](Lista& f) {
    ASSERT_TRUE(f.Q_Pendentes.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(22)));
    EXPECT_DOUBLE_EQ(f.Q_Pendentes.FieldByName("QTDE_CORTE").AsFloat(), 4);  // 20 kg / 5 kg a box
    EXPECT_DOUBLE_EQ(f.Q_Pendentes.FieldByName("PESO_CORTE").AsFloat(), 20);
    EXPECT_EQ(f.Q_Pendentes.FieldByName("CODIGO_UNIDADE_MEDIDO").AsString(), "KG");
    EXPECT_DOUBLE_EQ(f.Q_Pendentes.FieldByName("VALOR_TOTAL_ITEM").AsFloat(), 200);  // a KG unit: kg x price
  });
  Recupera({22});
  EXPECT_DOUBLE_EQ(ItemNum(13, "QUANTIDADE"), 120);
  EXPECT_DOUBLE_EQ(ItemNum(22, "QUANTIDADE_RESGATADA"), 20);  // kilograms, as the cut
  EXPECT_TRUE(Pendentes().empty());
}

// What is pending is the cut less what was taken back. It starts at 4 less 4, so nothing is
// listed; cutting 2 more gives 6 less 4, and 2 are offered. The item belongs to the order being
// edited, so cuts of that same order are listed too.
TEST_F(CorteLista, ANewCutOfAnItemTakenBackOffersOnlyTheNewPart) {
  Item(11, 1, 1, "U", 6, 10, 4, 4);
  Saldo(1, 10, 25);
  EXPECT_TRUE(Pendentes().empty());
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(11)));
    modals.Expect("F_DigitacaoPedidoCorteProduto", [&](TForm& f) {
      auto& c = static_cast<TF_DigitacaoPedidoCorteProduto&>(f);
      c.edtQuantidadeCorte->SetText("2");
      c.mmJustificativa->SetText("falta");
      c.B_CortarProdutoClick(c.B_CortarProduto);
      return mrCancel;
    });
    d.btnCortarProdutoPedidoClick(d.btnCortarProdutoPedido);
  });
  EXPECT_DOUBLE_EQ(PendenteCaixas(11), 2);
}

// The limits are tried one after another on the same data, each update letting the previous test
// pass so that the next one decides. The final take back succeeds, which shows that the refusals
// left nothing behind.
TEST_F(CorteLista, CreditTestsRefuseBeforeAnythingChanges) {
  Item(11, 1, 1, "U", 5, 5);
  Item(21, 2, 1, "U", 6, 10, 4);
  Saldo(1, 10, 25);
  // The credit test is switched on in both places, the order's category and the customer.
  Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
  Exec("UPDATE ORVEX_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, LIMITE_CREDITO = 10");
  auto recusa = [&](const std::string& texto) {
    dialogs.ExpectCall([texto](const DialogRequest& r) {
      EXPECT_EQ(r.text, texto);
      EXPECT_EQ(r.caption, ".:: Advertência ::.");
      // The flags also carry other bits, such as the buttons, so only the icon part is compared.
      EXPECT_EQ(r.flags & MB_ICONWARNING, MB_ICONWARNING);
      return IDOK;
    });
    Abre([&](Lista& f) {
      Marca(f, {21});
      EXPECT_THROW(f.B_RecuperarClick(f.B_Recuperar), EAbort);
      EXPECT_EQ(f.ModalResult(), mrNone);
      // The dataset must be connected to its controls again after the abort, or the grid of the
      // still open form would stop following it.
      EXPECT_FALSE(f.Q_Pendentes.ControlsDisabled());
    });
    EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 5);
    EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE_RESGATADA"), 0);
  };
  // 4 boxes at 10,00 against an available credit of 10,00.
  recusa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
  // Credit enough; a per-order limit of 30 is passed by 40 ...
  Exec("UPDATE ORVEX_FIN.CLIENTE SET LIMITE_CREDITO = 1000, LIMITE_PEDIDO = 30");
  // The 4 boxes come to 40,00, above the limit of 30 for one order.
  recusa("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
  // A limit of 90 holds the 40 per order, but not per day, where the day's
  // other orders (60,00) count: with 'D' the per-day test decides.
  Exec("UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = 90, TIPO_LIMITE_PEDIDO = 'D'");
  // The other order's 6 boxes at 10,00 make the 60,00; with the 40,00 of this take back the day
  // reaches 100,00, above 90.
  recusa("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
  // Without the type the limit applies to the order again, and 40,00 fits within 90.
  Exec("UPDATE ORVEX_FIN.CLIENTE SET TIPO_LIMITE_PEDIDO = NULL");
  Recupera({21});
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 9);
}

// Item 22 is left out because its product has no availability row, and item 23 because nothing was
// cut. Items 11 and 21 are listed even though the stock is zero.
TEST_F(CorteLista, WhatIsListedByStockAndFilter) {
  Item(11, 1, 1, "U", 5, 10, 5);     // this order, stock 0
  Item(21, 2, 1, "U", 6, 10, 4);     // other order, stock 0
  Item(22, 2, 2, "P", 6, 10, 4);     // no availability row for the product
  Item(23, 2, 1, "U", 6, 10, 0);     // no cut
  Saldo(1, 0, 0);
  Abre([&](Lista& f) {
    EXPECT_EQ(f.rdgTipoFiltro->ItemIndex(), 0);
    EXPECT_EQ(Chaves(f.Q_Pendentes), (std::vector<int>{11, 21}));
    f.rdgTipoFiltro->SetItemIndex(1);  // "Meu Pedido"
    EXPECT_EQ(Chaves(f.Q_Pendentes), std::vector<int>{11});
    // Back to all orders, since item 21 must be visible before it can be ticked.
    f.rdgTipoFiltro->SetItemIndex(0);
    // Selected without stock: the block runs and changes nothing.
    Marca(f, {11, 21});
    f.B_RecuperarClick(f.B_Recuperar);
    // The form closes although there was nothing to move, so a closed list does not tell that
    // something was taken back.
    EXPECT_NE(f.ModalResult(), mrNone);
  });
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 5);
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE_RESGATADA"), 0);
  // The replication mode is not even switched on when no row is to be written.
  EXPECT_TRUE(erp::RplCalls().empty());
  EXPECT_EQ(Pendentes(), (std::vector<int>{11, 21}));
}

// With an empty list the buttons are disabled. With rows but no tick they can be pressed, and then
// the message is what stops the action.
TEST_F(CorteLista, NothingSelectedAndNothingListed) {
  Abre([&](Lista& f) {
    EXPECT_TRUE(f.Q_Pendentes.IsEmpty());
    for (TControl* c : std::initializer_list<TControl*>{f.B_Recuperar, f.B_Descartar, f.btnSelecionarTodos,
                                                        f.btnDesmarcarTodos, f.btnInverterSelecao})
      EXPECT_FALSE(c->Enabled()) << c->Name();
  });
  Item(21, 2, 1, "U", 6, 10, 4);
  Saldo(1, 10, 25);
  // The messages are expected in the order in which the two buttons are pressed below.
  dialogs.Expect("Não há itens selecionados para recuperar!");
  dialogs.Expect("Não há itens selecionados para realizar o descarte!");
  Abre([&](Lista& f) {
    f.B_RecuperarClick(f.B_Recuperar);
    f.B_DescartarClick(f.B_Descartar);
    EXPECT_EQ(f.ModalResult(), mrNone);
  });
  EXPECT_DOUBLE_EQ(ItemNum(21, "QUANTIDADE_RESGATADA"), 0);
}

// A No changes nothing and keeps the tick, which is why the second press works without marking the
// row again. After the Yes both lists are refreshed in the open form.
TEST_F(CorteLista, ADiscardedCutMovesToDescartadosNewestFirst) {
  Item(21, 2, 1, "U", 6, 10, 4);
  Item(24, 2, 1, "U", 6, 10, 2);
  Saldo(1, 10, 25);
  const char* pergunta = "Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. "
                         "Confirma Operação?";
  dialogs.Expect(pergunta, mrNo);
  dialogs.Expect(pergunta, mrYes);
  Abre([&](Lista& f) {
    Marca(f, {21});
    f.B_DescartarClick(f.B_Descartar);  // No
    EXPECT_EQ(Chaves(f.Q_Pendentes), (std::vector<int>{21, 24}));
    f.B_DescartarClick(f.B_Descartar);  // Yes
    EXPECT_EQ(Chaves(f.Q_Pendentes), std::vector<int>{24});
    EXPECT_EQ(Chaves(f.Q_Descartados), std::vector<int>{21});
  });
  EXPECT_EQ(ItemCol(21, "USUARIO_DESCARTE").AsString(), "ANA");
  EXPECT_DOUBLE_EQ(ItemCol(21, "DATA_DESCARTE").AsDateTime(), servidor);
  // Dates count in days, so this moves the server clock on by one hour. Without it both discards
  // would carry the same moment and the order of the list would prove nothing.
  servidor += 1.0 / 24;
  dialogs.Expect(pergunta, mrYes);
  Abre([&](Lista& f) {
    Marca(f, {24});
    f.B_DescartarClick(f.B_Descartar);
    EXPECT_EQ(Chaves(f.Q_Descartados), (std::vector<int>{24, 21}));
    // The footer adds up the discarded boxes, 4 and 2.
    EXPECT_EQ(f.viewDescartados->FooterText(0), "6");
  });
}

// Item 22 is ticked and then hidden by a filter on the other product. All three buttons must leave
// that tick alone, since they act on the visible rows 21 and 24.
TEST_F(CorteLista, SelectionButtonsActOnTheRowsTheGridShows) {
  Item(21, 2, 1, "U", 6, 10, 4);
  Item(22, 2, 2, "P", 6, 10, 4, 0, 2);
  Item(24, 2, 1, "U", 6, 10, 2);
  Saldo(1, 10, 25);
  Saldo(2, 10, 25);
  Abre([&](Lista& f) {
    // Reads the dataset, to which the grid's filter does not apply, so the hidden row is included.
    // The rows come grouped by product, hence 24 before 22.
    auto marcados = [&] {
      std::vector<int> out;
      for (f.Q_Pendentes.First(); !f.Q_Pendentes.Eof(); f.Q_Pendentes.Next())
        if (f.Q_Pendentes.FieldByName("FLAG").AsInteger() == 1)
          out.push_back(f.Q_Pendentes.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger());
      return out;
    };
    Marca(f, {22});
    f.viewPendentes->Filter.AddItem("CODIGO_PRODUTO", TcxFilterOperator::foEqual, Variant(1001));
    f.viewPendentes->Filter.SetActive(true);
    ASSERT_EQ(f.viewPendentes->RecordCount(), 2);
    f.btnSelecionarTodosClick(f.btnSelecionarTodos);
    EXPECT_EQ(marcados(), (std::vector<int>{21, 24, 22}));
    f.btnDesmarcarTodosClick(f.btnDesmarcarTodos);
    EXPECT_EQ(marcados(), std::vector<int>{22});
    // With 24 ticked and 21 not, inverting swaps the two: 21 becomes ticked, 24 unticked, and the
    // hidden 22 stays as it was.
    Marca(f, {24});
    f.btnInverterSelecaoClick(f.btnInverterSelecao);
    EXPECT_EQ(marcados(), (std::vector<int>{21, 22}));
  });
}

// Both lists take the "Windows Standard" sheet when shown; a look at the
// list is left in the build folder.
TEST_F(CorteLista, BothGridsTakeTheWindowsStandardStyleSheet) {
  Item(21, 2, 1, "U", 6, 10, 4);
  Saldo(1, 10, 25);
  Abre([&](Lista& f) {
    // The style sheet set on the view is checked first, and then the colours that the grid's
    // widget really uses, since a sheet could be assigned without reaching the widget.
    for (TcxGridDBBandedTableView* v : {f.viewPendentes, f.viewDescartados}) {
      ASSERT_NE(v->StyleSheet(), nullptr) << v->Name();
      EXPECT_EQ(v->StyleSheet()->Caption, "Windows Standard");
    }
    for (TcxGrid* g : {f.grdPendentes, f.grdDescartados}) {
      auto* arvore = static_cast<QTreeView*>(g->Widget());
      EXPECT_EQ(arvore->palette().color(QPalette::Base), ToQColor(clWindow)) << g->Name();
      EXPECT_EQ(arvore->header()->palette().color(QPalette::Button), ToQColor(clBtnFace)) << g->Name();
    }
    const char* bin = std::getenv("ORVEX_BINARY_DIR");
    // Without the variable the picture goes to the current directory, so the test also runs
    // outside the build's own runner.
    const std::filesystem::path pasta = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
    f.Widget()->show();
    // Pending events are handled before the picture is taken, so that the shown list has been laid
    // out and painted.
    Application().ProcessMessages();
    EXPECT_TRUE(f.Widget()->grab().toImage().save(QString::fromStdString((pasta / "lista_cortes.png").string())));
  });
}

}  // namespace
}  // namespace orvex::testing_corte
