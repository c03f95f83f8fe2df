/*
 * Refuses typed birth values that can be read as numbers but make no real date, time, zone or
 * position. CheckTypedBirth runs the separate checks over the options that are present. The date
 * and number checks pass over text they cannot parse, leaving that complaint to the code that
 * reads the value, and throw a UsageError with the value and what was expected when it is out of
 * range.
 */
#include "app/birth_ranges.hpp"

#include <cmath>
#include <cstdio>

#include "app/command_line.hpp"
#include "app/time_zone.hpp"
#include "chart/birth_data.hpp"
#include "shell/format.hpp"

namespace celestra::app {
namespace {

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

std::string Whole(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", value);
  return buf;
}

// The days of a month in the program's calendar.
int DaysIn(int year, int month) {
  // Counts down from 31 until the calendar accepts the day, so leap years follow IsCalendarDate:
  // February 2023 tries 31, 30 and 29 and ends at 28, which is not tested.
  int days = 31;
  while (days > 28 && !IsCalendarDate({year, month, days})) --days;
  return days;
}

// The digits of the year as written after the second dot of a date.
std::size_t YearDigits(const std::string& date) {
  const std::size_t second = date.find('.', date.find('.') + 1);
  std::size_t digits = 0;
  // Looks at five characters at most, enough for a sign and four digits.
  for (std::size_t i = second + 1; i < date.size() && i < second + 6; ++i)
    if (date[i] >= '0' && date[i] <= '9') ++digits;
  return digits;
}

// A sexagesimal value (DD.MM or HH.MM) from `low` to `high` whose part after the point, read
// as minutes, is below 60.
void CheckSexagesimal(const ParsedArguments& parsed, const std::string& option, double low,
                      double high, const char* form, const char* unit) {
  auto it = parsed.values.find(option);
  if (it == parsed.values.end()) return;
  double value = 0;
  if (!shell::ParseNumber(it->second, value)) return;  // the number's own check names it
  const std::string quoted = "'" + it->second + "'";
  // NaN would pass both comparisons, so it needs the finite test.
  if (!std::isfinite(value) || value < low || value > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%.2f to %.2f%s", low, high, unit);
    throw UsageError{"bad value for " + option + ": " + quoted + " is out of range (expected " +
                     range + ", " + form + ")"};
  }
  const double magnitude = std::fabs(value);
  const double minutes = (magnitude - std::trunc(magnitude)) * 100;
  // The margin catches rounding: the .60 of 5.60 may come out a hair under 60 and must still be
  // refused, and reported as 60.
  if (minutes > 60 - 1e-7)
    throw UsageError{"bad value for " + option + ": " + quoted + " has " +
                     Whole(std::floor(minutes + 1e-7)) + " minutes (expected 0 to 59 after " +
                     "the point, " + form + ")"};
}

}  // namespace

std::string AmPmForm(const std::string& answer) {
  // M and a dot are skipped, so in ".P" the second character decides. A third is never looked at.
  for (std::size_t i = 0; i < 2 && i < answer.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[i])));
    if (c == 'P') return "PM";
    if (c == 'A') return "AM";
    if (c != 'M' && c != '.') return "";
  }
  return "";
}

void CheckTypedDate(const std::string& option, const std::string& text) {
  float month = 0, day = 0, year = 0;
  if (!chart::ParseDateText(text, month, day, year)) return;  // the form's own check names it
  const std::string quoted = "'" + text + "'";
  const std::string bad = "bad value for " + option + ": " + quoted;
  // NaN is refused here, as it differs from itself; infinity gets through and is caught by the
  // range checks below.
  if (month != std::trunc(month) || day != std::trunc(day) || year != std::trunc(year))
    throw UsageError{bad + " is not a date (expected whole numbers MM.DD.YYYY)"};
  if (month < 1 || month > 12)
    throw UsageError{bad + " has month " + Whole(month) + " (expected 1 to 12, MM.DD.YYYY)"};
  if (year < -9999 || year > 9999)
    throw UsageError{bad + " has year " + Whole(year) + " (expected -9999 to 9999)"};
  // The casts here and the index m - 1 below rely on the month and year checks above.
  const int y = static_cast<int>(year), m = static_cast<int>(month);
  // October 1582 still ends on the 31st, so the day count below would let the 10th through.
  if (y == 1582 && m == 10 && day > 4 && day < 15)
    throw UsageError{bad + " is not a date (the calendar went from 4 to 15 October 1582)"};
  const int days = DaysIn(y, m);
  if (day < 1 || day > days)
    throw UsageError{bad + " has day " + Whole(day) + " (expected 1 to " + std::to_string(days) +
                     ": " + kMonthNames[m - 1] + " " + std::to_string(y) + " has " +
                     std::to_string(days) + " days)"};
  // The dialogue asks before it takes a year of the first century; written with four digits
  // the year is meant.
  if (year > 0 && year < 100 && YearDigits(text) < 4)
    throw UsageError{bad + " has year " + Whole(year) + ", in the 1st century A.D. (write it " +
                     "with four digits if that is meant)"};
}

void CheckTypedLongitude(const std::string& option, const ParsedArguments& parsed) {
  CheckSexagesimal(parsed, option, -180, 180, "DDD.MM, west positive", " degrees");
}

void CheckTypedBirth(const ParsedArguments& parsed) {
  auto date = parsed.values.find("--date");
  if (date != parsed.values.end()) CheckTypedDate("--date", date->second);
  auto ampm = parsed.values.find("--ampm");
  if (ampm != parsed.values.end() && AmPmForm(ampm->second).empty())
    throw UsageError{"bad value for --ampm: '" + ampm->second +
                     "' (expected AM or PM, or a form the dialogue reads as one: A, A.M., P, "
                     "P.M., .P ...)"};
  // Hours above 12 are let through: 15.05 is in range whatever --ampm says.
  CheckSexagesimal(parsed, "--time", 0, 23.59, "HH.MM", "");
  CheckSexagesimal(parsed, "--zone", -15, 15, "HH.MM, west positive", " hours");
  CheckTypedLongitude("--long", parsed);
  CheckSexagesimal(parsed, "--lat", -90, 90, "DD.MM, north positive", " degrees");
}

}  // namespace celestra::app
