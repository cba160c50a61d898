// PPDKeywords.cpp - questions about PPD main keywords and the PPD's language encoding.
#include "PPDKeywords.h"

#include <cstring>

#include "PPDEncodingNames.h"

// libcups marks its PPD API deprecated; this file is one of the few that use it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// 'FindValuedAttr()' - The first attribute named keyword, when it carries a value. An
// attribute without any value is answered as an absent one.
ppd_attr_t* FindValuedAttr(ppd_file_t* ppd, const char* keyword) {
  if (!ppd || !keyword) return nullptr;
  ppd_attr_t* attr = ppdFindAttr(ppd, keyword, nullptr);
  return (attr && attr->value) ? attr : nullptr;
}

}  // namespace

Boolean IsKorvanePrinter(ppd_file_t* ppd) {
  ppd_attr_t* attr = FindValuedAttr(ppd, "KorPDE2ID");
  return attr && std::strcmp(attr->value, "Korvane") == 0;
}

Boolean IsKeywordListedInPPD(ppd_file_t* ppd, const char* thisKeyword) {
  return FindValuedAttr(ppd, thisKeyword) != nullptr;
}

CFStringRef GetKeywordValueFromPPD(ppd_file_t* ppd, const char* PDEKey) {
  ppd_attr_t* attr = FindValuedAttr(ppd, PDEKey);
  if (!attr) return nullptr;
  return CFStringCreateWithCString(kCFAllocatorDefault, attr->value, kCFStringEncodingASCII);
}

#pragma GCC diagnostic pop

void GetCFStringEncodingFromPPD(ppd_file_t* ppd, CFStringEncoding* encoding) {
  if (!encoding) return;
  *encoding = kCFStringEncodingMacRoman;
  if (!ppd || !ppd->lang_encoding) return;

  // The first name that matches exactly decides; any other name leaves Mac Roman.
  static const struct {
    const unsigned char* name;
    CFStringEncoding encoding;
  } table[] = {
      {kISOLatin1, kCFStringEncodingISOLatin1},
      {kWindowsANSI, kCFStringEncodingWindowsLatin1},
      {kJIS83_RKSJ, kCFStringEncodingMacJapanese},
      {kUTF_8, kCFStringEncodingUTF8},
      {kUTF8, kCFStringEncodingUTF8},
  };
  for (const auto& entry : table) {
    if (std::strcmp(ppd->lang_encoding, PPDEncodingNameText(entry.name)) == 0) {
      *encoding = entry.encoding;
      return;
    }
  }
}
