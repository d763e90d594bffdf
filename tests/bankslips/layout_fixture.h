#pragma once
// Fixture slips and the filled model's dump shared by the slip-layout tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bankslips/core/titulo.h"
#include "bankslips/layouts/layout_boleto.h"

namespace orvex::bankslips::teste {

// A slip of the bank with the barcode data of the barcode tests (factor
// 1016, 1.234,56; its 44 digits are worked out there) and a payer, dates and
// instructions of our own:
//   001: agreement 1234567, nosso número 12345678901234567, portfolio 18,
//        agency 1234-5, beneficiary code 5678-9;
//   341: agency 1234, account 56789, portfolio 109, nosso número 12345678,
//        beneficiary code 56789-0.
// Today is 21/02/2025 while a ScopedClock of the test says so.
std::unique_ptr<TblTitulo> Boleto(const std::string& banco);

// Per control: "text|shown|left|top|width|size"; a memo's lines are joined
// with "/".
using Modelo = std::map<std::string, std::string>;
std::string Linha(const TLayoutBoleto& l, const std::string& nome);
// The controls named in `esperado`, as the layout holds them.
Modelo Ler(const TLayoutBoleto& l, const Modelo& esperado);

}  // namespace orvex::bankslips::teste
