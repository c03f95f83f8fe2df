#pragma once
// The program-wide tables filled once at start-up.
#include <array>
#include <string>

namespace celestra::shell {

struct BuiltInTables {
  // 1-15 the chart-point names (three characters each), 16-27 the house ordinals.
  std::array<std::string, 28> PointNames{};
  std::array<std::string, 9> AspectTexts{};
  std::array<float, 10> TransitTimeWeightsA{};
  std::array<float, 10> TransitTimeWeightsB{};
};

// The tables, filled in their fixed order on first use.
const BuiltInTables& Tables();

}  // namespace celestra::shell
