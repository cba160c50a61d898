// StringsFile.h - private: the .strings format of localized-string tables.
//
//   /* comment */  // comment
//   "key" = "value";
//   "key";            (the key is its own value)
//   key = value;      (unquoted: letters, digits and _ . - : / $)
// Escapes in quoted strings: \" \' \\ \n \t \r \0 and \Uxxxx / \uxxxx (four hex digits,
// one UTF-16 unit). UTF-8 (an optional BOM) or UTF-16 with a byte-order mark.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cf {

using StringsTable = std::unordered_map<std::u16string, std::u16string>;

// Parse bytes into table (a later duplicate key wins). False with a message naming the
// line, such as "line 3: expected '=' or ';' after the key", when the file is malformed.
bool parseStringsFile(const std::vector<std::uint8_t>& bytes, StringsTable& table, std::string& error);

}  // namespace cf
