#pragma once
// Base of the report parameter dialogs: tool bar with visualize, print and
// close; the two report buttons are guarded against a second click while
// the first still runs. Also carries the report export routines.
#include <string>

#include "forms/c_baseforms.h"
#include "forms/relatorio_exportacao.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/i18n/silang.h"

namespace orvex {

class TF_Print_Form5 : public TF_Global_Form5 {
public:
  explicit TF_Print_Form5(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_Print_Form5"; }

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, ui::TChar& Key);
  void B_VisualizaClick(ui::TObject* Sender);
  void B_ImprimeClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);

  void Preview(ui::TObject* Sender, report::Report& Report);

  // Export routines (the Excel program's automation is replaced by our own
  // file writers; the written spreadsheet is opened by the desktop).
  void exportar_relatorio(RowSource* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
  void exportar_excel2(RowSource& Q_Registro, const std::string& caminho);
  void exportar_excel_filtro_fields(RowSource& Q_Registro, const std::string& pFields,
                                    const std::string& caminho);
  void exportar_csv_filtro_fields(RowSource& DataSet, const std::string& caminho,
                                  const std::string& pJsonArrayStr);
  void exportar_excel(RowSource& Q_Registro, const std::string& caminho, int NumeroTotalColunas);
  void exportar_pdf(report::Report& ppRelatorio, const std::string& caminho);

  ui::TSpeedButton* B_Visualiza;
  ui::TSpeedButton* B_Imprime;
  ui::TSpeedButton* B_Exportar;
  ui::TSpeedButton* B_Envia;
  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Sair;
  ui::i18n::TsiLang* siLang_F_Print_Form5;

  // Offered to descendants; the base does not use them.
  db::Query* MainTable = nullptr;
  report::Report* ppRelatorio = nullptr;
  int QuantidadeColunas = 0;
  int forma_exportar = 0;
  std::string caminho;

  bool BotaoClicado() const { return BotaoClicado_; }

private:
  void Guarda(ui::TObject* Sender, const ui::TNotifyEvent& handler);
  bool BotaoClicado_ = false;
  ui::TNotifyEvent EventoVisualizaFilho;
  ui::TNotifyEvent EventoImprimeFilho;
};

extern TF_Print_Form5* F_Print_Form5;

// Export dialog: format (Excel or PDF) and path.
class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
  explicit TF_RelatorioExportar(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_RelatorioExportar"; }

  void FormCreate(ui::TObject* Sender) override;
  void FormShow(ui::TObject* Sender) override;
  void FormDestroy(ui::TObject* Sender) override;
  void B_LocalizaClick(ui::TObject* Sender) override;
  void b_arquivoClick(ui::TObject* Sender);

  RowSource* Q_Registro = nullptr;
  report::Report* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TComboBox* cxComboFormaExportar;
  ui::TEdit* caminho;
  ui::TSpeedButton* b_arquivo;
};

extern TF_RelatorioExportar* F_RelatorioExportar;

}  // namespace orvex
