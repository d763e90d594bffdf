// A NUL in a text the clerk searches with: the message it leads to is shown
// whole, not cut at the NUL.
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using TextoNulo = PedidosDb;

TEST_F(TextoNulo, TheOrderListShowsTheWholeMessageOfASearchedTextWithANul) {
  const std::string nul(1, '\0');
  // The application's own error box, as without a host's error dialog.
  Application().OnException = nullptr;
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->ComboCampo->SetItemIndex(pedidos::cpCliente);
  lista->ComboOperador->SetItemIndex(pedidos::opIgual);
  lista->Word_Search->SetText("7" + nul + "x");
  dialogs.Expect("'7" + nul + "x' não é um valor numérico válido.");
  UserClick(lista->B_Localiza);
  EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace
}  // namespace orvex::testing_pedidos
