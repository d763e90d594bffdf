// How the embedded database keeps its schemas, measured on raw SQLite in WAL
// mode (what second connections need): ten attached files, one per schema,
// beside one file whose table names carry the schema. Each commit writes one
// row in ORVEX and 40 in ORVEX_VEN, as an order save does; opening counts too.
// Attached WAL files commit one by one (a failed commit can keep one schema's
// rows and lose the other's), one file commits atomically.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* kSchemas[] = {"ORVEX_VEN", "ORVEX_FIN", "ORVEX_FIS", "ORVEX_MAT", "ORVEX_PCP",
                          "ORVEX_RH",  "ORVEX_NFE", "ORVEX_FRO", "ORVEX_PEC"};

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
    sqlite3_free(err);
    std::abort();
  }
}

fs::path Folder(const char* name) {
  fs::path p = fs::temp_directory_path() / ("orvex_schemas_bench_" + std::string(name));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

sqlite3* OpenAttached(const fs::path& dir) {
  sqlite3* db = nullptr;
  sqlite3_open((dir / "erp.db").string().c_str(), &db);
  Exec(db, "PRAGMA journal_mode=WAL");
  for (const char* s : kSchemas) {
    Exec(db, "ATTACH DATABASE '" + (dir / ("erp." + std::string(s) + ".db")).string() + "' AS " + s);
    Exec(db, std::string("PRAGMA ") + s + ".journal_mode=WAL");
  }
  return db;
}

sqlite3* OpenOneFile(const fs::path& dir) {
  sqlite3* db = nullptr;
  sqlite3_open((dir / "erp.db").string().c_str(), &db);
  Exec(db, "PRAGMA journal_mode=WAL");
  return db;
}

void Commits(benchmark::State& state, sqlite3* db, const char* a, const char* b) {
  Exec(db, std::string("CREATE TABLE IF NOT EXISTS ") + a + " (K INTEGER, V TEXT)");
  Exec(db, std::string("CREATE TABLE IF NOT EXISTS ") + b + " (K INTEGER, V TEXT)");
  sqlite3_stmt* ia = nullptr;
  sqlite3_stmt* ib = nullptr;
  sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + a + " VALUES (?1, 'pedido')").c_str(), -1, &ia, nullptr);
  sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + b + " VALUES (?1, 'item do pedido')").c_str(), -1, &ib, nullptr);
  int k = 0;
  for (auto _ : state) {
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_bind_int(ia, 1, ++k);
    sqlite3_step(ia);
    sqlite3_reset(ia);
    for (int i = 0; i < 40; ++i) {
      sqlite3_bind_int(ib, 1, k * 100 + i);
      sqlite3_step(ib);
      sqlite3_reset(ib);
    }
    Exec(db, "COMMIT");
  }
  sqlite3_finalize(ia);
  sqlite3_finalize(ib);
}

void BM_CommitAttachedFiles(benchmark::State& state) {
  auto dir = Folder("attached");
  sqlite3* db = OpenAttached(dir);
  Commits(state, db, "main.A", "ORVEX_VEN.B");
  sqlite3_close(db);
  fs::remove_all(dir);
}

void BM_CommitOneFile(benchmark::State& state) {
  auto dir = Folder("one");
  sqlite3* db = OpenOneFile(dir);
  Commits(state, db, "main.A", "main.\"ORVEX_VEN.B\"");
  sqlite3_close(db);
  fs::remove_all(dir);
}

void BM_OpenAttachedFiles(benchmark::State& state) {
  auto dir = Folder("open_attached");
  sqlite3_close(OpenAttached(dir));
  for (auto _ : state) sqlite3_close(OpenAttached(dir));
  fs::remove_all(dir);
}

void BM_OpenOneFile(benchmark::State& state) {
  auto dir = Folder("open_one");
  sqlite3_close(OpenOneFile(dir));
  for (auto _ : state) sqlite3_close(OpenOneFile(dir));
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_CommitAttachedFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitOneFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAttachedFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenOneFile)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
