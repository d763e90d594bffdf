// Barcode, digitable line and nosso-número box of a million slips, each
// computed on every read through the bank-module lookup, beside a baseline
// that only runs the check digits over ready-made numbers. The million
// computations cycle over a pool of distinct slips (second argument): 1,000
// slips stay in cache as the slip being printed does; 10,000 (some 5 KB of
// texts each) show the cost when every slip comes from memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bankslips/core/codbar.h"
#include "bankslips/core/digits.h"
#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"
#include "bankslips/registro/registro.h"
#include "platform/base/datetime.h"

namespace {

using namespace orvex;
using namespace orvex::bankslips;

constexpr int kBoletos = 1000000;

std::vector<std::unique_ptr<TblTitulo>> Boletos(int n) {
  RegisterAll();
  const char* bancos[] = {"001", "104", "237", "341", "756"};
  std::vector<std::unique_ptr<TblTitulo>> v;
  v.reserve(n);
  for (int i = 0; i < n; ++i) {
    auto t = std::make_unique<TblTitulo>();
    t->Cedente.ContaBancaria.Banco.SetCodigo(bancos[i % 5]);
    t->Cedente.ContaBancaria.CodigoAgencia = "1234";
    t->Cedente.ContaBancaria.NumeroConta = "56789";
    t->Cedente.CodigoCedente = "123456";
    t->Cedente.DigitoCodigoCedente = "7";
    t->Cedente.CodigoConvenio = "1234567";
    t->Carteira = "09";
    t->NossoNumero = std::to_string(10000000 + i);
    t->Parcela = "1";
    t->DataVencimento = EncodeDate(2025, 3, 10) + i % 400;
    t->ValorDocumento = Currency::FromRaw((100000 + i) * 100LL);
    v.push_back(std::move(t));
  }
  return v;
}

void BM_CodigoBarraLinhaNossoNumero(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto boletos = Boletos(n);
  for (auto _ : state) {
    for (auto& t : boletos) {
      const TblCobCodBar cb = t->CodigoBarra();
      std::string linha = cb.LinhaDigitavel();
      std::string ag, nn, cart, esp, uso;
      FormatarBoletoTitulo(*t, ag, nn, cart, esp, uso);
      benchmark::DoNotOptimize(linha);
      benchmark::DoNotOptimize(nn);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CodigoBarraLinhaNossoNumero)
    ->Args({kBoletos, 1000})
    ->Args({kBoletos, 10000})
    ->Unit(benchmark::kMillisecond);

// Baseline: the general digit and the three field digits over numbers that
// are already built (no lookup, no fields, no texts).
void BM_SoDigitos(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> numeros;
  numeros.reserve(n);
  for (int i = 0; i < n; ++i)
    numeros.push_back("341910160000" + std::to_string(1000000 + i) + "1091234567841234567897000");
  for (auto _ : state) {
    for (const auto& s : numeros) {
      int d = Modulo11Resto(s, 9);
      d += Modulo10Valor(std::string_view(s).substr(0, 9));
      d += Modulo10Valor(std::string_view(s).substr(9, 10));
      d += Modulo10Valor(std::string_view(s).substr(19, 10));
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SoDigitos)->Arg(kBoletos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
