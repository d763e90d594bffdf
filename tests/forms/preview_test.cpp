/*
 * Drives the print preview as a user would, without a screen. Run queues a script for the modal
 * form and then calls PreviewReport, which opens the form and so runs the script; the script
 * clicks, types and checks, and its result closes the form. The sample report counts its
 * generations, which shows that zooming, paging and printing reuse the pages already made. The
 * last test starts from ImprimeListagem instead, which creates and frees its own listing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <QPrinter>
#include <QScrollBar>

#include "forms/listagem5.h"
#include "forms/preview.h"
#include "platform/base/exception.h"
#include "platform/ui/dialogs.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::ui;

namespace {

MemoryRows Linhas(int count) {
  MemoryRows rows({{"N", "N", FieldKind::Integer}});
  for (int i = 1; i <= count; ++i) rows.AddRow({Variant(i)});
  return rows;
}

// A five-page listing (54 rows a page) whose before-print counts generations.
struct Relatorio {
  // 54 * 4 + 10 = 226 rows fill four pages and put 10 rows on a fifth. The rows are declared
  // before the report, which is given their address, so they are destroyed after it.
  MemoryRows rows = Linhas(54 * 4 + 10);
  TF_Listagem5 report;
  int generations = 0;
  Relatorio() {
    report.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"N", "N", 60}});
    // The handler that CriaRelatorio leaves in place is saved and still called, so the report
    // prepares itself as usual. The new one captures this object's address, so a Relatorio must
    // not be copied or moved.
    auto inner = report.beforePrint;
    report.beforePrint = [this, inner](report::Report& r, bool& p) {
      ++generations;
      inner(r, p);
    };
  }
};

// The user's pick in the zoom list.
void Escolhe(TF_Preview& f, int index) {
  // The index is set first so that the change handler reads the new pick.
  f.AdrockComboBox1->SetItemIndex(index);
  f.AdrockComboBox1->Change();
}

struct Preview : ::testing::Test {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  void SetUp() override { EnsureQtApplication(); }
  void TearDown() override {
    // The print setup is static and may hold references to a test's local variables, so it is
    // cleared before the next test can print.
    TF_Preview::SetPrintSetup({});
    Application().FreeForms();
    EXPECT_EQ(modals.Pending(), 0u);
    EXPECT_EQ(dialogs.Pending(), 0u);
  }
  // Runs the preview of `r` with `body` as the user's part of the modal.
  void Run(Relatorio& r, const std::function<void(TF_Preview&)>& body) {
    // The script can capture by reference because PreviewReport runs it before Run returns.
    modals.Expect("F_Preview", [&](TForm& form) {
      auto& f = static_cast<TF_Preview&>(form);
      // Offscreen the form is not put on screen: give the viewer its size.
      f.Widget()->show();
      // The fixed size also settles how far a page can scroll, which the paging test depends on.
      f.Widget()->resize(1000, 740);
      body(f);
      return mrCancel;
    });
    PreviewReport(r.report);
  }
};

}  // namespace

TEST_F(Preview, DefinitionTexts) {
  // The form is created but never shown, so these are the values it has before any report is
  // loaded.
  auto* f = NewForm<TF_Preview>(&Application());
  EXPECT_EQ(f->Caption(), "Visualização");
  EXPECT_EQ(f->B_Sair->Caption(), "&Sair");
  EXPECT_EQ(f->B_Imprime->Hint(), "Imprimir o relatório");
  EXPECT_EQ(f->NumEdit1->Hint(), "Ir para a página ...");
  EXPECT_EQ(f->NumEdit1->Decimals(), 0);
  EXPECT_EQ(f->L_Status->Caption(), "...");
  EXPECT_EQ(f->Label2->Caption(), "Paginação");
  // The order matters as well as the texts, since the other tests pick a zoom by its index: 0 is
  // page width, 5 is 50% and 7 is 100%.
  EXPECT_EQ(f->AdrockComboBox1->Items(),
            (std::vector<std::string>{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%",
                                      "25%", "50%", "75%", "100%", "150%"}));
  EXPECT_EQ(f->SpeedButton6->Hint(), "Última página");
  EXPECT_EQ(f->Sair1->Caption(), "Sair");
  EXPECT_EQ(f->ActiveControl(), f->NumEdit1);
}

TEST_F(Preview, GeneratedOncePerShowingZoomDoesNotRegenerate) {
  Relatorio r;
  Run(r, [&](TF_Preview& f) {
    EXPECT_TRUE(f.Executed());
    EXPECT_EQ(r.generations, 1);
    EXPECT_EQ(f.Viewer().PageCount(), 5);
    EXPECT_EQ(f.NumEdit1->Value(), 1);
    EXPECT_EQ(f.L_Status->Caption(), "Página 1 de 5");
    EXPECT_EQ(f.AdrockComboBox1->Text(), "Largura da Página");
    EXPECT_EQ(f.Viewer().GetZoomSetting(), report::ZoomSetting::PageWidth);
    // Every kind of zoom of the list, each giving the focus back to the page field.
    struct Z { int index; report::ZoomSetting setting; int percent; };
    // A percentage of -1 marks the two settings that fit the page to the window, whose percentage
    // is not checked. Index 2, "Tamanho Normal", means 100%. Index 0 comes last, so page width is
    // also tested as a change from another setting.
    for (Z z : {Z{1, report::ZoomSetting::WholePage, -1}, Z{2, report::ZoomSetting::Percentage, 100},
                Z{3, report::ZoomSetting::Percentage, 10}, Z{5, report::ZoomSetting::Percentage, 50},
                Z{8, report::ZoomSetting::Percentage, 150}, Z{0, report::ZoomSetting::PageWidth, -1}}) {
      // The focus is first moved to the zoom list; otherwise finding it on the page field
      // afterwards would prove nothing.
      f.Zoom1->Click();
      EXPECT_EQ(f.ActiveControl(), f.AdrockComboBox1);
      Escolhe(f, z.index);
      EXPECT_EQ(f.Viewer().GetZoomSetting(), z.setting) << z.index;
      if (z.percent > 0) {
        EXPECT_EQ(f.Viewer().ZoomPercentage(), z.percent);
      }
      EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    }
    EXPECT_EQ(r.generations, 1);
  });
  // A second showing generates again.
  Run(r, [&](TF_Preview&) { EXPECT_EQ(r.generations, 2); });
  EXPECT_EQ(F_Preview, nullptr);
}

TEST_F(Preview, PageFieldAndButtons) {
  Relatorio r;
  Run(r, [&](TF_Preview& f) {
    // From page 3 the buttons go to the next (4), the last (5), the previous (4) and the first
    // (1), and the page field follows each move.
    SendText(f.NumEdit1, "3");
    SendKey(f.NumEdit1, VK_RETURN);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 3);
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    f.SpeedButton5->Click();
    EXPECT_EQ(f.NumEdit1->Value(), 4);
    f.SpeedButton6->Click();
    EXPECT_EQ(f.NumEdit1->Value(), 5);
    f.SpeedButton4->Click();
    EXPECT_EQ(f.NumEdit1->Value(), 4);
    f.SpeedButton3->Click();
    EXPECT_EQ(f.NumEdit1->Value(), 1);
    // Leaving the field goes to its page; past the last, the last.
    f.NumEdit1->SetValue(99);
    // Moving the focus is what applies the typed page. 99 is beyond the five pages, so the viewer
    // stops at 5.
    f.SetActiveControl(f.AdrockComboBox1);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 5);
    f.Irparapgina1->Click();
    EXPECT_EQ(f.ActiveControl(), f.NumEdit1);
    SendKey(f.NumEdit1, VK_HOME, ssCtrl);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 1);
    SendKey(f.NumEdit1, VK_END, ssCtrl);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 5);
    EXPECT_EQ(r.generations, 1);
  });
}

TEST_F(Preview, PageKeysScrollThenTurn) {
  Relatorio r;
  Run(r, [&](TF_Preview& f) {
    Escolhe(f, 7);  // 100%: the page is taller than the window
    QScrollBar* v = f.Viewer().verticalScrollBar();
    // One key press scrolls 200, so the range must be longer than that for a full step to be seen
    // before the bottom.
    ASSERT_GT(v->maximum(), 10 * 20);
    std::vector<int> positions;
    // The position is recorded after each press, including the one that turns the page. The limit
    // of 20 presses ends the loop if the page never turns.
    while (f.Viewer().AbsolutePageNo() == 1) {
      SendKey(f.NumEdit1, VK_NEXT);
      positions.push_back(v->value());
      ASSERT_LT(positions.size(), 20u);
    }
    // Steps of ten increments of 20, the last one stopping at the bottom,
    // then the next page at its top.
    ASSERT_GE(positions.size(), 3u);
    // The last two entries are left out: the stop at the bottom and the top of the next page. With
    // a maximum of 450, for example, the list would be 200, 400, 450, 0. Writing i + 2 on the left
    // avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 2 < positions.size(); ++i) EXPECT_EQ(positions[i], int(200 * (i + 1)));
    EXPECT_EQ(positions[positions.size() - 2], v->maximum());
    EXPECT_EQ(positions.back(), 0);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 2);
    // Page Up at the top: previous page, at its bottom.
    SendKey(f.NumEdit1, VK_PRIOR);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 1);
    EXPECT_EQ(v->value(), v->maximum());
    SendKey(f.NumEdit1, VK_PRIOR);
    // Going up uses the same step of 200 as going down, measured from the bottom.
    EXPECT_EQ(v->value(), v->maximum() - 200);
    // Home and End alone stay on the page; Up and Down move one increment.
    SendKey(f.NumEdit1, VK_HOME);
    EXPECT_EQ(v->value(), 0);
    SendKey(f.NumEdit1, VK_DOWN);
    EXPECT_EQ(v->value(), 20);
    SendKey(f.NumEdit1, VK_UP);
    EXPECT_EQ(v->value(), 0);
    SendKey(f.NumEdit1, VK_END);
    EXPECT_EQ(v->value(), v->maximum());
    // With Shift added the key acts as plain Home: it scrolls to the top and does not jump to the
    // first page. The viewer is already on page 1, so the scroll position is what changes.
    SendKey(f.NumEdit1, VK_HOME, ssCtrl | ssShift);  // not Ctrl alone
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(f.Viewer().AbsolutePageNo(), 1);
  });
}

TEST_F(Preview, PrintsTheGeneratedPages) {
  Relatorio r;
  orvex::testing::TempFolder folder;
  auto path = folder.File("impressao.pdf");
  // This callback takes the place of the user's print setup. On entry the range already ends at
  // page 5, the last one; it then chooses a PDF file and pages 2 to 3, and returns true to go on
  // with the printing.
  TF_Preview::SetPrintSetup([&](QPrinter& p) {
    EXPECT_EQ(p.toPage(), 5);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(path));
    p.setPrintRange(QPrinter::PageRange);
    p.setFromTo(2, 3);
    return true;
  });
  Run(r, [&](TF_Preview& f) {
    f.Imprime1->Click();
    EXPECT_EQ(r.generations, 1);  // printing works on the generated pages
  });
  ASSERT_TRUE(std::filesystem::exists(path));
  std::string info;
  // The check needs the pdfinfo tool to be installed. Its error output is captured too, so the
  // failure message shows what it said.
  FILE* p = popen(("pdfinfo " + path + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) info.append(buf, n);
  pclose(p);
  // Pages 2 to 3 were asked for, so the file must report 2 pages and not 5. The run of spaces
  // follows the column layout pdfinfo prints.
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

TEST_F(Preview, ListingButtonPreviewsTheTitledListingAndFreesIt) {
  MemoryRows rows = Linhas(3);
  // The flag proves that the script ran, since ImprimeListagem returns nothing the test could
  // check.
  bool shown = false;
  modals.Expect("F_Preview", [&](TForm& form) {
    auto& f = static_cast<TF_Preview&>(form);
    shown = true;
    EXPECT_NE(F_Listagem5, nullptr);
    EXPECT_EQ(f.Viewer().GetReport(), F_Listagem5);
    // A listing opens with the whole page in view, whereas PreviewReport called directly opens at
    // page width.
    EXPECT_EQ(f.Viewer().GetZoomSetting(), report::ZoomSetting::WholePage);
    EXPECT_EQ(f.AdrockComboBox1->Text(), "Página Inteira");
    EXPECT_EQ(f.Viewer().PageCount(), 1);
    // A failed EXPECT does not stop the script, and ASSERT cannot be used in a lambda that returns
    // a value, so the index is guarded by hand.
    if (f.Viewer().PageCount() == 1) {
      EXPECT_EQ(f.Viewer().GetDocument().pages[0].Named("QRLabel1").at(0)->text, "Listagem Clientes");
    }
    return mrCancel;
  });
  ImprimeListagem(TipoGrid::DBGrid, &rows, {{"N", "N", 60}}, "Listagem Clientes");
  EXPECT_TRUE(shown);
  EXPECT_EQ(F_Listagem5, nullptr);
  EXPECT_EQ(F_Preview, nullptr);
  // Freed also when the preview fails.
  modals.Expect("F_Preview", [](TForm&) -> int { throw std::runtime_error("sem impressora"); });
  // The exception must reach the caller, and both global pointers must still be null afterwards,
  // so the cleanup cannot depend on a normal return.
  EXPECT_THROW(ImprimeListagem(TipoGrid::DBGrid, &rows, {{"N", "N", 60}}, "x"), std::runtime_error);
  EXPECT_EQ(F_Listagem5, nullptr);
  EXPECT_EQ(F_Preview, nullptr);
}
