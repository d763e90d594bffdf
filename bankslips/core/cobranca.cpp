/*
 * Writes and reads the bank files of a collection of slips and renders it as a plain-text report.
 * Both directions take a three-part path: find the bank's code, look up that bank's module, then
 * hand it the collection together with an output or the file's lines. The bank code comes from the
 * first slip when writing and from the file's header when reading. Slips live in a list that owns
 * them and can recycle them between reads, so a read starts by emptying the list and the module
 * refills it. Text is UTF-8 in memory and Windows-1252 in the files, with the conversion made at
 * the edges.
 */
#include "bankslips/core/cobranca.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bankslips/core/arquivo_linhas.h"
#include "bankslips/core/digits.h"
#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "platform/base/format.h"
#include "platform/base/text.h"

namespace orvex::bankslips {
namespace {

// Both texts take the bank's code in place of %s. GerarRemessa formats semOperacao itself when the
// module was found but offers no such operation, and leaves the lookup's own failure to
// BuscarModulo, which receives the whole pair.
constexpr MensagensBusca kMsgRemessa{
    "Processamento de arquivos remessa / retorno para o banco %s não está disponível",
    "A geração de arquivo remessa para o banco %s não está disponível"};
// Here semOperacao serves two cases in LerRetorno: a module without the operation, and a module
// whose operation answers false.
constexpr MensagensBusca kMsgRetorno{
    "Processamento de arquivos remessa / retorno para o banco %s não está disponível",
    "O processamento de arquivo retorno do banco %s não está disponível"};

// Replaces the file `nome` with the lines, each ended by CR LF, the last one included. Binary mode
// matters: in text mode Windows would turn the LF of each pair into another CR LF and lengthen
// every record.
void SalvarLinhas(const std::string& nome, const TStrings& linhas) {
  std::ofstream f(std::filesystem::path(nome), std::ios::binary | std::ios::trunc);
  if (!f) throw Exception("O arquivo " + nome + " não pôde ser gravado");
  // Written in blocks; plain ASCII lines (the usual ones) need no conversion.
  constexpr size_t kBloco = 1 << 16;
  // The 512 spare bytes let the line that crosses the limit fit without growing the buffer: 65,500
  // bytes plus a 240-character line and its CR LF make 65,742, below the 66,048 reserved. Longer
  // lines still work, at the price of a reallocation.
  std::string bloco;
  bloco.reserve(kBloco + 512);
  for (const auto& l : linhas) {
    // The cast is needed because plain char may be signed; bytes from 0x80 up would then be
    // negative and pass as ASCII, sending UTF-8 into the file unconverted.
    if (std::all_of(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      bloco += l;
    else
      bloco += Utf8ToCp1252(l);
    bloco += "\r\n";
    if (bloco.size() >= kBloco) {
      f.write(bloco.data(), static_cast<std::streamsize>(bloco.size()));
      bloco.clear();
    }
  }
  // The remainder below one block; it may be empty, and writing zero bytes is harmless.
  f.write(bloco.data(), static_cast<std::streamsize>(bloco.size()));
  // A stream's failure state persists, so a write that failed inside the loop is still seen by
  // this check.
  if (!f) throw Exception("O arquivo " + nome + " não pôde ser gravado");
}

std::string Valor(Currency c) { return FormatFloat("#,##0.00", c.ToDouble()); }

// Report wording for an occurrence. The toRemessa values are orders sent to the bank, the
// toRetorno values are what the bank reports back.
std::string TextoOcorrencia(TTipoOcorrencia t) {
  using T = TTipoOcorrencia;
  switch (t) {
    case T::toRemessaRegistrar: return "Registrar o título no banco";
    case T::toRemessaBaixar: return "Baixar o título no banco";
    case T::toRemessaDebitarEmConta: return "Debitar em conta";
    case T::toRemessaConcederAbatimento: return "Conceder abatimento";
    case T::toRemessaCancelarAbatimento: return "Cancelar abatimento";
    case T::toRemessaConcederDesconto: return "Conceder desconto";
    case T::toRemessaCancelarDesconto: return "Cancelar desconto";
    case T::toRemessaAlterarVencimento: return "Alterar vencimento";
    case T::toRemessaProtestar: return "Protestar o título";
    case T::toRemessaCancelarInstrucaoProtesto: return "Cancelar instrução de protesto";
    case T::toRemessaDispensarJuros: return "Dispensar juros";
    case T::toRemessaAlterarNomeEnderecoSacado: return "Alterar nome e endereço do sacado";
    case T::toRemessaOutrasOcorrencias: return "Outras ocorrências de remessa";
    case T::toRetornoRegistroConfirmado: return "Registro do título foi confirmado";
    case T::toRetornoRegistroRecusado: return "Registro do título foi recusado";
    case T::toRetornoComandoRecusado: return "Comando recusado";
    case T::toRetornoLiquidado: return "O título foi liquidado";
    case T::toRetornoBaixado: return "O título foi baixado";
    case T::toRetornoRecebimentoInstrucaoBaixar: return "Recebimento de instrução para baixar título";
    case T::toRetornoBaixaOuLiquidacaoEstornada: return "Baixa / liquidação estornada";
    case T::toRetornoTituloEmSer: return "Título em ser";
    // Many return events come in pairs, the receipt of an instruction and then its effect: this
    // one says the request for a rebate arrived, the next that the rebate was granted. Keep the
    // two wordings distinct, since the report shows nothing else to tell them apart.
    case T::toRetornoRecebimentoInstrucaoConcederAbatimento: return "Recebimento de instrução para conceder abatimento";
    case T::toRetornoAbatimentoConcedido: return "Abatimento concedido";
    case T::toRetornoRecebimentoInstrucaoCancelarAbatimento: return "Recebimento de instrução para cancelar abatimento";
    case T::toRetornoAbatimentoCancelado: return "Abatimento cancelado";
    case T::toRetornoRecebimentoInstrucaoConcederDesconto: return "Recebimento de instrução para conceder desconto";
    case T::toRetornoDescontoConcedido: return "Desconto concedido";
    case T::toRetornoRecebimentoInstrucaoCancelarDesconto: return "Recebimento de instrução para cancelar desconto";
    case T::toRetornoDescontoCancelado: return "Desconto cancelado";
    case T::toRetornoRecebimentoInstrucaoAlterarDados: return "Recebimento de instrução para alterar dados";
    case T::toRetornoDadosAlterados: return "Dados alterados";
    case T::toRetornoRecebimentoInstrucaoAlterarVencimento: return "Recebimento de instrução para alterar vencimento";
    case T::toRetornoVencimentoAlterado: return "Vencimento alterado";
    case T::toRetornoRecebimentoInstrucaoProtestar: return "Recebimento de instrução para protestar título";
    case T::toRetornoProtestado: return "Título protestado";
    case T::toRetornoRecebimentoInstrucaoSustarProtesto: return "Recebimento de instrução para sustar protesto";
    case T::toRetornoProtestoSustado: return "Protesto sustado";
    case T::toRetornoDebitoEmConta: return "Debitado em conta";
    case T::toRetornoRecebimentoInstrucaoAlterarNomeSacado: return "Recebimento de instrução para alterar nome do sacado";
    case T::toRetornoNomeSacadoAlterado: return "Nome do sacado alterado";
    case T::toRetornoRecebimentoInstrucaoAlterarEnderecoSacado: return "Recebimento instrução para alterar endereço do sacado";
    case T::toRetornoEnderecoSacadoAlterado: return "Endereço do sacado alterado";
    case T::toRetornoEncaminhadoACartorio: return "Título encaminhado para cartório";
    case T::toRetornoRetiradoDeCartorio: return "Título retirado do cartório";
    case T::toRetornoRecebimentoInstrucaoDispensarJuros: return "Recebimento de instrucão para dispensar juros";
    case T::toRetornoJurosDispensados: return "Juros dispensados";
    case T::toRetornoManutencaoTituloVencido: return "Manutenção de título vencido";
    case T::toRetornoRecebimentoInstrucaoAlterarTipoCobranca: return "Recebimento de instrução para alterar tipo de cobrança";
    case T::toRetornoTipoCobrancaAlterado: return "Tipo de cobrança alterado";
    case T::toRetornoDespesasProtesto: return "Despesas com protesto";
    case T::toRetornoDespesasSustacaoProtesto: return "Despesas com sustação de protesto";
    case T::toRetornoProtestoOuSustacaoEstornado: return "Protesto ou sustação estornado";
    case T::toRetornoDebitoTarifas: return "Débito de tarifas";
    case T::toRetornoOutrasOcorrencias: return "Outra ocorrência de retorno";
    // Differs from the two "other occurrence" cases above, which are values in their own right. An
    // enumerator added without a case lands here, and because a default exists compilers usually
    // give no warning about it.
    default: return "Outra ocorrência não identificada";
  }
}

// Appends the lines of one party, beneficiary or payer. `cedente` is null for the payer, which
// leaves out the beneficiary code. The labels are padded to 17 columns before the colon, matching
// those of GerarRelatorio.
void BlocoPessoa(TStrings& r, const TblPessoa& p, const TblCedente* cedente) {
  switch (p.TipoInscricao) {
    case TTipoInscricao::tiPessoaFisica:
      r.push_back(" Nome / CPF      : " + p.Nome + " / " +
                  FormatarMascara("!###\\.###\\.###\\.###\\-##;0; ", p.NumeroCPFCGC));
      break;
    case TTipoInscricao::tiPessoaJuridica:
      // The leading "!" fills the mask from the right, and the "0" after the first semicolon says
      // the value holds digits without punctuation: 12345678000195 becomes 12.345.678/0001-95.
      r.push_back(" Nome / CNPJ     : " + p.Nome + " / " +
                  FormatarMascara("!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC));
      break;
    case TTipoInscricao::tiOutro:
      r.push_back(" Nome / Inscrição: " + p.Nome + " / " + p.NumeroCPFCGC);
      break;
  }
  const auto& e = p.Endereco;
  // The parts are joined just to test whether any of them has text; one filled part is enough for
  // the whole line, with its separators, to appear. The postal code mask fills from the left, so
  // 12345678 gives 12345-678.
  if (!Trim(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado() + e.CEP()).empty())
    r.push_back(" Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " +
                e.Bairro + " - " + e.Cidade + " - " + e.Estado() + " - " +
                FormatarMascara("#####\\-###;0; ", e.CEP()));
  const auto& cb = p.ContaBancaria;
  // A blank bank code drops the account line and, because the test below is nested here, the
  // beneficiary code as well.
  if (!Trim(cb.Banco.Codigo()).empty()) {
    r.push_back(" Banco/Ag./Conta : " + cb.Banco.Codigo() + "-" + cb.Banco.Digito() + " - " +
                cb.Banco.Nome() + " / " + Trim(cb.CodigoAgencia) + " / " + Trim(cb.NumeroConta) +
                "-" + Trim(cb.DigitoConta));
    if (cedente && !Trim(cedente->CodigoCedente + cedente->DigitoCodigoCedente).empty())
      r.push_back(" Código cedente  : " + Trim(cedente->CodigoCedente) + "-" +
                  Trim(cedente->DigitoCodigoCedente));
  }
}

}  // namespace

// The copy is built as a plain TblTitulo whatever the class of the argument, so a derived slip
// does not keep its class; use Insert for that. The copy joins the list after Assign has finished,
// so a throwing Assign leaves the list as it was.
int TblTituloList::Add(const TblTitulo& ATitulo) {
  auto copia = std::make_unique<TblTitulo>();
  copia->Assign(ATitulo);
  itens_.push_back(std::move(copia));
  return Count() - 1;
}

// An index equal to Count() is accepted and appends. The pointer must not be null, since Items
// dereferences it; if the index is refused, the slip is freed along with the parameter.
void TblTituloList::Insert(int Index, std::unique_ptr<TblTitulo> ATitulo) {
  if (Index < 0 || Index > Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
  itens_.insert(itens_.begin() + Index, std::move(ATitulo));
}

// The reference survives growth of the list, because the vector moves pointers and not the slips.
// It ends when the slip is removed or replaced, or when the list is cleared.
TblTitulo& TblTituloList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
  return *itens_[static_cast<size_t>(Index)];
}

void TblTituloList::SetItems(int Index, std::unique_ptr<TblTitulo> ATitulo) {
  if (Index < 0 || Index >= Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
  itens_[static_cast<size_t>(Index)] = std::move(ATitulo);
}

// Compares addresses in a linear search, so a slip with equal contents is not a match; in
// particular, the original passed to Add is not found, as the list holds a copy.
int TblTituloList::IndexOf(const TblTitulo* ATitulo) const {
  for (int i = 0; i < Count(); ++i)
    if (itens_[static_cast<size_t>(i)].get() == ATitulo) return i;
  return -1;
}

// References to the slips must not be used after this call: kept ones will be reset and filled
// with other data, the others are freed. Slips still in reserve from before stay in front, so with
// X left over and A, B, C in the list the reserve becomes X, C, B, A and Novo gives A, B, C, X.
void TblTituloList::Reciclar() {
  reserva_.reserve(reserva_.size() + itens_.size());
  // Kept in reverse, so that Novo hands them out in their former order.
  for (auto it = itens_.rbegin(); it != itens_.rend(); ++it) {
    const TblTitulo& t = **it;
    // The class must match exactly, because Novo promises plain TblTitulo slips. Derived ones stay
    // in the list and are freed by the clear below, which also drops the null pointers left by the
    // moves.
    if (typeid(t) == typeid(TblTitulo)) reserva_.push_back(std::move(*it));
  }
  itens_.clear();
}

TblTitulo& TblTituloList::Novo() {
  if (reserva_.empty()) {
    itens_.push_back(std::make_unique<TblTitulo>());
    return *itens_.back();
  }
  // The move leaves a null pointer at the end of the reserve, which pop_back then removes. Were
  // growing the list to fail, the slip would still be in the reserve.
  itens_.push_back(std::move(reserva_.back()));
  reserva_.pop_back();
  // After the pop, the last entry is the slip for the next call and the one before it that for the
  // call after next: with X, C, B left, this passes C. The size test keeps the index from wrapping
  // below zero.
  if (reserva_.size() >= 2) Antecipar(reserva_[reserva_.size() - 2].get(), sizeof(TblTitulo), true);
  // A new slip's values, its texts keeping their memory (making it anew
  // would free and allocate them again). A slip left halfway is not handed out.
  TblTitulo& t = *itens_.back();
  try {
    t.Reiniciar();
  } catch (...) {
    itens_.pop_back();
    throw;
  }
  return t;
}

// The slip is destroyed by the erase, so the caller's pointer dangles whenever the result is not
// -1. Later slips move down one index.
int TblTituloList::Remove(const TblTitulo* ATitulo) {
  const int i = IndexOf(ATitulo);
  if (i >= 0) itens_.erase(itens_.begin() + i);
  return i;
}

// The first slip's bank decides the module for the whole file, and no check is made here that the
// other slips share it. An empty collection throws, since it has no bank to go by.
bool TblCobranca::GerarRemessa() {
  if (Titulos.Count() == 0)
    throw Exception("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
  TStrings remessa;
  // A test remittance stays a test; any other value, including the default tmRetorno, becomes
  // tmRemessa. This must come before the module runs, as the module receives this object.
  if (TipoMovimento != TTipoMovimento::tmRemessa && TipoMovimento != TTipoMovimento::tmRemessaTeste)
    TipoMovimento = TTipoMovimento::tmRemessa;
  const std::string chave = ChaveBanco(Titulos.Items(0).Cedente.ContaBancaria.Banco.Codigo());
  auto modulo = BuscarModulo(chave, chave, kMsgRemessa);
  auto fn = modulo->BuscarMetodo<FnRemessa>("GerarRemessa");
  if (!fn) throw Exception(FormatarMensagem(kMsgRemessa.semOperacao, chave));
  // Where the operation has a direct form, the module writes its records straight to the output
  // object instead of building a list of lines first. Concluir is reached only when the module
  // answers true.
  if (const FnRemessaDireta direta = RemessaDireta(fn)) {
    TSaidaRegistros saida(NomeArquivo);
    if (!direta(*this, saida)) return false;
    saida.Concluir();
    return true;
  }
  const bool ok = fn(*modulo, *this, remessa);
  // On this path the file is opened only after the module has succeeded, so a false answer leaves
  // an existing file of that name untouched.
  if (ok) SalvarLinhas(NomeArquivo, remessa);
  return ok;
}

bool TblCobranca::LerRetorno() {
  // Done before any check, so that a missing, short or refused file does not leave the previous
  // file's slips in the list.
  Titulos.Reciclar();
  if (!std::filesystem::exists(std::filesystem::path(NomeArquivo)))
    throw Exception("O arquivo " + NomeArquivo + " não foi localizado");
  // The file's bytes in the collection's own buffer, split into lines as
  // they are walked: a file of 100,000 slips is some 50 MB, whose new pages
  // would cost more than reading it.
  if (!LerArquivoEm(NomeArquivo, bytesRetorno_))
    throw Exception("O arquivo " + NomeArquivo + " não pôde ser lido");
  // The lines are walked over bytesRetorno_ itself, so that buffer must not change until the
  // module has finished with them.
  const TLinhasBloco linhas(bytesRetorno_);
  // Too short a file is answered with false and not an exception; LayoutArquivo and TipoMovimento
  // keep their former values, while the list is already empty.
  if (linhas.size() < 3) return false;
  const std::string_view header = linhas[0];
  std::string chave;
  // The header's length alone picks the layout. In CNAB240, column 143 (index 142) tells the
  // direction, with 2 for a return, and the bank code fills the first three columns.
  if (header.size() == 240) {
    LayoutArquivo = TLayoutArquivo::laCNAB240;
    if (header[142] != '2')
      throw Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
    chave = std::string(header.substr(0, 3));
  } else if (header.size() == 400) {
    LayoutArquivo = TLayoutArquivo::laCNAB400;
    // In CNAB400 the first 19 characters must match exactly, and the bank code stands in columns
    // 77 to 79, which is index 76 here.
    if (header.compare(0, 19, "02RETORNO01COBRANCA") != 0)
      throw Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
    chave = std::string(header.substr(76, 3));
  } else {
    // Set before throwing, so a caller that catches the exception finds the layout marked as
    // neither of the two.
    LayoutArquivo = TLayoutArquivo::laOutro;
    throw Exception(NomeArquivo +
                    " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
  }
  TipoMovimento = TTipoMovimento::tmRetorno;
  // The header bytes are Windows-1252 while lookups and messages use UTF-8; a normal numeric code
  // passes through unchanged.
  chave = Cp1252ToUtf8(chave);
  auto modulo = BuscarModulo(chave, chave, kMsgRetorno);
  auto fn = modulo->BuscarMetodo<FnRetorno>("LerRetorno");
  if (!fn) throw Exception(FormatarMensagem(kMsgRetorno.semOperacao, chave));
  // A module that reads nothing has no return files: say so rather than
  // answer success with no slips.
  const FnRetornoDireto direto = RetornoDireto(fn);
  // The direct form reads the lines in place; the other needs its own copy of them, which costs
  // memory on large files.
  if (!(direto ? direto(*this, linhas) : fn(*modulo, *this, linhas.Copia()))) {
    // Clear, unlike Reciclar, also empties the reserve, so nothing is kept from a bank that cannot
    // be read.
    Titulos.Clear();
    throw Exception(FormatarMensagem(kMsgRetorno.semOperacao, chave));
  }
  return true;
}

// Optional fields are left out when not filled in: blank for texts, zero for dates, zero or less
// for most amounts. The document value is printed even at zero.
TStrings TblCobranca::GerarRelatorio() const {
  TStrings r;
  const std::string igual(80, '=');
  r.push_back(igual);
  r.emplace_back();
  r.push_back("Nome do arquivo  : " + NomeArquivo);
  r.push_back("Número do arquivo: " + std::to_string(NumeroArquivo));
  r.push_back("Data do arquivo  : " + DateTimeToStr(DataArquivo));
  switch (LayoutArquivo) {
    case TLayoutArquivo::laCNAB240: r.push_back("Layout do arquivo: CNAB240"); break;
    case TLayoutArquivo::laCNAB400: r.push_back("Layout do arquivo: CNAB400"); break;
    case TLayoutArquivo::laOutro: r.push_back("Layout do arquivo: Outro"); break;
  }
  switch (TipoMovimento) {
    case TTipoMovimento::tmRemessa: r.push_back("Tipo de movimento: Remessa"); break;
    case TTipoMovimento::tmRetorno: r.push_back("Tipo de movimento: Retorno"); break;
    case TTipoMovimento::tmRemessaTeste: r.push_back("Tipo de movimento: Remessa - Teste"); break;
    case TTipoMovimento::tmRetornoTeste: r.push_back("Tipo de movimento: Retorno - Teste"); break;
    case TTipoMovimento::tmOutro: r.push_back("Tipo de movimento: Outro"); break;
  }
  r.emplace_back();
  r.push_back(igual);
  const Currency zero;
  for (int i = 0; i < Titulos.Count(); ++i) {
    const TblTitulo& t = Titulos.Items(i);
    r.emplace_back();
    r.push_back("Tipo ocorrência  : " + TextoOcorrencia(t.TipoOcorrencia));
    if (!Trim(t.MotivoRejeicaoComando).empty()) r.push_back("Motivo rejeição  : " + t.MotivoRejeicaoComando);
    if (!Trim(t.SeuNumero).empty()) r.push_back("Seu número       : " + t.SeuNumero);
    if (!Trim(t.NossoNumero).empty()) {
      std::string l = "Nosso número     : " + t.NossoNumero;
      // The check digit is calculated from the slip, not stored, and is shown only when the
      // beneficiary's account asks for it.
      if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1) l += "-" + t.CalcularDigitoNossoNumero();
      r.push_back(l);
    }
    if (!Trim(t.Carteira).empty()) r.push_back("Carteira         : " + t.Carteira);
    if (!Trim(t.NumeroDocumento).empty()) r.push_back("Número documento : " + t.NumeroDocumento);
    if (t.DataDocumento != 0) r.push_back("Data documento   : " + DateToStr(t.DataDocumento));
    if (t.DataVencimento != 0) r.push_back("Data vencimento  : " + DateToStr(t.DataVencimento));
    if (t.DataOcorrencia != 0) r.push_back("Data ocorrência  : " + DateToStr(t.DataOcorrencia));
    if (t.DataCredito != 0) r.push_back("Data crédito     : " + DateToStr(t.DataCredito));
    r.push_back("Valor documento  : " + Valor(t.ValorDocumento));
    if (t.ValorDespesaCobranca > zero) r.push_back("Despesa cobrança : " + Valor(t.ValorDespesaCobranca));
    if (t.DataAbatimento != 0) r.push_back("Abatimento até   : " + DateToStr(t.DataAbatimento));
    if (t.ValorAbatimento > zero) r.push_back("Valor abatimento : " + Valor(t.ValorAbatimento));
    // With a date, the amount is labelled as a daily discount up to that date; without one, as a
    // single amount. Interest below follows the same scheme.
    if (t.ValorDesconto > zero) {
      if (t.DataDesconto != 0) {
        r.push_back("Desconto até     : " + DateToStr(t.DataDesconto));
        r.push_back("Vr. desconto/dia : " + Valor(t.ValorDesconto));
      } else {
        r.push_back("Valor desconto   : " + Valor(t.ValorDesconto));
      }
    }
    if (t.ValorMoraJuros > zero) {
      if (t.DataMoraJuros != 0) {
        r.push_back("Juros a partir de: " + DateToStr(t.DataMoraJuros));
        r.push_back("Valor juros/dia  : " + Valor(t.ValorMoraJuros));
      } else {
        r.push_back("Valor mora/juros : " + Valor(t.ValorMoraJuros));
      }
    }
    if (t.ValorOutrosCreditos > zero) r.push_back("Outros acréscimos: " + Valor(t.ValorOutrosCreditos));
    if (t.ValorIOF > zero) r.push_back("Valor IOF        : " + Valor(t.ValorIOF));
    // Net credit, shown once a credit date exists: 100.00 less a fee of 2.50 and a discount of
    // 5.00, plus interest of 1.00, gives 93.50. ValorOutrasDespesas has no line of its own and
    // shows only through this total.
    if (t.DataCredito != 0)
      r.push_back("Valor do crédito : " +
                  Valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento -
                        t.ValorDesconto + t.ValorMoraJuros + t.ValorOutrosCreditos -
                        t.ValorOutrasDespesas));
    if (t.DataProtesto != 0) r.push_back("Protestar em     : " + DateToStr(t.DataProtesto));
    if (t.DataBaixa != 0) r.push_back("Baixar em        : " + DateToStr(t.DataBaixa));
    r.push_back("CEDENTE");
    BlocoPessoa(r, t.Cedente, &t.Cedente);
    r.push_back("SACADO");
    BlocoPessoa(r, t.Sacado, nullptr);
    std::string instrucoes;
    // Joined just to find out whether any instruction has text; the lines are then printed one by
    // one, so blank ones between them are kept.
    for (const auto& l : t.Instrucoes) instrucoes += l + "\n";
    if (!Trim(instrucoes).empty()) {
      r.push_back("<INSTRUÇÕES>     :");
      for (const auto& l : t.Instrucoes) r.push_back(l);
    }
    r.emplace_back();
    r.push_back(std::string(80, '-'));
  }
  return r;
}

}  // namespace orvex::bankslips
