/*
 * Turns an exception into something the user can read. Translate sends a message containing
 * CTB_ONLINE to ProcessaInconsistencias, which records the accounting inconsistencies, lists them
 * in a modal form and clears them; other messages go to MostraMensagem, which asks the database
 * for a friendlier text and shows the error dialog. Failures on either path fall back to the
 * original message, then to a plain message box, then to standard error. The list form counts its
 * rows whenever its query opens and can print them.
 */
#include "forms/erro/erro.h"

#include <cstdio>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "core/u_orvex_db.h"
#include "forms/dataset_rows.h"
#include "forms/relatorio_inconsistencia.h"
#include "platform/base/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {

using namespace ui;

TF_Erro* F_Erro = nullptr;
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Uses a query of its own for each block; a database error passes on to the caller.
void Executa(const std::string& block) {
  db::Query q("Data_Base");
  q.SQL().Add(block);
  q.ExecSQL();
}

// The blocks' lines joined without separators, as the package expects them.
const char* const kGravaInconsistencia =
    "BEGIN"
    "  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
    "END;";
// Adjacent literals join with no line break, so the text starts "BEGIN  ORVEX_FIS.": the leading
// blanks are what keep the keyword apart from the name. The DELETE has no condition and empties
// the table that the list form reads.
const char* const kZeraInconsistencia =
    "BEGIN"
    "  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
    "  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;"
    "END;";

}  // namespace

std::string TextoInformacoesTecnicas(const std::string& exibida, const std::string& tecnica) {
  StringList l;
  l.Add("****** Mensagem Exibida ******");
  l.Add(exibida);
  l.Add("");
  l.Add("****** Mensagem Técnica ******");
  l.Add(tecnica);
  return l.Text();
}

TF_Erro::TF_Erro(TComponent* owner) : TForm(owner) {
  SetName("F_Erro");
  SetCaption("Mensagem");
  // Without a border there is no title bar to close the form by; the OK button and the Fechar item
  // both end it through SpeedButton1Click.
  BorderStyle = TFormBorderStyle::bsNone;
  Position = TPosition::poScreenCenter;
  SetColor(clWhite);
  SetClientSize(420, 190);
  Image1 = Make<TPanel>(this, this, "Image1");
  Image1->SetAlign(alClient);
  Image1->SetBevelOuter(TBevelCut::bvNone);
  Image1->SetColor(clWhite);
  Image2 = Make<TPanel>(this, Image1, "Image2");
  Image2->SetBounds(12, 12, 40, 40);
  Image2->SetBevelOuter(TBevelCut::bvNone);
  Memo1 = Make<TMemo>(this, Image1, "Memo1");
  Memo1->SetBounds(64, 12, 344, 130);
  Memo1->SetReadOnly(true);
  Memo1->SetWordWrap(true);
  TFont font = Memo1->Font();
  font.Color = clNavy;
  Memo1->SetFont(font);
  SpeedButton1 = Make<TSpeedButton>(this, Image1, "SpeedButton1");
  SpeedButton1->SetCaption("&OK");
  SpeedButton1->Flat = true;
  SpeedButton1->SetFontStyle(true, clNavy);
  SpeedButton1->SetBounds(330, 150, 78, 28);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Copiarinformaestcnicas1 =
      NewMenuItem(this, PopupMenu1->Items(), "Copiarinformaestcnicas1", "Copiar informações técnicas");
  Fechar1 = NewMenuItem(this, PopupMenu1->Items(), "Fechar1", "Fechar", "Enter");
  Memo1->PopupMenu = PopupMenu1;
  // The popup menu belongs to the memo, so the memo starts with the focus, within reach of the
  // Fechar item's Enter shortcut.
  SetActiveControl(Memo1);

  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  Fechar1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  Copiarinformaestcnicas1->OnClick = [this](TObject* s) { Copiarinformaestcnicas1Click(s); };
}

void TF_Erro::SpeedButton1Click(TObject*) { SetModalResult(mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(TObject*) {
  // The Qt clipboard needs an application object, so one is ensured before it is asked for.
  EnsureQtApplication();
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(TextoInformacoesTecnicas(Memo1->Text(), sMensagemTecnica)));
}

// Keeps the raw message for the copy command and shows the translated one. The message travels as
// a parameter, so quotes inside it cannot break the select. No row, a null or an empty result
// leaves exibida empty, and the raw message is shown instead.
void TF_Erro::MostraMensagem(const std::string& mensagem) {
  sMensagemTecnica = mensagem;
  std::string exibida;
  try {
    db::Query q("Data_Base");
    q.SQL().Add("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q.ParamByName("1").SetAsString(mensagem);
    q.Open();
    if (!q.IsEmpty() && !q.FieldByName("mensagem").IsNull()) exibida = q.FieldByName("mensagem").AsString();
  } catch (...) {
    // Without the translation (no connection yet, the function failing) the
    // user still sees the error, in its own words.
  }
  if (exibida.empty()) exibida = mensagem;
  Memo1->SetText(exibida);
  // If a second error arrives while the dialog is up, its text replaces the first and no second
  // modal loop is started.
  if (!IsShown()) ShowModal();
}

// Order matters: the inconsistencies are recorded, then read and shown, then cleared. If recording
// fails, the error leaves at once and neither the list nor the clearing runs.
void TF_Erro::ProcessaInconsistencias() {
  Executa(kGravaInconsistencia);
  std::exception_ptr falha;
  try {
    Application().CreateForm(F_ProcessarContabilizacaoInconsistencia);
    // Closing first makes the select run again, so the list includes what the block above has just
    // recorded.
    F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.Close();
    F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.Open();
    if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.IsEmpty())
      F_ProcessarContabilizacaoInconsistencia->ShowModal();
  } catch (...) {
    // The error is held back so that the form is freed and the records are cleared in either case;
    // it is raised again at the end.
    falha = std::current_exception();
  }
  FreeAndNil(F_ProcessarContabilizacaoInconsistencia);
  Executa(kZeraInconsistencia);
  if (falha) std::rethrow_exception(falha);
}

// The text decides the path: CTB_ONLINE anywhere in the message, in that exact case, means the
// details are in the inconsistency table.
void TF_Erro::Translate(TObject*, const std::exception& error) {
  const std::string mensagem = MessageOf(error);
  try {
    if (mensagem.find("CTB_ONLINE") == std::string::npos) {
      MostraMensagem(mensagem);
    } else {
      ProcessaInconsistencias();
    }
  } catch (const std::exception& e) {
    // The handler's own statements failed: show both errors rather than
    // lose them, and let nothing escape the handler.
    try {
      // If handling error A fails with error B, the dialog gets A, a line break and B as one
      // message.
      MostraMensagem(mensagem + "\r\n" + MessageOf(e));
    } catch (...) {
      MostraSemDialogo(error);
    }
  } catch (...) {
    // What was thrown is not a std::exception and has no text to add, so just the original message
    // is shown.
    try {
      MostraMensagem(mensagem);
    } catch (...) {
      MostraSemDialogo(error);
    }
  }
}

void TF_Erro::MostraSemDialogo(const std::exception& error) {
  // The dialog itself cannot be shown (no screen for a modal form): the
  // plain message box, or standard error, rather than no word at all.
  try {
    ui::Application().ShowException(error);
  } catch (...) {
    std::fprintf(stderr, "orvex: %s\n", error.what());
  }
}

// ------------------------------------------------------------ inconsistencies

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  SetClientSize(760, 420);
  ToolButton1 = MakeSeparator(this, ToolBar1, "ToolButton1", true);
  B_Imprime = MakeToolButton(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", TGlyph::Print);
  ToolBar1->Realign();

  Q_Inconsistencia.Name = "Q_Inconsistencia";
  // The select adds descricao, the first 250 characters of descricao_erro, which is the column the
  // grid displays.
  for (const char* l : {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                        "  from orvex_fis.inconsistencia_contabilizacao i", "order by i.data,",
                        "         i.especie"})
    Q_Inconsistencia.SQL().Add(l);
  DS_Inconsistencia.SetDataSet(&Q_Inconsistencia);
  // The handler writes to LabelTotal, created just below, so the query must not be opened before
  // the constructor has passed that point.
  Q_Inconsistencia.AfterOpen = [this](db::Dataset&) { AtualizaTotal(); };

  LabelTotal = Make<TLabel>(this, this, "LabelTotal");
  // The label takes the bottom strip; the grid, aligned to the client area, fills what remains.
  LabelTotal->SetAlign(alBottom);
  LabelTotal->SetHeight(18);
  cxGrid1 = Make<TDBGrid>(this, this, "cxGrid1");
  cxGrid1->SetAlign(alClient);
  cxGrid1->SetReadOnly(true);
  cxGrid1->SetDataSource(&DS_Inconsistencia);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  for (const Coluna& c : {Coluna{"CODIGO_EMPRESA", "Empresa", 60}, Coluna{"DATA", "Data", 80},
                          Coluna{"CHAVE", "Chave", 80}, Coluna{"ESPECIE", "Espécie", 70},
                          Coluna{"DOCUMENTO", "Documento", 100}, Coluna{"DESCRICAO", "Descrição", 340}}) {
    cxGrid1->AddColumn(c.campo, c.titulo, c.largura);
  }
  B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
  FinishDestruction();
}

// Both texts are fixed when the form is created; B_ImprimeClick just copies them into the report.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* sender) {
  TF_Single_Form5::FormCreate(sender);
  sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa().AsFloat());
  sPeriodoContabil = DateToStr(RetornaDataHoraServidor()) + " a " + DateToStr(RetornaDataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(TObject* sender) {
  TF_Single_Form5::FormShow(sender);
}

// Counts the rows whose CODIGO_EMPRESA is not null: three rows with one null give 2. A query
// without that field gives 0.
void TF_ProcessarContabilizacaoInconsistencia::AtualizaTotal() {
  int total = 0;
  db::Field* f = Q_Inconsistencia.FindField("CODIGO_EMPRESA");
  if (f) {
    // The loop moves the query's own cursor, so the current row is remembered and restored; when
    // the bookmark is not valid, the first row becomes current.
    db::Bookmark b = Q_Inconsistencia.GetBookmark();
    for (Q_Inconsistencia.First(); !Q_Inconsistencia.Eof(); Q_Inconsistencia.Next())
      if (!f->IsNull()) ++total;
    if (b && Q_Inconsistencia.BookmarkValid(b)) Q_Inconsistencia.GotoBookmark(b);
    else Q_Inconsistencia.First();
  }
  LabelTotal->SetCaption(FormatFloat("Total:,0", total));
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject*) {
  // The report keeps a pointer to rows, so rows is declared first and outlives it. The rows are
  // read through Q_Inconsistencia itself, not a copy, so walking them moves its current row.
  DatasetRows rows(Q_Inconsistencia);
  TRelatorioInconsistencia relatorio(&rows);
  // RelatorioBeforePrint.
  relatorio.pplbEmpresa->caption = sEmpresaContabil;
  relatorio.pplbPeriodo->caption = sPeriodoContabil;
  ImprimeRelatorio(relatorio);
}

}  // namespace orvex
