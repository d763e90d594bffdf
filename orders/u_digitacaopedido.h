#pragma once
// TF_DigitacaoPedido: the order list the host opens. Its MainTable is the
// order list and the order header the detail form edits; the search box,
// the period, the status and production boxes rebuild its statement from
// MainTableOriginal at every search. The banded grid shows the orders in
// their status colours with their items below, keeps the buttons in step
// with the focused order and holds the "Imprime" ticks.
#include <array>
#include <functional>
#include <string>

#include "approvals/sefaz/u_sefaz.h"
#include "forms/c_entrygrid5.h"
#include "platform/ui/cxeditors.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_DigitacaoPedido : public TF_EntryGrid5 {
public:
  explicit TF_DigitacaoPedido(ui::TComponent* owner);
  ~TF_DigitacaoPedido() override;
  std::string ClassName() const override { return "TF_DigitacaoPedido"; }

  // Filter controls.
  ui::TPanel* pnFiltros;
  ui::TLabel* lbEmpresa;
  ui::TDBLookupComboBox* ComboEmpresa;
  ui::TLabel* lbPeriodo;
  ui::TComboBox* ComboTipoData;
  ui::TComboBox* ComboPeriodo;
  ui::TPanel* pnData;
  ui::TDateTimePicker* Data;
  ui::TLabel* lb1;
  ui::TDateTimePicker* DataFinal;
  ui::TComboBox* ComboCampo;
  ui::TComboBox* ComboOperador;
  ui::TLabel* lbPesquisa;
  ui::TEdit* Word_Search;
  ui::TPanel *pnPesqCliente, *pnPesqEquipeVendas, *pnPesqRegiaoVenda;
  ui::TSpeedButton *btnPesquisaCliente, *btnPesqEquipeVendas, *btnPesqRegiaoVenda;
  ui::TLabel *lbCliente, *lbEquipeVendas, *lbRegiaoVenda;
  ui::TPanel* pnl_aguardando_liberacao_preco;
  ui::TCheckBox* cb_somente_aguardando_liberacao;
  ui::TGroupBox* gbSituacoes;
  ui::TcxCheckBox *cbIncompletos, *cbPendentes, *cbAprovados, *cbEmExpedicao, *cbFaturados,
      *cbCancelados, *cbReprovados, *cbExpedidos;
  ui::TCheckBox* cbSituacoes;
  ui::TPanel* pnlProducaoEncomenda;
  ui::TGroupBox* gbProducaoEncomenda;
  ui::TcxCheckBox *ckbProducaoSobEncomendaPlanejamento, *ckbProducaoSobEncomendaProduzindo,
      *ckbProducaoSobEncomendaFinalizado, *ckbProducaoSobEncomendaEstoque;
  ui::TCheckBox* ckbProducaoSobEncomenda;
  ui::TButton* cxButton1;

  // The grid and the buttons below it.
  ui::TcxGrid* grd_Pedido;
  ui::TcxGridLevel *lvl_Pedido, *lvl_ItemPedido;
  ui::TcxGridDBBandedTableView *view_Pedido, *view_ItemPedido;
  ui::TPanel* pnlBottom;
  ui::TButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao, *btnExportaExcel,
      *b_Expandir, *b_Retrair;
  ui::TPanel* Panel1;
  ui::TButton *B_Carregamento, *B_Cancela, *B_MoverPedido;
  ui::TMenuItem *Localiza1, *Estoque1;

  // Datasets.
  db::Query Q_ItemPedido{"Data_Base"};
  db::UpdateSQL UPD_ItemPedido;
  db::DataSource DS_ItemPedido;
  db::Query Q_Empresa{"Data_Base"};
  db::DataSource DS_Empresa;
  db::Query Q_Parametros{"Data_Base"};
  db::Query Q_VerificaPermissao{"Data_Base"};
  db::Query Q_Funcionario{"Data_Base"};
  // The order's observation texts, edited by the detail form.
  db::Query Q_Observacoes{"Data_Base"};
  db::UpdateSQL UPD_Observacoes;
  db::DataSource DS_Observacoes;

  // Members other forms read.
  std::string vFiltro_digitacao_pedido;
  std::string origem;
  std::string usuarioInclusaoRomaneio;
  TDateTime dataInclusaoRomaneio = 0;
  bool ChamadaTelaDetalhe = false;
  std::string MainTableOriginal;
  std::string SqlItemPedido;
  bool vSelecao = false;
  bool validarGravacaoPedido = false;
  int v_controla_numeracao_pedido = 0;
  std::string vCalculoFaturamento;
  int vGerarRomaneioPedido = 0;
  bool ProcessoSimplificadoExpedicaoManual = false;
  std::string Log;
  bool novo = false, altera = false, vExibirQtdeNegociadaMixProduto = false,
       vQtdeNegociadaPorItem = false, vValidouDuplicidadePedido = false;
  double codigo_agente = 0, CODIGO_CLIENTE_REFATURAMENTO = 0;

  std::string EqpVenda() const;
  std::string RegVenda() const;
  void BuscaPermissaoUsuario();
  void verificaPedidoPedentes();
  void verificaPedidoEntregaFutura();
  // Shown rows whose tick reads "1" (the print action's count).
  int QuantidadeSelecionados() const;

  // Load-list checks the load-list forms call (list actions).
  virtual bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio);
  virtual bool validaClienteInadimplenteRomaneio(double codigoEmpresa, double codigoCliente);

  // Handlers.
  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void FormDestroy(ui::TObject* sender) override;
  void B_LocalizaClick(ui::TObject* sender) override;
  // New and alter order through the detail form; afterwards the list is
  // searched again and stands on the order.
  void B_NovoClick(ui::TObject* sender) override;
  void B_AlteraClick(ui::TObject* sender) override;
  virtual void Altera1Click(ui::TObject* sender);
  virtual void MainTableBeforeEdit(db::Dataset& dataset);
  virtual void MainTableAfterCancel(db::Dataset& dataset);
  virtual void MainTableBeforeDelete(db::Dataset& dataset);
  virtual void Q_ObservacoesAfterPost(db::Dataset& dataset);
  void MainTableAfterOpen(db::Dataset& dataset) override;
  void MainTableAfterPost(db::Dataset& dataset) override;
  virtual void ComboEmpresaCloseUp(ui::TObject* sender);
  virtual void ComboPeriodoCloseUp(ui::TObject* sender);
  virtual void ComboCampoCloseUp(ui::TObject* sender);
  virtual void Word_SearchChange(ui::TObject* sender);
  virtual void Word_SearchEnter(ui::TObject* sender);
  virtual void Word_SearchExit(ui::TObject* sender);
  virtual void Word_SearchKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void btnPesquisaClienteClick(ui::TObject* sender);
  virtual void btnPesqEquipeVendasClick(ui::TObject* sender);
  virtual void btnPesqRegiaoVendaClick(ui::TObject* sender);
  virtual void cb_somente_aguardando_liberacaoClick(ui::TObject* sender);
  virtual void SituacaoClick(ui::TObject* sender);
  virtual void cbSituacoesClick(ui::TObject* sender);
  virtual void ProducaoEncomendaClick(ui::TObject* sender);
  virtual void ckbProducaoSobEncomendaClick(ui::TObject* sender);
  virtual void cxButton1Click(ui::TObject* sender);
  virtual void Q_EmpresaAfterOpen(db::Dataset& dataset);
  virtual void Q_EmpresaAfterScroll(db::Dataset& dataset);
  virtual void Q_ItemPedidoBeforeOpen(db::Dataset& dataset);
  virtual void view_PedidoCustomDrawCell(ui::TcxGridDBBandedTableView* sender, ui::TCanvas& canvas,
                                         const ui::TcxGridCellViewInfo& info, bool& done);
  virtual void view_PedidoFocusedRecordChanged(ui::TcxGridDBBandedTableView* sender, int previous,
                                               int focused);
  virtual void view_PedidoCellDblClick(ui::TcxGridDBBandedTableView* sender,
                                       const ui::TcxGridCellViewInfo& info, bool& handled);
  virtual void view_PedidoSELECIONAPropertiesEditValueChanged(ui::TObject* sender);
  virtual void MainTableAfterScroll(db::Dataset& dataset);
  virtual void MainTableNewRecord(db::Dataset& dataset);
  virtual void b_SelecionarTodosClick(ui::TObject* sender);
  virtual void b_DesmarcarTodosClick(ui::TObject* sender);
  virtual void b_InverterSelecaoClick(ui::TObject* sender);
  virtual void btnExportaExcelClick(ui::TObject* sender);
  virtual void b_ExpandirClick(ui::TObject* sender);
  virtual void b_RetrairClick(ui::TObject* sender);

  // The eight status boxes in the order of the status condition, and the
  // four production boxes.
  std::array<ui::TcxCheckBox*, 8> StatusBoxes() const;
  std::array<ui::TcxCheckBox*, 4> ProductionBoxes() const;

  // New-order defaults, header validation, registration state, reserved numbers.
  db::Query Q_EspecieCobranca{"Data_Base"};
  db::Query Q_AcordoComercial{"Data_Base"};
  virtual void MainTableAfterInsert(db::Dataset& dataset);
  virtual void MainTableBeforePost(db::Dataset& dataset);
  virtual std::string ConsultaClienteSituacaoSEFAZ(double codigoCliente, double CodigoEmpresa);
  virtual void ConsultaClienteNotaRemessaSituacaoSEFAZ();
  virtual void geraRegistroNumeroReservado();
  // Builds the two queries above and binds the handlers to MainTable.
  void PreparaGravacaoPedido();
  // List actions: cancel, move, print and stock launches, and the public
  // methods nothing in the system calls.
  struct TRetornoPedido {
    int idRoteirizador = 0;
    int idRoteirizadorPedido = 0;
  };
  db::Query Q_VerificaBoletimOcorrencia{"Data_Base"};
  db::Query Q_Nota_Saida{"Data_Base"};
  virtual void B_CancelaClick(ui::TObject* sender);
  virtual void B_MoverPedidoClick(ui::TObject* sender);
  void B_PrintClick(ui::TObject* sender) override;
  virtual void B_Pesquisa_PrincipalClick(ui::TObject* sender);
  virtual void Exclui1Click(ui::TObject* sender);
  virtual void DBGrid1DblClick(ui::TObject* sender);
  void visualizaPedido(bool ativa);
  void Registra_Log_Orvex(std::string& log, const std::string& action, const std::string& form);
  void excluiPedido(int codigoEmpresa, int sequencialPedido);
  void excluiPedidoRoteirizador(int codigoEmpresa, int idRoteirizadorPedido);
  void excluiIntegracao(int codigoEmpresa, int sequencialPedido);
  // Load lists: "&Gerar Romaneio" stages the shown orders under key 2 and
  // opens the load-list form the approvals register (below).
  virtual void B_CarregamentoClick(ui::TObject* sender);

private:
  // List actions.
  void LigaAcoes();
  void Cancela_Pedido(double pedido);
  void verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido, TRetornoPedido& result);
  void AtualizaMantendoPosicao();

  void RefazPesquisa();
  // The delivery date within the company's limit after the emission date.
  void VerificaDataEntrega();
  enum class Marca { Um, Zero, Inverte };
  void MarcaLinhas(Marca marca);
  void HabilitaPeriodoSituacao(bool habilita);
  bool ajustandoSituacoes_ = false;
  bool somenteMarcas_ = false;
};

extern TF_DigitacaoPedido* F_DigitacaoPedido;
// The exchange index of the current price table (0 on a new order).
extern double vIndiceDolar;

// Set by visualizaPedido: the detail form opens for viewing only.
bool PedidoSomenteVisualizacao();

// The stock consult the list's "Est&oque" opens: the consult's form,
// created owned by the list; the list shows it modally and frees it.
using FabricaConsultaSaldo = ui::TForm* (*)(ui::TComponent* owner);
void RegistraConsultaSaldo(FabricaConsultaSaldo fabrica);

// Ex_F_DigitacaoPedido: creates the list; modal, it first compares the
// server's clock with the local one (more than 0.125 day apart: the warning
// and no list) and frees the list afterwards; modeless, it shows the list
// and returns, and the list frees itself when closed.
void AbreDigitacaoPedido(bool modal);

// The load-list forms live in the approvals, above order entry: they
// register how "&Gerar Romaneio" makes one. The maker creates the form
// (owned by the application, into its global instance), copies the list's
// filter mode into it and, when `filtroPedidos` is not empty, puts it in
// place of the candidates' marked-orders marker; `carregamento` asks for
// the loading-order variant. It answers nullptr for a variant it lacks.
using CriaFormRomaneio =
    std::function<ui::TForm*(TF_DigitacaoPedido& lista, bool carregamento, const std::string& filtroPedidos)>;
void RegistraFormRomaneio(CriaFormRomaneio cria);

}  // namespace orvex
