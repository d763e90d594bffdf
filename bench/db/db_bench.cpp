// Query against the raw sqlite3 API, side by side: a 100,000-row scan and
// 10,000 single-row parameterised inserts. The target is Query at most 1.2
// times the raw time: BM_ScanRatio and BM_InsertRatio report it, with the
// split of the cost: SQLite's own step (step_ms), the column reads or binds
// of the raw loop (values_ms), and what Query adds over the raw loop
// (ours_ms), itself split into the driver's share (the embedded statement
// fetching into the row writer, or executing a bind list: driver_ms) and the
// dataset's (the rest: records and Next, field lookups, reads; parameters
// and ExecSQL).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

// The driver alone: the embedded statement fetching every row into a row
// writer, as a dataset's store receives them, no value read back.
double ScanDriver() {
  auto st = F().conn->Prepare("SELECT ID, NOME, VALOR, DATA FROM ORVEX_VEN.BENCH");
  BindList binds;
  st->Execute(binds);
  RowWriter store;
  store.SetColumns(st->Columns().size());
  // Positions a batch at a time, as the dataset takes them.
  std::vector<uint64_t> rows;
  size_t total = 0, n = 0;
  do {
    rows.clear();
    n = st->FetchRowsInto(store, 32, rows);
    total += n;
  } while (n == 32);
  st->Close();
  return static_cast<double>(total);
}

// The dataset without field reads: Open and Next over every row.
double ScanQueryNextOnly() {
  F();
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, VALOR, DATA FROM ORVEX_VEN.BENCH");
  q.Open();
  int64_t rows = 0;
  for (; !q.Eof(); q.Next()) ++rows;
  return static_cast<double>(rows);
}

// The raw loop reads ID as an int, NOME as text and VALOR and DATA as
// doubles: the query's fields must be of the types read the same way, or
// the two loops would not do the same work. Both copy the text into one
// buffer kept across the rows (ReadString), as a fast consumer does.
void CheckFieldTypes(Query& q) {
  static bool checked = false;
  if (checked) return;
  const FieldType want[] = {FieldType::Integer, FieldType::String, FieldType::Float, FieldType::DateTime};
  for (int i = 0; i < 4; ++i)
    if (q.FieldCount() != 4 || q.Fields(i).DataType() != want[i]) {
      std::fprintf(stderr, "bench_db: field %d is %s\n", i,
                   i < q.FieldCount() ? FieldTypeName(q.Fields(i).DataType()) : "missing");
      std::abort();
    }
  checked = true;
}

// The reads with the fields looked up once.
double ScanQueryFieldsHeld() {
  F();
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, VALOR, DATA FROM ORVEX_VEN.BENCH");
  q.Open();
  CheckFieldTypes(q);
  Field& id = q.FieldByName("ID");
  Field& name = q.FieldByName("NOME");
  Field& value = q.FieldByName("VALOR");
  Field& date = q.FieldByName("DATA");
  int64_t sum = 0;
  std::string nome;
  double total = 0;
  while (!q.Eof()) {
    sum += id.AsInteger();
    name.ReadString(nome);
    total += value.AsFloat() + date.AsDateTime() + static_cast<double>(nome.size());
    q.Next();
  }
  return total + static_cast<double>(sum);
}

double ScanQuery() {
  F();
  Query q("Data_Base");
  q.SQL().Add("SELECT ID, NOME, VALOR, DATA FROM ORVEX_VEN.BENCH");
  q.Open();
  CheckFieldTypes(q);
  int64_t sum = 0;
  std::string nome;
  double total = 0;
  while (!q.Eof()) {
    sum += q.FieldByName("ID").AsInteger();
    q.FieldByName("NOME").ReadString(nome);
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

// The driver alone: the embedded statement executed with a bind list set
// in place for every row.
double InsertDriver() {
  Fixture& f = F();
  f.database.StartTransaction();
  auto st = f.conn->Prepare("INSERT INTO ORVEX_VEN.BENCH_INS (ID, NOME, VALOR, DATA)\nVALUES (:ID, :NOME, :VALOR, :DATA)");
  BindList binds(4);
  const char* names[] = {"ID", "NOME", "VALOR", "DATA"};
  for (size_t k = 0; k < 4; ++k) binds[k].name = names[k];
  binds[0].type = FieldType::Integer;
  binds[1].type = FieldType::String;
  binds[2].type = FieldType::Float;
  binds[3].type = FieldType::DateTime;
  for (int i = 0; i < kInserts; ++i) {
    binds[0].value = Variant(i);
    binds[1].value = Variant("Produto " + std::to_string(i));
    binds[2].value = Variant(i * 0.5);
    binds[3].value = Variant::FromDate(46000.5);
    st->Execute(binds);
    st->Close();
  }
  f.database.Rollback();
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

// SQLite's step alone, raw, the driver alone, Query's partial passes and
// Query, one after the other in every iteration, so that all meet the same
// machine; "ratio" is Query's time over raw's. The machine is shared with
// other builds: the figures are the process's CPU time (the benchmark runs
// one thread), which a loaded machine stretches far less than the wall
// clock; wall_ratio is beside it. `parts` are Query's partial passes,
// each doing more of the whole: the least time of each, less the one
// before it (the driver's first), is its share.
struct Part {
  const char* name;
  double (*work)();
};

void Paired(benchmark::State& state, double (*stepOnly)(), double (*raw)(), double (*driver)(),
            std::vector<Part> parts, double (*ours)()) {
  F();
  using Clock = std::chrono::steady_clock;
  auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double step = 0, rawTime = 0, oursTime = 0, wallRaw = 0, wallOurs = 0;
  double leastStep = 1e9, leastRaw = 1e9, leastOurs = 1e9, leastDriver = 1e9;
  std::vector<double> leastPart(parts.size(), 1e9);
  for (auto _ : state) {
    double c0 = cpu();
    benchmark::DoNotOptimize(stepOnly());
    double c1 = cpu();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(raw());
    double c2 = cpu();
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(ours());
    double c3 = cpu();
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(driver());
    leastDriver = std::min(leastDriver, cpu() - c3);
    for (size_t k = 0; k < parts.size(); ++k) {
      double p0 = cpu();
      benchmark::DoNotOptimize(parts[k].work());
      leastPart[k] = std::min(leastPart[k], cpu() - p0);
    }
    step += c1 - c0;
    rawTime += c2 - c1;
    oursTime += c3 - c2;
    leastStep = std::min(leastStep, c1 - c0);
    leastRaw = std::min(leastRaw, c2 - c1);
    leastOurs = std::min(leastOurs, c3 - c2);
    wallRaw += std::chrono::duration<double>(t2 - t1).count();
    wallOurs += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(c3 - c2);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = rawTime / n * 1e3;
  state.counters["query_ms"] = oursTime / n * 1e3;
  state.counters["step_ms"] = step / n * 1e3;
  state.counters["values_ms"] = (rawTime - step) / n * 1e3;
  state.counters["ours_ms"] = (oursTime - rawTime) / n * 1e3;
  state.counters["ratio"] = oursTime / rawTime;
  state.counters["wall_ratio"] = wallOurs / wallRaw;
  // The least time of the passes: interference only adds, so on a busy
  // machine this is the steadier figure of the work itself.
  state.counters["least_ratio"] = leastOurs / leastRaw;
  state.counters["least_step_ms"] = leastStep * 1e3;
  state.counters["least_values_ms"] = (leastRaw - leastStep) * 1e3;
  state.counters["least_ours_ms"] = (leastOurs - leastRaw) * 1e3;
  state.counters["least_driver_ms"] = (leastDriver - leastRaw) * 1e3;
  double before = leastDriver;
  for (size_t k = 0; k < parts.size(); ++k) {
    state.counters[std::string("least_") + parts[k].name + "_ms"] = (leastPart[k] - before) * 1e3;
    before = leastPart[k];
  }
  state.counters["least_rest_ms"] = (leastOurs - before) * 1e3;
}

void BM_ScanRawSqlite(benchmark::State& state) { Plain<ScanRaw>(state, kScanRows); }
void BM_ScanQuery(benchmark::State& state) { Plain<ScanQuery>(state, kScanRows); }
void BM_InsertRawSqlite(benchmark::State& state) { Plain<InsertRaw>(state, kInserts); }
void BM_InsertQuery(benchmark::State& state) { Plain<InsertQuery>(state, kInserts); }
BENCHMARK(BM_ScanRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertQuery)->Unit(benchmark::kMillisecond);
// Scan: the driver, then the records and Next (records_ms), the reads of
// fields held (reads_ms), and the lookups by name (rest_ms). Inserts: the
// driver, then the parameters and ExecSQL (rest_ms).
void BM_ScanRatio(benchmark::State& state) {
  Paired(state, ScanRawStepOnly, ScanRaw, ScanDriver,
         {{"records", ScanQueryNextOnly}, {"reads", ScanQueryFieldsHeld}}, ScanQuery);
}
void BM_InsertRatio(benchmark::State& state) {
  Paired(state, InsertRawStepOnly, InsertRaw, InsertDriver, {}, InsertQuery);
}
BENCHMARK(BM_ScanRatio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
