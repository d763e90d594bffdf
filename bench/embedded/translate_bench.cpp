// What the embedded dialect costs. Translation of the longest statements
// the library sends (the lot marking of the certificates and the edible
// product check), uncached and through the connection's cache; a
// 100,000-row scan through the cached path beside the same scan with its
// text already SQLite's; 50,000 package-routine calls in one statement
// beside the same arithmetic inlined.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/db/embedded/embedded.h"
#include "platform/db/embedded/routines.h"
#include "platform/db/embedded/translate.h"
#include "printing/formatos.h"

namespace {

using namespace orvex;
using namespace orvex::db;

constexpr int kRows = 100000;
constexpr int kCalls = 50000;

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

struct Fixture {
  std::shared_ptr<embedded::EmbeddedConnection> conn = embedded::OpenEmbedded({});
  std::shared_ptr<embedded::RoutineRegistry> routines = std::make_shared<embedded::RoutineRegistry>();
  std::string marking = Joined(SqlMarcaLotesDocumento({"/*PRG# 6111*/ ", "/*PRG# 6112*/ "}));
  std::string edible = Joined(SqlVerificaProdutoComestivel("/*PRG# 6110*/ "));
  Fixture() {
    conn->SetRoutines(routines);
    routines->Register("ORVEX.PKG_BENCH.DOBRO", [](embedded::RoutineCall& c) { return Value(c.args[0].AsFloat() * 2); });
    conn->ExecuteDirect("CREATE TABLE ORVEX_VEN.BENCH (ID NUMBER(9), VALOR NUMBER(15,2), DATA DATE)");
    conn->StartTransaction();
    auto ins = conn->Prepare("INSERT INTO ORVEX_VEN.BENCH (ID, VALOR, DATA) VALUES (:I, :V, :D)");
    for (int i = 1; i <= kRows; ++i) {
      BindList b{{"I", Value(i)}, {"V", Value(i * 1.25)}, {"D", Value::FromDate(46000 + i % 365)}};
      ins->Execute(b);
    }
    conn->Commit();
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

embedded::TranslatorEnv PlainEnv() {
  embedded::TranslatorEnv env;
  env.isSchema = [](const std::string& s) {
    for (const auto& x : embedded::DefaultSchemas())
      if (x == s) return true;
    return false;
  };
  return env;
}

void BM_TranslateUncached(benchmark::State& state) {
  auto env = PlainEnv();
  const std::string& sql = state.range(0) == 0 ? F().marking : F().edible;
  for (auto _ : state) benchmark::DoNotOptimize(embedded::TranslateOracle(sql, env));
}

void BM_TranslateCached(benchmark::State& state) {
  const std::string& sql = state.range(0) == 0 ? F().marking : F().edible;
  for (auto _ : state) benchmark::DoNotOptimize(F().conn->Translate(sql));
}

double Scan(const std::string& sql) {
  auto st = F().conn->Prepare(sql);
  BindList none;
  st->Execute(none);
  std::vector<Value> row;
  double sum = 0;
  while (st->Fetch(row)) sum += row[1].AsFloat();
  return sum;
}

// The statement as written: translated once, then from the cache each run.
void BM_Scan100kOracleText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Scan("SELECT ID, VALOR, DATA FROM ORVEX_VEN.BENCH"));
}

// Its translation written out by hand: nothing for the dialect to do.
void BM_Scan100kTranslatedText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Scan("SELECT ID, VALOR, DATA FROM \"ORVEX_VEN.BENCH\" BENCH"));
}

void BM_RoutineCalls50k(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Scan("SELECT ID, SUM(PKG_BENCH.DOBRO(VALOR)) FROM ORVEX_VEN.BENCH WHERE ID <= 50000 GROUP BY ID"));
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_RoutineInlined50k(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Scan("SELECT ID, SUM(VALOR * 2) FROM ORVEX_VEN.BENCH WHERE ID <= 50000 GROUP BY ID"));
  state.SetItemsProcessed(state.iterations() * kCalls);
}

}  // namespace

BENCHMARK(BM_TranslateUncached)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateCached)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan100kOracleText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan100kTranslatedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineCalls50k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineInlined50k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
