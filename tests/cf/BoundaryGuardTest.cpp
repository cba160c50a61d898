// BoundaryGuardTest.cpp - no exception crosses the C boundary: with each operator new in
// turn throwing std::bad_alloc, the plug-in entries fail as C functions do (null, a count
// left as it was) and the next call works again.
#include <cstdlib>
#include <new>

#include "LiveObjectTest.h"
#include "TempBundle.h"

using cf::CFRef;

namespace {

// operator new of this test program, which throws on the nth call once armed. The
// platform library's allocations come here too (the program's operator new is the
// process's), while the platform's own failure hook (PTFailAllocationAfter) reaches only
// CF allocations.
long gNewCalls = 0;
long gThrowAt = 0;

}  // namespace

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

namespace {

CFRef<CFUUIDRef> UUID(const char* text) {
  auto string = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, text, kCFStringEncodingASCII));
  return CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, string.get()));
}

// 'EachNewThrowing()' - Run call with the 1st, 2nd, ... operator new throwing, until a
// run makes no more than it is allowed; false when an exception left call.
template <typename Call>
bool EachNewThrowing(Call&& call, long& runs) {
  for (long n = 1; n < 10000; ++n) {
    gNewCalls = 0;
    gThrowAt = n;
    bool escaped = false;
    try {
      call();
    } catch (...) {
      escaped = true;
    }
    long made = gNewCalls;
    gThrowAt = 0;
    runs = n;
    if (escaped) return false;
    if (made < n) return true;
  }
  return true;
}

using BoundaryGuardTest = LiveObjectTest;

TEST_F(BoundaryGuardTest, PlugInEntriesFailWithoutThrowing) {
  auto plugIn =
      CFRef<CFPlugInRef>::adopt(CFPlugInCreate(nullptr, TempBundle::urlFor(TEST_PLUGIN_BUNDLE).get()));
  ASSERT_TRUE(plugIn);
  auto type = UUID("0F3E9B7A-1C2D-4B5E-8F60-7A8B9C0D1E01");
  auto factory = UUID("6A1F0C2E-5B7D-4E8A-9C3B-2D4F6E8A0B11");
  auto counted = UUID("9B2E4C6A-8D0F-4A1B-9C3D-5E7F9A1B3C55");
  static const struct {
    const char* entry;
    void (*call)(CFUUIDRef type, CFUUIDRef factory, CFUUIDRef counted);
  } kEntries[] = {
      {"CFPlugInAddInstanceForFactory",
       [](CFUUIDRef, CFUUIDRef, CFUUIDRef counted) {
         CFPlugInAddInstanceForFactory(counted);
         // Added or not, one removal leaves none counted.
         CFPlugInRemoveInstanceForFactory(counted);
       }},
      {"CFPlugInInstanceCreate",
       [](CFUUIDRef type, CFUUIDRef factory, CFUUIDRef) {
         if (void* instance = CFPlugInInstanceCreate(nullptr, factory, type))
           (*static_cast<IUnknownVTbl**>(instance))->Release(instance);
       }},
      {"CFPlugInFindFactoriesForPlugInType",
       [](CFUUIDRef type, CFUUIDRef, CFUUIDRef) {
         if (CFArrayRef found = CFPlugInFindFactoriesForPlugInType(type)) CFRelease(found);
       }},
      {"PTGetInstanceCountForFactory",
       [](CFUUIDRef, CFUUIDRef, CFUUIDRef counted) { PTGetInstanceCountForFactory(counted); }},
  };
  for (const auto& entry : kEntries) {
    long runs = 0;
    EXPECT_TRUE(EachNewThrowing([&] { entry.call(type.get(), factory.get(), counted.get()); }, runs))
        << entry.entry << ": an exception left it when operator new number " << runs << " threw";
    EXPECT_EQ(PTGetInstanceCountForFactory(counted.get()), 0) << entry.entry;
    EXPECT_EQ(PTGetInstanceCountForFactory(factory.get()), 0) << entry.entry;
  }
  // With memory back, the entries work again.
  void* instance = CFPlugInInstanceCreate(nullptr, factory.get(), type.get());
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(PTGetInstanceCountForFactory(factory.get()), 1);
  (*static_cast<IUnknownVTbl**>(instance))->Release(instance);
}

}  // namespace
