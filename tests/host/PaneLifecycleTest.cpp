// PaneLifecycleTest.cpp - the host drives a pane through its table in the expected order:
// factory, QueryInterface, Prologue, Initialize, then Open, Sync and GetSummaryText as
// the dialog needs them, Close, Terminate, Release.
#include <sys/stat.h>
#include <unistd.h>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using PaneLifecycleTest = LiveObjectsTest;

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

TEST_F(PaneLifecycleTest, CallsComeInTheExpectedOrder) {
  static const struct {
    const char* name;
    std::string script;
    int status;
    std::string calls;
  } kCases[] = {
      // Print goes through; the sample printer is offline, so nothing is sent (status 5).
      {"printed", "summary\nsync pane\nsync ticket\nprint\n", 5,
       "factory\nQueryInterface\nPrologue\nInitialize\nOpen\nGetSummaryText\nSync 1\nSync 0\nSync "
       "0\nClose\nTerminate 0\n"
       "Release\nIUnknownRelease\n"},
      {"cancelled", "cancel\n", 1,
       "factory\nQueryInterface\nPrologue\nInitialize\nOpen\nClose\nTerminate "
       "-128\nRelease\nIUnknownRelease\n"},
  };
  for (const auto& c : kCases) {
    TempFolder temp;
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--plugins", RECORDING_PANE_PLUGINS},
                                     c.script, {{"RECORDING_PANE_LOG", temp.file("calls")}});
    EXPECT_EQ(r.exitStatus, c.status) << c.name << '\n' << Dump(r);
    EXPECT_EQ(temp.read("calls"), c.calls) << c.name;
  }
}

TEST_F(PaneLifecycleTest, RefusedPaneIsNotShownAndSaysWhy) {
  TempFolder temp;
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", "-", "--plugins", RECORDING_PANE_PLUGINS}, "print\n",
                     {{"RECORDING_PANE_LOG", temp.file("calls")}, {"RECORDING_PANE_REFUSE", "1"}});
  EXPECT_EQ(r.exitStatus, 3) << Dump(r);
  EXPECT_EQ(r.out, "{\"event\":\"pane\",\"status\":-9533,\"shown\":false}\n");
  EXPECT_EQ(r.err, "printdialog: Recording: not shown: it refused this printer or session (status -9533)\n");
  EXPECT_EQ(temp.read("calls"),
            "factory\nQueryInterface\nPrologue\nInitialize\nTerminate -128\nRelease\nIUnknownRelease\n");
}

// Switching tabs closes the pane left and opens the one switched to; the Summary opens none.
TEST_F(PaneLifecycleTest, SwitchingPanesClosesAndOpensThem) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  std::string plugins = temp.file("plugins");
  ASSERT_EQ(mkdir(plugins.c_str(), 0700), 0);
  ASSERT_EQ(symlink(TEST_PLUGIN_DIR "/KorvaneFeatures.plugin", (plugins + "/KorvaneFeatures.plugin").c_str()),
            0);
  ASSERT_EQ(
      symlink(RECORDING_PANE_PLUGINS "/RecordingPane.plugin", (plugins + "/RecordingPane.plugin").c_str()),
      0);
  // In name order the Printer Features pane comes first and is on view.
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", "-", "--plugins", plugins},
                     "pane Recording\npane Summary\npane Printer Features\npane Recording\ncancel\n",
                     {{"RECORDING_PANE_LOG", temp.file("calls")}});
  EXPECT_EQ(r.exitStatus, 1) << Dump(r);
  EXPECT_EQ(temp.read("calls"),
            "factory\nQueryInterface\nPrologue\nInitialize\nOpen\nClose\nOpen\nClose\nTerminate "
            "-128\nRelease\nIUnknownRelease\n");
}

// A pane that fails to build is reported in words, the status number only beside them.
TEST_F(PaneLifecycleTest, FailedPaneSaysWhatFailed) {
  static const struct {
    const char* status;
    const char* why;
  } kCases[] = {
      {"-30870",
       "not shown: it could not be built (the pane's resources could not be opened; reinstall the "
       "bundle, status -30870)"},
      {"-108", "not shown: it could not be built (out of memory, status -108)"},
      {"-4242", "not shown: it could not be built (status -4242)"},
  };
  for (const auto& c : kCases) {
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--plugins", RECORDING_PANE_PLUGINS},
                                     "print\n", {{"RECORDING_PANE_REFUSE", c.status}});
    EXPECT_EQ(r.exitStatus, 3) << c.status << '\n' << Dump(r);
    EXPECT_EQ(r.err, std::string("printdialog: Recording: ") + c.why + "\n") << c.status;
  }
}

}  // namespace
