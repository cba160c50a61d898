// Utf8Text.h - reading UTF-8 one character at a time, strictly.
#pragma once

#include <cstddef>
#include <string_view>

namespace routing {

// 'DecodeUtf8()' - The length of the valid UTF-8 sequence at text[at] with its code point
// in codePoint, or 0 when there is none: a bad lead byte, a missing or bad continuation,
// an overlong form, an encoded surrogate or a value above U+10FFFF.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint);

}  // namespace routing
