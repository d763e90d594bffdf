#pragma once
// TF_DigitacaoPedidoConsultaSaldo: for the order list's company and date,
// what each product has allocated to the list's sales region ('R') or sales
// team ('E'), what it sold and what is left, with its printed report.
#include <memory>
#include <string>
#include <vector>

#include "forms/c_baseforms.h"
#include "forms/dataset_rows.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

namespace pedidos {
// The two availability statements (by region, by team).
std::vector<std::string> SqlConsultaEstoqueR();
std::vector<std::string> SqlConsultaEstoqueE();
}  // namespace pedidos

// The report of one view: "Região de Venda:" or "Equipe de Venda:" in its
// header, one shaded row per product.
class TRelatorioSaldo : public report::Report {
public:
  TRelatorioSaldo(RowSource* rows, bool porRegiao);
  report::Image* imagem = nullptr;
  report::Band* detalhe = nullptr;
  report::Shape* fundo = nullptr;    // the row's background shape
  report::Label* usuario = nullptr;  // USUARIO of the report's query
};

// Registers this consult as the one the order list's "Est&oque" opens.
void RegistraConsultaSaldo();

class TF_DigitacaoPedidoConsultaSaldo : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoConsultaSaldo(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_DigitacaoPedidoConsultaSaldo"; }

  void FormShow(ui::TObject* Sender) override;
  void SpeedButton1Click(ui::TObject* Sender);
  void RB_RelatorioRBeforePrint(report::Report& Sender, bool& print);
  void RB_RelatorioEBeforePrint(report::Report& Sender, bool& print);
  void ppDetailBand1BeforePrint(report::Band& Sender, bool& print);
  void ppDetailBand2BeforePrint(report::Band& Sender, bool& print);

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* SpeedButton1;
  ui::TDBGrid* DBGrid1;
  db::Query Q_ConsultaEstoqueR{"Data_Base"};
  db::Query Q_ConsultaEstoqueE{"Data_Base"};
  db::DataSource DS_ConsultaEstoqueR;
  db::DataSource DS_ConsultaEstoqueE;
  DatasetRows BDEPipelineR{Q_ConsultaEstoqueR};
  DatasetRows BDEPipelineE{Q_ConsultaEstoqueE};
  std::unique_ptr<TRelatorioSaldo> RB_RelatorioR, RB_RelatorioE;

  const std::string& FiltroDigitacaoPedido() const { return vFiltro_digitacao_pedido; }

private:
  void Sombreia(TRelatorioSaldo& r, db::Query& q);
  std::string vFiltro_digitacao_pedido;
};

}  // namespace orvex
