#include "engine/vector_math.hpp"

#include <atomic>

namespace celestra::engine {
namespace {

std::atomic<bool>& Enabled() {
  static std::atomic<bool> enabled{__builtin_cpu_supports("avx2") != 0};
  return enabled;
}

}  // namespace

bool VectorMathsEnabled() {
  return Enabled().load(std::memory_order_relaxed);
}

void EnableVectorMaths(bool enabled) {
  Enabled().store(enabled && __builtin_cpu_supports("avx2") != 0, std::memory_order_relaxed);
}

}  // namespace celestra::engine
