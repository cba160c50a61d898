// String.cpp - creating strings and reading them back: C, Pascal and byte texts in the
// supported encodings, characters, copies, and the conversion into caller buffers.
#include <CoreFoundation/CFString.h>

#include <climits>
#include <cstring>

#include "HashBytes.h"
#include "StringEncoding.h"
#include "StringObject.h"

namespace cf {

CFHashCode String::hash() const {
  // Over the units: equal texts hash alike.
  return hashValues(units_);
}

std::string String::describe() const {
  return toUtf8(units_);
}

std::string toUtf8(const Units& units) {
  std::string text;
  if (encoding::encode(units.data(), units.size(), kCFStringEncodingUTF8, text)) return text;
  // Unpaired surrogates have no UTF-8 form: show them as U+FFFD.
  Units clean(units);
  for (size_t i = 0; i < clean.size(); ++i) {
    UniChar unit = clean[i];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      clean[i] = 0xFFFD;
    }
  }
  encoding::encode(clean.data(), clean.size(), kCFStringEncodingUTF8, text);
  return text;
}

CFStringRef createString(CFAllocatorRef allocator, Units units) {
  String* string = make<String>(allocator, std::move(units), false, 0);
  return static_cast<CFStringRef>(ref(string));
}

CFMutableStringRef createMutableString(CFAllocatorRef allocator, Units units, CFIndex maxLength) {
  if (maxLength > 0 && units.size() > static_cast<size_t>(maxLength)) return nullptr;
  String* string = make<String>(allocator, std::move(units), true, maxLength < 0 ? 0 : maxLength);
  return static_cast<CFMutableStringRef>(const_cast<void*>(ref(string)));
}

}  // namespace cf

namespace {

CFStringRef createFromBytes(CFAllocatorRef alloc, const UInt8* bytes, size_t length,
                            CFStringEncoding encoding) {
  return cf::guarded(CFStringRef{nullptr}, [&]() -> CFStringRef {
    cf::Units units;
    units.reserve(length);
    if (!cf::encoding::decode(bytes, length, encoding, units)) return nullptr;
    return cf::createString(alloc, std::move(units));
  });
}

}  // namespace

// 'CFStringGetTypeID()' - The type identifier of strings.
CFTypeID CFStringGetTypeID(void) {
  return cf::kTypeString;
}

// 'CFStringCreateWithCString()' - New string from zero-terminated bytes in encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding) {
  if (!cStr) return nullptr;
  return createFromBytes(alloc, reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), encoding);
}

// 'CFStringCreateWithPascalString()' - New string from a length byte and that many bytes.
CFStringRef CFStringCreateWithPascalString(CFAllocatorRef alloc, ConstStr255Param pStr,
                                           CFStringEncoding encoding) {
  if (!pStr) return nullptr;
  return createFromBytes(alloc, pStr + 1, pStr[0], encoding);
}

// 'CFStringCreateWithCharacters()' - New string holding a copy of numChars UTF-16 units.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (!chars && numChars > 0)) return nullptr;
  return cf::guarded(CFStringRef{nullptr},
                     [&] { return cf::createString(alloc, cf::Units(chars, chars + numChars)); });
}

// 'CFStringCreateWithCharactersNoCopy()' - New string owning the numChars units at chars
// (allocator memory, which is malloc memory); on failure they are given back at once.
CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator) {
  UniChar* owned = const_cast<UniChar*>(chars);
  if (numChars < 0 || (!chars && numChars > 0)) {
    CFAllocatorDeallocate(contentsDeallocator, owned);
    return nullptr;
  }
  cf::Units units = cf::Units::adopt(owned, static_cast<size_t>(numChars));
  return cf::guarded(CFStringRef{nullptr}, [&] { return cf::createString(alloc, std::move(units)); });
}

// 'CFStringCreateWithBytes()' - New string from numBytes bytes in encoding. As an external
// representation, a leading byte-order mark is taken as such and not kept.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
  if (numBytes < 0 || (!bytes && numBytes > 0)) return nullptr;
  size_t length = static_cast<size_t>(numBytes);
  if (isExternalRepresentation && encoding == kCFStringEncodingUTF8 && length >= 3 && bytes[0] == 0xEF &&
      bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    length -= 3;
  }
  if (isExternalRepresentation && length >= 2 &&
      ((encoding == kCFStringEncodingUTF16LE && bytes[0] == 0xFF && bytes[1] == 0xFE) ||
       (encoding == kCFStringEncodingUTF16BE && bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    bytes += 2;
    length -= 2;
  }
  return createFromBytes(alloc, bytes, length, encoding);
}

// 'CFStringCreateCopy()' - New immutable string with the same text.
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString) {
  const cf::String* source = cf::asString(theString);
  if (!source) return nullptr;
  return cf::guarded(CFStringRef{nullptr}, [&] { return cf::createString(alloc, source->units()); });
}

// 'CFStringCreateMutable()' - New empty mutable string; maxLength 0 means no limit.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength) {
  return cf::guarded(CFMutableStringRef{nullptr},
                     [&] { return cf::createMutableString(alloc, {}, maxLength); });
}

// 'CFStringCreateMutableCopy()' - New mutable string with theString's text; null when the
// text is longer than maxLength (0: no limit).
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength, CFStringRef theString) {
  const cf::String* source = cf::asString(theString);
  if (!source) return nullptr;
  return cf::guarded(CFMutableStringRef{nullptr},
                     [&] { return cf::createMutableString(alloc, source->units(), maxLength); });
}

// 'CFStringGetLength()' - Number of UTF-16 units; 0 for null.
CFIndex CFStringGetLength(CFStringRef theString) {
  const cf::String* string = cf::asString(theString);
  return string ? string->length() : 0;
}

// 'CFStringGetCharacterAtIndex()' - The unit at idx; 0 when idx is out of range.
UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
  const cf::String* string = cf::asString(theString);
  if (!string || idx < 0 || idx >= string->length()) return 0;
  return string->units()[static_cast<size_t>(idx)];
}

// 'CFStringGetCharacters()' - Copy the units of range into buffer; nothing when the range
// does not lie within the string.
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
  const cf::String* string = cf::asString(theString);
  if (!string || !buffer || range.location < 0 || range.length < 0 ||
      range.location > string->length() - range.length || range.length == 0)
    return;  // an empty string's units may have no storage at all: no copy from null
  std::memcpy(buffer, string->units().data() + range.location,
              static_cast<size_t>(range.length) * sizeof(UniChar));
}

// 'CFStringGetCharactersPtr()' - The units in place; null when there are none.
const UniChar* CFStringGetCharactersPtr(CFStringRef theString) {
  const cf::String* string = cf::asString(theString);
  return string && string->length() > 0 ? string->units().data() : nullptr;
}

// 'CFStringGetCString()' - The text in encoding with a terminating zero; false, with an
// empty buffer, when it does not convert or does not fit (never a truncated text).
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (!buffer || bufferSize <= 0) return false;
  buffer[0] = '\0';
  const cf::String* string = cf::asString(theString);
  if (!string) return false;
  return cf::guarded(false, [&] {
    std::string bytes;
    if (!cf::encoding::encode(string->units().data(), string->units().size(), encoding, bytes)) return false;
    if (bytes.size() >= static_cast<size_t>(bufferSize)) return false;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    return true;
  });
}

// 'CFStringGetSystemEncoding()' - The system's encoding: Mac Roman, as on the platform's
// Western systems (every byte converts, so system-encoded text never fails).
CFStringEncoding CFStringGetSystemEncoding(void) {
  return kCFStringEncodingMacRoman;
}

// 'CFStringGetMaximumSizeForEncoding()' - Most bytes that length units can take in
// encoding (without a terminator); kCFNotFound for a bad length or encoding.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  const CFIndex notFound = kCFNotFound;
  if (length < 0 || !cf::encoding::isSupported(encoding)) return notFound;
  CFIndex perUnit = 1;
  switch (encoding) {
    case kCFStringEncodingUTF8:
      perUnit = 3;
      break;
    case kCFStringEncodingMacJapanese:
    case kCFStringEncodingUTF16BE:
    case kCFStringEncodingUTF16LE:
      perUnit = 2;
      break;
    case kCFStringEncodingUTF16:
      return length > (LONG_MAX - 2) / 2 ? notFound : 2 * length + 2;
    default:
      break;
  }
  return length > LONG_MAX / perUnit ? notFound : length * perUnit;
}
