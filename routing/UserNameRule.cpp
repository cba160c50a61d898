// UserNameRule.cpp - blanks, controls and the blank name.
#include "UserNameRule.h"

#include "Utf8Text.h"

namespace routing {

// Sorts code points by fixed ranges, and walks a name one decoded code point at a time until one
// is not blank.
bool IsBlankCharacter(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool IsControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsBlankUserName(std::string_view name) {
  for (size_t at = 0; at < name.size();) {
    char32_t c = 0;
    size_t length = DecodeUtf8(name, at, c);
    // Length 0 must end the loop here, since `at` would otherwise never advance.
    if (length == 0 || !IsBlankCharacter(c)) return false;
    at += length;
  }
  return true;
}

}  // namespace routing
