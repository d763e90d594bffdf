/*
 * Computes check digits for single banks and turns document kinds into Caixa's letters. The digit
 * routines take and return text; two of them also call Modulo10 just to raise the conversion error
 * on a non-digit. They share no state here, so the order of calls is free.
 */
#include "bankslips/banks/irregulares.h"

#include "bankslips/core/digits.h"

namespace orvex::bankslips {

// Remainders 2 to 10 give 11 - r, always one digit: 4 gives "7". Remainder 1 would give 10, hence
// the letter.
std::string RegraP(std::string_view digitos) {
  const int r = Modulo11Resto(digitos, 7);
  if (r == 1) return "P";
  if (r == 0) return "0";
  return std::string(1, static_cast<char>('0' + 11 - r));
}

std::string Complemento10(std::string_view digito) {
  if (digito.size() != 1) Modulo10(digito.empty() ? std::string_view("?") : digito);
  // Kept apart because 10 - 0 would come out as two characters; 3 becomes "7".
  if (digito == "0") return "0";
  Modulo10(digito);  // a non-digit raises the conversion error
  return std::to_string(10 - (digito[0] - '0'));
}

std::string DigitoSicoob(std::string_view digitos) {
  static constexpr int kPesos[4] = {3, 1, 9, 7};
  int soma = 0;
  for (size_t i = 0; i < digitos.size(); ++i) {
    const char c = digitos[i];
    if (c < '0' || c > '9') Modulo10(digitos.substr(i, 1));  // raises the conversion error
    soma += (c - '0') * kPesos[i % 4];
  }
  // Remainders 0 and 1 make d 11 or 10 and give "0". For "123" the sum is 3 + 2 + 27 = 32,
  // remainder 10, digit "1".
  const int d = 11 - soma % 11;
  return std::string(1, static_cast<char>('0' + (d >= 10 ? 0 : d)));
}

std::string CalcularChaveAsbace(std::string_view base) {
  int k1 = Modulo10Valor(base);
  std::string b(base);
  b.push_back(static_cast<char>('0' + k1));
  int r = Modulo11Resto(b, 7);
  // Remainder 1 would make k2 10, so k1 moves one step, 9 wrapping to 0. The new remainder 3 gives
  // k2 = 8, and 5 gives 6.
  if (r == 1) {
    // k1 carries the weight 2, so one step always leaves remainder 3 or 5.
    k1 = (k1 + 1) % 10;
    b.back() = static_cast<char>('0' + k1);
    r = Modulo11Resto(b, 7);
  }
  const int k2 = r == 0 ? 0 : 11 - r;
  return std::string{static_cast<char>('0' + k1), static_cast<char>('0' + k2)};
}

std::string_view SiglaEspecieCaixa(TEspecieDocumento especie) {
  using E = TEspecieDocumento;
  switch (especie) {
    case E::edApoliceSeguro: return "AP";
    case E::edCheque: return "CH";
    case E::edDuplicataMercantil: return "DM";
    case E::edDuplicataMercantialIndicacao: return "DMI";
    case E::edDuplicataRural: return "DR";
    case E::edDuplicataServico: return "DS";
    case E::edDuplicataServicoIndicacao: return "DSI";
    case E::edFatura: return "FAT";
    case E::edLetraCambio: return "LC";
    case E::edMensalidadeEscolar: return "ME";
    case E::edNotaCreditoComercial: return "NCC";
    case E::edNotaCreditoExportacao: return "NCE";
    case E::edNotaCreditoIndustrial: return "NCI";
    case E::edNotaCreditoRural: return "NCR";
    case E::edNotaDebito: return "ND";
    case E::edNotaPromissoria: return "NP";
    case E::edNotaPromissoriaRural: return "NPR";
    case E::edNotaSeguro: return "NS";
    case E::edParcelaConsorcio: return "PC";
    case E::edRecibo: return "RC";
    case E::edTriplicataMercantil: return "TM";
    case E::edTriplicataServico: return "TS";
    // Kinds not listed give an empty view.
    default: return "";
  }
}

}  // namespace orvex::bankslips
