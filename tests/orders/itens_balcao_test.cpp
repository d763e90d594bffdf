// The item dialog as a clerk drives it all day: several items in one showing,
// an existing item changed under the commission rights, the formatted totals.
#include "erp/erp_database.h"
#include "tests/orders/itens_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::RoutineRegistry;

struct ItensBalcao : ItensTest {
  void SetUp() override {
    ItensTest::SetUp();
    PedidoAberto();
  }
  // Types a product and its quantity and price into the dialog.
  static void Digita(TF_DigitacaoPedidoDetalhe& d, TF_DigitacaoPedidoDetalheProduto& dlg, int produto,
                     double quantidade, double preco) {
    Poe(d, "CODIGO_PRODUTO", Variant(produto));
    dlg.Codigo_Produto->SetText(std::to_string(produto));
    dlg.Codigo_ProdutoExit(dlg.Codigo_Produto);
    Poe(d, "QUANTIDADE", Variant(quantidade));
    Poe(d, "VALOR_UNITARIO", Variant(preco));
  }
  double Numero(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsFloat();
  }
};

TEST_F(ItensBalcao, NewThenSaveStoresBothItemsAndTheUnitPriceAdvanceDoesTheSame) {
  for (bool avanca : {false, true}) {
    SCOPED_TRACE(avanca ? "unit price exit" : "New button");
    Exec("DELETE FROM ORVEX_VEN.ITEM_PEDIDO");
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        Digita(d, dlg, 1010, 8, 12.5);
        if (avanca)
          dlg.DBEdit3Exit(dlg.DBEdit3);
        else
          UserClick(dlg.B_Novo);
        EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);
        EXPECT_FALSE(dlg.Gravou);
        Digita(d, dlg, 1012, 3, 10);
        UserClick(dlg.B_Grava);
        return mrOk;
      });
      d.B_AdicionaClick(d.B_Adiciona);
      EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2);
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = 12 AND QUANTIDADE = 3"), 1);
  }
}

// A refused New leaves the row in the dialog and the stock shown again.
TEST_F(ItensBalcao, ARefusedNewOrSaveRefreshesTheCommercialStock) {
  int leituras = 0;
  RoutineRegistry::Global().RegisterTable(
      "ORVEX_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
      {{"CODIGO_PRODUTO", db::FieldType::Float, 0},
       {"QTDE_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0},
       {"PESO_DISPONIVEL_PRODUCAO", db::FieldType::Float, 0}},
      [&](RoutineCall&) {
        ++leituras;
        db::embedded::RowSet r;
        r.rows.push_back({Value(1010), Value(4), Value(40)});
        return r;
      });
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET VERSAO_ESTOQUE_COMERCIAL = 1");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
      Digita(d, dlg, 1010, 0, 12.5);  // no quantity: the item rules refuse it
      dlg.SetActiveControl(dlg.DBEdit3);
      int antes = leituras;
      dialogs.Expect("Valor inválido para o campo quantidade.\rValor informado: 0");
      UserClick(dlg.B_Novo);
      EXPECT_EQ(leituras, antes + 1);
      EXPECT_FALSE(dlg.Gravou);
      EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsInsert);
      dialogs.Expect("Valor inválido para o campo quantidade.\rValor informado: 0");
      EXPECT_THROW(dlg.B_GravaClick(dlg.B_Grava), EAbort);
      EXPECT_EQ(leituras, antes + 3);  // the product exit before the save, then the refused save
      EXPECT_FALSE(dlg.Gravou);
      Poe(d, "QUANTIDADE", Variant(2));
      UserClick(dlg.B_Grava);
      return mrOk;
    });
    d.B_AdicionaClick(d.B_Adiciona);
    dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 1);
}

struct ItensBalcaoComissao : ItensBalcao {
  void SetUp() override {
    ItensBalcao::SetUp();
    RoutineRegistry::Global().Register("ORVEX_VEN.PKG_PEDIDO.COMISSAO", [](RoutineCall&) { return Value(3.5); });
    Item(11, 1, 10, 5, 12.5);
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET COMISSAO = 5, MODO_EMBARQUE = 'B'");
  }
  void TearDown() override {
    erp::RegisterItensRoutines(RoutineRegistry::Global());
    ItensBalcao::TearDown();
  }
  // Alters the stored item: `muda` types into the dialog and saves.
  // A stored change moves the header's total, which leaving then offers to save.
  void AlteraItem(bool grava, std::function<void(TF_DigitacaoPedidoDetalhe&, TF_DigitacaoPedidoDetalheProduto&)> muda) {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& f) {
        auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
        muda(d, dlg);
        return mrOk;
      });
      d.B_AlteraClick(d.B_Altera);
      if (grava) dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    });
  }
};

TEST_F(ItensBalcaoComissao, AnExistingItemsCommissionIsTheOneTheRightsAreCheckedAgainst) {
  struct Caso {
    int mostra;  // the company lets items change their commission
    const char* modo;
    double comissao;  // typed; the item had 5
    const char* recusa;
    double quantidade;  // stored afterwards
  } casos[] = {
      {0, "1", 5, nullptr, 9},  // a changed quantity, the commission as it was
      {1, "1", 5, nullptr, 9},
      {1, "1", 6, "Usuário não possui permissão para aumentar o percentual de comissão!", 5},
      {1, "0", 4, "Usuário não possui permissão para reduzir o percentual de comissão!", 5},
      {1, "2", 7, nullptr, 9},  // a mode that never refuses
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modo) + " " + std::to_string(c.mostra) + " " + std::to_string(c.comissao));
    Exec("UPDATE ORVEX_VEN.ITEM_PEDIDO SET QUANTIDADE = 5, COMISSAO = 5");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = " + std::to_string(c.mostra));
    Exec(std::string("UPDATE ORVEX_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = ") +
         c.modo);
    if (lista) {
      lista->Q_Parametros.Close();
      lista->Q_Parametros.Open();
    }
    AlteraItem(!c.recusa, [&](TF_DigitacaoPedidoDetalhe& d, TF_DigitacaoPedidoDetalheProduto& dlg) {
      EXPECT_EQ(dlg.DBEdit1->Visible(), c.mostra == 1);
      EXPECT_DOUBLE_EQ(dlg.OldComissao, 5);
      dlg.QuantidadeEnter(dlg.DBEdit2);
      Poe(d, "QUANTIDADE", Variant(9));
      dlg.QuantidadeExit(dlg.DBEdit2);
      Poe(d, "COMISSAO", Variant(c.comissao));
      if (c.recusa) {
        dialogs.Expect(c.recusa);
        EXPECT_THROW(dlg.B_GravaClick(dlg.B_Grava), EAbort);
        d.Q_Item_Pedido.Cancel();  // the clerk gives up
      } else {
        UserClick(dlg.B_Grava);
      }
    });
    EXPECT_DOUBLE_EQ(Numero("SELECT QUANTIDADE FROM ORVEX_VEN.ITEM_PEDIDO"), c.quantidade);
    if (!c.recusa) {
      // Only a company that lets items change their commission writes it.
      EXPECT_DOUBLE_EQ(Numero("SELECT COMISSAO FROM ORVEX_VEN.ITEM_PEDIDO"), c.mostra ? c.comissao : 5);
    }
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
