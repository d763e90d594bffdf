// Every worked example of the check digits, the padding, the due-date factor,
// the barcode fields and the bank modules, in one table: each row computes a
// value the way a caller does and names the number it must give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bankslips/banks/irregulares.h"
#include "bankslips/core/codbar.h"
#include "bankslips/core/digits.h"
#include "bankslips/core/titulo.h"
#include "platform/base/datetime.h"
#include "tests/bankslips/ajuda.h"

namespace orvex::bankslips {
namespace {

using teste::CampoLivre;
using teste::Digito;
using teste::Formatar;
using teste::Titulo;

// Holding a call instead of a finished value delays the work until the loop runs, where a mismatch
// can be reported under the row's name.
struct Exemplo {
  const char* nome;
  std::function<std::string()> calcular;
  std::string esperado;
};

std::string Fator(int a, int m, int d) { return CalcularFatorVencimento(EncodeDate(a, m, d)); }

// The row names give remainders 10, 1 and 0 for the numbers 1, 2 and 7. Subtracting from 11 makes
// 1, 10 and 11; the first stands as it is, 10 is written as the letter P and 11 as 0.
std::string P329(const char* nn) {
  auto t = Titulo("329");
  t->Carteira = "9";
  t->NossoNumero = nn;
  return Digito(*t);
}

// The flag picks what comes back: the check digit, or the last three of the 25 free-field digits,
// which hold the instalment. The digit follows from the sum of 172 in the table: 172 leaves 7 when
// divided by 11, and 11 - 7 = 4.
std::string Sicoob(const char* parcela, bool soDigito) {
  auto t = Titulo("756");
  t->Carteira = "1";
  t->NossoNumero = "7";
  t->Parcela = parcela;
  t->Cedente.CodigoCedente = "12345";
  t->Cedente.DigitoCodigoCedente = "6";
  t->Cedente.ContaBancaria.CodigoAgencia = "3061";
  // The instalment goes in as text filled with zeros on the right, so "1" and "001" are different
  // inputs, ending in 100 and 001, and an empty one ends in 000.
  return soDigito ? Digito(*t) : CampoLivre(*t).substr(22);
}

// With chave set the result is the last two digits of the 25-digit key, otherwise the two-digit
// check of the bank's own number. For number 5 the first key digit starts as 1, which leaves the
// modulo 11 sum at 111, remainder 1. Raising it to 2 makes 113, remainder 3, so the second digit
// is 8 and the key ends in 28.
std::string Banestes(const char* nn, bool chave) {
  auto t = Titulo("021");
  t->NossoNumero = nn;
  t->Cedente.ContaBancaria.NumeroConta = "123";
  t->Cedente.ContaBancaria.DigitoConta = "4";
  return chave ? CampoLivre(*t).substr(23) : Digito(*t);
}

// Takes n characters from position inicio, counted from 1: the factor is at 6 with length 4, the
// value at 10 with length 10. The bank 341 fields stay fixed, since the whole barcode is built
// before the cut, and just the raw value and due date vary.
std::string CampoDoCodigo(int inicio, int n, int64_t raw, TDateTime venc) {
  auto t = Titulo("341");
  t->Cedente.ContaBancaria.CodigoAgencia = "1234";
  t->Cedente.ContaBancaria.NumeroConta = "56789";
  t->Carteira = "109";
  t->NossoNumero = "12345678";
  t->ValorDocumento = Currency::FromRaw(raw);
  t->DataVencimento = venc;
  return t->CodigoBarra().Codigo.substr(static_cast<size_t>(inicio - 1), static_cast<size_t>(n));
}

TEST(ExemplosResolvidos, TodosNumaTabela) {
  // The value rows copy this date into their closures; it has no effect on the digits they cut
  // out.
  const TDateTime v = EncodeDate(2025, 3, 10);
  // The last argument of Modulo11 asks for the remainder instead of the digit. For 19 the sum is
  // 9*2 + 1*3 = 21, so the rows expect 10 with it and 1 without. For 14 the sum is 11, remainder
  // 0, where Modulo11 gives 0 and Modulo11Alternativo gives 1. With base 7 the weights restart
  // after 7, so the leading 1 of 1000000 weighs 2.
  const std::vector<Exemplo> exemplos = {
      // Check digits.
      {"Modulo10 1234", [] { return Modulo10("1234"); }, "4"},
      {"Modulo10 0", [] { return Modulo10("0"); }, "0"},
      {"Modulo10 vazio", [] { return Modulo10(""); }, "0"},
      {"Modulo10 produto 14 soma 1+4", [] { return Modulo10("7"); }, "5"},
      {"Modulo11 1234", [] { return Modulo11("1234", 9, false); }, "3"},
      {"Modulo11 14 resto 0", [] { return Modulo11("14", 9, false); }, "0"},
      {"Modulo11 14 com resto", [] { return Modulo11("14", 9, true); }, "0"},
      {"Modulo11 19 com resto 10", [] { return Modulo11("19", 9, true); }, "10"},
      {"Modulo11 19 digito", [] { return Modulo11("19", 9, false); }, "1"},
      {"Modulo11 23 resto 1", [] { return Modulo11("23", 9, false); }, "0"},
      {"Modulo11 00000", [] { return Modulo11("00000", 9, false); }, "0"},
      {"Modulo11 base 7 reinicia", [] { return Modulo11("1000000", 7, true); }, "2"},
      {"Modulo11Base9 1234", [] { return Modulo11Base9("1234"); }, "3"},
      {"Modulo11Base9 19", [] { return Modulo11Base9("19"); }, "1"},
      {"Modulo11Alternativo 14", [] { return Modulo11Alternativo("14", 9, false); }, "1"},
      {"Modulo11Alternativo 23", [] { return Modulo11Alternativo("23", 9, false); }, "0"},
      {"Modulo11Alternativo 1234", [] { return Modulo11Alternativo("1234", 9, false); }, "3"},
      {"Modulo11Alternativo 00000", [] { return Modulo11Alternativo("00000", 9, false); }, "1"},
      {"Modulo11Alternativo com resto", [] { return Modulo11Alternativo("19", 9, true); }, "10"},
      {"Modulo10Pesos1973 1234", [] { return Modulo10Pesos1973("1234"); }, "7"},
      {"Modulo10Pesos1973 21 digitos", [] { return Modulo10Pesos1973("100000000000000000001"); }, "3"},
      // Bank codes and their digits.
      {"banco 341", [] { TblBanco b; b.SetCodigo("341"); return b.Digito(); }, "7"},
      {"banco 001", [] { TblBanco b; b.SetCodigo("1"); return b.Digito(); }, "9"},
      {"banco 104", [] { TblBanco b; b.SetCodigo("104"); return b.Digito(); }, "0"},
      {"banco 237", [] { TblBanco b; b.SetCodigo("237"); return b.Digito(); }, "2"},
      // Padding.
      {"FormatarCampo abc 5 esquerda", [] { return FormatarCampo("abc", 5, true, '0'); }, "ABC00"},
      {"FormatarCampo abc 5 direita", [] { return FormatarCampo("abc", 5, false, '0'); }, "00ABC"},
      {"FormatarCampo corta o começo", [] { return FormatarCampo("123456", 4, false, '0'); }, "3456"},
      {"FormatarCampo corta o fim", [] { return FormatarCampo("123456", 4, true, '0'); }, "1234"},
      {"FormatarCampo São Paulo", [] { return FormatarCampo("São Paulo", 12, true, ' '); }, "SAO PAULO   "},
      {"FormatarCampo ação? com *", [] { return FormatarCampo("ação?", 6, true, '*'); }, "ACAO  "},
      {"FormatarCampo 1 em 3", [] { return FormatarCampo("1", 3, false, '0'); }, "001"},
      {"FormatarCampo vazio em 3", [] { return FormatarCampo("", 3, false, '0'); }, "000"},
      {"FormatarCampo largura 0", [] { return FormatarCampo("abc", 0, true, '0'); }, ""},
      {"RemoverZerosEsquerda 000123", [] { return RemoverZerosEsquerda("000123"); }, "123"},
      {"RemoverZerosEsquerda 00-5", [] { return RemoverZerosEsquerda("00-5"); }, "-5"},
      {"RemoverZerosEsquerda A0B7", [] { return RemoverZerosEsquerda("A0B7"); }, "7"},
      // Due-date factor across the restart.
      {"fator 03/07/2000", [] { return Fator(2000, 7, 3); }, "1000"},
      {"fator 21/02/2025", [] { return Fator(2025, 2, 21); }, "9999"},
      {"fator 22/02/2025", [] { return Fator(2025, 2, 22); }, "1000"},
      {"fator 23/02/2025", [] { return Fator(2025, 2, 23); }, "1001"},
      // Barcode fields.
      {"codigo: valor 1.234,56", [v] { return CampoDoCodigo(10, 10, 12345600, v); }, "0000123456"},
      {"codigo: valor 0", [v] { return CampoDoCodigo(10, 10, 0, v); }, "0000000000"},
      {"codigo: fator 22/02/2025", [] { return CampoDoCodigo(6, 4, 0, EncodeDate(2025, 2, 22)); }, "1000"},
      {"codigo: fator 21/02/2025", [] { return CampoDoCodigo(6, 4, 0, EncodeDate(2025, 2, 21)); }, "9999"},
      {"linha digitavel de 44 digitos",
       [] {
         // The line is derived from Codigo alone, so no slip has to be filled in.
         TblCobCodBar c;
         c.Codigo = "34199101600001234561091234567841234567897000";
         return c.LinhaDigitavel();
       },
       "34191.09123 34567.841233 45678.970000 9 10160000123456"},
      // Letter-P modules.
      {"329 carteira 9 NN 2 resto 1", [] { return P329("2"); }, "P"},
      {"329 carteira 9 NN 7 resto 0", [] { return P329("7"); }, "0"},
      {"329 carteira 9 NN 1 resto 10", [] { return P329("1"); }, "1"},
      // Agency-and-portfolio modulo 10.
      {"707 agencia 1234 carteira 109 NN 1",
       [] {
         // With 2 on the rightmost digit, agency 1234 gives 2+2+6+4, portfolio 109 gives 2+0+9 and
         // the number's 1 gives 2. The total is 27, so the digit is 3.
         auto t = Titulo("707");
         t->Cedente.ContaBancaria.CodigoAgencia = "1234";
         t->Carteira = "109";
         t->NossoNumero = "1";
         return Digito(*t);
       },
       "3"},
      // Single-bank modulo 11.
      {"422 NN 14 resto 0", [] { auto t = Titulo("422"); t->NossoNumero = "14"; return Digito(*t); }, "1"},
      {"409 vencimento 05/03/2024",
       [] {
         // The due date sits in the free field as year, month and day, two digits each, starting
         // at its third place. A day and month that differ make a swapped order visible.
         auto t = Titulo("409");
         t->DataVencimento = EncodeDate(2024, 3, 5);
         return CampoLivre(*t).substr(2, 6);
       },
       "240305"},
      // Cooperative banks and ASBACE.
      {"756 agencia 3061 codigo 12345-6 NN 7 (soma 172)", [] { return Sicoob("", true); }, "4"},
      {"756 parcela 1", [] { return Sicoob("1", false); }, "100"},
      {"756 parcela 001", [] { return Sicoob("001", false); }, "001"},
      {"756 parcela vazia", [] { return Sicoob("", false); }, "000"},
      {"021 NN 1 digito", [] { return Banestes("1", false); }, "91"},
      {"021 NN 5 chave (k1 1 -> 2)", [] { return Banestes("5", true); }, "28"},
      {"021 NN 1 chave", [] { return Banestes("1", true); }, "54"},
      {"021 nosso numero", [] { auto t = Titulo("021"); t->NossoNumero = "1"; return Formatar(*t).nossoNumero; }, "00000001-91"},
      // Caixa and Itaú.
      {"104 NN de 3 digitos",
       [] { auto t = Titulo("104"); t->NossoNumero = "123"; return Formatar(*t).nossoNumero; },
       "00000000000000123-6"},
      {"341 agencia de 2 digitos, NN de 7",
       [] {
         // Zeros in front of the agency do not change the sum, but filling the number to eight
         // places shifts the weights of everything before it. With 01234567 the sum is 63 and the
         // digit 7; with the bare seven digits it would be 55 and the digit 5.
         auto t = Titulo("341");
         t->Cedente.ContaBancaria.CodigoAgencia = "12";
         t->Cedente.ContaBancaria.NumeroConta = "12345";
         t->Carteira = "109";
         t->NossoNumero = "1234567";
         return Digito(*t);
       },
       "7"},
  };
  // A wrong value is reported with its row's name and the loop goes on, but an exception escaping
  // from a row ends the test there, leaving the later rows unchecked.
  for (const auto& e : exemplos) EXPECT_EQ(e.calcular(), e.esperado) << e.nome;
}

}  // namespace
}  // namespace orvex::bankslips
