// Date-time values and the calendar: conversions between reals, Unix time and broken-down times.
#include "support/Support_Date.h"

#include <cmath>

#include "base/Base_Truncate.h"

namespace {
bool g_useLocalTime = true;
}
const bool& DateUseLocalTime = g_useLocalTime;
void Date_SetUseLocalTime(bool local) { g_useLocalTime = local; }

namespace {

constexpr double kUnixEpochValue = 25569.0;
constexpr double kDayPerSecond = 1.1574074074074073e-05;
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

int32_t Date_MonthLength(int32_t month0, int32_t year) {
  if (month0 == 1 && Date_IsLeapYear(year)) return 29;
  return kMonthDays[month0];
}

bool Date_BreakDown(int64_t t, struct tm* out, bool utc) {
  time_t tt = static_cast<time_t>(t);
  return utc ? gmtime_r(&tt, out) != nullptr : localtime_r(&tt, out) != nullptr;
}

// The C library's failure value -1 is also a real moment, so success is told by the day of the
// year that a successful conversion fills in.
bool Date_Compose(struct tm* fields, bool utc, int64_t* t) {
  fields->tm_yday = -1;
  time_t r = utc ? timegm(fields) : mktime(fields);
  *t = r;
  return fields->tm_yday != -1;
}

void Date_GetCurrentTime(struct tm* out) {
  if (!Date_BreakDown(static_cast<int64_t>(time(nullptr)), out, !g_useLocalTime)) *out = tm{};
}

bool Date_IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool Date_IsValidDate(int32_t day, int32_t month, int32_t year) {
  return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= Date_MonthLength(month - 1, year);
}

namespace {
// The leap years from 1 to the year (none for a year below 1).
int64_t LeapYearsThrough(int64_t year) { return year < 1 ? 0 : year / 4 - year / 100 + year / 400; }
}  // namespace

int64_t Date_TmToSeconds(const struct tm& time) {
  const int64_t year = int64_t(time.tm_year) + 1900;
  // The whole years from 1970 (none before it), counted without a walk over them.
  int64_t days = 0;
  if (year > 1970) days = (year - 1970) * 365 + LeapYearsThrough(year - 1) - LeapYearsThrough(1969);
  const int32_t calendarYear = int32_t(year > INT32_MAX ? INT32_MAX : year);
  for (int32_t m = 0; m < time.tm_mon && m < 12; ++m) days += Date_MonthLength(m, calendarYear);
  return ((days + time.tm_mday) * 1440 + int64_t(time.tm_hour) * 60 + time.tm_min) * 60 + time.tm_sec - 86400;
}

int64_t Date_PartsToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  if (year < 0) return 0;
  int64_t days = int64_t(day) - 1;
  for (int32_t m = 0; m < month - 1 && m < 12; ++m) days += Date_MonthLength(m, year);
  return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

double Date_FromUnix(int64_t t) { return (double(t) + 0.5) * kDayPerSecond + kUnixEpochValue; }

bool Date_ToUnix(double value, int64_t* t) {
  // Always counted from 25569, a value within a moment of it too (1 January 1970 is 1970).
  double seconds = (value - kUnixEpochValue) * 86400.0;
  // Beyond about 292 billion years (and for NaN) there is no time_t; the C library's own limit on
  // years is met later, by the breakdown.
  if (!(std::fabs(seconds) < 9.2e18)) return false;
  // Rounded down, so that a moment before 1970 (and its added half second) lands on its own second.
  *t = Double_ToInt64(std::floor(seconds));
  return true;
}
