// Reference behaviour of the load-list routines the assembly forms call.
#include "erp/erp_database.h"

namespace orvex::erp {

using db::Value;
using db::embedded::RoutineCall;

namespace {

std::vector<std::vector<Value>> Rows(RoutineCall& c, const std::string& sql, db::BindList binds) {
  auto st = c.connection.Prepare(sql);
  st->Execute(binds);
  std::vector<std::vector<Value>> out;
  std::vector<Value> row;
  while (st->Fetch(row)) out.push_back(row);
  st->Close();
  return out;
}

void Exec(RoutineCall& c, const std::string& sql, db::BindList binds) {
  auto st = c.connection.Prepare(sql);
  st->Execute(binds);
  st->Close();
}

// Swaps the order's loading position with its neighbour's in the list:
// the one just before (step -1) or just after (+1) in loading order. The
// first order does not go up, the last does not go down.
Value TrocaOrdem(RoutineCall& c, int passo) {
  if (c.args.size() != 2 || c.args[0].IsNullOrEmpty() || c.args[1].IsNullOrEmpty())
    throw db::EDatabaseError("ORA-06550: PLS-00306: wrong number or types of arguments in call to '" +
                                 c.name + "'",
                             6550);
  auto ordem = Rows(c,
                    "SELECT SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R "
                    "ORDER BY NVL(ORDEM_CARREGAMENTO, 0), SEQUENCIAL_PEDIDO",
                    {db::Bind{"R", c.args[0]}});
  for (size_t i = 0; i < ordem.size(); ++i) {
    if (ordem[i][0].AsFloat() != c.args[1].AsFloat()) continue;
    const long j = static_cast<long>(i) + passo;
    if (j < 0 || j >= static_cast<long>(ordem.size())) return Value();
    // Positions 1..n in loading order, the two orders exchanged.
    std::swap(ordem[i], ordem[static_cast<size_t>(j)]);
    for (size_t k = 0; k < ordem.size(); ++k)
      Exec(c, "UPDATE ORVEX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :O WHERE SEQUENCIAL_PEDIDO = :P",
           {db::Bind{"O", Value(static_cast<int64_t>(k + 1))}, db::Bind{"P", ordem[k][0]}});
    break;
  }
  return Value();
}

}  // namespace

void RegisterRomaneioRoutines(db::embedded::RoutineRegistry& registry) {
  // An order's weight in kg: each item's weighed weight when it has one,
  // else its quantity times the product's net weight (1 kg without one).
  registry.Register("ORVEX_VEN.CALCULA_PESO_ITENS_PEDIDO", [](RoutineCall& c) {
    if (c.args.empty() || c.args[0].IsNullOrEmpty()) return Value(0.0);
    auto r = Rows(c,
                  "SELECT SUM(DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, NVL(I.QUANTIDADE, 0) * NVL(P.PESO_LIQUIDO, 1), "
                  "I.QUANTIDADE_PESO)) FROM ORVEX_VEN.ITEM_PEDIDO I, ORVEX_VEN.PRODUTO P "
                  "WHERE P.SEQUENCIAL_PRODUTO(+) = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :P",
                  {db::Bind{"P", c.args[0]}});
    return r.empty() || r[0][0].IsNullOrEmpty() ? Value(0.0) : Value(r[0][0].AsFloat());
  });
  registry.Register("ORVEX_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO",
                    [](RoutineCall& c) { return TrocaOrdem(c, -1); });
  registry.Register("ORVEX_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO",
                    [](RoutineCall& c) { return TrocaOrdem(c, +1); });
}

}  // namespace orvex::erp
