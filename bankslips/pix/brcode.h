#pragma once
// BR Codes of the PIX arrangement: the EMV QR Code of merchant-presented mode
// as the Central Bank's BR Code manual lays it out, each field an id of two
// digits, a length of two digits and the value, the last field the
// CRC-16/CCITT-FALSE of everything before it (its own id and length too).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/currency.h"

namespace orvex::bankslips {

// An amount as the PIX texts write it: two decimals after a ".", halves
// away from zero ("1234.50").
std::string TextoValorPix(Currency v);

// Polynomial 1021, initial value FFFF, no reflection, no final XOR.
uint16_t CRC16CCITT(std::string_view data);

struct TPkBRCodeDados {
  std::string nome, cidade, cep;  // of the receiver, already in BR Code form
  int mcc = 0;                    // merchant category; 0 gives "0000"
  Currency valor;                 // 0 leaves the amount out
  std::string txid;
};

// Static code: the key and the additional information go in the PIX
// template; the transaction id (at most 25 characters, "***" when empty) in
// the additional data field.
std::string BRCodeEstatico(const TPkBRCodeDados& dados, const std::string& chave, const std::string& infoAdicional);
// Dynamic code: the location URL (without its scheme) in the PIX template.
// The transaction id travels in the location's payload, so the code's
// transaction-id field holds "***", as payers' apps expect.
std::string BRCodeDinamico(const TPkBRCodeDados& dados, const std::string& location);

}  // namespace orvex::bankslips
