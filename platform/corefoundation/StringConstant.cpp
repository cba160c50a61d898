// StringConstant.cpp - CFSTR constants: immortal, one object per literal text.
#include <CoreFoundation/CFString.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "StringEncoding.h"
#include "StringObject.h"

namespace {

// The interned constants. Never destroyed, so the constants stay reachable to the end.
std::unordered_map<std::string, CFStringRef>& constants() {
  static auto* table = new std::unordered_map<std::string, CFStringRef>();
  return *table;
}
std::mutex gMutex;

// The constants this thread looked up last, by the literal's address: a CFSTR in a loop
// finds its string without the lock and the table. Only ASCII texts, compared unit by
// byte on every use, since the bytes at an address may change (a bundle unloaded and
// another loaded in its place).
struct Recent {
  const char* at = nullptr;
  CFStringRef string = nullptr;
  const cf::Units* units = nullptr;  // the string's, which a constant never changes
};
constexpr size_t kRecentSlots = 64;
// The library is linked by the program, never loaded later: the initial-exec model
// reaches the slots without a call.
__attribute__((tls_model("initial-exec"))) thread_local Recent recent[kRecentSlots];

Recent& SlotFor(const char* cStr) {
  return recent[(reinterpret_cast<uintptr_t>(cStr) >> 3) % kRecentSlots];
}

// 'SameASCII()' - Whether units are exactly the ASCII bytes of cStr.
bool SameASCII(const cf::Units& units, const char* cStr) {
  size_t i = 0;
  for (; i < units.size(); ++i)
    if (static_cast<unsigned char>(cStr[i]) != units[i] || cStr[i] == '\0') return false;
  return cStr[i] == '\0';
}

bool IsASCII(const char* cStr) {
  for (; *cStr; ++cStr)
    if (static_cast<unsigned char>(*cStr) >= 0x80) return false;
  return true;
}

}  // namespace

// '__CFStringMakeConstantString()' - The constant string for cStr (ASCII; UTF-8 is taken
// too, other bytes as Mac Roman). Outside the allocation-failure hook: constants never fail
// for want of a test's failed allocation.
CFStringRef __CFStringMakeConstantString(const char* cStr) {
  if (!cStr) return nullptr;
  Recent& slot = SlotFor(cStr);
  if (slot.at == cStr && SameASCII(*slot.units, cStr)) return slot.string;
  CFStringRef made = cf::guarded(CFStringRef{nullptr}, [&]() -> CFStringRef {
    std::lock_guard lock(gMutex);
    std::string key(cStr);
    auto found = constants().find(key);
    if (found != constants().end()) return found->second;

    cf::Units units;
    const auto* bytes = reinterpret_cast<const UInt8*>(key.data());
    if (!cf::encoding::decode(bytes, key.size(), kCFStringEncodingUTF8, units)) {
      units.clear();
      if (!cf::encoding::decode(bytes, key.size(), kCFStringEncodingMacRoman, units)) return nullptr;
    }
    // The table's entry first: a constant made and then not kept would be lost.
    auto entry = constants().emplace(std::move(key), nullptr).first;
    cf::String* string = cf::makeConstant<cf::String>(std::move(units), false, CFIndex{0});
    if (!string) {
      constants().erase(entry);
      return nullptr;
    }
    entry->second = static_cast<CFStringRef>(cf::ref(string));
    return entry->second;
  });
  if (made && IsASCII(cStr)) slot = Recent{cStr, made, &cf::asString(made)->units()};
  return made;
}
