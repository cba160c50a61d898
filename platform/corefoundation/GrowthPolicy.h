// GrowthPolicy.h - private: room for more elements in a vector or a string's units, grown
// geometrically so that n appends cost O(n) in all (reserve(size() + 1) alone would copy
// on every append), and reached by the allocation-failure hook.
#pragma once

#include <algorithm>
#include <new>
#include <vector>

#include "Runtime.h"

namespace cf {

// Room for wanted elements, grown geometrically. A growth counts as an allocation for the
// failure hook; throws std::bad_alloc like reserve when it is refused or memory runs out.
template <typename Values>
void reserveFor(Values& values, size_t wanted) {
  if (wanted <= values.capacity()) return;
  if (!allocationAllowed()) throw std::bad_alloc();
  values.reserve(std::max<size_t>({8, values.capacity() * 2, wanted}));
}

// Room for one more element.
template <typename Values>
void reserveOneMore(Values& values) {
  reserveFor(values, values.size() + 1);
}

}  // namespace cf
