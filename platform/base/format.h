#pragma once
// Number and date text in the library's regional settings (pt-BR by default:
// "dd/mm/yyyy", decimal ',' and thousands '.'), with Delphi's mask rules.
#include <cstdint>
#include <string>

#include "platform/base/datetime.h"

namespace orvex {

struct FormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
};

FormatSettings& GetFormatSettings();

std::string IntToStr(int64_t value);
// Raises EConvertError "'x' não é um valor inteiro válido".
int64_t StrToInt(const std::string& text);
int64_t StrToIntDef(const std::string& text, int64_t fallback);
bool TryStrToInt(const std::string& text, int64_t& out);

// Accepts the decimal separator of the settings (and no thousands separator,
// as Delphi). Leading and trailing blanks are allowed.
bool TryStrToFloat(const std::string& text, double& out);
double StrToFloat(const std::string& text);
double StrToFloatDef(const std::string& text, double fallback);

// General format with 15 significant digits, as FloatToStr.
std::string FloatToStr(double value);
// Delphi FormatFloat masks: '0', '#', '.', ',', quoted literals, sections
// "pos;neg;zero". Decimal rounding is half away from zero on the value's
// 15-digit decimal form.
std::string FormatFloat(const std::string& mask, double value);

// Tokens: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "..." and
// '...' literals, '/' and ':' become the separators of the settings.
std::string FormatDateTime(const std::string& format, TDateTime value);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
// Date only when the time is zero, as DateTimeToStr.
std::string DateTimeToStr(TDateTime value);

// Parse "d/m/yyyy" (2-digit years pivot on 50), optionally followed by
// "h:n[:s]". Raise EConvertError "'x' não é uma data válida".
bool TryStrToDate(const std::string& text, TDateTime& out);
TDateTime StrToDate(const std::string& text);
bool TryStrToDateTime(const std::string& text, TDateTime& out);
TDateTime StrToDateTime(const std::string& text);

}  // namespace orvex
