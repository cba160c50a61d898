// USBCheckTest.cpp - the USB check against the real status tool and a private cupsd, its
// failure cases through small stand-in tools, and the USB gate of Initialize.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "PaneHarness.h"
#include "PrivateCupsd.h"
#include "USBCheck.h"

namespace panetest {
namespace {

// Decides whether a session's printer is a USB one by running a status tool and reading its
// answer. Some tests use the real tool with a private server holding two queues, which must be
// running and selected before a session is asked about. Others pass the path of a shell script
// written by Tool() to IsUSBPrinterWithTool, to produce odd output, failures and delays at will.
// One test takes the answer further and checks that Initialize refuses a USB printer on systems
// before 10.3.
class USBCheck : public PaneTest {
 protected:
  // A stand-in status tool: a shell script in the test's own folder.
  std::string Tool(const std::string& name, const std::string& body) {
    std::string path = tempDir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  // The private server for this process, with the USB queue "KVDesk" and the network
  // queue "KVFloor" at networkURI.
  void ServeQueues(testsupport::PrivateCupsd& cupsd, const char* networkURI) {
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(cupsd.started()) << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("KVDesk", "usb://Korvane/KV-4500?serial=42", FixturePPD("KorvaneSample.ppd")))
        << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("KVFloor", networkURI, FixturePPD("KorvaneSample.ppd"))) << cupsd.error();
    cupsd.useForProcess();
  }
};

TEST_F(USBCheck, RealStatusToolTellsUSBFromNetworkQueues) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_NO_FATAL_FAILURE(ServeQueues(cupsd, "ipp://192.0.2.7/ipp/print"));
  EXPECT_TRUE(IsUSBPrinter(MakeSession("KorvaneSample.ppd", "KVDesk")));
  EXPECT_FALSE(IsUSBPrinter(MakeSession("KorvaneSample.ppd", "KVFloor")));
  // A queue the server doesn't know counts as not USB.
  EXPECT_FALSE(IsUSBPrinter(MakeSession("KorvaneSample.ppd", "NoSuchQueue")));
  // A network queue with "usb" in its name is a network queue.
  ASSERT_TRUE(cupsd.addQueue("Busby", "socket://192.0.2.8:9100", FixturePPD("KorvaneSample.ppd")))
      << cupsd.error();
  EXPECT_FALSE(IsUSBPrinter(MakeSession("KorvaneSample.ppd", "Busby")));
}

TEST_F(USBCheck, USBGateRefusesThePaneBefore10_3) {
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_NO_FATAL_FAILURE(ServeQueues(cupsd, "socket://192.0.2.7:9100"));

  PrepareInterface();
  // The version is in hexadecimal digits: 0x1028 is 10.2.8 and 0x1030 is 10.3.0. The value 0x102F
  // lies just below the limit, and -1 is refused like an old system. The network queue is accepted
  // on both sides of the limit.
  struct Case {
    const char* queue;
    SInt32 version;
    OSStatus result;
  } cases[] = {{"KVDesk", 0x1028, -9533}, {"KVDesk", 0x102F, -9533},  {"KVDesk", 0x1030, noErr},
               {"KVDesk", -1, -9533},     {"KVFloor", 0x1028, noErr}, {"KVFloor", 0x1049, noErr}};
  for (const Case& c : cases) {
    HostSetSystemVersion(c.version);
    PMPrintSession session = MakeSession("KorvaneSample.ppd", c.queue);
    ASSERT_EQ(CallPrologue(), noErr);
    // The preset shows whether Initialize wrote the flags: 0 after success, still 0xAA after a
    // refusal.
    PMPDEFlags flags = 0xAA;
    SInt16 hostFile = CurResFile();
    EXPECT_EQ(table()->Initialize(context_, &flags, 0, userPane_, session), c.result)
        << c.queue << " " << c.version;
    EXPECT_EQ(CurResFile(), hostFile) << "the host's resource file is current again, refused or not";
    if (c.result == noErr) {
      EXPECT_EQ(flags, 0u);
      EXPECT_TRUE(record_->printToGroupControl);
    } else {
      EXPECT_EQ(flags, 0xAAu) << "a refused pane writes no flags";
      EXPECT_EQ(record_->printToGroupControl, nullptr);
      EXPECT_EQ(TicketString(session, "JRUSERNAME"), "<absent>") << "no synchronisation";
    }
    // Terminate must work after a refused Initialize too, because the prologue has already made
    // the context.
    EXPECT_EQ(table()->Terminate(context_, noErr), noErr);
    // The ended context is forgotten so that nothing uses it again, and the user pane is emptied
    // for the next case's controls.
    context_ = 0;
    EmptyUserPane();
  }
}

// A script body and the answer expected from it. In the body $2 is the printer ID, since the tool
// is called with -v and the ID.
struct ToolCase {
  const char* name;
  const char* body;
  bool expected;
};
// Short names for the case in test listings.
void PrintTo(const ToolCase& c, std::ostream* os) {
  *os << c.name;
}

class StandInTool : public USBCheck, public ::testing::WithParamInterface<ToolCase> {};

// The printer of these cases has "usb" in its ID, so only the device URI's scheme can
// tell.
TEST_P(StandInTool, AnswersFromTheDeviceURIOfTheFirstLine) {
  const ToolCase& c = GetParam();
  EXPECT_EQ(
      IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", "Busby_usb"), Tool("lpstat", c.body).c_str()),
      c.expected);
}

// The answer is true only when the first line reads "device for", the exact ID, a colon and a URI
// with the scheme usb in lower case. "Busby" is the start of the ID "Busby_usb" and must not match
// it. LongURI pads its address with 300 digits, so a short line buffer would show.
// UntranslatedLine gives the expected wording only if the tool is run with LC_ALL set to C. A line
// that ends without a newline still counts.
INSTANTIATE_TEST_SUITE_P(
    Outputs, StandInTool,
    ::testing::Values(ToolCase{"USB", "echo \"device for $2: usb://Korvane/KV\"", true},
                      ToolCase{"Capitals", "echo \"device for $2: USB://Korvane/KV\"", false},
                      ToolCase{"Network", "echo \"device for $2: socket://192.0.2.1:9100\"", false},
                      ToolCase{"UsbInThePath", "echo \"device for $2: file:///dev/usb/lp0\"", false},
                      ToolCase{"UsbInTheHost", "echo \"device for $2: ipp://usb.example/ipp\"", false},
                      ToolCase{"UsbSchemePrefix", "echo \"device for $2: usbx://K\"", false},
                      ToolCase{"AnywhereInTheLine", "echo xxusb://xx", false},
                      ToolCase{"AnotherPrinter", "echo \"device for Busby: usb://Korvane/KV\"", false},
                      ToolCase{"PrinterIDPrefix", "echo \"device for ${2}x: usb://Korvane/KV\"", false},
                      ToolCase{"NoSeparator", "echo \"device for $2 usb://Korvane/KV\"", false},
                      ToolCase{"SecondLineOnly", "echo first; echo \"device for $2: usb://K\"", false},
                      ToolCase{"LongURI", "printf 'device for %s: usb://%0300d\\n' \"$2\" 0", true},
                      ToolCase{"UntranslatedLine",
                               "if [ \"$LC_ALL\" = C ]; then echo \"device for $2: usb://K\"; "
                               "else echo \"peripherique pour $2 : usb://K\"; fi",
                               true},
                      ToolCase{"Failing", "exit 1", false},
                      ToolCase{"ErrorOutputOnly", "echo \"lpstat: usb: not found\" >&2; exit 1", false},
                      ToolCase{"NoOutput", "exit 0", false},
                      ToolCase{"NoNewline", "printf 'device for %s: usb://K' \"$2\"", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(USBCheck, MissingToolAnswersFalse) {
  PMPrintSession session = MakeSession("KorvaneSample.ppd", "KVDesk");
  EXPECT_FALSE(IsUSBPrinterWithTool(session, (tempDir_ + "/absent").c_str()));
  std::string notExecutable = Tool("notexec", "echo \"device for $2: usb://K\"");
  // This takes away the execute permission given by Tool(), so the file exists but can't be run.
  chmod(notExecutable.c_str(), 0644);
  EXPECT_FALSE(IsUSBPrinterWithTool(session, notExecutable.c_str()));
}

TEST_F(USBCheck, PrinterIDReachesTheToolAsOneArgument) {
  std::string record = tempDir_ + "/args";
  // The script appends each argument in brackets to a file, which makes the borders between
  // arguments visible.
  std::string tool = Tool("lpstat", "for a in \"$@\"; do printf '[%s]' \"$a\" >> '" + record +
                                        "'; done; echo \"device for $2: usb://K\"");
  // The ID holds a blank, quotes and characters with a meaning to a shell. Had a shell seen it,
  // the recorded text would differ or be split.
  const char* id = "odd name;$(touch x)'\"|*";
  EXPECT_TRUE(IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", id), tool.c_str()));
  std::ifstream in(record);
  std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, std::string("[-v][") + id + "]");
}

TEST_F(USBCheck, OptionLikeOrUnusableIDsNeverRunTheTool) {
  // The script creates this file first, so its absence proves that the tool was never started.
  std::string marker = tempDir_ + "/ran";
  std::string tool = Tool("lpstat", "touch '" + marker + "'; echo \"device for $2: usb://K\"");
  // An ID that starts with a dash would be read as an option. The others are refused for a length
  // of 150 and for a character outside ASCII.
  for (std::string id :
       {std::string("-h"), std::string("--help"), std::string(150, 'p'), std::string("caf\xc3\xa9")}) {
    EXPECT_FALSE(IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", id.c_str()), tool.c_str())) << id;
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "ran for " << id;
  }
  // The longest accepted ID has 149 characters. This comes after the loop because it runs the
  // script and so creates the marker.
  EXPECT_TRUE(
      IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", std::string(149, 'p').c_str()), tool.c_str()));
  EXPECT_FALSE(IsUSBPrinter(nullptr));
}

// The tool lingers after its line: the check sleeps until it ends instead of waking
// again and again to look. Counted in voluntary context switches, not in time.
TEST_F(USBCheck, WaitsForALingeringToolWithoutPolling) {
  // With exec the sleep takes the shell's place, so the tool itself lives on for 0.3 seconds after
  // its line.
  std::string tool = Tool("lpstat", "echo \"device for $2: usb://Korvane/KV\"; exec sleep 0.3");
  rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  EXPECT_TRUE(IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", "KVDesk"), tool.c_str()));
  getrusage(RUSAGE_THREAD, &after);
  // Looking every 10 ms would wake the thread about 30 times in 0.3 seconds, twice the limit,
  // while a sleeping wait needs only a few switches.
  EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 15) << "wakeups while the tool ran";
}

TEST_F(USBCheck, HangingToolIsEndedAfterFiveSeconds) {
  std::string tool = Tool("lpstat", "echo \"device for $2: usb://K\"; exec sleep 60");
  auto start = std::chrono::steady_clock::now();
  // The line alone would mean USB, but a tool that had to be ended gives no valid answer.
  EXPECT_FALSE(IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", "KVDesk"), tool.c_str()));
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The limit leaves ample room for a slow machine, yet stays below the 60 seconds the tool would
  // take by itself.
  EXPECT_LT(elapsed, std::chrono::seconds(30)) << "the wait is bounded";

  // A tool that starts a child of its own: the whole group is ended.
  std::string grandchild = Tool("lpstat2", "sleep 60 & wait");
  // Ending the shell alone would leave its sleep running for the rest of the 60 seconds.
  EXPECT_FALSE(IsUSBPrinterWithTool(MakeSession("KorvaneSample.ppd", "KVDesk"), grandchild.c_str()));
}

}  // namespace
}  // namespace panetest
