// ArrayTest.cpp - arrays: ownership through callbacks, mutation, capacity, bad arguments.
#include <cfref/CFRef.h>

#include "LiveObjectTest.h"

using cf::CFRef;

namespace {

// Exercises CFArray through its public calls: ownership, custom callbacks, order, capacity,
// immutability, copying, bad arguments, failed allocation and description. Most tests keep objects
// in CFRef holders, often with an inner scope whose end destroys the array so that reference or
// release counts can be checked afterwards. The Record callbacks below share global counters, so a
// test that uses them must zero them first.
class ArrayTest : public LiveObjectTest {};

// Callbacks that copy each value into memory from the array's allocator, as value
// records kept inside arrays do; they count what they see.
struct Record {
  int value;
};
// Callbacks are plain functions with no context argument, so what they see has to be recorded in
// globals, which keep their values from one test to the next.
int gRetains = 0;
int gReleases = 0;
CFAllocatorRef gLastAllocator = nullptr;

// The array stores the pointer returned here in place of the one it was given, which is how it
// comes to hold a private copy. A failed allocation is passed on as null.
const void* RecordRetain(CFAllocatorRef allocator, const void* value) {
  ++gRetains;
  gLastAllocator = allocator;
  auto* copy = static_cast<Record*>(CFAllocatorAllocate(allocator, sizeof(Record), 0));
  if (copy) *copy = *static_cast<const Record*>(value);
  return copy;
}
// Frees what RecordRetain allocated, so it must be given the same allocator that made the copy.
void RecordRelease(CFAllocatorRef allocator, const void* value) {
  ++gReleases;
  CFAllocatorDeallocate(allocator, const_cast<void*>(value));
}
// Compares contents, not addresses. A held copy never shares its address with the caller's record,
// so a pointer comparison could not match a probe on the stack.
Boolean RecordEqual(const void* a, const void* b) {
  return static_cast<const Record*>(a)->value == static_cast<const Record*>(b)->value;
}
// The fields are version, retain, release, copy-description and equal; the null leaves out the
// description callback.
const CFArrayCallBacks kRecordCallBacks = {0, RecordRetain, RecordRelease, nullptr, RecordEqual};

TEST_F(ArrayTest, HoldsCFValuesWithOneReferenceEach) {
  auto a = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, "a", kCFStringEncodingUTF8));
  auto b = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, "b", kCFStringEncodingUTF8));
  const void* values[] = {a.get(), b.get()};
  {
    auto array = CFRef<CFArrayRef>::adopt(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
    ASSERT_TRUE(array);
    EXPECT_EQ(CFGetRetainCount(array.get()), 1);
    EXPECT_EQ(CFArrayGetCount(array.get()), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 1), b.get());
    // One reference belongs to the holder and one to the array, which makes 2. When the scope ends
    // the array gives its reference back and the count returns to 1.
    EXPECT_EQ(CFGetRetainCount(a.get()), 2);
    // The count is 2, so index 2 is just past the end; that and a negative index are expected to
    // give null.
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 2), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), -1), nullptr);
  }
  EXPECT_EQ(CFGetRetainCount(a.get()), 1);
  EXPECT_EQ(CFGetRetainCount(b.get()), 1);
}

TEST_F(ArrayTest, CustomCallbacksGetTheArraysAllocatorAndOwnTheCopies) {
  gRetains = gReleases = 0;
  Record original{7};
  {
    auto array =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorMalloc, 0, &kRecordCallBacks));
    CFArrayAppendValue(array.get(), &original);
    EXPECT_EQ(gLastAllocator, kCFAllocatorMalloc);
    // The cast removes const so that the test can write straight into the array's own copy.
    auto* held = static_cast<Record*>(const_cast<void*>(CFArrayGetValueAtIndex(array.get(), 0)));
    ASSERT_NE(held, &original);
    held->value = 8;  // the array's copy changes, the original does not
    EXPECT_EQ(original.value, 7);

    // The held copy is now 8, so a separate record with 8 matches while the original with 7 does
    // not. The search therefore goes through RecordEqual.
    Record probe{8};
    EXPECT_TRUE(CFArrayContainsValue(array.get(), CFRangeMake(0, 1), &probe));
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(array.get(), CFRangeMake(0, 1), &original), kCFNotFound);

    Record other{9};
    // Replacing retains the new record and releases the old copy: two retains and one release so
    // far. Destroying the array adds the second release, giving the 2 and 2 checked below.
    CFArraySetValueAtIndex(array.get(), 0, &other);
    EXPECT_EQ(gReleases, 1);
    EXPECT_EQ(static_cast<const Record*>(CFArrayGetValueAtIndex(array.get(), 0))->value, 9);
  }
  EXPECT_EQ(gRetains, 2);
  EXPECT_EQ(gReleases, 2);
}

// With null callbacks nothing is retained, so pointers to stack integers are acceptable, and
// values are compared by address.
TEST_F(ArrayTest, NullCallbacksKeepPlainPointers) {
  int x = 1, y = 2;
  const void* values[] = {&x, &y};
  auto array = CFRef<CFArrayRef>::adopt(CFArrayCreate(nullptr, values, 2, nullptr));
  EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 0), &x);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array.get(), CFRangeMake(0, 2), &y), 1);
}

TEST_F(ArrayTest, InsertRemoveAndSetKeepOrder) {
  auto array = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, nullptr));
  // Only the addresses of the elements matter; their values are never read.
  static int v[5];
  CFArrayAppendValue(array.get(), &v[1]);
  CFArrayInsertValueAtIndex(array.get(), 0, &v[0]);
  // Index 2 equals the count here, so this insert appends v[3]. The next one, also at 2, pushes
  // v[3] along and gives v[0], v[1], v[2], v[3].
  CFArrayInsertValueAtIndex(array.get(), 2, &v[3]);
  CFArrayInsertValueAtIndex(array.get(), 2, &v[2]);
  CFArrayInsertValueAtIndex(array.get(), 9, &v[4]);  // out of range: refused
  CFArraySetValueAtIndex(array.get(), 4, &v[4]);     // at the count: appends
  ASSERT_EQ(CFArrayGetCount(array.get()), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), i), &v[i]) << i;
  CFArrayRemoveValueAtIndex(array.get(), 0);
  // Four values remain after the first removal, so index 7 is out of range and nothing changes.
  // The array is v[1] to v[4], and the range of 2 from index 2 reads v[3] and v[4].
  CFArrayRemoveValueAtIndex(array.get(), 7);
  EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 0), &v[1]);
  const void* got[2] = {};
  CFArrayGetValues(array.get(), CFRangeMake(2, 2), got);
  EXPECT_EQ(got[0], &v[3]);
  EXPECT_EQ(got[1], &v[4]);
  CFArrayRemoveAllValues(array.get());
  EXPECT_EQ(CFArrayGetCount(array.get()), 0);
}

TEST_F(ArrayTest, CapacityLimitsAppendsAndInserts) {
  // A nonzero capacity is a hard limit: the third append and the insert are both dropped, leaving
  // the count at 2.
  auto array = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 2, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(array.get(), CFSTR("one"));
  CFArrayAppendValue(array.get(), CFSTR("two"));
  CFArrayAppendValue(array.get(), CFSTR("three"));
  CFArrayInsertValueAtIndex(array.get(), 0, CFSTR("zero"));
  EXPECT_EQ(CFArrayGetCount(array.get()), 2);
  CFArraySetValueAtIndex(array.get(), 1, CFSTR("deux"));  // replacing stays within capacity
  EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(array.get(), 1), CFSTR("deux")));
  // Two values do not fit a capacity of 1, so no copy is made and there is nothing to release.
  EXPECT_EQ(CFArrayCreateMutableCopy(nullptr, 1, array.get()), nullptr);
}

TEST_F(ArrayTest, ImmutableArraysRefuseMutation) {
  const void* values[] = {CFSTR("x")};
  auto array = CFRef<CFArrayRef>::adopt(CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks));
  // The cast only changes the static type. The object itself must know that it is immutable and
  // ignore the calls.
  auto asMutable = const_cast<CFMutableArrayRef>(array.get());
  CFArrayAppendValue(asMutable, CFSTR("y"));
  CFArrayRemoveValueAtIndex(asMutable, 0);
  CFArrayRemoveAllValues(asMutable);
  EXPECT_EQ(CFArrayGetCount(array.get()), 1);
}

TEST_F(ArrayTest, CopiesAreIndependentAndEqual) {
  auto array = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(array.get(), CFSTR("a"));
  auto copy = CFRef<CFArrayRef>::adopt(CFArrayCreateCopy(nullptr, array.get()));
  // A capacity of 0 means no limit, so the copy can grow past the one value it starts with.
  auto mutableCopy = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutableCopy(nullptr, 0, copy.get()));
  EXPECT_TRUE(CFEqual(copy.get(), array.get()));
  CFArrayAppendValue(mutableCopy.get(), CFSTR("b"));
  EXPECT_FALSE(CFEqual(copy.get(), mutableCopy.get()));
  EXPECT_EQ(CFArrayGetCount(copy.get()), 1);
  EXPECT_EQ(CFGetTypeID(copy.get()), CFArrayGetTypeID());
}

TEST_F(ArrayTest, BadArgumentsGiveNullOrNothing) {
  EXPECT_EQ(CFArrayCreate(nullptr, nullptr, 2, &kCFTypeArrayCallBacks), nullptr);
  EXPECT_EQ(CFArrayCreate(nullptr, nullptr, -1, nullptr), nullptr);
  EXPECT_EQ(CFArrayCreateMutable(nullptr, -1, nullptr), nullptr);
  EXPECT_EQ(CFArrayCreateCopy(nullptr, nullptr), nullptr);
  EXPECT_EQ(CFArrayGetCount(nullptr), 0);
  EXPECT_EQ(CFArrayGetValueAtIndex(nullptr, 0), nullptr);
  CFArrayAppendValue(nullptr, CFSTR("x"));
  // Not an array: a string passed where an array belongs is refused, not misread.
  EXPECT_EQ(
      CFArrayGetCount(reinterpret_cast<CFArrayRef>(const_cast<void*>(static_cast<const void*>(CFSTR("s"))))),
      0);
  // Null values are accepted when the count is 0, unlike the count of 2 above.
  auto empty = CFRef<CFArrayRef>::adopt(CFArrayCreate(nullptr, nullptr, 0, nullptr));
  EXPECT_TRUE(empty);
  const void* got = nullptr;
  CFArrayGetValues(empty.get(), CFRangeMake(0, 1), &got);  // range past the end: nothing written
  EXPECT_EQ(got, nullptr);
}

TEST_F(ArrayTest, FailedAllocationLeavesNothingBehind) {
  auto value = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, "v", kCFStringEncodingUTF8));
  // Makes the array creation below fail; passing 0 afterwards turns the failure off again.
  PTFailAllocationAfter(1);
  const void* values[] = {value.get()};
  EXPECT_EQ(CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks), nullptr);
  PTFailAllocationAfter(0);
  // A failed creation must not keep a reference it took on the value, so only the holder's own one
  // remains.
  EXPECT_EQ(CFGetRetainCount(value.get()), 1);
}

}  // namespace

namespace {

// Looks for the values by substring and position, so the text around them may change freely.
TEST_F(ArrayTest, DescriptionListsTheValues) {
  const void* values[] = {CFSTR("alpha"), CFSTR("beta")};
  auto array = CFRef<CFArrayRef>::adopt(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
  auto description = CFRef<CFStringRef>::adopt(CFCopyDescription(array.get()));
  std::string text = TextOf(description.get());
  EXPECT_NE(text.find("alpha"), std::string::npos) << text;
  EXPECT_LT(text.find("alpha"), text.find("beta")) << text;
}

}  // namespace
