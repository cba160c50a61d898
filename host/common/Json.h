// Json.h - one-line JSON objects for the script mode's events.
#pragma once

#include <string>
#include <string_view>

namespace host {

// 'JsonQuote()' - text as a JSON string literal: quotes, backslash, control characters,
// U+2028/U+2029 escaped; bytes that are not valid UTF-8 become U+FFFD.
std::string JsonQuote(std::string_view utf8);

// Builds one JSON object, member by member, in the order added.
class JsonObject {
 public:
  JsonObject& add(std::string_view key, std::string_view utf8Text);
  JsonObject& add(std::string_view key, const char* utf8Text) { return add(key, std::string_view(utf8Text)); }
  JsonObject& add(std::string_view key, long long number);
  JsonObject& add(std::string_view key, int number) { return add(key, static_cast<long long>(number)); }
  JsonObject& add(std::string_view key, bool value);
  JsonObject& addNull(std::string_view key);
  // Adds already-encoded JSON (an array or object built elsewhere).
  JsonObject& addRaw(std::string_view key, std::string_view json);
  std::string str() const { return body_ + "}"; }

 private:
  void key(std::string_view key);
  std::string body_ = "{";
};

}  // namespace host
