// NumberTest.cpp - numbers: creation, types, conversions and their lossy results.
#include <cfref/CFRef.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;
using Num = CFRef<CFNumberRef>;

// Checks CFNumber by creating numbers from C variables, reading them back as other types and
// comparing them. A read returns two things: whether the value survived exactly, and what was
// written to the output, which can be useful even after a loss. The tests therefore look at both
// in most cases. Equality and hashing are checked across storage types, and bad arguments must
// give null or false.
class NumberTest : public LiveObjectTest {};

TEST_F(NumberTest, KeepsItsTypeAndValue) {
  SInt16 index = -1;
  auto n = Num::adopt(CFNumberCreate(nullptr, kCFNumberSInt16Type, &index));
  ASSERT_NE(n.get(), nullptr);
  EXPECT_EQ(CFGetTypeID(n.get()), CFNumberGetTypeID());
  EXPECT_EQ(CFNumberGetType(n.get()), kCFNumberSInt16Type);
  EXPECT_FALSE(CFNumberIsFloatType(n.get()));
  SInt16 back = 0;
  EXPECT_TRUE(CFNumberGetValue(n.get(), kCFNumberSInt16Type, &back));
  EXPECT_EQ(back, -1);
  // Reading into a wider type must extend the sign: -1 stays -1 and does not become 65535.
  SInt32 wide = 0;
  EXPECT_TRUE(CFNumberGetValue(n.get(), kCFNumberSInt32Type, &wide));
  EXPECT_EQ(wide, -1);
}

TEST_F(NumberTest, IntegerConversionsReportLoss) {
  struct Case {
    SInt64 value;
    CFNumberType as;
    // The expected return value: false means the number did not fit, though something is still
    // written.
    bool exact;
    // What the output holds afterwards. Integers that do not fit are clamped to the nearest limit:
    // 200 as 8 bits gives 127, and 2^40 as 32 bits gives INT32_MAX, not its low bits, which are 0.
    SInt64 written;
  } cases[] = {
      {5, kCFNumberShortType, true, 5},
      {32767, kCFNumberSInt16Type, true, 32767},
      {32768, kCFNumberSInt16Type, false, 32767},
      {-32769, kCFNumberSInt16Type, false, -32768},
      {70000, kCFNumberSInt32Type, true, 70000},
      {INT64_C(1) << 40, kCFNumberSInt32Type, false, INT32_MAX},
      {INT64_C(1) << 40, kCFNumberCFIndexType, true, INT64_C(1) << 40},
      {200, kCFNumberSInt8Type, false, 127},
      {-7, kCFNumberIntType, true, -7},
  };
  for (const auto& c : cases) {
    auto n = Num::adopt(CFNumberCreate(nullptr, kCFNumberSInt64Type, &c.value));
    SInt64 out = 0;
    Boolean exact = false;
    // CFNumberGetValue writes through an untyped pointer, so the variable must be as wide as the
    // requested type. Each branch declares one of the right size and widens it into out for a
    // common comparison.
    switch (c.as) {
      case kCFNumberSInt8Type: {
        SInt8 v;
        exact = CFNumberGetValue(n.get(), c.as, &v);
        out = v;
        break;
      }
      case kCFNumberSInt16Type:
      case kCFNumberShortType: {
        SInt16 v;
        exact = CFNumberGetValue(n.get(), c.as, &v);
        out = v;
        break;
      }
      case kCFNumberSInt32Type:
      case kCFNumberIntType: {
        SInt32 v;
        exact = CFNumberGetValue(n.get(), c.as, &v);
        out = v;
        break;
      }
      // Reached for kCFNumberCFIndexType in this table, which is read into 64 bits. A new row with
      // another type needs a branch of its own unless it is 64 bits wide too.
      default: {
        SInt64 v;
        exact = CFNumberGetValue(n.get(), c.as, &v);
        out = v;
        break;
      }
    }
    EXPECT_EQ(exact, c.exact) << c.value << " as " << c.as;
    EXPECT_EQ(out, c.written) << c.value << " as " << c.as;
  }
}

TEST_F(NumberTest, FloatingConversions) {
  double half = 2.5;
  auto n = Num::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &half));
  EXPECT_TRUE(CFNumberIsFloatType(n.get()));
  int i = 0;
  // The fraction is lost, so the result is false, yet the 2 is still written.
  EXPECT_FALSE(CFNumberGetValue(n.get(), kCFNumberIntType, &i));
  EXPECT_EQ(i, 2);
  float f = 0;
  // 2.5 is a sum of powers of two and fits a float exactly, whereas 0.1 below loses digits on the
  // way from double.
  EXPECT_TRUE(CFNumberGetValue(n.get(), kCFNumberFloat32Type, &f));
  EXPECT_EQ(f, 2.5f);
  double tenth = 0.1;
  auto t = Num::adopt(CFNumberCreate(nullptr, kCFNumberFloat64Type, &tenth));
  EXPECT_FALSE(CFNumberGetValue(t.get(), kCFNumberFloatType, &f)) << "0.1 is not exact as a float";
  double big = 1e300;
  auto b = Num::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &big));
  SInt32 s = 0;
  // Out of range for the integer, so the value is clamped to the largest one, just as with integer
  // sources.
  EXPECT_FALSE(CFNumberGetValue(b.get(), kCFNumberSInt32Type, &s));
  EXPECT_EQ(s, INT32_MAX);
  double nan = std::nan("");
  auto x = Num::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &nan));
  // NaN has no integer value, so the loss must be reported; what is written is not checked.
  EXPECT_FALSE(CFNumberGetValue(x.get(), kCFNumberSInt32Type, &s));
  // 2^53 + 1 is the first positive integer that a double cannot hold, so this conversion must
  // report a loss although the value is far within a double's range.
  SInt64 huge = (INT64_C(1) << 53) + 1;
  auto h = Num::adopt(CFNumberCreate(nullptr, kCFNumberSInt64Type, &huge));
  double d = 0;
  EXPECT_FALSE(CFNumberGetValue(h.get(), kCFNumberDoubleType, &d));
  int three = 3;
  auto i3 = Num::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &three));
  EXPECT_TRUE(CFNumberGetValue(i3.get(), kCFNumberDoubleType, &d));
  EXPECT_EQ(d, 3.0);
}

TEST_F(NumberTest, EqualityAcrossTypes) {
  int three = 3;
  double threeReal = 3.0;
  double threeHalf = 3.5;
  SInt16 threeShort = 3;
  auto a = Num::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &three));
  auto b = Num::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &threeReal));
  auto c = Num::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &threeHalf));
  auto d = Num::adopt(CFNumberCreate(nullptr, kCFNumberSInt16Type, &threeShort));
  EXPECT_TRUE(CFEqual(a.get(), b.get()));
  // Equal objects must have equal hashes, or a dictionary could miss a key stored as an int and
  // looked up as a double.
  EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
  EXPECT_TRUE(CFEqual(a.get(), d.get()));
  EXPECT_FALSE(CFEqual(a.get(), c.get()));
}

TEST_F(NumberTest, BadArguments) {
  int v = 1;
  EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
  // 0 and 99 are not number types. Creation has to refuse them, since the type decides how many
  // bytes are read from the pointer.
  EXPECT_EQ(CFNumberCreate(nullptr, 0, &v), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, 99, &v), nullptr);
  auto n = Num::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &v));
  EXPECT_FALSE(CFNumberGetValue(n.get(), kCFNumberIntType, nullptr));
  EXPECT_FALSE(CFNumberGetValue(n.get(), 99, &v));
  EXPECT_FALSE(CFNumberGetValue(nullptr, kCFNumberIntType, &v));
  // A string passed as a number compiles because of the cast, so the object's real type has to be
  // checked at run time.
  EXPECT_FALSE(CFNumberGetValue(reinterpret_cast<CFNumberRef>(CFSTR("1")), kCFNumberIntType, &v));
  // For a null number the type is 0, the value that creation refuses above, so it cannot be
  // mistaken for a real type.
  EXPECT_EQ(CFNumberGetType(nullptr), 0);
}

}  // namespace
