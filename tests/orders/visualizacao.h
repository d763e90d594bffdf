#pragma once
// The pages a report's preview shows: the click that opens the preview
// dialog runs, the dialog generates its pages and closes.
#include <functional>

#include "forms/preview.h"
#include "platform/report/document.h"
#include "platform/ui/dialogs.h"

namespace orvex::testing_pedidos {

inline report::Document CapturaVisualizacao(ui::ScriptedModals& modals, const std::function<void()>& clique) {
  report::Document doc;
  modals.Expect("F_Preview", [&](ui::TForm& f) {
    auto& p = static_cast<TF_Preview&>(f);
    p.Viewer().Generate();
    doc = p.Viewer().GetDocument();
    return ui::mrCancel;
  });
  clique();
  return doc;
}

}  // namespace orvex::testing_pedidos
