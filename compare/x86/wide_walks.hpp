#pragma once

// The search's AVX2 and AVX-512 walks (search_kernels.hpp says what each does). Each may run only
// where the processor has its features.

#include "compare/communication_indexes.hpp"

namespace celestra::compare::x86 {

CommunicationIndexes WalkEightLanes(const ComparisonChart& chart2, const ComparisonChart& chart1,
                                    const ComparisonSwitches& switches);
void BatchEightLanes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                     const ComparisonSwitches& switches, CommunicationIndexes* indexes);
void BatchSixteenLanes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                       const ComparisonSwitches& switches, CommunicationIndexes* indexes);

}  // namespace celestra::compare::x86
