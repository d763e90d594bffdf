// The unit price of a new item: leaving it advances to the next item; New
// and Save pressed while it still has the focus leave that advance to the
// button. Either way the item is stored once and nothing is refused.
#include "tests/orders/itens_fixture.h"

namespace orvex::testing_pedidos {
namespace {

struct ItensPrecoFoco : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    PedidoAberto();
  }
  // Types into an edit of the dialog and leaves it (or not).
  static void Digita(TForm& f, TDBEdit* e, const std::string& texto, bool sai) {
    f.SetActiveControl(e);
    e->SelectAll();
    SendText(e, texto);
    if (sai) f.SetActiveControl(nullptr);
  }
};

TEST_F(ItensPrecoFoco, LeavingTheUnitPriceNewOrSaveStoresTheItemOnce) {
  enum Como { Sai, Novo, Grava };
  for (Como como : {Sai, Novo, Grava}) {
    const bool novo = como != Grava;
    SCOPED_TRACE(como == Sai ? "leaving the price" : como == Novo ? "New" : "Save");
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        Digita(f, dlg.Codigo_Produto, "1010", true);
        Digita(f, dlg.DBEdit2, "8", true);
        Digita(f, dlg.DBEdit3, "12,5", como == Sai);  // leaving it advances to the next item
        if (como != Sai) {
          EXPECT_EQ(f.ActiveControl(), dlg.DBEdit3);
          UserClick(como == Novo ? static_cast<TControl*>(dlg.B_Novo) : dlg.B_Grava);
        }
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 1);
        if (novo) {
          // On the next, empty item.
          EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);
          EXPECT_TRUE(dlg.Codigo_Produto->Text().empty());
          UserClick(dlg.B_Sair);
          return mrCancel;
        }
        EXPECT_FALSE(dlg.IsShown());  // saved and closed
        return mrOk;
      });
      d.B_AdicionaClick(d.B_Adiciona);
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = 10 AND QUANTIDADE = 8 "
                    "AND VALOR_UNITARIO = 12.5"),
              1);
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
