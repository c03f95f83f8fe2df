#pragma once
// Finding the moment a smoothly changing angle reaches a target, by bracketing and refining.
#include <functional>
#include <optional>

namespace celestra::engine {

// The signed difference a - b of two longitudes, reduced into (-180, 180] degrees.
double SignedSeparation(double a, double b);

// The midpoint of two longitudes on the shorter arc between them, 0 <= result < 360; for two
// opposite longitudes the one 90 degrees after `a`.
double NearerMidpoint(double a, double b);

// RefineRoot: the root of a continuous function inside a bracket.
//
// Inputs:  f, with f(low) and f(high) of opposite signs (or one of them zero); low < high;
//          tolerance > 0, in the units of the argument.
// Output:  an argument within `tolerance` of a root of f in [low, high], found by bisection,
//          so it never leaves the bracket whatever the function's shape.
double RefineRoot(const std::function<double(double)>& f, double low, double high,
                  double tolerance);

// FirstCrossing: the first moment after `start` at which a moving longitude reaches `target`
// in the direction of its motion.
//
// Inputs:  longitude(t) in degrees for t in days; target in degrees; start and end in days;
//          step in days, short enough that the longitude moves less than 90 degrees in one
//          step (so a crossing of the target and the wrap at the opposite point, 180 degrees
//          away, are told apart, and no crossing falls between two steps unseen);
//          tolerance in days.
// Output:  the first t in (start, end] at which SignedSeparation(longitude(t), target) turns
//          from negative to zero or positive, refined to `tolerance`; nothing when there is
//          none before `end`.
std::optional<double> FirstCrossing(const std::function<double(double)>& longitude, double target,
                                    double start, double end, double step, double tolerance);

}  // namespace celestra::engine
