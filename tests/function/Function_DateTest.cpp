// Date builtins against values computed with Python's datetime (zoneinfo from the system's tzdata)
// when the tables were written: leap years, month ends, 1900, 2038 and 2100, daylight-saving
// changes in two zones; shifting, spans, comparisons, texts and calendar questions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "function/Function_Date.h"
#include "support/BuiltinHarness.h"
#include "support/Support_Date.h"

namespace {

// Runs the test in a time zone of the C library (UTC mode of the builtins unless local is asked)
// and puts the process's zone and the setting back afterwards.
class DateTest : public ::testing::Test {
 protected:
  // A null zone brings back the TZ kept in saved_, so a test may switch zones as often as it needs
  // and do no cleanup of its own, even when a fatal check ends it early.
  void TearDown() override { UseZone(nullptr, false); }
  void UseZone(const char* zone, bool local) {
    if (zone)
      setenv("TZ", zone, 1);
    else if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps its own copy of the zone rules. tzset makes it read TZ again;
    // localtime_r, for one, need not do so by itself and could go on using the previous zone.
    tzset();
    Date_SetUseLocalTime(local);
  }
  DateTest() {
    // The text is copied because the pointer from getenv may stop being valid once setenv changes
    // TZ.
    if (const char* tz = getenv("TZ")) saved_ = std::make_unique<std::string>(tz);
    // Sets the starting mode for tests that do not call UseZone, such as ValidityChecks.
    Date_SetUseLocalTime(false);
  }
  // Null means TZ was not set, and then UseZone(nullptr, ...) removes the variable. An empty
  // string would be a different setting.
  std::unique_ptr<std::string> saved_;
};

// Calls a builtin with real arguments and hands back its real result. The check for quiet does not
// stop the test, so a reported error fails it while the value is still compared. A call that
// should report an error goes through callReals directly.
double Real(const char* name, std::vector<double> args) {
  BuiltinCall c = callReals(name, args);
  EXPECT_TRUE(c.Quiet()) << name << ": " << c.Describe();
  return c.Real();
}

struct UtcRow {
  int year, month, day, hour, minute, second;
  // Days since 30 December 1899 with half a second added: (unix + 0.5) / 86400 + 25569. Unix time
  // 0 gives 25569.0000057870. The half second keeps the value away from the edge of its second,
  // where rounding in the double could drop a breakdown into the second before.
  double value;
  // Weekdays count from Sunday as 0 and days of the year from 0: 14 March 2015 is a Saturday, 6,
  // and 31 + 28 + 14 - 1 = 72.
  int weekday, dayOfYear;
  int64_t unix;
};

// 1900 and 2100 have no 29 February, so 1 March is day 59 in both. 2147483648 is the first second
// that a signed 32-bit count cannot hold. Unix time -1 is a real moment here, one second before
// 1970, and not a mark for failure.
const UtcRow kUtcRows[] = {
    {2015, 3, 14, 15, 9, 26, 42077.631556712964, 6, 72, 1426345766},
    {2000, 2, 29, 12, 0, 0, 36585.500005787035, 2, 59, 951825600},
    {2016, 2, 29, 23, 59, 59, 42429.999994212965, 1, 59, 1456790399},
    {2015, 2, 28, 0, 0, 0, 42063.000005787035, 6, 58, 1425081600},
    {1900, 1, 1, 0, 0, 0, 2.00000578703839, 1, 0, -2208988800},
    {1900, 2, 28, 6, 30, 0, 60.27083912037051, 3, 58, -2203954200},
    {1900, 3, 1, 0, 0, 0, 61.00000578703839, 4, 59, -2203891200},
    {1969, 12, 31, 23, 59, 59, 25568.99999421296, 3, 364, -1},
    {1970, 1, 1, 0, 0, 0, 25569.00000578704, 4, 0, 0},
    {2038, 1, 19, 3, 14, 8, 50424.13482060185, 2, 18, 2147483648},
    {2100, 2, 28, 12, 0, 0, 73109.50000578703, 0, 58, 4107499200},
    {2100, 3, 1, 0, 0, 0, 73110.00000578703, 1, 59, 4107542400},
    {2100, 12, 31, 23, 59, 59, 73415.99999421297, 5, 364, 4133980799},
    {2024, 12, 31, 18, 45, 7, 45657.78133680555, 2, 365, 1735670707},
    {2023, 4, 30, 0, 0, 1, 45046.00001736111, 0, 119, 1682812801},
};

TEST_F(DateTest, UtcValuesAndTheirPartsMatchTheCalendar) {
  UseZone("UTC", false);
  for (const UtcRow& r : kUtcRows) {
    SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << "-" << r.day << " " << r.hour << ":" << r.minute
                                    << ":" << r.second);
    double v = Real("date_create_datetime", {double(r.year), double(r.month), double(r.day), double(r.hour),
                                             double(r.minute), double(r.second)});
    // Creation from fields may differ from the table by up to 4 units in the last place, which
    // EXPECT_DOUBLE_EQ allows. Date_FromUnix has to match the literal exactly.
    EXPECT_DOUBLE_EQ(v, r.value);
    EXPECT_EQ(Date_FromUnix(r.unix), r.value);
    int64_t back = 0;
    // If the conversion fails, back says nothing about the date, so the test ends here.
    ASSERT_TRUE(Date_ToUnix(r.value, &back));
    EXPECT_EQ(back, r.unix);
    // The parts are read from the table's value and not from v, so a wrong creation does not
    // spread into these checks. The week is the number of whole sevens since 1 January: 72 / 7
    // gives 10.
    const std::pair<const char*, int> parts[] = {
        {"date_get_year", r.year},       {"date_get_month", r.month},           {"date_get_day", r.day},
        {"date_get_hour", r.hour},       {"date_get_minute", r.minute},         {"date_get_second", r.second},
        {"date_get_weekday", r.weekday}, {"date_get_day_of_year", r.dayOfYear}, {"date_get_week", r.dayOfYear / 7},
    };
    for (const auto& [name, expected] : parts) EXPECT_EQ(Real(name, {r.value}), expected) << name;
    // The first row gives ((72 * 24 + 15) * 60 + 9) * 60 + 26 = 6275366 seconds. Rounded down,
    // that is minute 104589 and hour 1743 of the year.
    double seconds = ((r.dayOfYear * 24.0 + r.hour) * 60 + r.minute) * 60 + r.second;
    EXPECT_EQ(Real("date_get_second_of_year", {r.value}), seconds);
    EXPECT_EQ(Real("date_get_minute_of_year", {r.value}), std::floor(seconds / 60));
    EXPECT_EQ(Real("date_get_hour_of_year", {r.value}), std::floor(seconds / 3600));
  }
}

struct LocalRow {
  const char* zone;
  // Wall-clock fields in the row's zone. The autumn pairs step around the hour that the clock
  // shows twice, so the fields of a row name a single moment.
  int year, month, day, hour, minute, second;
  // The moment on the UTC scale; the zone matters only when fields are turned into it or read
  // back. 3:00 in New York on 14 March 2021 is 7:00 UTC, so the value is 44269 + 7 / 24 plus the
  // half second.
  double value;
  // The hour of the same value in UTC mode. It may belong to the day before: 0:30 in Berlin on 29
  // February 2016 is 23:30 UTC on the 28th.
  int utcHour;
};

// Each pair around a change is the last second before it and the first wall-clock second after it.
const LocalRow kLocalRows[] = {
    {"America/New_York", 2021, 3, 14, 1, 59, 59, 44269.29166087963, 6},
    {"America/New_York", 2021, 3, 14, 3, 0, 0, 44269.291672453706, 7},
    {"America/New_York", 2021, 11, 7, 0, 59, 59, 44507.208327546294, 4},
    {"America/New_York", 2021, 11, 7, 3, 0, 0, 44507.33333912037, 8},
    {"America/New_York", 1950, 7, 1, 12, 0, 0, 18445.666672453706, 16},
    {"America/New_York", 2040, 7, 1, 12, 0, 0, 51318.666672453706, 16},
    {"America/New_York", 2100, 1, 15, 9, 0, 0, 73065.58333912038, 14},
    {"Europe/Berlin", 2021, 3, 28, 1, 59, 59, 44283.04166087963, 0},
    {"Europe/Berlin", 2021, 3, 28, 3, 0, 0, 44283.041672453706, 1},
    {"Europe/Berlin", 2021, 10, 31, 1, 59, 59, 44499.999994212965, 23},
    {"Europe/Berlin", 2021, 10, 31, 3, 0, 0, 44500.08333912037, 2},
    {"Europe/Berlin", 2100, 7, 1, 12, 0, 0, 73232.41667245369, 10},
    {"Europe/Berlin", 1960, 2, 29, 8, 0, 0, 21975.291672453703, 7},
    {"Europe/Berlin", 2016, 2, 29, 0, 30, 0, 42428.979172453706, 23},
};

TEST_F(DateTest, LocalTimeFollowsTheZoneRulesAcrossDaylightSavingChanges) {
  for (const LocalRow& r : kLocalRows) {
    SCOPED_TRACE(testing::Message() << r.zone << " " << r.year << "-" << r.month << "-" << r.day << " " << r.hour << ":"
                                    << r.minute << ":" << r.second);
    UseZone(r.zone, true);
    double v = Real("date_create_datetime", {double(r.year), double(r.month), double(r.day), double(r.hour),
                                             double(r.minute), double(r.second)});
    EXPECT_DOUBLE_EQ(v, r.value);
    const std::pair<const char*, int> parts[] = {
        {"date_get_year", r.year}, {"date_get_month", r.month},   {"date_get_day", r.day},
        {"date_get_hour", r.hour}, {"date_get_minute", r.minute}, {"date_get_second", r.second},
    };
    for (const auto& [name, expected] : parts) EXPECT_EQ(Real(name, {r.value}), expected) << name;
    // Argument 1 selects UTC and 0 local time. The same number is then broken down again, so the
    // hour changes while the moment does not: 3 becomes 7 in the second row.
    EXPECT_EQ(Real("date_set_timezone", {1}), 0);
    EXPECT_EQ(Real("date_get_timezone", {}), 1);
    EXPECT_EQ(Real("date_get_hour", {r.value}), r.utcHour);
    Real("date_set_timezone", {0});
    EXPECT_EQ(Real("date_get_timezone", {}), 0);
  }
}

TEST_F(DateTest, CreationRollsFieldsOverAndShiftingWorksInUtc) {
  UseZone("America/New_York", true);  // shifting ignores the zone
  // Builds expected values with timegm, which reads the fields as UTC whatever TZ holds, so they
  // stay right while New York local time is switched on.
  auto utc = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    struct tm t {};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
    return Date_FromUnix(int64_t(timegm(&t)));
  };
  // Month and year steps change that field and let the calendar carry surplus days: 31 January
  // 2015 plus a month is 31 February, three days past the 28th, so 3 March. NaN and a year step
  // that is too large give -1. Two o'clock on 14 March 2021 does not exist in New York, yet the
  // hour step reaches it.
  struct Row {
    const char* name;
    std::vector<double> args;
    double expected;
  } rows[] = {
      {"date_inc_month", {utc(2015, 1, 31), 1}, utc(2015, 3, 3)},
      {"date_inc_month", {utc(2015, 1, 31), -2}, utc(2014, 12, 1)},
      {"date_inc_year", {utc(2016, 2, 29), 1}, utc(2017, 3, 1)},
      {"date_inc_year", {utc(2016, 2, 29), 84}, utc(2100, 3, 1)},
      {"date_inc_week", {utc(2099, 12, 28), 1}, utc(2100, 1, 4)},
      {"date_inc_day", {utc(2000, 3, 1), -1}, utc(2000, 2, 29)},
      {"date_inc_day", {utc(1900, 3, 1), -1}, utc(1900, 2, 28)},
      {"date_inc_hour", {utc(2021, 3, 14, 1), 1}, utc(2021, 3, 14, 2)},
      {"date_inc_minute", {utc(1969, 12, 31, 23, 59), 1}, utc(1970, 1, 1)},
      {"date_inc_second", {utc(2038, 1, 19, 3, 14, 7), 1}, utc(2038, 1, 19, 3, 14, 8)},
      {"date_inc_day", {std::numeric_limits<double>::quiet_NaN(), 1}, -1},
      {"date_inc_year", {utc(2000, 1, 1), 2147483647}, -1},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(Real(r.name, r.args), r.expected) << r.name << " " << r.args[1];

  // Creation, unlike shifting, follows the zone setting, so it must run in UTC mode to be
  // comparable with utc().
  UseZone("UTC", false);
  EXPECT_EQ(Real("date_create_date", {2016, 2, 30}), utc(2016, 3, 1));
  EXPECT_EQ(Real("date_create_date", {2015, 13, 1}), utc(2016, 1, 1));
  EXPECT_EQ(Real("date_create_date", {2100, 2, 29}), utc(2100, 3, 1));
  // Two carries in one call: day 0 of March 2016 is 29 February, and hour 24 moves that on to the
  // next midnight.
  EXPECT_EQ(Real("date_create_datetime", {2016, 3, 0, 24, 0, 0}), utc(2016, 3, 1));
  EXPECT_EQ(Real("date_create_datetime", {1850, 1, 1, 0, 0, 0}), utc(1900, 1, 1));  // the year floor
  EXPECT_EQ(Real("date_create_date", {1850, 1, 1}), utc(1850, 1, 1));               // no floor
  // Day 0 of January 1900: 31 December 1899, which converts like any other moment.
  EXPECT_NEAR(Real("date_create_time", {12, 0, 0}), 1.5 + 0.5 / 86400, 1e-9);
  // Midnight gives 1 and not 0, because 31 December 1899 is one day after the zero of the scale.
  // The tolerance of 1e-9 days is under a tenth of a millisecond, so a lost half second would
  // show.
  EXPECT_NEAR(Real("date_create_time", {0, 0, 0}), 1 + 0.5 / 86400, 1e-9);
}

TEST_F(DateTest, OnlyAMomentWithoutAUnixTimeReportsTheConversionError) {
  UseZone("UTC", false);
  // The months alone carry over nearly 179 million years, which pushes the year past the int in
  // struct tm, so no Unix time can result.
  BuiltinCall c = callReals("date_create_datetime", {2147483647, 2147483647, 1, 0, 0, 0});
  ASSERT_EQ(c.errors.size(), 1u) << c.Describe();
  EXPECT_EQ(c.errors[0], "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  // This is also the value of 31 December 1969, 23:59:59, which kUtcRows expects to be created
  // quietly. A result of -1 alone therefore cannot decide that the conversion failed.
  EXPECT_DOUBLE_EQ(c.Real(), Date_FromUnix(-1));
  for (const char* name : {"date_get_year", "date_get_weekday", "date_days_in_month"})
    EXPECT_LE(Real(name, {1e300}), 0) << name;  // no breakdown: -1 (0 for the month length)
  // Without a breakdown the answers fall back to the first day and to a common year.
  EXPECT_EQ(Real("date_get_day_of_year", {1e300}), 0);
  EXPECT_EQ(Real("date_days_in_year", {1e300}), 365);
}

// Nothing rolls over here: 30 February 2016, which creation turns into 1 March, is refused, and so
// is hour 24. 31 December 1969 is refused too, although date_create_datetime accepts it.
TEST_F(DateTest, ValidityChecks) {
  struct Row {
    const char* name;
    std::vector<double> args;
    double expected;
  } rows[] = {
      {"date_valid_date", {2016, 2, 29}, 1},
      {"date_valid_date", {2016, 2, 30}, 0},
      {"date_valid_date", {2015, 2, 29}, 0},
      {"date_valid_date", {2000, 2, 29}, 1},
      {"date_valid_date", {2100, 2, 29}, 0},
      {"date_valid_date", {1969, 12, 31}, 0},
      {"date_valid_date", {2015, 4, 31}, 0},
      {"date_valid_date", {2015, 13, 1}, 0},
      {"date_valid_date", {2015, 0, 1}, 0},
      {"date_valid_date", {2015, 12, 31}, 1},
      {"date_valid_time", {-1, 0, 0}, 0},
      {"date_valid_time", {23, 59, 59}, 1},
      {"date_valid_time", {0, 60, 0}, 0},
      {"date_valid_datetime", {2000, 1, 1, 24, 0, 0}, 0},
      {"date_valid_datetime", {2000, 1, 1, 23, 59, 59}, 1},
      {"date_valid_datetime", {2000, 1, 32, 0, 0, 0}, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(Real(r.name, r.args), r.expected) << r.name << " " << r.args[0];
}

// The plain calendar routine counts the seconds since 1970 of a broken-down UTC time as the C
// library's own conversion does, leap years and month lengths included.
TEST(DateCalendar, BrokenDownTimesCountTheirSecondsSince1970) {
  // month0 counts from 0 like tm_mon. In 2100, 1 March directly follows 28 February, while 2400 is
  // a leap year because 400 divides it.
  const struct {
    int year, month0, day, hour, minute, second;
  } moments[] = {
      {1970, 0, 1, 0, 0, 0}, {1970, 11, 31, 23, 59, 59}, {2015, 2, 14, 15, 9, 26}, {2016, 1, 29, 12, 0, 0},
      {2016, 2, 1, 0, 0, 0}, {2000, 1, 29, 6, 30, 0},    {2100, 2, 1, 0, 0, 0},    {2400, 11, 31, 23, 0, 1},
  };
  for (const auto& m : moments) {
    struct tm t {};
    t.tm_year = m.year - 1900;
    t.tm_mon = m.month0;
    t.tm_mday = m.day;
    t.tm_hour = m.hour;
    t.tm_min = m.minute;
    t.tm_sec = m.second;
    // timegm may rewrite its argument and fills in the weekday and day of the year. It gets a copy
    // so that Date_TmToSeconds sees t with those two still zero and has to count from the date
    // fields.
    struct tm copy = t;
    EXPECT_EQ(Date_TmToSeconds(t), int64_t(timegm(&copy))) << m.year << "-" << m.month0 + 1 << "-" << m.day;
  }
  struct tm t {};
  t.tm_year = 2015 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 14;
  t.tm_hour = 15;
  t.tm_min = 9;
  t.tm_sec = 26;
  // The number is that of the first row of kUtcRows, so this check does not depend on timegm.
  EXPECT_EQ(Date_TmToSeconds(t), 1426345766);
}

TEST_F(DateTest, SpansAndComparisonsWorkOnTheValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Spans carry no sign: 42001 to 42000.5 is 720 minutes. Years and months are mean lengths,
  // 365.25 and 365.25 / 12 = 30.4375 days. date_compare_date looks at whole days, so 42000.9
  // equals 42000.1; date_compare_time looks at fractions, so 42000.25 comes before 41000.5.
  struct Row {
    const char* name;
    std::vector<double> args;
    double expected;
  } rows[] = {
      {"date_day_span", {42000.25, 42001}, 0.75},
      {"date_hour_span", {42000.25, 42001}, 18},
      {"date_minute_span", {42001, 42000.5}, 720},
      {"date_second_span", {1, 1.5}, 43200},
      {"date_week_span", {0, 14}, 2},
      {"date_year_span", {0, 365.25}, 1},
      {"date_month_span", {30.4375, 0}, 1},
      {"date_compare_date", {42000.9, 42000.1}, 0},
      {"date_compare_datetime", {42000.9, 42000.1}, 1},
      {"date_compare_datetime", {nan, 1}, -1},
      {"date_compare_datetime", {3, 3}, 0},
      {"date_compare_time", {42000.25, 41000.5}, -1},
      {"date_compare_time", {1.5, 7.5}, 0},
      {"date_compare_date", {41999.9, 42000}, -1},
      {"date_date_of", {42000.75}, 42000},
      {"date_time_of", {42000.75}, 0.75},
      {"date_time_of", {-1.25}, -0.25},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(Real(r.name, r.args), r.expected) << r.name << " " << r.args[0];
}

TEST_F(DateTest, CalendarQuestions) {
  UseZone("UTC", false);
  struct Row {
    int year, month, daysInMonth, daysInYear, leap;
  } rows[] = {
      {2016, 2, 29, 366, 1}, {2015, 2, 28, 365, 0},  {2000, 6, 30, 366, 1}, {1900, 2, 28, 365, 0},
      {2100, 2, 28, 365, 0}, {2024, 12, 31, 366, 1}, {2015, 4, 30, 365, 0},
  };
  for (const Row& r : rows) {
    // Day 10 exists in every month and lies well away from both ends.
    double d = Real("date_create_date", {double(r.year), double(r.month), 10});
    EXPECT_EQ(Real("date_days_in_month", {d}), r.daysInMonth) << r.year << "-" << r.month;
    EXPECT_EQ(Real("date_days_in_year", {d}), r.daysInYear) << r.year;
    EXPECT_EQ(Real("date_leap_year", {d}), r.leap) << r.year;
  }
  // 8 January is day 7 counted from 0, so its week is 7 / 7 = 1; 7 January is day 6 and still in
  // week 0. Weekdays play no part.
  EXPECT_EQ(Real("date_get_week", {Real("date_create_date", {2015, 1, 8})}), 1);
  EXPECT_EQ(Real("date_get_week", {Real("date_create_date", {2015, 1, 7})}), 0);

  double now = Real("date_current_datetime", {});
  EXPECT_EQ(Real("date_is_today", {now}), 1);
  EXPECT_EQ(Real("date_is_today", {now + 1}), 0);
  // A date 365 days back can share its day and month with today, so the year has to be compared as
  // well.
  EXPECT_EQ(Real("date_is_today", {now - 365}), 0);
  // Both builtins return the full moment, not just its whole or fractional part. The two seconds
  // allow for the clock moving on between the calls.
  EXPECT_NEAR(Real("date_current_date", {}), now, 2.0 / 86400);
  EXPECT_NEAR(Real("date_current_time", {}), now, 2.0 / 86400);
  struct tm t;
  Date_GetCurrentTime(&t);
  EXPECT_EQ(t.tm_year + 1900, Real("date_get_year", {now}));
}

TEST_F(DateTest, TextsUseTheLocaleForms) {
  UseZone("UTC", false);
  const double v = 42077.631556712964;  // 2015-03-14 15:09:26
  // The texts are those of the C locale, in which a program runs until setlocale is called. Its
  // short date has two digits for the year, so 2100 shows as 00.
  struct Row {
    const char* name;
    double value;
    const char* expected;
  } rows[] = {
      {"date_datetime_string", v, "Sat Mar 14 15:09:26 2015"},
      {"date_date_string", v, "03/14/15"},
      {"date_time_string", v, "15:09:26"},
      {"date_date_string", 73415.99999421297, "12/31/00"},
      {"date_time_string", std::numeric_limits<double>::quiet_NaN(), "invalid time"},
  };
  for (const Row& r : rows) {
    BuiltinCall c = callReals(r.name, {r.value});
    EXPECT_EQ(c.Text(), r.expected) << r.name;
  }
}

}  // namespace
