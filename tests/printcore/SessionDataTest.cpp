// SessionDataTest.cpp - named session data, forced lookup answers, and session lifetime.
#include "LiveCounts.h"

namespace printcoretest {
namespace {

using cf::CFRef;
using SessionData = LiveCountsTest;

// Exercises a print session both as a keyed store of CF objects and as a reference-counted object.
// Every test starts from its own empty session; most give it to a SessionHolder, whose end of
// scope releases it, while the lifetime test balances PMRetain and PMRelease by hand. Lookups lend
// their object, so nothing here releases what arrives in out. Ownership is checked through
// CFGetRetainCount, which works only because the tests know every other reference to the object.
TEST_F(SessionData, StoredObjectIsReturnedBorrowedAndReplaced) {
  SessionHolder s{PTSessionCreateEmpty()};
  ASSERT_NE(s.session, nullptr);
  auto key = StringOf("Custom");
  auto first = StringOf("first");
  auto second = StringOf("second");
  // first is newly created and held by one CFRef, so its count goes from 1 to 2 when the session
  // stores it.
  ASSERT_EQ(PMSessionSetDataInSession(s.session, key.get(), first.get()), noErr);
  EXPECT_EQ(CFGetRetainCount(first.get()), 2) << "the session retains what it stores";

  CFTypeRef out = nullptr;
  // The key is a second string with equal text, so the lookup has to match by content, not by
  // pointer.
  ASSERT_EQ(PMSessionGetDataFromSession(s.session, StringOf("Custom").get(), &out), noErr);
  EXPECT_EQ(out, first.get());
  EXPECT_EQ(CFGetRetainCount(first.get()), 2) << "the lookup lends, it does not retain";

  // Replacing drops the session's reference to first, which leaves only the test's own.
  ASSERT_EQ(PMSessionSetDataInSession(s.session, key.get(), second.get()), noErr);
  EXPECT_EQ(CFGetRetainCount(first.get()), 1) << "a replaced object is released";
  ASSERT_EQ(PMSessionGetDataFromSession(s.session, key.get(), &out), noErr);
  EXPECT_EQ(out, second.get());
}

TEST_F(SessionData, MissingKeyGivesKeyNotFoundAndNoObject) {
  SessionHolder s{PTSessionCreateEmpty()};
  // Starts as a non-null junk pointer, so the null check below passes only if the failed lookup
  // itself clears out.
  CFTypeRef out = reinterpret_cast<CFTypeRef>(0x1);
  EXPECT_EQ(PMSessionGetDataFromSession(s.session, CFSTR(kPMPrinterInfoTicketStr), &out), kPMKeyNotFound);
  EXPECT_EQ(out, nullptr);
}

// The four answers that callers tell apart: status and object given independently.
TEST_F(SessionData, ForcedAnswersGiveStatusAndObjectIndependently) {
  // Lives outside the loop because two of the cases hand it to a session; the final count is 1
  // only if both gave it back.
  auto number = StringOf("stand-in object");
  static const struct {
    OSStatus status;
    bool withObject;
  } kCases[] = {{noErr, true}, {noErr, false}, {kPMInvalidKey, false}, {kPMGeneralError, true}};
  for (const auto& c : kCases) {
    // A fresh session for each case, gone at the end of the body, so no forced answer carries over
    // into the next one.
    SessionHolder s{PTSessionCreateEmpty()};
    auto key = StringOf(kPMPrintSettingsTicketStr);
    PTSessionSetDataResult(s.session, key.get(), c.status, c.withObject ? number.get() : nullptr);
    CFTypeRef out = reinterpret_cast<CFTypeRef>(0x1);
    EXPECT_EQ(PMSessionGetDataFromSession(s.session, key.get(), &out), c.status);
    EXPECT_EQ(out, c.withObject ? CFTypeRef(number.get()) : nullptr) << "status " << c.status;
  }
  EXPECT_EQ(CFGetRetainCount(number.get()), 1) << "forced objects are released with the session";
}

TEST_F(SessionData, ForcedAnswerOverridesStoredEntryForThatKeyOnly) {
  SessionHolder s{PTSessionCreateEmpty()};
  auto value = StringOf("stored");
  ASSERT_EQ(PMSessionSetDataInSession(s.session, CFSTR("A"), value.get()), noErr);
  ASSERT_EQ(PMSessionSetDataInSession(s.session, CFSTR("B"), value.get()), noErr);
  // A already has a stored value here, so kPMInvalidKey can only come from the forced answer. B
  // holds the same object and must still return it.
  PTSessionSetDataResult(s.session, CFSTR("A"), kPMInvalidKey, nullptr);
  CFTypeRef out = nullptr;
  EXPECT_EQ(PMSessionGetDataFromSession(s.session, CFSTR("A"), &out), kPMInvalidKey);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(PMSessionGetDataFromSession(s.session, CFSTR("B"), &out), noErr);
  EXPECT_EQ(out, value.get());
}

TEST_F(SessionData, BadArgumentsGiveParamErr) {
  SessionHolder s{PTSessionCreateEmpty()};
  auto value = StringOf("v");
  CFTypeRef out = nullptr;
  // Each of these calls has exactly one null argument, which ties the paramErr to it. The key is
  // not stored either, so paramErr instead of kPMKeyNotFound shows that arguments are checked
  // before the lookup.
  EXPECT_EQ(PMSessionGetDataFromSession(nullptr, CFSTR("k"), &out), paramErr);
  EXPECT_EQ(PMSessionGetDataFromSession(s.session, nullptr, &out), paramErr);
  EXPECT_EQ(PMSessionGetDataFromSession(s.session, CFSTR("k"), nullptr), paramErr);
  EXPECT_EQ(PMSessionSetDataInSession(nullptr, CFSTR("k"), value.get()), paramErr);
  EXPECT_EQ(PMSessionSetDataInSession(s.session, nullptr, value.get()), paramErr);
  EXPECT_EQ(PMSessionSetDataInSession(s.session, CFSTR("k"), nullptr), paramErr);
  PMPrinter printer = nullptr;
  EXPECT_EQ(PMSessionGetCurrentPrinter(nullptr, &printer), paramErr);
  EXPECT_EQ(PMSessionGetCurrentPrinter(s.session, nullptr), paramErr);
  // These return a pointer and have no status to give, so null is their only sign of a bad
  // argument.
  EXPECT_EQ(PMPrinterGetID(nullptr), nullptr);
  EXPECT_EQ(PMPrinterGetDeviceURIString(nullptr), nullptr);
  EXPECT_EQ(PMSessionGetPPD(nullptr), nullptr);
  EXPECT_EQ(PMRelease(nullptr), paramErr);
  EXPECT_EQ(PMRetain(nullptr), paramErr);
}

TEST_F(SessionData, EmptySessionHasNoPrinterAndNoPPD) {
  SessionHolder s{PTSessionCreateEmpty()};
  PMPrinter printer = reinterpret_cast<PMPrinter>(0x1);
  // The session itself is valid, so the status differs from the paramErr that a null session
  // gives.
  EXPECT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), kPMInvalidPrinter);
  EXPECT_EQ(printer, nullptr);
  EXPECT_EQ(PMSessionGetPPD(s.session), nullptr);
}

TEST_F(SessionData, RetainKeepsTheSessionUntilTheLastRelease) {
  // Held as a raw reference, since a holder would add a release of its own to the ones counted
  // here.
  PMPrintSession session = PTSessionCreateEmpty();
  // Taken after creation, so live includes this session. References go 1, 2, 1, 0, and only the
  // last step lowers the count.
  const CFIndex live = PTGetLiveSessionCount();
  ASSERT_EQ(PMRetain(session), noErr);
  ASSERT_EQ(PMRelease(session), noErr);
  EXPECT_EQ(PTGetLiveSessionCount(), live);
  ASSERT_EQ(PMRelease(session), noErr);
  EXPECT_EQ(PTGetLiveSessionCount(), live - 1);
  // A released session is recognised as such, not used.
  EXPECT_EQ(PMRelease(session), paramErr);
  CFTypeRef out = nullptr;
  EXPECT_EQ(PMSessionGetDataFromSession(session, CFSTR("k"), &out), paramErr);
}

TEST_F(SessionData, TicketGivenToASessionIsDisposedWithIt) {
  PMTicketRef ticket = PTTicketCreate(true);
  ASSERT_NE(ticket, 0);
  {
    SessionHolder s{PTSessionCreateEmpty()};
    // The session stores the ticket handle wrapped in a CFNumber, read from the variable as a
    // 32-bit integer.
    auto number =
        CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &ticket));
    ASSERT_EQ(PMSessionSetDataInSession(s.session, CFSTR(kPMPrintSettingsTicketStr), number.get()), noErr);
    EXPECT_EQ(ticketOf(s.session, kPMPrintSettingsTicketStr), ticket);
    // This write proves that the ticket is usable while the session lives, and leaves a PrintTo
    // entry for the check after the block.
    EXPECT_EQ(PMTicketSetCFString(ticket, CFSTR("JobRouting"), CFSTR("PrintTo"), CFSTR("JRConf"), false),
              noErr);
  }
  CFStringRef value = nullptr;
  // PrintTo was stored, so kPMInvalidTicket means that the whole ticket has gone with the session,
  // not merely the entry.
  EXPECT_EQ(PMTicketGetCFString(ticket, 0, 0, CFSTR("PrintTo"), &value), kPMInvalidTicket);
}

}  // namespace
}  // namespace printcoretest
