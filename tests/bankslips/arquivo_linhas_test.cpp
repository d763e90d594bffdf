// Lines of a file's bytes, the block writer of remittances and the reuse of
// a list's slips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bankslips/core/arquivo_linhas.h"
#include "bankslips/core/cobranca.h"
#include "bankslips/core/titulo.h"
#include "platform/base/exception.h"
#include "tests/support/temp_folder.h"

namespace orvex::bankslips {
namespace {

// Binary mode keeps CR LF as written on every platform. A file that can't be opened also reads as
// "", so only a comparison with non-empty text shows that it exists.
std::string Ler(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Each case: bytes and the lines a reader gets, split at CR LF, LF or CR
// alone, and a last line without an end kept when not empty.
TEST(LinhasBloco, SeparaComoOArquivoEhLido) {
  // In "a\rb\r\r\nc\n" the CR after b ends that line, and the CR LF that follows ends an empty
  // one, so a run of CRs never merges into a single end.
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
      {"a\rb\r\r\nc\n", {"a", "b", "", "c"}},
      {"a\rb", {"a", "b"}},
      {"aa\rbb\rcc\r", {"aa", "bb", "cc"}},  // one size and one end: found by their step
      {"a\r\rb\r\n\nc", {"a", "", "b", "", "c"}},
      {"1\n2\r\n3\n4\n5\r\n6", {"1", "2", "3", "4", "5", "6"}},
  };
  for (const auto& c : casos) {
    // The cases have no names, so a failure is told apart by its bytes.
    SCOPED_TRACE(c.bytes);
    const TLinhasBloco l(c.bytes);
    // The loops below index the expected lines up to l.size(), so a differing count has to stop
    // the test before they run past the end of c.linhas.
    ASSERT_EQ(l.size(), c.linhas.size());
    EXPECT_EQ(l.Copia(), c.linhas);
    // Walked in order, then the ends, then back to the start.
    for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], c.linhas[i]) << i;
    // The first case has no lines, and back() needs at least one.
    if (!l.empty()) {
      EXPECT_EQ(l.back(), c.linhas.back());
    }
    // The decrement sits in the condition because i is unsigned: three lines are visited as 2, 1,
    // 0, and an empty block skips the loop instead of wrapping around.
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
  // Gives the index of the first line whose size is not the one passed: 5 for "f" with size 2, and
  // 0 with size 1 because "aa" already differs. When no line differs it gives the line count, as
  // with the 2 for "ab\ncd".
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
      {"a\r\r\nbc\r\nd\r\r\nef\r\ngh\r\n", {"a", "", "bc", "d", "", "ef", "gh"}},
      {"ab\ncd\r\nef\ngh\nij\n", {"ab", "cd", "ef", "gh", "ij"}},
      {"ab\r\ncd\r\ne\r\nfg\r\nhi\r\n", {"ab", "cd", "e", "fg", "hi"}},
      {"ab\r\ncd\r\nef\r\ngh\r\nijk", {"ab", "cd", "ef", "gh", "ijk"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.bytes);
    const TLinhasBloco l(c.bytes);
    ASSERT_EQ(l.size(), c.linhas.size());
    // Starts in the middle of a fresh object, then jumps forward, back and onto the same line, so
    // no earlier walk can have prepared the answers. Each case needs at least five lines for these
    // indexes.
    for (size_t i : {2u, 4u, 1u, 3u, 3u, 0u, 2u}) EXPECT_EQ(l[i], c.linhas[i]) << i;
    for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], c.linhas[i]) << i;
  }
}

TEST(SaidaRegistros, GravaEmCp1252SoAoConcluir) {
  orvex::testing::TempFolder pasta;
  const std::string nome = pasta.File("remessa.rem");
  {
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the writer starts.
    std::ofstream(nome, std::ios::binary) << "antiga";
  }
  {
    // Unfinished (as a remittance that fails at a later slip): no new file,
    // the old one as it was, nothing left beside it.
    TSaidaRegistros s(nome);
    // Each record is 239 letters plus "ã", 240 characters in CP1252. With CR LF that makes 242
    // bytes, or 484,000 for the whole loop.
    for (int i = 0; i < 2000; ++i) {  // past one block
      // Marks where this record starts in the block. It is read again on each turn, because
      // FimRegistro works on the block and the old length can't be relied on afterwards.
      const size_t ini = s.Bloco().size();
      s.Bloco() += std::string(239, 'x') + "ã";
      s.FimRegistro(ini);
    }
  }
  // The writer was destroyed without Concluir, and that call alone puts the new content in place.
  EXPECT_EQ(Ler(nome), "antiga");
  // Counts the folder's entries, with {} as the end iterator. A temporary file left behind would
  // make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Path()), {}), 1);
  std::string esperado;
  {
    TSaidaRegistros s(nome);
    for (int i = 0; i < 2000; ++i) {
      const size_t ini = s.Bloco().size();
      s.Bloco() += std::to_string(i) + "ç";
      s.FimRegistro(ini);
      // The expected bytes are those of CP1252: "ç" takes the single byte E7, and each record gets
      // a CR LF that the loop never appends itself. The first one is "0", E7, CR, LF.
      esperado += std::to_string(i) + "\xE7\r\n";
    }
    // Must come before the scope ends, or the file would keep "antiga" as in the first half.
    s.Concluir();
  }
  EXPECT_EQ(Ler(nome), esperado);
  // Still one entry: the new file took the place of the old one under the same name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Path()), {}), 1);
}

TEST(SaidaRegistros, PastaInexistenteRecusa) {
  orvex::testing::TempFolder pasta;
  const std::string nome = pasta.File("falta/remessa.rem");
  // Built outside the try, so the missing folder must not make the constructor, Bloco or
  // FimRegistro throw; the error is expected from Concluir.
  TSaidaRegistros s(nome);
  s.Bloco() = "1";
  // The record starts at 0 because the assignment above replaced the whole block.
  s.FimRegistro(0);
  try {
    s.Concluir();
    // Reached only when Concluir returns normally; without it a missing exception would pass
    // unnoticed.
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
  // Opening for output creates the file, and closing it with nothing written leaves it at zero
  // bytes.
  std::ofstream(vazio, std::ios::binary).close();
  std::string dados;
  ASSERT_TRUE(LerArquivoEm(cheio, dados));
  EXPECT_EQ(dados, std::string(5000, 'x') + "\r\n");
  // Kept only to compare addresses. The buffer already holds 5002 bytes, so the 3 of the next file
  // fit without a new allocation.
  const char* memoria = dados.data();
  ASSERT_TRUE(LerArquivoEm(curto, dados));  // a smaller file: the same memory, only its bytes
  EXPECT_EQ(dados, "abc");
  EXPECT_EQ(dados.data(), memoria);
  // An empty file is a successful read that clears the previous "abc"; only the absent file below
  // gives false.
  ASSERT_TRUE(LerArquivoEm(vazio, dados));
  EXPECT_EQ(dados, "");
  EXPECT_FALSE(LerArquivoEm(pasta.File("ausente"), dados));
}

// Counts its own destruction, which shows when the list lets go of a slip that is not a plain
// TblTitulo. The counter is held by reference and must be alive when the slip is destroyed.
class TituloDerivado : public TblTitulo {
public:
  explicit TituloDerivado(int& mortos) : mortos_(mortos) {}
  // The override compiles only because the base destructor is virtual, so deleting through a
  // TblTitulo pointer also gets here.
  ~TituloDerivado() override { ++mortos_; }

private:
  int& mortos_;
};

TEST(TituloListReciclada, NovoDevolveOsMesmosTitulosComoNovos) {
  TblTituloList l;
  int mortos = 0;
  TblTitulo& a = l.Novo();
  TblTitulo& b = l.Novo();
  // Index 2 is the end of the list after two calls of Novo. The list takes ownership, so the count
  // can rise only when the list destroys the slip.
  l.Insert(2, std::make_unique<TituloDerivado>(mortos));
  // The changes cover text, money, a list, a number and values nested in the parties, spread over
  // both slips, so that each of the two has something to reset.
  a.NossoNumero = "123";
  a.LocalPagamento = "OUTRO";
  a.Cedente.ContaBancaria.Banco.SetCodigo("104");
  a.ValorMoraJuros = Currency::FromInt(3);
  a.Instrucoes = {"x"};
  a.TipoIdentificadorBoleto = 9;
  b.Sacado.Endereco.SetCEP("01310100");
  // The addresses are the only proof that the same objects return, since a reset slip and a new
  // one hold equal values.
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
  // Supplies the defaults for members whose starting value is not simply empty, so the test
  // doesn't repeat them.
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
  // Two kept slips plus one made anew, since the kept ones had run out.
  EXPECT_EQ(l.Count(), 3);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}


// A member of a slip: how to give it a value no new slip has, and whether
// two slips agree on it.
struct Membro {
  // Printed when a check fails, so it carries the full path, such as "Sacado.Endereco.CEP", to
  // tell the three parties apart.
  std::string nome;
  std::function<void(TblTitulo&)> mudar;
  std::function<bool(const TblTitulo&, const TblTitulo&)> igual;
};

using Seletor = std::function<TblPessoa&(TblTitulo&)>;

// Builds a Membro from a reader and a writer. Inside the template, Ler names the reader's type and
// hides the file function above.
template <class Ler, class Escrever>
Membro FazerMembro(std::string nome, Ler ler, Escrever escrever) {
  // The readers take a non-const slip because the party selectors return writable references. The
  // cast is valid even for a slip declared const as long as ler only reads, so a reader must never
  // change the slip.
  return {std::move(nome), escrever, [ler](const TblTitulo& a, const TblTitulo& b) {
            return ler(const_cast<TblTitulo&>(a)) == ler(const_cast<TblTitulo&>(b));
          }};
}

// The member's path serves as both its name and its value: TEXTO(Parcela) sets "xParcela", which
// is never empty. The reader returns a reference and so compares without copying.
#define TEXTO(campo) FazerMembro(#campo, [](TblTitulo& t) -> auto& { return t.campo; }, \
                                 [](TblTitulo& t) { t.campo = "x" #campo; })
// Reads by value, which suits enums, numbers, money and lists. The value must differ from a new
// slip's, and one with commas inside braces needs parentheses, since braces don't keep the
// preprocessor from splitting arguments.
#define VALOR(campo, v) FazerMembro(#campo, [](TblTitulo& t) { return t.campo; }, \
                                    [](TblTitulo& t) { t.campo = v; })

// Every member of a party, through `sel`.
void MembrosPessoa(std::vector<Membro>& m, const std::string& dono, Seletor sel) {
  // The inner lambdas are stored in m and outlive this call, so they copy sel, the member pointer
  // and nome. The helper itself may capture by reference because it is used only here. nome must
  // point to a string literal, as the stored writer reads it later.
  auto texto = [&](const char* nome, std::string TblPessoa::*campo) {
    m.push_back(FazerMembro(dono + nome, [sel, campo](TblTitulo& t) -> auto& { return sel(t).*campo; },
                            [sel, campo, nome](TblTitulo& t) { sel(t).*campo = std::string("x") + nome; }));
  };
  // One member pointer serves for reading and writing, so a text field of the account takes a
  // single line in the list below.
  auto conta = [&](const char* nome, std::string TblContaBancaria::*campo) {
    m.push_back(FazerMembro(dono + ".ContaBancaria." + nome,
                            [sel, campo](TblTitulo& t) -> auto& { return sel(t).ContaBancaria.*campo; },
                            [sel, campo](TblTitulo& t) { sel(t).ContaBancaria.*campo = "7"; }));
  };
  auto endereco = [&](const char* nome, std::string TblEndereco::*campo) {
    m.push_back(FazerMembro(dono + ".Endereco." + nome,
                            [sel, campo](TblTitulo& t) -> auto& { return sel(t).Endereco.*campo; },
                            [sel, campo](TblTitulo& t) { sel(t).Endereco.*campo = "r"; }));
  };
  // Not a text, so it can't go through the member pointer helpers.
  m.push_back(FazerMembro(dono + ".TipoInscricao", [sel](TblTitulo& t) { return sel(t).TipoInscricao; },
                          [sel](TblTitulo& t) { sel(t).TipoInscricao = TTipoInscricao::tiPessoaJuridica; }));
  texto(".NumeroCPFCGC", &TblPessoa::NumeroCPFCGC);
  texto(".Nome", &TblPessoa::Nome);
  texto(".EnderecoCedente", &TblPessoa::EnderecoCedente);
  texto(".RazaoSocial", &TblPessoa::RazaoSocial);
  endereco("Rua", &TblEndereco::Rua);
  endereco("Numero", &TblEndereco::Numero);
  endereco("Complemento", &TblEndereco::Complemento);
  endereco("Bairro", &TblEndereco::Bairro);
  endereco("Cidade", &TblEndereco::Cidade);
  endereco("EMail", &TblEndereco::EMail);
  // State, postal code and bank are reached through a getter and a setter. If a setter dropped the
  // value given, the test's check that each member differs from a new slip would name it.
  m.push_back(FazerMembro(dono + ".Endereco.Estado", [sel](TblTitulo& t) { return sel(t).Endereco.Estado(); },
                          [sel](TblTitulo& t) { sel(t).Endereco.SetEstado("SP"); }));
  m.push_back(FazerMembro(dono + ".Endereco.CEP", [sel](TblTitulo& t) { return sel(t).Endereco.CEP(); },
                          [sel](TblTitulo& t) { sel(t).Endereco.SetCEP("01310100"); }));
  m.push_back(FazerMembro(dono + ".ContaBancaria.Banco", [sel](TblTitulo& t) { return sel(t).ContaBancaria.Banco.Codigo(); },
                          [sel](TblTitulo& t) { sel(t).ContaBancaria.Banco.SetCodigo("104"); }));
  // The element type is spelled out because a nested braced list can't be deduced in a range for.
  // A new text field of TblContaBancaria is covered only once it is added here.
  for (auto [nome, campo] : std::initializer_list<std::pair<const char*, std::string TblContaBancaria::*>>{
           {"CodigoAgencia", &TblContaBancaria::CodigoAgencia},
           {"DigitoAgencia", &TblContaBancaria::DigitoAgencia},
           {"PostoAgencia", &TblContaBancaria::PostoAgencia},
           {"NumeroConta", &TblContaBancaria::NumeroConta},
           {"DigitoConta", &TblContaBancaria::DigitoConta},
           {"BancoCorrespondente", &TblContaBancaria::BancoCorrespondente},
           {"CodigoAgenciaCorrespondente", &TblContaBancaria::CodigoAgenciaCorrespondente},
           {"DigitoAgenciaCorrespondente", &TblContaBancaria::DigitoAgenciaCorrespondente},
           {"NumeroContaCorrespondente", &TblContaBancaria::NumeroContaCorrespondente},
           {"DigitoContaCorrespondente", &TblContaBancaria::DigitoContaCorrespondente},
           {"CIP", &TblContaBancaria::CIP},
           {"NomeCliente", &TblContaBancaria::NomeCliente},
           {"TipoConta", &TblContaBancaria::TipoConta},
           {"UsoBanco", &TblContaBancaria::UsoBanco},
           {"TipoContrato", &TblContaBancaria::TipoContrato},
           {"NumeroContrato", &TblContaBancaria::NumeroContrato},
           {"DigitoContrato", &TblContaBancaria::DigitoContrato},
           {"BoletoResponsabilidade", &TblContaBancaria::BoletoResponsabilidade}})
    conta(nome, campo);
  // This flag and the rule below are numbers, outside the reach of conta.
  m.push_back(FazerMembro(dono + ".ContaBancaria.ImprimirDigitoBoleto",
                          [sel](TblTitulo& t) { return sel(t).ContaBancaria.ImprimirDigitoBoleto; },
                          [sel](TblTitulo& t) { sel(t).ContaBancaria.ImprimirDigitoBoleto = 1; }));
  m.push_back(FazerMembro(dono + ".ContaBancaria.NossoNumeroRegraPadrao",
                          [sel](TblTitulo& t) { return sel(t).ContaBancaria.NossoNumeroRegraPadrao; },
                          [sel](TblTitulo& t) { sel(t).ContaBancaria.NossoNumeroRegraPadrao = 2; }));
}

// Lists by hand what a reset must restore. A member added to TblTitulo goes unchecked until it
// gets an entry here, or in MembrosPessoa when it belongs to all three parties.
std::vector<Membro> MembrosTitulo() {
  // Cedente's own fields are listed here, and those it shares with the other parties come from
  // MembrosPessoa. The list in Instrucoes is in parentheses because of its comma.
  std::vector<Membro> m = {
      VALOR(TipoOcorrencia, TTipoOcorrencia::toRetornoLiquidado),
      TEXTO(OcorrenciaOriginal), TEXTO(MotivoRejeicaoComando), TEXTO(LocalPagamento),
      TEXTO(Cedente.CodigoConvenio), TEXTO(Cedente.IdentificacaoEmpresa),
      TEXTO(Cedente.CodigoEmpresaBanco), TEXTO(Cedente.CodigoCedente),
      TEXTO(Cedente.DigitoCodigoCedente), TEXTO(Cedente.LinhaDigitavelRecibPagador),
      VALOR(Cedente.Cedente7posicoes, true),
      TEXTO(SeuNumero), TEXTO(NossoNumero), TEXTO(NumeroDocumento), TEXTO(Carteira),
      VALOR(AceiteDocumento, TAceiteDocumento::adSim),
      VALOR(ImprimeComprovanteEntrega, TImprimeComprovanteEntrega::aSim),
      VALOR(ImprimeFichaRegistro, TImprimeFichaRegistro::tSim),
      VALOR(EspecieDocumento, TEspecieDocumento::edFatura),
      VALOR(DataProcessamento, 1), VALOR(DataDocumento, 2), VALOR(DataVencimento, 3),
      VALOR(DataOcorrencia, 4), VALOR(DataCredito, 5), VALOR(DataAbatimento, 6),
      VALOR(DataDesconto, 7), VALOR(DataMoraJuros, 8), VALOR(DataProtesto, 9), VALOR(DataBaixa, 10),
      VALOR(ValorDocumento, Currency::FromRaw(1)), VALOR(ValorDespesaCobranca, Currency::FromRaw(2)),
      VALOR(ValorAbatimento, Currency::FromRaw(3)), VALOR(ValorDesconto, Currency::FromRaw(4)),
      VALOR(ValorMoraJuros, Currency::FromRaw(5)), VALOR(ValorIOF, Currency::FromRaw(6)),
      VALOR(ValorOutrasDespesas, Currency::FromRaw(7)), VALOR(ValorOutrosCreditos, Currency::FromRaw(8)),
      VALOR(Instrucoes, (std::vector<std::string>{"linha 1", "linha 2"})),
      VALOR(EmissaoBoleto, TEmissaoBoleto::ebBancoEmite),
      VALOR(DescontoAbatimento, Currency::FromRaw(9)), VALOR(ValorCobrado, Currency::FromRaw(10)),
      TEXTO(Parcela), VALOR(TipoIdentificadorBoleto, 9), VALOR(CobrancaRegistrada, 0),
      TEXTO(DataJuliana), TEXTO(ChaveASBACE), VALOR(GeraObsevacaoPadraoVariaveis, 1),
      VALOR(EmissaoQrCode.Gerar, 1), TEXTO(EmissaoQrCode.ChavePIX),
      TEXTO(EmissaoQrCode.RecebedorNome), TEXTO(EmissaoQrCode.RecebedorCEP),
      TEXTO(EmissaoQrCode.RecebedorCidade), TEXTO(EmissaoQrCode.RecebedorUF),
      VALOR(EmissaoQrCode.Ambiente, 1), VALOR(EmissaoQrCode.TimeOut, 500),
      VALOR(EmissaoQrCode.CodigoBanco, 341), TEXTO(EmissaoQrCode.ClientID),
      TEXTO(EmissaoQrCode.ClientSecret), TEXTO(EmissaoQrCode.ArqChavePrivada),
      TEXTO(EmissaoQrCode.ArqCertificado), TEXTO(EmissaoQrCode.CompradorDocumento),
      TEXTO(EmissaoQrCode.CompradorNome), VALOR(EmissaoQrCode.Vencimento, 11),
      VALOR(EmissaoQrCode.DiasPagarAposVenc, 3), VALOR(EmissaoQrCode.ValorOriginal, 1.5),
      VALOR(EmissaoQrCode.ValorAbatimento, 0.5), VALOR(EmissaoQrCode.MultaModaliade, 1),
      VALOR(EmissaoQrCode.MultaValorPerc, 2.5), VALOR(EmissaoQrCode.JurosModaliade, 2),
      VALOR(EmissaoQrCode.JurosValorPerc, 1.25), VALOR(EmissaoQrCode.DescontoModaliade, 3),
      VALOR(EmissaoQrCode.DescontoValorPerc, 0.75), VALOR(EmissaoQrCode.TempoExpiracao, 3600),
      VALOR(EmissaoQrCode.AlterarValor, true), TEXTO(EmissaoQrCode.TXID),
      TEXTO(EmissaoQrCode.idLocation), TEXTO(EmissaoQrCode.Location),
      TEXTO(QRCodePix.idLocation), TEXTO(QRCodePix.Location), TEXTO(QRCodePix.QrCode),
      TEXTO(QRCodePix.IdTX), VALOR(TipoImpressaoBoleto, 1),
  };
  // The return type is written out because a plain lambda would return a copy, and the writers
  // must reach the slip's own party.
  MembrosPessoa(m, "Cedente", [](TblTitulo& t) -> TblPessoa& { return t.Cedente; });
  MembrosPessoa(m, "Sacado", [](TblTitulo& t) -> TblPessoa& { return t.Sacado; });
  MembrosPessoa(m, "SacadoAvalista", [](TblTitulo& t) -> TblPessoa& { return t.SacadoAvalista; });
  return m;
}

// A recycled slip must agree with a new one in every member: one member the
// reset forgets would hand the previous slip's value to the next one read.
TEST(TituloListReciclada, CadaMembroVoltaAoDeUmTituloNovo) {
  const std::vector<Membro> membros = MembrosTitulo();
  const TblTitulo novo;
  TblTituloList l;
  TblTitulo& t = l.Novo();
  // Every member is changed before the single reset, which then has to undo them all at once.
  for (const Membro& m : membros) m.mudar(t);
  // Each value set is one a new slip has not, so the check below can fail.
  for (const Membro& m : membros) EXPECT_FALSE(m.igual(t, novo)) << m.nome;
  const TblTitulo* antes = &t;
  l.Reciclar();
  TblTitulo& r = l.Novo();
  // Stops here if Novo handed out another object: a slip newly built would match novo in every
  // member, and the loop below would pass without testing the reset.
  ASSERT_EQ(&r, antes);
  for (const Membro& m : membros) EXPECT_TRUE(m.igual(r, novo)) << m.nome;
}

}  // namespace
}  // namespace orvex::bankslips
