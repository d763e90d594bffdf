// The detail form on a sample order rendered offscreen to PNG (in the build
// folder) so that it can be looked at; checks the status text's colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "erp/erp_database.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {
namespace {

using namespace ui;

TEST(OrderDetailRenderTest, ASampleOrderRendersWithItsStatusColour) {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  ScriptedModals modals;
  // The scopes and the scripts they refer to are locals, so the scripts are declared first and
  // outlive the scopes at the end of the test.
  ScopedModalRunner modalScope{modals};
  db::plsql::RegisterEmbeddedBlockRunner();
  auto conn = erp::OpenErpDatabase();
  // Both clocks are pinned to the same moment, 0.4 of a day past midnight or 09:36, before the
  // sample is loaded with dates taken from them.
  conn->SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
  orvex::SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
  erp::LoadSampleData(*conn);  // dated by the clocks above
  conn->SetUser("ORVEX", 1);    // the sample's operator
  erp::SetCurrentCompany(*conn, 1);
  db::Database database("DATA_BASE");
  database.AdoptConnection(conn);
  std::vector<std::string> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };

  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->SetClientSize(1180, 520);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_GT(lista->view_Pedido->RecordCount(), 0);
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Pendente")));
  // The -1 stays if the modal handler never runs, so the colour check after the click also proves
  // that the detail form opened.
  int cor = -1;
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    cor = d.txtSituacaoPedido->Color();
    QWidget* w = d.Widget();
    w->show();
    // Pending layout and paint events are worked off first, so that the grab shows the finished
    // form.
    Application().ProcessMessages();
    QImage image = w->grab().toImage();
    const char* bin = std::getenv("ORVEX_BINARY_DIR");
    std::filesystem::path out = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
    image.save(QString::fromStdString((out / "orders_detalhe_pedido.png").string()));
    EXPECT_EQ(image.width(), 1000);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
  // Read as 0x00BBGGRR this is blue 255, green 144, red 30.
  EXPECT_EQ(cor, 0xFF901E);
  // The handler holds a reference to the local error list and the clock is global, so both are
  // reset before the test ends.
  Application().OnException = nullptr;
  Application().FreeForms();
  orvex::SetClock(nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace
}  // namespace orvex
