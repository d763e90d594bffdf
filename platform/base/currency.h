#pragma once
// Currency: a fixed-point money value with four decimals held in an int64,
// so sums of prices do not drift as doubles do.
#include <cstdint>
#include <string>

namespace orvex {

class Currency {
public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  // Rounds to the nearest ten-thousandth, halves to even (as the FPU does).
  static Currency FromDouble(double value);
  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
  static constexpr Currency FromInt(int64_t units) { return FromRaw(units * kScale); }
  // Parses "1.234,56" or "1234.56" style text; raises EConvertError.
  static Currency Parse(const std::string& text);

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  // Whole part, truncated towards zero.
  constexpr int64_t Trunc() const { return raw_ / kScale; }
  // Plain text with the decimal separator of the format settings, no grouping,
  // trailing zeros dropped (as CurrToStr).
  std::string ToString() const;

  friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.raw_ + b.raw_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.raw_ - b.raw_); }
  friend constexpr Currency operator-(Currency a) { return FromRaw(-a.raw_); }
  friend Currency operator*(Currency a, double f) { return FromDouble(a.ToDouble() * f); }
  friend Currency operator/(Currency a, double f) { return FromDouble(a.ToDouble() / f); }
  Currency& operator+=(Currency b) { raw_ += b.raw_; return *this; }
  Currency& operator-=(Currency b) { raw_ -= b.raw_; return *this; }
  friend constexpr auto operator<=>(Currency, Currency) = default;

private:
  int64_t raw_ = 0;
};

}  // namespace orvex
