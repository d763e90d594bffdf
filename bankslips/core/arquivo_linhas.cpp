/*
 * Reads a file into one buffer and splits it into line views, writes records through a block to a
 * temporary file, and keeps the table that pairs list operations with their file forms. The line
 * reader scans the block once in its constructor, then finds a line by a fixed step, from the
 * stored first and last starts, or by walking on from a cached position. Its views point into the
 * caller's bytes, which must outlive them. The writer takes records through Bloco and FimRegistro,
 * and Concluir must come last to give the file its name.
 */
#include "bankslips/core/arquivo_linhas.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/base/encoding.h"
#include "platform/base/exception.h"

namespace orvex::bankslips {
namespace {

constexpr size_t kBloco = size_t{1} << 16;

struct Diretos {
  FnRemessa remessa;
  FnRemessaDireta remessaDireta;
  FnRetorno retorno;
  FnRetornoDireto retornoDireto;
};

// Built at the first call, so registrations made during static initialisation find the table ready
// whatever the order of the source files.
std::vector<Diretos>& Registrados() {
  static std::vector<Diretos> v;
  return v;
}

}  // namespace

void RegistrarArquivosDiretos(FnRemessa remessa, FnRemessaDireta direta, FnRetorno retorno,
                              FnRetornoDireto direto) {
  for (const auto& d : Registrados())
    if (d.remessa == remessa && d.retorno == retorno) return;  // a second load
  Registrados().push_back({remessa, direta, retorno, direto});
}

// A null argument matches no row, even one registered with a null operation.
FnRemessaDireta RemessaDireta(FnRemessa remessa) {
  for (const auto& d : Registrados())
    if (remessa && d.remessa == remessa) return d.remessaDireta;
  return nullptr;
}

FnRetornoDireto RetornoDireto(FnRetorno retorno) {
  for (const auto& d : Registrados())
    if (retorno && d.retorno == retorno) return d.retornoDireto;
  return nullptr;
}

bool LerArquivoEm(const std::string& nome, std::string& dados) {
  std::ifstream f(std::filesystem::path(nome), std::ios::binary);
  if (!f) return false;
  std::error_code ec;
  const auto tamanho = std::filesystem::file_size(std::filesystem::path(nome), ec);
  if (!ec && tamanho > 0) {
    dados.resize(static_cast<size_t>(tamanho));
    f.read(dados.data(), static_cast<std::streamsize>(tamanho));
    // Cuts off what resize zero-filled but the read did not reach.
    dados.resize(static_cast<size_t>(f.gcount()));
    if (f.bad()) return false;
    if (f.eof()) return true;  // shorter than its size said (written meanwhile)
  } else {
    dados.clear();
  }
  // A file of no known size (a pipe), or one that grew meanwhile: the rest.
  char bloco[1 << 14];
  while (f.read(bloco, sizeof bloco) || f.gcount() > 0) dados.append(bloco, static_cast<size_t>(f.gcount()));
  // The last short read sets eof and fail in the normal course, so just bad counts as an error.
  return !f.bad();
}

// A line ends at CR LF, at LF or at CR alone. Files of the first two kinds
// (the usual) are split at LF, a CR before it dropped; only a file holding a
// CR that no LF follows is looked through for both.
TLinhasBloco::TLinhasBloco(std::string_view dados) : dados_(dados) {
  // A CR that is the block's last byte does not set crSolto_; LinhaEm drops it from the last line.
  for (size_t i = 0; i < dados_.size();) {
    const void* cr = std::memchr(dados_.data() + i, '\r', dados_.size() - i);
    if (!cr) break;
    const size_t p = static_cast<size_t>(static_cast<const char*>(cr) - dados_.data());
    if (p + 1 < dados_.size() && dados_[p + 1] != '\n') {
      crSolto_ = true;
      break;
    }
    i = p + 1;
  }
  size_t ultima = 0, penultima = 0;
  // Step and text size are both checked, as neither is enough alone: 400 bytes with CR LF and 401
  // with LF both advance 402.
  bool passoUnico = true;
  for (size_t i = 0; i < dados_.size();) {
    const size_t corte = Corte(i);
    const size_t fim = Seguinte(corte);
    const size_t tamanho = LinhaEm(i).size();
    if (n_ < 2) inicios_[n_] = i;
    if (n_ == 1)
      passo_ = i;
    else if (n_ > 1 && i - ultima != passo_)
      passoUnico = false;
    if (n_ == 0) tamanhoPrimeira_ = tamanho;
    if (tamanho != tamanhoPrimeira_ && primeiraDiferente_ == 0) primeiraDiferente_ = n_;
    penultima = ultima;
    ultima = i;
    ++n_;
    i = fim;
  }
  if (primeiraDiferente_ == 0) primeiraDiferente_ = n_;
  inicios_[2] = penultima;
  inicios_[3] = ultima;
  // Lines of one size with one ending (a well-formed file): the line i
  // starts i steps in, found without walking to it.
  if (!passoUnico || primeiraDiferente_ != n_) passo_ = 0;
}

size_t TLinhasBloco::Corte(size_t inicio) const {
  if (crSolto_) {
    const size_t p = dados_.find_first_of("\r\n", inicio);
    return p == std::string_view::npos ? dados_.size() : p;
  }
  const void* nl = std::memchr(dados_.data() + inicio, '\n', dados_.size() - inicio);
  return nl ? static_cast<size_t>(static_cast<const char*>(nl) - dados_.data()) : dados_.size();
}

size_t TLinhasBloco::Seguinte(size_t corte) const {
  if (corte >= dados_.size()) return dados_.size();
  if (dados_[corte] == '\r' && corte + 1 < dados_.size() && dados_[corte + 1] == '\n') return corte + 2;
  return corte + 1;
}

size_t TLinhasBloco::Proxima(size_t inicio) const { return Seguinte(Corte(inicio)); }

std::string_view TLinhasBloco::LinhaEm(size_t inicio) const {
  size_t corte = Corte(inicio);
  if (corte > inicio && dados_[corte - 1] == '\r') --corte;
  return dados_.substr(inicio, corte - inicio);
}

size_t TLinhasBloco::Inicio(size_t i) const {
  if (i < 2) return inicios_[i];
  if (i + 2 >= n_) return inicios_[i + 2 - n_ + 2];
  if (i < atual_ || atual_ < 1) {  // walked from line 1 again
    atual_ = 1;
    inicioAtual_ = inicios_[1];
    linhaAtual_ = {};
  }
  while (atual_ < i) {
    // When the current line's text is cached, its end is known and the bytes are not searched
    // again.
    inicioAtual_ = linhaAtual_.data() ? Depois(linhaAtual_) : Proxima(inicioAtual_);
    linhaAtual_ = {};
    ++atual_;
  }
  return inicioAtual_;
}

// The offset after a line found earlier: its end (CR LF, LF or CR) is right
// after its text, when there is one.
size_t TLinhasBloco::Depois(std::string_view linha) const {
  const size_t p = static_cast<size_t>(linha.data() - dados_.data()) + linha.size();
  if (p < dados_.size() && (dados_[p] == '\n' || dados_[p] == '\r')) {
    const size_t depois = Seguinte(p);
    if (crSolto_ || dados_[p] == '\n' || (depois == p + 2)) return depois;
  }
  return Proxima(p);
}

std::string_view TLinhasBloco::operator[](size_t i) const {
  if (passo_ && i < n_) return dados_.substr(i * passo_, tamanhoPrimeira_);
  if (i >= 2 && i + 2 < n_) {
    const size_t inicio = Inicio(i);
    // Tests data() and not empty(): an empty line still points into the block and counts as found.
    // This const call writes the cache, so threads must not share one object unguarded.
    if (!linhaAtual_.data()) linhaAtual_ = LinhaEm(inicio);
    return linhaAtual_;
  }
  return LinhaEm(Inicio(i));
}

size_t TLinhasBloco::PrimeiraDeTamanhoDiferente(size_t tamanho) const {
  if (n_ == 0 || tamanho == tamanhoPrimeira_) return primeiraDiferente_;
  return 0;  // the first line is already of another size
}

TStrings TLinhasBloco::Copia() const {
  TStrings linhas;
  linhas.reserve(n_);
  for (size_t i = 0, p = 0; i < n_; ++i, p = Proxima(p)) linhas.emplace_back(LinhaEm(p));
  return linhas;
}

TSaidaRegistros::TSaidaRegistros(std::string nome)
    : nome_(std::move(nome)), temporario_(nome_ + ".parcial") {
  // The margin lets a record of up to 1024 bytes, CR LF included, cross the limit without a
  // reallocation.
  bloco_.reserve(kBloco + 1024);
}

TSaidaRegistros::~TSaidaRegistros() {
  // Closed before the removal, since some systems refuse to delete an open file. Errors go to ec
  // because a destructor must not throw.
  if (f_) std::fclose(f_);
  if (!concluido_ && !temporario_.empty()) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(temporario_), ec);
  }
}

void TSaidaRegistros::FalhaGravacao() {
  throw Exception("O arquivo " + nome_ + " não pôde ser gravado");
}

// `inicio` is the block's size before the record was appended. Take it anew for each record, as
// this call may empty the block.
void TSaidaRegistros::FimRegistro(size_t inicio) {
  const std::string_view registro = std::string_view(bloco_).substr(inicio);
  if (!IsAscii(registro)) {
    // Converted into a string of its own first, because `registro` views the block that replace
    // changes.
    const std::string convertido = Utf8ToCp1252(registro);
    bloco_.replace(inicio, std::string::npos, convertido);
  }
  bloco_ += "\r\n";
  if (bloco_.size() >= kBloco) Descarregar();
}

void TSaidaRegistros::Descarregar() {
  if (!f_) {
    f_ = std::fopen(temporario_.c_str(), "wb");
    if (!f_) FalhaGravacao();
  }
  if (!bloco_.empty() && std::fwrite(bloco_.data(), 1, bloco_.size(), f_) != bloco_.size()) FalhaGravacao();
  bloco_.clear();
}

void TSaidaRegistros::Concluir() {
  // Opens the file even when no record was written, so f_ is not null at the fclose below.
  Descarregar();
  // fclose writes out what the C library still buffers, so its failure means lost data. f_ is
  // cleared before the throw to keep the destructor from closing it twice.
  const bool fechado = std::fclose(f_) == 0;
  f_ = nullptr;
  if (!fechado) FalhaGravacao();
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(temporario_), std::filesystem::path(nome_), ec);
  if (ec) FalhaGravacao();
  // Set after the rename has succeeded; on any earlier failure the destructor removes the
  // temporary file.
  concluido_ = true;
}

}  // namespace orvex::bankslips
