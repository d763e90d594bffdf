#pragma once
// The 44-digit barcode number of a slip, its 47-digit digitable line and the
// interleaved 2 of 5 symbol. Everything is derived from Codigo on each read.
#include <string>
#include <vector>

class QImage;

namespace orvex::bankslips {

class TblCobCodBar {
public:
  std::string Codigo;

  std::string LinhaDigitavel() const;

  // Narrow ("0") and wide ("1") elements, bars and spaces alternating from a
  // bar: start "0000", the interleaved digit pairs, stop "100". "Erro" when
  // Codigo holds anything but digits.
  std::string PadraoBarras() const;
  // Element widths in pixels (1 narrow, 3 wide), bar first; empty for "Erro".
  std::vector<int> LargurasBarras() const;
  // A new image, 50 pixels high; the reader owns it. Writing "Erro" needs a
  // running QGuiApplication (fonts).
  QImage Imagem() const;
};

// Width of the "Erro" picture: that of a full slip barcode, so a layout's box
// keeps its size.
constexpr int kLarguraImagemErro = 405;
constexpr int kAlturaImagemBarras = 50;

}  // namespace orvex::bankslips
