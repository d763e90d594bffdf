// The product search a clerk opens from the item dialog, on the demo sample:
// its description column is as wide as the database describes the column,
// so the product names are shown whole.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>
#include <string>
#include <vector>

#include "forms/pesquisaglobal.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "tests/orders/amostra_fixture.h"

namespace orvex {
namespace {

using namespace ui;

TEST_F(AmostraTest, TheProductSearchShowsWholeDescriptions) {
  Application().CreateForm(F_PesquisaGlobal5);
  struct Libera {
    ~Libera() { FreeAndNil(F_PesquisaGlobal5); }
  } libera;
  auto* lista = Application().CreateForm(F_DigitacaoPedido);
  lista->Show();
  lista->B_LocalizaClick(lista->B_Localiza);
  ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", Variant(9107)));  // open, of agent 15
  int largura = 0, digitos = 0;
  std::vector<std::string> cortados, nomes;
  modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](TForm& item) {
      auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(item);
      modals.Expect("F_PesquisaGlobal5", [&](TForm&) {
        TDBGrid* grid = F_PesquisaGlobal5->DBGrid1;
        QFontMetrics fonte(grid->Widget()->font());
        digitos = 40 * fonte.horizontalAdvance('0');
        for (int i = 0; i < grid->ColumnCount(); ++i)
          if (grid->Columns(i)->FieldName == "Descrição") largura = grid->Columns(i)->Width;
        db::Query& q = F_PesquisaGlobal5->Query;
        for (q.First(); !q.Eof(); q.Next()) {
          std::string nome = q.FieldByName("Descrição").AsString();
          nomes.push_back(nome);
          // The cell's text starts a few pixels in from the column's edge.
          if (fonte.horizontalAdvance(QString::fromStdString(nome)) + 8 > largura) cortados.push_back(nome);
        }
        return mrCancel;
      });
      UserClick(dlg.B_Produto);
      dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);  // the new item dropped
      return mrCancel;
    });
    d.PageControl1->SetActivePage(d.Tab_Produto);
    UserClick(d.B_Adiciona);  // a new item: the product is still to be chosen
    return mrCancel;
  });
  lista->B_AlteraClick(lista->B_Altera);
  ASSERT_FALSE(nomes.empty());
  EXPECT_GE(largura, digitos);
  EXPECT_TRUE(cortados.empty()) << cortados.front() << " in " << largura << " px";
}

}  // namespace
}  // namespace orvex
