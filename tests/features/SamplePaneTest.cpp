// SamplePaneTest.cpp - the Printer Features pane on our sample printer: the toolkit's
// controls with the PPD's texts, live conflict marks, the ticket both ways, the Summary,
// translations, a PPD with nothing to choose, and the PDEDebug output.
#include <HostServices.h>
#include <PlatformTesting.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "CFStringText.h"
#include "FeaturesHarness.h"
#include "ToolsTestSupport.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace featurestest {
namespace {

// Drives the pane on a sample PPD and a few special ones, and checks what the user sees against
// the PPD's marks and the print settings ticket. A test opens the pane, takes the controls with
// Options, and changes them with Choose and Click; the same controls stay valid until the pane is
// closed. Results are read from control values, disabled items, the marks in the session's PPD,
// the ticket after a Sync, or captured standard output. The indices below follow the order of the
// sample PPD's controls and do not fit the other PPDs.
const std::string kSample = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
enum { kPageSize, kPaperSource, kTwoSided, kStaple, kOutputTray };

std::string Marked(ppd_file_t* ppd, const char* keyword) {
  ppd_choice_t* choice = ppdFindMarkedChoice(ppd, keyword);
  return choice ? choice->choice : "<none>";
}

using SamplePane = FeaturesPaneTest;

TEST_F(SamplePane, ToolkitControlsWithThePPDsTexts) {
  ASSERT_TRUE(OpenPane(kSample));
  EXPECT_EQ(title_, "Printer Features");
  std::vector<PaneOption> options = Options();
  ASSERT_EQ(options.size(), 5u);
  const char* const kLabels[] = {"Page Size:", "Paper Source:", "Two-Sided:", "Staple", "Output Tray:"};
  for (size_t i = 0; i < options.size(); ++i) EXPECT_EQ(options[i].label, kLabels[i]) << i;
  EXPECT_EQ(options[kStaple].menu, nullptr);
  const std::vector<std::string> twoSided = {ItemText(options[kTwoSided], 1), ItemText(options[kTwoSided], 2),
                                             ItemText(options[kTwoSided], 3)};
  EXPECT_EQ(twoSided, (std::vector<std::string>{"Off", "Long Edge", "Short Edge"}));
  // The defaults: A4, Tray 1, Off, not stapled, the upper tray, which cannot staple.
  EXPECT_EQ(GetControlValue(options[kPageSize].control), 1);
  EXPECT_EQ(GetControlValue(options[kOutputTray].control), 1);
  EXPECT_EQ(GetControlValue(options[kStaple].control), 0);
  // A check box has no items to disable, so the whole control is disabled when its other state
  // would conflict, here stapling with the upper tray.
  EXPECT_FALSE(IsControlEnabled(options[kStaple].control));
  for (int i : {kPageSize, kPaperSource, kTwoSided, kOutputTray})
    EXPECT_TRUE(DisabledItems(options[i]).empty()) << i;
}

TEST_F(SamplePane, AChoiceDisablesWhatConflictsWithIt) {
  ASSERT_TRUE(OpenPane(kSample));
  std::vector<PaneOption> options = Options();
  ppd_file_t* ppd = SessionPPD();

  // This has to come first: with the default tray the Staple box is disabled and could not be
  // clicked on.
  Choose(options[kOutputTray], 2);  // the finisher
  EXPECT_EQ(Marked(ppd, "OutputBin"), "Finisher");
  ASSERT_TRUE(IsControlEnabled(options[kStaple].control));
  Click(options[kStaple]);
  EXPECT_EQ(Marked(ppd, "KVStaple"), "True");
  EXPECT_EQ(DisabledItems(options[kPageSize]), std::vector<int>{3});    // Legal
  // The constraint works from both sides: the upper tray ruled out stapling before, and now
  // stapling rules out the upper tray.
  EXPECT_EQ(DisabledItems(options[kOutputTray]), std::vector<int>{1});  // the upper tray

  Choose(options[kTwoSided], 2);
  EXPECT_EQ(DisabledItems(options[kPaperSource]), std::vector<int>{3});  // manual feed
  EXPECT_EQ(Marked(ppd, "Duplex"), "DuplexNoTumble");
  EXPECT_EQ(ppdConflicts(ppd), 0);

  // A disabled item is refused with a beep; the popup and the marks stay as they were.
  CFIndex beeps = PTGetBeepCount();
  // Choose has already set the popup to 3 when the pane reacts, so the value 1 below shows that
  // the pane put it back.
  Choose(options[kPageSize], 3);
  EXPECT_EQ(PTGetBeepCount(), beeps + 1);
  EXPECT_EQ(GetControlValue(options[kPageSize].control), 1);
  EXPECT_EQ(Marked(ppd, "PageSize"), "A4");
  EXPECT_EQ(ppdConflicts(ppd), 0);
}

TEST_F(SamplePane, SyncWritesChoicesAsPPDKeywordsAndReadsThemBack) {
  ASSERT_TRUE(OpenPane(kSample));
  std::vector<PaneOption> options = Options();
  Choose(options[kOutputTray], 2);
  Click(options[kStaple]);
  // The last argument gives the direction: false writes the pane's choices to the ticket, true
  // reads the ticket into the pane.
  ASSERT_EQ(table()->Sync(context_, session_, false), noErr);
  EXPECT_EQ(TicketString("OutputBin"), "Finisher");
  EXPECT_EQ(TicketString("KVStaple"), "True");
  EXPECT_EQ(TicketString("PageSize"), "<none>");  // a default stays out of the ticket

  // Back to the defaults: the entries the ticket has follow.
  Click(options[kStaple]);
  // Stapling is switched off before this, since the upper tray is disabled as long as Staple is
  // on.
  Choose(options[kOutputTray], 1);
  ASSERT_EQ(table()->Sync(context_, session_, false), noErr);
  // Both are defaults again, yet they must be written: left out like PageSize, the ticket would
  // keep Finisher and True from the Sync before.
  EXPECT_EQ(TicketString("OutputBin"), "Upper");
  EXPECT_EQ(TicketString("KVStaple"), "False");

  // From the ticket: known choices are marked and shown, unknown ones ignored.
  SetTicketString("Duplex", "DuplexTumble");
  SetTicketString("InputSlot", "NoSuchTray");
  ASSERT_EQ(table()->Sync(context_, session_, true), noErr);
  EXPECT_EQ(GetControlValue(options[kTwoSided].control), 3);
  EXPECT_EQ(GetControlValue(options[kPaperSource].control), 1);
  EXPECT_EQ(Marked(SessionPPD(), "Duplex"), "DuplexTumble");
  // Choices that arrive through the ticket count for conflicts too: two-sided printing rules out
  // manual feed just as it does when the user picks it.
  EXPECT_EQ(DisabledItems(options[kPaperSource]), std::vector<int>{3});
  EXPECT_EQ(table()->Sync(0, session_, true), -30879);
}

TEST_F(SamplePane, SummaryGivesTitlesAndChosenTexts) {
  ASSERT_TRUE(OpenPane(kSample));
  std::vector<PaneOption> options = Options();
  Choose(options[kTwoSided], 3);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Unlike the ticket, the Summary also lists untouched defaults. It uses the PPD's texts instead
  // of keywords, and titles without the colon of the labels.
  EXPECT_EQ(Summary(), (Pairs{{"Page Size", "A4"},
                              {"Paper Source", "Tray 1"},
                              {"Two-Sided", "Short Edge"},
                              {"Staple", "Off"},
                              {"Output Tray", "Upper Tray"}}));
}

TEST_F(SamplePane, TranslatedTitlesAndTexts) {
  static const struct {
    const char* language;
    const char* title;
    const char* duplexLabel;
    const char* longEdge;
  } kCases[] = {
      {"English", "Printer Features", "Two-Sided:", "Long Edge"},
      {"French", "Fonctions de l'imprimante", "Recto verso:", "Bord long"},
      {"German", "Druckerfunktionen", "Beidseitig:", "Lange Kante"},
      {"Japanese", "プリンタの機能", "両面:", "長辺とじ"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    // The array retains the string, so the reference released from its CFRef here is given up
    // right after the array is made.
    const void* names[] = {StringOf(c.language).release()};
    auto languages =
        cf::CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, names, 1, &kCFTypeArrayCallBacks));
    CFRelease(names[0]);
    // The language must be set before OpenPane, because the title is fetched there from Prologue.
    // That is why each case opens and closes a pane of its own.
    HostSetPreferredLanguages(languages.get());
    ASSERT_TRUE(OpenPane(kSample));
    EXPECT_EQ(title_, c.title);
    std::vector<PaneOption> options = Options();
    ASSERT_EQ(options.size(), 5u);
    EXPECT_EQ(options[kTwoSided].label, c.duplexLabel);
    EXPECT_EQ(ItemText(options[kTwoSided], 2), c.longEdge);
    ClosePane();
    HostSetPreferredLanguages(nullptr);
  }
}

// libcups keeps 80 bytes of a text, even inside a character: the pane shows the text up
// to its last whole character, not the keyword.
TEST_F(SamplePane, TextsCutInsideACharacterKeepTheWholeOnes) {
  // The lengths put the cut at two different places. The option text has 77 bytes and two
  // characters of 3 bytes, 83 in all, so 80 bytes end exactly after the first of them. The choice
  // text has 79 bytes and a character of 2 bytes, so the cut leaves half of it, and only the 79
  // letters remain.
  const std::string a77(77, 'a'), a79(79, 'a');
  toolstest::TempDir dir;
  std::string path =
      dir.write("LongTexts.ppd",
                "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
                "*LanguageEncoding: UTF-8\n*PCFileName: \"LONGTEXT.PPD\"\n*ModelName: \"Long Texts\"\n"
                "*OpenUI *KVTray/" +
                    a77 + "\xe6\x97\xa5\xe6\x9c\xac: PickOne\n*DefaultKVTray: C0\n" + "*KVTray C0/" + a79 +
                    "\xc3\xa9: \"\"\n*KVTray C1/Short: \"\"\n*CloseUI: *KVTray\n");
  ASSERT_TRUE(OpenPane(path));
  std::vector<PaneOption> options = Options();
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].label, a77 + "\xe6\x97\xa5:");
  EXPECT_EQ(ItemText(options[0], 1), a79);
  EXPECT_EQ(ItemText(options[0], 2), "Short");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Summary(), (Pairs{{a77 + "\xe6\x97\xa5", a79}}));
}

TEST_F(SamplePane, NothingToChooseSaysSo) {
  ASSERT_TRUE(OpenPane(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneNoFurtherOptions.ppd"));
  EXPECT_TRUE(Options().empty());
  UInt16 count = 0;
  // Options skips static texts, so the message has to be found by counting the subcontrols
  // directly.
  CountSubControls(userPane_, &count);
  ASSERT_EQ(count, 1);
  ControlRef text = nullptr;
  GetIndexedSubControl(userPane_, 1, &text);
  CFStringRef shown = nullptr;
  GetControlData(text, 0, kControlStaticTextCFStringTag, sizeof shown, &shown, nullptr);
  EXPECT_EQ(TextOf(shown), "This printer has no further options.");
  if (shown) CFRelease(shown);
  EXPECT_TRUE(Summary().empty());
}

// Captures standard output while alive.
class StdoutCapture {
 public:
  // Redirects descriptor 1 itself, not just a stream object, to a temporary file. The flush comes
  // first so that text buffered earlier goes to the real output and not into the capture.
  StdoutCapture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "features-stdout.XXXXXX").string();
    // mkstemp writes the unique name into the string in place, so the path is taken from it
    // afterwards.
    int made = mkstemp(pattern.data());
    if (made >= 0) close(made);
    path_ = pattern;
    std::fflush(stdout);
    saved_ = dup(1);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  // Flushes while descriptor 1 still leads to the file, otherwise buffered output would end up in
  // the restored one. Call it once for each capture: this is where standard output is put back and
  // the file removed.
  std::string finish() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path_.c_str());
    return text.str();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

TEST_F(SamplePane, PDEDebugShowsTheListsAndMarks) {
  setenv("PDEDebug", "", 1);
  StdoutCapture capture;
  bool opened = OpenPane(kSample);
  if (opened) Choose(Options()[kOutputTray], 2);
  // The capture is finished and the variable removed before the first assertion, so that a pane
  // that fails to open does not leave later tests with redirected output or debug mode.
  std::string out = capture.finish();
  unsetenv("PDEDebug");
  ASSERT_TRUE(opened);
  EXPECT_NE(out.find("Printer Features: options shown (5)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Printer Features: list KVStaple True/ConflictTrue False/ConflictFalse (2)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Printer Features: marks, choice changed (5)\n"), std::string::npos) << out;

  // Without the variable the pane writes nothing.
  ClosePane();
  StdoutCapture quiet;
  ASSERT_TRUE(OpenPane(kSample));
  EXPECT_EQ(quiet.finish(), "");
}

// After each change, every popup disables exactly the choices that CUPS finds in conflict
// with the marks (on its own copy of the PPD, marked alike): those of options tied to the
// changed one by a constraint (a keyword in other letter case included) and the others.
TEST_F(SamplePane, EveryPopupFollowsTheMarksAfterEachChange) {
  const std::string path = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneChainedConstraints.ppd";
  ASSERT_TRUE(OpenPane(path));
  // Trying out choices moves marks, so it is done on this second PPD and never on the session's,
  // whose marks the pane works with.
  std::unique_ptr<ppd_file_t, void (*)(ppd_file_t*)> reference(ppdOpenFile(path.c_str()), ppdClose);
  ASSERT_TRUE(reference);
  std::vector<PaneOption> options = Options();
  ppd_file_t* ppd = SessionPPD();
  std::vector<ppd_option_t*> shown = ShownOptions(ppd);
  ASSERT_EQ(options.size(), shown.size());
  ASSERT_EQ(options.size(), 5u);
  enum { kA, kB, kC, kD, kFinish };
  // Items count from 1. Some picks are repeated under other marks: item 3 of kFinish is chosen
  // once with kC on 2 and again after kC went to 1.
  const struct {
    int option, item;
  } kSteps[] = {{kA, 2}, {kB, 2}, {kC, 2}, {kFinish, 3}, {kC, 1}, {kFinish, 3}, {kA, 3},
                {kD, 2}, {kA, 1}, {kB, 3}, {kB, 1},      {kC, 3}, {kFinish, 1}, {kA, 2}};
  for (size_t step = 0; step < std::size(kSteps); ++step) {
    Choose(options[kSteps[step].option], kSteps[step].item);
    // Copies what the pane has really marked, not what the step asked for, so the comparison also
    // holds if the pane refuses a disabled item.
    for (ppd_option_t* option : shown)
      ppdMarkOption(reference.get(), option->keyword, Marked(ppd, option->keyword).c_str());
    for (size_t i = 0; i < shown.size(); ++i) {
      const char* keyword = shown[i]->keyword;
      std::string marked = Marked(ppd, keyword);
      std::vector<int> expected;
      for (int c = 0; c < shown[i]->num_choices; ++c) {
        ppdMarkOption(reference.get(), keyword, shown[i]->choices[c].choice);
        if (toolstest::CupsConflictFlag(reference.get(), ppdFindOption(reference.get(), keyword)))
          expected.push_back(c + 1);
        // Puts the pane's choice back after each trial, or the following choices and options would
        // be tested against a mark that the pane does not have.
        ppdMarkOption(reference.get(), keyword, marked.c_str());
      }
      EXPECT_EQ(DisabledItems(options[i]), expected) << "step " << step << ", " << keyword;
    }
  }
  // Only step 7, counted from 0, touches kD. The six steps after it change other options and must
  // leave its mark alone.
  EXPECT_EQ(Marked(ppd, "KVD"), "Two");
}

}  // namespace
}  // namespace featurestest
