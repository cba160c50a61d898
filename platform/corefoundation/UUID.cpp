// UUID.cpp - 128-bit identifiers: made from text or bytes, and the immortal constant
// UUIDs (one object per byte pattern) that plug-in type and factory IDs use.
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFUUID.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "HashBytes.h"
#include "HexDigit.h"
#include "StringObject.h"
#include "UUIDText.h"

namespace {

using Bytes = cf::UUIDBytes;

class UUID final : public cf::Object {
 public:
  UUID(CFAllocatorRef allocator, const Bytes& bytes) : Object(cf::kTypeUUID, allocator), bytes_(bytes) {}
  const Bytes& bytes() const { return bytes_; }

  bool equal(const Object& other) const override { return bytes_ == static_cast<const UUID&>(other).bytes_; }
  CFHashCode hash() const override { return cf::hashValues(bytes_); }
  std::string describe() const override {
    char text[37];
    const Bytes& b = bytes_;
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
  }

 private:
  Bytes bytes_;
};

const UUID* asUUID(CFTypeRef ref) {
  return cf::as<UUID>(ref, cf::kTypeUUID);
}

CFUUIDRef create(CFAllocatorRef alloc, const Bytes& bytes) {
  return static_cast<CFUUIDRef>(cf::ref(cf::make<UUID>(alloc, bytes)));
}

Bytes fromStruct(const CFUUIDBytes& b) {
  return {b.byte0, b.byte1, b.byte2,  b.byte3,  b.byte4,  b.byte5,  b.byte6,  b.byte7,
          b.byte8, b.byte9, b.byte10, b.byte11, b.byte12, b.byte13, b.byte14, b.byte15};
}

// The constants, never destroyed so that they stay reachable to the end.
std::map<Bytes, CFUUIDRef>& constants() {
  static auto* table = new std::map<Bytes, CFUUIDRef>();
  return *table;
}
std::mutex gMutex;

}  // namespace

namespace cf {

std::optional<UUIDBytes> parseUUIDText(const UniChar* units, size_t count) {
  if (!units || count != 36) return std::nullopt;
  UUIDBytes bytes{};
  size_t nibble = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (units[i] != '-') return std::nullopt;
      continue;
    }
    int value = hexDigitValue(units[i]);
    if (value < 0) return std::nullopt;
    bytes[nibble / 2] = static_cast<UInt8>(bytes[nibble / 2] << 4 | value);
    ++nibble;
  }
  return bytes;
}

}  // namespace cf

// 'CFUUIDGetTypeID()' - The type identifier of UUIDs.
CFTypeID CFUUIDGetTypeID(void) {
  return cf::kTypeUUID;
}

// 'CFUUIDCreateFromString()' - New UUID from "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (hex
// digits of either case); null when the text is not exactly of that form.
CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef alloc, CFStringRef uuidStr) {
  const cf::String* string = cf::asString(uuidStr);
  if (!string) return nullptr;
  const cf::Units& text = string->units();
  std::optional<Bytes> bytes = cf::parseUUIDText(text.data(), text.size());
  return bytes ? create(alloc, *bytes) : nullptr;
}

// 'CFUUIDCreateFromUUIDBytes()' - New UUID with the given bytes.
CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef alloc, CFUUIDBytes bytes) {
  return create(alloc, fromStruct(bytes));
}

// 'CFUUIDCreateWithBytes()' - New UUID with the sixteen bytes.
CFUUIDRef CFUUIDCreateWithBytes(CFAllocatorRef alloc, UInt8 b0, UInt8 b1, UInt8 b2, UInt8 b3, UInt8 b4,
                                UInt8 b5, UInt8 b6, UInt8 b7, UInt8 b8, UInt8 b9, UInt8 b10, UInt8 b11,
                                UInt8 b12, UInt8 b13, UInt8 b14, UInt8 b15) {
  return create(alloc, Bytes{b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15});
}

// 'CFUUIDGetConstantUUIDWithBytes()' - The immortal UUID of these bytes (borrowed; the same
// object on every call). Outside the allocation-failure hook.
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef alloc, UInt8 b0, UInt8 b1, UInt8 b2, UInt8 b3,
                                         UInt8 b4, UInt8 b5, UInt8 b6, UInt8 b7, UInt8 b8, UInt8 b9,
                                         UInt8 b10, UInt8 b11, UInt8 b12, UInt8 b13, UInt8 b14, UInt8 b15) {
  (void)alloc;
  const Bytes bytes{b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
  return cf::guarded(CFUUIDRef{nullptr}, [&]() -> CFUUIDRef {
    std::lock_guard lock(gMutex);
    auto found = constants().find(bytes);
    if (found != constants().end()) return found->second;
    // The table's entry first: a constant made and then not kept would be lost.
    auto entry = constants().emplace(bytes, nullptr).first;
    UUID* uuid = cf::makeConstant<UUID>(bytes);
    if (!uuid) {
      constants().erase(entry);
      return CFUUIDRef{nullptr};
    }
    entry->second = static_cast<CFUUIDRef>(cf::ref(uuid));
    return entry->second;
  });
}

// 'CFUUIDGetUUIDBytes()' - The sixteen bytes; all zero for null.
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) {
  CFUUIDBytes result;
  std::memset(&result, 0, sizeof result);
  const UUID* object = asUUID(uuid);
  if (object) std::memcpy(&result, object->bytes().data(), sizeof result);
  return result;
}

// 'CFUUIDCreateString()' - New string with the canonical upper-case text.
CFStringRef CFUUIDCreateString(CFAllocatorRef alloc, CFUUIDRef uuid) {
  const UUID* object = asUUID(uuid);
  if (!object) return nullptr;
  return cf::guarded(CFStringRef{nullptr}, [&] {
    std::string text = object->describe();
    return CFStringCreateWithCString(alloc, text.c_str(), kCFStringEncodingASCII);
  });
}
