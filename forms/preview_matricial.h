#pragma once
// The library's own outputs of a character-cell print job, as the page
// reports have theirs: the preview in the component's preview window, in a
// form of the library shown modally, and the printer chosen in the print
// set-up (raw ESC/P to its queue for a component set up for dot-matrix, the
// pages drawn on it otherwise and on a file-backed printer).
#include <string>

#include "platform/cellprint/rdprint.h"
#include "platform/ui/form.h"

namespace orvex {

class TRDprintPreview;

class TF_PreviewMatricial : public ui::TForm {
public:
  explicit TF_PreviewMatricial(ui::TComponent* owner);
  std::string ClassName() const override { return "TF_PreviewMatricial"; }
  TRDprintPreview& Visualizacao() const { return *visualizacao_; }

private:
  TRDprintPreview* visualizacao_;
};

// Shows the job's pages in a preview form owned by the application, titled
// by the component's CaptionSetup, and frees it afterwards.
void VisualizaRDprint(const TRDprint& rd);
// Prints the job's pages on the printer the print set-up gives (the
// system's default one; a file in tests); a cancelled set-up prints nothing.
void ImprimeRDprint(const TRDprint& rd);
// Both as the component's outputs.
void InstalaSaidasRDprint(TRDprint& rd);

}  // namespace orvex
