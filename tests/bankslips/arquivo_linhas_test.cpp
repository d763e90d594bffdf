// Lines of a file's bytes, the block writer of remittances and the reuse of
// a list's slips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bankslips/core/arquivo_linhas.h"
#include "bankslips/core/cobranca.h"
#include "platform/base/exception.h"
#include "tests/support/temp_folder.h"

namespace orvex::bankslips {
namespace {

std::string Ler(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Each case: bytes and the lines a reader gets, split at LF with one CR
// before it dropped and a last line without LF kept when not empty.
TEST(LinhasBloco, SeparaComoOArquivoEhLido) {
  const struct {
    std::string bytes;
    TStrings linhas;
  } casos[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},  // a CR at the very end goes as before an LF
      {"a\nb", {"a", "b"}},
      {"a\n\nb\r\n", {"a", "", "b"}},
      {"a\rb\r\r\nc\n", {"a\rb\r", "c"}},  // only the CR before the LF goes
      {"1\n2\r\n3\n4\n5\r\n6", {"1", "2", "3", "4", "5", "6"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.bytes);
    const TLinhasBloco l(c.bytes);
    ASSERT_EQ(l.size(), c.linhas.size());
    EXPECT_EQ(l.Copia(), c.linhas);
    // Walked in order, then the ends, then back to the start.
    for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], c.linhas[i]) << i;
    if (!l.empty()) {
      EXPECT_EQ(l.back(), c.linhas.back());
    }
    for (size_t i = l.size(); i-- > 0;) EXPECT_EQ(l[i], c.linhas[i]) << i;
  }
}

TEST(LinhasBloco, AcessoForaDeOrdemEPrimeiraDeTamanhoDiferente) {
  const std::string bytes = "aa\nbb\r\ncc\ndd\nee\nf\ngg\r\nhh";
  const TLinhasBloco l(bytes);
  ASSERT_EQ(l.size(), 8u);
  // The readers peek at the trailers before the details, and at a line twice.
  EXPECT_EQ(l[6], "gg");
  EXPECT_EQ(l[3], "dd");
  EXPECT_EQ(l[3], "dd");
  EXPECT_EQ(l[7], "hh");
  EXPECT_EQ(l[2], "cc");
  EXPECT_EQ(l[5], "f");
  EXPECT_EQ(l[4], "ee");
  EXPECT_EQ(l[0], "aa");
  EXPECT_EQ(l.PrimeiraDeTamanhoDiferente(2), 5u);
  EXPECT_EQ(l.PrimeiraDeTamanhoDiferente(1), 0u);
  EXPECT_EQ(TLinhasBloco("ab\ncd").PrimeiraDeTamanhoDiferente(2), 2u);
}

// Lines of one size and one ending (a well-formed file) are found by their
// place; a file where either changes is walked, with the same lines.
TEST(LinhasBloco, MesmoTamanhoEMesmoFim) {
  const struct {
    std::string bytes;
    TStrings linhas;
  } casos[] = {
      {"ab\r\ncd\r\nef\r\ngh\r\nij", {"ab", "cd", "ef", "gh", "ij"}},
      {"ab\ncd\nef\ngh\nij\n", {"ab", "cd", "ef", "gh", "ij"}},
      {"a\r\r\nbc\r\nd\r\r\nef\r\ngh\r\n", {"a\r", "bc", "d\r", "ef", "gh"}},
      {"ab\ncd\r\nef\ngh\nij\n", {"ab", "cd", "ef", "gh", "ij"}},
      {"ab\r\ncd\r\ne\r\nfg\r\nhi\r\n", {"ab", "cd", "e", "fg", "hi"}},
      {"ab\r\ncd\r\nef\r\ngh\r\nijk", {"ab", "cd", "ef", "gh", "ijk"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.bytes);
    const TLinhasBloco l(c.bytes);
    ASSERT_EQ(l.size(), c.linhas.size());
    for (size_t i : {2u, 4u, 1u, 3u, 3u, 0u, 2u}) EXPECT_EQ(l[i], c.linhas[i]) << i;
    for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], c.linhas[i]) << i;
  }
}

TEST(SaidaRegistros, GravaEmCp1252SoAoConcluir) {
  orvex::testing::TempFolder pasta;
  const std::string nome = pasta.File("remessa.rem");
  {
    std::ofstream(nome, std::ios::binary) << "antiga";
  }
  {
    // Unfinished (as a remittance that fails at a later slip): no new file,
    // the old one as it was, nothing left beside it.
    TSaidaRegistros s(nome);
    for (int i = 0; i < 2000; ++i) {  // past one block
      const size_t ini = s.Bloco().size();
      s.Bloco() += std::string(239, 'x') + "ã";
      s.FimRegistro(ini);
    }
  }
  EXPECT_EQ(Ler(nome), "antiga");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Path()), {}), 1);
  std::string esperado;
  {
    TSaidaRegistros s(nome);
    for (int i = 0; i < 2000; ++i) {
      const size_t ini = s.Bloco().size();
      s.Bloco() += std::to_string(i) + "ç";
      s.FimRegistro(ini);
      esperado += std::to_string(i) + "\xE7\r\n";
    }
    s.Concluir();
  }
  EXPECT_EQ(Ler(nome), esperado);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Path()), {}), 1);
}

TEST(SaidaRegistros, PastaInexistenteRecusa) {
  orvex::testing::TempFolder pasta;
  const std::string nome = pasta.File("falta/remessa.rem");
  TSaidaRegistros s(nome);
  s.Bloco() = "1";
  s.FimRegistro(0);
  try {
    s.Concluir();
    FAIL() << "sem exceção";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "O arquivo " + nome + " não pôde ser gravado");
  }
}

TEST(LerArquivoEm, ReaproveitaOBufferEArquivoVazio) {
  orvex::testing::TempFolder pasta;
  const std::string cheio = pasta.File("cheio"), curto = pasta.File("curto"), vazio = pasta.File("vazio");
  std::ofstream(cheio, std::ios::binary) << std::string(5000, 'x') << "\r\n";
  std::ofstream(curto, std::ios::binary) << "abc";
  std::ofstream(vazio, std::ios::binary).close();
  std::string dados;
  ASSERT_TRUE(LerArquivoEm(cheio, dados));
  EXPECT_EQ(dados, std::string(5000, 'x') + "\r\n");
  const char* memoria = dados.data();
  ASSERT_TRUE(LerArquivoEm(curto, dados));  // a smaller file: the same memory, only its bytes
  EXPECT_EQ(dados, "abc");
  EXPECT_EQ(dados.data(), memoria);
  ASSERT_TRUE(LerArquivoEm(vazio, dados));
  EXPECT_EQ(dados, "");
  EXPECT_FALSE(LerArquivoEm(pasta.File("ausente"), dados));
}

class TituloDerivado : public TblTitulo {
public:
  explicit TituloDerivado(int& mortos) : mortos_(mortos) {}
  ~TituloDerivado() override { ++mortos_; }

private:
  int& mortos_;
};

TEST(TituloListReciclada, NovoDevolveOsMesmosTitulosComoNovos) {
  TblTituloList l;
  int mortos = 0;
  TblTitulo& a = l.Novo();
  TblTitulo& b = l.Novo();
  l.Insert(2, std::make_unique<TituloDerivado>(mortos));
  a.NossoNumero = "123";
  a.LocalPagamento = "OUTRO";
  a.Cedente.ContaBancaria.Banco.SetCodigo("104");
  a.ValorMoraJuros = Currency::FromInt(3);
  a.Instrucoes = {"x"};
  a.TipoIdentificadorBoleto = 9;
  b.Sacado.Endereco.SetCEP("01310100");
  const TblTitulo* pa = &a;
  const TblTitulo* pb = &b;
  l.Reciclar();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(mortos, 1);  // a derived slip is not kept
  // Kept slips come back in order, each as a new one.
  TblTitulo& x = l.Novo();
  TblTitulo& y = l.Novo();
  EXPECT_EQ(&x, pa);
  EXPECT_EQ(&y, pb);
  const TblTitulo novo;
  EXPECT_EQ(x.NossoNumero, "");
  EXPECT_EQ(x.LocalPagamento, novo.LocalPagamento);
  EXPECT_EQ(x.Cedente.ContaBancaria.Banco.Codigo(), "");
  EXPECT_EQ(x.ValorMoraJuros, Currency());
  EXPECT_TRUE(x.Instrucoes.empty());
  EXPECT_EQ(x.TipoIdentificadorBoleto, novo.TipoIdentificadorBoleto);
  EXPECT_EQ(y.Sacado.Endereco.CEP(), "");
  // Past the kept ones, new slips; Clear frees everything.
  EXPECT_NE(&l.Novo(), nullptr);
  EXPECT_EQ(l.Count(), 3);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

}  // namespace
}  // namespace orvex::bankslips
