// Opening the order list: a search of today over 10,000 orders of five
// items each, through the list form, beside the same translated statement
// stepped through the raw sqlite3 API. BM_ListaSplit reports how the form's
// time splits: SQLite alone (raw), the package functions the statement
// calls (timed inside them, part of both), and our layers (the rest).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/u_orvex_db.h"
#include "bench/db/planta.h"
#include "erp/erp_database.h"
#include "orders/u_digitacaopedido.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/embedded/routines.h"
#include "platform/ui/application.h"

namespace {

using namespace orvex;

constexpr int kPedidos = 10000;
constexpr int kItens = 5;

double g_routineSeconds = 0;

struct Fixture {
  std::shared_ptr<db::embedded::EmbeddedConnection> conn = erp::OpenErpDatabase();
  db::Database database{"DATA_BASE"};
  TF_DigitacaoPedido* lista = nullptr;
  Fixture() {
    database.AdoptConnection(conn);
    erp::SetCurrentCompany(*conn, 1);
    conn->SetClock([] { return EncodeDate(2026, 3, 16) + 0.4; });
    for (const char* sql : {
             "INSERT INTO ORVEX.CONFIG_ORVEX (CALCULO_FATURAMENTO, GERAR_ROMANEIO_PEDIDO, CODIGO_PAIS_EMPRESA) VALUES ('METODO_C', 1, 1058)",
             "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Modelo')",
             "INSERT INTO ORVEX.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (1)",
             "INSERT INTO ORVEX_VEN.PARAMETROS (CODIGO_EMPRESA, FILTRO_DIGITACAO_PEDIDO, TIPO_NOME_CLIENTE) VALUES (1, 'R', 'R')",
             "INSERT INTO ORVEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, ID_ENTIDADE, VISUALIZAR_PEDIDOS, CANCELAR_PEDIDO) VALUES (1, 'ORVEX', 50, 1, 1)",
             "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (50, '500', 'Agente')",
             "INSERT INTO ORVEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (60, '600', 'Cliente')",
             "INSERT INTO ORVEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE) VALUES (5, 50)",
             "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE) VALUES (7, 60, 'Cliente', 1)",
             "INSERT INTO ORVEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Ativo')",
             "INSERT INTO ORVEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, VARIACAO_UNIDADE_VENDIDA) VALUES (1, 'Tabela', 0)",
             "INSERT INTO ORVEX_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (1, '28 dias')",
             "INSERT INTO ORVEX_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, 'Venda', 1)",
             "INSERT INTO ORVEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (1, 'Boleto')",
             "INSERT INTO ORVEX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Centro-Oeste')",
             "INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (1, 'ACEM', 1)"})
      conn->ExecuteDirect(sql);
    sqlite3* db = conn->Handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int p = 1; p <= kPedidos; ++p) {
      conn->ExecuteDirect(
          "INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
          "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_CATEGORIA_PEDIDO, "
          "ID_ESPECIE_COBRANCA, SEQUENCIAL_REGIAO_VENDA, DATA_EMISSAO, SITUACAO, FECHADO) VALUES (" +
          std::to_string(p) + ", " + std::to_string(p) + ", 1, 7, 5, 1, 1, 1, 1, 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'), " +
          (p % 3 ? "'A'" : "'E'") + ", 1)");
      for (int i = 0; i < kItens; ++i)
        conn->ExecuteDirect("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (" +
                            std::to_string(p * 10 + i) + ", " + std::to_string(p) + ", 1, 10, 2.5, 0, 'P')");
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    lista = ui::Application().CreateForm(F_DigitacaoPedido);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// The machine is shared with builds: the totals are in CPU time (one
// thread), which a loaded machine stretches far less than the wall clock.
double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The package functions timed as they run.
struct TimedRoutines {
  std::unique_ptr<db::embedded::ScopedRoutine> total, fator;
  TimedRoutines() {
    auto& reg = db::embedded::RoutineRegistry::Global();
    for (auto [slot, name] : {std::pair{&total, "ORVEX_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL"},
                              std::pair{&fator, "ORVEX_VEN.PKG_ITEM_PRECO.CALCULA_FATOR"}}) {
      auto original = reg.Find(name)->scalar;
      *slot = std::make_unique<db::embedded::ScopedRoutine>(name, [original](db::embedded::RoutineCall& c) {
        // The steady clock here: a CPU-time read is a system call, too dear
        // for 50,000 calls a search.
        auto t0 = std::chrono::steady_clock::now();
        db::Value v = original(c);
        g_routineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return v;
      });
    }
  }
};

int SearchForm() {
  auto& f = F();
  ui::UserClick(f.lista->B_Localiza);
  // The grid shows the rows when the event loop turns: that refresh counts.
  ui::Application().ProcessMessages();
  return f.lista->MainTable.RecordCount();
}

// The list's own statement as SQLite received it with its values bound
// (caught once), prepared once and stepped with every column read.
int SearchRaw() {
  static std::unique_ptr<bancada::Cru> cru;
  return bancada::PassoDaPrimeira(F().conn->Handle(), cru, bancada::DaLista, [] { SearchForm(); });
}

void BM_ListaForm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SearchForm());
}
BENCHMARK(BM_ListaForm)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListaRaw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SearchRaw());
}
BENCHMARK(BM_ListaRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListaSplit(benchmark::State& state) {
  TimedRoutines timed;
  double form = 0, raw = 0, routinesForm = 0;
  int n = 0;
  for (auto _ : state) {
    g_routineSeconds = 0;
    double t0 = Cpu();
    benchmark::DoNotOptimize(SearchForm());
    form += Cpu() - t0;
    routinesForm += g_routineSeconds;
    t0 = Cpu();
    benchmark::DoNotOptimize(SearchRaw());
    raw += Cpu() - t0;
    ++n;
  }
  state.counters["form_ms"] = form / n * 1000;
  state.counters["sqlite_ms"] = (raw - routinesForm) / n * 1000;
  state.counters["routines_ms"] = routinesForm / n * 1000;
  state.counters["layers_ms"] = (form - raw) / n * 1000;
  state.counters["sqlite_share"] = (raw - routinesForm) / form;
}
BENCHMARK(BM_ListaSplit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  db::embedded::SkipSqliteMemoryStatistics();  // as the demo host, whose first SQLite use is ours
  F();  // the 10,000 orders, before any timing
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
