// RuntimeTest.cpp - reference counting, live-object count, allocators and the failure hook.
#include <cfref/CFRef.h>

#include <cstring>
#include <string>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;

// The tests share process-wide state: a live-object count, an allocation count and a hook that
// makes a chosen allocation fail. Checks on live objects therefore compare with a baseline read
// inside the same test, and a test that arms the hook does so just before the calls it is meant to
// hit.
class RuntimeTest : public LiveObjectTest {};

TEST_F(RuntimeTest, CreateCountsOneLiveObjectAndLastReleaseFreesIt) {
  CFIndex before = PTGetLiveObjectCount();
  // A raw reference is used instead of CFRef so that each count change comes from a visible call:
  // 1 after the create, 2 after CFRetain, 1 after the first release, and freed by the second.
  CFStringRef s = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingASCII);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(PTGetLiveObjectCount(), before + 1);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(CFRetain(s), s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  // The live count tracks objects, not references, so dropping from two references to one leaves
  // it unchanged.
  EXPECT_EQ(PTGetLiveObjectCount(), before + 1);
  CFRelease(s);
  EXPECT_EQ(PTGetLiveObjectCount(), before);
}

TEST_F(RuntimeTest, HolderAdoptsCreateResultWithCountOne) {
  auto s = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, "held", kCFStringEncodingUTF8));
  EXPECT_EQ(CFGetRetainCount(s.get()), 1);
  // adopt took over the reference from the create call without retaining, which is why the count
  // was 1. Copying the holder does retain, and each holder gives up its own reference at the end
  // of the scope.
  auto copy = s;
  EXPECT_EQ(CFGetRetainCount(s.get()), 2);
}

TEST_F(RuntimeTest, NullArgumentsAreHarmless) {
  EXPECT_EQ(CFRetain(nullptr), nullptr);
  CFRelease(nullptr);
  EXPECT_EQ(CFGetRetainCount(nullptr), 0);
  // Null is not equal even to null here, whereas CFStringCompare reports two nulls as equal.
  EXPECT_FALSE(CFEqual(nullptr, nullptr));
  EXPECT_FALSE(CFEqual(CFSTR("a"), nullptr));
  EXPECT_EQ(CFHash(nullptr), 0u);
  EXPECT_EQ(CFGetTypeID(nullptr), 0u);
  EXPECT_EQ(CFCopyDescription(nullptr), nullptr);
  CFShow(nullptr);
}

TEST_F(RuntimeTest, ConstantsAreImmortalAndNotCounted) {
  CFIndex before = PTGetLiveObjectCount();
  // No other test here uses this text, so the unchanged live count also covers making the
  // constant, not just looking it up.
  CFStringRef constant = CFSTR("RuntimeTest immortal constant");
  EXPECT_EQ(PTGetLiveObjectCount(), before);
  CFIndex count = CFGetRetainCount(constant);
  // Two releases against one retain would leave an ordinary object one reference short. The count
  // must read the same afterwards, because constants ignore both calls.
  CFRelease(constant);
  CFRelease(constant);
  CFRetain(constant);
  EXPECT_EQ(CFGetRetainCount(constant), count);
  EXPECT_GT(count, 1000000);
  // Reading the length after the extra releases shows that the text is still there: 11 + 1 + 8 + 1
  // + 8 = 29.
  EXPECT_EQ(CFStringGetLength(constant), 29);
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  CFRelease(kCFBooleanTrue);
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
  EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
}

TEST_F(RuntimeTest, EqualAndHashAcrossTypes) {
  auto a = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, "same", kCFStringEncodingASCII));
  auto b = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, "same", kCFStringEncodingUTF8));
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(CFEqual(a.get(), b.get()));
  EXPECT_TRUE(CFEqual(a.get(), CFSTR("same")));
  // Equal objects must hash alike, or a hashed lookup would miss them. The two strings are
  // separate objects made through different encodings, so the hash has to come from the text and
  // not from the address.
  EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
  int three = 3;
  auto n = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &three));
  EXPECT_FALSE(CFEqual(a.get(), n.get()));
  EXPECT_EQ(CFGetTypeID(a.get()), CFStringGetTypeID());
  EXPECT_EQ(CFGetTypeID(n.get()), CFNumberGetTypeID());
}

TEST_F(RuntimeTest, AllocatorsHandOutMemory) {
  EXPECT_NE(CFAllocatorGetDefault(), nullptr);
  for (CFAllocatorRef allocator : {kCFAllocatorDefault, kCFAllocatorSystemDefault, kCFAllocatorMalloc}) {
    void* memory = CFAllocatorAllocate(allocator, 64, 0);
    ASSERT_NE(memory, nullptr);
    // Filling all 64 bytes lets a memory checker notice a block that is shorter than requested.
    std::memset(memory, 0xAB, 64);
    CFAllocatorDeallocate(allocator, memory);
  }
  // Sizes of zero and below give null, not a minimal block, so a null result does not by itself
  // mean that memory ran out.
  EXPECT_EQ(CFAllocatorAllocate(nullptr, 0, 0), nullptr);
  EXPECT_EQ(CFAllocatorAllocate(nullptr, -5, 0), nullptr);
  CFAllocatorDeallocate(nullptr, nullptr);
}

TEST_F(RuntimeTest, ReallocateKeepsTheContent) {
  auto* bytes = static_cast<unsigned char*>(CFAllocatorReallocate(nullptr, nullptr, 4, 0));
  ASSERT_NE(bytes, nullptr) << "a null pointer allocates";
  std::memcpy(bytes, "abcd", 4);
  // Growing from 4 bytes to 1 MiB makes it likely that the block moves. Only the first 4 bytes
  // have defined content afterwards, so only those are compared.
  bytes = static_cast<unsigned char*>(CFAllocatorReallocate(nullptr, bytes, 1 << 20, 0));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
  // The block came from the null allocator but is resized through kCFAllocatorMalloc, so the two
  // must be able to handle each other's memory.
  bytes = static_cast<unsigned char*>(CFAllocatorReallocate(kCFAllocatorMalloc, bytes, 2, 0));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, "ab", 2), 0);
  // This call frees the block, so bytes dangles from here on and no deallocate may follow.
  EXPECT_EQ(CFAllocatorReallocate(nullptr, bytes, 0, 0), nullptr) << "a size of 0 gives the memory back";
  EXPECT_EQ(CFAllocatorReallocate(nullptr, nullptr, 0, 0), nullptr);
}

TEST_F(RuntimeTest, FailureHookRefusesExactlyTheNthAllocation) {
  // The argument counts allocations from this point: with 2, the first succeeds, the second
  // returns null and the third succeeds again.
  PTFailAllocationAfter(2);
  void* first = CFAllocatorAllocate(nullptr, 8, 0);
  void* second = CFAllocatorAllocate(nullptr, 8, 0);
  void* third = CFAllocatorAllocate(nullptr, 8, 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  // The refused attempt is counted too, which gives 3 although only two blocks were handed out.
  EXPECT_EQ(PTGetAllocationCount(), 3);
  PTResetAllocationCount();
  EXPECT_EQ(PTGetAllocationCount(), 0);
  CFAllocatorDeallocate(nullptr, first);
  CFAllocatorDeallocate(nullptr, third);
}

// Every creating call: exactly one counted allocation, and null (nothing leaked) when
// that allocation fails.
struct CreationCase {
  // Used as the last part of the generated test name, so it must be unique in the table and hold
  // only letters, digits or underscores.
  const char* name;
  // Returns a reference that the caller must release, or null on failure. Entries are lambdas
  // without captures, since only those convert to a plain function pointer.
  CFTypeRef (*create)();
};

// An entry may allocate only the object it returns. Inputs are therefore static arrays or
// constants, which are not counted; building an input with a normal create call would raise the
// count to 2 and break the test.
const CreationCase kCreations[] = {
    {"CString",
     [] { return CFTypeRef(CFStringCreateWithCString(nullptr, "x\xC3\xA9", kCFStringEncodingUTF8)); }},
    {"Pascal",
     [] {
       // The first byte is the length, 2. The literal is split because a and b are hex digits, and
       // "\x02ab" would be read as one long escape.
       return CFTypeRef(CFStringCreateWithPascalString(nullptr,
                                                       reinterpret_cast<const UInt8*>("\x02"
                                                                                      "ab"),
                                                       kCFStringEncodingMacRoman));
     }},
    {"Characters",
     [] {
       static const UniChar u[] = {'a'};
       return CFTypeRef(CFStringCreateWithCharacters(nullptr, u, 1));
     }},
    {"Copy", [] { return CFTypeRef(CFStringCreateCopy(nullptr, CFSTR("copy"))); }},
    {"Mutable", [] { return CFTypeRef(CFStringCreateMutable(nullptr, 0)); }},
    {"MutableCopy", [] { return CFTypeRef(CFStringCreateMutableCopy(nullptr, 0, CFSTR("copy"))); }},
    {"Format",
     [] { return CFTypeRef(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@ %d"), kCFBooleanTrue, 5)); }},
    {"Description", [] { return CFTypeRef(CFCopyDescription(kCFBooleanFalse)); }},
    {"Number",
     [] {
       static const int v = 7;
       return CFTypeRef(CFNumberCreate(nullptr, kCFNumberIntType, &v));
     }},
    {"Data",
     [] {
       static const UInt8 b[] = {1, 2};
       return CFTypeRef(CFDataCreate(nullptr, b, 2));
     }},
    {"UUID",
     [] {
       return CFTypeRef(
           CFUUIDCreateWithBytes(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
     }},
    {"UUIDFromString",
     [] {
       return CFTypeRef(CFUUIDCreateFromString(nullptr, CFSTR("00000000-0000-0000-0000-000000000001")));
     }},
    {"UUIDString",
     [] {
       // A constant UUID keeps the input out of the count, so the string is the only counted
       // allocation.
       CFUUIDRef u =
           CFUUIDGetConstantUUIDWithBytes(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x31);
       return CFTypeRef(CFUUIDCreateString(nullptr, u));
     }},
    {"Date", [] { return CFTypeRef(CFDateCreate(nullptr, 1.5)); }},
};

class CreationTest : public LiveObjectTest, public testing::WithParamInterface<CreationCase> {};

TEST_P(CreationTest, OneAllocationAndNullWhenItFails) {
  // 0 leaves the hook unarmed. The counter is reset straight afterwards so that it measures only
  // the create call below.
  PTFailAllocationAfter(0);
  PTResetAllocationCount();
  CFTypeRef made = GetParam().create();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(PTGetAllocationCount(), 1);
  CFRelease(made);

  CFIndex live = PTGetLiveObjectCount();
  // The first half showed that the call allocates exactly once, so failing allocation number 1
  // covers its whole failure path. The live count then shows that nothing half-built stays behind.
  PTFailAllocationAfter(1);
  EXPECT_EQ(GetParam().create(), nullptr);
  EXPECT_EQ(PTGetLiveObjectCount(), live);
  // Only the armed allocation fails: the next one works again.
  CFTypeRef again = GetParam().create();
  EXPECT_NE(again, nullptr);
  CFRelease(again);
}

INSTANTIATE_TEST_SUITE_P(Creations, CreationTest, testing::ValuesIn(kCreations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, ConstantsNeverGoThroughTheFailureHook) {
  // If either constant went through the hook, its first allocation would be refused and the result
  // would be null. The count of 0 also rules out an allocation that was merely tolerated.
  PTFailAllocationAfter(1);
  EXPECT_NE(CFSTR("RuntimeTest constant made while allocations fail"), nullptr);
  EXPECT_NE(CFUUIDGetConstantUUIDWithBytes(nullptr, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0x42),
            nullptr);
  EXPECT_EQ(PTGetAllocationCount(), 0);
}

TEST_F(RuntimeTest, DescriptionsAreReadable) {
  auto s = CFRef<CFStringRef>::adopt(CFCopyDescription(CFSTR("text")));
  EXPECT_TRUE(CFEqual(s.get(), CFSTR("text")));
  int value = -12;
  auto n = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &value));
  auto d = CFRef<CFStringRef>::adopt(CFCopyDescription(n.get()));
  EXPECT_TRUE(CFEqual(d.get(), CFSTR("-12")));

  // Capturing has to start before the first CFShow. Each call ends its text with a newline, so the
  // two outputs stay on separate lines.
  testing::internal::CaptureStderr();
  CFShow(CFSTR("shown on stderr"));
  CFShow(n.get());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown on stderr\n-12\n");
}

TEST_F(RuntimeTest, EachTypeDescribesItselfReadably) {
  const UInt8 bytes[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
  double real = 2.5;
  auto data = CFRef<CFDataRef>::adopt(CFDataCreate(nullptr, bytes, 5));
  auto number = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
  auto uuid =
      CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, CFSTR("0123ABCD-0000-0000-0000-00000000FFFF")));
  // Dates count seconds from the start of 2001 in UTC, so -1.0 is the last second of 2000.
  auto date = CFRef<CFDateRef>::adopt(CFDateCreate(nullptr, -1.0));
  struct Case {
    // Borrowed from the holders above, which must outlive the table. The expected data text groups
    // the bytes in fours: five bytes give "<deadbeef 01>".
    CFTypeRef object;
    const char* text;
  } cases[] = {
      {data.get(), "<deadbeef 01>"},
      {number.get(), "2.5"},
      {uuid.get(), "0123ABCD-0000-0000-0000-00000000FFFF"},
      {date.get(), "2000-12-31T23:59:59Z"},
      {kCFBooleanFalse, "false"},
      {kCFAllocatorMalloc, "<CFAllocator kCFAllocatorMalloc>"},
  };
  for (const Case& c : cases) {
    auto description = CFRef<CFStringRef>::adopt(CFCopyDescription(c.object));
    EXPECT_EQ(TextOf(description.get()), c.text);
  }
}

TEST_F(RuntimeTest, RangeMake) {
  CFRange r = CFRangeMake(3, 4);
  EXPECT_EQ(r.location, 3);
  EXPECT_EQ(r.length, 4);
}

}  // namespace
