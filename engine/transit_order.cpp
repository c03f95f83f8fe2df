/*
 * Shifts 1 to 4 cyclically, so distinct inputs keep distinct results, and passes other numbers
 * through unchecked.
 */
#include "engine/transit_order.hpp"

namespace celestra::engine {

int TransitOrderToChartPoint(int n) {
  switch (n) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 4;
    case 4:
      return 1;
    default:
      return n;
  }
}

}  // namespace celestra::engine
