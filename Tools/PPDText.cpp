// PPDText.cpp - a PPD's human-readable texts as strings.
#include "PPDText.h"

#include <cstring>

#include "PPDKeywords.h"

namespace {

// 'text_encoding()' - The encoding libcups hands the PPD's texts out in: the one its
// LanguageEncoding names (libcups reports "UTF-8" for every name it converts), and
// UTF-8 when it names none, though libcups then leaves the name empty.
CFStringEncoding text_encoding(ppd_file_t* ppd) {
  if (!ppd || !ppd->lang_encoding || !ppd->lang_encoding[0]) return kCFStringEncodingUTF8;
  CFStringEncoding encoding = kCFStringEncodingMacRoman;
  GetCFStringEncodingFromPPD(ppd, &encoding);
  return encoding;
}

// 'whole_characters_length()' - The length of a UTF-8 text without an unfinished
// sequence at its end (a lead byte followed by too few continuation bytes).
size_t whole_characters_length(const char* text, size_t length) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t start = length;
  while (start > 0 && length - start < 4 && (bytes[start - 1] & 0xC0) == 0x80) --start;
  if (start == 0) return length;
  unsigned char lead = bytes[start - 1];
  size_t needed = lead >= 0xF0 && lead <= 0xF4  ? 4
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                                                : 0;
  size_t present = length - start + 1;
  return needed > present ? start - 1 : length;
}

}  // namespace

CFStringRef CreateStringFromPPDText(ppd_file_t* ppd, const char* text) {
  if (!text) return nullptr;
  CFStringEncoding encoding = text_encoding(ppd);
  CFStringRef made = CFStringCreateWithCString(kCFAllocatorDefault, text, encoding);
  if (made || encoding != kCFStringEncodingUTF8) return made;

  // libcups keeps at most 80 bytes of a text, and may cut a character doing so.
  size_t length = std::strlen(text);
  size_t whole = whole_characters_length(text, length);
  if (whole == length) return nullptr;
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text),
                                 static_cast<CFIndex>(whole), kCFStringEncodingUTF8, false);
}
