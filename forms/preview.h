#pragma once
// Preview dialog of the reports: the pages in a viewer, paging buttons, a
// page-number field, a zoom list, print and close.
#include <functional>

#include "forms/numedit.h"
#include "platform/report/viewer.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

class QPrinter;

namespace orvex {

// The page viewer as a control of a form.
class TppViewer : public ui::TWinControl {
public:
  explicit TppViewer(ui::TComponent* owner);
  std::string ClassName() const override { return "TppViewer"; }
  report::ReportViewer& Viewer() const { return *viewer_; }

private:
  report::ReportViewer* viewer_;
};

class TF_Preview : public ui::TForm {
public:
  explicit TF_Preview(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_Preview"; }

  // Shows the report's pages modally; returns when the dialog closes.
  void Execute(report::Report* Report);

  // The print set-up: on screen the print dialog (pages may be chosen);
  // false cancels. Tests print to a file.
  using PrintSetup = std::function<bool(QPrinter&)>;
  static void SetPrintSetup(PrintSetup setup);
  // The installed set-up, or the print dialog; false when cancelled.
  static bool RunPrintSetup(QPrinter& printer);

  // Handlers.
  void FormShow(ui::TObject* Sender);
  void NumEdit1Enter(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void NumEdit1KeyDown(ui::TObject* Sender, uint16_t& Key, ui::TShiftState Shift);
  void ppViewer1PageChange(ui::TObject* Sender);
  void ppViewer1StatusChange(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject*) { Viewer().FirstPage(); }
  void SpeedButton4Click(ui::TObject*) { Viewer().PriorPage(); }
  void SpeedButton5Click(ui::TObject*) { Viewer().NextPage(); }
  void SpeedButton6Click(ui::TObject*) { Viewer().LastPage(); }
  void AdrockComboBox1Change(ui::TObject* Sender);
  void B_ImprimeClick(ui::TObject* Sender);
  void Imprime1Click(ui::TObject* Sender) { B_ImprimeClick(Sender); }
  void B_SairClick(ui::TObject*) { Close(); }
  void Sair1Click(ui::TObject*) { Close(); }
  void Irparapgina1Click(ui::TObject*) { SetActiveControl(NumEdit1); }
  void Zoom1Click(ui::TObject*) { SetActiveControl(AdrockComboBox1); }

  bool Executed() const { return Executed_; }
  report::ReportViewer& Viewer() const { return ppViewer1->Viewer(); }
  // The zoom FormShow starts with: page width, or whole page for the
  // listings (their preview opens zoomed to fit).
  report::ZoomSetting ZoomInicial = report::ZoomSetting::PageWidth;

  TppViewer* ppViewer1;
  ui::TPanel* Panel1;
  ui::TLabel* L_Status;
  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_Sair;
  ui::TSpeedButton* B_Imprime;
  ui::TPanel* Panel4;
  ui::TPanel* Panel2;
  ui::TLabel* Label2;
  ui::TSpeedButton* SpeedButton3;
  ui::TSpeedButton* SpeedButton4;
  ui::TSpeedButton* SpeedButton5;
  ui::TSpeedButton* SpeedButton6;
  TNumEdit* NumEdit1;
  ui::TPanel* Panel3;
  ui::TLabel* Label3;
  ui::TComboBox* AdrockComboBox1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Imprime1;
  ui::TMenuItem* N1;
  ui::TMenuItem* Irparapgina1;
  ui::TMenuItem* Zoom1;
  ui::TMenuItem* N3;
  ui::TMenuItem* Sair1;

private:
  bool Executed_ = false;
};

extern TF_Preview* F_Preview;

// A preview as the forms make it: a dialog into F_Preview, Execute, and the
// dialog released afterwards, also on error.
void PreviewReport(report::Report& report,
                   report::ZoomSetting zoom = report::ZoomSetting::PageWidth);

}  // namespace orvex
