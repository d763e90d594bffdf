#include "forms/preview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/base/exception.h"

namespace orvex {
namespace {

TF_Preview::ModalHook& Hook() {
  static TF_Preview::ModalHook hook;
  return hook;
}
TF_Preview::PrintSetup& Setup() {
  static TF_Preview::PrintSetup setup;
  return setup;
}

QToolButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    QSize size = QSize(87, 50)) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  b->setFixedSize(size);
  b->setAutoRaise(true);
  return b;
}

QWidget* Group(QWidget* parent, const char* name, QLabel*& label, const char* labelName,
               const QString& caption) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(2, 2, 2, 2);
  label = new QLabel(caption, w);
  label->setObjectName(labelName);
  label->setAlignment(Qt::AlignHCenter);
  v->addWidget(label);
  return w;
}

}  // namespace

void TF_Preview::SetModalHook(ModalHook hook) { Hook() = std::move(hook); }
void TF_Preview::SetPrintSetup(PrintSetup setup) { Setup() = std::move(setup); }

bool TF_Preview::RunPrintSetup(QPrinter& printer, QWidget* parent) {
  if (Setup()) return Setup()(printer);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(printer.fromPage(), printer.toPage());
  return dialog.exec() == QDialog::Accepted;
}

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
  setObjectName("F_Preview");
  setWindowTitle("Visualização");
  setWindowState(Qt::WindowMaximized);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  ToolBar1 = new QWidget(this);
  ToolBar1->setObjectName("ToolBar1");
  auto* bar = new QHBoxLayout(ToolBar1);
  bar->setContentsMargins(2, 2, 2, 2);
  B_Sair = Button(ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
  B_Imprime = Button(ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
  bar->addWidget(B_Sair);
  bar->addWidget(B_Imprime);

  Panel4 = new QWidget(ToolBar1);
  Panel4->setObjectName("Panel4");
  auto* p4 = new QHBoxLayout(Panel4);
  p4->setContentsMargins(0, 0, 0, 0);
  Panel2 = Group(Panel4, "Panel2", Label2, "Label2", "Paginação");
  auto* paging = new QHBoxLayout;
  SpeedButton3 = Button(Panel2, "SpeedButton3", "|<", "Primeira página", QSize(28, 24));
  SpeedButton4 = Button(Panel2, "SpeedButton4", "<", "Página anterior", QSize(28, 24));
  NumEdit1 = new QLineEdit(Panel2);
  NumEdit1->setObjectName("NumEdit1");
  NumEdit1->setToolTip("Ir para a página ...");
  NumEdit1->setAlignment(Qt::AlignCenter);
  NumEdit1->setFixedWidth(60);
  SpeedButton5 = Button(Panel2, "SpeedButton5", ">", "Próxima página", QSize(28, 24));
  SpeedButton6 = Button(Panel2, "SpeedButton6", ">|", "Última página", QSize(28, 24));
  for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                     static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                     static_cast<QWidget*>(SpeedButton6)})
    paging->addWidget(w);
  static_cast<QVBoxLayout*>(Panel2->layout())->addLayout(paging);
  p4->addWidget(Panel2);
  bar->addWidget(Panel4);

  Panel3 = Group(ToolBar1, "Panel3", Label3, "Label3", "Zoom");
  AdrockComboBox1 = new QComboBox(Panel3);
  AdrockComboBox1->setObjectName("AdrockComboBox1");
  AdrockComboBox1->setToolTip("Zoom");
  AdrockComboBox1->addItems({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                             "50%", "75%", "100%", "150%"});
  Panel3->layout()->addWidget(AdrockComboBox1);
  bar->addWidget(Panel3);
  bar->addStretch();
  main->addWidget(ToolBar1);

  ppViewer1 = new report::ReportViewer(this);
  ppViewer1->setObjectName("ppViewer1");
  ppViewer1->SetDeadSpace(30);
  ppViewer1->SetZoomSetting(report::ZoomSetting::PageWidth);
  ppViewer1->verticalScrollBar()->setSingleStep(20);
  ppViewer1->horizontalScrollBar()->setSingleStep(20);
  main->addWidget(ppViewer1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* status = new QHBoxLayout(Panel1);
  status->setContentsMargins(4, 2, 4, 2);
  L_Status = new QLabel("...", Panel1);
  L_Status->setObjectName("L_Status");
  status->addWidget(L_Status);
  main->addWidget(Panel1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
    QAction* a = PopupMenu1->addAction(text);
    a->setObjectName(name);
    a->setShortcut(key);
    addAction(a);  // the short cut works anywhere in the dialog
    return a;
  };
  Imprime1 = action("Imprime1", "Imprime", QKeySequence("Ctrl+P"));
  PopupMenu1->addSeparator()->setObjectName("N1");
  Irparapgina1 = action("Irparapgina1", "Ir para página ...", QKeySequence("Ctrl+G"));
  Zoom1 = action("Zoom1", "Zoom", QKeySequence("Ctrl+Z"));
  PopupMenu1->addSeparator()->setObjectName("N3");
  Sair1 = action("Sair1", "Sair", QKeySequence(Qt::Key_Escape));
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested,
          [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

  connect(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });
  connect(B_Imprime, &QToolButton::clicked, [this] { B_ImprimeClick(); });
  connect(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
  connect(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
  connect(SpeedButton5, &QToolButton::clicked, [this] { SpeedButton5Click(); });
  connect(SpeedButton6, &QToolButton::clicked, [this] { SpeedButton6Click(); });
  connect(AdrockComboBox1, &QComboBox::activated, [this](int) { AdrockComboBox1Change(); });
  connect(Imprime1, &QAction::triggered, [this] { Imprime1Click(); });
  connect(Irparapgina1, &QAction::triggered, [this] { Irparapgina1Click(); });
  connect(Zoom1, &QAction::triggered, [this] { Zoom1Click(); });
  connect(Sair1, &QAction::triggered, [this] { Sair1Click(); });
  connect(ppViewer1, &report::ReportViewer::PageChanged, [this](int) { ppViewer1PageChange(); });
  connect(ppViewer1, &report::ReportViewer::StatusChanged, [this](const QString&) { ppViewer1StatusChange(); });
  NumEdit1->installEventFilter(this);
  setTabOrder(NumEdit1, AdrockComboBox1);
}

TF_Preview::~TF_Preview() { NumEdit1->removeEventFilter(this); }

void TF_Preview::Execute(report::Report* Report) {
  ppViewer1->SetReport(Report);
  if (Hook()) {
    show();
    FormShow();
    FocusPageField();
    Hook()(*this);
    hide();
    return;
  }
  // Nothing would ever close a modal loop without a screen.
  if (QGuiApplication::platformName() == "offscreen")
    throw Exception("TF_Preview: sem tela e sem roteiro de teste para o diálogo modal");
  // On screen the page field takes the focus when the dialog appears.
  QMetaObject::invokeMethod(this, [this] { FocusPageField(); }, Qt::QueuedConnection);
  exec();
}

void TF_Preview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!Hook()) FormShow();
}

void TF_Preview::FormShow() {
  Executed_ = false;
  AdrockComboBox1->setCurrentIndex(ZoomInicial == report::ZoomSetting::WholePage ? 1 : 0);
  ppViewer1->SetZoomSetting(ZoomInicial == report::ZoomSetting::WholePage ? report::ZoomSetting::WholePage
                                                                          : report::ZoomSetting::PageWidth);
}

void TF_Preview::FocusPageField() {
  NumEdit1->setFocus(Qt::OtherFocusReason);
  // Off screen no focus event comes; the enter handler must still run.
  if (!NumEdit1->hasFocus()) NumEdit1Enter();
}

void TF_Preview::NumEdit1Enter() {
  if (Executed_) return;
  ppViewer1->Generate();
  Executed_ = true;
}

void TF_Preview::NumEdit1Exit() {
  bool ok = false;
  int page = QLocale(QLocale::Portuguese, QLocale::Brazil).toInt(NumEdit1->text(), &ok);
  if (!ok) page = NumEdit1->text().toInt(&ok);
  if (ok) ppViewer1->GotoPage(page);
}

void TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift) {
  QScrollBar* v = ppViewer1->verticalScrollBar();
  QScrollBar* h = ppViewer1->horizontalScrollBar();
  const bool ctrlOnly = (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                        Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      NumEdit1Exit();
      break;
    case Qt::Key_PageUp:
      if (v->value() == 0) {
        ppViewer1->PriorPage();
        v->setValue(v->maximum());
      } else {
        v->setValue(v->value() - 10 * v->singleStep());
      }
      break;
    case Qt::Key_PageDown:
      if (v->value() == v->maximum()) {
        ppViewer1->NextPage();
        v->setValue(0);
      } else {
        v->setValue(v->value() + 10 * v->singleStep());
      }
      break;
    case Qt::Key_Home:
      if (ctrlOnly) ppViewer1->FirstPage();
      else v->setValue(0);
      break;
    case Qt::Key_End:
      if (ctrlOnly) ppViewer1->LastPage();
      else v->setValue(v->maximum());
      break;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); break;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); break;
    default: break;
  }
}

// Whole numbers with the thousands separator, as the numeric edit shows them.
void TF_Preview::ppViewer1PageChange() {
  NumEdit1->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ppViewer1->AbsolutePageNo()));
}

void TF_Preview::ppViewer1StatusChange() { L_Status->setText(ppViewer1->StatusText()); }

void TF_Preview::AdrockComboBox1Change() {
  const QString item = AdrockComboBox1->currentText();
  if (item == "Largura da Página") {
    ppViewer1->SetZoomSetting(report::ZoomSetting::PageWidth);
  } else if (item == "Página Inteira") {
    ppViewer1->SetZoomSetting(report::ZoomSetting::WholePage);
  } else if (item == "Tamanho Normal") {
    ppViewer1->SetZoomPercentage(100);
  } else {
    QString digits = item;
    digits.remove('%');
    ppViewer1->SetZoomPercentage(digits.toInt());
  }
  FocusPageField();
}

void TF_Preview::B_ImprimeClick() {
  if (ppViewer1->PageCount() == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFromTo(1, ppViewer1->PageCount());
  if (!RunPrintSetup(printer, this)) return;
  int first = 0, last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  }
  ppViewer1->Print(printer, first, last);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NumEdit1) {
    switch (event->type()) {
      case QEvent::FocusIn: NumEdit1Enter(); break;
      case QEvent::FocusOut: NumEdit1Exit(); break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
          case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_PageUp: case Qt::Key_PageDown:
          case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Up: case Qt::Key_Down:
            NumEdit1KeyDown(k->key(), k->modifiers());
            return true;
          case Qt::Key_Left: case Qt::Key_Right:
            NumEdit1KeyDown(k->key(), k->modifiers());
            return false;  // the caret moves too, as in the field
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PreviewReport(report::Report& report, QWidget* parent, report::ZoomSetting zoom) {
  auto* dialog = new TF_Preview(parent);
  dialog->ZoomInicial = zoom;
  try {
    dialog->Execute(&report);
  } catch (...) {
    delete dialog;
    throw;
  }
  delete dialog;
}

}  // namespace orvex
