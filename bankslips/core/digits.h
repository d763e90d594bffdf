#pragma once
// Check digits, fixed-width fields and the due-date factor shared by the
// slip, the bank modules, the barcode and the remittance files.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace orvex::bankslips {

// Each check digit comes back as decimal text. A character that is not a
// decimal digit raises EConvertError, as the integer conversion does.
std::string Modulo10(std::string_view digitos);
std::string Modulo11(std::string_view digitos, int base = 9, bool resto = false);
std::string Modulo11Base9(std::string_view digitos);
std::string Modulo11Alternativo(std::string_view digitos, int base = 9, bool resto = false);
// At most 21 digits (the length of the weight text); more raise Exception.
std::string Modulo10Pesos1973(std::string_view digitos);

// Integer forms of the same rules for callers that keep working on numbers.
int Modulo10Valor(std::string_view digitos);
int Modulo11Resto(std::string_view digitos, int base);

// Upper-cases and cleans the text to the bank files' character set, then
// pads or cuts it to exactly `tamanho` characters (a right-aligned text
// keeps its LAST characters).
std::string FormatarCampo(std::string_view texto, int tamanho, bool alinharEsquerda = false,
                          char preenchimento = '0');
// Same, appending to `out` (the barcode and the bank modules build long
// texts from many fields).
void FormatarCampoEm(std::string& out, std::string_view texto, int tamanho,
                     bool alinharEsquerda = false, char preenchimento = '0');

// The plain-ASCII case of the same, written to exactly `tamanho` bytes at
// `destino`; false (and `destino` to be discarded) when the text holds any
// byte above 0x7F, which only FormatarCampoEm cleans.
bool FormatarCampoAscii(char* destino, std::string_view texto, int tamanho,
                        bool alinharEsquerda = false, char preenchimento = '0');

// Edit mask "mask;keep-literals;blank" applied to raw characters.
std::string FormatarMascara(std::string_view mascara, std::string_view texto);

std::string RemoverZerosEsquerda(std::string_view texto);
// The same as a view of `texto`.
std::string_view SemZerosEsquerda(std::string_view texto);

// Days from the base date of the barcode; restarts at 1000 on 22/02/2025.
// Dates before 07/10/1997 have no factor and raise Exception.
std::string CalcularFatorVencimento(TDateTime data);
// The same as a number.
int64_t FatorVencimento(TDateTime data);

}  // namespace orvex::bankslips
