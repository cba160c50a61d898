// OfflineSessionTest.cpp - sessions made from a PPD file and a device URI.
#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "LiveCounts.h"

namespace printcoretest {
namespace {

using cf::CFRef;
using OfflineSession = LiveCountsTest;

// Builds print sessions from the sample PPD file and a device URI, then reads them back through
// the printer, the PPD record and the two tickets. Most tests get their session from
// sampleSession; ticketOf turns a session entry into a ticket number, and printerURIOf digs the
// address out of the printer-information ticket. Other tests cover refused arguments, job options
// copied from the settings ticket, and allocations that fail midway. The fixture compares live
// counts after the test body ends, so what a test creates must be released by the end of its
// scope.
const char* kDeviceURI = "socket://192.0.2.30:9100";

// A CF string of UTF-8 bytes that may hold U+0000.
CFRef<CFStringRef> bytesString(const std::string& bytes) {
  // The explicit length keeps a zero byte as a character instead of ending the string there; the
  // final false says that the bytes carry no byte order mark.
  return CFRef<CFStringRef>::adopt(
      CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                              static_cast<CFIndex>(bytes.size()), kCFStringEncodingUTF8, false));
}

// A null printerID is passed on as null, which leaves the naming to the session. A failure is
// recorded without stopping the test, because ASSERT cannot return from a function with a result,
// so the holder may come back with a null session.
SessionHolder sampleSession(const char* printerID = "Sample") {
  SessionHolder s;
  EXPECT_EQ(PMSessionCreateWithPPDFile(StringOf(kSamplePPD).get(), StringOf(kDeviceURI).get(),
                                       printerID ? StringOf(printerID).get() : nullptr, &s.session),
            noErr);
  // SessionHolder cannot be copied; its move constructor clears the source, so the session is
  // released once.
  return s;
}

// The "Printer URI" along the printer address path of a printer-information ticket.
std::string printerURIOf(PMTicketRef infoTicket) {
  // Walks ticket dictionary, address item, item array, first element and XML data. Dictionary
  // values are untyped, so the type is checked before each use, and the bracketed text returned on
  // failure tells at which stage the path ended.
  CFDictionaryRef info = PMTicketGetDictionary(infoTicket);
  if (!info) return "<no ticket>";
  auto item = static_cast<CFDictionaryRef>(CFDictionaryGetValue(info, CFSTR(kPMPrinterAddressKey)));
  if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) return "<no address item>";
  auto array = static_cast<CFArrayRef>(CFDictionaryGetValue(item, CFSTR(kPMTicketItemArrayKey)));
  // The count is checked first because CFArrayGetValueAtIndex must not be asked for an index
  // outside the array.
  if (!array || CFGetTypeID(array) != CFArrayGetTypeID() || CFArrayGetCount(array) < 1)
    return "<no item array>";
  auto element = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(array, 0));
  if (CFGetTypeID(element) != CFDictionaryGetTypeID()) return "<no element>";
  // The same key appears twice on the path: above for the item in the ticket, here for the data
  // inside the array element.
  auto data = static_cast<CFDataRef>(CFDictionaryGetValue(element, CFSTR(kPMPrinterAddressKey)));
  if (!data || CFGetTypeID(data) != CFDataGetTypeID()) return "<no address data>";
  CFStringRef error = nullptr;
  auto plist = CFRef<CFPropertyListRef>::adopt(CFPropertyListCreateFromXMLData(
      kCFAllocatorDefault, data, kCFPropertyListMutableContainersAndLeaves, &error));
  // The caller owns the error string, so it is adopted even though its text is not used; otherwise
  // the fixture would count it as leaked.
  auto heldError = CFRef<CFStringRef>::adopt(error);
  if (!plist || CFGetTypeID(plist.get()) != CFDictionaryGetTypeID()) return "<not a dictionary>";
  auto uri = CFDictionaryGetValue(static_cast<CFDictionaryRef>(plist.get()), CFSTR(kPMPrinterURIKey));
  if (!uri || CFGetTypeID(uri) != CFStringGetTypeID()) return "<no Printer URI>";
  return TextOf(static_cast<CFStringRef>(uri));
}

TEST_F(OfflineSession, CarriesPrinterTicketsAndTheOpenedPPD) {
  SessionHolder s = sampleSession();
  ASSERT_NE(s.session, nullptr);

  PMPrinter printer = nullptr;
  ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
  EXPECT_EQ(TextOf(PMPrinterGetID(printer)), "Sample");
  EXPECT_EQ(TextOf(PMPrinterGetDeviceURIString(printer)), kDeviceURI);

  // The PPD entry holds the whole address of the record the session opened.
  CFTypeRef object = nullptr;
  ASSERT_EQ(PMSessionGetDataFromSession(s.session, CFSTR(kPMPPDReferenceStr), &object), noErr);
  ASSERT_EQ(CFGetTypeID(object), CFDataGetTypeID());
  auto data = static_cast<CFDataRef>(object);
  // The entry's bytes are the pointer itself, not the record: 8 bytes in a 64-bit build. Copying
  // them out with memcpy needs no alignment of the data.
  ASSERT_EQ(CFDataGetLength(data), static_cast<CFIndex>(sizeof(void*)));
  ppd_file_t* ppd = nullptr;
  std::memcpy(&ppd, CFDataGetBytePtr(data), sizeof ppd);
  EXPECT_EQ(ppd, PMSessionGetPPD(s.session));
  ppd_attr_t* count = ppdFindAttr(ppd, "KVCountPIN", nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_STREQ(count->value, "4");
  // Defaults are marked, as conflict checks expect.
  ppd_choice_t* marked = ppdFindMarkedChoice(ppd, "Duplex");
  ASSERT_NE(marked, nullptr);
  EXPECT_STREQ(marked->choice, "None");

  // Both tickets are numbers naming live tickets; the settings ticket has the PPD dict.
  PMTicketRef settings = ticketOf(s.session, kPMPrintSettingsTicketStr);
  PMTicketRef info = ticketOf(s.session, kPMPrinterInfoTicketStr);
  ASSERT_NE(settings, 0);
  ASSERT_NE(info, 0);
  EXPECT_NE(settings, info);
  CFMutableDictionaryRef ppdDict = nullptr;
  ASSERT_EQ(PMTicketGetPPDDict(settings, 0, 0, &ppdDict), noErr);
  auto ppdRef = static_cast<CFDataRef>(CFDictionaryGetValue(ppdDict, CFSTR(kPMPPDReferenceStr)));
  ASSERT_NE(ppdRef, nullptr);
  ASSERT_EQ(CFDataGetLength(ppdRef), static_cast<CFIndex>(sizeof(void*)));
  // Compares the stored addresses, so the settings ticket must refer to the same opened record as
  // the session, not to a second copy.
  EXPECT_EQ(std::memcmp(CFDataGetBytePtr(ppdRef), &ppd, sizeof ppd), 0);

  EXPECT_EQ(printerURIOf(info), kDeviceURI);
}

TEST_F(OfflineSession, PrinterIDDefaultsToThePPDFileName) {
  // With no ID given, the name comes from the path: the folder and the .ppd ending go, which
  // leaves "KorvaneSample".
  SessionHolder s = sampleSession(nullptr);
  PMPrinter printer = nullptr;
  ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
  EXPECT_EQ(TextOf(PMPrinterGetID(printer)), "KorvaneSample");
}

TEST_F(OfflineSession, PrinterIDKeepsOddCharacters) {
  // Quotes, a semicolon and shell syntax must come back exactly as given.
  SessionHolder s = sampleSession("Office \"3rd\" floor; $(rm -rf)");
  PMPrinter printer = nullptr;
  ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
  EXPECT_EQ(TextOf(PMPrinterGetID(printer)), "Office \"3rd\" floor; $(rm -rf)");
}

TEST_F(OfflineSession, NoDeviceURIMeansNoPrinterAddress) {
  SessionHolder s;
  ASSERT_EQ(PMSessionCreateWithPPDFile(StringOf(kSamplePPD).get(), nullptr, CFSTR("X"), &s.session), noErr);
  PMPrinter printer = nullptr;
  ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
  EXPECT_EQ(PMPrinterGetDeviceURIString(printer), nullptr);
  // A missing URI is no error: the ticket exists but has no address item, so printerURIOf stops at
  // its second stage.
  EXPECT_EQ(printerURIOf(ticketOf(s.session, kPMPrinterInfoTicketStr)), "<no address item>");
}

TEST_F(OfflineSession, BadFilesAndArgumentsGiveClearStatuses) {
  char folder[] = "/tmp/pctest.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string notPPD = std::string(folder) + "/notes.ppd";
  // The stream is a temporary, so the text is flushed and the file closed before the session code
  // reads it.
  std::ofstream(notPPD) << "This is not a PPD file.\n";

  static const struct {
    std::string path;
    OSStatus expected;
  } kCases[] = {
      {std::string(folder) + "/missing.ppd", kPMFileNotFound},
      {folder, kPMFileNotFound},  // a folder is no PPD file
      {notPPD, kPMGeneralError},
      {"", paramErr},
  };
  for (const auto& c : kCases) {
    // Starts as a non-null marker, so the null check below proves that a failed call clears its
    // output.
    PMPrintSession session = reinterpret_cast<PMPrintSession>(0x1);
    EXPECT_EQ(PMSessionCreateWithPPDFile(StringOf(c.path).get(), CFSTR("usb://x"), nullptr, &session),
              c.expected)
        << c.path;
    EXPECT_EQ(session, nullptr);
  }
  PMPrintSession session = nullptr;
  // A path holding U+0000 is refused rather than cut short to the sample's path.
  auto cutShort = bytesString(std::string(kSamplePPD) + std::string(1, '\0') + ".old");
  // A null path also gives paramErr, as checked below, so without this assertion a failed string
  // creation would pass as the expected refusal.
  ASSERT_NE(cutShort.get(), nullptr);
  EXPECT_EQ(PMSessionCreateWithPPDFile(cutShort.get(), CFSTR("usb://x"), nullptr, &session), paramErr);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(PMSessionCreateWithPPDFile(nullptr, CFSTR("usb://x"), nullptr, &session), paramErr);
  EXPECT_EQ(PMSessionCreateWithPPDFile(StringOf(kSamplePPD).get(), CFSTR("usb://x"), nullptr, nullptr),
            paramErr);
  // The file goes first, since rmdir removes only an empty folder.
  unlink(notPPD.c_str());
  rmdir(folder);
}

TEST_F(OfflineSession, JobOptionsAreTheSettingsOfTheClient) {
  SessionHolder s = sampleSession();
  PMTicketRef settings = ticketOf(s.session, kPMPrintSettingsTicketStr);
  ASSERT_EQ(PMTicketSetCFString(settings, CFSTR("JobRouting"), CFSTR("PrintTo"), CFSTR("JRConf"), false),
            noErr);
  ASSERT_EQ(PMTicketSetCFString(settings, CFSTR("JobRouting"), CFSTR("JRUSERNAME"),
                                StringOf("Zoë O'Neil").get(), false),
            noErr);
  // A third setting under another name than JobRouting: the filtered copy below must leave it out
  // and give 2 options, while a null filter gives all 3.
  ASSERT_EQ(PMTicketSetCFString(settings, CFSTR("Other"), CFSTR("Copies"), CFSTR("3"), false), noErr);

  int count = 0;
  void* options = nullptr;
  ASSERT_EQ(PMSessionCopyJobOptions(s.session, CFSTR("JobRouting"), &count, &options), noErr);
  auto* list = static_cast<cups_option_t*>(options);
  EXPECT_EQ(count, 2);
  EXPECT_STREQ(cupsGetOption("PrintTo", count, list), "JRConf");
  EXPECT_STREQ(cupsGetOption("JRUSERNAME", count, list), "Zoë O'Neil");
  EXPECT_EQ(cupsGetOption("Copies", count, list), nullptr);
  // The caller owns the option array. It is freed here because the next call overwrites the same
  // variables.
  cupsFreeOptions(count, list);

  ASSERT_EQ(PMSessionCopyJobOptions(s.session, nullptr, &count, &options), noErr);
  EXPECT_EQ(count, 3);
  cupsFreeOptions(count, static_cast<cups_option_t*>(options));
}

// An entry that cannot become an option fails the call: the job would go without it.
TEST_F(OfflineSession, JobOptionsRefuseSettingsThatCannotBecomeOptions) {
  // 0xD83D is the first half of a surrogate pair; without its second half it has no UTF-8 form, so
  // no option text can be made of it.
  const UniChar loneSurrogate[] = {'A', 0xD83D};
  struct Case {
    const char* name;
    cf::CFRef<CFStringRef> key, value;
  } cases[] = {
      {"U+0000 in the value", StringOf("JRUSERNAME"), bytesString(std::string("JRConf") + '\0' + "Other")},
      {"lone surrogate in the value", StringOf("JRUSERNAME"),
       cf::CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(nullptr, loneSurrogate, 2))},
      {"lone surrogate in the key",
       cf::CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(nullptr, loneSurrogate, 2)), StringOf("x")},
  };
  for (const Case& c : cases) {
    // A fresh session for each case, because the bad entry stays in the ticket once it is set.
    SessionHolder s = sampleSession();
    PMTicketRef settings = ticketOf(s.session, kPMPrintSettingsTicketStr);
    // A valid entry goes in beside the bad one, so code that merely skipped the bad entry would
    // return one option and be caught.
    ASSERT_EQ(PMTicketSetCFString(settings, CFSTR("JobRouting"), CFSTR("PrintTo"), CFSTR("JRRepeat"), false),
              noErr);
    // The ticket accepts the odd string; the refusal is expected only when the options are copied.
    ASSERT_EQ(PMTicketSetCFString(settings, CFSTR("JobRouting"), c.key.get(), c.value.get(), false), noErr)
        << c.name;
    // Both outputs start with values that a failed call must replace by 0 and null.
    int count = -1;
    void* options = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(PMSessionCopyJobOptions(s.session, CFSTR("JobRouting"), &count, &options), kPMInvalidItem)
        << c.name;
    EXPECT_EQ(count, 0) << c.name;
    EXPECT_EQ(options, nullptr) << c.name;
  }
}

TEST_F(OfflineSession, JobOptionsNeedASettingsTicket) {
  // An empty session has no settings ticket, which gives kPMInvalidTicket; a null session or count
  // pointer is an argument error and gives paramErr.
  SessionHolder s{PTSessionCreateEmpty()};
  int count = -1;
  void* options = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(PMSessionCopyJobOptions(s.session, nullptr, &count, &options), kPMInvalidTicket);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(options, nullptr);
  EXPECT_EQ(PMSessionCopyJobOptions(nullptr, nullptr, &count, &options), paramErr);
  EXPECT_EQ(PMSessionCopyJobOptions(s.session, nullptr, nullptr, &options), paramErr);
}

TEST_F(OfflineSession, ReleasingTheSessionDisposesOfItsTickets) {
  // Declared outside the block so that the number outlives the session. Looking up a disposed
  // ticket must give null.
  PMTicketRef settings = 0;
  {
    SessionHolder s = sampleSession();
    settings = ticketOf(s.session, kPMPrintSettingsTicketStr);
    ASSERT_NE(PMTicketGetDictionary(settings), nullptr);
  }
  EXPECT_EQ(PMTicketGetDictionary(settings), nullptr);
}

// Each allocation in turn fails while a session is made: either the whole session or a
// clear memFullErr, and nothing left behind.
TEST_F(OfflineSession, EachFailedAllocationGivesMemFullErrAndLeavesNothing) {
  // Both strings are made before a failure is armed, so their allocations do not count towards n.
  auto path = StringOf(kSamplePPD);
  auto uri = StringOf(kDeviceURI);
  bool made = false;
  // The failing allocation moves one further each round until a session is made; the bound of 499
  // rounds ends the loop if that does not happen.
  for (CFIndex n = 1; n < 500 && !made; ++n) {
    PMPrintSession session = nullptr;
    PTFailAllocationAfter(n);
    OSStatus status = PMSessionCreateWithPPDFile(path.get(), uri.get(), CFSTR("Sample"), &session);
    // Turned off at once, so that the release and the next round are not hit by it.
    PTFailAllocationAfter(0);
    if (status == noErr) {
      made = true;
      EXPECT_EQ(PMRelease(session), noErr);
    } else {
      EXPECT_EQ(status, memFullErr) << "allocation " << n;
      EXPECT_EQ(session, nullptr) << "allocation " << n;
    }
  }
  // Without this check, running out of rounds with nothing but memFullErr would look like success.
  EXPECT_TRUE(made);
}

}  // namespace
}  // namespace printcoretest

#pragma GCC diagnostic pop
