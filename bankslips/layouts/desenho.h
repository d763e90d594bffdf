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
// the controls it lacks, design texts of its own (with the box width or font
// size its caption needs to fit, 0 keeping the main design's), controls it
// adds (each at the end of its band), its logo table and the rules it lacks.
struct TextoProprio {
  const char* nome;
  const char* texto;
  double largura = 0;
  double fonte = 0;
};
// A rule, which has no name, by its band and its place.
struct RegraOmitida {
  Parte parte;
  double left, top;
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
  const RegraOmitida* semRegras = nullptr;
  size_t quantidadeSemRegras = 0;
};

}  // namespace orvex::bankslips::layout
