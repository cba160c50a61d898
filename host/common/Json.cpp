// Json.cpp - JSON string escaping and the one-line object builder.
#include "Json.h"

#include <cfref/Utf8.h>

#include <cstdio>

namespace host {

// Builds one-line JSON text. JsonQuote decodes and escapes strings, and JsonObject appends members
// to a body that starts as an open brace, each add going through key() first; str() supplies the
// closing brace on a copy, so members can still be added afterwards.
std::string JsonQuote(std::string_view utf8) {
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (size_t i = 0; i < utf8.size();) {
    char32_t u = 0;
    cf::utf::DecodeUtf8(utf8, i, u);  // malformed bytes give U+FFFD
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
    } else {
      cf::utf::AppendUtf8(out, u);
    }
  }
  out += '"';
  return out;
}

void JsonObject::key(std::string_view name) {
  // A size of 1 means only the opening brace is there, so the first member gets no comma.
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

// The json text is neither checked nor escaped, so it must be one complete JSON value.
JsonObject& JsonObject::addRaw(std::string_view name, std::string_view json) {
  key(name);
  body_ += json;
  return *this;
}

}  // namespace host
