// The re-invoicing routines: the bulletin's load list, the links and the undo.
#include <gtest/gtest.h>

#include "approvals/refaturamento/u_refaturamento.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {
namespace {

// Runs the re-invoicing routines on a database seeded with bulletin 3 and two orders, then reads
// the tables back with SQL. The form structure holds pointers to two queries owned by the fixture,
// so both are open before a routine receives it. The tests create and join a load list, link
// orders, undo one, and provoke a database error.
struct RefaturamentoBoletim : PedidosDb {
  db::Query boletim{"Data_Base"};
  db::Query pedido{"Data_Base"};
  BoletimRefaturamento form;

  void SetUp() override {
    PedidosDb::SetUp();
    Exec("INSERT INTO ORVEX_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, REFATURAMENTO, "
         "PENDENTE_REFATURAMENTO) VALUES (3, 1, 1)");
    // Order 1 has no sales region, which is why the load list made from it is expected to hold a
    // null region.
    AddPedido(1, 1, {{"SEQUENCIAL_REGIAO_VENDA", "NULL"}});
    AddItem(10, 1, 5, 20, 1, 5);
    AddPedido(2, 2);
    AddItem(20, 2, 5, 20);
    // SetUp can run more than once on the same object, as the undo test does. Without the close
    // and clear, each pass would append another SELECT to the old text.
    form = {};
    boletim.Close();
    pedido.Close();
    boletim.SQL().Clear();
    pedido.SQL().Clear();
    // The description is a null cast rather than a stored column, so whatever text it later shows
    // was put there by a routine.
    boletim.SQL().Add("SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.PENDENTE_REFATURAMENTO, "
                      "CAST(NULL AS VARCHAR2(3)) DESC_RAFATURAMENTO FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B");
    boletim.SetCachedUpdates(true);
    boletim.Open();
    pedido.SQL().Add("SELECT CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA FROM ORVEX_VEN.PEDIDO "
                     "WHERE SEQUENCIAL_PEDIDO = 1");
    pedido.Open();
    form.Boletim = &boletim;
    form.Pedido = &pedido;
    // The two plates differ on purpose: "ABC1234" is expected back as "ABC 1234", while "ABC-1234"
    // must come back unchanged. The second trailer plate stays unset and must be stored as null.
    form.Transporte.PLACA_VEICULO = Variant("ABC1234");
    form.Transporte.PLACA_CARRETA = Variant("ABC-1234");
    form.Transporte.NUMERO_LACRE = Variant("L-77");
  }
  // Gives the first column of the first row, with separate marks for no row and for a null value,
  // so a comparison can tell them apart.
  std::string Texto(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.IsEmpty() ? "<none>" : q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
  }
};

TEST_F(RefaturamentoBoletim, FirstOrderCreatesAReleasedShippedListAndTheSecondJoinsIt) {
  GeraRomaneioPedidoRefaturado(form, 3, 1);
  EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO"), "1");
  EXPECT_EQ(Texto("SELECT LIBERADO || '/' || EXPEDIDO || '/' || CODIGO_EMPRESA || '/' || USUARIO_VISTO "
                  "FROM ORVEX_VEN.ROMANEIO"),
            "1/1/1/ANA");
  EXPECT_EQ(Texto("SELECT PLACA_VEICULO FROM ORVEX_VEN.ROMANEIO"), "ABC 1234");
  EXPECT_EQ(Texto("SELECT PLACA_CARRETA FROM ORVEX_VEN.ROMANEIO"), "ABC-1234");
  EXPECT_EQ(Texto("SELECT PLACA_CARRETA2 FROM ORVEX_VEN.ROMANEIO"), "<null>");
  EXPECT_EQ(Texto("SELECT SEQUENCIAL_REGIAO_VENDA FROM ORVEX_VEN.ROMANEIO"), "<null>");
  EXPECT_EQ(Texto("SELECT TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY') FROM ORVEX_VEN.ROMANEIO"), "16/03/2026");
  // The list's number is read back rather than assumed, and the later checks are built on it.
  const std::string romaneio = Texto("SELECT SEQUENCIAL_ROMANEIO FROM ORVEX_VEN.ROMANEIO");
  EXPECT_EQ(Texto("SELECT FECHADO || '/' || ORDEM_CARREGAMENTO || '/' || SEQUENCIAL_ROMANEIO FROM ORVEX_VEN.PEDIDO "
                  "WHERE SEQUENCIAL_PEDIDO = 1"),
            "1/0/" + romaneio);
  EXPECT_DOUBLE_EQ(RetornaRomaneioPedidoRefaturado(3), std::stod(romaneio));

  GeraRomaneioPedidoRefaturado(form, 3, 2);
  EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.ROMANEIO"), "1");
  EXPECT_EQ(Texto("SELECT COUNT(DISTINCT ID_BOLETIM_PEDIDO_REFATURADO) FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO "
                  "WHERE SEQUENCIAL_ROMANEIO = " + romaneio),
            "2");

  // While one order on it is still open the list stays the bulletin's;
  // once all are invoiced (or have a cancelled invoice) the next one starts
  // a new list.
  Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1");
  EXPECT_DOUBLE_EQ(RetornaRomaneioPedidoRefaturado(3), std::stod(romaneio));
  // Order 2 keeps its own situation; the cancelled invoice alone settles it. The result 0 means
  // there is no list left to join.
  Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 2, 'C')");
  EXPECT_EQ(RetornaRomaneioPedidoRefaturado(3), 0);
}

TEST_F(RefaturamentoBoletim, LinkingTwiceLeavesOneRow) {
  RelacionaPedidoRefaturadoBoletim(3, 1, 40);
  RelacionaPedidoRefaturadoBoletim(3, 1, 40);
  EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO"), "1");
  // Another order under the same bulletin must still get its own row.
  RelacionaPedidoRefaturadoBoletim(3, 2, 40);
  EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO"), "2");
}

TEST_F(RefaturamentoBoletim, UndoRemovesTheOrderAndItsLinksAndTheFlagKeepsThePendingMark) {
  for (bool mantem : {true, false}) {
    SCOPED_TRACE(mantem);
    // Each flag value needs a fresh database, because the undo deletes order 1. SetUp also resets
    // the form, so the flag is set after it.
    TearDown();
    SetUp();
    GeraRomaneioPedidoRefaturado(form, 3, 1);
    form.MantemPendenciaRefaturamento = mantem;
    boletim.Edit();
    DesfazPedidoRefaturado(form, 1);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), "0");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), "0");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO"), "0");
    // Order 2 was never put on the list, so this catches a delete that reaches too far.
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), "1");
    EXPECT_EQ(Texto("SELECT PENDENTE_REFATURAMENTO FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV"), mantem ? "1" : "0");
    // The form's bulletin shows the mark as stored.
    EXPECT_EQ(boletim.FieldByName("PENDENTE_REFATURAMENTO").AsInteger(), mantem ? 1 : 0);
    EXPECT_EQ(boletim.FieldByName("DESC_RAFATURAMENTO").AsString(), mantem ? "NÃO" : "SIM");
    boletim.Cancel();
  }
}

TEST_F(RefaturamentoBoletim, ADatabaseErrorComesBackWithTheRoutinesOwnText) {
  // With the link table gone, the routine's SQL has to fail.
  Exec("DROP TABLE ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO");
  try {
    RelacionaPedidoRefaturadoBoletim(3, 1, 40);
    FAIL() << "no error";
  } catch (const Exception& e) {
    // Searching backwards from position 0 matches only a prefix, so any text may follow the
    // carriage return.
    EXPECT_EQ(std::string(e.what()).rfind("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! \r", 0),
              0u)
        << e.what();
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos
