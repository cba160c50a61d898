// PrintPortalTest.cpp - the print portal backend on a private session bus, started by
// the bus from the build's service file, its dialog on a private X server driven with
// xdotool, a private cupsd with the maker's filter and a recording printer. The calls
// come straight to the backend (as the desktop's portal makes them), through Debian's
// xdg-desktop-portal with libportal, and from a GTK 4 application's GtkPrintOperation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "PortalDesktop.h"
#include "PrivateCupsd.h"
#include "RecordingPrinter.h"
#include "Screenshot.h"
#include "WindowSession.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;

// Drives the print backend from the D-Bus call to the bytes at the printer. A test builds a
// PortalDesktop on the fixture's X server and print server, makes the blocking call on another
// thread or from a client program, and works the dialog from its own thread through a
// WindowSession, which follows the event log of that request's window. It then checks the reply,
// the queue, the printer's input and the backend's log. The frontend tests put xdg-desktop-portal
// in between and also search the bus's traffic for the PIN.
const std::string kPINLabel = "\"control\":\"PIN(####, 1-6):\"";
// Pieces of the event log's JSON, matched as they stand, so they must agree to the letter with the
// labels the window logs.
const std::string kUserLabel = "\"control\":\"User Name:\"";

// GoogleTest makes a new fixture for each test, so the queue starts without jobs; the checks that
// expect NewestJob() to be 0 rest on this. A test's PortalDesktop is a local and goes before the
// servers held here.
class PrintPortalTest : public ::testing::Test {
 protected:
  // The skips come first and leave SetUp() at once, so nothing below runs where the X server,
  // cupsd or the built bundle is not to be had.
  void SetUp() override {
    SKIP_UNLESS_BUNDLE_BUILT();
    SKIP_UNLESS_X_SERVER(server);
    SKIP_UNLESS_CUPSD_INSTALLED();
    ASSERT_TRUE(cupsd.started()) << cupsd.error();
    ASSERT_TRUE(printer.listening());
    ASSERT_TRUE(cupsd.addQueue("Office", printer.deviceURI(),
                               std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd"))
        << cupsd.error();
    // The desktop's printer: applications that name none print there.
    testsupport::ToolResult madeDefault = cupsd.run({"/usr/sbin/lpadmin", "-d", "Office"});
    ASSERT_EQ(madeDefault.exitStatus, 0) << madeDefault.err;
    cupsd.useForProcess();
    document = folder.write(
        "report.ps",
        "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
        "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Quarterly) show showpage\n%%EOF\n");
  }

  // Goes to the bus, and through it to the backend it starts and the dialog: this is how they find
  // the private X server and cupsd.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"DISPLAY", server.display()}, {"CUPS_SERVER", cupsd.socketPath()}};
  }

  // The applications' environment: the desktop's bus; in a sanitized build their leaks
  // (GTK's and fontconfig's, none of ours) are not looked for.
  std::vector<std::pair<std::string, std::string>> applicationEnvironment(
      const PortalDesktop& desktop) const {
    std::vector<std::pair<std::string, std::string>> env = environment();
    env.insert(env.end(),
               {{"DBUS_SESSION_BUS_ADDRESS", desktop.address()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    return env;
  }

  // The Nth window of the backend: painted, and its layout.
  std::string Layout(WindowSession& window) {
    // Nothing is clicked or typed before the window has painted. Without a painted event the
    // result is empty at once, with no second wait for the layout.
    if (window.waitFor({"\"event\":\"painted\""}).empty()) return "";
    return window.waitFor({"\"event\":\"layout\""});
  }

  // Confidential Print with the name and PIN, then Print.
  void RouteConfidential(WindowSession& window, const std::string& name, const std::string& pin,
                         const PortalDesktop& desktop) {
    // The assertions in here return from this function only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    std::string layout = Layout(window);
    ASSERT_NE(layout, "") << desktop.backendLog();
    auto radio = RectOf(layout, "\"title\":\"Confidential Print\"");
    ASSERT_TRUE(radio) << layout;
    ASSERT_TRUE(window.click(*radio));
    // Choosing the route moves the focus to the user name by itself. The test waits for that,
    // since keys go to whatever has the focus at the time.
    ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kUserLabel}), "");
    ASSERT_TRUE(window.type(name));
    ASSERT_TRUE(window.key("Tab"));
    ASSERT_NE(window.waitFor({"\"event\":\"focus\"", kPINLabel}), "");
    ASSERT_TRUE(window.type(pin));
    std::string bullets;
    // The field shows one bullet for each digit, so "2463" is awaited as four bullets.
    for (size_t i = 0; i < pin.size(); ++i) bullets += "\u2022";
    // Waits until the last digit is in the field; otherwise Return could overtake it and the job
    // would go out with a shorter PIN.
    ASSERT_NE(window.waitFor({"\"event\":\"state\"",
                              "\"label\":\"PIN(####, 1-6):\",\"visible\":true,\"text\":\"" + bullets + "\""}),
              "");
    // The picture is taken with the fields filled and before Return, which ends the dialog. Most
    // tests leave the name empty and skip this.
    if (!screenshot.empty()) {
      // The window as the application's user sees it, for the README.
      auto rect = window.screenRect();
      ASSERT_TRUE(rect);
      std::string error;
      std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
      EXPECT_TRUE(SaveScreenshot(server.screenFile(), *rect,
                                 std::string(TEST_ARTIFACTS_DIR) + "/" + screenshot, error))
          << error;
    }
    ASSERT_TRUE(window.key("Return"));
  }

  std::string screenshot;  // the file RouteConfidential saves the window in, if any
  XvfbServer server;
  PrivateCupsd cupsd;
  RecordingPrinter printer;
  TempFolder folder;
  std::string document;
};

// Where the bus's traffic, as dbus-monitor shows it, holds text: the messages' string
// and byte-array arguments, and bytes as hex ("33 34" for "34"). The headers' times and
// serials, and numbers, are left out, so that a PIN is not found in a timestamp.
bool TrafficHolds(const std::string& traffic, const std::string& secret) {
  // The secret as dbus-monitor writes bytes: two hex digits each, a space between them, so "3344"
  // becomes "33 33 34 34".
  std::string hex;
  // Unsigned, so that a byte above 0x7f does not turn negative and index outside kDigits.
  for (unsigned char c : secret) {
    static const char kDigits[] = "0123456789abcdef";
    hex += std::string(hex.empty() ? "" : " ") + kDigits[c >> 4] + kDigits[c & 15];
  }
  std::istringstream lines(traffic);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != ' ') continue;  // a message's header
    // Keeps lines with a string, lines that speak of bytes, and the rows of a hex dump, which hold
    // nothing but hex digits and spaces. A line such as "   uint32 3344" is passed over: a number
    // that happens to equal the PIN is no leak.
    if (line.find("string \"") == std::string::npos && line.find("bytes") == std::string::npos &&
        line.find_first_not_of(" 0123456789abcdef") != std::string::npos)
      continue;
    if (line.find(secret) != std::string::npos || line.find(hex) != std::string::npos) return true;
  }
  return false;
}

// The bytes the printer received hold the held job's header.
void ExpectHeldAtThePrinter(RecordingPrinter& printer, const std::string& name, const std::string& pin,
                            const PortalDesktop& desktop) {
  bool timedOut = false;
  // Waits for the job to arrive; a timeout is told through the flag, because the bytes alone would
  // not show it.
  std::string received = printer.waitForJob(&timedOut);
  ASSERT_FALSE(timedOut) << desktop.backendLog();
  EXPECT_NE(received.find("@PJL SET HOLDTYPE=PRIVATE\r\n"), std::string::npos) << received.substr(0, 400);
  // The quotes and the line end are part of the match, so a key that merely contains the PIN does
  // not pass. A failure prints the first 400 bytes, where the job's header is, not the whole
  // document.
  EXPECT_NE(received.find("@PJL SET HOLDKEY=\"" + pin + "\"\r\n"), std::string::npos)
      << received.substr(0, 400);
  EXPECT_NE(received.find("@PJL SET USERNAME=\"" + name + "\"\r\n"), std::string::npos)
      << received.substr(0, 400);
}

TEST_F(PrintPortalTest, APreparedConfidentialJobIsHeldAtThePrinter) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  // The call blocks until the dialog is answered, so it runs on a thread of its own while this one
  // plays the user. The future is declared after the desktop and is therefore destroyed before it;
  // its destructor waits for the call, so the bus outlives the call even when an assertion ends
  // the test early.
  auto prepared = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/a",
                            "org.example.Writer", "Quarterly Report",
                            {{"printer", "Office"}, {"n-copies", "1"}});
  });
  // The backend numbers its requests from 1 on each new bus, so the first dialog writes
  // request-1.log.
  WindowSession window(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NO_FATAL_FAILURE(RouteConfidential(window, "Ann Lee", "2463", desktop));
  // The window bore the application's title.
  ProgramResult name = RunProgram({"xdotool", "getwindowname", std::to_string(window.window())}, "",
                                  {{"DISPLAY", server.display()}}, 10);
  EXPECT_EQ(name.out, "Quarterly Report\n");
  // Sixty seconds, half of the call's own limit, so a dialog that does not answer fails here and
  // not as a D-Bus timeout.
  ASSERT_EQ(prepared.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  PortalReply reply = prepared.get();
  ASSERT_TRUE(reply.answered) << reply.error << desktop.backendLog();
  EXPECT_EQ(reply.response, 0u) << desktop.backendLog();
  // The results are matched as g_variant_print writes them, with a variant's value in angle
  // brackets.
  EXPECT_NE(reply.results.find("'printer': <'Office'>"), std::string::npos) << reply.results;
  EXPECT_NE(reply.results.find("'page-setup'"), std::string::npos) << reply.results;
  // Nothing of the routing goes to the application: no PIN, no hold key.
  EXPECT_EQ(reply.results.find("2463"), std::string::npos) << reply.results;
  EXPECT_EQ(reply.results.find("JRHOLDKEY"), std::string::npos) << reply.results;
  // CallPrint() leaves a token of 0 out, and the backend would then open a second dialog instead
  // of printing the prepared job.
  ASSERT_NE(reply.token, 0u);

  PortalReply printed = CallPrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/b",
                                  "org.example.Writer", "Quarterly Report", document, reply.token);
  ASSERT_TRUE(printed.answered) << printed.error;
  EXPECT_EQ(printed.response, 0u) << desktop.backendLog();
  ExpectHeldAtThePrinter(printer, "Ann Lee", "2463", desktop);
  // The routing missing from the reply must still be on the job: the print server has it as
  // PrintTo, and the printer got it as PJL.
  JobAttributeMap job = JobAttributes(cupsd, NewestJob(cupsd, "Office"));
  EXPECT_EQ(job["PrintTo"], "JRConf");
  EXPECT_EQ(job["job-name"], "Quarterly Report");
  EXPECT_NE(desktop.backendLog().find("printed to Office as job"), std::string::npos) << desktop.backendLog();
}

TEST_F(PrintPortalTest, ATokenIsForItsApplicationAndForOnePrint) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  auto prepared = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/a",
                            "org.example.Writer", "Letter", {{"printer", "Office"}});
  });
  WindowSession window(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NE(Layout(window), "") << desktop.backendLog();
  ASSERT_TRUE(window.key("Return"));  // Print, routed to the printer
  PortalReply reply = prepared.get();
  ASSERT_EQ(reply.response, 0u) << reply.error << desktop.backendLog();

  const std::string handle = "/org/freedesktop/portal/desktop/request/1_1/b";
  // The refusals come before the good call on purpose of the check: they must not use up the
  // token, which the Print after them still needs.
  EXPECT_EQ(CallPrint(desktop.bus(), handle, "org.example.Other", "Letter", document, reply.token).response,
            2u);
  EXPECT_EQ(
      CallPrint(desktop.bus(), handle, "org.example.Writer", "Letter", document, reply.token ^ 1).response,
      2u);
  // The right application still has its print; then the token is spent.
  EXPECT_EQ(CallPrint(desktop.bus(), handle, "org.example.Writer", "Letter", document, reply.token).response,
            0u)
      << desktop.backendLog();
  // The same call that just succeeded, now refused with 2: one token pays for one print.
  EXPECT_EQ(CallPrint(desktop.bus(), handle, "org.example.Writer", "Letter", document, reply.token).response,
            2u);
  bool timedOut = false;
  printer.waitForJob(&timedOut);
  EXPECT_FALSE(timedOut);
  // "<4>" is the journal's prefix for a warning; the failures in the tests below are logged with
  // "<3>", an error.
  EXPECT_NE(desktop.backendLog().find("<4>korvane-print-portal: Print refused"), std::string::npos)
      << desktop.backendLog();
}

TEST_F(PrintPortalTest, CancelAnswersCancelledAndSendsNothing) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  auto prepared = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/a", "", "Letter",
                            {{"printer", "Office"}});
  });
  WindowSession window(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NE(Layout(window), "") << desktop.backendLog();
  ASSERT_TRUE(window.key("Escape"));
  PortalReply reply = prepared.get();
  // Cancelling is a regular answer with response 1, not a D-Bus error, so answered must be true.
  ASSERT_TRUE(reply.answered) << reply.error;
  EXPECT_EQ(reply.response, 1u) << desktop.backendLog();
  // No token came with the answer, so the application has nothing it could print with afterwards.
  EXPECT_EQ(reply.token, 0u);
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0);
}

TEST_F(PrintPortalTest, PrintWithoutATokenShowsTheDialogFirst) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  // A single call does it all: the backend opens the dialog, sends the document along the chosen
  // route, and only then replies.
  auto printed = std::async(std::launch::async, [&] {
    return CallPrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/a", "", "Minutes", document,
                     0);
  });
  WindowSession window(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NO_FATAL_FAILURE(RouteConfidential(window, "Bo", "1166", desktop));
  PortalReply reply = printed.get();
  ASSERT_TRUE(reply.answered) << reply.error;
  EXPECT_EQ(reply.response, 0u) << desktop.backendLog();
  ExpectHeldAtThePrinter(printer, "Bo", "1166", desktop);
}

TEST_F(PrintPortalTest, AClosedRequestOrACrashedDialogNeverLeavesThePortalWaiting) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  // The portal closes the request (the application went away): the dialog goes too.
  const std::string handle = "/org/freedesktop/portal/desktop/request/1_1/a";
  auto closed = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), handle, "", "Letter", {{"printer", "Office"}});
  });
  WindowSession first(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NE(Layout(first), "") << desktop.backendLog();
  // Goes over the same connection on which the other thread is still waiting; GDBus lets several
  // threads call at once.
  ASSERT_TRUE(CloseRequest(desktop.bus(), handle));
  // The limit of twenty seconds is far below the call's own two minutes, so a reply that comes in
  // time is due to the Close.
  ASSERT_EQ(closed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(closed.get().response, 2u);

  // The window program dies: an error at once, and the journal says so.
  auto crashed = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), handle, "", "Letter", {{"printer", "Office"}});
  });
  // The same backend is still running and counts on, so this window is request 2, though the
  // handle is the one used before.
  WindowSession second(server, WindowSession::EventLogOf(desktop.eventLog(2)));
  ASSERT_NE(Layout(second), "") << desktop.backendLog();
  std::string log = desktop.backendLog();
  size_t at = log.find("request 2: the dialog opened");
  ASSERT_NE(at, std::string::npos) << log;
  // Searches on from the line about request 2, so that the first dialog's process number is not
  // picked up.
  at = log.find("(process ", at);
  ASSERT_NE(at, std::string::npos) << log;
  // Skips the 9 characters of "(process "; atoi then reads the digits and stops at the first
  // character that is not one.
  ASSERT_EQ(kill(std::atoi(log.c_str() + at + 9), SIGKILL), 0);
  ASSERT_EQ(crashed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(crashed.get().response, 2u);
  EXPECT_NE(
      desktop.backendLog().find("<3>korvane-print-portal: request 2: the dialog was killed by signal 9"),
      std::string::npos)
      << desktop.backendLog();
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0);
}

TEST_F(PrintPortalTest, WithoutADisplayOrAPrintServerThePortalGetsAnError) {
  // The response is 2 in both cases, so the journal line tells them apart: exit status 2 without a
  // display, 4 without a print server.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string journal;
  };
  const Case cases[] = {
      // Without a display GTK gives up half-way through fontconfig's set-up, whose
      // allocations the leak checker then sometimes cannot attribute; the window program's
      // own leaks are looked for by the window's tests.
      {"no display",
       {{"DISPLAY", ""}, {"CUPS_SERVER", cupsd.socketPath()}, {"ASAN_OPTIONS", "detect_leaks=0"}},
       "<3>korvane-print-portal: request 1: the dialog ended with status 2"},
      {"no print server",
       {{"DISPLAY", server.display()}, {"CUPS_SERVER", folder.file("no-cupsd.sock")}},
       "<3>korvane-print-portal: request 1: the dialog ended with status 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A bus for each case: the request number starts at 1 again, and the log holds nothing of the
    // case before.
    PortalDesktop desktop(c.environment);
    ASSERT_TRUE(desktop.started()) << desktop.error();
    // Called on this thread, since no window is expected that would have to be worked meanwhile.
    PortalReply reply =
        CallPreparePrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/a", "", "Letter");
    ASSERT_TRUE(reply.answered) << reply.error;
    EXPECT_EQ(reply.response, 2u);
    EXPECT_NE(desktop.backendLog().find(c.journal), std::string::npos) << desktop.backendLog();
  }
}

TEST_F(PrintPortalTest, EachPreparePrintHasAWindowOfItsOwn) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  auto first = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/a", "", "First");
  });
  // The first window is awaited before the second call is made; this settles which of the two is
  // request 1.
  WindowSession one(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  std::string layout = Layout(one);
  ASSERT_NE(layout, "") << desktop.backendLog();
  auto second = std::async(std::launch::async, [&] {
    return CallPreparePrint(desktop.bus(), "/org/freedesktop/portal/desktop/request/1_1/b", "", "Second");
  });
  WindowSession two(server, WindowSession::EventLogOf(desktop.eventLog(2)));
  ASSERT_NE(Layout(two), "") << desktop.backendLog();
  // Both dialogs are open at this point, so two different window numbers mean two windows, not one
  // used again.
  EXPECT_NE(one.window(), two.window());
  // The second is cancelled, the first still goes.
  ASSERT_TRUE(two.key("Escape"));
  EXPECT_EQ(second.get().response, 1u);
  // Uses the layout logged before the second window came up, which still gives the place of the
  // first window's Print button.
  auto print = RectOf(layout, "\"print\":");
  ASSERT_TRUE(print) << layout;
  ASSERT_TRUE(one.click(*print));
  // Cancelling the other request must leave this one alone: it answers 0 and carries a token.
  PortalReply reply = first.get();
  EXPECT_EQ(reply.response, 0u) << desktop.backendLog();
  EXPECT_NE(reply.token, 0u);
}

// Through the desktop's own portal, as applications reach it.
class PrintPortalFrontendTest : public PrintPortalTest {
 protected:
  void SetUp() override {
    // Leaves before the base class does any work when the portal is not installed.
    SKIP_UNLESS_PORTAL_FRONTEND();
    PrintPortalTest::SetUp();
  }
};

TEST_F(PrintPortalFrontendTest, AnApplicationUsingLibportalGetsAHeldJob) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  // The monitor comes before the frontend and the client, so that their calls are on record from
  // the start.
  ASSERT_TRUE(desktop.startMonitor());
  ASSERT_TRUE(desktop.startFrontend()) << desktop.error();
  std::vector<std::pair<std::string, std::string>> env = applicationEnvironment(desktop);
  pid_t client = SpawnProgram({LIBPORTAL_CLIENT_PATH, "Board Minutes", document}, env,
                              folder.file("client.out"), folder.file("client.err"));
  ASSERT_GT(client, 0);
  WindowSession window(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NO_FATAL_FAILURE(RouteConfidential(window, "Cy", "3344", desktop));
  // With -1 WIFEXITED is false, so a client still running after 600 times 100 ms, one minute,
  // fails the check below just as one ended by a signal does.
  int status = -1;
  for (int i = 0; i < 600 && waitpid(client, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(WIFEXITED(status)) << folder.read("client.err");
  EXPECT_EQ(WEXITSTATUS(status), 0) << folder.read("client.err") << desktop.backendLog();
  EXPECT_NE(folder.read("client.out").find("printed"), std::string::npos) << folder.read("client.out");
  ExpectHeldAtThePrinter(printer, "Cy", "3344", desktop);
  // No message on the bus carried the PIN.
  std::string traffic = desktop.monitored();
  // Shows that the monitor did record the call; in an empty record the missing PIN would prove
  // nothing.
  EXPECT_NE(traffic.find("PreparePrint"), std::string::npos);
  EXPECT_FALSE(TrafficHolds(traffic, "3344"));
  // The check would see it in a string or in bytes.
  EXPECT_TRUE(TrafficHolds("   string \"pin 3344\"\n", "3344"));
  // "33 33 34 34" is "3344" in ASCII; the row has only hex digits and spaces, so TrafficHolds()
  // does not skip it.
  EXPECT_TRUE(TrafficHolds("      33 33 34 34 00\n", "3344"));
}

TEST_F(PrintPortalFrontendTest, AGtkApplicationsPrintReachesThePanes) {
  PortalDesktop desktop(environment());
  ASSERT_TRUE(desktop.started()) << desktop.error();
  ASSERT_TRUE(desktop.startMonitor());
  ASSERT_TRUE(desktop.startFrontend()) << desktop.error();
  std::vector<std::pair<std::string, std::string>> env = applicationEnvironment(desktop);
  // "portals" makes GTK print through the portal instead of its own dialog. The rest repeats what
  // PortalDesktop gives its services, because this environment is put together without those
  // defaults.
  env.insert(env.end(), {{"GDK_DEBUG", "portals,gl-disable"},
                         {"GSK_RENDERER", "cairo"},
                         {"GTK_A11Y", "none"},
                         {"WAYLAND_DISPLAY", ""}});
  // Must be set before RouteConfidential(), which looks at it once the fields are filled.
  screenshot = "portal-print-window.png";
  // This client gets only a title and prints pages of its own, not the fixture's document.
  pid_t client = SpawnProgram({GTK_PRINT_CLIENT_PATH, "Quarterly Report"}, env, folder.file("client.out"),
                              folder.file("client.err"));
  ASSERT_GT(client, 0);
  WindowSession window(server, WindowSession::EventLogOf(desktop.eventLog(1)));
  ASSERT_NO_FATAL_FAILURE(RouteConfidential(window, "Dee", "5521", desktop));
  int status = -1;
  for (int i = 0; i < 600 && waitpid(client, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(WIFEXITED(status)) << folder.read("client.err");
  EXPECT_EQ(WEXITSTATUS(status), 0) << folder.read("client.err") << desktop.backendLog();
  ExpectHeldAtThePrinter(printer, "Dee", "5521", desktop);
  // The PIN was typed into the backend's dialog, so it has no reason to cross the bus on the way
  // to the printer.
  EXPECT_FALSE(TrafficHolds(desktop.monitored(), "5521"));
}

}  // namespace
