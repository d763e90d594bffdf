#pragma once
// The dialogs of the item dialog's shipping tab: one shipping criterion,
// and the selection of boxes or pallets of the stock to reserve for the item.
#include <string>

#include "forms/c_detailgrid5.h"
#include "platform/db/datasource.h"
#include "platform/db/update_sql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public TF_DetailGrid5 {
public:
  TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(ui::TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item);
  ~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao"; }

  ui::TPanel *pnlDatas, *pnlLote, *pnlQuantidade;
  ui::TDBDateEdit *edtDataInicial, *edtDataFinal;
  ui::TDBEdit *edtNumeroLote, *edtQuantidade;

  void FormShow(ui::TObject* sender) override;
  void B_GravaClick(ui::TObject* sender) override;

private:
  TF_DigitacaoPedidoDetalheProduto& item_;
};

// What tells the box selection from the pallet selection.
struct TipoReserva {
  const char* caption;
  const char* pesquisa;     // the search button
  const char* filtro;       // the line a search appends
  const char* pergunta;     // the reservation question
  bool pallet;
};

class TF_DigitacaoPedidoDetalheReserva : public TF_DetailGrid5 {
public:
  TF_DigitacaoPedidoDetalheReserva(ui::TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item,
                                   const TipoReserva& tipo);
  ~TF_DigitacaoPedidoDetalheReserva() override;

  ui::TEdit* edtPesquisa;
  ui::TButton *btnPesquisar, *btnSelecionarTodos, *btnDesmarcarTodos;
  ui::TcxGrid* grdSelecao;
  ui::TcxGridDBBandedTableView* viewSelecao;
  db::Query Q_Selecao{"Data_Base"};
  db::UpdateSQL UpdQ_Selecao;
  db::DataSource DS_Selecao;
  // The selection statement as designed; each search starts from it.
  std::string SqlOriginal;

  void Pesquisa();
  void MarcaTodos(int valor);
  void FormKeyPress(ui::TObject* sender, ui::TChar& key) override;
  void B_GravaClick(ui::TObject* sender) override;

private:
  TF_DigitacaoPedidoDetalheProduto& item_;
  const TipoReserva& tipo_;
};

class TF_DigitacaoPedidoDetalheReservaCaixa : public TF_DigitacaoPedidoDetalheReserva {
public:
  TF_DigitacaoPedidoDetalheReservaCaixa(ui::TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item);
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheReservaCaixa"; }
};

class TF_DigitacaoPedidoDetalheReservaPallet : public TF_DigitacaoPedidoDetalheReserva {
public:
  TF_DigitacaoPedidoDetalheReservaPallet(ui::TComponent* owner, TF_DigitacaoPedidoDetalheProduto& item);
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheReservaPallet"; }
};

}  // namespace orvex
