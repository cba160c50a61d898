// TerminalPolishTest.cpp - the terminal dialog's frame in every language (its title, the
// status beside the Printer popup and both key-help lines whole, the right border never
// overwritten), the focus on the first control at the start, Space opening a popup's
// list, and lp's open page ranges in the Pages field.
#include <StringsFile.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "LiveObjects.h"
#include "ProgramRunner.h"
#include "TmuxSession.h"

namespace {

using TerminalPolishTest = LiveObjectsTest;

#define SKIP_UNLESS_TMUX() \
  if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed"

// The host's strings table of language, key -> text in UTF-8.
std::map<std::string, std::string> HostTable(const std::string& language) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/host/printdialog.bundle/Contents/Resources/" + language +
                       ".lproj/Localizable.strings",
                   std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cf::StringsTable table;
  std::string error;
  EXPECT_TRUE(cf::parseStringsFile(bytes, table, error)) << language << ": " << error;
  std::map<std::string, std::string> utf8;
  for (const auto& [key, value] : table) {
    std::string k, v;
    for (char16_t c : key) k += static_cast<char>(c);  // the keys are ASCII
    for (size_t i = 0; i < value.size(); ++i) {        // the BMP only, as the tables hold
      char32_t c = value[i];
      if (c < 0x80) {
        v += static_cast<char>(c);
      } else if (c < 0x800) {
        v += static_cast<char>(0xC0 | (c >> 6));
        v += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        v += static_cast<char>(0xE0 | (c >> 12));
        v += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        v += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    utf8[k] = v;
  }
  return utf8;
}

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Dialog(const TempFolder& temp, const std::string& args) {
  return std::string(PRINTDIALOG_PATH) + " " + args + " 2> " + temp.file("stderr");
}

TEST_F(TerminalPolishTest, TheFrameInEveryLanguage) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  const char* const kHelp = "Tab focus  Arrows/Space choose  F2 Summary  ^V paste  Enter Print  Esc Cancel";
  const char* const kMoreHelp = "F3/F4 next/previous pane (or click a tab)  PgUp/PgDn scroll the pane";
  for (const char* language : {"English", "French", "German", "Japanese"}) {
    SCOPED_TRACE(language);
    std::map<std::string, std::string> text = HostTable(language);
    TempFolder temp;
    TmuxSession tmux(Dialog(temp, std::string("--sample --lang ") + language), temp.file("status"));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    ASSERT_TRUE(tmux.waitFor(text[kMoreHelp], &screen)) << screen << temp.read("stderr");
    std::vector<std::string> lines = Lines(screen);
    ASSERT_GE(lines.size(), 24u) << screen;
    // The title, translated; the framed rows end with the border.
    EXPECT_EQ(lines[0].rfind("+- " + text["Print"] + " ---", 0), 0u) << lines[0];
    for (size_t row = 0; row < 22; ++row)
      EXPECT_TRUE(lines[row].ends_with("|") || lines[row].ends_with("+")) << "row " << row << ":\n" << screen;
    // The sample printer's status whole, and both help lines whole; the first one names
    // the action of every key (in French "Échap Annuler", not "Échap" alone).
    EXPECT_NE(lines[1].find("(" + text["built-in sample printer: nothing is sent"] + ")"), std::string::npos)
        << screen;
    EXPECT_EQ(lines[22], text[kHelp]) << screen;
    // Each entry of the help is a key and its action.
    std::string help = text[kHelp];
    for (size_t start = 0; start < help.size();) {
      size_t end = help.find("  ", start);
      std::string entry = help.substr(start, end == std::string::npos ? std::string::npos : end - start);
      EXPECT_NE(entry.find(' '), std::string::npos) << "\"" << entry << "\" names no action: " << help;
      start = end == std::string::npos ? help.size() : end + 2;
    }
    EXPECT_EQ(lines[23], text[kMoreHelp]) << screen;

    // A message on the status row stays inside the frame too.
    tmux.keys({"BTab", "BTab", "BTab", "BTab"});  // Printer, Cancel, Print, Pages
    tmux.type("0-");
    tmux.keys({"Tab"});
    std::string message = text["Pages must be page numbers or ranges from low to high, such as 1-3,5."];
    ASSERT_TRUE(tmux.waitFor(message.substr(0, 12), &screen)) << screen;
    for (const std::string& line : Lines(screen)) {
      if (line.starts_with("|")) {
        EXPECT_TRUE(line.ends_with("|")) << line << '\n' << screen;
      }
    }
  }
}

TEST_F(TerminalPolishTest, TheFirstControlHasTheFocusAtTheStart) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(Dialog(temp, "--sample"), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  // No Tab first: the Print To choices have the focus.
  tmux.keys({"Down", "Space"});
  ASSERT_TRUE(tmux.waitFor("(*) Confidential Print", &screen)) << screen;
  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.waitForExit(), 1) << tmux.screen() << temp.read("stderr");
}

TEST_F(TerminalPolishTest, SpaceOpensAPopupsList) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(Dialog(temp, "--sample --ticket-out " + temp.file("ticket.plist")), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("Print To:", &screen)) << screen;
  tmux.keys({"F3"});
  ASSERT_TRUE(tmux.waitFor("[ Printer Features ]", &screen)) << screen;
  // Tab to the Output Tray popup (the staple is disabled), Space lists its items.
  tmux.keys({"Tab", "Tab", "Tab", "Tab", "Space"});
  ASSERT_TRUE(tmux.waitFor("Finisher Tray", &screen)) << screen;
  EXPECT_NE(screen.find("| Upper Tray"), std::string::npos) << "the list shows every item:\n" << screen;
  // Down and Enter choose; Escape on a list leaves the popup as it was.
  tmux.keys({"Down", "Enter"});
  ASSERT_TRUE(tmux.waitFor("Output Tray: [Finisher Tray", &screen)) << screen;
  tmux.keys({"Space"});
  ASSERT_TRUE(tmux.waitFor("| Upper Tray", &screen)) << screen;
  tmux.keys({"Up", "Escape"});
  ASSERT_TRUE(tmux.waitUntil(
      [](const std::string& shown) { return shown.find("| Upper Tray") == std::string::npos; }, &screen))
      << screen;
  EXPECT_NE(screen.find("Output Tray: [Finisher Tray"), std::string::npos) << screen;
  tmux.keys({"Enter"});  // the offline sample printer sends nothing: exit status 5
  EXPECT_EQ(tmux.waitForExit(), 5) << tmux.screen() << temp.read("stderr");
  std::string ticket = temp.read("ticket.plist");
  EXPECT_NE(ticket.find("<string>Finisher</string>"), std::string::npos) << ticket;
}

TEST_F(TerminalPolishTest, PagesTakesOpenRanges) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  for (const auto& [typed, shown] : {std::pair{"3-", "3-"}, std::pair{"-3", "1-3"}}) {
    TempFolder temp;
    TmuxSession tmux(Dialog(temp, "--sample"), temp.file("status"));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    ASSERT_TRUE(tmux.waitFor("Print To:", &screen)) << screen;
    tmux.keys({"BTab", "BTab", "BTab", "BTab"});  // Printer, Cancel, Print, Pages
    // One key at a time: tmux would read a leading "-" of a longer argument as its option.
    for (char c : std::string(typed)) tmux.keys({std::string(1, c)});
    tmux.keys({"Tab"});
    EXPECT_TRUE(tmux.waitFor(std::string("Pages: [") + shown + " ", &screen)) << typed << '\n' << screen;
    // Taken: Escape cancels at once (a refused value would have put up an alert first).
    tmux.keys({"Escape"});
    EXPECT_EQ(tmux.waitForExit(), 1) << typed << '\n' << tmux.screen();
  }
}

}  // namespace
