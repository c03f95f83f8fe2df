#pragma once
// Chart files of calculated charts with random birth data, for the search tests and the
// benchmark.
#include <cstdint>
#include <string>
#include <vector>

#include "compare/compatibility_search.hpp"
#include "database/chart_record.hpp"

namespace celestra::compare::testing {

// `count` charts calculated from random (but repeatable) birth data: names F<n> L<n>, mostly
// "M" or "F", now and then a blank sex or an unknown birth time.
std::vector<database::ChartRecord> GeneratedChartRecords(int count, std::uint32_t seed);
// The records as CHART.ZOD holds them.
std::string ChartFileBytes(const std::vector<database::ChartRecord>& records);
// The records decoded as the search reads them, record n at index n (index 0 unused).
std::vector<SearchRecord> DecodedRecords(const std::vector<database::ChartRecord>& records);

}  // namespace celestra::compare::testing
