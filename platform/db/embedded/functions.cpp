/*
 * Gives SQLite the scalar functions that translated Oracle statements call: text, number, date and
 * conversion functions with Oracle's results for NULL, rounding and formats.
 * RegisterOracleFunctions installs the table of entry points on one handle; from then on SQLite
 * calls them per row, and they read their arguments and leave a value or an ORA- error on the
 * context. Dates travel as day numbers in ordinary numeric values, so TRUNC, ROUND and TO_CHAR can
 * tell a date from a number only by the format argument. An empty text result is turned into NULL
 * on the way out. The formatting and parsing below the entry points throws EDatabaseError, which
 * the calling entry point turns into an SQL error, and it takes its separators from the process's
 * format settings.
 */
#include "platform/db/embedded/functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/format.h"
#include "platform/base/pad.h"
#include "platform/base/text.h"
#include "platform/db/driver.h"
#include "platform/db/embedded/guarded.h"

namespace orvex::db::embedded {

namespace {

// True for SQL NULL only. An empty text is not NULL to this test, so code that must treat it as
// NULL checks the byte count or relies on ResultText.
bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string Text(sqlite3_value* v) {
  // The text call must come before the byte count: it may convert the value, and the count then
  // refers to the converted form.
  const unsigned char* s = sqlite3_value_text(v);
  // Taking the length from SQLite keeps NUL bytes inside the text. A NULL argument gives an empty
  // string.
  return s ? std::string(reinterpret_cast<const char*>(s), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because callers mostly
// pass temporaries that die on return.
void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) sqlite3_result_null(ctx);
  else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double d) {
  // Whole numbers go back as integers, so 2.0 becomes 2 and does not turn into '2.0' when SQLite
  // makes text of it. The limit stays below 2^53 (about 9.007e15), where a double still holds
  // whole numbers exactly and the cast cannot overflow.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  else
    sqlite3_result_double(ctx, d);
}

// Only records the error on the context; control comes back, so the caller must return without
// setting another result.
void Error(sqlite3_context* ctx, const std::string& msg) {
  sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

// A numeric argument; a text is converted as Oracle does implicitly.
std::optional<double> Num(sqlite3_context* ctx, sqlite3_value* v, bool& failed) {
  // An empty optional has two meanings: NULL when failed is untouched, or an unreadable text when
  // failed is true and the error is already set. Callers therefore test failed before they test
  // the value.
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
      double d = 0;
      if (OracleTextToNumber(Text(v), d)) return d;
      Error(ctx, "ORA-01722: invalid number");
      failed = true;
      return std::nullopt;
    }
  }
}

// Hands an argument back with its own type, except that an empty text becomes NULL.
void CopyValue(sqlite3_context* ctx, sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0) sqlite3_result_null(ctx);
  else sqlite3_result_value(ctx, v);
}

bool Equal(sqlite3_value* a, sqlite3_value* b) {
  // The types are read before Text runs, because a conversion to text may change what SQLite
  // reports as the type.
  int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb;  // DECODE: NULL matches NULL
  bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT, nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
  if (na && nb) return sqlite3_value_double(a) == sqlite3_value_double(b);
  // A number against a text compares as numbers when the text holds one, so 1 matches '01'. A text
  // without a number is simply no match, not an error.
  if (na != nb) {
    double x = 0, y = 0;
    std::string sa = Text(a), sb = Text(b);
    if (OracleTextToNumber(sa, x) && OracleTextToNumber(sb, y)) return x == y;
    return false;
  }
  // Two texts compare byte for byte: '1' and '01' differ here although both would match the number
  // 1.
  return Text(a) == Text(b);
}

// Round half away from zero at `places` decimals.
double RoundAway(double v, int places) {
  // Negative places round left of the decimal point: 1250 at -2 becomes 12.5, rounds to 13 and
  // returns as 1300.
  double f = std::pow(10.0, places);
  // 2.675 * 100 is held as 267.49999999999994; the small push away from zero lifts it over the
  // half, and the result is 2.68 instead of 2.67.
  double x = v * f;
  // Guard the representation error of values like 2.675.
  double r = std::round(x + (x >= 0 ? 1e-9 : -1e-9));
  return r / f;
}

// Cuts toward zero after the same small push. 4.35 * 100 is held as 434.99999999999994, and a
// plain cut at two places would give 4.34.
double TruncPlaces(double v, int places) {
  double f = std::pow(10.0, places);
  return std::trunc(v * f + (v >= 0 ? 1e-9 : -1e-9)) / f;
}

// Cuts a day number down to the start of the unit named by fmt. Calendar units are decoded and
// rebuilt, days and weeks use the whole part, hours and minutes scale the day number. An unknown
// unit throws, so callers need a handler.
TDateTime TruncDate(TDateTime d, const std::string& fmt) {
  std::string f = UpperCase(Trim(fmt));
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "RRRR" || f == "RR") return EncodeDate(y, 1, 1);
  if (f == "MM" || f == "MONTH" || f == "MON" || f == "RM") return EncodeDate(y, m, 1);
  // Integer division finds the quarter's first month: for August, (8 - 1) / 3 is 2, and 2 * 3 + 1
  // is 7, July.
  if (f == "Q") return EncodeDate(y, ((m - 1) / 3) * 3 + 1, 1);
  if (f == "DD" || f == "DDD" || f == "J" || f.empty()) return std::floor(d);
  // Weeks start on Sunday, which is day 1: a Wednesday is day 4 and goes back three days.
  if (f == "D" || f == "DAY" || f == "DY") return std::floor(d) - (DayOfWeek(d) - 1);
  // The small addition keeps a full hour that is stored a hair too low from falling back to the
  // hour before.
  if (f == "HH" || f == "HH24" || f == "HH12") return std::floor(d * 24 + 1e-9) / 24;
  if (f == "MI") return std::floor(d * 1440 + 1e-9) / 1440;
  throw EDatabaseError("ORA-01898: too many precision specifiers (" + fmt + ")", 1898);
}

// Upper-case Portuguese names, indexed by month - 1. MonthName reads dates with the same two month
// tables, so a change here affects both printing and parsing.
const char* kMonthsShort[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char* kMonthsLong[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                             "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Indexed by DayOfWeek - 1, so Sunday has to stay first.
const char* kDaysShort[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
const char* kDaysLong[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA",
                           "SEXTA-FEIRA", "SÁBADO"};

// Gives a name the letter case of its format element, judged by the element's first two letters.
// The name must come in upper case and hold at least one character.
std::string Cased(const std::string& upper, const std::string& pattern) {
  // "Mon" -> "Jan", "MON" -> "JAN", "mon" -> "jan".
  if (pattern.size() >= 2 && std::islower(static_cast<unsigned char>(pattern[0]))) return AnsiLowerCase(upper);
  if (pattern.size() >= 2 && std::islower(static_cast<unsigned char>(pattern[1]))) {
    // Splitting by code point keeps multi-byte letters whole: MARÇO for "Month" becomes Março.
    auto cps = Utf8Decode(AnsiLowerCase(upper));
    std::string first = AnsiUpperCase(Utf8Encode(cps.empty() ? U' ' : cps[0]));
    cps.erase(cps.begin());
    return first + Utf8Encode(cps);
  }
  // An element starting with two capitals leaves the name as it is in the tables.
  return upper;
}

// Walks the format from left to right and appends the text of each element to out. An unknown
// letter throws ORA-01821.
std::string DateToChar(TDateTime d, const std::string& fmt) {
  int y, mo, dd, h, mi, s, ms;
  // Round to the second as Oracle keeps no fractions in DATE.
  TDateTime r = std::round(d * 86400.0) / 86400.0;
  // The clock fields come from the rounded value, so a stored 10:30 that falls just short as a
  // fraction does not print as 10:29:59.
  DecodeDateTime(r, y, mo, dd, h, mi, s, ms);
  std::string out;
  out.reserve(fmt.size() + 8);
  // Each FM in the format flips this. While it is on, numbers lose their leading zeros and names
  // their trailing blanks, from that point of the format onwards.
  bool fm = false;
  // A list prints a date per row: digits written by hand, no snprintf.
  auto num = [&](int v, int width) {
    // The digit loop below needs a value of zero or more, because v % 10 would be negative
    // otherwise; negative numbers take the slower route.
    if (v < 0) {
      char buf[16];
      if (fm) std::snprintf(buf, sizeof buf, "%d", v);
      else std::snprintf(buf, sizeof buf, "%0*d", width, v);
      out += buf;
      return;
    }
    char buf[16];
    int n = 0;
    // Digits come out lowest first and are written back in reverse. The do-while makes sure that 0
    // still yields one digit.
    do {
      buf[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    // Zero padding up to the width: 7 at width 2 gives 07, and just 7 under FM.
    if (!fm)
      for (int k = n; k < width; ++k) out += '0';
    while (n > 0) out += buf[--n];
  };
  size_t i = 0;
  const std::string_view view(fmt);
  // Tokens must be given in upper case, since the first letter is compared with the upper-cased
  // letter of the format.
  auto at = [&](const char* tok) {
    // Two dates a row in a list: most elements differ from the text in
    // their first letter, which one comparison settles.
    if (std::toupper(static_cast<unsigned char>(view[i])) != tok[0]) return false;
    size_t n = std::strlen(tok);
    return i + n <= view.size() && SameText(view.substr(i, n), tok);
  };
  while (i < fmt.size()) {
    char c = fmt[i];
    // Separators are copied; only letters and quotes start an element.
    if (c != '"' && !std::isalpha(static_cast<unsigned char>(c))) {
      out += c;
      ++i;
      continue;
    }
    // Quoted text is copied without its quotes, so 'DD "de" MM' can give '05 de 03'. Without a
    // closing quote the rest of the format is literal.
    if (c == '"') {
      auto e = fmt.find('"', i + 1);
      if (e == std::string::npos) e = fmt.size();
      out += fmt.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    // The order of these tests matters: a longer element has to come before its own beginning.
    // With YY ahead of YYYY, 2024 would print as 2424; the same holds for MONTH and MON, HH24 and
    // HH, SSSSS and SS, and D after the other D elements.
    if (at("FM")) { fm = !fm; i += 2; continue; }
    if (at("YYYY") || at("RRRR")) { num(y, 4); i += 4; continue; }
    // On output RR and YY are the same two digits; they differ only when a text is read.
    if (at("YY") || at("RR")) { num(y % 100, 2); i += 2; continue; }
    if (at("MONTH")) {
      // The element as typed in the format is passed along, because its letter case decides that
      // of the name.
      std::string m = Cased(kMonthsLong[mo - 1], fmt.substr(i, 5));
      // Nine is the length of FEVEREIRO, the longest month name, so that columns line up.
      if (!fm) m = PadRight(m, 9);
      out += m;
      i += 5;
      continue;
    }
    if (at("MON")) { out += Cased(kMonthsShort[mo - 1], fmt.substr(i, 3)); i += 3; continue; }
    if (at("MM")) { num(mo, 2); i += 2; continue; }
    if (at("MI")) { num(mi, 2); i += 2; continue; }
    if (at("DDD")) {
      // Day of the year as the distance from 1 January plus one: 1 February is 31 days later and
      // prints as 032.
      num(static_cast<int>(std::floor(d) - EncodeDate(y, 1, 1)) + 1, 3);
      i += 3;
      continue;
    }
    if (at("DAY")) {
      std::string w = Cased(kDaysLong[DayOfWeek(d) - 1], fmt.substr(i, 3));
      // Thirteen is the length of SEGUNDA-FEIRA, the longest weekday name.
      if (!fm) w = PadRight(w, 13);
      out += w;
      i += 3;
      continue;
    }
    if (at("DY")) { out += Cased(kDaysShort[DayOfWeek(d) - 1], fmt.substr(i, 2)); i += 2; continue; }
    if (at("DD")) { num(dd, 2); i += 2; continue; }
    if (at("D")) { num(DayOfWeek(d), 1); i += 1; continue; }
    if (at("HH24")) { num(h, 2); i += 4; continue; }
    if (at("HH12") || at("HH")) {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      int h12 = h % 12 == 0 ? 12 : h % 12;
      num(h12, 2);
      // Either token may have matched, so the longer one is tested again to know how far to step.
      i += at("HH12") ? 4 : 2;
      continue;
    }
    if (at("SSSSS")) { num(h * 3600 + mi * 60 + s, 5); i += 5; continue; }
    if (at("SS")) { num(s, 2); i += 2; continue; }
    // AM and PM are interchangeable in a format; the hour picks the word, and noon counts as PM.
    if (at("AM") || at("PM")) { out += h < 12 ? "AM" : "PM"; i += 2; continue; }
    // August gives (8 - 1) / 3 + 1 = 3, the third quarter.
    if (at("Q")) { num((mo - 1) / 3 + 1, 1); i += 1; continue; }
    // A letter that no element above has claimed is refused instead of copied; literal words need
    // quotes.
    if (std::isalpha(static_cast<unsigned char>(c)))
      throw EDatabaseError("ORA-01821: date format not recognized (" + fmt + ")", 1821);
    out += c;
    ++i;
  }
  return out;
}

std::string NumberToText(double v) {
  // Oracle's TO_CHAR without a format: shortest exact text, NLS decimal.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    // Whole values below 1e15 print in full, without exponent or decimal point.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3, not
  // 0.30000000000000004.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  // Very large or very small values would show an exponent here; FloatToStr writes those.
  if (s.find('e') != std::string::npos) return FloatToStr(v);
  for (auto& ch : s)
    if (ch == '.') ch = GetFormatSettings().DecimalSeparator;
  if (s.rfind("0,", 0) == 0) s.erase(0, 1);          // Oracle writes ,5
  else if (s.rfind("-0,", 0) == 0) s.erase(1, 1);    // and -,5
  return s;
}

// Prefixes and suffixes are taken off the model first, then the digits are laid into its slots and
// the sign is added last. With '.' and ',' as separators, 1234.5 under '9G999D00' becomes '1234'
// and '50', then '1.234,50', then gets a blank in front for the sign.
std::string NumberToChar(double v, const std::string& fmtIn) {
  std::string fmt = UpperCase(fmtIn);
  bool fm = false;
  if (fmt.rfind("FM", 0) == 0) { fm = true; fmt = fmt.substr(2); }
  // MI is taken off before the check of the model's characters, which would refuse its letters.
  bool trailingMinus = fmt.size() >= 2 && fmt.substr(fmt.size() - 2) == "MI";
  if (trailingMinus) fmt = fmt.substr(0, fmt.size() - 2);
  bool leadingS = !fmt.empty() && fmt[0] == 'S';
  if (leadingS) fmt = fmt.substr(1);
  // Integer and decimal part of the model.
  size_t dp = fmt.find_first_of("D.");
  std::string ip = dp == std::string::npos ? fmt : fmt.substr(0, dp);
  std::string fp = dp == std::string::npos ? std::string() : fmt.substr(dp + 1);
  for (char c : ip + fp)
    if (c != '9' && c != '0' && c != 'G' && c != ',' && c != '$')
      throw EDatabaseError("ORA-01481: invalid number format model (" + fmtIn + ")", 1481);
  // The number of 9 and 0 places after the point sets the rounding.
  int decimals = 0;
  for (char c : fp) if (c == '9' || c == '0') ++decimals;
  double a = std::fabs(RoundAway(v, decimals));
  // Decided after rounding, so that -0.001 under '9D99' shows no minus in front of a zero.
  bool neg = v < 0 && a != 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
  std::string digits = buf;
  std::string intDigits = digits.substr(0, digits.find('.'));
  std::string fracDigits = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  // A zero integer part counts as no digits: 0.5 under '9D00' prints ',50' after its blanks. Zero
  // slots or a model without decimals bring the zero back below.
  if (intDigits == "0") intDigits.clear();
  int slots = 0;
  size_t firstZero = std::string::npos;
  for (size_t k = 0; k < ip.size(); ++k) {
    if (ip[k] == '9' || ip[k] == '0') {
      // Remembers a slot number, not a position in the model: in '9G099' the first 0 is slot 1,
      // since G takes no slot.
      if (ip[k] == '0' && firstZero == std::string::npos) firstZero = static_cast<size_t>(slots);
      ++slots;
    }
  }
  // A number too wide for the model gives '#' signs, one more than the model is long: 1234 under
  // '999' is '####'.
  if (static_cast<int>(intDigits.size()) > slots) {
    return std::string(fmtIn.size() + 1, '#');
  }
  // Right-align the digits into the slots; '0' slots force a digit, and a
  // zero before the decimal point shows when there are no decimals to show.
  std::string padded = std::string(static_cast<size_t>(slots) - intDigits.size(), ' ') + intDigits;
  // From the first 0 slot rightwards blanks turn into zeros: 5 under '9099' is laid out as ' 005'.
  if (firstZero != std::string::npos)
    for (size_t k = firstZero; k < padded.size(); ++k)
      if (padded[k] == ' ') padded[k] = '0';
  // Zero under '999' shows one 0 instead of nothing. The test on slots makes sure that there is a
  // last character to set.
  if (intDigits.empty() && decimals == 0 && slots > 0) padded.back() = '0';
  std::string out;
  int slot = 0;
  bool started = false;
  for (char c : ip) {
    if (c == '9' || c == '0') {
      char d = padded[static_cast<size_t>(slot++)];
      if (d != ' ') started = true;
      out += d;
    } else if (c == 'G' || c == ',') {
      // A group separator ahead of the first digit prints as a blank, so 12 under '9G999' has no
      // stray separator and keeps its width.
      out += started ? (c == 'G' ? GetFormatSettings().ThousandSeparator : ',') : ' ';
    } else if (c == '$') {
      out += '$';
    }
  }
  // D prints the configured decimal separator, a plain point prints itself.
  if (dp != std::string::npos) {
    out += fmt[dp] == 'D' ? GetFormatSettings().DecimalSeparator : '.';
    size_t k = 0;
    // fracDigits was printed with exactly as many digits as there are slots here, so k stays
    // inside it.
    for (char c : fp)
      if (c == '9' || c == '0') out += fracDigits[k++];
  }
  // Sign position: blank (or '-') in front, unless S / MI say otherwise.
  std::string sign = neg ? "-" : (leadingS ? "+" : (trailingMinus ? "" : " "));
  // With MI the sign moves behind the number, and a blank holds its place when there is no minus:
  // under '999MI', -5 gives '  5-' and 5 gives '  5 '.
  if (trailingMinus) {
    out += neg ? "-" : " ";
    sign = leadingS ? (neg ? "-" : "+") : "";
  }
  // The sign sits right before the first digit.
  size_t firstNonBlank = out.find_first_not_of(' ');
  if (firstNonBlank == std::string::npos) firstNonBlank = out.size();
  // Inserting after the leading blanks puts the minus next to the digits: -5 under '999' gives '
  // -5'.
  out.insert(firstNonBlank, sign);
  // FM drops the padding; without it the result keeps the blank sign slot.
  if (fm) {
    // This also drops the blank that stands for a plus sign, so 5 under 'FM999' is just '5'.
    size_t s = out.find_first_not_of(' ');
    out = s == std::string::npos ? std::string() : out.substr(s);
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  return out;
}

// ---- sqlite entry points

void FnNvl(sqlite3_context* ctx, int, sqlite3_value** a) { CopyValue(ctx, IsNull(a[0]) || (sqlite3_value_type(a[0]) == SQLITE_TEXT && sqlite3_value_bytes(a[0]) == 0) ? a[1] : a[0]); }

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** a) { CopyValue(ctx, IsNull(a[0]) ? a[2] : a[1]); }

void FnDecode(sqlite3_context* ctx, int n, sqlite3_value** a) {
  // The smallest call is an expression with one search value and one result.
  if (n < 3) return Error(ctx, "ORA-00938: not enough arguments for function DECODE");
  int i = 1;
  // Search values and results come in pairs from argument 1 on, and the first match wins.
  for (; i + 1 < n; i += 2)
    if (Equal(a[0], a[i])) return CopyValue(ctx, a[i + 1]);
  // One argument left over after the pairs is the default: with four arguments the loop ends at i
  // = 3, which is still inside. With three there is no default and the result is NULL.
  if (i < n) return CopyValue(ctx, a[i]);
  sqlite3_result_null(ctx);
}

void FnTrunc(sqlite3_context* ctx, int n, sqlite3_value** a) {
  bool failed = false;
  auto v = Num(ctx, a[0], failed);
  if (failed) return;
  if (!v) return sqlite3_result_null(ctx);
  try {
    // Without a second argument the fraction goes, which for a date means its time of day.
    if (n == 1) return ResultNumber(ctx, std::trunc(*v));
    if (IsNull(a[1])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[1]) == SQLITE_TEXT) {
      double p = 0;
      // A text that does not read as a number is a date unit such as 'MM'; a text like '2' falls
      // through and counts as decimal places.
      if (!OracleTextToNumber(Text(a[1]), p)) return ResultNumber(ctx, TruncDate(*v, Text(a[1])));
    }
    return ResultNumber(ctx, TruncPlaces(*v, sqlite3_value_int(a[1])));
  } catch (const std::exception& e) {
    Error(ctx, e.what());
  }
}

void FnRound(sqlite3_context* ctx, int n, sqlite3_value** a) {
  bool failed = false;
  auto v = Num(ctx, a[0], failed);
  if (failed) return;
  if (!v) return sqlite3_result_null(ctx);
  if (n == 1) return ResultNumber(ctx, RoundAway(*v, 0));
  if (IsNull(a[1])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(a[1]) == SQLITE_TEXT) {
    std::string f = UpperCase(Trim(Text(a[1])));
    // Rounding a date to the day moves noon and later to the next day: 45000.5 becomes 45001.
    if (f == "DD" || f == "DDD" || f == "J") return ResultNumber(ctx, std::floor(*v + 0.5));
    return Error(ctx, "ORA-01898: ROUND format not supported on the embedded database: " + f);
  }
  ResultNumber(ctx, RoundAway(*v, sqlite3_value_int(a[1])));
}

void FnToChar(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  try {
    int t = sqlite3_value_type(a[0]);
    if (n == 1) {
      // A text without a format passes through as it is.
      if (t == SQLITE_TEXT) return CopyValue(ctx, a[0]);
      return ResultText(ctx, NumberToText(sqlite3_value_double(a[0])));
    }
    if (IsNull(a[1])) return sqlite3_result_null(ctx);
    std::string fmt = Text(a[1]);
    // The stored value does not say whether it is a date, so the model decides: a 9, 0 or G in it
    // marks a number, and 'DD/MM/YYYY' has none of them.
    bool numberModel = fmt.find_first_of("90G") != std::string::npos;
    double v;
    if (t == SQLITE_TEXT) {
      if (!OracleTextToNumber(Text(a[0]), v)) return Error(ctx, "ORA-01722: invalid number");
    } else {
      v = sqlite3_value_double(a[0]);
    }
    ResultText(ctx, OracleToChar(v, fmt, !numberModel));
  } catch (const std::exception& e) {
    Error(ctx, e.what());
  }
}

void FnToDate(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  int t = sqlite3_value_type(a[0]);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
    // A number without a format is already a day number and passes unchanged. With a format it is
    // read through its digits, so 20240131 with 'YYYYMMDD' is 31 January 2024.
    if (n == 1) return sqlite3_result_value(ctx, a[0]);
  }
  try {
    // A missing or NULL format is passed on as empty, which selects OracleToDate's default. The
    // result stays a double because its fraction is the time of day.
    sqlite3_result_double(ctx, OracleToDate(Text(a[0]), n > 1 && !IsNull(a[1]) ? Text(a[1]) : std::string()));
  } catch (const std::exception& e) {
    Error(ctx, e.what());
  }
}

void FnToNumber(sqlite3_context* ctx, int, sqlite3_value** a) {
  bool failed = false;
  auto v = Num(ctx, a[0], failed);
  if (failed) return;
  if (!v) return sqlite3_result_null(ctx);
  ResultNumber(ctx, *v);
}

// Positions and counts are in characters, not bytes, which is why the text is decoded first.
void FnSubstr(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1]) || (n > 2 && IsNull(a[2]))) return sqlite3_result_null(ctx);
  auto cps = Utf8Decode(Text(a[0]));
  int64_t len = static_cast<int64_t>(cps.size());
  int64_t p = static_cast<int64_t>(std::trunc(sqlite3_value_double(a[1])));
  // Position 0 means 1, and a negative one counts from the end: for 'ABCDE', -2 becomes 5 - 2 + 1
  // = 4 and starts at D.
  if (p == 0) p = 1;
  if (p < 0) p = len + p + 1;
  // A start beyond either end gives NULL, as does a count below one.
  if (p < 1 || p > len) return sqlite3_result_null(ctx);
  int64_t count = n > 2 ? static_cast<int64_t>(std::trunc(sqlite3_value_double(a[2]))) : len;
  if (count < 1) return sqlite3_result_null(ctx);
  // The cut at the text's end also covers a call without a count, which asks for the whole length.
  int64_t end = std::min(len, p - 1 + count);
  std::vector<char32_t> part(cps.begin() + (p - 1), cps.begin() + end);
  ResultText(ctx, Utf8Encode(part));
}

void FnInstr(sqlite3_context* ctx, int n, sqlite3_value** a) {
  for (int i = 0; i < n; ++i)
    if (IsNull(a[i])) return sqlite3_result_null(ctx);
  auto s = Utf8Decode(Text(a[0]));
  auto sub = Utf8Decode(Text(a[1]));
  int64_t pos = n > 2 ? sqlite3_value_int64(a[2]) : 1;
  int64_t occ = n > 3 ? sqlite3_value_int64(a[3]) : 1;
  // A start of 0 or an occurrence below 1 finds nothing and answers 0, not an error.
  if (pos == 0 || occ < 1) return sqlite3_result_int(ctx, 0);
  int64_t len = static_cast<int64_t>(s.size()), sl = static_cast<int64_t>(sub.size());
  auto matchAt = [&](int64_t i) {
    if (i < 0 || i + sl > len) return false;
    for (int64_t k = 0; k < sl; ++k)
      if (s[static_cast<size_t>(i + k)] != sub[static_cast<size_t>(k)]) return false;
    return true;
  };
  int64_t found = 0;
  if (pos > 0) {
    // The search moves on by one character after a hit, so overlapping matches count: the second
    // 'AA' in 'AAA' is at 2.
    for (int64_t i = pos - 1; i + sl <= len; ++i)
      if (matchAt(i) && ++found == occ) return sqlite3_result_int64(ctx, i + 1);
  } else {
    // A negative start searches backwards, -1 beginning at the last character. The answer is still
    // counted from the front: 'C' in 'ABCABC' from -1 gives 6.
    for (int64_t i = len + pos; i >= 0; --i)
      if (matchAt(i) && ++found == occ) return sqlite3_result_int64(ctx, i + 1);
  }
  sqlite3_result_int(ctx, 0);
}

// The widest text SQL may make: VARCHAR2's 4000 (blocks allow 32767).
constexpr double kMaxPadWidth = 4000;

void Pad(sqlite3_context* ctx, int n, sqlite3_value** a, bool left) {
  if (IsNull(a[0]) || IsNull(a[1]) || (n > 2 && IsNull(a[2]))) return sqlite3_result_null(ctx);
  double width = std::trunc(sqlite3_value_double(a[1]));
  if (std::isnan(width) || width < 1) return sqlite3_result_null(ctx);
  // Checked while the width is still a double, before the cast to size_t, so a huge value raises
  // an error instead of a huge allocation.
  if (width > kMaxPadWidth) return Error(ctx, "ORA-00910: specified length too long for its datatype");
  std::string pad = n > 2 ? Text(a[2]) : std::string(" ");
  // An empty pad text could not fill any width.
  if (pad.empty()) return sqlite3_result_null(ctx);
  ResultText(ctx, PadWith(Text(a[0]), static_cast<size_t>(width), pad, left));
}
void FnLpad(sqlite3_context* ctx, int n, sqlite3_value** a) { Pad(ctx, n, a, true); }
void FnRpad(sqlite3_context* ctx, int n, sqlite3_value** a) { Pad(ctx, n, a, false); }

void FnUpper(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, AnsiUpperCase(Text(a[0])));
}
void FnLower(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, AnsiLowerCase(Text(a[0])));
}
void FnInitcap(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  auto cps = Utf8Decode(AnsiLowerCase(Text(a[0])));
  bool start = true;
  std::string out;
  for (char32_t c : cps) {
    std::string ch = Utf8Encode(c);
    // A letter is a character whose upper and lower case differ, which takes in accented letters
    // without a table of them.
    bool alnum = (c >= U'0' && c <= U'9') || AnsiUpperCase(ch) != AnsiLowerCase(ch);
    out += start && alnum ? AnsiUpperCase(ch) : ch;
    // Whatever is neither letter nor digit starts a new word: 'são paulo-sp' becomes 'São
    // Paulo-Sp'.
    start = !alnum;
  }
  ResultText(ctx, out);
}

void FnReplace(sqlite3_context* ctx, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  std::string s = Text(a[0]);
  std::string from = IsNull(a[1]) ? std::string() : Text(a[1]);
  // A missing or NULL replacement is empty and so removes the searched text: 'A-B' without '-' is
  // 'AB'.
  std::string to = n > 2 && !IsNull(a[2]) ? Text(a[2]) : std::string();
  if (from.empty()) return ResultText(ctx, s);
  ResultText(ctx, StringReplace(s, from, to));
}

void TrimImpl(sqlite3_context* ctx, int n, sqlite3_value** a, bool l, bool r) {
  if (IsNull(a[0]) || (n > 1 && IsNull(a[1]))) return sqlite3_result_null(ctx);
  auto s = Utf8Decode(Text(a[0]));
  // The second argument is a set of characters, not a word: LTRIM('xyxA', 'xy') gives 'A'. The
  // default set is one blank.
  auto set = n > 1 ? Utf8Decode(Text(a[1])) : std::vector<char32_t>{U' '};
  auto in = [&](char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); };
  // b and e enclose what is kept, e excluded. Both loops stop when they meet, so a text made up of
  // trimmed characters ends empty and returns NULL.
  size_t b = 0, e = s.size();
  if (l) while (b < e && in(s[b])) ++b;
  if (r) while (e > b && in(s[e - 1])) --e;
  ResultText(ctx, Utf8Encode(std::vector<char32_t>(s.begin() + static_cast<std::ptrdiff_t>(b), s.begin() + static_cast<std::ptrdiff_t>(e))));
}
void FnTrim(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimImpl(ctx, n, a, true, true); }
void FnLtrim(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimImpl(ctx, n, a, true, false); }
void FnRtrim(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimImpl(ctx, n, a, false, true); }

void FnTranslate(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1]) || IsNull(a[2])) return sqlite3_result_null(ctx);
  auto s = Utf8Decode(Text(a[0]));
  auto from = Utf8Decode(Text(a[1]));
  auto to = Utf8Decode(Text(a[2]));
  std::vector<char32_t> out;
  for (char32_t c : s) {
    // The first occurrence counts when a character appears twice in the source list.
    auto it = std::find(from.begin(), from.end(), c);
    if (it == from.end()) { out.push_back(c); continue; }
    size_t k = static_cast<size_t>(it - from.begin());
    // A character without a partner in the target list is dropped: TRANSLATE('A1B2', '12', 'X')
    // gives 'AXB'.
    if (k < to.size()) out.push_back(to[k]);
  }
  ResultText(ctx, Utf8Encode(out));
}

void Extreme(sqlite3_context* ctx, int n, sqlite3_value** a, bool greatest) {
  int best = 0;
  for (int i = 0; i < n; ++i) {
    // One NULL among the arguments makes the whole result NULL.
    if (IsNull(a[i])) return sqlite3_result_null(ctx);
    if (i == 0) continue;
    // Numbers compare as numbers only when neither side is text. Otherwise the order is by bytes,
    // where '9' is greater than '10'.
    bool numeric = sqlite3_value_type(a[i]) != SQLITE_TEXT && sqlite3_value_type(a[best]) != SQLITE_TEXT;
    bool more = numeric ? sqlite3_value_double(a[i]) > sqlite3_value_double(a[best]) : Text(a[i]) > Text(a[best]);
    bool less = numeric ? sqlite3_value_double(a[i]) < sqlite3_value_double(a[best]) : Text(a[i]) < Text(a[best]);
    // Equal values leave best alone, so the earliest of them is returned.
    if (greatest ? more : less) best = i;
  }
  CopyValue(ctx, a[best]);
}
void FnGreatest(sqlite3_context* ctx, int n, sqlite3_value** a) { Extreme(ctx, n, a, true); }
void FnLeast(sqlite3_context* ctx, int n, sqlite3_value** a) { Extreme(ctx, n, a, false); }

void FnAddMonths(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
  double d = sqlite3_value_double(a[0]);
  int months = sqlite3_value_int(a[1]);
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  // The last day of a month stays the last day: 28 February 2023 plus one month is 31 March.
  bool lastDay = dd == DaysInMonth(y, m);
  // Counts months from year 0 with January as 0, so that division splits them again: November 2023
  // plus 3 is 2023 * 12 + 10 + 3 = 24289, which is year 2024, remainder 1, February.
  int total = y * 12 + (m - 1) + months;
  int ny = total / 12, nm = total % 12 + 1;
  // A day that the new month lacks is cut to its last: 30 January plus one month ends on 28 or 29
  // February.
  int nd = lastDay ? DaysInMonth(ny, nm) : std::min(dd, DaysInMonth(ny, nm));
  // The time of day is carried over to the new date.
  ResultNumber(ctx, EncodeDate(ny, nm, nd) + (d - std::floor(d)));
}

void FnLastDay(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  double d = sqlite3_value_double(a[0]);
  int y, m, dd;
  DecodeDate(d, y, m, dd);
  // Keeps the time of day, so the result is midnight only when the argument is.
  ResultNumber(ctx, EncodeDate(y, m, DaysInMonth(y, m)) + (d - std::floor(d)));
}

void FnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
  double d1 = sqlite3_value_double(a[0]), d2 = sqlite3_value_double(a[1]);
  int y1, m1, dd1, y2, m2, dd2;
  DecodeDate(d1, y1, m1, dd1);
  DecodeDate(d2, y2, m2, dd2);
  double months = (y1 - y2) * 12 + (m1 - m2);
  // Equal day numbers, or two month ends, give whole months and leave the times of day out. Other
  // pairs add their difference in days and time over a 31-day month: 15 March against 1 February
  // is 1 + 14 / 31.
  bool bothLast = dd1 == DaysInMonth(y1, m1) && dd2 == DaysInMonth(y2, m2);
  if (dd1 != dd2 && !bothLast)
    months += ((dd1 - dd2) + ((d1 - std::floor(d1)) - (d2 - std::floor(d2)))) / 31.0;
  sqlite3_result_double(ctx, months);
}

// The wrapped function is a template argument, so that each instance is a plain function pointer
// that the registration table can hold.
template <double (*F)(double)>
void Unary(sqlite3_context* ctx, int, sqlite3_value** a) {
  bool failed = false;
  auto v = Num(ctx, a[0], failed);
  if (failed) return;
  if (!v) return sqlite3_result_null(ctx);
  ResultNumber(ctx, F(*v));
}
double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Both operands as numbers; false when an error is already the result.
bool TwoNumbers(sqlite3_context* ctx, sqlite3_value** a, std::optional<double>& x, std::optional<double>& y) {
  bool failed = false;
  x = Num(ctx, a[0], failed);
  // Stops at the first unreadable operand, so the second cannot put its own error in place of it.
  // On true, x and y may still be empty for NULL.
  if (failed) return false;
  y = Num(ctx, a[1], failed);
  return !failed;
}

void FnMod(sqlite3_context* ctx, int, sqlite3_value** a) {
  std::optional<double> x, y;
  if (!TwoNumbers(ctx, a, x, y)) return;
  if (!x || !y) return sqlite3_result_null(ctx);
  // A zero divisor gives back the dividend instead of an error.
  if (*y == 0) return ResultNumber(ctx, *x);
  // Cutting the quotient toward zero gives the result the sign of the dividend: for -7 and 3 it is
  // -7 - 3 * -2 = -1.
  ResultNumber(ctx, *x - *y * std::trunc(*x / *y));
}

// x / y as Oracle divides: exactly, NULL when either is NULL, ORA-01476 for
// a zero divisor, texts converted (ORA-01722 when they hold no number).
void FnDiv(sqlite3_context* ctx, int, sqlite3_value** a) {
  std::optional<double> x, y;
  if (!TwoNumbers(ctx, a, x, y)) return;
  if (!x || !y) return sqlite3_result_null(ctx);
  if (*y == 0) return Error(ctx, "ORA-01476: divisor is equal to zero");
  // Stays a double even when whole, because SQLite divides two integers without the fraction and a
  // later division could lose it.
  sqlite3_result_double(ctx, *x / *y);
}

void FnPower(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
  ResultNumber(ctx, std::pow(sqlite3_value_double(a[0]), sqlite3_value_double(a[1])));
}

// Only the low eight bits of the code count, so CHR(321) is 'A' just like CHR(65).
void FnChr(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  // CHR gives a character of the database character set (Latin-1 here).
  ResultText(ctx, Utf8Encode(static_cast<char32_t>(sqlite3_value_int(a[0]) & 0xFF)));
}

void FnAscii(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  auto cps = Utf8Decode(Text(a[0]));
  if (cps.empty()) return sqlite3_result_null(ctx);
  // The code point of the first character, not its first byte: 'Ç' gives 199, which CHR turns back
  // into 'Ç'.
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(cps[0]));
}

void FnLength(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  std::string s = Text(a[0]);
  // A fraction is measured in the form it prints in: with a decimal comma, 0.5 is ',5' and has
  // length 2.
  if (sqlite3_value_type(a[0]) == SQLITE_FLOAT) s = NumberToText(sqlite3_value_double(a[0]));
  if (s.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(Length(s)));
}

void FnConcat(sqlite3_context* ctx, int n, sqlite3_value** a) {
  // Every || of every row comes here: the parts are appended in place.
  std::string out;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const int type = sqlite3_value_type(a[i]);
    // NULL adds nothing, so 'A' || NULL || 'B' is 'AB'; only a call with nothing but NULLs ends
    // early below.
    if (type == SQLITE_NULL) continue;
    any = true;
    // SQLite's own text of a double has a decimal point and would write 2.0 for a whole one;
    // NumberToText gives 2 and the configured separator.
    if (type == SQLITE_FLOAT) {
      out += NumberToText(sqlite3_value_double(a[i]));
    } else if (const unsigned char* s = sqlite3_value_text(a[i])) {
      out.append(reinterpret_cast<const char*>(s), static_cast<size_t>(sqlite3_value_bytes(a[i])));
    }
  }
  if (!any) return sqlite3_result_null(ctx);
  ResultText(ctx, out);
}

// One row of the registration table. args is the argument count that SQLite matches a call by,
// with -1 for any number, so a function with optional arguments has a row for each count.
struct Def {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

}  // namespace

bool OracleTextToNumber(const std::string& textIn, double& out) {
  std::string t = Trim(textIn);
  if (t.empty()) return false;
  // A comma makes the points thousand separators: '1.234,5' is 1234.5. Without one a point is the
  // decimal sign, and '1.234' stays 1.234.
  if (t.find(',') != std::string::npos) {
    std::string u;
    for (char c : t) {
      if (c == '.') continue;
      u += c == ',' ? '.' : c;
    }
    t = u;
  }
  if (t == "." || t == "-" || t == "+") return false;
  // Lets through only characters of a plain decimal number; strtod alone would also accept
  // hexadecimal, 'inf' and 'nan'.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // The whole text must be used up. '1-2' passes the character check, but strtod stops at the
  // minus and the answer is false; out may have been written by then.
  return end && *end == '\0';
}

// The caller has to say whether the value is a date, since both kinds arrive as a double.
std::string OracleToChar(double value, const std::string& format, bool isDate) {
  return isDate ? DateToChar(value, format) : NumberToChar(value, format);
}

namespace {

[[noreturn]] void DateError(int code, const std::string& what) {
  char buf[16];
  // Pads the code to five digits, so 1858 becomes 'ORA-01858: '.
  std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
  throw EDatabaseError(buf + what, code);
}

// Month by name: Portuguese or English, full or abbreviated. Returns the
// bytes taken, 0 when none matches.
size_t MonthName(const std::string& text, size_t p, int& month) {
  static const char* enLong[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                 "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  static const char* enShort[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string rest = AnsiUpperCase(text.substr(p));
  // Full names are tried before short ones: with JAN first, 'JANEIRO' would give up three bytes
  // and leave 'EIRO' for the next element to trip over.
  for (const char* const* names : {kMonthsLong, enLong, kMonthsShort, enShort})
    for (int k = 0; k < 12; ++k) {
      size_t n = std::strlen(names[k]);
      if (rest.compare(0, n, names[k]) == 0) {
        month = k + 1;
        return n;  // upper-casing keeps the byte length of these names
      }
    }
  return 0;
}

// Length of the time element (or FM / FX) at i of the format; 0 for none.
size_t TimeElement(const std::string& fmt, size_t i) {
  // Longer elements stand before their own beginnings, HH24 before HH and SSSSS before SS, so the
  // length returned is that of the full element.
  for (const char* e : {"HH24", "HH12", "HH", "MI", "SSSSS", "SS", "A.M.", "P.M.", "AM", "PM", "FM", "FX"}) {
    size_t n = std::strlen(e);
    if (i + n <= fmt.size() && SameText(fmt.substr(i, n), e)) return n;
  }
  return 0;
}

}  // namespace

// Oracle's reading of a text with a date format, with its leniencies: any
// punctuation matches any punctuation (or none), RR and YY take a four-digit
// year too, MM takes a month name, and time elements at the end of the
// format may be left out of the text.
TDateTime OracleToDate(const std::string& textIn, const std::string& formatIn, TDateTime today) {
  const std::string text = Trim(textIn);
  static const std::string kSessionDefault = "DD/MM/RR";
  const std::string& fmt = formatIn.empty() ? kSessionDefault : formatIn;
  int cy, cm, cd;
  // The reference date supplies the year and month a format does not mention, and the century for
  // two-digit years.
  DecodeDate(today != 0 ? today : Date(), cy, cm, cd);
  // The day defaults to 1 and the time to midnight, so 'MM/YYYY' gives the first of the month.
  // secs below 0 means that no SSSSS was read.
  int y = cy, mo = cm, d = 1, h = 0, mi = 0, s = 0, secs = -1;
  bool hour12 = false, pm = false, meridian = false;
  // Two cursors run side by side: i in the format and p in the text.
  size_t i = 0, p = 0;
  auto at = [&](const char* tok) {
    size_t n = std::strlen(tok);
    return i + n <= fmt.size() && SameText(fmt.substr(i, n), tok);
  };
  auto digit = [&](size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
  // Bytes from 0x80 up belong to accented letters in UTF-8 and count as letters, so skipping
  // punctuation does not eat into a name.
  auto alnum = [&](size_t k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    return std::isalnum(c) || c >= 0x80;
  };
  // Takes at least one digit and at most maxDigits, which lets '20240131' split under 'YYYYMMDD'
  // without separators and keeps stoi in range. The count returned tells a short year from a full
  // one.
  auto readNum = [&](size_t maxDigits, int& out) {
    size_t st = p;
    while (digit(p) && p - st < maxDigits) ++p;
    if (p == st) DateError(1858, "a non-numeric character was found where a numeric was expected");
    out = std::stoi(text.substr(st, p - st));
    return p - st;
  };
  while (i < fmt.size()) {
    unsigned char fc = static_cast<unsigned char>(fmt[i]);
    bool element = std::isalnum(fc) || fc == '"';
    // Once the text has run out, '31/01/2024' under 'DD/MM/YYYY HH24:MI:SS' is still fine and
    // means midnight, while a date element left in the format is an error.
    if (p >= text.size()) {
      // What the text leaves out must be time elements (or punctuation).
      size_t n = element ? TimeElement(fmt, i) : 1;
      if (!n) DateError(1840, "input value not long enough for date format");
      i += n;
      continue;
    }
    if (!element) {
      // Punctuation matches any run of non-alphanumeric characters, or none.
      while (i < fmt.size() && !std::isalnum(static_cast<unsigned char>(fmt[i])) && fmt[i] != '"') ++i;
      while (p < text.size() && !alnum(p)) ++p;
      continue;
    }
    if (fc == '"') {
      size_t close = fmt.find('"', i + 1);
      if (close == std::string::npos) close = fmt.size();
      std::string lit = fmt.substr(i + 1, close - i - 1);
      // Quoted text must appear at this place in the input, in either letter case.
      if (!SameText(text.substr(p, lit.size()), lit)) DateError(1861, "literal does not match format string");
      p += lit.size();
      i = close + 1;
      continue;
    }
    // These modifiers are stepped over and take nothing from the text.
    if (at("FM") || at("FX")) { i += 2; continue; }
    // Steps over the S alone; the next turn of the loop reads the YYYY.
    if (at("SYYYY")) { i += 1; continue; }
    if (at("YYYY") || at("RRRR")) { readNum(4, y); i += 4; continue; }
    if (at("YY") || at("RR")) {
      bool rr = at("RR");
      // Only one or two digits get a century added; three or four are taken as the year itself.
      if (readNum(4, y) <= 2) {
        // RR: the century nearest the current year; YY: the current one.
        int century = cy / 100 * 100;
        // With 2024 as the current year, 49 gives 2049 and 50 gives 1950; from 2050 on, 49 gives
        // 2149.
        if (rr && cy % 100 < 50 && y >= 50) century -= 100;
        else if (rr && cy % 100 >= 50 && y < 50) century += 100;
        y += century;
      }
      i += 2;
      continue;
    }
    if (at("MONTH") || at("MON") || at("MM")) {
      size_t len = at("MONTH") ? 5 : at("MON") ? 3 : 2;
      if (digit(p)) {
        // Digits are accepted for MM only; MON and MONTH need a name.
        if (len != 2) DateError(1843, "not a valid month");
        readNum(2, mo);
      } else {
        size_t n = MonthName(text, p, mo);
        if (!n) DateError(1843, "not a valid month");
        p += n;
      }
      if (mo < 1 || mo > 12) DateError(1843, "not a valid month");
      i += len;
      continue;
    }
    if (at("MI")) { readNum(2, mi); i += 2; continue; }
    // A hyphen counts as part of the name, so SEGUNDA-FEIRA is passed whole, and a digit ends it.
    if (at("DAY") || at("DY")) {
      // The weekday's name is read past; the date decides it.
      while (p < text.size() && (alnum(p) || text[p] == '-') && !digit(p)) ++p;
      i += at("DAY") ? 3 : 2;
      continue;
    }
    if (at("DD")) { readNum(2, d); i += 2; continue; }
    if (at("HH24")) { readNum(2, h); i += 4; continue; }
    if (at("HH12") || at("HH")) {
      readNum(2, h);
      // Only noted here: the meridian may come before or after the hour, so the conversion waits
      // until the whole text is read.
      hour12 = true;
      i += at("HH12") ? 4 : 2;
      continue;
    }
    if (at("SSSSS")) { readNum(5, secs); i += 5; continue; }
    if (at("SS")) { readNum(2, s); i += 2; continue; }
    if (at("A.M.") || at("P.M.") || at("AM") || at("PM")) {
      // The marker is read from the text, whichever form the format uses: an AM in the format also
      // takes 'P.M.'.
      std::string w = UpperCase(text.substr(p, 4));
      if (w.rfind("A.M.", 0) == 0 || w.rfind("P.M.", 0) == 0) p += 4;
      else if (w.rfind("AM", 0) == 0 || w.rfind("PM", 0) == 0) p += 2;
      else DateError(1855, "AM/A.M. or PM/P.M. required");
      pm = w[0] == 'P';
      meridian = true;
      // The format moves by the length of its own spelling, which can differ from that in the
      // text.
      i += fmt[i + 1] == '.' ? 4 : 2;
      continue;
    }
    DateError(1821, "date format not recognized (" + fmt + ")");
  }
  // Text left over after the last element is refused, not ignored.
  if (p < text.size()) DateError(1830, "date format picture ends before converting entire input string");
  if (y == 0) DateError(1841, "(full) year must be between -4713 and +9999, and not be 0");
  // Checked ahead of the full date so the errors stay distinct: day 32 gives ORA-01847, 31
  // February gives ORA-01839.
  if (d < 1 || d > 31) DateError(1847, "day of month must be between 1 and last day of month");
  if (!IsValidDate(y, mo, d)) DateError(1839, "date not valid for month specified");
  if (hour12) {
    if (h < 1 || h > 12) DateError(1849, "hour must be between 1 and 12");
    // 1 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0. Without a marker the hour stands
    // as written.
    if (meridian && pm && h < 12) h += 12;
    else if (meridian && !pm && h == 12) h = 0;
  } else if (h > 23) {
    DateError(1850, "hour must be between 0 and 23");
  }
  // Upper limits are enough here, because readNum takes digits only and cannot return a negative
  // number.
  if (mi > 59) DateError(1851, "minutes must be between 0 and 59");
  if (s > 59) DateError(1852, "seconds must be between 0 and 59");
  if (secs >= 86400) DateError(1853, "seconds in day must be between 0 and 86399");
  // Seconds of the day, when given, replace hours, minutes and seconds.
  int daySeconds = secs >= 0 ? secs : h * 3600 + mi * 60 + s;
  // The time is the fraction of the day: 18:00 is 64800 / 86400 = 0.75.
  return EncodeDate(y, mo, d) + daySeconds / 86400.0;
}

// Registration holds for this handle only, so each new connection has to run it before its first
// translated statement.
void RegisterOracleFunctions(sqlite3* db) {
  static const Def defs[] = {
      {"nvl", 2, Guarded<FnNvl>}, {"nvl2", 3, Guarded<FnNvl2>}, {"decode", -1, Guarded<FnDecode>},
      {"trunc", 1, Guarded<FnTrunc>}, {"trunc", 2, Guarded<FnTrunc>}, {"round", 1, Guarded<FnRound>},
      {"round", 2, Guarded<FnRound>}, {"to_char", 1, Guarded<FnToChar>}, {"to_char", 2, Guarded<FnToChar>},
      {"to_date", 1, Guarded<FnToDate>}, {"to_date", 2, Guarded<FnToDate>}, {"to_number", 1, Guarded<FnToNumber>},
      {"to_number", 2, Guarded<FnToNumber>}, {"substr", 2, Guarded<FnSubstr>}, {"substr", 3, Guarded<FnSubstr>},
      {"instr", 2, Guarded<FnInstr>}, {"instr", 3, Guarded<FnInstr>}, {"instr", 4, Guarded<FnInstr>},
      {"lpad", 2, Guarded<FnLpad>}, {"lpad", 3, Guarded<FnLpad>}, {"rpad", 2, Guarded<FnRpad>},
      {"rpad", 3, Guarded<FnRpad>}, {"upper", 1, Guarded<FnUpper>}, {"lower", 1, Guarded<FnLower>},
      {"initcap", 1, Guarded<FnInitcap>}, {"replace", 2, Guarded<FnReplace>}, {"replace", 3, Guarded<FnReplace>},
      {"trim", 1, Guarded<FnTrim>}, {"ltrim", 1, Guarded<FnLtrim>}, {"ltrim", 2, Guarded<FnLtrim>},
      {"rtrim", 1, Guarded<FnRtrim>}, {"rtrim", 2, Guarded<FnRtrim>}, {"translate", 3, Guarded<FnTranslate>},
      {"greatest", -1, Guarded<FnGreatest>}, {"least", -1, Guarded<FnLeast>},
      {"add_months", 2, Guarded<FnAddMonths>}, {"last_day", 1, Guarded<FnLastDay>},
      {"months_between", 2, Guarded<FnMonthsBetween>}, {"floor", 1, Guarded<Unary<std::floor>>},
      {"ceil", 1, Guarded<Unary<std::ceil>>}, {"sign", 1, Guarded<Unary<Sign>>},
      {"sqrt", 1, Guarded<Unary<std::sqrt>>}, {"abs", 1, Guarded<Unary<std::fabs>>}, {"mod", 2, Guarded<FnMod>},
      {"power", 2, Guarded<FnPower>}, {"chr", 1, Guarded<FnChr>}, {"ascii", 1, Guarded<FnAscii>},
      {"length", 1, Guarded<FnLength>}, {"concat", -1, Guarded<FnConcat>}, {"orx_cat", 2, Guarded<FnConcat>},
      {"orx_div", 2, Guarded<FnDiv>},
  };
  // A row with the name and argument count of a built-in function, such as upper or round, takes
  // its place on this connection.
  for (const auto& d : defs)
    sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, d.fn,
                               nullptr, nullptr, nullptr);
}

}  // namespace orvex::db::embedded
