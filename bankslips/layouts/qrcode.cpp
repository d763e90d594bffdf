#include "bankslips/layouts/qrcode.h"

#include <QImage>

#include "platform/base/encoding.h"
#include "platform/report/qrcode.h"

namespace orvex::bankslips {

void GerarImagemQrCode(const std::string& texto, QImage& bitmap, TQRCodeEncoding encoding) {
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
