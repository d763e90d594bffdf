/*
 * Tests a report parameter form, its two guarded report buttons and the export dialog it opens. A
 * click passes the form's guard and reaches the descendant's handler, which calls the base
 * handler, records the sender and the value of campo, then runs an optional hook. The fixture
 * swaps dialogs, modal forms and save dialogs for scripted ones, so a test must queue its answers
 * before the code asks for them. Teardown fails the test when a queued answer was not used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "forms/print_form5.h"
#include "forms/relatorio_salvar.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/i18n/silang.h"
#include "tests/support/kit.h"

using namespace orvex;
using namespace orvex::ui;

namespace {

// A report parameter dialog as the descendants make them: an edit and a
// memo, its own handlers bound to the two report buttons.
class TF_Parametros : public TF_Print_Form5 {
public:
  explicit TF_Parametros(TComponent* owner) : TF_Print_Form5(owner) {
    SetName("F_Parametros");
    Painel = Make<TPanel>(this, this, "Painel");
    Painel->SetAlign(alClient);
    Edit1 = Make<TEdit>(this, Painel, "Edit1");
    Edit2 = Make<TEdit>(this, Painel, "Edit2");
    Memo1 = Make<TMemo>(this, Painel, "Memo1");
    // campo is written only here, so while Edit1 keeps the focus it stays empty; that lets a test
    // see whether the exit ran before the click handler.
    Edit1->OnExit = [this](TObject*) { campo = Edit1->Text(); };
    B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
    // As the order print form: one handler for both buttons, told apart by sender.
    B_Imprime->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
  }
  void B_VisualizaClick(TObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    // Counted before the hook runs, so a run that ends in an exception still counts.
    ++runs;
    senders.push_back(Sender == B_Imprime ? "imprime" : "visualiza");
    seen = campo;
    if (during) during();
  }
  TPanel* Painel;
  TEdit* Edit1;
  TEdit* Edit2;
  TMemo* Memo1;
  std::string campo, seen;
  int runs = 0;
  std::vector<std::string> senders;
  std::function<void()> during;
};

struct PrintForm5 : ::testing::Test {
  ScriptedDialogs dialogs;
  // Each scope refers to the scripted object declared just above it. Members are destroyed in
  // reverse order, so the scope ends first; keep the pairs in this order.
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  ScopedModalRunner modalScope{modals};
  ScriptedSaveDialogs files;
  ScopedSaveDialogService fileScope{files};
  void SetUp() override { EnsureQtApplication(); }
  void TearDown() override {
    Application().FreeForms();
    // The active language is shared by the whole process; left in English by one test, it would
    // change the captions the next one expects.
    i18n::MainDispatcher().SetActiveLanguage(i18n::kPortuguese);
    SetSpreadsheetOpener({});
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(modals.Pending(), 0u);
    EXPECT_EQ(files.Pending(), 0u);
  }
};

}  // namespace

TEST_F(PrintForm5, SecondClickWhileTheFirstRunsIsIgnored) {
  auto* f = NewForm<TF_Parametros>(&Application());
  f->during = [&] {
    EXPECT_TRUE(f->BotaoClicado());
    // Both clicks come from inside the running handler. Let through, each would run the hook again
    // and so click without end.
    f->B_Visualiza->Click();  // the second click of a double click
    f->B_Imprime->Click();    // the other guarded button too
  };
  f->B_Visualiza->Click();
  EXPECT_EQ(f->runs, 1);
  EXPECT_FALSE(f->BotaoClicado());
  f->during = nullptr;
  f->B_Imprime->Click();
  EXPECT_EQ(f->runs, 2);
  EXPECT_EQ(f->senders, (std::vector<std::string>{"visualiza", "imprime"}));
}

TEST_F(PrintForm5, AfterAnErrorTheButtonsWorkAgain) {
  auto* f = NewForm<TF_Parametros>(&Application());
  f->during = [] { throw Exception("falhou"); };
  // Click called from code lets the exception out to the caller, and the guard must be released on
  // that path too, or the next click would be ignored.
  EXPECT_THROW(f->B_Visualiza->Click(), Exception);
  EXPECT_FALSE(f->BotaoClicado());
  f->during = nullptr;
  f->B_Imprime->Click();
  EXPECT_EQ(f->runs, 2);
  // Through the user's click the error reaches the application's handler.
  std::string handled;
  Application().OnException = [&](TObject*, const std::exception& e) { handled = e.what(); };
  f->during = [] { throw Exception("de novo"); };
  UserClick(f->B_Visualiza);
  Application().OnException = nullptr;
  EXPECT_EQ(handled, "de novo");
  EXPECT_FALSE(f->BotaoClicado());
}

TEST_F(PrintForm5, TypedValueIsInItsFieldBeforeTheHandlerRuns) {
  auto* f = NewForm<TF_Parametros>(&Application());
  modals.Expect("F_Parametros", [&](TForm&) {
    f->SetActiveControl(f->Edit1);
    SendText(f->Edit1, "15/12/2026");
    // Typing has not left the edit yet, so the click itself has to bring about the exit, and
    // before the handler copies campo into seen.
    EXPECT_EQ(f->campo, "");
    f->B_Visualiza->Click();  // a speed button never takes the focus
    EXPECT_EQ(f->seen, "15/12/2026");
    return mrOk;
  });
  f->ShowModal();
}

TEST_F(PrintForm5, EnterMovesOnExceptInAMemo) {
  auto* f = NewForm<TF_Parametros>(&Application());
  modals.Expect("F_Parametros", [&](TForm&) {
    f->SetActiveControl(f->Edit1);
    SendKey(f->Edit1, VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->Edit2);
    f->SetActiveControl(f->Memo1);
    SendText(f->Memo1, "a");
    SendKey(f->Memo1, VK_RETURN);
    SendText(f->Memo1, "b");
    EXPECT_EQ(f->ActiveControl(), f->Memo1);
    EXPECT_NE(f->Memo1->Text().find('\n'), std::string::npos) << f->Memo1->Text();
    return mrOk;
  });
  f->ShowModal();
}

TEST_F(PrintForm5, DefinitionAndLanguages) {
  auto* f = NewForm<TF_Print_Form5>(&Application());
  EXPECT_EQ(f->Caption(), "Relatorio");
  EXPECT_FALSE(f->B_Exportar->Visible());
  EXPECT_FALSE(f->B_Envia->Visible());
  EXPECT_EQ(f->B_Visualiza->Hint(), "Exibir o relatório em vídeo");
  // f was made under Portuguese, so its new caption shows that open forms are translated in place;
  // the second form, made after the switch, starts in Spanish.
  i18n::MainDispatcher().SetActiveLanguage(i18n::kSpanish);
  EXPECT_EQ(f->B_Visualiza->Caption(), "&Ver");
  EXPECT_EQ(NewForm<TF_Print_Form5>(&Application())->Caption(), "Reporte");
  EXPECT_EQ(f->B_Sair->Hint(), "Cierre la ventana");
  i18n::MainDispatcher().SetActiveLanguage(i18n::kEnglish);
  EXPECT_EQ(f->B_Sair->Caption(), "E&xit");
  EXPECT_EQ(f->B_Imprime->Hint(), "Print the report");
  // The base's own handlers of the two buttons do nothing, guarded.
  f->B_Visualiza->Click();
  EXPECT_FALSE(f->BotaoClicado());
}

TEST_F(PrintForm5, ExportDialogSavesExcelOrPdf) {
  MemoryRows rows({{"N", "Número", FieldKind::Integer}});
  rows.AddRow({Variant(5)});
  TF_Listagem5 relatorio;
  relatorio.CriaRelatorio(TipoGrid::DBGrid, &rows, {{"Número", "N", 60}});
  orvex::testing::TempFolder folder;
  // Has no extension, so the .xlsx and .pdf in the names checked below are added by the code under
  // test.
  const std::string base = folder.File("saida");

  auto* host = NewForm<TF_Print_Form5>(&Application());
  modals.Expect("F_RelatorioExportar", [&](TForm& form) {
    auto& d = static_cast<TF_RelatorioExportar&>(form);
    EXPECT_NE(F_Print_Form5, nullptr);
    EXPECT_FALSE(F_Print_Form5->IsShown());
    EXPECT_EQ(d.cxComboFormaExportar->Text(), "Excel");
    EXPECT_EQ(d.B_Localiza->Caption(), "&Salvar");
    EXPECT_FALSE(d.b_detalhe->Visible());
    EXPECT_FALSE(d.b_imprime->Visible());
    // No path: the message, and the path edit gets the focus.
    d.B_Localiza->Click();
    EXPECT_EQ(d.ActiveControl(), d.caminho);
    // The file button fills the path (default extension xlsx).
    d.b_arquivo->Click();
    EXPECT_EQ(d.caminho->Text(), base + ".xlsx");
    d.B_Localiza->Click();
    EXPECT_TRUE(std::filesystem::exists(base + ".xlsx"));
    d.caminho->SetText(base);
    d.cxComboFormaExportar->SetItemIndex(1);
    d.B_Localiza->Click();
    EXPECT_TRUE(std::filesystem::exists(base + ".pdf"));
    return mrOk;
  });
  // Queued in the order of the three B_Localiza clicks: no path, Excel, PDF. IDNO declines opening
  // the spreadsheet.
  dialogs.Expect("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!")
      .Expect("Exportação concluída! \r\nDeseja visualizar a planilha?", IDNO)
      .Expect("Relatório exportado com sucesso");
  files.Answer(base);
  host->exportar_relatorio(&rows, &relatorio, 0);
  EXPECT_EQ(F_RelatorioExportar, nullptr);
  EXPECT_EQ(F_Print_Form5, nullptr);
  EXPECT_EQ(files.Shown().at(0).defaultExt, "xlsx");
}
