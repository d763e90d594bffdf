// Sending a load list to shipping: the reverse renumbering, the list marked
// sent with its observations, the transaction, the parameter refusal and
// the form's state afterwards (the company consults no registry here).
#include "tests/approvals/romaneio/romaneio_fixture.h"
#include "tests/approvals/sefaz_fixture.h"
#include "tests/support/kit.h"

namespace orvex::testing_romaneio {
namespace {

// The final update of a send fails when asked to.
class FormFalhando : public TF_AdicionaPedidoRomaneio {
public:
  using TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio;
  bool falha = false;
  void MarcaRomaneioExpedido(double romaneio, const std::string& observacoes) override {
    if (falha) throw db::EDatabaseError("ORA-00054: resource busy", 54);
    TF_AdicionaPedidoRomaneio::MarcaRomaneioExpedido(romaneio, observacoes);
  }
};

struct EnvioTest : RomaneioDb {
  FormFalhando* falhando = nullptr;
  int r = 0;
  void SetUp() override {
    RomaneioDb::SetUp();
    for (int i = 1; i <= 3; ++i) Pedido(10 + i);
    AbreLista();
    falhando = NewForm<FormFalhando>(&Application());
    F_AdicionaPedidoRomaneio = form = falhando;
    form->vFiltro_digitacao_pedido = "R";
    form->Show();
    form->b_Adiciona_TodosClick(form->b_Adiciona_Todos);
    r = static_cast<int>(StrToFloat(form->sequencial_romaneio));
  }
  void OrdemEntrega(int valor) {
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = " + std::to_string(valor));
  }
  std::string Lista(const std::string& coluna) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + coluna + " FROM ORVEX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(r));
    q.Open();
    return q.Fields(0).AsString();
  }
  using Posicao = std::vector<std::pair<int, int>>;
};

TEST_F(EnvioTest, TheLastLoadedIsDeliveredFirstWhenTheCompanySaysSo) {
  ASSERT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {13, 3}}));
  OrdemEntrega(1);
  form->Edit1->SetText("Doca 3, refrigerado");
  form->b_EnviarClick(form->b_enviar);
  EXPECT_EQ(Posicoes(r), (Posicao{{13, 1}, {12, 2}, {11, 3}}));
  EXPECT_EQ(Lista("EXPEDIDO"), "1");
  EXPECT_EQ(Lista("OBSERVACOES"), "Doca 3, refrigerado");
  EXPECT_FALSE(conn->InTransaction());
  // Ready for a new list; the sent one is no longer the user's unsent list.
  EXPECT_FALSE(form->Q_Pedido_Romaneio.Active());
  EXPECT_EQ(form->GroupBox2->Caption(), "Romaneio");
  EXPECT_TRUE(form->B_Sair->Enabled());
  EXPECT_FALSE(form->b_enviar->Enabled());
  EXPECT_FALSE(form->b_Romaneio->Visible());
  EXPECT_EQ(form->Edit1->Text(), "");
}

TEST_F(EnvioTest, WithoutReverseDeliveryThePositionsStayAndEmptyObservationsAreWritten) {
  OrdemEntrega(0);
  form->b_EnviarClick(form->b_enviar);
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {13, 3}}));
  EXPECT_EQ(Lista("EXPEDIDO"), "1");
  EXPECT_EQ(Lista("NVL(OBSERVACOES, '<nulo>')"), "<nulo>");
}

TEST_F(EnvioTest, AFailedFinalUpdateUndoesTheRenumberingAndLeavesTheListOpen) {
  OrdemEntrega(1);
  falhando->falha = true;
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), db::EDatabaseError);
  EXPECT_EQ(Posicoes(r), (Posicao{{11, 1}, {12, 2}, {13, 3}}));
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_TRUE(form->Q_Pedido_Romaneio.Active());
  EXPECT_TRUE(form->b_enviar->Enabled());
}

TEST_F(EnvioTest, ASendJoinsAndEndsATransactionAlreadyOpen) {
  OrdemEntrega(0);
  database->StartTransaction();
  Exec("UPDATE ORVEX_VEN.PEDIDO SET OBSERVACAO = 'do host' WHERE SEQUENCIAL_PEDIDO = 11");
  form->b_EnviarClick(form->b_enviar);
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(Stored(11, "OBSERVACAO"), "do host");
  EXPECT_EQ(Lista("EXPEDIDO"), "1");
}

TEST_F(EnvioTest, NoParametersForTheOrderListsCompanyRefuses) {
  // The list's orders are of company 1, which has parameters; the order list
  // now stands on company 2, which has none.
  Exec("DELETE FROM ORVEX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2");
  lista->ComboEmpresa->SetKeyValue(Variant(2));
  dialogs.Expect("É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ");
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), EAbort);
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
  EXPECT_FALSE(conn->InTransaction());
}

TEST_F(EnvioTest, ClosingAndAnsweringYesSends) {
  OrdemEntrega(0);
  dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", mrYes);
  TCloseAction acao = caHide;
  form->FormClose(form, acao);
  EXPECT_EQ(Lista("EXPEDIDO"), "1");
  EXPECT_FALSE(form->Q_Pedido_Romaneio.Active());
}


// Waits for the order list's real freight check (list actions): disabled
// until it lands, then run with --gtest_also_run_disabled_tests.
TEST_F(EnvioTest, MixedFreightIsRefusedBeforeAnyLookupWithTheListsFreightCheck) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = 1, CONSULTAR_SEFAZ_ROMANEIO = 1");
  lista->Q_Parametros.Close();
  lista->Q_Parametros.Open();
  Exec("UPDATE ORVEX_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 1 WHERE SEQUENCIAL_PEDIDO = 11");
  Exec("UPDATE ORVEX_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 2 WHERE SEQUENCIAL_PEDIDO = 12");
  // No shipping check is shown: no modal step is scripted.
  dialogs.Expect("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete "
                 "diferentes. Verifique!");
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), EAbort);
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
}

// The company consults the registry for load lists: customer 7 is looked up
// in the registry cache, or, without a cached answer, at a server that
// refuses every connection.
struct EnvioSefazTest : EnvioTest {
  orvex::testing::RefusedPort porta;
  void SetUp() override {
    EnvioTest::SetUp();
    OrdemEntrega(0);
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET CONSULTAR_SEFAZ_ROMANEIO = 1");
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '11222333000181' WHERE CODIGO_CLIENTE = 7");
    Exec("UPDATE ORVEX_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'F'");
    Exec("INSERT INTO ORVEX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, MENSAGEIRO) VALUES (1, "
         "'127.0.0.1', " + std::to_string(porta.Port()) + ", 'M')");
  }
  void Situacao(const std::string& cSit) {
    db::Query q("Data_Base");
    q.SQL().Add("INSERT INTO ORVEX.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('11222333000181', 'MT', :XML)");
    q.ParamByName("XML").SetAsString(testing_sefaz::Resposta("111", testing_sefaz::Bloco("1", cSit, "Boi Gordo")));
    q.ExecSQL();
  }
  void Verifica() {
    modals.Expect("F_ExpedicaoNovoConsultaClienteSefaz", [](TForm&) { return mrCancel; });
  }
  static constexpr const char* kPergunta =
      "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?";
};

TEST_F(EnvioSefazTest, AnActiveCustomerSends) {
  Situacao("1");
  Verifica();
  form->b_EnviarClick(form->b_enviar);
  EXPECT_EQ(Lista("EXPEDIDO"), "1");
}

TEST_F(EnvioSefazTest, ABlockedCustomerRefusesTheSend) {
  Situacao("0");
  Verifica();
  // The check names the customer of each of the list's three orders.
  dialogs.Expect("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + std::to_string(r) +
                 ") possui Cliente(s) Bloqueado(s). \r7\r7\r7");
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), EAbort);
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
  EXPECT_TRUE(form->Q_Pedido_Romaneio.Active());
}

TEST_F(EnvioSefazTest, CustomersNotConsultedNeedTheRightAndThePassword) {
  // No.
  Verifica();
  dialogs.Expect(kPergunta, mrNo);
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), EAbort);
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
  // Yes, without the right.
  Verifica();
  dialogs.Expect(kPergunta, mrYes);
  dialogs.Expect("Usuário sem permissão para Liberar Romaneio");
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), EAbort);
  // Yes with the right, the password dialog cancelled.
  Direito("LIBERA_PEDIDO_SEM_SINTEGRA", 1);
  Verifica();
  dialogs.Expect(kPergunta, mrYes);
  modals.Expect("F_ExpedicaoLogin", [](TForm&) { return mrCancel; });
  EXPECT_THROW(form->b_EnviarClick(form->b_enviar), EAbort);
  EXPECT_EQ(Lista("EXPEDIDO"), "0");
  EXPECT_TRUE(form->b_enviar->Enabled());
}

}  // namespace
}  // namespace orvex::testing_romaneio
