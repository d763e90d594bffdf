#pragma once
// TF_LiberacaoPrecoDetalhe ("Detalhes da Liberação de Preço"): the record
// edit form of one release, on the current row of the list's MainTable.
// Order entry hands it the order's context in vLiberacaoTelaPedido.
#include <string>
#include <vector>

#include "forms/c_detailgrid5.h"
#include "orders/liberacao_preco_pedido.h"
#include "platform/db/query.h"
#include "platform/ui/cxdbcheckbox.h"
#include "platform/ui/dbcontrols.h"

namespace orvex {

class TF_LiberacaoPreco;

class TF_LiberacaoPrecoDetalhe : public TF_DetailGrid5 {
public:
  TF_LiberacaoPrecoDetalhe(ui::TComponent* owner, TF_LiberacaoPreco& lista);
  ~TF_LiberacaoPrecoDetalhe() override;
  std::string ClassName() const override { return "TF_LiberacaoPrecoDetalhe"; }

  ui::TPanel *Panel1, *Panel2, *Panel3;
  ui::TDBEdit *DBEdit3, *DBEdit1, *DBEdit5, *DBEdit6, *DBEdit2, *DBEdit9, *DBEdit4, *DBEdit8, *DBEdit7;
  ui::TDBDateEdit* AdrockDBDateTimeEdit1;
  ui::TDBText *DBText3, *DBText1, *DBText5, *DBText6, *DBText2, *DBText4, *DBText8, *DBText7;
  ui::TSpeedButton *SpeedButton2, *SpeedButton8, *SpeedButton3, *SpeedButton4, *SpeedButton1;
  ui::TDBCheckBox *ckhLiberarRede, *DBChk_VendaLiberada, *AdrockDBCheckBox1;
  ui::TcxDBCheckBox* cxDBCheckBox1;
  ui::TLabel* Label6;
  ui::TGroupBox* gbAcordoComercial;
  ui::TLabel *dblblDescontoFixo, *lblVlrValorTabela;
  ui::TCheckBox* chkDescontoAcrescido;

  db::Query Q_Entidade{"Data_Base"};
  db::Query qryAcordoComercial{"Data_Base"};

  std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
  bool Ativo = false;

  void FormShow(ui::TObject* sender) override;
  void FormClose(ui::TObject* sender, ui::TCloseAction& action) override;
  virtual void DBEdit3Exit(ui::TObject* sender);
  virtual void DBEdit1Exit(ui::TObject* sender);
  virtual void DBEdit5Exit(ui::TObject* sender);
  virtual void DBEdit6Exit(ui::TObject* sender);
  virtual void DBEdit2Exit(ui::TObject* sender);
  virtual void AdrockDBDateTimeEdit1Exit(ui::TObject* sender);
  virtual void DBEdit9Exit(ui::TObject* sender);
  virtual void DBEdit4Exit(ui::TObject* sender);
  // F3 in the agent, customer, table, condition and product fields.
  virtual void DBEditKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  virtual void SpeedButton2Click(ui::TObject* sender);
  virtual void SpeedButton8Click(ui::TObject* sender);
  virtual void SpeedButton3Click(ui::TObject* sender);
  virtual void SpeedButton4Click(ui::TObject* sender);
  virtual void SpeedButton1Click(ui::TObject* sender);
  virtual void AdrockDBCheckBox1Click(ui::TObject* sender);
  virtual void cxDBCheckBox1Click(ui::TObject* sender);

  // "Valor Tabela" for the agreement's flag and fixed discount.
  void ExibeValorTabela(int descontoAcrescido, double descontoFixo, double precoAnterior);
  void ExibeAcordoComercial();

private:
  TF_LiberacaoPreco& lista_;
  bool CondicaoAtiva = true;
  db::Query& Linha() const;
  bool LinhaAlterada() const;
  void CarregaDadosTelaPedido();
  void SugereDadosCliente();
  void SugereTabelaPreco();
  void SugereCondicaoPagamento();
  void HabilitaCondicaoPagamento(bool habilita);
  void HabilitaQuantidadePrevista(bool habilita);
  // An agent's or customer's entity code resolved to its key and name.
  void ResolveEntidade(bool cliente);
  void AtivaCheck(ui::TDBEdit* campo, const char* valor);
  void Pesquisa(ui::TDBEdit* campo, const std::string& sql, int resultado, int coluna, int operador);
};
extern TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe;

}  // namespace orvex
