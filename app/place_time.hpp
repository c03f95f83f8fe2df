#pragma once
// The clock of a birth place: before its zone's first change the people of a town kept the
// mean time of their own longitude, not that of the zone's reference city which the tz
// database gives for that period; from the first change on, the zone's offsets hold.
#include <string>

#include "app/time_zone.hpp"

namespace celestra::app {

// The mean time of a longitude (degrees east) in seconds east of Greenwich, to the minute.
int MeanTimeSeconds(double degreesEast);

// The offsets at a local date (IsCalendarDate) and minutes after local midnight in zone `name`
// (IsTimeZone) for a place whose mean time is `meanTimeSeconds` east: the place's mean time
// (placeMeanTime set) wherever the zone is still in its first, local-mean-time period at
// that instant, the zone's offsets after it. Between the two a local time can be repeated or
// skipped as at any change of the clocks. Throws std::runtime_error when the database cannot
// be read.
LocalTimeZone ResolvePlaceTime(const std::string& name, const CivilDate& date, int minutes,
                               int meanTimeSeconds);

// Whether the tz database's clock history before 1970 is well documented for a country (ISO
// 3166 code): the United States and Canada, Australia and New Zealand, and western, central and
// northern Europe. Elsewhere its rules for the years before are often the best guess of its
// editors, as the database itself says.
bool WellDocumentedBefore1970(const std::string& countryCode);

}  // namespace celestra::app
