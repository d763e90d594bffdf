#pragma once
// TF_DigitacaoPedidoDetalhe: one order of the list, edited on the list's
// MainTable (the header) and its own item query. The list creates it for one
// new or altered order and shows it modally; the order's state (new, open,
// closed, invoiced, cancelled, child, transfer-generated) decides what can
// still be changed, and the save runs the header's write statements, the
// observations and the items in one transaction.
#include <functional>
#include <string>
#include <vector>

#include "forms/c_detailgrid5.h"
#include "orders/liberacao_preco_pedido.h"
#include "platform/db/datasource.h"
#include "platform/db/storedproc.h"
#include "platform/ui/cxdbcheckbox.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/image.h"

namespace orvex {

class TF_DigitacaoPedido;
struct BoletimRefaturamento;

class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5 {
public:
  explicit TF_DigitacaoPedidoDetalhe(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalhe() override;
  std::string ClassName() const override { return "TF_DigitacaoPedidoDetalhe"; }

  // Header panels and fields.
  ui::TPanel *Panel_Cabecalho, *Panel_Abaixo_DbEdits, *Panel7, *Panel_Agente_Cliente, *Panel_EquipeVenda,
      *Panel_AgenteCliente, *Panel_Secao, *Panel_Categoria_Tabela_Condi_Esp, *Panel4, *pnlNotaDevolucao,
      *pnlDataEntrega, *pnlOrdem, *pnlNumeroReservado, *pnlMixQuantidade;
  ui::TLabel *lbNumeroPedido, *lbLimitePedido, *lbSituacaoSintegra, *lb_bairro_local_entrega,
      *lb_cidade_local_entrega, *lb_cep_local_entrega, *lb_uf_local_entrega, *lbValorFrete;
  ui::TDBText *txtNumeroPedido, *txtSituacaoPedido;
  ui::TDBEdit *DBEdit1, *DBEdit4, *dbEquipeVenda, *DBEdit3, *DBEdit5, *DBEdit6, *DBEdit9, *DBEdit11, *DBEdit12,
      *dbValorFrete;
  // The delivery date (DATA_ENTREGA).
  ui::TDBEdit* AdrockDBDateTimeEdit1;
  ui::TSpeedButton *btnAgente, *btnCliente, *btnEquipeVenda, *btnCategoria, *btnTabelaPreco, *btnCondicaoPagamento,
      *btnSecao, *btnEspecieCobranca;
  ui::TCheckBox* CheckBox1;
  ui::TCheckBox *check_enderecoprincipal, *check_outro;
  // Tool bar and item buttons.
  ui::TSpeedButton *B_FecharPedido, *btnHabilitaPedido, *btnLiberarPrecoVenda, *btnListaCortesProdutos,
      *btnCortarProdutoPedido;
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
  // "Inclui Produto do Boletim de Ocorrência", in gbAdicionaItensBO.
  ui::TButton* B_AdicionaItens = nullptr;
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
  // The order's weight beside the item list.
  db::DataSource DS_Peso;
  ui::TDBText* txtPesoPedido = nullptr;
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
  virtual void ValidaIndiceDolar();
  virtual void ConfiguraAbasCategoria();
  virtual void Visualiza_Descontos();
  virtual void ConfiguraNumeroReservado();
  virtual void ExibeCreditoRede();
  virtual void AtualizaCreditoCliente();
  virtual void AtualizaBotaoFechar();
  virtual void CalculaPrecoMinimoItens();
  virtual void BuscaModalidadeFretePadrao();
  virtual void dblkModalidadeFreteCloseUp(ui::TObject*);
  virtual void dbEquipeVendaExit(ui::TObject*);
  virtual bool ativaConsultaSEFAZ(double categoriaPedido);
  virtual bool PermiteAlterarPedidoCliente();
  virtual void ValidaValorMinimoPedido();
  virtual void ValidaFecharAutomatico();
  virtual void GeraSuperLinkCartao();
  virtual void FechaPedido();
  virtual bool PossuiPedidosFilhos();
  virtual bool PedidoFilhoDistribuicao();
  virtual void MontaGradeDistribuicao();
  virtual void AtualizaPainelPedidoFilho();
  virtual void HabilitaCondicaoPagamento(bool habilita);
  virtual std::string RetornaEquipeVendaUsuario(double codigoRepresentante);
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

  // An order opened from a returns occurrence bulletin of the ERP (no
  // feature of this library opens one): the bulletin form, and the button
  // that saves the order and puts it on the bulletin's load list.
  BoletimRefaturamento* BoletimOcorrencia() const { return boletimOcorrencia_; }
  void SetBoletimOcorrencia(BoletimRefaturamento* boletim);
  virtual void B_AdicionaItensClick(ui::TObject* sender);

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

  // Credit, prices and discounts.
  db::Query Q_CreditoClienteRPL{"Data_Base"};
  db::DataSource DS_Credito_Cliente;
  db::Query Q_Pedidos_Dia{"Data_Base"};
  db::Query Q_LogoAnaliseCredito{"Data_Base"};
  db::StoredProc prcAtualizaHistCreditoCliente{"Data_Base"};
  db::Query Q_PPL_TABELA_PRECO{"Data_Base"};
  db::Query Q_VerificaTabelaPrecoCliente{"Data_Base"};
  db::Query Q_CondicaoDesconto{"Data_Base"};
  ui::TLabel *lbCreditoCliente, *lbCreditoRede;
  ui::TDBText *dbLimiteCreditoC, *dbLimiteCreditoR, *dbTolLimiteCreditoC, *dbTolLimiteCreditoR, *dbDebitoC,
      *dbDebitoR, *dbPedPendenteC, *dbPedPendenteR, *dbSaldoC, *dbSaldoR, *dbLimitePedidoC, *dbLimitePedidoR,
      *dbSituacaoCliente, *dbVencimentos;
  ui::TPanel *pnlAtualizaLimiteCredito, *pnlLogoAnaliseCredito;
  ui::TSpeedButton* btnAtualizaLimiteCredito;
  ui::TDBMemo* dbObsAtualizacaoLimiteCredito;
  ui::TImage* imgFoto;
  ui::TLabel *Label14, *Label19, *Label15, *Label21, *Label16, *Label22, *Label34;
  ui::TDBEdit *DBEdit2, *DBEdit7, *DBEdit8;
  // The mix: the forecast quantity negotiated for the whole order.
  ui::TDBEdit* edtQuantidadePrevista;
  virtual void edtQuantidadePrevistaExit(ui::TObject* sender);
  bool necessitaAprovacao = false;
  // The credit panel's and discount page's controls and the credit and price
  // datasets (the constructor's last step).
  void CriaCreditoPrecos();
  virtual bool ValidaTabelaPreco();
  virtual void AbrePrecoTabela(const Variant& seqTabelaPreco, const Variant& seqProduto, const Variant& codigoEmpresa,
                               const Variant& codigoCliente, const Variant& seqCondicaoPagamento, const Variant& data,
                               const Variant& sequencialLinha, const Variant& sequencialRegiaoVenda,
                               const Variant& codigoRepresentante, const Variant& seqEspecieCobranca,
                               const Variant& idSecaoComercial, const Variant& peso, const Variant& quantidadePrevista,
                               const Variant& sequencialItemPedido, const Variant& idCampanhaFifo);
  virtual void ValidaPrecoMaximo(double unitario, double tabela, double liberado, double maximo);
  static double Truncar(double valor);
  virtual void Q_Credito_ClienteAfterOpen(db::Dataset& dataset);
  virtual void Q_CondicaoDescontoBeforeOpen(db::Dataset& dataset);
  virtual void btnAtualizaLimiteCreditoClick(ui::TObject* sender);
  bool CreditoReplicado() const;
  // The history procedure's attempts (replicated figures).
  void AtualizaHistoricoCredito();
  // The per-order limit in force: the customer's, else the network's; 0 none.
  double LimitePedidoCliente();
  void CriaPrecosDescontos();
  // Registration state, reserved invoice number and return invoice.
  ui::TLabel* txtSituacaoConsultaSefaz = nullptr;
  ui::TLabel *lbNumeroReservado = nullptr, *lbSerieReservado = nullptr, *lbNotaDevolucao = nullptr;
  ui::TDBEdit *dbtnumres = nullptr, *dbEdtSerieRes = nullptr, *DBNotaDevolucao = nullptr;
  ui::TSpeedButton* b_nota_dev = nullptr;
  ui::TDBText* DBtDev = nullptr;
  // The state's text in the SEFAZ box and whether the enabling button is on.
  void MostraSituacaoSefaz(const std::string& situacao);
  virtual void btnHabilitaPedidoClick(ui::TObject* sender);
  virtual void GravaOcorrenciaLiberacaoSefaz(const std::string& historico, double codigoCliente);
  virtual void DBNotaDevolucaoKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void b_nota_devClick(ui::TObject* sender);
  virtual void DBNotaDevolucaoExit(ui::TObject* sender);
  // Makes the controls above and binds their handlers (from the constructor).
  void CriaControlesCabecalho();
  // Customer, agent and terms.
  ui::TcxDBCheckBox* chkCobrarFrete;
  ui::TDBLookupComboBox* dblkModalidadeFrete;
  // Delivery place, port and remittance customer.
  ui::TDBLookupComboBox* DBLookupComboBox2;
  ui::TDBEdit *DBEdit14, *DBEdit15;
  ui::TSpeedButton *B_Local_Entrega, *b_porto, *SpeedButton4;
  ui::TPanel* tabRemessaContaOrdemPanelSituacaoSEFAZ;
  virtual void check_enderecoprincipalClick(ui::TObject* sender);
  virtual void check_outroClick(ui::TObject* sender);
  virtual void DBLookupComboBox2CloseUp(ui::TObject* sender);
  virtual void DBLookupComboBox2Exit(ui::TObject* sender);
  virtual void B_Local_EntregaClick(ui::TObject* sender);
  virtual void b_secaoClick(ui::TObject* sender);
  virtual void DBEdit9Exit(ui::TObject* sender);
  virtual void DBEdit9KeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void b_portoClick(ui::TObject* sender);
  virtual void DBEdit14Exit(ui::TObject* sender);
  virtual void DBEdit14KeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void SpeedButton4Click(ui::TObject* sender);
  virtual void DBEdit15Exit(ui::TObject* sender);
  virtual void DBEdit15KeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  db::Query Q_Entidade{"Data_Base"};
  db::Query Q_ModalidadePadrao{"Data_Base"};
  db::DataSource DS_ModalidadePadrao;
  double vcodClienteNovo = 0;
  int especie_pagamento_cliente_padrao = 0;
  int qtd_item_expedido = 0;
  virtual void DBEdit4Enter(ui::TObject* sender);
  virtual void DBEdit4Exit(ui::TObject* sender);
  virtual void DBEdit4KeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void B_ClienteClick(ui::TObject* sender);
  virtual void BuscaRepresentanteCliente();
  virtual void Q_ClienteAfterOpen(db::Dataset& dataset);
  virtual void b_representanteClick(ui::TObject* sender);
  virtual void DBEdit1Exit(ui::TObject* sender);
  virtual void DBEdit1KeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void b_EquipeVendaClick(ui::TObject* sender);
  virtual void dbEquipeVendaKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void B_CategoriaClick(ui::TObject* sender);
  virtual void B_TabelaPrecoClick(ui::TObject* sender);
  virtual void B_CondicaoPagamentoClick(ui::TObject* sender);
  virtual void B_EspeciePagamentoClick(ui::TObject* sender);
  virtual void DBEdit3Exit(ui::TObject* sender);
  virtual void DBEdit5Exit(ui::TObject* sender);
  virtual void DBEdit6Exit(ui::TObject* sender);
  virtual void DBEdit11Exit(ui::TObject* sender);
  virtual void DBEdit12Exit(ui::TObject* sender);
  // F3 on the category, table, condition and species edits.
  virtual void DBEditTermoKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void cxDBCheckBox1PropertiesChange(ui::TObject* sender);
  double buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento, double codigoCategoria,
                                    double codigoCliente, double codigoEmpresa);
  double QuantidadeItensPedido(double seqPedido);
  void HabilitaCondicaoPagamento();
  // Q_LocalEntrega for the header's customer, the address box and labels.
  void AbreLocalEntregaCliente();

private:
  // Connects the handlers and statements of the customer and terms.
  void LigaCliente();
  // With every completeness mark set on a new header, opens the first item.
  void PassoItens();
  // The customer's price table, condition and charge species defaults.
  void PadraoTabelaPreco();
  void PadraoCondicaoPagamento();
  void PadraoEspecieCobranca();
  bool ValidaCondicaoCliente(bool exigeParcelas);
  bool ValidaCondicaoTabela();
  void AplicaModosTabela(const std::string& tipoQtde, double variacao);
  void RegioesRepresentante();
  void FocaSePuder(ui::TWinControl* controle, ui::TWinControl* alternativa = nullptr);
  // Q_LocalEntrega reopened for the customer and the place; the labels of
  // the other address follow its row.
  void ReabreLocalEntrega(const Variant& local, int localEntrega);
  void MostraLocalEntrega();
  void MostraLocalEntregaEscolhido();
  void LimpaLocalEntrega();
  std::vector<std::string> novoPedidoPreparado_;
  std::vector<std::string> RetratoNovoPedido();
public:
  // A new order as the form prepared it, header and observations with their
  // defaults: the close asks about changes only when the clerk made some. A
  // save refused on an untouched order is remembered over it, since what
  // that save's checks wrote is not the clerk's.
  void LembraNovoPedido();
  bool NovoPedidoIntocado();
  // Order items: the item list, its events, buttons, drawing and hint.
  ui::TPanel* pnlMensagemGrid = nullptr;
  ui::TPanel* Panel2 = nullptr;
  ui::TButton* btnCalcular = nullptr;
  db::Query Q_IncluirItemRefaturamento{"Data_Base"};
  db::UpdateSQL UpdQ_Item_Refaturado;
  double old_sequencial_produto = 0;
  double sequencial_linha = 0;
  double vValorPendenteRefaturamento = 0;
  int linhaHintItens = -1;
  std::string hintItens;
  void CriaItens();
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
  BoletimRefaturamento* boletimOcorrencia_ = nullptr;
  // The bulletin's button: made in gbAdicionaItensBO, shown with the panel
  // only for an order opened from a bulletin.
  void CriaBotaoBoletim();
  void MostraPainelBoletim();
  TF_DigitacaoPedido& Lista() const;
  db::Query& Cabecalho() const;
  void AtivaCampo(ui::TWinControl* edit, ui::TControl* botao, bool habilita);
  bool PerguntaFecharPedido();

public:
  // Cuts of the current item, the cut list and the credit-limit request.
  void CriaCortes();
  virtual bool ValidaItemExpedicao(const std::string& descricao, const Variant& sequencialItemPedido);
  virtual void btnCortarProdutoPedidoClick(ui::TObject* sender);
  virtual void btnListaCortesProdutosClick(ui::TObject* sender);
  virtual void B_SolicitaCreditoClick(ui::TObject* sender);
  // The items, the weight and the credit figures read again after a cut.
  void RecarregaAposCorte();
  // A cut form made by `cria`, shown modally and released; the items are
  // read again afterwards, also after an error.
  void MostraFormCorte(const std::function<ui::TForm*(TF_DigitacaoPedidoDetalhe&)>& cria);
  // Price release from the order: the hidden release list (none when the
  // approvals did not register theirs) and the existing release's lookup.
  LiberacaoPrecoPedido* liberacaoPreco = nullptr;
  db::Query Q_LiberacaoPreco{"Data_Base"};
  void CriaLiberacaoPreco();
  virtual void btnLiberarPrecoVendaClick(ui::TObject* sender);
  // Closing, reopening, distribution and the card link.
  db::Query Q_EspecieCobranca{"Data_Base"};
  ui::TLabel* lbSituacaoPagamento = nullptr;
  ui::TDBText* txtSituacaoPagamento = nullptr;
  ui::TSpeedButton* btnSituacaoPagamento = nullptr;
  // Binds the close button, the card panel and the distribution page.
  void CriaFechamento();
  virtual void B_FecharPedidoClick(ui::TObject* sender);
  virtual void ReabrePedido();
  virtual bool ExcluiSuperLinkCartao();
  virtual void btnSituacaoPagamentoClick(ui::TObject* sender);
  // A link this close created: a close refused or failing deletes it first.
  bool linkCriadoNoFechamento = false;
  bool fechandoAutomatico = false;
  // The distribution page and its dialogs.
  ui::TPanel* pnlDistribuirPedidoFilho = nullptr;
  void CriaDistribuicao();
  virtual void ckbDistribuicaoRedeClick(ui::TObject* sender);
  virtual void ckbDistribuirPedidoFilhoClick(ui::TObject* sender);
  void MarcaDistribuicao(const std::string& campo, bool marcado, const std::string& titulo);
  // Item save: the checks before an item is posted, the updates after it, and "&Calcular".
  db::Query Q_VerificaExpedicao{"Data_Base"};
  db::Query Q_CALCULA_FATOR{"Data_Base"};
  db::Query Q_TipoComissao{"Data_Base"};
  db::Query Q_Valor{"Data_Base"};
  // What the item being saved adds to the header's total (0 once settled).
  double vValorPendenteItem = 0;
  void CriaGravacaoItens();
  virtual void Q_Item_PedidoBeforePost(db::Dataset& dataset);
  virtual void Q_Item_PedidoAfterPost(db::Dataset& dataset);
  virtual void btnCalcularClick(ui::TObject* sender);

public:
  // Chain-store distribution page: the slot grid over Q_ItemDistribuicaoRede
  // (one quantity column per slot), the slot layout kept in step with the
  // items, and the buttons that open the store and delivery dialogs.
  db::UpdateSQL UPD_ItemDistribuicaoRede;
  db::Query Q_LocalizaColuna{"Data_Base"};
  db::Query Q_Entregas{"Data_Base"};
  ui::TPanel* pnlBotoesDistribuicao = nullptr;
  ui::TSpeedButton *btnDestinos = nullptr, *btnEntregas = nullptr;
  ui::TcxGrid* cxGridDistribuicaoRede = nullptr;
  ui::TcxGridLevel* cxGridDistribuicaoRedeLevel = nullptr;
  ui::TcxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV = nullptr;
  // The quantity column of slot n (1..50).
  ui::TcxGridColumn* ColunaQuantidade(int coluna) const;
  virtual void SincronizaLojasDistribuicao();
  virtual double calculaTotalDistribuido(const Variant& novoValor, int coluna);
  // The rule the 50 validate handlers share: the refusal text for `valor`
  // typed in slot `coluna`, empty when it is accepted.
  std::string RecusaQuantidadeDistribuida(const Variant& valor, int coluna);
  virtual void cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int coluna, Variant& displayValue,
                                                                      std::string& errorText, bool& error);
  // Whether the 50 quantity columns may be typed in (the order's state).
  void HabilitaQuantidadesDistribuicao(bool habilita);
  virtual void Q_ItemDistribuicaoRedeAfterOpen(db::Dataset& dataset);
  virtual void Q_ItemDistribuicaoRedeBeforePost(db::Dataset& dataset);
  virtual void Q_ItemDistribuicaoRedeAfterPost(db::Dataset& dataset);
  virtual void cxGridDistribuicaoRedeExit(ui::TObject* sender);
  virtual void btnDestinosClick(ui::TObject* sender);
  virtual void btnEntregasClick(ui::TObject* sender);

private:
  bool quantidadesEditaveis_ = false;
  // Saves the header and puts it back in edit state before a dialog.
  void GravaAntesDialogoDistribuicao();
};

extern TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe;
// The currency index of the order's price table (country 5860), kept by the
// module rather than by one form.
extern double vIndiceDolar;

// The colour of a status text; `atual` when the status has none.
ui::TColor CorSituacaoPedido(const std::string& situacao, ui::TColor atual);

}  // namespace orvex
