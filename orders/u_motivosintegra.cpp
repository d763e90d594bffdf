/*
 * Asks for a reason in a memo and leaves the answer in `ok` and Memo1. Each showing starts with
 * `ok` false; the Ok button sets it and closes, and FormClose then accepts or refuses the closing.
 */
#include "orders/u_motivosintegra.h"

#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_MotivoSintegra* F_MotivoSintegra = nullptr;

TF_MotivoSintegra::TF_MotivoSintegra(TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_MotivoSintegra");
  SetCaption("Motivo para Liberação do Pedido");
  SetClientSize(420, 220);
  B_Sair->SetCaption("&Ok");
  B_Sair->SetHint("Ok e Fechar a tela");
  SpeedButton1 = MakeToolButton(this, ToolBar1, "SpeedButton1", "&Cancelar", "Cancelar", TGlyph::Cancel);
  lbMotivo = Make<TLabel>(this, this, "lbMotivo");
  lbMotivo->SetCaption("Motivo");
  lbMotivo->SetAlign(alTop);
  Memo1 = Make<TMemo>(this, this, "Memo1");
  Memo1->SetAlign(alClient);
  lbMotivo->FocusControl = Memo1;
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TF_MotivoSintegra::~TF_MotivoSintegra() {
  FinishDestruction();
  if (F_MotivoSintegra == this) F_MotivoSintegra = nullptr;
}

void TF_MotivoSintegra::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
  ok = false;
}

void TF_MotivoSintegra::B_SairClick(TObject* sender) {
  TF_Single_Form5::B_SairClick(sender);
  // Must be set before Close, because FormClose reads it to tell Ok from Cancel.
  ok = true;
  Close();
}

void TF_MotivoSintegra::SpeedButton1Click(TObject*) { Close(); }

void TF_MotivoSintegra::FormClose(TObject*, TCloseAction& action) {
  // Blanks are a reason; only an empty memo is not.
  if (Memo1->Text().empty() && ok) {
    MessageDlg("Informe um Motivo!", MsgDlgType::Warning, mbOK);
    // Taken back so that a later Cancel, with the memo still empty, closes without the warning;
    // caNone keeps the form open.
    ok = false;
    action = caNone;
  }
}

}  // namespace orvex
