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
  return chave == "229" ? std::string_view("237") : std::string_view(chave);
}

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
  char d[20];
  for (int i = n - 2; i >= 0; i -= 2, v /= 100) std::memcpy(d + i, kPares.d + 2 * (v % 100), 2);
  out.append(d, static_cast<size_t>(n));
}

// Highest value whose cents fit the barcode's ten digits.
constexpr int64_t kMaxCentavos = 9999999999LL;

}  // namespace

std::string_view NomeEspecieDocumento(TEspecieDocumento e) {
  return kNomesEspecie[static_cast<int>(e)];
}

void TblEndereco::SetEstado(std::string_view v) { estado_ = Copy(v, 1, 2); }
void TblEndereco::SetCEP(std::string_view v) { cep_ = Copy(v, 1, 8); }

void TblEndereco::Assign(const TblEndereco& AEndereco) {
  Rua = AEndereco.Rua;
  Numero = AEndereco.Numero;
  Complemento = AEndereco.Complemento;
  Bairro = AEndereco.Bairro;
  Cidade = AEndereco.Cidade;
  SetEstado(AEndereco.Estado());
  SetCEP(AEndereco.CEP());
  EMail = AEndereco.EMail;
}

void TblBanco::SetCodigo(std::string_view v) {
  // Three digits, the usual code (every slip read from a return file sets
  // it): already in their stored form.
  if (v.size() == 3 && v != "000" && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (codigo_ != v) codigo_.assign(v);
    return;
  }
  std::string novo = FormatarCampo(v, 3, false, '0');
  if (novo == "000") novo.clear();
  if (novo != codigo_) codigo_ = std::move(novo);
}

std::string TblBanco::Digito() const {
  if (codigo_.empty()) return {};
  return Modulo11(codigo_, 9, false);
}

std::string TblBanco::Nome() const {
  const std::string chave = ChaveBanco(codigo_);
  auto modulo = BuscarModulo(chave, chave, kMsgNome);
  auto fn = modulo->BuscarMetodo<FnNomeBanco>("GetNomeBanco");
  if (!fn) throw Exception(FormatarMensagem(kMsgNome.semOperacao, chave));
  return fn(*modulo);
}

void TblContaBancaria::Assign(const TblContaBancaria& o) {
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

void TblPessoa::Assign(const TblPessoa& o) {
  TipoInscricao = o.TipoInscricao;
  NumeroCPFCGC = o.NumeroCPFCGC;
  Nome = o.Nome;
  EnderecoCedente = o.EnderecoCedente;
  RazaoSocial = o.RazaoSocial;
  Endereco.Assign(o.Endereco);
  ContaBancaria.Assign(o.ContaBancaria);
}

void TblCedente::Assign(const TblCedente& o) {
  TblPessoa::Assign(o);
  CodigoConvenio = o.CodigoConvenio;
  CodigoCedente = o.CodigoCedente;
  DigitoCodigoCedente = o.DigitoCodigoCedente;
  LinhaDigitavelRecibPagador = o.LinhaDigitavelRecibPagador;
  Cedente7posicoes = o.Cedente7posicoes;
}

TblTitulo::TblTitulo() : LocalPagamento("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO") {}

TblTitulo::~TblTitulo() = default;

void TblTitulo::Assign(const TblTitulo& t) {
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
  auto modulo = BuscarModulo(chave, codigo, kMsgDigito);
  auto fn = modulo->BuscarMetodo<FnTitulo>("CalcularDigitoNossoNumero");
  if (!fn) throw Exception(FormatarMensagem(kMsgDigito.semOperacao, codigo));
  return fn(*modulo, *this);
}

TblCobCodBar TblTitulo::CodigoBarra() {
  std::string numero;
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
  const int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
  if (raw < 0 || centavos > kMaxCentavos)
    // The value as given, to its last decimal: a rounded one would read as
    // inside the limit.
    throw Exception("O valor do documento " + FormatFloat("#,##0.00##", ValorDocumento.ToDouble()) +
                    " está fora do limite do código de barras (0,00 a 99.999.999,99)");
  AppendDigitos(numero, centavos, 10);

  const std::string chave = numero.substr(0, 3);
  auto modulo = BuscarModulo(chave, CodigoEfetivo(chave), kMsgCodigoBarra);
  if (chave == "229") numero.replace(0, 3, "237");
  auto fn = modulo->BuscarMetodo<FnTitulo>("GetCampoLivreCodigoBarra");
  if (!fn) throw Exception(FormatarMensagem(kMsgCodigoBarra.semOperacao, numero.substr(0, 3)));
  const size_t inicioLivre = numero.size();
  if (const FnTituloEm em = CampoLivreEm(fn))
    em(*modulo, *this, numero);
  else
    numero += fn(*modulo, *this);
  if (numero.compare(0, 3, "021") == 0)
    ChaveASBACE.assign(numero, inicioLivre);
  else
    ChaveASBACE.clear();

  // Modulo 11 (largest weight 9), where 0 is written 1.
  const int d = 11 - Modulo11Resto(numero, 9);
  numero.insert(numero.begin() + 4, d >= 10 ? '1' : static_cast<char>('0' + d));
  TblCobCodBar codbar;
  codbar.Codigo = std::move(numero);
  return codbar;
}

std::string TblTitulo::ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                                  const std::string& Valor3) const {
  return FloatToStr(StrToFloat(Valor1) + StrToFloat(Valor2) + StrToFloat(Valor3));
}

}  // namespace orvex::bankslips
