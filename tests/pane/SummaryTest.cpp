// SummaryTest.cpp - the Summary's title and value pairs.
#include "PaneHarness.h"
#include "PrintToChoices.h"

namespace panetest {
namespace {

// Asks the pane for its summary through the function table and compares the result as
// "title=value" strings. Pairs() makes the call, joins the two arrays and releases them, so a test
// only sets up the pane and compares lists. The state comes from clicks, typed text, labels
// replaced through SetLabel, or a control value set directly. The remaining tests cover an
// inactive control, failing allocations and a field that can't be read.
class Summary : public PaneTest {
 protected:
  // The pairs as "title=value" (titles and values listed separately when counts differ).
  std::vector<std::string> Pairs(OSStatus* status = nullptr) {
    CFArrayRef titles = nullptr, values = nullptr;
    OSStatus result = table()->GetSummaryText(context_, &titles, &values);
    if (status) *status = result;
    std::vector<std::string> pairs;
    // The marker keeps null arrays apart from empty ones, which give an empty list.
    if (!titles || !values) return {"<no arrays>"};
    // Counting to the longer array makes a missing partner visible: two titles with one value end
    // in "User Name=<null>".
    CFIndex count = std::max(CFArrayGetCount(titles), CFArrayGetCount(values));
    for (CFIndex i = 0; i < count; ++i) {
      auto title =
          i < CFArrayGetCount(titles) ? static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i)) : nullptr;
      auto value =
          i < CFArrayGetCount(values) ? static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i)) : nullptr;
      pairs.push_back(Text(title) + "=" + Text(value));
    }
    // The caller must hold the only reference, so that the release below frees the array.
    EXPECT_EQ(CFGetRetainCount(titles), 1);
    CFRelease(titles);
    CFRelease(values);
    return pairs;
  }
  void SetLabel(ControlRef label, CFStringRef text) {
    // The tag takes the string reference itself, hence the address and size of the pointer and not
    // of the characters.
    SetControlData(label, 0, kControlStaticTextCFStringTag, sizeof text, &text);
  }
};

using PairList = std::vector<std::string>;

TEST_F(Summary, PrinterChoiceGivesOnePair) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(0);
  EXPECT_EQ(Pairs(), (PairList{"Print To=Printer"}));
}

TEST_F(Summary, HeldChoicesAddTheUserName) {
  ASSERT_TRUE(OpenPane());
  // The table is indexed by choice. The first two places are fillers, as the loop starts at 2.
  const char* names[] = {"", "", "Repeat Print", "Reserve Print", "Verify Print"};
  for (int choice : {2, 3, 4}) {
    ClickChoice(choice);
    EXPECT_EQ(Pairs(), (PairList{std::string("Print To=") + names[choice], "User Name="})) << choice;
  }
  Type(record_->UserNameFieldControl, "Jo Ann");
  EXPECT_EQ(Pairs(), (PairList{"Print To=Verify Print", "User Name=Jo Ann"}));
}

TEST_F(Summary, ConfidentialPrintShowsTheMaskedPIN) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "kim");
  Type(record_->PrivateCodeFieldControl, "1234");
  OSStatus status = -1;
  PairList pairs = Pairs(&status);
  EXPECT_EQ(status, noErr);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], "Print To=Confidential Print");
  EXPECT_EQ(pairs[1], "User Name=kim");
  // Without the password tag the field gives the text it displays, which is the mask.
  std::string mask = FieldText(record_->PrivateCodeFieldControl);
  EXPECT_EQ(pairs[2], "PIN(####, 1-6)=" + mask);
  EXPECT_EQ(pairs[2].find("1234"), std::string::npos);
  // The length is taken from a CFString because it counts characters there. In a std::string a
  // mask character may take several bytes, and four of them would not give 4.
  auto clear = Str(mask);
  EXPECT_EQ(CFStringGetLength(clear.get()), 4);
}

TEST_F(Summary, LabelsLoseEveryColonAtTheirEnds) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  // A label that ends in a colon loses the colons at both ends.
  SetLabel(record_->UserNameFieldStatic, CFSTR("::Name::"));
  EXPECT_EQ(Pairs()[1], "Name=");
  // Without a colon at its end the label stays as it is, so the leading colon remains in the
  // title.
  SetLabel(record_->UserNameFieldStatic, CFSTR(":Name"));
  EXPECT_EQ(Pairs()[1], ":Name=");
}

TEST_F(Summary, EveryPairFollowsTheControl) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(3);
  SetControlValue(record_->printToGroupControl, 2);  // no event: ptDefault still holds 3
  EXPECT_EQ(Pairs(), (PairList{"Print To=Confidential Print", "User Name=", "PIN(####, 1-6)="}));
  // Asking for the summary also brings ptDefault up to date: value 2 is stored as index 1,
  // replacing the 3 left by the click.
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), 1);
  SetControlValue(record_->printToGroupControl, 1);
  EXPECT_EQ(Pairs(), (PairList{"Print To=Printer"}));
}

TEST_F(Summary, LocalizedTitles) {
  const void* languages[] = {CFSTR("German")};
  auto list =
      cf::CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, languages, 1, &kCFTypeArrayCallBacks));
  // The language must be in place before the pane opens, so that the pane is built with German
  // preferred.
  HostSetPreferredLanguages(list.get());
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  EXPECT_EQ(Pairs(), (PairList{"Drucken auf=Vertraulicher Druck", "Benutzername=", "PIN (####, 1-6)="}));
}

TEST_F(Summary, InactiveControlGivesEmptyArrays) {
  ASSERT_TRUE(OpenPane());
  CFNumberRef held = nullptr;
  ASSERT_NO_FATAL_FAILURE(ChooseThenDeactivate(2, &held));
  OSStatus status = -1;
  // An empty list also proves that both arrays were handed out, since null ones would give the
  // "<no arrays>" entry.
  EXPECT_TRUE(Pairs(&status).empty());
  EXPECT_EQ(status, noErr);
  EXPECT_EQ(record_->ptDefault, held);
}

TEST_F(Summary, NoMemoryForTheArraysHandsOutNone) {
  ASSERT_TRUE(OpenPane());
  for (CFIndex n : {1, 2}) {
    // The outputs start as non-null junk, so the null checks prove that the failing call overwrote
    // them.
    CFArrayRef titles = reinterpret_cast<CFArrayRef>(0x1), values = reinterpret_cast<CFArrayRef>(0x1);
    PTFailAllocationAfter(n);
    EXPECT_EQ(table()->GetSummaryText(context_, &titles, &values), -108) << n;
    PTFailAllocationAfter(0);
    EXPECT_EQ(titles, nullptr);
    EXPECT_EQ(values, nullptr);
  }
}

TEST_F(Summary, PaneWithoutFieldsReportsTheFailedRead) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  ControlRef field = record_->UserNameFieldControl;
  // Taking the field out of the record makes reading it fail. It is put back before the checks, so
  // the rest of the test runs with a complete record.
  record_->UserNameFieldControl = nullptr;
  OSStatus status = noErr;
  PairList pairs = Pairs(&status);
  record_->UserNameFieldControl = field;
  EXPECT_NE(status, noErr);
  // The title is still listed although its value could not be read, and the pair before it is
  // kept.
  EXPECT_EQ(pairs, (PairList{"Print To=Repeat Print", "User Name=<null>"}));
}

}  // namespace
}  // namespace panetest
