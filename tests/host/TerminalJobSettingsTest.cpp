// TerminalJobSettingsTest.cpp - the standard job settings in the terminal dialog under
// tmux: F5 opens them, Tab goes round them, a choice changes with the arrows or Space, a
// text is checked as the window checks it; they show in the Summary and reach the job,
// read back over IPP from a private cupsd.
#include <PrivateCupsd.h>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"
#include "TmuxSession.h"

namespace {

using TerminalJobSettingsTest = LiveObjectsTest;

#define SKIP_UNLESS_TMUX() \
  if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed"

// The screen's row that holds text ("" if none).
std::string RowWith(const std::string& screen, const std::string& text) {
  size_t at = screen.find(text);
  if (at == std::string::npos) return "";
  size_t start = screen.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return screen.substr(start, screen.find('\n', at) - start);
}

TEST_F(TerminalJobSettingsTest, SetByKeyboardShownInTheSummaryAndSent) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  TmuxSession tmux("CUPS_SERVER=" + cupsd.socketPath() + " " + PRINTDIALOG_PATH + " --printer Office 2> " +
                       temp.file("stderr"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  EXPECT_NE(screen.find(" F5 Job Settings "), std::string::npos) << screen;

  tmux.keys({"F5"});
  ASSERT_TRUE(tmux.waitFor("+- Job Settings -", &screen)) << screen;
  EXPECT_NE(RowWith(screen, "Collate:").find("< Printer's default"), std::string::npos) << screen;
  // Choices: Collate two to the right, Page Order two Spaces on, Orientation one back
  // (round to the last choice).
  tmux.keys({"Right", "Right", "Tab", "Space", "Space", "Tab", "Left"});
  ASSERT_TRUE(tmux.waitFor("< Reverse Portrait", &screen)) << screen;
  EXPECT_NE(RowWith(screen, "Collate:").find("< Uncollated"), std::string::npos) << screen;
  EXPECT_NE(RowWith(screen, "Page Order:").find("< Reverse"), std::string::npos) << screen;
  // Texts: a time that is none is refused with the window's message, and the focus stays.
  // The queue's own defaults show where it has them (here "no-hold" and 50); ^U clears.
  tmux.keys({"Tab", "Tab", "Tab"});
  ASSERT_TRUE(tmux.waitFor("[no-hold_", &screen)) << screen;
  tmux.keys({"C-u"});
  tmux.type("25:00");
  ASSERT_TRUE(tmux.waitFor("[25:00_", &screen)) << screen;
  tmux.clearBell();
  tmux.keys({"Tab"});
  EXPECT_TRUE(tmux.bellRang());
  ASSERT_TRUE(tmux.waitFor("Print at must be a time of day, such as 18:30.", &screen)) << screen;
  tmux.keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  tmux.type("indefinite");
  tmux.keys({"Tab", "C-u"});
  tmux.type("42");
  tmux.keys({"Tab"});
  tmux.type("Dept 9");
  ASSERT_TRUE(tmux.waitFor("[Dept 9_", &screen)) << screen;
  EXPECT_EQ(screen.find("must be"), std::string::npos) << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil(
      [](const std::string& s) { return s.find("Pages per Sheet:") == std::string::npos; }, &screen))
      << screen;
  // Escape leaves what was being typed: the billing stays "Dept 9".
  tmux.keys({"F5", "BTab", "BTab"});
  tmux.type("X");
  ASSERT_TRUE(tmux.waitFor("[Dept 9X_", &screen)) << screen;
  tmux.keys({"Escape"});
  ASSERT_TRUE(tmux.waitUntil(
      [](const std::string& s) { return s.find("Pages per Sheet:") == std::string::npos; }, &screen))
      << screen;

  // The Summary lists them under "Job Settings".
  tmux.keys({"F2"});
  ASSERT_TRUE(tmux.waitFor("Job Settings", &screen)) << screen;
  tmux.keys({"NPage"});
  ASSERT_TRUE(tmux.waitFor("Reverse Portrait", &screen)) << screen;
  const struct {
    const char* label;
    const char* value;
  } kShown[] = {{"Collate", "Uncollated"},
                {"Orientation", "Reverse Portrait"},
                {"Print at", "On hold"},
                {"Priority", "42"},
                {"Billing Information", "Dept 9"}};
  for (const auto& each : kShown) {
    std::string row = RowWith(screen, std::string(each.label) + " ");
    EXPECT_NE(row.find(each.value), std::string::npos) << each.label << "\n" << screen;
  }
  EXPECT_EQ(screen.find("Dept 9X"), std::string::npos) << screen;
  tmux.keys({"F2"});
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  tmux.keys({"Enter"});
  ASSERT_EQ(tmux.waitForExit(), 0) << tmux.screen() << temp.read("stderr");

  std::map<std::string, std::string> job = JobAttributes(cupsd, NewestJob(cupsd, "Office"));
  EXPECT_EQ(job["multiple-document-handling"], "separate-documents-uncollated-copies");
  EXPECT_EQ(job["outputorder"], "reverse");
  EXPECT_EQ(job["orientation-requested"], "reverse-portrait");
  EXPECT_EQ(job["job-hold-until"], "indefinite");
  EXPECT_EQ(job["job-priority"], "42");
  EXPECT_EQ(job["job-billing"], "Dept 9");
  EXPECT_EQ(job["job-state"], "pending-held");
}

// A click on "F5 Job Settings" in the frame opens them too; a click outside the box
// closes it.
TEST_F(TerminalJobSettingsTest, AClickOpensThem) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(std::string(PRINTDIALOG_PATH) + " --sample 2> " + temp.file("stderr"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  std::string rule = RowWith(screen, " F5 Job Settings ");
  ASSERT_NE(rule, "") << screen;
  int col = static_cast<int>(rule.find(" F5 Job Settings ")) + 4;
  tmux.click(21, col);
  ASSERT_TRUE(tmux.waitFor("+- Job Settings -", &screen)) << screen;
  tmux.click(1, 40);
  ASSERT_TRUE(tmux.waitUntil(
      [](const std::string& s) { return s.find("Pages per Sheet:") == std::string::npos; }, &screen))
      << screen;
  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.waitForExit(), 1) << tmux.screen();
}

// Cover pages chosen in the box for a held job: Print shows the alert that says why, and
// nothing is sent (cupsd would filter each cover page as a held job of its own).
TEST_F(TerminalJobSettingsTest, CoverPagesOfAHeldJobAreRefusedAtPrint) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  TmuxSession tmux("CUPS_SERVER=" + cupsd.socketPath() + " " + PRINTDIALOG_PATH + " --printer Office 2> " +
                       temp.file("stderr"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Repeat Print", &screen)) << screen;
  tmux.keys({"Down", "Down", "Space"});
  ASSERT_TRUE(tmux.waitFor("(*) Repeat Print", &screen)) << screen;
  tmux.type("Ann");
  tmux.keys({"F5"});
  ASSERT_TRUE(tmux.waitFor("+- Job Settings -", &screen)) << screen;
  tmux.keys({"BTab", "Right", "Right"});  // past the first choice, None
  ASSERT_TRUE(tmux.waitUntil(
      [](const std::string& s) { return RowWith(s, "Cover Pages:").find("< Before") != std::string::npos; },
      &screen))
      << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil(
      [](const std::string& s) { return s.find("Pages per Sheet:") == std::string::npos; }, &screen))
      << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("A held job cannot have cover pages.", &screen)) << screen;
  tmux.keys({"Enter"});
  EXPECT_EQ(tmux.waitForExit(), 4) << tmux.screen() << temp.read("stderr");
  EXPECT_NE(temp.read("stderr").find("cupsd filters each cover page"), std::string::npos)
      << temp.read("stderr");
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0) << "a job was sent";
}

}  // namespace
