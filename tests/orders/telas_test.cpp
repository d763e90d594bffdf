// The order-entry screens on the demo sample at 1366x768, measured as a
// clerk meets them (captions, nothing cut or covered, buttons that show
// something, labels sized, Tab only through shown controls), each page of
// each form; a picture of every screen is left in the build folder.
#include <gtest/gtest.h>

#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidocancelamento.h"
#include "orders/u_digitacaopedidoconsultasaldo.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "orders/u_digitacaopedidomover.h"
#include "orders/u_digitacaopedidoparametrorelatorio.h"
#include "tests/orders/amostra_fixture.h"
#include "tests/support/medida_tela.h"

namespace orvex {
namespace {

using namespace ui;
using testing_telas::Mede;
using testing_telas::MedePaginas;

struct TelasTest : AmostraTest {
  TF_DigitacaoPedido* lista = nullptr;
  void SetUp() override {
    AmostraTest::SetUp();
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->SetClientSize(1366, 700);
    lista->Show();
    lista->B_LocalizaClick(lista->B_Localiza);
  }
};

TEST_F(TelasTest, TheOrderListReadsWell) {
  ASSERT_GT(lista->view_Pedido->RecordCount(), 0);
  Mede(*lista, "tela_lista_pedidos");
}

TEST_F(TelasTest, TheDetailFormOfAnOrderAndItsItemDialogReadWellOnEveryPage) {
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Pendente")));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    MedePaginas(f, d.PageControl1, "tela_detalhe");
    d.PageControl1->SetActivePage(d.Tab_Produto);
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      MedePaginas(item, dlg.PageControl1, "tela_item");
      // The observation has its own caption on its page.
      dlg.PageControl1->SetActivePage(dlg.tabObs);
      auto* legenda = dynamic_cast<TLabel*>(dlg.FindComponent("lbObservacao"));
      if (!legenda) {
        ADD_FAILURE() << "no caption for the observation";
        return mrCancel;
      }
      EXPECT_EQ(legenda->FocusControl, dlg.DBMemoObservacao);
      EXPECT_EQ(legenda->Text(), "Observação");
      EXPECT_TRUE(testing_telas::Mostrado(legenda, item));
      return mrCancel;  // untouched: closes without a question
    });
    d.B_AlteraClick(d.B_Altera);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

TEST_F(TelasTest, TheDetailFormOfANewOrderReadsWellOnEveryPage) {
  // The sample's agent serves the operator's region: a new order opens.
  conn->ExecuteDirect(
      "INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (15, 1)");
  conn->ExecuteDirect("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ORVEX')");
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    MedePaginas(f, d.PageControl1, "tela_detalhe_novo");
    // Leaving an untouched new order still asks whether to save it: the
    // screens are what this test is about, so the header is dropped first.
    lista->MainTable.Cancel();
    return mrCancel;
  });
  lista->B_NovoClick(lista->B_Novo);
}


// The dialogs the list's commands open, each measured as it comes up.
TEST_F(TelasTest, TheListsDialogsReadWell) {
  RegistraConsultaSaldo();
  struct Desfaz {
    ~Desfaz() { RegistraConsultaSaldo(nullptr); }
  } desfaz;
  auto mede = [&](const char* nome) {
    modals.Expect(nome, [&, nome](TForm& f) {
      Mede(f, std::string("tela_") + nome);
      return mrCancel;
    });
  };
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9101)));
  dialogs.Expect("Deseja cancelar o pedido selecionado ?", mrYes);
  mede("F_DigitacaoPedidoCancelamento");
  UserClick(lista->B_Cancela);
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9101)));
  mede("F_DigitacaoPedidoMover");
  UserClick(lista->B_MoverPedido);
  mede("F_DigitacaoPedidoParametroRelatorio");
  UserClick(lista->B_Print);
  mede("F_DigitacaoPedidoConsultaSaldo");
  UserClick(lista->B_Pesquisa_Principal);
  EXPECT_EQ(modals.Pending(), 0u);
}

}  // namespace
}  // namespace orvex
