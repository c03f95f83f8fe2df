#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/failure.hpp"
#include "engine/angle_units.hpp"
#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"
#include "engine/house_systems.hpp"
#include "engine/steps.hpp"
#include "engine/vector_math.hpp"
#include "engine_test_support.hpp"

namespace celestra::engine {
namespace {

using testing::AngleDifference;

constexpr double kObliquity = 0.40911;  // about 23.44 degrees

HouseCusps Cusps(double ramcDegrees, double latitudeDegrees, int system, double offset = 0.0) {
  const double ramc = Radians(ramcDegrees);
  const double latitude = Radians(latitudeDegrees);
  const ChartAngles a = ComputeAngles(ramc, kObliquity, latitude, offset);
  return ComputeHouseCusps(ramc, kObliquity, latitude, offset, system, a.ascendant, a.midheaven);
}

TEST(AnglesTest, AscendantAndMidheavenOfKnownSkies) {
  const struct {
    double ramc, latitude, ascendant, midheaven;
  } cases[] = {
      // RAMC 0: Midheaven 0 Aries; at the equator the Ascendant is 90.
      {0.0, 1e-7, 90.0, 0.0},
      // RAMC 180: Midheaven 0 Libra, Ascendant 270 at the equator.
      {180.0, 1e-7, 270.0, 180.0},
      // RAMC 90: Midheaven 90, and at the equator the Ascendant is 180.
      {90.0, 1e-7, 180.0, 90.0},
  };
  for (const auto& c : cases) {
    const ChartAngles a = ComputeAngles(Radians(c.ramc), kObliquity, Radians(c.latitude), 0.0);
    EXPECT_NEAR(AngleDifference(a.ascendant, c.ascendant), 0.0, 1e-6) << c.ramc;
    EXPECT_NEAR(AngleDifference(a.midheaven, c.midheaven), 0.0, 1e-6) << c.ramc;
  }
  // With an offset both angles move by it and stay in one turn.
  const ChartAngles shifted = ComputeAngles(Radians(10.0), kObliquity, Radians(40.5), -23.35);
  const ChartAngles plain = ComputeAngles(Radians(10.0), kObliquity, Radians(40.5), 0.0);
  EXPECT_NEAR(AngleDifference(shifted.ascendant, plain.ascendant - 23.35), 0.0, 1e-9);
  EXPECT_NEAR(AngleDifference(shifted.midheaven, plain.midheaven - 23.35), 0.0, 1e-9);
  EXPECT_GE(shifted.midheaven, 0.0);
}

TEST(HouseCuspsTest, FirstCuspIsTheAscendantAndTenthTheMidheaven) {
  for (int system : {1, 2, 3, 4, 5, 0, 9}) {
    for (double ramc : {3.0, 77.7, 145.0, 211.0, 299.9}) {
      for (double latitude : {-55.0, -20.5, 1e-7, 33.3, 60.0}) {
        for (double offset : {0.0, -24.1}) {
          const ChartAngles a = ComputeAngles(Radians(ramc), kObliquity, Radians(latitude), offset);
          const HouseCusps h = Cusps(ramc, latitude, system, offset);
          const auto where = ::testing::Message()
                             << "system " << system << " RAMC " << ramc << " lat " << latitude;
          for (double cusp : h) {
            EXPECT_GE(cusp, 0.0) << where;
            EXPECT_LT(cusp, 360.0) << where;
          }
          if (system == kEqualEastern) {
            EXPECT_EQ(std::fmod(h[0], 30.0), 0.0) << where;
            EXPECT_LT(AngleDifference(a.ascendant, h[0]), 30.0) << where;
            EXPECT_GE(AngleDifference(a.ascendant, h[0]), -0.01) << where;
            continue;
          }
          EXPECT_NEAR(AngleDifference(h[0], a.ascendant), 0.0, 1e-7) << where;
          const double tenth = system == kEqualWestern ? a.ascendant + 270.0 : a.midheaven;
          EXPECT_NEAR(AngleDifference(h[9], tenth), 0.0, 1e-7) << where;
        }
      }
    }
  }
}

TEST(HouseCuspsTest, PlacidusCuspsAreOppositeInPairs) {
  for (double ramc : {12.0, 123.0, 250.0}) {
    for (double latitude : {-50.0, 10.0, 45.0}) {
      const HouseCusps h = Cusps(ramc, latitude, kPlacidus, -23.0);
      for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(AngleDifference(h[i + 6], h[i] + 180.0), 0.0, 1e-12) << ramc << " " << i;
      }
    }
  }
}

TEST(HouseCuspsTest, EqualHousesFromTheAscendantDegreeOrItsSign) {
  // Ascendant 14 degrees 20 minutes Leo.
  const HouseCusps eastern = ComputeHouseCusps(0, kObliquity, 0.5, 0, kEqualEastern, 134.333, 0);
  EXPECT_EQ(eastern[0], 120.0);
  EXPECT_EQ(eastern[11], 90.0);
  const HouseCusps western = ComputeHouseCusps(0, kObliquity, 0.5, 0, kEqualWestern, 134.333, 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(western[i], std::fmod(134.333 + 30.0 * i, 360.0), 1e-12) << i;
  }
  // The eastern system rounds the Ascendant to the minute before taking its sign.
  const struct {
    double ascendant, first;
  } signs[] = {
      {29.99, 0.0},     // 29 degrees 59.4 minutes: still Aries
      {29.9925, 30.0},  // 29 degrees 59.55 minutes rounds up to Taurus
      {359.995, 0.0},   // rounds up to 360: Aries again
      {180.0, 180.0},
  };
  for (const auto& s : signs) {
    EXPECT_EQ(ComputeHouseCusps(0, kObliquity, 0.5, 0, kEqualEastern, s.ascendant, 0)[0], s.first)
        << s.ascendant;
  }
}

TEST(HouseCuspsTest, AtTheEquatorPlacidusKochAndCampanusAgree) {
  const double latitude = 1.7E-9;  // a latitude entered as 0
  for (double ramcDegrees : {0.0, 41.0, 95.5, 180.0, 263.0, 359.0}) {
    const double ramc = Radians(ramcDegrees);
    const ChartAngles a = ComputeAngles(ramc, kObliquity, latitude, 0.0);
    for (int system : {kPlacidus, kKoch, kCampanus}) {
      const HouseCusps h =
          ComputeHouseCusps(ramc, kObliquity, latitude, 0.0, system, a.ascendant, a.midheaven);
      for (int i = 1; i <= 12; ++i) {
        // The ecliptic point whose right ascension is RAMC + 30 (i - 10) degrees.
        const double ra = ramc + Radians(30.0 * (i - 10));
        const double expected =
            Degrees(std::atan2(std::sin(ra), std::cos(ra) * std::cos(kObliquity)));
        EXPECT_NEAR(AngleDifference(h[i - 1], expected), 0.0, 1e-6)
            << "system " << system << " RAMC " << ramcDegrees << " cusp " << i;
      }
    }
  }
}

TEST(HouseCuspsTest, CampanusFourthAndTenthAreTheMeridian) {
  for (double latitude : {-70.0, 35.0, 80.0}) {
    const ChartAngles a = ComputeAngles(Radians(200.0), kObliquity, Radians(latitude), 0.0);
    const HouseCusps h = Cusps(200.0, latitude, kCampanus);
    EXPECT_NEAR(AngleDifference(h[9], a.midheaven), 0.0, 1e-7);
    EXPECT_NEAR(AngleDifference(h[3], a.midheaven + 180.0), 0.0, 1e-7);
  }
}

// Cusps from an independent library (tests/engine/data/reference_houses.txt). Koch and
// Campanus agree to the fixture's rounding (0.00001 degree). Placidus' fixed ten iterations
// converge more slowly the nearer the polar circle; the largest differences from the converged
// cusps are 0.00001 degree up to latitude 41.5, 0.0002 at 51.5, 0.008 at 60 and 0.13 at 65.
TEST(HouseCuspsTest, AgreeWithAnIndependentHouseRoutine) {
  const auto rows = testing::ReadFixture("reference_houses.txt");
  ASSERT_GE(rows.size(), 250u);
  for (const auto& row : rows) {
    const int system = static_cast<int>(row[0]);
    const double ramc = Radians(row[1]);
    const double latitude = Radians(row[2]);
    const double obliquity = Radians(row[3]);
    const ChartAngles a = ComputeAngles(ramc, obliquity, latitude, 0.0);
    const HouseCusps h =
        ComputeHouseCusps(ramc, obliquity, latitude, 0.0, system, a.ascendant, a.midheaven);
    const double latitudeDegrees = std::abs(row[2]);
    double tolerance = 1e-4;
    if (system == kPlacidus && latitudeDegrees > 45.0) {
      tolerance = latitudeDegrees <= 52.0 ? 5e-4 : latitudeDegrees <= 60.0 ? 0.01 : 0.15;
    }
    for (int i = 0; i < 12; ++i) {
      EXPECT_NEAR(AngleDifference(h[i], row[4 + i]), 0.0, tolerance)
          << "system " << system << " RAMC " << row[1] << " lat " << row[2] << " cusp " << i + 1;
    }
  }
}

TEST(HouseCuspsTest, PlacidusAndKochFailBeyondThePolarCircle) {
  // Latitude 70 degrees, and 89.59 entered as DD.MM (89 degrees 59 minutes).
  for (double latitude : {70.0, -70.0, 89.0 + 59.0 / 60.0}) {
    int placidusFailures = 0;
    for (double ramc = 5.0; ramc < 360.0; ramc += 10.0) {
      try {
        Cusps(ramc, latitude, kPlacidus);
      } catch (const Failure& f) {
        EXPECT_EQ(f.code, 5);
        EXPECT_EQ(f.step, static_cast<int>(EngineStep::kPlacidusSemiArc));
        ++placidusFailures;
      }
      // Koch fails exactly when the Midheaven's ascensional difference has no arc sine.
      const bool kochDefined = std::abs(std::sin(Radians(ramc)) * std::tan(Radians(latitude)) *
                                        std::tan(kObliquity)) <= 1.0;
      try {
        Cusps(ramc, latitude, kKoch);
        EXPECT_TRUE(kochDefined) << latitude << " " << ramc;
      } catch (const Failure& f) {
        EXPECT_FALSE(kochDefined) << latitude << " " << ramc;
        EXPECT_EQ(f.code, 5);
        EXPECT_EQ(f.step, static_cast<int>(EngineStep::kKochAscensionalDifference));
      }
      for (int system : {kEqualWestern, kEqualEastern, kCampanus}) {
        for (double cusp : Cusps(ramc, latitude, system)) {
          EXPECT_TRUE(cusp >= 0.0 && cusp < 360.0) << system << " " << ramc;
        }
      }
    }
    EXPECT_GT(placidusFailures, 18) << latitude;
  }
  // Inside the polar circles nothing fails.
  for (double ramc = 0.0; ramc < 360.0; ramc += 7.5) {
    EXPECT_NO_THROW(Cusps(ramc, 66.0, kPlacidus)) << ramc;
    EXPECT_NO_THROW(Cusps(ramc, -66.0, kKoch)) << ramc;
  }
}

// The angles' and the cusps' sines, cosines and arc tangents (and the Placidus steps) go to the
// vector calls where the processor allows; every path must give the portable path's angles and
// cusps as singles, through the combined call as through the separate ones, and fail where it
// fails.
TEST(HouseCuspsTest, EveryVectorPathAgreesWithThePortableOne) {
  struct Case {
    double latitude;
    double obliquity;
  };
  const Case cases[] = {{0.0, kObliquity}, {40.5, kObliquity}, {-33.9, 0.4095},
                        {51.5, 0.4088},    {-60.0, 0.4101},    {66.0, kObliquity}};
  for (const Case& c : cases) {
    for (double ramcDegrees = 0.25; ramcDegrees < 360.0; ramcDegrees += 3.7) {
      const double ramc = Radians(ramcDegrees);
      const double latitude = Radians(c.latitude);
      for (int system : {kPlacidus, kKoch, kEqualWestern, kEqualEastern, kCampanus}) {
        // The portable path first: the separate calls are the reference for the combined one.
        const auto results = testing::OnEveryPath([&] {
          const ChartAngles a = ComputeAngles(ramc, c.obliquity, latitude, -23.5);
          return AnglesAndCusps{a, ComputeHouseCusps(ramc, c.obliquity, latitude, -23.5, system,
                                                     a.ascendant, a.midheaven)};
        });
        const auto combined = testing::OnEveryPath(
            [&] { return ComputeAnglesAndCusps(ramc, c.obliquity, latitude, -23.5, system); });
        const AnglesAndCusps& reference = results[0];
        for (std::size_t p = 0; p < results.size(); ++p) {
          for (const AnglesAndCusps* r : {&results[p], &combined[p]}) {
            const auto where = ::testing::Message()
                               << "path " << p << (r == &combined[p] ? " combined" : " separate")
                               << " system " << system << " lat " << c.latitude << " RAMC "
                               << ramcDegrees;
            EXPECT_EQ(static_cast<float>(r->angles.ascendant),
                      static_cast<float>(reference.angles.ascendant))
                << where;
            EXPECT_EQ(static_cast<float>(r->angles.midheaven),
                      static_cast<float>(reference.angles.midheaven))
                << where;
            for (int k = 0; k < 12; ++k) {
              EXPECT_EQ(static_cast<float>(r->cusps[k]), static_cast<float>(reference.cusps[k]))
                  << where << " cusp " << k + 1;
            }
          }
        }
      }
    }
  }
  const auto failed = testing::OnEveryPath([] {
    std::vector<double> failedAt;
    for (double ramc = 5.0; ramc < 360.0; ramc += 10.0) {
      try {
        ComputeAnglesAndCusps(Radians(ramc), kObliquity, Radians(70.0), 0.0, kPlacidus);
      } catch (const Failure& f) {
        EXPECT_EQ(f.step, static_cast<int>(EngineStep::kPlacidusSemiArc));
        failedAt.push_back(ramc);
      }
    }
    return failedAt;
  });
  EXPECT_GT(failed[0].size(), 18u);
  for (std::size_t p = 1; p < failed.size(); ++p) EXPECT_EQ(failed[p], failed[0]);
}

}  // namespace
}  // namespace celestra::engine
