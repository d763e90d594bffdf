// Remittance and return files of Itaú and Indusval, the collection that
// hands them to the bank module, and the collection's text report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bankslips/core/cobranca.h"
#include "bankslips/core/modulos.h"
#include "bankslips/files/registro_fixo.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "tests/bankslips/ajuda.h"
#include "tests/support/temp_folder.h"

namespace orvex::bankslips {
namespace {

namespace fs = std::filesystem;

std::string B(size_t n) { return std::string(n, ' '); }
std::string Z(size_t n) { return std::string(n, '0'); }

std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<sem exceção>";
}

// A module that publishes only its name.
std::string NomeSoNome(const TblBancoModulo&) { return "Só nome"; }
class SoNome : public TblBancoModulo {
public:
  const std::string& ClassName() const override { return nome_; }
  const std::vector<Metodo>& Metodos() const override { return metodos_; }

private:
  std::string nome_ = "TblBanco996";
  std::vector<Metodo> metodos_{{"GetNomeBanco", &NomeSoNome}};
};

class Arquivos : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::make_unique<orvex::testing::TempFolder>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = folder_->Path();
  }
  void TearDown() override { folder_.reset(); }
  std::string Caminho(const std::string& nome) const { return (dir_ / nome).string(); }

  static std::string LerArquivo(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static void Gravar(const std::string& p, const std::vector<std::string>& linhas) {
    std::ofstream f(p, std::ios::binary);
    for (const auto& l : linhas) f << l << "\r\n";
  }

  static void PrimeiroTitulo(TblTitulo& t, const std::string& banco) {
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "56789";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.Cedente.Nome = "Frigorífico Orvex Ltda";
    t.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12.345.678/0001-95";
    t.SeuNumero = "PED-1001";
    t.NossoNumero = "1234567";
    t.Carteira = "109";
    t.NumeroDocumento = "NF 5501";
    t.DataVencimento = EncodeDate(2027, 3, 10);
    t.ValorDocumento = Currency::FromRaw(12345600);
    t.EspecieDocumento = TEspecieDocumento::edDuplicataMercantialIndicacao;
    t.DataDocumento = EncodeDate(2026, 12, 15);
    t.ValorMoraJuros = Currency::FromRaw(4100);
    t.ValorAbatimento = Currency::FromInt(10);
    t.Sacado.TipoInscricao = TTipoInscricao::tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "123.456.789-01";
    t.Sacado.Nome = "José da Silva";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "100";
    t.Sacado.Endereco.Complemento = "ap 2";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.SetCEP("01310100");
    t.Sacado.Endereco.Cidade = "São Paulo";
    t.Sacado.Endereco.SetEstado("SP");
  }

  std::unique_ptr<orvex::testing::TempFolder> folder_;
  fs::path dir_;
};

// The header, first detail and trailer of the fixture, from the record tables.
std::string HeaderItau(const std::string& banco, const std::string& nome15) {
  return "01REMESSA01" + std::string("COBRANCA") + B(7) + "1234" + "00" + "56789" + "0" + B(8) +
         "FRIGORIFICO ORVEX LTDA" + B(8) + banco + nome15 + "151226" + B(294) + "000001";
}

std::string Detalhe1(const std::string& banco, const std::string& seq) {
  return "1" + std::string("02") + "12345678000195" + "1234" + "00" + "56789" + "0" + B(8) +
         "PED-1001" + B(17) + "01234567" + Z(13) + "109" + B(21) + "I" + "01" + "NF 5501" + B(3) +
         "100327" + "0000000123456" + banco + Z(5) + "01" + "N" + "151226" + B(4) +
         "0000000000041" + "000000" + Z(13) + Z(13) + "0000000001000" + "01" + "00012345678901" +
         "JOSE DA SILVA" + B(17) + B(10) + "RUA DAS FLORES 100 AP 2" + B(17) + "CENTRO" + B(6) +
         "01310100" + "SAO PAULO" + B(6) + "SP" + B(43) + seq;
}

TEST_F(Arquivos, RemessaItauUmTitulo) {
  TblCobranca cob;
  cob.NomeArquivo = Caminho("rem341.txt");
  cob.DataArquivo = EncodeDate(2026, 12, 15);
  cob.TipoMovimento = TTipoMovimento::tmRetornoTeste;
  TblTitulo t;
  PrimeiroTitulo(t, "341");
  cob.Titulos.Add(t);
  ASSERT_TRUE(cob.GerarRemessa());
  EXPECT_EQ(cob.TipoMovimento, TTipoMovimento::tmRemessa);
  const std::string esperado = HeaderItau("341", "BANCO ITAU S.A.") + "\r\n" +
                               Detalhe1("341", "000002") + "\r\n" + "9" + B(393) + "000003" +
                               "\r\n";
  EXPECT_EQ(HeaderItau("341", "BANCO ITAU S.A.").size(), 400u);
  EXPECT_EQ(Detalhe1("341", "000002").size(), 400u);
  EXPECT_EQ(LerArquivo(cob.NomeArquivo), esperado);
}

TEST_F(Arquivos, RemessaItauDoisTitulosEIndusval) {
  TblCobranca cob;
  cob.NomeArquivo = Caminho("rem341b.txt");
  cob.DataArquivo = EncodeDate(2026, 12, 15);
  cob.TipoMovimento = TTipoMovimento::tmRemessaTeste;
  TblTitulo t;
  PrimeiroTitulo(t, "341");
  cob.Titulos.Add(t);
  TblTitulo u;
  PrimeiroTitulo(u, "341");
  u.TipoOcorrencia = TTipoOcorrencia::toRemessaBaixar;
  u.SeuNumero = "X";
  u.NossoNumero = "99";
  u.EspecieDocumento = TEspecieDocumento::edWarrant;
  u.AceiteDocumento = TAceiteDocumento::adSim;
  u.DataDesconto = EncodeDate(2027, 3, 1);
  u.ValorDesconto = Currency::FromRaw(50000);  // 5,00
  u.ValorIOF = Currency::FromRaw(100);         // 0,01
  u.ValorAbatimento = Currency();
  u.ValorMoraJuros = Currency();
  u.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
  u.Sacado.Endereco.SetEstado("S");
  u.Sacado.Endereco.SetCEP("1234");
  cob.Titulos.Add(u);
  ASSERT_TRUE(cob.GerarRemessa());
  EXPECT_EQ(cob.TipoMovimento, TTipoMovimento::tmRemessaTeste);
  const std::string d2 =
      "1" + std::string("02") + "12345678000195" + "1234" + "00" + "56789" + "0" + B(8) + "X" +
      B(24) + "00000099" + Z(13) + "109" + B(21) + "I" + "02" + "NF 5501" + B(3) + "100327" +
      "0000000123456" + "341" + Z(5) + "99" + "A" + "151226" + B(4) + Z(13) + "010327" +
      "0000000000500" + "0000000000001" + Z(13) + "03" + "00012345678901" + "JOSE DA SILVA" +
      B(17) + B(10) + "RUA DAS FLORES 100 AP 2" + B(17) + "CENTRO" + B(6) + "12340000" +
      "SAO PAULO" + B(6) + " S" + B(43) + "000003";
  ASSERT_EQ(d2.size(), 400u);
  const std::string esperado = HeaderItau("341", "BANCO ITAU S.A.") + "\r\n" +
                               Detalhe1("341", "000002") + "\r\n" + d2 + "\r\n" + "9" + B(393) +
                               "000004" + "\r\n";
  EXPECT_EQ(LerArquivo(cob.NomeArquivo), esperado);

  // Indusval: the same layout with its own code and name.
  TblCobranca ind;
  ind.NomeArquivo = Caminho("rem653.txt");
  ind.DataArquivo = EncodeDate(2026, 12, 15);
  TblTitulo v;
  PrimeiroTitulo(v, "653");
  ind.Titulos.Add(v);
  ASSERT_TRUE(ind.GerarRemessa());
  EXPECT_EQ(LerArquivo(ind.NomeArquivo), HeaderItau("653", "BANCO INDUSVAL ") + "\r\n" +
                                             Detalhe1("653", "000002") + "\r\n" + "9" + B(393) +
                                             "000003" + "\r\n");
}

TEST_F(Arquivos, RemessaRecusas) {
  TblCobranca cob;
  cob.NomeArquivo = Caminho("recusa.txt");
  EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }),
            "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
  TblTitulo t;
  PrimeiroTitulo(t, "341");
  t.TipoOcorrencia = TTipoOcorrencia::toRemessaConcederDesconto;
  cob.Titulos.Add(t);
  EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }),
            "Ocorrência inválida em remessa - Nosso número: 1234567 / Seu número: PED-1001");
  cob.Titulos.Clear();
  PrimeiroTitulo(t, "341");
  t.TipoOcorrencia = TTipoOcorrencia::toRemessaRegistrar;
  cob.Titulos.Add(t);
  TblTitulo outro;
  PrimeiroTitulo(outro, "653");
  cob.Titulos.Add(outro);
  EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }), "Titulo não pertence ao banco 341 - Banco Itaú S.A.");
  cob.Titulos.Items(1).ValorDocumento = Currency::FromRaw(-10000);
  cob.Titulos.Items(1).Cedente.ContaBancaria.Banco.SetCodigo("341");
  EXPECT_NE(Mensagem([&] { cob.GerarRemessa(); }).find("não cabe no campo de 13 posições"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(cob.NomeArquivo));

  // Bank 237 has no remittance: false and no file; 001 refuses.
  TblCobranca b;
  b.NomeArquivo = Caminho("rem237.txt");
  TblTitulo s;
  s.Cedente.ContaBancaria.Banco.SetCodigo("237");
  b.Titulos.Add(s);
  EXPECT_FALSE(b.GerarRemessa());
  EXPECT_FALSE(fs::exists(b.NomeArquivo));
  b.Titulos.Items(0).Cedente.ContaBancaria.Banco.SetCodigo("1");
  EXPECT_EQ(Mensagem([&] { b.GerarRemessa(); }),
            "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
  b.Titulos.Items(0).Cedente.ContaBancaria.Banco.SetCodigo("999");
  EXPECT_EQ(Mensagem([&] { b.GerarRemessa(); }),
            "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
  RegistrarClasse("TblBanco996", [] { return std::unique_ptr<TblBancoModulo>(new SoNome); });
  b.Titulos.Items(0).Cedente.ContaBancaria.Banco.SetCodigo("996");
  EXPECT_EQ(Mensagem([&] { b.GerarRemessa(); }),
            "A geração de arquivo remessa para o banco 996 não está disponível");
}

// A return record of 400 positions with values placed at their positions.
struct Registro {
  std::string s = std::string(400, ' ');
  Registro& Em(int pos, const std::string& v) {
    s.replace(static_cast<size_t>(pos - 1), v.size(), v);
    return *this;
  }
};

std::string HeaderRetorno(const std::string& banco) {
  return Registro()
      .Em(1, "02RETORNO01COBRANCA")
      .Em(47, "FRIGORIFICO ORVEX LTDA")
      .Em(77, banco)
      .Em(95, "150199")
      .Em(109, "  042")
      .s;
}

std::string DetalheRetorno(const std::string& nn, const std::string& ocorrencia,
                           const std::string& especie) {
  return Registro()
      .Em(1, "1")
      .Em(2, "02")
      .Em(4, "12345678000195")
      .Em(18, "1234")
      .Em(24, "56789")
      .Em(29, "0")
      .Em(38, "PED-1001")
      .Em(63, nn)
      .Em(83, "109")
      .Em(109, ocorrencia)
      .Em(127, "0000000999999")  // the remittance's value position: not read
      .Em(153, "0000000123456")
      .Em(174, especie)
      .Em(176, "0000000000250")
      .Em(215, "0000000000001")
      .Em(228, "0000000001000")
      .Em(241, "0000000000500")
      .Em(267, "0000000000041")
      .Em(280, "   0000000077")
      .Em(296, "160327")
      .Em(325, "JOSE DA SILVA")
      .s;
}

std::string Trailer() { return Registro().Em(1, "9").Em(395, "000004").s; }

TEST_F(Arquivos, RetornoItau) {
  TblCobranca cob;
  cob.NomeArquivo = Caminho("ret341.txt");
  Gravar(cob.NomeArquivo, {HeaderRetorno("341"), DetalheRetorno("01234567", "06", "01"),
                           DetalheRetorno("00000099", "99", "  "), Trailer()});
  ASSERT_TRUE(cob.LerRetorno());
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laCNAB400);
  EXPECT_EQ(cob.TipoMovimento, TTipoMovimento::tmRetorno);
  EXPECT_EQ(cob.DataArquivo, EncodeDate(1999, 1, 15));
  EXPECT_EQ(cob.NumeroArquivo, 42);
  ASSERT_EQ(cob.Titulos.Count(), 2);
  const TblTitulo& t = cob.Titulos.Items(0);
  EXPECT_EQ(t.Cedente.TipoInscricao, TTipoInscricao::tiPessoaJuridica);
  EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
  EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "341");
  EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "1234");
  EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "56789");
  EXPECT_EQ(t.Cedente.CodigoCedente, "56789");
  EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "0");
  EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "0");
  EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO ORVEX LTDA");
  EXPECT_EQ(t.SeuNumero, "PED-1001" + B(17));
  EXPECT_EQ(t.NossoNumero, "01234567");
  EXPECT_EQ(t.Carteira, "109");
  EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado);
  EXPECT_EQ(t.ValorDocumento, Currency::FromRaw(12345600));
  EXPECT_EQ(t.EspecieDocumento, TEspecieDocumento::edDuplicataMercantil);
  EXPECT_EQ(t.ValorDespesaCobranca, Currency::FromRaw(25000));
  EXPECT_EQ(t.ValorIOF, Currency::FromRaw(100));
  EXPECT_EQ(t.ValorAbatimento, Currency::FromInt(10));
  EXPECT_EQ(t.ValorDesconto, Currency::FromInt(5));
  EXPECT_EQ(t.ValorMoraJuros, Currency::FromRaw(4100));
  EXPECT_EQ(t.ValorOutrosCreditos, Currency::FromRaw(7700));
  EXPECT_EQ(t.DataCredito, EncodeDate(2027, 3, 16));
  EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiOutro);
  EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA" + B(17));
  const TblTitulo& u = cob.Titulos.Items(1);
  EXPECT_EQ(u.NossoNumero, "00000099");
  EXPECT_EQ(u.TipoOcorrencia, TTipoOcorrencia::toRetornoOutrasOcorrencias);
  EXPECT_EQ(u.EspecieDocumento, TEspecieDocumento::edOutros);
}

TEST_F(Arquivos, RetornoCodigosDeOcorrencia) {
  const std::pair<const char*, TTipoOcorrencia> casos[] = {
      {"02", TTipoOcorrencia::toRetornoRegistroConfirmado},
      {"03", TTipoOcorrencia::toRetornoRegistroRecusado},
      {"08", TTipoOcorrencia::toRetornoLiquidado},
      {"09", TTipoOcorrencia::toRetornoBaixado},
      {"17", TTipoOcorrencia::toRetornoComandoRecusado},
      {"23", TTipoOcorrencia::toRetornoEncaminhadoACartorio},
      {"26", TTipoOcorrencia::toRetornoDebitoTarifas},
      {"33", TTipoOcorrencia::toRetornoDebitoTarifas},
      {"56", TTipoOcorrencia::toRetornoDebitoTarifas},
      {"57", TTipoOcorrencia::toRetornoOutrasOcorrencias},
      {"32", TTipoOcorrencia::toRetornoProtestado},
      {"45", TTipoOcorrencia::toRetornoDespesasProtesto},
      {"46", TTipoOcorrencia::toRetornoDespesasSustacaoProtesto},
  };
  TblCobranca cob;
  cob.NomeArquivo = Caminho("oc.txt");
  std::vector<std::string> linhas = {HeaderRetorno("341")};
  for (const auto& c : casos) linhas.push_back(DetalheRetorno("1", c.first, "13"));
  linhas.push_back(Trailer());
  Gravar(cob.NomeArquivo, linhas);
  ASSERT_TRUE(cob.LerRetorno());
  ASSERT_EQ(cob.Titulos.Count(), static_cast<int>(std::size(casos)));
  for (int i = 0; i < cob.Titulos.Count(); ++i) {
    EXPECT_EQ(cob.Titulos.Items(i).TipoOcorrencia, casos[i].second) << casos[i].first;
    EXPECT_EQ(cob.Titulos.Items(i).EspecieDocumento, TEspecieDocumento::edNotaDebito);
  }
}

TEST_F(Arquivos, RetornoCabecalhoEBanco) {
  auto m = CriarClasse("TblBanco341");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  TblCobranca cob;
  cob.NomeArquivo = "ret.txt";
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {}); }), "O retorno está vazio. Não há dados para processar");
  // A remittance is no return.
  const std::string rem = HeaderItau("341", "BANCO ITAU S.A.");
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {rem, Trailer()}); }),
            "ret.txt não é um arquivo de retorno de cobrança");
  // A file of bank 653 given to 341.
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {HeaderRetorno("653"), Trailer()}); }),
            "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.");
  EXPECT_EQ(Mensagem([&] { ler(*m, cob, {HeaderRetorno("341").substr(0, 60)}); }),
            "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.");
  // Two-digit years: 70 is 1970, 69 is 2069.
  std::string h = HeaderRetorno("341");
  h.replace(94, 6, "010170");
  ASSERT_TRUE(ler(*m, cob, {h, Trailer()}));
  EXPECT_EQ(cob.DataArquivo, EncodeDate(1970, 1, 1));
  h.replace(94, 6, "010169");
  ASSERT_TRUE(ler(*m, cob, {h, Trailer()}));
  EXPECT_EQ(cob.DataArquivo, EncodeDate(2069, 1, 1));
  EXPECT_EQ(cob.Titulos.Count(), 0);
}

// What cannot be read is refused with its line (and the field, for a
// date); a short line is read as if padded with blanks, so a cut inside a
// field fails that field.
TEST_F(Arquivos, RetornoEntradaRuimNomeiaALinha) {
  auto m = CriarClasse("TblBanco341");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  const std::string h = HeaderRetorno("341"), d = DetalheRetorno("1", "06", "01"), t = Trailer();
  auto com = [](std::string l, int pos, const std::string& v) {
    l.replace(static_cast<size_t>(pos - 1), v.size(), v);
    return l;
  };
  const struct {
    std::vector<std::string> linhas;
    const char* mensagem;
  } casos[] = {
      {{h, d, d}, "Linha 3: arquivo truncado: falta o registro trailer"},
      {{h, d}, "Linha 2: arquivo truncado: falta o registro trailer"},
      {{h, d, com(d, 161, "X"), t}, "Linha 3: posições 153-165: '00000001X3456' não é um número"},
      {{h, d.substr(0, 175), t}, "Linha 2: posições 176-188: número esperado"},
      {{h, d.substr(0, 300), t}, "Linha 2: posições 296-301 (DataCredito): '16032 ' não é uma data"},
      {{h, com(d, 296, "320327"), t}, "Linha 2: posições 296-301 (DataCredito): '320327' não é uma data"},
      // A date the bank left as zeros or blanks is no date either.
      {{h, com(d, 296, "000000"), t}, "Linha 2: posições 296-301 (DataCredito): '000000' não é uma data"},
      {{h, d, com(d, 296, "      "), t}, "Linha 3: posições 296-301 (DataCredito): '      ' não é uma data"},
      {{com(h, 95, "000000"), d, t}, "Linha 1: posições 95-100 (DataArquivo): '000000' não é uma data"},
      {{h.substr(0, 90), t}, "Linha 1: posições 95-100 (DataArquivo): '      ' não é uma data"},
  };
  for (const auto& c : casos) {
    TblCobranca cob;
    EXPECT_EQ(Mensagem([&] { ler(*m, cob, c.linhas); }), c.mensagem);
  }
}

// Line lengths play no part and only details are read: lines that lost their
// trailing blanks, other kinds of record and empty lines between the header
// and the last line give the slips of the whole lines.
TEST_F(Arquivos, RetornoPassaPorOutrosRegistrosELinhasCurtas) {
  auto m = CriarClasse("TblBanco341");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  auto semBrancosNoFim = [](std::string l) { return l.erase(l.find_last_not_of(' ') + 1); };
  const std::string d1 = DetalheRetorno("01234567", "06", "01"), d2 = DetalheRetorno("00000099", "02", "  ");
  std::string tipo5 = d1;
  tipo5[0] = '5';
  TblCobranca inteiro, curto;
  ASSERT_TRUE(ler(*m, inteiro, {HeaderRetorno("341"), d1, d2, Trailer()}));
  ASSERT_TRUE(ler(*m, curto, {semBrancosNoFim(HeaderRetorno("341")), semBrancosNoFim(d1), tipo5, "",
                              semBrancosNoFim(d2), Trailer(), ""}));
  EXPECT_EQ(curto.DataArquivo, inteiro.DataArquivo);
  EXPECT_EQ(curto.NumeroArquivo, 42);
  ASSERT_EQ(curto.Titulos.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TblTitulo &a = curto.Titulos.Items(i), &b = inteiro.Titulos.Items(i);
    EXPECT_EQ(a.NossoNumero, b.NossoNumero);
    EXPECT_EQ(a.TipoOcorrencia, b.TipoOcorrencia);
    EXPECT_EQ(a.ValorDocumento, b.ValorDocumento);
    EXPECT_EQ(a.DataCredito, b.DataCredito);
    EXPECT_EQ(a.EspecieDocumento, b.EspecieDocumento);
    EXPECT_EQ(a.Sacado.Nome, b.Sacado.Nome);  // the blanks after the name as on the whole line
  }
  // A file of header and trailer only, or of the header alone, holds no slips.
  TblCobranca vazio;
  EXPECT_TRUE(ler(*m, vazio, {HeaderRetorno("341"), Trailer()}));
  EXPECT_TRUE(ler(*m, vazio, {HeaderRetorno("341")}));
  EXPECT_EQ(vazio.Titulos.Count(), 0);
}

TEST_F(Arquivos, RetornoSemValoresHerdados) {
  // The second detail leaves its optional amounts blank: nothing of the
  // first slip reaches it.
  std::string d2 = Registro()
                       .Em(1, "1")
                       .Em(109, "02")
                       .Em(153, "0000000000100")
                       .Em(176, "0000000000000")
                       .Em(215, "0000000000000")
                       .Em(228, "0000000000000")
                       .Em(241, "0000000000000")
                       .Em(267, "0000000000000")
                       .Em(280, "0000000000000")
                       .Em(296, "010427")
                       .s;
  TblCobranca cob;
  cob.NomeArquivo = Caminho("her.txt");
  Gravar(cob.NomeArquivo, {HeaderRetorno("341"), DetalheRetorno("1", "06", "01"), d2, Trailer()});
  ASSERT_TRUE(cob.LerRetorno());
  const TblTitulo& u = cob.Titulos.Items(1);
  EXPECT_EQ(u.DataCredito, EncodeDate(2027, 4, 1));
  EXPECT_EQ(u.ValorMoraJuros, Currency());
  EXPECT_EQ(u.Cedente.NumeroCPFCGC, B(14));
  EXPECT_EQ(u.Cedente.TipoInscricao, TTipoInscricao::tiOutro);
}

TEST_F(Arquivos, RetornoNaColecao) {
  TblCobranca cob;
  cob.NomeArquivo = Caminho("nao_existe.txt");
  cob.Titulos.Add(TblTitulo());
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }), "O arquivo " + cob.NomeArquivo + " não foi localizado");
  EXPECT_EQ(cob.Titulos.Count(), 0);

  cob.NomeArquivo = Caminho("curto.txt");
  cob.LayoutArquivo = TLayoutArquivo::laOutro;
  cob.TipoMovimento = TTipoMovimento::tmOutro;
  Gravar(cob.NomeArquivo, {HeaderRetorno("341"), Trailer()});
  EXPECT_FALSE(cob.LerRetorno());
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laOutro);
  EXPECT_EQ(cob.TipoMovimento, TTipoMovimento::tmOutro);

  cob.NomeArquivo = Caminho("h240.txt");
  std::string h240(240, ' ');
  h240.replace(0, 3, "104");
  h240[142] = '1';
  Gravar(cob.NomeArquivo, {h240, h240, h240});
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laCNAB240);

  cob.NomeArquivo = Caminho("h400.txt");
  Gravar(cob.NomeArquivo, {HeaderItau("341", "BANCO ITAU S.A."), Trailer(), Trailer()});
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");

  cob.NomeArquivo = Caminho("h300.txt");
  Gravar(cob.NomeArquivo, {std::string(300, '0'), "x", "y"});
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
  EXPECT_EQ(cob.LayoutArquivo, TLayoutArquivo::laOutro);

  // Lines ended by CR alone are lines all the same.
  cob.NomeArquivo = Caminho("cr.txt");
  {
    std::ofstream f(cob.NomeArquivo, std::ios::binary);
    for (const auto& l : {HeaderRetorno("341"), DetalheRetorno("1", "06", "01"), DetalheRetorno("2", "02", "01"), Trailer()})
      f << l << '\r';
  }
  ASSERT_TRUE(cob.LerRetorno());
  ASSERT_EQ(cob.Titulos.Count(), 2);
  EXPECT_EQ(cob.Titulos.Items(1).NossoNumero, "2" + B(7));

  // A bank whose module reads no return files says so.
  cob.NomeArquivo = Caminho("r237.txt");
  Gravar(cob.NomeArquivo, {HeaderRetorno("237"), DetalheRetorno("1", "06", "01"), Trailer()});
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            "O processamento de arquivo retorno do banco 237 não está disponível");
  EXPECT_EQ(cob.Titulos.Count(), 0);
  cob.NomeArquivo = Caminho("r001.txt");
  Gravar(cob.NomeArquivo, {HeaderRetorno("001"), DetalheRetorno("1", "06", "01"), Trailer()});
  EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
            "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA");
}

TEST_F(Arquivos, RetornoDanificadoAoAcaso) {
  // Random damage to a valid return file: the reader answers or refuses
  // with an Exception, never anything else.
  const std::vector<std::string> base = {HeaderRetorno("341"), DetalheRetorno("1", "06", "01"),
                                         DetalheRetorno("2", "02", "05"), Trailer()};
  auto m = CriarClasse("TblBanco341");
  auto ler = m->BuscarMetodo<FnRetorno>("LerRetorno");
  std::mt19937 rng(20261215);
  int aceitos = 0, recusados = 0;
  for (int k = 0; k < 3000; ++k) {
    std::vector<std::string> linhas = base;
    const int mudancas = 1 + static_cast<int>(rng() % 4);
    for (int j = 0; j < mudancas; ++j) {
      auto& l = linhas[rng() % linhas.size()];
      switch (rng() % 4) {
        case 0: if (!l.empty()) l[rng() % l.size()] = static_cast<char>(rng() % 256); break;
        case 1: l.resize(rng() % 420, '7'); break;
        case 2: linhas.erase(linhas.begin() + static_cast<long>(rng() % linhas.size())); break;
        case 3: linhas.push_back(linhas[rng() % linhas.size()]); break;
      }
      if (linhas.empty()) break;
    }
    TblCobranca cob;
    try {
      ler(*m, cob, linhas);
      ++aceitos;
      // An accepted file gives one slip per detail line between its first and last.
      int detalhes = 0;
      for (size_t i = 1; i + 1 < linhas.size(); ++i) detalhes += !linhas[i].empty() && linhas[i][0] == '1';
      EXPECT_EQ(cob.Titulos.Count(), detalhes);
    } catch (const Exception& e) {
      ++recusados;
      EXPECT_FALSE(e.Message().empty());
    }
  }
  EXPECT_GT(aceitos, 0);
  EXPECT_GT(recusados, 0);
}

TEST(Engine, TabelaComLacunaEValorSemRepresentacao) {
  using arquivo::Campo;
  using arquivo::Tipo;
  TblCobranca cob;
  TblTitulo t;
  const arquivo::Origem o{cob, t, 1};
  const Campo lacuna[] = {{1, 2, Tipo::Zeros}, {4, 1, Tipo::Brancos}};
  EXPECT_THROW(arquivo::Escrever(lacuna, 4, o), std::logic_error);
  const Campo curto[] = {{1, 2, Tipo::Zeros}};
  EXPECT_THROW(arquivo::Escrever(curto, 3, o), std::logic_error);
  const Campo valor[] = {{1, 3, Tipo::V, nullptr, nullptr, nullptr,
                          [](const arquivo::Origem&) { return Currency::FromInt(10); }}};
  EXPECT_THROW(arquivo::Escrever(valor, 3, o), Exception);  // 1000 cents in 3 positions
  const Campo ok[] = {{1, 4, Tipo::V, nullptr, nullptr, nullptr,
                       [](const arquivo::Origem&) { return Currency::FromInt(10); }},
                      {5, 3, Tipo::NEsq, nullptr, [](const arquivo::Origem&) -> std::string { return "1-2"; }}};
  EXPECT_EQ(arquivo::Escrever(ok, 7, o), "1000120");
}

// A table checked once and written from its model record gives, slip after
// slip, what the table written field by field gives; a wrong table is
// refused in the same way.
TEST(Engine, RegistroComoATabela) {
  using arquivo::Campo;
  using arquivo::Origem;
  using arquivo::Tipo;
  const Campo campos[] = {
      {1, 2, Tipo::K, "AB"},
      {3, 2, Tipo::Brancos},
      {5, 3, Tipo::Zeros},
      arquivo::CampoNumero(8, 4, [](const Origem& o) -> int64_t { return o.sequencia; }),
      arquivo::CampoVista(12, 6, Tipo::N, [](const Origem& o) -> std::string_view { return o.titulo.NossoNumero; }),
      {18, 5, Tipo::NEsq, nullptr, [](const Origem& o) { return o.titulo.Sacado.Endereco.CEP(); }},
      arquivo::CampoVista(23, 8, Tipo::A, [](const Origem& o) -> std::string_view { return o.titulo.Sacado.Nome; }),
      {31, 3, Tipo::ADir, nullptr, [](const Origem& o) { return o.titulo.Carteira; }},
      {34, 8, Tipo::D8, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataVencimento; }},
      {42, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataDocumento; }},
      {48, 6, Tipo::T6, nullptr, nullptr, [](const Origem& o) { return o.cobranca.DataArquivo; }},
      {54, 7, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorDocumento; }},
  };
  struct Caso {
    int sequencia;
    const char *nosso, *cep, *nome, *carteira;
    TDateTime vencimento, documento;
    int64_t valor;  // raw, four decimals
    const char* esperado;
  };
  const TDateTime d1 = EncodeDate(2027, 3, 10), d2 = EncodeDate(1999, 12, 31);
  const Caso casos[] = {
      {7, "123", "01310", "José", "1", d1, d2, 1234500,
       "AB  000000700012301310JOSE    "
       "  1100320273112991430050012345"},
      // Separators dropped, the last digits of a long number and the first
      // of a long text kept, the dates of the slip before swapped.
      {123456, "12.345-6", "1", "ação é nome longo", "ABCD", d2, d1, 5000,
       "AB  000345612345610000ACAO E N"
       "BCD311219991003271430050000050"},
      {-3, "1x2", "", "", "", 0, 0, 0,
       "AB  00000030001X200000        "
       "   301218993012991430050000000"},
  };
  TblCobranca cob;
  cob.DataArquivo = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 5, 0);
  const arquivo::Registro registro(campos, 60);
  std::string bloco;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    TblTitulo t;
    t.NossoNumero = c.nosso;
    t.Sacado.Endereco.SetCEP(c.cep);
    t.Sacado.Nome = c.nome;
    t.Carteira = c.carteira;
    t.DataVencimento = c.vencimento;
    t.DataDocumento = c.documento;
    t.ValorDocumento = Currency::FromRaw(c.valor);
    const Origem o{cob, t, c.sequencia};
    EXPECT_EQ(arquivo::Escrever(campos, 60, o), c.esperado);
    EXPECT_EQ(registro.Escrever(o), c.esperado);
    registro.EscreverEm(bloco, o);  // appended after the records before it
  }
  EXPECT_EQ(bloco, std::string(casos[0].esperado) + casos[1].esperado + casos[2].esperado);
  // An amount with no representation, from the model as from the table.
  {
    TblTitulo t;
    t.ValorDocumento = Currency::FromInt(100000);
    EXPECT_THROW(registro.Escrever(Origem{cob, t, 1}), Exception);
  }
  // Wrong tables: a gap, a short table, a constant or a date of the wrong width.
  TblTitulo t;
  const Origem o{cob, t, 1};
  const Campo lacuna[] = {{1, 2, Tipo::Zeros}, {4, 1, Tipo::Brancos}};
  const Campo constante[] = {{1, 2, Tipo::K, "ABC"}};
  const Campo data[] = {{1, 6, Tipo::D8, nullptr, nullptr, [](const Origem&) { return TDateTime(0); }}};
  EXPECT_THROW(arquivo::Registro(lacuna, 4).Escrever(o), std::logic_error);
  EXPECT_THROW(arquivo::Registro(lacuna, 2).Escrever(o), std::logic_error);
  EXPECT_THROW(arquivo::Registro(constante, 2).Escrever(o), std::logic_error);
  EXPECT_THROW(arquivo::Registro(data, 6).Escrever(o), std::logic_error);
}

// Dates written and read back, one after another as a file's slips bring them.
TEST(Engine, DatasDeSlipsSeguidos) {
  using arquivo::Campo;
  using arquivo::Origem;
  using arquivo::Tipo;
  const Campo campos[] = {{1, 8, Tipo::D8, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataVencimento; }},
                          {9, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataDocumento; }}};
  const arquivo::CampoLeitura leitura[] = {
      {1, 8, arquivo::TipoLeitura::Data8, [](TblTitulo& t, const arquivo::Lido& v) { t.DataCredito = v.data; }}};
  const arquivo::Registro registro(campos, 14);
  TblCobranca cob;
  const int dias[] = {31, 28, 31, 30};
  for (int m = 1; m <= 4; ++m)
    for (int d = 1; d <= dias[m - 1]; ++d) {
      char esperado[32];
      std::snprintf(esperado, sizeof esperado, "%02d%02d2027%02d%02d98", d, m, 29 - d % 28, 13 - m);
      TblTitulo t;
      t.DataVencimento = EncodeDate(2027, m, d);
      t.DataDocumento = EncodeDate(1998, 13 - m, 29 - d % 28);
      const Origem o{cob, t, 1};
      ASSERT_EQ(registro.Escrever(o), esperado);
      ASSERT_EQ(arquivo::Escrever(campos, 14, o), esperado);
      TblTitulo lido;
      arquivo::Ler(leitura, arquivo::Leitor(esperado, 1), lido);
      ASSERT_EQ(lido.DataCredito, t.DataVencimento) << esperado;
    }
}

int64_t inteiroLido = 0;

// Numbers, amounts and dates of digits only are read in a quick pass; any
// other field the general reader takes, with its values and its messages.
TEST(Engine, LeituraDeNumerosEDatas) {
  using arquivo::CampoLeitura;
  using arquivo::Lido;
  using arquivo::TipoLeitura;
  struct Caso {
    const char* campo;
    TipoLeitura tipo;
    int64_t inteiro;  // Inteiro, and Valor in cents
    TDateTime data;
    bool recusado;
  };
  const Caso casos[] = {
      {"000000000012345", TipoLeitura::Valor, 12345, 0, false},
      {"123456789012345678", TipoLeitura::Inteiro, 123456789012345678, 0, false},
      {"98765432101", TipoLeitura::Inteiro, 98765432101, 0, false},
      {"12345678", TipoLeitura::Inteiro, 12345678, 0, false},
      {"1234567", TipoLeitura::Inteiro, 1234567, 0, false},
      {"   42   ", TipoLeitura::Inteiro, 42, 0, false},
      {"0000000001 ", TipoLeitura::Valor, 1, 0, false},
      {"12345678x", TipoLeitura::Inteiro, 0, 0, true},
      {"1234567/9", TipoLeitura::Inteiro, 0, 0, true},
      {"        ", TipoLeitura::Inteiro, 0, 0, true},
      {"10032027", TipoLeitura::Data8, 0, EncodeDate(2027, 3, 10), false},
      {"31121999", TipoLeitura::Data8, 0, EncodeDate(1999, 12, 31), false},
      {"10032027", TipoLeitura::Data8, 0, EncodeDate(2027, 3, 10), false},
      {"00000000", TipoLeitura::Data8, 0, 0, true},
      {"  0 0   ", TipoLeitura::Data8, 0, 0, true},
      {"        ", TipoLeitura::Data8, 0, 0, true},
      {"31022027", TipoLeitura::Data8, 0, 0, true},
      {"1003202x", TipoLeitura::Data8, 0, 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    const std::string registro = std::string("X") + c.campo + "Y";
    const int largura = static_cast<int>(std::string_view(c.campo).size());
    const arquivo::Leitor leitor(registro, 3);
    const CampoLeitura campos[] = {{2, largura, c.tipo, [](TblTitulo& t, const Lido& v) {
                                      t.ValorDocumento = v.valor;
                                      inteiroLido = v.inteiro;
                                      t.DataVencimento = v.data;
                                    }}};
    inteiroLido = -1;
    TblTitulo t;
    if (c.recusado) {
      std::string lido, geral;
      try {
        arquivo::Ler(campos, leitor, t);
      } catch (const Exception& e) {
        lido = e.Message();
      }
      try {
        if (c.tipo == TipoLeitura::Data8) leitor.Data8(2);
        else leitor.Inteiro(2, largura);
      } catch (const Exception& e) {
        geral = e.Message();
      }
      EXPECT_FALSE(lido.empty());
      EXPECT_EQ(lido, geral);
      EXPECT_NE(lido.find("Linha 3: "), std::string::npos) << lido;
      continue;
    }
    arquivo::Ler(campos, leitor, t);
    if (c.tipo == TipoLeitura::Valor) {
      EXPECT_EQ(t.ValorDocumento.Raw(), c.inteiro * 100);
    } else if (c.tipo == TipoLeitura::Inteiro) {
      EXPECT_EQ(inteiroLido, c.inteiro);
    } else {
      EXPECT_EQ(t.DataVencimento, c.data);
    }
  }
  // A field past the end of the record is refused as the general reader does.
  const arquivo::Leitor curto("123", 9);
  TblTitulo t;
  const CampoLeitura alem[] = {{2, 5, TipoLeitura::Inteiro, [](TblTitulo&, const Lido&) {}}};
  EXPECT_EQ(Mensagem([&] { arquivo::Ler(alem, curto, t); }), "Linha 9: posições 2-6: registro curto demais");
}

// Texts of a return file come in CP1252: converted to UTF-8 whether plain
// or accented, trimmed of blanks and control characters but of nothing a
// converted character starts with.
TEST(LeitorTexto, Cp1252ParaUtf8EAparado) {
  const std::string registro = " \tJOS\xC9 \x80\xA0 \r  ABC  ";
  const arquivo::Leitor l(registro, 1);
  const int n = static_cast<int>(registro.size());
  struct Caso {
    int inicio, largura;
    bool aparado;
    const char* esperado;
  };
  const Caso casos[] = {
      {1, n, false, " \tJOS\u00C9 \u20AC\u00A0 \r  ABC  "},
      {1, n, true, "JOS\u00C9 \u20AC\u00A0 \r  ABC"},
      {1, 9, true, "JOS\u00C9 \u20AC\u00A0"},  // ends on the no-break space, kept
      {3, 4, true, "JOS\u00C9"},
      {n - 4, 5, true, "ABC"},
      {n - 1, 2, true, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(c.aparado ? l.TextoAparado(c.inicio, c.largura) : l.Texto(c.inicio, c.largura), c.esperado)
        << c.inicio << "/" << c.largura;
}

TEST(Relatorio, ColecaoVaziaETitulo) {
  TblCobranca cob;
  cob.NomeArquivo = "retorno.ret";
  cob.NumeroArquivo = 7;
  cob.DataArquivo = EncodeDate(2026, 12, 15);
  const TStrings vazio = cob.GerarRelatorio();
  const TStrings esperado = {std::string(80, '='),
                             "",
                             "Nome do arquivo  : retorno.ret",
                             "Número do arquivo: 7",
                             "Data do arquivo  : 15/12/2026",
                             "Layout do arquivo: CNAB400",
                             "Tipo de movimento: Retorno",
                             "",
                             std::string(80, '=')};
  EXPECT_EQ(vazio, esperado);

  TblTitulo t;
  t.TipoOcorrencia = TTipoOcorrencia::toRetornoLiquidadoEmCartorio;
  t.NossoNumero = "1234567";
  t.DataVencimento = EncodeDate(2027, 3, 10);
  t.DataCredito = EncodeDate(2027, 3, 12);
  t.ValorDocumento = Currency::FromRaw(12345600);
  t.ValorDespesaCobranca = Currency::FromInt(2);
  t.ValorMoraJuros = Currency::FromRaw(4100);
  t.DataMoraJuros = EncodeDate(2027, 3, 11);
  t.Instrucoes = {"Não receber após o vencimento"};
  auto& c = t.Cedente;
  c.Nome = "Orvex";
  c.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
  c.NumeroCPFCGC = "12345678000195";
  c.CodigoCedente = "56789";
  c.DigitoCodigoCedente = "0";
  c.ContaBancaria.Banco.SetCodigo("341");
  c.ContaBancaria.CodigoAgencia = "1234";
  c.ContaBancaria.NumeroConta = "56789";
  c.ContaBancaria.DigitoConta = "0";
  c.ContaBancaria.ImprimirDigitoBoleto = 1;
  t.Carteira = "109";
  t.Sacado.Nome = "José";
  t.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
  t.Sacado.NumeroCPFCGC = "X1";
  t.Sacado.Endereco.Rua = "Rua A";
  t.Sacado.Endereco.SetCEP("01310100");
  cob.Titulos.Add(t);
  // The list's copy leaves the account's print flag out; set it on the copy.
  cob.Titulos.Items(0).Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  const TStrings r = cob.GerarRelatorio();
  const TStrings corpo(r.begin() + 9, r.end());
  // Digit: Modulo10(1234 56789 109 01234567): sum 84, digit 6.
  const TStrings esperadoCorpo = {
      "",
      "Tipo ocorrência  : Outra ocorrência não identificada",
      "Nosso número     : 1234567-6",
      "Carteira         : 109",
      "Data vencimento  : 10/03/2027",
      "Data crédito     : 12/03/2027",
      "Valor documento  : 1.234,56",
      "Despesa cobrança : 2,00",
      "Juros a partir de: 11/03/2027",
      "Valor juros/dia  : 0,41",
      "Valor do crédito : 1.232,97",
      "CEDENTE",
      " Nome / CNPJ     : Orvex / 12.345.678/0001-95",
      " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 1234 / 56789-0",
      " Código cedente  : 56789-0",
      "SACADO",
      " Nome / Inscrição: José / X1",
      " Endereço        : Rua A   -  -  -  - 01310-100",
      "<INSTRUÇÕES>     :",
      "Não receber após o vencimento",
      "",
      std::string(80, '-')};
  EXPECT_EQ(corpo, esperadoCorpo);
}

TEST(TituloList, PosseEIdentidade) {
  TblTituloList l;
  TblTitulo a;
  a.NossoNumero = "1";
  EXPECT_EQ(l.Add(a), 0);
  a.NossoNumero = "mudou";
  EXPECT_EQ(l.Items(0).NossoNumero, "1");
  auto b = std::make_unique<TblTitulo>();
  TblTitulo* pb = b.get();
  l.Insert(0, std::move(b));
  EXPECT_EQ(l.IndexOf(pb), 0);
  EXPECT_EQ(l.IndexOf(&a), -1);
  EXPECT_EQ(l.FindInstanceOf<TblTitulo>(true, 0), 0);
  EXPECT_EQ(l.FindInstanceOf<TblTitulo>(false, 5), -1);
  EXPECT_EQ(l.Remove(pb), 0);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.Remove(&a), -1);
  l.SetItems(0, std::make_unique<TblTitulo>());
  EXPECT_EQ(l.Items(0).NossoNumero, "");
  EXPECT_THROW(l.Items(3), Exception);
}

}  // namespace
}  // namespace orvex::bankslips
