// SpecialCharacters.cpp - the special-character codec, one pass over the UTF-16 units
// each way.
#include "SpecialCharacters.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// The escape's two hexadecimal digits for a special character, or null.
constexpr const char* SpecialDigits(UniChar c) {
  switch (c) {
    case ' ':
      return "20";
    case '\'':
      return "27";
    case ',':
      return "2C";
    case '<':
      return "3C";
    case '=':
      return "3D";
    case '>':
      return "3E";
    default:
      return nullptr;
  }
}

// Every unit < 128 as the four units that the encoder writes for it, packed into one
// 64-bit word in memory order (an escape, or the unit itself and three units of slack),
// and how far the output moves on: one store and one add per unit, no branch, which
// mixed text would mispredict half of the time.
constexpr uint64_t Pack(UniChar a, UniChar b, UniChar c, UniChar d) {
  if constexpr (std::endian::native == std::endian::little)
    return uint64_t{a} | uint64_t{b} << 16 | uint64_t{c} << 32 | uint64_t{d} << 48;
  else
    return uint64_t{a} << 48 | uint64_t{b} << 32 | uint64_t{c} << 16 | uint64_t{d};
}

struct EncodeTable {
  uint64_t packed[129] = {};  // entry 128 stands for every unit >= 128
  uint8_t step[129] = {};
  constexpr EncodeTable() {
    for (UniChar c = 0; c <= 128; ++c) {
      const char* digits = c < 128 ? SpecialDigits(c) : nullptr;
      packed[c] = digits ? Pack('<', UniChar(digits[0]), UniChar(digits[1]), '>') : Pack(c, 0, 0, 0);
      step[c] = digits ? 4 : 1;
    }
  }
};
constexpr EncodeTable kEncode;

// Eight units at a time, in the compiler's vector extension (SSE2 on x86-64).
typedef uint16_t Lanes __attribute__((vector_size(16)));

// The special characters of eight units: 0xFFFF in each lane that holds one.
inline Lanes SpecialLanes(Lanes v) {
  const Lanes fromLess = v - '<';  // '<', '=' and '>' are 0x3C to 0x3E
  return static_cast<Lanes>((v == ' ') | (v == '\'') | (v == ',') | (fromLess < 3));
}

// 'CountSpecial()' - How many of the units are special characters.
size_t CountSpecial(const UniChar* in, size_t n) {
  size_t count = 0, i = 0;
  while (i + 8 <= n) {
    // Each lane counts down by one per hit; flushed before it can wrap.
    Lanes sum = {};
    for (size_t rounds = 0; rounds < 0xFFFF && i + 8 <= n; ++rounds, i += 8) {
      Lanes v;
      std::memcpy(&v, in + i, sizeof v);
      sum += SpecialLanes(v);
    }
    for (int lane = 0; lane < 8; ++lane) count += static_cast<uint16_t>(-sum[lane]);
  }
  for (; i < n; ++i) count += SpecialDigits(in[i]) != nullptr;
  return count;
}

// An escape's digits as a key below 64: bit 5 from the first digit ('2' or '3'), bits
// 0-4 from the second (from '0' on). Whether the digits can be an escape's at all is
// DigitsInRange; both are plain arithmetic, so that the compiler makes no branch.
constexpr unsigned EscapeKey(UniChar first, UniChar second) {
  return ((static_cast<unsigned>(first) - '2') & 1) << 5 | ((static_cast<unsigned>(second) - '0') & 31);
}
constexpr unsigned DigitsInRange(UniChar first, UniChar second) {
  return unsigned(static_cast<unsigned>(first) - '2' < 2) &
         unsigned(static_cast<unsigned>(second) - '0' < 32);
}

// The characters of the escapes by key (0 for no escape), and the keys' set as a mask,
// so that whether an escape stands somewhere is found without a memory load.
struct DecodeTable {
  UniChar byKey[64] = {};
  uint64_t keys = 0;
  constexpr DecodeTable() {
    for (UniChar c : {' ', '\'', ',', '<', '=', '>'}) {
      const char* digits = SpecialDigits(c);
      unsigned key = EscapeKey(UniChar(digits[0]), UniChar(digits[1]));
      byKey[key] = c;
      keys |= uint64_t{1} << key;
    }
  }
};
constexpr DecodeTable kDecode;

// Units - a string's units: in place when the string lends them, else a copy.
class Units {
 public:
  explicit Units(CFStringRef source)
      : length_(static_cast<size_t>(CFStringGetLength(source))), data_(CFStringGetCharactersPtr(source)) {
    if (!data_ && length_ > 0) {
      copy_.resize(length_);
      CFStringGetCharacters(source, CFRangeMake(0, static_cast<CFIndex>(length_)), copy_.data());
      data_ = copy_.data();
    }
  }
  const UniChar* data() const { return data_; }
  size_t size() const { return length_; }

 private:
  size_t length_;
  const UniChar* data_;
  std::vector<UniChar> copy_;
};

// Output - room for a result's units, from the default allocator; the string made of them
// takes them over (no copy), and they are given back if none is made.
class Output {
 public:
  explicit Output(size_t capacity) : capacity_(capacity) {
    if (capacity > 0 && capacity <= static_cast<size_t>(LONG_MAX) / sizeof(UniChar))
      units_ = static_cast<UniChar*>(
          CFAllocatorAllocate(kCFAllocatorDefault, static_cast<CFIndex>(capacity * sizeof(UniChar)), 0));
  }
  ~Output() { CFAllocatorDeallocate(kCFAllocatorDefault, units_); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  UniChar* get() const { return units_; }
  // 'makeString()' - The string of the first length units, which takes them over (room
  // left over is given back first when it is worth it); null without memory.
  CFStringRef makeString(size_t length) {
    UniChar* units = std::exchange(units_, nullptr);
    if (length > 0 && capacity_ - length >= kWorthGivingBack)
      if (void* smaller = CFAllocatorReallocate(kCFAllocatorDefault, units,
                                                static_cast<CFIndex>(length * sizeof(UniChar)), 0))
        units = static_cast<UniChar*>(smaller);
    return CFStringCreateWithCharactersNoCopy(kCFAllocatorDefault, units, static_cast<CFIndex>(length),
                                              kCFAllocatorDefault);
  }

 private:
  static constexpr size_t kWorthGivingBack = 64;
  size_t capacity_;
  UniChar* units_ = nullptr;
};

}  // namespace

CFStringRef encodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  try {
    Units units(source);
    const UniChar* in = units.data();
    const size_t special = CountSpecial(in, units.size());
    const size_t length = units.size() + 3 * special;
    // Each unit writes four places and moves on by one or four: 3 places of slack.
    Output out(length + 3);
    if (!out.get()) return nullptr;
    UniChar* next = out.get();
    for (size_t i = 0; i < units.size(); ++i) {
      const UniChar c = in[i];
      const unsigned entry = c < 128 ? c : 128;
      const uint64_t packed = entry < 128 ? kEncode.packed[entry] : Pack(c, 0, 0, 0);
      std::memcpy(next, &packed, sizeof packed);
      next += kEncode.step[entry];
    }
    return out.makeString(length);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CFStringRef decodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  if (CFStringGetLength(source) <= 3) return static_cast<CFStringRef>(CFRetain(source));
  // The escapes are replaced in the order space, ', comma, =, <, > (brackets last, so an
  // escape-like text that was itself encoded comes back unchanged). No two escapes can
  // overlap, so each is replaced where it stands; the one text that an earlier
  // replacement makes into a later escape is a "<" from "<3C>" followed by "3E>",
  // which the last replacement makes ">".
  try {
    Units units(source);
    const UniChar* in = units.data();
    const size_t n = units.size();
    Output out(n);
    if (!out.get()) return nullptr;
    UniChar* next = out.get();
    size_t i = 0;
    // How far to move on is found from the units alone; the escape's character is looked
    // up beside that, off the chain from one step to the next.
    static constexpr UniChar kNoUnits[3] = {};
    constexpr unsigned kLessThanKey = EscapeKey('3', 'C');
    for (; i + 4 <= n; ++next) {
      const UniChar* p = in + i;
      const unsigned key = EscapeKey(p[1], p[2]);
      const unsigned escape = unsigned(p[0] == '<') & unsigned(p[3] == '>') & DigitsInRange(p[1], p[2]) &
                              static_cast<unsigned>(kDecode.keys >> key);
      const UniChar* after = n - i >= 7 ? p + 4 : kNoUnits;
      const unsigned bracket = escape & unsigned(key == kLessThanKey) & unsigned(after[0] == '3') &
                               unsigned(after[1] == 'E') & unsigned(after[2] == '>');
      const UniChar c = kDecode.byKey[key];
      *next = bracket ? UniChar('>') : escape ? c : p[0];
      i += 1 + 3 * escape + 3 * bracket;
    }
    for (; i < n; ++i) *next++ = in[i];
    return out.makeString(static_cast<size_t>(next - out.get()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
