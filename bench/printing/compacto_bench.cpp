// A loading of 600 report rows through the Teslar certificate, and through
// the Cravino certificate with 20 inspection numbers: our engine with the
// rows in memory, beside the edible check and the marking block on
// the embedded ERP database (600 lots under the company's SIF), which the
// procedure runs once per call. Each database run is rolled back.
#include <benchmark/benchmark.h>

#include "erp/erp_database.h"
#include "platform/db/database.h"
#include "platform/db/plsql/embedded_runner.h"
#include "platform/db/query.h"
#include "printing/layouts_compactos.h"
#include "tests/printing/fake_classico.h"

namespace orvex {
namespace {

// Two separate costs of the same 600-row job are measured here. RodaMotor drives
// ImprimeLayoutCompacto over in-memory rows, with ServicosSemBanco answering every service call,
// so no SQL runs in those timings. The database benchmark prints nothing: it runs the check and
// marking statements against a Carga that is loaded and committed once, then rolls back at the end
// of each iteration. Both sides count kLinhas items per iteration, which makes their per-row rates
// comparable.
constexpr int kLinhas = 600;

// The query finds its database by name, so a db::Database called "Data_Base" must already hold a
// connection; Carga adopts one before its first Exec.
void Exec(const std::string& sql) {
  db::Query q("Data_Base");
  q.SQL().Add(sql);
  q.ExecSQL();
}

// Answers with constants and drops writes, so the layout's own work is what gets timed. The only
// state is the column offset and the list of inspection numbers.
class ServicosSemBanco : public IServicosCompactos {
public:
  // One flag of 1 comes back whatever list is passed in.
  std::vector<Variant> FlagsComestivel(const std::vector<std::string>&) override { return {Variant(1)}; }
  void MostraErro(const std::string&) override {}
  void MarcaLotes(const std::vector<std::string>&, TTipoDocumentoSanitario, int32_t) override {}
  int TipoDocumentoItem() override { return 1; }
  int32_t NumeroDocumento() override { return 1; }
  bool CampoComestivel() override { return false; }
  bool ImprimeValidade() override { return false; }
  std::string TextoDBMemo() override { return ""; }
  void ReabreSif() override {}
  std::vector<std::string> SifsQSif() override { return sifs; }
  double SomaQuantidade() override { return 0; }
  double SomaPeso() override { return 0; }
  Variant CalculoFaturamento() override { return Variant::Null(); }
  void GravaUltimos(const std::string&, const std::string&, double, double) override {}
  double ParametroEmpresa(const std::string&) override { return 0; }
  // The offset is really stored, so a value the layout sets is the one it reads back.
  int32_t DeslocamentoColuna() override { return deslocamento; }
  void DefineDeslocamentoColuna(int32_t d) override { deslocamento = d; }
  double QuantidadeTotal() override { return 0; }
  double PesoTotal() override { return 0; }
  void DefineTotais(double, double) override {}
  std::string ConsignatarioAnterior() override { return ""; }
  int32_t deslocamento = 0;
  std::vector<std::string> sifs;
};

// The rows are built once, outside the timed loop; the context, the services and the printing are
// inside it.
void RodaMotor(benchmark::State& state, const TLayoutCompacto& layout, int sifs) {
  std::vector<teste::Linha> linhas = teste::LinhasClassicas(kLinhas);
  for (teste::Linha& l : linhas) l["MARCA"] = Variant("MARCA");
  for (auto _ : state) {
    teste::ContextoMemoria ctx(linhas);
    ctx.memo = "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.";
    ctx.rd1.Abrir();
    // A new object per iteration starts the column offset at 0 again and keeps the numbers from
    // piling up across iterations.
    ServicosSemBanco s;
    // With sifs = 20 this gives "4300" to "4319"; with 0 the list stays empty.
    for (int i = 0; i < sifs; ++i) s.sifs.push_back(std::to_string(4300 + i));
    ImprimeLayoutCompacto(layout, ctx, s);
    benchmark::DoNotOptimize(ctx.rd1.Paginas().size());
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}

void BM_Teslar600_Motor(benchmark::State& state) { RodaMotor(state, LayoutCertificadoSanitarioTeslar(), 0); }
BENCHMARK(BM_Teslar600_Motor)->Unit(benchmark::kMillisecond);

// Sixty forms, each footer a table of the print context listing 20
// inspection numbers of Q_SIF.
void BM_Cravino600_Motor(benchmark::State& state) {
  RodaMotor(state, LayoutCertificadoSanitarioCravino(), 20);
}
BENCHMARK(BM_Cravino600_Motor)->Unit(benchmark::kMillisecond);

// One staged order of 600 invoiced products, each with a lot of the
// company's SIF.
struct Carga {
  // Declared before banco, so it is destroyed after it.
  std::shared_ptr<db::embedded::EmbeddedConnection> conexao;
  std::unique_ptr<db::Database> banco;
  Carga() {
    // The marking statement is a block, so the runner that executes blocks is registered before
    // anything else.
    db::plsql::RegisterEmbeddedBlockRunner();
    conexao = erp::OpenErpDatabase({});
    banco = std::make_unique<db::Database>("Data_Base");
    banco->AdoptConnection(conexao);
    // One transaction covers the whole load, 4 + 600 * 5 = 3004 inserts.
    banco->StartTransaction();
    Exec("INSERT INTO ORVEX_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (77, 1234)");
    Exec("INSERT INTO ORVEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO) VALUES (500, 500, 77, 'A', 1)");
    Exec("INSERT INTO ORVEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NUMERO_NOTA, SERIE, CODIGO_EMPRESA) VALUES (70, 500, 1, '1', 77)");
    // The benchmark binds no order number to its statements; order 500 is staged here under key 0
    // instead.
    Exec("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 500)");
    for (int p = 1; p <= kLinhas; ++p) {
      // One id serves the product, invoice item, order item, lot link and lot of a row: p = 1
      // gives 1001, p = 600 gives 1600.
      const std::string s = std::to_string(p), id = std::to_string(1000 + p);
      Exec("INSERT INTO ORVEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, COMESTIVEL) VALUES (" + id +
           ", 'PRODUTO " + s + "', 1)");
      Exec("INSERT INTO ORVEX_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
           "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, NATUREZA_VOLUME) VALUES (" + id + ", 70, " + id +
           ", 1, 10, 'CAIXA')");
      Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
           "SEQUENCIAL_PRODUTO, QUANTIDADE, EXPEDIDO) VALUES (" + id + ", 500, " + id + ", 1, 1)");
      Exec("INSERT INTO ORVEX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
           id + ", " + id + ")");
      // The lot's SIF text must match the number 1234 given to company 77 above, or the lot would
      // not count as the company's own.
      Exec("INSERT INTO ORVEX_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (" +
           id + ", " + id + ", '1234')");
    }
    // Committed so that the rollback in each iteration undoes only the marks and leaves these rows
    // in place.
    banco->Commit();
  }
};

void BM_Teslar600_VerificacaoEMarcacao(benchmark::State& state) {
  // Static, because the library may call this function several times while choosing an iteration
  // count; the load happens once, before the timed loop.
  static Carga c;
  for (auto _ : state) {
    c.banco->StartTransaction();
    db::Query check("Data_Base");
    for (const std::string& l : SqlVerificaProdutoComestivelCompacto("/*PRG#8641*/")) check.SQL().Add(l);
    check.Open();
    benchmark::DoNotOptimize(check.Eof());
    db::Query marca("Data_Base");
    for (const std::string& l : SqlMarcaLotesCompacto("")) marca.SQL().Add(l);
    marca.ParamByName("TIPO_DOCUMENTO").SetAsString("C");
    marca.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(1);
    marca.ExecSQL();
    if (state.iterations() == 0) {
      db::Query conta("Data_Base");
      conta.SQL().Add("SELECT COUNT(*) N FROM ORVEX_PCP.LOTE_ENTRADA WHERE TIPO_DOCUMENTO = 'C'");
      conta.Open();
      if (conta.FieldByName("N").AsInteger() < kLinhas) state.SkipWithError("lots not marked");
    }
    // Clears the marks, so the next iteration again updates 600 unmarked lots.
    c.banco->Rollback();
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_Teslar600_VerificacaoEMarcacao)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

BENCHMARK_MAIN();
