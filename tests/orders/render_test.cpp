// The demo sample's order list rendered offscreen to PNG (in the build
// folder) so that it can be looked at; checks the rows are drawn in their
// status colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTreeView>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "erp/erp_database.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace orvex {
namespace {

using namespace ui;

std::filesystem::path OutDir() {
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  return bin ? std::filesystem::path(bin) : std::filesystem::current_path();
}

// Pixels close to a colour given as 0x00BBGGRR.
int PixelsNear(const QImage& image, TColor color) {
  QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor p(image.pixel(x, y));
      if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 &&
          std::abs(p.blue() - c.blue()) < 40)
        ++n;
    }
  return n;
}

TEST(OrderListRenderTest, TheSampleListRendersInItsStatusColours) {
  ScriptedDialogs dialogs;
  ScopedDialogService dialogScope{dialogs};
  auto conn = erp::OpenErpDatabase();
  erp::LoadSampleData(*conn);
  conn->SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
  orvex::SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
  erp::SetCurrentCompany(*conn, 1);
  db::Database database("DATA_BASE");
  database.AdoptConnection(conn);
  std::vector<std::string> errors;
  Application().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };

  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->SetClientSize(1180, 520);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_EQ(lista->view_Pedido->RecordCount(), 6);
  lista->grd_Pedido->Expand(2);
  QWidget* w = lista->Widget();
  w->show();
  Application().ProcessMessages();
  QImage image = w->grab().toImage();
  image.save(QString::fromStdString((OutDir() / "orders_lista_pedidos.png").string()));
  EXPECT_EQ(image.width(), 1180);
  // Pending orders in light blue, incomplete ones in red, the focused row's band.
  EXPECT_GT(PixelsNear(image, 16748574), 20);
  EXPECT_GT(PixelsNear(image, clRed), 20);
  EXPECT_GT(PixelsNear(image, 6956042), 200);
  EXPECT_EQ(lista->view_Pedido->FooterText(0), "6 Pedidos");
  Application().OnException = nullptr;
  Application().FreeForms();
  orvex::SetClock(nullptr);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace orvex
