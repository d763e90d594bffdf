// "Liberar Preço de Venda" of the order detail: the release list created
// through the registered maker, the order's context handed to the release's
// record edit form, and what the form makes of it.
#include <gtest/gtest.h>

#include "orders/u_digitacaopedidodetalhe.h"
#include "tests/approvals/liberacao/liberacao_fixture.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_liberacao {
namespace {

// Builds on the order detail's fixture instead of LiberacaoDb, so it repeats the product code and
// price row. The list is not created here: the tests reach it through the global pointer once the
// order detail is open.
struct LiberacaoPedido : DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    for (const char* sql : {
             "UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 1001 WHERE SEQUENCIAL_PRODUTO = 1",
             "INSERT INTO ORVEX_VEN.V_TABELA_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
             "PRECO_CUSTO, VENDA_LIBERADA) VALUES (1, 1, 12.3456, 8, 1)",
         })
      Exec(sql);
    // Must precede the opening of the order detail, which otherwise finds no release maker and
    // leaves its liberacaoPreco null.
    RegistraLiberacaoPrecoPedido();
    // Order 1 of today, one item of product 1 at 20,00; no mix quantity.
    AddPedido(1, 1, {{"FECHADO", "0"}, {"QUANTIDADE_PREVISTA", "0"}});
    // The tests below look for this item's key, 10, and its price, 20, in the release.
    AddItem(10, 1, 10, 20);
  }
  void TearDown() override {
    // The registration outlives the fixture object, so it is withdrawn here to keep it from
    // reaching later tests.
    RegistraLiberacaoPreco(nullptr);
    DetalheDb::TearDown();
    // One test calls TearDown() and SetUp() again on the same object, so the inherited pointer
    // must not keep the earlier form.
    lista = nullptr;
  }
  // `item` is pasted in as SQL text, which lets a caller pass "NULL" as well as a number. The
  // released price of 11 differs from the item's 20, so a replaced price shows, and the other
  // values match the context of order 1.
  void Liberacao(int id, const std::string& item) {
    Exec("INSERT INTO ORVEX_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
         "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, "
         "DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO, SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA, REDE) VALUES (" +
         std::to_string(id) + ", 1, 7, 5, 1, 1, 12.3456, 11, " + Dia(hoje) + ", 0, " + item + ", 1, 0)");
  }
  static db::Query& Linha() { return F_LiberacaoPreco->MainTable; }
  static TF_LiberacaoPrecoDetalhe& Detalhe() { return *F_LiberacaoPrecoDetalhe; }
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(LiberacaoPedido, NoReleaseYetOpensANewRowFromTheOrderAndItsItem) {
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    ASSERT_NE(f.liberacaoPreco, nullptr);
    // The order detail holds the list through an interface; this proves it is the same form the
    // global pointer gives, which Linha() relies on.
    ASSERT_EQ(&f.liberacaoPreco->Formulario(), static_cast<TForm*>(F_LiberacaoPreco));
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
      db::Query& d = Linha();
      EXPECT_EQ(d.State(), db::dsInsert);
      EXPECT_EQ(d.FieldByName("CODIGO_REPRESENTANTE").AsInteger(), 5);
      EXPECT_EQ(d.FieldByName("Representante").AsString(), "Agente");
      EXPECT_EQ(d.FieldByName("CODIGO_CLIENTE").AsInteger(), 7);
      EXPECT_EQ(d.FieldByName("Cliente").AsString(), "Boi Gordo");
      EXPECT_EQ(d.FieldByName("SEQUENCIAL_TABELA_PRECO").AsInteger(), 1);
      EXPECT_EQ(d.FieldByName("Tabela Preço").AsString(), "Tabela Mato Grosso");
      EXPECT_EQ(d.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 1);
      EXPECT_EQ(d.FieldByName("Produto").AsString(), "ACEM RESFRIADO");
      // The two prices have different sources: the previous one comes from the price table, the
      // released one from the order item.
      EXPECT_DOUBLE_EQ(d.FieldByName("Preço Anterior").AsFloat(), 12.3456);
      EXPECT_DOUBLE_EQ(d.FieldByName("Preço Liberado").AsFloat(), 20);
      EXPECT_DOUBLE_EQ(d.FieldByName("Data").AsDateTime(), hoje);
      EXPECT_EQ(d.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 10);
      // A table of unit prices takes no condition.
      EXPECT_TRUE(d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
      // What the order already fixes is closed, including the button for a new release, so the row
      // cannot drift from the item it was opened for.
      TF_LiberacaoPrecoDetalhe& t = Detalhe();
      for (TControl* c : std::initializer_list<TControl*>{t.DBEdit3, t.DBEdit1, t.DBEdit5, t.DBEdit6, t.DBEdit2,
                                                          t.DBEdit9, t.AdrockDBDateTimeEdit1, t.SpeedButton1,
                                                          t.SpeedButton2, t.SpeedButton3, t.SpeedButton4,
                                                          t.SpeedButton8, t.B_Novo})
        EXPECT_FALSE(c->Enabled()) << c->Name();
      // The price and the release's own options stay open to the user.
      for (TControl* c : std::initializer_list<TControl*>{t.DBEdit4, t.DBChk_VendaLiberada, t.ckhLiberarRede,
                                                          t.AdrockDBCheckBox1, t.cxDBCheckBox1})
        EXPECT_TRUE(c->Enabled()) << c->Name();
      // The hand-over holds its one entry while the form is open and must be empty again once the
      // click returns.
      EXPECT_TRUE(F_LiberacaoPreco->TelaPedido().size() == 1);
      // Saves with nothing typed, so the values from the order alone must be enough to pass the
      // form's checks.
      t.B_GravaClick(t.B_Grava);
      return mrOk;
    });
    f.btnLiberarPrecoVenda->Click();
    EXPECT_TRUE(F_LiberacaoPreco->TelaPedido().empty());
  });
  // A separate query reads the stored row, since the form's own dataset could show values that
  // never reached the database.
  db::Query q("Data_Base");
  q.SQL().Add("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, "
              "PRECO_LIBERADO, SEQUENCIAL_ITEM_PEDIDO, LIBERADO_PRECO_FORA_ALCADA FROM ORVEX_VEN.LIBERACAO_PRECO");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CODIGO_CLIENTE").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("CODIGO_REPRESENTANTE").AsInteger(), 5);
  EXPECT_DOUBLE_EQ(q.FieldByName("PRECO_LIBERADO").AsFloat(), 20);
  EXPECT_EQ(q.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 10);
  // The released 20 lies above the previous 12.3456, and the row is stored with this flag at 0.
  EXPECT_EQ(q.FieldByName("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), 0);
}

// A release of the order's context, tied to this item or to none, is
// altered with only its released price replaced by the item's price.
TEST_F(LiberacaoPedido, AnExistingReleaseOpensWithOnlyItsPriceReplaced) {
  // Each pass rebuilds the fixture, because release 4 may exist only once and the first pass has
  // already changed its price. The first TearDown() closes the SetUp() run by the test framework,
  // whose own TearDown() closes the last pass.
  for (const char* item : {"NULL", "10"}) {
    SCOPED_TRACE(item);
    TearDown();
    SetUp();
    Liberacao(4, item);
    Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
      modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
        db::Query& d = Linha();
        EXPECT_EQ(d.State(), db::dsEdit);
        EXPECT_EQ(d.FieldByName("ID_LIBERACAO_PRECO").AsInteger(), 4);
        // The stored 11 has given way to the item's 20, while the previous price below stays as
        // stored.
        EXPECT_DOUBLE_EQ(d.FieldByName("Preço Liberado").AsFloat(), 20);
        EXPECT_DOUBLE_EQ(d.FieldByName("Preço Anterior").AsFloat(), 12.3456);
        Detalhe().B_GravaClick(Detalhe().B_Grava);
        return mrOk;
      });
      f.btnLiberarPrecoVenda->Click();
    });
    // Still one row: the save altered release 4 and did not add a second.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.LIBERACAO_PRECO"), 1);
    EXPECT_EQ(Conta("SELECT PRECO_LIBERADO FROM ORVEX_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 4"), 20);
  }
}

// A release tied to another item is not this item's.
TEST_F(LiberacaoPedido, AReleaseOfAnotherItemIsNotAltered) {
  // Everything but the item matches the order, so the item alone decides that a new row is opened.
  Liberacao(4, "99");
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
      EXPECT_EQ(Linha().State(), db::dsInsert);
      // Leaves insert state without storing anything before the form closes.
      Linha().Cancel();
      return mrCancel;
    });
    f.btnLiberarPrecoVenda->Click();
  });
}

TEST_F(LiberacaoPedido, RemainingMixQuantityRefusesBeforeAnyQuery) {
  // SetUp() plans a quantity of 0, which lets the other tests past this check; 1000 leaves a
  // remainder above zero.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 1000");
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    // The release's own query is broken: the refusal must come first.
    f.Q_LiberacaoPreco.SQL().SetText("SELECT NADA FROM TABELA_QUE_NAO_EXISTE");
    dialogs.Expect("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero");
    f.btnLiberarPrecoVenda->Click();
    // Expect() was given only the text, so the icon is checked on the last dialog shown.
    EXPECT_EQ(dialogs.Shown().back().type, MsgDlgType::Error);
    EXPECT_TRUE(F_LiberacaoPreco->TelaPedido().empty());
  });
}

// An error inside the release still empties the hand-over and reads the
// items again.
TEST_F(LiberacaoPedido, AnErrorInsideTheReleaseStillEmptiesTheHandOver) {
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) -> int {
      // Changes the price from 20 to 18 behind the order form's back, so finding 18 afterwards
      // proves that the items were read again and not kept from before.
      Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 18 WHERE SEQUENCIAL_ITEM_PEDIDO = 10");
      throw Exception("falha no meio da liberação");
    });
    // Calls the handler directly, so the exception reaches EXPECT_THROW without passing through
    // Click().
    EXPECT_THROW(f.btnLiberarPrecoVendaClick(f.btnLiberarPrecoVenda), Exception);
    EXPECT_TRUE(F_LiberacaoPreco->TelaPedido().empty());
    EXPECT_DOUBLE_EQ(f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").AsFloat(), 18);
    // The throw skipped the usual cancel, so a row still being inserted or edited is dropped here.
    if (Linha().State() != db::dsBrowse) Linha().Cancel();
  });
}

// Without the approvals' registration the detail form opens all the same.
TEST_F(LiberacaoPedido, WithoutTheRegistrationTheDetailOpensAndTheButtonSaysSo) {
  // Undoes the registration made by SetUp() before the detail form opens and looks for it.
  RegistraLiberacaoPreco(nullptr);
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.liberacaoPreco, nullptr);
    dialogs.Expect("A liberação de preço não está disponível nesta instalação.");
    f.btnLiberarPrecoVenda->Click();
  });
}

// "Valor Tabela": the previous price less the agreement's fixed discount when
// the discount is added, rounded to 2 decimals and shown with 4.
TEST_F(LiberacaoPedido, ValorTabelaFollowsTheAgreementsAddedDiscount) {
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
       "DESCONTO_INSTRUCAO, DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (1, 1, 7, 10, 1)");
  // This row names no customer, so it applies to the whole company. Its 30 and its 0 differ from
  // the customer's 10 and 1, so the labels show which agreement was chosen.
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_EMPRESA, DESCONTO_INSTRUCAO, "
       "DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (2, 1, 30, 0)");
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm&) {
      TF_LiberacaoPrecoDetalhe& t = Detalhe();
      // The customer's own agreement comes before the company's.
      EXPECT_TRUE(t.gbAcordoComercial->Visible());
      EXPECT_EQ(t.dblblDescontoFixo->Caption(), "10,00");
      EXPECT_TRUE(t.chkDescontoAcrescido->Checked());
      // 12.3456 less 10 % is 11.11104, which rounds to 11.11 and is shown as 11,1100.
      EXPECT_EQ(t.lblVlrValorTabela->Caption(), "11,1100");
      // With 0 as the first argument the discount of 10 is not taken off, and the price keeps its
      // four decimals instead of being rounded to 12,3500.
      t.ExibeValorTabela(0, 10, 12.3456);
      EXPECT_EQ(t.lblVlrValorTabela->Caption(), "12,3456");
      Linha().Cancel();
      return mrCancel;
    });
    f.btnLiberarPrecoVenda->Click();
  });
}

}  // namespace
}  // namespace orvex::testing_liberacao
