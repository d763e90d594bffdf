#pragma once
// TF_LiberacaoPreco ("Liberação de Preço"): the releases of one company,
// the defaults of a new release and the rules every save goes through. The
// order detail form keeps it hidden and drives it for the price release of
// an item; its record edit form is TF_LiberacaoPrecoDetalhe.
#include <string>

#include "forms/c_entrygrid5.h"
#include "orders/liberacao_preco_pedido.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbgrid.h"

namespace orvex {

class TF_LiberacaoPrecoDetalhe;

class TF_LiberacaoPreco : public TF_EntryGrid5, public LiberacaoPrecoPedido {
public:
  explicit TF_LiberacaoPreco(ui::TComponent* owner);
  ~TF_LiberacaoPreco() override;
  std::string ClassName() const override { return "TF_LiberacaoPreco"; }

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TDBLookupComboBox* DBLookupComboBox1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel2;
  ui::TSpeedButton* SpeedButton1;

  db::Query Q_Empresa{"Data_Base"};
  db::DataSource DS_Empresa;
  db::Query Q_Parametros{"Data_Base"};
  db::Query Q_PermissaoUsuario{"Data_Base"};

  // The selected company's CODIGO_EMPRESA (Null before the list has one).
  Variant EmpresaSelecionada();
  // Puts the company box, Q_Empresa and Q_Parametros on a company.
  void SelecionaEmpresa(const Variant& codigoEmpresa) override;
  // tabela_preco_descentralizada of the selected company is 1.
  bool TabelaDescentralizada();

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  void FormDestroy(ui::TObject* sender) override;
  void B_LocalizaClick(ui::TObject* sender) override;
  void B_NovoClick(ui::TObject* sender) override;
  void B_PrintClick(ui::TObject* sender) override;
  void MainTableAfterOpen(db::Dataset& dataset) override;
  virtual void MainTableAfterInsert(db::Dataset& dataset);
  virtual void MainTableBeforePost(db::Dataset& dataset);
  virtual void DBLookupComboBox1CloseUp(ui::TObject* sender);
  virtual void DBGrid1TitleClick(ui::TColumn* column);
  virtual void SpeedButton1Click(ui::TObject* sender);

  // Order entry's side (LiberacaoPrecoPedido).
  ui::TForm& Formulario() override { return *this; }
  std::vector<TLiberacaoTelaPedido>& TelaPedido() override;
  void Localiza() override { B_LocalizaClick(B_Localiza); }
  bool PosicionaLiberacao(const Variant& idLiberacaoPreco) override;
  void AbreLiberacao(bool alterar) override { B_NovoClick(alterar ? B_Altera : B_Novo); }

  // The band test of a save (rule 6): "Usuário Liberação" and
  // LIBERADO_PRECO_FORA_ALCADA set on acceptance, the refusal shown and
  // abandoned otherwise.
  void TestaFaixas();

private:
  // A refusal of the save: the message, the focus, then the silent abort.
  [[noreturn]] void Recusa(const std::string& mensagem, bool erro, ui::TWinControl* foco = nullptr);
};
extern TF_LiberacaoPreco* F_LiberacaoPreco;

// Registers the list's maker with the order detail form.
void RegistraLiberacaoPrecoPedido();

}  // namespace orvex
