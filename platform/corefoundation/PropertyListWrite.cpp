// PropertyListWrite.cpp - CF objects to XML property lists, built as a pugixml document
// so that escaping and encoding are the XML library's, not ours.
#include <CoreFoundation/CoreFoundation.h>

#include <charconv>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Base64.h"
#include "PlistDate.h"
#include "Runtime.h"
#include "StringBridge.h"

namespace {

// A list nested deeper than this (for instance a mutable array holding itself) is refused.
constexpr int kMaxDepth = 512;

// Collects the output of document.save, which may arrive in several pieces, so each call appends.
class StringWriter final : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

// Declared ahead because writeArray and writeDictionary call it for their members while it calls
// them. A false result may leave half-built elements under parent, so the whole document has to be
// discarded.
bool writeValue(pugi::xml_node parent, CFTypeRef value, int depth);

// The result is always true, so that callers can end with return writeText(...). Empty text gives
// an element without a child.
bool writeText(pugi::xml_node parent, const char* name, const std::string& text) {
  pugi::xml_node element = parent.append_child(name);
  if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(text.c_str());
  return true;
}

bool writeNumber(pugi::xml_node parent, CFNumberRef number) {
  char buffer[64];
  if (CFNumberIsFloatType(number)) {
    double value = 0;
    CFNumberGetValue(number, kCFNumberFloat64Type, &value);
    // Writes the shortest digits that read back as the same double, so 0.1 becomes 0.1 and
    // readReal restores the exact value. The buffer is ample: the longest SInt64 text, used below,
    // has 20 characters.
    auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (status != std::errc()) return false;
    return writeText(parent, "real", std::string(buffer, end));
  }
  SInt64 value = 0;
  CFNumberGetValue(number, kCFNumberSInt64Type, &value);
  auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (status != std::errc()) return false;
  return writeText(parent, "integer", std::string(buffer, end));
}

bool writeArray(pugi::xml_node parent, CFArrayRef array, int depth) {
  pugi::xml_node element = parent.append_child("array");
  for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; ++i)
    if (!writeValue(element, CFArrayGetValueAtIndex(array, i), depth + 1)) return false;
  return true;
}

bool writeDictionary(pugi::xml_node parent, CFDictionaryRef dictionary, int depth) {
  pugi::xml_node element = parent.append_child("dict");
  CFIndex count = CFDictionaryGetCount(dictionary);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  // The keys and values are borrowed from the dictionary and not released here. Their order is
  // whatever the dictionary yields, so the order of entries in the output is not fixed.
  CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    const void* key = keys[static_cast<size_t>(i)];
    // Only string keys can be written as a <key> element; another type fails the whole list.
    if (!key || CFGetTypeID(key) != CFStringGetTypeID()) return false;
    auto keyText = cf::utf8Of(static_cast<CFStringRef>(key));
    if (!keyText) return false;
    // The key has to come directly before its value, because readDictionary pairs elements by
    // position.
    writeText(element, "key", *keyText);
    if (!writeValue(element, values[static_cast<size_t>(i)], depth + 1)) return false;
  }
  return true;
}

bool writeValue(pugi::xml_node parent, CFTypeRef value, int depth) {
  // The depth test is what ends the recursion for a container that holds itself. The limit equals
  // the reader's, so nesting that is written can also be read back.
  if (!value || depth > kMaxDepth) return false;
  CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) {
    auto text = cf::utf8Of(static_cast<CFStringRef>(value));
    return text && writeText(parent, "string", *text);
  }
  if (type == CFNumberGetTypeID()) return writeNumber(parent, static_cast<CFNumberRef>(value));
  if (type == CFBooleanGetTypeID()) {
    parent.append_child(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "true" : "false");
    return true;
  }
  // Dates lose their fraction of a second here, and those outside years 0000 to 9999 are clamped
  // by format.
  if (type == CFDateGetTypeID())
    return writeText(parent, "date",
                     cf::plistdate::format(CFDateGetAbsoluteTime(static_cast<CFDateRef>(value))));
  if (type == CFDataGetTypeID()) {
    auto data = static_cast<CFDataRef>(value);
    return writeText(parent, "data",
                     cf::base64::encode(CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data))));
  }
  if (type == CFArrayGetTypeID()) return writeArray(parent, static_cast<CFArrayRef>(value), depth);
  if (type == CFDictionaryGetTypeID())
    return writeDictionary(parent, static_cast<CFDictionaryRef>(value), depth);
  // Any other type, CFNull for example, makes the whole list fail; nothing is skipped silently.
  return false;
}

}  // namespace

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList) {
  if (!propertyList) return nullptr;
  return cf::guarded<CFDataRef>(nullptr, [&]() -> CFDataRef {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    if (!writeValue(plist, propertyList, 0)) return nullptr;

    StringWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    // XML reads a bare carriage return as a line feed, and the XML library writes the
    // ones in text as they are: each becomes a character reference. The document's own
    // line breaks are line feeds, so every carriage return here is text.
    std::string& text = writer.text;
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 5))
      text.replace(at, 1, "&#13;");
    return CFDataCreate(allocator, reinterpret_cast<const UInt8*>(writer.text.data()),
                        static_cast<CFIndex>(writer.text.size()));
  });
}
