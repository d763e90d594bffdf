#pragma once
// QR symbols for report pictures: error correction level L, the smallest
// version that holds the data.
#include <string_view>
#include <vector>

namespace orvex::report {

struct QrSymbol {
  int size = 0;  // modules per side, the quiet zone included
  std::vector<bool> dark;  // row by row
  bool Dark(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};

// The bytes as one 8-bit segment; with a quiet zone of that many modules.
// Empty data gives the smallest symbol, holding no data.
QrSymbol EncodeQrBytes(std::string_view bytes, int quietZone);
// Text in the numeric, alphanumeric and 8-bit segments that hold it best.
QrSymbol EncodeQrText(std::string_view text, int quietZone);

}  // namespace orvex::report
