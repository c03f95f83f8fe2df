#include "engine/portable_sin_cos.hpp"

#include "engine/sin_cos_pair.hpp"

namespace celestra::engine {
namespace {

using pairs::Lanes;
using pairs::SinCosPair;

// sin and cos of x[0 .. n-1], two at a time, handed to put(first, used, sines, cosines); an odd
// count's last value fills both lanes.
template <class Put>
[[gnu::always_inline]] inline void ForEachTwo(int n, const double* x, Put put) {
  for (int first = 0; first < n; first += 2) {
    const int used = n - first < 2 ? 1 : 2;
    Lanes s;
    Lanes c;
    SinCosPair(Lanes{x[first], x[first + used - 1]}, s, c);
    put(first, used, s, c);
  }
}

}  // namespace

void PortableSinCos(int n, const double* x, double* sines, double* cosines) {
  ForEachTwo(n, x, [&](int first, int used, const Lanes& s, const Lanes& c) {
    for (int i = 0; i < used; ++i) {
      sines[first + i] = s[i];
      cosines[first + i] = c[i];
    }
  });
}

void PortableTrigs(int n, const double* x, Trig* out) {
  ForEachTwo(n, x, [&](int first, int used, const Lanes& s, const Lanes& c) {
    for (int i = 0; i < used; ++i) out[first + i] = Trig{s[i], c[i]};
  });
}

void PortableCos(int n, const double* x, double* out) {
  ForEachTwo(n, x, [&](int first, int used, const Lanes& /*s*/, const Lanes& c) {
    for (int i = 0; i < used; ++i) out[first + i] = c[i];
  });
}

}  // namespace celestra::engine
