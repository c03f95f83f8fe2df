#include "engine/crossing.hpp"

#include <cmath>

namespace celestra::engine {

double SignedSeparation(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

double NearerMidpoint(double a, double b) {
  double mid = a + SignedSeparation(b, a) / 2.0;
  mid = std::fmod(mid, 360.0);
  if (mid < 0) mid += 360.0;
  return mid >= 360.0 ? 0.0 : mid;
}

double RefineRoot(const std::function<double(double)>& f, double low, double high,
                  double tolerance) {
  double fLow = f(low);
  if (fLow == 0) return low;
  while (high - low > tolerance) {
    const double mid = low + (high - low) / 2.0;
    if (mid <= low || mid >= high) break;  // no double lies between them
    const double fMid = f(mid);
    if (fMid == 0) return mid;
    if ((fMid < 0) == (fLow < 0)) {
      low = mid;
      fLow = fMid;
    } else {
      high = mid;
    }
  }
  return low + (high - low) / 2.0;
}

std::optional<double> FirstCrossing(const std::function<double(double)>& longitude, double target,
                                    double start, double end, double step, double tolerance) {
  auto gap = [&](double t) { return SignedSeparation(longitude(t), target); };
  double t0 = start;
  double g0 = gap(t0);
  while (t0 < end) {
    const double t1 = std::fmin(t0 + step, end);
    const double g1 = gap(t1);
    // A crossing goes from behind the target to at or past it by less than a step's motion;
    // the wrap at the opposite point goes from nearly +180 to nearly -180 instead.
    if (g0 < 0 && g1 >= 0 && g1 - g0 < 180.0) return RefineRoot(gap, t0, t1, tolerance);
    t0 = t1;
    g0 = g1;
  }
  return std::nullopt;
}

}  // namespace celestra::engine
