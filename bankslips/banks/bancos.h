#pragma once
// The bank modules built from the bank table: every bank's class is the same
// engine over its row. The file operations of the banks with files of their
// own are attached by the remittance/return code.
#include <string>
#include <string_view>
#include <vector>

#include "bankslips/core/modulos.h"

namespace orvex::bankslips {

// Registers the 34 bank classes by name, in the banks' order. A second call
// does nothing.
void RegistrarModulosBanco();

// File operations of a bank whose table form is "own". Without them the
// class publishes no GerarRemessa/LerRetorno, and the callers say the
// operation is not available. Must run before RegistrarModulosBanco.
void RegistrarArquivosBanco(std::string_view codigo, FnRemessa remessa, FnRetorno retorno);

// Codes in the table, in table order.
std::vector<std::string> CodigosTabelaBancos();

}  // namespace orvex::bankslips
