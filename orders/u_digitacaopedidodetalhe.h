#pragma once
// TF_DigitacaoPedidoDetalhe: one order of the list, edited on the list's
// MainTable (the header) and its own item query. The list creates it for one
// new or altered order and shows it modally; the order's state (new, open,
// closed, invoiced, cancelled, child, transfer-generated) decides what can
// still be changed, and the save runs the header's write statements, the
// observations and the items in one transaction.
#include <string>

#include "forms/c_detailgrid5.h"
#include "platform/db/datasource.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedido;

// The hidden price-release list the detail form keeps for the price release.
class TF_LiberacaoPreco : public ui::TForm {
public:
  explicit TF_LiberacaoPreco(ui::TComponent* owner);
  ~TF_LiberacaoPreco() override;
  std::string ClassName() const override { return "TF_LiberacaoPreco"; }
};
extern TF_LiberacaoPreco* F_LiberacaoPreco;

class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5 {
public:
  explicit TF_DigitacaoPedidoDetalhe(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalhe() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalhe"; }

  // Header panels and fields.
  ui::TPanel *Panel_Cabecalho, *Panel_Abaixo_DbEdits, *Panel7, *Panel_Agente_Cliente, *Panel_EquipeVenda,
      *Panel_AgenteCliente, *Panel_Secao, *Panel_Categoria_Tabela_Condi_Esp, *Panel4, *pnlNotaDevolucao,
      *pnlDataEntrega, *pnlOrdem, *pnlNumeroReservado, *pnlMixQuantidade;
  ui::TLabel *lbNumeroPedido, *lbLimitePedido, *lbSituacaoSintegra, *lbBairroLocal, *lbCidadeLocal, *lbCepLocal,
      *lbUfLocal, *lbValorFrete;
  ui::TDBText *txtNumeroPedido, *txtSituacaoPedido;
  ui::TDBEdit *DBEdit1, *DBEdit4, *dbEquipeVenda, *DBEdit3, *DBEdit5, *DBEdit6, *DBEdit9, *DBEdit11, *DBEdit12,
      *dbValorFrete;
  // The delivery date (DATA_ENTREGA).
  ui::TDBEdit* AdrockDBDateTimeEdit1;
  ui::TSpeedButton *btnAgente, *btnCliente, *btnEquipeVenda, *btnCategoria, *btnTabelaPreco, *btnCondicaoPagamento,
      *btnSecao, *btnEspecieCobranca;
  ui::TCheckBox *CheckBox1, *ckbCobrarFrete;
  ui::TRadioButton *rbEnderecoPrincipal, *rbOutroLocal;
  // Tool bar and item buttons.
  ui::TSpeedButton *B_FecharPedido, *btnHabilitaPedido, *btnLiberarPrecoVenda, *btnListaCortesProdutos,
      *btnCortarProdutoPedido, *btnHistoricoCartao;
  ui::TButton *B_Adiciona, *B_Altera, *B_Exclui;
  ui::TMenuItem *ListaCortes1, *CortarProduto1, *IncluirProdutoBoletim1, *IncluirProdutoComposicao1;
  // Credit panel.
  ui::TGroupBox *gbSituacaoCliente, *gbConsultaSefaz;
  ui::TPanel *pnlSituacao, *pnlVencimentos, *pnlSituacaoPagamento;
  ui::TSpeedButton* B_SolicitaCredito;
  // Pages.
  ui::TPageControl* PageControl1;
  ui::TTabSheet *Tab_Produto, *TabSheet1, *Tab_LocalEntrega, *TabFretes, *Tab_Exp, *tabRemessaContaOrdem,
      *tabDistribuicaoRede, *tabComissao, *tbObservacoesPrincipal;
  ui::TPageControl *pcEntrega, *pcObservacoes;
  ui::TTabSheet *TbS_Local, *TbS_HistoricoReentrega, *tbObsPedido, *tbObsExpedicao, *tbObsCorpoNota,
      *tbObsFaturamento;
  ui::TcxGrid* grdItens;
  ui::TcxGridLevel* lvlItens;
  ui::TcxGridDBBandedTableView* viewItens;
  ui::TDBGrid *grdHistoricoReentrega, *grdComissao, *grdDistribuicao;
  ui::TCheckBox *ckbDistribuicaoRede, *ckbDistribuirPedidoFilho;
  ui::TGroupBox* gbAdicionaItensBO;
  ui::TDBMemo *mmObsPedido, *mmObsExpedicao, *mmObsCorpoNota, *mmObsFaturamento;
  // Observation boxes below the pages.
  ui::TPanel* pnObervacao;
  ui::TGroupBox *gbObsPedido, *gbObsCorpoNota, *gbObsExpedicao, *gbObsFaturamento;
  ui::TSpeedButton *btnObsPedido, *btnObsCorpoNota, *btnObsExpedicao, *btnObsFaturamento;
  ui::TDBMemo *DBMemo5, *DBMemo2, *DBMemo1, *DBMemo3;

  // Datasets.
  db::Query Q_Item_Pedido{"Data_Base"};
  db::UpdateSQL UpdQ_Item_Pedido;
  db::DataSource DS_Item_Pedido;
  db::Query Q_Peso{"Data_Base"};
  db::Query Q_Cliente{"Data_Base"};
  db::Query Q_LocalEntrega{"Data_Base"};
  db::DataSource DS_LocalEntrega;
  db::Query Q_HistoricoReentrega{"Data_Base"};
  db::DataSource DS_HistoricoReentrega;
  db::Query Q_ItemComissao{"Data_Base"};
  db::DataSource DS_ItemComissao;
  db::Query Q_ValidaBotaoSolicitaCredito{"Data_Base"};
  db::Query Q_ItemDistribuicaoRede{"Data_Base"};
  db::DataSource DS_ItemDistribuicaoRede;
  db::Query Q_Categoria{"Data_Base"};
  db::Query Q_BuscaSituacao{"Data_Base"};
  db::Query Q_CreditoCliente{"Data_Base"};
  db::Query Q_Credito_Cliente{"Data_Base"};
  db::Query Q_UpdateItemPedido{"Data_Base"};
  db::Query Q_ExcluirPedido{"Data_Base"};

  // State.
  bool sair = false, GravandoPedido = false, FechandoPedido = false, permiteFechar = true, exibeMensagem = true;
  int realiza_consulta = 1;
  bool Agente_OK = false, Cliente_OK = false, Categoria_OK = false, TabelaPreco_OK = false,
       CondicaoPagamento_OK = false, EspeciePagamento_OK = false, Secao_OK = false, NotaDevolucao_Ok = true,
       QuantidadePrevista_OK = true, DataEntrega_OK = false;
  bool modifica_item = false, inseriu = false;
  bool vRepresentanteDigitando = false;
  double vCodigoRepresentanteConectado = 0;
  std::string vTipoRepresentante;
  std::string vUf_Cliente;
  double vcodClienteAntigo = 0;
  std::string vFiltro_digitacao_pedido;
  int vFiltroCategoriaVenda = 0;
  std::string vCota_Estoque_Segmentar;
  Variant vUtilizaReplicacaoDados, vUtilizaLimiteCreditoRpl;
  int limite_itens_pedido = 0;
  double v_codigo_pais_empresa = 0, v_total_itens_nota = 0;
  std::string vUpdateItemPedido;
  int especie_pagamento_cliente = 0;
  int vExigeInfPedidoCompraXML = 0;
  int vExigeInfQtdeAuxiliar = 0;
  bool vValidarCotaEstoqueComercial = false, vProducaoSobEncomenda = false, vPERMITE_LIBERAR_PRECO_VENDA = false,
       v_gerado_automatico_ordem_transferencia = false, vExecutouAtualizacaoLimiteCredCliente = false;
  double promocional_ate = 0, especial_ate = 0, financeiro_ate = 0;
  bool FConsultaRomaneio = false, FEdicaoDoRomaneio = false;

  // Offered to the rest of order entry.
  bool alterarPedido();
  void ValidaPedidoCliente();
  void HabilitaDataEntrega();
  void AjustaPainelSituacaoCliente();
  void AntesDialogoItem() {}

  // The order's status (SITUACAO_PED, CONDICAO_PEDIDO) and what its state allows.
  void atualizaSituacao();
  void atualizaCorSituacaoPedido();
  void AtualizaEdicaoPedido();
  void HabilitaObservacoesPedidoFilho();
  void AjustaPaineisCabecalho();

  // Steps the show and the save call whose rules belong to the header,
  // customer, item, credit, closing and distribution work; each keeps the
  // form as it is until those rules are in.
  virtual void ValidaIndiceDolar() {}
  virtual void ConfiguraAbasCategoria();
  virtual void Visualiza_Descontos() {}
  virtual void ConfiguraNumeroReservado() {}
  virtual void ExibeCreditoRede() {}
  virtual void AtualizaCreditoCliente() {}
  virtual void AtualizaBotaoFechar();
  virtual void CalculaPrecoMinimoItens() {}
  virtual void BuscaModalidadeFretePadrao() {}
  virtual void dblkModalidadeFreteCloseUp(ui::TObject*) {}
  virtual void dbEquipeVendaExit(ui::TObject*) {}
  virtual bool ativaConsultaSEFAZ() { return false; }
  virtual bool PermiteAlterarPedidoCliente() { return false; }
  virtual void ValidaValorMinimoPedido() {}
  virtual void ValidaFecharAutomatico() {}
  virtual void GeraSuperLinkCartao() {}
  virtual void FechaPedido();
  virtual bool PossuiPedidosFilhos();
  virtual bool PedidoFilhoDistribuicao() { return false; }
  virtual void MontaGradeDistribuicao() {}
  virtual void AtualizaPainelPedidoFilho() {}
  virtual void HabilitaCondicaoPagamento(bool habilita);
  virtual std::string RetornaEquipeVendaUsuario(double) { return {}; }
  virtual void Q_Item_PedidoAfterScroll(db::Dataset& dataset);

  // Credit tests and decimal routines the header save, the item save and the
  // cut recovery call (credit and prices).
  virtual bool UltrapassouLimiteCredito(bool atualizaItem, double valorPendente);
  virtual bool UltrapassouLimitePedido(double valorPendente);
  virtual bool UltrapassouLimiteDia(double valorPendente);
  static double ArredondaCasas(unsigned char casas, double valor);
  static double TruncaCasas(unsigned char casas, double valor);
  // The price-table lookup text: "L" for the header, "P" for the item dialog.
  virtual std::string alimentaSqlTabelaPreco(const std::string& tipo);

  // Handlers.
  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void FormActivate(ui::TObject* sender) override;
  void FormClose(ui::TObject* sender, ui::TCloseAction& action) override;
  virtual void FormCloseQuery(ui::TObject* sender, bool& canClose);
  virtual void FormDestroy(ui::TObject* sender);
  void B_NovoClick(ui::TObject* sender) override;
  void B_GravaClick(ui::TObject* sender) override;
  void B_SairClick(ui::TObject* sender) override;
  virtual void PageControl1Change(ui::TObject* sender);
  virtual void tbObservacoesPrincipalShow(ui::TObject* sender);
  virtual void btnObsPedidoClick(ui::TObject* sender);
  virtual void CheckBox1Click(ui::TObject* sender);
  virtual void AdrockDBDateTimeEdit1Enter(ui::TObject* sender);
  virtual void AdrockDBDateTimeEdit1Exit(ui::TObject* sender);
  virtual void AdrockDBDateTimeEdit1PropertiesChange(ui::TObject* sender);
  virtual void Q_CategoriaAfterOpen(db::Dataset& dataset);
  virtual void Q_HistoricoReentregaBeforeOpen(db::Dataset& dataset);
  virtual void Q_ItemComissaoAfterOpen(db::Dataset& dataset);

  // Order items: the item list, its events, buttons, drawing and hint.
  ui::TPanel* pnlMensagemGrid = nullptr;
  ui::TPanel* Panel2 = nullptr;
  ui::TDBEdit* edtQuantidadePrevista = nullptr;
  ui::TButton* btnCalcular = nullptr;
  db::Query Q_IncluirItemRefaturamento{"Data_Base"};
  db::UpdateSQL UpdQ_Item_Refaturado;
  // The price lookup of the item dialog; credit and prices own its rules.
  db::Query Q_PPL_TABELA_PRECO{"Data_Base"};
  double old_sequencial_produto = 0;
  double sequencial_linha = 0;
  double vValorPendenteRefaturamento = 0;
  int linhaHintItens = -1;
  std::string hintItens;
  void CriaItens();
  virtual void AbrePrecoTabela(const Variant& tabela, const Variant& produto, const Variant& empresa,
                               const Variant& cliente, const Variant& condicao, const Variant& data,
                               const Variant& linha, const Variant& regiao, const Variant& representante,
                               const Variant& especie, const Variant& secao, const Variant& peso,
                               const Variant& quantidadePrevista, const Variant& item, const Variant& campanha);
  virtual void Q_Item_PedidoBeforeOpen(db::Dataset& dataset);
  virtual void Q_Item_PedidoAfterOpen(db::Dataset& dataset);
  virtual void Q_Item_PedidoBeforeInsert(db::Dataset& dataset);
  virtual void Q_Item_PedidoAfterInsert(db::Dataset& dataset);
  virtual void Q_Item_PedidoBeforeDelete(db::Dataset& dataset);
  virtual void Q_Item_PedidoAfterDelete(db::Dataset& dataset);
  virtual void Q_PesoAfterOpen(db::Dataset& dataset);
  virtual void Q_IncluirItemRefaturamentoBeforePost(db::Dataset& dataset);
  virtual void Q_IncluirItemRefaturamentoAfterPost(db::Dataset& dataset);
  virtual void B_AdicionaClick(ui::TObject* sender);
  virtual void B_AlteraClick(ui::TObject* sender);
  virtual void B_ExcluiClick(ui::TObject* sender);
  virtual void cxGridItensDBTVDblClick(ui::TObject* sender);
  virtual void cxGridItensDBTVCustomDrawCell(ui::TcxGridDBBandedTableView* sender, ui::TCanvas& canvas,
                                             const ui::TcxGridCellViewInfo& info, bool& done);
  // The mouse over a cell of the item grid (row -1: outside the data cells).
  virtual void cxGridItensDBTVMouseMove(int row, ui::TcxGridColumn* column);
  virtual void cxGridItensDBTVMouseLeave(ui::TObject* sender);

private:
  TF_DigitacaoPedido& Lista() const;
  db::Query& Cabecalho() const;
  void AtivaCampo(ui::TWinControl* edit, ui::TControl* botao, bool habilita);
  bool PerguntaFecharPedido();
};

extern TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe;
// The currency index of the order's price table (country 5860), kept by the
// module rather than by one form.
extern double vIndiceDolar;

// The colour of a status text; `atual` when the status has none.
ui::TColor CorSituacaoPedido(const std::string& situacao, ui::TColor atual);

}  // namespace orvex
