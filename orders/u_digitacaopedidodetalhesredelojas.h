#pragma once
// TF_DigitacaoPedidoDetalhesRedeLojas: the stores of the order customer's
// network, ticked when they hold a slot of the order's distribution. The
// ticks stay in memory until "&Confirmar" writes the slot layout.
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoDetalhesRedeLojas(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalhesRedeLojas() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalhesRedeLojas"; }

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Adicionar;
  db::Query Q_RedesLojas{"Data_Base"};
  db::DataSource DS_RedesLojas;
  db::Query Q_LocalizaColuna{"Data_Base"};
  ui::TcxGrid* cxGridRedesLojas;
  ui::TcxGridLevel* cxGridRedesLojasLevel;
  ui::TcxGridDBBandedTableView* cxGridRedesLojasDBTV;
  ui::TcxGridColumn* cxGridRedesLojasDBTVSELECIONADO;
  int qtdeAdicionada = 0;

  void FormShow(ui::TObject* sender) override;
  virtual void B_AdicionarClick(ui::TObject* sender);
  virtual void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(ui::TObject* sender);
  virtual void cxGridRedesLojasDBTVCustomDrawCell(ui::TcxGridDBBandedTableView* sender, ui::TCanvas& canvas,
                                                  const ui::TcxGridCellViewInfo& info, bool& done);

private:
  void GravaLojasSelecionadas();
  Variant PedidoAtual() const;
};

extern TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas;

}  // namespace orvex
