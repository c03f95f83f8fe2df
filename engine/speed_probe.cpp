#include "engine/speed_probe.hpp"

namespace celestra::engine {

float SpeedProbe(const std::function<double()>& secondsSinceMidnight) {
  const double t0 = secondsSinceMidnight();
  volatile double x = 4.56789123456789;  // volatile: the work must really be done
  for (int i = 0; i < 950; ++i) {
    x = x * 2.0;
    x = x / 2.0;
  }
  const double t1 = secondsSinceMidnight();
  return static_cast<float>(t1 - t0);
}

}  // namespace celestra::engine
