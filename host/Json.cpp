// Json.cpp - JSON string escaping and the one-line object builder.
#include "Json.h"

#include <cstdio>

#include "CFText.h"

namespace host {

// Builds JSON text piece by piece. JsonQuote turns UTF-8 into a quoted, escaped string, and the
// JsonObject methods append one name and value to body_, each going through key() for the comma,
// the quoted name and the colon. They return the object so that calls can be chained. Names are
// not compared, so adding one twice writes it twice.
std::string JsonQuote(std::string_view utf8) {
  std::u16string units = ToUtf16(utf8);  // replaces malformed bytes with U+FFFD
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    switch (u) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      case u'\b':
        out += "\\b";
        continue;
      case u'\f':
        out += "\\f";
        continue;
      default:
        break;
    }
    if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(u));
      out += buffer;
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600, written as F0 9F 98 80.
      char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  out += '"';
  return out;
}

void JsonObject::key(std::string_view name) {
  // The length test tells the first member, which takes no comma, from later ones.
  if (body_.size() > 1) body_ += ',';
  body_ += JsonQuote(name);
  body_ += ':';
}

JsonObject& JsonObject::add(std::string_view name, std::string_view utf8Text) {
  key(name);
  body_ += JsonQuote(utf8Text);
  return *this;
}

JsonObject& JsonObject::add(std::string_view name, long long number) {
  key(name);
  body_ += std::to_string(number);
  return *this;
}

JsonObject& JsonObject::add(std::string_view name, bool value) {
  key(name);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::addNull(std::string_view name) {
  key(name);
  body_ += "null";
  return *this;
}

// The text goes in unescaped, so json must already be one complete JSON value.
JsonObject& JsonObject::addRaw(std::string_view name, std::string_view json) {
  key(name);
  body_ += json;
  return *this;
}

}  // namespace host
