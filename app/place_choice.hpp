#pragma once
// Which place a bare name stands for, among the places a gazetteer lookup found: the rule that
// --place applies when no --pick is given.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace celestra::app {

struct ChoiceCandidate {
  std::int64_t population = 0;
  bool whole = false;      // the whole name matched, not only its beginning
  bool alternate = false;  // by another name of the place, not its own
};

struct PlaceChoice {
  enum class Kind {
    kNone,      // no one place: the name is ambiguous
    kOnly,      // the one place of its kind
    kDominant,  // the largest of several, at least ten times the next
  };
  Kind kind = Kind::kNone;
  std::size_t index = 0;      // the candidate taken
  std::size_t namesakes = 0;  // the other places with that whole name (main or other)
};

// The ratio of populations by which the largest of several places of one name is taken.
constexpr std::int64_t kDominance = 10;

// The choice among `candidates` (whole names first, each kind by falling population, as the
// gazetteer lists them):
// - No whole-name match: only a single beginning is taken.
// - A place's own name comes before another place's other name: where some places bear the
//   name as their own, the places that have it only as another name count when the largest of
//   them is at least ten times as large as the largest of those, and are the candidates with
//   them when it is at least a hundred times as large; in between the name is ambiguous (the
//   Italian "Alessandria" is also Alexandria's Italian name).
// - Among the candidates, the only one is taken, or the largest when it has at least ten
//   times the population of the next; `strict` takes only the only one.
PlaceChoice ChoosePlaceMatch(const std::vector<ChoiceCandidate>& candidates, bool strict);

}  // namespace celestra::app
