// Query against the raw sqlite3 API, side by side: a 100,000-row scan and
// 10,000 single-row parameterised inserts. The target is Query at most 1.2
// times the raw time: BM_ScanRatio and BM_InsertRatio report it, with the
// split of the cost: SQLite's own step (step_ms), the column reads or binds
// of the raw loop (values_ms), and what Query adds over the raw loop
// (ours_ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/db/query.h"

namespace {

using namespace orvex;
using namespace orvex::db;

constexpr int kScanRows = 100000;
constexpr int kInserts = 10000;

struct Fixture {
  std::shared_ptr<embedded::EmbeddedConnection> conn = embedded::OpenEmbedded({});
  Database database{"Data_Base"};
  Fixture() {
    database.AdoptConnection(conn);
    conn->ExecuteDirect("CREATE TABLE ORVEX_VEN.BENCH (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40), "
                        "VALOR NUMBER(15,2), DATA DATE)");
    conn->ExecuteDirect("CREATE TABLE ORVEX_VEN.BENCH_INS (ID NUMBER(9), NOME VARCHAR2(40), "
                        "VALOR NUMBER(15,2), DATA DATE)");
    sqlite3* db = conn->Handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"ORVEX_VEN.BENCH\" VALUES (?1, ?2, ?3, ?4)", -1, &st, nullptr);
    for (int i = 1; i <= kScanRows; ++i) {
      std::string nome = "Cliente numero " + std::to_string(i);
      sqlite3_bind_int(st, 1, i);
      sqlite3_bind_text(st, 2, nome.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, i * 1.25);
      sqlite3_bind_double(st, 4, 46000 + i % 365);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
};

// A statement the loops cannot do without: a name that does not resolve
// would time an empty loop.
sqlite3_stmt* Prepared(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "bench_db: %s: %s\n", sqlite3_errmsg(db), sql);
    std::abort();
  }
  return st;
}

Fixture& F() {
  static Fixture f;
  return f;
}

// One pass of each kind of work; each returns something to keep.
double ScanRaw() {
  sqlite3* db = F().conn->Handle();
  sqlite3_stmt* st = Prepared(db, "SELECT ID, NOME, VALOR, DATA FROM \"ORVEX_VEN.BENCH\"");
  int64_t sum = 0;
  std::string nome;
  double total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    sum += sqlite3_column_int(st, 0);
    nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                static_cast<size_t>(sqlite3_column_bytes(st, 1)));
    total += sqlite3_column_double(st, 2) + sqlite3_column_double(st, 3) + static_cast<double>(nome.size());
  }
  sqlite3_finalize(st);
  return total + static_cast<double>(sum);
}

// The raw loops with SQLite's work only: the scan steps without reading a
// column, the insert steps and resets one row bound once.
double ScanRawStepOnly() {
  sqlite3* db = F().conn->Handle();
  sqlite3_stmt* st = Prepared(db, "SELECT ID, NOME, VALOR, DATA FROM \"ORVEX_VEN.BENCH\"");
  int64_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++rows;
  sqlite3_finalize(st);
  return static_cast<double>(rows);
}

double ScanQuery() {
  F();
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, VALOR, DATA FROM ORVEX_VEN.BENCH");
  q.Open();
  int64_t sum = 0;
  std::string nome;
  double total = 0;
  while (!q.Eof()) {
    sum += q.FieldByName("ID").AsInteger();
    nome = q.FieldByName("NOME").AsString();
    total += q.FieldByName("VALOR").AsFloat() + q.FieldByName("DATA").AsDateTime() +
             static_cast<double>(nome.size());
    q.Next();
  }
  return total + static_cast<double>(sum);
}

double InsertRaw() {
  sqlite3* db = F().conn->Handle();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = Prepared(db, "INSERT INTO \"ORVEX_VEN.BENCH_INS\" (ID, NOME, VALOR, DATA) VALUES (?1, ?2, ?3, ?4)");
  for (int i = 0; i < kInserts; ++i) {
    std::string nome = "Produto " + std::to_string(i);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, nome.c_str(), static_cast<int>(nome.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, i * 0.5);
    sqlite3_bind_double(st, 4, 46000.5);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return kInserts;
}

double InsertRawStepOnly() {
  sqlite3* db = F().conn->Handle();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = Prepared(db, "INSERT INTO \"ORVEX_VEN.BENCH_INS\" (ID, NOME, VALOR, DATA) VALUES (?1, ?2, ?3, ?4)");
  sqlite3_bind_int(st, 1, 1);
  sqlite3_bind_text(st, 2, "Produto 1", 9, SQLITE_TRANSIENT);
  sqlite3_bind_double(st, 3, 0.5);
  sqlite3_bind_double(st, 4, 46000.5);
  for (int i = 0; i < kInserts; ++i) {
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return kInserts;
}

double InsertQuery() {
  Fixture& f = F();
  f.database.StartTransaction();
  Query q("Data_Base");
  q.SQL().Add("INSERT INTO ORVEX_VEN.BENCH_INS (ID, NOME, VALOR, DATA)");
  q.SQL().Add("VALUES (:ID, :NOME, :VALOR, :DATA)");
  for (int i = 0; i < kInserts; ++i) {
    q.ParamByName("ID").SetAsInteger(i);
    q.ParamByName("NOME").SetAsString("Produto " + std::to_string(i));
    q.ParamByName("VALOR").SetAsFloat(i * 0.5);
    q.ParamByName("DATA").SetAsDateTime(46000.5);
    q.ExecSQL();
  }
  f.database.Rollback();
  return kInserts;
}

template <double (*Work)()>
void Plain(benchmark::State& state, int items) {
  F();
  for (auto _ : state) benchmark::DoNotOptimize(Work());
  state.SetItemsProcessed(state.iterations() * items);
}

// SQLite's step alone, raw and Query one after the other in every
// iteration, so that all three meet the same machine; "ratio" is Query's
// time over raw's. The machine is shared with other builds: the figures are
// the process's CPU time (the benchmark runs one thread), which a loaded
// machine stretches far less than the wall clock; wall_ratio is beside it.
template <double (*StepOnly)(), double (*Raw)(), double (*Ours)()>
void Paired(benchmark::State& state) {
  F();
  using Clock = std::chrono::steady_clock;
  auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double step = 0, raw = 0, ours = 0, wallRaw = 0, wallOurs = 0;
  double leastStep = 1e9, leastRaw = 1e9, leastOurs = 1e9;
  for (auto _ : state) {
    double c0 = cpu();
    benchmark::DoNotOptimize(StepOnly());
    double c1 = cpu();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(Raw());
    double c2 = cpu();
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(Ours());
    double c3 = cpu();
    auto t3 = Clock::now();
    step += c1 - c0;
    raw += c2 - c1;
    ours += c3 - c2;
    leastStep = std::min(leastStep, c1 - c0);
    leastRaw = std::min(leastRaw, c2 - c1);
    leastOurs = std::min(leastOurs, c3 - c2);
    wallRaw += std::chrono::duration<double>(t2 - t1).count();
    wallOurs += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(c3 - c2);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["query_ms"] = ours / n * 1e3;
  state.counters["step_ms"] = step / n * 1e3;
  state.counters["values_ms"] = (raw - step) / n * 1e3;
  state.counters["ours_ms"] = (ours - raw) / n * 1e3;
  state.counters["ratio"] = ours / raw;
  state.counters["wall_ratio"] = wallOurs / wallRaw;
  // The least time of the passes: interference only adds, so on a busy
  // machine this is the steadier figure of the work itself.
  state.counters["least_ratio"] = leastOurs / leastRaw;
  state.counters["least_step_ms"] = leastStep * 1e3;
  state.counters["least_values_ms"] = (leastRaw - leastStep) * 1e3;
  state.counters["least_ours_ms"] = (leastOurs - leastRaw) * 1e3;
}

void BM_ScanRawSqlite(benchmark::State& state) { Plain<ScanRaw>(state, kScanRows); }
void BM_ScanQuery(benchmark::State& state) { Plain<ScanQuery>(state, kScanRows); }
void BM_InsertRawSqlite(benchmark::State& state) { Plain<InsertRaw>(state, kInserts); }
void BM_InsertQuery(benchmark::State& state) { Plain<InsertQuery>(state, kInserts); }
BENCHMARK(BM_ScanRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(Paired<ScanRawStepOnly, ScanRaw, ScanQuery>)->Name("BM_ScanRatio")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Paired<InsertRawStepOnly, InsertRaw, InsertQuery>)->Name("BM_InsertRatio")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
