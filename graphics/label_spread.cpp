#include "graphics/label_spread.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace celestra::graphics {
namespace {

double Reduced(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  return r >= 360.0 ? 0.0 : r;
}

// A run of neighbouring labels spread evenly about the mean of their true places.
struct Group {
  std::size_t first = 0;  // into the sorted order
  std::size_t count = 0;
  double sum = 0;  // of the true places, unwrapped
  double Start(double separation) const {
    return sum / static_cast<double>(count) - separation * static_cast<double>(count - 1) / 2;
  }
  double End(double separation) const {
    return Start(separation) + separation * static_cast<double>(count - 1);
  }
};

}  // namespace

std::vector<double> SpreadLabels(std::span<const double> angles, double separation) {
  const std::size_t n = angles.size();
  std::vector<double> out(n);
  if (n == 0) return out;
  // The points in order around the circle (equal places keep their input order).
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<double> place(n);
  for (std::size_t i = 0; i < n; ++i) place[i] = Reduced(angles[i]);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return place[a] < place[b]; });

  // The circle is cut open in its widest gap, so that the crowding is a line's problem.
  std::size_t cut = 0;  // the sorted point after the widest gap starts the line
  double widest = -1;
  for (std::size_t k = 0; k < n; ++k) {
    const double gap = k == 0 ? place[order[0]] + 360.0 - place[order[n - 1]]
                              : place[order[k]] - place[order[k - 1]];
    if (gap > widest) {
      widest = gap;
      cut = k;
    }
  }
  std::vector<double> line(n);  // unwrapped true places along the line
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t s = (cut + k) % n;
    line[k] = place[order[s]] + (s < cut ? 360.0 : 0.0);
  }

  const bool fits = separation * static_cast<double>(n) <= 360.0;
  std::vector<Group> groups;
  if (fits) {
    // Neighbouring groups that come too close are merged until none do; a merged group centres
    // on the mean of its points' true places, so it moves as little as it can.
    for (std::size_t k = 0; k < n; ++k) {
      groups.push_back({k, 1, line[k]});
      while (groups.size() > 1) {
        Group& last = groups.back();
        Group& before = groups[groups.size() - 2];
        if (last.Start(separation) - before.End(separation) >= separation - 1e-9) break;
        before.count += last.count;
        before.sum += last.sum;
        groups.pop_back();
      }
    }
    // Across the cut the first and last groups may still crowd each other: then the whole line
    // is one group, evenly spaced, which fits by the test above.
    const double wrapGap = groups.front().Start(separation) + 360.0 - groups.back().End(separation);
    if (groups.size() > 1 && wrapGap < separation - 1e-9) {
      Group all{0, n, std::accumulate(line.begin(), line.end(), 0.0)};
      groups.assign(1, all);
    }
  } else {
    groups.push_back({0, n, std::accumulate(line.begin(), line.end(), 0.0)});
    separation = 360.0 / static_cast<double>(n);
  }
  for (const Group& g : groups)
    for (std::size_t j = 0; j < g.count; ++j)
      out[order[(cut + g.first + j) % n]] =
          Reduced(g.Start(separation) + separation * static_cast<double>(j));
  return out;
}

}  // namespace celestra::graphics
