// PDFConversionTest.cpp - PostScript made into PDF by the real Ghostscript: the pages
// come through (all, or the first few), a document it refuses and one that never ends
// or grows without end are reported, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "InterruptCatcher.h"
#include "PDFConversion.h"
#include "ProgramRunner.h"

namespace {

// A PostScript document of pages pages, each with its number.
std::string Pages(int pages) {
  return "%!PS-Adobe-3.0\n/Helvetica findfont 40 scalefont setfont\n1 1 " + std::to_string(pages) +
         " { 100 500 moveto (Page ) show 3 string cvs show showpage } for\n";
}

// pdfinfo's page count of the PDF, -1 when it reads no PDF.
int PageCount(const TempFolder& temp, const std::string& pdf) {
  ProgramResult info = RunProgram({"/usr/bin/pdfinfo", temp.write("made.pdf", pdf)});
  size_t at = info.out.find("Pages:");
  return info.exitStatus == 0 && at != std::string::npos ? std::atoi(info.out.c_str() + at + 6) : -1;
}

// The conversion's files in TMPDIR, which is the test's own folder while it runs.
class PDFConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host::PDFConversionAvailable()) GTEST_SKIP() << "no Ghostscript at " << host::GhostscriptPath();
    const char* before = getenv("TMPDIR");
    saved_ = before ? before : "";
    setenv("TMPDIR", scratch_.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", saved_.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.path())) << "a temporary file was left";
  }
  TempFolder scratch_, temp_;
  std::string saved_;
};

TEST_F(PDFConversionTest, EveryPageOrTheFirstFew) {
  const struct { int pages, lastPage, expected; } kCases[] = {{5, 0, 5}, {5, 3, 3}, {2, 3, 2}, {1, 0, 1}};
  for (const auto& c : kCases) {
    host::PDFConversionLimits limits;
    limits.lastPage = c.lastPage;
    std::string pdf, error;
    ASSERT_TRUE(host::ConvertPostScriptToPDF(Pages(c.pages), limits, pdf, error)) << error;
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(PageCount(temp_, pdf), c.expected) << c.pages << " pages, up to " << c.lastPage;
  }
}

TEST_F(PDFConversionTest, RefusalsAreReported) {
  const struct {
    const char* name;
    std::string document;
    int seconds;
    size_t maxBytes;
    const char* reason;
  } kCases[] = {
      {"not PostScript", "%PDF-1.4\n", 60, 1u << 20, "the document is not PostScript"},
      {"an error", "%!PS\n/nosuchoperator load\n", 60, 1u << 20, "Ghostscript could not make the PDF"},
      {"a file operator -dSAFER stops", "%!PS\n(/etc/passwd) (r) file\n", 60, 1u << 20,
       "Ghostscript could not make the PDF"},
      {"endless", "%!PS\n{} loop\n", 1, 1u << 20, "Ghostscript took longer than 1 s"},
      {"too large", Pages(50), 60, 4096, "the PDF would be larger than"},
  };
  for (const auto& c : kCases) {
    host::PDFConversionLimits limits;
    limits.seconds = c.seconds;
    limits.maxBytes = c.maxBytes;
    std::string pdf = "old", error;
    EXPECT_FALSE(host::ConvertPostScriptToPDF(c.document, limits, pdf, error)) << c.name;
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.name << ": " << error;
    EXPECT_EQ(pdf, "") << c.name;
  }
}

// The children of process pid, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ignored;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    std::ifstream in(task.path() / "children");
    for (pid_t child; in >> child;) children.push_back(child);
  }
  return children;
}

// A program that dies while Ghostscript works (the window closed during a preview, or
// killed) takes Ghostscript with it: a document that never ends leaves no process behind.
TEST_F(PDFConversionTest, GhostscriptEndsWithItsCaller) {
  pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    host::PDFConversionLimits limits;
    limits.seconds = 120;
    std::string pdf, error;
    host::ConvertPostScriptToPDF("%!PS\n{} loop\n", limits, pdf, error);
    _exit(0);
  }
  // Ghostscript, once it runs.
  pid_t gs = 0;
  for (int i = 0; i < 1000 && !gs; ++i) {
    for (pid_t child : ChildrenOf(caller)) gs = child;
    if (!gs) usleep(10000);
  }
  ASSERT_GT(gs, 0) << "Ghostscript did not start";
  kill(caller, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(caller, &status, 0), caller);
  // Reaped by init once it is killed; until then it is a process of this user.
  bool gone = false;
  for (int i = 0; i < 1000 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(gs) + "/stat");
    std::string line;
    gone = !std::getline(stat, line) || line.find(") Z ") != std::string::npos;
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone) << "Ghostscript " << gs << " outlived its caller";
  if (!gone) kill(gs, SIGKILL);
  // What it wrote is left to the next conversion's folder: this one's is gone with it.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.path(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

// The caller's Cancel, or SIGINT/SIGTERM held by an InterruptCatcher, ends a conversion
// that never would: Ghostscript is killed and reaped, nothing is left, and the reason says
// which it was.
TEST_F(PDFConversionTest, CancelOrASignalEndsIt) {
  const struct {
    const char* name;
    int signal;  // 0: the caller's Cancel
    host::ConversionStop stop;
    const char* reason;
  } kCases[] = {
      {"Cancel", 0, host::ConversionStop::Cancelled, "making the PDF was cancelled"},
      {"SIGINT", SIGINT, host::ConversionStop::Cancelled, "making the PDF was cancelled"},
      {"SIGTERM", SIGTERM, host::ConversionStop::Signal, "making the PDF was ended by SIGTERM"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    host::InterruptCatcher interrupts;
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    host::PDFConversionWaits waits;
    waits.watchSignals = true;
    bool raised = false;
    int asked = 0;
    waits.cancelRequested = [&] {
      ++asked;
      if (elapsed() < std::chrono::milliseconds(300)) return false;
      if (c.signal && !raised) {
        raised = true;
        kill(getpid(), c.signal);
      }
      return c.signal == 0;
    };
    host::PDFConversionLimits limits;
    limits.seconds = 60;
    std::string pdf, error;
    EXPECT_FALSE(host::ConvertPostScriptToPDF("%!PS\n{} loop\n", limits, pdf, error, &waits));
    EXPECT_LT(elapsed(), std::chrono::seconds(10)) << "Ghostscript was not stopped";
    EXPECT_EQ(waits.stop, c.stop);
    EXPECT_EQ(error, c.reason);
    EXPECT_GT(asked, 10) << "the caller was not asked while Ghostscript worked";
    EXPECT_TRUE(ChildrenOf(getpid()).empty()) << "Ghostscript is still there";
  }
}

// A process killed while Ghostscript works leaves its temporary folder; the next
// conversion (of any process) removes it, and never one of a process that still runs.
TEST_F(PDFConversionTest, TheNextConversionRemovesAKilledOnesFolder) {
  pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    host::PDFConversionLimits limits;
    limits.seconds = 120;
    std::string pdf, error;
    host::ConvertPostScriptToPDF("%!PS\n{} loop\n", limits, pdf, error);
    _exit(0);
  }
  // A live process's folder, which must stay.
  const std::string live = scratch_.path() + "/printdialog-pdf-" + std::to_string(getppid()) + "-kept00";
  ASSERT_TRUE(std::filesystem::create_directory(live));
  std::string left;
  for (int i = 0; i < 1000 && left.empty(); ++i) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path(), ignored))
      if (entry.path().filename().string().find("-" + std::to_string(caller) + "-") != std::string::npos)
        left = entry.path();
    if (left.empty() || ChildrenOf(caller).empty()) usleep(10000);
  }
  ASSERT_NE(left, "") << "the conversion made no folder";
  kill(caller, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(caller, &status, 0), caller);
  ASSERT_TRUE(std::filesystem::exists(left)) << "the killed process removed its folder itself";

  std::string pdf, error;
  EXPECT_TRUE(host::ConvertPostScriptToPDF(Pages(1), host::PDFConversionLimits(), pdf, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(left)) << left << " was left";
  EXPECT_TRUE(std::filesystem::exists(live)) << "a running process's folder was removed";
  std::filesystem::remove(live);
}

}  // namespace
