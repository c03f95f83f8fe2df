// Named ayanamsas against an independent library (tests/engine/data/reference_ayanamsas.txt,
// written by tools/make_ayanamsa_fixture.py), and the precession they rest on against ERFA's
// IAU 2006 routines.

#include "engine/ayanamsa.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/failure.hpp"
#include "engine/precession.hpp"

namespace celestra::engine {
namespace {

const std::map<std::string, Ayanamsa>& AyanamsasByName() {
  static const std::map<std::string, Ayanamsa> names = {
      {"fagan-bradley", Ayanamsa::kFaganBradley},
      {"lahiri", Ayanamsa::kLahiri},
      {"deluce", Ayanamsa::kDeLuce},
      {"raman", Ayanamsa::kRaman},
      {"krishnamurti", Ayanamsa::kKrishnamurti},
      {"djwhal-khul", Ayanamsa::kDjwhalKhul},
      {"yukteshwar", Ayanamsa::kYukteshwar},
      {"jn-bhasin", Ayanamsa::kJnBhasin},
      {"sassanian", Ayanamsa::kSassanian},
      {"galactic-center", Ayanamsa::kGalacticCenter},
  };
  return names;
}

// Every ayanamsa within 0.001 degree of the library's at 402 instants from 1800 to 2100 (the
// largest differences are below 0.0002 degree: engine/ACCURACY.md).
TEST(AyanamsaTest, AgreesWithAnIndependentLibraryFrom1800To2100) {
  std::ifstream in(std::string(CELESTRA_TEST_DATA_DIR) + "/data/reference_ayanamsas.txt");
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    double julianDay = 0;
    double expected = 0;
    fields >> name >> julianDay >> expected;
    const double got = AyanamsaDegrees(AyanamsasByName().at(name), julianDay);
    EXPECT_NEAR(std::remainder(got - expected, 360.0), 0.0, 0.001) << name << " " << julianDay;
    ++rows;
  }
  EXPECT_EQ(rows, 10 * 402);
}

TEST(AyanamsaTest, AnInstantThatIsNotANumberIsADomainFailure) {
  EXPECT_THROW(AyanamsaDegrees(Ayanamsa::kLahiri, std::nan("")), Failure);
  EXPECT_THROW(AyanamsaDegrees(Ayanamsa::kGalacticCenter, INFINITY), Failure);
}

// The IAU 2006 angles and the matrix built from them, against ERFA from 1000 to 3000.
TEST(PrecessionTest, AgreesWithErfa) {
  for (double year = 1000; year <= 3000; year += 125) {
    const double julianDay = 2451545.0 + (year - 2000.0) * 365.25;
    const double t = (julianDay - 2451545.0) / 36525.0;
    double eps0, psia, oma, bpa, bqa, pia, bpia, epsa, chia, za, zetaa, thetaa, pa, gam, phi, psi;
    eraP06e(julianDay, 0.0, &eps0, &psia, &oma, &bpa, &bqa, &pia, &bpia, &epsa, &chia, &za, &zetaa,
            &thetaa, &pa, &gam, &phi, &psi);
    const PrecessionAngles a = PrecessionAnglesAt(t);
    EXPECT_NEAR(a.zeta, zetaa, 1e-12) << year;
    EXPECT_NEAR(a.z, za, 1e-12) << year;
    EXPECT_NEAR(a.theta, thetaa, 1e-12) << year;
    EXPECT_NEAR(a.obliquity, epsa, 1e-12) << year;
    // ERFA's matrix includes the frame bias (23 milliarcseconds at most).
    double rbp[3][3];
    eraPmat06(julianDay, 0.0, rbp);
    const Matrix3 p = PrecessionMatrix(t);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[i][j], rbp[i][j], 2e-7) << year;
  }
}

}  // namespace
}  // namespace celestra::engine
