#pragma once
// A plant's database for the form benchmarks: the ERP schema with one
// company, the user ANA, agent 5 and customer 7 (as the order tests set
// them up), and `pedidos` orders of three items each, fifty a day up to
// yesterday (each day's in a load list of its own) and the last kHoje today.
// Of today's, the last one is still open and has no item (the one the item
// dialog adds to); the others are closed and not yet in a load list.
//
// The forms find the database by its name, so one plant lives at a time:
// PlantaDe() builds the asked size and drops the one before.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace orvex::bancada {

constexpr int kPorDia = 50;
constexpr int kHoje = 201;
constexpr int kItens = 3;

struct Planta {
  explicit Planta(int pedidos);
  ~Planta();
  Planta(const Planta&) = delete;
  Planta& operator=(const Planta&) = delete;

  void Exec(const std::string& sql) { conn->ExecuteDirect(sql); }
  // The open order of today (its number and key).
  int PedidoAberto() const { return pedidos; }

  int pedidos;
  TDateTime hoje = EncodeDate(2026, 3, 16);
  ui::ScriptedDialogs dialogs;
  ui::ScopedDialogService dialogScope{dialogs};
  ui::ScriptedModals modals;
  ui::ScopedModalRunner modalScope{modals};
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> database;
  std::vector<std::string> erros;  // what the application caught
};

Planta& PlantaDe(int pedidos);
// The plant freed while Qt still stands (from main, after the runs): its
// forms measure fonts as they go.
void LiberaPlanta();

// The texts of the statements SQLite was given while `corre` ran, with their
// values bound, for those `aceita` takes (the translator's own looks at the
// columns, PRAGMA table_info, are never taken).
std::vector<std::string> Instrucoes(sqlite3* db, const std::function<bool(const std::string&)>& aceita,
                                    const std::function<void()>& corre);

// A statement that only reads: what a floor steps again.
inline bool Select(const std::string& s) { return s.rfind("SELECT", 0) == 0 || s.rfind("WITH", 0) == 0; }

// The floor of a path: its statements prepared once, then stepped with every
// column read.
class Cru {
public:
  Cru(sqlite3* db, const std::vector<std::string>& sql);
  ~Cru();
  Cru(const Cru&) = delete;
  Cru& operator=(const Cru&) = delete;
  bool Ok() const { return ok_; }
  int Passo();  // rows of all the statements

private:
  std::vector<sqlite3_stmt*> st_;
  bool ok_ = true;
};

// The order list's own statement among those SQLite was given.
inline bool DaLista(const std::string& s) { return Select(s) && s.find("VALOR_TOTAL_GERAL") != std::string::npos; }

// A path's first statement that `aceita` takes, caught while `corre` runs on
// the first call and kept in `cru`, then stepped: its rows, or -1.
int PassoDaPrimeira(sqlite3* db, std::unique_ptr<Cru>& cru, const std::function<bool(const std::string&)>& aceita,
                    const std::function<void()>& corre);

// The machine is shared: the form figures are in CPU time of this thread.
double Cpu();

// A form's figure beside its floor, in milliseconds.
inline void Figuras(benchmark::State& state, double tela, double piso) {
  state.counters["form_ms"] = tela * 1e3;
  state.counters["floor_ms"] = piso * 1e3;
  state.counters["layers_ms"] = (tela - piso) * 1e3;
}

}  // namespace orvex::bancada
