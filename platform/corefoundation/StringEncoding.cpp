// StringEncoding.cpp - iconv conversions between UTF-16 and the platform's encodings.
//
// iconv names, chosen for exact round trips on glibc: MacRoman "MACINTOSH", ISO Latin 1
// "ISO-8859-1", Windows Latin 1 "CP1252", ASCII "ANSI_X3.4-1968", UTF-8 "UTF-8". Mac
// Japanese has no iconv converter of its own; "CP932" (Shift-JIS with the vendor
// extensions) is used because it keeps ASCII, 0x5C and 0x7E included, unchanged, which
// the plain "SHIFT_JIS" converter does not. Conversions that iconv reports as
// irreversible count as failures, and a text converted into a legacy encoding is read
// back and compared (iconv maps U+00A5 to CP932 0x5C without saying so), so a text that
// converts comes back exactly.
#include "StringEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace cf::encoding {
namespace {

struct Codec {
  CFStringEncoding encoding;
  const char* name;
  bool asciiCompatible;  // bytes below 0x80 are the same characters as in ASCII
  size_t maxBytesPerUnit;
};

constexpr Codec kCodecs[] = {
    {kCFStringEncodingASCII, "ANSI_X3.4-1968", true, 1}, {kCFStringEncodingMacRoman, "MACINTOSH", true, 1},
    {kCFStringEncodingISOLatin1, "ISO-8859-1", true, 1}, {kCFStringEncodingWindowsLatin1, "CP1252", true, 1},
    {kCFStringEncodingMacJapanese, "CP932", true, 2},    {kCFStringEncodingUTF8, "UTF-8", true, 3},
    {kCFStringEncodingUTF16, "UTF-16", false, 4},        {kCFStringEncodingUTF16BE, "UTF-16BE", false, 2},
    {kCFStringEncodingUTF16LE, "UTF-16LE", false, 2},
};
constexpr size_t kCodecCount = sizeof kCodecs / sizeof kCodecs[0];

const char* nativeUtf16() {
  return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

// Open converters, kept for the life of the process (opening one is costly).
struct Converters {
  iconv_t toUtf16 = reinterpret_cast<iconv_t>(-1);
  iconv_t fromUtf16 = reinterpret_cast<iconv_t>(-1);
};
Converters gConverters[kCodecCount];
std::mutex gMutex;

const Codec* codecFor(CFStringEncoding encoding, size_t* index) {
  for (size_t i = 0; i < kCodecCount; ++i) {
    if (kCodecs[i].encoding == encoding) {
      if (index) *index = i;
      return &kCodecs[i];
    }
  }
  return nullptr;
}

// Run cd over input into output (resized to what was written); false on any failure or
// irreversible conversion.
bool run(iconv_t cd, const char* input, size_t inputLength, std::string& output) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* in = const_cast<char*>(input);
  size_t inLeft = inputLength;
  char* out = output.data();
  size_t outLeft = output.size();
  size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
  if (result == static_cast<size_t>(-1) || result != 0 || inLeft != 0) return false;
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  output.resize(output.size() - outLeft);
  return true;
}

bool allAscii(const UInt8* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (bytes[i] >= 0x80) return false;
  return true;
}

bool allAscii(const UniChar* units, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (units[i] >= 0x80) return false;
  return true;
}

}  // namespace

bool isSupported(CFStringEncoding encoding) {
  return codecFor(encoding, nullptr) != nullptr;
}

bool decode(const UInt8* bytes, size_t length, CFStringEncoding encoding, Units& out) {
  size_t index = 0;
  const Codec* codec = codecFor(encoding, &index);
  if (!codec) return false;
  if (length == 0) return true;
  if (!bytes) return false;

  // Seven-bit text means the same in every ASCII-compatible encoding.
  if (codec->asciiCompatible && allAscii(bytes, length)) {
    out.insert(out.end(), bytes, bytes + length);
    return true;
  }

  std::string converted(2 * length + 4, '\0');
  {
    std::lock_guard lock(gMutex);
    iconv_t& cd = gConverters[index].toUtf16;
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open(nativeUtf16(), codec->name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    if (!run(cd, reinterpret_cast<const char*>(bytes), length, converted)) return false;
  }
  size_t first = out.size();
  out.resize(first + converted.size() / 2);
  std::memcpy(out.data() + first, converted.data(), converted.size() / 2 * 2);
  return true;
}

bool encode(const UniChar* units, size_t length, CFStringEncoding encoding, std::string& out) {
  size_t index = 0;
  const Codec* codec = codecFor(encoding, &index);
  if (!codec) return false;
  out.clear();
  if (length == 0) return true;
  if (!units) return false;

  if (codec->asciiCompatible && allAscii(units, length)) {
    out.resize(length);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(units[i]);
    return true;
  }

  std::string converted(codec->maxBytesPerUnit * length + 4, '\0');
  {
    std::lock_guard lock(gMutex);
    iconv_t& cd = gConverters[index].fromUtf16;
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open(codec->name, nativeUtf16());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    if (!run(cd, reinterpret_cast<const char*>(units), length * sizeof(UniChar), converted)) return false;
  }
  // Legacy encodings: only an exact round trip counts as a conversion.
  if (encoding != kCFStringEncodingUTF8 && codec->asciiCompatible) {
    Units back;
    back.reserve(length);
    if (!decode(reinterpret_cast<const UInt8*>(converted.data()), converted.size(), encoding, back) ||
        back.size() != length || !std::equal(back.begin(), back.end(), units))
      return false;
  }
  out = std::move(converted);
  return true;
}

}  // namespace cf::encoding
