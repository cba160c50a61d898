// GrowthPolicy.h - private: room for one more element in a vector, grown geometrically so
// that n appends cost O(n) in all (reserve(size() + 1) alone would copy on every append).
#pragma once

#include <algorithm>
#include <vector>

namespace cf {

// Throws std::bad_alloc like reserve when memory runs out.
template <typename T>
void reserveOneMore(std::vector<T>& values) {
  if (values.size() < values.capacity()) return;
  values.reserve(std::max<size_t>(8, values.capacity() * 2));
}

}  // namespace cf
