// Allocator.cpp - the allocators and the test hook that makes the Nth allocation fail.
//
// Every allocator hands out malloc memory; what they share is the failure hook, which
// counts each CFAllocatorAllocate (and so each CF object creation) and refuses the one
// that a test asked to fail.
#include <CoreFoundation/CFBase.h>
#include <PlatformTesting.h>

#include <cstdlib>

#include "Runtime.h"

// The allocator object is the struct the public header names, so that the constants are
// plain addresses, set before any code runs.
struct __CFAllocator final : public cf::Object {
 public:
  explicit __CFAllocator(const char* name) : Object(cf::kTypeAllocator, nullptr), name_(name) {
    makeImmortal();
  }
  std::string describe() const override { return std::string("<CFAllocator ") + name_ + ">"; }

 private:
  const char* name_;
};

namespace {

__CFAllocator gSystemDefault("kCFAllocatorSystemDefault");
__CFAllocator gMalloc("kCFAllocatorMalloc");

// The failure hook: allocations counted since the last reset, and the one to refuse.
CFIndex gAllocationCount = 0;
CFIndex gFailAt = 0;

}  // namespace

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = &gSystemDefault;
const CFAllocatorRef kCFAllocatorMalloc = &gMalloc;

namespace cf {

bool allocationAllowed() {
  ++gAllocationCount;
  return gFailAt == 0 || gAllocationCount != gFailAt;
}

}  // namespace cf

// 'CFAllocatorGetDefault()' - The process's default allocator (borrowed).
CFAllocatorRef CFAllocatorGetDefault(void) {
  return kCFAllocatorSystemDefault;
}

// 'CFAllocatorAllocate()' - size bytes of memory, or null (bad size, failure hook, no memory).
void* CFAllocatorAllocate(CFAllocatorRef allocator, CFIndex size, CFOptionFlags hint) {
  (void)allocator;
  (void)hint;
  if (size <= 0) return nullptr;
  if (!cf::allocationAllowed()) return nullptr;
  return std::malloc(static_cast<size_t>(size));
}

// 'CFAllocatorDeallocate()' - Give back memory from CFAllocatorAllocate; null is ignored.
void CFAllocatorDeallocate(CFAllocatorRef allocator, void* ptr) {
  (void)allocator;
  std::free(ptr);
}

// 'PTGetLiveObjectCount()' - Number of CF objects alive now.
CFIndex PTGetLiveObjectCount(void) {
  return cf::liveObjectCount();
}

// 'PTFailAllocationAfter()' - Refuse the nth allocation from now (0: refuse none).
void PTFailAllocationAfter(CFIndex n) {
  gAllocationCount = 0;
  gFailAt = n > 0 ? n : 0;
}

// 'PTGetAllocationCount()' - Allocations counted since the last arm or reset.
CFIndex PTGetAllocationCount(void) {
  return gAllocationCount;
}

// 'PTResetAllocationCount()' - Start counting again from zero; the armed failure stays.
void PTResetAllocationCount(void) {
  gAllocationCount = 0;
}
