// PrintBoundaryTest.cpp - the print-session, ticket and PPD entries that grow std
// containers and strings, each run with every operator new in turn throwing: a status
// comes back, and no session, ticket or CF object is left behind.
#include <PPDLib/PPDLib.h>
#include <PrintCore/PMCore.h>
#include <cups/cups.h>

#include "LiveObjectTest.h"
#include "ThrowingNew.h"

using boundary::EachNewThrowing;
using cf::CFRef;

namespace {

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";

// What the entries work on; made before any operator new throws (so are the strings the
// entries pass: a CFSTR made on first use would meet the throwing operator new itself).
struct Scene {
  CFRef<CFStringRef> ppdPath = StringOf(kSamplePPD);
  CFRef<CFStringRef> deviceURI = StringOf("usb://Korvane/KV-2");
  CFRef<CFStringRef> client = StringOf("JobRouting");
  CFRef<CFStringRef> key = StringOf("PrintTo");
  CFRef<CFStringRef> value = StringOf("JRConf");
  PMPrintSession session = nullptr;
  PMTicketRef settings = 0;
};

using Entry = boundary::Entry<Scene>;

const Entry kEntries[] = {
    {"PMSessionCreateWithPPDFile",
     [](const Scene& s) {
       PMPrintSession session = nullptr;
       OSStatus status = PMSessionCreateWithPPDFile(s.ppdPath.get(), s.deviceURI.get(), nullptr, &session);
       if (session) PMRelease(session);
       return (status == noErr) == (session != nullptr);
     }},
    {"PMSessionSetDataInSession",
     [](const Scene& s) {
       // A session of its own, so that each run stores a new entry.
       PMPrintSession session = PTSessionCreateEmpty();
       if (!session) return true;
       OSStatus status = PMSessionSetDataInSession(session, s.key.get(), s.value.get());
       CFTypeRef stored = nullptr;
       bool sound =
           (PMSessionGetDataFromSession(session, s.key.get(), &stored) == noErr) == (status == noErr);
       PMRelease(session);
       return sound;
     }},
    {"PMTicketSetCFString",
     [](const Scene& s) {
       PMTicketSetCFString(s.settings, s.client.get(), s.key.get(), s.value.get(), false);
       return true;
     }},
    {"PMTicketCopyEntries",
     [](const Scene& s) {
       CFDictionaryRef entries = nullptr;
       OSStatus status = PMTicketCopyEntries(s.settings, nullptr, &entries);
       if (entries) CFRelease(entries);
       return (status == noErr) == (entries != nullptr);
     }},
    {"PMSessionCopyJobOptions",
     [](const Scene& s) {
       int count = 0;
       void* options = nullptr;
       OSStatus status = PMSessionCopyJobOptions(s.session, s.client.get(), &count, &options);
       cupsFreeOptions(count, static_cast<cups_option_t*>(options));
       return status != noErr || count == 2;
     }},
    {"PTTicketCreate",
     [](const Scene&) {
       PTTicketDispose(PTTicketCreate(true));
       return true;
     }},
    {"PTSessionCreateEmpty",
     [](const Scene&) {
       if (PMPrintSession session = PTSessionCreateEmpty()) PMRelease(session);
       return true;
     }},
    {"PPDContextCreateWithCUPSPPD",
     [](const Scene& s) {
       PPDContextDispose(PPDContextCreateWithCUPSPPD(PMSessionGetPPD(s.session)));
       return true;
     }},
};

class PrintBoundaryTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ASSERT_EQ(noErr, PMSessionCreateWithPPDFile(scene_.ppdPath.get(), nullptr, nullptr, &scene_.session));
    CFTypeRef handle = nullptr;
    ASSERT_EQ(noErr, PMSessionGetDataFromSession(scene_.session, CFSTR(kPMPrintSettingsTicketStr), &handle));
    SInt32 number = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(handle), kCFNumberSInt32Type, &number);
    scene_.settings = number;
    ASSERT_EQ(noErr, PMTicketSetCFString(scene_.settings, CFSTR("JobRouting"), CFSTR("PrintTo"),
                                         CFSTR("JRConf"), false));
    ASSERT_EQ(noErr, PMTicketSetCFString(scene_.settings, CFSTR("JobRouting"), CFSTR("JRUSERNAME"),
                                         CFSTR("Ann Lee"), false));
  }
  void TearDown() override {
    PMRelease(scene_.session);
    scene_ = Scene();
    LiveObjectTest::TearDown();
  }

  Scene scene_;
};

TEST_F(PrintBoundaryTest, EachEntryFailsWithAStatusWhenNewThrows) {
  boundary::ExpectEachEntryFailsCleanly(kEntries, scene_);
}

}  // namespace
