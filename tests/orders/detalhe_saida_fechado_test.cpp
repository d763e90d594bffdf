// Leaving the detail form once the clerk has closed the order: a refusal
// met while the order was still open does not hold the form on screen.
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

const char* const kSemPedidoCliente =
    "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!";

struct SaidaFechadoTest : DetalheDb {};

// The customer has a charge species of its own, so no minimum is tested on
// the way: only the purchase-order check refuses, and only while the order
// is open.
TEST_F(SaidaFechadoTest, AnOrderClosedAfterARefusalLeavesTheFormAndAsksNothing) {
  struct Caso {
    const char* nome;
    bool recusaNaSaida;    // the refusal came from "&Sair", not from "&Grava"
    const char* digitado;  // the purchase-order number typed afterwards
  } casos[] = {
      {"refused save, number typed", false, "OC-1"},
      {"refused leave, number typed", true, "OC-1"},
      {"refused save, no number", false, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"PEDIDO_CLIENTE", "'S/N'"}});
    AddItem(11, 1, 10, 10);
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      ASSERT_EQ(d.especie_pagamento_cliente, 1);
      d.vExigeInfPedidoCompraXML = 1;  // set by the customer exit
      dialogs.Expect(kSemPedidoCliente);
      UserClick(c.recusaNaSaida ? d.B_Sair : d.B_Grava);
      ASSERT_TRUE(d.Visible());
      if (c.digitado) {
        d.PageControl1->SetActivePage(d.Tab_LocalEntrega);
        d.pcEntrega->SetActivePage(d.TbS_Local);
        d.DBEdit12->SetFocus();
        d.DBEdit12->SetText(c.digitado);
      }
      UserClick(d.B_FecharPedido);
      EXPECT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
      EXPECT_FALSE(d.Visible());
    });
    EXPECT_EQ(Stored(1, "FECHADO"), "1");
    EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), c.digitado ? c.digitado : "S/N");
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
