#pragma once
// The sensitive points of a transits list: the longitudes at which a transiting planet stands in
// an exact aspect to a natal point, or in conjunction with a natal house cusp, sorted by
// longitude.
#include <array>
#include <string>
#include <vector>

namespace celestra::listings {

// Side codes: where the point lies relative to the natal point it belongs to.
inline constexpr int kSideLower = 1;   // natal + aspect angle
inline constexpr int kSideUpper = 2;   // natal - aspect angle
inline constexpr int kSideSingle = 3;  // conjunction, opposition or house cusp

// The aspects of the aspect table the list uses: the first five, or all nine.
inline constexpr int kMajorAspectCount = 5;
inline constexpr int kAllAspectCount = 9;

struct SensitivePoint {
  float longitude = 0;  // 0 <= longitude < 360
  int natalPoint = 0;   // chart point 1..14, or 15 + house number for a cusp
  int aspect = 1;       // 1..9, the aspect table's order
  int side = kSideSingle;

  // The stored form: longitude, "@", natal point, "?", aspect and side code, each number as its
  // decimal text with a leading blank for a positive value.
  std::string RecordText() const;
};

// The angle of aspect 1..9 (the last three characters of its table entry).
float AspectAngle(int aspect);
// The printed word of a side code: "LOWER", "UPPER" or " ".
std::string SideWord(int side);

// The natal longitudes a list is built from.
struct NatalPoints {
  std::array<float, 16> position{};  // chart points 1..15 (the Part of Fortune is never used)
  int count = 12;                    // 14 with the Moon's nodes, else 12
  std::array<float, 13> cusp{};      // houses 1..12
};

// The points in their build order: conjunction and opposition of every natal point, then the
// upper and lower point of each further aspect, then the cusps 2-9, 11 and 12. Not yet sorted.
std::vector<SensitivePoint> BuildSensitivePoints(const NatalPoints& natal, int aspectCount);

// The gapped insertion sort of the lists: gaps 2g + 1 grown past the count, then halved with
// rounding half to even down to a last pass with gap 1. `key` gives the value an entry is sorted
// by; an entry moves down only past entries with a greater key.
template <typename T, typename Key>
void GappedInsertionSort(std::vector<T>& items, Key key) {
  const long count = static_cast<long>(items.size());
  long gap = 1;
  while (gap <= count) gap = 2 * gap + 1;
  do {
    // gap / 2 rounded half to even: an odd gap's half .5 goes to the even neighbour.
    const long half = gap / 2;
    gap = (gap % 2 == 1 && half % 2 == 1) ? half + 1 : half;
    if (gap < 1) break;
    for (long i = gap; i < count; ++i) {
      T entry = std::move(items[static_cast<std::size_t>(i)]);
      const auto value = key(entry);
      long j = i;
      while (j - gap >= 0 && key(items[static_cast<std::size_t>(j - gap)]) > value) {
        items[static_cast<std::size_t>(j)] = std::move(items[static_cast<std::size_t>(j - gap)]);
        j -= gap;
      }
      items[static_cast<std::size_t>(j)] = std::move(entry);
    }
  } while (gap > 1);
}

// Builds and sorts the list.
std::vector<SensitivePoint> SortedSensitivePoints(const NatalPoints& natal, int aspectCount);

// The start longitudes of the slow planets, which decide what a cut-down list keeps.
struct SlowPlanets {
  float saturn = 0;
  float uranus = 0;
  float neptune = 0;
  float pluto = 0;
};
// Whether a point survives the cut: it lies within 15 degrees of 0, or (plain differences)
// within 15 degrees of Saturn, 10 of Uranus, 6 of Neptune or 6 of Pluto.
bool SlowPlanetsCanReach(float longitude, const SlowPlanets& slow);
// The list cut down to the points the slow planets can still reach.
void KeepSlowPlanetPoints(std::vector<SensitivePoint>& points, const SlowPlanets& slow);

}  // namespace celestra::listings
