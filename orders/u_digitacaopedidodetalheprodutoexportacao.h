#pragma once
// TF_DigitacaoPedidoDetalheProdutoExportacao: one inbound invoice linked to
// an item of an indirect export, with its export registration number and the
// quantity exported from it. The item dialog creates it with itself and runs
// it on its link dataset for each add, alter or delete.
#include <string>

#include "forms/c_detailgrid5.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5 {
public:
  TF_DigitacaoPedidoDetalheProdutoExportacao(ui::TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item);
  ~TF_DigitacaoPedidoDetalheProdutoExportacao() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheProdutoExportacao"; }

  ui::TDBEdit *edtNumeroRE, *DBEditnota, *edtQuantidadeExportada;
  ui::TDBText *txtNotaEntrada, *txtSerie, *txtDataEntrada, *txtFornecedor;
  ui::TSpeedButton* btnNE;
  db::DataSource DS_Exportacao;

  // The inbound invoices the item may still take: receipts for export of
  // the item's product with a balance left, not linked by another of its
  // rows; the link row being edited does not count against the balance.
  std::string SqlNotasEntrada(bool porChave);
  virtual void btnNEClick(ui::TObject* sender);
  virtual void DBEditnotaExit(ui::TObject* sender);

private:
  TF_DigitacaoPedidoDetalheProduto& item_;
};

}  // namespace orvex
