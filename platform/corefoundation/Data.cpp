// Data.cpp - immutable byte buffers.
#include <CoreFoundation/CFData.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "HashBytes.h"
#include "Runtime.h"

namespace {

class Data final : public cf::Object {
 public:
  Data(CFAllocatorRef allocator, std::vector<UInt8> bytes)
      : Object(cf::kTypeData, allocator), bytes_(std::move(bytes)) {}
  const std::vector<UInt8>& bytes() const { return bytes_; }

  bool equal(const Object& other) const override { return bytes_ == static_cast<const Data&>(other).bytes_; }
  CFHashCode hash() const override { return cf::hashValues(bytes_); }
  std::string describe() const override {
    std::string text = "<";
    char hex[3];
    for (size_t i = 0; i < bytes_.size(); ++i) {
      if (i > 0 && i % 4 == 0) text += ' ';
      std::snprintf(hex, sizeof hex, "%02x", bytes_[i]);
      text += hex;
    }
    return text + ">";
  }

 private:
  std::vector<UInt8> bytes_;
};

const Data* asData(CFTypeRef ref) {
  return cf::as<Data>(ref, cf::kTypeData);
}

}  // namespace

// 'CFDataGetTypeID()' - The type identifier of data objects.
CFTypeID CFDataGetTypeID(void) {
  return cf::kTypeData;
}

// 'CFDataCreate()' - New data holding a copy of length bytes; null for a negative length,
// null bytes with a length, or when memory runs out.
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length) {
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  return cf::guarded(CFDataRef{nullptr}, [&] {
    std::vector<UInt8> copy(bytes, bytes + length);
    return static_cast<CFDataRef>(cf::ref(cf::make<Data>(allocator, std::move(copy))));
  });
}

// 'CFDataGetBytePtr()' - The bytes (borrowed, valid while the data lives); null for null
// or empty data.
const UInt8* CFDataGetBytePtr(CFDataRef theData) {
  const Data* data = asData(theData);
  return data && !data->bytes().empty() ? data->bytes().data() : nullptr;
}

// 'CFDataGetLength()' - Number of bytes; 0 for null.
CFIndex CFDataGetLength(CFDataRef theData) {
  const Data* data = asData(theData);
  return data ? static_cast<CFIndex>(data->bytes().size()) : 0;
}
