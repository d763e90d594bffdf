#pragma once
// TF_DigitacaoPedidoMover ("Mover Pedido"): moves the order list's current
// order, closed, to another company the user may work in (one call of the
// order package), or undoes such a move (the moved-in copy deleted and the
// first company's order given back its situation, in one transaction).
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedidoMover : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoMover(ui::TComponent* owner);
  ~TF_DigitacaoPedidoMover() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoMover"; }

  // Undo mode; set by the caller before showing.
  bool vDesfazer = false;

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Confirmar;
  ui::TGroupBox* gbOrigem;
  ui::TLabel *lbEmpresa, *lbPedido, *lbAgente, *lbCliente, *lbCategoria, *lbTotalPedido;
  ui::TLabel *txtEmpresa, *txtPedido, *txtAgente, *txtCliente, *txtCategoria, *txtTotalPedido;
  ui::TLabel* lbEmpresaDestino;
  ui::TDBLookupComboBox* ComboEmpresa;

  db::Query Q_Empresa{"Data_Base"};
  db::DataSource DS_Empresa;

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  virtual void B_ConfirmarClick(ui::TObject* sender);

private:
  void Move();
  void Desfaz();
};

extern TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover;

}  // namespace orvex
