// The cut buttons of an open order as the detail form opens: the form of an
// open order enables its controls after the first item's rules ran, so the
// cut is offered also when that item is in shipping, and the cut itself
// refuses it.
#include "tests/orders/itens_fixture.h"

namespace orvex::testing_pedidos {
namespace {

struct CortesAbertura : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1");
    PedidoAberto();
    Item(11, 1, 10, 5, 12.5);
    Item(12, 1, 12, 4, 10);
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 11)");
  }
};

TEST_F(CortesAbertura, TheFirstItemInShippingIsOfferedTheCutAtOpeningAndTheCutRefusesIt) {
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_EQ(d.viewItens->FocusedRowIndex(), 0);
    EXPECT_TRUE(d.btnListaCortesProdutos->Enabled());
    EXPECT_TRUE(d.btnCortarProdutoPedido->Enabled());
    dialogs.Expect("ATENÇÃO: O produto 1010 - PICANHA encontra-se em expedição! Não será possível realizar o corte "
                   "de produtos.");
    UserClick(d.btnCortarProdutoPedido);
    EXPECT_EQ(dialogs.Pending(), 0u);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE QUANTIDADE = 5 AND SEQUENCIAL_ITEM_PEDIDO = 11"), 1);
}

}  // namespace
}  // namespace orvex::testing_pedidos
