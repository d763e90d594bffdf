// The order list's actions: the two load-list checks the load-list forms
// call back, cancel, move, print and the uncalled public methods.
#include "forms/login_confirmacao.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidocancelamento.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidomover.h"
#include "orders/u_digitacaopedidoparametrorelatorio.h"
#include "platform/base/exception.h"
#include "tests/orders/pedidos_fixture.h"

#include <sqlite3.h>

namespace orvex::testing_pedidos {
namespace {

using namespace pedidos;

// Base of the list's action tests. The form is made by Abre and not by SetUp, so a test can seed
// rows and parameters before the list exists; `lista` stays null until then, and the helpers that
// loop over cases test it to keep one form for all of them.
struct AcoesTest : PedidosDb {
  TF_DigitacaoPedido* lista = nullptr;
  // Makes a new form on every call and overwrites `lista`, so a test that loops guards the call
  // with `if (!lista)`.
  void Abre() {
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
  }
  // Searches through the button's own handler by order number with an empty text, so no single
  // number narrows the result. It needs Abre first, and must run again after rows change, because
  // the list shows what its last search read.
  void Pesquisa() {
    lista->ComboCampo->SetItemIndex(cpNumeroPedido);
    lista->Word_Search->SetText("");
    lista->B_LocalizaClick(lista->B_Localiza);
  }
  // The next modal form is the action's dialog `nome`, in its global.
  template <class Form>
  void Modal(const char* nome, Form*& global, std::function<int(Form&)> passo) {
    // `global` is captured by reference because the form does not exist yet when the expectation
    // is queued; it is compared only once the form is shown, proving that the action published the
    // same instance. `passo` is copied, as the handler runs after this helper has returned, and
    // its result becomes the modal result. The cast relies on `nome` naming a form of type Form.
    modals.Expect(nome, [&global, passo](TForm& f) {
      auto& d = static_cast<Form&>(f);
      EXPECT_EQ(global, &d);
      return passo(d);
    });
  }
};

// ------------------------------------------------------------ freight

TEST_F(AcoesTest, FreightModalitiesMixedInALoadList) {
  // `modalidades` holds SQL fragments, so "NULL" stores a missing modality. That counts as
  // different from "0" and is refused, while three equal values, an empty load list, or any mix
  // with `validar` at 0 pass.
  struct Caso {
    int validar;
    std::vector<const char*> modalidades;  // one order each, on load list 100
    bool esperado;
  } casos[] = {
      {1, {"0", "1"}, false}, {1, {"0", "NULL"}, false}, {1, {"0", "0", "0"}, true},
      {1, {}, true},          {0, {"0", "1"}, true},
  };
  // Runs on through all cases and so gives each order a fresh key: the first case uses 1 and 2
  // plus 3 for the other load list, the second starts at 4.
  int seq = 0;
  for (const Caso& c : casos) {
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = " + std::to_string(c.validar));
    for (const char* m : c.modalidades) {
      ++seq;
      AddPedido(seq, seq, {{"SEQUENCIAL_ROMANEIO", "100"}, {"CODIGO_MODALIDADE_FRETE", m}});
    }
    ++seq;
    // An order with modality 9 on load list 200. If the check did not keep to the load list it is
    // given, the case of three "0" would see 0 and 9 together and fail.
    AddPedido(seq, seq, {{"SEQUENCIAL_ROMANEIO", "200"}, {"CODIGO_MODALIDADE_FRETE", "9"}});
    if (!lista) Abre();
    // The form outlives the case, and a query left open would still hold the parameter row read
    // before the UPDATE above.
    lista->Q_Parametros.Close();
    // Only a refusal queues the message. The later test on Pending shows that the message really
    // appeared, not just that the method answered false.
    if (!c.esperado)
      dialogs.ExpectCall([](const DialogRequest& r) {
        EXPECT_EQ(r.text, "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de "
                          "Frete diferentes. Verifique!");
        EXPECT_EQ(r.caption, "Atenção");
        EXPECT_EQ(r.flags, MB_ICONWARNING | MB_OK);
        return IDOK;
      });
    // On failure this prints the number of orders followed by `validar`, so "21" means two orders
    // with the check switched on.
    EXPECT_EQ(lista->ValidaTipoFretePedidoRomaneio(100), c.esperado) << c.modalidades.size() << c.validar;
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
}

// ---------------------------------------------------- overdue customer

struct InadimplenteTest : AcoesTest {
  // Builds what the overdue check reads for company 1 and customer 70: the parameter that turns it
  // on, the charge species with their types, a return reason for cheques, and two users who differ
  // in PERMITE_CLIENTE_DEV_ROMANEIO. The tests show types CA and CO counting as debt and CT not.
  // The list opens last, over finished data.
  void SetUp() override {
    AcoesTest::SetUp();
    Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (70, 60, 'Cliente SA')");
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (11, 'Carteira', 'CA')");
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (12, 'Cobrança', 'CO')");
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (13, 'Cartão', 'CT')");
    Exec("INSERT INTO ORVEX_FIN.MOTIVO_DEVOLUCAO (ID_MOTIVO_DEVOLUCAO, DESCRICAO) VALUES (11, 'Sem fundos')");
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) "
         "VALUES (2, 'GERENTE', 1)");
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) "
         "VALUES (3, 'VENDEDOR', 0)");
    Abre();
  }
  // Supplies the key and the number of each title, so the first is row 1 with number 'T1' and
  // tests need not choose keys.
  int titulos = 0;
  // The defaults describe a title that counts once it is past due: species 11, company 1, not
  // settled. `baixa` goes into the statement as raw SQL, so it takes either "NULL" or a date
  // literal made by Dia.
  void Titulo(TDateTime vencimento, int especie = 11, int empresa = 1, const std::string& baixa = "NULL") {
    ++titulos;
    Exec("INSERT INTO ORVEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
         "ID_ESPECIE_COBRANCA, NUMERO_TITULO, DATA_VENCIMENTO, DATA_BAIXA, VALOR) VALUES (" +
         std::to_string(titulos) + ", " + std::to_string(empresa) + ", 70, " + std::to_string(especie) + ", 'T" +
         std::to_string(titulos) + "', " + Dia(vencimento) + ", " + baixa + ", 150)");
  }
  // Writes the cheque and one movement under the same `id`, which the caller must keep unique.
  // `tipoMovimento` 2 is the movement the check takes for a returned cheque; 1 is not, even though
  // both rows carry a return reason.
  void Cheque(int id, TDateTime vencimento, int tipoMovimento, const std::string& baixa = "NULL") {
    Exec("INSERT INTO ORVEX_FIN.CHEQUE_PRE (ID_CHEQUE_PRE, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_CHEQUE, "
         "VENCIMENTO, DATA_BAIXA, VALOR) VALUES (" + std::to_string(id) + ", 1, 70, 8800" + std::to_string(id) +
         ", " + Dia(vencimento) + ", " + baixa + ", 90)");
    Exec("INSERT INTO ORVEX_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, ID_CHEQUE_PRE, TIPO, "
         "ID_MOTIVO_DEVOLUCAO) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", " +
         std::to_string(tipoMovimento) + ", 11)");
  }
  // Queues the question with its exact text, caption and flags, and hands `resposta` back to the
  // check. `desde` is the earliest due date as dd/mm/yyyy. Call it before Valida, in the order in
  // which the dialogs will appear.
  void Pergunta(const std::string& desde, int resposta) {
    dialogs.ExpectCall([desde, resposta](const DialogRequest& r) {
      EXPECT_EQ(r.text, "O cliente \"70 - Cliente SA\" possui título vencido desde " + desde +
                            ". Confirma a inclusão deste pedido no Romaneio?");
      EXPECT_EQ(r.caption, ".:Aviso:.");
      EXPECT_EQ(r.flags, MB_ICONQUESTION | MB_YESNO);
      return resposta;
    });
  }
  // The password dialog as a user leaves it: `usuario` typed and proved
  // (or not).
  void Login(const std::string& usuario, bool conectou) {
    // Sets `conectou` directly instead of typing a password, so only the caller's use of the
    // dialog's outcome is tested. The modal result goes with it: mrOk when proved, mrCancel when
    // not.
    Modal<TF_Login_Confirmacao>("F_Login_Confirmacao", F_Login_Confirmacao,
                                [usuario, conectou](TF_Login_Confirmacao& login) {
                                  login.Usuario->SetText(usuario);
                                  login.conectou = conectou;
                                  return conectou ? mrOk : mrCancel;
                                });
  }
  // Company 1 and customer 70 match the rows that Titulo and Cheque write by default.
  bool Valida() { return lista->validaClienteInadimplenteRomaneio(1, 70); }
};

// Each debt fails just one condition, and all six are present together, so a single one counted by
// mistake would raise a question that nobody queued. The true answer must also leave the user and
// the server time behind.
TEST_F(InadimplenteTest, DebtsThatDoNotCountAnswerTrueAndStampTheConnectedUser) {
  Titulo(hoje);                                     // due today: not overdue yet
  Titulo(hoje - 30, 13);                            // card species
  Titulo(hoje - 30, 11, 2);                         // another company
  Titulo(hoje - 30, 11, 1, Dia(hoje - 2));          // settled
  Cheque(1, hoje - 20, 1);                          // a cheque that did not come back
  Cheque(2, hoje - 20, 2, Dia(hoje - 1));           // returned but settled
  EXPECT_TRUE(Valida());
  EXPECT_EQ(lista->usuarioInclusaoRomaneio, "ANA");
  EXPECT_DOUBLE_EQ(lista->dataInclusaoRomaneio, servidor);
  // Overdue, but the company does not check: no question either.
  Titulo(EncodeDate(2026, 3, 10));
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 0");
  // Emptied so that the next check proves the user is stamped again when the company's check is
  // off, and is not left over from the first call.
  lista->usuarioInclusaoRomaneio.clear();
  EXPECT_TRUE(Valida());
  EXPECT_EQ(lista->usuarioInclusaoRomaneio, "ANA");
}

// Walks through the gates in turn: the question, the proved password and the right of the user who
// was typed. Any of them can stop the inclusion, and just the last round, with all three passed,
// changes the stamp. The title due on 12 March is inserted first, yet the question names 10 March,
// the earlier one.
TEST_F(InadimplenteTest, AnOverdueDebtAsksAndTheTypedUserMustHoldTheRight) {
  Titulo(EncodeDate(2026, 3, 12), 12);
  Titulo(EncodeDate(2026, 3, 10));
  // A marker that every refusal below must leave alone; it is read back after the third one.
  lista->usuarioInclusaoRomaneio = "antes";
  Pergunta("10/03/2026", IDNO);
  EXPECT_FALSE(Valida());
  // Answering no ends the check before the password dialog is opened.
  EXPECT_TRUE(modals.Shown().empty());

  Pergunta("10/03/2026", IDYES);
  Login("VENDEDOR", true);
  // VENDEDOR proves the password but has PERMITE_CLIENTE_DEV_ROMANEIO at 0, so the refusal comes
  // after the login, as an error box.
  dialogs.ExpectCall([](const DialogRequest& r) {
    EXPECT_EQ(r.text, "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem "
                      "de Romaneio!");
    EXPECT_EQ(r.caption, ".:Aviso:.");
    EXPECT_EQ(r.flags, MB_ICONERROR | MB_OK);
    return IDOK;
  });
  EXPECT_FALSE(Valida());
  // Modal saw the global pointing at the form while it was shown; here it must be null again, so
  // no pointer to a released dialog stays behind.
  EXPECT_EQ(F_Login_Confirmacao, nullptr);

  Pergunta("10/03/2026", IDYES);
  // GERENTE holds the right, but the password was not proved. No permission message is queued
  // here: the check just answers false.
  Login("GERENTE", false);  // the password was not proved
  EXPECT_FALSE(Valida());
  EXPECT_EQ(lista->usuarioInclusaoRomaneio, "antes");

  // Dates count in days, so this moves the server clock forward one hour. The stamp compared below
  // must come from this call, not from a time read when the list opened.
  servidor += 1.0 / 24;
  Pergunta("10/03/2026", IDYES);
  Login("GERENTE", true);
  EXPECT_TRUE(Valida());
  // The stamp carries the user typed in the dialog, not the connected ANA, who is stamped when no
  // question is needed.
  EXPECT_EQ(lista->usuarioInclusaoRomaneio, "GERENTE");
  EXPECT_DOUBLE_EQ(lista->dataInclusaoRomaneio, servidor);
  EXPECT_EQ(F_Login_Confirmacao, nullptr);
}

// Titles and returned cheques share one earliest date: with a title due on 10 March and a cheque
// due on 5 March, the question names 05/03/2026.
TEST_F(InadimplenteTest, AReturnedChequeCountsAndTheEarliestDueDateIsNamed) {
  Titulo(EncodeDate(2026, 3, 10));
  Cheque(1, EncodeDate(2026, 3, 5), 2);
  Pergunta("05/03/2026", IDNO);
  EXPECT_FALSE(Valida());
  // A returned cheque alone, not yet due, still counts: it came back.
  Exec("DELETE FROM ORVEX_FIN.TITULO_RECEBER");
  // The fixture's `hoje` is 16 March 2026, so five days on gives the 21/03/2026 expected in the
  // question. With the titles deleted, the cheque is the only debt left.
  Exec("UPDATE ORVEX_FIN.CHEQUE_PRE SET VENCIMENTO = " + Dia(hoje + 5));
  Pergunta("21/03/2026", IDNO);
  EXPECT_FALSE(Valida());
}

// An exception inside the password dialog reaches the caller as EAbort, not as its original type,
// and the global is cleared on that path too.
TEST_F(InadimplenteTest, AFailingPasswordDialogAbortsSilently) {
  Titulo(EncodeDate(2026, 3, 10));
  Pergunta("10/03/2026", IDYES);
  // The handler only throws, so its return type would be deduced as void; `-> int` makes it fit
  // what the modal expectation takes.
  modals.Expect("F_Login_Confirmacao", [](TForm&) -> int { throw Exception("falha no diálogo"); });
  EXPECT_THROW(Valida(), EAbort);
  EXPECT_EQ(F_Login_Confirmacao, nullptr);
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// ------------------------------------------------------------------ cancel

struct CancelaTest : AcoesTest {
  // Reason 3 is inserted before reason 2, so the ordered combo expected further down cannot come
  // from insertion order. Reason 1 is there to prove that it is left out.
  void SetUp() override {
    AcoesTest::SetUp();
    for (const char* sql : {
             "INSERT INTO ORVEX_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (1, 'Movido')",
             "INSERT INTO ORVEX_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (3, 'Preço')",
             "INSERT INTO ORVEX_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) VALUES (2, 'Desistência')",
         })
      Exec(sql);
  }
  // The list on order `seq` of three (1000, `seq`, 1002).
  void NaLista(int seq) {
    // Opens the list once and searches on every call, because the cases delete and insert the
    // orders anew. Locate then makes `seq` the current row, which is the one the cancel button
    // acts on. A failed ASSERT here leaves only this helper, not the test that called it.
    if (!lista) Abre();
    Pesquisa();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(seq)));
  }
  void Dialogo(std::function<int(TF_DigitacaoPedidoCancelamento&)> passo) {
    Modal<TF_DigitacaoPedidoCancelamento>("F_DigitacaoPedidoCancelamento", F_DigitacaoPedidoCancelamento, std::move(passo));
  }
};

// The cases pile up obstacles to prove which comes first. "boletim" also has an active invoice and
// a router row, yet only the bulletin's message follows the confirmation. "nota ativa" has one
// cancelled and one active invoice, and the active one is enough to block. The router question
// looks only at company 1, so row 44 of company 2 is never mentioned.
TEST_F(CancelaTest, PreChecksInTheirOrder) {
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;              // what the order has
    // The whole dialogue in order. An empty remainder after the click proves that no queued box
    // was skipped.
    std::vector<std::pair<std::string, int>> caixas;  // messages, in order, with the answer
    bool abreDialogo;
  } casos[] = {
      {"não confirmado", {}, {{"Deseja cancelar o pedido selecionado ?", mrNo}}, false},
      {"boletim",
       {"INSERT INTO ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO (SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (1001, 7)",
        "UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1001",
        "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1001, 'A')",
        "INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (1, 33, 1, 1001)"},
       {{"Deseja cancelar o pedido selecionado ?", mrYes},
        {"Não é possivel Cancelar o Pedido 1001, ele esta vinculado ao Boletim de Ocorrencia 7", mrOk}},
       false},
      {"nota ativa",
       {"UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1001",
        "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1001, 'C')",
        "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (2, 1001, 'A')"},
       {{"Deseja cancelar o pedido selecionado ?", mrYes},
        {"É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", mrOk}},
       false},
      {"notas canceladas",
       {"UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1001",
        "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1001, 'C')",
        // another order's invoice does not count
        "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (2, 1002, 'A')"},
       {{"Deseja cancelar o pedido selecionado ?", mrYes}, {"Confirma o cancelamento do pedido?", mrYes}},
       true},
      {"notas canceladas, não confirmado",
       {"UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1001",
        "INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1001, 'C')"},
       {{"Deseja cancelar o pedido selecionado ?", mrYes}, {"Confirma o cancelamento do pedido?", mrNo}},
       false},
      {"roteirizador, não",
       {"INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (1, 33, 1, 1001)",
        "INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (2, 44, 2, 1001)"},  // of company 2
       {{"Deseja cancelar o pedido selecionado ?", mrYes},
        {"O pedido que está tentando cancelar está vinculado ao roteirizador 33, deseja realmente cancelar o pedido?",
         mrNo}},
       false},
      {"roteirizador, sim",
       {"INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (1, 33, 1, 1001)"},
       {{"Deseja cancelar o pedido selecionado ?", mrYes},
        {"O pedido que está tentando cancelar está vinculado ao roteirizador 33, deseja realmente cancelar o pedido?",
         mrYes}},
       true},
      {"outra empresa no roteirizador", {"INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (2, 44, 2, 1001)"},
       {{"Deseja cancelar o pedido selecionado ?", mrYes}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Every case uses the same keys again, so the rows of the one before must go first or the
    // inserts would collide.
    for (const char* t : {"ORVEX_VEN.PEDIDO", "ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO", "ORVEX_MAT.NOTA_SAIDA",
                          "ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"})
      Exec(std::string("DELETE FROM ") + t);
    // The order under test stands between two others, so a cancel that took the first or the last
    // row would hand over the wrong key.
    for (int seq : {1000, 1001, 1002}) AddPedido(seq, seq);
    for (const auto& l : c.linhas) Exec(l);
    NaLista(1001);
    for (const auto& [texto, resposta] : c.caixas) dialogs.Expect(texto, resposta);
    bool aberto = false;
    // The form is queued only where the checks let the user through. `aberto` and the modal count
    // then tell apart a dialog that never came from one that came without being due.
    if (c.abreDialogo)
      Dialogo([&](TF_DigitacaoPedidoCancelamento& d) {
        aberto = true;
        EXPECT_DOUBLE_EQ(d.pedido, 1001);
        // Leaving the dialog with mrCancel means that even the cases that get this far change
        // nothing, which is why the final check on SITUACAO holds for all of them.
        return mrCancel;
      });
    UserClick(lista->B_Cancela);
    EXPECT_EQ(aberto, c.abreDialogo);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
    EXPECT_EQ(F_DigitacaoPedidoCancelamento, nullptr);
    EXPECT_NE(Stored(1001, "SITUACAO"), "C");
  }
}

// Runs one cancellation to its end: no reason chosen, then reason 3, then what is stored and how
// the list looks afterwards.
TEST_F(CancelaTest, AReasonMustBeChosenAndReasonOneIsNeverOffered) {
  AddPedido(1000, 1000);
  // `hoje` is the 16th, so yesterday lies in the same month and the wider period brings this order
  // in as a second row. It must keep SITUACAO "A" when order 1000 is cancelled.
  AddPedido(1001, 1001, {{"DATA_EMISSAO", Dia(hoje - 1)}});
  NaLista(1000);
  lista->ComboPeriodo->SetItemIndex(4);  // this month: yesterday's order too
  lista->B_LocalizaClick(lista->B_Localiza);
  // The second search rebuilt the rows, so the order has to be made current again before the
  // button is used.
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(1000)));
  dialogs.Expect("Deseja cancelar o pedido selecionado ?", mrYes);
  Dialogo([&](TF_DigitacaoPedidoCancelamento& d) {
    EXPECT_EQ(d.Caption(), "Motivo Cancelamento Pedido");
    auto itens = d.cmbMotivo->ListItems();
    std::vector<std::string> textos;
    for (const auto& [chave, texto] : itens) textos.push_back(chave.AsString() + "=" + texto);
    // The combo opens on a blank entry with key 0, which forces a deliberate choice; reason 1
    // exists in the table but is not listed.
    EXPECT_EQ(textos, (std::vector<std::string>{"0= ", "2=Desistência", "3=Preço"}));
    EXPECT_EQ(d.cmbMotivo->KeyValue().AsInteger(), 0);
    // Confirming while the key is still 0 only warns: the form stays open and nothing is written,
    // so the same dialog can go on with a real reason.
    dialogs.Expect("É Necessário Informar o Motivo de Cancelamento!");
    UserClick(d.btnConfirmar);
    EXPECT_TRUE(d.IsShown());
    EXPECT_EQ(Stored(1000, "SITUACAO"), "A");
    d.cmbMotivo->SetKeyValue(Variant(3));
    UserClick(d.btnConfirmar);
    return mrNone;  // the confirmation closed it
  });
  // Moves the server clock by half a day. The steps queued above run inside the click below, so
  // the cancellation date must show this later time.
  servidor += 0.5;
  UserClick(lista->B_Cancela);
  EXPECT_EQ(Stored(1000, "SITUACAO"), "C");
  EXPECT_EQ(Stored(1000, "SEQUENCIAL_MOTIVO_CANCELAMENTO"), "3");
  EXPECT_EQ(Stored(1000, "USUARIO_CANCELAMENTO"), "ANA");
  EXPECT_EQ(Stored(1001, "SITUACAO"), "A");
  db::Query q("Data_Base");
  q.SQL().Add("SELECT DATA_CANCELAMENTO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1000");
  q.Open();
  EXPECT_DOUBLE_EQ(q.Fields(0).AsDateTime(), servidor);
  // The list read the order again and still stands on it.
  EXPECT_EQ(lista->MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 1000);
  // The new status comes from the row as read again, since the dialog wrote it straight to the
  // order's table and not through this list.
  EXPECT_EQ(lista->MainTable.FieldByName("SITUACAO").AsString(), "C");
}

// Card species without a checkout call: what the card step answers before
// any request (the order has a link, so a call would be made otherwise).
TEST_F(CancelaTest, CardSpeciesTheCheckoutIsNotAskedAbout) {
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API) "
       "VALUES (3, 'Cartão integrado', 'CT', 1)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API) "
       "VALUES (4, 'Cartão avulso', 'CT', 2)");
  // Order 1 names no species and takes the fixture's own, which this turns into a bank slip. Its
  // link must then not matter.
  Exec("UPDATE ORVEX_FIN.ESPECIE_COBRANCA SET TIPO = 'BO' WHERE ID_ESPECIE_COBRANCA = 1");
  AddPedido(1, 1, {{"ID_LINK", "'lnk-1'"}});                                  // bank slip
  AddPedido(2, 2, {{"ID_ESPECIE_COBRANCA", "3"}});                            // integrated, no link
  AddPedido(3, 3, {{"ID_ESPECIE_COBRANCA", "4"}, {"ID_LINK", "'lnk-3'"}});    // not integrated
  // Made without the list and without an owner, so the method can be called before the form is
  // shown. Nothing else will free it, hence the guard that follows.
  TF_DigitacaoPedidoCancelamento* d = NewForm<TF_DigitacaoPedidoCancelamento>(nullptr);
  struct Free {
    TF_DigitacaoPedidoCancelamento* d;
    // Runs however the test body is left, also when a failed ASSERT returns early.
    ~Free() { ui::Free(d); }
  } free{d};
  EXPECT_TRUE(d->CancelaPagamentoCartao("1"));
  EXPECT_TRUE(d->CancelaPagamentoCartao("2"));
  EXPECT_FALSE(d->CancelaPagamentoCartao("3"));
  db::Query logs("Data_Base");
  logs.SQL().Add("SELECT COUNT(*) FROM ORVEX_MAT.INTEGRACAO_LOG");
  logs.Open();
  // An empty integration log stands as the evidence that none of the three answers came from a
  // request.
  EXPECT_EQ(logs.Fields(0).AsInteger(), 0);

  // Confirmed, the card order that cannot be voided stays open and says why.
  d->pedido = 3;
  modals.Expect("F_DigitacaoPedidoCancelamento", [&](TForm&) {
    d->cmbMotivo->SetKeyValue(Variant(2));
    dialogs.ExpectCall([](const DialogRequest& r) {
      EXPECT_EQ(r.text, "O Pedido não foi cancelado.\rEspécie de Cobrança não configurada para Checkout Cielo, "
                        "Verifique.");
      EXPECT_EQ(r.type, MsgDlgType::Warning);
      return mrOk;
    });
    UserClick(d->btnConfirmar);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(Stored(3, "SITUACAO"), "A");
    // The same open form is pointed at order 1, which shows that a refusal does not block a later
    // confirmation. Reason 2 is still selected, and so is the reason stored for order 1.
    d->pedido = 1;
    UserClick(d->btnConfirmar);
    return mrNone;
  });
  d->ShowModal();
  EXPECT_EQ(Stored(1, "SITUACAO"), "C");
  EXPECT_EQ(Stored(1, "SEQUENCIAL_MOTIVO_CANCELAMENTO"), "2");
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// -------------------------------------------------------------------- move

struct MoverTest : AcoesTest {
  // Company 12 is permitted to the user and company 13 is not, so 13 missing from the combo proves
  // that the list of targets follows EMPRESAS_PERMITIDAS.
  void SetUp() override {
    AcoesTest::SetUp();
    Exec("INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (12, 'Frigorífico Sul')");
    Exec("INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (13, 'Frigorífico Leste')");
    Exec("INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (12)");
    Exec("INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (100, 0)");
  }
  void Lista(int seq) {
    if (!lista) Abre();
    Pesquisa();
    ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(seq)));
  }
  // Returns the first column of the first row as a number, so `sql` has to be a single count.
  int Contagem(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Order 11 moved in from company 12: its first-company row (10) was
  // cancelled by the move; the copy (20) has two items and two integration
  // rows. Company 2 has an order of the same number.
  void Movido(std::map<std::string, std::string> copia = {}) {
    AddPedido(10, 11, {{"CODIGO_EMPRESA", "12"}, {"SITUACAO", "'C'"}, {"DATA_CANCELAMENTO", Dia(hoje)},
                       {"SEQUENCIAL_MOTIVO_CANCELAMENTO", "1"}});
    // emplace leaves a key that is already there, so these are defaults which a caller can replace
    // through `copia`. SITUACAO_MOVIDO 'E' is the status order 10 must get back when the move is
    // undone.
    copia.emplace("CODIGO_EMPRESA_MOVIDO", "12");
    copia.emplace("SITUACAO_MOVIDO", "'E'");
    AddPedido(20, 11, copia);
    // Same number 11 and also cancelled, but in company 2: a statement that picked orders by
    // number alone would touch this row, its item or its integration row.
    AddPedido(30, 11, {{"CODIGO_EMPRESA", "2"}, {"SITUACAO", "'C'"}, {"DATA_CANCELAMENTO", Dia(hoje)}});
    AddItem(201, 20, 5, 10);
    AddItem(202, 20, 2, 10);
    AddItem(301, 30, 1, 10);
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (1, 20)");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (2, 20)");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (3, 30)");
    // Ends on the copy, which is the row the undo starts from.
    Lista(20);
  }
  void Dialogo(std::function<int(TF_DigitacaoPedidoMover&)> passo) {
    Modal<TF_DigitacaoPedidoMover>("F_DigitacaoPedidoMover", F_DigitacaoPedidoMover, std::move(passo));
  }
};

// Each case drops the obstacle refused just before it. The first order is on a load list,
// cancelled and open at once; the next is cancelled and open; the next only open. The copy in
// company 12 exists in every case, so its refusal must come last, when the order itself is in
// order.
TEST_F(MoverTest, RefusalsInTheirOrder) {
  struct Caso {
    std::map<std::string, std::string> colunas;
    const char* mensagem;
  } casos[] = {
      {{{"SEQUENCIAL_ROMANEIO", "100"}, {"SITUACAO", "'C'"}, {"FECHADO", "0"}},
       "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 100! Por favor "
       "verifique."},
      {{{"SITUACAO", "'C'"}, {"FECHADO", "0"}},
       "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
      {{{"FECHADO", "0"}},
       "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
      {{},
       "Atenção, este pedido foi movido da Empresa 1 para a empresa 12. Desfaça a movimentação inicial para que "
       "seja possível movê-lo para outra empresa."},
  };
  for (const Caso& c : casos) {
    Exec("DELETE FROM ORVEX_VEN.PEDIDO");
    AddPedido(11, 11, c.colunas);
    // The copy the move left in company 12.
    AddPedido(21, 11, {{"CODIGO_EMPRESA", "12"}, {"CODIGO_EMPRESA_MOVIDO", "1"}, {"SITUACAO_MOVIDO", "'A'"}});
    Lista(11);
    dialogs.ExpectCall([&](const DialogRequest& r) {
      EXPECT_EQ(r.text, c.mensagem);
      EXPECT_EQ(r.type, MsgDlgType::Warning);
      return mrOk;
    });
    UserClick(lista->B_MoverPedido);
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
  // None of the refusals got as far as opening the move form.
  EXPECT_TRUE(modals.Shown().empty());
  EXPECT_EQ(Stored(11, "SITUACAO"), "A");
}

// CODIGO_EMPRESA_MOVIDO on the current row makes the difference. Without it the form opens to
// move, with a free choice of company; with it the button reads "Desfazer &Mover" and the form
// opens to undo, its combo locked on the company of origin.
TEST_F(MoverTest, TheButtonCaptionDecidesTheMode) {
  AddPedido(11, 11);
  AddPedido(20, 12, {{"CODIGO_EMPRESA_MOVIDO", "12"}, {"SITUACAO_MOVIDO", "'A'"}});
  Lista(11);
  Dialogo([](TF_DigitacaoPedidoMover& d) {
    EXPECT_FALSE(d.vDesfazer);
    EXPECT_TRUE(d.ComboEmpresa->Enabled());
    EXPECT_EQ(d.ComboEmpresa->KeyValue().AsInteger(), 2);  // the first company offered
    return mrCancel;
  });
  UserClick(lista->B_MoverPedido);
  // Changing the current row is enough to change the caption; no new search is made.
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(20)));
  EXPECT_EQ(lista->B_MoverPedido->Caption(), "Desfazer &Mover");
  Dialogo([](TF_DigitacaoPedidoMover& d) {
    EXPECT_TRUE(d.vDesfazer);
    EXPECT_FALSE(d.ComboEmpresa->Enabled());
    EXPECT_EQ(d.ComboEmpresa->KeyValue().AsInteger(), 12);  // where it came from
    return mrCancel;
  });
  UserClick(lista->B_MoverPedido);
  EXPECT_EQ(F_DigitacaoPedidoMover, nullptr);
}

TEST_F(MoverTest, MovesTheOrderToTheCompanyChosen) {
  // Freight is set to zero so that the total shown by the form is that of the items alone.
  AddPedido(11, 11, {{"VALOR_FRETE", "0"}});
  AddItem(111, 11, 10, 20.5);
  AddItem(112, 11, 3, 10);
  AddPedido(12, 12);  // another order, left alone
  Lista(11);
  Dialogo([&](TF_DigitacaoPedidoMover& d) {
    EXPECT_EQ(d.Caption(), "Mover Pedido");
    EXPECT_EQ(d.txtEmpresa->Caption(), "1 - (01) Frigorífico Modelo");
    EXPECT_EQ(d.txtPedido->Caption(), "11");
    EXPECT_EQ(d.txtAgente->Caption(), "500 - Agente");
    EXPECT_EQ(d.txtCliente->Caption(), "600 - Boi Gordo");
    EXPECT_EQ(d.txtCategoria->Caption(), "1 - Venda");
    // 10 x 20.5 gives 205 and 3 x 10 gives 30, together 235, written with a decimal comma.
    EXPECT_EQ(d.txtTotalPedido->Caption(), "235,00");
    // Never the order's own company, never one the user may not work in.
    std::vector<std::string> empresas;
    for (const auto& [chave, texto] : d.ComboEmpresa->ListItems()) empresas.push_back(chave.AsString() + "=" + texto);
    EXPECT_EQ(empresas, (std::vector<std::string>{"2=( 02) Frigorífico Norte", "12=( 12) Frigorífico Sul"}));
    d.ComboEmpresa->SetKeyValue(Variant(12));
    // The first answer is no: the form must stay open with the company still chosen, so the second
    // click asks the same question again.
    dialogs.Expect("O Pedido 11 será cancelado na Empresa 1 e será movido para a Empresa 12. Confirma a operação?",
                   mrNo);
    UserClick(d.B_Confirmar);
    EXPECT_TRUE(d.IsShown());
    dialogs.Expect("O Pedido 11 será cancelado na Empresa 1 e será movido para a Empresa 12. Confirma a operação?",
                   mrYes);
    UserClick(d.B_Confirmar);
    return mrNone;
  });
  UserClick(lista->B_MoverPedido);
  EXPECT_EQ(Stored(11, "SITUACAO"), "C");
  EXPECT_EQ(Stored(12, "SITUACAO"), "A");
  // The copy's key is not known beforehand, so it is found by number and company, and that key
  // then counts its items.
  db::Query copia("Data_Base");
  copia.SQL().Add("SELECT SEQUENCIAL_PEDIDO, CODIGO_EMPRESA_MOVIDO, SITUACAO_MOVIDO, SITUACAO FROM ORVEX_VEN.PEDIDO "
                  "WHERE NUMERO_PEDIDO = 11 AND CODIGO_EMPRESA = 12");
  copia.Open();
  ASSERT_EQ(copia.RecordCount(), 1);
  // The copy remembers the company it left and the status held there before the move; undoing
  // relies on both to find and restore the first order.
  EXPECT_EQ(copia.Fields(1).AsInteger(), 1);
  EXPECT_EQ(copia.Fields(2).AsString(), "A");
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                     copia.Fields(0).AsString()),
            2);
  // The list searched again: the order shows cancelled.
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(11)));
  EXPECT_EQ(lista->MainTable.FieldByName("CONDICAO_PEDIDO").AsString(), "CANCELADO");
}

// With company 1 as the only permitted one, the combo is empty. The refusal comes before the
// question about the move, which is why no confirmation is queued.
TEST_F(MoverTest, WithNoOtherCompanyTheConfirmationIsRefused) {
  Exec("DELETE FROM ORVEX.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA <> 1");
  AddPedido(11, 11);
  Lista(11);
  Dialogo([&](TF_DigitacaoPedidoMover& d) {
    EXPECT_TRUE(d.ComboEmpresa->ListItems().empty());
    dialogs.Expect("Atenção! Não há outra empresa permitida para onde mover o pedido. Verifique!");
    UserClick(d.B_Confirmar);
    EXPECT_TRUE(d.IsShown());
    return mrCancel;
  });
  UserClick(lista->B_MoverPedido);
  EXPECT_EQ(Stored(11, "SITUACAO"), "A");
  // Still one order in all: no copy was left behind.
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO"), 1);
}

// Undoing removes the copy with its items and integration rows and gives order 10 its old status,
// clearing the date and the reason of the cancellation.
TEST_F(MoverTest, UndoDeletesTheCopyAndReactivatesTheFirstCompanysOrder) {
  Movido();
  Dialogo([&](TF_DigitacaoPedidoMover& d) {
    dialogs.Expect("O Pedido 11 será excluído na Empresa 1 e será reativado para a Empresa 12. Confirma a operação?",
                   mrYes);
    UserClick(d.B_Confirmar);
    return mrNone;
  });
  UserClick(lista->B_MoverPedido);
  EXPECT_EQ(Stored(20, "SITUACAO"), "<none>");
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 20"), 0);
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 20"), 0);
  EXPECT_EQ(Stored(10, "SITUACAO"), "E");
  EXPECT_EQ(Stored(10, "DATA_CANCELAMENTO"), "");
  EXPECT_EQ(Stored(10, "SEQUENCIAL_MOTIVO_CANCELAMENTO"), "");
  // Company 2's order of the same number, its items and rows stay.
  EXPECT_EQ(Stored(30, "SITUACAO"), "C");
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 30"), 1);
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 30"), 1);
  EXPECT_FALSE(database->InTransaction());
}

// The three deletions succeed before the update fails, so the test can tell a full rollback from a
// partial undo.
TEST_F(MoverTest, AnErrorInTheLastStatementRollsAllFourBack) {
  Movido();
  // The database refuses the reactivation, the fourth statement.
  const std::string tabela = conn->FileTableName("ORVEX_VEN", "PEDIDO");
  char* erro = nullptr;
  // The trigger fires on UPDATE only, so the deletions pass and the reactivation fails.
  // RAISE(ABORT) takes back just the failing statement and leaves the transaction open; bringing
  // back the deleted rows is up to the form's own rollback. Being TEMP, the trigger belongs to
  // this connection and needs no removal from the database.
  const int rc = sqlite3_exec(conn->Handle(),
                              ("CREATE TEMP TRIGGER falha_reativacao BEFORE UPDATE ON \"" + tabela +
                               "\" BEGIN SELECT RAISE(ABORT, 'falha injetada'); END")
                                  .c_str(),
                              nullptr, nullptr, &erro);
  // The text is copied before it is released, and the pointer is still null when the statement
  // succeeded.
  const std::string mensagem = erro ? erro : "";
  sqlite3_free(erro);
  ASSERT_EQ(rc, SQLITE_OK) << tabela << ": " << mensagem;
  Dialogo([&](TF_DigitacaoPedidoMover& d) {
    dialogs.Expect("O Pedido 11 será excluído na Empresa 1 e será reativado para a Empresa 12. Confirma a operação?",
                   mrYes);
    dialogs.ExpectCall([](const DialogRequest& r) {
      // The database's own message must reach the user inside the error box; its exact wording
      // around that text is left open.
      EXPECT_NE(r.text.find("falha injetada"), std::string::npos) << r.text;
      EXPECT_EQ(r.type, MsgDlgType::Error);
      return mrOk;
    });
    UserClick(d.B_Confirmar);
    EXPECT_TRUE(d.IsShown());
    return mrCancel;
  });
  UserClick(lista->B_MoverPedido);
  EXPECT_FALSE(database->InTransaction());
  // The copy, both items and both integration rows are back, and order 10 is still cancelled: the
  // state Movido built.
  EXPECT_EQ(Stored(20, "SITUACAO"), "A");
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 20"), 2);
  EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 20"), 2);
  EXPECT_EQ(Stored(10, "SITUACAO"), "C");
}

// The obstacles are met after the confirmation, inside the form, so each case expects the question
// first and the refusal second. An invoiced status and an active invoice lead to the same message.
TEST_F(MoverTest, UndoRefusesAnInvoicedCopyOrOneOnALoadList) {
  struct Caso {
    std::string sql;
    std::string mensagem;
  } casos[] = {
      {"UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 20",
       "Atenção! O pedido 11 já foi faturado na Empresa 1. Para que seja possível desfazer a transferência de "
       "empresa, cancele a(s) nota(s) do pedido."},
      {"INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 20, 'A')",
       "Atenção! O pedido 11 já foi faturado na Empresa 1. Para que seja possível desfazer a transferência de "
       "empresa, cancele a(s) nota(s) do pedido."},
      {"UPDATE ORVEX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 100 WHERE SEQUENCIAL_PEDIDO = 20",
       "Atenção! O pedido 11 está adicionado ao Romaneio 100. Para que seja possível desfazer a transferência de "
       "empresa, remova o pedido da carga."},
  };
  // Built once for all cases; each case undoes its own change at the end of the loop instead of
  // seeding everything again.
  Movido();
  // A cancelled invoice does not stand in the way.
  Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (9, 20, 'C')");
  for (const Caso& c : casos) {
    Exec(c.sql);
    Lista(20);
    // Opened as the list opens it (the list refuses a load-list order before).
    auto* d = NewForm<TF_DigitacaoPedidoMover>(lista);
    // Set before the form is shown, as the list does for a moved order, so that it opens in undo
    // mode.
    d->vDesfazer = true;
    modals.Expect("F_DigitacaoPedidoMover", [&](TForm&) {
      dialogs.Expect("O Pedido 11 será excluído na Empresa 1 e será reativado para a Empresa 12. Confirma a "
                     "operação?",
                     mrYes);
      dialogs.Expect(c.mensagem);
      UserClick(d->B_Confirmar);
      EXPECT_TRUE(d->IsShown());
      return mrCancel;
    });
    d->ShowModal();
    ui::Free(d);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 20"), 2);
    EXPECT_EQ(Stored(10, "SITUACAO"), "C");
    // Puts the copy back for the next case. The DELETE takes invoice 1 only, so the cancelled
    // invoice 9 stays present throughout.
    Exec("UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'A', SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 20");
    Exec("DELETE FROM ORVEX_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1");
  }
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// ------------------------------------------------------------------- print

struct ImprimeTest : AcoesTest {
  // What the print form was given when it was shown.
  std::vector<int> chaves;
  // The query text of the print form, copied while the form is alive because it is released before
  // the test can look at it.
  std::string sql;
  // Keys 1 to 3 carry the numbers 101 to 103, so a mix-up of key and number shows at once.
  // CLAUSULA_IN is shared and split by CHAVE: printing must replace the rows of key 2 and leave
  // those of key 0.
  void SetUp() override {
    AcoesTest::SetUp();
    for (int seq : {1, 2, 3}) AddPedido(seq, 100 + seq);
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 99)");  // an earlier selection
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 3)");   // the host's, kept
    Abre();
    Pesquisa();
  }
  void EsperaImpressao() {
    // Reads the selection and the query at the moment the form is shown, when the list must
    // already have written both.
    modals.Expect("F_DigitacaoPedidoParametroRelatorio", [this](TForm& f) {
      EXPECT_EQ(&f, F_DigitacaoPedidoParametroRelatorio);
      db::Query q("Data_Base");
      q.SQL().Add("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO");
      q.Open();
      for (; !q.Eof(); q.Next()) chaves.push_back(q.Fields(0).AsInteger());
      sql = F_DigitacaoPedidoParametroRelatorio->Q_Pedidos.SQL().Text();
      return mrCancel;
    });
  }
  // Counts how often `parte` occurs, moving on one character after each hit, so overlapping hits
  // would count too.
  static int Ocorrencias(const std::string& texto, const std::string& parte) {
    int n = 0;
    for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
    return n;
  }
};

// Ticks win over the focused row: 103 and 101 are ticked while the focus is on 102, and the
// selection holds keys 1 and 3. The old row 99 is gone, so key 2 is emptied before it is filled.
TEST_F(ImprimeTest, TheTickedOrdersGoToKeyTwoAndRestrictThePrintForm) {
  auto* v = lista->view_Pedido;
  TcxGridColumn* imprime = v->ColumnByName("view_PedidoSELECIONA");
  ASSERT_EQ(v->RecordCount(), 3);
  v->SetEditValue(0, imprime, Variant("1"));  // order 103
  v->SetEditValue(2, imprime, Variant("1"));  // order 101
  v->SetFocusedRowIndex(1);
  EsperaImpressao();
  UserClick(lista->B_Print);
  EXPECT_EQ(chaves, (std::vector<int>{1, 3}));
  // The restriction has to appear twice in the form's query, and no filter marker may be left
  // over.
  EXPECT_EQ(Ocorrencias(sql, " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                             "PEDIDO.SEQUENCIAL_PEDIDO) "),
            2);
  EXPECT_EQ(sql.find("/*FILTRO*/"), std::string::npos);
  EXPECT_EQ(F_DigitacaoPedidoParametroRelatorio, nullptr);  // released
  // Lets pending messages run before the host's row is counted, so anything still queued after
  // printing has taken effect.
  Application().ProcessMessages();
  db::Query host("Data_Base");
  host.SQL().Add("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 0");
  host.Open();
  EXPECT_EQ(host.Fields(0).AsInteger(), 1);
}

// With nothing ticked, the focused row supplies the selection. Row 1 is order 102, whose key is 2,
// and printing leaves the list on it.
TEST_F(ImprimeTest, WithNoTickTheCurrentOrderAlone) {
  lista->view_Pedido->SetFocusedRowIndex(1);  // order 102
  EsperaImpressao();
  UserClick(lista->B_Print);
  EXPECT_EQ(chaves, (std::vector<int>{2}));
  EXPECT_EQ(lista->MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 2);
}

// -------------------------------------------------- the uncalled methods

TEST_F(AcoesTest, DeletionsAndTheAuditLog) {
  AddPedido(5, 5);
  AddPedido(6, 6);
  AddItem(51, 5, 1, 1);
  AddItem(61, 6, 1, 1);
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (1, 5)");
  Exec("INSERT INTO ORVEX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO) VALUES (2, 6)");
  Exec("INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (7, 70, 1, 5)");
  Exec("INSERT INTO ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO VALUES (8, 70, 2, 6)");
  Abre();
  auto conta = [&](const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  };
  lista->excluiPedidoRoteirizador(2, 7);  // row 7 is of company 1
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 2);
  lista->excluiPedidoRoteirizador(1, 7);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 1);
  lista->excluiPedido(2, 5);  // order 5 is not of company 2: its row stays
  EXPECT_EQ(Stored(5, "NUMERO_PEDIDO"), "5");
  lista->excluiPedido(1, 5);
  EXPECT_EQ(Stored(5, "NUMERO_PEDIDO"), "<none>");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO"), 1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO_INTEGRACAO"), 1);
  EXPECT_EQ(Stored(6, "NUMERO_PEDIDO"), "6");

  std::string log = "pedido 6 alterado";
  lista->Registra_Log_Orvex(log, "ALTERA", "F_DigitacaoPedido");
  // The log text is passed by reference and emptied once it has been written, so the same string
  // can gather the next entry.
  EXPECT_EQ(log, "");
  db::Query q("Data_Base");
  q.SQL().Add("SELECT USUARIO, FORM, ACTION, OBSERVACAO, DATA FROM ORVEX.LOG_ORVEX");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  // Joined with bars so that one comparison covers all four columns and a swap between them shows.
  EXPECT_EQ(q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString() + "|" +
                q.Fields(3).AsString(),
            "ANA|F_DigitacaoPedido|ALTERA|pedido 6 alterado");
  EXPECT_DOUBLE_EQ(q.Fields(4).AsDateTime(), servidor);
  // With ATIVA_LOG_AUDITORIA at 1 the next call writes no row and hands the text back unchanged,
  // so the count stays at 1.
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET ATIVA_LOG_AUDITORIA = 1");
  log = "outro";
  lista->Registra_Log_Orvex(log, "ALTERA", "F_DigitacaoPedido");
  EXPECT_EQ(log, "outro");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM ORVEX.LOG_ORVEX"), 1);
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// Puts a plain form in place of the stock consult through the registration hook. The factory
// captures nothing, so the owner it received and the fact that it ran are passed out through
// statics.
TEST_F(AcoesTest, TheStockConsultIsOwnedByTheListAndFreedAfterwards) {
  static TComponent* dono = nullptr;
  static bool criado = false;
  RegistraConsultaSaldo([](TComponent* owner) -> TForm* {
    dono = owner;
    criado = true;
    auto* f = NewForm<TForm>(owner);
    // The name is what both the modal expectation and FindComponent look up, so it has to be set
    // here.
    f->SetName("F_DigitacaoPedidoConsultaSaldo");
    return f;
  });
  struct Desfaz {
    // Takes the factory out again however the test ends, so that no other test meets it.
    ~Desfaz() { RegistraConsultaSaldo(nullptr); }
  } desfaz;
  AddPedido(1, 1);
  Abre();
  Pesquisa();
  // The consult fails while it is shown, which tests the release on the harder path; the exception
  // ends up in `errors` as a single entry instead of reaching the click.
  modals.Expect("F_DigitacaoPedidoConsultaSaldo", [](TForm&) -> int { throw Exception("falha na consulta"); });
  UserClick(lista->Estoque1);
  EXPECT_TRUE(criado);
  EXPECT_EQ(dono, lista);
  EXPECT_EQ(lista->FindComponent("F_DigitacaoPedidoConsultaSaldo"), nullptr);  // freed, also after the failure
  ASSERT_EQ(errors.size(), 1u);
  errors.clear();
}

}  // namespace
}  // namespace orvex::testing_pedidos

namespace orvex::testing_pedidos {
namespace {

// Opens the same order twice from one list, first normally and then for viewing only, and compares
// which commands are enabled.
TEST_F(AcoesTest, AViewOnlyListOpensTheDetailWithoutItsEditingCommands) {
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)");
  AddPedido(1, 100);
  Abre();
  Pesquisa();
  auto comandos = [](TF_DigitacaoPedidoDetalhe& d) {
    // The order of the answers is leave, new, save, add, delete. Viewing only must keep the first,
    // or the user could not get out by the button.
    std::vector<bool> r{d.B_Sair->Enabled()};
    for (TMenuItem* m : {d.Novo1, d.Grava1, d.Adiciona1, d.Exclui1}) r.push_back(m->Enabled());
    return r;
  };
  for (bool somenteVisualizacao : {false, true}) {
    lista->visualizaPedido(somenteVisualizacao);
    // Filled while the detail form is shown. If the form never opened it would stay empty and
    // match neither list.
    std::vector<bool> vistos;
    modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
      vistos = comandos(static_cast<TF_DigitacaoPedidoDetalhe&>(f));
      return mrCancel;
    });
    lista->B_AlteraClick(lista->B_Altera);
    EXPECT_EQ(vistos, somenteVisualizacao ? (std::vector<bool>{true, false, false, false, false})
                                          : (std::vector<bool>{true, true, true, true, true}));
  }
  // The mode is set apart from the opening and outlasts it, so it is put back to normal here.
  lista->visualizaPedido(false);
}

}  // namespace
}  // namespace orvex::testing_pedidos
