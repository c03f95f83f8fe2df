#pragma once

// The compatibility search's wide walks on the engine's path in use (engine/kernels.hpp): the
// one choice of path forces the engine and the search alike. A null function has no fast form
// on the path; the portable walks take its place.

#include "compare/communication_indexes.hpp"
#include "engine/kernels.hpp"

namespace celestra::compare {

struct SearchKernels {
  // The indexes of one pair of charts, eight chart-1 points at a time.
  CommunicationIndexes (*walkEight)(const ComparisonChart& chart2, const ComparisonChart& chart1,
                                    const ComparisonSwitches& switches);
  // A batch of secondaries against chart 1, eight or sixteen lanes at a time.
  void (*batchEight)(const SecondaryBatch& batch, const ComparisonChart& chart1,
                     const ComparisonSwitches& switches, CommunicationIndexes* indexes);
  void (*batchSixteen)(const SecondaryBatch& batch, const ComparisonChart& chart1,
                       const ComparisonSwitches& switches, CommunicationIndexes* indexes);
};

// The search's functions of a path other than the portable one, or null where the processor or
// the build has none (compare/x86/ on x86-64, no_fast_search_kernels.cpp elsewhere).
const SearchKernels* FastSearchKernels(engine::VectorPath path);

// The search's functions on the engine's path in use.
const SearchKernels& ActiveSearchKernels();

}  // namespace celestra::compare
