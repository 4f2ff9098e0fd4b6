// Date-time values: reals counting days since 30 December 1899 00:00 (1 January 1970 is 25569),
// with the time of day as the fraction. Conversions go through 64-bit Unix time and the C
// library's time-zone rules (TZ), in local time or UTC as the time-zone setting says.
#pragma once
#include <cstdint>
#include <ctime>

// True (the start state): creation and parts use local time; false: UTC (date_set_timezone).
extern const bool& DateUseLocalTime;
void Date_SetUseLocalTime(bool local);

// The length of a month (0 for January) in a year.
int32_t Date_MonthLength(int32_t month0, int32_t year);
// Breaks a Unix time down in local time or UTC; false when the C library cannot (a year beyond
// its range).
bool Date_BreakDown(int64_t t, struct tm* out, bool utc);
// The Unix time of a broken-down time in local time or UTC (fields out of range roll over); false
// when it has none.
bool Date_Compose(struct tm* fields, bool utc, int64_t* t);

// The current time of the clock broken down in local time or UTC as DateUseLocalTime says.
void Date_GetCurrentTime(struct tm* out);

// A year divisible by 4 and not by 100 unless by 400.
bool Date_IsLeapYear(int32_t year);
// year >= 1970, 1 <= month <= 12 and 1 <= day <= the month's length in that year.
bool Date_IsValidDate(int32_t day, int32_t month, int32_t year);
// Seconds since 1 January 1970 00:00 of a broken-down UTC time of 1970 or later: the days of the
// whole years since 1970 and of the whole months before its month, then
// ((days + day of month) x 1440 + hour x 60 + minute) x 60 + second - 86400.
int64_t Date_TmToSeconds(const struct tm& time);
// Seconds since 1 January 00:00 of the year (month 1..12); 0 for a negative year.
int64_t Date_PartsToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// The value of a Unix time (half a second added, so that a conversion back lands on it), and
// the Unix time of a value; false for a value whose seconds do not fit a time_t.
double Date_FromUnix(int64_t t);
bool Date_ToUnix(double value, int64_t* t);
