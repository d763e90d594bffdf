// The order print form on the embedded ERP: the orders of selection key 2
// through "Venda (Matricial)", and the layout and page-format rules.
#include <gtest/gtest.h>

#include "orders/u_digitacaopedidoparametrorelatorio.h"
#include "platform/base/text.h"
#include "platform/cellprint/rdprint.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

struct ImpressaoTest : PedidosDb {
  TF_DigitacaoPedidoParametroRelatorio* form = nullptr;
  std::vector<std::string> saidas;
  std::vector<TPagina> paginas;

  void SetUp() override {
    PedidosDb::SetUp();
    Exec("UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 42, CODIGO_UNIDADE_PESO = 'KG' WHERE SEQUENCIAL_PRODUTO = 1");
    Exec("UPDATE ORVEX_FIN.CLIENTE SET ENDERECO = 'Rua A', NUMERO = '10', BAIRRO = 'Centro' WHERE CODIGO_CLIENTE = 7");
    Exec("UPDATE ORVEX_VEN.ENTIDADE SET FONE = '6533221100' WHERE ID_ENTIDADE = 60");
    Exec("UPDATE ORVEX_FIN.ESPECIE_COBRANCA SET TIPO = 'BO'");
    AddPedido(1, 11);
    AddPedido(2, 12);
    AddPedido(3, 13);
    AddItem(1, 1, 12.5, 59.9);
    AddItem(2, 2, 1, 10);
    AddItem(3, 3, 2, 15.125);
    AddItem(4, 3, 1, 20);
    // The order list's print action: key 2 holds orders 1 and 3.
    Exec("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2");
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)");
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 3)");
    form = Application().CreateForm(F_DigitacaoPedidoParametroRelatorio);
    auto& sql = form->Q_Pedidos.SQL();
    int marcadores = 0;
    for (int i = 0; i < sql.Count(); ++i) {
      std::string l = sql[i];
      size_t p = l.find("/*FILTRO*/");
      if (p == std::string::npos) continue;
      ++marcadores;
      sql.SetStrings(i, l.replace(p, 10, " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                         "PEDIDO.SEQUENCIAL_PEDIDO) "));
    }
    EXPECT_EQ(marcadores, 2);
    form->RDprint1.OnImprimir = [this](const TRDprint& r) { Guarda("impressora", r); };
    form->RDprint1.OnVisualizar = [this](const TRDprint& r) { Guarda("tela", r); };
  }
  void Guarda(const std::string& onde, const TRDprint& r) {
    saidas.push_back(onde + " " + r.Titulo + " " + r.CaptionSetup);
    paginas = r.Paginas();
  }
};

TEST_F(ImpressaoTest, LayoutEFormatoPagina) {
  EXPECT_EQ(form->Caption(), "Impressão de Pedidos");
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
  form->RadioGroup1->SetItemIndex(2);  // "Distribuição" offers the not-printed option
  EXPECT_TRUE(form->CheckBox2->Enabled());
  form->RadioGroup1->SetItemIndex(1);  // the matrix layout takes two per page
  EXPECT_FALSE(form->CheckBox2->Enabled());
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 2);
  form->RadioGroup2->SetItemIndex(1);
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
  dialogs.Expect("Opção não permitida para \"Venda (Matricial)\"");
  form->RadioGroup2->SetItemIndex(0);
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 2);
  form->RadioGroup1->SetItemIndex(0);
  form->RadioGroup2->SetItemIndex(0);  // continuous is allowed for the page reports
  EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
}

// Orders 1 and 3 of three, two per page: order 11 from line 2, order 13
// from line 36; three decimals in a price of order 13 give its prices four.
TEST_F(ImpressaoTest, VendaMatricialDasOrdensDaSelecao) {
  form->RadioGroup1->SetItemIndex(1);
  form->B_Visualiza->Click();
  EXPECT_EQ(saidas, (std::vector<std::string>{"tela Impressão de Pedidos Impressão de Pedidos"}));
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_EQ(paginas[0].linhas, 66);
  EXPECT_EQ(paginas[0].colunas, 80);
  std::vector<std::string> g = GradePagina(paginas[0]);
  auto linha = [&](int n) { return g[static_cast<size_t>(n - 1)].substr(4); };
  EXPECT_EQ(linha(2), " PEDIDO 11" + std::string(55, ' ') + "DATA 16/03/2026");
  EXPECT_EQ(linha(4), " CLIENTE    7 - Açougue Boi Gordo Ltda" + std::string(11, ' ') + "VENDEDOR Agente");
  EXPECT_EQ(linha(5), " ENDERECO   Rua A, 10" + std::string(28, ' ') + "BAIRRO   Centro");
  EXPECT_EQ(linha(6), " CIDADE     Cuiabá-MT" + std::string(28, ' ') + "FONE     6533221100");
  EXPECT_EQ(linha(7), " COND PAGTO 28 dias - BO");
  EXPECT_EQ(linha(11), " 42      ACEM RESFRIADO" + std::string(28, ' ') + "KG      12,50" + std::string(11, ' ') + "59,90");
  EXPECT_EQ(linha(12), "");
  EXPECT_EQ(linha(36), " PEDIDO 13" + std::string(55, ' ') + "DATA 16/03/2026");
  EXPECT_EQ(linha(45), " 42      ACEM RESFRIADO" + std::string(28, ' ') + "KG      2,00" + std::string(10, ' ') + "15,1250");
  EXPECT_EQ(linha(46), " 42      ACEM RESFRIADO" + std::string(28, ' ') + "KG      1,00" + std::string(10, ' ') + "20,0000");
  EXPECT_EQ(linha(63), "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");

  form->RadioGroup2->SetItemIndex(1);
  form->B_Imprime->Click();
  EXPECT_EQ(saidas.back(), "impressora Impressão de Pedidos Impressão de Pedidos");
  ASSERT_EQ(paginas.size(), 2u);
  EXPECT_EQ(paginas[1].linhas, 33);
  EXPECT_EQ(GradePagina(paginas[1])[1].substr(4, 10), " PEDIDO 13");
}

}  // namespace
}  // namespace orvex::testing_pedidos
