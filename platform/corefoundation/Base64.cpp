// Base64.cpp - base64 for property-list data.
#include "Base64.h"

namespace cf::base64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

std::string encode(const std::uint8_t* bytes, std::size_t length) {
  std::string text;
  text.reserve((length + 2) / 3 * 4);
  for (std::size_t i = 0; i < length; i += 3) {
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < length) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < length) group |= bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += i + 1 < length ? kAlphabet[(group >> 6) & 63] : '=';
    text += i + 2 < length ? kAlphabet[group & 63] : '=';
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t group = 0;
  int filled = 0;         // sextets in the current group
  int padding = 0;        // '=' seen so far
  bool finished = false;  // a padded group closed the text
  // The bytes of a group of two or three sextets (one or two bytes).
  auto flushPartialGroup = [&] {
    if (filled == 2) bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    if (filled == 3) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 10));
      bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    }
  };
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      // Padding only completes a group that has at least two sextets.
      if (filled + padding < 2) return std::nullopt;
      if (++padding > 2) return std::nullopt;
      if (filled + padding == 4) {
        flushPartialGroup();
        group = 0;
        filled = 0;
        finished = true;
      }
      continue;
    }
    int value = valueOf(c);
    if (value < 0 || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++filled == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      filled = 0;
    }
  }
  // A group left open: a padded group that was not finished is malformed; unpadded
  // trailing sextets (two or three) are accepted, one alone is not.
  if (padding > 0 && !finished) return std::nullopt;
  if (filled == 1) return std::nullopt;
  flushPartialGroup();
  return bytes;
}

}  // namespace cf::base64
