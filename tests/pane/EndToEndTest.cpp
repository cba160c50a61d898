// EndToEndTest.cpp - one request from the user's choice to the job's options: Confidential
// Print, a name and a PIN typed key by key, Print, the ticket's entries and the Summary.
#include <cups/cups.h>

#include "PaneHarness.h"

namespace panetest {
namespace {

class EndToEnd : public PaneTest {};

TEST_F(EndToEnd, ConfidentialPrintFromClickToJobOptions) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  EXPECT_EQ(Focused(), record_->UserNameFieldControl);
  Type(record_->UserNameFieldControl, "Ada Lovelace");
  SetKeyboardFocus(window_, record_->PrivateCodeFieldControl, kControlEditTextPart);
  Type(record_->PrivateCodeFieldControl, "1789");  // 7, 8, 9 are outside 1-6
  Type(record_->PrivateCodeFieldControl, "2345");  // the fourth character is one too many
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "1234");
  PasteInto(record_->PrivateCodeFieldControl, CFSTR("6"));
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "1234");

  // Print goes through: no alert.
  PTResetRecorded();
  Click(printButton_);
  EXPECT_TRUE(RecordedAlerts().empty());

  // The printing system asks for the pane's state, then for the Summary.
  ASSERT_EQ(table()->Sync(context_, session_, false), noErr);
  CFDictionaryRef entries = nullptr;
  ASSERT_EQ(PMTicketCopyEntries(SettingsTicket(session_), CFSTR("JobRouting"), &entries), noErr);
  EXPECT_EQ(CFDictionaryGetCount(entries), 3);
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(entries, CFSTR("PrintTo")))), "JRConf");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(entries, CFSTR("JRUSERNAME")))),
            "Ada Lovelace");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(entries, CFSTR("JRHOLDKEY")))), "1234");
  CFRelease(entries);

  int count = 0;
  void* options = nullptr;
  ASSERT_EQ(PMSessionCopyJobOptions(session_, CFSTR("JobRouting"), &count, &options), noErr);
  auto* list = static_cast<cups_option_t*>(options);
  EXPECT_STREQ(cupsGetOption("PrintTo", count, list), "JRConf");
  EXPECT_STREQ(cupsGetOption("JRUSERNAME", count, list), "Ada Lovelace");
  EXPECT_STREQ(cupsGetOption("JRHOLDKEY", count, list), "1234");
  cupsFreeOptions(count, list);

  CFArrayRef titles = nullptr, values = nullptr;
  ASSERT_EQ(table()->GetSummaryText(context_, &titles, &values), noErr);
  ASSERT_EQ(CFArrayGetCount(titles), 3);
  ASSERT_EQ(CFArrayGetCount(values), 3);
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, 0))), "Print To");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 0))), "Confidential Print");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, 1))), "User Name");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 1))), "Ada Lovelace");
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, 2))), "PIN(####, 1-6)");
  auto masked = static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, 2));
  EXPECT_EQ(CFStringGetLength(masked), 4);
  EXPECT_EQ(Text(masked).find_first_of("123456"), std::string::npos);
  CFRelease(titles);
  CFRelease(values);
}

TEST_F(EndToEnd, ReopenedPaneShowsTheStoredRequest) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "Ada");
  Type(record_->PrivateCodeFieldControl, "6543");
  ASSERT_EQ(table()->Sync(context_, session_, false), noErr);
  PMPrintSession session = session_;
  ClosePane();

  // The same session in a second dialog: the pane comes back as the user left it.
  DisposeWindow(window_);
  window_ = nullptr;
  PrepareInterface();
  ASSERT_EQ(CallPrologue(), noErr);
  ASSERT_EQ(InitializePane(session), noErr);
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), 2);
  EXPECT_EQ(FieldText(record_->UserNameFieldControl), "Ada");
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "6543");
  EXPECT_TRUE(IsControlVisible(record_->PrivateCodeFieldControl));
}

}  // namespace
}  // namespace panetest
