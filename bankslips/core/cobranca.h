#pragma once
// The slips of one remittance or return file, with the file's data. Writing
// and reading the files is the work of the bank module of the slips' bank.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"
#include "platform/base/datetime.h"

namespace orvex::bankslips {

enum class TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum class TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// Owns its slips: removing, replacing or clearing frees them.
class TblTituloList {
public:
  // Appends a copy made with Assign; the caller keeps `ATitulo`.
  int Add(const TblTitulo& ATitulo);
  // Takes `ATitulo` over.
  void Insert(int Index, std::unique_ptr<TblTitulo> ATitulo);
  TblTitulo& Items(int Index) const;
  // Puts `ATitulo` at `Index`, freeing the slip that stood there.
  void SetItems(int Index, std::unique_ptr<TblTitulo> ATitulo);
  // By identity; frees it. The former index, or -1.
  int Remove(const TblTitulo* ATitulo);
  int IndexOf(const TblTitulo* ATitulo) const;
  // First index from AStartAt whose slip is of that class (exactly, or a
  // class derived from it); -1 when none.
  template <class C>
  int FindInstanceOf(bool AExact, int AStartAt) const {
    for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
      const TblTitulo& t = Items(i);
      if (AExact ? typeid(t) == typeid(C) : dynamic_cast<const C*>(&t) != nullptr) return i;
    }
    return -1;
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  void Clear() {
    itens_.clear();
    reserva_.clear();
  }
  // Empties the list but keeps its slips of class TblTitulo itself for Novo
  // to hand out again (others are freed): a reader of large return files
  // then fills the slips of the previous read instead of new memory.
  void Reciclar();
  // Appends a slip in its defaults, a kept one made anew where there is one.
  TblTitulo& Novo();

private:
  std::vector<std::unique_ptr<TblTitulo>> itens_;
  std::vector<std::unique_ptr<TblTitulo>> reserva_;  // kept by Reciclar, last first
};

class TblCobranca {
public:
  std::string NomeArquivo;
  int NumeroArquivo = 0;
  TDateTime DataArquivo = 0;
  TLayoutArquivo LayoutArquivo = TLayoutArquivo::laCNAB400;
  TTipoMovimento TipoMovimento = TTipoMovimento::tmRetorno;
  TblTituloList Titulos;

  // Writes NomeArquivo through the module of the first slip's bank; false
  // (and no file) when the module has nothing to write.
  bool GerarRemessa();
  // Reads NomeArquivo into Titulos; false for a file of fewer than three
  // lines. A bank whose module does not read return files is refused. The
  // slips and the memory of a previous read are reused (see
  // TblTituloList::Reciclar).
  bool LerRetorno();
  // Plain-text report of the file and its slips; built anew on each call.
  TStrings GerarRelatorio() const;
  TStrings Relatorio() const { return GerarRelatorio(); }

private:
  std::string bytesRetorno_;  // the last return file read; the next reuses its memory
};

}  // namespace orvex::bankslips
