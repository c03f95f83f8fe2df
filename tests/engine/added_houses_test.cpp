// The house systems beyond the custom parameters' five, against an independent house routine
// (tests/engine/data/reference_added_houses.txt, written by tools/make_house_fixture.py), and
// the properties that follow from their definitions.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "engine/angle_units.hpp"
#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"
#include "engine/house_methods.hpp"
#include "engine_test_support.hpp"

namespace celestra::engine {
namespace {

using testing::AngleDifference;

constexpr double kExactRadians = kPi / 180.0;

const std::map<char, HouseMethod>& MethodsByLetter() {
  static const std::map<char, HouseMethod> methods = {
      {'O', HouseMethod::kPorphyry},      {'W', HouseMethod::kWholeSign},
      {'R', HouseMethod::kRegiomontanus}, {'B', HouseMethod::kAlcabitius},
      {'M', HouseMethod::kMorinus},       {'T', HouseMethod::kTopocentric},
      {'X', HouseMethod::kMeridian},      {'V', HouseMethod::kVehlow},
      {'H', HouseMethod::kHorizontal},    {'U', HouseMethod::kKrusinski},
      {'F', HouseMethod::kCarter},        {'S', HouseMethod::kSripati},
      {'Y', HouseMethod::kApc},
  };
  return methods;
}

struct ReferenceSky {
  char letter;
  double ramc, latitude, obliquity, ascendant, midheaven;
  double cusps[12];
};

std::vector<ReferenceSky> ReadReference() {
  std::ifstream in(std::string(CELESTRA_TEST_DATA_DIR) + "/data/reference_added_houses.txt");
  std::vector<ReferenceSky> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceSky r{};
    fields >> r.letter >> r.ramc >> r.latitude >> r.obliquity >> r.ascendant >> r.midheaven;
    for (double& cusp : r.cusps) fields >> cusp;
    if (fields) rows.push_back(r);
  }
  return rows;
}

AnglesAndCusps CuspsOf(double ramc, double latitude, double obliquity, HouseMethod method,
                       double offset = 0.0) {
  return ComputeAnglesAndCuspsBy(ramc * kExactRadians, obliquity * kExactRadians,
                                 latitude * kExactRadians, offset, method);
}

// Every added system's cusps equal the independent routine's within 0.001 degree, at every
// latitude of the fixture (up to 89.5 degrees, inside the polar circles too), for thirteen
// systems and two thousand skies.
TEST(AddedHouseSystemsTest, AgreeWithAnIndependentHouseRoutine) {
  const auto rows = ReadReference();
  ASSERT_GE(rows.size(), 13u * 2000u);
  for (const auto& r : rows) {
    const HouseMethod method = MethodsByLetter().at(r.letter);
    const AnglesAndCusps result = CuspsOf(r.ramc, r.latitude, r.obliquity, method);
    for (int i = 0; i < 12; ++i) {
      const double difference = std::abs(AngleDifference(result.cusps[i], r.cusps[i]));
      EXPECT_LT(difference, 0.001) << r.letter << " RAMC " << r.ramc << " lat " << r.latitude
                                   << " obliquity " << r.obliquity << " cusp " << i + 1;
    }
  }
}

// The five go through the custom-parameter routine itself: the same values bit for bit, and the
// same failure beyond the polar circles.
TEST(AddedHouseSystemsTest, TheFiveAreTheCustomParameterSystems) {
  const struct {
    HouseMethod method;
    int system;
  } five[] = {{HouseMethod::kPlacidus, kPlacidus},
              {HouseMethod::kKoch, kKoch},
              {HouseMethod::kEqualWestern, kEqualWestern},
              {HouseMethod::kEqualEastern, kEqualEastern},
              {HouseMethod::kCampanus, kCampanus}};
  for (const auto& f : five) {
    for (double latitude : {-51.5, 0.5, 40.7, 70.0}) {
      for (double ramc : {13.0, 200.0, 311.0}) {
        const double r = ramc * kExactRadians;
        const double l = latitude * kExactRadians;
        const auto custom = [&] { return ComputeAnglesAndCusps(r, 0.409, l, -23.9, f.system); };
        const auto by = [&] { return ComputeAnglesAndCuspsBy(r, 0.409, l, -23.9, f.method); };
        bool customFails = false;
        try {
          custom();
        } catch (const Failure&) {
          customFails = true;
        }
        if (customFails) {
          EXPECT_THROW(by(), Failure) << f.system << " " << latitude << " " << ramc;
          continue;
        }
        const AnglesAndCusps expected = custom();
        const AnglesAndCusps got = by();
        for (int i = 0; i < 12; ++i) EXPECT_EQ(got.cusps[i], expected.cusps[i]) << f.system;
        EXPECT_EQ(got.angles.ascendant, expected.angles.ascendant);
      }
    }
  }
}

// A sidereal offset moves every cusp by the offset, except whole signs, which start at 0 degrees
// of the Ascendant's sign in the chart's own zodiac.
TEST(AddedHouseSystemsTest, TheOffsetMovesTheCuspsAndWholeSignsStayOnSigns) {
  for (const auto& [letter, method] : MethodsByLetter()) {
    for (double latitude : {-33.9, 51.5, 72.0}) {
      const AnglesAndCusps tropical = CuspsOf(123.4, latitude, 23.44, method);
      const AnglesAndCusps sidereal = CuspsOf(123.4, latitude, 23.44, method, -24.1);
      for (int i = 0; i < 12; ++i) {
        EXPECT_GE(sidereal.cusps[i], 0.0);
        EXPECT_LT(sidereal.cusps[i], 360.0);
        if (method == HouseMethod::kWholeSign) {
          EXPECT_EQ(std::fmod(sidereal.cusps[i], 30.0), 0.0) << latitude;
          continue;
        }
        EXPECT_NEAR(AngleDifference(sidereal.cusps[i], tropical.cusps[i] - 24.1), 0.0, 1e-9)
            << letter << " " << latitude << " cusp " << i + 1;
      }
      if (method == HouseMethod::kWholeSign && latitude < 66.0) {
        const double ascendant = sidereal.angles.ascendant;
        EXPECT_LE(sidereal.cusps[0], ascendant);
        EXPECT_GT(sidereal.cusps[0] + 30.0, ascendant);
      }
    }
  }
}

}  // namespace
}  // namespace celestra::engine
