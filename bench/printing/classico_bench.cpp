// 600 report rows through the classic engine (the Corumel certificate and
// the Ostival guide, 50 and 60 forms; the CorumelNorte certificate on its own
// statement's rows, 50 invoices of 12 items), beside a plain loop that
// formats the same item cells into the same component.
#include <benchmark/benchmark.h>

#include "core/rotinas.h"
#include "platform/base/format.h"
#include "printing/formatos.h"
#include "printing/layouts_classicos.h"
#include "tests/printing/fake_classico.h"

namespace orvex {
namespace {

constexpr int kLinhas = 600;

const std::vector<teste::Linha>& Linhas() {
  static const std::vector<teste::Linha> linhas = teste::LinhasClassicas(kLinhas, "MANTER REFRIGERADO");
  return linhas;
}

void Layout(benchmark::State& state, const TLayoutClassico& layout) {
  for (auto _ : state) {
    teste::ContextoMemoria ctx(Linhas());
    ctx.memo = "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.";
    ctx.Componente(layout.componente).Abrir();
    ImprimeLayoutClassico(layout, ctx);
    benchmark::DoNotOptimize(ctx.rd1.Paginas().size());
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}

void BM_CertificadoCorumel(benchmark::State& state) { Layout(state, LayoutCertificadoSanitarioCorumel()); }

// Our share of the CorumelNorte certificate: the rows its statement would
// return, one invoice per form, without the database.
void BM_CertificadoCorumelNorte(benchmark::State& state) {
  std::vector<teste::Linha> porNota = Linhas();
  for (size_t i = 0; i < porNota.size(); ++i) {
    porNota[i]["NOTAS"] = Variant(static_cast<double>(33501 + i / 12));
  }
  for (auto _ : state) {
    teste::ContextoMemoria ctx(std::vector<teste::Linha>{});
    ctx.linhasDoSql = porNota;
    ctx.memo = "PRODUTOS INSPECIONADOS E APROVADOS PARA O CONSUMO HUMANO.";
    ctx.rd2.Abrir();
    ImprimeLayoutClassico(LayoutCertificadoSanitarioCorumelNorte(), ctx);
    benchmark::DoNotOptimize(ctx.rd1.Paginas().size());
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
void BM_GuiaOstival(benchmark::State& state) { Layout(state, LayoutGuiaTransitoOstival()); }

// Baseline: the rows' item cells and a page every twelve rows, nothing else.
void BM_LacoSimples(benchmark::State& state) {
  for (auto _ : state) {
    teste::ContextoMemoria ctx(Linhas());
    TRDprint& rd = ctx.rd2;
    rd.Abrir();
    int linha = 11;
    const TFonte f{TTipoFonte::comp17};
    for (ctx.rel.First(); !ctx.rel.Eof(); ctx.rel.Next()) {
      if (linha == 23) {
        rd.Novapagina();
        linha = 11;
      }
      rd.ImpF(linha, 9, ctx.rel.Texto("DESCRICAO"), f);
      rd.ImpF(linha, 76, FormataPeso(ctx.rel.Numero("PESO")), f);
      rd.ImpF(linha, 97, FormataQuantidade(ctx.rel.Numero("QUANTIDADE")), f);
      rd.ImpF(linha, 110, ctx.rel.Texto("NATUREZA_VOLUME"), f);
      ++linha;
    }
    benchmark::DoNotOptimize(rd.Paginas().size());
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}

BENCHMARK(BM_CertificadoCorumel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CertificadoCorumelNorte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiaOstival)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LacoSimples)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

BENCHMARK_MAIN();
