#pragma once

// The engine's computation paths and the one table of functions that carries a path: the
// portable path's functions, or those built for a processor's wider vectors (engine/x86/). The
// path in use is the widest the processor runs, unless a program chooses another with
// UseVectorPath (the program and the tools take it from CELESTRA_ENGINE_PATH, in
// chart/engine_path_setting.hpp). The compatibility search takes its own wide walks by the same
// choice.
// Every path gives the same stored values; the wider ones only take fewer instructions.

#include <array>

#include "engine/angles.hpp"
#include "engine/element_table.hpp"
#include "engine/house_cusps.hpp"
#include "engine/moon.hpp"
#include "engine/planet_lanes.hpp"
#include "engine/solve_kepler.hpp"
#include "engine/trig_multiples.hpp"

namespace celestra::engine {

struct JupiterSaturnArguments;
struct InnerArguments;
struct UranusNeptuneArguments;

// From the portable path to the widest vectors.
enum class VectorPath { kPortable, kAvx2, kAvx512 };

// The functions of one path. The lanes functions take any n >= 0 and write out[0 .. n-1] only
// (out may be x); a function that is null has no fast form on this path, and the caller takes
// the portable steps.
struct Kernels {
  VectorPath path;

  // sin x[k] and cos x[k]; the same as a Trig each; atan, asin, cos; atan2(y[k], x[k]).
  void (*sinCos)(int n, const double* x, double* sines, double* cosines);
  void (*sinCosTrigs)(int n, const double* x, Trig* out);
  void (*atan)(int n, const double* x, double* out);
  void (*asin)(int n, const double* x, double* out);
  void (*cos)(int n, const double* x, double* out);
  void (*atan2)(int n, const double* y, const double* x, double* out);

  // Whether the house frame's tangents are the quotients of the lanes' sines and cosines (one
  // vector call for the three angles) rather than the library's tangents.
  bool frameFromLanes;

  // KeplerNewtonLanes (kepler_lanes.hpp): the Newton steps in vector lanes.
  void (*keplerNewton)(int count, const double* eccentricity, const double* m0, double* e,
                       double* sinE, double* cosE, bool* converged);
  // SolveKeplerSideBySide wholly in vector lanes; throws as SolveKepler.
  void (*solveKepler)(int count, const double* meanAnomaly, const double* eccentricity,
                      KeplerSolution* solution);
  // ElementsOfAll in lanes; false, with nothing stored, where a mean longitude needs more than
  // the usual single turn of reduction.
  bool (*elementsOfAll)(double t, ElementColumns& out, std::array<double, 8>& meanAnomaly);
  // The eight inclinations' sines and cosines (planet_lanes.hpp); returns the lanes left to
  // the library.
  unsigned (*inclinations)(const std::array<double, 8>& inclination, const InclinationEpoch& epoch,
                           std::array<double, 8>& sinI, std::array<double, 8>& cosI);
  // The planets' steps after Kepler's equation (planet_lanes.hpp).
  void (*planetSteps)(int count, const PlanetLaneInputs& in, double sunDistance,
                      double earthLongitude, double siderealOffset, PlanetLaneOutputs& out);
  // The ten Placidus steps for the four intermediate cusps: sin RA and cos RA of the last one,
  // in the order of the eleventh, twelfth, second and third cusps. Throws
  // Failure{5, kPlacidusSemiArc} as the portable steps do.
  void (*placidusSteps)(const HouseFrame& frame, double tanObliquityTanLatitude,
                        std::array<double, 4>& sinRa, std::array<double, 4>& cosRa);
  // Jupiter's and Saturn's long perturbation sums side by side in vector lanes, each lane the
  // series' own terms in their order (jupiter_saturn_terms.hpp), into sums[jupiter_saturn::Lane].
  void (*jupiterSaturnSums)(const JupiterSaturnArguments& arguments, std::array<double, 8>& sums);
  // PlacidusAnglesAndCusps (house_systems.hpp) after its check of the offset: the steps above
  // and everything after them in vector lanes. Null on the portable path.
  AnglesAndCusps (*placidusAnglesAndCusps)(const HouseFrame& frame,
                                           double siderealOffset) = nullptr;
  // The inner planets' sums dl and dr side by side in the same way (inner_series_terms.hpp),
  // into sums[inner_series::Lane].
  void (*innerSums)(const InnerArguments& arguments, std::array<double, 8>& sums) = nullptr;
  // Uranus's and Neptune's sums in two vectors (uranus_neptune_terms.hpp), into
  // sums[uranus_neptune::Lane].
  void (*uranusNeptuneSums)(const UranusNeptuneArguments& arguments,
                            std::array<double, 16>& sums) = nullptr;
  // ComputeMoon (moon.hpp) with its sines and cosines in vector registers. Null on the portable
  // path.
  MoonPosition (*moon)(double t, double siderealOffset) = nullptr;
};

// The table of the path in use.
const Kernels& ActiveKernels();

// The table of a path, or null where this processor (or this build) cannot run it.
const Kernels* KernelsFor(VectorPath path);

// The widest path the processor runs, and the path in use.
VectorPath BestVectorPath();
VectorPath ActiveVectorPath();

// Chooses the path (a wider one than the processor runs gives the widest it runs), so that the
// paths can be compared on one machine. Not meant to be changed while charts are computed.
void UseVectorPath(VectorPath path);

// Puts a table in use; it must live as long as it is in use. For comparing a table that differs
// from a path's in one function.
void UseKernels(const Kernels& kernels);

// The path named "portable", "avx2" or "avx512" into `path`; false for any other name.
bool VectorPathNamed(const char* name, VectorPath& path);

}  // namespace celestra::engine
