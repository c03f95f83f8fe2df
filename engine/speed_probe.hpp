#pragma once

#include <functional>

namespace celestra::engine {

// SpeedProbe: a measure of the machine's speed for the transits list's time estimate.
//
// Input:  secondsSinceMidnight, the time-of-day clock (seconds since midnight with fractions);
//         the engine reads no clock of its own.
// Output: the clock's advance (seconds) over 950 doublings and halvings of a double. A run
//         across midnight gives a negative value, which is not corrected.
float SpeedProbe(const std::function<double()>& secondsSinceMidnight);

}  // namespace celestra::engine
