// Chain-store distribution and the split into child orders: the two check
// boxes, the child-split panel, and whether an order is the child of a
// distribution.
#include "core/u_orvex_db.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

void TF_DigitacaoPedidoDetalhe::CriaDistribuicao() {
  // The child split is chosen on the delivery page.
  pnlDistribuirPedidoFilho = Make<TPanel>(this, TbS_Local, "pnlDistribuirPedidoFilho");
  pnlDistribuirPedidoFilho->SetBounds(4, 126, 320, 24);
  ckbDistribuirPedidoFilho->SetParent(pnlDistribuirPedidoFilho);
  ckbDistribuirPedidoFilho->SetBounds(4, 4, 300, 17);
  ckbDistribuicaoRede->OnClick = [this](TObject* s) { ckbDistribuicaoRedeClick(s); };
  ckbDistribuirPedidoFilho->OnClick = [this](TObject* s) { ckbDistribuirPedidoFilhoClick(s); };
}

void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(TObject*) {
  if (!ckbDistribuicaoRede->Enabled()) return;
  if (ckbDistribuirPedidoFilho->Checked()) {
    MessageDlg("Operação não permitida! Para ativar a Distribuição de Rede o parâmetro Dividir em pedidos filhos "
               "para o mesmo cliente deverá estar desmarcado. Verifique!",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  MarcaDistribuicao("DISTRIBUICAO_REDE", ckbDistribuicaoRede->Checked(), "Distribuição Rede");
  AtualizaPainelPedidoFilho();
}

void TF_DigitacaoPedidoDetalhe::ckbDistribuirPedidoFilhoClick(TObject*) {
  if (!ckbDistribuirPedidoFilho->Visible() || !pnlDistribuirPedidoFilho->Visible()) return;
  if (ckbDistribuicaoRede->Checked()) {
    MessageDlg("Operação não permitida! Para ativar a Dividir em pedidos filhos para o mesmo cliente o parâmetro "
               "Distribuição de Rede deverá estar desmarcado. Verifique!",
               MsgDlgType::Warning, mbOK);
    Abort();
  }
  MarcaDistribuicao("DISTRIBUIR_PEDIDO_FILHO", ckbDistribuirPedidoFilho->Checked(), "Distribuição Pedido");
}

// The header's mode column follows its box; checked shows the page under
// `titulo` with the order's rows, unchecked hides it.
void TF_DigitacaoPedidoDetalhe::MarcaDistribuicao(const std::string& campo, bool marcado, const std::string& titulo) {
  db::Query& cab = Cabecalho();
  if (Editando(cab)) cab.FieldByName(campo).SetValue(Variant(marcado ? 1 : 0));
  Q_ItemDistribuicaoRede.Close();
  if (marcado) {
    tabDistribuicaoRede->SetText(titulo);
    tabDistribuicaoRede->SetTabVisible(true);
    Q_ItemDistribuicaoRede.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO"));
    Q_ItemDistribuicaoRede.Open();
  } else {
    tabDistribuicaoRede->SetTabVisible(false);
  }
}

void TF_DigitacaoPedidoDetalhe::AtualizaPainelPedidoFilho() {
  db::Query& cab = Cabecalho();
  pnlDistribuirPedidoFilho->SetVisible(Num(Q_Categoria, "PERMITE_DISTRIBUIR_PEDIDO") == 1 &&
                                       Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM") && !ckbDistribuicaoRede->Checked());
}

bool TF_DigitacaoPedidoDetalhe::PedidoFilhoDistribuicao() {
  db::Query& cab = Cabecalho();
  if (Nulo(cab, "SEQUENCIAL_PEDIDO_ORIGEM")) return false;
  db::Query q("Data_Base");
  Linhas(q.SQL(), {"SELECT NVL(DISTRIBUICAO_REDE,0) + NVL(DISTRIBUIR_PEDIDO_FILHO, 0) DISTRIBUICAO_REDE ",
                   "  FROM ORVEX_VEN.PEDIDO", " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Valor(cab, "SEQUENCIAL_PEDIDO_ORIGEM"));
  q.Open();
  return Num(q, "DISTRIBUICAO_REDE") == 1;
}

// The distribution grid (slots, quantity columns) is not built yet: the
// page keeps the rows of its dataset as they are.
void TF_DigitacaoPedidoDetalhe::MontaGradeDistribuicao() {}

}  // namespace orvex
