#pragma once
// TF_DigitacaoPedidoCorteProduto ("Cortar Produto do Pedido"): cuts part of
// the current item of the order detail form. The item keeps how much was
// cut, when, by whom and why; the quantity taken back (QUANTIDADE_RESGATADA)
// stays as it was, so a cut already taken back is not offered again.
#include <string>

#include "forms/c_baseforms.h"
#include "forms/numedit.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"

namespace orvex {

class TF_DigitacaoPedidoCorteProduto : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoCorteProduto(ui::TComponent* owner);
  ~TF_DigitacaoPedidoCorteProduto() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoCorteProduto"; }

  ui::TSpeedButton* B_CortarProduto;
  ui::TMenuItem* CortarProduto1;
  ui::TLabel *txtProduto, *txtQuantidade, *txtValorUnitario, *txtQuantidadeOriginal, *txtQuantidadeCortada;
  TNumEdit* edtQuantidadeCorte;
  ui::TMemo* mmJustificativa;
  db::Query Q_CortaProduto{"Data_Base"};

  void FormShow(ui::TObject* sender) override;
  virtual void FormKeyUp(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void B_CortarProdutoClick(ui::TObject* sender);

  // Sold by weight: three decimals ('P'; the detail's item list shows it as
  // "KG").
  bool PorPeso() const;
};

extern TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto;

}  // namespace orvex
