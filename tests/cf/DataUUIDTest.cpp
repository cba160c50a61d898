// DataUUIDTest.cpp - data objects, UUIDs and dates.
#include <cfref/CFRef.h>

#include <cstring>
#include <string>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;

// Checks three small immutable value types: CFData, CFUUID and CFDate. The tests create objects
// from bytes, text or a time, read the contents back, and compare separately made objects with
// CFEqual and, for data and UUIDs, CFHash. Null and malformed input is expected to give null, zero
// or an empty result. Constant UUIDs differ from the rest in that they are shared and not owned by
// the caller.
class DataUUIDTest : public LiveObjectTest {};

TEST_F(DataUUIDTest, DataCopiesItsBytes) {
  UInt8 bytes[] = {0, 1, 2, 255};
  auto d = CFRef<CFDataRef>::adopt(CFDataCreate(nullptr, bytes, 4));
  // Changes the source after creation; the data must still read 0 at index 0, which shows that it
  // took a copy.
  bytes[0] = 9;
  ASSERT_EQ(CFDataGetLength(d.get()), 4);
  EXPECT_EQ(CFDataGetBytePtr(d.get())[0], 0);
  EXPECT_EQ(CFDataGetBytePtr(d.get())[3], 255);
  EXPECT_EQ(CFGetTypeID(d.get()), CFDataGetTypeID());
  auto same = CFRef<CFDataRef>::adopt(CFDataCreate(nullptr, CFDataGetBytePtr(d.get()), 4));
  EXPECT_TRUE(CFEqual(d.get(), same.get()));
  // Equal objects must have equal hashes, or they could not find each other as dictionary keys.
  EXPECT_EQ(CFHash(d.get()), CFHash(same.get()));
}

TEST_F(DataUUIDTest, DataHoldsAPointerLikeAnyBytes) {
  const void* pointer = this;
  auto d = CFRef<CFDataRef>::adopt(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(&pointer), sizeof pointer));
  const void* back = nullptr;
  // Copies the bytes out because a byte buffer should not be read directly as a pointer object.
  std::memcpy(&back, CFDataGetBytePtr(d.get()), sizeof back);
  EXPECT_EQ(back, pointer);
}

TEST_F(DataUUIDTest, DataBadArguments) {
  UInt8 b = 1;
  EXPECT_EQ(CFDataCreate(nullptr, nullptr, 3), nullptr);
  EXPECT_EQ(CFDataCreate(nullptr, &b, -1), nullptr);
  // Null bytes are valid with length 0 and give a real, empty object, unlike the null bytes with
  // length 3 above.
  auto empty = CFRef<CFDataRef>::adopt(CFDataCreate(nullptr, nullptr, 0));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(CFDataGetLength(empty.get()), 0);
  EXPECT_EQ(CFDataGetLength(nullptr), 0);
  EXPECT_EQ(CFDataGetBytePtr(nullptr), nullptr);
}

TEST_F(DataUUIDTest, UUIDFromTextAndBytes) {
  auto a =
      CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, CFSTR("BCE5B45E-0B5A-4F8C-9DCC-4E7C2A1B0F11")));
  auto b =
      CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, CFSTR("bce5b45e-0b5a-4f8c-9dcc-4e7c2a1b0f11")));
  ASSERT_NE(a.get(), nullptr);
  EXPECT_TRUE(CFEqual(a.get(), b.get()));
  EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
  // Bytes follow the order of the text: byte0 is the leading pair BC and byte15 the final pair 11.
  CFUUIDBytes bytes = CFUUIDGetUUIDBytes(a.get());
  EXPECT_EQ(bytes.byte0, 0xBC);
  EXPECT_EQ(bytes.byte15, 0x11);
  auto c = CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromUUIDBytes(nullptr, bytes));
  EXPECT_TRUE(CFEqual(a.get(), c.get()));
  // b was parsed from lower case, yet its text comes out in upper case, so the spelling of the
  // input is not kept.
  auto text = CFRef<CFStringRef>::adopt(CFUUIDCreateString(nullptr, b.get()));
  EXPECT_TRUE(CFEqual(text.get(), CFSTR("BCE5B45E-0B5A-4F8C-9DCC-4E7C2A1B0F11")));
  EXPECT_EQ(CFGetTypeID(a.get()), CFUUIDGetTypeID());
}

TEST_F(DataUUIDTest, MalformedUUIDTextGivesNull) {
  // Besides the first entry: no hyphens, one digit short, one digit long, an underscore as the
  // last separator, a non-hex letter, and braces in place of the first and last digits, which
  // keeps the length at 36.
  const char* bad[] = {"",
                       "BCE5B45E0B5A4F8C9DCC4E7C2A1B0F11",
                       "BCE5B45E-0B5A-4F8C-9DCC-4E7C2A1B0F1",
                       "BCE5B45E-0B5A-4F8C-9DCC-4E7C2A1B0F111",
                       "BCE5B45E-0B5A-4F8C-9DCC_4E7C2A1B0F11",
                       "GCE5B45E-0B5A-4F8C-9DCC-4E7C2A1B0F11",
                       "{CE5B45E-0B5A-4F8C-9DCC-4E7C2A1B0F1}"};
  for (const char* text : bad) {
    auto s = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, text, kCFStringEncodingASCII));
    EXPECT_EQ(CFUUIDCreateFromString(nullptr, s.get()), nullptr) << text;
  }
  EXPECT_EQ(CFUUIDCreateFromString(nullptr, nullptr), nullptr);
  CFUUIDBytes zero = CFUUIDGetUUIDBytes(nullptr);
  EXPECT_EQ(zero.byte0 | zero.byte15, 0);
}

TEST_F(DataUUIDTest, ConstantUUIDsAreOneImmortalObjectPerPattern) {
  CFIndex before = PTGetLiveObjectCount();
  CFUUIDRef a =
      CFUUIDGetConstantUUIDWithBytes(nullptr, 0xDC, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x77);
  CFUUIDRef b =
      CFUUIDGetConstantUUIDWithBytes(nullptr, 0xDC, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x77);
  CFUUIDRef other =
      CFUUIDGetConstantUUIDWithBytes(nullptr, 0xDC, 0x2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x77);
  // The same 16 bytes give the same pointer, while a change in the second byte gives another
  // object. The unchanged live count shows that constants are left out of it.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  EXPECT_EQ(PTGetLiveObjectCount(), before);
  // Two releases without a matching retain would destroy an ordinary object; the constant must
  // survive them and still be readable.
  CFRelease(a);
  CFRelease(a);
  EXPECT_EQ(CFUUIDGetUUIDBytes(a).byte15, 0x77);
  // The Create call makes a separate object that the caller owns, equal to the constant but not
  // the same pointer.
  auto made = CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateWithBytes(nullptr, 0xDC, 0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x77));
  EXPECT_NE(made.get(), a);
  EXPECT_TRUE(CFEqual(made.get(), a));
}

TEST_F(DataUUIDTest, Dates) {
  auto d = CFRef<CFDateRef>::adopt(CFDateCreate(nullptr, 86400.5));
  EXPECT_EQ(CFDateGetAbsoluteTime(d.get()), 86400.5);
  auto same = CFRef<CFDateRef>::adopt(CFDateCreate(nullptr, 86400.5));
  EXPECT_TRUE(CFEqual(d.get(), same.get()));
  auto text = CFRef<CFStringRef>::adopt(CFCopyDescription(d.get()));
  // Times count seconds from 2001-01-01 00:00:00 UTC. 86400.5 is one day and half a second, and
  // the description drops the fraction.
  EXPECT_TRUE(CFEqual(text.get(), CFSTR("2001-01-02T00:00:00Z")));
  EXPECT_EQ(CFGetTypeID(d.get()), CFDateGetTypeID());
  EXPECT_EQ(CFDateGetAbsoluteTime(nullptr), 0);
}

}  // namespace
