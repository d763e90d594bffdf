// The demo sample's order list rendered offscreen to PNG (in the build
// folder) so that it can be looked at, and the detail form on one of its
// orders; checks the rows and the status text are drawn in their colours.
#include <gtest/gtest.h>

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTreeView>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "erp/erp_database.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "tests/orders/amostra_fixture.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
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

// Grabs a form's widget and saves it as the named PNG.
QImage Grava(TForm& form, const std::string& nome) {
  QWidget* w = form.Widget();
  w->show();
  Application().ProcessMessages();
  QImage image = w->grab().toImage();
  image.save(QString::fromStdString((OutDir() / nome).string()));
  return image;
}

TEST_F(AmostraTest, TheSampleListRendersInItsStatusColours) {
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->SetClientSize(1180, 520);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  // Every order of the sample's company issued today.
  db::Query hoje("Data_Base");
  hoje.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 AND DATA_EMISSAO = TRUNC(SYSDATE)");
  hoje.Open();
  const int pedidos = hoje.Fields(0).AsInteger();
  ASSERT_GT(pedidos, 6);
  ASSERT_EQ(lista->view_Pedido->RecordCount(), pedidos);
  lista->grd_Pedido->Expand(2);
  QImage image = Grava(*lista, "orders_lista_pedidos.png");
  EXPECT_EQ(image.width(), 1180);
  // Pending orders in light blue, incomplete ones in red, the focused row's band.
  EXPECT_GT(PixelsNear(image, 16748574), 20);
  EXPECT_GT(PixelsNear(image, clRed), 20);
  EXPECT_GT(PixelsNear(image, 6956042), 200);
  EXPECT_EQ(lista->view_Pedido->FooterText(0), std::to_string(pedidos) + " Pedidos");
}

// The detail form on the sample's pending order, with its status colour.
TEST_F(AmostraTest, ASampleOrderRendersInTheDetailForm) {
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Pendente")));
  int cor = -1;
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    cor = static_cast<TF_DigitacaoPedidoDetalhe&>(f).txtSituacaoPedido->Color();
    QImage image = Grava(f, "orders_detalhe_pedido.png");
    EXPECT_EQ(image.width(), 1000);
    EXPECT_GT(PixelsNear(image, 0xFF901E), 200);  // the status text's background
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
  EXPECT_EQ(cor, 0xFF901E);
}

// The detail form's item grid on a sample order with items, and the item
// dialog on its first item.
TEST_F(AmostraTest, ASampleOrdersItemsAndTheItemDialogRender) {
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Pendente")));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    EXPECT_GT(d.viewItens->RecordCount(), 0);
    Grava(f, "orders_detalhe_itens.png");
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      EXPECT_EQ(dlg.Codigo_Produto->Text(), d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsString());
      QImage image = Grava(item, "orders_item_pedido.png");
      EXPECT_EQ(image.width(), 780);
      EXPECT_GT(PixelsNear(image, clNavy), 20);  // the product name in bold navy
      return mrCancel;  // untouched: closes without a question
    });
    d.B_AlteraClick(d.B_Altera);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

// The list at 1366x768 as a clerk sees it: numbers to the right, the fixed
// band's status texts whole in the bold they are drawn in, each footer text
// within its column, an expanded order's items under their own titles at
// the item view's own widths.
TEST_F(AmostraTest, TheListShowsWholeStatusesFootersAndItemTitles) {
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->SetClientSize(1366, 768);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  TcxGridDBBandedTableView* v = lista->view_Pedido;
  ASSERT_GT(v->RecordCount(), 6);
  lista->grd_Pedido->Expand(2);
  Grava(*lista, "orders_lista_1366.png");
  QTreeView* t = lista->grd_Pedido->Tree();
  const auto cols = v->ShownColumns();
  auto section = [&](const char* field) {
    auto it = std::find(cols.begin(), cols.end(), v->ColumnByFieldName(field));
    return it == cols.end() ? -1 : static_cast<int>(it - cols.begin());
  };
  for (const char* f : {"NUMERO_PEDIDO", "PESO", "VALOR_TOTAL_GRID", "CODIGO_CLIENTE"})
    EXPECT_EQ(t->model()->index(0, section(f), {}).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight)
        << f;
  EXPECT_EQ(t->model()->index(0, section("NOME_CLIENTE"), {}).data(Qt::TextAlignmentRole).toInt() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
  // Every status the sample has (all eight), bold, with the cell's margins.
  QFont bold = t->font();
  bold.setBold(true);
  const QFontMetrics fb(bold), fm(t->font());
  const int situacao = section("SITUACAO_PED");
  ASSERT_EQ(v->Bands(v->ColumnByFieldName("SITUACAO_PED")->BandIndex)->FixedKind, TcxBandFixedKind::fkLeft);
  std::set<std::string> situacoes;
  for (int r = 0; r < v->RecordCount(); ++r) {
    const std::string s = v->DisplayText(r, v->ColumnByFieldName("SITUACAO_PED"));
    situacoes.insert(s);
    EXPECT_LE(fb.horizontalAdvance(QString::fromStdString(s)) + 8, t->header()->sectionSize(situacao)) << s;
  }
  EXPECT_EQ(situacoes.size(), 8u);
  EXPECT_LE(fb.horizontalAdvance("Planejamento") + 8, v->ShownWidth(v->ColumnByFieldName("DESCRICAO_SITUACAO_PRODUCAO")));
  for (int i = 0; i < v->FooterSummaryCount(); ++i) {
    const std::string text = v->FooterText(i);
    const int c = section(v->FooterSummaryItems(i)->Column->FieldName.c_str());
    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(text)) + 8, t->header()->sectionSize(c)) << text;
  }
  // Each item title whole in its bold, starting where its own column does:
  // ink just after each column's left edge, none just before it.
  TcxGridDBBandedTableView* itens = lista->view_ItemPedido;
  const QImage image = t->grab().toImage();
  const QRect vg = t->viewport()->geometry();
  const QRect titulos = t->visualRect(t->model()->index(0, 0, t->model()->index(2, 0, {})));
  ASSERT_TRUE(titulos.isValid());
  auto tinta = [&](int from, int to) {
    int n = 0;
    for (int y = vg.top() + titulos.top() + 1; y < vg.top() + titulos.bottom(); ++y)
      for (int x = from; x < to; ++x) n += QColor(image.pixel(x, y)).lightness() < 110;
    return n;
  };
  int x = vg.left() + 2 * t->indentation();
  for (TcxGridColumn* c : itens->ShownColumns()) {
    EXPECT_LE(fb.horizontalAdvance(QString::fromStdString(c->Caption)) + 8, itens->ShownWidth(c)) << c->Caption;
    EXPECT_EQ(tinta(x - 3, x + 3), 0) << c->Caption;
    EXPECT_GT(tinta(x + 3, x + 12), 0) << c->Caption;
    x += itens->ShownWidth(c);
  }
}

}  // namespace
}  // namespace orvex
