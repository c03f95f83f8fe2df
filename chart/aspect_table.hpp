#pragma once
// The nine aspects the program recognises, in the order in which they are tried: each with its
// three-letter abbreviation, its orb and its exact angle, both in whole degrees.
#include <array>
#include <string>
#include <string_view>

namespace celestra::chart {

struct Aspect {
  std::string abbreviation;  // "CJN", "OPP", ...
  int orb = 0;               // a distance counts when it is strictly closer than this
  int angle = 0;             // the exact angle in degrees
};

struct AspectTable {
  static constexpr int kCount = 9;
  std::array<Aspect, kCount> entries;

  // Entry 1..9 in table order.
  const Aspect& Entry(int number) const { return entries[static_cast<std::size_t>(number - 1)]; }
  // The number (1..9) of the first entry whose orb contains the distance, 0 for none.
  int Match(float distance) const;
};

// One seven-character text: abbreviation (3), orb (1 digit), angle (3 digits).
Aspect ParseAspectText(std::string_view text);
// The table built once from the program's aspect texts.
const AspectTable& Aspects();

// The distance of two longitudes along the shorter arc, 0..180.
float AngularDistance(float a, float b);
// How far a distance is from an aspect's exact angle.
float AspectDeviation(float distance, const Aspect& aspect);

}  // namespace celestra::chart
