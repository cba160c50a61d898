// StringsFile.cpp - the .strings parser: bytes to UTF-16 text, then a small scanner
// that reports the first fault with its line number.
#include "StringsFile.h"

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>
#include <cfref/Utf8.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "HexDigit.h"

namespace cf {

namespace {

// UTF-8 to UTF-16, refusing overlong forms, surrogates and values past U+10FFFF; the
// fault names its line.
std::optional<std::u16string> decodeUtf8(const std::uint8_t* p, size_t n, std::string& error) {
  std::string_view bytes(reinterpret_cast<const char*>(p), n);
  std::u16string text;
  // UTF-16 never needs more units than UTF-8 has bytes (four bytes become two units, three become
  // one), so this room is enough.
  text.reserve(n);
  for (size_t i = 0; i < n;) {
    // A run of ASCII goes across byte for byte.
    size_t end = i;
    while (end < n && p[end] < 0x80) ++end;
    if (end > i) {
      text.append(p + i, p + end);
      i = end;
      continue;
    }
    char32_t c = 0;
    // The decoder must move i past the sequence it reads, as nothing else on this path does.
    if (!utf::DecodeUtf8(bytes, i, c)) {
      size_t line = 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + i, '\n'));
      error = "line " + std::to_string(line) + ": the text is not valid UTF-8";
      return std::nullopt;
    }
    utf::AppendUtf16(text, c);
  }
  return text;
}

std::optional<std::u16string> decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  const size_t n = bytes.size();
  if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    bool little = bytes[0] == 0xFF;
    // Refused before the loop below, which reads bytes in pairs and would run past the end on an
    // odd count.
    if (n % 2 != 0) {
      error = "the UTF-16 text has an odd number of bytes";
      return std::nullopt;
    }
    std::u16string text;
    text.reserve(n / 2);
    // Starts at 2 to leave out the mark. Little-endian bytes 41 00 give 0x41 | 0x00 << 8, the
    // letter A.
    for (size_t i = 2; i < n; i += 2)
      text += static_cast<char16_t>(little ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1]);
    return text;
  }
  size_t start = (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
  return decodeUtf8(bytes.data() + start, n - start, error);
}

bool isUnquoted(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-' || c == ':' || c == '/' || c == '$' || c == '+';
}

// The character that a one-letter escape (\n, \t, \" ...) stands for; 0 for any other.
char16_t shortEscape(char16_t letter) {
  static constexpr std::pair<char16_t, char16_t> kEscapes[] = {
      {u'"', u'"'},  {u'\'', u'\''}, {u'\\', u'\\'}, {u'n', u'\n'}, {u't', u'\t'},
      {u'r', u'\r'}, {u'a', u'\a'},  {u'b', u'\b'},  {u'f', u'\f'}, {u'v', u'\v'},
  };
  for (const auto& [escaped, character] : kEscapes)
    if (letter == escaped) return character;
  // 0 can mean "no match" because no entry above maps to it; \0 is read by the octal branch of
  // readQuoted.
  return 0;
}

bool isOctal(char16_t c) {
  return c >= '0' && c <= '7';
}

// Recursive-descent reader over text_, which it only refers to, so the text must outlive it. A
// helper that returns false has set message_ first, and line_ then names the line to report; parse
// turns both into the caller's error.
class Scanner {
 public:
  explicit Scanner(const std::u16string& text) : text_(text) {}

  // Entries go into table as they are read, so after a fault it holds those before the fault. Text
  // that is empty or only comments succeeds with no entries.
  bool parse(StringsTable& table, std::string& error) {
    while (true) {
      if (!skipSpaceAndComments()) return fail(error);
      if (atEnd()) return true;
      std::u16string key, value;
      if (!readString(key, "a key")) return fail(error);
      if (!skipSpaceAndComments()) return fail(error);
      // At the end of the text peek gives 0, which matches neither case, so a key with nothing
      // after it is reported as a fault.
      if (peek() == u';') {
        value = key;
      } else if (peek() == u'=') {
        ++pos_;
        if (!skipSpaceAndComments() || !readString(value, "a value after '='")) return fail(error);
        if (!skipSpaceAndComments()) return fail(error);
        if (peek() != u';') {
          message_ = "expected ';' after the value";
          return fail(error);
        }
      } else {
        message_ = "expected '=' or ';' after the key";
        return fail(error);
      }
      ++pos_;  // ';'
      table.insert_or_assign(std::move(key), std::move(value));
    }
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  // The text may itself hold U+0000, so 0 alone does not prove the end; loops test atEnd as well.
  char16_t peek() const { return atEnd() ? 0 : text_[pos_]; }
  bool fail(std::string& error) {
    error = "line " + std::to_string(line_) + ": " + message_;
    return false;
  }
  // Must not be called at the end. Code that moves pos_ directly does so only past units known not
  // to be line ends, or counts the line itself; otherwise reported lines would drift.
  void advance() {
    if (text_[pos_] == u'\n') ++line_;
    ++pos_;
  }

  bool skipSpaceAndComments() {
    while (!atEnd()) {
      char16_t c = peek();
      if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xFEFF) {
        advance();
      } else if (c == u'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'/') {
        while (!atEnd() && peek() != u'\n') advance();
      } else if (c == u'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'*') {
        size_t startLine = line_;
        pos_ += 2;
        while (!atEnd() && !(peek() == u'*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'/')) advance();
        if (atEnd()) {
          // Report the line where the comment opened rather than the last line of the text.
          line_ = startLine;
          message_ = "unterminated comment";
          return false;
        }
        pos_ += 2;
      } else {
        return true;
      }
    }
    return true;
  }

  bool readString(std::u16string& out, const char* what) {
    if (peek() == u'"') return readQuoted(out);
    // An unquoted word has at least one unit, so only a quoted string can be empty. No line end is
    // in the set, so pos_ can move without advance.
    if (!atEnd() && isUnquoted(peek())) {
      while (!atEnd() && isUnquoted(peek())) out += text_[pos_++];
      return true;
    }
    message_ = std::string("expected ") + what;
    return false;
  }

  bool readQuoted(std::u16string& out) {
    size_t startLine = line_;
    ++pos_;  // opening quote
    while (!atEnd()) {
      // Plain characters up to the next quote, escape or line end go across at once.
      size_t plain = pos_;
      while (plain < text_.size() && text_[plain] != u'"' && text_[plain] != u'\\' && text_[plain] != u'\n')
        ++plain;
      out.append(text_, pos_, plain - pos_);
      pos_ = plain;
      if (atEnd()) break;
      char16_t c = text_[pos_];
      if (c == u'"') {
        ++pos_;
        return true;
      }
      // The run above stops at a quote, a backslash or a line end, so this is a line end: it is
      // kept in the string and counted.
      if (c != u'\\') {
        out += c;
        advance();
        continue;
      }
      ++pos_;
      if (atEnd()) break;
      char16_t e = text_[pos_++];
      if (char16_t shortcut = shortEscape(e)) {
        out += shortcut;
        continue;
      }
      switch (e) {
        case u'U':
        case u'u': {
          char16_t unit = 0;
          for (int k = 0; k < 4; ++k) {
            char16_t h = peek();
            int digit = hexDigitValue(h);
            // Here line_ stays at the line of the escape, unlike an unterminated string, which is
            // reported at its opening quote.
            if (digit < 0) {
              message_ = "\\U needs four hexadecimal digits";
              return false;
            }
            // \U0041 goes 0, 0, 4, 65. A character past U+FFFF takes two escapes, one for each
            // surrogate.
            unit = static_cast<char16_t>(unit * 16 + digit);
            ++pos_;
          }
          out += unit;
          break;
        }
        default:
          // \101 gives 1, 8, 65, the letter A; in \18 the 8 ends the number and is read as plain
          // text. The largest, \777, is 511 and fits a unit.
          if (isOctal(e)) {
            // Up to three octal digits: \012 is a line feed, \0 the character U+0000.
            unsigned unit = e - u'0';
            for (int k = 1; k < 3 && isOctal(peek()); ++k) unit = unit * 8 + (text_[pos_++] - u'0');
            out += static_cast<char16_t>(unit);
          } else {
            // Any other escaped character stands for itself.
            if (e == u'\n') ++line_;
            out += e;
          }
          break;
      }
    }
    line_ = startLine;
    message_ = "unterminated string";
    return false;
  }

  const std::u16string& text_;
  size_t pos_ = 0;
  size_t line_ = 1;
  std::string message_;
};

// 'isXMLPropertyList()' - The text begins (after white space) with an XML declaration,
// a document type or a plist element.
bool isXMLPropertyList(const std::u16string& text) {
  size_t start = text.find_first_not_of(u" \t\r\n\uFEFF");
  if (start == std::u16string::npos) return false;
  std::u16string_view head = std::u16string_view(text).substr(start);
  return head.starts_with(u"<?xml") || head.starts_with(u"<!DOCTYPE") || head.starts_with(u"<plist");
}

// 'parseXMLTable()' - A table in the XML property-list form: a dictionary of strings.
bool parseXMLTable(const std::vector<std::uint8_t>& bytes, StringsTable& table, std::string& error) {
  // The original bytes are handed over, not the decoded text, so the XML parser does its own
  // decoding.
  auto data = cf::CFRef<CFDataRef>::adopt(
      CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size())));
  CFStringRef rawError = nullptr;
  auto list = cf::CFRef<CFPropertyListRef>::adopt(
      data ? CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable,
                                             &rawError)
           : nullptr);
  // The caller owns the error string, so it is adopted before any return.
  auto message = cf::CFRef<CFStringRef>::adopt(rawError);
  if (!list) {
    char text[256] = "the property list cannot be read";
    if (message) CFStringGetCString(message.get(), text, sizeof text, kCFStringEncodingUTF8);
    error = text;
    return false;
  }
  if (CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    error = "the property list is not a dictionary";
    return false;
  }
  auto dictionary = static_cast<CFDictionaryRef>(list.get());
  const CFIndex count = CFDictionaryGetCount(dictionary);
  // The arrays borrow their items from the dictionary, which list keeps alive until the function
  // returns.
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  if (count > 0) CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto key = static_cast<CFStringRef>(keys[static_cast<size_t>(i)]);
    auto value = static_cast<CFStringRef>(values[static_cast<size_t>(i)]);
    // A nested dictionary, number or other type must be caught here, because stringsTableText
    // calls string functions on what it is given.
    if (CFGetTypeID(value) != CFStringGetTypeID()) {
      error = "a value of the property list is not a string";
      return false;
    }
    table[stringsTableText(key)] = stringsTableText(value);
  }
  return true;
}

}  // namespace

// Both forms are read into parsed and moved to table only on success, so a malformed file leaves
// table as it was, and a good one replaces its contents rather than adding to them.
bool parseStringsFile(const std::vector<std::uint8_t>& bytes, StringsTable& table, std::string& error) {
  auto text = decode(bytes, error);
  if (!text) return false;
  StringsTable parsed;
  if (isXMLPropertyList(*text)) {
    if (!parseXMLTable(bytes, parsed, error)) return false;
    table = std::move(parsed);
    return true;
  }
  Scanner scanner(*text);
  if (!scanner.parse(parsed, error)) return false;
  table = std::move(parsed);
  return true;
}

}  // namespace cf
