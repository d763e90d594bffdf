#pragma once
// Text and date routines of the print layouts and the order forms. Widths
// and positions count characters (code points), as the printed forms do.
#include <cstdint>
#include <string>

#include "platform/base/datetime.h"

namespace orvex {

struct TDataHora {
  uint16_t Ano = 0;
  uint16_t Mes = 0;
  uint16_t Dia = 0;
  uint16_t Hora = 0;
  uint16_t Minuto = 0;
  uint16_t Segundo = 0;
  uint16_t Milissegundo = 0;
};

std::string SomenteNumeros(const std::string& texto);
std::string AlinhaDireita(const std::string& texto, int largura);
std::string RemoveEspacos(const std::string& texto);
std::string RemoveEspacosEsquerda(const std::string& texto);
std::string RemoveEspacosDireita(const std::string& texto);
std::string ReplicaCaractere(char32_t caractere, int quantidade);
std::string ReplicaTexto(const std::string& texto, int quantidade);
// Raises an error for a month outside 1..12.
std::string NomeMes(uint8_t mes);
void DecompoeDataHora(TDataHora& dataHora, TDateTime valor);
std::string JustificaTexto(const std::string& texto, int largura);
double ArredondaDecimais(uint8_t decimais, double valor);
TDateTime PrimeiroDiaMes(TDateTime data);

}  // namespace orvex
