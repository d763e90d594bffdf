#pragma once
// The order detail form open on order 100 (customer 7, company 1, open),
// with the cut forms registered, cuts enabled at the company and products
// with their materials: 1 "1001 - ACEM RESFRIADO" (material 1) and
// 2 "1002 - PICANHA" (material 2, sold by the kilogram).
#include <string>

#include "approvals/corte/registro_corte.h"
#include "erp/erp_database.h"
#include "orders/u_digitacaopedidodetalhe_cortes.h"
#include "tests/orders/detalhe_fixture.h"

namespace orvex::testing_corte {

using namespace orvex::testing_pedidos;
using namespace ui;

struct CorteDb : DetalheDb {
  void SetUp() override {
    DetalheDb::SetUp();
    for (const char* sql : {
             "UPDATE ORVEX_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1",
             "INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL) VALUES (1, 'Acém', 'P')",
             "INSERT INTO ORVEX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL) VALUES (2, 'Picanha', 'P')",
             "UPDATE ORVEX_VEN.PRODUTO SET CODIGO_PRODUTO = 1001, CODIGO_MATERIAL = 1, CODIGO_UNIDADE_MEDIDA = 'CX' "
             "WHERE SEQUENCIAL_PRODUTO = 1",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
             "CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL) VALUES (2, 1002, 'PICANHA', 1, 'KG', 2)",
         })
      Exec(sql);
    erp::ClearRplCalls();
    RegistraCorte();
  }
  void TearDown() override {
    RegistraFormsCorte({});
    DetalheDb::TearDown();
  }
  // The open order of the tests: order 1, number 100.
  void PedidoAberto(int seq = 1, int numero = 100) {
    AddPedido(seq, numero, {{"FECHADO", "0"}, {"SITUACAO", "'E'"}});
  }
  // An item with its cut columns ('U' by units, 'P' by weight).
  void Item(int seq, int pedido, int produto, const std::string& tipo, double quantidade, double original,
            double corte = 0, double resgatada = 0, double pesoMedio = 0, double valor = 10) {
    Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, QUANTIDADE_RESGATADA, "
         "PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, EXPEDIDO) VALUES (" +
         std::to_string(seq) + ", " + std::to_string(pedido) + ", " + std::to_string(produto) + ", '" + tipo +
         "', " + FloatToStrDot(quantidade) + ", " + FloatToStrDot(original) + ", " + FloatToStrDot(corte) + ", " +
         FloatToStrDot(resgatada) + ", " + FloatToStrDot(pesoMedio) + ", " + FloatToStrDot(valor) + ", " +
         FloatToStrDot(valor + 1) + ", 'B', 0)");
  }
  // A column of an item as stored ("<none>" without the item).
  Variant ItemCol(int seq, const std::string& column) {
    db::Query q("Data_Base");
    q.SQL().Add("SELECT " + column + " FROM ORVEX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " +
                std::to_string(seq));
    q.Open();
    return q.IsEmpty() ? Variant("<none>") : q.Fields(0).Value();
  }
  double ItemNum(int seq, const std::string& column) {
    Variant v = ItemCol(seq, column);
    return v.IsNull() ? 0.0 : v.AsFloat();
  }
  int Conta(const std::string& sql) {
    db::Query q("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

}  // namespace orvex::testing_corte
