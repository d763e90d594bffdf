#pragma once
// TF_DigitacaoPedidoDetalheProduto: one item of the order, edited on the
// detail form's item list. The detail form creates it for each add, alter or
// delete and frees it afterwards; it fills the item's product, quantities,
// prices and total, and saves the row through the record edit base.
#include <string>
#include <vector>

#include "forms/c_detailgrid5.h"
#include "platform/db/datasource.h"
#include "platform/db/update_sql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedidoDetalheReserva;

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
  // Rounding offered beside the figures: to three places, and to cents
  // with the next digit deciding.
  double Trunca(double valor);
  double Truncar(double valor);

  // Handlers.
  void FormShow(ui::TObject* sender) override;
  void FormKeyPress(ui::TObject* sender, ui::TChar& key) override;
  void FormActivate(ui::TObject* sender) override;
  void FormClose(ui::TObject* sender, ui::TCloseAction& action) override;
  void B_NovoClick(ui::TObject* sender) override;
  void B_GravaClick(ui::TObject* sender) override;
  void B_SairClick(ui::TObject* sender) override;
  virtual void Codigo_ProdutoEnter(ui::TObject* sender);
  virtual void Codigo_ProdutoExit(ui::TObject* sender);
  virtual void Codigo_ProdutoKeyPress(ui::TObject* sender, ui::TChar& key);
  virtual void QuantidadeEnter(ui::TObject* sender);
  virtual void QuantidadeExit(ui::TObject* sender);
  virtual void DBEdit3Exit(ui::TObject* sender);
  virtual void DBEdit5Exit(ui::TObject* sender);
  virtual void DBEdit5KeyPress(ui::TObject* sender, ui::TChar& key);
  virtual void DBEdit1Exit(ui::TObject* sender);
  virtual void dbRgTipoUnidadeMedidaClick(ui::TObject* sender);
  virtual void dbRgTipoUnidadeMedidaExit(ui::TObject* sender);

  // Shipping criteria and reservations.
  ui::TRadioButton *rbDataProducao, *rbDataValidade;
  ui::TButton *B_Adiciona, *B_Altera, *B_Exclui, *btnReservaPallet, *btnReservaCaixa, *btnExcluiReservaPallet,
      *btnExcluiReservaCaixa;
  ui::TLabel *lblTotalItem, *lblFaltam;
  db::Query Q_CriterioExpedicao{"Data_Base"};
  db::UpdateSQL UpdQ_CriterioExpedicao;
  db::DataSource DS_CriterioExpedicao;
  db::Query Q_Peso{"Data_Base"};
  db::Query Q_Reserva{"Data_Base"};
  db::Query Q_ReservaPallet{"Data_Base"};
  db::Query Q_ReservaCaixa{"Data_Base"};
  db::DataSource DS_ReservaPallet, DS_ReservaCaixa;
  // The criteria and the two reservation lists; deletes act on the focused row.
  ui::TcxGrid *grdCriterio = nullptr, *grdReservaPallet = nullptr, *grdReservaCaixa = nullptr;
  ui::TcxGridDBBandedTableView *viewCriterio = nullptr, *viewReservaPallet = nullptr, *viewReservaCaixa = nullptr;
  double quantidade_pedido = 0;
  int situacao_alteracao = 0;
  int peso_anterior = 0;
  int criterio = 0;
  // The criterion being edited shows dates (a date criterion) or a lot.
  bool CriterioPorData() const;
  double QuantidadeMaximaCriterios();
  void AtualizaTipoCriterio();
  void AtualizaColunasCriterio();
  void AtualizaCriterioExpedicao();
  void AtualizaDadosReserva();
  virtual void B_AdicionaClick(ui::TObject* sender);
  virtual void B_AlteraClick(ui::TObject* sender);
  virtual void B_ExcluiClick(ui::TObject* sender);
  virtual void Q_CriterioExpedicaoNewRecord(db::Dataset& dataset);
  virtual void Q_CriterioExpedicaoBeforePost(db::Dataset& dataset);
  virtual void btnReservaClick(ui::TObject* sender);
  virtual void btnExcluiReservaClick(ui::TObject* sender);
  TF_DigitacaoPedidoDetalheReserva *F_ReservaPallet = nullptr, *F_ReservaCaixa = nullptr;

  // Export links and the linked quantity.
  double PesoPorUnidade();
  void validaQuantidadeExpIndireta();
  void ConfiguraExportacao();
  ui::TGroupBox* gbNotaReferenciada = nullptr;
  db::Query Q_ItemPedidoExportacao{"data_base"};

  // Product and campaign lookups, the price-table combo, the commission and
  // the customer's product code.
  ui::TDBLookupComboBox* cmbTabelaPreco = nullptr;
  db::Query Q_TabelaPreco{"Data_Base"};
  db::DataSource DS_TabelaPreco;
  db::Query Q_Comissao{"Data_Base"};
  db::Query Q_CodigoProdutoClienteAnterior{"Data_Base"};
  std::string SqlProduto();
  std::string SqlCampanha();
  bool validaTabelaPrecoItem(ui::TObject* sender);
  bool CampanhaVigente(const std::string& codigoProduto);
  void AbreTabelasPreco();
  void AbreComissao();
  void PosicionaComissao();
  void ComissaoDoProduto();
  void ProdutoClienteAnterior();
  void MostraCampanhas();
  bool PermiteAlterarFormaExpedicao();
  bool vMaterialServico = false;  // the new item's product is a service: shipped "Manual", locked
  void MostraDestinoAbate(bool visivel);
  bool Refaturamento();
  void HabilitaAlteracao();
  virtual void B_ProdutoClick(ui::TObject* sender);
  virtual void B_CampanhaClick(ui::TObject* sender);
  virtual void edtI_CamanhaFIFOExit(ui::TObject* sender);
  virtual void cmbTabelaPrecoCloseUp(ui::TObject* sender);
  virtual void cmbTabelaPrecoExit(ui::TObject* sender);

  // Commercial stock and sales quota.
  db::Query Q_Estoque_venda{"Data_Base"};
  db::Query Q_Disponibilidade{"Data_Base"};
  db::DataSource DS_Estoque_venda, DS_Disponibilidade;
  ui::TSpeedButton *btnAtualizaEstoque = nullptr, *btnAtualizaCota = nullptr;
  void Estoque_Vendas(const std::string& codigoProduto);
  void AbreDisponibilidade();

  // Sales order, slaughter destination, billing criterion and export links.
  ui::TPanel *pnlPermiteCarregarProducaoDia = nullptr, *pnlDesativarValidacaoOrdemVenda = nullptr,
             *Panel5expindireta = nullptr;
  ui::TDBCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr;
  ui::TLabel *lblOrdemVenda = nullptr, *lblDestinoAbate = nullptr, *lblQuantExpt = nullptr, *lblpesoexpr = nullptr;
  ui::TDBEdit *DBEdit9 = nullptr, *dbedtDestinoAbate = nullptr, *DBEdit4 = nullptr, *DBEdit6 = nullptr,
              *DBEdit7 = nullptr, *DBEdit8 = nullptr, *edtDrawnback = nullptr;
  ui::TDBText *txtOrdemVenda = nullptr, *txtDestinoAbate = nullptr, *txtNomeProdutoFaturamento = nullptr,
              *txtUnidadeFaturamento = nullptr, *txtValorTotalFaturamento = nullptr;
  ui::TSpeedButton *b_OrdemVenda = nullptr, *btnDestinoAbate = nullptr, *b_DescFaturamento = nullptr,
                   *btnUnidade = nullptr;
  ui::TButton *btnincluiNEEXP = nullptr, *btnAlteraItemExp = nullptr, *btnexcluiItemExp = nullptr;
  db::UpdateSQL UpdQ_ItemPedidoExportacao;
  db::DataSource DS_ItemPedidoExportacao;
  class TF_DigitacaoPedidoDetalheProdutoExportacao* F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
  void CalculaValorFaturamento();
  // Saves the item being edited and puts it back in edit state, so that
  // rows written at once (criteria, reservations, links) refer to it.
  void GravaItemAberto();
  void AtualizaQuantidadeExportacao();
  virtual void DBEdit9Exit(ui::TObject* sender);
  virtual void b_OrdemVendaClick(ui::TObject* sender);
  virtual void DBCheckBox2Click(ui::TObject* sender);
  virtual void dbedtDestinoAbateExit(ui::TObject* sender);
  virtual void btnDestinoAbateClick(ui::TObject* sender);
  virtual void DBEdit4Exit(ui::TObject* sender);
  virtual void DBEdit6Exit(ui::TObject* sender);
  virtual void b_DescFaturamentoClick(ui::TObject* sender);
  virtual void btnUnidadeClick(ui::TObject* sender);
  virtual void btnExportacaoClick(ui::TObject* sender);

private:
  // The stored item as the show sequence left it: what the sequence itself
  // writes (a stored unit type rewritten to the group's letters) is not a
  // change of the clerk's.
  std::vector<std::string> itemAberto_;
  void GuardaItemAberto();
  bool ItemIntocado();
  void CriaPesquisas();
  void CriaVinculos();
  void CriaCriterios();
  db::Query& Item() const;
  db::Query& Cabecalho() const;
};

extern TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto;

}  // namespace orvex
