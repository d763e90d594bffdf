// The order header's own rules: the defaults of a new header, every refusal
// of its save in order, what the save completes and writes, the customer's
// registration state at the tax authority against a stand-in NF-e manager
// server, the enabling of an order the consult could not answer for,
// reserved invoice numbers and the return invoice.
#include "approvals/cep/u_cep.h"
#include "approvals/sefaz/u_sefaz.h"
#include "forms/login_confirmacao.h"
#include "forms/pesquisaglobal.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_motivosintegra.h"
#include "platform/base/exception.h"
#include "platform/db/embedded/routines.h"
#include "tests/approvals/sefaz_fixture.h"
#include "tests/orders/pedidos_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/kit.h"

namespace orvex::testing_pedidos {
namespace {

using orvex::testing::HttpServer;
using orvex::testing::ServerRequest;
using orvex::testing::ServerResponse;
using orvex::testing_sefaz::Bloco;
using orvex::testing_sefaz::Resposta;

// Works on one order header through the list form's own table. The hidden detail form det points
// at that same table, so a value set with Set is seen by both forms, and Posta runs the validation
// that a save from the screen would meet. Derived fixtures add the tax authority, the enabling of
// orders, reserved numbers and credit.
struct CabecalhoDb : PedidosDb {
  TF_DigitacaoPedido* lista = nullptr;
  TF_DigitacaoPedidoDetalhe* det = nullptr;

  void SetUp() override {
    PedidosDb::SetUp();
    // With filter 0 the category is checked against the agent's list, as the refusal for a deleted
    // agent row shows. Tests on the customer's list set 1, 2 or 3 themselves.
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 0");
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->Show();
    Pesquisa(0);
    // The detail form as the list's new and alter actions make it, not shown:
    // the checks read and set its members.
    det = new TF_DigitacaoPedidoDetalhe(lista);
    // The form is made with plain new, so the global variable, AfterConstruction and the link to
    // the list's table are set by hand. Without the link the form would not work on the record
    // that Cab() gives.
    F_DigitacaoPedidoDetalhe = det;
    det->AfterConstruction();
    det->MainTable = &lista->MainTable;
  }
  // Fills the list's search controls with "order number equals" and runs its search click, so the
  // record comes from the form's own query. SetUp searches for 0, a number that no order added
  // here has, which leaves the table open for Insert.
  void Pesquisa(int numero) {
    lista->ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(pedidos::opIgual);
    lista->Word_Search->SetText(std::to_string(numero));
    lista->B_LocalizaClick(lista->B_Localiza);
  }
  db::Query& Cab() { return lista->MainTable; }
  void Set(const char* campo, const Variant& v) { Cab().FieldByName(campo).SetValue(v); }
  // A new header of company 1 that passes every check: customer 7 (entity
  // 600), agent 5 (entity 500), category 1, table T1, condition 28, species 1.
  void Novo() {
    // Insert fills in the defaults first, among them key, number, company and user, and the values
    // below are laid over them. Nothing is stored before Posta, so a test can still spoil a single
    // value.
    Cab().Insert();
    Set("CODIGO_CLIENTE", Variant(7));
    // The customer carries three keys: code 7, entity code 600 and entity id 60. The refusal cases
    // reach the entity by id 60 in their SQL and by its code in the header, so the three must stay
    // in step with the sample rows.
    Set("CODIGO_ENTIDADE_CLIENTE", Variant("600"));
    Set("ID_ENTIDADE_CLIENTE", Variant(60));
    Set("CODIGO_REPRESENTANTE", Variant(5));
    Set("CODIGO_ENTIDADE_REPRESENTANTE", Variant("500"));
    Set("SEQUENCIAL_CATEGORIA_PEDIDO", Variant(1));
    Set("NUMERO_TABELA", Variant("T1"));
    Set("CODIGO_CONDICAO_PAGAMENTO", Variant("28"));
    Set("ID_ESPECIE_COBRANCA", Variant(1));
  }
  // Posts the header; false when the validation abandoned the post.
  bool Posta() {
    // EAbort is the silent exception with which the validation stops a post. Other exceptions pass
    // through and fail the test. After false the record is still in insert or edit, so the caller
    // can correct and post it again, or must Cancel it before going on.
    try {
      Cab().Post();
      return true;
    } catch (const EAbort&) {
      return false;
    }
  }
  // Wraps the statement as a subquery, so a plain SELECT gives its number of rows: "SELECT 1 FROM
  // T" on a table of three rows gives 3.
  int Count(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT COUNT(*) FROM (" + sql + ")");
    q.Open();
    return q.Fields(0).AsInteger();
  }
  std::string Text(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    // No row and a null value both read as "<null>", so a caller that must tell them apart needs
    // Count as well. Just the first column of the first row is read.
    return q.IsEmpty() || q.Fields(0).IsNull() ? std::string("<null>") : q.Fields(0).AsString();
  }
  // Reads the current record of the form's table, not the database, so it shows what the save
  // filled in or cleared in the record. Numbers come as text, with a decimal comma.
  std::string Campo(const char* campo) {
    db::Field& f = Cab().FieldByName(campo);
    return f.IsNull() ? std::string("<null>") : f.AsString();
  }
};

// ------------------------------------------------------------ refusals

// The dialog a refusal shows: a message box (caption) or a message dialog
// (kind), with OK.
struct Dialogo {
  std::string texto;
  DialogKind tipo;
  // Compared only when tipo is MessageDlg. For a message box it keeps this default and the caption
  // is compared instead.
  MsgDlgType kind = MsgDlgType::Information;
  std::string caption;
};
Dialogo Msg(MsgDlgType kind, std::string texto) { return {std::move(texto), DialogKind::MessageDlg, kind, ""}; }
// The caption comes first here, although Dialogo stores it last.
Dialogo Box(std::string caption, std::string texto) {
  return {std::move(texto), DialogKind::MessageBox, MsgDlgType::Information, std::move(caption)};
}

// One refusal of the save. prepara changes the database before the header exists, altera changes
// the header while it is being inserted, and the post that follows must show this one dialog.
struct Recusa {
  const char* nome;
  std::function<void(CabecalhoDb&)> prepara;  // before the header is made
  std::function<void(CabecalhoDb&)> altera;   // on the new header
  Dialogo dialogo;
  const char* foco;  // the detail control that takes the focus, "" none
};

// A case must break its own rule and pass the checks that run before it, or another dialog appears
// and the test fails. The list is built once, on the first call, so the size used to register the
// tests and the cases read while they run belong to the same list.
const std::vector<Recusa>& Recusas() {
  using T = CabecalhoDb;
  auto nada = [](T&) {};
  // Makes a prepara step that runs the statements in order. The vector is captured by value
  // because the returned function lives on in the static list after this call has ended.
  auto sql = [](std::vector<std::string> s) {
    return [s](T& t) {
      for (const auto& x : s) t.Exec(x);
    };
  };
  // Mode "E" brings the sales team into the checks. An empty code leaves the field null and is
  // refused as missing; "8" is refused as not the user's; "7" passes that check and fails on the
  // agent.
  auto equipe = [](const char* codigo) {
    return [codigo](T& t) {
      t.lista->vFiltro_digitacao_pedido = "E";
      if (*codigo) t.Set("CODIGO_EQUIPE_VENDA", Variant(codigo));
    };
  };
  // Some rows need more than one change because of how a rule reads its data. The blocked price
  // table has a release dated yesterday and a block dated today, and the refusal shows that the
  // later one counts. A SUFRAMA validity of 15/03/2026 18:00 has run out on the 16th, and a
  // missing date is refused too, with an empty place in the message.
  static const std::vector<Recusa> r = {
      {"inactive category", sql({"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET ATIVA = 0"}), nada,
       Box("Atenção", "Atenção! Esta categoria está desativada!"), "DBEdit3"},
      {"entity without CEP", sql({"UPDATE ORVEX_VEN.ENTIDADE SET CEP = NULL WHERE ID_ENTIDADE = 60"}), nada,
       Msg(MsgDlgType::Warning, "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"), ""},
      {"entity CEP without city", sql({"UPDATE ORVEX_VEN.ENTIDADE SET CEP = '78999-000' WHERE ID_ENTIDADE = 60"}), nada,
       Msg(MsgDlgType::Warning,
           "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 78999-000"),
       ""},
      {"city without IBGE code", sql({"UPDATE ORVEX_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL"}), nada,
       Msg(MsgDlgType::Warning,
           "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 10 - Cuiabá"),
       ""},
      {"customer without CEP", sql({"UPDATE ORVEX_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 7"}), nada,
       Msg(MsgDlgType::Warning, "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"),
       ""},
      {"customer CEP without city", sql({"UPDATE ORVEX_FIN.CLIENTE SET CEP = '01000-000' WHERE CODIGO_CLIENTE = 7"}),
       nada,
       Msg(MsgDlgType::Warning, "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 01000-000"),
       ""},
      {"no sales region", sql({"UPDATE ORVEX_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL"}), nada,
       Msg(MsgDlgType::Information,
           " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
           "região \r na tela de seleção de pedidos."),
       ""},
      {"reserved number without series", nada,
       [](T& t) {
         // The series is demanded while this panel is visible. With the panel hidden a number
         // without a series passes, as the tests on reserved numbers show. SERIE_RESERVADO_NOTA is
         // left null, which is the fault this case needs.
         t.det->pnlNumeroReservado->SetVisible(true);
         t.Set("NUMERO_RESERVADO_NOTA", Variant(15));
       },
       Msg(MsgDlgType::Warning,
           "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!"),
       ""},
      {"region unknown", nada, [](T& t) { t.Set("SEQUENCIAL_REGIAO_VENDA", Variant(99)); },
       Msg(MsgDlgType::Error, "Região de Venda não permitida para o usuário! "), ""},
      {"team mode without team", nada, equipe(""),
       Msg(MsgDlgType::Information, "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique."), ""},
      {"team not the user's", nada, equipe("8"),
       Msg(MsgDlgType::Information,
           "O usuário \"ANA\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe "
           "de venda não existe.\r\rInforme uma Equipe de Venda válida!"),
       "dbEquipeVenda"},
      {"agent not in the team", nada, equipe("7"),
       Msg(MsgDlgType::Warning, "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"),
       "DBEdit1"},
      {"blocked customer",
       sql({"INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
            "VALUES (1, 7, SYSDATE, 'B')"}),
       nada, Msg(MsgDlgType::Error, "Não é possível realizar esta operação com um Cliente Bloqueado!"), ""},
      {"remittance customer inactive at SEFAZ",
       sql({"INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, "
            "TIPO_MOTIVO) VALUES (1, 8, SYSDATE, 'B', 7)"}),
       [](T& t) { t.Set("CODIGO_CLIENTE_REMESSA", Variant(8)); },
       Msg(MsgDlgType::Error,
           "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!"),
       ""},
      {"customer of another agent", sql({"DELETE FROM ORVEX_FIN.CLIENTE_REPRESENTANTE"}), nada,
       Msg(MsgDlgType::Error, "Esse Cliente não é deste Representante!"), ""},
      {"blocked price table",
       sql({"INSERT INTO ORVEX_VEN.OCORRENCIA_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) "
            "VALUES (1, SYSDATE - 1, 'L')",
            "INSERT INTO ORVEX_VEN.OCORRENCIA_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DATA, SITUACAO) "
            "VALUES (1, SYSDATE, 'B')"}),
       nada, Msg(MsgDlgType::Error, "Não é possível realizar esta operação com uma Tabela Bloqueada!"), ""},
      {"price table of neither agent nor customer", sql({"DELETE FROM ORVEX_VEN.TABELA_PRECO_REPRESENTANTE"}), nada,
       Msg(MsgDlgType::Warning, "Essa Tabela de Preço não pertence a este Representante!"), ""},
      {"condition without instalments", sql({"DELETE FROM ORVEX_VEN.PARCELA_CONDICAO"}), nada,
       Msg(MsgDlgType::Error, "Esta Condição de Pagamento não é autorizada para este Cliente!"), ""},
      {"unknown condition code", nada, [](T& t) { t.Set("CODIGO_CONDICAO_PAGAMENTO", Variant("99")); },
       Msg(MsgDlgType::Error, "Esta Condição de Pagamento não é autorizada para este Cliente!"), ""},
      {"condition not in a per-condition table", sql({"UPDATE ORVEX_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA'"}), nada,
       Msg(MsgDlgType::Warning, "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"), ""},
      {"species not the agent's", sql({"DELETE FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES"}), nada,
       Msg(MsgDlgType::Error,
           "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!"),
       ""},
      {"species not the customer's", nada, [](T& t) { t.det->especie_pagamento_cliente = 1; },
       Msg(MsgDlgType::Error,
           "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!"),
       "DBEdit11"},
      {"species not of the region",
       sql({"INSERT INTO ORVEX_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) VALUES (1, 2)"}),
       nada, Msg(MsgDlgType::Error, "Espécie de Cobrança não permitida para esta Região de Venda! "), ""},
      {"agent not of the region", sql({"DELETE FROM ORVEX_FIN.REGIAO_REPRESENTANTE"}), nada,
       Msg(MsgDlgType::Information, "Este agente não é permitido para a região do cliente!"), ""},
      {"region not the user's", sql({"UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 0"}), nada,
       Msg(MsgDlgType::Information,
           "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda"),
       ""},
      {"agent and region not the user's", sql({"UPDATE ORVEX_RH.FUNCIONARIO SET VISUALIZAR_PEDIDOS = 0"}),
       [](T& t) {
         // Without the right to see every order, the region must be the user's already at step 10.
         t.Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')");
         // Taking the agent out of the region is what breaks this rule; the row added before it
         // only carries the header past the earlier region check.
         t.Exec("DELETE FROM ORVEX_FIN.REGIAO_REPRESENTANTE");
       },
       Msg(MsgDlgType::Information, "Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! "), ""},
      {"category not the agent's", sql({"DELETE FROM ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE"}), nada,
       Msg(MsgDlgType::Information,
           "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"),
       ""},
      {"category not the customer's", sql({"UPDATE ORVEX_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1"}), nada,
       Msg(MsgDlgType::Information,
           "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!"),
       ""},
      {"category closed to the company",
       sql({"UPDATE ORVEX_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 3",
            "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1",
            "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_EMPRESA (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_EMPRESA) VALUES (1, 2)"}),
       nada,
       Msg(MsgDlgType::Information,
           "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!"),
       ""},
      {"customer entity not the agent's", nada, [](T& t) { t.Set("CODIGO_ENTIDADE_CLIENTE", Variant("601")); },
       Msg(MsgDlgType::Information, "Este Cliente não pertence ao Agente informado! "), ""},
      {"return category without third-party stock",
       sql({"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1",
            // a stock room of the third party, but not of third-party stock
            "INSERT INTO ORVEX_MAT.ALMOXARIFADO (ID_ALMOXARIFADO, TIPO, ID_ENTIDADE_RELACIONADA) VALUES (1, 'P', '600')"}),
       nada,
       Msg(MsgDlgType::Error, "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 600 - "
                              "Açougue Boi Gordo Ltda"),
       ""},
      {"promotional discount above its ceiling", nada,
       [](T& t) {
         // The ceiling is a member of the detail form and not a column, so it is set on det. A
         // discount of 5.5 is above 5 and refused; with no ceiling set,
         // AValidHeaderIsCompletedByTheSave posts a discount of 99.
         t.det->promocional_ate = 5;
         t.Set("DESCONTO_PROMOCIONAL", Variant(5.5));
       },
       Msg(MsgDlgType::Error, "O desconto promocional informado é maior que o desconto promocional máximo permitido."),
       ""},
      {"special discount above its ceiling", nada,
       [](T& t) {
         t.det->especial_ate = 2;
         t.Set("DESCONTO_ESPECIAL", Variant(3));
       },
       Msg(MsgDlgType::Error, "O desconto especial informado é maior que o desconto especial máximo permitido."), ""},
      {"financial discount above its ceiling", nada,
       [](T& t) {
         // 1.01 against 1 also shows that the comparison keeps the decimals: rounded to whole
         // numbers, the two would be equal and pass.
         t.det->financeiro_ate = 1;
         t.Set("DESCONTO_DUPLICATA", Variant(1.01));
       },
       Msg(MsgDlgType::Error, "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."), ""},
      {"section not the customer's",
       sql({"INSERT INTO ORVEX_VEN.SECAO_COMERCIAL_CLIENTE (CODIGO_CLIENTE, ID_SECAO_COMERCIAL) VALUES (7, 1)"}),
       [](T& t) { t.Set("ID_SECAO_COMERCIAL", Variant(2)); },
       Msg(MsgDlgType::Error, "Seção inválida para o cliente informado !"), ""},
      {"SUFRAMA expired",
       sql({"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1",
            "UPDATE ORVEX_FIN.CLIENTE SET SUFRAMA = '200123', DATA_VALIDADE_SUFRAMA = TO_DATE('15/03/2026 18:00', "
            "'DD/MM/YYYY HH24:MI')"}),
       nada,
       Msg(MsgDlgType::Error,
           "A data de validade SUFRAMA deste cliente venceu dia 15/03/2026!\r\nAtualize o cadastro do Cliente ou "
           "escolha outra Categoria de Pedido que não valide clientes suframa."),
       ""},
      {"SUFRAMA without validity date",
       sql({"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1",
            "UPDATE ORVEX_FIN.CLIENTE SET SUFRAMA = '200123'"}),
       nada,
       Msg(MsgDlgType::Error,
           "A data de validade SUFRAMA deste cliente venceu dia !\r\nAtualize o cadastro do Cliente ou escolha outra "
           "Categoria de Pedido que não valide clientes suframa."),
       ""},
      {"return invoice the category asks for", nada, [](T& t) { t.det->pnlNotaDevolucao->SetVisible(true); },
       Msg(MsgDlgType::Error,
           "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!"),
       "DBNotaDevolucao"},
      {"delivery date of the data-export layout", sql({"UPDATE ORVEX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5"}),
       [](T& t) { t.lista->Q_Parametros.Close(); },
       Msg(MsgDlgType::Information, "É necessário informar a data de entrega!"), "AdrockDBDateTimeEdit1"},
      {"inactive customer", sql({"UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 60"}), nada,
       Msg(MsgDlgType::Error,
           "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
       ""},
      {"inactive agent", sql({"UPDATE ORVEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 50"}), nada,
       Msg(MsgDlgType::Error, "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
       ""},
      {"freight charged outside modalities 0 and 3", nada,
       [](T& t) {
         // Modality 1 together with the charge flag breaks the rule. Two rollback tests further
         // down use the same pair, because this refusal comes late enough for the consult and the
         // number reservation to have written their rows.
         t.Set("CODIGO_MODALIDADE_FRETE", Variant(1));
         t.Set("COBRAR_FRETE_VENDA", Variant(1));
       },
       Msg(MsgDlgType::Error, "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! "), ""},
  };
  return r;
}

// The parameter is an index into Recusas(), so the test body and the name generator look up the
// same case.
struct RecusaTest : CabecalhoDb, ::testing::WithParamInterface<size_t> {};

// Runs the steps of a case around the making of the header and posts once. The text is compared as
// a whole, with its line breaks and double blanks, so a changed message needs its case changed
// too.
TEST_P(RecusaTest, TheFirstRefusalShowsItsMessageMovesTheFocusAndKeepsTheHeader) {
  const Recusa& r = Recusas()[GetParam()];
  r.prepara(*this);
  // Several cases change the user's row in FUNCIONARIO after SetUp made the list form. This call
  // comes after prepara so that the form works with the rights as they are now.
  lista->BuscaPermissaoUsuario();
  Novo();
  r.altera(*this);
  // The request is examined inside the callback, while the post is still waiting for the answer. A
  // message dialog is judged by its type and its single OK button, a message box by its caption.
  dialogs.ExpectCall([&](const DialogRequest& d) {
    EXPECT_EQ(d.text, r.dialogo.texto);
    EXPECT_EQ(d.kind, r.dialogo.tipo);
    if (d.kind == DialogKind::MessageDlg) {
      EXPECT_EQ(d.type, r.dialogo.kind);
      EXPECT_EQ(d.buttons, mbOK);
    } else {
      EXPECT_EQ(d.caption, r.dialogo.caption);
    }
    return IDOK;
  });
  EXPECT_FALSE(Posta());
  EXPECT_EQ(Cab().State(), db::dsInsert);  // still being inserted, values as typed
  // det is not on the screen, so ActiveControl is what tells where the refusal moved the focus. A
  // null control is turned into the empty name that stands for cases that move none.
  TWinControl* foco = det->ActiveControl();
  EXPECT_EQ(foco ? foco->Name() : std::string(), r.foco);
}

// The end of the range is exclusive, so the indexes run from 0 to the size minus one, and a case
// added to the list gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Cabecalho, RecusaTest, ::testing::Range<size_t>(0, Recusas().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           std::string n = Recusas()[i.param].nome;
                           // Test names may hold only letters, digits and underscores, so "SUFRAMA
                           // expired" becomes "SUFRAMA_expired". Two case names that differ in
                           // punctuation alone would end up equal, which the test library refuses.
                           // The cast keeps isalnum defined for bytes above 127.
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Two flags of the list form switch the header's validation off, and either is enough. The two
// broken rules, an inactive category and a customer without its agent, show that more than the
// first check is skipped.
TEST_F(CabecalhoDb, TheGateSkipsEveryCheck) {
  Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET ATIVA = 0");
  Exec("DELETE FROM ORVEX_FIN.CLIENTE_REPRESENTANTE");
  for (int caso = 0; caso < 2; ++caso) {
    Novo();
    // Round 0 sets vSelecao and keeps validarGravacaoPedido true. Round 1 leaves vSelecao false
    // and clears validarGravacaoPedido. So one flag at a time is what stops the checks.
    lista->vSelecao = caso == 0;
    lista->validarGravacaoPedido = caso != 0 ? false : true;
    EXPECT_TRUE(Posta()) << caso;  // no dialog is expected
    lista->vSelecao = false;
  }
  // With both flags back, the same data are refused, which proves that the rounds above passed
  // because of the flags.
  lista->validarGravacaoPedido = true;
  Novo();
  dialogs.Expect("Atenção! Esta categoria está desativada!");
  EXPECT_FALSE(Posta());
}

// The header goes in with wrong or missing keys and the save puts them right from the codes and
// the customer: the 9 given for table and condition becomes 1, found from T1 and 28, and the
// region comes from the customer.
TEST_F(CabecalhoDb, AValidHeaderIsCompletedByTheSave) {
  // Gives the region a sector, so that the 4 read at the end can only have come from the region
  // that the save filled in.
  Exec("UPDATE ORVEX_FIN.REGIAO_VENDA SET SEQUENCIAL_SETOR_VENDA = 4");
  Novo();
  Set("SEQUENCIAL_TABELA_PRECO", Variant(9));
  Set("SEQUENCIAL_CONDICAO_PAGAMENTO", Variant(9));
  Set("ID_SECAO_COMERCIAL", Variant(3));  // the customer has no sections: cleared
  Set("DESCONTO_PROMOCIONAL", Variant(99));  // no ceiling
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("SEQUENCIAL_REGIAO_VENDA"), "1");  // the customer's
  EXPECT_EQ(Campo("SEQUENCIAL_TABELA_PRECO"), "1");
  EXPECT_EQ(Campo("SEQUENCIAL_CONDICAO_PAGAMENTO"), "1");
  EXPECT_EQ(Campo("ID_SECAO_COMERCIAL"), "<null>");
  EXPECT_EQ(Campo("SEQUENCIAL_SETOR_VENDA"), "4");
  EXPECT_EQ(Campo("SITUACAO_SINTEGRA"), "H");  // the company does not consult
  EXPECT_EQ(Campo("ID_EQUIPE_VENDA"), "<null>");
  EXPECT_EQ(Campo("SEQUENCIAL_LOCAL_ENTREGA"), "<null>");
}

// A postal code and its city as the postal-code lookup writes them (the city
// keyed by its sequence, the postal code pointing at that key): the save and
// the customer exit read the same key.
TEST_F(CabecalhoDb, ANewOrderSavesForACityThePostalCodeLookupStored) {
  // Both tables are emptied so that the city and postal code written by the lookup are the only
  // ones the save can find.
  Exec("DELETE FROM ORVEX_FIN.CEP");
  Exec("DELETE FROM ORVEX_FIN.CIDADE");
  {
    // The lookup form lives in this block alone and is gone before the order is saved, so the save
    // depends on the stored rows and not on the form.
    TF_CEP cep(&Application());
    cep.Dados.CEP = "78000-000";
    cep.Dados.Municipio = "CUIABA";
    cep.Dados.UF = "MT";
    cep.Dados.CodigoMunicipio = "5103403";
    cep.Dados.Endereco = "RUA BARAO DE MELGACO";
    cep.Dados.Bairro = "CENTRO";
    // Besides writing the rows, this leaves the new city's key in Dados.IDCidade. In the empty
    // table that key is 1, far from the municipality code 5103403, so a save that joined on the
    // wrong one would find no city.
    cep.SincronizaTabelas();
    ASSERT_EQ(cep.Dados.IDCidade, 1);
  }
  Novo();
  ASSERT_TRUE(Posta());

  // A postal code whose key names no city is refused; the header keeps what
  // was typed.
  Exec("UPDATE ORVEX_FIN.CEP SET CODIGO_CIDADE = 99");
  Novo();
  dialogs.Expect("Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 78000-000");
  EXPECT_FALSE(Posta());
  EXPECT_EQ(Cab().State(), db::dsInsert);
  EXPECT_EQ(Campo("CODIGO_CLIENTE"), "7");
  Cab().Cancel();
}

// The species count of the customer exit: any number of the customer's own
// species sends the save to the customer's list, not the agent's.
TEST_F(CabecalhoDb, ACustomerWithSeveralSpeciesIsCheckedAgainstItsOwnList) {
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (2, 'Depósito')");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)");
  Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 2)");
  Novo();
  // The count is set by hand, as the customer's exit does not run here. A check that looked for
  // exactly 1, the value in the refusal case, would turn to the agent's list with 2 and refuse
  // species 2.
  det->especie_pagamento_cliente = 2;
  Set("ID_ESPECIE_COBRANCA", Variant(2));  // the customer's, not the agent's
  EXPECT_TRUE(Posta());
}

// The customer's own entity, not the entity whose code equals the customer code.
TEST_F(CabecalhoDb, PostalDataAreReadFromTheCustomersOwnEntity) {
  // Entity 70 has the code 7, equal to the customer code, and no postal code. A lookup by that
  // code would find it and refuse the save; the customer's own entity is the one with id 60.
  Exec("INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (70, '7', 'Outra', 1)");
  Novo();
  EXPECT_TRUE(Posta());
}

// The save derives TIPO_FRETE from the modality, over the "C" that a new header starts with: 1, 2
// and 4 give "F", while 0, 3 and 9 give "C".
TEST_F(CabecalhoDb, FreightTypeFollowsTheModality) {
  const std::pair<int, const char*> casos[] = {{0, "C"}, {1, "F"}, {2, "F"}, {3, "C"}, {4, "F"}, {9, "C"}};
  for (auto [modalidade, tipo] : casos) {
    Novo();
    Set("CODIGO_MODALIDADE_FRETE", Variant(modalidade));
    ASSERT_TRUE(Posta()) << modalidade;
    EXPECT_EQ(Campo("TIPO_FRETE"), tipo) << modalidade;
  }
}

// The row with the latest date decides, and on the same day the one with the greater key. In the
// fourth case key 5 blocks two days ago and key 4 releases yesterday, so ordering by key alone
// would refuse. Oracle puts nulls first in a descending order, so an undated row would win unless
// the rule keeps it back; the fifth case expects the dated block to count.
TEST_F(CabecalhoDb, TheLatestBlockRowDecides) {
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;  // ID, DATA, TIPO
    const char* especie;
    bool recusa;
  } casos[] = {
      {"none", {}, "BO", false},
      {"same day, greater key released", {"1, SYSDATE, 'B'", "2, SYSDATE, 'L'"}, "BO", false},
      {"same day, greater key blocked", {"2, SYSDATE, 'B'", "1, SYSDATE, 'L'"}, "BO", true},
      {"a later day releases", {"5, SYSDATE - 2, 'B'", "4, SYSDATE - 1, 'L'"}, "BO", false},
      {"a row without date is not the latest", {"1, SYSDATE, 'B'", "9, NULL, 'L'"}, "BO", true},
      {"card orders are never refused as blocked", {"1, SYSDATE, 'B'"}, "CT", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Rows left by the case before could be the latest ones and decide this case, so the history
    // starts empty.
    Exec("DELETE FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE");
    for (const auto& l : c.linhas)
      Exec("INSERT INTO ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, TIPO, CODIGO_CLIENTE) "
           "VALUES (" + l + ", 7)");
    Novo();
    Set("TIPO_ESPECIE_COBRANCA", Variant(c.especie));
    if (c.recusa) dialogs.Expect("Não é possível realizar esta operação com um Cliente Bloqueado!");
    EXPECT_EQ(Posta(), !c.recusa);
    // The refused header is still being inserted; without Cancel it would be pending when the next
    // case starts its own.
    if (c.recusa) Cab().Cancel();
  }
}

// The category is taken from the agent and given to the customer. A filter that looked at the
// agent's list alone would now refuse, as filter 0 does in the refusal cases; 1, 2 and 3 let the
// customer's row suffice.
TEST_F(CabecalhoDb, CategoryListedOnlyForTheCustomerPassesFilters2And3) {
  Exec("DELETE FROM ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_CLIENTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE) VALUES (1, 7)");
  for (int filtro : {2, 3, 1}) {
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = " + std::to_string(filtro));
    Novo();
    EXPECT_TRUE(Posta()) << filtro;
  }
}

// The stock room must be of type "T" and name the customer's entity code, 600. The refusal case
// stores the same row with type "P", so the type alone makes the difference.
TEST_F(CabecalhoDb, AReturnCategoryPassesWithTheThirdPartysStockRoom) {
  Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1");
  Exec("INSERT INTO ORVEX_MAT.ALMOXARIFADO (ID_ALMOXARIFADO, TIPO, ID_ENTIDADE_RELACIONADA) VALUES (1, 'T', '600')");
  Novo();
  EXPECT_TRUE(Posta());
}

// No header here has a delivery date. Layouts 0, 1 and 4 accept that, while layout 5 is refused
// among the refusal cases.
TEST_F(CabecalhoDb, ADeliveryDateIsNeededOnlyByTheExportLayouts3And5) {
  for (int layout : {0, 1, 4}) {
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = " + std::to_string(layout));
    // The list form may still hold the parameters as read before the UPDATE. Closing the query
    // makes the next save read them again; left open, the rounds could all run with one layout.
    lista->Q_Parametros.Close();
    Novo();
    EXPECT_TRUE(Posta()) << layout;
  }
}

// The save takes one agreement, the first of those that fit the header, where a null company,
// customer or condition fits whatever the header has. From that row it copies the financial
// discount with its addition, or the instruction discount with its addition when the financial one
// is zero.
TEST_F(CabecalhoDb, TheCommercialAgreementTakesTheFirstRowAsTheDatabaseOrdersThem) {
  // Values come as text so that a call can pass NULL. The additions are fixed, 0.5 for the
  // financial and 0.25 for the instruction discount, so CONDICAO_DESCONTO_ACRESCER tells which of
  // the two the save took.
  auto acordo = [&](int id, const std::string& empresa, const std::string& cliente, const std::string& condicao,
                    const std::string& financeiro, const std::string& instrucao) {
    Exec("INSERT INTO ORVEX_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
         "SEQUENCIAL_CONDICAO_PAGAMENTO, DESCONTO_FINANCEIRO, DESCONTO_FINANCEIRO_ACRESCIDO, DESCONTO_INSTRUCAO, "
         "DESCONTO_INSTRUCAO_ACRESCIDO) VALUES (" +
         std::to_string(id) + ", " + empresa + ", " + cliente + ", " + condicao + ", " + financeiro + ", 0.5, " +
         instrucao + ", 0.25)");
  };
  Novo();
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("CONDICAO_DESCONTO_VALOR"), "<null>");  // none: cleared
  acordo(1, "NULL", "NULL", "NULL", "1", "NULL");
  acordo(2, "1", "7", "NULL", "2", "NULL");
  acordo(3, "1", "8", "NULL", "5", "NULL");  // another customer's
  Novo();
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("CONDICAO_DESCONTO_VALOR"), "2");  // the company's and customer's before the generic one
  EXPECT_EQ(Campo("CONDICAO_DESCONTO_ACRESCER"), "0,5");
  // The condition key descends and its nulls come first: the agreement
  // without condition wins over the one of condition 1.
  acordo(4, "1", "7", "1", "0", "3");
  Novo();
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("CONDICAO_DESCONTO_VALOR"), "2");
  // With agreement 2 gone, agreement 4 comes before the generic 1. Its financial discount is 0, so
  // the value is 3 and the addition 0.25; had the generic row been taken, they would be 1 and 0.5.
  Exec("DELETE FROM ORVEX_VEN.CONDICAO_DESCONTO WHERE ID_CONDICAO_DESCONTO = 2");
  Novo();
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("CONDICAO_DESCONTO_VALOR"), "3");  // no financial discount: the instruction one
  EXPECT_EQ(Campo("CONDICAO_DESCONTO_ACRESCER"), "0,25");
}

// vValidouDuplicidadePedido remembers that the question was asked. After a No the same header is
// refused without asking again, but a changed delivery date removes the duplicate and the header
// posts. A successful post clears the flag, so the next header asks anew, and a Yes lets the
// duplicate in.
TEST_F(CabecalhoDb, ADuplicateOrderAsksOnceThenIsRefusedSilently) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1");
  // The order already stored for this customer: its delivery two days from today is the 18/03/2026
  // of the question.
  AddPedido(50, 150, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"DATA_ENTREGA", Dia(hoje + 2)}});
  // Drops the parameters read before the UPDATE, so that the save sees the duplicate check
  // switched on.
  lista->Q_Parametros.Close();
  const std::string pergunta =
      "Esse cliente já possui pedido para a entrega no dia 18/03/2026. Este pedido foi digitado em 16/03/2026! "
      "Deseja continuar?";
  Novo();
  Set("DATA_ENTREGA", Variant::FromDate(hoje + 2));
  dialogs.ExpectCall([&](const DialogRequest& d) {
    EXPECT_EQ(d.text, pergunta);
    EXPECT_EQ(d.type, MsgDlgType::Confirmation);
    EXPECT_EQ(d.buttons, mbYesNo);
    return mrNo;
  });
  EXPECT_FALSE(Posta());
  EXPECT_TRUE(lista->vValidouDuplicidadePedido);
  EXPECT_FALSE(Posta());  // no question any more
  Set("DATA_ENTREGA", Variant::FromDate(hoje + 3));  // another day: no duplicate
  EXPECT_TRUE(Posta());
  EXPECT_FALSE(lista->vValidouDuplicidadePedido);  // cleared by the post
  Novo();
  Set("DATA_ENTREGA", Variant::FromDate(hoje + 2));
  dialogs.Expect(pergunta, mrYes);
  EXPECT_TRUE(Posta());
}

// Takes the duplicate question through the detail form's own save button. The first click ends
// with No and leaves the form open; the second finds the remembered answer, shows no message and
// closes the form with the header dropped.
TEST_F(CabecalhoDb, AfterNoTheDetailsSaveDropsTheChangesAndClosesTheForm) {
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1");
  // The agent's exit on the detail form checks the user's regions.
  Exec("INSERT INTO ORVEX_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'ANA')");
  AddPedido(50, 150, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"DATA_ENTREGA", Dia(hoje + 2)}});
  lista->Q_Parametros.Close();
  const std::string pergunta =
      "Esse cliente já possui pedido para a entrega no dia 18/03/2026. Este pedido foi digitado em 16/03/2026! "
      "Deseja continuar?";
  // Plays the user while the form is modal. Set writes to the list's table, which is the one the
  // form edits, so the header is filled without going through the controls and their exit events.
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    for (auto [campo, valor] : std::initializer_list<std::pair<const char*, Variant>>{
             {"CODIGO_CLIENTE", Variant(7)}, {"CODIGO_ENTIDADE_CLIENTE", Variant("600")},
             {"CODIGO_REPRESENTANTE", Variant(5)}, {"CODIGO_ENTIDADE_REPRESENTANTE", Variant("500")},
             {"SEQUENCIAL_CATEGORIA_PEDIDO", Variant(1)}, {"NUMERO_TABELA", Variant("T1")},
             {"CODIGO_CONDICAO_PAGAMENTO", Variant("28")}, {"ID_ESPECIE_COBRANCA", Variant(1)},
             {"DATA_ENTREGA", Variant::FromDate(hoje + 2)}})
      Set(campo, valor);
    // The save asks whether to close the order before it validates, so the answers are scripted in
    // that order. On the second click only the first question comes, and an answer scripted for
    // the other would be left over.
    dialogs.Expect("Fechar o pedido?", mrNo);
    dialogs.Expect(pergunta, mrNo);
    UserClick(d.B_Grava);  // the question: No, the form stays
    EXPECT_TRUE(lista->vValidouDuplicidadePedido);
    dialogs.Expect("Fechar o pedido?", mrNo);
    UserClick(d.B_Grava);  // refused without a message: changes dropped, form closed
    return mrNone;
  });
  // Opens the form and returns once it is closed, so the callback has to be registered before it.
  // The row counted afterwards is the order stored at the start.
  lista->B_NovoClick(lista->B_Novo);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_VEN.PEDIDO"), 1);
}

// The checks that only a saved order meets, each on an edit of order 100.
TEST_F(CabecalhoDb, ChecksOfASavedOrder) {
  // Category 2 differs from the orders' category 1 in GERA_CONSISTENCIA_ENTRADA. It is given to
  // agent 5 as well, so that a change to it passes the agent's list and reaches the checks meant
  // here.
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, PERMISSAO_EMPRESA, "
       "GERA_CONSISTENCIA_ENTRADA) VALUES (2, 'Bonificação', 1, 0, 1)");
  Exec("INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
       "VALUES (2, 5)");
  // The state leads to destination 51 and the products to ICMS group 4. A change to category 2
  // therefore needs a row for group 4, destination 51 and category 2 in ITEM_GRUPO_ICMS.
  Exec("INSERT INTO ORVEX_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('MT', 51)");
  Exec("INSERT INTO ORVEX_VEN.GRUPO_ICMS (CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (4, 'Carnes')");
  Exec("UPDATE ORVEX_VEN.PRODUTO SET CODIGO_GRUPO_ICMS = 4, CODIGO_PRODUTO = 1001");
  // Set for the grouping cases, which also mark their order with PEDIDO_PLATAFORMA.
  Exec("UPDATE ORVEX.CONFIG_ORVEX SET UTILIZA_PEDIDO_PLATAFORMA = '1'");
  // The message lists a product once per item and not once per product: order 100 has two items of
  // product 1001, so the same name stands twice.
  const std::string icms =
      "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e destino "
      "51\rGrupo ICMS: 4\rProdutos: \r1001 ACEM RESFRIADO\r1001 ACEM RESFRIADO";
  const std::string consistencia =
      "Não é permitido alterar a Categoria Pedido 1 para categoria 2, pois divergem no parâmetro Gera Consistência "
      "Entrada.\rInforme uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a categoria "
      "anterior, ou caso \rseja necessário gere um novo pedido com a categoria desejada, e transfira as caixas "
      "expedidas pelo programa de \"Exportação Produtos Expedidos\".";
  // Order 1 is grouped under order 900. One grouping row refuses the change; with two rows and no
  // invoice the same change passes.
  const std::string agrupado = "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!";
  // Refused while the order's outgoing invoice is in situation "A" at NOTA_FISCAL. With "D" in its
  // place the same change of the order passes.
  const std::string faturado = "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!";
  // The port is looked up in PORTO for categories of indirect export: 9 is refused until a row 9
  // exists. With VENDA_EXPORTACAO_INDIRETA null the same unregistered 9 passes.
  const std::string porto =
      "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor "
      "verifique.";
  // The export tab shown with the order's items listed, as the detail's show leaves them.
  auto exportacao = [](CabecalhoDb& t, int porto) {
    t.det->Tab_Exp->SetTabVisible(true);
    db::Query& itens = t.det->Q_Item_Pedido;
    itens.Close();
    // Each parameter bears the name of the header field that fills it. FindParam gives null for a
    // name the statement does not use, and that one is skipped. The query is closed before and
    // opened after, since open it would keep the items read earlier.
    for (const char* p : {"SEQUENCIAL_PEDIDO", "CODIGO_INDICE", "CODIGO_EMPRESA"})
      if (db::Param* param = itens.Params().FindParam(p)) {
        param->SetDataType(db::FieldType::Float);
        param->SetValue(t.Cab().FieldByName(p).Value());
      }
    itens.Open();
    t.Set("SEQUENCIAL_PORTO", Variant(porto));
  };
  // The statements run once the order and its items are stored, but before the search reads them,
  // so an UPDATE of PEDIDO is part of the record being edited. altera then makes the change that
  // the save has to judge.
  struct Caso {
    const char* nome;
    std::vector<std::string> sql;
    std::function<void(CabecalhoDb&)> altera;
    std::string mensagem;  // "" passes
  } casos[] = {
      {"category without the items' ICMS group", {}, [](CabecalhoDb& t) { t.Set("SEQUENCIAL_CATEGORIA_PEDIDO", Variant(2)); },
       icms},
      {"category with the items' ICMS group",
       {"INSERT INTO ORVEX_VEN.ITEM_GRUPO_ICMS (CODIGO_GRUPO_ICMS, DESTINO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (4, 51, 2)"},
       [](CabecalhoDb& t) { t.Set("SEQUENCIAL_CATEGORIA_PEDIDO", Variant(2)); }, ""},
      {"category of another entry consistency in shipping",
       {"INSERT INTO ORVEX_VEN.ITEM_GRUPO_ICMS (CODIGO_GRUPO_ICMS, DESTINO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (4, 51, 2)"},
       [](CabecalhoDb& t) {
         // The change of category is refused in this state because the two categories differ in
         // entry consistency. The ICMS row supplied with the case keeps the ICMS check from being
         // the one that refuses.
         t.Set("SITUACAO_PED", Variant("Em Expedição"));
         t.Set("SEQUENCIAL_CATEGORIA_PEDIDO", Variant(2));
       },
       consistencia},
      {"grouped once, invoice not cancelled",
       {"INSERT INTO ORVEX_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 900)",
        "INSERT INTO ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO, "
        "ID_DISTRIBUICAO_PEDIDO) VALUES (1, 1, 1)",
        "UPDATE ORVEX_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1"},
       [](CabecalhoDb& t) { t.Set("PEDIDO_CLIENTE", Variant("OC-2")); }, agrupado},
      {"grouped twice, not invoiced",
       {"INSERT INTO ORVEX_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 900)",
        "INSERT INTO ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO, "
        "ID_DISTRIBUICAO_PEDIDO) VALUES (1, 1, 1)",
        "INSERT INTO ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO, "
        "ID_DISTRIBUICAO_PEDIDO) VALUES (2, 1, 1)",
        "UPDATE ORVEX_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1"},
       [](CabecalhoDb& t) { t.Set("PEDIDO_CLIENTE", Variant("OC-2")); }, ""},
      {"invoiced and transmitted",
       {"INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, ID_NOTA_FISCAL) "
        "VALUES (70, 1, 5001, 80)",
        "INSERT INTO ORVEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, SITUACAO) VALUES (80, 70, 'A')",
        "UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F'"},
       [](CabecalhoDb& t) { t.Set("SITUACAO", Variant("A")); }, faturado},
      {"invoiced, invoice denied",
       {"INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, ID_NOTA_FISCAL) "
        "VALUES (70, 1, 5001, 80)",
        "INSERT INTO ORVEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, SITUACAO) VALUES (80, 70, 'D')",
        "UPDATE ORVEX_VEN.PEDIDO SET SITUACAO = 'F'"},
       [](CabecalhoDb& t) { t.Set("SITUACAO", Variant("A")); }, ""},
      {"indirect export with a port not registered", {"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1"},
       [&](CabecalhoDb& t) { exportacao(t, 9); }, porto},
      {"indirect export with a registered port",
       {"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1",
        "INSERT INTO ORVEX_VEN.PORTO (SEQUENCIAL_PORTO) VALUES (9)"},
       [&](CabecalhoDb& t) { exportacao(t, 9); }, ""},
      {"direct export with a port not registered", {"UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = NULL"},
       [&](CabecalhoDb& t) { exportacao(t, 9); }, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Order 1 and its two items are made afresh for each case, and the tables the cases fill are
    // emptied with them. CATEGORIA_PEDIDO is not restored, which is why each export case sets
    // VENDA_EXPORTACAO_INDIRETA itself.
    for (const char* t : {"ORVEX_VEN.PEDIDO", "ORVEX_VEN.ITEM_PEDIDO", "ORVEX_VEN.ITEM_GRUPO_ICMS",
                          "ORVEX_VEN.DISTRIBUICAO_PEDIDO", "ORVEX_VEN.ITEM_DISTRIBUICAO_PEDIDO", "ORVEX_MAT.NOTA_SAIDA",
                          "ORVEX_NFE.NOTA_FISCAL", "ORVEX_VEN.PORTO"})
      Exec(std::string("DELETE FROM ") + t);
    AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
    AddItem(11, 1, 10, 5);
    AddItem(12, 1, 10, 5);
    for (const auto& x : c.sql) Exec(x);
    Pesquisa(100);
    // A search that missed the order would leave Edit without the record the case is about, so the
    // test stops here instead of reporting a misleading refusal.
    ASSERT_EQ(Cab().RecordCount(), 1);
    Cab().Edit();
    c.altera(*this);
    if (!c.mensagem.empty()) dialogs.Expect(c.mensagem);
    EXPECT_EQ(Posta(), c.mensagem.empty());
    if (c.mensagem == porto) {  // the export page, on the port's edit
      EXPECT_EQ(det->PageControl1->ActivePage(), det->Tab_Exp);
      EXPECT_EQ(det->ActiveControl(), det->DBEdit14);
    }
    if (!c.mensagem.empty()) Cab().Cancel();
    // Clears changes the table may still hold after a case that passed, because the next one
    // deletes order 1 and stores another under the same key.
    Cab().CancelUpdates();
  }
}

// ------------------------------------------------------------ defaults

TEST_F(CabecalhoDb, NewHeaderDefaults) {
  // Novo sets customer, agent, category, table, condition and species, and none of the fields read
  // below, so their values are the defaults given by the insert.
  Novo();
  EXPECT_EQ(Campo("SEQUENCIAL_PEDIDO"), "1");  // ORVEX_VEN.SQ_PEDIDO: the company names none
  EXPECT_EQ(Campo("NUMERO_PEDIDO"), "1");
  EXPECT_EQ(Campo("CODIGO_EMPRESA"), "1");
  EXPECT_EQ(Campo("USUARIO_DIGITACAO"), "ANA");
  EXPECT_EQ(Campo("SITUACAO"), "A");
  EXPECT_EQ(Campo("MERCADO"), "I");
  EXPECT_EQ(Campo("TIPO_FRETE"), "C");
  EXPECT_EQ(Campo("FECHADO"), "0");
  EXPECT_EQ(Campo("SITUACAO_PED"), "Incompleto");
  EXPECT_EQ(Campo("DESCRICAO_CARTAO_SITUACAO"), "Aguardando geração do link.");
  EXPECT_EQ(Cab().FieldByName("DATA_EMISSAO").AsDateTime(), hoje);
  EXPECT_EQ(Cab().FieldByName("DATA_CHEGADA").AsDateTime(), hoje);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_VEN.OCORRENCIA_PEDIDO"), 0);  // numbering not controlled
  Cab().Cancel();

  // A company can name a sequence of its own in its parameters. Key and number are both taken from
  // it, so the next header has 500 in both fields.
  Exec("CREATE SEQUENCE ORVEX_VEN.SQ_PEDIDO_EMPRESA1 START WITH 500");
  Exec("UPDATE ORVEX_VEN.PARAMETROS SET SQ_PEDIDO = 'ORVEX_VEN.SQ_PEDIDO_EMPRESA1' WHERE CODIGO_EMPRESA = 1");
  // With numbering controlled, the insert itself records the number it takes in OCORRENCIA_PEDIDO.
  // Cancelling the header does not remove that row, so after two cancelled or unsaved headers
  // there are two rows and no order.
  lista->v_controla_numeracao_pedido = 1;
  // The issue date is today unless the list's period starts later: a period from tomorrow gives
  // tomorrow, one that began three days ago gives today.
  lista->Data->SetDate(hoje + 1);  // the list's period starts tomorrow
  Novo();
  EXPECT_EQ(Campo("SEQUENCIAL_PEDIDO"), "500");
  EXPECT_EQ(Campo("NUMERO_PEDIDO"), "500");
  EXPECT_EQ(Cab().FieldByName("DATA_EMISSAO").AsDateTime(), hoje + 1);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = 500 AND CODIGO_EMPRESA = 1 "
                  "AND STATUS_PEDIDO = 0 AND STATUS_FATURAMENTO = 0 AND USUARIO_ULT_ALT_PEDIDO = 'ANA' "
                  "AND TRUNC(DATA_PEDIDO) = TRUNC(SYSDATE)"),
            1);
  Cab().Cancel();
  lista->Data->SetDate(hoje - 3);  // in the past: today
  Novo();
  EXPECT_EQ(Cab().FieldByName("DATA_EMISSAO").AsDateTime(), hoje);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_VEN.OCORRENCIA_PEDIDO"), 2);  // a row per number taken
}

// ------------------------------------------------------ what the save writes

TEST_F(CabecalhoDb, SwitchingDistributionOffRemovesTheStoreQuantities) {
  // Order 1 has two items with store quantities and order 2 has one. Posting order 1 with the flag
  // still at 1 leaves the three rows; posting it with 0 deletes the rows of its two items and no
  // others.
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"DISTRIBUICAO_REDE", "1"}});
  AddItem(11, 1, 10, 5);
  AddItem(12, 1, 10, 5);
  AddPedido(2, 101, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  AddItem(21, 2, 10, 5);
  for (int item : {11, 12, 21})
    Exec("INSERT INTO ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE (SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, QUANTIDADE_1) "
         "VALUES (" + std::to_string(item) + ", 7, 1)");
  Pesquisa(100);
  ASSERT_EQ(Cab().RecordCount(), 1);
  Cab().Edit();
  Set("DISTRIBUICAO_REDE", Variant(1));
  ASSERT_TRUE(Posta());  // left on: nothing goes
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE"), 3);
  Cab().Edit();
  Set("DISTRIBUICAO_REDE", Variant(0));
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE"), 1);  // only the other order's
}

// ------------------------------------------- registration at the tax authority

struct SefazCabecalho : CabecalhoDb {
  // Guards answer, which the test writes and the server's handler reads, possibly at the same
  // moment.
  std::mutex mutex;
  ServerResponse answer{200, {}, ""};
  // Declared after mutex and answer because its handler uses both. Members are destroyed in
  // reverse order, so the server goes before what it reads.
  HttpServer server{[this](const ServerRequest&) {
    std::lock_guard<std::mutex> lock(mutex);
    return answer;
  }};
  // Its port stands for a manager server that cannot be reached; the connection fails and no
  // request arrives at server.
  orvex::testing::RefusedPort recusada;

  void SetUp() override {
    CabecalhoDb::SetUp();
    // Without this flag the consult does not run and the state becomes "H" at once, as
    // AValidHeaderIsCompletedByTheSave shows.
    Exec("UPDATE ORVEX_VEN.PARAMETROS SET CONSULTAR_SEFAZ_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE ORVEX_FIS.EMPRESA SET CGC = '98765432000110', UF = 'PR' WHERE CODIGO_EMPRESA = 1");
    // The registration "1" is also the first value in the blocks of the active and inactive
    // answers below, while the blocks of the lookup exception carry 999 and 888. A change here has
    // to be made in those answers too.
    Exec("UPDATE ORVEX_FIN.CLIENTE SET CGC = '12.345.678/0001-90', INSCRICAO_ESTADUAL = '1' WHERE CODIGO_CLIENTE = 7");
    Porta(server.Port());
  }
  // Replaces the parameter row instead of adding one, so a test can move the consult to the
  // refusing port and back without two rows competing.
  void Porta(int porta) {
    Exec("DELETE FROM ORVEX_NFE.PARAMETROS");
    Exec("INSERT INTO ORVEX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, MENSAGEIRO) "
         "VALUES (1, '127.0.0.1', " + std::to_string(porta) + ", 'GRUPO 1', 'M')");
  }
  // The status is 200 whatever the body, so an odd body is read as an answer and not treated as a
  // failure to communicate.
  void Answer(const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = ServerResponse{200, {}, body};
  }
  // "Z" marks the occurrences of the automatic consult. The reason a user gives when enabling an
  // order is stored in the same table with "O".
  int Ocorrencias() { return Count("SELECT 1 FROM ORVEX_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'Z'"); }
  int Bloqueios() { return Count("SELECT 1 FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE TIPO_MOTIVO = 7"); }
};

// The states are "H" for enabled, "N" for not answered and "B" for blocked. A reply without a
// usable status still counts as enabled and is recorded, whereas a failed connection or an
// exception in the lookup gives "N" and writes nothing. A natural person is enabled without being
// asked about.
TEST_F(SefazCabecalho, TheAnswerGivesTheStateAndTheRowsWritten) {
  const std::string ativo = Resposta("111", Bloco("1", "1", "Boi Gordo"));
  const std::string inativo = Resposta("111", Bloco("1", "0", "Boi Gordo"));
  struct Caso {
    const char* nome;
    std::string resposta;  // "" the manager server refuses the connection
    const char* tipoPessoa;
    const char* situacao;
    int ocorrencias, bloqueios;
    const char* texto;
  } casos[] = {
      {"active", ativo, "J", "H", 1, 0, "HABILITADO"},
      {"no usable status", "<html>manutencao</html>", "J", "H", 1, 0, "HABILITADO"},
      {"communication failure", "", "J", "N", 0, 0, "Não foi possível consultar..."},
      {"lookup exception", Resposta("112", Bloco("999", "0", "Primeira") + Bloco("888", "1", "Ruim &copy;")), "J", "N",
       0, 0, "Não foi possível consultar..."},
      {"natural person", ativo, "F", "H", 0, 0, "HABILITADO"},
      {"not active", inativo, "J", "B", 1, 1, "NÃO HABILITADO - VENDA BLOQUEADA!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A stored answer could take the place of a new request, and the case would then be judged by
    // the reply of the one before.
    Exec("DELETE FROM ORVEX.CACHE_CADASTRO");
    Exec("DELETE FROM ORVEX_FIN.OCORRENCIA_CLIENTE");
    Exec(std::string("UPDATE ORVEX_FIN.CLIENTE SET TIPO_PESSOA = '") + c.tipoPessoa + "'");
    Porta(c.resposta.empty() ? recusada.Port() : server.Port());
    Answer(c.resposta);
    // The server's list grows through the whole test, so the difference gives the requests of this
    // case alone.
    size_t antes = server.Requests().size();
    Novo();
    // The order is saved whatever the answer, even with state "B". The block written then stops
    // the customer's next order, not this one.
    ASSERT_TRUE(Posta());
    EXPECT_EQ(Campo("SITUACAO_SINTEGRA"), c.situacao);
    EXPECT_EQ(Ocorrencias(), c.ocorrencias);
    EXPECT_EQ(Bloqueios(), c.bloqueios);
    EXPECT_EQ(det->txtSituacaoConsultaSefaz->Caption(), c.texto);
    // The button is offered for "N" alone, so an order blocked by the tax authority cannot be
    // enabled with it.
    EXPECT_EQ(det->btnHabilitaPedido->Enabled(), std::string(c.situacao) == "N");
    // One request is expected for a company. There is none for a natural person, and none is seen
    // when the connection goes to the refusing port.
    EXPECT_EQ(server.Requests().size() - antes, std::string(c.tipoPessoa) == "J" && !c.resposta.empty() ? 1u : 0u);
  }
  // The occurrence of the last answer, and the block it wrote.
  EXPECT_EQ(Text("SELECT NOME_ARQUIVO FROM ORVEX_FIN.OCORRENCIA_CLIENTE"), "12.345.678/0001-9016032026.xml");
  // The reply is stored whole, as received. The table was emptied at the start of the last case,
  // so a single row is left to read.
  EXPECT_EQ(Text("SELECT ARQUIVO FROM ORVEX_FIN.OCORRENCIA_CLIENTE"), inativo);
  EXPECT_EQ(Text("SELECT HISTORICO || '|' || USUARIO || '|' || TIPO_OCORRENCIA || '|' || CODIGO_CLIENTE "
                 "FROM ORVEX_FIN.OCORRENCIA_CLIENTE"),
            "Consulta Automática Sefaz|ANA|0|7");
  EXPECT_EQ(Text("SELECT MOTIVO || '|' || TIPO || '|' || USUARIO || '|' || CODIGO_CLIENTE "
                 "FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
            "NEGATIVADO - INATIVO NA SEFAZ|B|ANA|7");
  // The block refuses the customer's next save.
  Novo();
  dialogs.Expect("Não é possível realizar esta operação com um Cliente Bloqueado!");
  EXPECT_FALSE(Posta());
}

// "F" is the state given when a user enables the order by hand. As long as customer and category
// stay the same, a save must not consult again, since a new answer would overwrite that decision
// with "H", "N" or "B".
TEST_F(SefazCabecalho, AnEditKeepingCustomerAndCategoryKeepsTheState) {
  AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"SITUACAO_SINTEGRA", "'F'"}});
  Pesquisa(100);
  ASSERT_EQ(Cab().RecordCount(), 1);
  Cab().Edit();
  Set("PEDIDO_CLIENTE", Variant("OC-1"));
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("SITUACAO_SINTEGRA"), "F");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SefazCabecalho, ARefusalAfterTheConsultRollsBackWhatItWrote) {
  Answer(Resposta("111", Bloco("1", "0", "Boi Gordo")));
  Novo();
  Set("CODIGO_MODALIDADE_FRETE", Variant(1));
  Set("COBRAR_FRETE_VENDA", Variant(1));
  dialogs.Expect("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ");
  // Saves through Grava and not Posta, because the transaction that must undo the consult's rows
  // belongs to the detail form's save. The inactive answer writes an occurrence and a block before
  // the freight check refuses.
  EXPECT_THROW(det->Grava(), EAbort);
  // Proves that the consult did take place, so the zero counts below are due to the rollback and
  // not to a refusal that came before it.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_FIN.OCORRENCIA_CLIENTE"), 0);
  EXPECT_EQ(Bloqueios(), 0);
}

TEST_F(SefazCabecalho, TheRemittanceCustomerIsConsultedOnlyForRemittanceCategories) {
  // The remittance customer hangs on entity 60 like customer 7, and is itself a company, so it can
  // be asked about.
  Exec("INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, CGC, UF, TIPO_PESSOA, INSCRICAO_ESTADUAL) "
       "VALUES (8, 60, '22.345.678/0001-90', 'SP', 'J', '1')");
  Exec("UPDATE ORVEX_FIN.CLIENTE SET TIPO_PESSOA = 'F' WHERE CODIGO_CLIENTE = 7");  // only the remittance one asks
  Answer(Resposta("111", Bloco("1", "0", "Remessa")));
  for (int gerar : {0, 1}) {
    SCOPED_TRACE(gerar);
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = " + std::to_string(gerar));
    Novo();
    Set("CODIGO_CLIENTE_REMESSA", Variant(8));
    ASSERT_TRUE(Posta());
    // With the flag at 0 the remittance customer is set but not asked about, and its state stays
    // null. With 1 the inactive reply gives "B", the panel appears, and the order is saved all the
    // same.
    EXPECT_EQ(Campo("SITUACAO_SEFAZ_REMESSA"), gerar ? "B" : "<null>");
    // This is the total since the start of the test: 0 after the first round and 1 after the
    // second. A consult for customer 7 would raise it.
    EXPECT_EQ(server.Requests().size(), gerar ? 1u : 0u);
    EXPECT_EQ(det->tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible(), gerar == 1);
  }
  // Without a remittance customer the state is cleared and the panel hidden.
  Novo();
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Campo("SITUACAO_SEFAZ_REMESSA"), "<null>");
  EXPECT_FALSE(det->tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible());
}

// Asks for the decision alone, without a save. Category 0 means that no category is given and
// leaves the decision to company and entity. The statements are not undone between cases, so once
// the third has switched category 1 off, the later ones pass 0 or an unknown category.
TEST_F(SefazCabecalho, TheConsultAppliesByCompanyEntityAndCategory) {
  struct Caso {
    const char* nome;
    const char* sql;
    double categoria;
    bool aplica;
  } casos[] = {
      {"company consults, category null flag", "", 1, true},
      {"no category", "", 0, true},
      {"category off", "UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0", 1, false},
      {"unknown category", "", 42, false},
      {"entity ignores the consult", "UPDATE ORVEX_VEN.ENTIDADE SET IGNORAR_CONSULTA_SEFAZ = 1 WHERE ID_ENTIDADE = 60", 0,
       false},
      {"company does not consult", "UPDATE ORVEX_VEN.PARAMETROS SET CONSULTAR_SEFAZ_PEDIDO = 0", 0, false},
  };
  // The open header gives the calls their customer, and through it the entity that one of the
  // cases changes. It is cancelled at the end, never stored.
  Novo();
  for (const Caso& c : casos) {
    if (*c.sql) Exec(c.sql);
    EXPECT_EQ(det->ativaConsultaSEFAZ(c.categoria), c.aplica) << c.nome;
  }
  Cab().Cancel();
}

// --------------------------------------------------------- enabling an order

struct HabilitaTest : CabecalhoDb {
  void SetUp() override {
    CabecalhoDb::SetUp();
    // This UPDATE has no WHERE and so must come before the two inserts: BETO then stays without
    // the right and CAIO has it by his own row.
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1");
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) "
         "VALUES (2, 'Beto', 'BETO', 0)");
    Exec("INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) "
         "VALUES (3, 'Caio', 'CAIO', 1)");
    AddPedido(1, 100, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}, {"SITUACAO_SINTEGRA", "'N'"}});
    Pesquisa(100);
    Cab().Edit();
    // Puts label and button as after a consult that failed. The order was stored with "N"
    // directly, so no consult has set them on this form.
    det->MostraSituacaoSefaz("N");
  }
  // Scripts the confirming login by its result, the user and whether it connected, with no
  // password typed. An empty user stands for a login that failed and answers mrCancel. The name is
  // captured by value because the callback runs after Login has returned.
  void Login(const std::string& usuario) {
    modals.Expect("F_Login_Confirmacao", [usuario](TForm& f) {
      auto& l = static_cast<TF_Login_Confirmacao&>(f);
      l.current_user = usuario;
      l.conectou = !usuario.empty();
      return usuario.empty() ? mrCancel : mrOk;
    });
  }
  int Motivos() { return Count("SELECT 1 FROM ORVEX_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'O'"); }
};

// A null right counts as no right. The session's own user is checked first, so the login form is
// not even offered, which the empty list of shown modals proves.
TEST_F(HabilitaTest, AUserWithoutTheRightNeverReachesTheLogin) {
  Exec("UPDATE ORVEX_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = NULL WHERE USERNAME = 'ANA'");
  dialogs.Expect("Usuário sem permissão para Habilitar o Pedido");
  EXPECT_THROW(det->btnHabilitaPedidoClick(det->btnHabilitaPedido), EAbort);
  EXPECT_TRUE(modals.Shown().empty());
}

// Field and label are both moved to "H", and the message names the state by its text. This refusal
// returns normally, while a missing right ends in EAbort.
TEST_F(HabilitaTest, AnOrderNotFailedCannotBeEnabled) {
  Set("SITUACAO_SINTEGRA", Variant("H"));
  det->MostraSituacaoSefaz("H");
  dialogs.Expect("Não é possivel Habilitar o pedido por que o pedido esta com a situação: HABILITADO");
  det->btnHabilitaPedidoClick(det->btnHabilitaPedido);
  EXPECT_TRUE(modals.Shown().empty());
}

// The right is checked twice: ANA holds it and gets as far as the login, but BETO, who confirms
// there, does not, and the order stays as it was.
TEST_F(HabilitaTest, TheConfirmingUserMustHoldTheRightToo) {
  Login("BETO");
  dialogs.Expect("Usuário sem permissão para Habilitar o Pedido");
  EXPECT_THROW(det->btnHabilitaPedidoClick(det->btnHabilitaPedido), EAbort);
  // The handler left by an exception, and the login form must be released all the same. A form
  // left behind would stay in the global variable for the next click.
  EXPECT_EQ(F_Login_Confirmacao, nullptr);
  Login("");  // a login that does not connect: nothing more
  det->btnHabilitaPedidoClick(det->btnHabilitaPedido);
  EXPECT_EQ(Campo("SITUACAO_SINTEGRA"), "N");
  EXPECT_EQ(Motivos(), 0);
}

// Goes the whole way: a login by CAIO, then the reason, then the save. The occurrence is signed by
// ANA, the user of the session, and not by CAIO, who confirmed.
TEST_F(HabilitaTest, AReasonEnablesTheOrderAndRecordsItAsAnOccurrence) {
  Login("CAIO");
  modals.Expect("F_MotivoSintegra", [this](TForm& f) {
    auto& m = static_cast<TF_MotivoSintegra&>(f);
    EXPECT_EQ(m.Caption(), "Motivo para Liberação do Pedido");
    EXPECT_EQ(m.B_Sair->Caption(), "&Ok");
    dialogs.Expect("Informe um Motivo!");
    UserClick(m.B_Sair);  // empty: refused, the dialog stays
    EXPECT_FALSE(m.ok);
    m.Memo1->SetText("   ");  // blanks are a reason
    UserClick(m.B_Sair);
    EXPECT_TRUE(m.ok);
    return mrNone;
  });
  det->btnHabilitaPedidoClick(det->btnHabilitaPedido);
  EXPECT_EQ(F_MotivoSintegra, nullptr);  // released
  EXPECT_EQ(F_Login_Confirmacao, nullptr);
  EXPECT_EQ(det->txtSituacaoConsultaSefaz->Caption(), "HABILITADO PELO USUÁRIO");
  EXPECT_FALSE(det->btnHabilitaPedido->Enabled());
  EXPECT_EQ(Stored(1, "SITUACAO_SINTEGRA"), "F");  // saved
  EXPECT_EQ(Cab().State(), db::dsEdit);             // and in edit again
  // The three blanks at the start are the reason as typed: it is stored untrimmed.
  EXPECT_EQ(Text("SELECT HISTORICO || '|' || CODIGO_CLIENTE || '|' || USUARIO || '|' || TIPO_OCORRENCIA "
                 "FROM ORVEX_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'O'"),
            "   |7|ANA|0");
}

// The order is posted whether or not a reason was given, so the changed PEDIDO_CLIENTE is stored.
// Cancelling leaves state "N" and writes no occurrence, and the button stays enabled for another
// try.
TEST_F(HabilitaTest, CancellingTheReasonLeavesTheStateButSavesTheOrder) {
  Login("CAIO");
  Set("PEDIDO_CLIENTE", Variant("OC-5"));
  modals.Expect("F_MotivoSintegra", [](TForm& f) {
    auto& m = static_cast<TF_MotivoSintegra&>(f);
    // A reason is typed first, so it is the cancel button that leaves ok false and not an empty
    // text.
    m.Memo1->SetText("motivo");
    UserClick(m.SpeedButton1);
    EXPECT_FALSE(m.ok);
    return mrNone;
  });
  det->btnHabilitaPedidoClick(det->btnHabilitaPedido);
  EXPECT_EQ(Stored(1, "SITUACAO_SINTEGRA"), "N");
  EXPECT_EQ(Stored(1, "PEDIDO_CLIENTE"), "OC-5");
  EXPECT_EQ(Motivos(), 0);
  EXPECT_TRUE(det->btnHabilitaPedido->Enabled());
}

// ------------------------------------------------------ reserved numbers

struct ReservaTest : CabecalhoDb {
  void SetUp() override {
    CabecalhoDb::SetUp();
    // The panel needs this country and the category's flag together. Both are set here, and the
    // test on the panel takes them away one at a time.
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = 5860");
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET UTILIZA_NUMERACAO_NF_RESERVADA = 1");
  }
  // A new header reserving `numero` of `serie`; its key.
  double Reserva(int numero, const char* serie) {
    Novo();
    // Comes after Novo because it goes by the header's category. It makes the panel visible, and
    // without a visible panel the save ignores the number and the series set next.
    det->ConfiguraNumeroReservado();
    Set("NUMERO_RESERVADO_NOTA", Variant(numero));
    Set("SERIE_RESERVADO_NOTA", Variant(serie));
    // The key is known before the save, since the insert takes it from the sequence. The caller
    // still has to post.
    return Cab().FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  }
  // Writes the reservations as one text, with commas between the fields and a semicolon after each
  // row, sorted by order and series. One comparison thus covers values and number of rows, and an
  // empty table gives an empty text.
  std::string Reservas() {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT SEQUENCIAL_PEDIDO, SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, USUARIO_CRIACAO, CODIGO_EMPRESA "
                "FROM ORVEX_MAT.INUTILIZACAO_NFE ORDER BY SEQUENCIAL_PEDIDO, SERIE");
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) s += q.Fields(i).AsString() + (i + 1 < q.FieldCount() ? "," : ";");
    }
    return s;
  }
};

TEST_F(ReservaTest, ThePanelIsOfferedOnlyInCountry5860ForCategoriesThatUseIt) {
  struct Caso {
    int pais, usa;
    bool visivel;
  } casos[] = {{5860, 1, true}, {5860, 0, false}, {1058, 1, false}};
  Novo();
  for (const Caso& c : casos) {
    Exec("UPDATE ORVEX.CONFIG_ORVEX SET CODIGO_PAIS_EMPRESA = " + std::to_string(c.pais));
    Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET UTILIZA_NUMERACAO_NF_RESERVADA = " + std::to_string(c.usa));
    // Hidden before each call, so that a visible panel can only come from the call just made and
    // not from the case before.
    det->pnlNumeroReservado->SetVisible(false);
    det->ConfiguraNumeroReservado();
    EXPECT_EQ(det->pnlNumeroReservado->Visible(), c.visivel) << c.pais << " " << c.usa;
  }
  // Hidden, the save writes nothing.
  Set("NUMERO_RESERVADO_NOTA", Variant(15));
  // The last case left the panel hidden, so the number 15 neither asks for a series nor makes a
  // reservation.
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Reservas(), "");
}

// Number and series together may be held by one order at a time: 15 of series 1 and 15 of series 2
// exist side by side, while a second 15 of series 1 is refused with the key of the order that
// holds it.
TEST_F(ReservaTest, ANumberIsReservedOncePerSeries) {
  double a = Reserva(15, "1");
  ASSERT_TRUE(Posta());
  double b = Reserva(15, "2");  // the same number in another series
  ASSERT_TRUE(Posta());
  // The keys come as double; cut to int they print as "1" and not "1.000000", which is how the
  // messages and rows show them.
  const std::string ka = std::to_string(static_cast<int>(a)), kb = std::to_string(static_cast<int>(b));
  // First and last number are both 15, since a reservation covers a single number.
  EXPECT_EQ(Reservas(), ka + ",1,15,15,Numeração Reservada para o Pedido " + ka + ",ANA,1;" + kb +
                            ",2,15,15,Numeração Reservada para o Pedido " + kb + ",ANA,1;");
  Reserva(15, "1");
  dialogs.Expect("Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido " + ka +
                 "! Verifique!");
  EXPECT_FALSE(Posta());
  // The refused header has to go first, or it would still be pending when Locate moves to the
  // first order.
  Cab().Cancel();
  // Saved again with its own number, the first order keeps it; cleared, it lets it go.
  ASSERT_TRUE(Cab().Locate("SEQUENCIAL_PEDIDO", Variant(a)));
  // Posted without a change: a check that took the order's own reservation for someone else's
  // would refuse here, and a save that added without replacing would leave two rows.
  Cab().Edit();
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = " + ka), 1);
  Cab().Edit();
  Set("NUMERO_RESERVADO_NOTA", Variant::Null());
  ASSERT_TRUE(Posta());
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = " + ka), 0);
  // Rows of no order take no part.
  Exec("INSERT INTO ORVEX_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL) VALUES (900, '1', 16)");
  Reserva(16, "1");
  EXPECT_TRUE(Posta());
}

// The second order reserves 20 before the freight check refuses it. Grava's rollback must take
// that row with it and leave the one stored by the first order's finished save, which is why the
// rows are counted in total and by order.
TEST_F(ReservaTest, ARefusedReservationIsRolledBackWithTheSave) {
  double a = Reserva(15, "1");
  ASSERT_TRUE(Posta());
  Reserva(20, "1");
  Set("CODIGO_MODALIDADE_FRETE", Variant(1));
  Set("COBRAR_FRETE_VENDA", Variant(1));
  dialogs.Expect("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ");
  EXPECT_THROW(det->Grava(), EAbort);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_MAT.INUTILIZACAO_NFE"), 1);
  EXPECT_EQ(Count("SELECT 1 FROM ORVEX_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = " +
                  std::to_string(static_cast<int>(a))),
            1);
}

// ------------------------------------------------------------ return invoice

TEST_F(CabecalhoDb, TheReturnInvoiceMustBeOpenOfABulletinCategoryAndTheCustomers) {
  // Category 1 asks for an occurrence bulletin and category 2 does not. Only invoices of the first
  // kind can be given as return invoices.
  Exec("INSERT INTO ORVEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, SOLICITAR_BOLETIM_OCORRENCIA) "
       "VALUES (1, 1)");
  Exec("INSERT INTO ORVEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, SOLICITAR_BOLETIM_OCORRENCIA) "
       "VALUES (2, 0)");
  // Each refused invoice breaks a single condition: 2 and 3 are in another situation than open, 4
  // is of the wrong category and 5 belongs to customer 8. Invoice 6 has no situation at all and
  // counts as open.
  struct Nota {
    int chave;
    const char* situacao;
    int categoria, cliente;
    bool aceita;
  } notas[] = {
      {1, "A", 1, 7, true},   {2, "F", 1, 7, false}, {3, "C", 1, 7, false},
      {4, "A", 2, 7, false},  {5, "A", 1, 8, false}, {6, "", 1, 7, true},
  };
  // The invoice number is 1000 plus the key, so the two cannot be confused: the header is given
  // key 1 and the description shows "Nota: 1001". An empty situation is stored as NULL.
  for (const Nota& n : notas)
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, CODIGO_EMPRESA, "
         "CODIGO_CLIENTE, SITUACAO, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (" +
         std::to_string(n.chave) + ", " + std::to_string(1000 + n.chave) + ", '1', 1, " + std::to_string(n.cliente) +
         ", " + (*n.situacao ? std::string("'") + n.situacao + "'" : std::string("NULL")) + ", " +
         std::to_string(n.categoria) + ")");
  Novo();
  // Set to true beforehand, so that the exit with 0 can be seen to leave it alone.
  det->NotaDevolucao_Ok = true;
  Set("NOTA_DEVOLUCAO", Variant(0));
  det->DBNotaDevolucaoExit(det->DBNotaDevolucao);  // 0 skips the check
  EXPECT_TRUE(det->NotaDevolucao_Ok);
  for (const Nota& n : notas) {
    SCOPED_TRACE(n.chave);
    Set("NOTA_DEVOLUCAO", Variant(n.chave));
    if (n.aceita) {
      det->DBNotaDevolucaoExit(det->DBNotaDevolucao);
      // The flag follows the latest check: invoice 5 turns it false and invoice 6, after it, turns
      // it true again.
      EXPECT_TRUE(det->NotaDevolucao_Ok);
      EXPECT_EQ(Campo("DESC_ENTRADA_DEV"), "Nota: " + std::to_string(1000 + n.chave) + " Série: 1");
    } else {
      dialogs.Expect("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! "
                     "Por favor Verifique!");
      EXPECT_THROW(det->DBNotaDevolucaoExit(det->DBNotaDevolucao), EAbort);
      EXPECT_FALSE(det->NotaDevolucao_Ok);
    }
  }
}

// F3 lists the company's open invoices of bulletin categories, newest entry
// first, whoever the customer; the choice goes through the exit's check.
TEST_F(CabecalhoDb, TheReturnInvoiceSearchListsTheCompanysOpenInvoicesNewestFirst) {
  Exec("INSERT INTO ORVEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, SOLICITAR_BOLETIM_OCORRENCIA) "
       "VALUES (1, 1)");
  // Invoice 3 is another company's and 4 is not open, so neither is listed. The others come by
  // entry date, newest first: 2 of the 14th, 5 of the 12th, 1 of the 10th. Invoice 2 is customer
  // 8's and is listed all the same.
  struct Nota {
    int chave, empresa, cliente;
    const char *situacao, *entrada;
  } notas[] = {
      {1, 1, 7, "A", "2026-03-10"}, {2, 1, 8, "A", "2026-03-14"}, {3, 2, 7, "A", "2026-03-15"},
      {4, 1, 7, "F", "2026-03-16"}, {5, 1, 7, "A", "2026-03-12"},
  };
  for (const Nota& n : notas)
    Exec("INSERT INTO ORVEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, CODIGO_EMPRESA, "
         "CODIGO_CLIENTE, SITUACAO, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_ENTRADA) VALUES (" +
         std::to_string(n.chave) + ", " + std::to_string(1000 + n.chave) + ", '1', " + std::to_string(n.empresa) +
         ", " + std::to_string(n.cliente) + ", '" + n.situacao + "', 1, DATE '" + n.entrada + "')");
  // The search runs on this global form, so the test creates it first and releases it at the end.
  Application().CreateForm(F_PesquisaGlobal5);
  Novo();
  det->b_nota_dev->SetEnabled(true);
  // Presses F3 with a scripted search form and returns the keys it offered. A choice that is not
  // among them, such as 0, answers mrCancel. oferta can be captured by reference because the
  // callback has run by the time the key handler returns.
  auto busca = [&](int escolha) {
    std::vector<std::string> oferta;
    modals.Expect("F_PesquisaGlobal5", [&oferta, escolha](TForm&) {
      db::Query& q = F_PesquisaGlobal5->Query;
      bool achou = false;
      for (q.First(); !q.Eof(); q.Next()) oferta.push_back(q.Fields(0).AsString());
      // The first pass ends past the last row. This second one stops on the chosen row, because
      // the query's current record is what the caller takes as the choice after mrOk.
      for (q.First(); !q.Eof(); q.Next())
        if (q.Fields(0).AsInteger() == escolha) {
          achou = true;
          break;
        }
      return achou ? mrOk : mrCancel;
    });
    uint16_t f3 = VK_F3;
    det->DBNotaDevolucaoKeyDown(det->DBNotaDevolucao, f3, {});
    return oferta;
  };
  EXPECT_EQ(busca(0), (std::vector<std::string>{"2", "5", "1"}));  // cancelled: nothing set
  EXPECT_EQ(Campo("NOTA_DEVOLUCAO"), "<null>");
  busca(5);
  EXPECT_EQ(Campo("NOTA_DEVOLUCAO"), "5");
  EXPECT_EQ(Campo("DESC_ENTRADA_DEV"), "Nota: 1005 Série: 1");
  dialogs.Expect("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! "
                 "Por favor Verifique!");
  EXPECT_THROW(busca(2), EAbort);  // offered, but another customer's
  EXPECT_FALSE(det->NotaDevolucao_Ok);
  FreeAndNil(F_PesquisaGlobal5);
}

// ------------------------------------------- credit (built by the credit work)

// Stand-in credit figures: a limit of 500 against a debt of 600 leaves -100
// available; a per-order limit of 300. The columns and the credit row are
// the credit work's: until they land these tests have nothing to run on.
struct CabecalhoCreditoTest : CabecalhoDb {
  // Makes a database routine that ignores its arguments and gives the same number for any
  // customer.
  static db::embedded::ScalarRoutine Fixo(double v) {
    return [v](db::embedded::RoutineCall&) { return Variant(v); };
  }
  // Installed after the database opens, which registers the reference
  // routines over anything set before it.
  std::optional<db::embedded::ScopedRoutine> limite, debito, pendentes;
  void SetUp() override {
    CabecalhoDb::SetUp();
    limite.emplace("ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO", Fixo(500));
    debito.emplace("ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO", Fixo(600));
    pendentes.emplace("ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", Fixo(0));
  }
  void TearDown() override {
    // Taken back in the reverse order of SetUp, and ahead of the base fixture's own clean-up.
    pendentes.reset();
    debito.reset();
    limite.reset();
    CabecalhoDb::TearDown();
  }
  // Switches on the credit check for customer and category and sets the customer's limit of 300
  // per order. An UPDATE on a missing column throws, so false tells the test to skip.
  bool Figuras() {
    try {
      Exec("UPDATE ORVEX_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, LIMITE_PEDIDO = 300 WHERE CODIGO_CLIENTE = 7");
      Exec("UPDATE ORVEX_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
};

// An order of 100 is within the 300 per order and still refused, since a debt of 600 against a
// limit of 500 leaves no credit. A card order of 400 passes although it is over both limits.
TEST_F(CabecalhoCreditoTest, CreditAndPerOrderLimitsRefuseTheSave) {
  if (!Figuras()) GTEST_SKIP() << "the customer's credit columns are not in the schema yet";
  struct Caso {
    const char* nome;
    double valor;
    const char* especie;
    const char* mensagem;  // "" passes
  } casos[] = {
      {"credit passed", 100, "BO", "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
      {"card orders skip both", 400, "CT", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Novo();
    Set("VALOR_TOTAL", Variant(c.valor));
    Set("TIPO_ESPECIE_COBRANCA", Variant(c.especie));
    if (*c.mensagem)
      dialogs.ExpectCall([&](const DialogRequest& d) {
        EXPECT_EQ(d.text, c.mensagem);
        EXPECT_EQ(d.caption, ".:: Advertência ::.");
        return IDOK;
      });
    EXPECT_EQ(Posta(), !*c.mensagem);
    if (*c.mensagem) Cab().Cancel();
  }
  // With credit to spare, the per-order limit still refuses.
  limite.reset();
  // A limit of 5000 less the debt of 600 leaves 4400, so an order of 400 has credit enough and
  // meets the limit of 300 per order.
  limite.emplace("ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO", Fixo(5000));
  Novo();
  Set("VALOR_TOTAL", Variant(400));
  dialogs.Expect("Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
  EXPECT_FALSE(Posta());
}

}  // namespace
}  // namespace orvex::testing_pedidos
