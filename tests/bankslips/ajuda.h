#pragma once
// Small builders shared by the bank-slip tests.
#include <memory>
#include <string>

#include "bankslips/core/modulos.h"
#include "bankslips/core/titulo.h"

namespace orvex::bankslips::teste {

std::unique_ptr<TblTitulo> Titulo(const std::string& banco);

struct Caixas {
  std::string agencia = "<ag>", nossoNumero = "<nn>", carteira = "<cart>", especie = "<esp>",
              usoBanco = "<uso>";
};
// The five box texts after the bank's FormatarBoleto, from the markers above
// (a marker left in place means the module kept the caller's text).
Caixas Formatar(const TblTitulo& t);

// Operations of a registered module, called as the lookup does.
std::string CampoLivre(const TblTitulo& t);
std::string Digito(const TblTitulo& t);
std::string NomeBanco(const std::string& codigo);

}  // namespace orvex::bankslips::teste
