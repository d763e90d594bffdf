// Barcode, digitable line and nosso-número box of a million slips, each
// computed on every read through the bank-module lookup, beside a baseline
// that only runs the check digits over ready-made numbers. The million
// computations cycle over a pool of distinct slips (second argument): 1,000
// slips stay in cache as the slip being printed does; 10,000 (some 5 KB of
// texts each) show the cost when every slip comes from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bankslips/core/cobranca.h"
#include "bankslips/core/codbar.h"
#include "bankslips/core/digits.h"
#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"
#include "bankslips/registro/registro.h"
#include "platform/base/datetime.h"
#include "tests/support/temp_folder.h"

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
  const int distintos = static_cast<int>(state.range(1));
  auto boletos = Boletos(distintos);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      TblTitulo& t = *boletos[static_cast<size_t>(i % distintos)];
      const TblCobCodBar cb = t.CodigoBarra();
      std::string linha = cb.LinhaDigitavel();
      std::string ag, nn, cart, esp, uso;
      FormatarBoletoTitulo(t, ag, nn, cart, esp, uso);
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

// A Caixa CNAB 240 remittance of 100,000 slips written to disk, and a return
// file of the same 100,000 slips (one T and one U segment each, built once
// before the timing) read back.
std::string Registro240(std::initializer_list<std::pair<int, std::string>> campos) {
  std::string r(240, ' ');
  for (const auto& [pos, valor] : campos) r.replace(static_cast<size_t>(pos - 1), valor.size(), valor);
  return r;
}

void BM_Caixa240RemessaERetorno(benchmark::State& state) {
  RegisterAll();
  const int n = static_cast<int>(state.range(0));
  const orvex::testing::TempFolder pasta("bench-caixa240");
  const auto& dir = pasta.Path();
  TblCobranca cob;
  cob.NomeArquivo = (dir / "orvex_bench_caixa240.rem").string();
  cob.LayoutArquivo = TLayoutArquivo::laCNAB240;
  cob.DataArquivo = EncodeDate(2026, 12, 15);
  cob.NumeroArquivo = 1;
  const std::string retorno = (dir / "orvex_bench_caixa240.ret").string();
  {
    std::ofstream o(retorno, std::ios::binary);
    o << Registro240({{1, "10400000"}, {18, "2"}, {73, "FRIGORIFICO ORVEX"}, {143, "2"}}) << "\r\n";
    o << Registro240({{1, "10400011T01"}, {184, "00000001"}, {192, "15122026"}}) << "\r\n";
    for (int i = 0; i < n; ++i) {
      TblTitulo t;
      t.Cedente.ContaBancaria.Banco.SetCodigo("104");
      t.Cedente.ContaBancaria.CodigoAgencia = "1234";
      t.Cedente.ContaBancaria.NumeroConta = "567890";
      t.Cedente.CodigoCedente = "123456";
      t.Cedente.Nome = "FRIGORIFICO ORVEX";
      t.NossoNumero = std::to_string(1000000 + i);
      t.SeuNumero = std::to_string(i);
      t.DataVencimento = EncodeDate(2027, 3, 10);
      t.ValorDocumento = Currency::FromRaw((100000 + i) * 100LL);
      t.Sacado.Nome = "CLIENTE " + std::to_string(i);
      t.Sacado.NumeroCPFCGC = "12345678901";
      cob.Titulos.Add(t);
      char valor[16];
      std::snprintf(valor, sizeof valor, "%015d", 100000 + i);
      o << Registro240({{1, "10400013"}, {14, "T"}, {16, "06"}, {47, "000" + t.NossoNumero},
                        {74, "10032027"}, {82, valor}, {149, t.Sacado.Nome}, {199, std::string(15, '0')}})
        << "\r\n";
      o << Registro240({{1, "10400013"}, {14, "U"}, {18, std::string(15, '0')}, {33, std::string(15, '0')},
                        {48, std::string(15, '0')}, {63, std::string(15, '0')},
                        {108, std::string(15, '0')}, {123, std::string(15, '0')}, {146, "12032027"}})
        << "\r\n";
    }
    o << Registro240({{1, "10400015"}}) << "\r\n" << Registro240({{1, "10499999"}}) << "\r\n";
  }
  for (auto _ : state) {
    try {
      cob.TipoMovimento = TTipoMovimento::tmRemessa;
      if (!cob.GerarRemessa()) state.SkipWithError("remessa não gerada");
      TblCobranca ret;
      ret.NomeArquivo = retorno;
      if (!ret.LerRetorno() || ret.Titulos.Count() != n) state.SkipWithError("retorno incompleto");
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Caixa240RemessaERetorno)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
