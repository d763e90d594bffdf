// A loading of 600 invoiced items (50 invoices of 12 products, staged under
// key 0) through the CorumelNorte certificate, whose layout puts its own
// statement in the report query: end to end on the embedded ERP database,
// beside the same layout over the same rows held in memory. The database's
// share is what the end-to-end run spends beyond the layout alone.
//
// The database part's fair floor: the statements the end-to-end run gave
// SQLite, with their values bound, prepared once and stepped with every
// column read (the writes left out).
//
// The machine is shared with builds: each figure is the least CPU time of
// the rounds, both runs taking turns in every round, so that interference
// (which only adds) weighs on neither.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/db/planta.h"
#include "erp/erp_database.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "printing/consultas_classicas.h"
#include "printing/layouts_classicos.h"
#include "printing/relatorio_query.h"
#include "tests/printing/fake_classico.h"

namespace orvex {
namespace {

constexpr int kNotas = 50;
constexpr int kItensPorNota = 12;

struct Banco {
  std::shared_ptr<db::embedded::EmbeddedConnection> conn;
  std::unique_ptr<db::Database> banco;
  Banco() {
    db::plsql::RegisterEmbeddedBlockRunner();
    conn = erp::OpenErpDatabase({});
    banco = std::make_unique<db::Database>("Data_Base");
    banco->AdoptConnection(conn);
    for (const char* sql : {
             "INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO, "
             "ESTABELECIMENTO_ORIGEM, SIF) VALUES (1, 'Frigorífico Modelo', 'Cuiabá', 'MT', 'Rod. BR 364', 'km 5', "
             "'Matriz', 1234)",
             "INSERT INTO ORVEX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (7, 'Caminhão Baú')",
             "INSERT INTO ORVEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO, PLACA_VEICULO, "
             "DATA_SAIDA, NUMERO_LACRE) VALUES (100, 1, 7, 'ABC1D23', "
             "TO_DATE('16/03/2026 14:30', 'DD/MM/YYYY HH24:MI'), 'L-99')",
             "INSERT INTO ORVEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) "
             "VALUES (7, 'Açougue A', 'Cuiabá', 'MT', 'Rua A', '10')",
         })
      conn->ExecuteDirect(sql);
    banco->StartTransaction();
    for (int p = 1; p <= kItensPorNota; ++p) {
      const std::string s = std::to_string(p);
      conn->ExecuteDirect("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_CERTIFICADO, "
                          "DESCRICAO_FATURAMENTO, ESPECIE_VOLUME, SIF) VALUES (" + s + ", " + std::to_string(40 + p) +
                          ", 'CARNE BOVINA " + s + "', 'ACEM', 'CAIXA', 1234)");
    }
    for (int n = 1; n <= kNotas; ++n) {
      const std::string s = std::to_string(n);
      conn->ExecuteDirect("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) "
                          "VALUES (" + s + ", 1, 100)");
      conn->ExecuteDirect("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, "
                          "CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SITUACAO, MARCA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (" +
                          std::to_string(500 + n) + ", " + std::to_string(33500 + n) + ", " + s +
                          ", 7, 100, 'G', 'M1', 1, TO_DATE('16/03/2026', 'DD/MM/YYYY'))");
      conn->ExecuteDirect("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + s + ")");
      for (int p = 1; p <= kItensPorNota; ++p) {
        conn->ExecuteDirect("INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (" +
                            std::to_string(n * 100 + p) + ", " + std::to_string(500 + n) + ", " +
                            std::to_string(p) + ", 10, 200.5)");
      }
    }
    banco->Commit();
  }
};

Banco& B() {
  static Banco b;
  return b;
}

// The host's form over the database: the layout's statement replaces the
// report query's, which stays open at the end (as Q_Relatorio does).
class ContextoBanco : public teste::ContextoMemoria {
public:
  ContextoBanco() : ContextoMemoria({}), q_("Data_Base"), linhas_(q_) {}
  IRelatorioLinhas& Relatorio() override { return linhas_; }
  void TrocaSqlRelatorio(const std::vector<std::string>& sql) override {
    q_.Close();
    q_.SQL().Clear();
    for (const std::string& l : sql) q_.SQL().Add(l);
    q_.Open();
  }

private:
  db::Query q_;
  RelatorioQuery linhas_;
};

// The statement's rows, every column, as the in-memory context holds them.
std::vector<teste::Linha> LinhasDoBanco() {
  db::Query q("Data_Base");
  for (const std::string& l : SqlRelatorioPorNota()) q.SQL().Add(l);
  q.Open();
  std::vector<teste::Linha> linhas;
  for (; !q.Eof(); q.Next()) {
    teste::Linha& l = linhas.emplace_back();
    for (int i = 0; i < q.FieldCount(); ++i) l[q.Fields(i).FieldName()] = q.Fields(i).Value();
  }
  return linhas;
}

const char* const kMemo = "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.";

size_t PontaAPonta() {
  ContextoBanco ctx;
  ctx.memo = kMemo;
  ctx.rd2.Abrir();
  ImprimeLayoutClassico(LayoutCertificadoSanitarioCorumelNorte(), ctx);
  return ctx.rd1.Paginas().size();
}

size_t SoNossasCamadas(const std::vector<teste::Linha>& linhas) {
  teste::ContextoMemoria ctx(std::vector<teste::Linha>{});
  ctx.linhasDoSql = linhas;
  ctx.memo = kMemo;
  ctx.rd2.Abrir();
  ImprimeLayoutClassico(LayoutCertificadoSanitarioCorumelNorte(), ctx);
  return ctx.rd1.Paginas().size();
}

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_CorumelNorte600_Partilha(benchmark::State& state) {
  B();
  const std::vector<teste::Linha> linhas = LinhasDoBanco();
  if (linhas.size() != static_cast<size_t>(kNotas * kItensPorNota)) {
    state.SkipWithError("o carregamento não tem as 600 linhas esperadas");
    return;
  }
  const auto sql = bancada::Instrucoes(
      B().conn->Handle(), [](const std::string& s) { return s.rfind("SELECT", 0) == 0 || s.rfind("WITH", 0) == 0; },
      [] { PontaAPonta(); });
  bancada::Cru cru(B().conn->Handle(), sql);
  if (!cru.Ok()) {
    state.SkipWithError("uma instrução da impressão não prepara crua");
    return;
  }
  double pontaAPonta = 1e9, nossas = 1e9, piso = 1e9;
  size_t paginasBanco = 0, paginasMemoria = 0;
  for (auto _ : state) {
    double c0 = Cpu();
    paginasBanco = PontaAPonta();
    double c1 = Cpu();
    paginasMemoria = SoNossasCamadas(linhas);
    double c2 = Cpu();
    benchmark::DoNotOptimize(cru.Passo());
    double c3 = Cpu();
    piso = std::min(piso, c3 - c2);
    pontaAPonta = std::min(pontaAPonta, c1 - c0);
    nossas = std::min(nossas, c2 - c1);
    state.SetIterationTime(c1 - c0);
  }
  if (paginasBanco != paginasMemoria) state.SkipWithError("as duas execuções imprimiram páginas diferentes");
  state.counters["ponta_a_ponta_ms"] = pontaAPonta * 1e3;
  state.counters["nossas_ms"] = nossas * 1e3;
  state.counters["banco_ms"] = (pontaAPonta - nossas) * 1e3;
  state.counters["parte_banco"] = (pontaAPonta - nossas) / pontaAPonta;
  state.counters["parte_nossa"] = nossas / pontaAPonta;
  state.counters["piso_ms"] = piso * 1e3;
  state.counters["banco_sobre_piso"] = (pontaAPonta - nossas) / piso;
  state.counters["instrucoes"] = static_cast<double>(sql.size());
  state.counters["paginas"] = static_cast<double>(paginasBanco);
}
BENCHMARK(BM_CorumelNorte600_Partilha)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

BENCHMARK_MAIN();
