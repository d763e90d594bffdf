#pragma once
// TDateTime: days since 30/12/1899 as a double, the fraction being the time
// of day, as the ERP's code and its stored values count them.
#include <cstdint>
#include <functional>
#include <string>

namespace orvex {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour,
                    int& minute, int& second, int& msec);

// Date part (towards minus infinity for the day number) and time part.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
TDateTime IncMonth(TDateTime value, int months);
TDateTime IncDay(TDateTime value, int days);

// Day count from 1970-01-01 (Unix) and back.
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime value);

// Local clock; tests can replace it.
TDateTime Now();
TDateTime Date();
void SetClock(std::function<TDateTime()> clock);  // empty function restores

// Waits `milliseconds` on the calling thread; tests can replace the wait.
void Sleep(int milliseconds);
void SetSleep(std::function<void(int)> sleep);  // empty function restores

}  // namespace orvex
