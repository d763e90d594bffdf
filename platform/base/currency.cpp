/*
 * Converts money between doubles, text and the scaled integer: parsed text passes through
 * FromDouble, which checks the range and rounds, while ToString works on the integer alone.
 */
#include "platform/base/currency.h"

#include <cmath>

#include "platform/base/exception.h"
#include "platform/base/format.h"

namespace orvex {

Currency Currency::FromDouble(double value) {
  const double scaled = value * static_cast<double>(kScale);
  if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
    throw EConvertError("Valor fora da faixa de moeda");
  return FromRaw(static_cast<int64_t>(std::nearbyint(scaled)));
}

Currency Currency::Parse(const std::string& text) {
  double v = 0;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + text + "' não é um valor válido");
  return FromDouble(v);
}

std::string Currency::ToString() const {
  const bool neg = raw_ < 0;
  // Adding 1 before negating avoids overflow, as the lowest int64 has no positive counterpart.
  const uint64_t mag = neg ? static_cast<uint64_t>(-(raw_ + 1)) + 1 : static_cast<uint64_t>(raw_);
  std::string out = std::to_string(mag / kScale);
  uint64_t frac = mag % kScale;
  if (frac) {
    // Adding kScale keeps the leading zeros: 500 becomes 10500, then "0500", then "05".
    std::string f = std::to_string(frac + kScale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += GetFormatSettings().DecimalSeparator;
    out += f;
  }
  return neg ? "-" + out : out;
}

}  // namespace orvex
