#pragma once
// TF_LiberacaoPrecoProduto ("Planilha de Liberação"): releases for many
// products of one customer, agent, table, condition and period at once.
// Every completed row is written (and committed) when it is posted,
// updating the release of the same combination and period or inserting one.
#include <string>

#include "forms/c_baseforms.h"
#include "forms/numedit.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_LiberacaoPrecoProduto : public TF_Single_Form5 {
public:
  explicit TF_LiberacaoPrecoProduto(ui::TComponent* owner);
  ~TF_LiberacaoPrecoProduto() override;
  std::string ClassName() const override { return "TF_LiberacaoPrecoProduto"; }

  ui::TDBLookupComboBox* dblEmpresa;
  TNumEdit *NumEdit2, *NumEdit1;
  ui::TEdit *NumEdit3, *NumEdit4;
  ui::TLabel *Label5, *Label2, *Label6, *Label9;
  ui::TSpeedButton *SpeedButton8, *SpeedButton2, *SpeedButton3, *SpeedButton4;
  ui::TDateTimePicker *AdrockDateTimeEdit1, *AdrockDateTimeEdit2;
  ui::TCheckBox* CheckBox1;
  ui::TSpeedButton *b_execute, *B_Adiciona, *B_Exclui, *b_produtos;
  // Items of the form's popup that press those buttons.
  ui::TMenuItem *Execute1, *Incluir1, *Excluir1, *ProdutosPadrao1;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridLevel* cxGrid1Level1;
  ui::TcxGridDBBandedTableView* DTVProduto;
  ui::TPanel* Panel1;

  db::Query QEmpresa{"Data_Base"};
  db::DataSource DS_Empresa;
  db::Query Q_Parametros{"Data_Base"};
  db::Query Q_PermissaoUsuario{"Data_Base"};
  db::Query Q_Entidade{"Data_Base"};
  db::Query Q_Produtos{"Data_Base"};
  db::DataSource DS_Produtos;
  db::Query Q_Atualiza{"Data_Base"};

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void B_SairClick(ui::TObject* sender) override;
  virtual void FormKeyUp(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void NumEdit1Exit(ui::TObject* sender);
  virtual void NumEdit2Exit(ui::TObject* sender);
  virtual void NumEdit3Exit(ui::TObject* sender);
  virtual void NumEdit4Exit(ui::TObject* sender);
  virtual void NumEditKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void SpeedButton2Click(ui::TObject* sender);
  virtual void SpeedButton8Click(ui::TObject* sender);
  virtual void SpeedButton3Click(ui::TObject* sender);
  virtual void SpeedButton4Click(ui::TObject* sender);
  virtual void b_executeClick(ui::TObject* sender);
  virtual void AdrockDateTimeEdit2Exit(ui::TObject* sender);
  virtual void dblEmpresaClick(ui::TObject* sender);
  virtual void CheckBox1Click(ui::TObject* sender);
  virtual void B_AdicionaClick(ui::TObject* sender);
  virtual void B_ExcluiClick(ui::TObject* sender);
  virtual void b_produtosClick(ui::TObject* sender);
  virtual void Q_ProdutosBeforeOpen(db::Dataset& dataset);
  virtual void Q_ProdutosAfterOpen(db::Dataset& dataset);
  virtual void Q_ProdutosAfterInsert(db::Dataset& dataset);
  virtual void Q_ProdutosBeforePost(db::Dataset& dataset);
  virtual void Q_ProdutosAfterScroll(db::Dataset& dataset);
  virtual void DTVProdutoKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void DTVProdutoFocusedRecordChanged(ui::TObject* sender);
  // The grid's focused column changed (by its field name).
  virtual void DTVProdutoFocusedItemChanged(const std::string& campo);
  virtual void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(ui::TObject* sender);
  virtual void DTVProdutoCODIGO_PRODUTOPropertiesValidate(const Variant& valor);
  virtual void DTVProdutoPESO_MINIMOPropertiesValidate(const Variant& valor);

  // The company chosen in the box (0 for "<Todas>").
  double EmpresaEscolhida();
  // Agent, customer and table are known.
  bool CabecalhoCompleto() const;

  double v_codigo_representante = 0, v_codigo_cliente = 0, v_sequencial_tabela_preco = 0,
         v_sequencial_condicao_pagamento = 0, v_codigo_empresa = 0, v_variacao_unidade_vendida = 0;

private:
  void CarregaProduto();
  void ReabreParametros();
  bool LiberaQuantidade();
  void Pesquisa(ui::TCustomEdit* campo, const std::string& sql, int resultado, int coluna, int operador);
  std::string focusedItem_;
  // The grid's focused column when its last key went down.
  std::string focoAoPressionar_;
};
extern TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto;

}  // namespace orvex
