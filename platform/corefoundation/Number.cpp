// Number.cpp - immutable numbers: an integer or a floating value with the type it was
// made with. Reading as another type converts; a conversion that loses the value (out of
// range, a fraction, not representable) still writes the nearest value the type holds
// (integers clamp, fractions truncate toward zero) and answers false.
#include <CoreFoundation/CFNumber.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Runtime.h"

namespace {

struct TypeInfo {
  bool floating;
  bool isSigned;
  size_t size;
};

// The C type's shape for each number type; size 0 for an unknown type.
TypeInfo infoOf(CFNumberType type) {
  switch (type) {
    case kCFNumberSInt8Type:
      return {false, true, 1};
    case kCFNumberSInt16Type:
      return {false, true, 2};
    case kCFNumberSInt32Type:
      return {false, true, 4};
    case kCFNumberSInt64Type:
      return {false, true, 8};
    case kCFNumberFloat32Type:
      return {true, true, 4};
    case kCFNumberFloat64Type:
      return {true, true, 8};
    case kCFNumberCharType:
      return {false, true, sizeof(char)};
    case kCFNumberShortType:
      return {false, true, sizeof(short)};
    case kCFNumberIntType:
      return {false, true, sizeof(int)};
    case kCFNumberLongType:
      return {false, true, sizeof(long)};
    case kCFNumberLongLongType:
      return {false, true, sizeof(long long)};
    case kCFNumberFloatType:
      return {true, true, sizeof(float)};
    case kCFNumberDoubleType:
      return {true, true, sizeof(double)};
    case kCFNumberCFIndexType:
      return {false, true, sizeof(CFIndex)};
    default:
      return {false, false, 0};
  }
}

class Number final : public cf::Object {
 public:
  Number(CFAllocatorRef allocator, CFNumberType type, bool floating, SInt64 integer, double real)
      : Object(cf::kTypeNumber, allocator),
        type_(type),
        floating_(floating),
        integer_(integer),
        real_(real) {}

  CFNumberType type() const { return type_; }
  bool floating() const { return floating_; }
  SInt64 integer() const { return integer_; }
  double real() const { return real_; }

  bool equal(const Object& other) const override {
    const auto& b = static_cast<const Number&>(other);
    if (!floating_ && !b.floating_) return integer_ == b.integer_;
    if (floating_ && b.floating_) return real_ == b.real_ || (std::isnan(real_) && std::isnan(b.real_));
    const Number& f = floating_ ? *this : b;
    const Number& i = floating_ ? b : *this;
    return exactInteger(f.real_) && static_cast<SInt64>(f.real_) == i.integer_;
  }
  CFHashCode hash() const override {
    // Integral values hash as the integer, so that 3 and 3.0 (equal) hash alike.
    if (!floating_) return static_cast<CFHashCode>(integer_);
    if (exactInteger(real_)) return static_cast<CFHashCode>(static_cast<SInt64>(real_));
    UInt64 bits;
    std::memcpy(&bits, &real_, sizeof bits);
    return static_cast<CFHashCode>(bits);
  }
  std::string describe() const override {
    // std::to_chars: the same digits in every locale ("3.14", never "3,14").
    char text[64];
    auto [end, status] = floating_
                             ? std::to_chars(text, text + sizeof text, real_, std::chars_format::general, 17)
                             : std::to_chars(text, text + sizeof text, static_cast<long long>(integer_));
    return status == std::errc() ? std::string(text, end) : std::string();
  }

  static bool exactInteger(double value) {
    return std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
           value < 9223372036854775808.0;
  }

 private:
  CFNumberType type_;
  bool floating_;
  SInt64 integer_;
  double real_;
};

// Read a value of the C type described by info.
void readValue(const TypeInfo& info, const void* from, SInt64& integer, double& real) {
  if (info.floating) {
    if (info.size == 4) {
      float f;
      std::memcpy(&f, from, 4);
      real = f;
    } else
      std::memcpy(&real, from, 8);
    return;
  }
  switch (info.size) {
    case 1: {
      SInt8 v;
      std::memcpy(&v, from, 1);
      integer = v;
      break;
    }
    case 2: {
      SInt16 v;
      std::memcpy(&v, from, 2);
      integer = v;
      break;
    }
    case 4: {
      SInt32 v;
      std::memcpy(&v, from, 4);
      integer = v;
      break;
    }
    default:
      std::memcpy(&integer, from, 8);
      break;
  }
}

// Write integer as a signed integer of size bytes, clamped; false when it had to clamp.
bool writeInteger(SInt64 value, size_t size, void* to) {
  SInt64 low = std::numeric_limits<SInt64>::min();
  SInt64 high = std::numeric_limits<SInt64>::max();
  if (size < 8) {
    high = (SInt64{1} << (size * 8 - 1)) - 1;
    low = -high - 1;
  }
  bool exact = value >= low && value <= high;
  SInt64 v = value < low ? low : (value > high ? high : value);
  switch (size) {
    case 1: {
      SInt8 x = static_cast<SInt8>(v);
      std::memcpy(to, &x, 1);
      break;
    }
    case 2: {
      SInt16 x = static_cast<SInt16>(v);
      std::memcpy(to, &x, 2);
      break;
    }
    case 4: {
      SInt32 x = static_cast<SInt32>(v);
      std::memcpy(to, &x, 4);
      break;
    }
    default:
      std::memcpy(to, &v, 8);
      break;
  }
  return exact;
}

Number* asNumber(CFTypeRef ref) {
  return cf::as<Number>(ref, cf::kTypeNumber);
}

}  // namespace

// 'CFNumberGetTypeID()' - The type identifier of numbers.
CFTypeID CFNumberGetTypeID(void) {
  return cf::kTypeNumber;
}

// 'CFNumberCreate()' - New number of theType read from valuePtr; null for an unknown type,
// a null valuePtr or when memory runs out.
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType, const void* valuePtr) {
  TypeInfo info = infoOf(theType);
  if (info.size == 0 || !valuePtr) return nullptr;
  SInt64 integer = 0;
  double real = 0;
  readValue(info, valuePtr, integer, real);
  Number* number = cf::make<Number>(allocator, theType, info.floating, integer, real);
  return static_cast<CFNumberRef>(cf::ref(number));
}

// 'CFNumberGetType()' - The type the number was made with; 0 for null.
CFNumberType CFNumberGetType(CFNumberRef number) {
  const Number* n = asNumber(number);
  return n ? n->type() : 0;
}

// 'CFNumberIsFloatType()' - Whether the number holds a floating value.
Boolean CFNumberIsFloatType(CFNumberRef number) {
  const Number* n = asNumber(number);
  return n && n->floating();
}

// 'CFNumberGetValue()' - Write the value as theType; false when the conversion lost
// something (the nearest value is written all the same) or the arguments are bad.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
  const Number* n = asNumber(number);
  TypeInfo info = infoOf(theType);
  if (!n || info.size == 0 || !valuePtr) return false;

  if (info.floating) {
    double value = n->floating() ? n->real() : static_cast<double>(n->integer());
    bool exact = n->floating() || static_cast<double>(n->integer()) == static_cast<long double>(n->integer());
    if (info.size == 4) {
      float f = static_cast<float>(value);
      if (!std::isnan(value) && static_cast<double>(f) != value) exact = false;
      std::memcpy(valuePtr, &f, 4);
    } else {
      std::memcpy(valuePtr, &value, 8);
    }
    return exact;
  }

  if (!n->floating()) return writeInteger(n->integer(), info.size, valuePtr);
  double real = n->real();
  if (std::isnan(real)) {
    writeInteger(0, info.size, valuePtr);
    return false;
  }
  double truncated = std::trunc(real);
  SInt64 integer;
  bool exact = truncated == real;
  if (truncated >= 9223372036854775808.0) {
    integer = std::numeric_limits<SInt64>::max();
    exact = false;
  } else if (truncated < -9223372036854775808.0) {
    integer = std::numeric_limits<SInt64>::min();
    exact = false;
  } else
    integer = static_cast<SInt64>(truncated);
  return writeInteger(integer, info.size, valuePtr) && exact;
}
