// SpecialCharacters.cpp - the special-character codec, one pass over the UTF-16 units
// each way.
#include "SpecialCharacters.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The escapes among eight positions, each lane looking at the unit there and the six
// after it: 0xFFFF in escapes' lanes (in `escapes`), in lanes of "<3C>" followed by "3E>"
// (in `brackets`: decoded in the order of the replacements, that is ">"), and what a
// position that stays gives (in `values`: the escape's character, or the unit itself).
struct Decoded {
  Lanes escapes, brackets, values;
};

inline Lanes LoadLanes(const UniChar* at) {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline Decoded DecodeLanes(const UniChar* p) {
  const Lanes v0 = LoadLanes(p), d1 = LoadLanes(p + 1), d2 = LoadLanes(p + 2), v3 = LoadLanes(p + 3);
  const Lanes escapes = (v0 == '<') & (v3 == '>') &
                        (((d1 == '2') & ((d2 == '0') | (d2 == '7') | (d2 == 'C'))) |
                         ((d1 == '3') & ((d2 == 'C') | (d2 == 'D') | (d2 == 'E'))));
  const Lanes brackets = escapes & (d1 == '3') & (d2 == 'C') & (LoadLanes(p + 4) == '3') &
                         (LoadLanes(p + 5) == 'E') & (LoadLanes(p + 6) == '>');
  // The code from its two uppercase hexadecimal digits.
  const Lanes code =
      static_cast<Lanes>((d1 - '0') << 4) | static_cast<Lanes>(d2 - '0' - (static_cast<Lanes>(d2 > '9') & 7));
  const Lanes values = (brackets & '>') | (~brackets & ((escapes & code) | (~escapes & v0)));
  return {escapes, brackets, values};
}

// 'LaneBits()' - One bit a lane (lane 0 in bit 0) of a mask whose lanes are 0 or 0xFFFF.
inline unsigned LaneBits(Lanes mask) {
#if defined(__SSE2__)
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(reinterpret_cast<__m128i>(mask), __m128i{})));
#else
  unsigned bits = 0;
  for (int lane = 0; lane < 8; ++lane) bits |= (mask[lane] & 1u) << lane;
  return bits;
#endif
}

// DecodeBlocks - the decoder's state from one block of eight positions to the next: where
// the output goes on, and the escapes and brackets of the block before, whose units the
// first positions of this block may still be.
struct DecodeBlocks {
  UniChar* next;
  unsigned escapesBefore = 0, bracketsBefore = 0;

  // 'take()' - The first `positions` (at most 8) of the block at p, whose units are
  // readable up to p[13]. A position stays unless it is one of the three units after an
  // escape's "<" or one of the three after a bracket's escape.
  void take(const UniChar* p, unsigned positions) {
    const Decoded d = DecodeLanes(p);
    const unsigned escapes = LaneBits(d.escapes) << 8 | escapesBefore;
    const unsigned brackets = LaneBits(d.brackets) << 8 | bracketsBefore;
    const unsigned dropped =
        ((escapes << 1 | escapes << 2 | escapes << 3) | (brackets << 4 | brackets << 5 | brackets << 6)) >> 8;
    UniChar values[8];
    std::memcpy(values, &d.values, sizeof values);
    for (unsigned lane = 0; lane < positions; ++lane) {
      *next = values[lane];
      next += (dropped >> lane & 1) ^ 1;
    }
    escapesBefore = escapes >> 8;
    bracketsBefore = brackets >> 8;
  }
};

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
    // Every position is looked at on its own, eight at a time (no escape can begin among
    // the units of another, so none hides one), and those that stay are written one after
    // the other. The last positions look through a copy padded with zeros, which no
    // escape holds.
    DecodeBlocks blocks{out.get()};
    size_t i = 0;
    for (; i + 14 <= n; i += 8) blocks.take(in + i, 8);
    UniChar padded[32] = {};
    std::memcpy(padded, in + i, (n - i) * sizeof(UniChar));
    for (size_t at = 0; i + at < n; at += 8)
      blocks.take(padded + at, static_cast<unsigned>(std::min<size_t>(8, n - i - at)));
    return out.makeString(static_cast<size_t>(blocks.next - out.get()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
