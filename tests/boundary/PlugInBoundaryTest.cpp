// PlugInBoundaryTest.cpp - no exception crosses the C boundary: with each operator new in
// turn throwing std::bad_alloc, the plug-in entries fail as C functions do (null, a count
// left as it was) and the next call works again.
#include "LiveObjectTest.h"
#include "TempBundle.h"
#include "ThrowingNew.h"

using boundary::EachNewThrowing;
using cf::CFRef;

namespace {

CFRef<CFUUIDRef> UUID(const char* text) {
  auto string = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, text, kCFStringEncodingASCII));
  return CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, string.get()));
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
    long runs = 0, failed = 0;
    EXPECT_TRUE(EachNewThrowing(
        [&] {
          entry.call(type.get(), factory.get(), counted.get());
          return true;
        },
        runs, failed))
        << entry.entry << ": an exception left it when operator new number " << runs << " threw";
    EXPECT_EQ(failed, 0) << entry.entry << ": run " << failed << " left objects behind";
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
