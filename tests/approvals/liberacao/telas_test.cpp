// The price-release screens measured as a clerk meets them (captions,
// nothing cut or covered, buttons that show something, labels sized, Tab
// only through shown controls): the record edit form opened from an order
// and from the list, the list, the sheet and its standard products; a
// picture of each is left in the build folder.
#include <gtest/gtest.h>

#include "approvals/liberacao/u_liberacaoprecoproduto.h"
#include "approvals/liberacao/u_liberacaoprecoprodutopadrao.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "tests/approvals/liberacao/liberacao_fixture.h"
#include "orders/u_digitacaopedido.h"
#include "tests/orders/amostra_fixture.h"
#include "tests/orders/detalhe_fixture.h"
#include "tests/support/medida_tela.h"

namespace orvex::testing_liberacao {
namespace {

using testing_telas::Mede;

struct LiberacaoTelas : LiberacaoDb {
  void SetUp() override {
    LiberacaoDb::SetUp();
    for (const char* sql : {
             "UPDATE ORVEX_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_PRODUTO) VALUES (2, 'PICANHA', 2002)",
             "INSERT INTO ORVEX_VEN.V_TABELA_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
             "VALUES (1, 2, 30)",
             "INSERT INTO ORVEX_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) "
             "VALUES (1, 2)",
         })
      Exec(sql);
    F_PesquisaGlobal5 = NewForm<TF_PesquisaGlobal5>(&Application());
  }
  void TearDown() override {
    F_PesquisaGlobal5 = nullptr;
    LiberacaoDb::TearDown();
  }
};

// A stored release of a table by quantity under a commercial agreement:
// every panel and the agreement's group are shown.
TEST_F(LiberacaoTelas, AStoredReleaseWithItsAgreementReadsWell) {
  Exec("UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA', VARIACAO_UNIDADE_VENDIDA = 1");
  Exec("INSERT INTO ORVEX_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
       "VALUES (1, 1)");
  Exec("INSERT INTO ORVEX_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
       "DESCONTO_INSTRUCAO, DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (1, 1, 7, 5, 1)");
  ASSERT_TRUE(Grava(20, [](db::Query& d) {
    d.FieldByName("VARIACAO_UNIDADE_VENDIDA").SetValue(Variant(1));
    d.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(Variant("28"));
    d.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(Variant(1));
    d.FieldByName("PESO_MINIMO_LIBERACAO").SetValue(Variant(50));
  }));
  modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm& f) {
    EXPECT_TRUE(Detalhe().gbAcordoComercial->Visible());
    EXPECT_TRUE(Detalhe().Panel2->Visible());
    Mede(f, "tela_liberacao_detalhe");
    Linha().Cancel();
    return mrCancel;
  });
  Lista().Localiza();
  ASSERT_TRUE(Lista().PosicionaLiberacao(Variant(1)));
  Lista().AbreLiberacao(true);
}

TEST_F(LiberacaoTelas, TheListTheSheetAndTheStandardProductsReadWell) {
  ASSERT_TRUE(Grava(20));
  Lista().Show();
  Mede(Lista(), "tela_liberacao_lista");

  auto* p = NewForm<TF_LiberacaoPrecoProduto>(&Application());
  F_LiberacaoPrecoProduto = p;
  p->Show();
  p->dblEmpresa->SetKeyValue(Variant(1));
  p->dblEmpresaClick(p->dblEmpresa);
  p->NumEdit2->SetValue(600);
  p->NumEdit2Exit(p->NumEdit2);
  p->b_executeClick(p->b_execute);
  ASSERT_EQ(p->Q_Produtos.RecordCount(), 2);
  Mede(*p, "tela_liberacao_planilha");

  modals.Expect("F_LiberacaoPrecoProdutoPadrao", [&](TForm& f) {
    Mede(f, "tela_liberacao_produtos_padrao");
    return mrCancel;
  });
  p->b_produtosClick(p->b_produtos);
}

// The path a clerk takes: "Liberar Preço de Venda" on an item of an order.
struct LiberacaoTelasPedido : testing_pedidos::DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    Exec("UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 1001 WHERE SEQUENCIAL_PRODUTO = 1");
    Exec("INSERT INTO ORVEX_VEN.V_TABELA_PRECO_VARIACAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
         "PRECO_CUSTO, VENDA_LIBERADA) VALUES (1, 1, 12.3456, 8, 1)");
    RegistraLiberacaoPrecoPedido();
    AddPedido(1, 1, {{"FECHADO", "0"}, {"QUANTIDADE_PREVISTA", "0"}});
    AddItem(10, 1, 10, 20);
  }
  void TearDown() override {
    RegistraLiberacaoPreco(nullptr);
    DetalheDb::TearDown();
  }
};

TEST_F(LiberacaoTelasPedido, TheReleaseOfAnOrderItemReadsWell) {
  Altera(1, [&](TF_DigitacaoPedidoDetalhe& f) {
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm& d) {
      Mede(d, "tela_liberacao_pedido");
      F_LiberacaoPreco->MainTable.Cancel();
      return mrCancel;
    });
    f.btnLiberarPrecoVenda->Click();
  });
}

// The same on the sample plant: an order still being typed, its first item.
struct LiberacaoTelasAmostra : AmostraTest {
  void SetUp() override {
    AmostraTest::SetUp();
    RegistraLiberacaoPrecoPedido();
  }
  void TearDown() override {
    RegistraLiberacaoPreco(nullptr);
    AmostraTest::TearDown();
  }
};

TEST_F(LiberacaoTelasAmostra, TheReleaseOfAnItemOfASampleOrderReadsWell) {
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Incompleto")));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    EXPECT_TRUE(d.btnLiberarPrecoVenda->Showing());
    modals.Expect("F_LiberacaoPrecoDetalhe", [&](TForm& t) {
      Mede(t, "tela_liberacao_amostra");
      F_LiberacaoPreco->MainTable.Cancel();
      return mrCancel;
    });
    d.btnLiberarPrecoVenda->Click();
    if (lista->MainTable.State() == db::dsEdit) lista->MainTable.Cancel();
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

}  // namespace
}  // namespace orvex::testing_liberacao
