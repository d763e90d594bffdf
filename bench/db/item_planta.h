#pragma once

// The item add's shared parts for the plant benchmarks.

#include <string>

#include "bench/db/planta.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"

namespace orvex::bancada {

// The item dialog's part of an add: product 1010 typed and left, eight of it
// at 12,50, "Gravar". As clicked, the event loop turns first, as it does when
// the dialog comes up under a click.
inline void PreencheItem(Planta& p, TF_DigitacaoPedidoDetalhe& d, bool clicado) {
  p.modals.Expect("F_DigitacaoPedidoDetalheProduto", [&d, clicado](ui::TForm& f) {
    auto& dlg = static_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
    if (clicado) ui::Application().ProcessMessages();
    d.Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").SetValue(Variant(1010));
    dlg.Codigo_Produto->SetText("1010");
    dlg.Codigo_ProdutoExit(dlg.Codigo_Produto);
    d.Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(Variant(8));
    d.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetValue(Variant(12.5));  // the table lets the clerk set it
    ui::UserClick(dlg.B_Grava);
    return dlg.Gravou ? ui::mrOk : ui::mrCancel;
  });
}

// The items of the plant's open order.
inline int Itens(Planta& p) {
  db::Query q("Data_Base");
  q.SQL().Add("SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
              std::to_string(p.PedidoAberto()));
  q.Open();
  return q.Fields(0).AsInteger();
}

}  // namespace orvex::bancada
