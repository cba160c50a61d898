// Allocator.cpp - the allocators and the test hook that makes the Nth allocation fail.
//
// Every allocator hands out malloc memory; what they share is the failure hook, which
// counts each CFAllocatorAllocate (and so each CF object creation) and refuses the one
// that a test asked to fail.
#include <CoreFoundation/CFBase.h>
#include <PlatformTesting.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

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

// The size of a transparent huge page, or 0 when the system has none.
size_t HugePageSize() {
  static const size_t size = [] {
    size_t bytes = 0;
    std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> bytes;
    return bytes;
  }();
  return size;
}

// 'AdviseHugePages()' - Ask for huge pages in the whole pages of a large fresh block:
// filling it then costs one page fault per huge page instead of one per 4 KiB page, which
// is most of the cost of writing fresh memory. Where the system gives huge pages only on
// request this is that request; elsewhere it changes nothing.
void AdviseHugePages(void* block, size_t size) {
  // Below 2 MiB (nearly every block) asking is not worth it: one comparison, and the
  // system's huge-page size is read only when a large block comes.
  constexpr size_t kSmallestHugePage = 2 << 20;
  if (size < kSmallestHugePage) return;
  const size_t huge = HugePageSize();
  if (huge == 0 || size < huge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + huge - 1) / huge * huge;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) / huge * huge;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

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
  void* block = std::malloc(static_cast<size_t>(size));
  if (block) AdviseHugePages(block, static_cast<size_t>(size));
  return block;
}

// 'CFAllocatorReallocate()' - ptr resized to newsize bytes (see the header for null and 0);
// only a new allocation (null ptr) meets the failure hook.
void* CFAllocatorReallocate(CFAllocatorRef allocator, void* ptr, CFIndex newsize, CFOptionFlags hint) {
  if (!ptr) return newsize > 0 ? CFAllocatorAllocate(allocator, newsize, hint) : nullptr;
  if (newsize <= 0) {
    CFAllocatorDeallocate(allocator, ptr);
    return nullptr;
  }
  return std::realloc(ptr, static_cast<size_t>(newsize));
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
