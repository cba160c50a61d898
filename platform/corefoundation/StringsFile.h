// StringsFile.h - private: the .strings format of localized-string tables.
//
//   /* comment */  // comment
//   "key" = "value";
//   "key";            (the key is its own value)
//   key = value;      (unquoted: letters, digits and _ . - : / $ +)
// Escapes in quoted strings: \" \' \\ \a \b \f \n \r \t \v, one to three octal digits
// (\012), \Uxxxx / \uxxxx (four hex digits, one UTF-16 unit); any other escaped character
// stands for itself. UTF-8 (an optional BOM) or UTF-16 with a byte-order mark. A table may
// also be an XML property list whose root is a dictionary of strings.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cf {

using StringsTable = std::unordered_map<std::u16string, std::u16string>;

// 'stringsTableText()' - A CF string's units as a table's key or value (string not null).
inline std::u16string stringsTableText(CFStringRef string) {
  std::u16string units(static_cast<size_t>(CFStringGetLength(string)), u'\0');
  if (!units.empty())
    CFStringGetCharacters(string, CFRangeMake(0, static_cast<CFIndex>(units.size())),
                          reinterpret_cast<UniChar*>(units.data()));
  return units;
}

// Parse bytes into table (a later duplicate key wins). False with a message naming the
// line, such as "line 3: expected '=' or ';' after the key", when the file is malformed.
bool parseStringsFile(const std::vector<std::uint8_t>& bytes, StringsTable& table, std::string& error);

}  // namespace cf
