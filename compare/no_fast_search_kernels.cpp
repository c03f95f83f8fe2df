// A build without processor-specific paths: the search's portable walks alone.

#include "compare/search_kernels.hpp"

namespace celestra::compare {

const SearchKernels* FastSearchKernels(engine::VectorPath /*path*/) {
  return nullptr;
}

}  // namespace celestra::compare
