/*
 * Converts between calendar fields and a day count held as a double, and supplies the current time
 * and the wait. Encoding goes through DaysFromCivil and a shift of epoch; decoding goes through
 * SplitMs, which rounds to whole milliseconds, and then CivilFromDays. DateOf, TimeOf and
 * DayOfWeek rest on the same split, so they agree with DecodeDateTime about the day of a value
 * close to midnight. Now and Sleep first look for a process-wide replacement, set by SetClock and
 * SetSleep.
 */
#include "platform/base/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/base/exception.h"

namespace orvex {

namespace {

// Years start in March here, so the leap day comes last and one formula gives the month offsets.
// For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 +
// 135080 - 719468 is 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted by 399 first; this keeps yoe
  // within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. The last term matters only for doe 146096, the
  // final day of the 400 years, which would otherwise land in year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kDelphiEpochFromUnix = -25569;

// A local static is built on first use, so the slot also works while other globals are being
// initialised.
std::function<TDateTime()>& ClockSlot() {
  static std::function<TDateTime()> clock;
  return clock;
}

std::function<void(int)>& SleepSlot() {
  static std::function<void(int)> sleep;
  return sleep;
}

// Day number and milliseconds of the time of day, rounded to the millisecond.
// As in Delphi, a negative value's time counts in magnitude from its day.
void SplitMs(TDateTime value, int64_t& days, int64_t& ms) {
  const double ip = std::trunc(value);
  days = static_cast<int64_t>(ip);
  ms = static_cast<int64_t>(std::llround(std::fabs(value - ip) * MSecsPerDay));
  // Rounding can reach a full day: 0.99999999999 gives 86400000 ms, which becomes day 1 at 0 ms,
  // so the decoded hour stays below 24.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += value < 0 ? -1 : 1;
  }
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // On failure `out` keeps its previous value.
  if (!IsValidDate(year, month, day)) return false;
  out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                          static_cast<unsigned>(day)) -
                            kDelphiEpochFromUnix);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime out;
  if (!TryEncodeDate(year, month, day, out)) throw EConvertError("Data inválida");
  return out;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    throw EConvertError("Hora inválida");
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour,
                    int& minute, int& second, int& msec) {
  int64_t days, ms;
  SplitMs(value, days, ms);
  CivilFromDays(days + kDelphiEpochFromUnix, year, month, day);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int h, n, s, z;
  DecodeDateTime(value, year, month, day, h, n, s, z);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  int y, m, d;
  DecodeDateTime(value, y, m, d, hour, minute, second, msec);
}

TDateTime DateOf(TDateTime value) {
  int64_t days, ms;
  SplitMs(value, days, ms);
  return static_cast<double>(days);
}

TDateTime TimeOf(TDateTime value) {
  int64_t days, ms;
  SplitMs(value, days, ms);
  return static_cast<double>(ms) / MSecsPerDay;
}

int DayOfWeek(TDateTime value) {
  int64_t d = static_cast<int64_t>(std::floor(DateOf(value)));
  // 30/12/1899 was a Saturday (7).
  int r = static_cast<int>(((d % 7) + 7 + 6) % 7);
  return r + 1;
}

TDateTime IncMonth(TDateTime value, int months) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  // Months are counted from year 0 so that the carry into the year is plain division: November
  // 2023 plus 3 is 24289, giving 2024 and remainder 1, February.
  int total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
  // A day the target month lacks becomes its last day: 30 November 2023 plus 3 months is 29
  // February 2024.
  d = std::min(d, DaysInMonth(y, m));
  return EncodeDate(y, m, d) + TimeOf(value);
}

TDateTime IncDay(TDateTime value, int days) { return value + days; }

TDateTime UnixToDateTime(int64_t seconds) {
  return static_cast<double>(seconds) / 86400.0 - kDelphiEpochFromUnix;
}

int64_t DateTimeToUnix(TDateTime value) {
  // Most seconds have no exact fraction of a day, so truncating could lose one; rounding restores
  // it.
  return static_cast<int64_t>(std::llround((value + kDelphiEpochFromUnix) * 86400.0));
}

TDateTime Now() {
  if (ClockSlot()) return ClockSlot()();
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  // The calendar fields come from whole seconds; the milliseconds are added back from `ms` below.
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &secs);
#else
  localtime_r(&secs, &local);
#endif
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms % 1000));
}

TDateTime Date() { return DateOf(Now()); }

void SetClock(std::function<TDateTime()> clock) { ClockSlot() = std::move(clock); }

void Sleep(int milliseconds) {
  if (SleepSlot()) return SleepSlot()(milliseconds);
  // A replacement receives zero and negative values too; only the real wait skips them.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetSleep(std::function<void(int)> sleep) { SleepSlot() = std::move(sleep); }

}  // namespace orvex
