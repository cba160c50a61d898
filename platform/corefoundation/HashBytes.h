// HashBytes.h - private: FNV-1a over a sequence of bytes or UTF-16 units, the hash of
// every value type whose equality is equality of its contents.
#pragma once

#include <CoreFoundation/CFBase.h>

namespace cf {

template <typename Values>
CFHashCode hashValues(const Values& values) {
  CFHashCode h = 14695981039346656037ull;
  for (auto value : values) {
    h ^= static_cast<CFHashCode>(value);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace cf
