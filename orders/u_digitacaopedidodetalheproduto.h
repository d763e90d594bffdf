#pragma once
// TF_DigitacaoPedidoDetalheProduto: one item of the order, edited on the
// detail form's item list. The detail form creates it for each add, alter or
// delete and frees it afterwards; it fills the item's product, quantities,
// prices and total, and saves the row through the record edit base.
#include <string>

#include "forms/c_detailgrid5.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedidoDetalheProduto : public TF_DetailGrid5 {
public:
  explicit TF_DigitacaoPedidoDetalheProduto(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheProduto() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheProduto"; }

  ui::TPageControl* PageControl1;
  ui::TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *tabObs, *TabSheetExport;
  ui::TPanel *pnlTabelaPreco, *pnlRefaturamento, *pnlItemPedidoQtdeAuxiliar, *PnlItemPedidoCampanhaFIFO,
      *pnlProdutoCliente;
  ui::TDBEdit *Codigo_Produto, *DBEdit2, *edtQtdeExpedido, *DBEdit10, *edtI_CamanhaFIFO, *edtItemPedidoCliente,
      *edtCodigoProdutoCliente, *DBEdit3, *DBEdit5, *DBEdit1;
  ui::TDBText *txtNome, *txtDescUnidade, *txtValorTotal, *txtValorTotalGeral, *txtDescricaoCampanha;
  ui::TSpeedButton *B_Produto, *B_Campanha;
  ui::TDBRadioGroup *dbRgTipoUnidadeMedida, *AdrockDBRadioGroup2, *rgTipoVenda;
  ui::TLabel *lblTipoVenda, *lb_descricao_preco, *Label9, *Label12, *lbDescMedia, *lbMedia;
  ui::TGroupBox *gbEstoqueVirtual, *gbEstoqueDisponibilidade;
  ui::TDBMemo* DBMemoObservacao;

  db::DataSource DS_Item;
  db::Query Q_Parametro_Funcionario{"Data_Base"};
  db::Query Q_Comissao{"Data_Base"};

  // State.
  double sequencial_produto = 0;
  double vSequencialTabelaPreco = 0;
  bool vMultiTabelaAppPedido = false;
  double Codigo_Almoxarifado = 0;
  std::string Old_produto, New_produto;
  double Old_quantidade = 0, New_quantidade = 0;
  bool AlteraPreco = false;
  bool Gravou = false;
  double Quantidade = 0;
  double xPeso = 0, MediaPeso = 0;
  int MediaQuantidade = 0;
  double v_preco_tabela = 0;
  std::string vUnidadeMedida;
  int vVisualizaCriterioFat = 0;
  double OldComissao = 0;

  // Offered to the detail form's item rules.
  bool ValidaPermissaoUsuario(double novaComissao);
  void FocaEditAposMensagem();
  void VerificaExpedicao();
  void CalculaMedia();
  void Valor_Total();
  double RetornaPrecoItem(const std::string& codigoProduto);
  bool PermiteAlterarPreco(double tabela);
  void HabilitaFormaExpedicao();
  void AvancaItem(bool avanca);

  // Handlers.
  void FormShow(ui::TObject* sender) override;
  void B_NovoClick(ui::TObject* sender) override;
  void B_GravaClick(ui::TObject* sender) override;
  void B_SairClick(ui::TObject* sender) override;
  virtual void Codigo_ProdutoEnter(ui::TObject* sender);
  virtual void Codigo_ProdutoExit(ui::TObject* sender);
  virtual void Codigo_ProdutoKeyPress(ui::TObject* sender, ui::TChar& key);
  virtual void QuantidadeEnter(ui::TObject* sender);
  virtual void QuantidadeExit(ui::TObject* sender);
  virtual void DBEdit3Exit(ui::TObject* sender);
  virtual void dbRgTipoUnidadeMedidaClick(ui::TObject* sender);
  virtual void dbRgTipoUnidadeMedidaExit(ui::TObject* sender);

private:
  db::Query& Item() const;
  db::Query& Cabecalho() const;
};

extern TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto;

}  // namespace orvex
