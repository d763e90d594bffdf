// The order detail's call into re-invoicing: an order opened from a returns
// occurrence bulletin is saved and put on the bulletin's load list, or
// removed again as a whole when that fails.
#include "approvals/refaturamento/u_refaturamento.h"
#include "core/u_orvex_forms.h"
#include "orders/campos_dataset.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;
using namespace campos;

void TF_DigitacaoPedidoDetalhe::CriaBotaoBoletim() {
  // Room for the caption of the group and a button whose text reads whole.
  gbAdicionaItensBO->SetBounds(gbAdicionaItensBO->Left(), 0, 290, 46);
  B_AdicionaItens = Make<TButton>(this, gbAdicionaItensBO, "B_AdicionaItens");
  B_AdicionaItens->SetCaption("Inclui Produto do Boletim de Ocorrência");
  B_AdicionaItens->SetBounds(6, 17, 278, 25);
  B_AdicionaItens->OnClick = [this](TObject* s) { B_AdicionaItensClick(s); };
}

void TF_DigitacaoPedidoDetalhe::MostraPainelBoletim() {
  const bool doBoletim = boletimOcorrencia_ != nullptr;
  gbAdicionaItensBO->SetVisible(doBoletim);
  HabilitaControles(gbAdicionaItensBO, doBoletim);
}

void TF_DigitacaoPedidoDetalhe::SetBoletimOcorrencia(BoletimRefaturamento* boletim) {
  boletimOcorrencia_ = boletim;
  MostraPainelBoletim();
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaItensClick(TObject* sender) {
  BoletimRefaturamento* boletim = boletimOcorrencia_;
  if (!boletim || !boletim->Boletim) return;
  // The order's own save first; a refused save leaves the bulletin alone.
  B_GravaClick(sender);
  const double pedido = Num(Cabecalho(), "SEQUENCIAL_PEDIDO");
  try {
    GeraRomaneioPedidoRefaturado(*boletim, Num(*boletim->Boletim, "ID_BOLETIM_OCORRENCIA_DEV"), pedido);
  } catch (const std::exception& e) {
    // Nothing of a half-made re-invoiced order stays behind.
    DesfazPedidoRefaturado(*boletim, pedido);
    MessageDlg(std::string("Não foi possível incluir o pedido. ") + "\r" + MessageOf(e), MsgDlgType::Error, mbOK);
  }
}

}  // namespace orvex
