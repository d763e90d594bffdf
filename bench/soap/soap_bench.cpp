// Writing and reading a large cargo request (about 1 MB) through the SOAP
// runtime, beside a plain parse of the same bytes by the XML library.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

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

}  // namespace

BENCHMARK_MAIN();
