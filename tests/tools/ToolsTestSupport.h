// ToolsTestSupport.h - small helpers for the toolkit's tests: a fixture that checks the
// live-object count, temporary folders, PPDs opened with their defaults marked, a
// window with a user pane, and a bundle with localized strings.
#pragma once

#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <memory>
#include <string>
#include <vector>

#include "CFStringText.h"

namespace toolstest {

// Every test ends with the platform's live-object count where it began.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  CFIndex liveObjects_ = 0;
  CFIndex liveToolbox_ = 0;
};

// A folder made with mkdtemp, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes text to name inside the folder and returns the file's path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

struct PPDCloser {
  void operator()(ppd_file_t* ppd) const;
};
using PPDPtr = std::unique_ptr<ppd_file_t, PPDCloser>;

// Opens path and marks its defaults; null when CUPS cannot read it.
PPDPtr OpenPPD(const std::string& path);
// The toolkit's own test PPD.
std::string ToolkitPPDPath();

// Every option of the PPD in file order (groups, then subgroups).
std::vector<ppd_option_t*> AllOptions(ppd_file_t* ppd);
// The keyword of each option's marked choices ("" for none), in AllOptions order.
std::vector<std::string> MarkState(ppd_file_t* ppd);

// 'CupsConflictFlag()' - CUPS's answer after a marking: the option's conflict flag, and
// for PageSize PageRegion's as well (CUPS tests a PageRegion term against the page size
// marked, but flags only PageRegion).
bool CupsConflictFlag(ppd_file_t* ppd, ppd_option_t* option);

// A document window with a user pane of the given bounds embedded in its root.
class PaneWindow {
 public:
  explicit PaneWindow(Rect paneBounds = Rect{0, 0, 300, 400});
  ~PaneWindow();
  PaneWindow(const PaneWindow&) = delete;
  PaneWindow& operator=(const PaneWindow&) = delete;
  WindowRef window() const { return window_; }
  ControlRef pane() const { return pane_; }

 private:
  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr;
};

// A bundle (made once per process, in its own temporary folder) whose English
// Localizable.strings holds the given translations: "KVStaple" = "Staple Sets", and
// choice texts that begin with "-" and "+".
CFBundleRef TestBundle();

// Captures what is written to file descriptor fd (1 or 2) while alive.
class OutputCapture {
 public:
  explicit OutputCapture(int fd);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  // Stops capturing and returns the text.
  std::string finish();

 private:
  int fd_;
  int saved_ = -1;
  TempDir dir_;
  std::string file_;
  bool done_ = false;
};

}  // namespace toolstest
