// StringConstant.cpp - CFSTR constants: immortal, one object per literal text.
#include <CoreFoundation/CFString.h>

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

}  // namespace

// '__CFStringMakeConstantString()' - The constant string for cStr (ASCII; UTF-8 is taken
// too, other bytes as Mac Roman). Outside the allocation-failure hook: constants never fail
// for want of a test's failed allocation.
CFStringRef __CFStringMakeConstantString(const char* cStr) {
  if (!cStr) return nullptr;
  return cf::guarded(CFStringRef{nullptr}, [&]() -> CFStringRef {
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
    cf::String* string = cf::makeConstant<cf::String>(std::move(units), false, CFIndex{0});
    if (!string) return nullptr;
    auto result = static_cast<CFStringRef>(cf::ref(string));
    constants().emplace(std::move(key), result);
    return result;
  });
}
