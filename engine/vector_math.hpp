#pragma once

// The four-lane sine and arc cosine of the C library's vector maths library (its AVX2
// variants), and the run-time check that the processor can run them.

#include <immintrin.h>

extern "C" __m256d _ZGVdN4v_sin(__m256d);
extern "C" __m256d _ZGVdN4v_acos(__m256d);

namespace celestra::engine {

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace celestra::engine
