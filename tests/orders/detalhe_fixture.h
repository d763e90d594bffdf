#pragma once
// The order list open on the embedded ERP, and an order opened in the
// detail form for a step that runs while the form is shown.
#include <functional>

#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {

struct DetalheDb : PedidosDb {
  TF_DigitacaoPedido* lista = nullptr;
  void SetUp() override {
    PedidosDb::SetUp();
    Exec("INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)");
    Exec("UPDATE ORVEX_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1");
  }
  db::Query& Cab() { return lista->MainTable; }
  // Opens order `numero`; the form leaves without saving afterwards.
  void Altera(int numero, std::function<void(TF_DigitacaoPedidoDetalhe&)> passo) {
    if (!lista) {
      lista = Application().CreateForm(F_DigitacaoPedido);
      lista->Show();
    }
    lista->ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(pedidos::opIgual);
    lista->Word_Search->SetText(std::to_string(numero));
    lista->B_LocalizaClick(lista->B_Localiza);
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    modals.Expect("F_DigitacaoPedidoDetalhe", [this, passo](TForm& f) {
      passo(static_cast<TF_DigitacaoPedidoDetalhe&>(f));
      if (Cab().State() == db::dsEdit) Cab().Cancel();
      return mrCancel;
    });
    lista->B_AlteraClick(lista->B_Altera);
  }
};

}  // namespace orvex::testing_pedidos
