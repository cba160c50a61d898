// PropertyListTest.cpp - XML property lists: every value type, mutability options,
// malformed input with its error text, writing and reading back.
#include <cfref/CFRef.h>

#include <cmath>
#include <cstring>
#include <string>

#include "LiveObjectTest.h"

using cf::CFRef;

namespace {

// Reads and writes XML property lists through two helpers. Parse wraps text in a CFData, calls the
// reader and hands back an owned plist with the error text copied out; Write gives the XML of a
// plist, or "<null>" where the writer refuses. The tests compare parsed values with a literal
// sample, run tables of good and bad bodies that Wrap puts into a document, and feed the output of
// Write back to Parse. The allocation test calls the reader directly, so that it can switch the
// failure off before it touches the results.
class PropertyListTest : public LiveObjectTest {
 protected:
  // The length comes from the string and not from a terminator, so text with zero bytes, such as
  // the UTF-16 input, arrives whole.
  static CFRef<CFDataRef> Data(const std::string& text) {
    return CFRef<CFDataRef>::adopt(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                                static_cast<CFIndex>(text.size())));
  }
  // The body goes in unescaped, so a case can supply any markup, broken or not.
  static std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
  }
  // Parse text; the error string (if any) lands in error.
  static CFRef<CFPropertyListRef> Parse(const std::string& text, CFOptionFlags option,
                                        std::string* error = nullptr) {
    // Starts as null so that a read without an error leaves an empty text in error.
    CFStringRef errorString = nullptr;
    auto plist = CFRef<CFPropertyListRef>::adopt(
        CFPropertyListCreateFromXMLData(nullptr, Data(text).get(), option, &errorString));
    // Also written on success, so a string used before does not keep its old text. The CFString
    // belongs to this function and is released once copied.
    if (error) *error = errorString ? TextOf(errorString) : "";
    if (errorString) CFRelease(errorString);
    return plist;
  }
  static std::string Write(CFPropertyListRef plist) {
    auto data = CFRef<CFDataRef>::adopt(CFPropertyListCreateXMLData(nullptr, plist));
    // A refusal becomes a text that no written document equals, so a test can compare strings
    // without looking for null first.
    if (!data) return "<null>";
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data.get())),
                       static_cast<size_t>(CFDataGetLength(data.get())));
  }
};

// Holds each value type once at the top level and small edge cases within: an escaped ampersand, a
// negative integer, data with line breaks around it, a string of one space and an empty one.
// Several tests rely on its eight keys, their values and their order.
const char kSample[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Printer URI</key>
	<string>lpd://host/queue &amp; more</string>
	<key>count</key>
	<integer>-42</integer>
	<key>ratio</key>
	<real>0.25</real>
	<key>on</key>
	<true/>
	<key>off</key>
	<false/>
	<key>when</key>
	<date>2001-01-02T00:00:01Z</date>
	<key>bytes</key>
	<data>
	AAEC/w==
	</data>
	<key>list</key>
	<array>
		<string> </string>
		<string></string>
		<array/>
		<dict/>
	</array>
</dict>
</plist>
)";

TEST_F(PropertyListTest, ReadsEveryValueType) {
  std::string error;
  auto plist = Parse(kSample, kCFPropertyListImmutable, &error);
  ASSERT_TRUE(plist) << error;
  EXPECT_EQ(error, "");
  auto root = static_cast<CFDictionaryRef>(plist.get());
  ASSERT_EQ(CFGetTypeID(root), CFDictionaryGetTypeID());
  EXPECT_EQ(CFDictionaryGetCount(root), 8);

  // The reader has to decode the &amp; of the sample into a plain ampersand.
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFDictionaryGetValue(root, CFSTR("Printer URI")))),
            "lpd://host/queue & more");
  SInt64 count = 0;
  EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(root, CFSTR("count"))),
                               kCFNumberSInt64Type, &count));
  EXPECT_EQ(count, -42);
  double ratio = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(root, CFSTR("ratio"))), kCFNumberFloat64Type,
                   &ratio);
  EXPECT_EQ(ratio, 0.25);
  // True and false are two shared constants, so comparing pointers is enough.
  EXPECT_EQ(CFDictionaryGetValue(root, CFSTR("on")), kCFBooleanTrue);
  EXPECT_EQ(CFDictionaryGetValue(root, CFSTR("off")), kCFBooleanFalse);
  // Absolute time counts seconds from 2001-01-01 00:00:00 UTC. One day and one second later is
  // 86400 + 1 = 86401.
  EXPECT_EQ(CFDateGetAbsoluteTime(static_cast<CFDateRef>(CFDictionaryGetValue(root, CFSTR("when")))),
            86401.0);

  auto bytes = static_cast<CFDataRef>(CFDictionaryGetValue(root, CFSTR("bytes")));
  ASSERT_EQ(CFDataGetLength(bytes), 4);
  // The first byte is zero, so this compares by length and not as a C string. AAEC decodes to 00
  // 01 02, and /w== to the single byte ff.
  EXPECT_EQ(std::memcmp(CFDataGetBytePtr(bytes), "\x00\x01\x02\xff", 4), 0);

  auto list = static_cast<CFArrayRef>(CFDictionaryGetValue(root, CFSTR("list")));
  ASSERT_EQ(CFArrayGetCount(list), 4);
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, 0))), " ");  // white space kept
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, 1))), "");
  EXPECT_EQ(CFGetTypeID(CFArrayGetValueAtIndex(list, 3)), CFDictionaryGetTypeID());
}

TEST_F(PropertyListTest, ReadsUtf16WithByteOrderMark) {
  std::string utf8 = Wrap("<string>caf\xC3\xA9</string>");
  // FF FE marks little-endian UTF-16. The zero bytes that follow are appended one by one, since a
  // C string literal used here would end at the first.
  std::string utf16 = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // An ASCII byte becomes itself plus a zero byte, but é takes two bytes in UTF-8, C3 A9, and
    // one unit in UTF-16, 00E9, stored as E9 00. The extra ++i steps over the A9, which would
    // otherwise turn into a character of its own.
    if (c == 0xC3) {  // é
      utf16 += '\xE9';
      utf16 += '\0';
      ++i;
      continue;
    }
    utf16 += static_cast<char>(c);
    utf16 += '\0';
  }
  // The declaration says UTF-8; the byte-order mark decides.
  auto plist = Parse(utf16, kCFPropertyListImmutable);
  ASSERT_TRUE(plist);
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(plist.get())), "caf\xC3\xA9");
}

// Whether the container and a string inside it can be changed, per option.
TEST_F(PropertyListTest, MutabilityOptionsDecideWhatCanChange) {
  struct Case {
    CFOptionFlags option;
    bool containersMutable;
    bool leavesMutable;
  };
  const Case cases[] = {
      {kCFPropertyListImmutable, false, false},
      {kCFPropertyListMutableContainers, true, false},
      {kCFPropertyListMutableContainersAndLeaves, true, true},
  };
  for (const Case& c : cases) {
    auto plist = Parse(Wrap("<dict><key>a</key><array><string>x</string></array></dict>"), c.option);
    ASSERT_TRUE(plist) << c.option;
    // The const is cast away under every option, also the immutable one: a change to an object
    // that may not change has to leave it as it was, and the checks below see whether it took.
    auto root = const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(plist.get()));
    auto list =
        const_cast<CFMutableArrayRef>(static_cast<CFArrayRef>(CFDictionaryGetValue(root, CFSTR("a"))));
    CFDictionarySetValue(root, CFSTR("b"), kCFBooleanTrue);
    CFArrayAppendValue(list, kCFBooleanTrue);
    // Index 0 is the string the reader made, whether or not the append above added a second
    // element.
    auto leaf = const_cast<CFMutableStringRef>(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, 0)));
    CFStringAppendCString(leaf, "y", kCFStringEncodingUTF8);
    // Two truth values are compared: the count reaches 2 only if the change took, and that must
    // agree with the option. With mutable containers alone, both counts are 2 while the string
    // stays "x".
    EXPECT_EQ(CFDictionaryGetCount(root) == 2, c.containersMutable) << c.option;
    EXPECT_EQ(CFArrayGetCount(list) == 2, c.containersMutable) << c.option;
    EXPECT_EQ(TextOf(leaf) == "xy", c.leavesMutable) << c.option;
  }
}

TEST_F(PropertyListTest, MalformedInputGivesAnErrorString) {
  struct Case {
    const char* name;
    std::string text;
    const char* errorPart;  // expected somewhere in the error text
  };
  // Some rows sit right at a border. The integer is one more than 9223372036854775807, the largest
  // signed 64-bit value. 30 February has the form of a date but is none. A=== carries only six
  // bits, too few for a byte. C3 opens a two-byte sequence that 28 cannot complete, and FF never
  // occurs in UTF-8, so the quoted text shows a question mark for it.
  const Case cases[] = {
      {"empty", "", "No document element"},
      {"not XML", "hello", "No document element"},
      {"unclosed tag", Wrap("<dict><key>a</key><string>b</string>"), "malformed XML"},
      {"mismatched tag", Wrap("<string>b</integer>"), "malformed XML"},
      {"empty plist", Wrap(""), "holds no value"},
      {"two values", Wrap("<true/><false/>"), "more than one value"},
      {"unknown element", Wrap("<color>red</color>"), "unknown element <color>"},
      {"key without value", Wrap("<dict><key>a</key></dict>"), "without a value"},
      {"value without key", Wrap("<dict><string>a</string><string>b</string></dict>"),
       "where a <key> belongs"},
      {"element in string", Wrap("<string>a<b/></string>"), "may hold only text"},
      {"text in array", Wrap("<array>loose<true/></array>"), "unexpected text"},
      {"bad integer", Wrap("<integer>12a</integer>"), "not an integer"},
      {"empty integer", Wrap("<integer></integer>"), "not an integer"},
      {"integer overflow", Wrap("<integer>9223372036854775808</integer>"), "out of range"},
      {"bad real", Wrap("<real>1.5.2</real>"), "not a number"},
      {"bad date", Wrap("<date>2001-02-30T00:00:00Z</date>"), "<date>"},
      {"bad base64", Wrap("<data>AB*C</data>"), "base64"},
      {"bad padding", Wrap("<data>A===</data>"), "base64"},
      {"true with content", Wrap("<true>yes</true>"), "must be empty"},
      {"invalid UTF-8", Wrap("<string>\xC3\x28</string>"), "UTF-8"},
      {"invalid UTF-8 in the quoted part", Wrap("<integer>1\xFF</integer>"), "\"1?\" is not an integer"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto plist = Parse(c.text, kCFPropertyListImmutable, &error);
    EXPECT_FALSE(plist) << c.name;
    // Only a part of the message is fixed, so its wording may grow around that part without
    // breaking the row.
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
  }
}

// Groups of two and three sextets give one and two bytes, padded or not.
TEST_F(PropertyListTest, DataDecodesPartialGroups) {
  struct Case {
    const char* text;
    // Built with an explicit length, because a plain C string would stop at the first zero byte.
    // For AAE the sextets are 0, 0 and 4, or 18 bits: the first 16 give 00 01 and the last two are
    // dropped. AwQ= gives 03 04 in the same way. White space between the sextets does not count,
    // as the last row shows.
    std::string bytes;
  } cases[] = {
      {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)},
      {"AAEC/w", std::string("\x00\x01\x02\xff", 4)},
      {"AAECAw==", std::string("\x00\x01\x02\x03", 4)},
      {"AAE=", std::string("\x00\x01", 2)},
      {"AAE", std::string("\x00\x01", 2)},
      {"AA==", std::string(1, '\0')},
      {"AAECAwQ=", std::string("\x00\x01\x02\x03\x04", 5)},
      {" AA\nEC ", std::string("\x00\x01\x02", 3)},
  };
  for (const Case& c : cases) {
    auto plist = Parse(Wrap(std::string("<data>") + c.text + "</data>"), kCFPropertyListImmutable);
    ASSERT_TRUE(plist) << c.text;
    ASSERT_EQ(CFGetTypeID(plist.get()), CFDataGetTypeID()) << c.text;
    auto data = static_cast<CFDataRef>(plist.get());
    // The whole byte string is compared, so a surplus byte made from leftover bits would show as
    // well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                          static_cast<size_t>(CFDataGetLength(data))),
              c.bytes)
        << c.text;
  }
}

TEST_F(PropertyListTest, DeepNestingIsRefusedNotACrash) {
  std::string text;
  // Every opened array is closed again, so the text is well formed and the depth alone can be the
  // reason to refuse it. A reader that recursed without a limit could run out of stack here.
  for (int i = 0; i < 100000; ++i) text += "<array>";
  for (int i = 0; i < 100000; ++i) text += "</array>";
  std::string error;
  EXPECT_FALSE(Parse(Wrap(text), kCFPropertyListImmutable, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST_F(PropertyListTest, NullArgumentsAndNoErrorPointer) {
  CFStringRef error = nullptr;
  // Missing data is reported like bad data, with an error string that the caller must release.
  EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, nullptr, 0, &error), nullptr);
  ASSERT_NE(error, nullptr);
  CFRelease(error);
  // The reader must also fail quietly when the caller wants no error text.
  EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, Data("junk").get(), 0, nullptr), nullptr);
  EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, nullptr), nullptr);
}

TEST_F(PropertyListTest, WritesReadableXmlThatReadsBackEqual) {
  auto original = Parse(kSample, kCFPropertyListImmutable);
  ASSERT_TRUE(original);
  std::string xml = Write(original.get());
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the declaration.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
  EXPECT_NE(xml.find("<key>Printer URI</key>"), std::string::npos);
  EXPECT_NE(xml.find("<string>lpd://host/queue &amp; more</string>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<integer>-42</integer>"), std::string::npos);
  EXPECT_NE(xml.find("<date>2001-01-02T00:00:01Z</date>"), std::string::npos);
  // The data comes out on one line, though the sample has line breaks around it.
  EXPECT_NE(xml.find("<data>AAEC/w==</data>"), std::string::npos);
  // Keys in insertion order.
  EXPECT_LT(xml.find("Printer URI"), xml.find("<key>count</key>"));
  EXPECT_LT(xml.find("<key>when</key>"), xml.find("<key>list</key>"));

  auto again = Parse(xml, kCFPropertyListImmutable);
  ASSERT_TRUE(again);
  // Compares the two trees by value, so a nested value that the text checks above did not look at
  // still has to match.
  EXPECT_TRUE(CFEqual(again.get(), original.get()));
}

// A carriage return in a string (a user name, say) comes back as itself: the writer
// escapes it, since XML reads a bare one as a line feed; keys keep theirs too.
TEST_F(PropertyListTest, CarriageReturnsSurviveWritingAndReading) {
  // Covers a lone carriage return, a pair with a line feed, which XML would fold into one line
  // feed, and a lone line feed.
  auto value = StringOf("Ann\rLee\r\nX\n");
  auto key = StringOf("a\rkey");
  const void* keys[] = {key.get()};
  const void* values[] = {value.get()};
  auto dictionary = CFRef<CFDictionaryRef>::adopt(CFDictionaryCreate(
      nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  std::string xml = Write(dictionary.get());
  EXPECT_EQ(xml.find('\r'), std::string::npos) << "no bare carriage return in the XML";
  std::string error;
  auto back = Parse(xml, kCFPropertyListImmutable, &error);
  ASSERT_TRUE(back) << error;
  auto read =
      static_cast<CFStringRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(back.get()), key.get()));
  ASSERT_TRUE(read) << "the key keeps its carriage return";
  EXPECT_EQ(TextOf(read), "Ann\rLee\r\nX\n");
  // The escaped form reads as a carriage return wherever it comes from.
  auto parsed = Parse(Wrap("<string>a&#13;b&#xD;c</string>"), kCFPropertyListImmutable);
  // The decimal and the hexadecimal reference, 13 and D, name the same character.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(parsed.get())), "a\rb\rc");
}

TEST_F(PropertyListTest, RealsRoundTripExactly) {
  // 0.1 and 1/3 have no exact binary form, so they come back unchanged only if enough digits are
  // written. -1e-300 adds a sign and a large exponent, and infinity needs a spelling that the
  // reader accepts.
  const double values[] = {0.1, -1e-300, 123456789.125, 1.0 / 3.0, INFINITY};
  for (double value : values) {
    auto number = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberFloat64Type, &value));
    auto back = Parse(Write(number.get()), kCFPropertyListImmutable);
    ASSERT_TRUE(back) << value;
    double read = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(back.get()), kCFNumberFloat64Type, &read);
    // Compared exactly and not within a tolerance, since a lost last digit is what this test is
    // for.
    EXPECT_EQ(read, value);
  }
}

TEST_F(PropertyListTest, WritingRefusesWhatNoPropertyListHolds) {
  // A URL is a CF object, but not one of the types a property list may hold.
  auto url = CFRef<CFURLRef>::adopt(
      CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp"), kCFURLPOSIXPathStyle, true));
  EXPECT_EQ(Write(url.get()), "<null>");

  // A dictionary with a non-string key.
  auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  // The CFType callbacks take any CF object as a key, so the dictionary itself accepts the Boolean
  // and the refusal has to come from the writer.
  CFDictionarySetValue(dictionary.get(), kCFBooleanTrue, CFSTR("v"));
  EXPECT_EQ(Write(dictionary.get()), "<null>");

  // An array holding itself.
  auto array = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  // With null callbacks the array does not retain its elements, so it can hold itself and still be
  // freed. Retaining callbacks would keep its count above zero for good.
  CFMutableArrayRef inner =
      CFArrayCreateMutable(nullptr, 0, nullptr);  // plain pointers: no cycle of references
  CFArrayAppendValue(inner, inner);
  CFArrayAppendValue(array.get(), inner);
  // A writer that did not notice the loop would descend into the inner array without end.
  EXPECT_EQ(Write(array.get()), "<null>");
  // Gives up the reference from creation; the outer array retains inner and lets it go with
  // itself.
  CFRelease(inner);
}

TEST_F(PropertyListTest, EachFailedAllocationWhileReadingLeavesNothingBehind) {
  bool succeeded = false;
  // Each round moves the failure one allocation further, until a read gets through untouched. The
  // bound of 200 ends the loop even if that never happens.
  for (CFIndex n = 1; n < 200 && !succeeded; ++n) {
    PTFailAllocationAfter(n);
    CFStringRef error = nullptr;
    auto data = Data(kSample);
    // The failure is set before the data is made, so Data may be the one that fails and there is
    // then nothing to read.
    CFPropertyListRef plist =
        data ? CFPropertyListCreateFromXMLData(nullptr, data.get(), kCFPropertyListMutableContainersAndLeaves,
                                               &error)
             : nullptr;
    // Switched off first, so that nothing after the read runs into a failure.
    PTFailAllocationAfter(0);
    // Making the error string allocates too, so a failed read may come without one; if there is
    // one, it has to be released.
    if (error) CFRelease(error);
    if (plist) {
      succeeded = true;
      CFRelease(plist);
    }
  }
  // Fails if the bound was reached without a full read, since later allocations would then have
  // gone untried.
  EXPECT_TRUE(succeeded);
}

}  // namespace
