// BoundaryGuard.h - the one guard at the C boundary: no exception leaves an exported
// function. An exported function whose body can throw (a std container or string that
// grows, an object of ours made with new, a plug-in's code called back) runs that body
// through GuardBoundary, which turns std::bad_alloc, and anything else thrown, into the
// function's failure value (null, false, 0 or its error status), as a C caller expects.
#pragma once

#include <utility>

namespace cf {

// 'GuardBoundary()' - body's result, or failure when body throws.
template <typename Result, typename Body>
Result GuardBoundary(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

// 'GuardBoundary()' - Run body, which returns nothing; a throw ends it there.
template <typename Body>
void GuardBoundary(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace cf
