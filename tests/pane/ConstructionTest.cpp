// ConstructionTest.cpp - Initialize: the controls, their titles and labels, the routing
// table, the PIN rules from the PPD, the USB gate and a session without printer
// information.
#include "PaneHarness.h"
#include "PrintToChoices.h"

namespace panetest {
namespace {

class Construction : public PaneTest {
 protected:
  std::string Title(ControlRef control) {
    // The copied title is owned by the caller, so it is released once its text has been taken.
    CFStringRef title = nullptr;
    if (CopyControlTitleAsCFString(control, &title) != noErr) return "<none>";
    std::string text = Text(title);
    CFRelease(title);
    return text;
  }
  // The PIN field's rule title as its three bytes.
  std::string RuleTitle() {
    // A Str255 is a Pascal string: title[0] is the length and the characters start at title[1].
    Str255 title = {};
    GetControlTitle(record_->PrivateCodeFieldControl, title);
    return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
  }
  // Call this before OpenPane(), since titles and labels get their language while Initialize
  // builds the controls.
  void UseLanguage(CFStringRef language) {
    const void* languages[] = {language};
    auto list = cf::CFRef<CFArrayRef>::adopt(
        CFArrayCreate(kCFAllocatorDefault, languages, 1, &kCFTypeArrayCallBacks));
    HostSetPreferredLanguages(list.get());
  }
  // Prologue and Initialize for a session whose entry key answers status without an object.
  void OpenPaneLacking(const char* ppd, CFStringRef key, OSStatus status) {
    // The answer for key is replaced after the session is made but before Initialize asks for it.
    // With noErr as status, the fetch succeeds yet delivers null, which the pane treats
    // differently from an error.
    PrepareInterface();
    session_ = MakeSession(ppd);
    PTSessionSetDataResult(session_, key, status, nullptr);
    ASSERT_EQ(CallPrologue(), noErr);
    EXPECT_EQ(InitializePane(session_), noErr);  // flags 0 checked by the harness
  }
};

TEST_F(Construction, RoutingTableHoldsTheFiveChoicesInOrder) {
  ASSERT_TRUE(OpenPane());
  CFArrayRef table = record_->PPDPrintToArrayRef;
  ASSERT_TRUE(table);
  ASSERT_EQ(CFArrayGetCount(table), 5);
  // Column 0 is the title and column 1 the value stored in the ticket under "PrintTo". The order
  // matters, as buttons and control values follow the row numbers.
  const char* expected[5][2] = {{"Printer", "JRPrinter"},
                                {"Confidential Print", "JRConf"},
                                {"Repeat Print", "JRRepeat"},
                                {"Reserve Print", "JRReserve"},
                                {"Verify Print", "JRVerify"}};
  for (CFIndex i = 0; i < 5; ++i) {
    auto row = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(table, i));
    ASSERT_EQ(CFArrayGetCount(row), 4);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(row, 0))), expected[i][0]);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(row, 1))), expected[i][1]);
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(row, 2))), "No translation");
    EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(row, 3))), "False");
    // A higher count would mean that Initialize kept a reference to the row after adding it to the
    // table.
    EXPECT_EQ(CFGetRetainCount(row), 1) << "the table alone holds its rows";
  }
}

TEST_F(Construction, OnlyAnExactTrueForbidsAChoice) {
  EXPECT_TRUE(IsForbiddenFlag(CFSTR("True")));
  // The match is exact in case and spacing; any other text, or null, leaves the choice allowed.
  for (CFStringRef other : {CFSTR("true"), CFSTR("TRUE"), CFSTR("False"), CFSTR(" True"), CFSTR("")})
    EXPECT_FALSE(IsForbiddenFlag(other)) << Text(other);
  EXPECT_FALSE(IsForbiddenFlag(nullptr));
}

TEST_F(Construction, PrintToControlHoldsFiveEnabledTitledButtons) {
  ASSERT_TRUE(OpenPane());
  ControlRef group = record_->printToGroupControl;
  ASSERT_TRUE(group);
  Str255 groupTitle = {};
  GetControlTitle(group, groupTitle);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(groupTitle + 1), groupTitle[0]), "PrintTo");
  ControlRef parent = nullptr;
  ASSERT_EQ(GetSuperControl(group, &parent), noErr);
  EXPECT_EQ(parent, userPane_);
  EXPECT_TRUE(IsControlVisible(group));

  const char* titles[] = {"Printer", "Confidential Print", "Repeat Print", "Reserve Print", "Verify Print"};
  UInt16 count = 0;
  ASSERT_EQ(CountSubControls(group, &count), noErr);
  ASSERT_EQ(count, 5);
  for (int i = 0; i < 5; ++i) {
    ControlRef button = record_->printToControls[i];
    ASSERT_TRUE(button);
    ControlRef child = nullptr;
    // Subcontrols count from 1 but printToControls from 0, so button i is child i + 1.
    GetIndexedSubControl(group, static_cast<UInt16>(i + 1), &child);
    EXPECT_EQ(child, button);
    EXPECT_EQ(Title(button), titles[i]);
    EXPECT_TRUE(IsControlEnabled(button));
    EXPECT_TRUE(IsControlVisible(button));
  }
  EXPECT_EQ(record_->printButton, printButton_);
  EXPECT_EQ(record_->parentUserPane, userPane_);
  EXPECT_EQ(record_->thisPrintSession, session_);
  EXPECT_TRUE(record_->myControlHandler && record_->PrintButtonHandler && record_->PastePreventHandler);
}

TEST_F(Construction, ButtonsAndLabelsAreLocalized) {
  // Set ahead of OpenPane(), which creates the texts checked below.
  UseLanguage(CFSTR("French"));
  ASSERT_TRUE(OpenPane());
  EXPECT_EQ(Title(record_->printToControls[1]), "Impression confidentielle");
  EXPECT_EQ(FieldText(record_->UserNameFieldStatic), "Nom d'utilisateur:");
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldStatic), "Code PIN (####, 1-6):");
}

TEST_F(Construction, LabelsStandInFrontOfTheirFieldsInsideThePane) {
  ASSERT_TRUE(OpenPane());
  Rect paneBounds = {};
  GetControlBounds(userPane_, &paneBounds);
  for (auto [field, label] : {std::pair{record_->UserNameFieldControl, record_->UserNameFieldStatic},
                              std::pair{record_->PrivateCodeFieldControl, record_->PrivateCodeFieldStatic}}) {
    ASSERT_TRUE(field && label);
    Rect f = {}, l = {};
    GetControlBounds(field, &f);
    GetControlBounds(label, &l);
    // The label runs from 200 to 8 pixels left of the field, so it is 192 wide. A field at left
    // 210 would have its label from 10 to 202.
    EXPECT_EQ(l.right, f.left - 8);
    EXPECT_EQ(l.left, f.left - 200);
    EXPECT_EQ(l.top, f.top);
    EXPECT_EQ(l.bottom, f.bottom);
    // Fields therefore have to start at least 200 pixels inside the pane, or their labels would
    // stick out on the left.
    EXPECT_GE(l.left, paneBounds.left);
    EXPECT_LE(f.right, paneBounds.right);
    EXPECT_LE(f.bottom, paneBounds.bottom);
    ControlFontStyleRec style = {};
    ASSERT_EQ(GetControlData(label, 0, kControlFontStyleTag, sizeof style, &style, nullptr), noErr);
    // Only the justification is set, so font and size stay as they were; flush right puts the text
    // next to its field.
    EXPECT_EQ(style.flags, kControlUseJustMask);
    EXPECT_EQ(style.just, teFlushRight);
    ControlRef parent = nullptr;
    GetSuperControl(label, &parent);
    EXPECT_EQ(parent, userPane_);
  }
  EXPECT_EQ(FieldText(record_->UserNameFieldStatic), "User Name:");
}

// The PIN rules from each fixture PPD: record strings, rule title, and the label.
struct PINRulesCase {
  // Fixture file name; the part before the dot also becomes the name of the test case.
  const char* ppd;
  const char* count;
  const char* low;
  const char* high;
  // The English label shows four marks whatever the count is, so the six-digit fixture also
  // expects "####".
  const char* label;
};
// Short names for the case in test listings.
void PrintTo(const PINRulesCase& c, std::ostream* os) {
  *os << c.ppd;
}

// WithParamInterface adds only the parameter, because Construction already brings the
// ::testing::Test base and a second one would clash.
class PINRulesFromPPD : public Construction, public ::testing::WithParamInterface<PINRulesCase> {};

TEST_P(PINRulesFromPPD, RulesTitleAndLabel) {
  const PINRulesCase& c = GetParam();
  ASSERT_TRUE(OpenPane(c.ppd));
  EXPECT_EQ(Text(record_->PINCount), c.count);
  EXPECT_EQ(Text(record_->lowPIN), c.low);
  EXPECT_EQ(Text(record_->hiPIN), c.high);
  // The field's control title carries the rules as three characters: "416" means four characters
  // from 1 to 6, and "619" six characters from 1 to 9.
  EXPECT_EQ(RuleTitle(), std::string(c.count) + c.low + c.high);
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldStatic), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PINRulesFromPPD,
    ::testing::Values(PINRulesCase{"KorvaneSample.ppd", "4", "1", "6", "PIN(####, 1-6):"},
                      PINRulesCase{"KorvaneNoPINKeywords.ppd", "4", "1", "6", "PIN(####, 1-6):"},
                      PINRulesCase{"KorvaneSixDigit.ppd", "6", "1", "9", "PIN(####, 1-9):"},
                      PINRulesCase{"KorvaneLettersPIN.ppd", "5", "A", "F", "PIN(####, A-F):"},
                      PINRulesCase{"KorvaneTildePIN.ppd", "3", "a", "~", "PIN(####, a-~):"},
                      // Values the filter, the label and the Print check cannot express
                      // fall back to the defaults, rule by rule.
                      PINRulesCase{"KorvaneEmptyPINKeywords.ppd", "4", "1", "6", "PIN(####, 1-6):"},
                      PINRulesCase{"KorvaneBadPINRules.ppd", "4", "1", "9", "PIN(####, 1-9):"},
                      PINRulesCase{"KorvaneDuplicateKeywords.ppd", "5", "2", "7", "PIN(####, 2-7):"},
                      // A count of 0 would send an empty PIN; a range from 9 down to 2
                      // would refuse every key.
                      PINRulesCase{"KorvaneZeroCount.ppd", "4", "1", "6", "PIN(####, 1-6):"},
                      PINRulesCase{"KorvaneInvertedPINRange.ppd", "4", "1", "6", "PIN(####, 1-6):"}),
    [](const auto& info) {
      std::string name = info.param.ppd;
      // Test names may not contain a dot, so "KorvaneSample.ppd" is cut to "KorvaneSample".
      return name.substr(0, name.find('.'));
    });

TEST_F(Construction, HashArgumentHasOneCharacterPerPINCharacter) {
  // German places the third argument, so the "#" string shows in the label.
  UseLanguage(CFSTR("German"));
  ASSERT_TRUE(OpenPane("KorvaneSixDigit.ppd"));
  // Six marks for a count of six, where the English label would still show four.
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldStatic), "PIN (######, 1-9):");
}

TEST_F(Construction, ZeroCountTakesTheDefaultLength) {
  UseLanguage(CFSTR("German"));
  ASSERT_TRUE(OpenPane("KorvaneZeroCount.ppd"));
  // The count of 0 is replaced before the marks are made, which gives four of them and not an
  // empty string.
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldStatic), "PIN (####, 1-6):");
}

TEST_F(Construction, MacJapaneseApplicationGetsThePINLengthByPosition) {
  UseLanguage(CFSTR("Japanese"));
  // Like the language, the encoding has to be in place before the pane builds its labels.
  HostSetApplicationTextEncoding(kCFStringEncodingMacJapanese);
  ASSERT_TRUE(OpenPane("KorvaneSixDigit.ppd"));
  // This label states the length as a number, 6, and not as a row of marks.
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldStatic), "暗証番号(6桁, 1-9):");
  EXPECT_EQ(FieldText(record_->UserNameFieldStatic), "ユーザー名:");
}

TEST_F(Construction, SessionWithoutPrinterInformationGetsNoControls) {
  // A failed ASSERT in a helper only leaves the helper. This wrapper ends the test as well, before
  // record_ is used below.
  ASSERT_NO_FATAL_FAILURE(
      OpenPaneLacking("KorvaneSample.ppd", CFSTR(kPMPrinterInfoTicketStr), kPMKeyNotFound));
  EXPECT_EQ(record_->printToGroupControl, nullptr);
  EXPECT_EQ(record_->UserNameFieldControl, nullptr);
  EXPECT_EQ(record_->PPDPrintToArrayRef, nullptr);
  // Starts at 1 so that a count that was never written cannot pass for an empty pane.
  UInt16 children = 1;
  CountSubControls(userPane_, &children);
  EXPECT_EQ(children, 0);
  // The pane still answers the printing system.
  CFArrayRef titles = nullptr, values = nullptr;
  EXPECT_EQ(table()->GetSummaryText(context_, &titles, &values), noErr);
  EXPECT_EQ(CFArrayGetCount(titles), 0);
  // The summary arrays are empty but real objects, and the caller has to release them.
  CFRelease(titles);
  CFRelease(values);
}

TEST_F(Construction, SessionWithoutAPPDGetsTheDefaultRules) {
  // The status is noErr but the object is null. The fixture itself says 6 and 9, so finding 4 and
  // 6 shows that the defaults were used and not the file.
  ASSERT_NO_FATAL_FAILURE(OpenPaneLacking("KorvaneSixDigit.ppd", CFSTR(kPMPPDReferenceStr), noErr));
  EXPECT_TRUE(record_->printToGroupControl);
  EXPECT_EQ(Text(record_->PINCount), "4");
  EXPECT_EQ(Text(record_->hiPIN), "6");
}

TEST_F(Construction, FailedPPDFetchBuildsOnlyTheRoutingTable) {
  // Here the fetch reports an error, so Initialize stops after the table, whereas a null PPD with
  // noErr still gets its controls.
  ASSERT_NO_FATAL_FAILURE(OpenPaneLacking("KorvaneSample.ppd", CFSTR(kPMPPDReferenceStr), kPMKeyNotFound));
  EXPECT_TRUE(record_->PPDPrintToArrayRef);
  EXPECT_EQ(record_->printToGroupControl, nullptr);
}

TEST_F(Construction, NullContextOrSessionIsRefused) {
  PrepareInterface();
  // An arbitrary nonzero value; finding it unchanged at the end shows that a refused call does not
  // write the flags.
  PMPDEFlags flags = 7;
  // Context 0 is tried before the prologue has run; the null session needs a valid context, so it
  // comes after.
  EXPECT_EQ(table()->Initialize(0, &flags, 0, userPane_, MakeSession("KorvaneSample.ppd")), kPMPDERefused);
  ASSERT_EQ(CallPrologue(), noErr);
  EXPECT_EQ(table()->Initialize(context_, &flags, 0, userPane_, nullptr), kPMPDERefused);
  EXPECT_EQ(flags, 7u);
}

TEST_F(Construction, TicketChoiceIsShownAfterInitialize) {
  PrepareInterface();
  session_ = MakeSession("KorvaneSample.ppd");
  // The ticket entries must be there before Initialize, because its Sync calls are what carry them
  // into the controls.
  SetTicketString(session_, "PrintTo", "JRRepeat");
  SetTicketString(session_, "JRUSERNAME", "alice");
  ASSERT_EQ(CallPrologue(), noErr);
  ASSERT_EQ(InitializePane(session_), noErr);
  // The first Sync writes the new pane's state (no choice: no "PrintTo"; the empty fields
  // do not wipe the ticket's user name), the second loads the ticket's.
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), 3);
  // Repeat Print needs a user name but no PIN, so only the name field and its label are shown.
  EXPECT_TRUE(IsControlVisible(record_->UserNameFieldControl));
  EXPECT_TRUE(IsControlVisible(record_->UserNameFieldStatic));
  EXPECT_FALSE(IsControlVisible(record_->PrivateCodeFieldControl));
  EXPECT_EQ(FieldText(record_->UserNameFieldControl), "alice");
  // Loading the choice must not alter the ticket, so both entries still read as they were set.
  EXPECT_EQ(TicketString(session_, "PrintTo"), "JRRepeat");
  EXPECT_EQ(TicketString(session_, "JRUSERNAME"), "alice");
  EXPECT_EQ(TicketString(session_, "JRHOLDKEY"), "") << "an entry the ticket lacked gets the new pane's text";
  // This index counts from 0 while the group's value counts from 1: JRRepeat is index 2 here and
  // control value 3 above.
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), 2);
}

// Every allocation during Initialize fails in turn: the pane is built as far as it goes,
// nothing crashes, and Terminate leaves nothing behind.
TEST_F(Construction, NoMemoryDuringInitializeLeaksNothing) {
  PrepareInterface();
  session_ = MakeSession("KorvaneSample.ppd");
  bool complete = false;
  // Round n fails the n-th allocation, moving the failure one step further through Initialize each
  // time. The bound of 5000 ends the test if that never completes.
  for (CFIndex n = 1; n < 5000 && !complete; ++n) {
    // Runs before the failure is armed, so that the allocations counted and failed belong to
    // Initialize alone.
    ASSERT_EQ(CallPrologue(), noErr);
    PTResetAllocationCount();
    PTFailAllocationAfter(n);
    PMPDEFlags flags = 0;
    // The result is ignored, since a round may end in success or failure; what counts is that
    // Terminate can clean up after it.
    table()->Initialize(context_, &flags, 0, userPane_, session_);
    // Fewer than n allocations means the failing one was never reached. With 40 allocations, round
    // 40 still fails the last of them and round 41 is the first complete one.
    complete = PTGetAllocationCount() < n;
    // Disarmed before Terminate, so that the cleanup itself does not run out of memory.
    PTFailAllocationAfter(0);
    ASSERT_EQ(table()->Terminate(context_, noErr), noErr);
    // Terminate has ended this context; the next round gets a new one from the prologue.
    context_ = 0;
    // Fields and labels belong to the user pane: start each round with an empty one.
    EmptyUserPane();
  }
  // Shows that the loop ended with an undisturbed Initialize and not by running into its bound.
  EXPECT_TRUE(complete);
}

}  // namespace
}  // namespace panetest
