// ToolsTestSupport.cpp - helpers for the toolkit's tests.
#include "ToolsTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace toolstest {

// Compares live CF and toolbox object counts around a test, and supplies the disposable resources
// tests use. PPDs are opened with defaults marked and flattened into one option order, which the
// mark snapshots also follow. Temporary folders back both the test bundle and the output capture.
// The bundle is cached in a static, so it has to exist before the first count is taken.
void ToolsTest::SetUp() {
  // The test bundle lives for the whole process; make it before counting.
  TestBundle();
  liveObjects_ = PTGetLiveObjectCount();
  liveToolbox_ = PTGetLiveToolboxObjectCount();
}

// Runs after the test body's locals are destroyed but before the fixture's members are, so a CF
// object still held by a fixture member counts as live here.
void ToolsTest::TearDown() {
  EXPECT_EQ(PTGetLiveObjectCount(), liveObjects_) << "CF objects leaked or over-released";
  EXPECT_EQ(PTGetLiveToolboxObjectCount(), liveToolbox_) << "toolbox objects leaked";
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "toolkit-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy. If
  // it fails, path_ stays empty and the destructor removes nothing.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  std::filesystem::path file = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  return file.string();
}

void PPDCloser::operator()(ppd_file_t* ppd) const {
  if (ppd) ppdClose(ppd);
}

PPDPtr OpenPPD(const std::string& path) {
  PPDPtr ppd(ppdOpenFile(path.c_str()));
  if (ppd) ppdMarkDefaults(ppd.get());
  return ppd;
}

std::string ToolkitPPDPath() {
  return std::string(TEST_FIXTURES_DIR) + "/tools/Toolkit.ppd";
}

// The pointers lead into the PPD's own arrays and are valid only until it is closed. Two openings
// of one file give the same order, so index k names the same option in both.
std::vector<ppd_option_t*> AllOptions(ppd_file_t* ppd) {
  std::vector<ppd_option_t*> options;
  for (int g = 0; g < ppd->num_groups; ++g) {
    ppd_group_t& group = ppd->groups[g];
    for (int o = 0; o < group.num_options; ++o) options.push_back(&group.options[o]);
    for (int s = 0; s < group.num_subgroups; ++s)
      for (int o = 0; o < group.subgroups[s].num_options; ++o)
        options.push_back(&group.subgroups[s].options[o]);
  }
  return options;
}

// Records both the marked flags and what ppdFindMarkedChoice answers, so a change in either shows.
// Duplex with None marked gives "Duplex: None | None", and a conflicted option gets " !" at the
// end.
std::vector<std::string> MarkState(ppd_file_t* ppd) {
  std::vector<std::string> state;
  for (ppd_option_t* option : AllOptions(ppd)) {
    std::string marks;
    for (int i = 0; i < option->num_choices; ++i)
      if (option->choices[i].marked) marks += std::string(option->choices[i].choice) + " ";
    ppd_choice_t* found = ppdFindMarkedChoice(ppd, option->keyword);
    marks += "| ";
    if (found) marks += found->choice;
    state.push_back(std::string(option->keyword) + ": " + marks + (option->conflicted ? " !" : ""));
  }
  return state;
}

PaneWindow::PaneWindow(Rect paneBounds) {
  Rect content = {0, 0, 600, 800};
  if (CreateNewWindow(kDocumentWindowClass, 0, &content, &window_) != noErr) return;
  if (CreateUserPaneControl(window_, &paneBounds, 0, &pane_) != noErr) return;
  ControlRef root = nullptr;
  if (GetRootControl(window_, &root) == noErr && root) EmbedControl(pane_, root);
}

PaneWindow::~PaneWindow() {
  // Disposing the window also disposes the controls in it, so pane_ needs no release of its own.
  if (window_) DisposeWindow(window_);
}

namespace {

const char kInfoPlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>CFBundleDevelopmentRegion</key>
	<string>English</string>
	<key>CFBundleIdentifier</key>
	<string>com.korvane.print.pde.ToolkitTest</string>
	<key>CFBundleName</key>
	<string>Toolkit Test</string>
	<key>CFBundlePackageType</key>
	<string>BNDL</string>
</dict>
</plist>
)";

const char kStrings[] = R"(/* Toolkit test translations. */
"KVStaple" = "Staple Sets";
"Duplex" = "Two-Sided Printing";
"DuplexTumble" = "Short-Edge Binding";
"-1" = "-1 Lighter";
"+1" = "+1 Darker";
"Normal2" = "Normal";
)";

}  // namespace

CFBundleRef TestBundle() {
  static CFBundleRef bundle = nullptr;
  if (bundle) return bundle;
  static TempDir folder;  // kept for the process: the bundle may read its files lazily
  TempDir* dir = &folder;
  std::string root = dir->path() + "/ToolkitTest.plugin";
  dir->write("ToolkitTest.plugin/Contents/Info.plist", kInfoPlist);
  dir->write("ToolkitTest.plugin/Contents/Resources/English.lproj/Localizable.strings", kStrings);
  CFURLRef url =
      CFURLCreateWithFileSystemPath(kCFAllocatorDefault, StringOf(root).get(), kCFURLPOSIXPathStyle, true);
  if (url) {
    bundle = CFBundleCreate(kCFAllocatorDefault, url);
    CFRelease(url);
  }
  return bundle;
}

OutputCapture::OutputCapture(int fd) : fd_(fd) {
  // Text already buffered must reach the original destination before the descriptor is redirected.
  std::fflush(nullptr);
  file_ = dir_.path() + "/captured";
  int out = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  saved_ = dup(fd_);
  dup2(out, fd_);
  close(out);
}

OutputCapture::~OutputCapture() {
  finish();
}

std::string OutputCapture::finish() {
  // The destructor calls this again after an explicit finish; the early return keeps it from
  // restoring from a descriptor already closed.
  if (done_) return {};
  done_ = true;
  // Flushed while fd_ still leads to the file; otherwise buffered text would miss the capture and
  // appear in the real output.
  std::fflush(nullptr);
  dup2(saved_, fd_);
  close(saved_);
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads flags that an earlier marking or ppdConflicts left. The lookup goes one way: PageSize also
// reports PageRegion's conflict, but PageRegion reports only its own.
bool CupsConflictFlag(ppd_file_t* ppd, ppd_option_t* option) {
  if (option->conflicted) return true;
  if (std::strcmp(option->keyword, "PageSize") != 0) return false;
  ppd_option_t* region = ppdFindOption(ppd, "PageRegion");
  return region && region->conflicted;
}

}  // namespace toolstest
