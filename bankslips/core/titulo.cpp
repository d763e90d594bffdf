/*
 * Holds the slip and its parties, accounts and addresses, with their copying and resetting, and
 * builds the barcode number. Whatever depends on the bank goes the same way: the code becomes a
 * three-character key, the key a short-lived module, and the module a function found by name, with
 * an Exception if either is absent. CodigoBarra joins fixed-width fields, the module's free field
 * and a check digit, in an order that matters because the digit covers all the others. It also
 * updates ChaveASBACE on the slip. Reiniciar lets one slip object be reused, and size checks at
 * build time guard it.
 */
#include "bankslips/core/titulo.h"

#include <algorithm>
#include <cstring>

#include "bankslips/core/codbar.h"
#include "bankslips/core/digits.h"
#include "bankslips/core/modulos.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::bankslips {
namespace {

// In each pair the first text is for a bank without a module, the second for a module that lacks
// the operation.
constexpr MensagensBusca kMsgNome{"O banco %s não está disponível",
                                  "O nome do banco %s não está disponível"};
constexpr MensagensBusca kMsgDigito{
    "Os boletos para o banco %s não estão disponíveis",
    "O cálculo do dígito do nosso número para o banco %s não está disponível"};
constexpr MensagensBusca kMsgCodigoBarra{
    "Os boletos para o banco %s não estão disponíveis",
    "A geração de código de barras para títulos do banco %s não está disponível"};

// Bank 229 is served under 237: its messages and barcode say 237.
std::string_view CodigoEfetivo(const std::string& chave) {
  // The result may view `chave` itself, so the key must outlive it.
  return chave == "229" ? std::string_view("237") : std::string_view(chave);
}

// Indexed by the enum's numeric value, so a new kind must be inserted here at the same position as
// in the enum.
constexpr std::string_view kNomesEspecie[kEspecieDocumentoCount] = {
    "edAluguel", "edApoliceSeguro", "edCheque", "edContrato", "edContribuicaoConfederativa",
    "edCosseguros", "edDividaAtivaEstado", "edDividaAtivaMunicipio", "edDividaAtivaUniao",
    "edDuplicataMercantil", "edDuplicataMercantialIndicacao", "edDuplicataRural",
    "edDuplicataServico", "edDuplicataServicoIndicacao", "edFatura", "edLetraCambio",
    "edMensalidadeEscolar", "edNotaCreditoComercial", "edNotaCreditoExportacao",
    "edNotaCreditoIndustrial", "edNotaCreditoRural", "edNotaDebito", "edNotaPromissoria",
    "edNotaPromissoriaRural", "edNotaSeguro", "edOutros", "edParcelaConsorcio", "edRecibo",
    "edTriplicataMercantil", "edTriplicataServico", "edWarrant"};

// "00" to "99".
struct Pares {
  // The pair for i starts at 2 * i: 47 sits at positions 94 and 95. Reading pairs halves the
  // divisions AppendDigitos needs.
  char d[200];
  constexpr Pares() : d() {
    for (int i = 0; i < 100; ++i) {
      d[2 * i] = static_cast<char>('0' + i / 10);
      d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr Pares kPares;

// `v` (not negative) in `n` digits (an even count), zero-filled, two at a
// time.
void AppendDigitos(std::string& out, int64_t v, int n) {
  // Room for 20 digits, so `n` must not exceed that.
  char d[20];
  // Works from the right: 1235 in four digits writes "35" at position 2, then "12" at 0. Digits
  // beyond `n` are dropped without notice, so callers bound the value first.
  for (int i = n - 2; i >= 0; i -= 2, v /= 100) std::memcpy(d + i, kPares.d + 2 * (v % 100), 2);
  out.append(d, static_cast<size_t>(n));
}

// Highest value whose cents fit the barcode's ten digits.
constexpr int64_t kMaxCentavos = 9999999999LL;

constexpr std::string_view kLocalPagamentoPadrao = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";

// The resets below name every member. These copies of the classes' layouts
// make a member added to a class (and not to its copy here) fail the build,
// so that it is not forgotten by the reset: a recycled slip would carry the
// previous slip's value. A new member needs its line in the class's
// Reiniciar, in its copy here, and in the reset test.
using S = std::string;
// Only sizes are compared, so the names here carry no weight, and runs of strings can be lumped
// into arrays in the copies below.
struct CopiaEndereco { S Rua, Numero, Complemento, Bairro, Cidade, EMail, estado, cep; };
struct CopiaConta {
  // Stands for the Banco member, which a check below holds to the size of one string.
  S codigoBanco;
  S a[17];
  int ImprimirDigitoBoleto, NossoNumeroRegraPadrao;
  S BoletoResponsabilidade;
};
struct CopiaPessoa {
  // Gives the copy the hidden virtual-table pointer that the real class carries; without it the
  // sizes would differ.
  virtual ~CopiaPessoa() = default;
  // Enums are represented by int, which matches as long as they keep int's size.
  int TipoInscricao;
  S a[4];
  CopiaEndereco Endereco;
  CopiaConta ContaBancaria;
};
// Derives as the real class does, so that the base part is laid out and padded the same way.
struct CopiaCedente : CopiaPessoa {
  S a[6];
  bool Cedente7posicoes;
};
struct CopiaEmissaoQrCode {
  int Gerar;
  S a[5];
  int Ambiente, TimeOut;
  double CodigoBanco;
  S b[6];
  TDateTime Vencimento;
  int DiasPagarAposVenc;
  double ValorOriginal, ValorAbatimento;
  int MultaModaliade;
  double MultaValorPerc;
  int JurosModaliade;
  double JurosValorPerc;
  int DescontoModaliade;
  double DescontoValorPerc;
  int TempoExpiracao;
  bool AlterarValor;
  S c[4];
};
struct CopiaQrCodePIX { S a[4]; };
struct CopiaTitulo {
  virtual ~CopiaTitulo() = default;
  int TipoOcorrencia;
  S a[3];
  CopiaCedente Cedente;
  CopiaPessoa Sacado, SacadoAvalista;
  S b[4];
  int AceiteDocumento, ImprimeComprovanteEntrega, ImprimeFichaRegistro, EspecieDocumento;
  // One entry for each of the ten dates that Reiniciar zeroes; the next array does the same for
  // the eight amounts.
  TDateTime datas[10];
  Currency valores[8];
  std::vector<S> Instrucoes;
  int EmissaoBoleto;
  Currency DescontoAbatimento, ValorCobrado;
  S Parcela;
  int TipoIdentificadorBoleto, CobrancaRegistrada;
  S DataJuliana, ChaveASBACE;
  int GeraObsevacaoPadraoVariaveis;
  CopiaEmissaoQrCode EmissaoQrCode;
  CopiaQrCodePIX QRCodePix;
  int TipoImpressaoBoleto;
};
// When one of these checks fails, add the member to the class's Reiniciar before enlarging the
// copy; changing the copy alone would silence the check and leave the old value in reused slips.
static_assert(sizeof(TblEndereco) == sizeof(CopiaEndereco), "a member of TblEndereco is missing from its reset");
static_assert(sizeof(TblBanco) == sizeof(S), "a member of TblBanco is missing from its reset");
static_assert(sizeof(TblContaBancaria) == sizeof(CopiaConta), "a member of TblContaBancaria is missing from its reset");
static_assert(sizeof(TblPessoa) == sizeof(CopiaPessoa), "a member of TblPessoa is missing from its reset");
static_assert(sizeof(TblCedente) == sizeof(CopiaCedente), "a member of TblCedente is missing from its reset");
static_assert(sizeof(TEmissaoQrCode) == sizeof(CopiaEmissaoQrCode), "a member of TEmissaoQrCode is missing from its reset");
static_assert(sizeof(TQrCodePIX) == sizeof(CopiaQrCodePIX), "a member of TQrCodePIX is missing from its reset");
static_assert(sizeof(TblTitulo) == sizeof(CopiaTitulo), "a member of TblTitulo is missing from its reset");

}  // namespace

std::string_view NomeEspecieDocumento(TEspecieDocumento e) {
  // There is no range check: the value must be one of the declared kinds.
  return kNomesEspecie[static_cast<int>(e)];
}

// The state is held to two characters and the postal code to eight, so a postal code should arrive
// without its hyphen, or its last digit is cut off.
void TblEndereco::SetEstado(std::string_view v) { estado_ = Copy(v, 1, 2); }
void TblEndereco::SetCEP(std::string_view v) { cep_ = Copy(v, 1, 8); }

void TblEndereco::Assign(const TblEndereco& AEndereco) {
  Rua = AEndereco.Rua;
  Numero = AEndereco.Numero;
  Complemento = AEndereco.Complemento;
  Bairro = AEndereco.Bairro;
  Cidade = AEndereco.Cidade;
  // Goes through the setters, as the two members are private in form and their length limits live
  // there.
  SetEstado(AEndereco.Estado());
  SetCEP(AEndereco.CEP());
  EMail = AEndereco.EMail;
}

void TblEndereco::Reiniciar() {
  // clear() empties a string but normally keeps its buffer, so a reused slip can take the next
  // values without allocating again.
  Rua.clear();
  Numero.clear();
  Complemento.clear();
  Bairro.clear();
  Cidade.clear();
  EMail.clear();
  estado_.clear();
  cep_.clear();
}

// Keeps the stored code either empty or exactly three characters, which the key lookup and the
// barcode rely on.
void TblBanco::SetCodigo(std::string_view v) {
  // Three digits, the usual code (every slip read from a return file sets
  // it): already in their stored form.
  if (v.size() == 3 && v != "000" && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // `v` may view any text; the string is written only when the code really changes.
    if (codigo_ != v) codigo_.assign(v);
    return;
  }
  // "1" becomes "001". An empty text or "0" is padded to "000", which means no bank and is stored
  // as empty.
  std::string novo = FormatarCampo(v, 3, false, '0');
  if (novo == "000") novo.clear();
  if (novo != codigo_) codigo_ = std::move(novo);
}

std::string TblBanco::Digito() const {
  // Without a bank there is no digit to show, so the answer is empty text and not the digit of
  // zero.
  if (codigo_.empty()) return {};
  return Modulo11(codigo_, 9, false);
}

std::string TblBanco::Nome() const {
  const std::string chave = ChaveBanco(codigo_);
  // The key is also the code in the message: 229 is reported here as itself, unlike in the slip's
  // own operations.
  auto modulo = BuscarModulo(chave, chave, kMsgNome);
  auto fn = modulo->BuscarMetodo<FnNomeBanco>("GetNomeBanco");
  if (!fn) throw Exception(FormatarMensagem(kMsgNome.semOperacao, chave));
  // The module is needed only for this call and is freed on return; the name comes back as its own
  // string.
  return fn(*modulo);
}

void TblContaBancaria::Assign(const TblContaBancaria& o) {
  // Nested objects are copied through their own Assign, so each class decides what a copy of it
  // carries.
  Banco.Assign(o.Banco);
  CodigoAgencia = o.CodigoAgencia;
  DigitoAgencia = o.DigitoAgencia;
  PostoAgencia = o.PostoAgencia;
  NumeroConta = o.NumeroConta;
  DigitoConta = o.DigitoConta;
  NomeCliente = o.NomeCliente;
  TipoConta = o.TipoConta;
  UsoBanco = o.UsoBanco;
  TipoContrato = o.TipoContrato;
  NumeroContrato = o.NumeroContrato;
  DigitoContrato = o.DigitoContrato;
}

void TblContaBancaria::Reiniciar() {
  Banco.Reiniciar();
  CodigoAgencia.clear();
  DigitoAgencia.clear();
  PostoAgencia.clear();
  NumeroConta.clear();
  DigitoConta.clear();
  BancoCorrespondente.clear();
  CodigoAgenciaCorrespondente.clear();
  DigitoAgenciaCorrespondente.clear();
  NumeroContaCorrespondente.clear();
  DigitoContaCorrespondente.clear();
  CIP.clear();
  NomeCliente.clear();
  TipoConta.clear();
  UsoBanco.clear();
  TipoContrato.clear();
  NumeroContrato.clear();
  DigitoContrato.clear();
  ImprimirDigitoBoleto = 0;
  NossoNumeroRegraPadrao = 0;
  BoletoResponsabilidade.clear();
}

void TblPessoa::Assign(const TblPessoa& o) {
  TipoInscricao = o.TipoInscricao;
  NumeroCPFCGC = o.NumeroCPFCGC;
  Nome = o.Nome;
  EnderecoCedente = o.EnderecoCedente;
  RazaoSocial = o.RazaoSocial;
  Endereco.Assign(o.Endereco);
  ContaBancaria.Assign(o.ContaBancaria);
}

void TblPessoa::Reiniciar() {
  TipoInscricao = TTipoInscricao::tiPessoaFisica;
  NumeroCPFCGC.clear();
  Nome.clear();
  EnderecoCedente.clear();
  RazaoSocial.clear();
  Endereco.Reiniciar();
  ContaBancaria.Reiniciar();
}

void TblCedente::Assign(const TblCedente& o) {
  // The base part goes first and brings the address and bank account with it.
  TblPessoa::Assign(o);
  CodigoConvenio = o.CodigoConvenio;
  CodigoCedente = o.CodigoCedente;
  DigitoCodigoCedente = o.DigitoCodigoCedente;
  LinhaDigitavelRecibPagador = o.LinhaDigitavelRecibPagador;
  Cedente7posicoes = o.Cedente7posicoes;
}

void TblCedente::Reiniciar() {
  // The base reset covers the person, address and account, leaving only the members added by this
  // class.
  TblPessoa::Reiniciar();
  CodigoConvenio.clear();
  IdentificacaoEmpresa.clear();
  CodigoEmpresaBanco.clear();
  CodigoCedente.clear();
  DigitoCodigoCedente.clear();
  LinhaDigitavelRecibPagador.clear();
  Cedente7posicoes = false;
}

// The payment place is the one text that does not start empty; Reiniciar must restore the same
// default.
TblTitulo::TblTitulo() : LocalPagamento(kLocalPagamentoPadrao) {}

TblTitulo::~TblTitulo() = default;

void TblTitulo::Reiniciar() {
  TipoOcorrencia = TTipoOcorrencia::toRemessaRegistrar;
  OcorrenciaOriginal.clear();
  MotivoRejeicaoComando.clear();
  LocalPagamento.assign(kLocalPagamentoPadrao);
  Cedente.Reiniciar();
  Sacado.Reiniciar();
  SacadoAvalista.Reiniciar();
  SeuNumero.clear();
  NossoNumero.clear();
  NumeroDocumento.clear();
  Carteira.clear();
  AceiteDocumento = TAceiteDocumento::adNao;
  ImprimeComprovanteEntrega = TImprimeComprovanteEntrega::aNao;
  ImprimeFichaRegistro = TImprimeFichaRegistro::tNao;
  EspecieDocumento = TEspecieDocumento::edRecibo;
  // Zero lies before the first date FatorVencimento accepts, so CodigoBarra raises until
  // DataVencimento is set again.
  DataProcessamento = DataDocumento = DataVencimento = DataOcorrencia = DataCredito = 0;
  DataAbatimento = DataDesconto = DataMoraJuros = DataProtesto = DataBaixa = 0;
  ValorDocumento = ValorDespesaCobranca = ValorAbatimento = ValorDesconto = Currency();
  ValorMoraJuros = ValorIOF = ValorOutrasDespesas = ValorOutrosCreditos = Currency();
  Instrucoes.clear();
  EmissaoBoleto = TEmissaoBoleto::ebClienteEmite;
  DescontoAbatimento = ValorCobrado = Currency();
  Parcela.clear();
  TipoIdentificadorBoleto = 4;
  CobrancaRegistrada = 1;
  DataJuliana.clear();
  ChaveASBACE.clear();
  GeraObsevacaoPadraoVariaveis = 0;
  EmissaoQrCode.Reiniciar();
  QRCodePix.Reiniciar();
  TipoImpressaoBoleto = 0;
}

void TblTitulo::Assign(const TblTitulo& t) {
  // Copying a slip onto itself has nothing to do, and leaves before the nested copies.
  if (&t == this) return;
  OcorrenciaOriginal = t.OcorrenciaOriginal;
  TipoOcorrencia = t.TipoOcorrencia;
  MotivoRejeicaoComando = t.MotivoRejeicaoComando;
  Cedente.Assign(t.Cedente);
  Sacado.Assign(t.Sacado);
  SacadoAvalista.Assign(t.SacadoAvalista);
  LocalPagamento = t.LocalPagamento;
  SeuNumero = t.SeuNumero;
  NossoNumero = t.NossoNumero;
  NumeroDocumento = t.NumeroDocumento;
  Carteira = t.Carteira;
  AceiteDocumento = t.AceiteDocumento;
  ImprimeComprovanteEntrega = t.ImprimeComprovanteEntrega;
  ImprimeFichaRegistro = t.ImprimeFichaRegistro;
  EspecieDocumento = t.EspecieDocumento;
  DataProcessamento = t.DataProcessamento;
  DataDocumento = t.DataDocumento;
  DataVencimento = t.DataVencimento;
  DataOcorrencia = t.DataOcorrencia;
  DataCredito = t.DataCredito;
  DataAbatimento = t.DataAbatimento;
  DataDesconto = t.DataDesconto;
  DataMoraJuros = t.DataMoraJuros;
  DataProtesto = t.DataProtesto;
  DataBaixa = t.DataBaixa;
  ValorDocumento = t.ValorDocumento;
  ValorDespesaCobranca = t.ValorDespesaCobranca;
  ValorAbatimento = t.ValorAbatimento;
  ValorDesconto = t.ValorDesconto;
  ValorMoraJuros = t.ValorMoraJuros;
  ValorIOF = t.ValorIOF;
  ValorOutrasDespesas = t.ValorOutrasDespesas;
  ValorOutrosCreditos = t.ValorOutrosCreditos;
  Instrucoes = t.Instrucoes;
  EmissaoBoleto = t.EmissaoBoleto;
  DescontoAbatimento = t.DescontoAbatimento;
  ValorCobrado = t.ValorCobrado;
  Parcela = t.Parcela;
  TipoIdentificadorBoleto = t.TipoIdentificadorBoleto;
  CobrancaRegistrada = t.CobrancaRegistrada;
  GeraObsevacaoPadraoVariaveis = t.GeraObsevacaoPadraoVariaveis;
}

std::string TblTitulo::CalcularDigitoNossoNumero() const {
  const std::string chave = ChaveBanco(Cedente.ContaBancaria.Banco.Codigo());
  const std::string_view codigo = CodigoEfetivo(chave);
  // The module is looked up under the bank's own key; the effective code serves only the messages.
  // For 229 its own module must therefore be registered, though an error names 237.
  auto modulo = BuscarModulo(chave, codigo, kMsgDigito);
  auto fn = modulo->BuscarMetodo<FnTitulo>("CalcularDigitoNossoNumero");
  if (!fn) throw Exception(FormatarMensagem(kMsgDigito.semOperacao, codigo));
  return fn(*modulo, *this);
}

// Builds the number without its check digit: bank (3), a fixed 9, due-date factor (4), cents (10),
// then the module's free field. The digit goes in last. Raises Exception for a date without a
// factor, an amount out of range, or a bank without the module or operation.
TblCobCodBar TblTitulo::CodigoBarra() {
  std::string numero;
  // The full barcode length, so that neither the appends nor the late insertion of the check digit
  // has to move the text to a larger buffer.
  numero.reserve(44);
  const std::string& banco = Cedente.ContaBancaria.Banco.Codigo();
  if (banco.size() == 3 && std::all_of(banco.begin(), banco.end(), [](char c) { return c >= '0' && c <= '9'; }))
    numero.append(banco);  // the stored form of a real bank's code
  else
    FormatarCampoEm(numero, banco, 3, false, '0');
  numero.push_back('9');
  // The factor's last four digits, as a right-aligned field of 4 keeps them.
  AppendDigitos(numero, FatorVencimento(DataVencimento) % 10000, 4);

  // Cents must fit ten digits; a negative or too large value would write a
  // corrupt barcode, so it is refused.
  const int64_t raw = ValorDocumento.Raw();
  // Raw() counts ten-thousandths, so this rounds to the nearest cent with halves going away from
  // zero: 12.345 is 123450, plus 50 and divided by 100 gives 1235.
  const int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
  // The sign is tested on the raw value because -0.0049 rounds to zero cents and would pass. The
  // upper limit is tested after rounding: 99,999,999.9949 still fits, 99,999,999.995 does not.
  if (raw < 0 || centavos > kMaxCentavos)
    // The value as given, to its last decimal: a rounded one would read as
    // inside the limit.
    throw Exception("O valor do documento " + FormatFloat("#,##0.00##", ValorDocumento.ToDouble()) +
                    " está fora do limite do código de barras (0,00 a 99.999.999,99)");
  // 1235 cents are written as "0000001235".
  AppendDigitos(numero, centavos, 10);

  // A copy, because the bank digits inside the number may be overwritten below while 229 is still
  // needed for the lookup.
  const std::string chave = numero.substr(0, 3);
  auto modulo = BuscarModulo(chave, CodigoEfetivo(chave), kMsgCodigoBarra);
  // Must come after the lookup by the original key and before the check digit, which has to be
  // computed over the 237 actually printed.
  if (chave == "229") numero.replace(0, 3, "237");
  auto fn = modulo->BuscarMetodo<FnTitulo>("GetCampoLivreCodigoBarra");
  if (!fn) throw Exception(FormatarMensagem(kMsgCodigoBarra.semOperacao, numero.substr(0, 3)));
  // The free field starts at 18, after 3 + 1 + 4 + 10 digits. The position is taken before the
  // check digit shifts everything.
  const size_t inicioLivre = numero.size();
  // The appending form is used only if it was registered for this very function; both branches
  // must add the same text.
  if (const FnTituloEm em = CampoLivreEm(fn))
    em(*modulo, *this, numero);
  else
    numero += fn(*modulo, *this);
  // Only bank 021 keeps its free field on the slip. Clearing it otherwise stops a slip whose bank
  // changed from holding the previous key.
  if (numero.compare(0, 3, "021") == 0)
    ChaveASBACE.assign(numero, inicioLivre);
  else
    ChaveASBACE.clear();

  // Modulo 11 (largest weight 9), where 0 is written 1.
  const int d = 11 - Modulo11Resto(numero, 9);
  // A remainder of 5 gives 6. Remainders 0 and 1 give 11 and 10, which do not fit one digit and
  // become 1. The digit takes the fifth position, and is inserted only now because it must not
  // count in its own sum.
  numero.insert(numero.begin() + 4, d >= 10 ? '1' : static_cast<char>('0' + d));
  TblCobCodBar codbar;
  codbar.Codigo = std::move(numero);
  return codbar;
}

// Adds the three texts as numbers, not as strings of digits, so leading zeros are lost: "0010",
// "0020" and "5" give "35".
std::string TblTitulo::ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                                  const std::string& Valor3) const {
  return FloatToStr(StrToFloat(Valor1) + StrToFloat(Valor2) + StrToFloat(Valor3));
}

}  // namespace orvex::bankslips
