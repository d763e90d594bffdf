#pragma once
// Free routines of U_Orvex that need neither the database nor the screen.
#include <cstdint>
#include <string>

#include "platform/base/currency.h"
#include "platform/base/variant.h"

namespace orvex {

std::string SubstituiTexto(const std::string& texto, const std::string& antigo,
                           const std::string& novo);
std::string RemoveQuebrasLinha(const std::string& texto);
// Raises EConvertError when the condition is not convertible to a Boolean.
Variant IfThenVariant(const Variant& condicao, const Variant& seVerdadeiro,
                      const Variant& seFalso);
int ArredondaValor(Currency valor);
std::string RetornaDiretorioTemporario();

}  // namespace orvex
