// A build without processor-specific paths: the portable path alone.

#include "engine/fast_kernels.hpp"

namespace celestra::engine {

const Kernels* FastKernels(VectorPath /*path*/) {
  return nullptr;
}

}  // namespace celestra::engine
