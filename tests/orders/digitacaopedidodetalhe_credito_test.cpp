// The credit of the order's customer in the detail form: the three limit
// tests on figures from stand-in routines, the history procedure's attempts
// and transactions, and the credit panel.
#include "platform/db/embedded/routines.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_pedidos {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::ScopedRoutine;

struct CreditoTest : DetalheDb {
  // What the stand-in routines answer.
  double limiteCredito = 1000, debito = 0, pendentes = 0;
  // Created in SetUp once the base fixture is ready, and held until the fixture object is
  // destroyed, after TearDown.
  std::unique_ptr<ScopedRoutine> rLimite, rDebito, rPendentes;
  // Milliseconds of each wait the code asked for, in order.
  std::vector<int> esperas;

  void SetUp() override {
    DetalheDb::SetUp();
    // With no WHERE clause this reaches only the customers present now; the rows Rede inserts
    // later do not get BLOQUEIO_LIMITE from here. The shared CGC_MATRIZ is what ties customer 7 to
    // the network.
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '11222333000181', CGC_MATRIZ = '11222333000100', BLOQUEIO_LIMITE = 1");
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    rLimite = std::make_unique<ScopedRoutine>("ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO",
                                              [this](RoutineCall&) { return Value(limiteCredito); });
    rDebito = std::make_unique<ScopedRoutine>("ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO",
                                              [this](RoutineCall&) { return Value(debito); });
    rPendentes = std::make_unique<ScopedRoutine>("ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES",
                                                 [this](RoutineCall&) { return Value(pendentes); });
    // Records the wait instead of sleeping, so retries cost the test no time.
    SetSleep([this](int ms) { esperas.push_back(ms); });
  }
  void TearDown() override {
    // The hook captures this fixture and must not outlive it.
    SetSleep(nullptr);
    DetalheDb::TearDown();
  }
  // The network: matrix 8 and branch 9 of customer 7's matrix.
  void Rede() {
    // The matrix is the row whose CGC equals its own CGC_MATRIZ. Customer 10 below has another CGC
    // and no CGC_MATRIZ, which keeps it out of the network.
    Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF, CGC, CGC_MATRIZ) "
         "VALUES (8, 80, 'Matriz', 'MT', '11222333000100', '11222333000100')");
    Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF, CGC, CGC_MATRIZ) "
         "VALUES (9, 90, 'Filial', 'MT', '11222333000262', '11222333000100')");
    Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF, CGC) "
         "VALUES (10, 100, 'Outro', 'MT', '99888777000166')");
  }
};

enum class Teste { Credito, Pedido, Dia };

// The two limit tests add the header's total and the pending value, and the day test also adds the
// other orders of the day. Only going past the limit counts: 400 + 150 = 550 passes 500, while 400
// + 100 = 500 does not.
TEST_F(CreditoTest, LimitTestsOnTheFiguresOfTheStandInRoutines) {
  Rede();
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(11, 1, 1, 77);  // the order itself: never in the day's sum
  // Customer 7's other orders of the day: 900; its cancelled order and its
  // order of yesterday do not count; the network's orders 3100.
  AddPedido(2, 101);
  // Quantity 9 at 100 gives the 900 already taken from customer 7's own daily limit.
  AddItem(21, 2, 9, 100);
  AddPedido(3, 102, {{"SITUACAO", "'C'"}});
  AddItem(31, 3, 5, 100);
  AddPedido(4, 103, {{"DATA_EMISSAO", Dia(hoje - 1)}});
  AddItem(41, 4, 7, 100);
  AddPedido(5, 104, {{"CODIGO_CLIENTE", "9"}});
  // 20 x 100 = 2000 here and 11 x 100 = 1100 for the matrix make the network's 3100. With customer
  // 7's 900 the network has used 4000, so under a limit of 5000 a pending 1000 still fits and 1001
  // does not.
  AddItem(51, 5, 20, 100);
  AddPedido(6, 105, {{"CODIGO_CLIENTE", "8"}});
  AddItem(61, 6, 11, 100);
  AddPedido(7, 106, {{"CODIGO_CLIENTE", "10"}});  // not of the network
  // At 5000 this order alone would use up the network limit, so counting it by mistake would fail
  // the case that expects 1000 more to fit.
  AddItem(71, 7, 50, 100);
  struct Caso {
    const char* nome;
    Teste teste;
    // An own limit of 0 falls back to the matrix's, and -1 in the per-order cases means no limit
    // even though the matrix has one.
    double proprio, matriz;  // per-order (or per-day) limits
    const char* especie;
    double pedido, pendente;
    bool ultrapassa;
  } casos[] = {
      {"matrix limit in force", Teste::Pedido, 0, 500, "", 400, 150, true},
      {"matrix limit, equal", Teste::Pedido, 0, 500, "", 400, 100, false},
      {"own limit first", Teste::Pedido, 600, 500, "", 400, 150, false},
      {"no limit at all", Teste::Pedido, -1, 500, "", 400, 150, false},
      {"card order, per order", Teste::Pedido, 0, 500, "CT", 400, 150, false},
      {"day: 900 taken", Teste::Dia, 1000, 0, "", 50, 60, true},
      {"day: equal allowed", Teste::Dia, 1000, 0, "", 50, 50, false},
      {"day: already reached", Teste::Dia, 900, 0, "", 0, 50, true},
      {"day: reached, nothing more", Teste::Dia, 900, 0, "", 0, 0, false},
      {"day: own limit, own orders", Teste::Dia, 1000, 5000, "", 0, 150, true},
      {"day: network limit, network orders", Teste::Dia, 0, 5000, "", 0, 1000, false},
      {"day: network limit passed", Teste::Dia, 0, 5000, "", 0, 1001, true},
      {"day: no limit", Teste::Dia, 0, 0, "", 5000, 5000, false},
      {"day: card order too", Teste::Dia, 1000, 0, "CT", 0, 150, true},
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      Exec("UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = " + FloatToStrDot(c.proprio) + " WHERE CODIGO_CLIENTE = 7");
      // Customer 8 is the matrix, so this limit reaches customer 7 only through CGC_MATRIZ.
      Exec("UPDATE ORVEX_FIN.CLIENTE SET LIMITE_PEDIDO = " + FloatToStrDot(c.matriz) + " WHERE CODIGO_CLIENTE = 8");
      // Set in the open header, not in the table: the tests must take the order's value from the
      // form. For the day, 900 + 50 + 60 = 1010 passes 1000.
      Cab().FieldByName("VALOR_TOTAL").SetValue(Variant(c.pedido));
      Cab().FieldByName("TIPO_ESPECIE_COBRANCA").SetAsString(c.especie);
      // Reloads the credit row after the updates; otherwise the tests would compare with the
      // previous case's limits.
      d.AtualizaCreditoCliente();
      bool r = c.teste == Teste::Pedido ? d.UltrapassouLimitePedido(c.pendente) : d.UltrapassouLimiteDia(c.pendente);
      EXPECT_EQ(r, c.ultrapassa);
    }
  });
}

// Available credit is limit minus debt minus pending orders, plus the category's tolerance as a
// percentage of the limit: 1000 - 300 - 100 = 600, and 10% of 1000 raises it to 700. The order is
// refused only when the pending value is above that and both the category and the customer block.
TEST_F(CreditoTest, CreditTestAgainstTheAvailableCredit) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(11, 1, 1, 10);
  struct Caso {
    const char* nome;
    double limite, debito, pendentes, tolerancia;
    int bloqueioCategoria, bloqueioCliente;
    const char* especie;
    // Zero stands for a header save that adds no value: it is still refused when the available
    // credit is already negative, since 0 is above -100, but not when it is exactly 0.
    double pendente;
    bool ultrapassa;
    double disponivel;
  } casos[] = {
      {"over the available", 1000, 300, 100, 0, 1, 1, "", 601, true, 600},
      {"exactly the available", 1000, 300, 100, 0, 1, 1, "", 600, false, 600},
      {"category tolerance 10%", 1000, 300, 100, 10, 1, 1, "", 700, false, 700},
      {"header save, credit negative", 1000, 1100, 0, 0, 1, 1, "", 0, true, -100},
      {"header save, credit zero", 1000, 1000, 0, 0, 1, 1, "", 0, false, 0},
      {"category does not block", 1000, 300, 100, 0, 0, 1, "", 5000, false, 600},
      {"customer does not block", 1000, 300, 100, 0, 1, 0, "", 5000, false, 600},
      {"card order", 1000, 1100, 0, 0, 1, 1, "CT", 5000, false, -100},
  };
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // The item the save is posting, with the column the test writes.
    d.Q_Item_Pedido.Close();
    // The constant column gives the form a LIMITE_CREDITO_CLIENTE field to write to.
    d.Q_Item_Pedido.SQL().SetText(
        "SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO, I.QUANTIDADE, 0 LIMITE_CREDITO_CLIENTE"
        "  FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    d.Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(1));
    d.Q_Item_Pedido.Open();
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      limiteCredito = c.limite;
      debito = c.debito;
      pendentes = c.pendentes;
      Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET TOLERANCIA = " + FloatToStrDot(c.tolerancia) +
           ", BLOQUEIO_POR_LIMITE = " + std::to_string(c.bloqueioCategoria));
      Exec("UPDATE ORVEX_FIN.CLIENTE SET BLOQUEIO_LIMITE = " + std::to_string(c.bloqueioCliente));
      Cab().FieldByName("TIPO_ESPECIE_COBRANCA").SetAsString(c.especie);
      d.Q_Credito_Cliente.Close();  // the test loads a closed row itself
      EXPECT_EQ(d.UltrapassouLimiteCredito(false, c.pendente), c.ultrapassa);
      if (*c.especie) continue;  // a card order is not looked at
      // Checked in the non-blocking cases too: the figure is still worked out when nothing can be
      // refused.
      EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), c.disponivel);
      // The item save also writes the available credit into the item.
      d.UltrapassouLimiteCredito(true, c.pendente);
      // The value is written into the row being edited but not posted; posting is left to the
      // save.
      EXPECT_EQ(d.Q_Item_Pedido.State(), db::dsEdit);
      EXPECT_DOUBLE_EQ(d.Q_Item_Pedido.FieldByName("LIMITE_CREDITO_CLIENTE").AsFloat(), c.disponivel);
      // Drops the edit so that the next case does not start on a row already in edit state.
      d.Q_Item_Pedido.Cancel();
    }
  });
}

TEST_F(CreditoTest, ACustomerWithoutRegistrationLeavesTheRowClosedAndTheTestsFail) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.Q_Credito_Cliente.Active());
    // The credit row is found through the entity code in the header, and 999 matches no customer.
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsString("999");
    d.AtualizaCreditoCliente();
    EXPECT_FALSE(d.Q_Credito_Cliente.Active());
    // The credit test tries to load the closed row, still finds none and raises, so the order is
    // not let through unchecked.
    EXPECT_THROW(d.UltrapassouLimiteCredito(false, 0), std::exception);
    EXPECT_FALSE(d.UltrapassouLimitePedido(1e9));  // limits that cannot be read: no limit
  });
}

// The replicated figures: the history procedure's attempts.
struct HistoricoTest : CreditoTest {
  // Attempts beyond the end of the list answer 0.
  std::vector<int> respostas;  // per attempt: 1 done, 0 not done, -1 raises
  // Also the index into respostas, so both must be reset together.
  int chamadas = 0;
  std::unique_ptr<ScopedRoutine> rHistorico;
  void SetUp() override {
    CreditoTest::SetUp();
    // Switches the form to the replicated figures, which brings in the history procedure.
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1");
    rHistorico = std::make_unique<ScopedRoutine>(
        "ORVEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
        [this](RoutineCall& c) {
          int r = chamadas < static_cast<int>(respostas.size()) ? respostas[chamadas] : 0;
          // Counted before anything can raise, so failed attempts show in the total. It also keeps
          // the history ids apart: the first call writes 101, the second 102.
          ++chamadas;
          EXPECT_EQ(c.args.at(0).AsInteger(), 7);
          EXPECT_EQ(c.args.at(2).AsInteger(), 1);
          if (r < 0) throw db::EDatabaseError("ORA-20000: replicação indisponível", 20000);
          // Only a successful attempt leaves a history row, from which the panel takes its 3800
          // (5000 - 1200).
          if (r == 1)
            Exec("INSERT INTO ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, "
                 "DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_TOTAL, VALOR_DISPONIVEL, "
                 "OBSERVACAO_ATUALIZACAO, SITUACAO_ATUALIZACAO) VALUES (" +
                 std::to_string(100 + chamadas) + ", 7, SYSDATE, 5000, 1200, 3800, 'Atualizado agora', 1)");
          // The caller learns the outcome from this argument, not from the return value.
          c.args[1] = Value(r == 1 ? 1 : 0);
          return Value();
        },
        std::vector<int>{1});
  }
};

// At most three attempts are made. One that raises is followed by a wait of 1000 ms, even after
// the last, hence three waits for three failures; one that answers "not done" is retried at once.
TEST_F(HistoricoTest, AttemptsStopAtTheFirstSuccessAndFailuresWaitASecond) {
  struct Caso {
    std::vector<int> respostas;
    int chamadas;
    std::vector<int> esperas;
    const char* observacao;
  } casos[] = {
      {{-1, 1}, 2, {1000}, "Atualizado agora"},
      {{1}, 1, {}, "Atualizado agora"},
      {{-1, -1, -1}, 3, {1000, 1000, 1000}, "LIMITE DESATUALIZADO!!!"},
      {{0, 0, 0}, 3, {}, "LIMITE DESATUALIZADO!!!"},
  };
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chamadas);
    // A row left by an earlier case would be shown as the current figures where all attempts fail.
    Exec("DELETE FROM ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL");
    respostas = c.respostas;
    chamadas = 0;
    esperas.clear();
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {  // the show loads the row
      EXPECT_EQ(chamadas, c.chamadas);
      EXPECT_EQ(esperas, c.esperas);
      // Set even when no attempt succeeded, so a later load does not go through the attempts
      // again.
      EXPECT_TRUE(d.vExecutouAtualizacaoLimiteCredCliente);
      EXPECT_EQ(d.Q_Credito_Cliente.FieldByName("OBSERVACAO_ATUALIZACAO").AsString(), c.observacao);
      bool atualizado = std::string(c.observacao) == "Atualizado agora";
      EXPECT_EQ(d.dbObsAtualizacaoLimiteCredito->Font().Color, atualizado ? clBlack : clRed);
      // With no history row the available credit shows as 0.
      EXPECT_DOUBLE_EQ(d.Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat(), atualizado ? 3800 : 0);
      EXPECT_TRUE(d.btnAtualizaLimiteCredito->Visible());
      EXPECT_TRUE(d.dbObsAtualizacaoLimiteCredito->Visible());
      EXPECT_FALSE(database->InTransaction());  // each attempt committed what it started
      // Once per form run: a second load does not call it again.
      d.AtualizaCreditoCliente();
      EXPECT_EQ(chamadas, c.chamadas);
    });
  }
}

// The procedure's caller may commit only a transaction it started itself. If it committed the
// save's, the rollback below could no longer undo the header change.
TEST_F(HistoricoTest, InsideTheSavesTransactionNothingIsCommittedByTheProcedure) {
  respostas = {1, 1};
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(chamadas, 1);
    // A header save refused after a refresh inside its transaction.
    database->StartTransaction();
    Exec("UPDATE ORVEX_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-1' WHERE SEQUENCIAL_PEDIDO = 1");
    // Clearing the flag makes the next load run the procedure again, as if for the first time in
    // this form.
    d.vExecutouAtualizacaoLimiteCredCliente = false;
    d.AtualizaCreditoCliente();
    EXPECT_EQ(chamadas, 2);
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    // The update made before the refresh is gone, so the refresh did not commit it.
    EXPECT_EQ(Stored(1, "NVL(PEDIDO_CLIENTE, '-')"), "-");
    db::Query q("Data_Base");
    q.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL");
    q.Open();
    // Row 101 was committed when the form was shown; row 102 was written inside the save's
    // transaction and went with the rollback.
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);  // only the show's own, committed
  });
}

// The show has already run the procedure once, so a click needs two confirmations before it runs
// again.
TEST_F(HistoricoTest, TheRefreshButtonAsksAndRunsTheProcedureAgain) {
  respostas = {1, 1, 1};
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  const std::string pergunta =
      "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?";
  const std::string novamente =
      "O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados novamente?";
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(chamadas, 1);
    // Refusing the first question ends the click there, so the second is not expected.
    dialogs.Expect(pergunta, IDNO);
    UserClick(d.btnAtualizaLimiteCredito);
    EXPECT_EQ(chamadas, 1);
    dialogs.Expect(pergunta, IDYES).Expect(novamente, IDNO);
    UserClick(d.btnAtualizaLimiteCredito);  // reloads the row, without the procedure
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(d.Q_Credito_Cliente.Active());
    dialogs.Expect(pergunta, IDYES).Expect(novamente, IDYES);
    UserClick(d.btnAtualizaLimiteCredito);
    EXPECT_EQ(chamadas, 2);
    // Without a customer: the warning and no reload.
    Cab().FieldByName("CODIGO_CLIENTE").Clear();
    // The missing customer is reported straight after the first confirmation, before the question
    // about updating again.
    dialogs.Expect(pergunta, IDYES).Expect("É necessário informar o cliente para poder atualizar a Situação !!");
    UserClick(d.btnAtualizaLimiteCredito);
    EXPECT_EQ(chamadas, 2);
    for (const auto& r : dialogs.Shown()) EXPECT_TRUE(r.caption == ".:: Atenção ::." || r.caption == ".:: Advertência ::.");
  });
}

}  // namespace
}  // namespace orvex::testing_pedidos
