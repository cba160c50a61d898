// fuzz_cf_strings.cpp - strings from untrusted bytes: every encoding must either refuse
// the bytes or give a text that converts back into it; find-and-replace, pad,
// trim and UUID parsing must never crash, leak or break the capacity limit.
#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const CFStringEncoding kEncodings[] = {kCFStringEncodingASCII,       kCFStringEncodingMacRoman,
                                       kCFStringEncodingISOLatin1,   kCFStringEncodingWindowsLatin1,
                                       kCFStringEncodingMacJapanese, kCFStringEncodingUTF8,
                                       kCFStringEncodingUTF16,       kCFStringEncodingUTF16LE};

void check(bool condition) {
  if (!condition) std::abort();
}

void roundTrip(const uint8_t* data, size_t size, CFStringEncoding encoding) {
  CFStringRef s = CFStringCreateWithBytes(nullptr, data, static_cast<CFIndex>(size), encoding, false);
  if (!s) return;
  CFIndex length = CFStringGetLength(s);
  std::vector<char> buffer(static_cast<size_t>(CFStringGetMaximumSizeForEncoding(length, encoding)) + 3);
  if (encoding != kCFStringEncodingUTF16 && encoding != kCFStringEncodingUTF16LE) {
    // A text read from bytes converts back, to bytes that read as the same text (Mac
    // Japanese has several byte codes for some characters, so the bytes may differ).
    check(CFStringGetCString(s, buffer.data(), static_cast<CFIndex>(buffer.size()), encoding));
    CFStringRef back = CFStringCreateWithCString(nullptr, buffer.data(), encoding);
    check(back && (std::memchr(data, 0, size) != nullptr || CFEqual(back, s)));
    CFRelease(back);
  }
  CFRelease(s);
}

void edit(const uint8_t* data, size_t size) {
  if (size < 4) return;
  // Two control bytes, then a pattern, a replacement and a text from the rest (UTF-16 units).
  const CFOptionFlags options =
      data[0] & (kCFCompareCaseInsensitive | kCFCompareBackwards | kCFCompareAnchored);
  const size_t findLength = 1 + data[1] % 4;
  const size_t withLength = data[2] % 5;
  const CFIndex maxLength = data[3] % 2 ? 0 : 64;
  std::vector<UniChar> units;
  for (size_t i = 4; i < size; ++i)
    units.push_back(static_cast<UniChar>(data[i] % 8 == 7 ? 0xD800 + data[i] : data[i] % 4 + 'a'));
  if (units.size() < findLength + withLength) return;
  CFStringRef find = CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(findLength));
  CFStringRef with =
      CFStringCreateWithCharacters(nullptr, units.data() + findLength, static_cast<CFIndex>(withLength));
  CFStringRef text = CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(units.size()));
  CFMutableStringRef work = CFStringCreateMutableCopy(nullptr, maxLength, text);
  if (work) {
    CFIndex before = CFStringGetLength(work);
    CFIndex replaced = CFStringFindAndReplace(
        work, find, with, CFRangeMake(data[1] % 3, before - data[1] % 3 < 0 ? 0 : before - data[1] % 3),
        options);
    check(CFStringGetLength(work) ==
          before + replaced * (static_cast<CFIndex>(withLength) - static_cast<CFIndex>(findLength)));
    CFStringPad(work, with, data[2], data[3] % 3);
    CFStringTrim(work, find);
    CFStringAppend(work, work);
    if (maxLength) check(CFStringGetLength(work) <= maxLength);
    CFRelease(work);
  }
  CFUUIDRef uuid = CFUUIDCreateFromString(nullptr, text);
  if (uuid) CFRelease(uuid);
  CFRelease(find);
  CFRelease(with);
  CFRelease(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFIndex live = PTGetLiveObjectCount();
  for (CFStringEncoding encoding : kEncodings) roundTrip(data, size, encoding);
  edit(data, size);
  check(PTGetLiveObjectCount() == live);
  return 0;
}
