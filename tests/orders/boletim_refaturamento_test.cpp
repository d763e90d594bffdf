// An order opened from a returns occurrence bulletin: the detail form's
// "Inclui Produto do Boletim de Ocorrência" saves it and puts it on the
// bulletin's load list, or removes it as a whole when that fails.
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "approvals/refaturamento/u_refaturamento.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

// The ERP's bulletin form, which lies outside the library: its current
// bulletin and the order header it reads.
struct BoletimDb : DetalheDb {
  db::Query boletim{"Data_Base"};
  db::Query cabecalho{"Data_Base"};
  BoletimRefaturamento form;

  void SetUp() override {
    DetalheDb::SetUp();
    Exec("INSERT INTO ORVEX_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, REFATURAMENTO, "
         "PENDENTE_REFATURAMENTO) VALUES (3, 1, 1)");
    AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
    AddItem(11, 1, 10, 10);
    boletim.SQL().Add("SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.PENDENTE_REFATURAMENTO, "
                      "CAST(NULL AS VARCHAR2(3)) DESC_RAFATURAMENTO FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B");
    boletim.Open();
    form.Boletim = &boletim;
    form.Pedido = &cabecalho;
  }
  void Cabecalho(const std::string& colunas) {
    cabecalho.SQL().Add("SELECT " + colunas + " FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
    cabecalho.Open();
  }
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Opens order 100, hands it the bulletin and presses the button; `mensagem`
  // takes the message after the save's question.
  void Inclui(std::function<int(const DialogRequest&)> mensagem = {}) {
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      // Not opened from a bulletin: no panel, no button.
      EXPECT_FALSE(d.gbAdicionaItensBO->Visible());
      EXPECT_FALSE(d.B_AdicionaItens->Showing());
      d.SetBoletimOcorrencia(&form);
      EXPECT_TRUE(d.gbAdicionaItensBO->Visible());
      EXPECT_TRUE(d.B_AdicionaItens->Showing());
      EXPECT_EQ(d.B_AdicionaItens->Caption(), "Inclui Produto do Boletim de Ocorrência");
      if (const char* bin = std::getenv("ORVEX_BINARY_DIR")) {
        d.PageControl1->SetActivePage(d.Tab_Produto);
        d.Widget()->show();
        Application().ProcessMessages();
        d.Widget()->grab().toImage().save(
            QString::fromStdString((std::filesystem::path(bin) / "pedido_boletim.png").string()));
      }
      Cab().FieldByName("PEDIDO_CLIENTE").SetAsString("OC-3");
      dialogs.Expect("Fechar o pedido?", mrNo);
      if (mensagem) dialogs.ExpectCall(mensagem);
      UserClick(d.B_AdicionaItens);
    });
  }
};

TEST_F(BoletimDb, TheSavedOrderGoesOnTheBulletinsLoadList) {
  Cabecalho("CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA");
  Inclui();
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-3");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO"), 1);
  EXPECT_EQ(Stored(1, "SEQUENCIAL_ROMANEIO"), Stored(1, "(SELECT MAX(SEQUENCIAL_ROMANEIO) FROM ORVEX_VEN.ROMANEIO)"));
  EXPECT_EQ(Stored(1, "FECHADO"), "1");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO WHERE ID_BOLETIM_OCORRENCIA_DEV = 3 "
                  "AND SEQUENCIAL_PEDIDO = 1"),
            1);
}

// The new load list's key is taken already: the list cannot be made, the
// order goes away with its items and the clerk reads why.
TEST_F(BoletimDb, AFailureUndoesTheOrderAndSaysWhy) {
  Cabecalho("CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA");
  Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (1, 0)");
  std::string texto;
  Inclui([&](const DialogRequest& r) {
    texto = r.text;
    EXPECT_EQ(r.type, MsgDlgType::Error);
    return mrOk;
  });
  EXPECT_EQ(texto.rfind("Não foi possível incluir o pedido. \rProblemas ao Gerar o Romaneio! \r", 0), 0u) << texto;
  EXPECT_EQ(Stored(1, "NUMERO_PEDIDO"), "<none>");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO"), 0);
  EXPECT_EQ(Conta("SELECT PENDENTE_REFATURAMENTO FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV"), 0);
}

}  // namespace
}  // namespace orvex::testing_pedidos
