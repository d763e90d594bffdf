#pragma once
// Preview dialog of the reports: the pages in a viewer, paging buttons, a
// page-number field, a zoom list, print and close.
#include <functional>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "platform/report/viewer.h"

class QPrinter;

namespace orvex {

class TF_Preview : public QDialog {
public:
  explicit TF_Preview(QWidget* parent = nullptr);
  ~TF_Preview() override;

  // Shows the report's pages modally; returns when the dialog closes.
  void Execute(report::Report* Report);

  // Tests run the dialog through a callback in place of the modal loop; the
  // dialog is shown (FormShow, page field focused) before it runs.
  using ModalHook = std::function<void(TF_Preview&)>;
  static void SetModalHook(ModalHook hook);
  // The print set-up: on screen the print dialog (pages may be chosen);
  // false cancels. Tests print to a file.
  using PrintSetup = std::function<bool(QPrinter&)>;
  static void SetPrintSetup(PrintSetup setup);
  // The installed set-up, or the print dialog; false when cancelled.
  static bool RunPrintSetup(QPrinter& printer, QWidget* parent = nullptr);

  // Handlers.
  void FormShow();
  void NumEdit1Enter();
  void NumEdit1Exit();
  void NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift);
  void ppViewer1PageChange();
  void ppViewer1StatusChange();
  void SpeedButton3Click() { ppViewer1->FirstPage(); }
  void SpeedButton4Click() { ppViewer1->PriorPage(); }
  void SpeedButton5Click() { ppViewer1->NextPage(); }
  void SpeedButton6Click() { ppViewer1->LastPage(); }
  void AdrockComboBox1Change();
  void B_ImprimeClick();
  void Imprime1Click() { B_ImprimeClick(); }
  void B_SairClick() { close(); }
  void Sair1Click() { close(); }
  void Irparapgina1Click() { FocusPageField(); }
  void Zoom1Click() { AdrockComboBox1->setFocus(); }

  bool Executed() const { return Executed_; }
  // The zoom FormShow starts with: page width, or whole page for the
  // listings (their preview opens zoomed to fit).
  report::ZoomSetting ZoomInicial = report::ZoomSetting::PageWidth;

  report::ReportViewer* ppViewer1;
  QWidget* Panel1;
  QLabel* L_Status;
  QWidget* ToolBar1;
  QToolButton* B_Sair;
  QToolButton* B_Imprime;
  QWidget* Panel4;
  QWidget* Panel2;
  QLabel* Label2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QToolButton* SpeedButton5;
  QToolButton* SpeedButton6;
  QLineEdit* NumEdit1;
  QWidget* Panel3;
  QLabel* Label3;
  QComboBox* AdrockComboBox1;
  QMenu* PopupMenu1;
  QAction* Imprime1;
  QAction* Irparapgina1;
  QAction* Zoom1;
  QAction* Sair1;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void FocusPageField();
  bool Executed_ = false;
};

// Preview of a report through a dialog made for the call, released after it
// also on error.
void PreviewReport(report::Report& report, QWidget* parent = nullptr,
                   report::ZoomSetting zoom = report::ZoomSetting::PageWidth);

}  // namespace orvex
