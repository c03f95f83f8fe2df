#pragma once
// The ranges of birth data given to the batch commands in their typed forms. The dialogue takes
// a month of 13 or 75 minutes and makes an odd chart of them; a command refuses them, naming the
// value and its range.
#include <string>

#include "app/birth_arguments.hpp"

namespace celestra::app {

// "AM" or "PM" for an answer that the dialogue reads as one by its letter (a, am, A.M., p, PM,
// p.m., .P ...), else "" (x, noon, MM, an empty answer).
std::string AmPmForm(const std::string& answer);

// Throws UsageError when `text`, the value of `option`, is not a date MM.DD.YYYY of the
// program's calendar (Julian before 15 October 1582): a month of 1 to 12, a day the month has,
// a year from -9999 to 9999, written with four digits when it is in the 1st century.
void CheckTypedDate(const std::string& option, const std::string& text);

// Throws UsageError when the longitude `option` is not DDD.MM from -180.00 to 180.00 with
// minutes below 60.
void CheckTypedLongitude(const std::string& option, const ParsedArguments& parsed);

// Checks the typed birth options that `parsed` holds (--date, --time, --ampm, --zone, --long,
// --lat): the date as above, the time 0.00 to 23.59, the zone -15.00 to 15.00 hours, the
// latitude -90.00 to 90.00, minutes below 60 throughout, and --ampm one of AmPmForm's forms.
void CheckTypedBirth(const ParsedArguments& parsed);

}  // namespace celestra::app
