#pragma once
// TF_DigitacaoPedidoCancelamento ("Motivo Cancelamento Pedido"): asks the
// reason and cancels one order in the database; a card payment made
// through the order's checkout link is voided and the link deleted first.
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedidoCancelamento : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoCancelamento(ui::TComponent* owner);
  ~TF_DigitacaoPedidoCancelamento() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoCancelamento"; }

  // SEQUENCIAL_PEDIDO of the order; set by the caller before showing.
  double pedido = 0;

  ui::TSpeedButton* btnConfirmar;
  ui::TLabel* lbMotivo;
  ui::TDBLookupComboBox* cmbMotivo;

  db::Query Q_Motivo{"Data_Base"};
  db::DataSource dsMotivo;
  db::Query Q_Pedido{"Data_Base"};

  void FormShow(ui::TObject* sender) override;
  virtual void btnConfirmarClick(ui::TObject* sender);
  virtual void cmbMotivoCloseUp(ui::TObject* sender);
  // The card-payment step: true when the cancellation may go on. Raises
  // when the card service did not void the payment.
  bool CancelaPagamentoCartao(const std::string& sequencial_pedido);
};

extern TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento;

}  // namespace orvex
