/*
 * Writes remittance files and reads return files of bank 104 in the CNAB 240 and CNAB 400 layouts.
 * Tables give each field's starting column, width, kind and source or target, and the functions
 * walk them. Remittances go from Remessa to the writer of the collection's LayoutArquivo, which
 * sends its records to a sink, either a list of lines or the file's block. Returns go through
 * Retorno, which picks the reader by the length of the first line and fills slips in the
 * collection's list. Both directions exist as a list form and a direct form over the same
 * templates, and RegistrarArquivosCaixa hands over the two pairs.
 */
#include "bankslips/files/caixa.h"

#include <cmath>
#include <memory>
#include <optional>

#include "bankslips/banks/bancos.h"
#include "bankslips/core/arquivo_linhas.h"
#include "bankslips/core/cobranca.h"
#include "bankslips/core/digits.h"
#include "bankslips/files/registro_fixo.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

using arquivo::Campo;
using arquivo::CampoLeitura;
using arquivo::Lido;
using arquivo::Origem;
using arquivo::Tipo;
using arquivo::TipoLeitura;

constexpr const char* kNome = "Caixa Econ. Federal";

const TblContaBancaria& Conta(const Origem& o) { return o.titulo.Cedente.ContaBancaria; }

// The caller supplies the digit for tiOutro because the records differ: the beneficiary's fields
// pass "3" and the payer's field in segment Q passes "9". The last return covers a value outside
// the enumeration.
std::string_view Inscricao1(TTipoInscricao t, const char* outro) {
  switch (t) {
    case TTipoInscricao::tiPessoaFisica: return "1";
    case TTipoInscricao::tiPessoaJuridica: return "2";
    case TTipoInscricao::tiOutro: return outro;
  }
  return outro;
}

// Modulo 11 over the agency (5) and the account (12).
std::string_view DigitoAgenciaConta(const Origem& o) {
  // Once per detail, and the slips of a file share their account: the last
  // agency and account are kept with their digit.
  thread_local std::string agencia, conta, digito;
  // Needed besides the comparison: without it a first slip with empty agency and account would
  // match the empty strings and get an empty digit.
  thread_local bool feito = false;
  const auto& c = Conta(o);
  if (!feito || c.CodigoAgencia != agencia || c.NumeroConta != conta) {
    // Cleared before the work starts, so an exception halfway leaves the cache marked as unusable
    // instead of pairing an old digit with a new account.
    feito = false;
    std::string numero;
    FormatarCampoEm(numero, c.CodigoAgencia, 5);
    FormatarCampoEm(numero, c.NumeroConta, 12);
    digito = Modulo11(numero, 9, false);
    agencia = c.CodigoAgencia;
    conta = c.NumeroConta;
    feito = true;
  }
  // The view points into this thread's string, so it holds only until a later call here computes
  // another account's digit.
  return digito;
}

// Writes the date as eight digits, two at a time, splitting the year in halves: 5 March 2024 gives
// 05, 03, 20 and 24, so "05032024". Segment P uses it for the dates that may have to stay empty.
std::string Ddmmaaaa(TDateTime d) {
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  std::string s;
  for (int v : {dd, m, y / 100, y % 100}) {
    s.push_back(static_cast<char>('0' + v / 10));
    s.push_back(static_cast<char>('0' + v % 10));
  }
  return s;
}

// Turns the slip's occurrence into the two-digit movement code of segments P and Q. Occurrences
// without a case, which include the toRetorno ones, throw with the slip's numbers in the message.
// The throw comes while the slip's P record is being built, when the headers and earlier slips
// have already gone to the sink.
std::string_view Movimento(const TblTitulo& t) {
  using T = TTipoOcorrencia;
  switch (t.TipoOcorrencia) {
    case T::toRemessaRegistrar: return "01";
    case T::toRemessaBaixar: return "02";
    case T::toRemessaConcederAbatimento: return "04";
    case T::toRemessaCancelarAbatimento: return "05";
    case T::toRemessaAlterarVencimento: return "06";
    case T::toRemessaConcederDesconto: return "07";
    case T::toRemessaCancelarDesconto: return "08";
    case T::toRemessaProtestar: return "09";
    case T::toRemessaCancelarInstrucaoProtesto: return "10";
    case T::toRemessaDispensarJuros:
    case T::toRemessaAlterarNomeEnderecoSacado: return "31";
    default:
      throw Exception("Ocorrência inválida em remessa - Nosso número: " + t.NossoNumero +
                      " / Seu número: " + t.SeuNumero);
  }
}

// Gives the two characters of columns 61 and 62 of segment P. A value outside the enumeration is
// treated as ebClienteEmite, which is also a new slip's default.
std::string_view Emissao(TEmissaoBoleto e) {
  switch (e) {
    case TEmissaoBoleto::ebBancoEmite: return "11";
    case TEmissaoBoleto::ebClienteEmite: return "22";
    case TEmissaoBoleto::ebBancoReemite: return "41";
    case TEmissaoBoleto::ebBancoNaoReemite: return "52";
  }
  return "22";
}

// Kinds without a case, such as edAluguel, edContrato or edOutros, go out as "99" and do not fail.
// A slip left at its default, edRecibo, gives "17".
std::string_view Especie240(TEspecieDocumento e) {
  using E = TEspecieDocumento;
  switch (e) {
    case E::edCheque: return "01";
    case E::edDuplicataMercantil: return "02";
    case E::edDuplicataMercantialIndicacao: return "03";
    case E::edDuplicataServico: return "04";
    case E::edDuplicataServicoIndicacao: return "05";
    case E::edDuplicataRural: return "06";
    case E::edLetraCambio: return "07";
    case E::edNotaCreditoComercial: return "08";
    case E::edNotaCreditoExportacao: return "09";
    case E::edNotaCreditoIndustrial: return "10";
    case E::edNotaCreditoRural: return "11";
    case E::edNotaPromissoria: return "12";
    case E::edNotaPromissoriaRural: return "13";
    case E::edTriplicataMercantil: return "14";
    case E::edTriplicataServico: return "15";
    case E::edNotaSeguro: return "16";
    case E::edRecibo: return "17";
    case E::edFatura: return "18";
    case E::edNotaDebito: return "19";
    case E::edApoliceSeguro: return "20";
    case E::edMensalidadeEscolar: return "21";
    case E::edParcelaConsorcio: return "22";
    default: return "99";
  }
}

// Whole days from the due date to `data`; 0 when `data` is not later.
int64_t DiasApos(const TblTitulo& t, TDateTime data) {
  // Zero is the unset date, so a slip without a protest or write-off date has a count of 0.
  if (data == 0) return 0;
  // Each date is cut to its day before subtracting, so the time of day cannot change the count:
  // due at 10.75 and protest at 12.25 give 12 - 10 = 2 days, not 1.5. With the due date unset, a
  // present-day date gives tens of thousands of days, which Prazo then refuses.
  const auto dias = static_cast<int64_t>(std::floor(data) - std::floor(t.DataVencimento));
  return dias > 0 ? dias : 0;
}

// A day count that does not fit its field would turn into another count;
// it is refused.
int64_t Prazo(const TblTitulo& t, int64_t dias, int largura, const char* oque) {
  // The limit is ten to the power of the width: two columns give 100, so 99 passes and 100 throws.
  // The text in oque only names the count in the message.
  int64_t limite = 1;
  for (int i = 0; i < largura; ++i) limite *= 10;
  if (dias >= limite)
    throw Exception("Prazo de " + std::string(oque) + " de " + std::to_string(dias) + " dias não cabe em " +
                    std::to_string(largura) + " posições - Nosso número: " + t.NossoNumero);
  return dias;
}

using arquivo::CampoNumero;
using arquivo::CampoVista;
using Vista = std::string_view;

// The meaning of sequencia depends on the record being written: a running number in the details
// and in the CNAB 400 trailer, a count of records in the CNAB 240 trailers. The caller works it
// out when it makes the Origem.
int64_t Seq(const Origem& o) { return o.sequencia; }

// Street, number and complement, built in one buffer of the thread (the
// record takes it before the next field is built).
Vista EnderecoSacado(const Origem& o) {
  // The separating spaces are added even when a part is empty, so a street without number and
  // complement ends in two spaces. A second call on the same thread overwrites the text of the
  // first.
  thread_local std::string texto;
  const auto& e = o.titulo.Sacado.Endereco;
  texto.assign(e.Rua).append(" ").append(e.Numero).append(" ").append(e.Complemento);
  return texto;
}

const Currency kZero;

// ------------------------------------------------------------- CNAB 240

const Campo kHeader240[] = {
    {1, 3, Tipo::K, "104"},
    {4, 4, Tipo::K, "0000"},
    {8, 1, Tipo::K, "0"},
    {9, 9, Tipo::Brancos},
    CampoVista(18, 1, Tipo::N, [](const Origem& o) -> Vista { return Inscricao1(o.titulo.Cedente.TipoInscricao, "3"); }),
    CampoVista(19, 14, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Cedente.NumeroCPFCGC; }),
    CampoVista(33, 16, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Cedente.CodigoCedente; }),
    {49, 4, Tipo::Brancos},
    CampoVista(53, 5, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).CodigoAgencia; }),
    CampoVista(58, 1, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).DigitoAgencia; }),
    CampoVista(59, 12, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).NumeroConta; }),
    CampoVista(71, 1, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).DigitoConta; }),
    CampoVista(72, 1, Tipo::N, &DigitoAgenciaConta),
    CampoVista(73, 30, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Cedente.Nome; }),
    CampoVista(103, 30, Tipo::A, [](const Origem&) -> Vista { return "CAIXA ECONOMICA FEDERAL"; }),
    {133, 10, Tipo::Brancos},
    {143, 1, Tipo::K, "1"},
    {144, 8, Tipo::D8, nullptr, nullptr, [](const Origem& o) { return o.cobranca.DataArquivo; }},
    {152, 6, Tipo::T6, nullptr, nullptr, [](const Origem& o) { return o.cobranca.DataArquivo; }},
    CampoNumero(158, 6, [](const Origem& o) -> int64_t { return o.cobranca.NumeroArquivo; }),
    {164, 3, Tipo::K, "030"},
    {167, 5, Tipo::Zeros},
    {172, 20, Tipo::Brancos},
    CampoVista(192, 20, Tipo::A,
               [](const Origem& o) -> Vista {
                 // The marker goes out only for tmRemessaTeste; other movement types give an empty
                 // text.
                 return o.cobranca.TipoMovimento == TTipoMovimento::tmRemessaTeste ? "REMESSA-TESTE" : "";
               }),
    {212, 29, Tipo::Brancos},
};

// Header of the single batch. Entries follow one another without gaps, each starting where the one
// before ends, down to 200 + 41 = 241, one past the record. The tax number takes 15 columns here
// and 14 in the file header, so the fields after it sit one column further right; a column copied
// from one table to the other would be wrong.
const Campo kLote240[] = {
    {1, 3, Tipo::K, "104"},
    {4, 4, Tipo::K, "0001"},
    {8, 1, Tipo::K, "1"},
    {9, 1, Tipo::K, "R"},
    {10, 2, Tipo::K, "01"},
    {12, 2, Tipo::K, "00"},
    {14, 3, Tipo::K, "020"},
    {17, 1, Tipo::Brancos},
    CampoVista(18, 1, Tipo::N, [](const Origem& o) -> Vista { return Inscricao1(o.titulo.Cedente.TipoInscricao, "3"); }),
    CampoVista(19, 15, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Cedente.NumeroCPFCGC; }),
    CampoVista(34, 16, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Cedente.CodigoCedente; }),
    {50, 4, Tipo::Brancos},
    CampoVista(54, 5, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).CodigoAgencia; }),
    CampoVista(59, 1, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).DigitoAgencia; }),
    CampoVista(60, 12, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).NumeroConta; }),
    CampoVista(72, 1, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).DigitoConta; }),
    CampoVista(73, 1, Tipo::N, &DigitoAgenciaConta),
    CampoVista(74, 30, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Cedente.Nome; }),
    {104, 80, Tipo::Brancos},
    CampoNumero(184, 8, [](const Origem& o) -> int64_t { return o.cobranca.NumeroArquivo; }),
    {192, 8, Tipo::D8, nullptr, nullptr, [](const Origem& o) { return o.cobranca.DataArquivo; }},
    {200, 41, Tipo::Brancos},
};

// First record of a slip: account, slip number, dates, amounts and instructions. Several codes
// stand next to the value they speak of and rest on the same test, so they must change together.
// With the due date on day 45000, a protest date on day 45005 gives "1" at column 221 and 5 days
// at 222; without a protest date they are "3" and 0. Interest (118 to 141), discount (142 to 165)
// and write-off (224 to 227) follow the same pattern.
const Campo kSegmentoP[] = {
    {1, 3, Tipo::K, "104"},
    {4, 4, Tipo::K, "0001"},
    {8, 1, Tipo::K, "3"},
    CampoNumero(9, 5, &Seq),
    {14, 1, Tipo::K, "P"},
    {15, 1, Tipo::Brancos},
    CampoVista(16, 2, Tipo::N, [](const Origem& o) -> Vista { return Movimento(o.titulo); }),
    CampoVista(18, 5, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).CodigoAgencia; }),
    CampoVista(23, 1, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).DigitoAgencia; }),
    CampoVista(24, 12, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).NumeroConta; }),
    CampoVista(36, 1, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).DigitoConta; }),
    CampoVista(37, 1, Tipo::N, &DigitoAgenciaConta),
    {38, 9, Tipo::Brancos},
    CampoVista(47, 11, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.NossoNumero; }),
    {58, 3, Tipo::K, "111"},
    CampoVista(61, 2, Tipo::N, [](const Origem& o) -> Vista { return Emissao(o.titulo.EmissaoBoleto); }),
    CampoVista(63, 11, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.SeuNumero; }),
    {74, 4, Tipo::Brancos},
    {78, 8, Tipo::D8, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataVencimento; }},
    {86, 15, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorDocumento; }},
    {101, 5, Tipo::Zeros},
    {106, 1, Tipo::Brancos},
    CampoVista(107, 2, Tipo::N, [](const Origem& o) -> Vista { return Especie240(o.titulo.EspecieDocumento); }),
    CampoVista(109, 1, Tipo::A,
               [](const Origem& o) -> Vista { return o.titulo.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N"; }),
    {110, 8, Tipo::D8, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataDocumento; }},
    CampoVista(118, 1, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.ValorMoraJuros > kZero ? "1" : "4"; }),
    {119, 8, Tipo::N, nullptr,
     [](const Origem& o) -> std::string {
       // The date goes out only together with a positive amount. An unset date gives an empty
       // text, because a zero TDateTime would otherwise decode to a real calendar day.
       const auto& t = o.titulo;
       return t.ValorMoraJuros > kZero && t.DataMoraJuros != 0 ? Ddmmaaaa(t.DataMoraJuros) : "";
     }},
    {127, 15, Tipo::V, nullptr, nullptr, nullptr,
     [](const Origem& o) { return o.titulo.ValorMoraJuros > kZero ? o.titulo.ValorMoraJuros : kZero; }},
    CampoVista(142, 1, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.ValorDesconto > kZero ? "1" : "0"; }),
    {143, 8, Tipo::N, nullptr,
     [](const Origem& o) -> std::string {
       // Same rule as for interest: a discount date without a discount amount is dropped, in step
       // with the "0" at column 142.
       const auto& t = o.titulo;
       return t.ValorDesconto > kZero && t.DataDesconto != 0 ? Ddmmaaaa(t.DataDesconto) : "";
     }},
    {151, 15, Tipo::V, nullptr, nullptr, nullptr,
     [](const Origem& o) { return o.titulo.ValorDesconto > kZero ? o.titulo.ValorDesconto : kZero; }},
    {166, 15, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorIOF; }},
    {181, 15, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorAbatimento; }},
    CampoVista(196, 25, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.SeuNumero; }),
    CampoVista(221, 1, Tipo::N,
               [](const Origem& o) -> Vista { return DiasApos(o.titulo, o.titulo.DataProtesto) > 0 ? "1" : "3"; }),
    CampoNumero(222, 2,
                [](const Origem& o) { return Prazo(o.titulo, DiasApos(o.titulo, o.titulo.DataProtesto), 2, "protesto"); }),
    CampoVista(224, 1, Tipo::N,
               [](const Origem& o) -> Vista { return DiasApos(o.titulo, o.titulo.DataBaixa) > 0 ? "1" : "2"; }),
    CampoNumero(225, 3,
                [](const Origem& o) { return Prazo(o.titulo, DiasApos(o.titulo, o.titulo.DataBaixa), 3, "baixa"); }),
    {228, 2, Tipo::K, "09"},
    {230, 11, Tipo::Brancos},
};

// Second record of a slip, with the payer's identity and address. It repeats the movement code of
// its P record and carries the next sequence number. The payer's registration type uses "9" for
// tiOutro, where the beneficiary's fields use "3". Columns 154 to 240 are constant, and nothing is
// taken from SacadoAvalista.
const Campo kSegmentoQ[] = {
    {1, 3, Tipo::K, "104"},
    {4, 4, Tipo::K, "0001"},
    {8, 1, Tipo::K, "3"},
    CampoNumero(9, 5, &Seq),
    {14, 1, Tipo::K, "Q"},
    {15, 1, Tipo::Brancos},
    CampoVista(16, 2, Tipo::N, [](const Origem& o) -> Vista { return Movimento(o.titulo); }),
    CampoVista(18, 1, Tipo::N, [](const Origem& o) -> Vista { return Inscricao1(o.titulo.Sacado.TipoInscricao, "9"); }),
    CampoVista(19, 15, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Sacado.NumeroCPFCGC; }),
    CampoVista(34, 40, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Sacado.Nome; }),
    CampoVista(74, 40, Tipo::A, &EnderecoSacado),
    CampoVista(114, 15, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.Bairro; }),
    CampoVista(129, 8, Tipo::NEsq, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.CEP(); }),
    CampoVista(137, 15, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.Cidade; }),
    CampoVista(152, 2, Tipo::ADir, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.Estado(); }),
    {154, 1, Tipo::K, "0"},
    {155, 15, Tipo::Zeros},
    {170, 71, Tipo::Brancos},
};

// The sequence passed in is the number of records in the batch, its own header and trailer
// included. The other numeric columns go out as zeros, so no totals have to be gathered while the
// slips are written.
const Campo kTrailerLote240[] = {
    {1, 3, Tipo::K, "104"},
    {4, 4, Tipo::K, "0001"},
    {8, 1, Tipo::K, "5"},
    {9, 9, Tipo::Brancos},
    CampoNumero(18, 6, &Seq),
    {24, 6, Tipo::Zeros},
    {30, 17, Tipo::Zeros},
    {47, 23, Tipo::Brancos},
    {70, 6, Tipo::Zeros},
    {76, 17, Tipo::Zeros},
    {93, 148, Tipo::Brancos},
};

// The sequence passed in counts every record of the file, this one included. The constant "000001"
// goes with the single batch, "0001", that Remessa240 writes.
const Campo kTrailerArquivo240[] = {
    {1, 3, Tipo::K, "104"},
    {4, 4, Tipo::K, "9999"},
    {8, 1, Tipo::K, "9"},
    {9, 9, Tipo::Brancos},
    {18, 6, Tipo::K, "000001"},
    CampoNumero(24, 6, &Seq),
    {30, 211, Tipo::Brancos},
};

void ConferirBanco240(const TblTitulo& t) {
  const std::string& codigo = t.Cedente.ContaBancaria.Banco.Codigo();
  // The plain comparison settles the usual case without calling ChaveBanco. A code that is not
  // literally "104" still passes when ChaveBanco gives "104" for it.
  if (codigo != "104" && ChaveBanco(codigo) != "104")
    throw Exception("O título (Nosso Número: " + t.NossoNumero + ") não pertence ao banco 104 (" +
                    kNome + ")");
}

// Where a remittance's records go: a list of lines (the module's operation)
// or straight into the file's block (the collection's GerarRemessa).
struct ParaLista {
  // Held by reference: the records land in the caller's list while the sink itself is a temporary.
  TStrings& linhas;
  // Called with 0 before anything can throw, so a refused remittance does not leave the lines of
  // an earlier one in the list. Remessa240 calls it again once the number of records is known, to
  // reserve the room in one go.
  void Iniciar(size_t n) {
    linhas.clear();
    linhas.reserve(n);
  }
  template <size_t N>
  void operator()(const Campo (&campos)[N], int tamanho, const Origem& o) {
    linhas.push_back(arquivo::Escrever(campos, tamanho, o));
  }
  // Same result as the table form, for a record whose table was prepared beforehand.
  void operator()(const arquivo::Registro& r, const Origem& o) { linhas.push_back(r.Escrever(o)); }
};

struct ParaArquivo {
  TSaidaRegistros& saida;
  // Nothing is cleared or reserved here, so records are added after whatever the block already
  // holds.
  void Iniciar(size_t) {}
  template <size_t N>
  void operator()(const Campo (&campos)[N], int tamanho, const Origem& o) {
    // The start must be taken before writing: afterwards the block's size is already past the
    // record, and FimRegistro needs to know where the record began.
    const size_t inicio = saida.Bloco().size();
    arquivo::EscreverEm(saida.Bloco(), campos, tamanho, o);
    saida.FimRegistro(inicio);
  }
  void operator()(const arquivo::Registro& r, const Origem& o) {
    const size_t inicio = saida.Bloco().size();
    r.EscreverEm(saida.Bloco(), o);
    saida.FimRegistro(inicio);
  }
};

// The detail records, one per slip, from their checked tables.
const arquivo::Registro& RegistroP() {
  // Built once, on the first call, and kept until the program ends; the language makes that first
  // construction safe between threads. Headers and trailers are written once per file and pass
  // their bare tables instead.
  static const arquivo::Registro r(kSegmentoP, 240);
  return r;
}
const arquivo::Registro& RegistroQ() {
  static const arquivo::Registro r(kSegmentoQ, 240);
  return r;
}

// Writes the file header, the batch header, a P and a Q record per slip, and the two trailers. The
// records are handed over as they are made, so an exception at a later slip leaves the earlier
// ones in the sink.
template <class Saida>
bool Remessa240(TblCobranca& cob, Saida&& registro) {
  registro.Iniciar(0);
  // Must come before Items(0), since the headers and trailers take their data from the first slip.
  if (cob.Titulos.Count() == 0) throw Exception("Não há títulos para gerar remessa");
  // The beneficiary and account in both headers are those of the first slip. The other slips are
  // compared only by bank, so the caller has to group slips of one account in a collection.
  const TblTitulo& primeiro = cob.Titulos.Items(0);
  ConferirBanco240(primeiro);
  // Two records per slip plus two headers and two trailers: 3 slips reserve 10 lines.
  registro.Iniciar(2 * static_cast<size_t>(cob.Titulos.Count()) + 4);
  registro(kHeader240, 240, Origem{cob, primeiro, 0});
  registro(kLote240, 240, Origem{cob, primeiro, 0});
  const int n = cob.Titulos.Count();
  for (int i = 0; i < n; ++i) {
    const TblTitulo& t = cob.Titulos.Items(i);
    // Looks two slips ahead while the loop works on this one. The test keeps the index inside the
    // list: with 5 slips, i = 2 is the last that reaches forward, to slip 4.
    if (i + 2 < n) Antecipar(&cob.Titulos.Items(i + 2), sizeof(TblTitulo), false);
    ConferirBanco240(t);
    // Details are numbered from 1 without counting the headers: slip 0 gets 1 and 2, slip 1 gets 3
    // and 4. The pair must stay together and in this order, P before Q.
    registro(RegistroP(), Origem{cob, t, 2 * i + 1});
    registro(RegistroQ(), Origem{cob, t, 2 * i + 2});
  }
  // With 3 slips the batch holds 6 details plus its header and trailer, so 8 goes here. The file
  // adds its own header and trailer, so the next line passes 10.
  registro(kTrailerLote240, 240, Origem{cob, primeiro, 2 * n + 2});
  registro(kTrailerArquivo240, 240, Origem{cob, primeiro, 2 * n + 4});
  return true;
}

// ------------------------------------------------------------- CNAB 400

const Campo kHeader400[] = {
    {1, 11, Tipo::K, "01REMESSA01"},
    CampoVista(12, 15, Tipo::A, [](const Origem&) -> Vista { return "COBRANCA"; }),
    CampoVista(27, 4, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).CodigoAgencia; }),
    CampoVista(31, 11, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).NumeroConta; }),
    CampoVista(42, 1, Tipo::A, [](const Origem& o) -> Vista { return Conta(o).DigitoConta; }),
    {43, 4, Tipo::Brancos},
    CampoVista(47, 30, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Cedente.Nome; }),
    CampoVista(77, 3, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).Banco.Codigo(); }),
    CampoVista(80, 15, Tipo::A, [](const Origem&) -> Vista { return "C ECON FEDERAL"; }),
    {95, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.cobranca.DataArquivo; }},
    {101, 289, Tipo::Brancos},
    CampoNumero(390, 5, [](const Origem& o) -> int64_t { return o.cobranca.NumeroArquivo; }),
    {395, 6, Tipo::K, "000001"},
};

// The only record of a slip in this layout, holding both the charge and the payer. The agency has
// 4 columns and the account 11, against 5 and 12 in CNAB 240. The slip number has 10 columns and
// is followed by its check digit, which the bank module computes anew for each record. SeuNumero
// appears twice, with 25 columns at 38 and 10 at 111.
const Campo kDetalhe400[] = {
    {1, 1, Tipo::K, "1"},
    {2, 2, Tipo::N, nullptr, [](const Origem& o) { return arquivo::InscricaoDoisDigitos(o.titulo.Cedente.TipoInscricao); }},
    CampoVista(4, 14, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Cedente.NumeroCPFCGC; }),
    CampoVista(18, 4, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).CodigoAgencia; }),
    CampoVista(22, 11, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).NumeroConta; }),
    CampoVista(33, 1, Tipo::A, [](const Origem& o) -> Vista { return Conta(o).DigitoConta; }),
    {34, 2, Tipo::Brancos},
    {36, 2, Tipo::K, "00"},
    CampoVista(38, 25, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.SeuNumero; }),
    CampoVista(63, 10, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.NossoNumero; }),
    {73, 1, Tipo::N, nullptr, [](const Origem& o) { return o.titulo.CalcularDigitoNossoNumero(); }},
    {74, 3, Tipo::Brancos},
    {77, 30, Tipo::A, nullptr,
     [](const Origem& o) {
       std::string texto;
       for (const auto& l : o.titulo.Instrucoes) texto += l + "\r\n";
       return texto;
     }},
    CampoVista(107, 2, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Carteira; }),
    {109, 2, Tipo::K, "01"},
    CampoVista(111, 10, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.SeuNumero; }),
    {121, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataVencimento; }},
    {127, 13, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorDocumento; }},
    CampoVista(140, 3, Tipo::N, [](const Origem& o) -> Vista { return Conta(o).Banco.Codigo(); }),
    {143, 5, Tipo::Zeros},
    {148, 2, Tipo::K, "09"},
    {150, 1, Tipo::K, "N"},
    {151, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataDocumento; }},
    {157, 4, Tipo::Brancos},
    {161, 13, Tipo::Zeros},
    {174, 6, Tipo::Zeros},
    {180, 39, Tipo::Zeros},
    {219, 2, Tipo::N, nullptr, [](const Origem& o) { return arquivo::InscricaoDoisDigitos(o.titulo.Sacado.TipoInscricao); }},
    CampoVista(221, 14, Tipo::N, [](const Origem& o) -> Vista { return o.titulo.Sacado.NumeroCPFCGC; }),
    CampoVista(235, 40, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Sacado.Nome; }),
    CampoVista(275, 40, Tipo::A, &EnderecoSacado),
    CampoVista(315, 12, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.Bairro; }),
    CampoVista(327, 8, Tipo::NEsq, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.CEP(); }),
    CampoVista(335, 15, Tipo::A, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.Cidade; }),
    CampoVista(350, 2, Tipo::ADir, [](const Origem& o) -> Vista { return o.titulo.Sacado.Endereco.Estado(); }),
    {352, 16, Tipo::Zeros},
    {368, 22, Tipo::Brancos},
    {390, 4, Tipo::K, "0000"},
    {394, 1, Tipo::K, "1"},
    CampoNumero(395, 6, &Seq),
};

// The sequence is the only part that varies; it continues the numbering of the details.
const Campo kTrailer400[] = {
    {1, 1, Tipo::K, "9"},
    {2, 393, Tipo::Brancos},
    CampoNumero(395, 6, &Seq),
};

// Writes a header, one detail per slip and a trailer. Unlike CNAB 240, every record of the file
// takes part in a single numbering that starts at 1 with the header.
template <class Saida>
bool Remessa400(TblCobranca& cob, Saida&& registro) {
  registro.Iniciar(0);
  const TblTitulo& primeiro = cob.Titulos.Items(0);
  registro(kHeader400, 400, Origem{cob, primeiro, 1});
  const int n = cob.Titulos.Count();
  for (int i = 0; i < n; ++i) {
    const TblTitulo& t = cob.Titulos.Items(i);
    // Checked slip by slip as the file is written, so a slip of another bank stops the work after
    // the header and the earlier details have gone out.
    if (ChaveBanco(t.Cedente.ContaBancaria.Banco.Codigo()) != "104")
      throw Exception(std::string("Titulo não pertence ao banco 104 - ") + kNome);
    // The header is record 1, so slip 0 becomes record 2.
    registro(kDetalhe400, 400, Origem{cob, t, i + 2});
  }
  // With 3 slips the header is 1, the details are 2 to 4 and the trailer is 5.
  registro(kTrailer400, 400, Origem{cob, primeiro, n + 2});
  return true;
}

// Chooses the writer by the layout set in the collection. For laOutro it returns false without
// touching the sink, so a list keeps the lines it had; other failures arrive as exceptions.
template <class Saida>
bool Remessa(TblCobranca& cob, Saida&& registro) {
  switch (cob.LayoutArquivo) {
    // A named parameter is an lvalue, so the sink travels on by reference and is not copied.
    case TLayoutArquivo::laCNAB240: return Remessa240(cob, registro);
    case TLayoutArquivo::laCNAB400: return Remessa400(cob, registro);
    case TLayoutArquivo::laOutro: return false;
  }
  return false;
}

// The module's operation, giving one string per record. The bank module argument is part of the
// signature only and is not used here.
bool GerarRemessa(const TblBancoModulo&, TblCobranca& cob, TStrings& linhas) {
  return Remessa(cob, ParaLista{linhas});
}

// Direct form of the same remittance. Only the sink differs, so a change to a table or a writer
// reaches both forms.
bool GerarRemessaArquivo(TblCobranca& cob, TSaidaRegistros& saida) {
  return Remessa(cob, ParaArquivo{saida});
}

// ------------------------------------------------------------- returns

TTipoInscricao InscricaoLida1(const std::string& s) {
  // Reverse of Inscricao1. Anything but "1" or "2" becomes tiOutro, so the "3" and the "9" used
  // when writing both read back as the same value.
  return s == "1" ? TTipoInscricao::tiPessoaFisica
                  : s == "2" ? TTipoInscricao::tiPessoaJuridica : TTipoInscricao::tiOutro;
}

// Translates the movement code of segment T. Several codes may share a meaning, as 3 and 30
// (refused) or 6 and 17 (paid). An unknown code does not stop the read: it becomes
// toRetornoOutrasOcorrencias, and the number itself is not kept on the slip.
TTipoOcorrencia Ocorrencia240(int64_t c) {
  using T = TTipoOcorrencia;
  switch (c) {
    case 2: return T::toRetornoRegistroConfirmado;
    case 3: case 30: return T::toRetornoRegistroRecusado;
    case 6: case 17: return T::toRetornoLiquidado;
    case 9: return T::toRetornoBaixado;
    case 12: return T::toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return T::toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return T::toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return T::toRetornoRecebimentoInstrucaoProtestar;
    case 20: return T::toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return T::toRetornoEncaminhadoACartorio;
    case 24: return T::toRetornoRetiradoDeCartorio;
    case 25: return T::toRetornoProtestado;
    case 26: return T::toRetornoComandoRecusado;
    case 27: return T::toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return T::toRetornoDebitoTarifas;
    case 36: return T::toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return T::toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return T::toRetornoProtestoOuSustacaoEstornado;
    case 44: return T::toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return T::toRetornoDadosAlterados;
    default: return T::toRetornoOutrasOcorrencias;
  }
}

// CNAB 400 has its own numbering, so the two translations cannot stand in for each other: 2 is a
// confirmed registration in CNAB 240 and a write-off here, and 9 is a write-off there and changed
// data here. Codes without a match become toRetornoOutrasOcorrencias.
TTipoOcorrencia Ocorrencia400(int64_t c) {
  using T = TTipoOcorrencia;
  if (c == 1) return T::toRetornoRegistroConfirmado;
  if (c == 2 || c == 23 || c == 24) return T::toRetornoBaixado;
  if (c == 3) return T::toRetornoAbatimentoConcedido;
  if (c == 4) return T::toRetornoAbatimentoCancelado;
  if (c == 5) return T::toRetornoVencimentoAlterado;
  if ((c >= 6 && c <= 12) || c == 30) return T::toRetornoDadosAlterados;
  if (c == 20) return T::toRetornoTituloEmSer;
  if (c == 21 || c == 22) return T::toRetornoLiquidado;
  if (c == 25) return T::toRetornoProtestado;
  if (c == 26) return T::toRetornoEncaminhadoACartorio;
  if (c == 27) return T::toRetornoProtestoSustado;
  if (c == 28 || c == 29) return T::toRetornoProtestoOuSustacaoEstornado;
  if (c == 31 || c == 32) return T::toRetornoDebitoTarifas;
  if (c == 33) return T::toRetornoBaixaOuLiquidacaoEstornada;
  if (c == 99) return T::toRetornoRegistroRecusado;
  return T::toRetornoOutrasOcorrencias;
}

// Beneficiary fields, at the same columns where kHeader240 writes them. An entry has either a
// function that stores the decoded value, used where a conversion is needed, or one that returns
// the slip's string to be filled directly.
const CampoLeitura kHeaderRetorno240[] = {
    {1, 3, TipoLeitura::Texto, [](TblTitulo& t, const Lido& v) { t.Cedente.ContaBancaria.Banco.SetCodigo(v.texto); }},
    {18, 1, TipoLeitura::Texto, [](TblTitulo& t, const Lido& v) { t.Cedente.TipoInscricao = InscricaoLida1(v.texto); }},
    {19, 14, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.NumeroCPFCGC; }},
    {33, 16, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.CodigoCedente; }},
    {53, 5, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.CodigoAgencia; }},
    {58, 1, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.DigitoAgencia; }},
    {59, 12, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.NumeroConta; }},
    {71, 1, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.DigitoConta; }},
    {73, 30, TipoLeitura::TextoAparado, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.Nome; }},
};

// Starts a slip: occurrence, numbers, due date, amount, payer and reason. The columns are not
// those of segment P, for example the due date is at 74 here and at 78 there, so neither table can
// be derived from the other.
const CampoLeitura kSegmentoT[] = {
    {16, 2, TipoLeitura::Inteiro, [](TblTitulo& t, const Lido& v) { t.TipoOcorrencia = Ocorrencia240(v.inteiro); }},
    {47, 10, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.NossoNumero; }},
    {59, 11, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.SeuNumero; }},
    {74, 8, TipoLeitura::Data8, [](TblTitulo& t, const Lido& v) { t.DataVencimento = v.data; }, nullptr,
     "DataVencimento"},
    {82, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDocumento = v.valor; }},
    {133, 1, TipoLeitura::Texto, [](TblTitulo& t, const Lido& v) { t.Sacado.TipoInscricao = InscricaoLida1(v.texto); }},
    {134, 15, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Sacado.NumeroCPFCGC; }},
    {149, 40, TipoLeitura::TextoAparado, nullptr, [](TblTitulo& t) -> std::string& { return t.Sacado.Nome; }},
    {199, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDespesaCobranca = v.valor; }},
    {214, 10, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.MotivoRejeicaoComando; }},
};

// Adds the settlement amounts and the credit date to the slip that the T segment just before it
// has begun. It identifies no slip by itself, which is why the reader never accepts it alone.
const CampoLeitura kSegmentoU[] = {
    {18, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorMoraJuros = v.valor; }},
    {33, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDesconto = v.valor; }},
    {48, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorAbatimento = v.valor; }},
    {63, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorIOF = v.valor; }},
    {108, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorOutrasDespesas = v.valor; }},
    {123, 15, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorOutrosCreditos = v.valor; }},
    {146, 8, TipoLeitura::Data8, [](TblTitulo& t, const Lido& v) { t.DataCredito = v.data; }, nullptr, "DataCredito"},
};

// Reads a whole slip from one record. Columns 80 to 82 are read twice, once as a number for the
// occurrence and once as text into MotivoRejeicaoComando, so the raw code stays on the slip even
// when the translation is general: "031" gives toRetornoDebitoTarifas and keeps "031".
const CampoLeitura kDetalheRetorno400[] = {
    {2, 2, TipoLeitura::Texto,
     [](TblTitulo& t, const Lido& v) {
       // This layout writes the type with two characters, so InscricaoLida1, which compares with
       // one, would give tiOutro for each of them.
       t.Cedente.TipoInscricao = v.texto == "01"   ? TTipoInscricao::tiPessoaFisica
                                 : v.texto == "02" ? TTipoInscricao::tiPessoaJuridica
                                                   : TTipoInscricao::tiOutro;
     }},
    {4, 14, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.NumeroCPFCGC; }},
    {18, 4, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.CodigoAgencia; }},
    {22, 11, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.NumeroConta; }},
    {33, 1, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.DigitoConta; }},
    {38, 25, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.SeuNumero; }},
    {63, 10, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.NossoNumero; }},
    {80, 3, TipoLeitura::Inteiro, [](TblTitulo& t, const Lido& v) { t.TipoOcorrencia = Ocorrencia400(v.inteiro); }},
    {80, 3, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.MotivoRejeicaoComando; }},
    {107, 2, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Carteira; }},
    {153, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDocumento = v.valor; }},
    {176, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDespesaCobranca = v.valor; }},
    {215, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorIOF = v.valor; }},
    {228, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorAbatimento = v.valor; }},
    {241, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDesconto = v.valor; }},
    {267, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorMoraJuros = v.valor; }},
    {280, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorOutrosCreditos = v.valor; }},
    {294, 6, TipoLeitura::Data6, [](TblTitulo& t, const Lido& v) { t.DataCredito = v.data; }, nullptr, "DataCredito"},
    {325, 30, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Sacado.Nome; }},
};

[[noreturn]] void FalhaLinha(size_t i, const std::string& msg) {
  throw Exception(arquivo::NaLinha(static_cast<int>(i) + 1, msg));
}

// Keeps control characters and bytes outside ASCII out of the error message. The cast matters
// where char is unsigned or signed alike: a byte such as 0xE7 gives "?" in both cases.
std::string Visivel(char c) {
  return (c >= ' ' && static_cast<unsigned char>(c) < 0x7F) ? std::string(1, c) : std::string("?");
}

// Index of the first line whose length differs, or the number of lines when they all match. The
// overload below gives the same answer for the block of file bytes, so that ConferirTamanhos works
// with both.
size_t PrimeiraDeTamanhoDiferente(const TStrings& linhas, size_t tamanho) {
  size_t i = 0;
  while (i < linhas.size() && linhas[i].size() == tamanho) ++i;
  return i;
}
size_t PrimeiraDeTamanhoDiferente(const TLinhasBloco& linhas, size_t tamanho) {
  return linhas.PrimeiraDeTamanhoDiferente(tamanho);
}

template <class Linhas>
void ConferirTamanhos(const Linhas& linhas, size_t tamanho) {
  // Every line is measured before any detail is read, because the CNAB 240 reader picks columns
  // such as l[13] without looking at the length again.
  const size_t i = PrimeiraDeTamanhoDiferente(linhas, tamanho);
  if (i < linhas.size())
    FalhaLinha(i, "Tamanho de registro diferente de " + std::to_string(tamanho) +
                      " bytes. Tamanho = " + std::to_string(linhas[i].size()) + " bytes");
}

// The last line of a return is never read: a detail there is a file cut
// short, whose slip would be lost without a word.
template <class Linhas>
void RecusarDetalheNoFim(const Linhas& linhas) {
  // A file with the header alone is let through, and the empty test must come before the look at
  // the first character.
  if (linhas.size() >= 2 && !linhas.back().empty() && linhas.back()[0] == '1')
    FalhaLinha(linhas.size() - 1, "arquivo truncado: falta o registro trailer");
}

// A slip appended by Novo that a failed read leaves out of the list, as
// a slip is only added once read.
struct SoSeLido {
  TblTituloList& lista;
  TblTitulo* t;
  // Runs on every way out of the loop body, exceptions included. The reader sets t to null once
  // the slip is complete, and then the slip stays in the list.
  ~SoSeLido() {
    if (t) lista.Remove(t);
  }
};

// The readers walk a list of lines (the module's operation) or the lines of
// the file's bytes (the collection's LerRetorno) alike.
template <class Linhas>
bool Retorno240(TblCobranca& cob, const Linhas& linhas) {
  // Done before the checks, so a refused file does not leave the slips of an earlier read in the
  // collection.
  cob.Titulos.Reciclar();
  if (linhas.empty()) throw Exception("O retorno está vazio. Não há dados para processar");
  const std::string_view h = linhas[0];
  if (h.size() != 240) {
    // Set before throwing, so the collection does not go on claiming a layout the file does not
    // have.
    cob.LayoutArquivo = TLayoutArquivo::laOutro;
    throw Exception("Tamanho de registro diferente de 240 bytes. Tamanho = " + std::to_string(h.size()) + " bytes");
  }
  cob.LayoutArquivo = TLayoutArquivo::laCNAB240;
  // Text positions count from 0 and the layout's columns from 1, so index 142 is column 143.
  // Remittances carry "1" there, which is how a file sent by this code is told from a return.
  if (h[142] != '2') throw Exception(cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
  if (h.compare(0, 3, "104") != 0)
    throw Exception(std::string("Este não é um retorno de cobrança do banco 104 - ") + kNome);
  if (h[7] != '0')
    throw Exception("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
  // From here on any of the 240 columns can be read in any line without a further length test.
  ConferirTamanhos(linhas, 240);
  if (linhas.size() < 2) FalhaLinha(1, "falta o header do lote");
  // Columns 9 to 11 of the batch header; in a remittance they hold "R01".
  if (linhas[1].compare(8, 3, "T01") != 0) throw Exception("Este não é um lote de retorno de cobrança");
  // The smallest whole file has four lines, two headers and two trailers, and simply yields no
  // slips. Checking both trailers first means that a file cut short is refused before any slip is
  // read.
  if (linhas.size() < 4 || linhas[linhas.size() - 2][7] != '5' || linhas.back()[7] != '9')
    FalhaLinha(linhas.size() - 1, "arquivo truncado: faltam os trailers do lote e do arquivo");
  const arquivo::Leitor lote(linhas[1], 2);
  // Date and number come from the batch header, at the columns where kLote240 puts them, and not
  // from the file header.
  cob.DataArquivo = lote.Data8(192, "DataArquivo");
  cob.NumeroArquivo = static_cast<int>(lote.Inteiro(184, 8));
  const arquivo::Leitor header(h, 1);
  // Stays empty until the first slip, so a return without details never decodes these fields and
  // cannot fail on them.
  std::optional<arquivo::LidosUmaVez> doHeader;
  size_t i = 2;
  const size_t fim = linhas.size() - 2;
  while (i < fim) {
    // A slip in its defaults per T segment: nothing of one slip reaches the
    // next. It is read in place in the list: every field a copy would carry
    // is one the reader sets, and the others keep their defaults.
    TblTitulo& t = cob.Titulos.Novo();
    // Set up right after Novo, before anything that can throw, since the slip is already in the
    // list by then.
    SoSeLido guarda{cob.Titulos, &t};
    // The header's fields, read at the first slip, go to every slip.
    if (!doHeader) doHeader.emplace(kHeaderRetorno240, header);
    doHeader->Aplicar(t);
    const std::string_view l = linhas[i];
    // Each turn must begin at a T segment, because a U that follows its T is consumed in the same
    // turn. A U found here therefore has no slip to belong to, and gets its own message.
    if (l[7] != '3' || l[13] != 'T') {
      if (l[7] == '3' && l[13] == 'U') FalhaLinha(i, "segmento U sem segmento T");
      FalhaLinha(i, "registro inesperado entre os detalhes (tipo '" + Visivel(l[7]) + "', segmento '" +
                        Visivel(l[13]) + "')");
    }
    arquivo::Ler(kSegmentoT, arquivo::Leitor(l, static_cast<int>(i) + 1), t);
    ++i;
    // The U segment is optional: with T, T, U the first slip keeps the default amounts and the
    // second gets them from the U. A line that is no U is left alone here, and the next turn
    // accepts it as a T or refuses it.
    if (i < fim) {
      const std::string_view u = linhas[i];
      if (u[7] == '3' && u[13] == 'U') {
        arquivo::Ler(kSegmentoU, arquivo::Leitor(u, static_cast<int>(i) + 1), t);
        ++i;
      }
    }
    // Must stay the last step: only now is the slip complete and allowed to remain in the list.
    guarda.t = nullptr;
  }
  return true;
}

// Differs from the CNAB 240 reader in that a slip is one line and only the first line's length is
// checked. Records of other kinds are skipped instead of refused.
template <class Linhas>
bool Retorno400(TblCobranca& cob, const Linhas& linhas) {
  cob.Titulos.Reciclar();
  if (linhas.empty()) throw Exception("O retorno está vazio. Não há dados para processar");
  const std::string_view h = linhas[0];
  if (h.size() != 400) {
    cob.LayoutArquivo = TLayoutArquivo::laOutro;
    throw Exception("Tamanho de registro diferente de 400 bytes. Tamanho = " + std::to_string(h.size()) + " bytes");
  }
  cob.LayoutArquivo = TLayoutArquivo::laCNAB400;
  // Compares the first 19 columns in one go; a remittance begins with "01REMESSA01" and fails
  // here.
  if (h.compare(0, 19, "02RETORNO01COBRANCA") != 0)
    throw Exception(cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
  if (h.compare(76, 3, "104") != 0)
    throw Exception(std::string("Este não é um retorno de cobrança do banco 104 - ") + kNome);
  // Comes before any slip is read, because the loop below leaves out the last line whatever it
  // holds.
  RecusarDetalheNoFim(linhas);
  const arquivo::Leitor header(h, 1);
  // The details do not carry the beneficiary's name, so it is taken from the header once and given
  // to every slip.
  const std::string nome = header.TextoAparado(47, 30);
  cob.DataArquivo = header.Data6(95, "DataArquivo");
  cob.NumeroArquivo = static_cast<int>(header.Inteiro(390, 5));
  // Lives outside the loop so that its memory serves all lines, and so that it outlasts the reader
  // made over a completed line.
  std::string completa;
  // Starts after the header and stops before the last line. Writing i + 1 on the left avoids
  // subtracting from an unsigned size.
  for (size_t i = 1; i + 1 < linhas.size(); ++i) {
    // Only details are read; the other kinds of record are passed over.
    const std::string_view l = linhas[i];
    if (l.empty() || l[0] != '1') continue;
    TblTitulo& t = cob.Titulos.Novo();  // read in place, as in the 240 reader
    SoSeLido guarda{cob.Titulos, &t};
    // The detail table has no entry for the bank code, and the header has already been checked to
    // be of bank 104.
    t.Cedente.ContaBancaria.Banco.SetCodigo("104");
    t.Cedente.Nome = nome;
    // A line shorter than 400, such as one whose trailing blanks were lost, is completed first, so
    // the table can reach its last columns.
    arquivo::Ler(kDetalheRetorno400, arquivo::Leitor(arquivo::Completa(l, 400, completa), static_cast<int>(i) + 1), t);
    guarda.t = nullptr;
  }
  return true;
}

// Decides by the length of the first line alone and overwrites LayoutArquivo, so the layout set by
// the caller has no say in a read. A first line of 240 or 400 characters goes on to its reader,
// which makes the finer checks; other lengths are refused with laOutro left in the collection.
template <class Linhas>
bool Retorno(TblCobranca& cob, const Linhas& linhas) {
  cob.Titulos.Reciclar();
  if (linhas.empty()) throw Exception("O retorno está vazio. Não há dados para processar");
  const size_t n = linhas[0].size();
  if (n == 240) {
    cob.LayoutArquivo = TLayoutArquivo::laCNAB240;
    return Retorno240(cob, linhas);
  }
  if (n == 400) {
    cob.LayoutArquivo = TLayoutArquivo::laCNAB400;
    return Retorno400(cob, linhas);
  }
  cob.LayoutArquivo = TLayoutArquivo::laOutro;
  throw Exception("Tamanho de registro inválido: " + std::to_string(n));
}

bool LerRetorno(const TblBancoModulo&, TblCobranca& cob, const TStrings& linhas) { return Retorno(cob, linhas); }

// Direct form over the lines of the file's bytes; the same template reads them, so slips and
// messages come out alike in both forms.
bool LerRetornoArquivo(TblCobranca& cob, const TLinhasBloco& linhas) { return Retorno(cob, linhas); }

}  // namespace

void RegistrarArquivosCaixa() {
  // Registers the list forms under the bank's code.
  RegistrarArquivosBanco("104", &GerarRemessa, &LerRetorno);
  // Gives the same two list functions together with their direct counterparts. The pairs must be
  // kept in step: a function replaced in the call above has to be replaced here too.
  RegistrarArquivosDiretos(&GerarRemessa, &GerarRemessaArquivo, &LerRetorno, &LerRetornoArquivo);
}

}  // namespace orvex::bankslips
