#pragma once
// TF_HistoricoTransacaoPagamento: the card transactions the checkout client
// recorded for one order (links, pre-authorizations, queries, captures and
// voids), with the operator's reason for each answer. Read only.
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

class TF_HistoricoTransacaoPagamento : public TF_Single_Form5 {
public:
  explicit TF_HistoricoTransacaoPagamento(ui::TComponent* owner);
  ~TF_HistoricoTransacaoPagamento() override;
  std::string ClassName() const override { return "TF_HistoricoTransacaoPagamento"; }

  db::Query Q_HistoricoTransacaoPagamento{"Data_Base"};
  db::DataSource DS_HistoricoTransacaoPagamento;
  ui::TcxGrid* cxGridHistorico;
  ui::TcxGridLevel* cxGridHistoricoLevel;
  ui::TcxGridDBBandedTableView* cxGridHistoricoDBTV;
  double VSequencialPedido = 0;

  void SetSequencialPedido(double ASequencialPedido);
  void FormShow(ui::TObject* sender) override;
  virtual void Q_HistoricoTransacaoPagamentoAfterOpen(db::Dataset& dataset);
};

extern TF_HistoricoTransacaoPagamento* F_HistoricoTransacaoPagamento;

}  // namespace orvex
