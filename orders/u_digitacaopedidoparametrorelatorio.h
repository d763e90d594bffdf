#pragma once
// TF_DigitacaoPedidoParametroRelatorio: prints the orders the order list
// selected (key 2 of ORVEX.CLAUSULA_IN, put in by replacing "/*FILTRO*/").
// Of its layouts the character-cell one ("Venda (Matricial)") is built.
#include <string>

#include "forms/print_form5.h"
#include "orders/pedido_matricial.h"
#include "platform/cellprint/rdprint.h"
#include "platform/db/query.h"

namespace orvex {

class TF_DigitacaoPedidoParametroRelatorio : public TF_Print_Form5 {
public:
  explicit TF_DigitacaoPedidoParametroRelatorio(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_DigitacaoPedidoParametroRelatorio"; }

  void FormShow(ui::TObject* Sender);
  void RadioGroup1Click(ui::TObject* Sender);
  void RadioGroup2Click(ui::TObject* Sender);
  void B_ImprimeClick(ui::TObject* Sender);
  void ImprimePedidoMatricial(int primeiraLinha);

  ui::TLabel* Label5;
  ui::TLabel* Label2;
  ui::TLabel* Label6;
  ui::TRadioGroup* RadioGroup1;
  ui::TLabel* Label1;
  ui::TRadioGroup* RadioGroup2;
  ui::TCheckBox* CheckBox2;

  db::Query Q_Pedidos{"Data_Base"};
  db::Query Q_ItemPedido{"Data_Base"};
  TRDprint RDprint1;

private:
  void CarregaItens();
  std::string codigo_representante;
  int vQtdePedidos = 0;
};

extern TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio;

}  // namespace orvex
