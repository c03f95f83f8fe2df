// The portable path's table (its sines and cosines in portable_sin_cos.cpp, Kepler's equation
// in portable_kepler.cpp, the rest the C library's), and the choice of the path in use.

#include "engine/vector_math.hpp"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/fast_kernels.hpp"
#include "engine/portable_kepler.hpp"
#include "engine/portable_sin_cos.hpp"

namespace celestra::engine {
namespace {

// Each element is read before its slot is written, so out may be x itself, as AtanLanes allows.
void AtanScalar(int n, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::atan(x[k]);
}

void AsinScalar(int n, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::asin(x[k]);
}

void Atan2Scalar(int n, const double* y, const double* x, double* out) {
  for (int k = 0; k < n; ++k) out[k] = std::atan2(y[k], x[k]);
}

// The initialisers are positional and must follow the member order of Kernels. The null entries
// have no portable version, so a caller has to test them before calling.
constexpr Kernels kPortable{VectorPath::kPortable,
                            PortableSinCos,
                            PortableTrigs,
                            AtanScalar,
                            AsinScalar,
                            PortableCos,
                            Atan2Scalar,
                            false,
                            nullptr,
                            PortableSolveKepler,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr};

// The widest path that is at most `path` and runs here.
const Kernels& Runnable(VectorPath path) {
  // Counts down through the enumerator values, so these must rise with vector width; value 0 is
  // left to the portable table, which makes the search always succeed.
  for (int p = static_cast<int>(path); p > 0; --p) {
    if (const Kernels* k = FastKernels(static_cast<VectorPath>(p))) return *k;
  }
  return kPortable;
}

std::atomic<const Kernels*>& Active() {
  // Initialised once, on the first call from any thread, with the widest path that runs here.
  static std::atomic<const Kernels*> active{&Runnable(VectorPath::kAvx512)};
  return active;
}

}  // namespace

const Kernels& ActiveKernels() {
  return *Active().load(std::memory_order_relaxed);
}

// Unlike Runnable, this does not step down to a narrower path: the result is null when FastKernels
// has no table for the path.
const Kernels* KernelsFor(VectorPath path) {
  if (path == VectorPath::kPortable) return &kPortable;
  return FastKernels(path);
}

VectorPath BestVectorPath() {
  // Searches afresh instead of reading Active, so an earlier UseVectorPath does not change the
  // answer.
  return Runnable(VectorPath::kAvx512).path;
}

VectorPath ActiveVectorPath() {
  return ActiveKernels().path;
}

void UseVectorPath(VectorPath path) {
  UseKernels(Runnable(path));
}

// Only the address is kept, so the table must outlive its use. The relaxed store does not order
// writes to the table's contents for other threads.
void UseKernels(const Kernels& kernels) {
  Active().store(&kernels, std::memory_order_relaxed);
}

// The match is exact and case-sensitive; on false, path keeps its former value.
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
