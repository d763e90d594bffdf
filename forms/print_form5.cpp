/*
 * Provides the base form of the report dialogs and the dialog that exports a report to Excel or
 * PDF. The base wraps the click handlers of its two report buttons in Guarda, which lets one
 * report action run at a time; this depends on descendants binding their handlers before
 * FormCreate runs. exportar_relatorio opens the export dialog with borrowed data. That dialog in
 * turn creates a hidden base form in F_Print_Form5, calls its export routines on saving and frees
 * it when destroyed.
 */
#include "forms/print_form5.h"

#include "forms/preview.h"
#include "forms/relatorio_salvar.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace orvex::ui;

// Filled by the export dialog's FormCreate and set back to null by its FormDestroy.
TF_Print_Form5* F_Print_Form5 = nullptr;
TF_RelatorioExportar* F_RelatorioExportar = nullptr;

namespace {

TSpeedButton* Botao(TForm* form, TToolBar* bar, const char* name, const char* caption,
                    const char* hint, TGlyph glyph) {
  return MakeToolButton(form, bar, name, caption, hint, glyph);
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(TComponent* owner) : TF_Global_Form5(owner) {
  SetName("F_Print_Form5");
  SetCaption("Relatorio");
  BorderStyle = TFormBorderStyle::bsSingle;
  Position = TPosition::poScreenCenter;
  KeyPreview = true;
  SetClientSize(420, 200);
  B_Visualiza = Botao(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", TGlyph::Find);
  B_Imprime = Botao(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", TGlyph::Print);
  B_Exportar = Botao(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar", TGlyph::Save);
  // Hidden in the base, which also binds no click handler to this button or to B_Envia.
  B_Exportar->SetVisible(false);
  B_Envia = Botao(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail", TGlyph::None);
  B_Envia->SetVisible(false);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Sair = Botao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", TGlyph::Exit);
  ToolBar1->Realign();

  siLang_F_Print_Form5 = new i18n::TsiLang(this);
  siLang_F_Print_Form5->SetName("siLang_F_Print_Form5");
  // The form's own caption is a keyed text: the component translates the
  // form's children, the caption is taken once here.
  siLang_F_Print_Form5->AddString("F_Print_Form5", {"Relatorio", "Reporte", "Report"});
  // Each list holds the texts in the same order: Portuguese, Spanish, English. An entry out of
  // order would show the wrong language.
  siLang_F_Print_Form5->AddCaption("B_Visualiza", {"&Visualiza", "&Ver", "&View"});
  siLang_F_Print_Form5->AddHint("B_Visualiza", {"Exibir o relatório em vídeo", "Vea el informe en video",
                                                "View the report on video"});
  siLang_F_Print_Form5->AddCaption("B_Imprime", {"&Imprime", "&Imprime", "&Print"});
  siLang_F_Print_Form5->AddHint("B_Imprime", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
  siLang_F_Print_Form5->AddCaption("B_Envia", {"&Envia", "&Envia", "&Send"});
  siLang_F_Print_Form5->AddHint("B_Envia", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
  siLang_F_Print_Form5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  siLang_F_Print_Form5->AddHint("B_Sair", {"Fechar a janela", "Cierre la ventana", "Close the window"});
  // Comes after the texts have been added, so that they are there when the translation is applied.
  siLang_F_Print_Form5->Apply();
  SetCaption(siLang_F_Print_Form5->GetText("F_Print_Form5"));

  // The definition's bindings; a descendant rebinds the two report buttons
  // to its own handlers in its constructor, before FormCreate keeps them.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnKeyPress = [this](TObject* s, TChar& k) { FormKeyPress(s, k); };
  B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
}

// Moves the handlers bound so far into the two Evento fields and puts guarded wrappers in their
// place. It must run once per form: a second run would store the wrapper as the handler, and a
// click would enter Guarda twice, the inner call returning at the flag without running the report.
void TF_Print_Form5::FormCreate(TObject*) {
  Application().ProcessMessages();
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](TObject* s) { Guarda(s, EventoVisualizaFilho); };
  B_Imprime->OnClick = [this](TObject* s) { Guarda(s, EventoImprimeFilho); };
  BotaoClicado_ = false;
}

// One flag serves both buttons, so a click on print while a preview is still running is dropped,
// not queued.
void TF_Print_Form5::Guarda(TObject* Sender, const TNotifyEvent& handler) {
  // An edit in progress writes its text to its field before the report reads it.
  SetActiveControl(nullptr);
  if (BotaoClicado_) return;
  BotaoClicado_ = true;
  try {
    // An unset handler is skipped, since calling an empty std::function would throw.
    if (handler) handler(Sender);
  } catch (...) {
    // Without this reset a failed report would leave the flag set, and both buttons would ignore
    // clicks for as long as the form lives.
    BotaoClicado_ = false;
    throw;
  }
  BotaoClicado_ = false;
}

void TF_Print_Form5::FormShow(TObject*) {}
// Empty default, as for printing below: a descendant that does not rebind the button gets a click
// without effect.
void TF_Print_Form5::B_VisualizaClick(TObject*) {}
void TF_Print_Form5::B_ImprimeClick(TObject*) {}
void TF_Print_Form5::B_SairClick(TObject*) { Close(); }

void TF_Print_Form5::FormKeyPress(TObject*, TChar& Key) { NavegacaoEnter(*this, Key, exDBGrid | exMemo); }

void TF_Print_Form5::Preview(TObject*, report::Report& Report) { PreviewReport(Report); }

// The row source and the report are lent to the dialog for the length of ShowModal and stay the
// caller's. Either may be null; saving in the format that needs it then writes nothing.
void TF_Print_Form5::exportar_relatorio(RowSource* Q_Registro, report::Report* relatorio,
                                        int NumeroTotalColunas) {
  Application().CreateForm(F_RelatorioExportar);
  TF_RelatorioExportar* dialog = F_RelatorioExportar;
  try {
    // These fields must be set before ShowModal, because the save button reads them while the
    // dialog is open.
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = relatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    dialog->ShowModal();
  } catch (...) {
    // Freed on both ways out, so the global is null again before the exception goes on to the
    // caller.
    FreeAndNil(F_RelatorioExportar);
    throw;
  }
  FreeAndNil(F_RelatorioExportar);
}

void TF_Print_Form5::exportar_excel2(RowSource& Q_Registro, const std::string& arquivo) {
  // The orvex:: prefix is essential here and in the wrappers below: without it the name would find
  // this member first, and the call would recurse without end.
  orvex::exportar_excel2(Q_Registro, arquivo);
}
void TF_Print_Form5::exportar_excel_filtro_fields(RowSource& Q_Registro, const std::string& pFields,
                                                  const std::string& arquivo) {
  orvex::exportar_excel_filtro_fields(Q_Registro, pFields, arquivo);
}
void TF_Print_Form5::exportar_csv_filtro_fields(RowSource& DataSet, const std::string& arquivo,
                                                const std::string& pJsonArrayStr) {
  orvex::exportar_csv_filtro_fields(DataSet, arquivo, pJsonArrayStr);
}
void TF_Print_Form5::exportar_excel(RowSource& Q_Registro, const std::string& arquivo,
                                    int NumeroTotalColunas) {
  orvex::exportar_excel(Q_Registro, arquivo, NumeroTotalColunas);
}
void TF_Print_Form5::exportar_pdf(report::Report& relatorio, const std::string& arquivo) {
  orvex::exportar_pdf(relatorio, arquivo);
}

// ------------------------------------------------------------ export dialog

TF_RelatorioExportar::TF_RelatorioExportar(TComponent* owner) : TF_Consult_Form5(owner) {
  SetName("F_RelatorioExportar");
  SetCaption("Exportar");
  SetClientSize(460, 130);
  // The search button inherited from the consult form becomes the save button; its click arrives
  // in the overridden B_LocalizaClick.
  B_Localiza->SetCaption("&Salvar");
  B_Localiza->SetHint("Salvar");
  b_detalhe->SetVisible(false);
  b_imprime->SetVisible(false);
  ToolBar1->Realign();

  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(alClient);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Label2 = Make<TLabel>(this, Panel1, "Label2");
  Label2->SetCaption("Formato");
  Label2->SetBounds(8, 8, 60, 16);
  cxComboFormaExportar = Make<TComboBox>(this, Panel1, "cxComboFormaExportar");
  cxComboFormaExportar->SetStyle(TComboBoxStyle::csDropDownList);
  // FormShow selects by position and B_LocalizaClick compares by text, so both the order and the
  // spelling of these items matter.
  cxComboFormaExportar->SetItems({"Excel", "PDF"});
  cxComboFormaExportar->SetBounds(8, 26, 100, 22);
  Label1 = Make<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Caminho");
  Label1->SetBounds(116, 8, 60, 16);
  caminho = Make<TEdit>(this, Panel1, "caminho");
  caminho->SetBounds(116, 26, 300, 22);
  b_arquivo = Make<TSpeedButton>(this, Panel1, "b_arquivo");
  b_arquivo->SetGlyph(TGlyph::Search);
  b_arquivo->SetBounds(420, 26, 24, 22);
  b_arquivo->OnClick = [this](TObject* s) { b_arquivoClick(s); };
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
  TF_Consult_Form5::FormCreate(Sender);
  Application().CreateForm(F_Print_Form5);  // hidden: only its export routines are used
}

void TF_RelatorioExportar::FormShow(TObject* Sender) {
  TF_Consult_Form5::FormShow(Sender);
  // Starts on Excel. With nothing selected, neither branch of B_LocalizaClick would match and
  // saving would do nothing.
  cxComboFormaExportar->SetItemIndex(0);
}

// Counterpart of FormCreate: releases the hidden form whose export routines B_LocalizaClick calls,
// so no save may come after this.
void TF_RelatorioExportar::FormDestroy(TObject* Sender) {
  TF_Consult_Form5::FormDestroy(Sender);
  FreeAndNil(F_Print_Form5);
}

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
  SaveDialogRequest r;
  r.title = "Salvar";
  r.defaultExt = "xlsx";
  // A cancelled dialog returns no value, and the path already typed stays as it is.
  if (std::optional<std::string> nome = ExecuteSaveDialog(r)) caminho->SetText(*nome);
}

void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
  TF_Consult_Form5::B_LocalizaClick(Sender);
  const std::string arquivo = caminho->Text();
  // An empty path ends the save here, with the focus put on the field to be filled in.
  if (arquivo.empty()) {
    MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
               MsgDlgType::Information, mbOK);
    SetActiveControl(caminho);
    return;
  }
  if (cxComboFormaExportar->Text() == "PDF") {
    // The extension is added to the path as typed, so "vendas" is written as "vendas.pdf"; the
    // Excel branch passes the path on unchanged.
    if (ppRelatorio) F_Print_Form5->exportar_pdf(*ppRelatorio, arquivo + ".pdf");
  } else if (cxComboFormaExportar->Text() == "Excel") {
    if (Q_Registro) F_Print_Form5->exportar_excel2(*Q_Registro, arquivo);
  }
}

}  // namespace orvex
