// Base64.h - private: the base64 text of property-list <data> elements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf::base64 {

// Standard alphabet with padding, no line breaks.
std::string encode(const std::uint8_t* bytes, std::size_t length);
// Decodes text, ignoring white space; nullopt for any other character outside the
// alphabet or for misplaced padding.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace cf::base64
