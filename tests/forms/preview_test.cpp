#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>

#include "forms/listagem5.h"
#include "forms/preview.h"
#include "platform/base/exception.h"

using namespace orvex;

namespace {

void EnsureQtApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "forms_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives for the whole test program
}

MemoryRows Linhas(int count) {
  MemoryRows rows({{"N", "N", FieldKind::Integer}});
  for (int i = 1; i <= count; ++i) rows.AddRow({Variant(i)});
  return rows;
}

// A five-page listing (54 rows a page) whose before-print counts generations.
struct Relatorio {
  MemoryRows rows = Linhas(54 * 4 + 10);
  TF_Listagem5 report;
  int generations = 0;
  Relatorio() {
    report.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"N", "N", 60}});
    auto inner = report.beforePrint;
    report.beforePrint = [this, inner](report::Report& r, bool& p) {
      ++generations;
      inner(r, p);
    };
  }
};

void Key(TF_Preview& f, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(f.NumEdit1, &press);
}

class Preview : public ::testing::Test {
protected:
  void SetUp() override { EnsureQtApp(); }
  void TearDown() override {
    TF_Preview::SetModalHook({});
    TF_Preview::SetPrintSetup({});
  }
  // Runs the dialog with `body` as its modal part.
  void Run(Relatorio& r, const std::function<void(TF_Preview&)>& body) {
    bool ran = false;
    TF_Preview::SetModalHook([&](TF_Preview& f) {
      ran = true;
      f.resize(900, 700);
      body(f);
    });
    PreviewReport(r.report);
    EXPECT_TRUE(ran);
  }
};

}  // namespace

TEST_F(Preview, NoModalLoopWithoutAScreen) {
  Relatorio r;
  EXPECT_THROW(PreviewReport(r.report), orvex::Exception);
}

TEST_F(Preview, DefinitionTexts) {
  TF_Preview f;
  EXPECT_EQ(f.windowTitle(), "Visualização");
  EXPECT_EQ(f.B_Sair->text(), "&Sair");
  EXPECT_EQ(f.B_Imprime->toolTip(), "Imprimir o relatório");
  EXPECT_EQ(f.NumEdit1->toolTip(), "Ir para a página ...");
  EXPECT_EQ(f.L_Status->text(), "...");
  QStringList items;
  for (int i = 0; i < f.AdrockComboBox1->count(); ++i) items << f.AdrockComboBox1->itemText(i);
  EXPECT_EQ(items.join("|").toStdString(),
            "Largura da Página|Página Inteira|Tamanho Normal|10%|25%|50%|75%|100%|150%");
  EXPECT_EQ(f.Irparapgina1->shortcut(), QKeySequence("Ctrl+G"));
  EXPECT_EQ(f.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(Preview, GeneratedOncePerShowingZoomDoesNotRegenerate) {
  Relatorio r;
  Run(r, [&](TF_Preview& f) {
    EXPECT_TRUE(f.Executed());
    EXPECT_EQ(r.generations, 1);
    EXPECT_EQ(f.ppViewer1->PageCount(), 5);
    EXPECT_EQ(f.NumEdit1->text(), "1");
    EXPECT_EQ(f.L_Status->text(), "Página 1 de 5");
    EXPECT_EQ(f.AdrockComboBox1->currentIndex(), 0);
    EXPECT_EQ(f.ppViewer1->GetZoomSetting(), report::ZoomSetting::PageWidth);
    // Every zoom of the list, each returning the focus to the page field.
    struct Z { int index; report::ZoomSetting setting; int percent; };
    for (Z z : {Z{1, report::ZoomSetting::WholePage, -1}, Z{2, report::ZoomSetting::Percentage, 100},
                Z{3, report::ZoomSetting::Percentage, 10}, Z{5, report::ZoomSetting::Percentage, 50},
                Z{8, report::ZoomSetting::Percentage, 150}, Z{0, report::ZoomSetting::PageWidth, -1}}) {
      f.AdrockComboBox1->setCurrentIndex(z.index);
      f.AdrockComboBox1Change();
      EXPECT_EQ(f.ppViewer1->GetZoomSetting(), z.setting) << z.index;
      if (z.percent > 0) {
        EXPECT_EQ(f.ppViewer1->ZoomPercentage(), z.percent);
      }
    }
    EXPECT_EQ(r.generations, 1);
  });
  // A second showing generates again.
  Run(r, [&](TF_Preview&) { EXPECT_EQ(r.generations, 2); });
}

TEST_F(Preview, PageFieldAndButtons) {
  Relatorio r;
  Run(r, [&](TF_Preview& f) {
    f.NumEdit1->setText("3");
    Key(f, Qt::Key_Return);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 3);
    f.SpeedButton5->click();
    EXPECT_EQ(f.NumEdit1->text(), "4");
    f.SpeedButton6->click();
    EXPECT_EQ(f.NumEdit1->text(), "5");
    f.SpeedButton4->click();
    EXPECT_EQ(f.NumEdit1->text(), "4");
    f.SpeedButton3->click();
    EXPECT_EQ(f.NumEdit1->text(), "1");
    f.NumEdit1->setText("99");
    f.NumEdit1Exit();
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 5);
    Key(f, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 1);
    Key(f, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 5);
  });
}

TEST_F(Preview, PageKeysScrollThenTurn) {
  Relatorio r;
  Run(r, [&](TF_Preview& f) {
    f.AdrockComboBox1->setCurrentIndex(7);  // 100%: the page is taller than the window
    f.AdrockComboBox1Change();
    QScrollBar* v = f.ppViewer1->verticalScrollBar();
    ASSERT_GT(v->maximum(), 10 * 20);
    std::vector<int> positions;
    while (f.ppViewer1->AbsolutePageNo() == 1) {
      Key(f, Qt::Key_PageDown);
      positions.push_back(v->value());
      ASSERT_LT(positions.size(), 20u);
    }
    // Steps of ten increments of 20, the last one stopping at the bottom,
    // then the next page at its top.
    for (size_t i = 0; i + 2 < positions.size(); ++i) EXPECT_EQ(positions[i], int(200 * (i + 1)));
    EXPECT_EQ(positions[positions.size() - 2], v->maximum());
    EXPECT_EQ(positions.back(), 0);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 2);
    // Page Up at the top: previous page, at its bottom.
    Key(f, Qt::Key_PageUp);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 1);
    EXPECT_EQ(v->value(), v->maximum());
    Key(f, Qt::Key_PageUp);
    EXPECT_EQ(v->value(), v->maximum() - 200);
    // Home and End alone stay on the page; Up and Down move one increment.
    Key(f, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    Key(f, Qt::Key_Down);
    EXPECT_EQ(v->value(), 20);
    Key(f, Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    Key(f, Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    Key(f, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);  // not Ctrl alone
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(f.ppViewer1->AbsolutePageNo(), 1);
  });
}

TEST_F(Preview, PrintsTheGeneratedPages) {
  Relatorio r;
  auto path = (std::filesystem::temp_directory_path() / "orvex_preview_print.pdf").string();
  std::filesystem::remove(path);
  TF_Preview::SetPrintSetup([&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(path));
    p.setPrintRange(QPrinter::PageRange);
    p.setFromTo(2, 3);
    return true;
  });
  Run(r, [&](TF_Preview& f) {
    f.B_ImprimeClick();
    EXPECT_EQ(r.generations, 1);  // printing works on the generated pages
  });
  ASSERT_TRUE(std::filesystem::exists(path));
  std::string info;
  FILE* p = popen(("pdfinfo " + path + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) info.append(buf, n);
  pclose(p);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

TEST_F(Preview, ListingButtonPreviewsTheTitledListingAndFreesIt) {
  MemoryRows rows = Linhas(3);
  bool shown = false;
  TF_Preview::SetModalHook([&](TF_Preview& f) {
    shown = true;
    ASSERT_NE(F_Listagem5, nullptr);
    EXPECT_EQ(f.ppViewer1->GetReport(), F_Listagem5);
    EXPECT_EQ(f.ppViewer1->GetZoomSetting(), report::ZoomSetting::WholePage);
    EXPECT_EQ(f.AdrockComboBox1->currentText().toStdString(), "Página Inteira");
    ASSERT_EQ(f.ppViewer1->PageCount(), 1);
    EXPECT_EQ(f.ppViewer1->GetDocument().pages[0].Named("QRLabel1").at(0)->text, "Listagem Clientes");
  });
  ImprimeListagem(TipoGrid::DBGrid, &rows, {{"N", "N", 60}}, "Listagem Clientes");
  EXPECT_TRUE(shown);
  EXPECT_EQ(F_Listagem5, nullptr);
  // Freed also when the preview fails.
  TF_Preview::SetModalHook([](TF_Preview&) { throw std::runtime_error("sem impressora"); });
  EXPECT_THROW(ImprimeListagem(TipoGrid::DBGrid, &rows, {{"N", "N", 60}}, "x"), std::runtime_error);
  EXPECT_EQ(F_Listagem5, nullptr);
}
