// The slip model, its copy rules and the bank-module lookup with each
// caller's messages.
#include <gtest/gtest.h>

#include <string>

#include "bankslips/banks/bancos.h"
#include "bankslips/core/codbar.h"
#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"
#include "platform/base/exception.h"
#include "tests/bankslips/ajuda.h"

namespace orvex::bankslips {
namespace {

using teste::Titulo;

// Checks the slip model on its own, then the path from a bank code to its module: the code is
// brought to three characters, a class is found under that name, an instance is created, and the
// wanted operation is looked up in its list. MensagemDe turns a thrown Exception into its message
// so that exact texts can be compared, gives a fixed mark when nothing is thrown, and lets other
// exception types through. The class registry is shared by the whole process, and classes
// registered by the Busca tests stay in it.
std::string MensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<sem exceção>";
}

TEST(TblBanco, CodigoComTresCaracteres) {
  // Short codes are filled with zeros on the left, long ones keep their last three characters,
  // letters become capitals, and a code of zeros alone is stored as empty. So "a1" gives "0A1" and
  // "12345" gives "345", while "0" and "000" both give an empty code.
  const struct {
    const char* entrada;
    const char* codigo;
  } casos[] = {{"1", "001"}, {"0", ""}, {"00", ""}, {"000", ""},
               {"12345", "345"}, {"a1", "0A1"}, {"341", "341"}, {"", ""}};
  for (const auto& c : casos) {
    TblBanco b;
    b.SetCodigo(c.entrada);
    EXPECT_EQ(b.Codigo(), c.codigo) << c.entrada;
  }
}

TEST(TblBanco, DigitoENome) {
  TblBanco b;
  // Without a code the digit is simply empty, whereas the name lookup below throws.
  EXPECT_EQ(b.Digito(), "");
  // No code: the lookup asks for 000.
  EXPECT_EQ(MensagemDe([&] { b.Nome(); }), "O banco 000 não está disponível");
  b.SetCodigo("341");
  EXPECT_EQ(b.Digito(), "7");
  EXPECT_EQ(b.Nome(), "Banco Itaú S.A.");
  b.SetCodigo("104");
  EXPECT_EQ(b.Digito(), "0");
  EXPECT_EQ(b.Nome(), "Caixa Econ. Federal");
  b.SetCodigo("999");
  EXPECT_EQ(MensagemDe([&] { b.Nome(); }), "O banco 999 não está disponível");
}

TEST(TblEndereco, EstadoECepCortados) {
  TblEndereco e;
  // Excess characters are dropped from the end without an error: "SPX" keeps two letters and the
  // nine-digit postal code its first eight.
  e.SetEstado("SPX");
  e.SetCEP("013101009");
  EXPECT_EQ(e.Estado(), "SP");
  EXPECT_EQ(e.CEP(), "01310100");
  TblEndereco c;
  c.Assign(e);
  EXPECT_EQ(c.Estado(), "SP");
  EXPECT_EQ(c.CEP(), "01310100");
}

TEST(TblTitulo, ValoresIniciais) {
  TblTitulo t;
  EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
  EXPECT_EQ(t.TipoOcorrencia, TTipoOcorrencia::toRemessaRegistrar);
  EXPECT_EQ(t.EspecieDocumento, TEspecieDocumento::edRecibo);
  EXPECT_EQ(t.AceiteDocumento, TAceiteDocumento::adNao);
  EXPECT_EQ(t.ImprimeComprovanteEntrega, TImprimeComprovanteEntrega::aNao);
  EXPECT_EQ(t.ImprimeFichaRegistro, TImprimeFichaRegistro::tNao);
  EXPECT_EQ(t.EmissaoBoleto, TEmissaoBoleto::ebClienteEmite);
  EXPECT_EQ(t.CobrancaRegistrada, 1);
  EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
  EXPECT_EQ(t.Sacado.TipoInscricao, TTipoInscricao::tiPessoaFisica);
  EXPECT_EQ(t.ValorDocumento.Raw(), 0);
  EXPECT_EQ(t.DataVencimento, 0);
  // PIX data of a new slip: off and empty.
  EXPECT_EQ(t.EmissaoQrCode.Gerar, 0);
  EXPECT_EQ(t.EmissaoQrCode.ChavePIX, "");
  EXPECT_EQ(t.EmissaoQrCode.CodigoBanco, 0);
  // The four texts are joined so that one comparison proves each of them empty.
  EXPECT_EQ(t.QRCodePix.idLocation + t.QRCodePix.Location + t.QRCodePix.QrCode +
                t.QRCodePix.IdTX,
            "");
  EXPECT_EQ(NomeEspecieDocumento(TEspecieDocumento::edDuplicataMercantialIndicacao),
            "edDuplicataMercantialIndicacao");
}

TEST(TblTitulo, AssignCopiaSoOQueDeve) {
  TblTitulo origem;
  // The source values differ from a new slip's defaults wherever the test must see whether a field
  // was copied.
  origem.NossoNumero = "123";
  origem.Carteira = "09";
  origem.SeuNumero = "S1";
  origem.OcorrenciaOriginal = "06";
  origem.DataVencimento = EncodeDate(2025, 3, 10);
  origem.DataBaixa = EncodeDate(2025, 4, 1);
  origem.ValorDocumento = Currency::FromInt(10);
  origem.ValorOutrosCreditos = Currency::FromInt(2);
  origem.Instrucoes = {"linha 1", "linha 2"};
  origem.Parcela = "2";
  origem.GeraObsevacaoPadraoVariaveis = 1;
  origem.CobrancaRegistrada = 0;
  origem.DataJuliana = "0681";
  origem.ChaveASBACE = "chave";
  origem.TipoImpressaoBoleto = 3;
  origem.EmissaoQrCode.Gerar = 1;
  origem.QRCodePix.QrCode = "qr";
  auto& cc = origem.Cedente.ContaBancaria;
  cc.Banco.SetCodigo("237");
  cc.CodigoAgencia = "1234";
  cc.NumeroConta = "555";
  cc.UsoBanco = "USO";
  cc.BancoCorrespondente = "422";
  cc.CIP = "130";
  cc.ImprimirDigitoBoleto = 1;
  cc.NossoNumeroRegraPadrao = 1;
  cc.BoletoResponsabilidade = "R";
  origem.Cedente.CodigoCedente = "777";
  origem.Cedente.Cedente7posicoes = true;
  origem.Cedente.IdentificacaoEmpresa = "ID";
  origem.Cedente.CodigoEmpresaBanco = "EMP";
  origem.Sacado.Nome = "Fulano";
  origem.Sacado.Endereco.SetEstado("RS");

  TblTitulo copia;
  // Marks placed in fields that Assign must leave alone; a copy would overwrite them. Where no
  // mark is set the default does the job: EmissaoQrCode.Gerar stays 0 although the source has 1.
  copia.DataJuliana = "minha";
  copia.ChaveASBACE = "minha";
  copia.TipoImpressaoBoleto = 7;
  copia.EmissaoQrCode.ChavePIX = "minha";
  copia.QRCodePix.IdTX = "meu";
  copia.Cedente.ContaBancaria.BancoCorrespondente = "999";
  copia.Cedente.ContaBancaria.CIP = "meu";
  copia.Cedente.IdentificacaoEmpresa = "meu";
  copia.Assign(origem);

  EXPECT_EQ(copia.NossoNumero, "123");
  EXPECT_EQ(copia.SeuNumero, "S1");
  EXPECT_EQ(copia.OcorrenciaOriginal, "06");
  EXPECT_EQ(copia.DataBaixa, origem.DataBaixa);
  EXPECT_EQ(copia.ValorOutrosCreditos, Currency::FromInt(2));
  EXPECT_EQ(copia.Parcela, "2");
  EXPECT_EQ(copia.GeraObsevacaoPadraoVariaveis, 1);
  EXPECT_EQ(copia.CobrancaRegistrada, 0);
  EXPECT_EQ(copia.Cedente.ContaBancaria.Banco.Codigo(), "237");
  EXPECT_EQ(copia.Cedente.ContaBancaria.UsoBanco, "USO");
  EXPECT_EQ(copia.Cedente.CodigoCedente, "777");
  EXPECT_TRUE(copia.Cedente.Cedente7posicoes);
  EXPECT_EQ(copia.Sacado.Nome, "Fulano");
  EXPECT_EQ(copia.Sacado.Endereco.Estado(), "RS");
  // Kept from the target.
  EXPECT_EQ(copia.DataJuliana, "minha");
  EXPECT_EQ(copia.ChaveASBACE, "minha");
  EXPECT_EQ(copia.TipoImpressaoBoleto, 7);
  EXPECT_EQ(copia.EmissaoQrCode.ChavePIX, "minha");
  EXPECT_EQ(copia.EmissaoQrCode.Gerar, 0);
  EXPECT_EQ(copia.QRCodePix.IdTX, "meu");
  EXPECT_EQ(copia.QRCodePix.QrCode, "");
  // The account is copied in part: bank and UsoBanco come across, but these five fields do not.
  // Code that needs them on a copied slip must set them itself.
  const auto& conta = copia.Cedente.ContaBancaria;
  EXPECT_EQ(conta.BancoCorrespondente, "999");
  EXPECT_EQ(conta.CIP, "meu");
  EXPECT_EQ(conta.ImprimirDigitoBoleto, 0);
  EXPECT_EQ(conta.NossoNumeroRegraPadrao, 0);
  EXPECT_EQ(conta.BoletoResponsabilidade, "");
  EXPECT_EQ(copia.Cedente.IdentificacaoEmpresa, "meu");
  EXPECT_EQ(copia.Cedente.CodigoEmpresaBanco, "");

  // The instructions are copied, not shared.
  origem.Instrucoes.push_back("linha 3");
  EXPECT_EQ(copia.Instrucoes.size(), 2u);
}

TEST(TblTitulo, ModuloHsbcSomaNoFormatoCorrente) {
  TblTitulo t;
  // Texts are read and written with a decimal comma: 1,5 + 2 + 0,25 = 3,75. A text that is not a
  // number raises a conversion error instead of counting as zero.
  EXPECT_EQ(t.ModuloHsbc("1,5", "2", "0,25"), "3,75");
  EXPECT_THROW(t.ModuloHsbc("1,5", "x", "0"), EConvertError);
}

TEST(Registro, TrintaEQuatroClassesNaOrdem) {
  // The order is part of the check, since each position is compared with the registered class at
  // the same index.
  const std::vector<std::string> esperado = {
      "707", "237", "001", "004", "275", "356", "033", "341", "453", "422", "399", "479",
      "409", "347", "653", "745", "748", "756", "104", "246", "212", "643", "224", "021",
      "604", "329", "457", "094", "274", "594", "133", "336", "208", "637"};
  // The load ran before any test registered a class of its own.
  std::vector<std::string> classes = ClassesRegistradas();
  // At least, not exactly, because test classes may have joined the registry by now. The stop also
  // keeps the indexing below within range.
  ASSERT_GE(classes.size(), esperado.size());
  for (size_t i = 0; i < esperado.size(); ++i) EXPECT_EQ(classes[i], "TblBanco" + esperado[i]);
  // Every class publishes the six operations of the contract, in order.
  for (const auto& codigo : esperado) {
    auto m = CriarClasse("TblBanco" + codigo);
    std::vector<std::string> nomes;
    // The names are copied into strings, so the comparison does not depend on the module's own
    // list.
    for (const auto& met : m->Metodos()) nomes.emplace_back(met.nome);
    std::vector<std::string> contrato = {"GetNomeBanco", "GetCampoLivreCodigoBarra",
                                         "CalcularDigitoNossoNumero", "FormatarBoleto",
                                         "LerRetorno", "GerarRemessa"};
    // Module 399 publishes one operation more, second in its list, so the expected names get it at
    // index 1.
    if (codigo == "399") contrato.insert(contrato.begin() + 1, "DataJuliano");
    EXPECT_EQ(nomes, contrato) << codigo;
  }
  // A second load registers nothing more.
  const auto antes = ClassesRegistradas().size();
  RegistrarModulosBanco();
  EXPECT_EQ(ClassesRegistradas().size(), antes);
}

// A module that offers only its name, and one whose digit fails.
int g_vivos = 0;
// Publishes whatever operations it is given, so a test can leave one out or supply one that fails.
// Constructor and destructor keep g_vivos equal to the number of living instances, which lets a
// test see that the lookup released what it created.
class ModuloTeste : public TblBancoModulo {
public:
  explicit ModuloTeste(std::vector<Metodo> m) : metodos_(std::move(m)) { ++g_vivos; }
  ~ModuloTeste() override { --g_vivos; }
  const std::string& ClassName() const override { return nome_; }
  const std::vector<Metodo>& Metodos() const override { return metodos_; }

private:
  std::string nome_ = "TblBanco998";
  std::vector<Metodo> metodos_;
};

// Operations are free functions that receive the module first and, where they need it, the title.
// Their addresses go into the Metodo list under the name the lookup searches for.
std::string NomeTeste(const TblBancoModulo&) { return "Banco de teste"; }
std::string DigitoFalha(const TblBancoModulo&, const TblTitulo&) {
  throw Exception("falha do módulo");
}

// Registers two classes: 998 offers its name alone, and 997 adds a digit operation that throws.
// Together they separate an operation that is absent from one that fails.
class Busca : public ::testing::Test {
protected:
  // Runs once before the suite's first test, so each class is registered a single time. What is
  // registered is a factory, and each lookup can build a module of its own.
  static void SetUpTestSuite() {
    RegistrarClasse("TblBanco998", [] {
      return std::make_unique<ModuloTeste>(std::vector<Metodo>{{"GetNomeBanco", &NomeTeste}});
    });
    RegistrarClasse("TblBanco997", [] {
      return std::make_unique<ModuloTeste>(std::vector<Metodo>{
          {"GetNomeBanco", &NomeTeste}, {"CalcularDigitoNossoNumero", &DigitoFalha}});
    });
  }
};

TEST_F(Busca, MensagensDeCadaChamador) {
  auto t = Titulo("998");
  EXPECT_EQ(t->Cedente.ContaBancaria.Banco.Nome(), "Banco de teste");
  // The module exists but lacks the operation, so the message names the calculation. When no
  // module is found the text speaks of the bank's slips instead, as in the cases below.
  EXPECT_EQ(MensagemDe([&] { t->CalcularDigitoNossoNumero(); }),
            "O cálculo do dígito do nosso número para o banco 998 não está disponível");
  EXPECT_EQ(MensagemDe([&] { t->DigitoNossoNumero(); }),
            "O cálculo do dígito do nosso número para o banco 998 não está disponível");
  t->DataVencimento = EncodeDate(2025, 3, 10);
  EXPECT_EQ(MensagemDe([&] { t->CodigoBarra(); }),
            "A geração de código de barras para títulos do banco 998 não está disponível");
  // This caller reports failure by returning false instead of throwing, and the five texts keep
  // their values.
  std::string a = "a", b = "b", c = "c", d = "d", e = "e";
  EXPECT_FALSE(FormatarBoletoTitulo(*t, a, b, c, d, e));
  EXPECT_EQ(a + b + c + d + e, "abcde");

  // An empty code is looked up and reported as 000, for the digit and the bar code alike.
  auto sem = Titulo("");
  EXPECT_EQ(MensagemDe([&] { sem->CalcularDigitoNossoNumero(); }),
            "Os boletos para o banco 000 não estão disponíveis");
  sem->DataVencimento = EncodeDate(2025, 3, 10);
  EXPECT_EQ(MensagemDe([&] { sem->CodigoBarra(); }),
            "Os boletos para o banco 000 não estão disponíveis");
  EXPECT_FALSE(FormatarBoletoTitulo(*sem, a, b, c, d, e));

  // 41 is looked up as 041.
  auto t41 = Titulo("41");
  EXPECT_EQ(MensagemDe([&] { t41->CalcularDigitoNossoNumero(); }),
            "Os boletos para o banco 041 não estão disponíveis");
  EXPECT_EQ(NomeClasseBanco("41"), "TblBanco041");
  // Most of the calls above ended in an exception, yet no module instance is left alive.
  EXPECT_EQ(g_vivos, 0);
}

TEST_F(Busca, Banco229UsaCodigo237NasMensagens) {
  auto t = Titulo("229");
  t->DataVencimento = EncodeDate(2025, 3, 10);
  // A mark to show that a bar code request which fails in the lookup leaves this field of the
  // title as it was.
  t->ChaveASBACE = "antes";
  // The registration list above has 237 but no 229. The lookup for 229 fails, and the message
  // still gives 237 as the bank.
  EXPECT_EQ(MensagemDe([&] { t->CalcularDigitoNossoNumero(); }),
            "Os boletos para o banco 237 não estão disponíveis");
  EXPECT_EQ(MensagemDe([&] { t->CodigoBarra(); }),
            "Os boletos para o banco 237 não estão disponíveis");
  EXPECT_EQ(t->ChaveASBACE, "antes");
  // The bank's own name lookup keeps 229.
  EXPECT_EQ(MensagemDe([&] { t->Cedente.ContaBancaria.Banco.Nome(); }),
            "O banco 229 não está disponível");
}

TEST_F(Busca, ErroDoModuloChegaIntactoEInstanciaLiberada) {
  auto t = Titulo("997");
  // The module's own message arrives unchanged, not replaced by the lookup's text for an
  // unavailable calculation. The instance is released while the exception passes through, so the
  // count is back at 0.
  EXPECT_EQ(MensagemDe([&] { t->CalcularDigitoNossoNumero(); }), "falha do módulo");
  EXPECT_EQ(g_vivos, 0);
}

}  // namespace
}  // namespace orvex::bankslips
