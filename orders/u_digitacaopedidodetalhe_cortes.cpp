// The detail form's openers of the cut dialog, the cut list and the
// credit-limit request; the forms themselves come from the approvals
// library through the makers it registers.
#include "orders/u_digitacaopedidodetalhe_cortes.h"

#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

namespace {

// The static local is built on the first call, so makers can be registered even while other files'
// globals are still being initialised. Both registration and the click handlers go through this
// one shared set.
FormsCorte& Forms() {
  static FormsCorte forms;
  return forms;
}

// A form shown for one action, released afterwards also after an error.
struct Liberacao {
  TForm* form;
  // Runs on normal exit and during unwinding alike; a null pointer is simply skipped.
  ~Liberacao() {
    if (form) form->Release();
  }
};

[[noreturn]] void Indisponivel() { throw Exception("O formulário de cortes não está disponível."); }

}  // namespace

// Replaces the whole set, so a second registration drops any maker it doesn't carry itself.
void RegistraFormsCorte(FormsCorte forms) { Forms() = std::move(forms); }

void TF_DigitacaoPedidoDetalhe::CriaCortes() {
  btnCortarProdutoPedido->SetCaption("Cortar Produto do Pedido");
  btnListaCortesProdutos->SetCaption("Lista de Cortes de Produtos");
  btnCortarProdutoPedido->OnClick = [this](TObject* s) { btnCortarProdutoPedidoClick(s); };
  // The menu entries share the buttons' handlers, which is why those handlers test the button's
  // Enabled state themselves.
  CortarProduto1->OnClick = [this](TObject* s) { btnCortarProdutoPedidoClick(s); };
  btnListaCortesProdutos->OnClick = [this](TObject* s) { btnListaCortesProdutosClick(s); };
  ListaCortes1->OnClick = [this](TObject* s) { btnListaCortesProdutosClick(s); };
  B_SolicitaCredito->OnClick = [this](TObject* s) { B_SolicitaCreditoClick(s); };
}

// Returns true when the item may be cut. The outer join keeps an item without lots, and COUNT over
// the lot column ignores its null, giving 0 and true; three lot rows give 3, a message and false.
bool TF_DigitacaoPedidoDetalhe::ValidaItemExpedicao(const std::string&, const Variant& sequencialItemPedido) {
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT /*PRG#270*/ IP.EXPEDIDO, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO DESCRICAO,",
                   "       COUNT(L.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE",
                   "  FROM ORVEX_VEN.ITEM_PEDIDO IP, ORVEX_VEN.PRODUTO P, ORVEX_VEN.ITEM_PEDIDO_LOTE L",
                   " WHERE P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO",
                   "   AND L.SEQUENCIAL_ITEM_PEDIDO(+) = IP.SEQUENCIAL_ITEM_PEDIDO",
                   "   AND IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
                   " GROUP BY P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO, IP.EXPEDIDO"});
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetDataType(db::FieldType::Float);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(sequencialItemPedido);
  q.Open();
  // An item the query doesn't find is also let through.
  if (q.IsEmpty() || Num(q, "TEM_ITEM_LOTE") <= 0) return true;
  MessageDlg("ATENÇÃO: O produto " + Txt(q, "DESCRICAO") +
                 " encontra-se em expedição! Não será possível realizar o corte de produtos.",
             MsgDlgType::Information, mbOK);
  return false;
}

// Item_Pedido is closed and reopened with the header's current key, then the weight query and the
// customer's credit are refreshed, so the screen reflects what the dialog changed.
void TF_DigitacaoPedidoDetalhe::RecarregaAposCorte() {
  db::Query& cab = Cabecalho();
  Q_Item_Pedido.Close();
  Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
  Q_Item_Pedido.Open();
  Q_Peso.Close();
  Q_Peso.Open();
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::MostraFormCorte(const std::function<TForm*(TF_DigitacaoPedidoDetalhe&)>& cria) {
  // Checked before the try, so a missing maker raises its error without a reload.
  if (!cria) Indisponivel();
  try {
    // Scoped to the try block: the form is released before the reload on both paths.
    Liberacao form{cria(*this)};
    form.form->ShowModal();
  } catch (...) {
    // Cuts may already have been made when the error came, so the data is reloaded before the
    // error goes on to the caller.
    RecarregaAposCorte();
    throw;
  }
  RecarregaAposCorte();
}

void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick(TObject*) {
  if (!btnCortarProdutoPedido->Enabled()) return;
  if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) return;
  // ValidaItemExpedicao has already told the user why; Abort keeps the dialog from opening.
  if (!ValidaItemExpedicao(Txt(Q_Item_Pedido, "NOME"), Valor(Q_Item_Pedido, "SEQUENCIAL_ITEM_PEDIDO"))) Abort();
  MostraFormCorte(Forms().CorteProduto);
}

void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick(TObject*) {
  if (!btnListaCortesProdutos->Enabled()) return;
  MostraFormCorte(Forms().ListaCortes);
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(TObject*) {
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "CODIGO_ENTIDADE_CLIENTE")) {
    MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", MsgDlgType::Information, mbOK);
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    Abort();
  }
  // Both makers are tested before either is used, so no form is created that couldn't receive its
  // customer data.
  if (!Forms().SolicitacaoCredito || !Forms().DadosCliente)
    throw Exception("O formulário de solicitação de crédito não está disponível.");
  // The form is released when this handler returns, so DadosCliente must be done with it by then.
  Liberacao lista{Forms().SolicitacaoCredito()};
  Forms().DadosCliente(*lista.form, Num(cab, "CODIGO_CLIENTE"), "PD");
}

}  // namespace orvex
