// The AVX2 and AVX-512 paths' tables, and which of them the processor runs.

#include "engine/x86/x86_kernels.hpp"

#include "engine/fast_kernels.hpp"

// glibc's header is written in C (it uses _Bool), which clang's C++ refuses; clang builds ask
// the processor instead.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define CELESTRA_GLIBC_CPU_FEATURES 1
#else
#define CELESTRA_GLIBC_CPU_FEATURES 0
#endif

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
                 x86::SolveKeplerAvx2,
                 nullptr,
                 nullptr,
                 nullptr,
                 fma ? x86::PlacidusStepsFma : x86::PlacidusStepsAvx2,
                 nullptr,
                 fma ? x86::PlacidusAnglesAndCuspsFma : x86::PlacidusAnglesAndCuspsAvx2,
                 nullptr,
                 nullptr,
                 x86::MoonAvx2};
}

// The AVX-512 table. Its arc tangent lanes are the four-lane ones, whose last bits the houses'
// values were settled with; the planets and Kepler's equation call the eight-lane one in their
// own lanes.
Kernels Avx512Kernels(bool fma) {
  return Kernels{VectorPath::kAvx512,
                 x86::SinCosAvx512,
                 x86::TrigsAvx512,
                 x86::AtanAvx2,
                 x86::AsinAvx512,
                 x86::CosAvx512,
                 x86::Atan2Avx512,
                 true,
                 x86::KeplerNewtonAvx512,
                 x86::SolveKeplerAvx512,
                 x86::ElementsAvx512,
                 x86::InclinationsAvx512,
                 x86::PlanetStepsAvx512,
                 fma ? x86::PlacidusStepsFma : x86::PlacidusStepsAvx2,
                 x86::JupiterSaturnSumsAvx512,
                 fma ? x86::PlacidusAnglesAndCuspsFma : x86::PlacidusAnglesAndCuspsAvx2,
                 x86::InnerSumsAvx512,
                 x86::UranusNeptuneSumsAvx512,
                 x86::MoonAvx2};
}

enum class CpuFeature { kFma, kAvx2, kAvx512f, kAvx512dq };

// Whether the processor and the system let a program use `feature`. glibc's loader has asked the
// processor already; the compiler's own test asks it again in a constructor at every start-up,
// where each question costs microseconds on a virtual machine.
bool ProcessorHas(CpuFeature feature) {
#if CELESTRA_GLIBC_CPU_FEATURES
  switch (feature) {
    case CpuFeature::kFma:
      return CPU_FEATURE_ACTIVE(FMA);
    case CpuFeature::kAvx2:
      return CPU_FEATURE_ACTIVE(AVX2);
    case CpuFeature::kAvx512f:
      return CPU_FEATURE_ACTIVE(AVX512F);
    case CpuFeature::kAvx512dq:
      return CPU_FEATURE_ACTIVE(AVX512DQ);
  }
  return false;
#else
  switch (feature) {
    case CpuFeature::kFma:
      return __builtin_cpu_supports("fma") != 0;
    case CpuFeature::kAvx2:
      return __builtin_cpu_supports("avx2") != 0;
    case CpuFeature::kAvx512f:
      return __builtin_cpu_supports("avx512f") != 0;
    case CpuFeature::kAvx512dq:
      return __builtin_cpu_supports("avx512dq") != 0;
  }
  return false;
#endif
}

}  // namespace

const Kernels* FastKernels(VectorPath path) {
  static const bool fma = ProcessorHas(CpuFeature::kFma);
  static const Kernels* const avx2 = [] {
    static const Kernels k = Avx2Kernels(fma);
    return ProcessorHas(CpuFeature::kAvx2) ? &k : nullptr;
  }();
  static const Kernels* const avx512 = [] {
    static const Kernels k = Avx512Kernels(fma);
    const bool runs = ProcessorHas(CpuFeature::kAvx512f) && ProcessorHas(CpuFeature::kAvx512dq);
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
