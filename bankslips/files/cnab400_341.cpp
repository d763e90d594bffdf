/*
 * Writes and reads 400-column bank collection files for bank modules 341 and 653. The layouts live
 * in tables that pair a column range with a function on the slip: the remittance tables pull
 * values out of it, the return table stores values into it. Generation emits a header, one detail
 * per slip and a trailer, numbered in sequence. Reading checks the header first, then builds one
 * slip from each detail line. Both directions report failure by throwing, and they are reached
 * through the function pointers registered at the end.
 */
#include "bankslips/files/cnab400_341.h"

#include "bankslips/banks/bancos.h"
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

// Translates the slip's requested action into the two-digit movement code of the detail record. An
// action with no code here throws and names the slip, so one such slip stops the whole remittance.
std::string CodigoMovimento(const TblTitulo& t) {
  using T = TTipoOcorrencia;
  switch (t.TipoOcorrencia) {
    case T::toRemessaRegistrar: return "01";
    case T::toRemessaBaixar: return "02";
    case T::toRemessaConcederAbatimento: return "04";
    case T::toRemessaCancelarAbatimento: return "05";
    case T::toRemessaAlterarVencimento: return "06";
    case T::toRemessaAlterarNumeroControle: return "08";
    case T::toRemessaProtestar: return "09";
    case T::toRemessaCancelarInstrucaoProtesto: return "18";
    case T::toRemessaDispensarJuros: return "47";
    default:
      throw Exception("Ocorrência inválida em remessa - Nosso número: " + t.NossoNumero +
                      " / Seu número: " + t.SeuNumero);
  }
}

// Several kinds share a code, so the mapping cannot be fully undone: edNotaPromissoriaRural goes
// out as 02, and EspecieRetorno turns 02 back into edNotaPromissoria. Kinds without a code of
// their own go out as 99.
std::string CodigoEspecie(TEspecieDocumento e) {
  using E = TEspecieDocumento;
  switch (e) {
    case E::edDuplicataMercantil:
    case E::edDuplicataMercantialIndicacao: return "01";
    case E::edNotaPromissoria:
    case E::edNotaPromissoriaRural: return "02";
    case E::edNotaSeguro: return "03";
    case E::edMensalidadeEscolar: return "04";
    case E::edRecibo: return "05";
    case E::edContrato: return "06";
    case E::edCosseguros: return "07";
    case E::edDuplicataServico:
    case E::edDuplicataServicoIndicacao: return "08";
    case E::edLetraCambio: return "09";
    case E::edNotaDebito: return "13";
    default: return "99";
  }
}

// Returns a reference into the slip held by Origem, so it is valid only as long as that slip. In
// the header that slip is the first of the batch, which makes its account the one shown for the
// whole file.
const TblContaBancaria& Conta(const Origem& o) { return o.titulo.Cedente.ContaBancaria; }

// Each entry gives a 1-based start column, a width and a type, then either a constant or a getter;
// getters have separate slots for text, date and value, in that order. Start plus width must equal
// the next start, as in 12 + 15 = 27, and the last entry must end at column 400. When resizing a
// field, adjust the neighbouring blanks too.
const Campo kHeader[] = {
    {1, 11, Tipo::K, "01REMESSA01"},
    {12, 15, Tipo::A, nullptr, [](const Origem&) -> std::string { return "COBRANCA"; }},
    {27, 4, Tipo::N, nullptr, [](const Origem& o) { return Conta(o).CodigoAgencia; }},
    {31, 2, Tipo::K, "00"},
    {33, 5, Tipo::N, nullptr, [](const Origem& o) { return Conta(o).NumeroConta; }},
    {38, 1, Tipo::A, nullptr, [](const Origem& o) { return Conta(o).DigitoConta; }},
    {39, 8, Tipo::Brancos},
    {47, 30, Tipo::A, nullptr, [](const Origem& o) { return o.titulo.Cedente.Nome; }},
    {77, 3, Tipo::N, nullptr, [](const Origem& o) { return Conta(o).Banco.Codigo(); }},
    {80, 15, Tipo::A, nullptr, [](const Origem& o) { return Conta(o).Banco.Nome(); }},
    {95, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.cobranca.DataArquivo; }},
    {101, 294, Tipo::Brancos},
    {395, 6, Tipo::K, "000001"},
};

// One record per slip, with the same contiguous column rule as kHeader. The sequence in the last
// six columns comes from Origem, not from the slip, so GerarRemessa controls the numbering.
const Campo kDetalhe[] = {
    {1, 1, Tipo::K, "1"},
    {2, 2, Tipo::N, nullptr, [](const Origem& o) { return arquivo::InscricaoDoisDigitos(o.titulo.Cedente.TipoInscricao); }},
    {4, 14, Tipo::N, nullptr, [](const Origem& o) { return o.titulo.Cedente.NumeroCPFCGC; }},
    {18, 4, Tipo::N, nullptr, [](const Origem& o) { return Conta(o).CodigoAgencia; }},
    {22, 2, Tipo::K, "00"},
    {24, 5, Tipo::N, nullptr, [](const Origem& o) { return Conta(o).NumeroConta; }},
    {29, 1, Tipo::A, nullptr, [](const Origem& o) { return Conta(o).DigitoConta; }},
    {30, 8, Tipo::Brancos},
    {38, 25, Tipo::A, nullptr, [](const Origem& o) { return o.titulo.SeuNumero; }},
    {63, 8, Tipo::N, nullptr, [](const Origem& o) { return o.titulo.NossoNumero; }},
    {71, 13, Tipo::Zeros},
    {84, 3, Tipo::N, nullptr, [](const Origem& o) { return o.titulo.Carteira; }},
    {87, 21, Tipo::Brancos},
    {108, 1, Tipo::K, "I"},
    {109, 2, Tipo::A, nullptr, [](const Origem& o) { return CodigoMovimento(o.titulo); }},
    {111, 10, Tipo::A, nullptr, [](const Origem& o) { return o.titulo.NumeroDocumento; }},
    {121, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataVencimento; }},
    {127, 13, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorDocumento; }},
    {140, 3, Tipo::N, nullptr, [](const Origem& o) { return Conta(o).Banco.Codigo(); }},
    {143, 5, Tipo::Zeros},
    {148, 2, Tipo::A, nullptr, [](const Origem& o) { return CodigoEspecie(o.titulo.EspecieDocumento); }},
    {150, 1, Tipo::A, nullptr,
     [](const Origem& o) -> std::string {
       // Anything other than an explicit adSim is sent as N.
       return o.titulo.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N";
     }},
    {151, 6, Tipo::D6, nullptr, nullptr, [](const Origem& o) { return o.titulo.DataDocumento; }},
    {157, 4, Tipo::Brancos},
    {161, 13, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorMoraJuros; }},
    {174, 6, Tipo::N, nullptr,
     [](const Origem& o) -> std::string {
       // A zero date means no discount date, and the field is then six zeros; the return here also
       // keeps DecodeDate from running on an unset date.
       if (o.titulo.DataDesconto == 0) return "000000";
       int y, m, d;
       DecodeDate(o.titulo.DataDesconto, y, m, d);
       std::string b;
       // Builds day, month and two-digit year, each padded to two digits: 5 March 2024 gives 05,
       // 03 and 24, so 050324. The y % 100 is needed because v / 10 must stay a single digit.
       for (int v : {d, m, y % 100}) {
         b.push_back(static_cast<char>('0' + v / 10));
         b.push_back(static_cast<char>('0' + v % 10));
       }
       return b;
     }},
    {180, 13, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorDesconto; }},
    {193, 13, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorIOF; }},
    {206, 13, Tipo::V, nullptr, nullptr, nullptr, [](const Origem& o) { return o.titulo.ValorAbatimento; }},
    {219, 2, Tipo::N, nullptr, [](const Origem& o) { return arquivo::InscricaoDoisDigitos(o.titulo.Sacado.TipoInscricao); }},
    {221, 14, Tipo::N, nullptr, [](const Origem& o) { return o.titulo.Sacado.NumeroCPFCGC; }},
    {235, 30, Tipo::A, nullptr, [](const Origem& o) { return o.titulo.Sacado.Nome; }},
    {265, 10, Tipo::Brancos},
    {275, 40, Tipo::A, nullptr,
     [](const Origem& o) {
       // The three parts are joined with single blanks even when one is empty, so a missing number
       // leaves two blanks between street and complement.
       const auto& e = o.titulo.Sacado.Endereco;
       return e.Rua + " " + e.Numero + " " + e.Complemento;
     }},
    {315, 12, Tipo::A, nullptr, [](const Origem& o) { return o.titulo.Sacado.Endereco.Bairro; }},
    {327, 8, Tipo::NEsq, nullptr, [](const Origem& o) { return o.titulo.Sacado.Endereco.CEP(); }},
    {335, 15, Tipo::A, nullptr, [](const Origem& o) { return o.titulo.Sacado.Endereco.Cidade; }},
    {350, 2, Tipo::ADir, nullptr, [](const Origem& o) { return o.titulo.Sacado.Endereco.Estado(); }},
    {352, 43, Tipo::Brancos},
    {395, 6, Tipo::N, nullptr, [](const Origem& o) { return std::to_string(o.sequencia); }},
};

// Only the sequence varies here; the slip passed along in Origem is not used by these entries.
const Campo kTrailer[] = {
    {1, 1, Tipo::K, "9"},
    {2, 393, Tipo::Brancos},
    {395, 6, Tipo::N, nullptr, [](const Origem& o) { return std::to_string(o.sequencia); }},
};

// The tested codes do not overlap, so the order of the checks is free. Codes 6 and 8 both count as
// paid, and a code inside the fee ranges, such as 37, becomes toRetornoDebitoTarifas. A code not
// listed, such as 31, ends as toRetornoOutrasOcorrencias instead of failing the file.
TTipoOcorrencia OcorrenciaRetorno(int64_t c) {
  using T = TTipoOcorrencia;
  if (c == 2) return T::toRetornoRegistroConfirmado;
  if (c == 3) return T::toRetornoRegistroRecusado;
  if (c == 6 || c == 8) return T::toRetornoLiquidado;
  if (c == 9) return T::toRetornoBaixado;
  if (c == 11) return T::toRetornoTituloEmSer;
  if (c == 12) return T::toRetornoAbatimentoConcedido;
  if (c == 13) return T::toRetornoAbatimentoCancelado;
  if (c == 14) return T::toRetornoVencimentoAlterado;
  if (c == 16 || c == 17) return T::toRetornoComandoRecusado;
  if (c == 19) return T::toRetornoRecebimentoInstrucaoProtestar;
  if (c == 20) return T::toRetornoRecebimentoInstrucaoSustarProtesto;
  if (c == 23) return T::toRetornoEncaminhadoACartorio;
  if ((c >= 26 && c <= 30) || c == 33 || (c >= 36 && c <= 44) || c == 48 || (c >= 51 && c <= 56))
    return T::toRetornoDebitoTarifas;
  if (c == 32) return T::toRetornoProtestado;
  if (c == 34 || c == 45) return T::toRetornoDespesasProtesto;
  if (c == 35 || c == 46) return T::toRetornoDespesasSustacaoProtesto;
  return T::toRetornoOutrasOcorrencias;
}

// Reverse of CodigoEspecie for the return file; where several kinds share a code, the plain one is
// chosen. Unknown codes, 99 included, become edOutros.
TEspecieDocumento EspecieRetorno(int64_t c) {
  using E = TEspecieDocumento;
  switch (c) {
    case 1: return E::edDuplicataMercantil;
    case 2: return E::edNotaPromissoria;
    case 3: return E::edNotaSeguro;
    case 4: return E::edMensalidadeEscolar;
    case 5: return E::edRecibo;
    case 6: return E::edContrato;
    case 7: return E::edCosseguros;
    case 8: return E::edDuplicataServico;
    case 9: return E::edLetraCambio;
    case 13: return E::edNotaDebito;
    default: return E::edOutros;
  }
}

// Unlike the remittance tables, this one lists only the columns that are wanted, so gaps are
// normal. An entry has either a setter that receives the parsed value or, in the next slot, an
// accessor returning the string to fill. Columns differ from kDetalhe: Carteira is read from 83
// here but written at 84 there.
const CampoLeitura kDetalheRetorno[] = {
    {2, 2, TipoLeitura::Texto,
     [](TblTitulo& t, const Lido& v) {
       // The comparison is on text, so a blank or unexpected code gives tiOutro.
       t.Cedente.TipoInscricao = v.texto == "01"   ? TTipoInscricao::tiPessoaFisica
                                 : v.texto == "02" ? TTipoInscricao::tiPessoaJuridica
                                                   : TTipoInscricao::tiOutro;
     }},
    {4, 14, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.NumeroCPFCGC; }},
    {18, 4, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Cedente.ContaBancaria.CodigoAgencia; }},
    {24, 5, TipoLeitura::Texto,
     [](TblTitulo& t, const Lido& v) {
       // A setter is used because one column range feeds two fields: the account number doubles as
       // the CodigoCedente. The check digit below is handled the same way.
       t.Cedente.ContaBancaria.NumeroConta = v.texto;
       t.Cedente.CodigoCedente = v.texto;
     }},
    {29, 1, TipoLeitura::Texto,
     [](TblTitulo& t, const Lido& v) {
       t.Cedente.ContaBancaria.DigitoConta = v.texto;
       t.Cedente.DigitoCodigoCedente = v.texto;
     }},
    {38, 25, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.SeuNumero; }},
    {63, 8, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.NossoNumero; }},
    {83, 3, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Carteira; }},
    {109, 2, TipoLeitura::Inteiro,
     [](TblTitulo& t, const Lido& v) { t.TipoOcorrencia = OcorrenciaRetorno(v.inteiro); }},
    {153, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDocumento = v.valor; }},
    {176, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDespesaCobranca = v.valor; }},
    {215, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorIOF = v.valor; }},
    {228, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorAbatimento = v.valor; }},
    {241, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorDesconto = v.valor; }},
    {267, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorMoraJuros = v.valor; }},
    {280, 13, TipoLeitura::Valor, [](TblTitulo& t, const Lido& v) { t.ValorOutrosCreditos = v.valor; }},
    {296, 6, TipoLeitura::Data6, [](TblTitulo& t, const Lido& v) { t.DataCredito = v.data; }, nullptr, "DataCredito"},
    {325, 30, TipoLeitura::Texto, nullptr, [](TblTitulo& t) -> std::string& { return t.Sacado.Nome; }},
};

// Code and name of the module being served, used for the bank checks and their error messages.
struct Banco {
  std::string codigo, nome;
};

// The bank code is whatever follows the first eight characters of the module's class name, so
// renaming such a class changes the code compared with slips and return headers. A name shorter
// than eight characters makes substr throw.
Banco DoModulo(const TblBancoModulo& m) {
  return {m.ClassName().substr(8), m.BuscarMetodo<FnNomeBanco>("GetNomeBanco")(m)};
}

// Needs at least one slip, since the header takes its account and beneficiary from slip 0. Old
// content of remessa is dropped first. Numbering runs without gaps: with three slips the header is
// 1, the details 2 to 4 and the trailer 5.
bool GerarRemessa(const TblBancoModulo& m, TblCobranca& cob, TStrings& remessa) {
  const Banco b = DoModulo(m);
  remessa.clear();
  remessa.push_back(arquivo::Escrever(kHeader, 400, Origem{cob, cob.Titulos.Items(0), 1}));
  const int n = cob.Titulos.Count();
  for (int i = 0; i < n; ++i) {
    const TblTitulo& t = cob.Titulos.Items(i);
    // Checked for each slip just before its line is written, so a batch mixing banks throws at the
    // first foreign slip.
    if (ChaveBanco(t.Cedente.ContaBancaria.Banco.Codigo()) != b.codigo)
      throw Exception("Titulo não pertence ao banco " + b.codigo + " - " + b.nome);
    remessa.push_back(arquivo::Escrever(kDetalhe, 400, Origem{cob, t, i + 2}));
  }
  remessa.push_back(arquivo::Escrever(kTrailer, 400, Origem{cob, cob.Titulos.Items(0), n + 2}));
  return true;
}

// Replaces the slips in cob with those of the file. The old ones are cleared before any check, so
// they are gone even when the file is then rejected.
bool LerRetorno(const TblBancoModulo& m, TblCobranca& cob, const TStrings& linhas) {
  const Banco b = DoModulo(m);
  cob.Titulos.Clear();
  if (linhas.empty()) throw Exception("O retorno está vazio. Não há dados para processar");
  // Line lengths play no part: a line that lost its trailing blanks reads
  // as if it had them, and only details are read.
  std::string completaHeader, completa;
  // Completing the header to 400 columns first lets the fixed-position compares below work on a
  // short line; compare throws when its start lies beyond the end of the text.
  const std::string_view h = arquivo::Completa(linhas[0], 400, completaHeader);
  if (h.compare(0, 19, "02RETORNO01COBRANCA") != 0)
    throw Exception(cob.NomeArquivo + " não é um arquivo de retorno de cobrança");
  // compare counts from zero, so 76 is column 77, where kHeader also places the bank code. The
  // readers below take 1-based columns.
  if (h.compare(76, 3, b.codigo) != 0)
    throw Exception("Este não é um retorno de cobrança do banco " + b.codigo + " - " + b.nome);
  // The last line is never read: a detail there is a file cut short.
  if (linhas.size() >= 2 && !linhas.back().empty() && linhas.back()[0] == '1')
    throw Exception(arquivo::NaLinha(static_cast<int>(linhas.size()), "arquivo truncado: falta o registro trailer"));
  // The second argument is the line number counted from 1, matching the i + 1 given to the detail
  // readers.
  const arquivo::Leitor header(h, 1);
  const std::string nomeCedente = header.TextoAparado(47, 30);
  cob.DataArquivo = header.Data6(95, "DataArquivo");
  cob.NumeroArquivo = static_cast<int>(header.Inteiro(109, 5));
  // Starts after the header and stops before the last line. Writing i + 1 < size avoids
  // subtracting from an unsigned size, and a file with only a header simply yields no slips.
  for (size_t i = 1; i + 1 < linhas.size(); ++i) {
    if (linhas[i].empty() || linhas[i][0] != '1') continue;
    // A fresh slip for every line: nothing of one slip reaches the next.
    TblTitulo t;
    // These values do not come from the detail line: the bank is the module's, the beneficiary
    // name is the header's, and the payer's registration type has no entry in kDetalheRetorno.
    t.Cedente.ContaBancaria.Banco.SetCodigo(b.codigo);
    t.Cedente.Nome = nomeCedente;
    t.Sacado.TipoInscricao = TTipoInscricao::tiOutro;
    const arquivo::Leitor l(arquivo::Completa(linhas[i], 400, completa), static_cast<int>(i) + 1);
    arquivo::Ler(kDetalheRetorno, l, t);
    // The kind is tested as text first, so blank columns give edOutros without being parsed as a
    // number.
    const std::string especie = l.TextoAparado(174, 2);
    t.EspecieDocumento = especie.empty() ? TEspecieDocumento::edOutros : EspecieRetorno(l.Inteiro(174, 2));
    cob.Titulos.Add(t);
  }
  return true;
}

}  // namespace

// Both codes share the same pair of functions, which work out the bank from the module passed on
// each call. Anything specific to one bank must therefore depend on that module.
void RegistrarArquivosCnab400Itau() {
  RegistrarArquivosBanco("341", &GerarRemessa, &LerRetorno);
  RegistrarArquivosBanco("653", &GerarRemessa, &LerRetorno);
}

}  // namespace orvex::bankslips
