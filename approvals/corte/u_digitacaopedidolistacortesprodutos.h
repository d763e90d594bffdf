#pragma once
// TF_DigitacaoPedidoListaCortesProdutos ("Lista de Cortes de Produtos"): the
// pending and the discarded cuts of the current order's customer; a pending
// cut is taken back into the order being edited, as far as the stock allows,
// or discarded for good. What a cut still offers is the part not yet taken
// back (QUANTIDADE_CORTE - QUANTIDADE_RESGATADA, both in the cut item's
// unit).
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"

namespace orvex {

class TF_DigitacaoPedidoListaCortesProdutos : public TF_Single_Form5 {
public:
  explicit TF_DigitacaoPedidoListaCortesProdutos(ui::TComponent* owner);
  ~TF_DigitacaoPedidoListaCortesProdutos() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoListaCortesProdutos"; }

  ui::TSpeedButton *B_Recuperar, *B_Descartar;
  ui::TMenuItem *Recuperar1, *Descartar1;
  ui::TRadioGroup* rdgTipoFiltro;
  ui::TPageControl* pgcCortes;
  ui::TTabSheet *tbsPendentes, *tbsDescartados;
  ui::TButton *btnSelecionarTodos, *btnDesmarcarTodos, *btnInverterSelecao;
  ui::TcxGrid *grdPendentes, *grdDescartados;
  ui::TcxGridDBBandedTableView *viewPendentes, *viewDescartados;
  ui::TcxGridLevel *lvlPendentes, *lvlDescartados;

  db::Query Q_Pendentes{"Data_Base"};
  db::DataSource DS_Pendentes;
  db::Query Q_Descartados{"Data_Base"};
  db::DataSource DS_Descartados;
  db::Query Q_Descarta{"Data_Base"};
  db::Query Q_Recupera{"Data_Base"};

  void FormShow(ui::TObject* sender) override;
  virtual void rdgTipoFiltroClick(ui::TObject* sender);
  virtual void Q_PendentesAfterOpen(db::Dataset& dataset);
  virtual void btnSelecionarTodosClick(ui::TObject* sender);
  virtual void btnDesmarcarTodosClick(ui::TObject* sender);
  virtual void btnInverterSelecaoClick(ui::TObject* sender);
  virtual void B_DescartarClick(ui::TObject* sender);
  virtual void B_RecuperarClick(ui::TObject* sender);

  // Both lists reopened for the customer, the order and the filter.
  void AbreListas();

private:
  enum class Marca { Todos, Nenhum, Inverte };
  void MarcaLinhas(Marca marca);
};

extern TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos;

}  // namespace orvex
