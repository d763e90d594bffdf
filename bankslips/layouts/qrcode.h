#pragma once
// The QR painter of the slips: a text as a QR symbol, one pixel a module,
// with a one-module white border.
#include <string>

class QImage;

namespace orvex::bankslips {

enum class TQRCodeEncoding { qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM };

// Replaces the bitmap's size and content with the symbol of `texto` (UTF-8).
void GerarImagemQrCode(const std::string& texto, QImage& bitmap, TQRCodeEncoding encoding);

}  // namespace orvex::bankslips
