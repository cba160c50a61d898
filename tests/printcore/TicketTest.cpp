// TicketTest.cpp - string entries under a client, the PPD dictionary, handles.
#include "LiveCounts.h"

namespace printcoretest {
namespace {

using cf::CFRef;

// Checks a ticket as a store of strings written under a client and a key, with a PPD dictionary
// beside them that has its own accessor. SetUp gives each test a fresh ticket that already has the
// dictionary, and TearDown disposes it. Strings are read back by key alone; the client matters
// when PMTicketCopyEntries filters by it. What the Get calls return is borrowed, while
// PMTicketCopyEntries hands over a dictionary that the caller must release.
class Tickets : public LiveCountsTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the ticket's whole life lies inside
    // it.
    LiveCountsTest::SetUp();
    ticket = PTTicketCreate(true);
    ASSERT_NE(ticket, 0);
  }
  void TearDown() override {
    PTTicketDispose(ticket);
    LiveCountsTest::TearDown();
  }
  // Zero is never a valid handle, as the test of bad handles below shows.
  PMTicketRef ticket = 0;
};

TEST_F(Tickets, StringIsReadBackUnderItsKeyAndReplaced) {
  ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("JobRouting"), CFSTR("JRUSERNAME"), CFSTR("alice"), false),
            noErr);
  CFStringRef value = nullptr;
  ASSERT_EQ(PMTicketGetCFString(ticket, kPMTopLevel, kPMTopLevel, CFSTR("JRUSERNAME"), &value), noErr);
  EXPECT_EQ(TextOf(value), "alice");
  // Same key text in a different string object: the write must find the existing entry by content
  // and replace it.
  ASSERT_EQ(
      PMTicketSetCFString(ticket, CFSTR("JobRouting"), StringOf("JRUSERNAME").get(), CFSTR("bob"), false),
      noErr);
  ASSERT_EQ(PMTicketGetCFString(ticket, 0, 0, CFSTR("JRUSERNAME"), &value), noErr);
  EXPECT_EQ(TextOf(value), "bob");
}

TEST_F(Tickets, StoredStringIsACopyOfAMutableValue) {
  auto mutableValue = CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  CFStringAppendCString(mutableValue.get(), "1234", kCFStringEncodingUTF8);
  ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("JobRouting"), CFSTR("JRHOLDKEY"), mutableValue.get(), false),
            noErr);
  // The test's string now reads 123456. Had the ticket only retained the value, the lookup below
  // would see the two added digits.
  CFStringAppendCString(mutableValue.get(), "56", kCFStringEncodingUTF8);
  CFStringRef value = nullptr;
  ASSERT_EQ(PMTicketGetCFString(ticket, 0, 0, CFSTR("JRHOLDKEY"), &value), noErr);
  EXPECT_EQ(TextOf(value), "1234");
}

TEST_F(Tickets, MissingKeyAndBadArgumentsGiveClearStatuses) {
  // A non-null start value, so the null check after the failed lookup shows that the call cleared
  // it.
  CFStringRef value = CFSTR("untouched");
  EXPECT_EQ(PMTicketGetCFString(ticket, 0, 0, CFSTR("PrintTo"), &value), kPMKeyNotFound);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(PMTicketGetCFString(ticket, 0, 0, nullptr, &value), paramErr);
  EXPECT_EQ(PMTicketGetCFString(ticket, 0, 0, CFSTR("PrintTo"), nullptr), paramErr);
  // The two numbers after the ticket must be top level; a 1 in either place is refused, here in
  // the first and below in the second.
  EXPECT_EQ(PMTicketGetCFString(ticket, 1, 0, CFSTR("PrintTo"), &value), paramErr);
  EXPECT_EQ(PMTicketSetCFString(ticket, nullptr, CFSTR("k"), CFSTR("v"), false), paramErr);
  EXPECT_EQ(PMTicketSetCFString(ticket, CFSTR("c"), nullptr, CFSTR("v"), false), paramErr);
  EXPECT_EQ(PMTicketSetCFString(ticket, CFSTR("c"), CFSTR("k"), nullptr, false), paramErr);
  CFDictionaryRef entries = nullptr;
  // The null client is allowed and means every client, so the paramErr comes from the missing
  // result pointer.
  EXPECT_EQ(PMTicketCopyEntries(ticket, nullptr, nullptr), paramErr);
  CFMutableDictionaryRef dict = nullptr;
  EXPECT_EQ(PMTicketGetPPDDict(ticket, 0, 0, nullptr), paramErr);
  EXPECT_EQ(PMTicketGetPPDDict(ticket, 0, 1, &dict), paramErr);
  (void)entries;
}

TEST_F(Tickets, UnknownAndStaleHandlesGiveInvalidTicket) {
  // A handle that was once valid, to show that disposal makes it as unusable as one that was never
  // given out.
  PMTicketRef stale = PTTicketCreate(false);
  PTTicketDispose(stale);
  // Zero, a negative number, a disposed handle and the largest 32-bit value must all be refused
  // alike by each call.
  for (PMTicketRef bad : {PMTicketRef{0}, PMTicketRef{-1}, stale, PMTicketRef{0x7fffffff}}) {
    CFStringRef value = nullptr;
    CFMutableDictionaryRef dict = nullptr;
    CFDictionaryRef entries = nullptr;
    EXPECT_EQ(PMTicketGetCFString(bad, 0, 0, CFSTR("k"), &value), kPMInvalidTicket) << bad;
    EXPECT_EQ(PMTicketSetCFString(bad, CFSTR("c"), CFSTR("k"), CFSTR("v"), false), kPMInvalidTicket) << bad;
    EXPECT_EQ(PMTicketGetPPDDict(bad, 0, 0, &dict), kPMInvalidTicket) << bad;
    EXPECT_EQ(PMTicketCopyEntries(bad, nullptr, &entries), kPMInvalidTicket) << bad;
    // Returns the dictionary directly, so null stands in for the status.
    EXPECT_EQ(PMTicketGetDictionary(bad), nullptr) << bad;
  }
  PTTicketDispose(stale);  // twice is harmless
}

TEST_F(Tickets, PPDDictionaryPresenceDecidesTheStatus) {
  CFMutableDictionaryRef dict = nullptr;
  EXPECT_EQ(PMTicketGetPPDDict(ticket, 0, 0, &dict), noErr);
  EXPECT_NE(dict, nullptr);
  // dict still holds the pointer from the successful call, so the null check below proves that the
  // failing call resets it.
  PTTicketRemovePPDDict(ticket);
  EXPECT_EQ(PMTicketGetPPDDict(ticket, 0, 0, &dict), kPMKeyNotFound);
  EXPECT_EQ(dict, nullptr);

  // A ticket made without the dictionary must answer just like one that had it removed. The
  // fixture does not know this ticket, so the test disposes it.
  PMTicketRef bare = PTTicketCreate(false);
  EXPECT_EQ(PMTicketGetPPDDict(bare, 0, 0, &dict), kPMKeyNotFound);
  PTTicketDispose(bare);
}

TEST_F(Tickets, PPDDictionarySlotIsNotAStringEntry) {
  // No argument is null here: paramErr comes from the key, which is reserved for the dictionary.
  // The lookup below confirms that the refused write left the dictionary in place.
  EXPECT_EQ(PMTicketSetCFString(ticket, CFSTR("c"), CFSTR("PrintCore.PPDDict"), CFSTR("v"), false), paramErr);
  CFMutableDictionaryRef dict = nullptr;
  EXPECT_EQ(PMTicketGetPPDDict(ticket, 0, 0, &dict), noErr);
}

TEST_F(Tickets, CopyEntriesFiltersByClient) {
  ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("JobRouting"), CFSTR("PrintTo"), CFSTR("JRConf"), false),
            noErr);
  ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("JobRouting"), CFSTR("JRUSERNAME"), CFSTR("alice"), false),
            noErr);
  ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("Other"), CFSTR("Copies"), CFSTR("2"), false), noErr);

  CFDictionaryRef entries = nullptr;
  ASSERT_EQ(PMTicketCopyEntries(ticket, CFSTR("JobRouting"), &entries), noErr);
  // Takes over the reference that the copy call gave, without adding another.
  auto held = CFRef<CFDictionaryRef>::adopt(entries);
  EXPECT_EQ(CFDictionaryGetCount(entries), 2);
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFDictionaryGetValue(entries, CFSTR("PrintTo")))), "JRConf");
  EXPECT_FALSE(CFDictionaryContainsKey(entries, CFSTR("Copies")));

  ASSERT_EQ(PMTicketCopyEntries(ticket, nullptr, &entries), noErr);
  // Each copy must pass to held before the next call overwrites entries, or its reference would be
  // lost.
  held.reset(entries);
  EXPECT_EQ(CFDictionaryGetCount(entries), 3) << "every client's strings, not the PPD dictionary";

  // A later writer of the same key owns it from then on.
  ASSERT_EQ(PMTicketSetCFString(ticket, CFSTR("Other"), CFSTR("PrintTo"), CFSTR("JRPrinter"), false), noErr);
  ASSERT_EQ(PMTicketCopyEntries(ticket, CFSTR("JobRouting"), &entries), noErr);
  held.reset(entries);
  // JobRouting wrote PrintTo and JRUSERNAME; with PrintTo now owned by Other, only JRUSERNAME is
  // left.
  EXPECT_EQ(CFDictionaryGetCount(entries), 1);
}

}  // namespace
}  // namespace printcoretest
