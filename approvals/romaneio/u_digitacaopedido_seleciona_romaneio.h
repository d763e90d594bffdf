#pragma once
// TF_DigitacaoPedidoSelecionaRomaneio ("Selecione o Romaneio"): picks a
// recent load list without a seal number to add orders to, in place of a
// new one. Opened only by the load-list form, which reads `cancela` and
// whether a list was chosen afterwards.
#include <string>

#include "forms/c_baseforms.h"
#include "forms/numedit.h"
#include "platform/db/query.h"

namespace orvex {

class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoSelecionaRomaneio(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_DigitacaoPedidoSelecionaRomaneio"; }

  ui::TLabel* Label1;
  TNumEdit* NumEdit1;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton3;

  // "R" by sales region, anything else by sales team.
  std::string vFiltroDigitacaoPedido = "R";
  bool cancela = false;
  // A list was handed to the load-list form during this showing (false
  // also when the window's close box closed the picker).
  bool Escolheu() const { return escolheu_; }

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void B_SairClick(ui::TObject* sender) override;
  virtual void SpeedButton1Click(ui::TObject* sender);
  virtual void SpeedButton3Click(ui::TObject* sender);

private:
  bool escolheu_ = false;
};

extern TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio;

}  // namespace orvex
