// Closing and reopening an order from the detail form, the automatic close
// of an order a load list holds, the close button's caption and the mix
// panel, and the card-payment link the close creates.
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/u_orvex_db.h"
#include "core/u_orvex_forms.h"
#include "integrations/checkout/cielo_checkout.h"
#include "orders/campos_dataset.h"
#include "orders/dialogo_da_acao.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_historicotransacaopagamento.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// Ends in a carriage return because Checkout appends the caught message straight after it.
constexpr const char* kPrefixoCielo = "Erro ao comunicar com a Cielo \r";
// Shared by ReabrePedido, which shows it in a dialog, and ExcluiSuperLinkCartao, which raises it.
constexpr const char* kCartaoEnviado =
    "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
    "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!";
// Left unfinished on purpose: the two child-order refusals in ReabrePedido add the child's number
// in quotes and then the reason.
constexpr const char* kFilhoDistribuicao = "Atenção! Este pedido possui Distribuição de Rede e o pedido filho ";

using OperacaoCheckout = std::string (integrations::TCieloCheckout::*)(const std::string&, std::string&);

// One checkout call on a client of its own; anything but "OK" raises under
// the Cielo heading.
void Checkout(OperacaoCheckout operacao, const std::string& pedido) {
  try {
    integrations::TCieloCheckout cielo;
    // Filled by the call because the signature asks for it, but not read here; success is judged
    // by the returned string alone.
    std::string retorno;
    std::string resultado = (cielo.*operacao)(pedido, retorno);
    // Thrown inside the try so that the handler below puts the heading on it, just as it does for
    // an exception raised by the client itself.
    if (resultado != "OK") throw Exception(resultado);
  } catch (const std::exception& e) {
    throw Exception(std::string(kPrefixoCielo) + MessageOf(e));
  }
}

// The key comes out of the dataset as a floating number; the "0" mask turns it into plain digits,
// so 1234.0 becomes "1234", the form the checkout calls take.
std::string ChaveTexto(db::Dataset& cab) { return FormatFloat("0", Num(cab, "SEQUENCIAL_PEDIDO")); }

// A statement on the shared connection with the order key as its one
// parameter.
void ExecutaPedido(const std::vector<std::string>& linhas, const std::string& parametro, const Variant& chave) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), linhas);
  q.ParamByName(parametro).SetDataType(db::FieldType::Float);
  // Set once by name even when the statement repeats the placeholder, as the reopening block for
  // orders with children does.
  q.ParamByName(parametro).SetValue(chave);
  q.ExecSQL();
}

}  // namespace

// Must run before any close, reopen or link deletion: the text given to Q_EspecieCobranca here is
// what those methods later reopen with a new ID_ESPECIE_COBRANCA, without setting it again.
void TF_DigitacaoPedidoDetalhe::CriaFechamento() {
  Linhas(Q_EspecieCobranca.SQL(),
         {"SELECT /*PRG#270*/ E.TIPO, E.ID_INTEGRACAO_API, E.TIPO_INTEGRACAO_API, E.ID_AUTO_TEXTO_INTEGRACAO",
          "  FROM ORVEX_FIN.ESPECIE_COBRANCA E", " WHERE E.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"});
  B_FecharPedido->OnClick = [this](TObject* s) { B_FecharPedidoClick(s); };
  lbSituacaoPagamento = Make<TLabel>(this, pnlSituacaoPagamento, "lbSituacaoPagamento");
  lbSituacaoPagamento->SetCaption("Situação Pagamento");
  lbSituacaoPagamento->SetBounds(4, 3, 100, 13);
  txtSituacaoPagamento = Make<TDBText>(this, pnlSituacaoPagamento, "txtSituacaoPagamento");
  txtSituacaoPagamento->SetDataField("DESCRICAO_CARTAO_SITUACAO");
  // Beside its caption, however wide the caption's font draws it.
  const int esquerda = std::max(108, lbSituacaoPagamento->Left() + lbSituacaoPagamento->Width() + 4);
  txtSituacaoPagamento->SetBounds(esquerda, 3, 336 - esquerda, 13);
  // Without the main order form there is no data source to bind, and the text stays unbound.
  if (F_DigitacaoPedido) txtSituacaoPagamento->SetDataSource(&F_DigitacaoPedido->DS_MainTable);
  btnSituacaoPagamento = Make<TSpeedButton>(this, pnlSituacaoPagamento, "btnSituacaoPagamento");
  btnSituacaoPagamento->SetCaption("...");
  btnSituacaoPagamento->SetHint("Consultar Histórico das Transações de Pagamento");
  btnSituacaoPagamento->SetBounds(340, 0, 22, 19);
  btnSituacaoPagamento->OnClick = [this](TObject* s) { btnSituacaoPagamentoClick(s); };
  CriaDistribuicao();
}

// ------------------------------------------------------------------ button

void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(TObject*) {
  db::Query& cab = Cabecalho();
  // The caption decides the action, not FECHADO, so it has to agree with the order's state before
  // each click; AtualizaBotaoFechar restores that agreement at the end of this handler.
  if (B_FecharPedido->Caption() != "&Fechar") {
    ReabrePedido();
  } else {
    // Worked out before the close and used again after it to decide whether the distribution
    // messages apply.
    bool distribuicao = Num(cab, "DISTRIBUICAO_REDE") == 1 || Num(cab, "DISTRIBUIR_PEDIDO_FILHO") == 1;
    if (distribuicao && Editando(Q_ItemDistribuicaoRede)) Q_ItemDistribuicaoRede.Post();
    FechandoPedido = true;
    // Clears the flag on every way out of this branch, including the exception Abort raises when
    // FechaPedido refuses.
    struct Fim {
      bool& f;
      ~Fim() { f = false; }
    } fim{FechandoPedido};
    // The order of these three calls matters: if the minimum value check raises, no payment link
    // exists yet, and the link must exist before FechaPedido, which removes it again if the close
    // fails.
    ValidaValorMinimoPedido();
    GeraSuperLinkCartao();
    FechaPedido();
    // FechaPedido does its closing work only when the header is being edited, so returning
    // normally is not proof of a close; the field is.
    if (Num(cab, "FECHADO") == 1) {
      if (distribuicao) {
        // Closed and reopened so that the status is fetched after the close for this order. A
        // status other than the two tested shows no message.
        Q_BuscaSituacao.Close();
        Q_BuscaSituacao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
        Q_BuscaSituacao.Open();
        std::string situacao = Txt(Q_BuscaSituacao, "SITUACAO_PED");
        if (situacao == "Pendente")
          MessageDlg("Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no "
                     "momento da aprovação a distribuição será gerada automativamente!",
                     MsgDlgType::Warning, mbOK);
        else if (situacao == "Cancelado")
          MessageDlg("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.",
                     MsgDlgType::Information, mbOK);
      }
      Close();
    }
  }
  // From here on the steps serve closing and reopening alike, and they still run after Close()
  // above. A refusal skips them, since its exception leaves the handler first.
  AtualizaBotaoFechar();
  Q_Item_PedidoAfterScroll(Q_Item_Pedido);
  // Only an open order that has no origin order may have its sale price released.
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" && Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM"));
  atualizaSituacao();
  dblkModalidadeFreteCloseUp(nullptr);
  if (FEdicaoDoRomaneio) B_Novo->SetEnabled(false);
}

// ----------------------------------------------------------------- closing

void TF_DigitacaoPedidoDetalhe::FechaPedido() {
  // Closes the order in the database, then mirrors the result in the header dataset and the
  // buttons. Nothing but the final recalculation and flags happens if the header is not in edit or
  // insert. Refusals leave through an exception, so callers see a normal return only when no check
  // failed.
  db::Query& cab = Cabecalho();
  // A refusal or a failure from here on leaves the order open: a payment
  // link the close created must not stay live, so it goes before the user
  // hears why.
  auto desfazLink = [this] {
    if (!linkCriadoNoFechamento) return;
    // Cleared before the call so that one failure leads to one attempt: a refusal removes the link
    // itself, and its exception then reaches the outer handler, which calls this again and finds
    // nothing to do.
    linkCriadoNoFechamento = false;
    try {
      Checkout(&integrations::TCieloCheckout::ExcluirLinkPagamento, ChaveTexto(Cabecalho()));
    } catch (const std::exception& e) {
      // Shown rather than raised, so that a failed removal does not replace the refusal or error
      // that led here.
      MessageDlg(MessageOf(e), MsgDlgType::Error, mbOK);
    }
  };
  auto recusa = [&](const std::string& texto, MsgDlgType tipo) {
    desfazLink();
    MessageDlg(texto, tipo, mbOK);
    Abort();
  };
  try {
    if (Q_ItemDistribuicaoRede.State() == db::dsEdit) Q_ItemDistribuicaoRede.Post();
    if (Editando(cab)) {
      // An unticked box means no delivery date, so the field is emptied before the header is
      // saved.
      if (!CheckBox1->Checked()) cab.FieldByName("DATA_ENTREGA").Clear();
      // Saved first because the closing block below works on the stored order, not on the dataset.
      // The header is then put back in edit if saving took it out, since later steps assign fields
      // to it.
      Grava();
      if (cab.State() != db::dsEdit) cab.Edit();
      if (tabRemessaContaOrdem->TabVisible() && Num(cab, "CODIGO_CLIENTE_REMESSA") <= 0)
        recusa("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.",
               MsgDlgType::Warning);
      // An empty item list is queried once more with the header's current keys before the order is
      // refused. Parameters the query does not have are skipped.
      if (Q_Item_Pedido.IsEmpty()) {
        Q_Item_Pedido.Close();
        for (const char* p : {"SEQUENCIAL_PEDIDO", "CODIGO_INDICE", "CODIGO_EMPRESA"})
          if (db::Param* param = Q_Item_Pedido.Params().FindParam(p)) {
            param->SetDataType(db::FieldType::Float);
            param->SetValue(Valor(cab, p));
          }
        Q_Item_Pedido.Open();
        if (Q_Item_Pedido.IsEmpty())
          recusa("Atenção! É Necessário informar os itens do pedido.", MsgDlgType::Warning);
      }
      bool mix = Lista().vExibirQtdeNegociadaMixProduto;
      if (mix) {
        // Runs the field's exit handler by hand, so that what it does is done before the
        // quantities are compared.
        edtQuantidadePrevistaExit(edtQuantidadePrevista);
        // Planned 100 with items totalling 90 is refused; totals of 100 or 120 pass, and the
        // planned quantity is later raised to the total.
        if (Num(cab, "QUANTIDADE_PREVISTA") > Num(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM"))
          recusa("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade "
                 "Prevista para realizar o Fechamento do Pedido!",
                 MsgDlgType::Error);
      }
      {
        // Validation, the closing update and both distribution calls form one block. A validation
        // message becomes error -20001 before the update runs, and an error in a distribution call
        // leaves the block before its COMMIT.
        db::Query q("Data_Base");
        Linhas(q.SQL(),
               {"DECLARE", "  V_ERRO VARCHAR2(250);", "BEGIN",
                "  V_ERRO := ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);", "  IF V_ERRO IS NOT NULL THEN",
                "    RAISE_APPLICATION_ERROR(-20001, V_ERRO);", "  ELSE",
                "    UPDATE ORVEX_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, SITUACAO_PRODUCAO = "
                ":SITUACAO_PRODUCAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                "    ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);",
                "    ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO(:SEQUENCIAL_PEDIDO);", "    COMMIT;",
                "  END IF;", "END;"});
        q.ParamByName("SEQUENCIAL_PEDIDO").SetDataType(db::FieldType::Float);
        q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
        q.ParamByName("SITUACAO_PRODUCAO").SetDataType(db::FieldType::String);
        // "PL" needs both the form's setting and at least one made-to-order item in the total;
        // every other case gets "ES".
        bool encomenda = vProducaoSobEncomenda && Num(Q_Item_Pedido, "TOTAL_PRODUTO_ENCOMENDA") > 0;
        q.ParamByName("SITUACAO_PRODUCAO").SetValue(Variant(encomenda ? "PL" : "ES"));
        q.ExecSQL();
      }
      // The order is now closed in the database, so its payment link has to stay. Clearing the
      // flag here keeps a failure in the steps below from deleting it.
      linkCriadoNoFechamento = false;
      if (mix)
        cab.FieldByName("QUANTIDADE_PREVISTA").SetAsFloat(std::nearbyint(Num(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM")));
      Grava();
      if (cab.State() != db::dsEdit) cab.Edit();
      // Repeats in the dataset what the block wrote to the table; B_FecharPedidoClick and
      // AtualizaBotaoFechar read the closed state from this field.
      cab.FieldByName("FECHADO").SetValue(Variant(1));
      // A closed order is left without the checks; a refusal met while it
      // was still open must not hold the form.
      permiteFechar = true;
      btnCalcular->SetEnabled(false);
      B_FecharPedido->SetCaption("&Reabrir");
    }
  } catch (...) {
    // Catches failures that did not pass through the refusal helper, such as an error from the
    // closing block, then lets the original exception go on.
    desfazLink();
    throw;
  }
  linkCriadoNoFechamento = false;
  CalculaPrecoMinimoItens();
  exibeMensagem = false;
}

// --------------------------------------------------------------- reopening

void TF_DigitacaoPedidoDetalhe::ReabrePedido() {
  // Every check that can refuse comes before the first update, so a refused reopening leaves the
  // order as it was. The refusals end in Abort, which leaves the method at once.
  db::Query& cab = Cabecalho();
  if (Editando(cab)) {
    const Variant chave = Valor(cab, "SEQUENCIAL_PEDIDO");
    auto recusa = [](const std::string& texto, MsgDlgType tipo) {
      MessageDlg(texto, tipo, mbOK);
      Abort();
    };
    // Tells whether the query finds a row for this order and leaves it open on the first one, so
    // the refusal text can take its values from there. The SQL must name its parameter
    // SEQUENCIAL_PEDIDO.
    auto consulta = [&](db::Query& q, const std::vector<std::string>& linhas) {
      Linhas(q.SQL(), linhas);
      q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(chave);
      q.Open();
      return !q.IsEmpty();
    };
    {
      // One child order on a load list is enough to block the reopening; if there are several, the
      // message names the first row returned.
      db::Query q("Data_Base");
      if (consulta(q, {"SELECT /*PRG#270*/ P.NUMERO_PEDIDO, P.SEQUENCIAL_ROMANEIO FROM ORVEX_VEN.PEDIDO P",
                       " WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO",
                       "   AND P.SEQUENCIAL_ROMANEIO IS NOT NULL"}))
        recusa(std::string(kFilhoDistribuicao) + "\"" + Txt(q, "NUMERO_PEDIDO") + "\"" +
                   " está adicionado ao romaneio " + Txt(q, "SEQUENCIAL_ROMANEIO") + "." +
                   " Remova o pedido filho da carga para que seja possível reabrir o pedido principal.",
               MsgDlgType::Warning);
    }
    {
      db::Query q("Data_Base");
      if (consulta(q, {"SELECT /*PRG#270*/ P.NUMERO_PEDIDO, P.CODIGO_EMPRESA_MOVIDO, P.CODIGO_EMPRESA",
                       "  FROM ORVEX_VEN.PEDIDO P", " WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO",
                       "   AND P.CODIGO_EMPRESA_MOVIDO IS NOT NULL"}))
        recusa(std::string(kFilhoDistribuicao) + "\"" + Txt(q, "NUMERO_PEDIDO") + "\"" + " foi movido da Empresa " +
                   Txt(q, "CODIGO_EMPRESA_MOVIDO") + " para a empresa " + Txt(q, "CODIGO_EMPRESA") +
                   ". Desfaça a movimentação inicial para que seja possível reabri-lo.",
               MsgDlgType::Warning);
    }
    // The permission is looked up for the current user name, and only the value 1 lets the
    // reopening continue.
    if (Num(RetornaCampo("ORVEX_RH.FUNCIONARIO", "PERMITE_REABRIR_PEDIDO", "USERNAME", "",
                         Variant(RetornaUsuario()))) != 1)
      recusa("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", MsgDlgType::Warning);
    Q_EspecieCobranca.Close();
    Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
    Q_EspecieCobranca.Open();
    // Both conditions are needed: a "CT" order whose CARTAO_SITUACAO is still null can be
    // reopened.
    if (Txt(Q_EspecieCobranca, "TIPO") == "CT" && !Nulo(cab, "CARTAO_SITUACAO"))
      recusa(kCartaoEnviado, MsgDlgType::Error);
    {
      db::Query q("Data_Base");
      if (consulta(q, {"SELECT /*PRG#270*/ 1 FROM ORVEX_PCP.ORDEM_TRANSFERENCIA O",
                       " WHERE O.TRANSF_SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"}))
        recusa("Operação não permitida! O Pedido " + Txt(cab, "NUMERO_PEDIDO") +
                   " é proveniente de uma transferência e não pode ser alterado nesta tela.",
               MsgDlgType::Error);
    }
    {
      db::Query q("Data_Base");
      // The load list counts as finished only when it has both a plate and a seal number; a plate
      // alone does not block.
      if (consulta(q, {"SELECT /*PRG#270*/ R.PLACA_VEICULO, R.NUMERO_LACRE",
                       "  FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.ROMANEIO R",
                       " WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO",
                       "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                       "   AND R.PLACA_VEICULO IS NOT NULL", "   AND R.NUMERO_LACRE IS NOT NULL"}))
        recusa("Operação não permitida! O Pedido " + Txt(cab, "NUMERO_PEDIDO") +
                   " já teve seu romaneio encerrado ao receber o lacre.",
               MsgDlgType::Error);
    }
    // An order with children may have been cancelled as part of the distribution, so this branch
    // also resets SITUACAO and the cancellation fields before undoing the distribution, all ahead
    // of one COMMIT. The other branch only lifts the closed state.
    if (PossuiPedidosFilhos()) {
      ExecutaPedido({"BEGIN", "  UPDATE ORVEX_VEN.PEDIDO", "     SET SITUACAO = 'A',",
                     "         DATA_CANCELAMENTO = NULL,", "         SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL,",
                     "         FECHADO = 0,", "         SITUACAO_PRODUCAO = NULL",
                     "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
                     "  ORVEX_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO);", "  COMMIT;", "END;"},
                    "SEQUENCIAL_PEDIDO", chave);
      cab.FieldByName("FECHADO").SetValue(Variant(0));
    } else {
      ExecutaPedido({"BEGIN", "  UPDATE ORVEX_VEN.PEDIDO", "     SET FECHADO = 0,", "         SITUACAO_PRODUCAO = NULL",
                     "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;", "  COMMIT;", "END;"},
                    "SEQUENCIAL_PEDIDO", chave);
      cab.FieldByName("FECHADO").SetValue(Variant(0));
      // An order of its own gets the whole form back, while one that came from another order gets
      // only the delivery date panel.
      if (Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")) {
        HabilitaControles(this, true);
        HabilitaControles(grdItens, true);
        HabilitaControles(Panel2, true);
      } else {
        HabilitaControles(pnlDataEntrega, true);
      }
      // Marks the order for revalidation; the closing block in FechaPedido sets the mark back to
      // 0.
      ExecutaPedido({"UPDATE /*PRG#270*/ ORVEX_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO"},
                    "PEDIDO", chave);
      if (cab.State() != db::dsEdit && cab.State() != db::dsInsert) cab.Edit();
    }
    btnCalcular->SetEnabled(false);
  }
  B_FecharPedido->SetCaption("&Fechar");
  exibeMensagem = true;
}

// ---------------------------------------------------------- automatic close

void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico() {
  // The close it starts may close the form, which asks again: one at a time.
  if (fechandoAutomatico) return;
  // Closes the order through the button when the database shows it on a load list. The list number
  // is read from the table rather than from the header dataset, which may hold an older value.
  db::Query& cab = Cabecalho();
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ FECHADO, SEQUENCIAL_ROMANEIO FROM ORVEX_VEN.PEDIDO",
                   " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  q.Open();
  if (B_FecharPedido->Caption() != "&Fechar" || Num(q, "SEQUENCIAL_ROMANEIO") <= 0) return;
  fechandoAutomatico = true;
  // Lets the next request through once this one ends, even if the close is refused by an
  // exception.
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{fechandoAutomatico};
  // FechaPedido skips its work when the header is not being edited, so the edit state has to be
  // set before the click.
  if (!Editando(cab)) cab.Edit();
  B_FecharPedido->Click();
}

// ------------------------------------------------- caption and mix panel

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoFechar() {
  db::Query& cab = Cabecalho();
  bool fechado = Num(cab, "FECHADO") == 1;
  // The mix panel needs both the list's setting and an order with no origin order.
  bool mostra = Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM") && Lista().vExibirQtdeNegociadaMixProduto;
  pnlMixQuantidade->SetVisible(mostra);
  if (mostra) {
    // The planned quantity is required only where the panel shows it; with the panel hidden the
    // flag is simply true.
    QuantidadePrevista_OK = Num(cab, "QUANTIDADE_PREVISTA") > 0;
    // Recalculation needs an open order with items. Active() is tested first so that a closed
    // dataset is not asked whether it is empty.
    btnCalcular->SetEnabled(!fechado && Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty());
    edtQuantidadePrevista->SetReadOnly(fechado);
    edtQuantidadePrevista->SetColor(fechado ? clBtnFace : clWindow);
  } else {
    QuantidadePrevista_OK = true;
  }
  // FECHADO has the last word here, replacing whatever caption FechaPedido or ReabrePedido set.
  B_FecharPedido->SetCaption(fechado ? "&Reabrir" : "&Fechar");
}

// --------------------------------------------------------------- card link

void TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao() {
  // Saves pending changes before the link is requested, because the checkout call receives only
  // the order key and none of the form's values. Edit state is restored afterwards, since
  // FechaPedido depends on it.
  db::Query& cab = Cabecalho();
  if (Editando(cab)) {
    Grava();
    if (cab.State() != db::dsEdit) cab.Edit();
  }
  Q_EspecieCobranca.Close();
  Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
  Q_EspecieCobranca.Open();
  // A link is created only for type "CT" with integration type 1; other orders close without one.
  if (Txt(Q_EspecieCobranca, "TIPO") != "CT" || Num(Q_EspecieCobranca, "TIPO_INTEGRACAO_API") != 1) return;
  Checkout(&integrations::TCieloCheckout::CriarLinkPagamento, ChaveTexto(cab));
  // Reached only if the call succeeded, as Checkout raises otherwise, so FechaPedido never tries
  // to undo a link whose creation failed.
  linkCriadoNoFechamento = true;
}

// Removes the order's payment link under the same two conditions that let GeraSuperLinkCartao
// create it. Other charge types leave before the link number is looked up.
bool TF_DigitacaoPedidoDetalhe::ExcluiSuperLinkCartao() {
  db::Query& cab = Cabecalho();
  Q_EspecieCobranca.Close();
  Q_EspecieCobranca.ParamByName("ID_ESPECIE_COBRANCA").SetValue(Valor(cab, "ID_ESPECIE_COBRANCA"));
  Q_EspecieCobranca.Open();
  if (Txt(Q_EspecieCobranca, "TIPO") != "CT") return false;
  // Reads the stored order rather than the dataset, and comes before the deletion: once
  // ORDER_NUMBER_LINK is filled, the link may no longer be removed and the caller gets an
  // exception.
  if (!Nulo(RetornaCampo("ORVEX_VEN.PEDIDO", "ORDER_NUMBER_LINK", "SEQUENCIAL_PEDIDO", "", Valor(cab, "SEQUENCIAL_PEDIDO"))))
    throw Exception(kCartaoEnviado);
  if (Num(Q_EspecieCobranca, "TIPO_INTEGRACAO_API") != 1) return false;
  Checkout(&integrations::TCieloCheckout::ExcluirLinkPagamento, ChaveTexto(cab));
  return false;
}

void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(TObject*) {
  DialogoDaAcao<TF_HistoricoTransacaoPagamento> historico(F_HistoricoTransacaoPagamento, this);
  // The key has to be handed over before ShowModal, which does not return until the dialog is
  // closed.
  historico->SetSequencialPedido(Num(Cabecalho(), "SEQUENCIAL_PEDIDO"));
  historico->ShowModal();
}

}  // namespace orvex
