#pragma once
// A chart from birth data as the birth-data dialogue takes them typed: the date MM.DD.YYYY,
// the time HH.MM with AM or PM, the zone HH.MM and the longitude and latitude DDD.MM.
#include <string>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::testing {

struct TypedBirth {
  std::string date;  // MM.DD.YYYY
  float time = 0;    // HH.MM
  std::string ampm = "AM";
  float zone = 0;       // HH.MM, west positive
  float longitude = 0;  // DDD.MM, west positive
  float latitude = 0;   // DD.MM, north positive
};

// The birth data stored and converted as the dialogue does.
void StoreTypedBirth(const TypedBirth& typed, chart::BirthData& birth);
// The chart of the birth data, computed under `settings` (taken as they are: derive them first
// when they should be).
chart::ChartData ChartOfTypedBirth(const TypedBirth& typed, const shell::Settings& settings = {});

}  // namespace celestra::testing
