// The AVX2 and AVX-512 paths' tables, and which of them the processor runs.

#include "engine/x86/x86_kernels.hpp"

#include "engine/fast_kernels.hpp"

namespace celestra::engine {
namespace {

// The AVX2 table; with fused multiply-add for the Placidus steps where the processor has it.
Kernels Avx2Kernels(bool fma) {
  return Kernels{VectorPath::kAvx2,
                 x86::SinCosAvx2,
                 x86::TrigsAvx2,
                 x86::AtanAvx2,
                 x86::AsinAvx2,
                 x86::CosAvx2,
                 x86::Atan2Avx2,
                 true,
                 x86::KeplerNewtonAvx2,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 fma ? x86::PlacidusStepsFma : x86::PlacidusStepsAvx2};
}

// The AVX-512 table. Its arc tangent lanes are the four-lane ones, whose last bits the houses'
// values were settled with; the planets and Kepler's equation call the eight-lane one in their
// own lanes.
Kernels Avx512Kernels(bool fma) {
  return Kernels{VectorPath::kAvx512,     x86::SinCosAvx512,
                 x86::TrigsAvx512,        x86::AtanAvx2,
                 x86::AsinAvx512,         x86::CosAvx512,
                 x86::Atan2Avx512,        true,
                 x86::KeplerNewtonAvx512, x86::SolveKeplerAvx512,
                 x86::ElementsAvx512,     x86::InclinationsAvx512,
                 x86::PlanetStepsAvx512,  fma ? x86::PlacidusStepsFma : x86::PlacidusStepsAvx2};
}

}  // namespace

const Kernels* FastKernels(VectorPath path) {
  static const bool fma = __builtin_cpu_supports("fma") != 0;
  static const Kernels* const avx2 = [] {
    static const Kernels k = Avx2Kernels(fma);
    return __builtin_cpu_supports("avx2") ? &k : nullptr;
  }();
  static const Kernels* const avx512 = [] {
    static const Kernels k = Avx512Kernels(fma);
    const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return runs ? &k : nullptr;
  }();
  switch (path) {
    case VectorPath::kAvx2:
      return avx2;
    case VectorPath::kAvx512:
      return avx512;
    case VectorPath::kPortable:
      break;
  }
  return nullptr;
}

}  // namespace celestra::engine
