/*
 * Turns decimals and dateTimes between XML text and program values, and handles the allocation and
 * release notice of records. Both text types check their input while taking it in and throw
 * ESOAPError on bad text, except for Assign, which reports by its result. The conversions to
 * numbers rely on that check and do not repeat it. A decimal stays as text until a Currency is
 * asked for, while a dateTime is split into fields at once and put together again by AsString.
 */
#include "platform/soap/types.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/soap/blocks.h"

namespace orvex::soap {

namespace {
ReleaseObserver gObserver = nullptr;

// The bounds test comes first, so a text that ends early gives false instead of a read past its
// end.
bool Digits(const std::string& s, size_t at, size_t n) {
  if (at + n > s.size()) return false;
  for (size_t i = at; i < at + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
// Callers make sure beforehand that the range holds digits and is short enough for an int;
// otherwise std::stoi would throw its own exceptions rather than ESOAPError.
int Num(const std::string& s, size_t at, size_t n) { return std::stoi(s.substr(at, n)); }
}  // namespace


void* TRemotable::operator new(std::size_t size) { return detail::TakeBlock(size); }
void TRemotable::operator delete(void* p, std::size_t size) noexcept { detail::GiveBlock(p, size); }
void* TXSDecimal::operator new(std::size_t size) { return detail::TakeBlock(size); }
void TXSDecimal::operator delete(void* p, std::size_t size) noexcept { detail::GiveBlock(p, size); }

// Runs after the destructors of derived classes, so the observer sees the base part alone and must
// not cast to the record's class.
TRemotable::~TRemotable() {
  if (gObserver) gObserver(*this);
}

void SetReleaseObserver(ReleaseObserver observer) { gObserver = observer; }

namespace {
bool IsDecimal(std::string_view t) {
  size_t i = 0, n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++intDigits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++fracDigits;
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, while ".", "+" and an empty
  // text fail.
  return i == n && intDigits + fracDigits > 0 && n <= 100;
}
}  // namespace

bool TXSDecimal::IsValid(const std::string& t) { return IsDecimal(t); }

// On failure the old value stays. Accepted text is stored as written, so "1.50" keeps its last
// zero.
bool TXSDecimal::Assign(std::string_view text) {
  if (!IsDecimal(text)) return false;
  text_.assign(text);
  return true;
}

TXSDecimal::TXSDecimal(const std::string& text) { SetString(text); }

void TXSDecimal::SetString(const std::string& text) {
  if (!IsValid(text)) throw ESOAPError("not a decimal: \"" + text.substr(0, 40) + "\"");
  text_ = text;
}

Currency TXSDecimal::AsCurrency() const {
  const std::string& t = text_;
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  int64_t units = 0;
  for (; i < t.size() && t[i] != '.'; ++i) {
    // Tested before the multiplication, with room left for one more digit and the scaling, so
    // neither this step nor the sum below can overflow.
    if (units > (INT64_MAX / Currency::kScale - 9) / 10) throw ESOAPError("decimal beyond the currency range: " + t);
    units = units * 10 + (t[i] - '0');
  }
  int64_t frac = 0;
  int places = 0;
  bool roundUp = false;
  if (i < t.size()) ++i;
  for (; i < t.size(); ++i, ++places) {
    // Only the fifth decimal decides the rounding; later ones are checked digits and are passed
    // over. "1.23455" gives frac 2345 and rounds up to 2346.
    if (places < 4) frac = frac * 10 + (t[i] - '0');
    else if (places == 4) roundUp = t[i] >= '5';
  }
  // Pads short fractions to four places: "1.5" has frac 5, which becomes 5000.
  for (; places < 4; ++places) frac *= 10;
  // Rounding is done on the magnitude before the sign is applied, so halves move away from zero on
  // both sides.
  int64_t raw = units * Currency::kScale + frac + (roundUp ? 1 : 0);
  return Currency::FromRaw(neg ? -raw : raw);
}

TXSDecimal TXSDecimal::FromCurrency(Currency c) {
  int64_t raw = c.Raw();
  bool neg = raw < 0;
  // Adding one before negating keeps the lowest int64_t value from overflowing.
  uint64_t m = neg ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  std::string s = std::to_string(m / Currency::kScale);
  uint64_t f = m % Currency::kScale;
  if (f) {
    char buf[8];
    // The leading zeros carry the place value: 500 must become "0500", then "05" once the trailing
    // zeros are dropped.
    std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(f));
    std::string fs = buf;
    while (fs.back() == '0') fs.pop_back();
    s += "." + fs;
  }
  return TXSDecimal(neg ? "-" + s : s);
}

TXSDateTime::TXSDateTime(const std::string& s) {
  // [-]YYYY-MM-DDThh:mm:ss[.f+][Z|(+|-)hh:mm]
  size_t i = 0;
  bool neg = !s.empty() && s[0] == '-';
  if (neg) ++i;
  size_t y = i;
  while (y < s.size() && s[y] >= '0' && s[y] <= '9') ++y;
  size_t ylen = y - i;
  // Nine digits at most keep the year within an int. A leading minus is recognised but refused.
  if (ylen < 4 || ylen > 9 || neg) throw ESOAPError("not a dateTime: \"" + s.substr(0, 40) + "\"");
  year = Num(s, i, ylen);
  i = y;
  auto expect = [&](char c) {
    if (i >= s.size() || s[i] != c) throw ESOAPError("not a dateTime: \"" + s.substr(0, 40) + "\"");
    ++i;
  };
  auto two = [&]() {
    if (!Digits(s, i, 2)) throw ESOAPError("not a dateTime: \"" + s.substr(0, 40) + "\"");
    int v = Num(s, i, 2);
    i += 2;
    return v;
  };
  expect('-'); month = two(); expect('-'); day = two(); expect('T');
  hour = two(); expect(':'); minute = two(); expect(':'); second = two();
  if (i < s.size() && s[i] == '.') {
    ++i;
    size_t f = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == f) throw ESOAPError("not a dateTime: \"" + s.substr(0, 40) + "\"");
    fraction = s.substr(f, i - f);
  }
  if (i < s.size()) {
    if (s[i] == 'Z') {
      zone = Zone::Utc;
      ++i;
    } else if (s[i] == '+' || s[i] == '-') {
      int sign = s[i] == '-' ? -1 : 1;
      ++i;
      int h = two();
      expect(':');
      int m = two();
      if (h > 14 || m > 59) throw ESOAPError("not a dateTime zone: \"" + s.substr(0, 40) + "\"");
      zone = Zone::Offset;
      // The sign covers hours and minutes together: "-05:30" gives -330.
      offsetMinutes = sign * (h * 60 + m);
    }
  }
  // Catches trailing text as well as bad ranges. Second 60 is allowed for leap seconds, and hour
  // 24 only as 24:00:00.
  if (i != s.size() || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 24 ||
      minute > 59 || second > 60 || (hour == 24 && (minute || second)))
    throw ESOAPError("not a dateTime: \"" + s.substr(0, 40) + "\"");
}

TXSDateTime TXSDateTime::FromDateTime(TDateTime value) {
  TXSDateTime r;
  int ms = 0;
  DecodeDateTime(value, r.year, r.month, r.day, r.hour, r.minute, r.second, ms);
  if (ms) {
    char buf[8];
    // Three digits, since a fraction is read from the left: 50 ms is "050", not "50".
    std::snprintf(buf, sizeof buf, "%03d", ms);
    r.fraction = buf;
  }
  return r;
}

std::string TXSDateTime::AsString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  std::string s = buf;
  if (!fraction.empty()) s += "." + fraction;
  if (zone == Zone::Utc) {
    s += "Z";
  } else if (zone == Zone::Offset) {
    int m = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
    s += buf;
  }
  return s;
}

// The zone is not applied: the result holds the clock fields as they stand.
TDateTime TXSDateTime::AsDateTime() const {
  int ms = 0;
  // Pads, then cuts to milliseconds: "5" gives 500 and "1239" gives 123.
  if (!fraction.empty()) ms = std::stoi((fraction + "000").substr(0, 3));
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour == 24 ? 0 : hour, minute, second > 59 ? 59 : second, ms);
  // Hour 24 was encoded as midnight above, so the date moves to the next day.
  if (hour == 24) d += 1;
  // In a negative TDateTime the time part still counts as a magnitude: 06:00 on day -1 is -1.25.
  return d >= 0 ? d + t : d - t;
}

// Compares fields, not instants: fractions "5" and "50" differ, and so does one moment written in
// two zones.
bool TXSDateTime::operator==(const TXSDateTime& o) const {
  return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
         second == o.second && fraction == o.fraction && zone == o.zone &&
         (zone != Zone::Offset || offsetMinutes == o.offsetMinutes);
}

}  // namespace orvex::soap
