// Reference behaviour of the credit, price-table and discount packages the
// order detail form calls. Plain figures from the customer's row; tests
// replace single routines with their own stand-ins.
#include <cmath>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"
#include "platform/base/format.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

namespace {

Value Coluna(RoutineCall& c, const std::string& sql, const Value& chave) {
  auto st = c.connection.Prepare(sql);
  db::BindList binds{db::Bind{"C", chave}};
  st->Execute(binds);
  std::vector<Value> row;
  Value v = st->Fetch(row) && !row.empty() ? row[0] : Value();
  st->Close();
  return v;
}

Value Zero(RoutineCall&) { return Value(0); }

}  // namespace

void RegisterCreditoRoutines(db::embedded::RoutineRegistry& registry) {
  // The customer's credit limit as registered.
  registry.Register("ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value();
    return Coluna(c, "SELECT LIMITE_CREDITO FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", c.args[0]);
  });
  // The embedded ERP keeps no receivables of its own: no debt.
  registry.Register("ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO", Zero);
  // Pending orders: (customer, order to leave out, display flag); none in
  // the reference.
  registry.Register("ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", Zero);
  // The due dates of the titles: one title on the delivery day (today when
  // no delivery date). Arguments: delivery date, condition, company.
  registry.Register("ORVEX_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", [](RoutineCall& c) {
    TDateTime d = !c.args.empty() && !c.args[0].IsNullOrEmpty() ? c.args[0].AsDateTime()
                                                                 : std::floor(c.connection.SysDate());
    return Value(FormatDateTime("dd/mm/yyyy", d));
  });
  // Writes a history row from the on-line figures and reports 1 in
  // P_ATUALIZOU. Arguments: customer, P_ATUALIZOU (in out), company.
  registry.Register(
      "ORVEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
      [](RoutineCall& c) {
        if (c.args.size() < 3) throw db::EDatabaseError("ORA-06550: PLS-00306: wrong number of arguments", 6550);
        Value cliente = c.args[0];
        Value limite = Coluna(c, "SELECT NVL(LIMITE_CREDITO, 0) FROM ORVEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C",
                              cliente);
        auto st = c.connection.Prepare(
            "INSERT INTO ORVEX_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, "
            "DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, VALOR_DEBITO_PEDIDOS_PENDENTES, "
            "VALOR_DEBITO_PED_EXIBICAO, VALOR_DEBITO_TOTAL, VALOR_DISPONIVEL, OBSERVACAO_ATUALIZACAO, "
            "SITUACAO_ATUALIZACAO) VALUES (ORVEX_VEN.SQ_HISTORICO_LIMITE_CREDITO.NEXTVAL, :C, SYSDATE, :L, 0, 0, 0, "
            "0, :L, 'ATUALIZADO', 1)");
        db::BindList binds{db::Bind{"C", cliente}, db::Bind{"L", limite}};
        st->Execute(binds);
        st->Close();
        c.args[1] = Value(1);
        return Value();
      },
      {1});
  // The price lookup of an item: sold on every table, at the product's
  // price row of the table (no minimum, release, promotion or agreement).
  // Arguments in order: table, product, company, customer, condition, date,
  // line, region, agent, species, section, weight, forecast quantity, item,
  // campaign.
  registry.RegisterTable(
      "ORVEX_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO",
      {{"VENDA_LIBERADA", db::FieldType::Float, 0},
       {"PRECO_FIFO", db::FieldType::Float, 0},
       {"PRECO_MINIMO_TABELA", db::FieldType::Float, 0},
       {"PRECO_TABELA", db::FieldType::Float, 0},
       {"PRECO_LIBERADO", db::FieldType::Float, 0},
       {"PRECO_ACORDO", db::FieldType::Float, 0},
       {"PESO_MINIMO_NEGOCIADO", db::FieldType::Float, 0},
       {"PRECO_MAXIMO", db::FieldType::Float, 0},
       {"TABELA_PRECO_BASE", db::FieldType::Float, 0},
       {"PRECO_MINIMO", db::FieldType::Float, 0},
       {"SEQUENCIAL_PRODUTO_BASE", db::FieldType::Float, 0},
       {"NUMERO_TABELA_BASE", db::FieldType::String, 20},
       {"PRECO_BASE", db::FieldType::Float, 0},
       {"PRECO_PROMOCAO", db::FieldType::Float, 0}},
      [](RoutineCall& c) {
        db::embedded::RowSet r;
        Value produto = c.args.size() > 1 ? c.args[1] : Value();
        Value preco(0);
        if (c.args.size() > 1 && !c.args[0].IsNullOrEmpty() && !produto.IsNullOrEmpty()) {
          auto st = c.connection.Prepare(
              "SELECT MAX(PRECO) FROM ORVEX_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :T "
              "AND SEQUENCIAL_PRODUTO = :P");
          db::BindList binds{db::Bind{"T", c.args[0]}, db::Bind{"P", produto}};
          st->Execute(binds);
          std::vector<Value> row;
          if (st->Fetch(row) && !row.empty() && !row[0].IsNull()) preco = row[0];
          st->Close();
        }
        r.rows.push_back({Value(1), Value(0), Value(0), preco, Value(0), Value(0), Value(0), Value(0), Value(0),
                          Value(0), produto, Value(), Value(0), Value(0)});
        return r;
      });
  // The table price of a product: its price row of the table. Arguments:
  // table, product, line, payment condition, customer, region.
  registry.Register("ORVEX_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", [](RoutineCall& c) {
    if (c.args.size() < 2 || c.args[0].IsNullOrEmpty() || c.args[1].IsNullOrEmpty()) return Value();
    auto st = c.connection.Prepare(
        "SELECT MAX(PRECO) FROM ORVEX_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :T AND SEQUENCIAL_PRODUTO = :P");
    db::BindList binds{db::Bind{"T", c.args[0]}, db::Bind{"P", c.args[1]}};
    st->Execute(binds);
    std::vector<Value> row;
    Value v = st->Fetch(row) && !row.empty() ? row[0] : Value();
    st->Close();
    return v;
  });
  // Discounts of the agreements: none in the reference. Arguments: company,
  // agent, customer, species, condition.
  for (const char* f : {"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL_ATE", "DESCONTO_ESPECIAL",
                        "DESCONTO_ESPECIAL_ATE", "DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO_ATE"})
    registry.Register(std::string("ORVEX_VEN.PKG_CONDICAO_DESCONTO.") + f, Zero);
}

}  // namespace orvex::erp
