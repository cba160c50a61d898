// SyncTest.cpp - the pane's state into the print-settings ticket and back.
#include "PaneHarness.h"
#include "PrintToChoices.h"

namespace panetest {
namespace {

// Moves the pane's state into the session's ticket and back through the table's Sync call, then
// looks at the other side. With direction false the choice and both field texts are written to the
// ticket; with true they are loaded from it. Entries() and TicketString show what the ticket
// holds, while the controls and ptDefault show what the pane holds. Further tests cover missing
// tickets, null arguments, other direction values and failing allocations, and check whether the
// fields were still aligned with the control.
class SyncTest : public PaneTest {
 protected:
  OSStatus SyncPane(Boolean direction) { return table()->Sync(context_, session_, direction); }
  std::string Entries() {
    CFDictionaryRef entries = nullptr;
    if (PMTicketCopyEntries(SettingsTicket(session_), CFSTR("JobRouting"), &entries) != noErr)
      return "<none>";
    std::string text;
    for (const char* key : {"PrintTo", "JRUSERNAME", "JRHOLDKEY"}) {
      // The value is borrowed from the dictionary, so its text is copied before the dictionary is
      // released below.
      auto value = static_cast<CFStringRef>(CFDictionaryGetValue(entries, Str(key).get()));
      text += std::string(key) + "=" + (value ? Text(value) : "<absent>") + ";";
    }
    CFRelease(entries);
    return text;
  }
};

TEST_F(SyncTest, SetTicketsWritesTheChoiceNameAndClearPIN) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "erin");
  Type(record_->PrivateCodeFieldControl, "3141");
  EXPECT_EQ(SyncPane(false), noErr);
  // Routing index 1 is stored under the name JRConf, and the PIN goes in as typed, not as the mask
  // the field shows.
  EXPECT_EQ(Entries(), "PrintTo=JRConf;JRUSERNAME=erin;JRHOLDKEY=3141;");
  EXPECT_NE(FieldText(record_->PrivateCodeFieldControl), "3141") << "the field shows a masked text";
}

TEST_F(SyncTest, PrinterChoiceStillWritesTheHiddenFields) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "f");
  ClickChoice(0);
  EXPECT_EQ(SyncPane(false), noErr);
  // The name typed under choice 1 is written although choice 0 hides its field. An empty PIN is
  // written as an empty text and not left out.
  EXPECT_EQ(Entries(), "PrintTo=JRPrinter;JRUSERNAME=f;JRHOLDKEY=;");
}

TEST_F(SyncTest, NoChoiceWritesNoPrintTo) {
  ASSERT_TRUE(OpenPane());
  // A known value is stored first, so an unwanted write would show as a change.
  SetTicketString(session_, "PrintTo", "JRVerify");
  SetControlValue(record_->printToGroupControl, 0);
  EXPECT_EQ(SyncPane(false), noErr);
  EXPECT_EQ(TicketString(session_, "PrintTo"), "JRVerify");
  // The user name is still written, which shows that only the choice is skipped and not the whole
  // write.
  EXPECT_EQ(TicketString(session_, "JRUSERNAME"), "");
  // An inactive control writes no choice either.
  SetControlValue(record_->printToGroupControl, 3);
  // If the control were active, value 3 would be written as JRRepeat.
  DisableControl(record_->printToGroupControl);
  EXPECT_EQ(SyncPane(false), noErr);
  EXPECT_EQ(TicketString(session_, "PrintTo"), "JRVerify");
}

// One stored PrintTo text, the one-based control value it must select, and the fields that must
// then be visible.
struct LoadCase {
  const char* printTo;  // null: absent
  SInt16 value;
  bool userShown;
  bool pinShown;
};
// Short names for the case in test listings.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << (c.printTo ? c.printTo : "none");
}

class LoadChoice : public SyncTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadChoice, SetUserInterfaceSelectsTheStoredChoice) {
  const LoadCase& c = GetParam();
  ASSERT_TRUE(OpenPane());
  // The pane starts at value 5, so in every case but JRVerify the load has to change the control
  // to pass.
  ClickChoice(4);
  PMTicketRef ticket = SettingsTicket(session_);
  if (c.printTo) {
    SetTicketString(session_, "PrintTo", c.printTo);
  } else {
    // For a null printTo the entry gets a text that matches no choice, and the load must select
    // value 1.
    PMTicketSetCFString(ticket, CFSTR("JobRouting"), CFSTR("PrintTo"), CFSTR("none-of-them"), false);
  }
  SetTicketString(session_, "JRUSERNAME", "gus");
  // The click above put the focus on the user name field. It is cleared so that the last check can
  // tell whether loading sets it.
  ClearKeyboardFocus(window_);
  EXPECT_EQ(SyncPane(true), noErr);
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), c.value);
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), c.value - 1);
  EXPECT_EQ(FieldText(record_->UserNameFieldControl), "gus");
  EXPECT_EQ(IsControlVisible(record_->UserNameFieldControl), c.userShown);
  EXPECT_EQ(IsControlVisible(record_->UserNameFieldStatic), c.userShown);
  EXPECT_EQ(IsControlVisible(record_->PrivateCodeFieldControl), c.pinShown);
  EXPECT_EQ(Focused(), nullptr) << "loading never moves the focus";
}

// The stored name must match exactly: "jrconf" and "JRConf " with a trailing blank both end at
// value 1, as an unknown text does.
INSTANTIATE_TEST_SUITE_P(
    TicketValues, LoadChoice,
    ::testing::Values(LoadCase{"JRPrinter", 1, false, false}, LoadCase{"JRConf", 2, true, true},
                      LoadCase{"JRRepeat", 3, true, false}, LoadCase{"JRReserve", 4, true, false},
                      LoadCase{"JRVerify", 5, true, false}, LoadCase{"jrconf", 1, false, false},
                      LoadCase{"JRConf ", 1, false, false}, LoadCase{nullptr, 1, false, false}),
    [](const auto& info) {
      std::string name = info.param.printTo ? info.param.printTo : "NoneOfThem";
      // Test names take only letters, digits and underscores, so the blank of "JRConf " is
      // replaced. The cast is needed because isalnum is undefined for negative char values.
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      // The index keeps names apart: "JRConf" becomes JRConf_1 and "JRConf " becomes JRConf__6.
      return name + "_" + std::to_string(info.index);
    });

TEST_F(SyncTest, SetUserInterfaceResetsFieldsTheTicketLacks) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "typed");
  Type(record_->PrivateCodeFieldControl, "1111");
  // The new ticket gets a choice and a user name but no JRHOLDKEY, so the typed "1111" has nothing
  // to replace it.
  PMTicketRef fresh = PTTicketCreate(true);
  PMTicketSetCFString(fresh, CFSTR("JobRouting"), CFSTR("PrintTo"), CFSTR("JRReserve"), false);
  PMTicketSetCFString(fresh, CFSTR("JobRouting"), CFSTR("JRUSERNAME"), CFSTR("hal"), false);
  // The session stores Core Foundation objects, so the ticket reference travels inside a number.
  auto number =
      cf::CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &fresh));
  PMSessionSetDataInSession(session_, CFSTR(kPMPrintSettingsTicketStr), number.get());
  EXPECT_EQ(SyncPane(true), noErr);
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), 4);
  EXPECT_EQ(FieldText(record_->UserNameFieldControl), "hal");
  // An entry missing from the ticket empties its field instead of leaving the earlier text.
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "");
  EXPECT_TRUE(IsControlEnabled(record_->UserNameFieldControl));
  EXPECT_FALSE(IsControlVisible(record_->PrivateCodeFieldStatic));
  // Neither text reference may be left in the record after the load.
  EXPECT_EQ(record_->PrivateCodeFieldText, nullptr);
  EXPECT_EQ(record_->UserNameFieldText, nullptr);
  PTTicketDispose(fresh);
}

TEST_F(SyncTest, StoredPINComesBackAsTheFieldsClearText) {
  ASSERT_TRUE(OpenPane());
  SetTicketString(session_, "PrintTo", "JRConf");
  SetTicketString(session_, "JRHOLDKEY", "2718");
  EXPECT_EQ(SyncPane(true), noErr);
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "2718");
  // Writing straight back must give the same PIN. Had the load or the write used the mask, the
  // ticket would change here.
  EXPECT_EQ(SyncPane(false), noErr);
  EXPECT_EQ(TicketString(session_, "JRHOLDKEY"), "2718");
}

TEST_F(SyncTest, TicketWithoutPPDDictionaryLoadsNothing) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  Type(record_->UserNameFieldControl, "ivy");
  SetTicketString(session_, "PrintTo", "JRConf");
  PTTicketRemovePPDDict(SettingsTicket(session_));
  CFMutableDictionaryRef dict = nullptr;
  // The expected status is taken from the platform's own call, so the test needs no fixed number
  // and Sync must pass it on unchanged.
  OSStatus expected = PMTicketGetPPDDict(SettingsTicket(session_), 0, 0, &dict);
  ASSERT_NE(expected, noErr);
  EXPECT_EQ(SyncPane(true), expected);
  // Value 3 is the earlier click on index 2. The stored JRConf would have made it 2, so the load
  // stopped before touching the control or the text.
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), 3);
  EXPECT_EQ(FieldText(record_->UserNameFieldControl), "ivy");
}

TEST_F(SyncTest, MissingTicketReturnsItsStatusAndStillAlignsTheFields) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  SetControlValue(record_->printToGroupControl, 2);  // changed behind the pane's back
  PTSessionSetDataResult(session_, CFSTR(kPMPrintSettingsTicketStr), kPMKeyNotFound, nullptr);
  // The session's kPMKeyNotFound is not passed on as it is: a missing ticket comes back as -30891.
  EXPECT_EQ(SyncPane(false), -30891);
  EXPECT_TRUE(IsControlVisible(record_->PrivateCodeFieldControl));
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), 1);
}

TEST_F(SyncTest, OtherDirectionValuesOnlyAlignTheFields) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(3);
  SetTicketString(session_, "PrintTo", "JRVerify");
  std::string before = Entries();
  SetControlValue(record_->printToGroupControl, 2);  // changed behind the pane's back
  // Direction 2 is neither false nor true. Sync must compare with both values, since treating
  // every nonzero value as true would load JRVerify here.
  EXPECT_EQ(table()->Sync(context_, session_, 2), noErr);
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), 2) << "nothing loaded";
  EXPECT_EQ(Entries(), before) << "nothing written";
  EXPECT_EQ(TicketString(session_, "PrintTo"), "JRVerify");
  // The routing choice handler still ran: the fields follow the control.
  EXPECT_TRUE(IsControlVisible(record_->PrivateCodeFieldControl));
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), 1);
}

TEST_F(SyncTest, NullContextOrSessionTouchesNothing) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  // Value 2 would show the PIN field if the handler ran, so a field that stays hidden proves an
  // early return.
  SetControlValue(record_->printToGroupControl, 2);
  EXPECT_EQ(table()->Sync(0, session_, false), -30879);
  EXPECT_EQ(table()->Sync(context_, nullptr, false), -30879);
  EXPECT_FALSE(IsControlVisible(record_->PrivateCodeFieldControl)) << "the handler did not run";
}

}  // namespace
}  // namespace panetest

namespace panetest {
namespace {

// Every allocation of Sync (both directions) and of GetSummaryText fails in turn: no
// crash, nothing leaked (TearDown), and the pane still works afterwards.
TEST_F(SyncTest, NoMemoryAtAnyStepOfSyncOrSummary) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "lee");
  Type(record_->PrivateCodeFieldControl, "1234");
  // Step 0 writes the ticket, step 1 loads it and step 2 builds the summary.
  for (int step = 0; step < 3; ++step) {
    bool complete = false;
    // The upper limit ends the loop even if a call never gets through. The check after the loop
    // then reports that step.
    for (CFIndex n = 1; n < 2000 && !complete; ++n) {
      // The count starts anew for each pass, so the comparison below sees this call alone.
      PTResetAllocationCount();
      PTFailAllocationAfter(n);
      if (step < 2) {
        table()->Sync(context_, session_, step == 1);
      } else {
        CFArrayRef titles = nullptr, values = nullptr;
        table()->GetSummaryText(context_, &titles, &values);
        // After a failure either array may be null, so each is released on its own.
        if (titles) CFRelease(titles);
        if (values) CFRelease(values);
      }
      // Fewer allocations than n means the failing one was never reached. A call that makes five
      // is run with n from 1 to 6 and ends at 6, after each of its allocations has failed once.
      complete = PTGetAllocationCount() < n;
      PTFailAllocationAfter(0);
    }
    EXPECT_TRUE(complete) << "step " << step;
  }
  EXPECT_EQ(SyncPane(false), noErr);
  // The typed name must have survived the failed loads and must still be writable.
  EXPECT_EQ(TicketString(session_, "JRUSERNAME"), "lee");
}

}  // namespace
}  // namespace panetest
