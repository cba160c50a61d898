// CFText.cpp - CF string <-> UTF-8 conversions for the host's own output and input.
#include "CFText.h"

#include <vector>

namespace host {
namespace {

// Each range of c gets a lead byte that tells the sequence's length, then six bits a byte. U+00E9
// takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9. Surrogates are not tested for
// here; ToUtf8() has already replaced them with U+FFFD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decode one UTF-8 sequence at text[i]; advances i. Returns U+FFFD for a bad sequence
// (overlong forms, surrogates and values past U+10FFFF included) and sets ok to false.
char32_t DecodeUtf8(std::string_view text, size_t& i, bool& ok) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  int extra = lead < 0x80             ? 0
              : (lead & 0xE0) == 0xC0 ? 1
              : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3
                                      : -1;
  // A stray continuation byte, a lead of 0xF8 or above, or a sequence cut off by the end of the
  // text uses up one byte only. With E2 82 as the whole text, 0 + 2 >= 2 stops here, before the
  // loop below could read past the end.
  if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
    ok = false;
    ++i;
    return 0xFFFD;
  }
  char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ok = false;
      // Stop on the byte that broke the sequence, not after it, so that it is decoded again as a
      // lead: in E2 41 42 the "A" survives.
      i += k;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // The smallest value that needs each length, indexed by the number of continuation bytes. C0 80
  // decodes to 0, which is below 0x80, and is refused as overlong.
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  i += extra + 1;
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ok = false;
    return 0xFFFD;
  }
  return c;
}

}  // namespace

std::string ToUtf8(CFStringRef string) {
  std::string out;
  if (!string) return out;
  CFIndex length = CFStringGetLength(string);
  // Null and empty strings both come back as "", so callers cannot tell them apart.
  if (length <= 0) return out;
  std::vector<UniChar> units(static_cast<size_t>(length));
  CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Join a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra
      // ++i skips the low half, which would otherwise come out again as U+FFFD.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  bool ok = true;
  for (size_t i = 0; i < text.size() && ok;) DecodeUtf8(text, i, ok);
  return ok;
}

// Never fails: ok is ignored here, and each bad sequence stays in the result as U+FFFD. Callers
// that must refuse bad text ask IsValidUtf8() first, as FromUtf8() does.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  bool ok = true;
  for (size_t i = 0; i < text.size();) {
    char32_t c = DecodeUtf8(text, i, ok);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

cf::CFRef<CFStringRef> FromUtf8(std::string_view text) {
  // Bad text gives a null reference instead of a string with U+FFFD in it; setTicketEntry() relies
  // on this to report it.
  if (!IsValidUtf8(text)) return {};
  std::u16string units = ToUtf16(text);
  // The Create call hands over a reference that we own, so it is adopted, not retained once more.
  return cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(units.data()),
                                   static_cast<CFIndex>(units.size())));
}

}  // namespace host
