#include "approvals/sefaz/u_sefaz.h"

namespace orvex {

TF_SEFAZ* F_SEFAZ = nullptr;

TF_SEFAZ::TF_SEFAZ(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("F_SEFAZ");
  SetCaption("Consulta Cadastro");
}

TF_SEFAZ::~TF_SEFAZ() {
  if (F_SEFAZ == this) F_SEFAZ = nullptr;
}

}  // namespace orvex
