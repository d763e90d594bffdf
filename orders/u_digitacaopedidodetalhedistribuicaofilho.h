#pragma once
// TF_DigitacaoPedidoDetalheDistribuicaoFilho: the delivery dates of an order
// split into child orders for its own customer. Everything from the show to
// "&Confirma" (commit) or "&Sair" (roll back) is one database transaction;
// confirming lays the dates out as the order's slots, in date order, and
// empties every typed quantity.
#include <string>
#include <vector>

#include "forms/c_baseforms.h"
#include "platform/base/datetime.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

class TF_DigitacaoPedidoDetalheDistribuicaoFilho : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoDetalheDistribuicaoFilho(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheDistribuicaoFilho() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheDistribuicaoFilho"; }

  // The deliveries of an order (parameter SEQUENCIAL_PEDIDO) by date.
  static std::vector<std::string> SqlEntregas();

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Confirma;
  ui::TPanel* pnlBotoes;
  ui::TSpeedButton *B_Adiciona, *B_Altera, *B_Exclui;
  db::Query Q_Entregas{"Data_Base"};
  db::UpdateSQL UPD_Entregas;
  db::DataSource DS_Entregas;
  ui::TcxGrid* cxGridEntregas;
  ui::TcxGridLevel* cxGridEntregasLevel;
  ui::TcxGridDBBandedTableView* cxGridEntregasDBTV;

  double FSequencialPedido = 0;
  TDateTime FDataEmissaoPedido = 0;
  double FCodigoCliente = 0;
  std::string FNomeCliente;
  bool FPossuiDistribuicao = false;

  void FormShow(ui::TObject* sender) override;
  virtual void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  virtual void B_ConfirmaClick(ui::TObject* sender);
  virtual void B_AdicionaClick(ui::TObject* sender);
  virtual void B_AlteraClick(ui::TObject* sender);
  virtual void B_ExcluiClick(ui::TObject* sender);
  void B_SairClick(ui::TObject* sender) override;
  virtual void Q_EntregasAfterInsert(db::Dataset& dataset);
  virtual void Q_EntregasBeforePost(db::Dataset& dataset);
  virtual void Q_EntregasAfterPost(db::Dataset& dataset);

private:
  void Reabre();
  void Desfaz();
  double maiorEntrega_ = 0;
};

extern TF_DigitacaoPedidoDetalheDistribuicaoFilho* F_DigitacaoPedidoDetalheDistribuicaoFilho;

}  // namespace orvex
