// QueueSessionTest.cpp - sessions for CUPS queues of a private cupsd.
#include <PrivateCupsd.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

#include "BadCloses.h"
#include "LiveCounts.h"

namespace printcoretest {
namespace {

using testsupport::PrivateCupsd;

// Makes sessions for queues of a private cupsd, either by queue name or with a PPD the caller has
// already fetched, and checks the printer, PPD and tickets they carry. SetUp takes the live
// counts, starts the server and points libcups at it; a test then adds a queue, creates the
// session and reads it back. TearDown stops the server before the counts are compared. The two
// tests about a missing and a silent server use no fixture: they set the server name, restore it
// and compare the object count themselves.
class QueueSession : public LiveCountsTest {
 protected:
  void SetUp() override {
    LiveCountsTest::SetUp();
    // A skip or failed assertion here leaves SetUp, and the test body does not run. TearDown still
    // does, possibly with no server made, which reset() allows.
    SKIP_UNLESS_CUPSD_INSTALLED();
    cupsd_ = std::make_unique<PrivateCupsd>();
    ASSERT_TRUE(cupsd_->started()) << cupsd_->error();
    cupsd_->useForProcess();
  }
  void TearDown() override {
    // Destroying the server also undoes useForProcess, so the next test does not talk to a socket
    // that is gone.
    cupsd_.reset();
    LiveCountsTest::TearDown();
  }
  // Valid only once SetUp has got past the skip, since the pointer is null before that.
  PrivateCupsd& cupsd() { return *cupsd_; }

 private:
  // A pointer, so that the server starts after the skip check and not already with the fixture
  // object.
  std::unique_ptr<PrivateCupsd> cupsd_;
};

struct QueueCase {
  const char* name;
  const char* uri;
};
const QueueCase kQueues[] = {
    {"KVusb", "usb://Korvane/KV-4500?serial=A1B2"},
    {"KVipp", "ipp://192.0.2.40/ipp/print"},
    {"KVsocket", "socket://192.0.2.41:9100"},
    {"KVlpd", "lpd://192.0.2.42/queue1"},
};

TEST_F(QueueSession, EachSchemeGivesPrinterDeviceURIAndPPDFromTheServer) {
  // All queues are added before the first session is made, so each session must find its own among
  // the four.
  for (const auto& q : kQueues) ASSERT_TRUE(cupsd().addQueue(q.name, q.uri, kSamplePPD)) << cupsd().error();
  for (const auto& q : kQueues) {
    SCOPED_TRACE(q.name);
    SessionHolder s;
    ASSERT_EQ(PMSessionCreateWithQueue(StringOf(q.name).get(), &s.session), noErr);
    PMPrinter printer = nullptr;
    ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
    EXPECT_EQ(TextOf(PMPrinterGetID(printer)), q.name);
    EXPECT_EQ(TextOf(PMPrinterGetDeviceURIString(printer)), q.uri);

    auto* ppd = static_cast<ppd_file_t*>(PMSessionGetPPD(s.session));
    ASSERT_NE(ppd, nullptr);
    // This attribute is in the sample PPD, so finding it shows that the queue's own PPD came back
    // from the server.
    ppd_attr_t* id = ppdFindAttr(ppd, "KorPDE2ID", nullptr);
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id->value, "Korvane");
    CFMutableDictionaryRef ppdDict = nullptr;
    EXPECT_EQ(PMTicketGetPPDDict(ticketOf(s.session, kPMPrintSettingsTicketStr), 0, 0, &ppdDict), noErr);

    // The printer ID is a destination name that the real lpstat accepts.
    EXPECT_EQ(cupsd().lpstatDeviceURI(TextOf(PMPrinterGetID(printer))), q.uri);
  }
}

TEST_F(QueueSession, ThirdPartyPPDComesBackWhole) {
  const char* path = "/usr/share/ppd/cupsfilters/HP-Color_LaserJet_CM3530_MFP-PDF.ppd";
  ppd_file_t* original = ppdOpenFile(path);
  if (!original) GTEST_SKIP() << "no installed third-party PPD at " << path;
  ASSERT_TRUE(cupsd().addQueue("ThirdParty", "socket://192.0.2.44:9100", path)) << cupsd().error();
  SessionHolder s;
  ASSERT_EQ(PMSessionCreateWithQueue(CFSTR("ThirdParty"), &s.session), noErr);
  auto* ppd = static_cast<ppd_file_t*>(PMSessionGetPPD(s.session));
  ASSERT_NE(ppd, nullptr);
  // The installed file and the server's copy are opened separately, so their contents are
  // compared, not their addresses.
  EXPECT_STREQ(ppd->modelname, original->modelname);
  EXPECT_EQ(ppd->num_groups, original->num_groups);
  // The sample's attribute must be missing here, or the session would have got the wrong PPD.
  EXPECT_EQ(ppdFindAttr(ppd, "KorPDE2ID", nullptr), nullptr);
  ppdClose(original);
}

TEST_F(QueueSession, PrinterAddressNamesTheDeviceURI) {
  ASSERT_TRUE(cupsd().addQueue("KVlpd", "lpd://192.0.2.42/queue1", kSamplePPD)) << cupsd().error();
  SessionHolder s;
  ASSERT_EQ(PMSessionCreateWithQueue(CFSTR("KVlpd"), &s.session), noErr);
  CFDictionaryRef info = PMTicketGetDictionary(ticketOf(s.session, kPMPrinterInfoTicketStr));
  ASSERT_NE(info, nullptr);
  auto item = static_cast<CFDictionaryRef>(CFDictionaryGetValue(info, CFSTR(kPMPrinterAddressKey)));
  ASSERT_NE(item, nullptr);
  auto array = static_cast<CFArrayRef>(CFDictionaryGetValue(item, CFSTR(kPMTicketItemArrayKey)));
  ASSERT_NE(array, nullptr);
  auto element = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(array, 0));
  auto data = static_cast<CFDataRef>(CFDictionaryGetValue(element, CFSTR(kPMPrinterAddressKey)));
  ASSERT_NE(data, nullptr);
  CFStringRef error = nullptr;
  auto plist = cf::CFRef<CFPropertyListRef>::adopt(CFPropertyListCreateFromXMLData(
      kCFAllocatorDefault, data, kCFPropertyListMutableContainersAndLeaves, &error));
  // On a parse failure the error string tells why, and it is printed with the failure.
  ASSERT_NE(plist.get(), nullptr) << TextOf(error);
  auto uri = static_cast<CFStringRef>(
      CFDictionaryGetValue(static_cast<CFDictionaryRef>(plist.get()), CFSTR(kPMPrinterURIKey)));
  EXPECT_EQ(TextOf(uri), "lpd://192.0.2.42/queue1");
}

TEST_F(QueueSession, QueueNameIsMatchedWithoutRegardToCase) {
  ASSERT_TRUE(cupsd().addQueue("OfficeKV", "usb://Korvane/KV?serial=9", kSamplePPD)) << cupsd().error();
  SessionHolder s;
  // The queue was added as "OfficeKV" and is asked for as "officekv". The ID must come from the
  // server's answer, not from the argument.
  ASSERT_EQ(PMSessionCreateWithQueue(CFSTR("officekv"), &s.session), noErr);
  PMPrinter printer = nullptr;
  ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
  EXPECT_EQ(TextOf(PMPrinterGetID(printer)), "OfficeKV") << "the server's own spelling";
}

// Characters that must be escaped in the printer's URI reach the server intact.
TEST_F(QueueSession, QueueNamesWithURICharactersAreEscaped) {
  // Left unescaped, "Q%41" would be decoded to "QA", a different queue. The third name holds a
  // two-byte UTF-8 letter and a plus sign.
  for (const char* name : {"Office-3rd_floor.v2", "Q%41", "B\xc3\xbcro+1"}) {
    const std::string queue = name;
    if (!cupsd().addQueue(queue, "socket://192.0.2.45:9100", kSamplePPD)) {
      ADD_FAILURE() << cupsd().error();
      // Goes on with the next name, so one refused queue does not hide the results of the others.
      continue;
    }
    SessionHolder s;
    ASSERT_EQ(PMSessionCreateWithQueue(StringOf(queue).get(), &s.session), noErr) << queue;
    PMPrinter printer = nullptr;
    ASSERT_EQ(PMSessionGetCurrentPrinter(s.session, &printer), noErr);
    EXPECT_EQ(TextOf(PMPrinterGetID(printer)), queue);
    EXPECT_NE(PMSessionGetPPD(s.session), nullptr) << queue;
  }
}

TEST_F(QueueSession, QueueWithoutPPDHasNoPPDEntryButAPPDDictionary) {
  ASSERT_TRUE(cupsd().addQueue("RawQueue", "socket://192.0.2.43:9100")) << cupsd().error();
  SessionHolder s;
  ASSERT_EQ(PMSessionCreateWithQueue(CFSTR("RawQueue"), &s.session), noErr);
  EXPECT_EQ(PMSessionGetPPD(s.session), nullptr);
  CFTypeRef object = nullptr;
  // The entry must be absent altogether rather than present with a null address, while the PPD
  // dictionary of the settings ticket is there even without a PPD.
  EXPECT_EQ(PMSessionGetDataFromSession(s.session, CFSTR(kPMPPDReferenceStr), &object), kPMKeyNotFound);
  CFMutableDictionaryRef ppdDict = nullptr;
  EXPECT_EQ(PMTicketGetPPDDict(ticketOf(s.session, kPMPrintSettingsTicketStr), 0, 0, &ppdDict), noErr);
}

TEST_F(QueueSession, UnknownOrMalformedQueueGivesPrinterNotFound) {
  ASSERT_TRUE(cupsd().addQueue("Present", "usb://Korvane/KV", kSamplePPD)) << cupsd().error();
  // Several names begin with the existing "Present", so code that cut a name at the slash or the
  // number sign, or resolved the path, would be caught by getting a session or another status.
  for (const char* name : {"Absent", "Present/../Other", "Two words", "Present#1", ""}) {
    // A non-null marker, to show that the failed call sets the session to null.
    PMPrintSession session = reinterpret_cast<PMPrintSession>(0x1);
    EXPECT_EQ(PMSessionCreateWithQueue(StringOf(name).get(), &session), kPMPrinterNotFound) << name;
    EXPECT_EQ(session, nullptr);
  }
}

// The PPD's copy is closed once: a second close could end a descriptor that another thread
// opened meanwhile.
TEST_F(QueueSession, PPDCopyIsClosedOnce) {
  ASSERT_TRUE(cupsd().addQueue("Present", "usb://Korvane/KV", kSamplePPD)) << cupsd().error();
  // The count covers the whole process since its start, so only the difference matters.
  const long before = BadClosesSoFar();
  SessionHolder s;
  ASSERT_EQ(PMSessionCreateWithQueue(CFSTR("Present"), &s.session), noErr);
  // The session is still open here, so this covers the closes made while creating it.
  EXPECT_EQ(BadClosesSoFar(), before);
}

// The queue's PPD, fetched as a caller that asked the server itself would: an unlinked copy.
int FetchedPPD(const char* queue) {
  char pattern[] = "/tmp/qsppd.XXXXXX";
  int fd = mkostemp(pattern, O_CLOEXEC);
  if (fd < 0) return -1;
  // The file stays usable through the descriptor and disappears when that is closed, so nothing is
  // left to clean up.
  unlink(pattern);
  // Connects to the server the fixture has set, blocking, and gives up after 5000 milliseconds.
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  // For "KVusb" the path is /printers/KVusb.ppd. The name is not escaped, so pass only names that
  // need no escaping.
  http_status_t status =
      http ? cupsGetFd(http, (std::string("/printers/") + queue + ".ppd").c_str(), fd) : HTTP_STATUS_ERROR;
  // httpClose accepts null, so a failed connection needs no branch of its own.
  httpClose(http);
  // The download leaves the file position at the end; the reader has to start from the beginning.
  if (status != HTTP_STATUS_OK || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST_F(QueueSession, PPDTheCallerFetchedGivesTheSameSessionAsTheServer) {
  ASSERT_TRUE(cupsd().addQueue("KVusb", "usb://Korvane/KV-4500?serial=A1B2", kSamplePPD)) << cupsd().error();
  SessionHolder fromServer;
  ASSERT_EQ(PMSessionCreateWithQueue(CFSTR("KVusb"), &fromServer.session), noErr);
  int fd = FetchedPPD("KVusb");
  ASSERT_GE(fd, 0);
  // Taken after the fetch, so that only closes made by the session call are counted.
  const long before = BadClosesSoFar();
  SessionHolder s;
  ASSERT_EQ(
      PMSessionCreateWithQueuePPD(CFSTR("KVusb"), CFSTR("usb://Korvane/KV-4500?serial=A1B2"), fd, &s.session),
      noErr);
  // F_GETFD fails on a number that is not open, which shows that the session code has closed the
  // descriptor it was given.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is the session's to close";
  EXPECT_EQ(BadClosesSoFar(), before);
  // The same checks run on both sessions, so the two ways of creating one must agree.
  for (PMPrintSession session : {fromServer.session, s.session}) {
    PMPrinter printer = nullptr;
    ASSERT_EQ(PMSessionGetCurrentPrinter(session, &printer), noErr);
    EXPECT_EQ(TextOf(PMPrinterGetID(printer)), "KVusb");
    EXPECT_EQ(TextOf(PMPrinterGetDeviceURIString(printer)), "usb://Korvane/KV-4500?serial=A1B2");
    auto* ppd = static_cast<ppd_file_t*>(PMSessionGetPPD(session));
    ASSERT_NE(ppd, nullptr);
    ppd_attr_t* id = ppdFindAttr(ppd, "KorPDE2ID", nullptr);
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id->value, "Korvane");
    CFMutableDictionaryRef ppdDict = nullptr;
    EXPECT_EQ(PMTicketGetPPDDict(ticketOf(session, kPMPrintSettingsTicketStr), 0, 0, &ppdDict), noErr);
  }
}

TEST_F(QueueSession, PPDTheCallerFetchedThatIsNoPPDOrNoDescriptorIsRefused) {
  char pattern[] = "/tmp/qsnotppd.XXXXXX";
  int fd = mkostemp(pattern, O_CLOEXEC);
  ASSERT_GE(fd, 0);
  unlink(pattern);
  ASSERT_EQ(write(fd, "not a PPD\n", 10), 10);
  // Rewound so that the call reads the ten bytes of text and refuses them for their content, not
  // because it finds the end of the file.
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  PMPrintSession session = reinterpret_cast<PMPrintSession>(0x1);
  // No queue "Any" was added, yet the status expected is the one for a bad PPD and not
  // kPMPrinterNotFound.
  EXPECT_EQ(PMSessionCreateWithQueuePPD(CFSTR("Any"), nullptr, fd, &session), kPMGeneralError);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed on failure too";
  EXPECT_EQ(PMSessionCreateWithQueuePPD(CFSTR("Any"), nullptr, -1, &session), paramErr);
  EXPECT_EQ(PMSessionCreateWithQueuePPD(nullptr, nullptr, -1, &session), paramErr);
}

TEST_F(QueueSession, NullArgumentsGiveParamErr) {
  PMPrintSession session = nullptr;
  EXPECT_EQ(PMSessionCreateWithQueue(nullptr, &session), paramErr);
  // The queue does not exist in this test, so paramErr has to come from the null output pointer
  // and not from a lookup.
  EXPECT_EQ(PMSessionCreateWithQueue(CFSTR("Present"), nullptr), paramErr);
}

// No fixture server here: CUPS_SERVER names a socket in a fresh folder that nobody serves.
TEST(QueueSessionWithoutServer, ServerThatIsNotRunningGivesServerNotFound) {
  // Without the fixture, the object count is taken and compared by hand.
  const CFIndex objects = PTGetLiveObjectCount();
  char folder[] = "/tmp/pcnoserver.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string socket = std::string(folder) + "/cups.sock";
  setenv("CUPS_SERVER", socket.c_str(), 1);
  // libcups may already hold a server name from an earlier test, so setting the environment
  // variable alone might not take effect.
  cupsSetServer(socket.c_str());
  PMPrintSession session = reinterpret_cast<PMPrintSession>(0x1);
  // Nothing was created at the socket's path, so there is nothing to connect to.
  EXPECT_EQ(PMSessionCreateWithQueue(CFSTR("Anything"), &session), kPMServerNotFound);
  EXPECT_EQ(session, nullptr);
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  rmdir(folder);
  EXPECT_EQ(PTGetLiveObjectCount(), objects);
}

// A server that accepts the connection and never answers is given up on.
TEST(QueueSessionWithoutServer, SilentServerIsGivenUpOn) {
  const CFIndex objects = PTGetLiveObjectCount();
  char folder[] = "/tmp/pcsilent.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/cups.sock";
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path has 30 characters and fits; snprintf bounds the copy and ends it with a zero byte in
  // any case.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // accept is not called: the kernel completes the connection from the backlog, so the client gets
  // through and then waits for an answer.
  ASSERT_EQ(listen(listener, 8), 0);
  setenv("CUPS_SERVER", path.c_str(), 1);
  cupsSetServer(path.c_str());
  // Sets a short limit for the wait; it is reset to 0 below so that later tests are not affected.
  PTSetServerTimeout(1.0);

  PMPrintSession session = reinterpret_cast<PMPrintSession>(0x1);
  EXPECT_EQ(PMSessionCreateWithQueue(CFSTR("Anything"), &session), kPMServerNotFound);
  EXPECT_EQ(session, nullptr);

  PTSetServerTimeout(0);
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  close(listener);
  // Closing the listener leaves the socket's file in place, and rmdir would fail on a folder that
  // still holds it.
  unlink(path.c_str());
  rmdir(folder);
  EXPECT_EQ(PTGetLiveObjectCount(), objects);
}

TEST_F(QueueSession, ServerStoppedAfterStartGivesServerNotFound) {
  ASSERT_TRUE(cupsd().addQueue("Present", "usb://Korvane/KV", kSamplePPD)) << cupsd().error();
  // The queue was added while the server ran, so the status expected reflects the stopped server
  // and not an unknown queue.
  cupsd().stop();
  PMPrintSession session = nullptr;
  EXPECT_EQ(PMSessionCreateWithQueue(CFSTR("Present"), &session), kPMServerNotFound);
  EXPECT_EQ(session, nullptr);
}

}  // namespace
}  // namespace printcoretest

#pragma GCC diagnostic pop
