#include "platform/base/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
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
  // to_chars gives the same correctly rounded digits as printf's "%.14e",
  // several times faster: masks format every figure of a printed page.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  // buf: d.dddddddddddddde[+-]xx (or inf/nan)
  const char* e = std::find(buf, r.ptr, 'e');
  if (e == r.ptr) {
    intPart.assign(buf, r.ptr);
    fracPart.assign(static_cast<size_t>(decimals > 0 ? decimals : 0), '0');
    return;
  }
  int exp10 = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, r.ptr, exp10);
  // digits: buf[0] and buf[2..e), read as d.ddd... * 10^exp10; worked on
  // the stack when they fit (every figure a form prints).
  int pointPos = exp10 + 1;  // digits before the point
  const size_t zeros = pointPos <= 0 ? static_cast<size_t>(-pointPos) : 0;
  if (pointPos <= 0) pointPos = 0;
  const size_t mantissa = static_cast<size_t>(e - buf) - 1;
  const size_t keep = static_cast<size_t>(pointPos + decimals);
  const size_t needed = std::max(zeros + mantissa, keep + 1) + 1;
  char local[128];
  std::string heap;
  char* all = local;
  if (needed > sizeof local) {
    heap.resize(needed);
    all = heap.data();
  }
  // One spare position in front for a carry into a new digit.
  char* d = all + 1;
  size_t n = 0;
  std::memset(d, '0', zeros);
  n = zeros;
  d[n++] = buf[0];
  std::memcpy(d + n, buf + 2, mantissa - 1);
  n += mantissa - 1;
  if (n < keep + 1) {
    std::memset(d + n, '0', keep + 1 - n);
    n = keep + 1;
  }
  const bool roundUp = d[keep] >= '5';
  n = keep;
  if (roundUp) {
    size_t k = keep;
    while (k > 0 && d[k - 1] == '9') d[--k] = '0';
    if (k > 0) {
      ++d[k - 1];
    } else {
      *--d = '1';
      ++n;
      ++pointPos;
    }
  }
  const size_t point = static_cast<size_t>(pointPos);
  fracPart.assign(d + point, n - point);
  size_t nz = 0;
  while (nz < point && d[nz] == '0') ++nz;
  intPart.assign(d + nz, point - nz);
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
    g.reserve(n + n / 3);
    for (size_t i = 0; i < n; ++i) {
      g += intDigits[i];
      size_t rest = n - i - 1;
      if (rest && rest % 3 == 0) g += fs.ThousandSeparator;
    }
    intDigits.swap(g);
  }
  std::string out;
  out.reserve(sec.size() + intDigits.size() + fracDigits.size() + 2);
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
  // Most masks have one section: no need to split them for every figure.
  const bool umaSecao = mask.find(';') == std::string::npos;
  std::vector<std::string> secs = umaSecao ? std::vector<std::string>{} : SplitSections(mask);
  const std::string& primeira = umaSecao ? mask : secs[0];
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
  if (secs.size() >= 3 && !secs[2].empty() && roundsToZero(primeira)) return FormatSection(secs[2], 0, false);
  if (value < 0) {
    if (secs.size() >= 2 && !secs[1].empty()) return FormatSection(secs[1], -value, false);
    return FormatSection(primeira, -value, !roundsToZero(primeira));
  }
  return FormatSection(primeira, value, false);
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
