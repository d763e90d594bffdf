#pragma once
// TF_Erro: where every error that leaves an event handler ends. Database
// errors are shown in the database's words (ORVEX.PKG_ERRO.mensagem_erro),
// with the raw message kept for support; an accounting posting refused for
// inconsistencies ("CTB_ONLINE") lists them instead and clears them.
#include <exception>
#include <string>

#include "forms/c_baseforms.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

namespace orvex {

class TF_Erro : public ui::TForm {
public:
  explicit TF_Erro(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_Erro"; }

  ui::TPanel* Image1;
  ui::TPanel* Image2;
  ui::TMemo* Memo1;
  ui::TSpeedButton* SpeedButton1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Copiarinformaestcnicas1;
  ui::TMenuItem* Fechar1;

  // The raw message of the error being shown.
  std::string sMensagemTecnica;

  // The application's exception handler. Never lets an error escape.
  void Translate(ui::TObject* sender, const std::exception& error);

  virtual void SpeedButton1Click(ui::TObject* sender);
  virtual void Copiarinformaestcnicas1Click(ui::TObject* sender);

private:
  void MostraMensagem(const std::string& mensagem);
  void ProcessaInconsistencias();
  static void MostraSemDialogo(const std::exception& error);
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
  explicit TF_ProcessarContabilizacaoInconsistencia(ui::TComponent* owner);
  ~TF_ProcessarContabilizacaoInconsistencia() override;
  std::string ClassName() const override { return "TF_ProcessarContabilizacaoInconsistencia"; }

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Imprime;
  ui::TDBGrid* cxGrid1;
  ui::TLabel* LabelTotal;  // the grid's footer: the count of CODIGO_EMPRESA

  db::Query Q_Inconsistencia{"Data_Base"};
  db::DataSource DS_Inconsistencia;

  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  void FormCreate(ui::TObject* sender) override;
  void FormShow(ui::TObject* sender) override;
  virtual void B_ImprimeClick(ui::TObject* sender);

private:
  void AtualizaTotal();
};

extern TF_Erro* F_Erro;
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

// The clipboard text of "Copiar informações técnicas".
std::string TextoInformacoesTecnicas(const std::string& exibida, const std::string& tecnica);

}  // namespace orvex
