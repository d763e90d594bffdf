/*
 * Builds the modal report preview and drives it from tool bar, menu, keyboard and zoom list.
 * PreviewReport creates the form, sets its starting zoom and calls Execute, which gives the report
 * to the viewer and runs the modal loop. Showing the form clears Executed_, and the page field
 * then taking the focus generates the pages, so the focus set in the constructor is what starts
 * the work. Page and status changes come back from the viewer as signals and end in the page field
 * and the status label. Printing passes through RunPrintSetup, whose installed callback is shared
 * by the whole program.
 */
#include "forms/preview.h"

#include <cmath>

#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace orvex {

using namespace orvex::ui;

TF_Preview* F_Preview = nullptr;

namespace {

// The one print set-up of the process, built on first use, so it can be reached at any time
// without depending on the order of static initialisation. It stays an empty function until
// SetPrintSetup fills it.
TF_Preview::PrintSetup& Setup() {
  static TF_Preview::PrintSetup setup;
  return setup;
}

TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                    const char* hint) {
  auto* b = Make<TSpeedButton>(owner, parent, name);
  b->SetCaption(caption);
  b->SetHint(hint);
  return b;
}

// A heading across the top of a small panel; the controls under it are placed by hand from y = 22
// to leave room for it.
TLabel* Rotulo(TComponent* owner, TWinControl* parent, const char* name, const char* caption) {
  auto* l = Make<TLabel>(owner, parent, name);
  l->SetCaption(caption);
  l->SetAlign(alTop);
  l->SetAlignment(taCenter);
  return l;
}

}  // namespace

// The widget is created in the base's initialiser and read back through Widget(), so viewer_ is
// just a typed view of the base's widget. Without a tab stop the viewer stays out of the Tab
// order, and the page field keeps the keys that scroll it.
TppViewer::TppViewer(TComponent* owner)
    : TWinControl(owner, new report::ReportViewer), viewer_(static_cast<report::ReportViewer*>(Widget())) {
  TabStop = false;
}

// Passing an empty function brings the print dialog back, since RunPrintSetup tests the function
// before it calls it.
void TF_Preview::SetPrintSetup(PrintSetup setup) { Setup() = std::move(setup); }

bool TF_Preview::RunPrintSetup(QPrinter& printer) {
  if (Setup()) return Setup()(printer);
  QPrintDialog dialog(&printer);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  // The limits come from the range the caller has put on the printer: for a report of 12 pages
  // B_ImprimeClick sets 1 to 12, and the dialog offers just those.
  dialog.setMinMax(printer.fromPage(), printer.toPage());
  return dialog.exec() == QDialog::Accepted;
}

TF_Preview::TF_Preview(TComponent* owner) : TForm(owner) {
  SetName("F_Preview");
  SetCaption("Visualização");
  Position = TPosition::poScreenCenter;
  SetClientSize(1000, 740);  // maximised on screen

  ToolBar1 = Make<TToolBar>(this, this, "ToolBar1");
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetHeight(54);
  ToolBar1->ButtonWidth = 87;
  ToolBar1->ButtonHeight = 50;
  B_Sair = Botao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
  B_Sair->SetGlyph(TGlyph::Exit);
  B_Imprime = Botao(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Imprime->SetGlyph(TGlyph::Print);
  Panel4 = Make<TPanel>(this, ToolBar1, "Panel4");
  Panel4->SetBounds(0, 0, 230, 50);
  Panel2 = Make<TPanel>(this, Panel4, "Panel2");
  Panel2->SetAlign(alClient);
  Label2 = Rotulo(this, Panel2, "Label2", "Paginação");
  SpeedButton3 = Botao(this, Panel2, "SpeedButton3", "|<", "Primeira página");
  SpeedButton3->SetBounds(4, 22, 28, 24);
  SpeedButton4 = Botao(this, Panel2, "SpeedButton4", "<", "Página anterior");
  SpeedButton4->SetBounds(34, 22, 28, 24);
  NumEdit1 = Make<TNumEdit>(this, Panel2, "NumEdit1");
  NumEdit1->SetBounds(64, 22, 100, 24);
  NumEdit1->SetHint("Ir para a página ...");
  NumEdit1->SetNumAlignment(taCenter);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  SpeedButton5 = Botao(this, Panel2, "SpeedButton5", ">", "Próxima página");
  SpeedButton5->SetBounds(166, 22, 28, 24);
  SpeedButton6 = Botao(this, Panel2, "SpeedButton6", ">|", "Última página");
  SpeedButton6->SetBounds(196, 22, 28, 24);
  Panel3 = Make<TPanel>(this, ToolBar1, "Panel3");
  Panel3->SetBounds(0, 0, 160, 50);
  Label3 = Rotulo(this, Panel3, "Label3", "Zoom");
  AdrockComboBox1 = Make<TComboBox>(this, Panel3, "AdrockComboBox1");
  AdrockComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  AdrockComboBox1->SetHint("Zoom");
  AdrockComboBox1->SetItems({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                             "50%", "75%", "100%", "150%"});
  AdrockComboBox1->SetBounds(4, 22, 150, 24);

  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(20);
  L_Status = Make<TLabel>(this, Panel1, "L_Status");
  L_Status->SetCaption("...");
  L_Status->SetAlign(alClient);

  ppViewer1 = Make<TppViewer>(this, this, "ppViewer1");
  ppViewer1->SetAlign(alClient);
  Viewer().SetDeadSpace(30);
  Viewer().SetZoomSetting(report::ZoomSetting::PageWidth);
  // NumEdit1KeyDown builds its moves on this step: an arrow key scrolls 20 units, Page Up and Page
  // Down ten steps, 200 units.
  Viewer().verticalScrollBar()->setSingleStep(20);
  Viewer().horizontalScrollBar()->setSingleStep(20);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Imprime1 = NewMenuItem(this, PopupMenu1->Items(), "Imprime1", "Imprime", "Ctrl+P");
  N1 = NewMenuItem(this, PopupMenu1->Items(), "N1", "-");
  Irparapgina1 = NewMenuItem(this, PopupMenu1->Items(), "Irparapgina1", "Ir para página ...", "Ctrl+G");
  Zoom1 = NewMenuItem(this, PopupMenu1->Items(), "Zoom1", "Zoom", "Ctrl+Z");
  N3 = NewMenuItem(this, PopupMenu1->Items(), "N3", "-");
  Sair1 = NewMenuItem(this, PopupMenu1->Items(), "Sair1", "Sair", "Esc");
  PopupMenu = PopupMenu1;

  OnShow = [this](TObject* s) { FormShow(s); };
  NumEdit1->OnEnter = [this](TObject* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](TObject* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { NumEdit1KeyDown(s, k, sh); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  SpeedButton5->OnClick = [this](TObject* s) { SpeedButton5Click(s); };
  SpeedButton6->OnClick = [this](TObject* s) { SpeedButton6Click(s); };
  AdrockComboBox1->OnChange = [this](TObject* s) { AdrockComboBox1Change(s); };
  Imprime1->OnClick = [this](TObject* s) { Imprime1Click(s); };
  Irparapgina1->OnClick = [this](TObject* s) { Irparapgina1Click(s); };
  Zoom1->OnClick = [this](TObject* s) { Zoom1Click(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
  // The viewer's signals come from Qt: they run through the dispatch.
  QObject::connect(&Viewer(), &report::ReportViewer::PageChanged, Widget(), [this](int) {
    // The form's widget is the context object of both connections, so Qt drops them when that
    // widget is destroyed and the captured this is not called afterwards.
    Application().Dispatch(ppViewer1, [this] { ppViewer1PageChange(ppViewer1); });
  });
  QObject::connect(&Viewer(), &report::ReportViewer::StatusChanged, Widget(), [this](const QString&) {
    Application().Dispatch(ppViewer1, [this] { ppViewer1StatusChange(ppViewer1); });
  });
  // The page field is the first control to take the focus.
  SetActiveControl(NumEdit1);
}

// The report must be in the viewer before ShowModal, because the pages are generated while the
// form is being shown. The caller keeps the report alive until this returns.
void TF_Preview::Execute(report::Report* Report) {
  Viewer().SetReport(Report);
  ShowModal();
}

// Has to run before the page field gets the focus: the cleared flag lets NumEdit1Enter generate,
// and the zoom is then already set. A ZoomInicial other than WholePage counts as page width.
void TF_Preview::FormShow(TObject*) {
  Executed_ = false;
  const bool inteira = ZoomInicial == report::ZoomSetting::WholePage;
  // The indexes follow the order of the list filled in the constructor: 0 is "Largura da Página",
  // 1 is "Página Inteira".
  AdrockComboBox1->SetItemIndex(inteira ? 1 : 0);
  Viewer().SetZoomSetting(inteira ? report::ZoomSetting::WholePage : report::ZoomSetting::PageWidth);
}

// Runs as the dialog appears (the page field takes the focus): once per showing.
void TF_Preview::NumEdit1Enter(TObject*) {
  // The focus comes back here after a zoom change or Ctrl+G; the flag keeps those returns from
  // generating the report again.
  if (Executed_) return;
  Viewer().Generate();
  // Set after Generate, so if that throws, the next entry into the field tries again.
  Executed_ = true;
}

void TF_Preview::NumEdit1Exit(TObject*) { Viewer().GotoPage(int(std::trunc(NumEdit1->Value()))); }

void TF_Preview::NumEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  QScrollBar* v = Viewer().verticalScrollBar();
  QScrollBar* h = Viewer().horizontalScrollBar();
  // An exact match: Ctrl+Shift+Home does not count as Ctrl+Home and scrolls to the top of the page
  // instead of going to the first one.
  const bool ctrlOnly = Shift == ssCtrl;
  switch (Key) {
    case VK_RETURN:
      NumEdit1Exit(Sender);
      break;
    case VK_PRIOR:
      // At the top edge Page Up turns back a page and continues from its bottom. The maximum is
      // read after the turn, so it belongs to the page now shown.
      if (v->value() == 0) {
        Viewer().PriorPage();
        v->setValue(v->maximum());
      } else {
        // QScrollBar clamps the value: from 120, a move of 200 gives -80 and stops at 0, and the
        // next press turns the page.
        v->setValue(v->value() - 10 * v->singleStep());
      }
      break;
    case VK_NEXT:
      // A page that fits the window has a maximum of 0, equal to its value, so Page Down then
      // turns a page at once.
      if (v->value() == v->maximum()) {
        Viewer().NextPage();
        v->setValue(0);
      } else {
        v->setValue(v->value() + 10 * v->singleStep());
      }
      break;
    case VK_HOME:
      if (ctrlOnly) Viewer().FirstPage();
      else v->setValue(0);
      break;
    case VK_END:
      if (ctrlOnly) Viewer().LastPage();
      else v->setValue(v->maximum());
      break;
    case VK_UP: v->setValue(v->value() - v->singleStep()); break;
    case VK_DOWN: v->setValue(v->value() + v->singleStep()); break;
    case VK_LEFT: h->setValue(h->value() - h->singleStep()); break;
    case VK_RIGHT: h->setValue(h->value() + h->singleStep()); break;
    default: break;
  }
}

void TF_Preview::ppViewer1PageChange(TObject*) { NumEdit1->SetValue(Viewer().AbsolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(TObject*) { L_Status->SetCaption(Viewer().StatusText().toStdString()); }

// The choice is matched by its text, not its index, so these literals must stay identical to the
// items set in the constructor.
void TF_Preview::AdrockComboBox1Change(TObject*) {
  const std::string item = AdrockComboBox1->Text();
  if (item == "Largura da Página") {
    Viewer().SetZoomSetting(report::ZoomSetting::PageWidth);
  } else if (item == "Página Inteira") {
    Viewer().SetZoomSetting(report::ZoomSetting::WholePage);
  } else if (item == "Tamanho Normal") {
    Viewer().SetZoomPercentage(100);
  } else if (!item.empty() && item.back() == '%') {
    // "150%" loses its last character and becomes 150. std::stoi throws on text without a leading
    // number, so a new item ending in % must start with one.
    Viewer().SetZoomPercentage(std::stoi(item.substr(0, item.size() - 1)));
  }
  // Hands the keyboard back to the page field, where the arrow and paging keys are handled.
  SetActiveControl(NumEdit1);
}

void TF_Preview::B_ImprimeClick(TObject*) {
  if (Viewer().PageCount() == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFromTo(1, Viewer().PageCount());
  if (!RunPrintSetup(printer)) return;
  // Both stay 0 unless a page range was chosen; choosing 3 to 5 in the dialog passes 3 and 5 to
  // Print.
  int first = 0, last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  }
  Viewer().Print(printer, first, last);
}

void PreviewReport(report::Report& report, report::ZoomSetting zoom) {
  F_Preview = NewForm<TF_Preview>(&Application());
  try {
    // FormShow reads this while Execute shows the form, so it must be set first.
    F_Preview->ZoomInicial = zoom;
    F_Preview->Execute(&report);
  } catch (...) {
    FreeAndNil(F_Preview);
    throw;
  }
  FreeAndNil(F_Preview);
}

}  // namespace orvex
