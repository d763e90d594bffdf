#pragma once
// The credit-limit change requests of ORVEX_FIN.LIMITE_SOLICITACAO: the list
// TF_Solicita_Alteracao_Limite_Credito ("Solicitação de Limite de Crédito",
// filtered by customer and period) and the detail of one request with the
// customer's credit situation. Order entry creates the list without showing
// it and opens a new request for the order's customer through the detail's
// DadosCliente; evaluation and approval happen elsewhere in the ERP.
#include <string>

#include "forms/c_detailgrid5.h"
#include "forms/c_entrygrid5.h"
#include "forms/numedit.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
public:
  explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(ui::TComponent* owner);
  ~TF_Solicita_Alteracao_Limite_Credito_Detalhe() override;
  std::string ClassName() const override { return "TF_Solicita_Alteracao_Limite_Credito_Detalhe"; }

  // The request.
  ui::TLabel *lbCodigo, *lbCGC, *lbRazaoSocial, *lbNomeFantasia, *lbValorSolicitado, *lbMotivo;
  ui::TDBEdit *DBE_Codigo, *DBE_CGC, *DBE_RazaoSocial, *DBE_NomeFantasia;
  // The requested value (VALOR_SOLICITADO; empty: none).
  TNumEdit* edtValorSolicitado;
  ui::TSpeedButton* btnPesquisaCliente;
  ui::TDBMemo* DBM_Motivo;
  // "Esta Solicitação".
  ui::TGroupBox* gbEstaSolicitacao;
  ui::TLabel *txtSituacao, *txtSolicitadoPor, *txtAprovadoPor, *txtOrigem;
  // The customer's credit situation: per row the "Cliente" and "Rede" figures.
  ui::TGroupBox* gbSituacaoCliente;
  ui::TLabel *lbRede, *txtDescricaoSituacao;
  db::Query Q_Situacao_Cliente{"Data_Base"};
  db::DataSource DS_Solicitacao;

  // A new request for the customer with the origin, shown modally.
  void DadosCliente(double ACodigoCliente, const std::string& AOrigem);
  // The customer's texts and the document labels (leaving DBE_Codigo).
  virtual void DBE_CodigoExit(ui::TObject* sender);
  virtual void btnPesquisaClienteClick(ui::TObject* sender);
  void FormShow(ui::TObject* sender) override;
  void FormClose(ui::TObject* sender, ui::TCloseAction& action) override;
  void B_GravaClick(ui::TObject* sender) override;
  virtual void edtValorSolicitadoExit(ui::TObject* sender);
  // "CPF "/"Nome " and the CPF mask for 'F', "CNPJ "/"Razão Social " and the
  // CNPJ mask for 'J'; anything else leaves them.
  void DocumentoPorTipoPessoa(const std::string& tipoPessoa);
  // A figure of the situation box ("" before the situation is read).
  std::string Figura(const std::string& campo, bool rede) const;

private:
  void AbreSituacao();
  void Habilita(bool habilita);
};

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
public:
  explicit TF_Solicita_Alteracao_Limite_Credito(ui::TComponent* owner);
  ~TF_Solicita_Alteracao_Limite_Credito() override;
  std::string ClassName() const override { return "TF_Solicita_Alteracao_Limite_Credito"; }

  ui::TPanel* pnlFiltro;
  TNumEdit* edtCliente;
  ui::TLabel* lbNomeCliente;
  ui::TDateTimePicker *dtInicio, *dtFinal;
  ui::TcxGrid* grdSolicitacoes;
  ui::TcxGridDBBandedTableView* viewSolicitacoes;
  // F9: "&Localiza".
  ui::TMenuItem* Localiza1;

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void FormClose(ui::TObject* sender, ui::TCloseAction& action) override;
  void B_NovoClick(ui::TObject* sender) override;
  void B_AlteraClick(ui::TObject* sender) override;
  void B_ExcluiClick(ui::TObject* sender) override;
  void B_LocalizaClick(ui::TObject* sender) override;
  virtual void MainTableAfterInsert(db::Dataset& dataset);
  virtual void edtClienteExit(ui::TObject* sender);
  virtual void edtClienteKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void viewSolicitacoesCustomDrawCell(ui::TcxGridDBBandedTableView* sender, ui::TCanvas& canvas,
                                              const ui::TcxGridCellViewInfo& info, bool& done);
  // The list reopened with the customer, start and end dates.
  void AbreLista();
};

extern TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito;
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;

// The customer search of both forms: the chosen CODIGO_CLIENTE, Null when
// cancelled.
Variant PesquisaClienteSolicitacao();

}  // namespace orvex
