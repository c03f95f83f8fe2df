/*
 * Chooses by kind of name first and by population second: whole-name matches are split into own
 * and other names, a pool is formed from one or both groups, and the largest of the pool is
 * weighed against the next.
 */
#include "app/place_choice.hpp"

namespace celestra::app {

PlaceChoice ChoosePlaceMatch(const std::vector<ChoiceCandidate>& candidates, bool strict) {
  PlaceChoice choice;
  std::vector<std::size_t> own, other;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].whole) (candidates[i].alternate ? other : own).push_back(i);
  }
  std::size_t whole = own.size() + other.size();
  if (whole == 0) {
    if (candidates.size() == 1) choice.kind = PlaceChoice::Kind::kOnly;
    return choice;
  }
  auto largest = [&](const std::vector<std::size_t>& list) {
    std::int64_t most = -1;
    for (std::size_t i : list)
      most = candidates[i].population > most ? candidates[i].population : most;
    return most;
  };
  std::vector<std::size_t> pool;
  if (own.empty()) {
    pool = other;
  } else {
    std::int64_t ownMost = largest(own);
    std::int64_t otherMost = largest(other);
    // If the largest own-name place has 90,000 people, an other-name place of 800,000 is ignored,
    // one of 5,000,000 makes the name ambiguous, and one of 9,000,000 joins the pool.
    if (other.empty() || otherMost < kDominance * ownMost) {
      pool = own;
    } else if (otherMost >= kDominance * kDominance * ownMost) {
      for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].whole) pool.push_back(i);
    } else {
      return choice;
    }
  }
  // The first of the largest population, so that equal ones keep the listing's order.
  std::size_t best = pool[0];
  for (std::size_t i : pool)
    if (candidates[i].population > candidates[best].population) best = i;
  choice.index = best;
  choice.namesakes = whole - 1;
  if (pool.size() == 1) {
    choice.kind = PlaceChoice::Kind::kOnly;
    return choice;
  }
  if (strict) return choice;
  std::int64_t next = -1;
  for (std::size_t i : pool)
    if (i != best && candidates[i].population > next) next = candidates[i].population;
  // Without the test for a population above 0, places that all have 0 would pass, as 0 >= 10 * 0,
  // and the first would be taken.
  if (candidates[best].population > 0 && candidates[best].population >= kDominance * next)
    choice.kind = PlaceChoice::Kind::kDominant;
  return choice;
}

}  // namespace celestra::app
