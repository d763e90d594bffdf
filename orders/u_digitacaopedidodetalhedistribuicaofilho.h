#pragma once
// TF_DigitacaoPedidoDetalheDistribuicaoFilho: the delivery dates of an order
// split into child orders for its own customer. The dates are edited in
// memory; "&Confirma" writes them, lays them out as the order's slots in
// date order and empties every typed quantity, all in one transaction, and
// "&Sair" writes nothing. The database is not locked while the user types.
#include <map>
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
  // Numbers the rows by date again and puts them in that order.
  void Renumera();
  // Writes the edits and the slot layout; an empty answer, or the refusal
  // that kept anything from being written.
  std::string Grava();
  double maiorEntrega_ = 0;
  // The order's dates as read at the show, by key: what confirming changes.
  std::map<double, TDateTime> lidas_;
  bool renumerando_ = false;
};

extern TF_DigitacaoPedidoDetalheDistribuicaoFilho* F_DigitacaoPedidoDetalheDistribuicaoFilho;

}  // namespace orvex
