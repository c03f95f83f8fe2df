#pragma once

// The tables of the processor-specific paths: engine/x86/ on x86-64, no_fast_kernels.cpp in a
// build without them.

#include "engine/kernels.hpp"

namespace celestra::engine {

// The table of a path other than the portable one, or null where the processor or the build
// cannot run it.
const Kernels* FastKernels(VectorPath path);

}  // namespace celestra::engine
