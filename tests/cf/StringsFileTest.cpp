// StringsFileTest.cpp - the .strings parser, compiled into this test from the platform's
// private source (it is not exported from the library).
#include <StringsFile.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks cf::parseStringsFile from raw bytes to a finished table. The first tests feed it literal
// texts: Bytes turns them into the parser's input, and U builds the UTF-16 keys and values that
// the results are compared with. The later tests walk the bundle under TEST_SOURCE_DIR and parse
// the tables found there. The last one joins ReadTable, which loads a table from disk, with
// ArgumentsByPosition, which reduces a format to its conversions, to hold each translation against
// the English table.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::u16string U(const char16_t* text) {
  return text;
}

TEST(StringsFileTest, ReadsEntriesCommentsAndEscapes) {
  const std::string text =
      "/* Pane texts.\n   \"not\" = \"an entry\"; */\n"
      "\"Print To:\" = \"Imprimer vers :\";   // trailing comment\n"
      "\"quote\" = \"say \\\"hi\\\"\";\n"
      "\"escapes\" = \"a\\\\b\\nc\\td\\U00e9\\u263A\";\n"
      "\"same\";\n"
      "unquoted = value_1.2;\n"
      "\"multi\nline\" = \"x\";\n"
      "\"dup\" = \"first\"; \"dup\" = \"second\";";
  cf::StringsTable table;
  std::string error;
  ASSERT_TRUE(cf::parseStringsFile(Bytes(text), table, error)) << error;
  // The size is checked before the lookups below because operator[] adds a missing key. Seven keys
  // remain: the commented "not" does not count, and "dup", given twice, counts once with its later
  // value.
  EXPECT_EQ(table.size(), 7u);
  EXPECT_EQ(table[U(u"Print To:")], U(u"Imprimer vers :"));
  EXPECT_EQ(table[U(u"quote")], U(u"say \"hi\""));
  EXPECT_EQ(table[U(u"escapes")], U(u"a\\b\nc\td\u00e9\u263A"));
  // A key followed directly by ';' has itself as its value.
  EXPECT_EQ(table[U(u"same")], U(u"same"));
  EXPECT_EQ(table[U(u"unquoted")], U(u"value_1.2"));
  EXPECT_EQ(table[U(u"multi\nline")], U(u"x"));
  EXPECT_EQ(table[U(u"dup")], U(u"second"));
  // count() looks without inserting, so it can show that the entry inside the comment was never
  // read.
  EXPECT_EQ(table.count(U(u"not")), 0u);
}

// Every escape of the format, and the unquoted characters, each in its own table.
TEST(StringsFileTest, EscapesAndUnquotedCharacters) {
  struct Case {
    const char* text;
    // A string object rather than a pointer, because two of the values contain a NUL and need
    // their length kept.
    std::u16string value;
  };
  // The octal cases show where an escape ends. \012 is 8 + 2 = 10, a newline. \1012 stops after
  // three digits, giving 'A' (octal 101 = 65) and then a plain '2'. \08 stops after one digit,
  // since 8 is not octal, so \7\08 makes three units: 7, 0 and '8'. That value passes the length 3
  // explicitly, as construction from the bare pointer would stop at the NUL.
  const Case cases[] = {
      {"\"k\" = \"a\\012b\";", u"a\nb"},  // octal: three digits
      {"\"k\" = \"\\0\";", std::u16string(1, u'\0')},
      {"\"k\" = \"\\101\\1012\";", u"AA2"},  // at most three digits
      {"\"k\" = \"\\7\\08\";", std::u16string(u"\a\08", 3)},
      {"\"k\" = \"\\a\\b\\f\\v\";", u"\a\b\f\v"},
      {"\"k\" = \"\\q\\%\\ \";", u"q% "},  // another escaped character stands for itself
      {"\"k\" = +1.5e+3;", u"+1.5e+3"},
      {"\"k\" = a+b/c:d$e;", u"a+b/c:d$e"},
  };
  for (const Case& c : cases) {
    cf::StringsTable table;
    std::string error;
    ASSERT_TRUE(cf::parseStringsFile(Bytes(c.text), table, error)) << c.text << ": " << error;
    EXPECT_EQ(table[U(u"k")], c.value) << c.text;
  }
}

// A table may be an XML property list: a dictionary of strings, in UTF-8 or UTF-16.
TEST(StringsFileTest, ReadsTheXMLPropertyListForm) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\"><dict>\n"
      "  <key>Print To:</key><string>Imprimer vers :</string>\n"
      "  <key>PIN(####, %@-%@):</key><string>PIN (%3$@, %1$@-%2$@) :</string>\n"
      "</dict></plist>\n";
  cf::StringsTable table;
  std::string error;
  ASSERT_TRUE(cf::parseStringsFile(Bytes(xml), table, error)) << error;
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table[U(u"Print To:")], U(u"Imprimer vers :"));
  // Percent signs, positions and '$' are plain text to the parser; a format comes out exactly as
  // it was written.
  EXPECT_EQ(table[U(u"PIN(####, %@-%@):")], U(u"PIN (%3$@, %1$@-%2$@) :"));
}

TEST(StringsFileTest, ReadsUtf8AndUtf16ByByteOrderMark) {
  // "ジョブ" = "x"; in three encodings.
  const std::string utf8 = "\"\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\x96\" = \"x\";";
  // Each text starts with its byte-order mark: FF FE for little-endian, FE FF for big-endian.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char16_t unit : std::u16string(u"\"\u30B8\u30E7\u30D6\" = \"x\";")) {
    // The low byte goes first in le and the high byte first in be: U+30B8 becomes B8 30 in one and
    // 30 B8 in the other.
    le += static_cast<char>(unit & 0xFF);
    le += static_cast<char>(unit >> 8);
    be += static_cast<char>(unit >> 8);
    be += static_cast<char>(unit & 0xFF);
  }
  // Four inputs for three encodings, since UTF-8 is tried both without and with its mark.
  for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8, le, be}) {
    cf::StringsTable table;
    std::string error;
    ASSERT_TRUE(cf::parseStringsFile(Bytes(text), table, error)) << error;
    EXPECT_EQ(table[U(u"\u30B8\u30E7\u30D6")], U(u"x"));
  }
  // Characters outside the basic plane become surrogate pairs.
  cf::StringsTable table;
  std::string error;
  // The four bytes encode U+1F5A8, which lies past U+FFFF and so is stored as the two units D83D
  // DDA8.
  ASSERT_TRUE(cf::parseStringsFile(Bytes("\"k\" = \"\xF0\x9F\x96\xA8\";"), table, error)) << error;
  EXPECT_EQ(table[U(u"k")], U(u"\U0001F5A8"));
}

TEST(StringsFileTest, MalformedFilesNameTheLineAndTheFault) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"missing semicolon", "\"a\" = \"b\";\n\"c\" = \"d\"\n", "line 3: expected ';' after the value"},
      {"missing equals", "\"a\" \"b\";", "line 1: expected '=' or ';' after the key"},
      {"missing value", "\"a\" = ;", "line 1: expected a value after '='"},
      {"unterminated string", "\n\"a\" = \"b;\n\n", "line 2: unterminated string"},
      {"unterminated comment", "\"a\" = \"b\";\n/* open\n", "line 2: unterminated comment"},
      {"XML that is not a dictionary",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>",
       "the property list is not a dictionary"},
      {"XML with a number", "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>",
       "a value of the property list is not a string"},
      {"short \\U", "\"a\" = \"\\U12\";", "line 1: \\U needs four hexadecimal digits"},
      {"stray character", "= \"b\";", "line 1: expected a key"},
      {"invalid UTF-8", "\"a\" = \"b\";\n\"\xC3\x28\" = \"c\";", "line 2: the text is not valid UTF-8"},
      {"overlong UTF-8", "\"\xC0\xAF\" = \"c\";", "line 1: the text is not valid UTF-8"},
      {"odd UTF-16", "\xFF\xFE\x22", "the UTF-16 text has an odd number of bytes"},
  };
  for (const Case& c : cases) {
    cf::StringsTable table;
    // An entry put in beforehand exposes both ways of changing the table: clearing it would give
    // size 0, and storing "a" before the missing ';' is noticed would give size 2.
    table[U(u"kept")] = U(u"on failure");
    std::string error;
    EXPECT_FALSE(cf::parseStringsFile(Bytes(c.text), table, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(table.size(), 1u) << c.name << ": a failed parse must not change the table";
  }
}

TEST(StringsFileTest, EmptyAndCommentOnlyFilesAreEmptyTables) {
  for (const char* text : {"", "  \n\t", "// nothing\n/* at all */"}) {
    cf::StringsTable table;
    std::string error;
    EXPECT_TRUE(cf::parseStringsFile(Bytes(text), table, error)) << text;
    EXPECT_TRUE(table.empty());
  }
}

}  // namespace

namespace {

// Every table the product ships must parse: a fault there silently shows English.
TEST(StringsFileTest, ShippedTablesParse) {
  namespace fs = std::filesystem;
  // Counted so that a wrong path or an empty bundle fails at the end instead of passing with
  // nothing parsed.
  int tables = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TEST_SOURCE_DIR) / "bundle")) {
    if (entry.path().extension() != ".strings") continue;
    // Binary mode hands the parser the bytes as stored, which UTF-16 text and line counting depend
    // on.
    std::ifstream file(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    cf::StringsTable table;
    std::string error;
    // EXPECT rather than ASSERT, so one faulty table does not hide the faults of those after it.
    EXPECT_TRUE(cf::parseStringsFile(bytes, table, error)) << entry.path() << ": " << error;
    EXPECT_FALSE(table.empty()) << entry.path();
    ++tables;
  }
  EXPECT_GT(tables, 0);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields no bytes, and empty input parses as an empty table without
// an error. The caller notices it later: an empty development table stops the test, and an empty
// translation is reported as lacking each key.
cf::StringsTable ReadTable(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  cf::StringsTable table;
  std::string error;
  EXPECT_TRUE(cf::parseStringsFile(bytes, table, error)) << path << ": " << error;
  return table;
}

// A format's conversions by argument position ("%@-%@" and "%2$@-%1$@" both give 1 and 2
// -> '@'); position 0 marks a conversion that cannot be read.
std::map<int, char16_t> ArgumentsByPosition(const std::u16string& format) {
  std::map<int, char16_t> arguments;
  // Conversions without a number take positions in order of appearance; numbered ones do not
  // advance this counter.
  int next = 1;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    // A '%' at the very end discards what was collected and returns just the position 0 mark.
    if (++i >= format.size()) return {{0, u'%'}};
    // "%%" prints a percent sign and takes no argument, so it uses up no position.
    if (format[i] == u'%') continue;
    int position = 0;
    size_t digits = i;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
      position = position * 10 + (format[i++] - u'0');
    // Digits are a position just when a '$' follows. For "%2$@" position becomes 2 and i moves
    // past the '$' to '@'. Otherwise i goes back to the first digit and the conversion takes the
    // next position in order.
    if (i > digits && i < format.size() && format[i] == u'$') {
      ++i;
    } else {
      i = digits;
      position = next++;
    }
    // Reached when the text ends right after the '$', as in "%1$".
    if (i >= format.size()) return {{0, u'%'}};
    // If a position is used twice, the later conversion replaces the earlier one.
    arguments[position] = format[i];
  }
  return arguments;
}

// Every language that the bundle ships translates every key of the development
// language, with the same conversion at each argument position: the platform reads one
// table, so a key left out would show untranslated.
TEST(StringsFileTest, ShippedTranslationsAreComplete) {
  const fs::path resources = fs::path(TEST_SOURCE_DIR) / "bundle/JobRouting.plugin/Contents/Resources";
  cf::StringsTable development = ReadTable(resources / "English.lproj/Localizable.strings");
  ASSERT_FALSE(development.empty());
  int languages = 0;
  for (const auto& entry : fs::directory_iterator(resources)) {
    if (entry.path().extension() != ".lproj" || entry.path().stem() == "English") continue;
    ++languages;
    std::string language = entry.path().stem().string();
    cf::StringsTable translation = ReadTable(entry.path() / "Localizable.strings");
    for (const auto& [key, englishText] : development) {
      std::string name(key.begin(), key.end());  // the keys are ASCII
      auto found = translation.find(key);
      if (found == translation.end()) {
        ADD_FAILURE() << language << " lacks \"" << name << "\"";
        continue;
      }
      std::map<int, char16_t> expected = ArgumentsByPosition(englishText);
      std::map<int, char16_t> actual = ArgumentsByPosition(found->second);
      EXPECT_EQ(actual.count(0), 0u) << language << " \"" << name << "\": a broken conversion";
      // The loop runs over the translation's conversions, so an argument that the translation
      // leaves out is accepted. At a position that the English text does not have, '@' is the one
      // conversion accepted.
      for (const auto& [position, conversion] : actual) {
        auto english = expected.find(position);
        EXPECT_EQ(english == expected.end() ? u'@' : english->second, conversion)
            << language << " \"" << name << "\" argument " << position;
      }
    }
  }
  // English is skipped above, so this asks for at least three other languages.
  EXPECT_GE(languages, 3);
}

}  // namespace
