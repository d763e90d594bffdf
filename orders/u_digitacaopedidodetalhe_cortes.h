#pragma once
// How the detail form reaches the cut forms and the credit-limit request,
// which live in the approvals library above order entry: that library
// registers their makers (RegistraCorte), and without them the buttons say
// that the form is not available.
#include <functional>
#include <string>

#include "platform/ui/form.h"

namespace orvex {

class TF_DigitacaoPedidoDetalhe;

struct FormsCorte {
  // The cut dialog and the cut list, owned by the detail form, into their
  // globals; the detail form shows each modally and releases it.
  std::function<ui::TForm*(TF_DigitacaoPedidoDetalhe& detalhe)> CorteProduto;
  std::function<ui::TForm*(TF_DigitacaoPedidoDetalhe& detalhe)> ListaCortes;
  // The request list, owned by the application and never shown, and its
  // detail's DadosCliente (which shows the new request modally).
  std::function<ui::TForm*()> SolicitacaoCredito;
  std::function<void(ui::TForm& lista, double codigoCliente, const std::string& origem)> DadosCliente;
};

void RegistraFormsCorte(FormsCorte forms);

}  // namespace orvex
