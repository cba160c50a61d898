// KeySetInfoTest.cpp - key set records: ownership of fields, wrappers, array copies.
#include "KeySetInfo.h"
#include "ToolsTestSupport.h"
#include "cfref/CFRef.h"

namespace {

using cf::CFRef;

class KeySetInfoTest : public toolstest::ToolsTest {};

// A record owned by the test: its fields are released at the end of the scope.
struct ScopedRecord {
  KeySetInfo record = {};
  ~ScopedRecord() { KeySetInfoClear(&record); }
};

CFRef<CFNumberRef> MakeNumber(SInt16 value) {
  return CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &value));
}

CFRef<CFMutableArrayRef> MakeList() {
  return CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
}

TEST_F(KeySetInfoTest, SettingTheSameReferenceChangesNoCount) {
  ScopedRecord r;
  CFRef<CFStringRef> key = StringOf("Duplex");
  KeySetInfoSetStringRef(&r.record, key.get());
  CFIndex held = CFGetRetainCount(key.get());
  EXPECT_EQ(held, 2);
  KeySetInfoSetStringRef(&r.record, key.get());
  EXPECT_EQ(CFGetRetainCount(key.get()), held);
  EXPECT_EQ(KeySetInfoGetStringRef(&r.record), key.get());
}

TEST_F(KeySetInfoTest, ReplacingReleasesOldOnceAndRetainsNewOnce) {
  ScopedRecord r;
  CFRef<CFNumberRef> first = MakeNumber(1);
  CFRef<CFNumberRef> second = MakeNumber(2);
  CFRef<CFMutableArrayRef> listA = MakeList();
  CFRef<CFMutableArrayRef> listB = MakeList();

  KeySetInfoSetDefaultRef(&r.record, first.get());
  KeySetInfoSetInfoArrayRef(&r.record, listA.get());
  KeySetInfoSetUISetRef(&r.record, listA.get());
  EXPECT_EQ(CFGetRetainCount(first.get()), 2);
  EXPECT_EQ(CFGetRetainCount(listA.get()), 3);

  KeySetInfoSetDefaultRef(&r.record, second.get());
  KeySetInfoSetInfoArrayRef(&r.record, listB.get());
  KeySetInfoSetUISetRef(&r.record, listB.get());
  EXPECT_EQ(CFGetRetainCount(first.get()), 1);
  EXPECT_EQ(CFGetRetainCount(second.get()), 2);
  EXPECT_EQ(CFGetRetainCount(listA.get()), 1);
  EXPECT_EQ(CFGetRetainCount(listB.get()), 3);
  EXPECT_EQ(KeySetInfoGetDefaultRef(&r.record), second.get());
  EXPECT_EQ(KeySetInfoGetInfoArrayRef(&r.record), listB.get());
  EXPECT_EQ(KeySetInfoGetUISetRef(&r.record), listB.get());
}

// Clearing a held field stores null and gives the old value up.
TEST_F(KeySetInfoTest, NullClearsAHeldField) {
  ScopedRecord r;
  CFRef<CFStringRef> key = StringOf("KVStaple");
  KeySetInfoSetStringRef(&r.record, key.get());
  KeySetInfoSetStringRef(&r.record, nullptr);
  EXPECT_EQ(KeySetInfoGetStringRef(&r.record), nullptr);
  EXPECT_EQ(CFGetRetainCount(key.get()), 1);
}

TEST_F(KeySetInfoTest, WrappedReferencesReadBack) {
  ScopedRecord r;
  EXPECT_EQ(KeySetInfoGetControlRef(&r.record), nullptr);
  EXPECT_EQ(KeySetInfoGetMenuRef(&r.record), nullptr);

  ControlRef control = reinterpret_cast<ControlRef>(uintptr_t{0x1234});
  MenuRef menu = reinterpret_cast<MenuRef>(uintptr_t{0x5678});
  KeySetInfoSetControlRef(&r.record, control);
  KeySetInfoSetMenuRef(&r.record, menu);
  EXPECT_EQ(KeySetInfoGetControlRef(&r.record), control);
  EXPECT_EQ(KeySetInfoGetMenuRef(&r.record), menu);

  // A null menu is wrapped like any other reference.
  KeySetInfoSetMenuRef(&r.record, nullptr);
  ASSERT_NE(r.record.keyMenuRef, nullptr);
  EXPECT_EQ(CFDataGetLength(r.record.keyMenuRef), static_cast<CFIndex>(sizeof(void*)));
  EXPECT_EQ(KeySetInfoGetMenuRef(&r.record), nullptr);
}

// Every set makes a new wrapper and gives the record's previous one up.
TEST_F(KeySetInfoTest, ReplacedWrapperIsReleased) {
  ScopedRecord r;
  CFIndex before = PTGetLiveObjectCount();
  KeySetInfoSetControlRef(&r.record, reinterpret_cast<ControlRef>(uintptr_t{1}));
  CFDataRef firstWrapper = r.record.keyControlRef;
  KeySetInfoSetControlRef(&r.record, reinterpret_cast<ControlRef>(uintptr_t{1}));
  EXPECT_NE(r.record.keyControlRef, firstWrapper);
  EXPECT_EQ(PTGetLiveObjectCount(), before + 1);
}

TEST_F(KeySetInfoTest, EqualityIsIdentityOfAllSixFields) {
  CFRef<CFStringRef> a = StringOf("Duplex");
  CFRef<CFStringRef> b = StringOf("Duplex");
  CFRef<CFNumberRef> n = MakeNumber(2);
  ScopedRecord one, two, three;
  for (ScopedRecord* r : {&one, &two}) {
    KeySetInfoSetStringRef(&r->record, a.get());
    KeySetInfoSetDefaultRef(&r->record, n.get());
  }
  KeySetInfoSetStringRef(&three.record, b.get());
  KeySetInfoSetDefaultRef(&three.record, n.get());
  EXPECT_TRUE(KeySetInfoEqual(&one.record, &two.record));
  EXPECT_FALSE(KeySetInfoEqual(&one.record, &three.record));  // equal strings, other objects

  // Wrappers are compared as references too: the same control in two wrappers differs.
  KeySetInfoSetControlRef(&one.record, nullptr);
  KeySetInfoSetControlRef(&two.record, nullptr);
  EXPECT_FALSE(KeySetInfoEqual(&one.record, &two.record));
}

// The array keeps its own copy: changes to either side do not reach the other.
TEST_F(KeySetInfoTest, ArrayCopyIsIndependentOfTheOriginal) {
  CFRef<CFStringRef> key = StringOf("InputSlot");
  CFRef<CFStringRef> other = StringOf("Duplex");
  CFRef<CFNumberRef> one = MakeNumber(1);
  CFRef<CFNumberRef> two = MakeNumber(2);
  ScopedRecord r;
  KeySetInfoSetStringRef(&r.record, key.get());
  KeySetInfoSetDefaultRef(&r.record, one.get());

  CFRef<CFMutableArrayRef> records =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &keyStructValueCallBacks));
  CFArrayAppendValue(records.get(), &r.record);
  const void* copy = CFArrayGetValueAtIndex(records.get(), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &r.record);
  EXPECT_TRUE(KeySetInfoEqual(copy, &r.record));
  EXPECT_TRUE(CFArrayContainsValue(records.get(), CFRangeMake(0, 1), &r.record));

  KeySetInfoSetStringRef(&r.record, other.get());
  EXPECT_EQ(KeySetInfoGetStringRef(copy), key.get());
  KeySetInfoSetDefaultRef(copy, two.get());
  EXPECT_EQ(KeySetInfoGetDefaultRef(&r.record), one.get());
  EXPECT_EQ(KeySetInfoGetDefaultRef(copy), two.get());
}

// Replacing an object or a wrapper of a record that an array copied must not free
// what the copy still names; the sanitized run shows any use after free.
TEST_F(KeySetInfoTest, SharedObjectsOutliveReplacementInTheOriginal) {
  ScopedRecord r;
  {
    CFRef<CFStringRef> key = StringOf("KVStaple");
    KeySetInfoSetStringRef(&r.record, key.get());
  }
  KeySetInfoSetControlRef(&r.record, reinterpret_cast<ControlRef>(uintptr_t{0xC0}));
  KeySetInfoSetMenuRef(&r.record, reinterpret_cast<MenuRef>(uintptr_t{0x3E}));

  CFRef<CFMutableArrayRef> records =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &keyStructValueCallBacks));
  CFArrayAppendValue(records.get(), &r.record);
  const void* copy = CFArrayGetValueAtIndex(records.get(), 0);

  // The original gives up its key and wrappers; the copy still reads them.
  KeySetInfoSetStringRef(&r.record, nullptr);
  KeySetInfoSetControlRef(&r.record, nullptr);
  KeySetInfoSetMenuRef(&r.record, nullptr);
  EXPECT_EQ(TextOf(KeySetInfoGetStringRef(copy)), "KVStaple");
  EXPECT_EQ(KeySetInfoGetControlRef(copy), reinterpret_cast<ControlRef>(uintptr_t{0xC0}));
  EXPECT_EQ(KeySetInfoGetMenuRef(copy), reinterpret_cast<MenuRef>(uintptr_t{0x3E}));
}

// Freeing the array gives up only the copies' own holds: the objects the original
// record names stay alive with their counts as before the append.
TEST_F(KeySetInfoTest, FreeingTheArrayLeavesTheOriginalsObjects) {
  CFRef<CFStringRef> key = StringOf("Duplex");
  CFRef<CFMutableArrayRef> list = MakeList();
  CFRef<CFNumberRef> number = MakeNumber(3);
  ScopedRecord r;
  KeySetInfoSetStringRef(&r.record, key.get());
  KeySetInfoSetInfoArrayRef(&r.record, list.get());
  KeySetInfoSetDefaultRef(&r.record, number.get());
  KeySetInfoSetControlRef(&r.record, nullptr);
  CFDataRef wrapper = r.record.keyControlRef;
  CFIndex keyCount = CFGetRetainCount(key.get());
  CFIndex wrapperCount = CFGetRetainCount(wrapper);

  {
    CFRef<CFMutableArrayRef> records = CFRef<CFMutableArrayRef>::adopt(
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &keyStructValueCallBacks));
    CFArrayAppendValue(records.get(), &r.record);
    CFArrayAppendValue(records.get(), &r.record);
    CFArrayRemoveValueAtIndex(records.get(), 0);
  }
  EXPECT_EQ(CFGetRetainCount(key.get()), keyCount);
  EXPECT_EQ(CFGetRetainCount(wrapper), wrapperCount);
  EXPECT_EQ(CFGetRetainCount(list.get()), 2);
  EXPECT_EQ(CFGetRetainCount(number.get()), 2);
}

TEST_F(KeySetInfoTest, NullRecordGivesNullAndIgnoresSets) {
  CFRef<CFStringRef> key = StringOf("Duplex");
  KeySetInfoSetStringRef(nullptr, key.get());
  KeySetInfoSetControlRef(nullptr, nullptr);
  KeySetInfoClear(nullptr);
  EXPECT_EQ(CFGetRetainCount(key.get()), 1);
  EXPECT_EQ(KeySetInfoGetStringRef(nullptr), nullptr);
  EXPECT_EQ(KeySetInfoGetInfoArrayRef(nullptr), nullptr);
  EXPECT_EQ(KeySetInfoGetUISetRef(nullptr), nullptr);
  EXPECT_EQ(KeySetInfoGetDefaultRef(nullptr), nullptr);
  EXPECT_EQ(KeySetInfoGetControlRef(nullptr), nullptr);
  EXPECT_EQ(KeySetInfoGetMenuRef(nullptr), nullptr);
  EXPECT_FALSE(KeySetInfoEqual(nullptr, key.get()));
}

// A copy whose memory cannot be had is null, and nothing is retained for it.
TEST_F(KeySetInfoTest, CopyWithoutMemoryIsNull) {
  CFRef<CFStringRef> key = StringOf("Duplex");
  ScopedRecord r;
  KeySetInfoSetStringRef(&r.record, key.get());
  PTFailAllocationAfter(1);
  const void* copy = KeySetInfoRetain(kCFAllocatorDefault, &r.record);
  PTFailAllocationAfter(0);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(CFGetRetainCount(key.get()), 2);
}

}  // namespace
