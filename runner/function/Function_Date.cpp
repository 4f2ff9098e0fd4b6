// The date builtins of the miscellaneous family: making, checking, shifting and taking apart
// date-time values, spans and comparisons, texts in the user's locale and calendar questions.
// Unix times are 64-bit throughout, so dates before 1901 and after 2038 convert like any other.
#include "function/Function_Date.h"

#include <locale.h>

#include <cmath>
#include <cstring>

#include "base/Base_IntegerMath.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"

namespace {

bool BreakDownValue(double value, struct tm* out, bool utc = !DateUseLocalTime) {
  int64_t t;
  return Date_ToUnix(value, &t) && Date_BreakDown(t, out, utc);
}

// Reads argument i as a whole number that fits a broken-down field together with an offset.
int32_t FieldPlus(int32_t value, int64_t offset, bool* fits) {
  int64_t sum = int64_t(value) + offset;
  if (sum < INT32_MIN || sum > INT32_MAX) {
    *fits = false;
    return 0;
  }
  return int32_t(sum);
}

// The shared end of the three creation builtins: the conversion and its one error.
void Create(RValue& result, struct tm fields) {
  fields.tm_isdst = -1;
  int64_t t;
  if (!Date_Compose(&fields, !DateUseLocalTime, &t)) {
    VM_RuntimeError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    t = -1;
  }
  RValue_SetReal(&result, Date_FromUnix(t));
}

void F_date_current_datetime(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Date_FromUnix(static_cast<int64_t>(time(nullptr))));
}

void F_date_create_datetime(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm fields {};
  int32_t year = Arg_GetInt32(args, 0);
  fields.tm_year = year < 1900 ? 0 : year - 1900;
  fields.tm_mon = Int32_Sub(Arg_GetInt32(args, 1), 1);
  fields.tm_mday = Arg_GetInt32(args, 2);
  fields.tm_hour = Arg_GetInt32(args, 3);
  fields.tm_min = Arg_GetInt32(args, 4);
  fields.tm_sec = Arg_GetInt32(args, 5);
  Create(result, fields);
}

void F_date_create_date(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm fields {};
  fields.tm_year = Int32_Sub(Arg_GetInt32(args, 0), 1900);
  fields.tm_mon = Int32_Sub(Arg_GetInt32(args, 1), 1);
  fields.tm_mday = Arg_GetInt32(args, 2);
  Create(result, fields);
}

// Day 0 of January 1900, that is 31 December 1899, at that time.
void F_date_create_time(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm fields {};
  fields.tm_hour = Arg_GetInt32(args, 0);
  fields.tm_min = Arg_GetInt32(args, 1);
  fields.tm_sec = Arg_GetInt32(args, 2);
  Create(result, fields);
}

bool ValidTime(int32_t hour, int32_t minute, int32_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

void F_date_valid_datetime(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  bool date = Date_IsValidDate(Arg_GetInt32(args, 2), Arg_GetInt32(args, 1), Arg_GetInt32(args, 0));
  bool valid = date && ValidTime(Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
  RValue_SetReal(&result, valid ? 1 : 0);
}

void F_date_valid_date(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  bool valid = Date_IsValidDate(Arg_GetInt32(args, 2), Arg_GetInt32(args, 1), Arg_GetInt32(args, 0));
  RValue_SetReal(&result, valid ? 1 : 0);
}

void F_date_valid_time(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  bool valid = ValidTime(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  RValue_SetReal(&result, valid ? 1 : 0);
}

// ---- Shifting, always in UTC ----

enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond };

template <Field field, int32_t scale>
void F_date_inc(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double value = Arg_GetReal(args, 0);
  int64_t n = int64_t(Arg_GetInt32(args, 1)) * scale;
  struct tm t {};
  if (!BreakDownValue(value, &t, true)) {
    RValue_SetReal(&result, -1);
    return;
  }
  bool fits = true;
  int* target = field == kYear     ? &t.tm_year
                : field == kMonth  ? &t.tm_mon
                : field == kDay    ? &t.tm_mday
                : field == kHour   ? &t.tm_hour
                : field == kMinute ? &t.tm_min
                                   : &t.tm_sec;
  *target = FieldPlus(*target, n, &fits);
  int64_t unix;
  if (!fits || !Date_Compose(&t, true, &unix)) {
    RValue_SetReal(&result, -1);
    return;
  }
  RValue_SetReal(&result, Date_FromUnix(unix));
}

// ---- Parts ----

int32_t Part(const struct tm& t, Field field) {
  switch (field) {
    case kYear:
      return t.tm_year + 1900;
    case kMonth:
      return t.tm_mon + 1;
    case kDay:
      return t.tm_mday;
    case kHour:
      return t.tm_hour;
    case kMinute:
      return t.tm_min;
    case kSecond:
      return t.tm_sec;
  }
  return -1;
}

template <Field field>
void F_date_get(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  RValue_SetReal(&result, BreakDownValue(Arg_GetReal(args, 0), &t) ? Part(t, field) : -1);
}

void F_date_get_week(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  RValue_SetReal(&result, BreakDownValue(Arg_GetReal(args, 0), &t) ? t.tm_yday / 7 : -1);
}

void F_date_get_weekday(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  RValue_SetReal(&result, BreakDownValue(Arg_GetReal(args, 0), &t) ? t.tm_wday : -1);
}

// Whole days, hours, minutes or seconds since 1 January 00:00 of the date's year.
template <int32_t unit>
void F_date_get_of_year(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  int64_t s = 0;
  if (BreakDownValue(Arg_GetReal(args, 0), &t))
    s = Date_PartsToSeconds(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  RValue_SetReal(&result, double(s / unit));
}

void F_date_set_timezone(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  Date_SetUseLocalTime(Arg_GetInt32(args, 0) == 0);
  RValue_SetReal(&result, 0);
}

void F_date_get_timezone(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, DateUseLocalTime ? 0 : 1);
}

// ---- Spans and comparisons, on the values themselves ----

template <int kind>
void F_date_span(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  static constexpr double kFactor[] = {
      0.0027378507871321013, 0.03285420944558522, 0.14285714285714285, 1, 24, 1440, 86400};
  double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
  RValue_SetReal(&result, kind == 3 ? (a > b ? a - b : b - a) : std::fabs((a - b) * kFactor[kind]));
}

double Compare(double a, double b) { return a == b ? 0 : a > b ? 1 : -1; }

void F_date_compare_datetime(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Compare(Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}

void F_date_compare_date(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Compare(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

double Fraction(double d) { return d - std::trunc(d); }

void F_date_compare_time(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Compare(Fraction(Arg_GetReal(args, 0)), Fraction(Arg_GetReal(args, 1))));
}

void F_date_date_of(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Arg_GetInt32(args, 0));
}

void F_date_time_of(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, Fraction(Arg_GetReal(args, 0)));
}

// ---- Texts in the user's locale ----

// The time-formatting locale of the environment, made once; "C" when the environment names none
// that the C library has.
locale_t TextLocale() {
  static locale_t locale = [] {
    locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

template <char conversion>
void F_date_text(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  static constexpr char kFormat[] = {'%', conversion, '\0'};
  struct tm t;
  char text[1024];
  if (!BreakDownValue(Arg_GetReal(args, 0), &t) || strftime_l(text, sizeof text, kFormat, &t, TextLocale()) == 0)
    std::strcpy(text, "invalid time");
  RValue_SetString(&result, text);
}

// ---- Calendar questions ----

void F_date_days_in_month(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  bool ok = BreakDownValue(Arg_GetReal(args, 0), &t);
  RValue_SetReal(&result, ok ? Date_MonthLength(t.tm_mon, t.tm_year + 1900) : 0);
}

void F_date_days_in_year(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  bool leap = BreakDownValue(Arg_GetReal(args, 0), &t) && Date_IsLeapYear(t.tm_year + 1900);
  RValue_SetReal(&result, leap ? 366 : 365);
}

void F_date_leap_year(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm t;
  bool leap = BreakDownValue(Arg_GetReal(args, 0), &t) && Date_IsLeapYear(t.tm_year + 1900);
  RValue_SetReal(&result, leap ? 1 : 0);
}

void F_date_is_today(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  struct tm date, now;
  bool today = BreakDownValue(Arg_GetReal(args, 0), &date);
  Date_GetCurrentTime(&now);
  today = today && date.tm_year == now.tm_year && date.tm_mon == now.tm_mon && date.tm_yday == now.tm_yday;
  RValue_SetReal(&result, today ? 1 : 0);
}

const BuiltinTableEntry kDateBuiltins[] = {
    {"date_current_datetime", F_date_current_datetime, 0, 0},
    {"date_current_date", F_date_current_datetime, 0, 0},
    {"date_current_time", F_date_current_datetime, 0, 0},
    {"date_create_datetime", F_date_create_datetime, 6, 0},
    {"date_create_date", F_date_create_date, 3, 0},
    {"date_create_time", F_date_create_time, 3, 0},
    {"date_valid_datetime", F_date_valid_datetime, 6, 0},
    {"date_valid_date", F_date_valid_date, 3, 0},
    {"date_valid_time", F_date_valid_time, 3, 0},
    {"date_inc_year", F_date_inc<kYear, 1>, 2, 0},
    {"date_inc_month", F_date_inc<kMonth, 1>, 2, 0},
    {"date_inc_week", F_date_inc<kDay, 7>, 2, 0},
    {"date_inc_day", F_date_inc<kDay, 1>, 2, 0},
    {"date_inc_hour", F_date_inc<kHour, 1>, 2, 0},
    {"date_inc_minute", F_date_inc<kMinute, 1>, 2, 0},
    {"date_inc_second", F_date_inc<kSecond, 1>, 2, 0},
    {"date_get_year", F_date_get<kYear>, 1, 0},
    {"date_get_month", F_date_get<kMonth>, 1, 0},
    {"date_get_week", F_date_get_week, 1, 0},
    {"date_get_day", F_date_get<kDay>, 1, 0},
    {"date_get_hour", F_date_get<kHour>, 1, 0},
    {"date_get_minute", F_date_get<kMinute>, 1, 0},
    {"date_get_second", F_date_get<kSecond>, 1, 0},
    {"date_get_weekday", F_date_get_weekday, 1, 0},
    {"date_get_day_of_year", F_date_get_of_year<86400>, 1, 0},
    {"date_get_hour_of_year", F_date_get_of_year<3600>, 1, 0},
    {"date_get_minute_of_year", F_date_get_of_year<60>, 1, 0},
    {"date_get_second_of_year", F_date_get_of_year<1>, 1, 0},
    {"date_set_timezone", F_date_set_timezone, 1, 0},
    {"date_get_timezone", F_date_get_timezone, 0, 0},
    {"date_year_span", F_date_span<0>, 2, 0},
    {"date_month_span", F_date_span<1>, 2, 0},
    {"date_week_span", F_date_span<2>, 2, 0},
    {"date_day_span", F_date_span<3>, 2, 0},
    {"date_hour_span", F_date_span<4>, 2, 0},
    {"date_minute_span", F_date_span<5>, 2, 0},
    {"date_second_span", F_date_span<6>, 2, 0},
    {"date_compare_datetime", F_date_compare_datetime, 2, 0},
    {"date_compare_date", F_date_compare_date, 2, 0},
    {"date_compare_time", F_date_compare_time, 2, 0},
    {"date_date_of", F_date_date_of, 1, 0},
    {"date_time_of", F_date_time_of, 1, 0},
    {"date_datetime_string", F_date_text<'c'>, 1, 0},
    {"date_date_string", F_date_text<'x'>, 1, 0},
    {"date_time_string", F_date_text<'X'>, 1, 0},
    {"date_days_in_month", F_date_days_in_month, 1, 0},
    {"date_days_in_year", F_date_days_in_year, 1, 0},
    {"date_leap_year", F_date_leap_year, 1, 0},
    {"date_is_today", F_date_is_today, 1, 0},
};

}  // namespace

void Function_Date_Register() { Builtin_RegisterTable(kDateBuiltins); }
