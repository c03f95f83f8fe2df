/*
 * Takes the Moon's position from the active path's function where its table has one, otherwise
 * from the shared series steps.
 */
#include "engine/moon.hpp"

#include "engine/kernels.hpp"
#include "engine/moon_series.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {

MoonPosition ComputeMoon(double t, double siderealOffset) {
  if (const auto moon = ActiveKernels().moon) return moon(t, siderealOffset);
  const MoonArguments a = MoonArgumentsAt(t, siderealOffset);
  // The mean longitude stays in arc seconds, because the periodic terms join it before the
  // division by 3600.
  return MoonFromTrigs(t, siderealOffset, a.meanLongitude, SinCosAll<4>(a.radians));
}

}  // namespace celestra::engine
