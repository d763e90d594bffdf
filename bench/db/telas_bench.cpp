// What the clerk waits for on the forms whose time grows with the plant, at
// 1,000, 10,000 and 100,000 orders (bench/db/planta.h), each beside its
// floor in the same run: the statements the form gave SQLite, with their
// values bound, prepared once and stepped with every column read.
//   Romaneio: the load-list form opened on the list of today (200 closed
//     candidates).
//   UmDia: the order list searched on today (201 orders).
//   UmNumero: the order list searched by one order number (a closed order
//     of the past, three items), the click and the event loop's turn that
//     shows it; its floor is the list's own statement.
//   AdicionaItem: an item added to today's open order through the item
//     dialog, saved; its floor is the reads alone (its writes stepped again
//     would store the item twice).
// Each figure is the least CPU time of this thread over the rounds (the
// machine is shared with builds, which only add); "layers_ms" is the form's
// figure less its floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "approvals/romaneio/u_adiciona_pedido_romaneio.h"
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

// Untimed runs of a path before its rounds: the first runs of a process
// pay for what is made once (fonts, the first paint, SQLite's page cache).
constexpr int kAquecimento = 2;

// The list of today searched (as the host opens it), once per plant.
TF_DigitacaoPedido& Lista(Planta& p) {
  if (!F_DigitacaoPedido) {
    RegistraRomaneio();
    Application().CreateForm(F_DigitacaoPedido);
    F_DigitacaoPedido->Show();
    F_DigitacaoPedido->B_LocalizaClick(F_DigitacaoPedido->B_Localiza);
  }
  (void)p;
  return *F_DigitacaoPedido;
}

void Relata(benchmark::State& state, Planta& p, double tela, double piso, int linhas, int esperadas) {
  if (!p.erros.empty()) state.SkipWithError(p.erros.front().c_str());
  if (linhas != esperadas)
    state.SkipWithError(("linhas: " + std::to_string(linhas) + ", esperadas " + std::to_string(esperadas)).c_str());
  Figuras(state, tela, piso);
  state.counters["ratio"] = tela / piso;
}

// The rounds: the form's step and the floor's, each the least CPU time
// over the rounds; `entre` runs untimed between them.
void Rodadas(benchmark::State& state, double& tela, double& piso, const std::function<void()>& passo,
             Cru& cru, const std::function<void()>& entre = {}) {
  tela = piso = 1e9;
  for (auto _ : state) {
    double t0 = Cpu();
    passo();
    double t1 = Cpu();
    if (entre) entre();
    double t2 = Cpu();
    benchmark::DoNotOptimize(cru.Passo());
    double t3 = Cpu();
    tela = std::min(tela, t1 - t0);
    piso = std::min(piso, t3 - t2);
    state.SetIterationTime(t1 - t0);
  }
}

// ------------------------------------------------------------ load list

int AbreRomaneio() {
  Application().CreateForm(F_AdicionaPedidoRomaneio);
  F_AdicionaPedidoRomaneio->vFiltro_digitacao_pedido = "R";
  F_AdicionaPedidoRomaneio->Show();
  return F_AdicionaPedidoRomaneio->Q_Pedidos.RecordCount();
}

void FechaRomaneio() {
  F_AdicionaPedidoRomaneio->Close();
  delete F_AdicionaPedidoRomaneio;
}

void BM_Romaneio(benchmark::State& state) {
  Planta& p = PlantaDe(static_cast<int>(state.range(0)));
  Lista(p);
  int linhas = 0;
  const auto sql = Instrucoes(p.conn->Handle(), Select, [&] {
    linhas = AbreRomaneio();
    FechaRomaneio();
  });
  Cru cru(p.conn->Handle(), sql);
  if (!cru.Ok()) return state.SkipWithError("uma instrução do form não prepara crua");
  for (int k = 0; k < kAquecimento; ++k) {
    AbreRomaneio();
    FechaRomaneio();
  }
  double tela, piso;
  Rodadas(state, tela, piso, [&] { linhas = AbreRomaneio(); }, cru, FechaRomaneio);
  Relata(state, p, tela, piso, linhas, kHoje - 1);
  state.counters["statements"] = static_cast<double>(sql.size());
}

// ------------------------------------------------------------ one day

int BuscaHoje(TF_DigitacaoPedido& lista) {
  lista.B_LocalizaClick(lista.B_Localiza);
  return lista.MainTable.RecordCount();
}

void BM_UmDia(benchmark::State& state) {
  Planta& p = PlantaDe(static_cast<int>(state.range(0)));
  TF_DigitacaoPedido& lista = Lista(p);
  int linhas = 0;
  const auto sql = Instrucoes(p.conn->Handle(), Select, [&] { linhas = BuscaHoje(lista); });
  Cru cru(p.conn->Handle(), sql);
  if (!cru.Ok()) return state.SkipWithError("uma instrução da lista não prepara crua");
  for (int k = 0; k < kAquecimento; ++k) BuscaHoje(lista);
  double tela, piso;
  Rodadas(state, tela, piso, [&] { linhas = BuscaHoje(lista); }, cru);
  Relata(state, p, tela, piso, linhas, kHoje);
  state.counters["statements"] = static_cast<double>(sql.size());
}

// ------------------------------------------------------------ one number

// The clerk's search: the number typed, the click, then the event loop's
// turn, whose grid refresh the clerk waits for too.
int BuscaNumero(TF_DigitacaoPedido& lista, int numero) {
  lista.ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
  lista.ComboOperador->SetItemIndex(pedidos::opIgual);
  lista.Word_Search->SetText(std::to_string(numero));
  UserClick(lista.B_Localiza);
  Application().ProcessMessages();
  return lista.MainTable.RecordCount();
}

void BM_UmNumero(benchmark::State& state) {
  Planta& p = PlantaDe(static_cast<int>(state.range(0)));
  TF_DigitacaoPedido& lista = Lista(p);
  const int numero = p.pedidos / 2;
  int linhas = 0;
  // The list's statement alone (the one that reads the grand total): the
  // permission and item reads beside it are the form's own work.
  const auto sql = Instrucoes(p.conn->Handle(), DaLista, [&] { linhas = BuscaNumero(lista, numero); });
  if (sql.size() != 1) return state.SkipWithError("a busca deu outro número de instruções da lista");
  Cru cru(p.conn->Handle(), sql);
  if (!cru.Ok()) return state.SkipWithError("a instrução da lista não prepara crua");
  for (int k = 0; k < kAquecimento; ++k) BuscaNumero(lista, numero);
  double tela, piso;
  Rodadas(state, tela, piso, [&] { linhas = BuscaNumero(lista, numero); }, cru);
  Relata(state, p, tela, piso, linhas, 1);
}

// ------------------------------------------------------------ an item

void BM_AdicionaItem(benchmark::State& state) {
  Planta& p = PlantaDe(static_cast<int>(state.range(0)));
  TF_DigitacaoPedido& lista = Lista(p);
  lista.ComboCampo->SetItemIndex(pedidos::cpNumeroPedido);
  lista.ComboOperador->SetItemIndex(pedidos::opIgual);
  lista.Word_Search->SetText(std::to_string(p.PedidoAberto()));
  lista.B_LocalizaClick(lista.B_Localiza);
  if (lista.MainTable.RecordCount() != 1) return state.SkipWithError("o pedido aberto não foi achado");
  const int antes = Itens(p);
  double tela = 1e9, piso = 1e9;
  int adicionados = 0;
  size_t instrucoes = 0;
  p.modals.Expect("F_DigitacaoPedidoDetalhe", [&](TForm& f) {
    auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(f);
    // The first add, traced: the reads it gave SQLite are the floor (the
    // writes are left out: stepped again they would store the item twice).
    const auto sql = Instrucoes(p.conn->Handle(), Select, [&] {
      PreencheItem(p, d, false);
      d.B_AdicionaClick(d.B_Adiciona);
    });
    ++adicionados;
    instrucoes = sql.size();
    for (int k = 0; k < kAquecimento; ++k) {
      PreencheItem(p, d, false);
      d.B_AdicionaClick(d.B_Adiciona);
      ++adicionados;
    }
    Cru cru(p.conn->Handle(), sql);
    if (!cru.Ok()) {
      state.SkipWithError("uma leitura do diálogo não prepara crua");
    } else {
      for (auto _ : state) {
        PreencheItem(p, d, false);
        double t0 = Cpu();
        d.B_AdicionaClick(d.B_Adiciona);
        double t1 = Cpu();
        ++adicionados;
        benchmark::DoNotOptimize(cru.Passo());
        double t2 = Cpu();
        tela = std::min(tela, t1 - t0);
        piso = std::min(piso, t2 - t1);
        state.SetIterationTime(t1 - t0);
      }
    }
    p.dialogs.Expect("Dados alterados. Deseja gravar o registro?", mrNo);
    return mrCancel;
  });
  lista.B_AlteraClick(lista.B_Altera);
  if (p.modals.Pending()) return state.SkipWithError("o detalhe do pedido não abriu");
  if (p.dialogs.Pending()) return state.SkipWithError("o detalhe fechou sem perguntar pelos dados alterados");
  Relata(state, p, tela, piso, Itens(p) - antes, adicionados);
  state.counters["statements"] = static_cast<double>(instrucoes);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  db::embedded::SkipSqliteMemoryStatistics();
  // By size, so each plant is built once.
  for (int n : {1000, 10000, 100000}) {
    for (auto [nome, fn] : {std::pair{"BM_UmDia", &BM_UmDia}, std::pair{"BM_UmNumero", &BM_UmNumero},
                            std::pair{"BM_Romaneio", &BM_Romaneio}, std::pair{"BM_AdicionaItem", &BM_AdicionaItem}}) {
      benchmark::RegisterBenchmark(nome, fn)
          ->Arg(n)
          ->UseManualTime()
          ->Iterations(nome == std::string("BM_AdicionaItem") ? 15 : 20)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  LiberaPlanta();
  return 0;
}
