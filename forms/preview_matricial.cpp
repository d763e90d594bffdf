/*
 * Gives a character-cell print job its two outputs, a modal preview and a print run.
 * InstalaSaidasRDprint hooks both functions into the job, which hands itself to them by reference.
 * Printing shares the print set-up of TF_Preview and then either sends raw printer bytes to the
 * queue or draws the pages.
 */
#include "forms/preview_matricial.h"

#include <QPrinter>

#include "forms/preview.h"
#include "platform/cellprint/preview.h"
#include "platform/cellprint/render.h"
#include "platform/cellprint/saidas.h"
#include "platform/ui/application.h"

namespace orvex {

using namespace orvex::ui;

namespace {

// The cellprint window as a control of the form.
class TVisualizacaoCelulas : public TWinControl {
public:
  explicit TVisualizacaoCelulas(TComponent* owner) : TWinControl(owner, new TRDprintPreview) { TabStop = false; }
  std::string ClassName() const override { return "TVisualizacaoCelulas"; }
  // The cast holds because the constructor gives the base a TRDprintPreview as its widget.
  TRDprintPreview& Janela() const { return *static_cast<TRDprintPreview*>(Widget()); }
};

}  // namespace

TF_PreviewMatricial::TF_PreviewMatricial(TComponent* owner) : TForm(owner) {
  SetName("F_PreviewMatricial");
  SetCaption("Visualização");
  Position = TPosition::poScreenCenter;
  SetClientSize(1000, 740);
  auto* v = Make<TVisualizacaoCelulas>(this, this, "Visualizacao");
  v->SetAlign(alClient);
  visualizacao_ = &v->Janela();
}

void VisualizaRDprint(const TRDprint& rd) {
  auto* form = NewForm<TF_PreviewMatricial>(&Application());
  // Frees the form on leaving the function, also when SetPaginas or ShowModal throws; it is
  // declared right after the creation so that nothing in between can leak the form.
  struct Libera {
    TF_PreviewMatricial* f;
    ~Libera() { ui::Free(f); }
  } libera{form};
  if (!rd.CaptionSetup.empty()) form->SetCaption(rd.CaptionSetup);
  form->Visualizacao().SetPaginas(rd.Paginas());
  form->ShowModal();
}

void ImprimeRDprint(const TRDprint& rd) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setDocName(QString::fromStdString(rd.Titulo));
  if (!TF_Preview::RunPrintSetup(impressora)) return;
  // A dot-matrix printer takes the job's own bytes through its queue; a
  // file holds the drawn pages.
  if (rd.ModeloImpressora == TModeloImpressora::Epson && impressora.outputFileName().isEmpty()) {
    EnviaFilaBruta(impressora.printerName().toStdString(), rd.Titulo, GeraEscP(rd));
    return;
  }
  ImprimePaginas(rd.Paginas(), impressora);
}

void InstalaSaidasRDprint(TRDprint& rd) {
  rd.OnVisualizar = VisualizaRDprint;
  rd.OnImprimir = ImprimeRDprint;
}

}  // namespace orvex
