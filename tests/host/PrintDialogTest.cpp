// PrintDialogTest.cpp - the dialog core in this process with the built bundle: the
// pane's lifecycle through its table, and nothing left alive afterwards.
#include <sys/stat.h>

#include "LiveObjects.h"
#include "PaneLoader.h"
#include "PrintDialog.h"
#include "ProgramRunner.h"

namespace {

// Drives the print dialog inside the test's own process, playing the user through clicks, typed
// text and keys, then checks what the dialog reports and what it leaves on disk. The presenter
// takes the place of the screen: it counts beeps and stores alert messages, so a refused key or a
// rejected Print becomes something to compare. The fixture counts live toolbox objects before and
// after a test body. The second test needs no dialog and calls the plug-in loader directly on
// folders it makes itself.
class RecordingPresenter : public host::DialogPresenter {
 public:
  void beep() override { ++beeps; }
  void alert(const std::string& message, const std::string&) override { alerts.push_back(message); }
  int beeps = 0;
  std::vector<std::string> alerts;
};

class PrintDialogTest : public LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    // A baseline, not zero: objects that already exist in this process before the test are not
    // counted against it.
    toolboxAtStart_ = PTGetLiveToolboxObjectCount();
  }
  void TearDown() override {
    // TearDown runs after the test body has returned, so its dialog and session are already
    // destroyed when the count is compared.
    EXPECT_EQ(PTGetLiveToolboxObjectCount(), toolboxAtStart_) << "windows, controls or handlers left alive";
    LiveObjectsTest::TearDown();
  }
  CFIndex toolboxAtStart_ = 0;
};

TEST_F(PrintDialogTest, ConfidentialJobInProcess) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  host::DialogSettings options;
  options.pluginsDir = TEST_PLUGIN_DIR;
  options.ticketOutPath = temp.file("ticket.plist");
  {
    host::DialogSession session;
    std::string error;
    ASSERT_TRUE(session.open(options, error)) << error;
    RecordingPresenter presenter;
    // Declared after options, session and presenter, so it is destroyed before them, while the
    // objects it was given still exist.
    host::PrintDialog dialog(options, session, presenter);
    ASSERT_TRUE(dialog.open(error)) << error;
    ASSERT_TRUE(dialog.hasShownPane());
    ASSERT_EQ(dialog.panes().size(), 2u);
    EXPECT_EQ(dialog.panes()[0].title, "Job Routing");
    EXPECT_EQ(dialog.panes()[1].title, "Printer Features");
    EXPECT_EQ(dialog.tabTitles(), (std::vector<std::string>{"Job Routing", "Printer Features", "Summary"}));
    EXPECT_EQ(dialog.currentTab(), 0);

    dialog.showPane(true);
    EXPECT_EQ(dialog.click("Confidential Print"), "");
    EXPECT_EQ(dialog.typeText("Ann"), "");
    EXPECT_EQ(dialog.key(9), "");
    EXPECT_EQ(dialog.typeText("129"), "");  // 9 is refused
    EXPECT_EQ(presenter.beeps, 1);
    // Only "12" has been accepted so far, so Print raises one alert and the dialog stays Running.
    // Typing "34" makes it 1234, and the same button then succeeds.
    EXPECT_EQ(dialog.clickControl(dialog.printButton()), "");
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(dialog.outcome(), host::DialogOutcome::Running);
    EXPECT_EQ(dialog.typeText("34"), "");
    EXPECT_EQ(dialog.clickControl(dialog.printButton()), "");
    ASSERT_EQ(dialog.outcome(), host::DialogOutcome::PrintRequested);

    host::PrintResult result = dialog.print();
    EXPECT_EQ(result.exitStatus, host::kExitOffline) << result.error;  // the sample printer sends nothing
    std::map<std::string, std::string> jobOptions;
    for (const auto& [name, value] : result.options) jobOptions[name] = value;
    EXPECT_EQ(jobOptions["PrintTo"], "JRConf");
    EXPECT_EQ(jobOptions["JRUSERNAME"], "Ann");
    // Uses count() because operator[] would insert the key with an empty value.
    EXPECT_EQ(jobOptions.count("JRHOLDKEY"), 0u) << "a secret became a job option";
    dialog.close(noErr);
    dialog.close(noErr);  // a second close does nothing
  }
  struct stat info;
  ASSERT_EQ(stat(temp.file("ticket.plist").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrintDialogTest, BrokenBundlesAreSkippedWithAReason) {
  TempFolder temp;
  ASSERT_EQ(mkdir(temp.file("NoInfo.plugin").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(temp.file("NoFactory.plugin").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(temp.file("NoFactory.plugin/Contents").c_str(), 0700), 0);
  temp.write("NoFactory.plugin/Contents/Info.plist",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>CFBundleIdentifier</key><string>com.example.nofactory</string></dict></plist>\n");
  temp.write("README", "not a bundle");
  std::vector<std::string> problems;
  std::string skipped;
  std::vector<host::LoadedPlugIn> loaded = host::LoadPlugIns(temp.path(), problems, skipped);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(skipped, "");
  ASSERT_EQ(problems.size(), 2u);
  // NoInfo was created first but NoFactory is expected first: the problems come in name order.
  // README adds no problem, hence two in all.
  EXPECT_NE(problems[0].find("NoFactory.plugin"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("NoInfo.plugin"), std::string::npos) << problems[1];
}

}  // namespace
