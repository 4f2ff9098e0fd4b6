// Date: the calendar arithmetic over time values (milliseconds since 1970-01-01T00:00:00Z, local
// time being UTC), Date objects, the constructor, Date.now, Date.UTC, Date.parse with its ISO
// date-time reader, and Date.prototype.toISOString.
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

// The NaN the calendar arithmetic answers for an invalid time (the same bits as the script NaN);
// set again when Date is set up.
constinit double DateNaN = std::bit_cast<double>(0x7FFFFFFFFFFFFFFFull);

namespace {

// The limit for a time value is 8.64e15 ms, which is 100,000,000 days of 86400000 ms to either
// side of 1970. JSDate_TimeClip turns anything beyond it into NaN.
constexpr double kMsPerDay = 86400000, kMsPerHour = 3600000, kMsPerMinute = 60000, kMsPerSecond = 1000;
constexpr double kMaxTime = 8.64e15;

// The modulo whose result has the sign of y.
double Mod(double x, double y) {
  // fmod keeps the sign of x, so a negative remainder is moved up by y. One millisecond before
  // 1970 gives fmod(-1, 86400000) = -1 and then 86399999, the last millisecond of day -1, which
  // agrees with the floor in JSDate_Day.
  const double m = std::fmod(x, y);
  return m < 0 ? m + y : m;
}

// Days before each month of a common year, indexed from January as 0. Users add the leap day
// themselves from March (index 2) onward.
const double kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool Finite(double d) { return std::isfinite(d); }

// Reads the Date arguments year, month, date, hours, minutes, seconds, milliseconds with their
// defaults; false when reading left an exception pending.
bool DateFields(int32_t argCount, RValue* args, const double defaults[7], double fields[7]) {
  // Arguments are converted in order from the first to at most the seventh, and the exception test
  // comes only after the loop.
  for (int32_t i = 0; i < 7; ++i) fields[i] = i < argCount ? Arg_GetReal(args, i) : defaults[i];
  if (g_JSException.pending) return false;
  // Years 0 to 99 mean 1900 to 1999: 24 becomes 1924, while 100 stays 100. A NaN year fails both
  // comparisons and goes on as NaN, which makes the whole time NaN.
  if (fields[0] >= 0 && fields[0] <= 99) fields[0] += 1900;
  return true;
}

double TimeOfFields(const double f[7]) {
  return JSDate_TimeClip(JSDate_MakeDate(JSDate_MakeDay(f[0], f[1], f[2]), JSDate_MakeTime(f[3], f[4], f[5], f[6])));
}

// The ISO reader: year, then "-" month, "-" day, "T" hour, ":" minute, ":" second, "." milliseconds,
// a sign and offset hours, ":" offset minutes; it stops at the first part that does not match.
struct IsoReader {
  // Points into the caller's text, which must end in a null character and outlive the reader.
  const char* p;
  int32_t Peek() const {
    int32_t n = 0;
    // The end of the text reads as -1, which matches no digit or separator, so the parts after it
    // simply fail to match.
    return *p ? JS_DecodeUTF8(p, &n) : -1;
  }
  void Skip() {
    int32_t n = 0;
    if (*p) {
      JS_DecodeUTF8(p, &n);
      // Advances by the byte length of the decoded character, since one character may take several
      // bytes.
      p += n;
    }
  }
  // Reads exactly count digits and writes out only when all of them are there. On failure the
  // digits already passed stay consumed, but the caller's value is unchanged.
  bool Digits(int32_t count, double* out) {
    double v = 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t c = Peek();
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
      Skip();
    }
    *out = v;
    return true;
  }
  bool Separator(int32_t c) {
    if (Peek() != c) return false;
    Skip();
    return true;
  }
};

double ParseIso(const char* text) {
  // A part that is not read keeps its default here, so "2024" means 2024-01-01T00:00:00 and an
  // empty text the start of 1970.
  double year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0, sign = 1, offsetHours = 0,
         offsetMinutes = 0;
  IsoReader r{text};
  double v = 0;
  // Each part is tried only if the one before it matched. v is copied into its own variable after
  // a successful read, so a failed part cannot disturb the defaults.
  if (r.Digits(4, &v)) {
    year = v;
    if (r.Separator('-') && r.Digits(2, &v)) {
      month = v;
      if (r.Separator('-') && r.Digits(2, &v)) {
        day = v;
        if (r.Separator('T') && r.Digits(2, &v)) {
          hour = v;
          if (r.Separator(':') && r.Digits(2, &v)) {
            minute = v;
            if (r.Separator(':') && r.Digits(2, &v)) {
              second = v;
              if (r.Separator('.') && r.Digits(3, &v)) ms = v;
              // The offset is looked for once the seconds are read, whether or not milliseconds
              // follow. Any other character here, such as Z, leaves the offset at zero.
              const int32_t c = r.Peek();
              if (c == '+' || c == '-') {
                sign = c == '-' ? -1 : 1;
                r.Skip();
                if (r.Digits(2, &v)) {
                  offsetHours = v;
                  if (r.Separator(':') && r.Digits(2, &v)) offsetMinutes = v;
                }
              }
            }
          }
        }
      }
    }
  }
  // Months are written from 1 but JSDate_MakeDay counts them from 0.
  const double t = JSDate_MakeDate(JSDate_MakeDay(year, month - 1, day), JSDate_MakeTime(hour, minute, second, ms));
  if (!Finite(t)) return DateNaN;
  // The offset says how far the written time is ahead of UTC, so it is subtracted: 10:00:00+02:00
  // becomes 08:00 UTC, and 10:00:00-02:00 becomes 12:00.
  return t - sign * (offsetHours * kMsPerHour + offsetMinutes * kMsPerMinute);
}

}  // namespace

// std::time counts whole seconds, so the millisecond part of the current time is 0.
double JSDate_Now() { return double(std::time(nullptr)) * 1000.0; }
double JSDate_Day(double t) { return std::floor(t / kMsPerDay); }
double JSDate_TimeWithinDay(double t) { return Mod(t, kMsPerDay); }

double JSDate_DaysInYear(double y) {
  if (Mod(y, 4) != 0) return 365;
  if (Mod(y, 100) != 0) return 366;
  if (Mod(y, 400) != 0) return 365;
  return 366;
}

// Day number of January 1 of year y, with 1970 as day 0. The floors count the leap days passed:
// every fourth year, less the centuries, plus every fourth century. For 2001 that is 365 * 31 + 8
// - 1 + 1 = 11323.
double JSDate_DayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double JSDate_TimeFromYear(double y) { return kMsPerDay * JSDate_DayFromYear(y); }

double JSDate_YearFromTime(double t) {
  if (!Finite(t)) return DateNaN;
  // An estimate within a year or two, then the exact step either way.
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (JSDate_TimeFromYear(y) > t) y -= 1;
  while (JSDate_TimeFromYear(y + 1) <= t) y += 1;
  return y;
}

double JSDate_InLeapYear(double t) { return JSDate_DaysInYear(JSDate_YearFromTime(t)) == 366 ? 1 : 0; }
double JSDate_DayWithinYear(double t) { return JSDate_Day(t) - JSDate_DayFromYear(JSDate_YearFromTime(t)); }

// Needs a finite time: with NaN no comparison holds and the loop runs out to 11. The leap day
// shifts the limits from March 1 on, so day 59 of the year is February 29 (month 1) in a leap year
// and March 1 (month 2) otherwise.
double JSDate_MonthFromTime(double t) {
  const double d = JSDate_DayWithinYear(t), l = JSDate_InLeapYear(t);
  if (d < 31) return 0;
  for (int32_t m = 2; m < 12; ++m)
    if (d < kDaysBeforeMonth[m] + l) return m - 1;
  return 11;
}

double JSDate_DateFromTime(double t) {
  const double d = JSDate_DayWithinYear(t), l = JSDate_InLeapYear(t);
  const int32_t m = int32_t(JSDate_MonthFromTime(t));
  if (m == 0) return d + 1;
  if (m == 1) return d - 30;
  // The table entry less one makes the first day of the month 1. March 1 of a leap year is day 60
  // of the year: 60 - (59 - 1) - 1 = 1.
  return d - (kDaysBeforeMonth[m] - 1) - l;
}

// Sunday is 0. Day 0, January 1, 1970, was a Thursday, hence the 4; Mod keeps days before 1970 in
// 0 to 6.
double JSDate_WeekDay(double t) { return Mod(JSDate_Day(t) + 4, 7); }
double JSDate_LocalTime(double t) { return t; }
double JSDate_UTCFromLocal(double t) { return t; }
double JSDate_HourFromTime(double t) { return Mod(std::floor(t / kMsPerHour), 24); }
double JSDate_MinFromTime(double t) { return Mod(std::floor(t / kMsPerMinute), 60); }
double JSDate_SecFromTime(double t) { return Mod(std::floor(t / kMsPerSecond), 60); }
double JSDate_msFromTime(double t) { return Mod(t, kMsPerSecond); }

double JSDate_MakeTime(double hour, double min, double sec, double ms) {
  if (!Finite(hour) || !Finite(min) || !Finite(sec) || !Finite(ms)) return DateNaN;
  return std::floor(hour) * kMsPerHour + std::floor(min) * kMsPerMinute + std::floor(sec) * kMsPerSecond +
         std::floor(ms);
}

double JSDate_YearStart(double y) { return JSDate_TimeFromYear(std::floor(y)); }

double JSDate_MakeDay(double year, double month, double date) {
  if (!Finite(year) || !Finite(month) || !Finite(date)) return DateNaN;
  const double y = std::floor(year), m = std::floor(month), dt = std::floor(date);
  // Months outside 0 to 11 carry into the year: month 14 of 2023 becomes month 2 of 2024, and
  // month -1 becomes December of the year before. The leap test must use the carried year.
  const double ym = y + std::floor(m / 12);
  const int32_t mn = int32_t(Mod(m, 12));
  const double leap = mn >= 2 && JSDate_DaysInYear(ym) == 366 ? 1 : 0;
  // The date is simply added, so it may run over the month: date 0 is the last day of the previous
  // month.
  return JSDate_Day(JSDate_TimeFromYear(ym) + (kDaysBeforeMonth[mn] + leap) * kMsPerDay) + dt - 1;
}

double JSDate_MakeDate(double day, double time) {
  if (!Finite(day) || !Finite(time)) return DateNaN;
  return day * kMsPerDay + time;
}

double JSDate_TimeClip(double time) {
  if (!Finite(time) || std::fabs(time) > kMaxTime) return DateNaN;
  return std::floor(time);
}

void JS_NewDateObject(RValue* result, double time) {
  KxObjectBase* o = JS_NewObject("Date", g_JSPrototypes.date);
  JS_SetObject(*result, o);
  const RValue value = RValue_MakeReal(time);
  // The time lives in this own property, stored without attributes; F_JS_Date_toISOString looks it
  // up under the same name.
  JS_SetOwn(o, "[[PrimitiveValue]]", &value, 0);
}

void F_JS_Date_parse(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // The text is read by the string getter: another kind of argument is its runtime error (and the
  // empty text it answers then reads as 1970-01-01).
  RValue arg = *JS_Arg(argCount, args, 0);
  const double t = ParseIso(Arg_GetText(&arg, 0));
  JS_SetReal(result, t);
}

void F_JS_Date_Construct(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  double t = 0;
  if (argCount == 0) {
    t = JSDate_Now();
  } else if (argCount == 1) {
    if (args[0].Kind() == KIND_STRING) {
      RValue parsed = JS_Undefined();
      F_JS_Date_parse(parsed, nullptr, nullptr, 1, args);
      t = parsed.val;
    } else {
      // A single number is stored as it was read, without JSDate_TimeClip, so readers such as
      // toISOString test the range themselves.
      t = Arg_GetReal(args, 0);
    }
  } else {
    // The date defaults to 1, not 0, because JSDate_MakeDay counts dates from 1.
    static const double kDefaults[7] = {0, 0, 1, 0, 0, 0, 0};
    double fields[7];
    t = DateFields(argCount, args, kDefaults, fields) ? TimeOfFields(fields) : 0;
  }
  JS_NewDateObject(&result, t);
}

void F_JS_Date_Call(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue date = JS_Undefined();
  F_JS_Date_Construct(date, nullptr, nullptr, argCount, args);
  JS_ToString(&result, &date);
  RValue_Free(&date);
}

void F_JS_Date_now(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { JS_SetReal(result, JSDate_Now()); }

void F_JS_Date_UTC(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  static const double kDefaults[7] = {0, 0, 1, 0, 0, 0, 0};
  double fields[7];
  // Leaves result untouched when converting an argument left an exception pending.
  if (!DateFields(argCount, args, kDefaults, fields)) return;
  JS_SetReal(result, TimeOfFields(fields));
}

void F_JS_Date_toISOString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = JS_This(self);
  RValue* p = o ? JS_FindOwn(o, "[[PrimitiveValue]]") : nullptr;
  // A time that is not a valid time value has no ISO text.
  if (!p || p->Kind() != KIND_REAL || !Finite(p->val) || std::fabs(p->val) > kMaxTime) {
    JS_ThrowRangeError("NoMessage");
    return;
  }
  const double t = p->val;
  char text[1024];
  // The checks above keep the casts to int32_t within range. Months are counted from 0, so 1 is
  // added for the text.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int32_t(JSDate_YearFromTime(t)),
                int32_t(JSDate_MonthFromTime(t)) + 1, int32_t(JSDate_DateFromTime(t)), int32_t(JSDate_HourFromTime(t)),
                int32_t(JSDate_MinFromTime(t)), int32_t(JSDate_SecFromTime(t)), int32_t(JSDate_msFromTime(t)));
  JS_SetText(result, text);
}
