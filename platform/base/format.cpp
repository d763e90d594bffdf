#include "platform/base/format.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/exception.h"

namespace orvex {

FormatSettings& GetFormatSettings() {
  static FormatSettings settings;
  return settings;
}

namespace {
std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Decimal digits of |value| rounded half away from zero to `decimals`
// places, taken from its 15-significant-digit form. Returns integer and
// fraction digit strings.
void DecimalDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  // buf: d.dddddddddddddde[+-]xx
  std::string mant;
  mant += buf[0];
  int i = 2;
  while (buf[i] != 'e') mant += buf[i++];
  int exp10 = std::atoi(buf + i + 1);
  // digits `mant` represent mant[0].mant[1..] * 10^exp10
  // place the point: number of integer digits = exp10 + 1
  std::string digits = mant;
  int pointPos = exp10 + 1;  // digits before the point
  if (pointPos <= 0) {
    digits = std::string(static_cast<size_t>(-pointPos), '0') + digits;
    pointPos = 0;
  } else if (static_cast<size_t>(pointPos) > digits.size()) {
    digits += std::string(static_cast<size_t>(pointPos) - digits.size(), '0');
  }
  // keep pointPos + decimals digits, rounding on the next one
  size_t keep = static_cast<size_t>(pointPos + decimals);
  if (digits.size() < keep + 1) digits += std::string(keep + 1 - digits.size(), '0');
  bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    int k = static_cast<int>(keep) - 1;
    while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
    if (k >= 0)
      ++digits[static_cast<size_t>(k)];
    else {
      digits.insert(digits.begin(), '1');
      ++pointPos;
    }
  }
  intPart = digits.substr(0, static_cast<size_t>(pointPos));
  fracPart = digits.substr(static_cast<size_t>(pointPos));
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

std::vector<std::string> SplitSections(const std::string& mask) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : mask) {
    if (quote) {
      if (c == quote) quote = 0;
      out.back() += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out.back() += c;
    } else if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::string FormatSection(const std::string& sec, double value, bool withSign) {
  const FormatSettings& fs = GetFormatSettings();
  // Analyse the placeholders.
  int intPH = 0, firstZero = -1, decPH = 0, lastDecZero = -1;
  bool thousands = false, seenPoint = false, anyPH = false;
  char quote = 0;
  for (char c : sec) {
    if (quote) { if (c == quote) quote = 0; continue; }
    if (c == '"' || c == '\'') { quote = c; continue; }
    if (c == '.' && !seenPoint) { seenPoint = true; continue; }
    if (c == ',' && !seenPoint) { thousands = true; continue; }
    if (c == '0' || c == '#') {
      anyPH = true;
      if (!seenPoint) {
        if (c == '0' && firstZero < 0) firstZero = intPH;
        ++intPH;
      } else {
        if (c == '0') lastDecZero = decPH;
        ++decPH;
      }
    }
  }
  std::string intDigits, fracDigits;
  DecimalDigits(value, decPH, intDigits, fracDigits);
  size_t minDec = static_cast<size_t>(lastDecZero + 1);
  while (fracDigits.size() > minDec && fracDigits.back() == '0') fracDigits.pop_back();
  size_t minInt = firstZero < 0 ? 0 : static_cast<size_t>(intPH - firstZero);
  if (intDigits.size() < minInt) intDigits = std::string(minInt - intDigits.size(), '0') + intDigits;
  if (thousands && intDigits.size() > 3) {
    std::string g;
    size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
      g += intDigits[i];
      size_t rest = n - i - 1;
      if (rest && rest % 3 == 0) g += fs.ThousandSeparator;
    }
    intDigits = g;
  }
  std::string out;
  if (withSign) out += '-';
  if (!anyPH) {
    // A mask without placeholders is all literal.
    quote = 0;
    for (char c : sec) {
      if (quote) { if (c == quote) quote = 0; else out += c; continue; }
      if (c == '"' || c == '\'') { quote = c; continue; }
      out += c;
    }
    return out;
  }
  bool intDone = false, pointDone = false;
  size_t fracIdx = 0;
  seenPoint = false;
  quote = 0;
  for (char c : sec) {
    if (quote) { if (c == quote) quote = 0; else out += c; continue; }
    if (c == '"' || c == '\'') { quote = c; continue; }
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      if (!intDone) { out += intDigits; intDone = true; }
      if (!fracDigits.empty()) { out += fs.DecimalSeparator; pointDone = true; }
      continue;
    }
    if (c == ',' && !seenPoint) continue;
    if (c == '0' || c == '#') {
      if (!seenPoint) {
        if (!intDone) { out += intDigits; intDone = true; }
      } else if (fracIdx < fracDigits.size()) {
        out += fracDigits[fracIdx++];
      }
      continue;
    }
    out += c;
  }
  if (!intDone) out += intDigits;
  (void)pointDone;
  return out;
}
}  // namespace

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToInt(const std::string& text, int64_t& out) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') i = 1;
  if (i >= t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  out = v;
  return true;
}

int64_t StrToInt(const std::string& text) {
  int64_t v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + text + "' não é um valor inteiro válido");
  return v;
}

int64_t StrToIntDef(const std::string& text, int64_t fallback) {
  int64_t v;
  return TryStrToInt(text, v) ? v : fallback;
}

bool TryStrToFloat(const std::string& text, double& out) {
  std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  const char dec = GetFormatSettings().DecimalSeparator;
  std::string c;
  bool digits = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char ch = t[i];
    if (ch == dec) c += '.';
    else if (std::isdigit(static_cast<unsigned char>(ch))) { c += ch; digits = true; }
    else if ((ch == '+' || ch == '-') && (i == 0 || t[i - 1] == 'e' || t[i - 1] == 'E')) c += ch;
    else if ((ch == 'e' || ch == 'E') && digits) c += 'e';
    else return false;
  }
  if (!digits) return false;
  char* end = nullptr;
  double v = std::strtod(c.c_str(), &end);
  if (!end || *end) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& text) {
  double v;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + text + "' não é um valor numérico válido");
  return v;
}

double StrToFloatDef(const std::string& text, double fallback) {
  double v;
  return TryStrToFloat(text, v) ? v : fallback;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '.') out += GetFormatSettings().DecimalSeparator;
    else if (ch == 'e') {
      out += 'E';
      ++i;
      if (s[i] == '-') out += '-';
      ++i;
      while (i < s.size() - 1 && s[i] == '0') ++i;
      out += s.substr(i);
      break;
    } else out += ch;
  }
  return out;
}

std::string FormatFloat(const std::string& mask, double value) {
  std::vector<std::string> secs = SplitSections(mask);
  // Value as the chosen section will round it; a value that rounds to zero
  // is shown without sign (and in the zero section when there is one).
  auto roundsToZero = [&](const std::string& sec) {
    int decPH = 0;
    bool seenPoint = false;
    char quote = 0;
    for (char c : sec) {
      if (quote) { if (c == quote) quote = 0; continue; }
      if (c == '"' || c == '\'') { quote = c; continue; }
      if (c == '.') seenPoint = true;
      else if (seenPoint && (c == '0' || c == '#')) ++decPH;
    }
    std::string ip, fp;
    DecimalDigits(value, decPH, ip, fp);
    return ip.empty() && fp.find_first_not_of('0') == std::string::npos;
  };
  if (secs.size() >= 3 && !secs[2].empty() && roundsToZero(secs[0])) return FormatSection(secs[2], 0, false);
  if (value < 0) {
    if (secs.size() >= 2 && !secs[1].empty()) return FormatSection(secs[1], -value, false);
    return FormatSection(secs[0], -value, !roundsToZero(secs[0]));
  }
  return FormatSection(secs[0], value, false);
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  static const char* kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                       "jul", "ago", "set", "out", "nov", "dez"};
  static const char* kLongMonths[] = {"janeiro", "fevereiro", "março",    "abril",
                                      "maio",    "junho",     "julho",    "agosto",
                                      "setembro", "outubro",  "novembro", "dezembro"};
  static const char* kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  static const char* kLongDays[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                    "quinta-feira", "sexta-feira", "sábado"};
  const FormatSettings& fs = GetFormatSettings();
  int y, m, d, h, n, s, z;
  DecodeDateTime(value, y, m, d, h, n, s, z);
  auto two = [](int v) { char b[8]; std::snprintf(b, sizeof b, "%02d", v); return std::string(b); };
  std::string out;
  const size_t len = format.size();
  bool lastWasHour = false;
  for (size_t i = 0; i < len;) {
    char c = format[i];
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t run = 1;
    while (i + run < len && std::tolower(static_cast<unsigned char>(format[i + run])) == lc) ++run;
    if (c == '"' || c == '\'') {
      size_t j = format.find(c, i + 1);
      if (j == std::string::npos) j = len;
      out += format.substr(i + 1, j - i - 1);
      i = j + 1;
      continue;
    }
    switch (lc) {
      case 'd':
        if (run == 1) out += std::to_string(d);
        else if (run == 2) out += two(d);
        else if (run == 3) out += kShortDays[DayOfWeek(value) - 1];
        else if (run == 4) out += kLongDays[DayOfWeek(value) - 1];
        else if (run == 5) out += FormatDateTime(fs.ShortDateFormat, value);
        else out += FormatDateTime(fs.ShortDateFormat, value);
        lastWasHour = false;
        break;
      case 'm':
        if (lastWasHour && run <= 2) out += run == 1 ? std::to_string(n) : two(n);
        else if (run == 1) out += std::to_string(m);
        else if (run == 2) out += two(m);
        else if (run == 3) out += kShortMonths[m - 1];
        else out += kLongMonths[m - 1];
        lastWasHour = false;
        break;
      case 'y':
        if (run <= 2) out += two(y % 100);
        else { char b[8]; std::snprintf(b, sizeof b, "%04d", y); out += b; }
        lastWasHour = false;
        break;
      case 'h':
        out += run == 1 ? std::to_string(h) : two(h);
        lastWasHour = true;
        break;
      case 'n':
        out += run == 1 ? std::to_string(n) : two(n);
        lastWasHour = false;
        break;
      case 's':
        out += run == 1 ? std::to_string(s) : two(s);
        lastWasHour = false;
        break;
      case 'z':
        if (run >= 3) { char b[8]; std::snprintf(b, sizeof b, "%03d", z); out += b; }
        else out += std::to_string(z);
        break;
      case '/':
        out += std::string(run, fs.DateSeparator);
        break;
      case ':':
        out += std::string(run, fs.TimeSeparator);
        break;
      default:
        out += format.substr(i, run);
        break;
    }
    i += run;
  }
  return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(GetFormatSettings().ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(GetFormatSettings().LongTimeFormat, value); }
std::string DateTimeToStr(TDateTime value) {
  std::string out = DateToStr(value);
  if (TimeOf(value) != 0) {
    out += ' ';
    out += TimeToStr(value);
  }
  return out;
}

namespace {
bool ReadNumber(const std::string& t, size_t& i, int& out, int maxDigits) {
  size_t start = i;
  int v = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) &&
         static_cast<int>(i - start) < maxDigits)
    v = v * 10 + (t[i++] - '0');
  if (i == start) return false;
  out = v;
  return true;
}

bool ParseDatePart(const std::string& t, size_t& i, TDateTime& out) {
  const char sep = GetFormatSettings().DateSeparator;
  int d, m, y;
  size_t yStart;
  if (!ReadNumber(t, i, d, 2) || i >= t.size() || t[i++] != sep) return false;
  if (!ReadNumber(t, i, m, 2)) return false;
  if (i < t.size() && t[i] == sep) {
    ++i;
    yStart = i;
    if (!ReadNumber(t, i, y, 4)) return false;
    if (i - yStart <= 2) y += y < 50 ? 2000 : 1900;
  } else {
    int cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    y = cy;
  }
  return TryEncodeDate(y, m, d, out);
}

bool ParseTimePart(const std::string& t, size_t& i, TDateTime& out) {
  const char sep = GetFormatSettings().TimeSeparator;
  int h, n = 0, s = 0;
  if (!ReadNumber(t, i, h, 2)) return false;
  if (i < t.size() && t[i] == sep) {
    ++i;
    if (!ReadNumber(t, i, n, 2)) return false;
    if (i < t.size() && t[i] == sep) {
      ++i;
      if (!ReadNumber(t, i, s, 2)) return false;
    }
  } else {
    return false;
  }
  if (h > 23 || n > 59 || s > 59) return false;
  out = EncodeTime(h, n, s, 0);
  return true;
}
}  // namespace

bool TryStrToDate(const std::string& text, TDateTime& out) {
  std::string t = TrimBlanks(text);
  size_t i = 0;
  TDateTime v;
  if (!ParseDatePart(t, i, v) || i != t.size()) return false;
  out = v;
  return true;
}

TDateTime StrToDate(const std::string& text) {
  TDateTime v;
  if (!TryStrToDate(text, v)) throw EConvertError("'" + text + "' não é uma data válida");
  return v;
}

bool TryStrToDateTime(const std::string& text, TDateTime& out) {
  std::string t = TrimBlanks(text);
  size_t i = 0;
  TDateTime d, tm = 0;
  if (!ParseDatePart(t, i, d)) return false;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && !ParseTimePart(t, i, tm)) return false;
  if (i != t.size()) return false;
  out = d + tm;
  return true;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime v;
  if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' não é uma data e hora válida");
  return v;
}

}  // namespace orvex
