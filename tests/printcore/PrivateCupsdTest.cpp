// PrivateCupsdTest.cpp - the private scheduler that CUPS tests start for themselves.
#include <PrivateCupsd.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "LiveCounts.h"

namespace {

using testsupport::PrivateCupsd;
using PrivateCupsdTest = printcoretest::LiveCountsTest;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";

TEST_F(PrivateCupsdTest, QueuesOfEachSchemeReadBackWithLpstat) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // socket lies inside the server's folder. The added slash keeps a sibling such as /tmp/ab from
  // passing for /tmp/a.
  EXPECT_EQ(cupsd.socketPath().rfind(cupsd.folder() + "/", 0), 0u);

  static const struct {
    const char* name;
    const char* uri;
    bool withPPD;
  } kQueues[] = {
      {"KorvaneUSB", "usb://Korvane/KV-1000?serial=1234", true},
      {"KorvaneIPP", "ipp://printer.example.com/ipp/print", false},
      {"KorvaneSocket", "socket://192.0.2.10:9100", true},
      {"KorvaneLPD", "lpd://192.0.2.11/queue", false},
  };
  for (const auto& q : kQueues) {
    // An empty PPD path stands for a queue without a PPD.
    ASSERT_TRUE(cupsd.addQueue(q.name, q.uri, q.withPPD ? kSamplePPD : "")) << cupsd.error();
  }
  // Read back only after all four queues exist, so an add that disturbed an earlier queue would
  // show here.
  for (const auto& q : kQueues) {
    EXPECT_EQ(cupsd.lpstatDeviceURI(q.name), q.uri) << q.name;
  }
  // An unknown queue reads as an empty string; the check after removeQueue below relies on this to
  // tell a removed queue from a present one.
  EXPECT_EQ(cupsd.lpstatDeviceURI("NoSuchQueue"), "");

  ASSERT_TRUE(cupsd.removeQueue("KorvaneIPP")) << cupsd.error();
  EXPECT_EQ(cupsd.lpstatDeviceURI("KorvaneIPP"), "");
}

// Socket inodes of the process's open descriptors.
std::set<std::string> socketInodes(pid_t pid) {
  std::set<std::string> inodes;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened gives an empty range, and so an
  // empty set, instead of an exception.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    // The link target reads like "socket:[12345]": 14 characters, of which 8 are the prefix and 1
    // the closing bracket, so substr(8, 5) leaves "12345". A descriptor closed in the meantime
    // gives an empty target and is passed over.
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// Inodes of TCP and UDP sockets in the network tables (listening or bound).
std::set<std::string> networkInodes() {
  std::set<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
    // A table that cannot be opened, such as tcp6 without IPv6, adds nothing: both getline calls
    // fail.
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string field;
      // The body is empty on purpose: the condition does the reading, and after ten extractions
      // field holds the tenth column, the inode. A blank line leaves field empty and is skipped
      // below.
      for (int i = 0; i < 10 && fields >> field; ++i) {
      }
      if (!field.empty()) inodes.insert(field);
    }
  }
  return inodes;
}

TEST_F(PrivateCupsdTest, ServerOpensNoNetworkPort) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Q", "usb://Korvane/A")) << cupsd.error();
  // Taken after a queue was added, so the server has already handled a request when its sockets
  // are listed.
  std::set<std::string> own = socketInodes(cupsd.pid());
  // Without this check an unreadable descriptor folder would give an empty set, and the loop below
  // would pass without comparing anything.
  EXPECT_FALSE(own.empty()) << "the local socket is open";
  for (const std::string& inode : networkInodes())
    EXPECT_EQ(own.count(inode), 0u) << "network socket " << inode;
}

TEST_F(PrivateCupsdTest, TwoServersAtOnceAreIndependent) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  // Both servers live until the end of the test, so a shared folder, socket or queue list would
  // show in the checks below.
  PrivateCupsd first, second;
  ASSERT_TRUE(first.started()) << first.error();
  ASSERT_TRUE(second.started()) << second.error();
  EXPECT_NE(first.folder(), second.folder());
  ASSERT_TRUE(first.addQueue("OnlyInFirst", "usb://Korvane/A")) << first.error();
  EXPECT_EQ(first.lpstatDeviceURI("OnlyInFirst"), "usb://Korvane/A");
  EXPECT_EQ(second.lpstatDeviceURI("OnlyInFirst"), "");
}

TEST_F(PrivateCupsdTest, DestructorStopsTheServerAndRemovesItsFolder) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  // These copies outlive the server, which is gone at the end of the inner block.
  std::string folder;
  pid_t pid = -1;
  {
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.started()) << cupsd.error();
    folder = cupsd.folder();
    pid = cupsd.pid();
    // Shows that the folder was there, so that its absence after the block means it was removed.
    ASSERT_TRUE(std::filesystem::exists(folder));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
  // has not been waited for still exists, so this also needs the server to be reaped.
  EXPECT_NE(kill(pid, 0), 0) << "cupsd still runs";
}

TEST_F(PrivateCupsdTest, UseForProcessPointsLibcupsAtTheServerAndIsUndone) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  // A known earlier value, so that the end of the block has something to restore that differs from
  // both unset and the private socket.
  setenv("CUPS_SERVER", "/nonexistent/before.sock", 1);
  {
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.started()) << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("Seen", "ipp://192.0.2.20/ipp/print")) << cupsd.error();
    cupsd.useForProcess();
    EXPECT_EQ(std::string(std::getenv("CUPS_SERVER")), cupsd.socketPath());
    EXPECT_EQ(std::string(cupsServer()), cupsd.socketPath());
    cups_dest_t* dests = nullptr;
    // CUPS_HTTP_DEFAULT goes to libcups' current server, so finding "Seen" shows that the library
    // really talks to the private one. The found entry points into dests and is not freed on its
    // own.
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    EXPECT_NE(cupsGetDest("Seen", nullptr, count, dests), nullptr);
    cupsFreeDests(count, dests);
  }
  EXPECT_EQ(std::string(std::getenv("CUPS_SERVER")), "/nonexistent/before.sock");
  // libcups keeps its own copy of the server name, so restoring the environment variable alone
  // would not be enough.
  EXPECT_EQ(std::string(cupsServer()), "/nonexistent/before.sock");
  // The variable goes first: after the reset libcups works out its default again, and would
  // otherwise pick up the nonexistent path.
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

TEST_F(PrivateCupsdTest, RefusedQueueIsReportedWithLpadminsReason) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  // The space makes the name invalid for a CUPS queue.
  EXPECT_FALSE(cupsd.addQueue("Bad Name", "usb://Korvane/A"));
  EXPECT_NE(cupsd.error().find("lpadmin"), std::string::npos) << cupsd.error();
}

// Where the maker's filter is installed system-wide, the ServerBin's link of that name is
// replaced by our copy: the system's file is never written through the link.
TEST(PrivateCupsdServerBin, OurFilterReplacesTheLinkNotTheSystemsFile) {
  namespace fs = std::filesystem;
  // A writable array, because mkdtemp replaces the X's in place; folder below is built from the
  // finished name.
  char pattern[] = "/tmp/serverbin-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern, system = folder + "/system", built = folder + "/build/korvane-pjl";
  fs::create_directories(system + "/filter");
  fs::create_directories(system + "/backend");
  fs::create_directories(folder + "/build");
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // MakeServerBin runs.
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  write(system + "/filter/korvane-pjl", "the system's filter\n");
  write(system + "/filter/pstops", "another filter\n");
  write(built, "our built filter\n");
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };

  std::string error;
  ASSERT_TRUE(testsupport::MakeServerBin(system, built, folder + "/serverbin", error)) << error;
  EXPECT_EQ(read(system + "/filter/korvane-pjl"), "the system's filter\n");
  // is_symlink looks at the entry itself without following it, so a link to a file with the right
  // text would still fail.
  EXPECT_FALSE(fs::is_symlink(folder + "/serverbin/filter/korvane-pjl"));
  EXPECT_EQ(read(folder + "/serverbin/filter/korvane-pjl"), "our built filter\n");
  // Other filters remain single links inside a real filter folder, while backend is linked as a
  // whole.
  EXPECT_TRUE(fs::is_symlink(folder + "/serverbin/filter/pstops"));
  EXPECT_TRUE(fs::is_symlink(folder + "/serverbin/backend"));
  fs::remove_all(folder);
}

}  // namespace
