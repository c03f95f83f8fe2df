#pragma once

// The perturbation series of one instant, with the sines and cosines of the arguments that
// several planets share evaluated once, in as few vector calls as they fill, and kept for the
// other planets of the same call. ComputePerturbations (perturbations.hpp) is the
// one-planet entry point; the planet computation keeps one PerturbationSeries per call.

#include <array>
#include <optional>

#include "engine/perturbations.hpp"
#include "engine/trig_multiples.hpp"

namespace celestra::engine {

// Jupiter's and Saturn's arguments: Q, zeta = Q - P, V = 5Q - 2P, W = 2P - 6Q + 3S and
// psi = S - Q, each with its multiples. The members follow one another without gaps, in this
// order (the lanes of Kernels::jupiterSaturnSums read them so).
struct JupiterSaturnArguments {
  double nu;
  std::array<Trig, 5> q;
  std::array<Trig, 6> zeta;
  std::array<Trig, 3> v;
  double sinW;
  std::array<Trig, 4> psi;
};

// The mean anomalies of Mercury, Venus, Mars, Jupiter and the Earth with the multiples the inner
// planets' series take. The members follow one another without gaps, in this order (the lanes of
// Kernels::innerSums read them so).
struct InnerArguments {
  Harmonics<3> ju;
  Harmonics<5> ea;
  Harmonics<5> ve;
  Harmonics<8> ma;
  Harmonics<3> me;
};

// The corrections of several planets, one array per correction.
struct CorrectionColumns {
  std::array<double, 8> meanLongitude, meanAnomaly, eccentricity, semiMajorAxis, latitude,
      longitude, radius;

  void Set(int k, const PerturbationCorrections& c) {
    meanLongitude[k] = c.meanLongitude;
    meanAnomaly[k] = c.meanAnomaly;
    eccentricity[k] = c.eccentricity;
    semiMajorAxis[k] = c.semiMajorAxis;
    latitude[k] = c.latitude;
    longitude[k] = c.longitude;
    radius[k] = c.radius;
  }
  PerturbationCorrections Get(int k) const {
    return PerturbationCorrections{meanLongitude[k], meanAnomaly[k], eccentricity[k],
                                   semiMajorAxis[k], latitude[k],    longitude[k],
                                   radius[k]};
  }
};

// Uranus's and Neptune's arguments, with g = G - S. The members follow one another without
// gaps, in this order (the lanes of Kernels::uranusNeptuneSums read them so).
struct UranusNeptuneArguments {
  double nu;
  std::array<Trig, 3> h;
  double sinW;
  std::array<Trig, 3> s;
  std::array<Trig, 5> psi;  // S - Q
  std::array<Trig, 5> g;    // G - S
  Trig sMinusP;
};

// The sums of the series of Uranus (no da) and Neptune.
struct UranusNeptuneSums {
  double dL, dq, de, da, dBeta, dl, dr;
};

class PerturbationSeries {
 public:
  explicit PerturbationSeries(const SeriesInputs& inputs) : in_(inputs) {}

  // The corrections of chart point `planet` (3 .. 10) with its tabular eccentricity.
  PerturbationCorrections For(int planet, double eccentricity) const;

  // The corrections of Mercury .. Pluto at once into `out` (element k for chart point k + 3),
  // with their tabular eccentricities: the same values as For, with the long sums in vector
  // lanes where the path has them.
  void ForAll(const std::array<double, 8>& eccentricity, CorrectionColumns& out) const;

 private:
  // The inner planets' arguments with Venus's long-period term sin(4.1406 + 2.6227 T), and the
  // outer planets' arguments: each set is one vector call's worth, evaluated together when the
  // first planet of the set asks for it. They are built where they are kept, from the sines and
  // cosines of the set's arguments, rather than copied there.
  struct InnerSet {
    explicit InnerSet(const std::array<Trig, 6>& x);
    InnerArguments arguments;
    double venusLongPeriodSin;
  };
  struct OuterSet {
    OuterSet(const std::array<Trig, 8>& x, double nu);
    JupiterSaturnArguments jupiterSaturn;
    UranusNeptuneArguments uranusNeptune;
  };

  const InnerArguments& Inner() const { return InnerPlanets().arguments; }
  const InnerSet& InnerPlanets() const;
  const OuterSet& OuterPlanets() const;
  const JupiterSaturnArguments& JupiterSaturn() const { return OuterPlanets().jupiterSaturn; }
  const UranusNeptuneArguments& UranusNeptune() const { return OuterPlanets().uranusNeptune; }

  PerturbationCorrections Mercury() const;
  PerturbationCorrections Venus() const;
  PerturbationCorrections Mars() const;
  // The corrections of Mercury, Venus and Mars from their sums dl and dr.
  static PerturbationCorrections MercuryFrom(double dl, double dr);
  PerturbationCorrections VenusFrom(double dl, double dr) const;
  PerturbationCorrections MarsFrom(double dl, double dr) const;
  PerturbationCorrections Jupiter(double eccentricity) const;
  PerturbationCorrections Saturn(double eccentricity) const;
  // The sums dL, dq, de and da of Jupiter (JupiterSums) and Saturn (SaturnSums), Saturn's
  // d(beta), and the corrections made of them.
  struct OrbitSums {
    double dL, dq, de, da;
  };
  OrbitSums JupiterSums() const;
  OrbitSums SaturnSums() const;
  double SaturnLatitudeSum() const;
  static PerturbationCorrections JupiterFrom(const OrbitSums& s, double eccentricity);
  static PerturbationCorrections SaturnFrom(const OrbitSums& s, double dBeta, double eccentricity);
  PerturbationCorrections Uranus(double eccentricity) const;
  PerturbationCorrections Neptune(double eccentricity) const;
  UranusNeptuneSums UranusSums() const;
  UranusNeptuneSums NeptuneSums() const;
  PerturbationCorrections UranusFrom(const UranusNeptuneSums& s, double eccentricity) const;
  static PerturbationCorrections NeptuneFrom(const UranusNeptuneSums& s, double eccentricity);

  SeriesInputs in_;
  mutable std::optional<InnerSet> inner_;
  mutable std::optional<OuterSet> outer_;
};

}  // namespace celestra::engine
