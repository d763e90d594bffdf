// Credit-limit change requests: the request opened from the order detail
// for the order's customer, its credit situation and document labels, an
// approved request looked at from the list, and the list's permission check
// and filter.
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "approvals/corte/u_solicita_alteracao_limite_credito.h"
#include "platform/db/embedded/routines.h"
#include "tests/approvals/corte/corte_fixture.h"

namespace orvex::testing_corte {
namespace {

using db::Value;
using db::embedded::RoutineCall;
using db::embedded::ScopedRoutine;
using Detalhe = TF_Solicita_Alteracao_Limite_Credito_Detalhe;

// Puts every test on an open order 100 of customer 7 with fixed credit figures. The routines are
// held by pointer so that they are registered only after the base has set up its database, and as
// members they go before the base does. Their lambdas ignore the arguments, so any customer asked
// about gets the same three figures.
struct CorteSolicitacao : CorteDb {
  std::unique_ptr<ScopedRoutine> limite, debito, pendentes;

  void SetUp() override {
    CorteDb::SetUp();
    // The credit figures: limit 1000, debt 100, pending orders 50.
    limite = std::make_unique<ScopedRoutine>("ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO",
                                             [](RoutineCall&) { return Value(1000); });
    debito = std::make_unique<ScopedRoutine>("ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO",
                                             [](RoutineCall&) { return Value(100); });
    pendentes = std::make_unique<ScopedRoutine>("ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES",
                                                [](RoutineCall&) { return Value(50); });
    PedidoAberto();
    // No WHERE: it changes the customers present now. A customer that a test inserts later keeps
    // its own values.
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '11222333000181', LIMITE_PEDIDO = 300");
  }
  // "Solicitar &Crédito" of order 100, with `passo` in the request.
  void Solicita(std::function<int(Detalhe&)> passo) {
    // The order has to be open for the button to work on it, so the click runs inside the edit
    // session. The expectation is registered before the click, because the modal dialog runs
    // within that click; what `passo` returns becomes its modal result.
    Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
      modals.Expect("F_Solicita_Alteracao_Limite_Credito_Detalhe",
                    [&](TForm& f) { return passo(static_cast<Detalhe&>(f)); });
      d.B_SolicitaCreditoClick(d.B_SolicitaCredito);
    });
  }
  // Adds a credit request, not an order, for customer 7. The date goes into the SQL as a plain
  // number whose fraction is the time of day, hence the formatting with a decimal dot.
  void Pedido(int id, const std::string& situacao, TDateTime data) {
    Exec("INSERT INTO ORVEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
         "VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM, VALOR_APROVADO, USUARIO_APROVACAO) VALUES (" +
         std::to_string(id) + ", 7, " + FloatToStrDot(data) + ", 'ANA', 2000, 'safra', '" + situacao +
         "', 'MA', 1500, 'BETO')");
  }
  std::string Caption(TForm& f, const std::string& nome) { return f.Find<TLabel>(nome)->Caption(); }
};

TEST_F(CorteSolicitacao, WithoutACustomerNothingOpens) {
  dialogs.Expect("É Necessário Selecionar um Cliente Para Solicitar Crédito");
  Altera(100, [&](TF_DigitacaoPedidoDetalhe& d) {
    // Empties the customer only in the open order's dataset, so the check has to look there and
    // not at the stored order.
    Cab().FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
    d.DBEdit4->SetEnabled(true);  // so that it can take the focus here
    EXPECT_THROW(d.B_SolicitaCreditoClick(d.B_SolicitaCredito), EAbort);
    EXPECT_EQ(d.ActiveControl(), d.DBEdit4);
    // The list form was not even created: the refusal comes before it.
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito, nullptr);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_FIN.LIMITE_SOLICITACAO"), 0);
}

TEST_F(CorteSolicitacao, ARequestFromTheOrderForItsCustomer) {
  // Half an hour in days (0.5 / 24). The stored DATA is compared with this moved time below, so a
  // time taken at set-up would not match.
  servidor += 0.5 / 24;
  Solicita([&](Detalhe& f) {
    db::Query& row = *f.MainTable;
    EXPECT_EQ(row.State(), db::dsInsert);
    EXPECT_EQ(row.FieldByName("ORIGEM").AsString(), "PD");
    EXPECT_EQ(row.FieldByName("SITUACAO").AsString(), "P");
    EXPECT_EQ(row.FieldByName("CODIGO_CLIENTE").AsInteger(), 7);
    // The customer cannot change.
    EXPECT_FALSE(f.DBE_Codigo->Enabled());
    // The search button is locked too, otherwise another customer could be picked without typing a
    // code.
    EXPECT_FALSE(f.btnPesquisaCliente->Enabled());
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_EQ(f.DBE_RazaoSocial->Text(), "Açougue Boi Gordo Ltda");
    EXPECT_EQ(f.DBE_CGC->Text(), "11.222.333/0001-81");
    EXPECT_EQ(f.lbCGC->Caption(), "CNPJ ");
    // 1000 + 0 - 100 - 50; no head office: only the customer's column.
    EXPECT_EQ(Caption(f, "txtSaldoC"), "850,00");
    EXPECT_EQ(Caption(f, "txtLimiteCreditoC"), "1.000,00");
    EXPECT_EQ(Caption(f, "txtToleranciaC"), "0,00");
    // Comes from the LIMITE_PEDIDO written in SetUp, not from one of the routines.
    EXPECT_EQ(Caption(f, "txtLimitePedidoC"), "300,00");
    EXPECT_EQ(f.txtDescricaoSituacao->Caption(), "Ativo");
    EXPECT_FALSE(f.Find<TLabel>("txtSaldoR")->Visible());
    EXPECT_FALSE(f.lbRede->Visible());
    EXPECT_EQ(f.txtSituacao->Caption(), "Pendente");
    EXPECT_EQ(f.txtSituacao->Font().Color, clRed);
    EXPECT_EQ(f.edtValorSolicitado->Text(), "");
    // Typed in the Brazilian form, with a dot for thousands and a comma for decimals; the table
    // must end up with the number 2500.
    f.edtValorSolicitado->SetText("2.500,00");
    row.FieldByName("MOTIVO").SetValue(Variant("pedido grande"));
    f.B_GravaClick(f.B_Grava);
    return mrOk;
  });
  // Reads back through a query of its own, so the values come from the table and not from the
  // form's dataset.
  db::Query q("Data_Base");
  q.SQL().Add("SELECT CODIGO_CLIENTE, ORIGEM, SITUACAO, USUARIO, DATA, VALOR_SOLICITADO, MOTIVO "
              "FROM ORVEX_FIN.LIMITE_SOLICITACAO");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0).AsInteger(), 7);
  EXPECT_EQ(q.Fields(1).AsString(), "PD");
  EXPECT_EQ(q.Fields(2).AsString(), "P");
  EXPECT_EQ(q.Fields(3).AsString(), "ANA");
  EXPECT_DOUBLE_EQ(q.Fields(4).AsDateTime(), servidor);
  EXPECT_DOUBLE_EQ(q.Fields(5).AsFloat(), 2500);
  EXPECT_EQ(q.Fields(6).AsString(), "pedido grande");
}

TEST_F(CorteSolicitacao, ANaturalPersonOfANetworkWithoutValueOrReason) {
  // Runs before customer 8 exists, so only customer 7 becomes a natural person. Its CGC_MATRIZ
  // equals the CGC of customer 8 inserted next, and that match is what makes the second column
  // appear.
  Exec("UPDATE ORVEX_FIN.CLIENTE SET TIPO_PESSOA = 'F', CGC = '12345678901', CGC_MATRIZ = '11222333000100'");
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, LIMITE_PEDIDO) "
       "VALUES (8, 80, 'Matriz', '11222333000100', 700)");
  Solicita([&](Detalhe& f) {
    EXPECT_EQ(f.lbCGC->Caption(), "CPF ");
    EXPECT_EQ(f.lbRazaoSocial->Caption(), "Nome ");
    EXPECT_EQ(f.DBE_CGC->Text(), "123.456.789-01");
    EXPECT_TRUE(f.Find<TLabel>("txtSaldoR")->Visible());
    // 700 is the head office's own limit per order, while the balance below repeats 850 because
    // the routines answer alike for both customers.
    EXPECT_EQ(Caption(f, "txtLimitePedidoR"), "700,00");
    EXPECT_EQ(Caption(f, "txtSaldoR"), "850,00");
    // Saving with neither value nor reason is accepted, and both are stored as NULL rather than as
    // 0 or an empty text.
    f.B_GravaClick(f.B_Grava);
    return mrOk;
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_FIN.LIMITE_SOLICITACAO WHERE VALOR_SOLICITADO IS NULL AND MOTIVO IS "
                  "NULL AND ORIGEM = 'PD'"),
            1);
  // A second request: a new list, the same detail.
  Solicita([&](Detalhe& f) {
    // The detail outlives the first request, so it must be tied again to the dataset of the list
    // now in use; a pointer kept from the first one would fail here.
    EXPECT_EQ(f.MainTable, &F_Solicita_Alteracao_Limite_Credito->MainTable);
    f.B_GravaClick(f.B_Grava);
    return mrOk;
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_FIN.LIMITE_SOLICITACAO"), 2);
  // The customer's document is shown, never stored here.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ORVEX_FIN.CLIENTE WHERE CGC = '12345678901'"), 1);
}

TEST_F(CorteSolicitacao, AnApprovedRequestIsOnlyLookedAt) {
  Pedido(1, "A", servidor);
  // AbreLista fills the list without Show, so this test needs none of the parameter and permission
  // rows that Show checks.
  TF_Solicita_Alteracao_Limite_Credito* lista = Application().CreateForm(F_Solicita_Alteracao_Limite_Credito);
  lista->AbreLista();
  ASSERT_EQ(lista->MainTable.RecordCount(), 1);
  modals.Expect("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](TForm& form) {
    auto& f = static_cast<Detalhe&>(form);
    // The dataset does go into edit state; it is the disabled controls that keep an approved
    // request from being changed.
    EXPECT_EQ(f.MainTable->State(), db::dsEdit);
    EXPECT_FALSE(f.edtValorSolicitado->Enabled());
    EXPECT_FALSE(f.DBM_Motivo->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_FALSE(f.DBE_Codigo->Enabled());
    EXPECT_EQ(f.txtSituacao->Caption(), "Aprovada");
    EXPECT_EQ(f.txtSituacao->Font().Color, clNavy);
    EXPECT_EQ(f.txtAprovadoPor->Caption(), "BETO");
    EXPECT_EQ(f.edtValorSolicitado->DisplayText(), "2.000,00");
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
  // Closing gives the controls back for the next opening.
  EXPECT_TRUE(F_Solicita_Alteracao_Limite_Credito_Detalhe->B_Grava->Enabled());
  EXPECT_TRUE(F_Solicita_Alteracao_Limite_Credito_Detalhe->DBM_Motivo->Enabled());
}

TEST_F(CorteSolicitacao, TheListChecksTheRightsAndFiltersThePeriod) {
  const char* semParametro =
      "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
      "Crédito\" estiver marcado. Por favor, verifique!";
  const char* semPermissao =
      "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros "
      "de Vendas, abas Crédito e Cobrança, Análise de Crédito.";
  // One combination of parameter and permission; a null `mensagem` means that the list must open.
  // A missing permission row gives the same message as the control being off, not the one about
  // permission.
  struct Caso {
    const char* nome;
    int ativar;
    int permissao;  // -1: no row
    const char* mensagem;
  } casos[] = {
      {"control off", 0, 1, semParametro},
      {"control on, no permission row", 1, -1, semParametro},
      {"no permission", 1, 0, semPermissao},
      {"allowed", 1, 1, nullptr},
  };
  Pedido(1, "P", hoje - 1 + 0.5);  // yesterday
  // 0.9 of a day is 21:36, so an end date compared as midnight would lose this request.
  Pedido(2, "P", hoje + 0.9);      // late today: the end date takes the whole day
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (8, 80, 'Outro')");
  Exec("INSERT INTO ORVEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, SITUACAO, ORIGEM) "
       "VALUES (3, 8, " + FloatToStrDot(hoje + 0.1) + ", 'P', 'MA')");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts without permission rows, so a right granted by an earlier case cannot carry
    // over.
    Exec("DELETE FROM ORVEX_VEN.PERMISSAO_ANALISE_CREDITO");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = " + std::to_string(c.ativar));
    if (c.permissao >= 0)
      Exec("INSERT INTO ORVEX_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
           "(1, 'ANA', " + std::to_string(c.permissao) + ")");
    if (c.mensagem) dialogs.Expect(c.mensagem);
    TF_Solicita_Alteracao_Limite_Credito* lista = Application().CreateForm(F_Solicita_Alteracao_Limite_Credito);
    lista->Show();
    EXPECT_EQ(lista->IsShown(), c.mensagem == nullptr);
    if (!c.mensagem) {
      std::vector<int> ids;
      for (lista->MainTable.First(); !lista->MainTable.Eof(); lista->MainTable.Next())
        ids.push_back(lista->MainTable.FieldByName("ID_LIMITE_SOLICITACAO").AsInteger());
      // Request 1 is from yesterday and falls outside the initial period. Request 3 (02:24) comes
      // before request 2 (21:36), and comparing the vectors checks that order as well.
      EXPECT_EQ(ids, (std::vector<int>{3, 2}));
      lista->edtCliente->SetText("7");
      // The name is looked up when the field is left; no focus moves here, so the handler is
      // called directly.
      lista->edtClienteExit(lista->edtCliente);
      EXPECT_EQ(lista->lbNomeCliente->Caption(), "Açougue Boi Gordo Ltda");
      lista->dtInicio->SetDate(hoje - 1);
      lista->B_LocalizaClick(lista->B_Localiza);
      // Customer 7 has requests 1 and 2 once yesterday is included; request 3 drops out because it
      // belongs to customer 8.
      EXPECT_EQ(lista->MainTable.RecordCount(), 2);
      dialogs.Expect("Cliente não Cadastrado no Sistema!");
      lista->edtCliente->SetText("99");
      lista->edtClienteExit(lista->edtCliente);
      // An unknown code is reset to 0 after the message, so it does not stay behind as a filter.
      EXPECT_EQ(lista->edtCliente->Value(), 0);
    }
    // Freed on each pass, so that the next case opens a form of its own.
    ui::Free(lista);
  }
}

// F9 anywhere in the list locates as "&Localiza" does: here with the start
// date just moved back a day.
TEST_F(CorteSolicitacao, F9LocatesWithTheFilterAsTyped) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
  Exec("INSERT INTO ORVEX_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
       "(1, 'ANA', 1)");
  Pedido(1, "P", hoje - 1 + 0.5);
  Pedido(2, "P", hoje + 0.5);
  TF_Solicita_Alteracao_Limite_Credito* lista = Application().CreateForm(F_Solicita_Alteracao_Limite_Credito);
  lista->Show();
  ASSERT_TRUE(lista->IsShown());
  EXPECT_EQ(lista->MainTable.RecordCount(), 1);
  lista->dtInicio->SetDate(hoje - 1);
  // The focus stays in the date field, so the key has to reach the button from there and use a
  // date that has not been left yet.
  lista->dtInicio->SetFocus();
  SendKey(lista->dtInicio, VK_F9);
  EXPECT_EQ(lista->MainTable.RecordCount(), 2);
  // A disabled button takes no key.
  lista->dtInicio->SetDate(hoje);
  // With the start back at today a new search would find one row, so a count still at 2 proves
  // that none ran.
  lista->B_Localiza->SetEnabled(false);
  SendKey(lista->dtInicio, VK_F9);
  EXPECT_EQ(lista->MainTable.RecordCount(), 2);
  // The picture goes to the folder named by the environment variable, or to the current one when
  // it is not set.
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  const std::filesystem::path pasta = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
  // The widget is shown and pending events are handled before the grab, so that the picture holds
  // a painted form.
  lista->Widget()->show();
  Application().ProcessMessages();
  EXPECT_TRUE(
      lista->Widget()->grab().toImage().save(QString::fromStdString((pasta / "solicitacao_credito.png").string())));
  ui::Free(lista);
}

}  // namespace
}  // namespace orvex::testing_corte
