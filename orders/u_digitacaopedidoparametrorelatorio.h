/*
 * Declares the order print form, which keeps its queries, the row sources over them and the page
 * reports as members for its whole life. Button clicks fill the queries, and the report callbacks
 * then move through them and adjust the running report, so queries, counter and current report are
 * shared state between the handlers.
 */
#pragma once
// TF_DigitacaoPedidoParametroRelatorio: prints the orders the order list
// selected (key 2 of ORVEX.CLAUSULA_IN, put in by replacing "/*FILTRO*/").
// Page reports "Venda", "Distribuição" and model B, or the character-cell
// "Venda (Matricial)".
#include <memory>
#include <string>

#include "forms/dataset_rows.h"
#include "forms/print_form5.h"
#include "orders/pedido_matricial.h"
#include "orders/relatorios_pedido.h"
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
  void Report1BeforePrint(report::Report& Sender, bool& print);
  void Report2BeforePrint(report::Report& Sender, bool& print);
  void RepModeloBBeforePrint(report::Report& Sender, bool& print);
  void ppGroupHeaderBand1AfterPrint(report::Band& Sender);
  void ppGroupHeaderBand2AfterPrint(report::Band& Sender);
  void ppDBText1Print(report::Item& Sender);
  void ppDBText20Print(report::Item& Sender);
  void ppDetailBand4BeforePrint(report::Band& Sender);

  ui::TLabel* Label5;
  ui::TLabel* Label2;
  ui::TLabel* Label6;
  ui::TRadioGroup* RadioGroup1;
  ui::TLabel* Label1;
  ui::TRadioGroup* RadioGroup2;
  ui::TCheckBox* CheckBox2;

  db::Query Q_Pedidos{"Data_Base"};
  db::Query Q_ItemPedido{"Data_Base"};
  // Executed, not opened: MarcaImpressos runs it once per order after a successful page print.
  db::Query Q_Pedido_Impresso{"Data_Base"};
  // The queries are declared before these row sources, and these before the reports that receive
  // their addresses. Members are destroyed in reverse order, so the reports go first; keep this
  // order.
  DatasetRows ppPedidos{Q_Pedidos};
  DatasetRows ppItemPedido{Q_ItemPedido};
  std::unique_ptr<pedidos::TRelatorioPedidos> Report1, Report2, RepModeloB;
  TRDprint RDprint1;

private:
  void CarregaItens();
  bool ModeloB() const;
  void PaginaRelatorio(pedidos::TRelatorioPedidos& r);
  void DoisPorPagina();
  void Imprime(pedidos::TRelatorioPedidos& r, bool tela);
  void MarcaImpressos();
  std::string codigo_representante;
  // Place of the next order on its page in the two-per-page format; PaginaRelatorio resets it to 1
  // and DoisPorPagina advances it.
  int vQtdePedidos = 0;
  pedidos::TRelatorioPedidos* atual_ = nullptr;  // the report being printed
};

extern TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio;

}  // namespace orvex
