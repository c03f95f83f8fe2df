// The rule by which a bare place name stands for one place, on made-up candidate lists.
#include "app/place_choice.hpp"

#include <gtest/gtest.h>

namespace celestra::app {
namespace {

using Kind = PlaceChoice::Kind;

// Candidates as the gazetteer lists them: whole names first, each kind by falling population.
// 'O' a whole own name, 'A' a whole other name, 'p' a beginning.
std::vector<ChoiceCandidate> Candidates(const std::vector<std::pair<char, std::int64_t>>& list) {
  std::vector<ChoiceCandidate> out;
  for (const auto& [kind, population] : list) out.push_back({population, kind != 'p', kind == 'A'});
  return out;
}

TEST(PlaceChoice, OnlyDominantAndAmbiguous) {
  struct Case {
    const char* what;
    std::vector<std::pair<char, std::int64_t>> candidates;
    Kind loose, strict;
    std::size_t index, namesakes;
  };
  const Case cases[] = {
      {"nothing", {}, Kind::kNone, Kind::kNone, 0, 0},
      {"one beginning", {{'p', 500}}, Kind::kOnly, Kind::kOnly, 0, 0},
      {"beginnings only", {{'p', 90000}, {'p', 10}}, Kind::kNone, Kind::kNone, 0, 0},
      {"one whole name before beginnings",
       {{'O', 10}, {'p', 90000}},
       Kind::kOnly,
       Kind::kOnly,
       0,
       0},
      {"ten times the next",
       {{'O', 1000}, {'O', 100}, {'p', 5000}},
       Kind::kDominant,
       Kind::kNone,
       0,
       1},
      {"just under ten times", {{'O', 999}, {'O', 100}}, Kind::kNone, Kind::kNone, 0, 1},
      {"Springfield",
       {{'O', 166810}, {'O', 154341}, {'O', 116565}},
       Kind::kNone,
       Kind::kNone,
       0,
       2},
      {"unknown populations", {{'O', 0}, {'O', 0}}, Kind::kNone, Kind::kNone, 0, 1},
      {"a known one over unknown ones", {{'O', 50}, {'O', 0}}, Kind::kDominant, Kind::kNone, 0, 1},
      {"other names only", {{'A', 12691836}, {'A', 3000}}, Kind::kDominant, Kind::kNone, 0, 1},
      {"one other name", {{'A', 12691836}, {'p', 20000000}}, Kind::kOnly, Kind::kOnly, 0, 0},
      // A place's own name before other places' other names: these count from ten times the
      // largest own-name place, and take part from a hundred times.
      {"other name under ten times", {{'A', 9000}, {'O', 1000}}, Kind::kOnly, Kind::kOnly, 1, 1},
      {"other name ten to a hundred times",
       {{'A', 3811516}, {'O', 64178}},
       Kind::kNone,
       Kind::kNone,
       0,
       0},
      {"other name a hundred times",
       {{'A', 963395}, {'O', 7032}, {'O', 1605}},
       Kind::kDominant,
       Kind::kNone,
       0,
       2},
      {"own names among themselves",
       {{'A', 5000}, {'O', 20000}, {'O', 1000}},
       Kind::kDominant,
       Kind::kNone,
       1,
       2},
      {"own names tied, other name small",
       {{'O', 20000}, {'O', 15000}, {'A', 100}},
       Kind::kNone,
       Kind::kNone,
       0,
       2},
      {"a hundred times one, but not ten times the next other name",
       {{'A', 1000000}, {'A', 200000}, {'O', 100}},
       Kind::kNone,
       Kind::kNone,
       0,
       2},
  };
  for (const auto& c : cases) {
    auto candidates = Candidates(c.candidates);
    PlaceChoice loose = ChoosePlaceMatch(candidates, false);
    EXPECT_EQ(loose.kind, c.loose) << c.what;
    EXPECT_EQ(ChoosePlaceMatch(candidates, true).kind, c.strict) << c.what;
    if (loose.kind != Kind::kNone) {
      EXPECT_EQ(loose.index, c.index) << c.what;
      EXPECT_EQ(loose.namesakes, c.namesakes) << c.what;
    }
  }
}

}  // namespace
}  // namespace celestra::app
