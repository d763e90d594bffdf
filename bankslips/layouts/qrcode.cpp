#include "bankslips/layouts/qrcode.h"

#include <QImage>

#include "platform/base/encoding.h"
#include "platform/base/exception.h"
#include "platform/report/qrcode.h"

namespace orvex::bankslips {

void GerarImagemQrCode(const std::string& texto, QImage& bitmap, TQRCodeEncoding encoding) {
  // A NUL cannot be in a PIX copy-and-paste text: the payer's bank would
  // refuse the code, so the slip must not be printed with it.
  if (texto.find('\0') != std::string::npos)
    throw Exception("QR Code PIX inválido: o texto do código contém um caractere nulo.");
  report::QrSymbol s;
  switch (encoding) {
    case TQRCodeEncoding::qrAuto:
    case TQRCodeEncoding::qrNumeric:
    case TQRCodeEncoding::qrAlphanumeric:
      s = report::EncodeQrText(texto, 1);
      break;
    case TQRCodeEncoding::qrISO88591:
      s = report::EncodeQrBytes(Utf8ToLatin1(texto), 1);
      break;
    case TQRCodeEncoding::qrUTF8NoBOM:
      s = report::EncodeQrBytes(texto, 1);
      break;
    case TQRCodeEncoding::qrUTF8BOM:
      s = report::EncodeQrBytes("\xEF\xBB\xBF" + texto, 1);
      break;
  }
  QImage img(s.size, s.size, QImage::Format_RGB32);
  for (int y = 0; y < s.size; ++y)
    for (int x = 0; x < s.size; ++x) img.setPixel(x, y, s.Dark(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  bitmap = img;
}

}  // namespace orvex::bankslips
