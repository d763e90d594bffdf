#pragma once
// The slips of one remittance or return file, with the file's data.
#include <memory>
#include <string>
#include <vector>

#include "bankslips/core/titulo.h"
#include "platform/base/datetime.h"

namespace orvex::bankslips {

enum class TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum class TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// Owns its slips: removing, replacing or clearing frees them.
class TblTituloList {
public:
  // Appends a copy made with Assign; the caller keeps `ATitulo`.
  int Add(const TblTitulo& ATitulo) {
    auto copia = std::make_unique<TblTitulo>();
    copia->Assign(ATitulo);
    itens_.push_back(std::move(copia));
    return static_cast<int>(itens_.size()) - 1;
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  TblTitulo& Items(int Index) const { return *itens_.at(static_cast<size_t>(Index)); }
  void Clear() { itens_.clear(); }

private:
  std::vector<std::unique_ptr<TblTitulo>> itens_;
};

class TblCobranca {
public:
  std::string NomeArquivo;
  int NumeroArquivo = 0;
  TDateTime DataArquivo = 0;
  TLayoutArquivo LayoutArquivo = TLayoutArquivo::laCNAB400;
  TTipoMovimento TipoMovimento = TTipoMovimento::tmRetorno;
  TblTituloList Titulos;
};

}  // namespace orvex::bankslips
