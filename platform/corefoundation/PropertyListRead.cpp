// PropertyListRead.cpp - XML property lists to CF objects. pugixml parses the XML; this
// file only maps elements to objects. Every failure ends in an error string and a null
// result, with everything made so far released.
#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Base64.h"
#include "PlistDate.h"
#include "Runtime.h"
#include "StringBridge.h"

namespace {

using cf::CFRef;

// Deeper nesting than any real property list; stops runaway recursion on hostile input.
constexpr int kMaxDepth = 512;

// Copies text without the white space around it: " 42\n" becomes "42". Text that is all white
// space, or empty, gives an empty string, which the container checks use to tell layout from stray
// text.
std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Builds objects by recursive descent: read() picks a method by element name, and readArray and
// readDictionary call read() again for their children. An empty reference means failure, with the
// cause in error_. Finished objects sit in CFRef holders until they are returned, so an early
// return releases whatever was built so far. error_ is not cleared between calls, so use a new
// Reader for another document.
class Reader {
 public:
  Reader(CFAllocatorRef allocator, CFOptionFlags option) : allocator_(allocator), option_(option) {}

  const std::string& error() const { return error_; }

  // The object for element (new reference), or null with error() set.
  CFRef<CFTypeRef> read(const pugi::xml_node& element, int depth) {
    // The value element starts at depth 0 and a child is one deeper than its container, so depth
    // 512 is still read and 513 is refused. Dictionary keys do not pass through here.
    if (depth > kMaxDepth) return fail("property list nested too deeply");
    std::string_view name = element.name();
    if (name == "dict") return readDictionary(element, depth);
    if (name == "array") return readArray(element, depth);
    if (name == "string") return readString(element);
    if (name == "data") return readData(element);
    if (name == "integer") return readInteger(element);
    if (name == "real") return readReal(element);
    if (name == "date") return readDate(element);
    if (name == "true" || name == "false") {
      if (element.first_child()) return fail("<" + std::string(name) + "/> must be empty");
      // The boolean constants are shared, so a reference is added; the caller can then release the
      // result just like a newly created object.
      return CFRef<CFTypeRef>::retain(name == "true" ? kCFBooleanTrue : kCFBooleanFalse);
    }
    return fail("unknown element <" + std::string(name) + ">");
  }

 private:
  CFRef<CFTypeRef> fail(const std::string& message) {
    // The first message wins, as it was set closest to the cause.
    if (error_.empty()) error_ = message;
    return {};
  }
  CFRef<CFTypeRef> noMemory() { return fail("out of memory"); }

  // The element's text: its character data and CDATA sections; null with error() set
  // when it holds an element.
  std::optional<std::string> textOf(const pugi::xml_node& element) {
    // Text may arrive in several nodes: "a<![CDATA[b]]>" has two and yields "ab". An element
    // without children yields an empty string, not nullopt, so <string/> is valid.
    std::string text;
    for (pugi::xml_node child : element.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        text += child.value();
      } else if (child.type() == pugi::node_element) {
        fail("<" + std::string(element.name()) + "> may hold only text, not <" + child.name() + ">");
        return std::nullopt;
      }
    }
    return text;
  }

  // The element children of a container; non-blank text between them is an error.
  bool elementsOf(const pugi::xml_node& container, std::vector<pugi::xml_node>& elements) {
    for (pugi::xml_node child : container.children()) {
      if (child.type() == pugi::node_element) {
        elements.push_back(child);
      } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                 !trimmed(child.value()).empty()) {
        fail("unexpected text in <" + std::string(container.name()) + ">");
        return false;
      }
    }
    return true;
  }

  CFRef<CFTypeRef> readString(const pugi::xml_node& element) {
    auto text = textOf(element);
    if (!text) return {};
    auto string = CFRef<CFStringRef>::adopt(cf::createStringFromUtf8(allocator_, *text));
    if (!string) return fail("<string> holds text that is not valid UTF-8");
    // Strings are the one leaf type this option affects; data, numbers and dates are made the same
    // way under every option. The length limit 0 means no limit, and the immutable string is
    // released when its holder goes out of scope.
    if (option_ == kCFPropertyListMutableContainersAndLeaves) {
      auto mutableString = CFRef<CFTypeRef>::adopt(CFStringCreateMutableCopy(allocator_, 0, string.get()));
      if (!mutableString) return noMemory();
      return mutableString;
    }
    return CFRef<CFTypeRef>::adopt(string.release());
  }

  CFRef<CFTypeRef> readData(const pugi::xml_node& element) {
    auto text = textOf(element);
    if (!text) return {};
    auto bytes = cf::base64::decode(*text);
    if (!bytes) return fail("<data> is not valid base64");
    auto data =
        CFRef<CFTypeRef>::adopt(CFDataCreate(allocator_, bytes->data(), static_cast<CFIndex>(bytes->size())));
    if (!data) return noMemory();
    return data;
  }

  CFRef<CFTypeRef> readInteger(const pugi::xml_node& element) {
    auto text = textOf(element);
    if (!text) return {};
    std::string digits = trimmed(*text);
    bool negative = !digits.empty() && digits[0] == '-';
    // The sign and the 0x prefix are taken off here because std::from_chars accepts neither for an
    // unsigned value. "-0x10" gives start 3, base 16 and magnitude 16, hence -16.
    size_t start = (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) ? 1 : 0;
    int base = 10;
    if (digits.compare(start, 2, "0x") == 0 || digits.compare(start, 2, "0X") == 0) {
      base = 16;
      start += 2;
    }
    unsigned long long magnitude = 0;
    const char* first = digits.data() + start;
    const char* last = digits.data() + digits.size();
    auto [end, status] = std::from_chars(first, last, magnitude, base);
    // Refuses a sign or prefix with no digits after it, trailing characters as in "12abc", and a
    // magnitude too large for 64 bits.
    if (first == last || end != last || status != std::errc())
      return fail("<integer> \"" + digits + "\" is not an integer");
    // The negative side reaches one further: 9223372036854775808 is accepted with a minus sign and
    // refused without one.
    if (magnitude > (negative ? 9223372036854775808ULL : 9223372036854775807ULL))
      return fail("<integer> \"" + digits + "\" is out of range");
    // Negating while still unsigned wraps instead of overflowing, so the smallest SInt64 comes out
    // right although its magnitude has no positive SInt64 counterpart.
    SInt64 value = negative ? static_cast<SInt64>(0 - magnitude) : static_cast<SInt64>(magnitude);
    auto number = CFRef<CFTypeRef>::adopt(CFNumberCreate(allocator_, kCFNumberSInt64Type, &value));
    if (!number) return noMemory();
    return number;
  }

  CFRef<CFTypeRef> readReal(const pugi::xml_node& element) {
    auto text = textOf(element);
    if (!text) return {};
    std::string digits = trimmed(*text);
    // std::from_chars does not accept a leading plus, so "+1.5" is read from the "1". It also
    // ignores the locale: the decimal separator is always a point.
    const char* first = digits.data() + (!digits.empty() && digits[0] == '+' ? 1 : 0);
    const char* last = digits.data() + digits.size();
    double value = 0;
    auto [end, status] = std::from_chars(first, last, value);
    if (first == last || end != last || status != std::errc())
      return fail("<real> \"" + digits + "\" is not a number");
    auto number = CFRef<CFTypeRef>::adopt(CFNumberCreate(allocator_, kCFNumberFloat64Type, &value));
    if (!number) return noMemory();
    return number;
  }

  CFRef<CFTypeRef> readDate(const pugi::xml_node& element) {
    auto text = textOf(element);
    if (!text) return {};
    std::string stamp = trimmed(*text);
    auto at = cf::plistdate::parse(stamp);
    if (!at) return fail("<date> \"" + stamp + "\" is not of the form YYYY-MM-DDTHH:MM:SSZ");
    auto date = CFRef<CFTypeRef>::adopt(CFDateCreate(allocator_, *at));
    if (!date) return noMemory();
    return date;
  }

  CFRef<CFTypeRef> readArray(const pugi::xml_node& element, int depth) {
    std::vector<pugi::xml_node> elements;
    if (!elementsOf(element, elements)) return {};
    // Owns the children until the array has taken its own references; a child that fails ends the
    // loop, and the ones before it are released.
    std::vector<CFRef<CFTypeRef>> items;
    for (const pugi::xml_node& child : elements) {
      CFRef<CFTypeRef> item = read(child, depth + 1);
      if (!item) return {};
      items.push_back(std::move(item));
    }
    // These pointers are borrowed from items, which must therefore stay alive and unchanged until
    // the array is filled.
    std::vector<const void*> values;
    for (const auto& item : items) values.push_back(item.get());
    CFRef<CFTypeRef> array;
    if (option_ == kCFPropertyListImmutable) {
      array = CFRef<CFTypeRef>::adopt(CFArrayCreate(
          allocator_, values.data(), static_cast<CFIndex>(values.size()), &kCFTypeArrayCallBacks));
    } else {
      CFMutableArrayRef mutableArray = CFArrayCreateMutable(allocator_, 0, &kCFTypeArrayCallBacks);
      array = CFRef<CFTypeRef>::adopt(mutableArray);
      for (const void* value : values) {
        if (!mutableArray) break;
        CFArrayAppendValue(mutableArray, value);
      }
      // CFArrayAppendValue reports nothing, so a failed append shows only as a short count. The
      // partial array is dropped, and the check below reports the lack of memory.
      if (mutableArray && CFArrayGetCount(mutableArray) != static_cast<CFIndex>(values.size())) array.reset();
    }
    if (!array) return noMemory();
    return array;
  }

  CFRef<CFTypeRef> readDictionary(const pugi::xml_node& element, int depth) {
    std::vector<pugi::xml_node> elements;
    if (!elementsOf(element, elements)) return {};
    std::vector<CFRef<CFTypeRef>> keys, values;
    // Elements come in pairs, the key at i and its value at i + 1. With three elements the third
    // is a key at i = 2, and i + 1 equals the size, so it is refused before elements[i + 1] is
    // read.
    for (size_t i = 0; i < elements.size(); i += 2) {
      if (std::strcmp(elements[i].name(), "key") != 0)
        return fail("<dict> holds <" + std::string(elements[i].name()) + "> where a <key> belongs");
      if (i + 1 == elements.size()) return fail("<key> without a value in <dict>");
      auto keyText = textOf(elements[i]);
      if (!keyText) return {};
      // Keys are made immutable under every option, even the one that makes string values mutable.
      auto key = CFRef<CFTypeRef>::adopt(cf::createStringFromUtf8(allocator_, *keyText));
      if (!key) return fail("<key> holds text that is not valid UTF-8");
      CFRef<CFTypeRef> value = read(elements[i + 1], depth + 1);
      if (!value) return {};
      keys.push_back(std::move(key));
      values.push_back(std::move(value));
    }
    std::vector<const void*> keyRefs, valueRefs;
    for (size_t i = 0; i < keys.size(); ++i) {
      keyRefs.push_back(keys[i].get());
      valueRefs.push_back(values[i].get());
    }
    CFRef<CFTypeRef> dictionary;
    if (option_ == kCFPropertyListImmutable) {
      dictionary = CFRef<CFTypeRef>::adopt(CFDictionaryCreate(
          allocator_, keyRefs.data(), valueRefs.data(), static_cast<CFIndex>(keyRefs.size()),
          &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    } else {
      CFMutableDictionaryRef mutableDictionary = CFDictionaryCreateMutable(
          allocator_, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
      dictionary = CFRef<CFTypeRef>::adopt(mutableDictionary);
      for (size_t i = 0; mutableDictionary && i < keyRefs.size(); ++i) {
        CFDictionarySetValue(mutableDictionary, keyRefs[i], valueRefs[i]);
        // Setting reports no failure either, and a count would mislead here: with the key "a"
        // given twice, the second value replaces the first and two pairs leave one entry. So each
        // value is looked up at once and compared by pointer, which works because the callbacks
        // retain values and do not copy them.
        if (CFDictionaryGetValue(mutableDictionary, keyRefs[i]) != valueRefs[i]) return noMemory();
      }
    }
    if (!dictionary) return noMemory();
    return dictionary;
  }

  CFAllocatorRef allocator_;
  CFOptionFlags option_;
  std::string error_;
};

// The one value element of the document: the child of <plist>, or a bare value root.
pugi::xml_node valueElementOf(const pugi::xml_document& document, std::string& error) {
  pugi::xml_node root = document.document_element();
  if (!root) {
    error = "no property list element";
    return {};
  }
  // A root with another name is passed on unchecked; Reader::read() then refuses it if it is no
  // known value element.
  if (std::strcmp(root.name(), "plist") != 0) return root;
  pugi::xml_node value;
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_element) {
      // value is a null node until the first element is found, so a non-null one here means this
      // is the second.
      if (value) {
        error = "<plist> holds more than one value";
        return {};
      }
      value = child;
    } else if (child.type() == pugi::node_pcdata && !trimmed(child.value()).empty()) {
      error = "unexpected text in <plist>";
      return {};
    }
  }
  if (!value) error = "<plist> holds no value";
  return value;
}

// The message quotes pieces of the input, which need not be UTF-8: such bytes show as '?'.
void setError(CFStringRef* errorString, const std::string& message) {
  if (!errorString) return;
  *errorString = cf::createStringFromUtf8(kCFAllocatorDefault, message);
  if (*errorString) return;
  std::string plain = message;
  for (char& c : plain)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  *errorString = cf::createStringFromUtf8(kCFAllocatorDefault, plain);
}

// 'readPropertyList()' - CFPropertyListCreateFromXMLData's work, which may throw.
CFPropertyListRef readPropertyList(CFAllocatorRef allocator, CFDataRef xmlData,
                                   CFOptionFlags mutabilityOption, CFStringRef* errorString) {
  // The null test must come first, as the type is asked of the object itself. A CF object of
  // another type gets the same message as null.
  if (!xmlData || CFGetTypeID(xmlData) != CFDataGetTypeID()) {
    setError(errorString, "no XML data");
    return nullptr;
  }
  // Relies on the options being numbered upward from immutable to mutable containers and leaves,
  // so anything greater is unknown.
  if (mutabilityOption > kCFPropertyListMutableContainersAndLeaves) {
    setError(errorString, "unknown mutability option");
    return nullptr;
  }
  // Keep a lone white-space text (as in <string> </string>); read UTF-8 or UTF-16 by BOM.
  pugi::xml_document document;
  pugi::xml_parse_result parsed =
      document.load_buffer(CFDataGetBytePtr(xmlData), static_cast<size_t>(CFDataGetLength(xmlData)),
                           pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!parsed) {
    setError(errorString,
             "malformed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description());
    return nullptr;
  }

  std::string error;
  // Nodes are handles into document, which must outlive both this value and the reading below.
  pugi::xml_node value = valueElementOf(document, error);
  if (!value) {
    setError(errorString, error);
    return nullptr;
  }
  Reader reader(allocator, mutabilityOption);
  CFRef<CFTypeRef> result = reader.read(value, 0);
  if (!result) {
    setError(errorString, reader.error().empty() ? "malformed property list" : reader.error());
    return nullptr;
  }
  // Gives up the holder's ownership without releasing the object, so the reference passes to the
  // caller.
  return result.release();
}

}  // namespace

CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                  CFOptionFlags mutabilityOption, CFStringRef* errorString) {
  // Cleared before any work, so that after a success the caller finds null and not an old value.
  if (errorString) *errorString = nullptr;
  CFPropertyListRef result = nullptr;
  // The lambda returns true even for malformed input, whose message is already set and whose
  // result stays null. False therefore means that the work was cut short by an exception, and that
  // is reported as lack of memory. Making that message needs memory too, hence the second guard;
  // if it fails as well, the caller still gets a null result.
  if (!cf::guarded(false, [&] {
        result = readPropertyList(allocator, xmlData, mutabilityOption, errorString);
        return true;
      }))
    cf::guarded([&] { setError(errorString, "out of memory"); });
  return result;
}
