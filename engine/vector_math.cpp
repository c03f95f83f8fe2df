// The portable path's table, and the choice of the path in use.

#include "engine/vector_math.hpp"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/fast_kernels.hpp"

namespace celestra::engine {
namespace {

void SinCosScalar(int n, const double* x, double* sines, double* cosines) {
  for (int k = 0; k < n; ++k) {
    // Read once, so that the compiler may take both from one sincos (the sine's store could
    // otherwise have changed x[k]); glibc's sincos gives exactly sin and cos.
    const double v = x[k];
    sines[k] = std::sin(v);
    cosines[k] = std::cos(v);
  }
}

void TrigsScalar(int n, const double* x, Trig* out) {
  for (int k = 0; k < n; ++k) out[k] = Trig{std::sin(x[k]), std::cos(x[k])};
}

void AtanScalar(int n, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::atan(x[k]);
}

void AsinScalar(int n, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::asin(x[k]);
}

void CosScalar(int n, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::cos(x[k]);
}

void Atan2Scalar(int n, const double* y, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::atan2(y[k], x[k]);
}

constexpr Kernels kPortable{VectorPath::kPortable,
                            SinCosScalar,
                            TrigsScalar,
                            AtanScalar,
                            AsinScalar,
                            CosScalar,
                            Atan2Scalar,
                            false,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr};

// The widest path that is at most `path` and runs here.
const Kernels& Runnable(VectorPath path) {
  for (int p = static_cast<int>(path); p > 0; --p) {
    if (const Kernels* k = FastKernels(static_cast<VectorPath>(p))) return *k;
  }
  return kPortable;
}

std::atomic<const Kernels*>& Active() {
  static std::atomic<const Kernels*> active{&Runnable(VectorPath::kAvx512)};
  return active;
}

}  // namespace

const Kernels& ActiveKernels() {
  return *Active().load(std::memory_order_relaxed);
}

const Kernels* KernelsFor(VectorPath path) {
  if (path == VectorPath::kPortable) return &kPortable;
  return FastKernels(path);
}

VectorPath BestVectorPath() {
  return Runnable(VectorPath::kAvx512).path;
}

VectorPath ActiveVectorPath() {
  return ActiveKernels().path;
}

void UseVectorPath(VectorPath path) {
  UseKernels(Runnable(path));
}

void UseKernels(const Kernels& kernels) {
  Active().store(&kernels, std::memory_order_relaxed);
}

bool VectorPathNamed(const char* name, VectorPath& path) {
  struct Named {
    const char* name;
    VectorPath path;
  };
  static constexpr Named kNames[] = {{"portable", VectorPath::kPortable},
                                     {"avx2", VectorPath::kAvx2},
                                     {"avx512", VectorPath::kAvx512}};
  for (const Named& n : kNames) {
    if (std::strcmp(name, n.name) == 0) {
      path = n.path;
      return true;
    }
  }
  return false;
}

}  // namespace celestra::engine
