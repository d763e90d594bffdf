/*
 * Turns bytes or text into a square grid of dark and light modules. Both encoders hand the
 * library's symbol to one shared step, which copies it into the middle of a light border and frees
 * it. A null symbol or input throws.
 */
#include "platform/report/qrcode.h"

#include <memory>
#include <string>

#include <qrencode.h>

#include "platform/base/exception.h"

namespace orvex::report {
namespace {

struct Liberar {
  void operator()(QRcode* c) const { QRcode_free(c); }
  void operator()(QRinput* i) const { QRinput_free(i); }
};

QrSymbol Matriz(QRcode* code, int quietZone) {
  if (!code) throw Exception("Não foi possível gerar o QR Code");
  std::unique_ptr<QRcode, Liberar> c(code);
  QrSymbol s;
  // A 21-module symbol with a quiet zone of 4 gives a side of 29, and its first module lands at
  // column 4, row 4.
  s.size = c->width + 2 * quietZone;
  s.dark.assign(size_t(s.size) * size_t(s.size), false);
  for (int y = 0; y < c->width; ++y)
    for (int x = 0; x < c->width; ++x)
      if (c->data[y * c->width + x] & 1)
        s.dark[size_t(y + quietZone) * size_t(s.size) + size_t(x + quietZone)] = true;
  return s;
}

}  // namespace

QrSymbol EncodeQrBytes(std::string_view bytes, int quietZone) {
  std::unique_ptr<QRinput, Liberar> input(QRinput_new2(0, QR_ECLEVEL_L));
  if (!input) throw Exception("Não foi possível gerar o QR Code");
  if (!bytes.empty() &&
      QRinput_append(input.get(), QR_MODE_8, int(bytes.size()),
                     reinterpret_cast<const unsigned char*>(bytes.data())) != 0)
    throw Exception("Não foi possível gerar o QR Code");
  return Matriz(QRcode_encodeInput(input.get()), quietZone);
}

QrSymbol EncodeQrText(std::string_view text, int quietZone) {
  // The string encoder refuses an empty string, so empty text takes the byte path.
  if (text.empty()) return EncodeQrBytes(text, quietZone);
  const std::string z(text);  // the encoder reads a C string
  return Matriz(QRcode_encodeString(z.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), quietZone);
}

}  // namespace orvex::report
