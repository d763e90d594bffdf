// An item added to today's open order as the clerk adds it, at 1,000, 10,000
// and 100,000 orders (bench/db/planta.h): the click on "Inclui Itens Pedido"
// in the detail form, product 1010 typed in the item dialog, eight of it at
// 12,50, "Gravar", and the event loop's turn that shows the grids again.
// Beside it, in the same run, its floor: the reads the add gave SQLite,
// with their values bound, prepared once and stepped (its writes stepped
// again would store the item twice). Figures are the least CPU time of this
// thread over the rounds (the machine is shared with builds, which only add);
// "layers_ms" is the form's figure less its floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bench/db/item_planta.h"
#include "bench/db/planta.h"
#include "orders/digitacaopedido_sql.h"
#include "orders/u_digitacaopedido.h"
#include "orders/u_digitacaopedidodetalhe.h"
#include "orders/u_digitacaopedidodetalheproduto.h"
#include "platform/db/embedded/embedded.h"
#include "platform/ui/application.h"

namespace {

using namespace orvex;
using namespace orvex::bancada;
using namespace orvex::ui;

// Untimed adds before the rounds: the first runs of a process pay for what
// is made once (fonts, the first paint, SQLite's page cache).
constexpr int kAquecimento = 2;

TF_DigitacaoPedido& Lista() {
  if (!F_DigitacaoPedido) {
    Application().CreateForm(F_DigitacaoPedido);
    F_DigitacaoPedido->Show();
  }
  return *F_DigitacaoPedido;
}

// One add as the clerk makes it, up to the grids shown again.
void Adiciona(Planta& p, TF_DigitacaoPedidoDetalhe& d) {
  PreencheItem(p, d, true);
  UserClick(d.B_Adiciona);
  Application().ProcessMessages();
}

void BM_AdicionaItemClique(benchmark::State& state) {
  Planta& p = PlantaDe(static_cast<int>(state.range(0)));
  TF_DigitacaoPedido& lista = Lista();
  lista.ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
  lista.ComboOperador->SetItemIndex(pedidos::opIgual);
  lista.Word_Search->SetText(std::to_string(p.PedidoAberto()));
  UserClick(lista.B_Localiza);
  Application().ProcessMessages();
  if (lista.MainTable.RecordCount() != 1) return state.SkipWithError("o pedido aberto não foi achado");
  const int antes = Itens(p);
  double tela = 1e9, piso = 1e9;
  int adicionados = 0, linhas = 0;
  size_t instrucoes = 0;
  p.modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    Application().ProcessMessages();
    // The first add, traced: the reads it gave SQLite are the floor.
    const auto sql = Instrucoes(p.conn->Handle(), Select, [&] { Adiciona(p, d); });
    ++adicionados;
    instrucoes = sql.size();
    for (int k = 0; k < kAquecimento; ++k, ++adicionados) Adiciona(p, d);
    Cru cru(p.conn->Handle(), sql);
    if (!cru.Ok()) {
      state.SkipWithError("uma leitura do diálogo não prepara crua");
    } else {
      for (auto _ : state) {
        double t0 = Cpu();
        Adiciona(p, d);
        double t1 = Cpu();
        ++adicionados;
        benchmark::DoNotOptimize(cru.Passo());
        double t2 = Cpu();
        tela = std::min(tela, t1 - t0);
        piso = std::min(piso, t2 - t1);
        state.SetIterationTime(t1 - t0);
      }
    }
    // The grid shows every item the adds stored.
    linhas = d.viewItens->RecordCount();
    p.dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    return mrCancel;
  });
  UserClick(lista.B_Altera);
  Application().ProcessMessages();
  if (!p.erros.empty()) return state.SkipWithError(p.erros.front().c_str());
  if (p.modals.Pending()) return state.SkipWithError("o detalhe do pedido não abriu");
  if (p.dialogs.Pending()) return state.SkipWithError("o detalhe fechou sem perguntar pelos dados alterados");
  if (Itens(p) - antes != adicionados || linhas != Itens(p))
    return state.SkipWithError(("itens: " + std::to_string(Itens(p) - antes) + " gravados, " +
                                std::to_string(adicionados) + " adicionados, " + std::to_string(linhas) +
                                " na grade")
                                   .c_str());
  Figuras(state, tela, piso);
  state.counters["statements"] = static_cast<double>(instrucoes);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  db::embedded::SkipSqliteMemoryStatistics();
  for (int n : {1000, 10000, 100000})
    benchmark::RegisterBenchmark("BM_AdicionaItemClique", &BM_AdicionaItemClique)
        ->Arg(n)
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  LiberaPlanta();
  return 0;
}
