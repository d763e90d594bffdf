// The database's share of what a clerk waits for, on the ERP schema with
// 1,000, 10,000 and 100,000 orders (fifty a day, three items each), each
// path beside its floor in the same run: the same translated statement
// stepped through the raw sqlite3 API, prepared once (the floor of the
// one-day list is the range written by hand). Paths: the order number
// search, an item by its key (the item dialog and the reservations), the
// one-day list's date filter, the load list's count of a group's orders of
// the same day for 200 candidates, and a statement built line by line and
// opened (the detail open's and the certificate's way: parameters scanned).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/query.h"

namespace {

using namespace orvex;

constexpr int kPorDia = 50;
constexpr int kItens = 3;
constexpr double kPrimeiroDia = 45000;

struct Plant {
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  int pedidos;
  std::string nome;  // each plant its own database name
  explicit Plant(int n) : pedidos(n), nome("PLANTA_" + std::to_string(n)) {
    conn = erp::OpenErpDatabase();
    database = std::make_unique<db::Database>(nome);
    database->AdoptConnection(conn);
    sqlite3* db = conn->Handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string pedido = "INSERT INTO \"" + conn->FileTableName("ORVEX_VEN", "PEDIDO") +
                         "\" (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                         "DATA_EMISSAO, DATA_FATURAMENTO, SITUACAO, SEQUENCIAL_ROMANEIO) VALUES (?1, ?1, 1, ?2, ?3, ?4, ?5, 'A', NULL)";
    std::string item = "INSERT INTO \"" + conn->FileTableName("ORVEX_VEN", "ITEM_PEDIDO") +
                       "\" (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) "
                       "VALUES (?1, ?2, ?3, 10, 2.5)";
    sqlite3_stmt* p = nullptr;
    sqlite3_stmt* i = nullptr;
    sqlite3_prepare_v2(db, pedido.c_str(), -1, &p, nullptr);
    sqlite3_prepare_v2(db, item.c_str(), -1, &i, nullptr);
    for (int k = 1; k <= n; ++k) {
      double dia = kPrimeiroDia + (k - 1) / kPorDia + 0.25 + (k % 7) * 0.05;
      sqlite3_bind_int(p, 1, k);
      sqlite3_bind_int(p, 2, k % 500);
      sqlite3_bind_int(p, 3, k % 20);
      sqlite3_bind_double(p, 4, dia);
      if (k % 3) sqlite3_bind_double(p, 5, dia + 1);
      else sqlite3_bind_null(p, 5);
      sqlite3_step(p);
      sqlite3_reset(p);
      for (int j = 0; j < kItens; ++j) {
        sqlite3_bind_int(i, 1, k * 10 + j);
        sqlite3_bind_int(i, 2, k);
        sqlite3_bind_int(i, 3, 1 + (k + j) % 300);
        sqlite3_step(i);
        sqlite3_reset(i);
      }
    }
    sqlite3_finalize(p);
    sqlite3_finalize(i);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  double UltimoDia() const { return kPrimeiroDia + (pedidos - 1) / kPorDia; }
};

Plant& PlantOf(int n) {
  static std::map<int, std::unique_ptr<Plant>> plants;
  auto& p = plants[n];
  if (!p) p = std::make_unique<Plant>(n);
  return *p;
}

// Every row stepped and every column read.
int Step(sqlite3_stmt* st) {
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_value(st, c);
    ++rows;
  }
  sqlite3_reset(st);
  return rows;
}

int ReadAll(db::Query& q) {
  int rows = 0;
  for (q.Open(); !q.Eof(); q.Next()) ++rows;
  q.Close();
  return rows;
}

struct Raw {
  sqlite3_stmt* st = nullptr;
  Raw(Plant& p, const std::string& sql) { sqlite3_prepare_v2(p.conn->Handle(), sql.c_str(), -1, &st, nullptr); }
  ~Raw() { sqlite3_finalize(st); }
};

const char* const kNumero =
    "SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_EMISSAO, B.ID_BOLETIM_OCORRENCIA_DEV "
    "FROM ORVEX_VEN.PEDIDO P, ORVEX_VEN.BOLETIM_PEDIDO_REFATURADO B "
    "WHERE B.SEQUENCIAL_PEDIDO(+) = P.SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND P.NUMERO_PEDIDO = :PESQUISA "
    "AND NOT EXISTS (SELECT 1 FROM ORVEX_VEN.CONTAINER CT WHERE CT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)";

void BM_NumeroPedido(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  db::Query q(p.nome);
  q.SQL().SetText(kNumero);
  q.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
  q.ParamByName("PESQUISA").SetAsInteger(p.pedidos / 2);
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(q));
}

void BM_NumeroPedido_Piso(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  Raw r(p, p.conn->Translate(kNumero));
  sqlite3_bind_int(r.st, 1, 1);
  sqlite3_bind_int(r.st, 2, p.pedidos / 2);
  for (auto _ : state) benchmark::DoNotOptimize(Step(r.st));
}

const char* const kItem =
    "SELECT I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.VALOR_UNITARIO "
    "FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO";

void BM_ItemPorChave(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  db::Query q(p.nome);
  q.SQL().SetText(kItem);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsInteger(p.pedidos / 2 * 10 + 1);
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(q));
}

void BM_ItemPorChave_Piso(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  Raw r(p, p.conn->Translate(kItem));
  sqlite3_bind_int(r.st, 1, p.pedidos / 2 * 10 + 1);
  for (auto _ : state) benchmark::DoNotOptimize(Step(r.st));
}

// The list's date filter, as the list writes it (with the company, as the
// list asks for it, and without).
std::string Dia(bool empresa) {
  return std::string("SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_EMISSAO FROM ORVEX_VEN.PEDIDO P WHERE ") +
         (empresa ? "P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND " : "") +
         "DECODE(:TIPO_DATA, 0, TRUNC(P.DATA_EMISSAO), TRUNC(P.DATA_FATURAMENTO)) BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)";
}

void BM_UmDia(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  bool empresa = state.range(1) != 0;
  db::Query q(p.nome);
  q.SQL().SetText(Dia(empresa));
  if (empresa) q.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
  q.ParamByName("TIPO_DATA").SetAsInteger(0);
  q.ParamByName("DATA").SetAsDate(p.UltimoDia());
  q.ParamByName("DATA_FINAL").SetAsDate(p.UltimoDia());
  int rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = ReadAll(q));
  state.counters["rows"] = rows;
}

void BM_UmDia_Piso(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  std::string sql = "SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, DATA_EMISSAO FROM \"" +
                    p.conn->FileTableName("ORVEX_VEN", "PEDIDO") + "\" WHERE DATA_EMISSAO >= ?1 AND DATA_EMISSAO < ?1 + 1";
  Raw r(p, sql);
  sqlite3_bind_double(r.st, 1, p.UltimoDia());
  for (auto _ : state) benchmark::DoNotOptimize(Step(r.st));
}

// The load list's count, per candidate: 200 of the last days' orders.
const char* const kMarchant =
    "SELECT PEDIDO.SEQUENCIAL_PEDIDO, (SELECT COUNT(1) FROM ORVEX_VEN.PEDIDO P2 "
    " WHERE P2.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA AND TRUNC(P2.DATA_EMISSAO) = TRUNC(PEDIDO.DATA_EMISSAO) "
    "   AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL AND P2.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) QTDE_MARCHANT "
    "FROM ORVEX_VEN.PEDIDO PEDIDO WHERE PEDIDO.SEQUENCIAL_PEDIDO > :DESDE";

void BM_Carregamento200(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  db::Query q(p.nome);
  q.SQL().SetText(kMarchant);
  q.ParamByName("DESDE").SetAsInteger(p.pedidos - 200);
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(q));
}

void BM_Carregamento200_Piso(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  Raw r(p, p.conn->Translate(kMarchant));
  sqlite3_bind_int(r.st, 1, p.pedidos - 200);
  for (auto _ : state) benchmark::DoNotOptimize(Step(r.st));
}

// A form's statement: sixty lines added one by one, then opened for one
// order (the detail open and the certificate build theirs so).
std::vector<std::string> Linhas() {
  std::vector<std::string> l{"SELECT I.SEQUENCIAL_ITEM_PEDIDO,"};
  for (int k = 0; k < 58; ++k)
    l.push_back("       NVL(I.QUANTIDADE, 0) * " + std::to_string(k) + " + :FATOR Q" + std::to_string(k) + ",");
  l.push_back("       I.VALOR_UNITARIO FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  return l;
}

void BM_ConsultaPorLinhas(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  const auto linhas = Linhas();
  for (auto _ : state) {
    db::Query q(p.nome);
    for (const auto& l : linhas) q.SQL().Add(l);
    q.ParamByName("FATOR").SetAsInteger(1);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(p.pedidos / 2);
    benchmark::DoNotOptimize(ReadAll(q));
  }
}

void BM_ConsultaPorLinhas_Piso(benchmark::State& state) {
  Plant& p = PlantOf(static_cast<int>(state.range(0)));
  std::string text;
  for (const auto& l : Linhas()) text += l + "\n";
  Raw r(p, p.conn->Translate(text));
  sqlite3_bind_int(r.st, 1, 1);
  sqlite3_bind_int(r.st, 2, p.pedidos / 2);
  for (auto _ : state) benchmark::DoNotOptimize(Step(r.st));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000);
}
void SizesDia(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond);
  for (int n : {1000, 10000, 100000}) b->Args({n, 0})->Args({n, 1});
}

}  // namespace

// Grouped by size so each plant is built once.
BENCHMARK(BM_NumeroPedido)->Apply(Sizes);
BENCHMARK(BM_NumeroPedido_Piso)->Apply(Sizes);
BENCHMARK(BM_ItemPorChave)->Apply(Sizes);
BENCHMARK(BM_ItemPorChave_Piso)->Apply(Sizes);
BENCHMARK(BM_UmDia)->Apply(SizesDia);
BENCHMARK(BM_UmDia_Piso)->Apply(Sizes);
BENCHMARK(BM_Carregamento200)->Apply(Sizes);
BENCHMARK(BM_Carregamento200_Piso)->Apply(Sizes);
BENCHMARK(BM_ConsultaPorLinhas)->Apply(Sizes);
BENCHMARK(BM_ConsultaPorLinhas_Piso)->Apply(Sizes);

BENCHMARK_MAIN();
