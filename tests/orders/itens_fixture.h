/*
 * Seeds an embedded database, replaces the price routine with one that answers from `precos`, and
 * drives the real forms over that data. SetUp has to run before any helper, because the helpers'
 * rows refer to the products it inserts. A test then adds an order, adds items and calls Altera,
 * which hands the shown detail form to the test's callback. Inside the callback Dialogo opens the
 * item dialog and Fecha must end it. The dialog edits the detail form's own item dataset, so what
 * Poe writes there is what the dialog works on.
 */
#pragma once
// The item tests' order: an open order with priced products of line 1 for
// agent 5, a price function that answers the figures a test sets, and the
// helpers that open the order's detail and the item dialog on it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/embedded/routines.h"
#include "tests/orders/pedidos_fixture.h"

namespace orvex::testing_pedidos {

struct ItensTest : PedidosDb {
  // Created by the first Altera of a test and reused by the later ones, so one test can open the
  // order several times.
  TF_DigitacaoPedido* lista = nullptr;
  // What the price function answers: minimum, list, released, promotion, agreement.
  double precos[5] = {0, 10, 0, 0, 0};
  // Arguments of the latest price call only, since each call overwrites them; empty until the
  // routine has run.
  std::vector<db::Value> argsPreco;

  void SetUp() override {
    // The base goes first: the statements below need its tables, and the updates need its rows.
    PedidosDb::SetUp();
    // Product 11 gets no ITEM_PRECO row, which makes it the product outside the price table.
    // Product 12 has a material of type S, unlike products 1 and 10.
    for (const char* sql : {
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (7, 1)",
             "UPDATE ORVEX_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1",
             "UPDATE ORVEX.CONFIG_ORVEX SET CALCULO_FATURAMENTO = 'METODO_A'",
             "INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL) VALUES (1, 'Carne', 'P')",
             "INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL) VALUES (2, 'Serviço', 'S')",
             "UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 1001, SEQUENCIAL_LINHA = 1, CODIGO_MATERIAL = 1 "
             "WHERE SEQUENCIAL_PRODUTO = 1",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
             "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_LINHA, CODIGO_MATERIAL, TIPO_UNIDADE_EXPEDICAO, "
             "FORMA_EXPEDICAO_PADRAO) VALUES (10, 1010, 'PICANHA', 2, 'KG', 1, 1, 'P', 'L')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
             "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_LINHA, CODIGO_MATERIAL) VALUES (11, 1011, 'COSTELA', 1, 'KG', 1, 1)",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
             "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_LINHA, CODIGO_MATERIAL, FORMA_EXPEDICAO_PADRAO) "
             "VALUES (12, 1012, 'DESOSSA', 1, 'KG', 1, 2, 'L')",
             "INSERT INTO ORVEX_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE, DESCONTO) "
             "VALUES (1, 5, 0)",
             "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, "
             "PRECO) VALUES (1, 1, 10, 10)",
             "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, "
             "PRECO) VALUES (2, 1, 12, 10)",
             "INSERT INTO ORVEX_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, "
             "PRECO) VALUES (3, 1, 1, 10)",
         })
      Exec(sql);
    // The columns must stay in the order of the row built below. The handler holds a pointer to
    // this fixture, so it must not be called once the test object is gone.
    db::embedded::RoutineRegistry::Global().RegisterTable(
        "ORVEX_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO",
        {{"PRECO_MINIMO", db::FieldType::Float, 0},
         {"PRECO_TABELA", db::FieldType::Float, 0},
         {"PRECO_LIBERADO", db::FieldType::Float, 0},
         {"PRECO_PROMOCAO", db::FieldType::Float, 0},
         {"PRECO_ACORDO", db::FieldType::Float, 0},
         {"VENDA_LIBERADA", db::FieldType::Float, 0}},
        [this](db::embedded::RoutineCall& c) {
          argsPreco = c.args;
          db::embedded::RowSet r;
          // `precos` is read at call time, so a test can change a price between two calls.
          r.rows.push_back({db::Value(precos[0]), db::Value(precos[1]), db::Value(precos[2]), db::Value(precos[3]),
                            db::Value(precos[4]), db::Value(1)});
          return r;
        });
  }
  void TearDown() override {
    // The reference lookup again: the lists that open later price their rows.
    erp::RegisterCreditoRoutines(db::embedded::RoutineRegistry::Global());
    PedidosDb::TearDown();
  }
  // `rotulo` goes into the SQL as it stands, so a text must bring its own quotes, as in
  // "'CANCELADO'"; `tipo` is quoted here. Numbers are written with a dot, as a decimal comma would
  // split one value into two.
  void Item(int seq, int pedido, int produto, double quantidade, double preco, const std::string& tipo = "P",
            const std::string& rotulo = "NULL", double corte = 0) {
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, ROTULO, QUANTIDADE_CORTE, EXPEDIDO) VALUES (" +
         std::to_string(seq) + ", " + std::to_string(pedido) + ", " + std::to_string(produto) + ", " +
         FloatToStrDot(quantidade) + ", " + FloatToStrDot(preco) + ", '" + tipo + "', " + rotulo + ", " +
         FloatToStrDot(corte) + ", 0)");
  }
  // Reads the first column of the first row as an integer, so it suits counts and whole numbers.
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Opens order `numero` (open, in edit) in the detail form; `passo` runs while it is shown.
  void Altera(int numero, std::function<void(TF_DigitacaoPedidoDetalhe&)> passo) {
    if (!lista) {
      lista = Application().CreateForm(F_DigitacaoPedido);
      lista->Show();
    }
    lista->ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(pedidos::opIgual);
    lista->Word_Search->SetText(std::to_string(numero));
    lista->B_LocalizaClick(lista->B_Localiza);
    // A failed ASSERT leaves only this helper: `passo` does not run and the test goes on after the
    // call.
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    // Registered before the click, because the click shows the form and returns only after `passo`
    // has run.
    modals.Expect("F_DigitacaoPedidoDetalhe", [passo](TForm& f) {
      passo(static_cast<TF_DigitacaoPedidoDetalhe&>(f));
      return mrCancel;
    });
    lista->B_AlteraClick(lista->B_Altera);
  }
  // emplace keeps a key that is already there, so a test's own FECHADO or SITUACAO wins over these
  // defaults. Values are SQL fragments with their own quotes.
  void PedidoAberto(std::map<std::string, std::string> cols = {}) {
    cols.emplace("FECHADO", "0");
    cols.emplace("SITUACAO", "'E'");
    AddPedido(1, 100, cols);
  }
  // The item dialog on the detail's current item (inserted when `novo`).
  TF_DigitacaoPedidoDetalheProduto* Dialogo(TF_DigitacaoPedidoDetalhe& d, bool novo) {
    if (novo)
      d.Q_Item_Pedido.Insert();
    else
      d.Q_Item_Pedido.Edit();
    // The global is set just as the tests and helpers read it. MainTable must be in place before
    // FormShow, which is called by hand so that the test keeps control instead of entering a modal
    // loop.
    F_DigitacaoPedidoDetalheProduto = NewForm<TF_DigitacaoPedidoDetalheProduto>(&d);
    F_DigitacaoPedidoDetalheProduto->MainTable = &d.Q_Item_Pedido;
    F_DigitacaoPedidoDetalheProduto->FormShow(F_DigitacaoPedidoDetalheProduto);
    return F_DigitacaoPedidoDetalheProduto;
  }
  static void Fecha(TF_DigitacaoPedidoDetalhe& d) {
    delete F_DigitacaoPedidoDetalheProduto;
    // Cancel drops the row still in edit, then CancelUpdates drops changes posted but not yet
    // applied, so no item change outlives the dialog.
    if (d.Q_Item_Pedido.State() != db::dsBrowse) d.Q_Item_Pedido.Cancel();
    d.Q_Item_Pedido.CancelUpdates();
  }
  // Writes the field directly, so no exit event of an edit runs; a test that needs one calls the
  // handler itself. The dataset must be in insert or edit.
  static void Poe(TF_DigitacaoPedidoDetalhe& d, const char* campo, const Variant& v) {
    d.Q_Item_Pedido.FieldByName(campo).SetValue(v);
  }
};

}  // namespace orvex::testing_pedidos
