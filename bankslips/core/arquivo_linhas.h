#pragma once
// The lines of remittance and return files without a string per line: a
// return is walked over the file's bytes read in one piece, and a remittance's records are
// written into one block that goes to disk as it fills. A file of 100,000
// slips is some 50 MB; copying it line by line touches as much new memory.
#include <cstdio>
#include <string>
#include <string_view>

#include "bankslips/core/modulos.h"
#include "platform/base/compiler.h"

namespace orvex::bankslips {

// Asks for the `n` bytes at `p` ahead of their use (a slip of a long file,
// two slips before its turn): a slip spans some 70 cache lines that a file
// walks one slip at a time, each waiting on memory otherwise.
inline void Antecipar(const void* p, size_t n, bool escrita) { PrefetchRange(p, n, escrita); }

// The whole file into `dados`, whose memory is reused when large enough;
// false when it cannot be read.
bool LerArquivoEm(const std::string& nome, std::string& dados);

// Lines of a block of bytes, split as the files are read: at CR LF, LF or a
// CR alone, and a last line without an end kept when not empty. The
// first two and the last two lines are found when the block is counted; the
// others are best walked in order (reaching the line after the last one
// reached costs that line's length).
class TLinhasBloco {
public:
  explicit TLinhasBloco(std::string_view dados);

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  std::string_view operator[](size_t i) const;
  std::string_view back() const { return (*this)[n_ - 1]; }
  // Index of the first line whose size is not `tamanho`; size() when none.
  size_t PrimeiraDeTamanhoDiferente(size_t tamanho) const;
  // Every line as a string of its own, for the readers that take a list.
  TStrings Copia() const;

private:
  size_t Inicio(size_t i) const;
  size_t Corte(size_t inicio) const;     // where the line at `inicio` ends
  size_t Seguinte(size_t corte) const;   // the line after that end
  size_t Proxima(size_t inicio) const;   // the line after the one at `inicio`
  std::string_view LinhaEm(size_t inicio) const;
  size_t Depois(std::string_view linha) const;
  std::string_view dados_;
  bool crSolto_ = false;  // a CR that no LF follows ends a line too
  size_t n_ = 0;
  size_t inicios_[4] = {};  // lines 0, 1, n-2 and n-1
  size_t tamanhoPrimeira_ = 0, primeiraDiferente_ = 0;
  size_t passo_ = 0;  // bytes from a line to the next, when the same for all; else 0
  mutable size_t atual_ = 0, inicioAtual_ = 0;  // the last line walked to
  mutable std::string_view linhaAtual_;        // and its text, once found
};

// A remittance's records written into one block, sent to a file of its own
// as the block fills. The file takes the name asked for only in Concluir, so
// a remittance that fails half-way leaves no file, and an older file of that
// name as it was.
class TSaidaRegistros {
public:
  explicit TSaidaRegistros(std::string nome);
  ~TSaidaRegistros();
  TSaidaRegistros(const TSaidaRegistros&) = delete;
  TSaidaRegistros& operator=(const TSaidaRegistros&) = delete;

  // Records are appended here, one at a time, each closed by FimRegistro.
  std::string& Bloco() { return bloco_; }
  // Closes the record that starts at `inicio` in the block: its UTF-8 text
  // goes out in the files' code page, followed by CR LF.
  void FimRegistro(size_t inicio);
  void Concluir();

private:
  void Descarregar();
  [[noreturn]] void FalhaGravacao();
  std::string nome_, temporario_, bloco_;
  std::FILE* f_ = nullptr;
  bool concluido_ = false;
};

class TblCobranca;

// The file forms of a module's remittance and return operations, registered
// beside the operation over a list of lines that they stand for: the
// collection's GerarRemessa and LerRetorno use them when the module answers
// that operation. Both give the same file and the same slips.
using FnRemessaDireta = bool (*)(TblCobranca&, TSaidaRegistros&);
using FnRetornoDireto = bool (*)(TblCobranca&, const TLinhasBloco&);
void RegistrarArquivosDiretos(FnRemessa remessa, FnRemessaDireta direta, FnRetorno retorno,
                              FnRetornoDireto direto);
FnRemessaDireta RemessaDireta(FnRemessa remessa);
FnRetornoDireto RetornoDireto(FnRetorno retorno);

}  // namespace orvex::bankslips
