// Stable in-place insertion sort for the match's short ranking lists (at most a roster
// plus two entries). std::stable_sort would ask the heap for a buffer on every call.
#pragma once
#include <utility>

namespace game {

// Sorts [first, last) so that less(a, b) orders it; equal elements keep their order.
template <class It, class Less>
void StableRank(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i) {
    auto value = std::move(*i);
    It j = i;
    while (j != first && less(value, *(j - 1))) {
      *j = std::move(*(j - 1));
      --j;
    }
    *j = std::move(value);
  }
}

}  // namespace game
