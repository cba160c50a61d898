// WindowDialogTest.cpp - the Print dialog in its window, on a private X server, used
// with the pointer and the keyboard through xdotool: the confidential request end to
// end, pastes, tabs and the Summary, the window's geometry and a screenshot.
#include <LoopbackIppServer.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "Screenshot.h"
#include "SessionBus.h"
#include "WindowSession.h"
#include "WindowTest.h"

namespace {

class WindowDialogTest : public WindowTest {};

const std::string kPINLabel = "\"control\":\"PIN(####, 1-6):\"";
const std::string kUserLabel = "\"control\":\"User Name:\"";

// The state event's entry for a field: what the platform holds and what the widget shows.
std::string FieldJson(const std::string& label, const std::string& text) {
  return "\"label\":\"" + label + "\",\"visible\":true,\"text\":\"" + text + "\",\"shown\":\"" + text + "\"";
}

std::string Bullets(int count) {
  std::string bullets;
  for (int i = 0; i < count; ++i) bullets += "\u2022";
  return bullets;
}

// Start the dialog and wait for its first frame and layout.
std::string Painted(WindowSession& window) {
  if (window.waitFor({"\"event\":\"painted\""}).empty()) return "";
  return window.waitFor({"\"event\":\"layout\""});
}

// Choose Confidential Print with a click: the fields appear and the user name has the focus.
void ChooseConfidential(WindowSession& window, const std::string& layout) {
  auto radio = RectOf(layout, "\"title\":\"Confidential Print\"");
  ASSERT_TRUE(radio) << layout;
  ASSERT_TRUE(window.click(*radio));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kUserLabel}), "") << window.standardError();
}

// Another application that holds a text on the clipboard while it lives.
class ClipboardOwner {
 public:
  ClipboardOwner(const XvfbServer& server, const std::string& text, const std::string& readyFile)
      : pid_(SpawnProgram({CLIPBOARD_OWNER_PATH, text},
                          {{"DISPLAY", server.display()}, {"GDK_DEBUG", "gl-disable"}, {"GTK_A11Y", "none"}},
                          readyFile, "/dev/null")) {}
  ~ClipboardOwner() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

void ExpectCancelledByEscape(WindowSession& window) {
  ASSERT_TRUE(window.key("Escape"));
  EXPECT_EQ(window.waitForExit(), 1) << window.standardError();
  EXPECT_NE(window.last("\"event\":\"exit\""), "");
}

std::string ArtifactPath(const std::string& name) {
  std::string folder = TEST_ARTIFACTS_DIR;
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

TEST_F(WindowDialogTest, ConfidentialRequestEndToEnd) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  // The dialog is opened on a thread of its own while the display opens; the job is still
  // sent as the user asked for.
  WindowSession window(server,
                       {"--printer", "Office", "--user", "carol", "--ticket-out", temp.file("ticket.plist")},
                       {{"CUPS_SERVER", cupsd.socketPath()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", "\"choice\":\"Confidential Print\""}), "");

  ASSERT_TRUE(window.type("Ann"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("User Name:", "Ann")}), "");

  // Tab goes to the PIN field; its key filter refuses 7 with the bell, the field stays as it was.
  ASSERT_TRUE(window.key("Tab"));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kPINLabel}), "");
  ASSERT_TRUE(window.type("12"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("PIN(####, 1-6):", Bullets(2))}), "");
  ASSERT_TRUE(window.type("7"));
  ASSERT_NE(window.waitFor({"\"event\":\"beep\""}), "");
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("PIN(####, 1-6):", Bullets(2))}), "");

  // Print with the PIN too short: the stop alert, then the focus is back in the PIN field.
  ASSERT_TRUE(window.key("Return"));
  std::string alert = window.waitFor({"\"event\":\"alert\""});
  EXPECT_NE(alert.find("Please enter a 4-digit PIN, using the numbers 1-6."), std::string::npos) << alert;
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"alert-closed\""}), "");
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", "\"focus\":\"PIN(####, 1-6):\""}), "");

  ASSERT_TRUE(window.type("34"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("PIN(####, 1-6):", Bullets(4))}), "");
  ASSERT_TRUE(window.key("Return"));
  EXPECT_EQ(window.waitForExit(), 0) << window.standardError();

  EXPECT_NE(window.standardOutput().find("Printed to Office as job"), std::string::npos)
      << window.standardOutput();
  std::map<std::string, std::string> job = JobAttributes(cupsd, NewestJob(cupsd, "Office"));
  EXPECT_EQ(job["PrintTo"], "JRConf");
  EXPECT_EQ(job["JRUSERNAME"], "Ann");
  EXPECT_EQ(job["job-originating-user-name"], "carol");
  std::string ticket = temp.read("ticket.plist");
  EXPECT_NE(ticket.find("<string>JRConf</string>"), std::string::npos) << ticket;
  EXPECT_NE(ticket.find("<string>Ann</string>"), std::string::npos) << ticket;
  // The PIN is in no event.
  for (const std::string& event : window.events()) {
    EXPECT_EQ(event.find("1234"), std::string::npos) << event;
    EXPECT_EQ(event.find("\"12\""), std::string::npos) << event;
  }
}

TEST_F(WindowDialogTest, PasteIntoThePINFieldIsRefused) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();

  // Another application holds "1234" on the clipboard.
  TempFolder temp;
  ClipboardOwner owner(server, "1234", temp.file("ready"));
  for (int i = 0; i < 1000 && temp.read("ready").empty(); ++i) poll(nullptr, 0, 10);
  ASSERT_FALSE(temp.read("ready").empty());

  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  // Into the user name the paste goes through: the clipboard is there.
  ASSERT_TRUE(window.key("ctrl+v"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("User Name:", "1234")}), "");
  // Into the PIN field it is refused, with the bell, and the field stays empty.
  ASSERT_TRUE(window.key("Tab"));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kPINLabel}), "");
  ASSERT_TRUE(window.key("ctrl+v"));
  ASSERT_NE(window.waitFor({"\"event\":\"beep\""}), "");
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("PIN(####, 1-6):", "")}), "");
  // Shift+Insert is a paste too.
  ASSERT_TRUE(window.key("shift+Insert"));
  ASSERT_NE(window.waitFor({"\"event\":\"beep\""}), "");
  EXPECT_NE(window.last("\"event\":\"state\"").find(FieldJson("PIN(####, 1-6):", "")), std::string::npos);
}

TEST_F(WindowDialogTest, TabsAndTheSummary) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  EXPECT_NE(layout.find("\"tabs\":[{\"title\":\"Job Routing\""), std::string::npos) << layout;
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  ASSERT_TRUE(window.type("Ann"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("User Name:", "Ann")}), "");

  // A click on the Summary tab shows the pairs that the pane reports.
  auto summaryTab = RectOf(layout, "\"title\":\"Summary\"");
  ASSERT_TRUE(summaryTab) << layout;
  ASSERT_TRUE(window.click(*summaryTab));
  ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Summary\""}), "");
  std::string summary = window.waitFor({"\"event\":\"summary\""});
  EXPECT_NE(summary.find("Confidential Print"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Ann"), std::string::npos) << summary;
  // Typing in the Summary changes no field.
  ASSERT_TRUE(window.type("x"));
  // F2 goes back to the pane, as in the terminal; the name is as it was.
  ASSERT_TRUE(window.key("F2"));
  ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Job Routing\""}), "");
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", "\"summaryView\":false", FieldJson("User Name:", "Ann")}),
            "");
  ExpectCancelledByEscape(window);
}

// The controls' places against the pane's geometry, written out for a person to read,
// and a screenshot of the window, both as test artifacts.
TEST_F(WindowDialogTest, ControlsSitAtThePaneGeometry) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  ASSERT_TRUE(window.type("Ann"));
  ASSERT_TRUE(window.key("Tab"));
  ASSERT_TRUE(window.type("12"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("PIN(####, 1-6):", Bullets(2))}), "");
  layout = window.last("\"event\":\"layout\"");
  ASSERT_NE(layout.find("\"kind\":\"pwtx\""), std::string::npos) << layout;

  std::ofstream report(ArtifactPath("print-window-geometry.txt"));
  report << "Control                 kind  pane bounds (left,top w x h)   widget in pane      result\n";
  int checked = 0;
  for (size_t at = layout.find("{\"kind\":"); at != std::string::npos;
       at = layout.find("{\"kind\":", at + 1)) {
    std::string entry = layout.substr(at, layout.find('}', at) - at + 1);
    auto bounds = RectOf(entry, "\"bounds\":");  // top, left, bottom, right
    auto pane = RectOf(entry, "\"pane\":");      // x, y, width, height
    ASSERT_TRUE(bounds && pane) << entry;
    std::string kind = entry.substr(9, 4);
    size_t title = entry.find("\"title\":\"") + 9;
    std::string name = entry.substr(title, entry.find('"', title) - title);
    if (name.empty()) name = "(field)";
    WindowRect wanted{(*bounds)[1], (*bounds)[0], (*bounds)[3] - (*bounds)[1], (*bounds)[2] - (*bounds)[0]};
    bool same = wanted == *pane;
    char line[200];
    std::snprintf(line, sizeof line, "%-23.23s %s  %3d,%3d %3d x %-3d              %3d,%3d %3d x %-3d   %s\n",
                  name.c_str(), kind.c_str(), wanted[0], wanted[1], wanted[2], wanted[3], (*pane)[0],
                  (*pane)[1], (*pane)[2], (*pane)[3], same ? "ok" : "DIFFERENT");
    report << line;
    EXPECT_EQ(*pane, wanted) << name << " (" << kind << ")";
    ++checked;
  }
  EXPECT_GE(checked, 10) << layout;  // the label, five choices, two labels, two fields

  auto screen = window.screenRect();
  ASSERT_TRUE(screen);
  std::string error;
  EXPECT_TRUE(SaveScreenshot(server.screenFile(), *screen, ArtifactPath("print-window.png"), error)) << error;
  ExpectCancelledByEscape(window);
}

TEST_F(WindowDialogTest, JapaneseTextsRenderWithTheirFonts) {
  WindowSession window(server, {"--lang", "Japanese"});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  // Every text of the window found its glyphs.
  EXPECT_NE(layout.find("\"missingGlyphs\":0"), std::string::npos) << layout;
  EXPECT_EQ(layout.find("\"missingGlyphs\":1"), std::string::npos) << layout;
  auto screen = window.screenRect();
  ASSERT_TRUE(screen);
  std::string error;
  EXPECT_TRUE(SaveScreenshot(server.screenFile(), *screen, ArtifactPath("print-window-japanese.png"), error))
      << error;
  ExpectCancelledByEscape(window);
}

// A screen reader sees the fields' labels and the user name, and no trace of the PIN:
// not in a name, a description (where tooltips go), a text, nor the window's title.
TEST_F(WindowDialogTest, TheAccessibleTreeHoldsNoPIN) {
#ifndef ACCESSIBLE_TREE_READER_PATH
  GTEST_SKIP() << "the tests were built without libatspi2.0-dev";
#else
  SessionBus bus;
  if (!bus.started()) GTEST_SKIP() << "no session bus: " << bus.error();
  WindowSession window(server, {}, {{"GTK_A11Y", "atspi"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  ASSERT_TRUE(window.type("Ann"));
  ASSERT_TRUE(window.key("Tab"));
  ASSERT_TRUE(window.type("1234"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("PIN(####, 1-6):", Bullets(4))}), "");

  // libatspi keeps a few allocations for the life of the reader: not the window's.
  ProgramResult reader =
      RunProgram({ACCESSIBLE_TREE_READER_PATH, "printdialog"}, "",
                 {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_EQ(reader.exitStatus, 0) << reader.err;
  const std::string& all = reader.out;
  EXPECT_NE(all.find("Confidential Print"), std::string::npos) << all;
  EXPECT_NE(all.find("radio button | Confidential Print |"), std::string::npos) << all;
  EXPECT_NE(all.find("text | User Name: |  | Ann"), std::string::npos) << all;
  EXPECT_NE(all.find("password text | PIN(####, 1-6): |"), std::string::npos) << all;
  EXPECT_NE(all.find("Ann"), std::string::npos) << "the tree should show the user name\n" << all;
  EXPECT_EQ(all.find("1234"), std::string::npos) << all;
  EXPECT_EQ(all.find("123"), std::string::npos) << all;
  std::ofstream(ArtifactPath("print-window-accessible-tree.txt")) << all;
  ExpectCancelledByEscape(window);
#endif
}

// Every control is named by its label for a screen reader: the popups and check boxes
// of the Printer Features pane, the fields, and the radio group by its title.
TEST_F(WindowDialogTest, TheAccessibleTreeNamesEveryControlByItsLabel) {
#ifndef ACCESSIBLE_TREE_READER_PATH
  GTEST_SKIP() << "the tests were built without libatspi2.0-dev";
#else
  SessionBus bus;
  if (!bus.started()) GTEST_SKIP() << "no session bus: " << bus.error();
  WindowSession window(server, {}, {{"GTK_A11Y", "atspi"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_NE(Painted(window), "") << window.standardError();
  auto tree = [&] {
    ProgramResult reader =
        RunProgram({ACCESSIBLE_TREE_READER_PATH, "printdialog"}, "",
                   {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(reader.exitStatus, 0) << reader.err;
    return reader.out;
  };
  std::string routing = tree();
  for (const char* line : {"grouping | Print To: |", "radio button | Confidential Print |",
                           "text | Copies: |", "text | Pages: |"})
    EXPECT_NE(routing.find(line), std::string::npos) << line << "\n" << routing;

  ASSERT_TRUE(window.key("F3"));
  ASSERT_NE(window.waitFor({"\"event\":\"layout\"", "\"title\":\"OutputBin\""}), "")
      << window.standardError();
  std::string all = tree();
  std::ofstream(ArtifactPath("print-window-accessible-names.txt")) << routing << "\n" << all;
  for (const char* line : {"check box | Staple |", "button | Page Size: |", "button | Paper Source: |",
                           "button | Two-Sided: |", "button | Output Tray: |"})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  EXPECT_EQ(all.find("GtkMenuButton"), std::string::npos) << all;
  ExpectCancelledByEscape(window);
#endif
}

// The layout event's pane scale: the desktop font over the one the panes were made for.
double ScaleOf(const std::string& layout) {
  size_t at = layout.find("\"scale\":");
  return at == std::string::npos ? 0 : std::strtod(layout.c_str() + at + 8, nullptr);
}

// Each control of the layout at its bounds times scale: (name, expected, placed) where they differ.
std::vector<std::string> MisplacedControls(const std::string& layout, double scale) {
  std::vector<std::string> wrong;
  auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  for (size_t at = layout.find("{\"kind\":"); at != std::string::npos;
       at = layout.find("{\"kind\":", at + 1)) {
    std::string entry = layout.substr(at, layout.find('}', at) - at + 1);
    auto bounds = RectOf(entry, "\"bounds\":");  // top, left, bottom, right
    auto place = RectOf(entry, "\"pane\":");     // x, y, width, height
    if (!bounds || !place) {
      wrong.push_back(entry);
      continue;
    }
    WindowRect wanted{scaled((*bounds)[1]), scaled((*bounds)[0]), scaled((*bounds)[3]) - scaled((*bounds)[1]),
                      scaled((*bounds)[2]) - scaled((*bounds)[0])};
    if (wanted != *place) wrong.push_back(entry);
  }
  return wrong;
}

// With an 18-point desktop font the pane grows with the rest of the window: its text
// and every rectangle by 1.8 (the panes were made for the desktop's usual 10 points).
TEST_F(WindowDialogTest, ThePaneScalesWithTheDesktopFont) {
  XvfbServer large("1600x1200");
  SKIP_UNLESS_X_SERVER(large);
  TempFolder config;
  std::filesystem::create_directories(config.path() + "/gtk-4.0");
  std::ofstream(config.path() + "/gtk-4.0/settings.ini") << "[Settings]\ngtk-font-name=Sans 18\n";
  for (const auto& [font, scale] : {std::pair{"", 1.0}, {"large", 1.8}}) {
    std::vector<std::pair<std::string, std::string>> env;
    if (*font) env.push_back({"XDG_CONFIG_HOME", config.path()});
    WindowSession window(large, {}, env);
    std::string layout = Painted(window);
    ASSERT_NE(layout, "") << window.standardError();
    ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
    ASSERT_TRUE(window.type("Ann"));
    layout = window.waitFor({"\"event\":\"layout\"", "\"kind\":\"pwtx\""});
    EXPECT_DOUBLE_EQ(ScaleOf(layout), scale) << layout;
    EXPECT_EQ(MisplacedControls(layout, scale), std::vector<std::string>()) << font;
    // The window's own fields are as tall as the pane's, at every font.
    auto userName = RectOf(layout, "\"kind\":\"eutx\"");
    auto copies = RectOf(layout.substr(layout.find("\"own\":")), "\"field\":\"copies\"");
    auto pages = RectOf(layout.substr(layout.find("\"own\":")), "\"field\":\"pages\"");
    ASSERT_TRUE(userName && copies && pages) << layout;
    EXPECT_NEAR((*copies)[3], (*userName)[3], 1) << font << "\n" << layout;
    EXPECT_NEAR((*pages)[3], (*userName)[3], 1) << font << "\n" << layout;
    auto screen = window.screenRect();
    ASSERT_TRUE(screen);
    std::string error;
    EXPECT_TRUE(SaveScreenshot(
        large.screenFile(), *screen,
        ArtifactPath(std::string("print-window-font-") + (*font ? font : "usual") + ".png"), error))
        << error;
    ExpectCancelledByEscape(window);
  }
}

// At twice the scale the window is drawn with twice the pixels, at the same geometry.
TEST_F(WindowDialogTest, AtTwiceTheScaleTheGeometryHolds) {
  XvfbServer large("1600x1200");
  SKIP_UNLESS_X_SERVER(large);
  WindowSession window(large, {}, {{"GDK_SCALE", "2"}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  EXPECT_EQ(MisplacedControls(layout, 1.0), std::vector<std::string>());
  auto pane = RectOf(layout, "\"pane\":");
  auto screen = window.screenRect();
  ASSERT_TRUE(pane && screen);
  EXPECT_GE((*screen)[2], 2 * (*pane)[2]) << "device pixels";
  std::string error;
  EXPECT_TRUE(SaveScreenshot(large.screenFile(), *screen, ArtifactPath("print-window-2x.png"), error))
      << error;
  ASSERT_TRUE(window.key("Escape"));
  EXPECT_EQ(window.waitForExit(), 1);
}

// A keyboard move shows the focus ring; GTK draws it only while focus-visible is on.
TEST_F(WindowDialogTest, KeyboardMovesShowTheFocusRing) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  ASSERT_TRUE(window.key("Tab"));
  std::string focus = window.waitFor({"\"event\":\"focus\"", kPINLabel});
  EXPECT_NE(focus.find("\"focusVisible\":true"), std::string::npos) << focus;
  ExpectCancelledByEscape(window);
}

// The dialog's own controls: Copies refuses a bad value with its message when the focus
// leaves it; the Printer button's menu lists the CUPS destinations and moves the dialog
// to the one chosen, where the job goes with its copies and pages.
TEST_F(WindowDialogTest, CopiesPagesAndPrinterChoice) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  const std::string ppd = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
  ASSERT_TRUE(cupsd.addQueue("Office", "socket://192.0.2.10:9100", ppd)) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Studio", "socket://192.0.2.11:9100", ppd)) << cupsd.error();
  WindowSession window(server, {"--printer", "Office"}, {{"CUPS_SERVER", cupsd.socketPath()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  auto copies = RectOf(layout, "\"field\":\"copies\"");
  auto pages = RectOf(layout, "\"field\":\"pages\"");
  auto printer = RectOf(layout, "\"field\":\"printer\"");
  ASSERT_TRUE(copies && pages && printer) << layout;
  EXPECT_NE(layout.find("\"title\":\"Office\""), std::string::npos) << layout;

  ASSERT_TRUE(window.click(*copies));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", "\"control\":\"Copies:\""}), "");
  ASSERT_TRUE(window.key("BackSpace"));
  ASSERT_TRUE(window.type("0"));
  ASSERT_TRUE(window.key("Tab"));
  ASSERT_NE(window.waitFor({"\"event\":\"alert\"", "Copies must be a whole number from 1 to 9999."}), "");
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", "\"focus\":\"Copies:\""}), "");
  ASSERT_TRUE(window.key("BackSpace"));
  ASSERT_TRUE(window.type("2"));
  ASSERT_TRUE(window.click(*pages));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", "\"control\":\"Pages:\""}), "");
  ASSERT_TRUE(window.type("1-2"));

  ASSERT_TRUE(window.click(*printer));
  ASSERT_NE(window.waitFor({"\"event\":\"printer-menu\"", "\"count\":2"}), "");
  ASSERT_TRUE(window.key("Down"));
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"printer\"", "\"name\":\"Studio\""}), "") << window.last("printer");
  ASSERT_NE(window.waitFor({"\"event\":\"state\""}), "");

  ASSERT_TRUE(window.key("Return"));
  EXPECT_EQ(window.waitForExit(), 0) << window.standardError();
  int job = NewestJob(cupsd, "Studio");
  ASSERT_GT(job, 0) << window.standardError();
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, job);
  EXPECT_EQ(attributes["copies"], "2");
  EXPECT_EQ(attributes["page-ranges"], "1-2");
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0);
}

// The "settings-shown" event's widget for setting (its first, or its second: the hold's time).
std::optional<WindowRect> SettingRect(const std::string& shown, const std::string& setting, int nth = 0) {
  size_t at = 0;
  for (int i = 0; i <= nth; ++i) {
    at = shown.find("\"setting\":\"" + setting + "\"", at ? at + 1 : 0);
    if (at == std::string::npos) return std::nullopt;
  }
  return RectOf(shown.substr(at), "\"window\":");
}

// The standard job settings in their popover: each choice and text reaches the job as
// its IPP attribute, read back from the server, and shows in the Summary; a value that
// a setting refuses rings the bell.
TEST_F(WindowDialogTest, TheStandardJobSettingsReachTheJob) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  WindowSession window(server, {"--printer", "Office"}, {{"CUPS_SERVER", cupsd.socketPath()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  auto button = RectOf(layout, "\"settings\":");
  ASSERT_TRUE(button) << layout;
  ASSERT_TRUE(window.click(*button));
  std::string shown = window.waitFor({"\"event\":\"settings-shown\""});
  ASSERT_NE(shown, "") << window.standardError();

  // Choices, by the keyboard in each list: the n-th item after "Printer's default".
  const struct {
    const char* setting;
    int downs;
    const char* value;
  } kChoices[] = {{"multiple-document-handling", 2, "separate-documents-uncollated-copies"},
                  {"outputorder", 2, "reverse"},
                  {"orientation-requested", 2, "4"},
                  {"number-up", 3, "4"},
                  {"job-hold-until", 1, "indefinite"}};
  for (const auto& c : kChoices) {
    shown = window.last("\"event\":\"settings-shown\"");
    auto rect = SettingRect(shown, c.setting);
    ASSERT_TRUE(rect) << c.setting << "\n" << shown;
    ASSERT_TRUE(window.clickToOpen(*rect)) << c.setting << ": its list did not open";
    for (int i = 0; i < c.downs; ++i) ASSERT_TRUE(window.key("Down"));
    ASSERT_TRUE(window.key("Return"));
    ASSERT_NE(window.waitFor({"\"event\":\"setting\"", std::string("\"setting\":\"") + c.setting + "\"",
                              std::string("\"value\":\"") + c.value + "\""},
                             5000),
              "")
        << c.setting << "\n"
        << window.last("\"event\":\"setting\"");
  }
  // Texts: a refused priority rings the bell and keeps the one before.
  shown = window.last("\"event\":\"settings-shown\"");
  auto priority = SettingRect(shown, "job-priority");
  auto billing = SettingRect(shown, "job-billing");
  ASSERT_TRUE(priority && billing) << shown;
  ASSERT_TRUE(window.click(*priority));
  ASSERT_TRUE(window.type("500"));
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"beep\""}, 5000), "");
  ASSERT_TRUE(window.key("ctrl+a"));
  ASSERT_TRUE(window.type("80"));
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"setting\"", "\"value\":\"80\""}, 5000), "")
      << window.last("\"event\":\"setting\"") << window.last("\"event\":\"focus\"");
  ASSERT_TRUE(window.click(*billing));
  ASSERT_TRUE(window.type("Project 7"));
  // The window with its settings open, for a person to look at.
  auto screen = window.screenRect();
  ASSERT_TRUE(screen);
  shown = window.last("\"event\":\"settings-shown\"");
  int right = (*screen)[0] + (*screen)[2];
  for (size_t at = shown.find("\"window\":"); at != std::string::npos; at = shown.find("\"window\":", at + 1))
    if (auto rect = RectOf(shown.substr(at), "\"window\":"))
      right = std::max(right, (*screen)[0] + (*rect)[0] + (*rect)[2] + 16);
  WindowRect region{(*screen)[0], (*screen)[1], std::min(right, 800) - (*screen)[0], (*screen)[3]};
  std::string error;
  EXPECT_TRUE(SaveScreenshot(server.screenFile(), region, ArtifactPath("print-window-settings.png"), error))
      << error;
  // Closing the popover takes the text typed.
  ASSERT_TRUE(window.key("Escape"));
  ASSERT_NE(window.waitFor({"\"event\":\"setting\"", "\"value\":\"Project 7\""}, 5000), "");

  ASSERT_TRUE(window.key("F2"));
  std::string summary = window.waitFor({"\"event\":\"summary\""});
  for (const char* pair :
       {"[\"Orientation\",\"Landscape\"]", "[\"Print at\",\"On hold\"]", "[\"Pages per Sheet\",\"4\"]",
        "[\"Billing Information\",\"Project 7\"]", "[\"Priority\",\"80\"]", "[\"Collate\",\"Uncollated\"]"})
    EXPECT_NE(summary.find(pair), std::string::npos) << pair << "\n" << summary;
  ASSERT_TRUE(window.key("F2"));
  ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Job Routing\""}), "");
  ASSERT_TRUE(window.key("Return"));
  EXPECT_EQ(window.waitForExit(), 0) << window.standardError();
  std::map<std::string, std::string> job = JobAttributes(cupsd, NewestJob(cupsd, "Office"));
  EXPECT_EQ(job["orientation-requested"], "landscape");
  EXPECT_EQ(job["number-up"], "4");
  EXPECT_EQ(job["job-priority"], "80");
  EXPECT_EQ(job["job-billing"], "Project 7");
  EXPECT_EQ(job["job-hold-until"], "indefinite");
  EXPECT_EQ(job["multiple-document-handling"], "separate-documents-uncollated-copies");
  EXPECT_EQ(job["outputorder"], "reverse");
  EXPECT_EQ(job["job-state"], "pending-held");
}

// Print to a file, chosen in the job settings: the printer's own stream (the maker's
// filter's PJL job) or the PostScript document itself; nothing is sent.
TEST_F(WindowDialogTest, PrintToAFileInEitherFormat) {
  for (const auto& [downs, starts] : {std::pair{0, "\x1b%-12345X"}, {1, "%!PS"}}) {
    TempFolder temp;
    const std::string path = temp.file("job.out");
    WindowSession window(server, {});
    std::string layout = Painted(window);
    ASSERT_NE(layout, "") << window.standardError();
    auto button = RectOf(layout, "\"settings\":");
    ASSERT_TRUE(button) << layout;
    ASSERT_TRUE(window.click(*button));
    std::string shown = window.waitFor({"\"event\":\"settings-shown\""});
    auto format = SettingRect(shown, "output-format");
    auto file = SettingRect(shown, "output-file");
    ASSERT_TRUE(format && file) << shown;
    if (downs) {
      ASSERT_TRUE(window.clickToOpen(*format)) << "the format's list did not open";
      ASSERT_TRUE(window.key("Down"));
      ASSERT_TRUE(window.key("Return"));
    }
    ASSERT_TRUE(window.click(*file));
    ASSERT_TRUE(window.type(path));
    ASSERT_TRUE(window.key("Return"));
    ASSERT_NE(
        window.waitFor({"\"event\":\"setting\"", "\"setting\":\"output-file\"", "\"value\":\"" + path + "\"",
                        downs ? "\"format\":\"postscript\"" : "\"format\":\"printer\""},
                       5000),
        "")
        << window.last("\"event\":\"setting\"");
    ASSERT_TRUE(window.key("Escape"));  // the popover closes
    ASSERT_TRUE(window.key("F2"));
    std::string summary = window.waitFor({"\"event\":\"summary\""});
    EXPECT_NE(summary.find("[\"Print to File\",\"" + path), std::string::npos) << summary;
    ASSERT_TRUE(window.key("F2"));
    ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Job Routing\""}), "");
    ASSERT_TRUE(window.key("Return"));
    EXPECT_EQ(window.waitForExit(), 0) << window.standardError();
    EXPECT_NE(window.standardOutput().find("Written to " + path), std::string::npos)
        << window.standardOutput();
    std::string written = temp.read("job.out");
    EXPECT_EQ(written.rfind(starts, 0), 0u) << written.substr(0, 80);
    EXPECT_NE(written.find("%!PS-Adobe-3.0"), std::string::npos);
  }
}

// Print to a PDF file: a PostScript document made into PDF, every page of it, and a PDF
// document as it is; written privately; nothing is sent.
TEST_F(WindowDialogTest, PrintToAPDFFile) {
  const struct {
    const char* fixture;
    const char* pages;
    std::vector<const char*> texts;
  } kCases[] = {{"three-pages.ps", "3", {"Page 1", "Page 2", "Page 3"}}, {"report.pdf", "1", {}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fixture);
    TempFolder temp;
    const std::string path = temp.file("job.pdf");
    const std::string document = std::string(TEST_FIXTURES_DIR) + "/documents/" + c.fixture;
    WindowSession window(server, {"--file", document});
    std::string layout = Painted(window);
    ASSERT_NE(layout, "") << window.standardError();
    auto button = RectOf(layout, "\"settings\":");
    ASSERT_TRUE(button) << layout;
    ASSERT_TRUE(window.click(*button));
    std::string shown = window.waitFor({"\"event\":\"settings-shown\""});
    auto format = SettingRect(shown, "output-format");
    auto file = SettingRect(shown, "output-file");
    ASSERT_TRUE(format && file) << shown;
    ASSERT_TRUE(window.click(*format));
    poll(nullptr, 0, 200);  // the list opens
    ASSERT_TRUE(window.key("Down"));
    ASSERT_TRUE(window.key("Down"));
    ASSERT_TRUE(window.key("Return"));
    ASSERT_TRUE(window.click(*file));
    ASSERT_TRUE(window.type(path));
    ASSERT_TRUE(window.key("Return"));
    ASSERT_NE(window.waitFor({"\"event\":\"setting\"", "\"setting\":\"output-file\"",
                              "\"value\":\"" + path + "\"", "\"format\":\"pdf\""},
                             5000),
              "")
        << window.last("\"event\":\"setting\"");
    ASSERT_TRUE(window.key("Escape"));  // the popover closes
    ASSERT_TRUE(window.key("F2"));
    std::string summary = window.waitFor({"\"event\":\"summary\""});
    EXPECT_NE(summary.find("[\"Print to File\",\"" + path + " (PDF)\"]"), std::string::npos) << summary;
    ASSERT_TRUE(window.key("F2"));
    ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Job Routing\""}), "");
    ASSERT_TRUE(window.key("Return"));
    EXPECT_EQ(window.waitForExit(), 0) << window.standardError();
    EXPECT_NE(window.standardOutput().find("Written to " + path), std::string::npos)
        << window.standardOutput();
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ProgramResult pdf = RunProgram({"/usr/bin/pdfinfo", path});
    EXPECT_EQ(pdf.exitStatus, 0) << pdf.err;
    EXPECT_NE(pdf.out.find(std::string("Pages:           ") + c.pages + "\n"), std::string::npos) << pdf.out;
    ProgramResult text = RunProgram({"/usr/bin/pdftotext", path, "-"});
    for (const char* page : c.texts) EXPECT_NE(text.out.find(page), std::string::npos) << text.out;
    // A PDF document is written as it is.
    if (std::string_view(c.fixture).ends_with(".pdf")) {
      std::ifstream in(document, std::ios::binary);
      std::stringstream original;
      original << in.rdbuf();
      EXPECT_TRUE(temp.read("job.pdf") == original.str()) << "the PDF was changed";
    }
    // The next window's controls are where this one's were: the pointer moves away, so
    // that the first click's move is one the server reports.
    ASSERT_TRUE(window.xdo({"mousemove", "0", "0"}));
  }
}

// The IDs of the processes whose command line holds text.
std::vector<pid_t> ProcessesWith(const std::string& text) {
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::stringstream line;
    line << in.rdbuf();
    if (line.str().find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

// Choose "PDF" and the file path in the window's job settings and press Print: the
// window says that it writes the file.
void PrintToPDF(WindowSession& window, const std::string& path) {
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  auto button = RectOf(layout, "\"settings\":");
  ASSERT_TRUE(button) << layout;
  ASSERT_TRUE(window.click(*button));
  std::string shown = window.waitFor({"\"event\":\"settings-shown\""});
  auto format = SettingRect(shown, "output-format");
  auto file = SettingRect(shown, "output-file");
  ASSERT_TRUE(format && file) << shown;
  ASSERT_TRUE(window.click(*format));
  poll(nullptr, 0, 200);  // the list opens
  ASSERT_TRUE(window.key("Down"));
  ASSERT_TRUE(window.key("Down"));
  ASSERT_TRUE(window.key("Return"));
  ASSERT_TRUE(window.click(*file));
  ASSERT_TRUE(window.type(path));
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(
      window.waitFor({"\"event\":\"setting\"", "\"setting\":\"output-file\"", "\"format\":\"pdf\""}, 5000),
      "")
      << window.last("\"event\":\"setting\"");
  ASSERT_TRUE(window.key("Escape"));  // the popover closes
  ASSERT_TRUE(window.key("Return"));
  EXPECT_NE(window.waitFor({"\"event\":\"sending\"", "Writing " + path + "...  (Esc cancels)"}), "")
      << window.last("\"event\":\"sending\"");
}

// Wait for Ghostscript to work for a window whose TMPDIR is tmp (its output goes there).
bool GhostscriptWorksIn(const std::string& tmp) {
  for (int i = 0; i < 500; ++i) {
    if (!ProcessesWith("-sOutputFile=" + tmp + "/").empty()) return true;
    poll(nullptr, 0, 20);
  }
  return false;
}

// Making a PDF of a document that never ends does not hold the window: it says that it
// writes the file, and Escape, closing the window or SIGTERM stop Ghostscript at once,
// with the statuses of a stopped send; no file, no temporary folder and no Ghostscript
// stay behind.
TEST_F(WindowDialogTest, MakingAPDFCanBeStopped) {
  const struct {
    const char* how;
    int status;
    const char* reason;
  } kCases[] = {{"Escape", 4, "making the PDF was cancelled"},
                {"close", 4, "making the PDF was cancelled"},
                {"SIGTERM", 1, "making the PDF was ended by SIGTERM"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.how);
    TempFolder temp;
    const std::string path = temp.file("job.pdf");
    const std::string document = temp.write("endless.ps", "%!PS\n{} loop\n");
    const std::string tmp = temp.file("tmp");
    ASSERT_TRUE(std::filesystem::create_directory(tmp));
    WindowSession window(server, {"--file", document}, {{"TMPDIR", tmp}});
    PrintToPDF(window, path);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GhostscriptWorksIn(tmp)) << "Ghostscript did not start\n" << window.standardError();
    poll(nullptr, 0, 300);
    if (std::string_view(c.how) == "Escape") {
      ASSERT_TRUE(window.key("Escape"));
    } else if (std::string_view(c.how) == "close") {
      ProgramResult closed = RunProgram({WINDOW_CLOSER_PATH, std::to_string(window.window())}, "",
                                        {{"DISPLAY", server.display()}});
      ASSERT_EQ(closed.exitStatus, 0) << closed.err;
    } else {
      ASSERT_EQ(kill(window.pid(), SIGTERM), 0);
    }
    EXPECT_EQ(window.waitForExit(10), c.status) << window.standardError();
    EXPECT_NE(window.standardError().find(c.reason), std::string::npos) << window.standardError();
    EXPECT_FALSE(std::filesystem::exists(path)) << "a file was written";
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary file was left";
    std::vector<pid_t> left = ProcessesWith("-sOutputFile=" + tmp + "/");
    EXPECT_TRUE(left.empty()) << "Ghostscript is still there";
    for (pid_t pid : left) kill(pid, SIGKILL);
    ASSERT_TRUE(window.xdo({"mousemove", "0", "0"}));
  }
}

// A window killed while Ghostscript works leaves its temporary folder (and Ghostscript
// ends with it); the next window's conversion removes that folder.
TEST_F(WindowDialogTest, TheNextRunRemovesAKilledWindowsTemporaryFolder) {
  TempFolder temp;
  const std::string tmp = temp.file("tmp");
  ASSERT_TRUE(std::filesystem::create_directory(tmp));
  {
    WindowSession window(server, {"--file", temp.write("endless.ps", "%!PS\n{} loop\n")}, {{"TMPDIR", tmp}});
    PrintToPDF(window, temp.file("endless.pdf"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GhostscriptWorksIn(tmp)) << "Ghostscript did not start\n" << window.standardError();
    ASSERT_EQ(kill(window.pid(), SIGKILL), 0);
    EXPECT_EQ(window.waitForExit(10), -1);  // killed: no status of its own
  }
  ASSERT_FALSE(std::filesystem::is_empty(tmp)) << "the killed window left nothing to remove";
  for (int i = 0; i < 500 && !ProcessesWith("-sOutputFile=" + tmp + "/").empty(); ++i) poll(nullptr, 0, 20);
  EXPECT_TRUE(ProcessesWith("-sOutputFile=" + tmp + "/").empty()) << "Ghostscript outlived the window";

  const std::string path = temp.file("job.pdf");
  WindowSession window(server, {"--file", std::string(TEST_FIXTURES_DIR) + "/documents/three-pages.ps"},
                       {{"TMPDIR", tmp}});
  PrintToPDF(window, path);
  if (HasFatalFailure()) return;
  EXPECT_EQ(window.waitForExit(), 0) << window.standardError();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the killed window's folder was left";
  ASSERT_TRUE(window.xdo({"mousemove", "0", "0"}));
}

// While the job is sent, only Cancel works: a click on it gives up, and the job that the
// server had begun is cancelled there.
TEST_F(WindowDialogTest, CancelWhileSendingCancelsTheJob) {
  std::ifstream ppd(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream ppdText;
  ppdText << ppd.rdbuf();
  testsupport::LoopbackIppServer ipp("Office", ppdText.str());
  ASSERT_TRUE(ipp.started());
  ipp.hangAt(testsupport::LoopbackIppServer::Step::SendDocument);
  WindowSession window(server, {"--printer", "Office"}, {{"CUPS_SERVER", ipp.address()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  auto cancel = RectOf(layout, "\"cancel\":");
  ASSERT_TRUE(cancel) << layout;
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"sending\""}), "");
  ASSERT_TRUE(ipp.waitFor(IPP_OP_SEND_DOCUMENT));
  ASSERT_TRUE(window.click(*cancel));
  EXPECT_EQ(window.waitForExit(), 4) << window.standardError();
  EXPECT_TRUE(ipp.waitFor(IPP_OP_CANCEL_JOB, testsupport::LoopbackIppServer::kJobID, 10));
  EXPECT_NE(window.standardError().find("sending was cancelled; job 42 was cancelled on the server"),
            std::string::npos)
      << window.standardError();
}

// The n-th item (0-based) of a "menu" event's items.
std::string MenuItem(const std::string& menu, int n) {
  size_t at = menu.find("{\"text\":");
  for (int i = 0; i < n && at != std::string::npos; ++i) at = menu.find("{\"text\":", at + 1);
  return at == std::string::npos ? "" : menu.substr(at, menu.find('}', at) - at + 1);
}

// The layout event's entry for the control titled title ("" while it is not drawn).
std::string ControlEntry(const std::string& layout, const std::string& title) {
  size_t at = layout.find("\"title\":\"" + title + "\",\"bounds\"");
  if (at == std::string::npos) return "";
  size_t begin = layout.rfind('{', at);
  return layout.substr(begin, layout.find('}', at) - begin + 1);
}

// Only the pane on view is built for the first frame; another pane's page is built when
// it is first shown. Reached by the keyboard, it has the window's size and place, its
// controls sit at their bounds and show the platform's values, and its first click and
// the Summary after it work as on the first page.
TEST_F(WindowDialogTest, APaneShownLaterWorksFromItsFirstClick) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  EXPECT_EQ(ControlEntry(layout, "OutputBin"), "") << "only the pane on view is drawn";
  auto paneArea = RectOf(layout, "\"pane\":");
  ASSERT_TRUE(paneArea) << layout;

  ASSERT_TRUE(window.key("F3"));
  ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Printer Features\""}), "");
  std::string features = window.waitFor({"\"event\":\"layout\"", "\"title\":\"OutputBin\""});
  ASSERT_NE(features, "") << window.standardError();
  EXPECT_EQ(RectOf(features, "\"pane\":"), paneArea) << "the window keeps its size\n" << features;
  int drawn = 0;
  for (size_t at = features.find("{\"kind\":"); at != std::string::npos;
       at = features.find("{\"kind\":", at + 1), ++drawn) {
    std::string entry = features.substr(at, features.find('}', at) - at + 1);
    auto bounds = RectOf(entry, "\"bounds\":");  // top, left, bottom, right
    auto place = RectOf(entry, "\"pane\":");     // x, y, width, height
    ASSERT_TRUE(bounds && place) << entry;
    EXPECT_EQ(*place, (WindowRect{(*bounds)[1], (*bounds)[0], (*bounds)[3] - (*bounds)[1],
                                  (*bounds)[2] - (*bounds)[0]}))
        << entry;
  }
  EXPECT_GE(drawn, 6) << features;
  std::string state = window.last("\"event\":\"state\"");
  EXPECT_NE(state.find("\"label\":\"Page Size\",\"value\":\"A4\""), std::string::npos) << state;
  EXPECT_NE(ControlEntry(features, "PageSize").find("\"shows\":\"A4\""), std::string::npos) << features;
  EXPECT_NE(ControlEntry(features, "Staple").find("\"on\":false"), std::string::npos) << features;

  // The first click on the page: the output tray's finisher, chosen from its menu.
  auto outputBin = RectOf(features, "\"title\":\"OutputBin\"");
  ASSERT_TRUE(outputBin) << features;
  ASSERT_TRUE(window.click(*outputBin));
  std::string menu = window.waitFor({"\"event\":\"menu\"", "\"popup\":\"OutputBin\""});
  auto finisher = RectOf(MenuItem(menu, 1), "\"window\":");
  ASSERT_TRUE(finisher) << menu;
  std::string finisherText = MenuItem(menu, 1).substr(9, MenuItem(menu, 1).find("\",") - 9);
  ASSERT_TRUE(window.click(*finisher));
  ASSERT_NE(
      window.waitFor({"\"event\":\"state\"", "\"label\":\"Staple\",\"value\":\"off\",\"enabled\":true"}), "");
  ASSERT_NE(window.waitFor({"\"event\":\"layout\"", "\"shows\":\"" + finisherText + "\""}), "")
      << finisherText;

  // The Summary after the change has it.
  ASSERT_TRUE(window.key("F2"));
  std::string summary = window.waitFor({"\"event\":\"summary\""});
  EXPECT_NE(summary.find(finisherText), std::string::npos) << finisherText << "\n" << summary;
  ExpectCancelledByEscape(window);
}

// On the Printer Features pane: the finisher and stapling make Legal paper impossible;
// its menu item (US Legal) is shown disabled, and a click on it changes nothing.
TEST_F(WindowDialogTest, ADisabledPopupItemCannotBeChosen) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  auto tab = RectOf(layout, "\"title\":\"Printer Features\"");
  ASSERT_TRUE(tab) << layout;
  ASSERT_TRUE(window.click(*tab));
  ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Printer Features\""}), "");
  std::string features = window.waitFor({"\"event\":\"layout\"", "\"title\":\"OutputBin\""});
  ASSERT_NE(features, "");
  auto outputBin = RectOf(features, "\"title\":\"OutputBin\"");
  auto staple = RectOf(features, "\"title\":\"Staple\"");
  auto pageSize = RectOf(features, "\"title\":\"PageSize\"");
  ASSERT_TRUE(outputBin && staple && pageSize) << features;

  // The finisher (the output tray's second item), then Staple.
  ASSERT_TRUE(window.click(*outputBin));
  std::string menu = window.waitFor({"\"event\":\"menu\"", "\"popup\":\"OutputBin\""});
  auto finisher = RectOf(MenuItem(menu, 1), "\"window\":");
  ASSERT_TRUE(finisher) << menu;
  ASSERT_TRUE(window.click(*finisher));
  ASSERT_NE(
      window.waitFor({"\"event\":\"state\"", "\"label\":\"Staple\",\"value\":\"off\",\"enabled\":true"}), "");
  ASSERT_TRUE(window.click(*staple));
  std::string state = window.waitFor({"\"event\":\"state\"", "\"label\":\"Staple\",\"value\":\"on\""});
  ASSERT_NE(state, "");
  EXPECT_NE(state.find("\"disabled\":[\"US Legal\"]"), std::string::npos) << state;

  // Legal is shown disabled, and a click on it leaves the page size as it was.
  ASSERT_TRUE(window.click(*pageSize));
  menu = window.waitFor({"\"event\":\"menu\"", "\"popup\":\"PageSize\""});
  std::string legal = MenuItem(menu, 2);
  EXPECT_NE(legal.find("\"text\":\"US Legal\",\"enabled\":false"), std::string::npos) << menu;
  auto legalRect = RectOf(legal, "\"window\":");
  ASSERT_TRUE(legalRect) << menu;
  window.mark();
  ASSERT_TRUE(window.click(*legalRect));
  ASSERT_TRUE(window.key("Escape"));  // closes the menu, which stayed open
  ASSERT_TRUE(window.key("F2"));      // any later event: the click did nothing before it
  ASSERT_NE(window.waitFor({"\"event\":\"tab\"", "\"title\":\"Summary\""}), "");
  state = window.last("\"event\":\"state\"");
  EXPECT_NE(state.find("\"label\":\"Page Size\",\"value\":\"A4\""), std::string::npos) << state;
  ExpectCancelledByEscape(window);
}

// The focus ring as the window walks it: from the user name, n presses of key, the
// focused control's name after each.
std::vector<std::string> WalkFocus(WindowSession& window, const std::string& key, int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    if (!window.key(key)) break;
    std::string focus = window.waitFor({"\"event\":\"focus\""}, 5000);
    if (focus.empty()) break;
    size_t at = focus.find("\"control\":\"") + 11;
    names.push_back(focus.substr(at, focus.find('"', at) - at));
  }
  return names;
}

// Tab until the control named name has the focus (at most ten times); true when it has.
bool TabTo(WindowSession& window, const std::string& name) {
  for (int i = 0; i < 10; ++i) {
    std::vector<std::string> step = WalkFocus(window, "Tab", 1);
    if (step.empty()) return false;
    if (step[0] == name) return true;
  }
  return false;
}

// Shift+Tab walks the focus ring backwards through every control Tab reaches, and types
// nothing: the user name reaches the job exactly as typed.
TEST_F(WindowDialogTest, ShiftTabMovesTheFocusBackAndTypesNothing) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  WindowSession window(server, {"--printer", "Office"}, {{"CUPS_SERVER", cupsd.socketPath()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  ASSERT_TRUE(window.type("Bob"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("User Name:", "Bob")}), "");

  // Round the ring forwards, then backwards: the same controls in the opposite order.
  std::vector<std::string> forward = WalkFocus(window, "Tab", 8);
  ASSERT_EQ(forward.size(), 8u);
  EXPECT_EQ(forward.back(), "User Name:");
  std::vector<std::string> backward = WalkFocus(window, "shift+Tab", 8);
  std::vector<std::string> expected(forward.rbegin() + 1, forward.rend());
  expected.push_back("User Name:");
  EXPECT_EQ(backward, expected);
  ASSERT_EQ(backward.size(), 8u);

  // From the PIN field back to the name, where typing goes on at its end.
  ASSERT_TRUE(window.key("Tab"));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kPINLabel}), "");
  ASSERT_TRUE(window.type("1234"));
  ASSERT_TRUE(window.key("shift+Tab"));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kUserLabel}), "");
  ASSERT_TRUE(window.type("X"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson("User Name:", "BobX")}), "")
      << window.last("\"event\":\"state\"");
  ASSERT_TRUE(window.key("Return"));
  EXPECT_EQ(window.waitForExit(), 0) << window.standardError();
  EXPECT_EQ(JobAttributes(cupsd, NewestJob(cupsd, "Office"))["JRUSERNAME"], "BobX");
}

// Enter activates the focused button, as in any GTK dialog: on Cancel it cancels, and
// nothing is sent; in a field it is the default button's.
TEST_F(WindowDialogTest, EnterActivatesTheFocusedButton) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  WindowSession window(server, {"--printer", "Office"}, {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_NE(Painted(window), "") << window.standardError();
  ASSERT_TRUE(TabTo(window, "Cancel")) << window.last("\"event\":\"focus\"");
  ASSERT_TRUE(window.key("Return"));
  EXPECT_EQ(window.waitForExit(), 1) << window.standardOutput();
  EXPECT_NE(window.standardOutput().find("Cancelled."), std::string::npos) << window.standardOutput();
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0);
}

// Space chooses the radio button under the keyboard cursor.
TEST_F(WindowDialogTest, SpaceChoosesTheRadioUnderTheCursor) {
  WindowSession window(server, {});
  ASSERT_NE(Painted(window), "") << window.standardError();
  ASSERT_TRUE(TabTo(window, "Printer")) << window.last("\"event\":\"focus\"");
  ASSERT_TRUE(window.key("Down"));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", "\"control\":\"Confidential Print\""}), "");
  ASSERT_TRUE(window.key("space"));
  ASSERT_NE(window.waitFor({"\"event\":\"state\"", "\"choice\":\"Confidential Print\""}), "");
  ExpectCancelledByEscape(window);
}

// A middle-click paste is the platform's Paste command too: the user name takes it, the
// PIN field refuses it with the bell, as it refuses a key.
TEST_F(WindowDialogTest, AMiddleClickPasteGoesThroughThePlatform) {
  WindowSession window(server, {});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  TempFolder temp;
  ClipboardOwner owner(server, "1234", temp.file("ready"));
  for (int i = 0; i < 1000 && temp.read("ready").empty(); ++i) poll(nullptr, 0, 10);
  ASSERT_FALSE(temp.read("ready").empty());
  ASSERT_NO_FATAL_FAILURE(ChooseConfidential(window, layout));
  layout = window.waitFor({"\"event\":\"layout\"", "\"kind\":\"pwtx\""});
  auto name = RectOf(layout, "\"kind\":\"eutx\"");
  auto pin = RectOf(layout, "\"kind\":\"pwtx\"");
  ASSERT_TRUE(name && pin) << layout;

  const std::string middle[] = {"click", "2"};
  for (const auto& [rect, label, text, beeps] :
       {std::tuple{*pin, "PIN(####, 1-6):", std::string(), true}, {*name, "User Name:", "1234", false}}) {
    window.mark();
    ASSERT_TRUE(window.xdo({"mousemove", "--sync", "--window", std::to_string(window.window()),
                            std::to_string(rect[0] + rect[2] / 2), std::to_string(rect[1] + rect[3] / 2),
                            middle[0], middle[1]}));
    if (beeps) {
      ASSERT_NE(window.waitFor({"\"event\":\"beep\""}, 5000), "") << label;
    }
    ASSERT_NE(window.waitFor({"\"event\":\"state\"", FieldJson(label, text)}, 5000), "")
        << label << "\n"
        << window.last("\"event\":\"state\"");
  }
  EXPECT_NE(window.last("\"event\":\"state\"").find(FieldJson("PIN(####, 1-6):", "")), std::string::npos);
  ExpectCancelledByEscape(window);
}

// The sample PPD with count more options, each a popup of two items; the first option's
// first item has a text far wider than its popup.
std::string ManyOptionsPPD(int count) {
  std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream ppd;
  ppd << in.rdbuf();
  for (int i = 1; i <= count; ++i) {
    std::string name = "KVOpt" + std::to_string(i);
    std::string first = i == 1 ? std::string(90, 'W') : "First";
    ppd << "*OpenUI *" << name << "/Option " << i << ": PickOne\n*Default" << name << ": A\n*" << name
        << " A/" << first << ": \"\"\n*" << name << " B/Second: \"\"\n*CloseUI: *" << name << "\n";
  }
  return ppd.str();
}

// The pane's rectangle and the control's, both in the window: the control lies inside.
bool Inside(const WindowRect& inner, const WindowRect& outer) {
  return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[0] + inner[2] <= outer[0] + outer[2] &&
         inner[1] + inner[3] <= outer[1] + outer[3];
}

// A pane far taller than the screen (200 options) scrolls inside a window that fits the
// screen; its last control is reached by the keyboard and scrolled into view, and a
// popup whose item is wider than its column stays in its column.
TEST_F(WindowDialogTest, ATallPaneScrollsInAWindowThatFitsTheScreen) {
  TempFolder temp;
  { std::ofstream(temp.file("Many.ppd")) << ManyOptionsPPD(200); }
  WindowSession window(server, {"--ppd", temp.file("Many.ppd")});
  ASSERT_NE(Painted(window), "") << window.standardError();
  auto screen = window.screenRect();
  ASSERT_TRUE(screen);
  EXPECT_LE((*screen)[1] + (*screen)[3], 600) << "the screen is 800x600";
  EXPECT_LE((*screen)[0] + (*screen)[2], 800) << "the screen is 800x600";

  ASSERT_TRUE(window.key("F3"));
  std::string features = window.waitFor({"\"event\":\"layout\"", "\"title\":\"KVOpt1\""});
  ASSERT_NE(features, "") << window.standardError();
  std::string wide = ControlEntry(features, "KVOpt1");
  auto bounds = RectOf(wide, "\"bounds\":");
  auto place = RectOf(wide, "\"pane\":");
  ASSERT_TRUE(bounds && place) << wide;
  EXPECT_EQ((*place)[2], (*bounds)[3] - (*bounds)[1]) << "the popup keeps its column\n" << wide;
  auto pane = RectOf(features, "\"pane\":");
  auto last = RectOf(ControlEntry(features, "KVOpt200"), "\"window\":");
  ASSERT_TRUE(pane && last) << features;
  EXPECT_FALSE(Inside(*last, *pane)) << "the last option starts out of view";

  // Back from Copies, the focus reaches the last option, which comes into view.
  auto copies = RectOf(features, "\"field\":\"copies\"");
  ASSERT_TRUE(copies) << features;
  ASSERT_TRUE(window.click(*copies));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", "\"control\":\"Copies:\""}), "");
  ASSERT_TRUE(window.key("shift+Tab"));
  ASSERT_NE(window.waitFor({"\"event\":\"focus\"", "\"control\":\"KVOpt200\""}), "")
      << window.last("\"event\":\"focus\"");
  bool shown = false;
  std::string layout;
  for (int i = 0; i < 50 && !shown; ++i) {
    layout = window.waitFor({"\"event\":\"layout\""}, 2000);
    auto now = RectOf(ControlEntry(layout, "KVOpt200"), "\"window\":");
    auto area = RectOf(layout, "\"pane\":");
    shown = now && area && Inside(*now, *area);
    if (layout.empty()) break;
  }
  EXPECT_TRUE(shown) << window.last("\"event\":\"layout\"");
  screen = window.screenRect();
  ASSERT_TRUE(screen);
  EXPECT_LE((*screen)[1] + (*screen)[3], 600);
  std::string error;
  EXPECT_TRUE(SaveScreenshot(server.screenFile(), *screen, ArtifactPath("print-window-tall-pane.png"), error))
      << error;
  ExpectCancelledByEscape(window);
}

// A printer name far wider than the window is cut short on its button, whose tooltip has
// it whole; the window still fits the screen.
TEST_F(WindowDialogTest, ALongPrinterNameIsEllipsized) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  const std::string name = "Office_" + std::string(116, 'W');
  ASSERT_TRUE(cupsd.addQueue(name, "socket://192.0.2.10:9100",
                             std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd"))
      << cupsd.error();
  WindowSession window(server, {"--printer", name}, {{"CUPS_SERVER", cupsd.socketPath()}});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  EXPECT_NE(layout.find("\"tooltip\":\"" + name + "\""), std::string::npos) << layout;
  auto screen = window.screenRect();
  ASSERT_TRUE(screen);
  EXPECT_LE((*screen)[0] + (*screen)[2], 800) << "the screen is 800x600";
  ExpectCancelledByEscape(window);
}

TEST_F(WindowDialogTest, NoPaneSaysWhyAndEndsWithThree) {
  TempFolder empty;
  WindowSession window(server, {"--plugins", empty.path()});
  std::string layout = Painted(window);
  ASSERT_NE(layout, "") << window.standardError();
  EXPECT_NE(layout.find("\"tabs\":[{\"title\":\"No pane\""), std::string::npos) << layout;
  ASSERT_TRUE(window.key("Escape"));
  EXPECT_EQ(window.waitForExit(), 3) << window.standardError();
  EXPECT_NE(window.standardError().find("no *.plugin bundle in " + empty.path()), std::string::npos)
      << window.standardError();
}

// True when this machine has a GPU render node that this process may open.
bool HasRenderNode() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD") &&
        access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  return false;
}

// The sanitizer's options with the leak checker off. With GL allowed, GDK loads Mesa to
// choose the window's visual, and Mesa keeps an allocation past its unloading that the
// leak checker cannot place.
std::pair<std::string, std::string> WithoutLeakChecks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return {"ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0"};
}

// Without a GPU, OpenGL runs on the CPU and compiles its shaders at every start; the
// window draws with cairo then, unless GSK_RENDERER names a renderer.
TEST_F(WindowDialogTest, WithoutAGPUTheWindowDrawsWithCairo) {
  if (HasRenderNode()) GTEST_SKIP() << "this machine has a GPU render node";
  WindowSession window(server, {}, {{"GSK_RENDERER", ""}, {"GDK_DEBUG", ""}, WithoutLeakChecks()});
  std::string painted = window.waitFor({"\"event\":\"painted\""});
  EXPECT_NE(painted.find("\"renderer\":\"GskCairoRenderer\""), std::string::npos) << painted;
  ExpectCancelledByEscape(window);
}

TEST_F(WindowDialogTest, ARendererTheUserNamesIsKept) {
  WindowSession window(server, {}, {{"GSK_RENDERER", "gl"}, {"GDK_DEBUG", ""}, WithoutLeakChecks()});
  std::string painted = window.waitFor({"\"event\":\"painted\""});
  EXPECT_NE(painted.find("\"renderer\":\"GskGLRenderer\""), std::string::npos) << painted;
  ExpectCancelledByEscape(window);
}

TEST(WindowDialogWithoutDisplay, SaysSo) {
  ProgramResult result = RunPrintDialog({"--gui"}, "", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(result.err.find("cannot open the display"), std::string::npos) << result.err;
}

}  // namespace
