#pragma once
// Slip layouts as data: each design a table of controls per band, in design
// order (rules and the cut line after the band's texts), built into a report
// by one routine.
#include <cstddef>
#include <string_view>

namespace orvex::bankslips::layout {

enum class TipoControle { Texto, Memo, Imagem, Horizontal, Vertical, Pontilhada };
enum class Alinhamento { L, C, R };

struct Controle {
  TipoControle tipo;
  const char* nome;   // empty for rules
  const char* texto;  // design text ("" where the filler writes it)
  double left, top, width, height;
  double fonte;  // points; 0 for images and rules
  bool negrito;
  Alinhamento alinhamento;
  bool justificado;
};

// A band of the four the slips have: delivery receipt, payer's receipt,
// registration slip, compensation form.
enum class Parte { Entrega, Recibo, Ficha, Compensacao };
constexpr int kPartes = 4;

struct Banda {
  const char* nome;
  double top, height;
  const Controle* controles;
  size_t quantidade;
};

// The logo image of a bank in each band ("" where the band has none).
struct LogoBanco {
  const char* banco;
  const char* imagens[kPartes];
};

// Another layout as the main design with differences: its band heights,
// the controls it lacks, design texts of its own, controls it adds (each at
// the end of its band) and its logo table.
struct TextoProprio {
  const char* nome;
  const char* texto;
};
struct ControleAdicional {
  Parte parte;
  Controle controle;
};
struct Diferencas {
  double alturas[kPartes];
  const char* const* sem;
  size_t quantidadeSem;
  const TextoProprio* textos;
  size_t quantidadeTextos;
  const ControleAdicional* mais;
  size_t quantidadeMais;
  const LogoBanco* logos;
  size_t quantidadeLogos;
};

}  // namespace orvex::bankslips::layout
