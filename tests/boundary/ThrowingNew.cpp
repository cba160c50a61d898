// ThrowingNew.cpp - the program's operator new and delete over malloc and free, with the
// throw that a test arms.
#include "ThrowingNew.h"

#include <cstdlib>
#include <new>

namespace {

long gNewCalls = 0;
long gThrowAt = 0;

}  // namespace

namespace boundary {

void ThrowAtNew(long n) {
  gNewCalls = 0;
  gThrowAt = n;
}

long NewCallsSinceArmed() {
  return gNewCalls;
}

std::ostream& operator<<(std::ostream& out, const LiveCounts& counts) {
  return out << "{CF " << counts.cfObjects << ", toolbox " << counts.toolboxObjects << ", sessions "
             << counts.sessions << ", tickets " << counts.tickets << ", resource files "
             << counts.resourceFiles << "}";
}

}  // namespace boundary

// The program's own pair over malloc and free, which GCC cannot tell from a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gThrowAt > 0 && ++gNewCalls == gThrowAt) throw std::bad_alloc();
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
