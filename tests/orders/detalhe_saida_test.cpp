// Leaving the order detail form with "&Sair": the save question follows what
// the clerk typed, and its three answers save, discard or stay.
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

const char* const kPergunta = "Dados alterados. Deseja gravar o registro?";
// The new header has no customer yet: the save's region check refuses it.
const char* const kSemRegiao =
    " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
    "região \r na tela de seleção de pedidos.";

struct SaidaTest : DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')");
  }
  // A new order from the list's "&Novo"; `passo` runs while it is shown.
  void Novo(std::function<int(TF_DigitacaoPedidoDetalhe&)> passo) {
    if (!lista) {
      lista = Application().CreateForm(F_DigitacaoPedido);
      lista->Show();
    }
    modals.Expect("F_DigitacaoPedidoDetalhe",
                  [passo](TForm& f) { return passo(static_cast<TF_DigitacaoPedidoDetalhe&>(f)); });
    lista->B_NovoClick(lista->B_Novo);
  }
  // The clerk types the purchase-order number and stays in the edit.
  static void DigitaPedidoCliente(TF_DigitacaoPedidoDetalhe& d, const std::string& texto) {
    d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
    d.pcEntrega->SetActivePage(d.TbS_Local);
    d.DBEdit12->SetFocus();
    d.DBEdit12->SetText(texto);
  }
  int Pedidos() {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO");
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(SaidaTest, ANewOrderAsksOnlyAfterTheClerkTypedAndEachAnswerDoesItsPart) {
  struct Caso {
    const char* nome;
    bool digita;  // the purchase-order number
    bool gravaAntes;  // a refused "&Grava" before leaving
    int resposta;     // to the question; 0: no question
    bool fecha;
  } casos[] = {
      {"untouched", false, false, 0, true},
      {"untouched after a refused save", false, true, 0, true},
      {"typed, no", true, false, mrNo, true},
      {"typed, refused save, no", true, true, mrNo, true},
      {"typed, cancel", true, false, mrCancel, false},
      {"typed, yes, refused", true, false, mrYes, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
      if (c.digita) DigitaPedidoCliente(d, "OC-5");
      if (c.gravaAntes) {
        dialogs.Expect("Fechar o pedido?", mrNo).Expect(kSemRegiao);
        UserClick(d.B_Grava);
        EXPECT_EQ(Cab().State(), db::dsInsert);
      }
      if (c.resposta) dialogs.Expect(kPergunta, c.resposta);
      if (c.resposta == mrYes) dialogs.Expect(kSemRegiao);
      UserClick(d.B_Sair);
      EXPECT_EQ(dialogs.Pending(), 0u);
      EXPECT_EQ(d.Visible(), !c.fecha);
      if (c.fecha) return mrNone;
      // Left open on what was typed, as before leaving.
      EXPECT_EQ(Cab().State(), db::dsInsert);
      EXPECT_EQ(Cab().FieldByName("PEDIDO_CLIENTE").AsString(), "OC-5");
      EXPECT_FALSE(d.sair);
      EXPECT_FALSE(d.GravandoPedido);
      EXPECT_FALSE(database->InTransaction());
      dialogs.Expect(kPergunta, mrNo);
      UserClick(d.B_Sair);
      EXPECT_FALSE(d.Visible());
      return mrNone;
    });
    EXPECT_EQ(Pedidos(), 0);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    errors.clear();
  }
}

// With an item above the agent's minimum the close tests that minimum, and
// what was typed is still asked about, not dropped.
TEST_F(SaidaTest, AnAlteredOrderIsSavedOnYesAndLeftAsStoredOnNo) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"PEDIDO_CLIENTE", "'OC-1'"}});
  for (bool comItem : {false, true}) {
    if (comItem) AddItem(11, 1, 10, 20);
    for (int resposta : {mrNo, mrYes}) {
      SCOPED_TRACE(std::string(comItem ? "with an item, " : "") + (resposta == mrYes ? "yes" : "no"));
      Exec("UPDATE ORVEX_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-1'");
      Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
        DigitaPedidoCliente(d, "OC-9");
        dialogs.Expect(kPergunta, resposta);
        UserClick(d.B_Sair);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_FALSE(d.Visible());
      });
      EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), resposta == mrYes ? "OC-9" : "OC-1");
      EXPECT_FALSE(database->InTransaction());
    }
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
