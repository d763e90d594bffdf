// Barcode, digitable line and nosso-número box of a million slips, each
// computed on every read through the bank-module lookup, beside a baseline
// that only runs the check digits over ready-made numbers. The million
// computations cycle over a pool of distinct slips (second argument): 1,000
// slips stay in cache as the slip being printed does; 10,000 (some 5 KB of
// texts each) show the cost when every slip comes from memory.
//
// Each benchmark runs its baseline in the same iteration and prints
// "ratio" (its time over the baseline's, as bench/db does), so a regression
// shows on a loaded machine without comparing machines. Times are the
// process's CPU time (one thread): a loaded machine stretches it far less
// than the wall clock. least_ratio is the ratio of the least times of the
// passes, the steadier figure when other work interferes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Ratio counters of `ours` over `base` (sums and least of the passes).
struct Pareado {
  double base = 0, ours = 0, leastBase = 1e9, leastOurs = 1e9;
  void Somar(double b, double o) {
    base += b;
    ours += o;
    leastBase = std::min(leastBase, b);
    leastOurs = std::min(leastOurs, o);
  }
  void Contadores(benchmark::State& state, const char* nomeBase) const {
    const auto n = static_cast<double>(state.iterations());
    state.counters[std::string(nomeBase) + "_ms"] = base / n * 1e3;  // per iteration
    state.counters["ratio"] = ours / base;
    state.counters["least_ratio"] = leastOurs / leastBase;
  }
};

// The general digit and the three field digits over numbers that are
// already built (no lookup, no fields, no texts).
std::vector<std::string> NumerosProntos(int n) {
  std::vector<std::string> numeros;
  numeros.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    numeros.push_back("341910160000" + std::to_string(1000000 + i) + "1091234567841234567897000");
  return numeros;
}

void SoDigitos(const std::vector<std::string>& numeros, size_t de = 0, size_t ate = SIZE_MAX) {
  ate = std::min(ate, numeros.size());
  for (size_t i = de; i < ate; ++i) {
    const std::string& s = numeros[i];
    int d = Modulo11Resto(s, 9);
    d += Modulo10Valor(std::string_view(s).substr(0, 9));
    d += Modulo10Valor(std::string_view(s).substr(9, 10));
    d += Modulo10Valor(std::string_view(s).substr(19, 10));
    benchmark::DoNotOptimize(d);
  }
}

void CodigosBarra(std::vector<std::unique_ptr<TblTitulo>>& boletos, int de, int ate) {
  const int distintos = static_cast<int>(boletos.size());
  // The box texts live across slips, as the layout filler's fields do, so
  // that a slip costs what the filler pays and no allocation the baseline
  // does not make.
  std::string ag, nn, cart, esp, uso;
  for (int i = de; i < ate; ++i) {
    TblTitulo& t = *boletos[static_cast<size_t>(i % distintos)];
    const TblCobCodBar cb = t.CodigoBarra();
    std::string linha = cb.LinhaDigitavel();
    FormatarBoletoTitulo(t, ag, nn, cart, esp, uso);
    benchmark::DoNotOptimize(linha);
    benchmark::DoNotOptimize(nn);
  }
}

// Beside BM_SoDigitos over the same count, in every iteration, the two
// alternating in slices of 10,000 so that both meet the same machine; the
// least ratio is over the slices.
void BM_CodigoBarraLinhaNossoNumero(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int distintos = static_cast<int>(state.range(1));
  constexpr int kFatia = 10000;
  auto boletos = Boletos(distintos);
  const auto numeros = NumerosProntos(n);
  Pareado p;
  for (auto _ : state) {
    double nossos = 0;
    for (int de = 0; de < n; de += kFatia) {
      const int ate = std::min(n, de + kFatia);
      const double c0 = Cpu();
      SoDigitos(numeros, static_cast<size_t>(de), static_cast<size_t>(ate));
      const double c1 = Cpu();
      CodigosBarra(boletos, de, ate);
      const double c2 = Cpu();
      p.Somar(c1 - c0, c2 - c1);
      nossos += c2 - c1;
    }
    state.SetIterationTime(nossos);
  }
  p.Contadores(state, "so_digitos");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CodigoBarraLinhaNossoNumero)
    ->Args({kBoletos, 1000})
    ->Args({kBoletos, 10000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SoDigitos(benchmark::State& state) {
  const auto numeros = NumerosProntos(static_cast<int>(state.range(0)));
  for (auto _ : state) SoDigitos(numeros);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SoDigitos)->Arg(kBoletos)->Unit(benchmark::kMillisecond);

// A Caixa CNAB 240 remittance of 100,000 slips written to disk, and a return
// file of the same 100,000 slips (one T and one U segment each, built once
// before the timing) read back by one collection, pass after pass, as a
// plant reads one file after another. remessa_ms is the remittance's share
// of a pass; first_read_ms the collection's first read, which allocates its
// slips and its buffer (the passes reuse them).
std::string Registro240(std::initializer_list<std::pair<int, std::string>> campos) {
  std::string r(240, ' ');
  for (const auto& [pos, valor] : campos) r.replace(static_cast<size_t>(pos - 1), valor.size(), valor);
  return r;
}

// Baseline of the remittance and the return: the same two records a slip
// written by plain code (a record template, the slip's fields copied and
// formatted in place) and the same return read into plain records (lines
// split, fields cut and converted), with no field tables and no slip model.
struct RetornoBruto {
  int ocorrencia = 0;
  std::string nossoNumero, seuNumero, sacadoDoc, sacadoNome, motivo;
  int64_t vencimento = 0, credito = 0, valor = 0, despesa = 0, juros = 0, desconto = 0,
          abatimento = 0, iof = 0, outrasDespesas = 0, outrosCreditos = 0;
};

void Numero(char* p, int largura, int64_t v) {
  for (int i = largura - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
}
void Direita(char* p, int largura, const std::string& s, char fill) {
  const int n = std::min(largura, static_cast<int>(s.size()));
  std::memset(p, fill, static_cast<size_t>(largura - n));
  std::memcpy(p + largura - n, s.data() + s.size() - static_cast<size_t>(n), static_cast<size_t>(n));
}
void Esquerda(char* p, int largura, const std::string& s) {
  const int n = std::min(largura, static_cast<int>(s.size()));
  std::memcpy(p, s.data(), static_cast<size_t>(n));
}
int64_t Ler(const std::string& l, int pos, int largura) {
  int64_t v = 0;
  for (int i = pos - 1; i < pos - 1 + largura; ++i) v = v * 10 + (l[static_cast<size_t>(i)] - '0');
  return v;
}
std::string Aparado(const std::string& l, int pos, int largura) {
  size_t b = static_cast<size_t>(pos - 1), e = b + static_cast<size_t>(largura);
  while (e > b && l[e - 1] == ' ') --e;
  return l.substr(b, e - b);
}

void CaixaBruto(const TblCobranca& cob, const std::string& remessa, const std::string& retorno,
                int n) {
  {
    std::string p(240, ' '), q(240, ' ');
    std::memcpy(p.data(), "1040001300000P 01", 17);
    std::memcpy(q.data(), "1040001300000Q 01", 17);
    std::FILE* f = std::fopen(remessa.c_str(), "wb");
    for (int i = 0; i < n; ++i) {
      const TblTitulo& t = cob.Titulos.Items(i);
      const auto& cb = t.Cedente.ContaBancaria;
      Numero(&p[8], 5, 2 * i + 1);
      Direita(&p[17], 5, cb.CodigoAgencia, '0');
      Direita(&p[23], 12, cb.NumeroConta, '0');
      Direita(&p[46], 11, t.NossoNumero, '0');
      Direita(&p[62], 11, t.SeuNumero, '0');
      int y, m, d;
      DecodeDate(t.DataVencimento, y, m, d);
      Numero(&p[77], 2, d);
      Numero(&p[79], 2, m);
      Numero(&p[81], 4, y);
      Numero(&p[85], 15, (t.ValorDocumento.Raw() + 50) / 100);
      Esquerda(&p[195], 25, t.SeuNumero);
      Numero(&q[8], 5, 2 * i + 2);
      Direita(&q[18], 15, t.Sacado.NumeroCPFCGC, '0');
      Esquerda(&q[33], 40, t.Sacado.Nome);
      std::fwrite(p.data(), 1, 240, f);
      std::fwrite("\r\n", 1, 2, f);
      std::fwrite(q.data(), 1, 240, f);
      std::fwrite("\r\n", 1, 2, f);
    }
    std::fclose(f);
  }
  std::string dados(std::filesystem::file_size(retorno), '\0');
  std::ifstream(retorno, std::ios::binary).read(dados.data(), static_cast<std::streamsize>(dados.size()));
  std::vector<std::string> linhas;
  for (size_t i = 0; i < dados.size();) {
    size_t fim = dados.find('\n', i);
    if (fim == std::string::npos) fim = dados.size();
    linhas.emplace_back(dados, i, fim - i - (fim > i && dados[fim - 1] == '\r'));
    i = fim + 1;
  }
  std::vector<RetornoBruto> lidos;
  lidos.reserve(static_cast<size_t>(n));
  for (size_t i = 2; i + 1 < linhas.size() - 2; i += 2) {
    const std::string& t = linhas[i];
    const std::string& u = linhas[i + 1];
    RetornoBruto r;
    r.ocorrencia = static_cast<int>(Ler(t, 16, 2));
    r.nossoNumero = t.substr(46, 10);
    r.seuNumero = t.substr(58, 11);
    r.vencimento = Ler(t, 74, 8);
    r.valor = Ler(t, 82, 15);
    r.sacadoDoc = t.substr(133, 15);
    r.sacadoNome = Aparado(t, 149, 40);
    r.despesa = Ler(t, 199, 15);
    r.motivo = t.substr(213, 10);
    r.juros = Ler(u, 18, 15);
    r.desconto = Ler(u, 33, 15);
    r.abatimento = Ler(u, 48, 15);
    r.iof = Ler(u, 63, 15);
    r.outrasDespesas = Ler(u, 108, 15);
    r.outrosCreditos = Ler(u, 123, 15);
    r.credito = Ler(u, 146, 8);
    lidos.push_back(std::move(r));
  }
  if (static_cast<int>(lidos.size()) != n) std::abort();
  benchmark::DoNotOptimize(lidos.data());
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
  const std::string bruto = (dir / "orvex_bench_caixa240_bruto.rem").string();
  Pareado p;
  // The first read allocates the collection's slips; it runs once before
  // the timing, and the passes measure the steady state.
  TblCobranca ret;
  ret.NomeArquivo = retorno;
  const double c = Cpu();
  try {
    if (!ret.LerRetorno() || ret.Titulos.Count() != n) state.SkipWithError("retorno incompleto");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  const double primeiraLeitura = Cpu() - c;
  double remessa = 0, meio = 0;
  for (auto _ : state) {
    const double c0 = Cpu();
    CaixaBruto(cob, bruto, retorno, n);
    const double c1 = Cpu();
    try {
      cob.TipoMovimento = TTipoMovimento::tmRemessa;
      if (!cob.GerarRemessa()) state.SkipWithError("remessa não gerada");
      meio = Cpu();
      if (!ret.LerRetorno() || ret.Titulos.Count() != n) state.SkipWithError("retorno incompleto");
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    const double c2 = Cpu();
    p.Somar(c1 - c0, c2 - c1);
    remessa += meio - c1;
    state.SetIterationTime(c2 - c1);
  }
  p.Contadores(state, "bruto");
  state.counters["remessa_ms"] = remessa / static_cast<double>(state.iterations()) * 1e3;
  state.counters["first_read_ms"] = primeiraLeitura * 1e3;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Caixa240RemessaERetorno)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
