// The search's functions on the engine's AVX2 and AVX-512 paths.

#include "compare/search_kernels.hpp"
#include "compare/x86/wide_walks.hpp"

namespace celestra::compare {

// Picks a constant table of walk functions by path; the tables are static, so the returned pointer
// stays valid after the call.
const SearchKernels* FastSearchKernels(engine::VectorPath path) {
  static constexpr SearchKernels kAvx2{x86::WalkEightLanes, x86::BatchEightLanes, nullptr};
  // Shares both eight-lane walks with the AVX2 table; only the sixteen-lane batch, null there,
  // differs.
  static constexpr SearchKernels kAvx512{x86::WalkEightLanes, x86::BatchEightLanes,
                                         x86::BatchSixteenLanes};
  switch (path) {
    case engine::VectorPath::kAvx2:
      return &kAvx2;
    case engine::VectorPath::kAvx512:
      return &kAvx512;
    case engine::VectorPath::kPortable:
      break;
  }
  // Reached for the portable path and any value without a case.
  return nullptr;
}

}  // namespace celestra::compare
