// PPDEncodingNames.h - the PPD's language-encoding keyword and encoding names, as
// length-prefixed constant strings (one length byte, then the characters, then a zero).
#pragma once

inline constexpr unsigned char kLangEncodingKey[] =
    "\x10"
    "LanguageEncoding";
inline constexpr unsigned char kISOLatin1[] =
    "\x09"
    "ISOLatin1";
inline constexpr unsigned char kISOLatin2[] =
    "\x09"
    "ISOLatin2";
inline constexpr unsigned char kISOLatin5[] =
    "\x09"
    "ISOLatin5";
inline constexpr unsigned char kJIS83_RKSJ[] =
    "\x0a"
    "JIS83_RKSJ";
inline constexpr unsigned char kMacStandard[] =
    "\x0b"
    "MacStandard";
inline constexpr unsigned char kWindowsANSI[] =
    "\x0c"
    "Windows ANSI";
inline constexpr unsigned char kUTF_8[] =
    "\x05"
    "UTF-8";
inline constexpr unsigned char kUTF8[] =
    "\x04"
    "UTF8";
inline constexpr unsigned char kNone[] =
    "\x04"
    "None";

// 'PPDEncodingNameText()' - The characters of a name, as a zero-terminated text.
inline const char* PPDEncodingNameText(const unsigned char* name) {
  return reinterpret_cast<const char*>(name + 1);
}
