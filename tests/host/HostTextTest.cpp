// HostTextTest.cpp - the host's own strings tables: every language has every key, each
// with the format arguments of the English text, and --lang chooses them as it chooses
// the pane's.
#include <StringsFile.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using HostTextTest = LiveObjectsTest;

// The tables come from the source tree, so the tests that only compare tables need no built
// bundle.
const std::string kResources = std::string(TEST_SOURCE_DIR) + "/host/printdialog.bundle/Contents/Resources";

// Parses one language's table and narrows its UTF-16 text to a map of plain strings. A table that
// fails to parse marks the test failed but does not stop it: the caller still gets whatever
// entries the parser left.
std::map<std::string, std::string> ReadTable(const std::string& language) {
  std::ifstream in(kResources + "/" + language + ".lproj/Localizable.strings", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cf::StringsTable table;
  std::string error;
  EXPECT_TRUE(cf::parseStringsFile(bytes, table, error)) << language << ": " << error;
  std::map<std::string, std::string> utf8;
  for (const auto& [key, value] : table) {
    std::string k, v;
    for (char16_t c : key) k += static_cast<char>(c);  // keys are ASCII
    // Each UTF-16 unit outside ASCII becomes one '?', so a translated value is no longer readable
    // text. Its conversions are ASCII and survive, which is all that FormatArguments needs.
    for (char16_t c : value) v += c < 0x80 ? static_cast<char>(c) : '?';
    utf8[k] = v;
  }
  return utf8;
}

// The format's conversions in argument order ("%2$@ %1$d" gives "d@"): each % with an
// optional position, flags, width, precision and length, then its conversion letter.
std::string FormatArguments(const std::string& text) {
  // Ordered by argument position, so a translation may move its arguments about in the sentence
  // and still compare equal to the English.
  std::map<int, char> byPosition;
  int next = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    size_t digits = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    int position = 0;
    // Digits are a position only when '$' follows them. In "%10d" they are a width, so j goes back
    // and the next loop skips them as such.
    if (j > digits && j < text.size() && text[j] == '$') {
      position = std::stoi(text.substr(digits, j - digits));
      ++j;
    } else {
      j = digits;
    }
    while (j < text.size() && std::string_view("-+ #0123456789.hlqz").find(text[j]) != std::string_view::npos)
      ++j;
    if (j >= text.size()) break;
    char kind = text[j];
    // Going on after the conversion letter keeps the second '%' of "%%" from starting a conversion
    // of its own.
    i = j;
    if (kind == '%') continue;
    // Only conversions without a position use up next. "%3$@, %1$@-%2$d" fills 3, 1 and 2 with
    // '@', '@' and 'd', which read back in order as "@d@". %i counts as %d, since both print an
    // int.
    byPosition[position ? position : next++] = kind == 'i' ? 'd' : kind;
  }
  std::string arguments;
  for (const auto& [position, kind] : byPosition) arguments += kind;
  return arguments;
}

TEST_F(HostTextTest, EveryTableHasEveryKeyWithTheSameFormatArguments) {
  std::map<std::string, std::string> english = ReadTable("English");
  ASSERT_FALSE(english.empty());
  // This lets the loop below take the key as the English text.
  for (const auto& [key, value] : english) EXPECT_EQ(key, value) << "the English text is its own key";
  std::vector<std::string> languages;
  for (const auto& entry : std::filesystem::directory_iterator(kResources))
    if (entry.path().extension() == ".lproj") languages.push_back(entry.path().stem().string());
  // A new language folder needs this count raised.
  EXPECT_EQ(languages.size(), 4u);
  for (const std::string& language : languages) {
    std::map<std::string, std::string> table = ReadTable(language);
    // Equal sizes, together with every English key being found below, mean that the two key sets
    // are the same.
    EXPECT_EQ(table.size(), english.size()) << language << " has keys that English lacks, or lacks some";
    for (const auto& [key, text] : english) {
      auto found = table.find(key);
      // Must be an ASSERT: the next line dereferences found.
      ASSERT_NE(found, table.end()) << language << " lacks \"" << key << "\"";
      EXPECT_EQ(FormatArguments(found->second), FormatArguments(key)) << language << ": \"" << key << "\"";
    }
  }
}

TEST_F(HostTextTest, FormatArgumentsAreReadInArgumentOrder) {
  EXPECT_EQ(FormatArguments("from 1 to %d."), "d");
  EXPECT_EQ(FormatArguments("%3$@, %1$@-%2$d"), "@d@");
  EXPECT_EQ(FormatArguments("100%% done"), "");
}

TEST_F(HostTextTest, LangChoosesTheHostsTexts) {
  SKIP_UNLESS_BUNDLE_BUILT();
  static const struct {
    const char* language;
    const char* print;  // the Print button's title
    const char* copiesMessage;
  } kCases[] = {
      {"English", "Print", "Copies must be a whole number from 1 to 9999."},
      {"French", "Imprimer", "Le nombre de copies doit être un entier de 1 à 9999."},
      {"German", "Drucken", "Die Anzahl der Kopien muss eine ganze Zahl von 1 bis 9999 sein."},
      {"Japanese", "プリント", "部数は 1 から 9999 までの整数で指定してください。"},
  };
  for (const auto& c : kCases) {
    // 0 is just below the accepted range, so it brings out the message. The search includes the
    // closing quote, so the text must match to its end.
    ProgramResult bad = RunPrintDialog({"--sample", "--script", "-", "--lang", c.language}, "set-copies 0\n");
    EXPECT_NE(bad.out.find(std::string(R"("message":")") + c.copiesMessage + "\""), std::string::npos)
        << c.language << '\n'
        << bad.out;
    // The button is clicked by its translated title, so a wrong title fails here too.
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--lang", c.language},
                                     std::string("click ") + c.print + "\n");
    EXPECT_EQ(r.exitStatus, 5) << c.language << '\n' << r.out << r.err;  // Print went through
  }
}

}  // namespace
