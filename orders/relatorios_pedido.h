#pragma once
// The page reports of the order print form: "Venda", "Distribuição" and
// model B. One group per NUMERO_PEDIDO of the orders, the order's items in
// a sub-report with its totals, the notes in the group footer. Each layout
// is a table of header fields and item columns; the form binds the events.
#include <functional>
#include <string>
#include <vector>

#include "platform/export/row_source.h"
#include "platform/report/report.h"

namespace orvex::pedidos {

enum class LayoutPedidos { Venda, Distribuicao, ModeloB };

class TRelatorioPedidos : public report::Report {
public:
  // `pedidos`: the orders (Q_Pedidos); `itens`: the current order's items
  // (Q_ItemPedido), reloaded by the form when an order's number prints.
  TRelatorioPedidos(LayoutPedidos layout, RowSource* pedidos, RowSource* itens);

  LayoutPedidos layout;
  report::Group* grupo = nullptr;           // per NUMERO_PEDIDO
  report::Image* imagem = nullptr;          // the company logo
  report::DataText* numeroPedido = nullptr;  // ppDBText1 / ppDBText20
  report::Band* detalheItens = nullptr;      // ppDetailBand4 (item rows)
  report::DataText* valorUnitario = nullptr;  // none in "Distribuição"
  report::Label* labelCadastro = nullptr;     // none in "Distribuição"
  report::Label* contadorItem = nullptr;      // model B's "Item"
  report::Label* usuario = nullptr;           // model B's footer user
  // Runs before every item row (the form's ppDetailBand4BeforePrint).
  std::function<void(report::Band&)> aoImprimirItem;

private:
  RowSource* itens_;
  int item_ = 0;
};

// A CNPJ as the mask "99.999.999/9999-99;0;_" shows it: its 14 digits in
// the mask's places; a value of another length as it stands.
std::string MascaraCnpj(const std::string& valor);

}  // namespace orvex::pedidos
