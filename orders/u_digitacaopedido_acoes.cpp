// List actions of the order list: cancel, move, print and stock launches and
// the load-list checks.
#include "core/u_orvex_db.h"
#include "forms/login_confirmacao.h"
#include "orders/dialogo_da_acao.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidocancelamento.h"
#include "orders/u_digitacaopedidomover.h"
#include "orders/u_digitacaopedidoparametrorelatorio.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

namespace {

// Gives a query its whole text: the old lines are dropped before the new ones go in, so it can run
// again on the same query without the statement growing.
void Linhas(StringList& sql, std::initializer_list<const char*> lines) {
  sql.Clear();
  for (const char* l : lines) sql.Add(l);
}

// The company's sales parameters as the list reads them (open since the
// list was created; opened here for a caller that comes before that).
db::Query& Parametros(TF_DigitacaoPedido& f) {
  // While the query is open its company parameter is not set again, so the values stay those of
  // the company it was opened for until somebody closes it.
  if (!f.Q_Parametros.Active()) {
    f.Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(f.Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
    f.Q_Parametros.Open();
  }
  return f.Q_Parametros;
}

// The condition that restricts a statement to the orders of key 2.
constexpr const char* kFiltroClausulaIn =
    " AND EXISTS (SELECT 1 FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

// One flag for the whole program, not one per form: visualizaPedido writes it and
// PedidoSomenteVisualizacao reads it. A caller that switches it on has to switch it off again.
bool somenteVisualizacao = false;

// Order and invoice keys travel as doubles here; the "0" mask writes them without decimals, so
// 1234.0 appears in a message as "1234".
std::string Numero(double valor) { return FormatFloat("0", valor); }

// A PL/SQL block of the uncalled methods: its lines, then its values.
void ExecutaBloco(std::initializer_list<const char*> lines,
                  std::initializer_list<std::pair<const char*, Variant>> values) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), lines);
  // The values go in after the text, because the parameter names come from the statement; each
  // pair must name a parameter that occurs in the lines.
  for (const auto& [nome, valor] : values) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

}  // namespace

bool PedidoSomenteVisualizacao() { return somenteVisualizacao; }

// Gives the two check queries of B_CancelaClick their statements and connects the buttons and menu
// items to their handlers. It has to run before the first click, since this is where both the
// query texts and the links are set.
void TF_DigitacaoPedido::LigaAcoes() {
  Q_VerificaBoletimOcorrencia.Name = "Q_VerificaBoletimOcorrencia";
  Linhas(Q_VerificaBoletimOcorrencia.SQL(),
         {"SELECT /*PRG# 0263*/ ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO",
          "  FROM ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO", " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  // Invoices with SITUACAO 'C' stay out of the count, so an order whose invoices are all cancelled
  // gives 0 and may be cancelled itself.
  Q_Nota_Saida.Name = "Q_Nota_Saida";
  Linhas(Q_Nota_Saida.SQL(), {"SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE", "  FROM ORVEX_MAT.NOTA_SAIDA",
                              " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO", "   AND SITUACAO <> 'C'"});
  B_Cancela->SetHint("Cancelar Pedido");
  B_MoverPedido->SetHint("Mover o pedido para outra Empresa");
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  B_MoverPedido->OnClick = [this](TObject* s) { B_MoverPedidoClick(s); };
  B_Pesquisa_Principal->OnClick = [this](TObject* s) { B_Pesquisa_PrincipalClick(s); };
  // The menu entry presses the button instead of calling the handler, so both ways run through the
  // button's own OnClick.
  Estoque1->OnClick = [this](TObject*) { B_Pesquisa_Principal->Click(); };
  Exclui1->OnClick = [this](TObject* s) { Exclui1Click(s); };
}

// ------------------------------------------------------------------ cancel

void TF_DigitacaoPedido::B_CancelaClick(TObject*) {
  // Cancelling passes its gates in this order: the user's yes, no occurrence report linked to the
  // order and, for an invoiced order, no live invoice plus a second yes. Cancela_Pedido then opens
  // the cancellation dialog. The list is read again when that dialog closes, whether or not it
  // cancelled anything.
  if (MessageDlg("Deseja cancelar o pedido selecionado ?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  const double pedido = MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  // The query is kept between clicks, so it is closed first; a result still open from the last
  // order would otherwise answer for this one.
  Q_VerificaBoletimOcorrencia.Close();
  Q_VerificaBoletimOcorrencia.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  Q_VerificaBoletimOcorrencia.Open();
  if (!Q_VerificaBoletimOcorrencia.IsEmpty()) {
    MessageDlg("Não é possivel Cancelar o Pedido " + Numero(pedido) + ", ele esta vinculado ao Boletim de Ocorrencia " +
                   Numero(Q_VerificaBoletimOcorrencia.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat()),
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  if (MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "FATURADO") {
    Q_Nota_Saida.Close();
    Q_Nota_Saida.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    Q_Nota_Saida.Open();
    // COUNT(*) without grouping gives one row even when nothing matches, so the test is on the
    // value and not on IsEmpty.
    if (Q_Nota_Saida.FieldByName("QUANTIDADE").AsInteger() > 0) {
      MessageDlg("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", MsgDlgType::Warning, mbOK);
      return;
    }
    if (MessageDlg("Confirma o cancelamento do pedido?", MsgDlgType::Confirmation, mbYesNo) != mrYes) return;
  }
  Cancela_Pedido(pedido);
  AtualizaMantendoPosicao();
}

void TF_DigitacaoPedido::verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido, TRetornoPedido& result) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT W.ID_RETORNO_ROTEIRIZADOR,", "W.ID_RETORNO_ROTEIRIZADOR_PEDIDO",
                   "  FROM ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO W", " WHERE W.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                   "   AND W.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(pedido);
  q.ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
  q.Open();
  // Emptied before the early return, so a caller that reuses the structure does not read the ids
  // of an earlier order when this one has no route.
  result = TRetornoPedido{};
  if (q.IsEmpty()) return;
  result.idRoteirizador = q.Fields(0).AsInteger();
  result.idRoteirizadorPedido = q.Fields(1).AsInteger();
}

void TF_DigitacaoPedido::Cancela_Pedido(double pedido) {
  TRetornoPedido roteirizador;
  // The route is looked up for the list's current row, while the dialog below gets the pedido
  // argument. The caller must therefore pass the order the list stands on, as B_CancelaClick does.
  verificaPedidoTemRoteirizador(MainTable.FieldByName("CODIGO_EMPRESA").AsInteger(),
                                MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), roteirizador);
  if (roteirizador.idRoteirizador > 0 &&
      MessageDlg("O pedido que está tentando cancelar está vinculado ao roteirizador " +
                     std::to_string(roteirizador.idRoteirizador) + ", deseja realmente cancelar o pedido?",
                 MsgDlgType::Confirmation, mbYesNo) != mrYes)
    Abort();
  // No owner: freed here.
  DialogoDaAcao<TF_DigitacaoPedidoCancelamento> dialogo(F_DigitacaoPedidoCancelamento, nullptr);
  // The order is handed over before ShowModal, which does not come back until the dialog is
  // closed.
  dialogo->pedido = pedido;
  dialogo->ShowModal();
}

// Reread the list and stand on the same order again.
void TF_DigitacaoPedido::AtualizaMantendoPosicao() {
  // Read before Close, since closing drops the current row. On an empty list the key is null and
  // Locate is skipped, so the list stays where Open puts it.
  const Variant chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value();
  MainTable.Close();
  MainTable.Open();
  if (!chave.IsNullOrEmpty()) MainTable.Locate("SEQUENCIAL_PEDIDO", chave);
}

// -------------------------------------------------------------------- move

void TF_DigitacaoPedido::B_MoverPedidoClick(TObject*) {
  db::Field& romaneio = MainTable.FieldByName("SEQUENCIAL_ROMANEIO");
  // Three states rule out a move: the order is in a load list, cancelled, or still open (FECHADO
  // 0). These tests use the row as the list last loaded it; the one after them asks the database.
  if (romaneio.AsFloat() > 0) {
    MessageDlg("Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio " +
                   Numero(romaneio.AsFloat()) + "! Por favor verifique.",
               MsgDlgType::Warning, mbOK);
    return;
  }
  if (MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO") {
    MessageDlg("Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique.",
               MsgDlgType::Warning, mbOK);
    return;
  }
  if (MainTable.FieldByName("FECHADO").AsInteger() == 0) {
    MessageDlg("Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.",
               MsgDlgType::Warning, mbOK);
    return;
  }
  {
    // Looks for the same order number under another company with a source company recorded.
    // Example: the selected row is order 500 of company 1, and a row of order 500 has
    // CODIGO_EMPRESA 2 and CODIGO_EMPRESA_MOVIDO 1. The order was already moved from 1 to 2, and
    // that move has to be undone first.
    db::Query q("Data_Base");
    Linhas(q.SQL(), {"SELECT /*PRG# 0263*/ CODIGO_EMPRESA, CODIGO_EMPRESA_MOVIDO", "  FROM ORVEX_VEN.PEDIDO",
                     " WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO", "   AND CODIGO_EMPRESA <> :CODIGO_EMPRESA",
                     "   AND CODIGO_EMPRESA_MOVIDO IS NOT NULL"});
    q.ParamByName("NUMERO_PEDIDO").SetValue(MainTable.FieldByName("NUMERO_PEDIDO").Value());
    q.ParamByName("CODIGO_EMPRESA").SetValue(MainTable.FieldByName("CODIGO_EMPRESA").Value());
    q.Open();
    if (!q.IsEmpty()) {
      MessageDlg("Atenção, este pedido foi movido da Empresa " + q.FieldByName("CODIGO_EMPRESA_MOVIDO").AsString() +
                     " para a empresa " + q.FieldByName("CODIGO_EMPRESA").AsString() +
                     ". Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa.",
                 MsgDlgType::Warning, mbOK);
      Abort();
    }
  }
  {
    DialogoDaAcao<TF_DigitacaoPedidoMover> mover(F_DigitacaoPedidoMover, this);
    // The button's caption is the mode switch: any text other than "&Mover" opens the dialog to
    // undo a move, so changing the caption changes what the dialog does.
    mover->vDesfazer = B_MoverPedido->Caption() != "&Mover";
    mover->ShowModal();
  }
  // Runs after the inner block has ended, so the dialog's holder is gone before the list is
  // searched again and shows the order's new company.
  B_LocalizaClick(B_Localiza);
}

// ------------------------------------------------------------------- print

void TF_DigitacaoPedido::B_PrintClick(TObject* sender) {
  TF_EntryGrid5::B_PrintClick(sender);
  // The ancestor's print step has already run here. Without an open list or a row there is no
  // order to print, and the method ends before it disables any controls.
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  MainTable.DisableControls();
  // The destructor gives the controls back on every way out, exceptions included. The form's guard
  // is declared later and so runs first: the form is released while the grid is still frozen.
  struct Enable {
    db::Dataset& d;
    ~Enable() { d.EnableControls(); }
  } enable{MainTable};
  // Emptied first, because keys left from an earlier print would still match the filter on key 2
  // and be printed again.
  LimpaClausulaIn(2);
  struct Release {
    TF_DigitacaoPedidoParametroRelatorio* f;
    ~Release() {
      // The global is cleared only while it still points to this form, so another form stored
      // there in the meantime is not lost.
      if (F_DigitacaoPedidoParametroRelatorio == f) F_DigitacaoPedidoParametroRelatorio = nullptr;
      f->Release();
    }
  } impressao{Application().CreateForm(F_DigitacaoPedidoParametroRelatorio)};
  if (QuantidadeSelecionados() > 0) {
    TcxGridColumn* imprime = view_Pedido->ColumnByName("view_PedidoSELECIONA");
    // Walks the rows of the grid view and not the dataset, so the list's current order does not
    // move. A row is ticked when its tick column shows "1".
    for (int r = 0; r < view_Pedido->RecordCount(); ++r)
      if (view_Pedido->DisplayText(r, imprime) == "1")
        InsereClausulaIn(2, Variant(view_Pedido->Value(r, "SEQUENCIAL_PEDIDO").AsFloat()));
  } else {
    // With no ticks, the order under the cursor is the one printed.
    InsereClausulaIn(2, Variant(MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
  }
  // Has to come before ShowModal: it swaps the mark in the form's query for the condition on key
  // 2, which ties the report to the keys stored above.
  SubstituiTextoSQL(impressao.f->Q_Pedidos, "/*FILTRO*/", kFiltroClausulaIn);
  impressao.f->ShowModal();
}

// ------------------------------------------------------------------- stock

namespace {
// The list knows the balance form only through this pointer, filled by RegistraConsultaSaldo.
// While it is null the stock button returns without opening anything.
FabricaConsultaSaldo fabricaConsultaSaldo = nullptr;
}  // namespace

void RegistraConsultaSaldo(FabricaConsultaSaldo fabrica) { fabricaConsultaSaldo = fabrica; }

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(TObject*) {
  if (!fabricaConsultaSaldo) return;
  // Frees the form on every way out, also when ShowModal throws.
  struct Libera {
    TForm* f;
    ~Libera() { ui::Free(f); }
  } consulta{fabricaConsultaSaldo(this)};
  consulta.f->ShowModal();
}

// ---------------------------------------------------------- other members

void TF_DigitacaoPedido::Exclui1Click(TObject*) {
  // The list deletes no order: its delete button is hidden.
}

void TF_DigitacaoPedido::DBGrid1DblClick(TObject*) {
  // A double click counts as the edit button's click, so whatever disables that button also stops
  // editing from the grid.
  if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_DigitacaoPedido::visualizaPedido(bool ativa) { somenteVisualizacao = ativa; }

void TF_DigitacaoPedido::Registra_Log_Orvex(std::string& log, const std::string& action, const std::string& form) {
  if (RetornaConfiguracao("ativa_log_auditoria").AsInteger() != 0) return;
  ExecutaBloco({"BEGIN", "  INSERT INTO ORVEX.LOG_ORVEX (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
                "  VALUES (USER, SYSDATE, :FORM, :ACTION, :OBSERVACAO);", "  COMMIT;", "EXCEPTION",
                "  WHEN OTHERS THEN", "    NULL;", "END;"},
               {{"FORM", Variant(form)}, {"ACTION", Variant(action)}, {"OBSERVACAO", Variant(log)}});
  log.clear();
}

// Deletes the dependent rows before the header: the items, the integration rows through
// excluiIntegracao, then the order itself. Each block commits on its own, so a rollback by the
// caller does not bring the rows back.
void TF_DigitacaoPedido::excluiPedido(int codigoEmpresa, int sequencialPedido) {
  const std::pair<const char*, Variant> pedido{"SEQUENCIAL_PEDIDO", Variant(sequencialPedido)};
  ExecutaBloco({"BEGIN", "  DELETE FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                "  COMMIT;", "END;"},
               {pedido});
  excluiIntegracao(codigoEmpresa, sequencialPedido);
  ExecutaBloco({"BEGIN", "  DELETE FROM ORVEX_VEN.PEDIDO",
                "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;", "  COMMIT;",
                "END;"},
               {{"CODIGO_EMPRESA", Variant(codigoEmpresa)}, pedido});
}

// Expects the id that verificaPedidoTemRoteirizador returns as idRoteirizadorPedido, not the id of
// the route: one order leaves the route and the others stay.
void TF_DigitacaoPedido::excluiPedidoRoteirizador(int codigoEmpresa, int idRoteirizadorPedido) {
  ExecutaBloco({"BEGIN", "  DELETE FROM ORVEX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                "     AND ID_RETORNO_ROTEIRIZADOR_PEDIDO = :ID_RETORNO_ROTEIRIZADOR_PEDIDO;", "  COMMIT;", "END;"},
               {{"CODIGO_EMPRESA", Variant(codigoEmpresa)},
                {"ID_RETORNO_ROTEIRIZADOR_PEDIDO", Variant(idRoteirizadorPedido)}});
}

// The rows are found by the order key alone; the company has no part in the condition.
void TF_DigitacaoPedido::excluiIntegracao(int, int sequencialPedido) {
  ExecutaBloco({"BEGIN", "  DELETE FROM ORVEX_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                "  COMMIT;", "END;"},
               {{"SEQUENCIAL_PEDIDO", Variant(sequencialPedido)}});
}

// ------------------------------------------------------ load-list checks

bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) {
  // A company with this parameter at 0 accepts any mix of freight modalities.
  if (Parametros(*this).FieldByName("VALIDAR_TIPO_FRETE_ROMANEIO").AsInteger() == 0) return true;
  db::Query q("Data_Base");
  // The window count runs after the grouping, so Registros is the number of different modalities,
  // repeated on each row. Orders with 0, 0 and 1 give two rows with Registros 2 and are refused; 0
  // and 0 give 1 and pass. Orders without a modality form a group of their own.
  Linhas(q.SQL(), {" select p.codigo_modalidade_frete ", "       ,count(*) over() Registros ",
                   "   from orvex_ven.pedido p ", "  where p.sequencial_romaneio = :sequencial_romaneio ",
                   " group by p.codigo_modalidade_frete "});
  q.ParamByName("sequencial_romaneio").SetAsFloat(pSequencialRomaneio);
  q.Open();
  if (q.IsEmpty() || q.FieldByName("Registros").AsInteger() == 1) return true;
  MessageBox("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete "
             "diferentes. Verifique!",
             "Atenção", MB_ICONWARNING | MB_OK);
  return false;
}

bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoEmpresa, double codigoCliente) {
  db::Query q("Data_Base");
  // Overdue titles and returned cheques in one list, both still unpaid. A title due today is not
  // overdue yet, because the comparison is with the start of the day. Both halves ask for
  // VALIDA_CLIENTE_DEV_ROMANEIO = 1, so a company without it gets no rows and every customer
  // passes.
  Linhas(q.SQL(),
         {"SELECT /*PRG# 0263*/ C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.NUMERO_TITULO NUMERO,",
          "       T.DATA_VENCIMENTO VENCIMENTO, T.VALOR",
          "  FROM ORVEX_FIN.TITULO_RECEBER T, ORVEX_FIN.ESPECIE_COBRANCA E, ORVEX_FIN.CLIENTE C,",
          "       ORVEX_VEN.PARAMETROS P",
          " WHERE E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
          "   AND E.TIPO IN ('CO', 'CA')",
          "   AND T.DATA_BAIXA IS NULL",
          "   AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)",
          "   AND T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA",
          "   AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND P.VALIDA_CLIENTE_DEV_ROMANEIO = 1",
          " UNION",
          "SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, TO_CHAR(CH.NUMERO_CHEQUE) NUMERO,",
          "       CH.VENCIMENTO, CH.VALOR",
          "  FROM ORVEX_FIN.CHEQUE_PRE CH, ORVEX_FIN.MOVIMENTO_CHEQUE_PRE M,",
          "       ORVEX_FIN.MOTIVO_DEVOLUCAO MD, ORVEX_FIN.CLIENTE C, ORVEX_VEN.PARAMETROS P",
          " WHERE M.ID_CHEQUE_PRE = CH.ID_CHEQUE_PRE",
          "   AND M.TIPO = 2",
          "   AND MD.ID_MOTIVO_DEVOLUCAO = M.ID_MOTIVO_DEVOLUCAO",
          "   AND CH.DATA_BAIXA IS NULL",
          "   AND CH.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND CH.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE",
          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
          "   AND P.VALIDA_CLIENTE_DEV_ROMANEIO = 1",
          " ORDER BY VENCIMENTO"});
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.Open();
  if (q.IsEmpty()) {
    // Nothing to consent to: the session's own user is recorded as the one who included the order.
    usuarioInclusaoRomaneio = RetornaUsuario();
    dataInclusaoRomaneio = RetornaDataHoraServidor();
    return true;
  }
  // The rows are sorted by due date, so the first one holds the oldest debt, and that is the date
  // shown. The text is built before Close because it reads the open row.
  const std::string pergunta = "O cliente \"" + q.FieldByName("CODIGO_CLIENTE").AsString() + " - " +
                               q.FieldByName("RAZAO_SOCIAL").AsString() + "\" possui título vencido desde " +
                               DateToStr(q.FieldByName("VENCIMENTO").AsDateTime()) +
                               ". Confirma a inclusão deste pedido no Romaneio?";
  q.Close();
  if (MessageBox(pergunta, ".:Aviso:.", MB_ICONQUESTION | MB_YESNO) != IDYES) return false;

  // The consent of a user who holds the right, proved by the password dialog.
  DialogoDaAcao<TF_Login_Confirmacao> login(F_Login_Confirmacao, this);
  try {
    login->ShowModal();
  } catch (...) {
    Abort();
  }
  // A closed or failed login is a plain refusal without a message; the right is asked only of a
  // user who did connect.
  if (!login->conectou) return false;
  if (!login->permiteClienteDevRomaneio()) {
    MessageBox("O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de "
               "Romaneio!",
               ".:Aviso:.", MB_ICONERROR | MB_OK);
    return false;
  }
  // Records the user who gave the consent, who may differ from the session's user. Both fields are
  // written only on the ways out that return true, so after a refusal they keep their earlier
  // values.
  usuarioInclusaoRomaneio = login->Usuario->Text();
  dataInclusaoRomaneio = RetornaDataHoraServidor();
  return true;
}

}  // namespace orvex
