/*
 * Asks for the number of a load list and hands it to the load-list form that is open. The number
 * is typed or filled in by the search, and Ok looks it up under the same filter mode before
 * accepting it. The result is written straight into that form's sequencial_romaneio and
 * existe_romaneio, so the form must exist by then. Cancel closes the dialog without touching it.
 */
#include "approvals/romaneio/u_digitacaopedido_seleciona_romaneio.h"

#include "approvals/romaneio/romaneio_sql.h"
#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"
#include "approvals/romaneio/u_adiciona_pedido_romaneio_carregamento.h"
#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace orvex {

using namespace ui;

TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio = nullptr;

namespace {
// The load-list form order entry opened, by the company's loading-order
// parameter: the loading-order twin when it is not 0.
TF_AdicionaPedidoRomaneio* FormRomaneioAberto() {
  // Can return null here or through either form pointer, so the caller must test the result. With
  // the parameter query closed or empty, the plain form is chosen.
  if (!F_DigitacaoPedido) return nullptr;
  db::Query& p = F_DigitacaoPedido->Q_Parametros;
  if (p.Active() && !p.IsEmpty() && p.FieldByName("UTILIZA_ORDEM_CARREGAMENTO").AsInteger() != 0)
    return F_AdicionaPedidoRomaneioCarregamento;
  return F_AdicionaPedidoRomaneio;
}
}  // namespace

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_DigitacaoPedidoSelecionaRomaneio");
  SetCaption("Selecione o Romaneio");
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poScreenCenter;
  SetClientSize(300, 110);
  // The inherited exit button serves as Ok, so confirming runs through B_SairClick; cancelling has
  // its own button.
  B_Sair->SetCaption("&Ok");
  SpeedButton3 = MakeToolButton(this, ToolBar1, "SpeedButton3", "&Cancel", "Sair do programa", TGlyph::Cancel);
  Sair1->SetCaption("C&onfirma");
  Sair1->SetShortCut(TextToShortCut("Enter"));
  Label1 = Make<TLabel>(this, this, "Label1");
  Label1->SetCaption("Romaneio");
  Label1->SetBounds(12, 56, 60, 16);
  NumEdit1 = Make<TNumEdit>(this, this, "NumEdit1");
  NumEdit1->SetNumAlignment(taRightJustify);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->SetBounds(76, 52, 150, 23);
  SpeedButton1 = Make<TSpeedButton>(this, this, "SpeedButton1");
  SpeedButton1->SetGlyph(TGlyph::Search);
  SpeedButton1->SetBounds(230, 52, 23, 23);
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormCreate(TObject* sender) {
  TF_Single_Form5::FormCreate(sender);
  vFiltroDigitacaoPedido = "R";
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  // Reset at each showing, so a choice made earlier does not count for this one.
  escolheu_ = false;
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(TObject*) {
  SetActiveControl(NumEdit1);
  // Without the search form the number can still be typed.
  if (!F_PesquisaGlobal5) return;
  Variant chave = F_PesquisaGlobal5->Open(romaneio::SqlRomaneiosOferecidos(vFiltroDigitacaoPedido == "R", false), 1,
                                          2, 3, pgWordSearch, "");
  // A search that returns no key leaves the number already in the field.
  if (!chave.IsNullOrEmpty()) NumEdit1->SetValue(chave.AsFloat());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(TObject* sender) {
  db::Query q("Data_Base");
  q.SQL().SetText(romaneio::SqlRomaneiosOferecidos(vFiltroDigitacaoPedido == "R", true));
  // Passing true above asks for the statement with this key parameter; the search passes false and
  // binds none.
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(NumEdit1->Value());
  q.Open();
  if (q.IsEmpty()) {
    MessageDlg("Atenção! Romaneio não encontrado.", MsgDlgType::Information, mbOK);
    // Returns without closing, so another number can be tried.
    return;
  }
  // Looked up before anything is assigned, so the exception leaves the dialog's flags unchanged.
  TF_AdicionaPedidoRomaneio* destino = FormRomaneioAberto();
  if (!destino) throw Exception("O formulário de montagem de romaneio não está aberto.");
  destino->sequencial_romaneio = FormatFloat("0", q.Fields(0).AsFloat());
  // Marks the list as picked, which makes the loading-order form number additions on from its
  // highest position.
  destino->existe_romaneio = true;
  escolheu_ = true;
  cancela = false;
  TF_Single_Form5::B_SairClick(sender);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(TObject*) {
  cancela = true;
  Close();
}

}  // namespace orvex
