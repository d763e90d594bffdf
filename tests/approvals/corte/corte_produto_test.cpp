// Cutting the current item of the order detail form: the three checks, the
// block that writes the new quantity and the cut bookkeeping inside the
// replication mode, its failure, and the opener's shipping refusal.
#include "approvals/corte/u_digitacaopedidocorteproduto.h"
#include "platform/db/embedded/routines.h"
#include "tests/approvals/corte/corte_fixture.h"

namespace orvex::testing_corte {
namespace {

using db::embedded::RoutineCall;
using db::embedded::ScopedRoutine;

// The refusal when a new cut, added to what was cut before, would pass the original quantity: with
// 4 of 10 already cut, at most 6 more can go.
constexpr const char* kMaior =
    "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!";

// Runs a cut the way a user reaches it. The order is opened, the item is made current, and the cut
// button opens a modal dialog in which the test's step fills in quantity and reason and presses
// the cut. The results are then read from the item's stored row or, through `depois`, from the
// detail form while it is still open.
struct CorteProduto : CorteDb {
  // Opens order 100 on item `item` and runs `passo` in the cut dialog.
  void Corta(int item, std::function<int(TF_DigitacaoPedidoCorteProduto&)> passo,
             std::function<void(TF_DigitacaoPedidoDetalhe&)> depois = {}) {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // The cut applies to the current item of the list, so the row has to be found before the
      // button is pressed.
      ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(item)));
      ASSERT_TRUE(d.btnCortarProdutoPedido->Enabled());
      // The expectation must exist before the click, because the click does not return until the
      // dialog has closed.
      modals.Expect("F_DigitacaoPedidoCorteProduto",
                    [&](TForm& f) { return passo(static_cast<TF_DigitacaoPedidoCorteProduto&>(f)); });
      d.btnCortarProdutoPedidoClick(d.btnCortarProdutoPedido);
      if (depois) depois(d);
    });
  }
};

// Each row starts from an original quantity of 10. An accepted cut moves the typed amount from the
// quantity to the cut: 6 and 4 with 1,255 typed become 4,745 and 5,255. The limit is the original
// quantity, not the current one: with 3 left and 4 cut, typing 5 is accepted (9 of 10) and the
// quantity stops at 0 instead of going negative. In both cases that reach zero the item is also
// marked EXPEDIDO.
TEST_F(CorteProduto, ChecksAndTheBookkeepingOfEachCut) {
  PedidoAberto();
  struct Caso {
    const char* nome;
    const char* tipo;
    double quantidade, cortado, resgatado;
    const char* digitado;
    const char* justificativa;
    const char* mensagem;  // nullptr: accepted
    double quantidadeFinal, corteFinal;
    int expedido;
  } casos[] = {
      {"up to the initial quantity", "U", 6, 4, 0, "6", "sem estoque", nullptr, 0, 10, 1},
      {"over the initial quantity", "U", 6, 4, 0, "6,5", "sem estoque", kMaior, 6, 4, 0},
      {"nothing to cut", "U", 6, 4, 0, "", "sem estoque", "A quantidade à cortar deve ser maior que zero!", 6, 4, 0},
      {"no reason", "U", 6, 4, 0, "2", "", "A Justificativa deve ser preenchida!", 6, 4, 0},
      {"blanks are a reason", "U", 6, 4, 0, "2", "   ", nullptr, 4, 6, 0},
      {"above the current quantity", "U", 3, 4, 0, "5", "avaria", nullptr, 0, 9, 1},
      {"a weighed item, three decimals", "P", 6, 4, 0, "1,255", "peso", nullptr, 4.745, 5.255, 0},
      // What was taken back of earlier cuts stays recorded.
      {"second cut keeps the taken back", "U", 6, 4, 4, "1", "falta", nullptr, 5, 5, 0},
  };
  // The counter is raised before use, so the cases become items 11 to 18; it is set back to 10
  // below to walk the same keys again.
  int seq = 10;
  for (const Caso& c : casos) Item(++seq, 1, 1, c.tipo, c.quantidade, 10, c.cortado, c.resgatado);
  // One opening of the order; the item list is read again after each cut.
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    seq = 10;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      ++seq;
      // The list was read again after the previous cut, so the position cannot be relied on and
      // each case looks up its own row.
      ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(seq)));
      if (c.mensagem) dialogs.Expect(c.mensagem);
      modals.Expect("F_DigitacaoPedidoCorteProduto", [&](TForm& form) {
        auto& f = static_cast<TF_DigitacaoPedidoCorteProduto&>(form);
        // Items sold by weight accept three decimals, unit items none.
        EXPECT_EQ(f.edtQuantidadeCorte->Decimals(), std::string(c.tipo) == "P" ? 3 : 0);
        EXPECT_EQ(f.edtQuantidadeCorte->Value(), 0);
        f.edtQuantidadeCorte->SetText(c.digitado);
        f.mmJustificativa->SetText(c.justificativa);
        f.B_CortarProdutoClick(f.B_CortarProduto);
        // A refusal keeps the dialog open; a cut closes it.
        EXPECT_EQ(f.ModalResult() != mrNone, c.mensagem == nullptr);
        // Needed for the refused cases, whose dialog would otherwise have no result to end with.
        return mrCancel;
      });
      d.btnCortarProdutoPedidoClick(d.btnCortarProdutoPedido);
      // These values come from the table, not from the form. For a refused case the expected
      // numbers are the seeded ones, so the same lines prove that nothing was written.
      EXPECT_DOUBLE_EQ(ItemNum(seq, "QUANTIDADE"), c.quantidadeFinal);
      EXPECT_DOUBLE_EQ(ItemNum(seq, "QUANTIDADE_CORTE"), c.corteFinal);
      EXPECT_EQ(ItemNum(seq, "EXPEDIDO"), c.expedido);
      EXPECT_DOUBLE_EQ(ItemNum(seq, "QUANTIDADE_RESGATADA"), c.resgatado);
      if (!c.mensagem) {
        EXPECT_EQ(ItemCol(seq, "JUSTIFICATIVA_CORTE").AsString(), c.justificativa);
        EXPECT_EQ(ItemCol(seq, "USUARIO_CORTE").AsString(), "ANA");
        EXPECT_DOUBLE_EQ(ItemCol(seq, "DATA_CORTE").AsDateTime(), servidor);
      } else {
        // No date means that the refusal came before the bookkeeping started.
        EXPECT_TRUE(ItemCol(seq, "DATA_CORTE").IsNull());
      }
    }
  });
}

// The numbers are chosen to meet: 1234,5 less 234,5 and 765,5 plus 234,5 both give 1000. The
// captions show quantities with three decimals and the unit price with four.
TEST_F(CorteProduto, ShowsTheItemAndReloadsTheItemListAfterTheCut) {
  PedidoAberto();
  Item(11, 1, 2, "P", 1234.5, 2000, 765.5);
  Corta(
      11,
      [&](TF_DigitacaoPedidoCorteProduto& f) {
        EXPECT_EQ(f.txtProduto->Caption(), "1002 - PICANHA");
        EXPECT_EQ(f.txtQuantidade->Caption(), "1.234,500 QUILOS");
        EXPECT_EQ(f.txtQuantidadeOriginal->Caption(), "2.000,000 QUILOS");
        EXPECT_EQ(f.txtQuantidadeCortada->Caption(), "765,500 QUILOS");
        EXPECT_EQ(f.txtValorUnitario->Caption(), "10,0000");
        f.edtQuantidadeCorte->SetText("234,5");
        f.mmJustificativa->SetText("quebra");
        f.B_CortarProdutoClick(f.B_CortarProduto);
        return mrCancel;
      },
      [&](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(11)));
        // Read from the form's own dataset and not by a new query, so an old list would show
        // 1234,5 here.
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 1000);
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("QUANTIDADE_CORTE").AsFloat(), 1000);
        EXPECT_EQ(F_DigitacaoPedidoCorteProduto, nullptr);  // released
      });
}

// Enter and Tab in the quantity field both count as pressing the cut, but only once a reason is
// present; with 4 already cut, the 2 typed here give 6.
TEST_F(CorteProduto, EnterWithQuantityAndReasonPressesTheCut) {
  PedidoAberto();
  Item(11, 1, 1, "U", 6, 10, 4);
  Corta(11, [&](TF_DigitacaoPedidoCorteProduto& f) {
    f.edtQuantidadeCorte->SetText("2");
    SendKey(f.edtQuantidadeCorte, VK_RETURN);  // no reason yet: nothing
    EXPECT_EQ(f.ModalResult(), mrNone);
    f.mmJustificativa->SetText("x");
    SendKey(f.edtQuantidadeCorte, VK_TAB);
    EXPECT_NE(f.ModalResult(), mrNone);
    return mrCancel;
  });
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE_CORTE"), 6);
}

// The first cut shows the normal sequence, on and then off, and leaves 5 and 5. The second fails
// at the closing step, so its values must fall back to exactly those.
TEST_F(CorteProduto, ReplicationModeBracketsTheBookkeepingAndAFailureUndoesTheBlock) {
  PedidoAberto();
  Item(11, 1, 1, "U", 6, 10, 4);
  Corta(11, [&](TF_DigitacaoPedidoCorteProduto& f) {
    f.edtQuantidadeCorte->SetText("1");
    f.mmJustificativa->SetText("x");
    f.B_CortarProdutoClick(f.B_CortarProduto);
    return mrCancel;
  });
  EXPECT_EQ(erp::RplCalls(), (std::vector<std::string>{"ENABLE_REPLICATION_MODE", "DISABLE_REPLICATION_MODE"}));
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 5);

  // Switching the mode off fails once: the handler switches it off again and
  // the error leaves the block, whose two updates are both undone.
  erp::ClearRplCalls();
  // The counter lets the first call throw and the next ones succeed, so the retry in the handler
  // gets through.
  int falhas = 1;
  ScopedRoutine desliga("ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE", [&](RoutineCall&) {
    // This routine stands in for the regular one, so it must record the call itself or the list of
    // calls would miss it.
    erp::RecordRplCall("DISABLE_REPLICATION_MODE");
    if (falhas-- > 0) throw db::EDatabaseError("ORA-20001: replicação indisponível", 20001);
    return db::Value::Null();
  });
  Corta(11, [&](TF_DigitacaoPedidoCorteProduto& f) {
    f.edtQuantidadeCorte->SetText("1");
    f.mmJustificativa->SetText("y");
    // The error leaves the click handler and the dialog gets no result, so it stays open with what
    // was typed.
    EXPECT_THROW(f.B_CortarProdutoClick(f.B_CortarProduto), db::EDatabaseError);
    EXPECT_EQ(f.ModalResult(), mrNone);
    return mrCancel;
  });
  EXPECT_EQ(erp::RplCalls(), (std::vector<std::string>{"ENABLE_REPLICATION_MODE", "DISABLE_REPLICATION_MODE",
                                                        "DISABLE_REPLICATION_MODE"}));
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 5);
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE_CORTE"), 5);
  // The reason is still that of the first cut: "y" was undone together with the quantities.
  EXPECT_EQ(ItemCol(11, "JUSTIFICATIVA_CORTE").AsString(), "x");
}

TEST_F(CorteProduto, AnItemInShippingCannotBeCut) {
  PedidoAberto();
  Item(11, 1, 1, "U", 6, 10);
  // A lot row for the item is what puts it in shipping.
  Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 11)");
  dialogs.Expect(
      "ATENÇÃO: O produto 1001 - ACEM RESFRIADO encontra-se em expedição! Não será possível realizar o corte de "
      "produtos.");
  // The shared helper is not used, because it requires an enabled button and a dialog that opens,
  // and here neither happens.
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The item list disables the cut for it; the check stands on its own too.
    d.btnCortarProdutoPedido->SetEnabled(true);
    // The message is shown first and EAbort then ends the click, so the cut dialog is never
    // created.
    EXPECT_THROW(d.btnCortarProdutoPedidoClick(d.btnCortarProdutoPedido), EAbort);
  });
  EXPECT_DOUBLE_EQ(ItemNum(11, "QUANTIDADE"), 6);
}

}  // namespace
}  // namespace orvex::testing_corte
