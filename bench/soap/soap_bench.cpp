// Writing and reading a large cargo request (about 1 MB) through the SOAP
// runtime, beside a plain parse of the same bytes by the XML library.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <algorithm>
#include <ctime>
#include <string>

#include "platform/soap/serializer.h"
#include "transport/cargas_contracts.h"

namespace {

namespace Carga = orvex::transport::Dominio::ObjetosDeValor::WebService::Carga;
namespace Ped = orvex::transport::Dominio::ObjetosDeValor::Embarcador::Pedido;
using orvex::soap::TXSDecimal;

std::unique_ptr<Carga::CargaIntegracao2> LargeCargo() {
  orvex::transport::RegisterCargas();
  auto c = std::make_unique<Carga::CargaIntegracao2>();
  c->SetNumeroCarga("CARGA-000123");
  c->SetNumeroPedidoEmbarcador("PED-987654");
  Ped::ArrayOfProduto produtos;
  for (int i = 0; i < 2200; ++i) {
    Ped::Produto3* p = produtos.Add();
    p->SetCodigoProduto("P" + std::to_string(100000 + i));
    p->SetDescricaoProduto("Corte bovino resfriado embalado a vácuo, caixa " + std::to_string(i));
    p->SetCodigoNCM("02013000");
    p->SetCodigoEAN("7891234567" + std::to_string(100 + i % 900));
    p->SetCodigo(i);
    p->SetAltura(std::make_unique<TXSDecimal>("0.35"));
    p->SetLargura(std::make_unique<TXSDecimal>("0.40"));
    p->SetComprimento(std::make_unique<TXSDecimal>("0.60"));
    p->SetPesoLiquidoUnitario(std::make_unique<TXSDecimal>(std::to_string(18 + i % 7) + ".250"));
    p->SetPalletFechado(i % 3 == 0);
    p->SetObservacao("Manter entre 0 e 4 °C");
  }
  c->SetProdutos(std::move(produtos));
  return c;
}

void BM_WriteCargoRequest(benchmark::State& state) {
  auto cargo = LargeCargo();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string xml = orvex::soap::ToXml(*cargo);
    bytes = xml.size();
    benchmark::DoNotOptimize(xml.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteCargoRequest)->Unit(benchmark::kMillisecond);

// The same with the output buffer kept between writes: without the fresh
// megabyte per call (page faults dominate the above on small machines).
void BM_WriteCargoRequestReusedBuffer(benchmark::State& state) {
  auto cargo = LargeCargo();
  std::string xml;
  for (auto _ : state) {
    orvex::soap::WriteXml(*cargo, xml);
    benchmark::DoNotOptimize(xml.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_WriteCargoRequestReusedBuffer)->Unit(benchmark::kMillisecond);

void BM_ReadCargoRequest(benchmark::State& state) {
  std::string xml = orvex::soap::ToXml(*LargeCargo());
  for (auto _ : state) {
    auto r = orvex::soap::FromXml(xml, Carga::kDesc_CargaIntegracao2);
    benchmark::DoNotOptimize(r.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ReadCargoRequest)->Unit(benchmark::kMillisecond);

// Baseline: the XML library alone parsing the same bytes into its DOM.
void BM_PlainPugixmlParse(benchmark::State& state) {
  std::string xml = orvex::soap::ToXml(*LargeCargo());
  for (auto _ : state) {
    pugi::xml_document doc;
    auto ok = doc.load_buffer(xml.data(), xml.size());
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PlainPugixmlParse)->Unit(benchmark::kMillisecond);

// The same bytes parsed by the XML library, read and written by the runtime,
// one after the other in every iteration so that all three meet the same
// machine (it is shared with other builds). Figures are the process's CPU
// time, which a loaded machine stretches far less than the wall clock;
// least_ is the least of the passes, the steadier figure on a busy machine.
// read_ratio: reading over the plain parse (the goal is 3 or less);
// write_ratio: writing a fresh text over reading it (the goal is 1 or less).
void BM_ReadWriteRatio(benchmark::State& state) {
  auto cargo = LargeCargo();
  const std::string xml = orvex::soap::ToXml(*cargo);
  auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  double parse = 0, read = 0, release = 0, write = 0;
  double leastParse = 1e9, leastRead = 1e9, leastWrite = 1e9;
  for (auto _ : state) {
    double c0 = cpu();
    {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
    double c1 = cpu();
    auto record = orvex::soap::FromXml(xml, Carga::kDesc_CargaIntegracao2);
    benchmark::DoNotOptimize(record.get());
    double cr = cpu();
    record.reset();
    double c2 = cpu();
    {
      std::string out = orvex::soap::ToXml(*cargo);
      benchmark::DoNotOptimize(out.data());
    }
    double c3 = cpu();
    parse += c1 - c0;
    read += c2 - c1;
    release += c2 - cr;
    write += c3 - c2;
    leastParse = std::min(leastParse, c1 - c0);
    leastRead = std::min(leastRead, c2 - c1);
    leastWrite = std::min(leastWrite, c3 - c2);
    state.SetIterationTime(c3 - c0);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse / n * 1e3;
  state.counters["read_ms"] = read / n * 1e3;  // with the release of the record read
  state.counters["release_ms"] = release / n * 1e3;
  state.counters["write_ms"] = write / n * 1e3;
  state.counters["read_ratio"] = read / parse;
  state.counters["write_ratio"] = write / read;
  state.counters["least_read_ratio"] = leastRead / leastParse;
  state.counters["least_write_ratio"] = leastWrite / leastRead;
}
BENCHMARK(BM_ReadWriteRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Freed memory stays with the allocator: on this machine (a virtual one) a
// page fault costs some 20 us, so that trimming the heap top between passes
// and faulting it in again would be most of what a pass measures, and would
// fall on whichever pass grows the heap first. A host that has run a while
// keeps its heap as well. Without this the figures of the fresh-text write
// above are several times higher.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
