#pragma once

namespace celestra::engine {

// TransitOrderToChartPoint: the chart point of a planet numbered in transit order.
//
// Input:  n, the transit order (1 Moon, 2 Mercury, 3 Venus, 4 Sun, 5 Mars .. 10 Pluto).
// Output: 1 -> 2 (Moon), 2 -> 3, 3 -> 4, 4 -> 1 (Sun); every other n is returned unchanged.
int TransitOrderToChartPoint(int n);

}  // namespace celestra::engine
