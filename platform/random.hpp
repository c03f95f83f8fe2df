#pragma once
// Seeded pseudo-random numbers uniform in [0, 1).
#include <cstdint>

namespace celestra::platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ULL + 0x6A09E667F3BCC909ULL; }
  // Reseeds from a clock reading. The previous state is mixed in, so that a repeatable
  // (virtual) clock still gives a new sequence each time while runs stay reproducible.
  void Randomize(double timeOfDay) {
    auto bits = static_cast<std::uint64_t>(timeOfDay * 1000.0);
    state_ ^= bits * 0xBF58476D1CE4E5B9ULL;
    Next();
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t state_ = 0;
};

}  // namespace celestra::platform
