// The order-entry screens on the demo sample at 1366x768, measured as a
// clerk meets them (captions, nothing cut or covered, buttons that show
// something, labels sized, Tab only through shown controls), each page of
// each form; a picture of every screen is left in the build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>

#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "tests/orders/amostra_fixture.h"
#include "tests/support/medida_tela.h"

namespace orvex {
namespace {

using namespace ui;
using testing_telas::Junta;
using testing_telas::MedidaTela;

std::filesystem::path Saida() {
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  return bin ? std::filesystem::path(bin) : std::filesystem::current_path();
}

// Measures the form as shown and leaves its picture.
void Mede(TForm& form, const std::string& nome) {
  MedidaTela medida(form);
  form.Widget()->grab().toImage().save(QString::fromStdString((Saida() / (nome + ".png")).string()));
  auto falhas = medida.Falhas();
  EXPECT_TRUE(falhas.empty()) << nome << ":\n" << Junta(falhas);
}

// Every shown page of a page control in turn, as the clerk clicks its tab.
void MedePaginas(TForm& form, TPageControl* pc, const std::string& nome) {
  TTabSheet* antes = pc->ActivePage();
  for (int i = 0; i < pc->PageCount(); ++i) {
    TTabSheet* p = pc->Pages(i);
    if (!p->TabVisible()) continue;
    pc->SetActivePage(p);
    if (pc->OnChange) pc->OnChange(pc);
    Mede(form, nome + "_" + p->Name());
  }
  pc->SetActivePage(antes);
}

struct TelasTest : AmostraTest {
  TF_DigitacaoPedido* lista = nullptr;
  void SetUp() override {
    AmostraTest::SetUp();
    lista = Application().CreateForm(F_DigitacaoPedido);
    lista->SetClientSize(1366, 700);
    lista->Show();
    lista->B_LocalizaClick(lista->B_Localiza);
  }
};

TEST_F(TelasTest, TheOrderListReadsWell) {
  ASSERT_GT(lista->view_Pedido->RecordCount(), 0);
  Mede(*lista, "tela_lista_pedidos");
}

TEST_F(TelasTest, TheDetailFormOfAnOrderAndItsItemDialogReadWellOnEveryPage) {
  ASSERT_TRUE(lista->MainTable.Locate("SITUACAO_PED", Variant("Pendente")));
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    MedePaginas(f, d.PageControl1, "tela_detalhe");
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      MedePaginas(item, dlg.PageControl1, "tela_item");
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
      return mrCancel;
    });
    d.PageControl1->SetActivePage(d.Tab_Produto);
    d.B_AlteraClick(d.B_Altera);
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
}

}  // namespace
}  // namespace orvex
