#pragma once
// Digit routines of single banks, named so the bank table can call them.
#include <string>
#include <string_view>

#include "bankslips/core/titulo.h"

namespace orvex::bankslips {

// Modulo 11, weights 2 to 7; remainder 1 gives "P", 0 gives "0".
std::string RegraP(std::string_view digitos);
// 0 stays 0, any other digit d becomes 10 - d.
std::string Complemento10(std::string_view digito);
// Cooperative bank 756: weights 3, 1, 9, 7 from the LEFT, modulo 11.
std::string DigitoSicoob(std::string_view digitos);
// BANESTES (021): the two-digit ASBACE key of the 23-digit base.
std::string CalcularChaveAsbace(std::string_view base);
// Caixa's document-kind letters.
std::string_view SiglaEspecieCaixa(TEspecieDocumento especie);

}  // namespace orvex::bankslips
