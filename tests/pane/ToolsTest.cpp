// ToolsTest.cpp - the toolkit's session, ticket and PPD access, PPD keyword queries and
// the LPR check.
#include <cups/ppd.h>

#include "LPRCheck.h"
#include "PPDKeywords.h"
#include "PaneHarness.h"
#include "SessionAccess.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace panetest {
namespace {

// Calls the toolkit's functions directly, without opening the pane, on sessions, PPD files and
// tickets prepared for each case. Open() keeps each PPD it opens until TearDown, so tests that
// swap a string inside a PPD put the original pointer back before they end. The LPR fixture
// further down adds tickets with a hand-built printer address, which it disposes of itself. Many
// checks preset an output variable to tell a value that was written from one left alone.
class Tools : public PaneTest {
 protected:
  // A PPD opened with libcups, closed by TearDown.
  ppd_file_t* Open(const std::string& name) {
    ppd_file_t* ppd = ppdOpenFile(FixturePPD(name).c_str());
    EXPECT_TRUE(ppd) << name;
    // A file that failed to open is reported but not kept, so TearDown closes only real PPDs.
    if (ppd) ppds_.push_back(ppd);
    return ppd;
  }
  // The files are closed before the base class tears down its own state.
  void TearDown() override {
    for (ppd_file_t* ppd : ppds_) ppdClose(ppd);
    PaneTest::TearDown();
  }
  std::vector<ppd_file_t*> ppds_;
};

TEST_F(Tools, GetTicketRefReadsTheSessionsTicket) {
  PMPrintSession session = MakeSession("KorvaneSample.ppd");
  PMTicketRef ticket = 0;
  EXPECT_EQ(GetTicketRef(session, CFSTR(kPMPrintSettingsTicketStr), &ticket), noErr);
  EXPECT_EQ(ticket, SettingsTicket(session));
  // Without this check two zero tickets would count as equal above.
  EXPECT_NE(ticket, 0);
}

// The two ticket operations report their failures differently.
TEST_F(Tools, TicketOperationsFailureStatuses) {
  // GetTicketRef answers -30891 for each of these failures. GetTicketFromSession answers -30875
  // when nothing is stored, even if the session said kPMKeyNotFound, but passes kPMInvalidKey on.
  struct Case {
    OSStatus sessionStatus;
    bool withObject;
    OSStatus getTicketRef;
    OSStatus getTicketFromSession;
  } cases[] = {{noErr, false, -30891, -30875},
               {kPMKeyNotFound, false, -30891, -30875},
               {kPMInvalidKey, true, -30891, kPMInvalidKey}};
  // The number is well formed, so in the third case only the session's status can make the
  // functions refuse it.
  SInt32 someTicket = 42;
  auto number =
      cf::CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &someTicket));
  for (const Case& c : cases) {
    PMPrintSession session = MakeSession("KorvaneSample.ppd");
    PTSessionSetDataResult(session, CFSTR("PMPrinterInfoTicket"), c.sessionStatus,
                           c.withObject ? number.get() : nullptr);
    // The 77 must survive both calls: on failure neither function writes the caller's slot.
    PMTicketRef slot = 77;
    EXPECT_EQ(GetTicketRef(session, CFSTR("PMPrinterInfoTicket"), &slot), c.getTicketRef);
    EXPECT_EQ(slot, 77);
    EXPECT_EQ(GetTicketFromSession(session, CFSTR("PMPrinterInfoTicket"), &slot), c.getTicketFromSession);
    EXPECT_EQ(slot, 77);
  }
  PMPrintSession session = MakeSession("KorvaneSample.ppd");
  // A null output is refused with the status used for a missing ticket, although the ticket is
  // there.
  EXPECT_EQ(GetTicketFromSession(session, CFSTR("PMPrinterInfoTicket"), nullptr), -30875);
  PMTicketRef slot = 0;
  EXPECT_EQ(GetTicketFromSession(session, CFSTR("PMPrinterInfoTicket"), &slot), noErr);
  EXPECT_NE(slot, 0);
  PMPrintSession empty = PTSessionCreateEmpty();
  slot = 5;
  EXPECT_EQ(GetTicketFromSession(empty, CFSTR("PMPrinterInfoTicket"), &slot), -30875);
  EXPECT_EQ(slot, 5);
  // This session was created here directly, so the test gives up its reference itself.
  PMRelease(empty);
}

TEST_F(Tools, GetPPDRefFromSession) {
  PMPrintSession session = MakeSession("KorvaneSample.ppd");
  ppd_file_t* ppd = nullptr;
  EXPECT_EQ(GetPPDRefFromSession(session, &ppd), noErr);
  ASSERT_TRUE(ppd);
  // The session hands out the address of its own PPD, not a copy.
  EXPECT_EQ(ppd, PMSessionGetPPD(session));
  EXPECT_TRUE(IsKorvanePrinter(ppd));

  // No error but no data either: the call succeeds and the PPD is null, so callers must check the
  // pointer as well as the status.
  PTSessionSetDataResult(session, CFSTR(kPMPPDReferenceStr), noErr, nullptr);
  EXPECT_EQ(GetPPDRefFromSession(session, &ppd), noErr);
  EXPECT_EQ(ppd, nullptr);
  // The made-up address shows that a failure sets the output to null, unlike the ticket functions,
  // which leave it alone.
  ppd = reinterpret_cast<ppd_file_t*>(0x1234);
  PTSessionSetDataResult(session, CFSTR(kPMPPDReferenceStr), kPMKeyNotFound, nullptr);
  EXPECT_EQ(GetPPDRefFromSession(session, &ppd), kPMKeyNotFound);
  EXPECT_EQ(ppd, nullptr);
  // Two bytes can't hold a pointer. The length has to be checked before an address is copied out,
  // or bytes beyond the data would be read.
  UInt8 shortBytes[2] = {1, 2};
  auto shortData = cf::CFRef<CFDataRef>::adopt(CFDataCreate(kCFAllocatorDefault, shortBytes, 2));
  PTSessionSetDataResult(session, CFSTR(kPMPPDReferenceStr), noErr, shortData.get());
  EXPECT_EQ(GetPPDRefFromSession(session, &ppd), noErr);
  EXPECT_EQ(ppd, nullptr) << "data too short for an address";
}

struct IdentificationCase {
  const char* ppd;
  bool korvane;
};
// Short names for the case in test listings.
void PrintTo(const IdentificationCase& c, std::ostream* os) {
  *os << c.ppd;
}

class Identification : public Tools, public ::testing::WithParamInterface<IdentificationCase> {};

TEST_P(Identification, IsKorvanePrinter) {
  EXPECT_EQ(IsKorvanePrinter(Open(GetParam().ppd)), GetParam().korvane) << GetParam().ppd;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Identification,
                         ::testing::Values(IdentificationCase{"KorvaneSample.ppd", true},
                                           IdentificationCase{"KorvaneDuplicateKeywords.ppd", true},
                                           IdentificationCase{"OtherMakerNoID.ppd", false},
                                           IdentificationCase{"KorvaneIDLowerCase.ppd", false},
                                           IdentificationCase{"KorvaneIDTrailingBlank.ppd", false},
                                           IdentificationCase{"KorvaneIDPrefixed.ppd", false},
                                           IdentificationCase{"KorvaneIDEmpty.ppd", false}),
                         [](const auto& info) {
                           std::string name = info.param.ppd;
                           // Test names can't contain a dot, so the extension is cut off:
                           // "KorvaneSample.ppd" becomes KorvaneSample.
                           return name.substr(0, name.find('.'));
                         });

TEST_F(Tools, KeywordQueries) {
  ppd_file_t* ppd = Open("KorvaneSample.ppd");
  EXPECT_TRUE(IsKeywordListedInPPD(ppd, "KVCountPIN"));
  EXPECT_FALSE(IsKeywordListedInPPD(ppd, "KVNoSuch"));
  EXPECT_FALSE(IsKeywordListedInPPD(nullptr, "KVCountPIN"));
  EXPECT_FALSE(IsKeywordListedInPPD(ppd, nullptr));
  // The caller owns the returned string, so it is adopted here and released with the variable.
  auto value = cf::CFRef<CFStringRef>::adopt(GetKeywordValueFromPPD(ppd, "KVhiPINchar"));
  EXPECT_EQ(Text(value.get()), "6");
  EXPECT_EQ(GetKeywordValueFromPPD(ppd, "KVNoSuch"), nullptr);
  EXPECT_EQ(GetKeywordValueFromPPD(nullptr, "KVhiPINchar"), nullptr);
  EXPECT_EQ(GetKeywordValueFromPPD(ppd, nullptr), nullptr);
  EXPECT_FALSE(IsKorvanePrinter(nullptr));

  // The first occurrence counts.
  value = cf::CFRef<CFStringRef>::adopt(
      GetKeywordValueFromPPD(Open("KorvaneDuplicateKeywords.ppd"), "KVCountPIN"));
  EXPECT_EQ(Text(value.get()), "5");
  // Present with an empty value: listed, and an empty string.
  ppd_file_t* empty = Open("KorvaneEmptyPINKeywords.ppd");
  EXPECT_TRUE(IsKeywordListedInPPD(empty, "KVCountPIN"));
  value = cf::CFRef<CFStringRef>::adopt(GetKeywordValueFromPPD(empty, "KVCountPIN"));
  // An empty value must give an empty string and not null, and CFStringGetLength below needs a
  // real string.
  ASSERT_TRUE(value);
  EXPECT_EQ(CFStringGetLength(value.get()), 0);
}

TEST_F(Tools, AttributeWithoutAValueCountsAsAbsent) {
  ppd_file_t* ppd = Open("KorvaneSample.ppd");
  // ppdFindAttr returns a pointer into the open PPD, so a change made through it is what the
  // functions under test will see.
  ppd_attr_t* id = ppdFindAttr(ppd, "KorPDE2ID", nullptr);
  ppd_attr_t* count = ppdFindAttr(ppd, "KVCountPIN", nullptr);
  ASSERT_TRUE(id && count);
  char* idValue = id->value;
  char* countValue = count->value;
  id->value = nullptr;
  count->value = nullptr;
  EXPECT_FALSE(IsKorvanePrinter(ppd));
  EXPECT_FALSE(IsKeywordListedInPPD(ppd, "KVCountPIN"));
  EXPECT_EQ(GetKeywordValueFromPPD(ppd, "KVCountPIN"), nullptr);
  // ppdClose frees these strings, so the original pointers have to be back before TearDown.
  // Leaving null would lose them.
  id->value = idValue;
  count->value = countValue;
}

TEST_F(Tools, NonASCIIValueGivesNull) {
  ppd_file_t* ppd = Open("KorvaneSample.ppd");
  ppd_attr_t* attr = ppdFindAttr(ppd, "KVhiPINchar", nullptr);
  ASSERT_TRUE(attr);
  char* original = attr->value;
  // These two bytes are the UTF-8 form of one accented letter. The value is refused as a whole
  // instead of being converted in part.
  char accented[] = "\xc3\xa9";
  attr->value = accented;
  EXPECT_EQ(GetKeywordValueFromPPD(ppd, "KVhiPINchar"), nullptr);
  // The replacement lives on the stack and must not still be in the PPD when ppdClose frees its
  // values.
  attr->value = original;
}

TEST_F(Tools, LanguageEncodings) {
  ppd_file_t* ppd = Open("KorvaneSample.ppd");
  // The loop puts string literals into the PPD, which ppdClose must not free, so the original is
  // kept for restoring.
  char* original = ppd->lang_encoding;
  // Names must match exactly, including case and blanks. "UTF-8" and "UTF8" are both known, but
  // "utf-8" and "ISOLatin1 " give 0, the result for each unknown name.
  struct {
    const char* name;
    CFStringEncoding encoding;
  } cases[] = {{"ISOLatin1", 0x0201}, {"Windows ANSI", 0x0500},
               {"WindowsANSI", 0},    {"JIS83_RKSJ", 1},
               {"JIS83-RKSJ", 0},     {"UTF-8", 0x08000100},
               {"UTF8", 0x08000100},  {"utf-8", 0},
               {"ISOLatin2", 0},      {"ISOLatin5", 0},
               {"MacStandard", 0},    {"None", 0},
               {"ISOLatin1 ", 0},     {"", 0}};
  for (const auto& c : cases) {
    ppd->lang_encoding = const_cast<char*>(c.name);
    // The preset makes a missing write visible. Without it a case that expects 0 could pass by
    // accident.
    CFStringEncoding encoding = 0xDEAD;
    GetCFStringEncodingFromPPD(ppd, &encoding);
    EXPECT_EQ(encoding, c.encoding) << "'" << c.name << "'";
  }
  // A PPD without an encoding, like a null PPD below, must still set the output to 0.
  ppd->lang_encoding = nullptr;
  CFStringEncoding encoding = 0xDEAD;
  GetCFStringEncodingFromPPD(ppd, &encoding);
  EXPECT_EQ(encoding, 0u);
  ppd->lang_encoding = original;
  encoding = 0xDEAD;
  GetCFStringEncodingFromPPD(nullptr, &encoding);
  EXPECT_EQ(encoding, 0u);
  GetCFStringEncodingFromPPD(ppd, nullptr);  // no crash
  // libcups reports the texts it converted as UTF-8.
  GetCFStringEncodingFromPPD(Open("KorvaneWindowsANSI.ppd"), &encoding);
  EXPECT_EQ(encoding, 0x08000100u);
}

// A printer-information ticket whose address entry holds the given XML (null: no entry).
class LPR : public Tools {
 protected:
  // Builds the nesting that the check walks through: the ticket's address entry is a dictionary,
  // its item array holds one inner dictionary, and that holds the XML as data under the address
  // key again. With emptyArray the array is left without that inner dictionary.
  PMTicketRef TicketWithAddress(const char* xml, bool emptyArray = false) {
    PMTicketRef ticket = PTTicketCreate(false);
    // The ticket is noted before the early return, so one without an address is disposed of too.
    tickets_.push_back(ticket);
    // The entry goes straight into the ticket's own dictionary, which is why the cast removes
    // const.
    auto dict =
        const_cast<CFMutableDictionaryRef>(reinterpret_cast<CFDictionaryRef>(PMTicketGetDictionary(ticket)));
    if (!xml || !dict) return ticket;
    auto data = cf::CFRef<CFDataRef>::adopt(CFDataCreate(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(xml), static_cast<CFIndex>(strlen(xml))));
    auto inner = cf::CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(inner.get(), CFSTR(kPMPrinterAddressKey), data.get());
    auto items = cf::CFRef<CFMutableArrayRef>::adopt(
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    if (!emptyArray) CFArrayAppendValue(items.get(), inner.get());
    auto item = cf::CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(item.get(), CFSTR(kPMTicketItemArrayKey), items.get());
    CFDictionarySetValue(dict, CFSTR(kPMPrinterAddressKey), item.get());
    return ticket;
  }
  // The URI is inserted as it is, so it must not contain characters with a meaning in XML, such as
  // & or <.
  static std::string Address(const char* uri) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Printer "
               "URI</key><string>") +
           uri + "</string></dict></plist>";
  }
  void TearDown() override {
    // The tickets go first. The base class then closes the PPDs and finishes.
    for (PMTicketRef ticket : tickets_) PTTicketDispose(ticket);
    Tools::TearDown();
  }
  std::vector<PMTicketRef> tickets_;
};

TEST_F(LPR, PrinterURISchemeDecides) {
  struct {
    const char* uri;
    bool lpr;
  } cases[] = {{"lpd://192.0.2.3/queue", true},
               {"ipp://192.0.2.3/ipp", false},
               {"socket://192.0.2.3:9100", false},
               {"LPD://192.0.2.3/queue", false},
               {"lpd:", true}};
  for (const auto& c : cases)
    EXPECT_EQ(IsLPRPrinter(TicketWithAddress(Address(c.uri).c_str())), c.lpr) << c.uri;
}

TEST_F(LPR, MissingOrBadAddressAnswersTrue) {
  EXPECT_TRUE(IsLPRPrinter(TicketWithAddress(nullptr)));
  // The ipp address would answer false if it were found, so true shows that the empty item array
  // ended the search.
  EXPECT_TRUE(IsLPRPrinter(TicketWithAddress(Address("ipp://x/").c_str(), true)));
  // This XML breaks off in the middle. The two cases below parse, but hold an array instead of a
  // dictionary and a number instead of a string.
  EXPECT_TRUE(IsLPRPrinter(TicketWithAddress("<plist><dict><key>Printer URI</key>")));
  EXPECT_TRUE(
      IsLPRPrinter(TicketWithAddress("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")));
  EXPECT_TRUE(
      IsLPRPrinter(TicketWithAddress("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Printer "
                                     "URI</key><integer>3</integer></dict></plist>")));
  EXPECT_TRUE(IsLPRPrinter(0));
}

TEST_F(LPR, SessionPrinterInformationTicket) {
  // The platform's own printer-information ticket for an offline session with a socket: device.
  PMPrintSession session = MakeSession("KorvaneSample.ppd");
  PMTicketRef info = 0;
  ASSERT_EQ(GetTicketFromSession(session, CFSTR(kPMPrinterInfoTicketStr), &info), noErr);
  // False is the telling answer here: an address that could not be read would give true, so the
  // URI was really found in the platform's ticket.
  EXPECT_FALSE(IsLPRPrinter(info));
}

}  // namespace
}  // namespace panetest
