// The order detail form's save-and-new on an open order, and the display
// format of the commission page.
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

struct DetalheNovoTest : DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    // The order's category is the agent's and the agent serves the user's
    // region: the header's exits accept them.
    Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
         "VALUES (1, 5)");
    Exec("INSERT INTO ORVEX_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA) VALUES (5, 1)");
    Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')");
  }
};

TEST_F(DetalheNovoTest, SaveAndNewKeepsTheOrderAndStartsAnotherOnTheSameForm) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(11, 1, 10, 10);
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    ASSERT_EQ(Cab().State(), db::dsEdit);
    Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-5");
    lista->Q_Observacoes.FieldByName("OBSERVACAO").SetAsString("Doca 1");
    dialogs.Expect("Fechar o pedido?", mrNo);
    UserClick(d.B_Novo);
    // Saved and left open; the form stands on a new header, shown again.
    EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-5");
    EXPECT_EQ(Stored(1, "OBSERVACAO"), "Doca 1");
    EXPECT_EQ(Stored(1, "NVL(FECHADO, 0)"), "0");
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Cab().State(), db::dsInsert);
    EXPECT_TRUE(lista->novo);
    EXPECT_FALSE(lista->altera);
    EXPECT_FALSE(d.GravandoPedido);
    EXPECT_EQ(d.realiza_consulta, 1);
    EXPECT_TRUE(d.DBEdit4->Enabled());  // a new order takes a customer
    Cab().Cancel();
  });
  EXPECT_EQ(Stored(1, "NUMERO_PEDIDO"), "100");
}

TEST_F(DetalheNovoTest, CommissionFiguresShowWithThousandsAndTwoDecimals) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(11, 1, 10, 10);
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, NOME, OPERACAO) VALUES (1, 'Venda', 'C')");
  Exec("INSERT INTO ORVEX_FIN.CONTA_CORRENTE_AGENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_ESPECIE_COMISSAO, "
       "SEQUENCIAL_PEDIDO, VALOR_BASE, ALIQUOTA_COMISSAO, VALOR) VALUES (1, 1, 1, 12345.6, 2.5, 308.64)");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    d.PageControl1->SetActivePage(d.tabComissao);
    d.PageControl1Change(d.PageControl1);
    ASSERT_TRUE(d.Q_ItemComissao.Active());
    ASSERT_FALSE(d.Q_ItemComissao.IsEmpty());
    for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"}) {
      db::Field& f = d.Q_ItemComissao.FieldByName(campo);
      EXPECT_EQ(f.DisplayFormat, "###,###0.00") << campo;
    }
    EXPECT_EQ(FormatFloat(d.Q_ItemComissao.FieldByName("VALOR_BASE").DisplayFormat,
                          d.Q_ItemComissao.FieldByName("VALOR_BASE").AsFloat()),
              "12.345,60");
  });
}

}  // namespace
}  // namespace orvex::testing_pedidos
