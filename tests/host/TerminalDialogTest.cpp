// TerminalDialogTest.cpp - the terminal dialog under tmux: a person choosing Confidential
// Print, typing a name and a PIN, meeting the Print check, and printing.
#include <LoopbackIppServer.h>
#include <PrivateCupsd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"
#include "RealPPDSource.h"
#include "TmuxSession.h"

namespace {

using TerminalDialogTest = LiveObjectsTest;

#define SKIP_UNLESS_TMUX() \
  if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed"

std::string Dialog(const TempFolder& temp, const std::string& args) {
  return std::string(PRINTDIALOG_PATH) + " " + args + " 2> " + temp.file("stderr");
}

TEST_F(TerminalDialogTest, ConfidentialJobWithPrintCheck) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  TmuxSession tmux("CUPS_SERVER=" + cupsd.socketPath() + " " +
                       Dialog(temp, "--printer Office --ticket-out " + temp.file("ticket.plist")),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  EXPECT_NE(screen.find("Job Routing"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(*) Printer"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Printer: [ Office v ]  (CUPS queue)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("User Name:"), std::string::npos) << "the fields show for Printer:\n" << screen;

  // The Print To choices have the focus: down to Confidential Print, Space to choose it.
  tmux.keys({"Down", "Space"});
  ASSERT_TRUE(tmux.waitFor("(*) Confidential Print", &screen)) << screen;
  EXPECT_NE(screen.find("User Name:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("PIN(####, 1-6):"), std::string::npos) << screen;

  // The focus went into the user-name field.
  tmux.type("Ann");
  ASSERT_TRUE(tmux.waitFor("Ann", &screen)) << screen;

  // In the PIN field, 7 is refused: the bell rings and nothing changes.
  tmux.keys({"Tab"});
  tmux.type("1");
  ASSERT_TRUE(tmux.waitFor("[\u2022_", &screen)) << screen;
  std::string before = screen;
  tmux.clearBell();
  tmux.type("7");
  EXPECT_TRUE(tmux.bellRang());
  EXPECT_EQ(tmux.screen(), before);

  tmux.type("2");
  ASSERT_TRUE(tmux.waitFor("[\u2022\u2022_", &screen)) << screen;
  EXPECT_EQ(screen.find("12"), std::string::npos) << "the PIN shows in clear:\n" << screen;

  // Print with a short PIN: the alert, then the focus is in the PIN field.
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("Please enter a 4-digit PIN, using the numbers 1-6.", &screen)) << screen;
  tmux.keys({"Enter"});
  tmux.type("34");
  ASSERT_TRUE(tmux.waitFor("\u2022\u2022\u2022\u2022", &screen)) << screen;

  tmux.keys({"Enter"});
  EXPECT_EQ(tmux.waitForExit(), 0) << tmux.screen() << temp.read("stderr");
  std::map<std::string, std::string> job = JobAttributes(cupsd, NewestJob(cupsd, "Office"));
  EXPECT_EQ(job["PrintTo"], "JRConf");
  EXPECT_EQ(job["JRUSERNAME"], "Ann");
  EXPECT_EQ(job.count("JRHOLDKEY"), 0u) << "the PIN is a job password, not a job attribute";
  std::string ticket = temp.read("ticket.plist");
  EXPECT_NE(ticket.find("<string>JRConf</string>"), std::string::npos) << ticket;
  EXPECT_NE(ticket.find("<string>Ann</string>"), std::string::npos) << ticket;
  EXPECT_NE(ticket.find("<string>1234</string>"), std::string::npos) << ticket;
}

TEST_F(TerminalDialogTest, SummaryPasteAndCancel) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(Dialog(temp, "--sample"), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Repeat Print", &screen)) << screen;
  tmux.keys({"Down", "Down", "Space"});  // the Print To choices have the focus
  ASSERT_TRUE(tmux.waitFor("(*) Repeat Print", &screen)) << screen;

  // A terminal paste becomes the Paste command in the focused user-name field.
  tmux.paste("Bo Lin");
  ASSERT_TRUE(tmux.waitFor("Bo Lin", &screen)) << screen;

  tmux.keys({"F2"});
  ASSERT_TRUE(tmux.waitFor("Print To", &screen)) << screen;
  EXPECT_NE(screen.find("Repeat Print"), std::string::npos) << screen;
  EXPECT_NE(screen.find("User Name"), std::string::npos) << screen;
  tmux.keys({"F2"});
  ASSERT_TRUE(tmux.waitFor("(*) Repeat Print", &screen)) << screen;

  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.waitForExit(), 1) << tmux.screen() << temp.read("stderr");
}

// Row and column of text on the screen, or -1, -1.
std::pair<int, int> Locate(const std::string& screen, const std::string& text) {
  int row = 0;
  size_t start = 0;
  for (size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1, ++row) {
    std::string line = screen.substr(start, end - start);
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    int col = 0;  // in characters, not bytes
    for (size_t i = 0; i < at; ++i) col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return {row, col};
  }
  return {-1, -1};
}

TEST_F(TerminalDialogTest, MouseChoosesFocusesAndCancels) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(Dialog(temp, "--sample"), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Verify Print", &screen)) << screen;
  auto [row, col] = Locate(screen, "( ) Verify Print");
  tmux.click(row, col + 4);
  ASSERT_TRUE(tmux.waitFor("(*) Verify Print", &screen)) << screen;
  EXPECT_NE(screen.find("User Name:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("PIN("), std::string::npos) << screen;

  // Focus the Cancel button by keys, then back into the field with a click.
  tmux.keys({"BTab"});
  auto [fieldRow, fieldCol] = Locate(screen, "User Name:");
  tmux.click(fieldRow, fieldCol + 12);
  tmux.type("Eve");
  ASSERT_TRUE(tmux.waitFor("Eve", &screen)) << screen;

  auto [cancelRow, cancelCol] = Locate(screen, "[ Cancel ]");
  tmux.click(cancelRow, cancelCol + 2);
  EXPECT_EQ(tmux.waitForExit(), 1) << tmux.screen() << temp.read("stderr");
}

// The writes to standard output that strace logged (write(1, "...", N) lines), their
// text still escaped as strace prints it.
std::vector<std::string> TerminalWrites(const std::string& log) {
  std::istringstream lines(log);
  std::vector<std::string> writes;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("write(1, \"")) writes.push_back(line);
  return writes;
}

// ncurses sends its first screens in pieces, one write for each cursor movement, until
// the program has once left curses mode; the dialog sends each screen whole, so that a
// slow or remote terminal never shows half a dialog.
TEST_F(TerminalDialogTest, TheScreenGoesToTheTerminalInOneWrite) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  if (RunProgram({"strace", "-qq", "-e", "trace=none", "true"}).exitStatus != 0)
    GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  TempFolder temp;
  std::string log = temp.file("writes");
  // The leak checker cannot run under ptrace; the other tests keep it on.
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
  command += "strace -qq -e trace=write -e signal=none -s 65536 -o " + log + " " + Dialog(temp, "--sample");
  TmuxSession tmux(command, temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("Esc Cancel", &screen)) << screen;
  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.waitForExit(), 1) << tmux.screen();
  std::vector<std::string> writes = TerminalWrites(temp.read("writes"));
  auto helpLine = std::find_if(writes.begin(), writes.end(), [](const std::string& w) {
    return w.find("Esc Cancel") != std::string::npos;
  });
  ASSERT_NE(helpLine, writes.end()) << temp.read("writes");
  EXPECT_NE(helpLine->find("+- Print -"), std::string::npos)
      << "the help line went without the top of the dialog, in write " << (helpLine - writes.begin()) + 1
      << " of " << writes.size() << ":\n"
      << *helpLine;
}

TEST_F(TerminalDialogTest, FitsEightyByTwentyFour) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(Dialog(temp, "--sample"), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("< Print >", &screen)) << screen;
  EXPECT_NE(screen.find("[ Cancel ]"), std::string::npos) << screen;
  int rows = 0;
  for (size_t at = 0; (at = screen.find('\n', at)) != std::string::npos; ++at) ++rows;
  EXPECT_LE(rows, 24);
  tmux.keys({"C-c"});
  EXPECT_EQ(tmux.waitForExit(), 1);
}

}  // namespace

namespace {

TEST_F(TerminalDialogTest, NoPaneSaysWhyAndEndsWithThree) {
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  std::string plugins = temp.file("plugins");
  ASSERT_EQ(mkdir(plugins.c_str(), 0700), 0);
  TmuxSession tmux(Dialog(temp, "--sample --plugins " + plugins), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("Press a key to close the dialog.", &screen)) << screen;
  EXPECT_TRUE(tmux.waitFor("No dialog-extension pane could be loaded", &screen)) << screen;
  tmux.keys({"Space"});
  EXPECT_EQ(tmux.waitForExit(), 3) << tmux.screen();
  EXPECT_NE(temp.read("stderr").find("no *.plugin bundle in " + plugins), std::string::npos)
      << temp.read("stderr");
}

// The dialog's own controls: Copies and Pages refuse a bad value at once with the
// field's message; the Printer popup lists the CUPS destinations and moves the dialog to
// the one chosen, where the job goes.
TEST_F(TerminalDialogTest, CopiesPagesAndPrinterChoice) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  const std::string ppd = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
  ASSERT_TRUE(cupsd.addQueue("Office", "socket://192.0.2.10:9100", ppd)) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Studio", "socket://192.0.2.11:9100", ppd)) << cupsd.error();
  cupsd.useForProcess();
  TempFolder temp;
  TmuxSession tmux(std::string(PRINTDIALOG_PATH) + " -d Office 2> " + temp.file("stderr"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("Copies: [1", &screen)) << screen;
  EXPECT_NE(screen.find("Printer: [ Office v ]  (CUPS queue)"), std::string::npos) << screen;

  // Printer is chosen: Tab from the Print To choices (which have the focus) to Copies.
  tmux.keys({"Tab"});
  tmux.keys({"BSpace"});
  tmux.type("0");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.waitFor("Copies must be a whole number from 1 to 9999.", &screen)) << screen;
  tmux.keys({"Enter"});  // OK; the focus stays in Copies
  tmux.keys({"BSpace"});
  tmux.type("2");
  tmux.keys({"Tab"});
  tmux.type("5-2");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.waitFor("Pages must be page numbers", &screen)) << screen;
  EXPECT_NE(screen.find("[5-2"), std::string::npos) << "the bad value stays to be mended:\n" << screen;
  tmux.keys({"Enter", "BSpace", "BSpace", "BSpace"});
  tmux.type("1-2");

  // The Printer popup, last in the focus ring (Pages, Print, Cancel, Printer): Space opens it.
  auto printerAt = screen.find("[ Office v ]");
  ASSERT_NE(printerAt, std::string::npos);
  tmux.keys({"Tab", "Tab", "Tab", "Space"});
  ASSERT_TRUE(tmux.waitFor("Studio", &screen)) << screen;
  tmux.keys({"Down", "Enter"});
  ASSERT_TRUE(tmux.waitFor("Printer: [ Studio v ]", &screen)) << screen;
  EXPECT_NE(screen.find("Copies: [2"), std::string::npos) << screen;

  tmux.keys({"Enter"});
  EXPECT_EQ(tmux.waitForExit(), 0) << tmux.screen() << temp.read("stderr");
  int job = NewestJob(cupsd, "Studio");
  ASSERT_GT(job, 0) << temp.read("stderr");
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, job);
  EXPECT_EQ(attributes["copies"], "2");
  EXPECT_EQ(attributes["page-ranges"], "1-2");
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0);
}

// While the job is sent, the dialog says so; Esc ends the wait and the created job is
// cancelled on the server, so it never prints once the server answers again.
TEST_F(TerminalDialogTest, EscapeWhileSendingCancelsTheJob) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  std::ifstream ppd(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream ppdText;
  ppdText << ppd.rdbuf();
  testsupport::LoopbackIppServer server("Office", ppdText.str());
  ASSERT_TRUE(server.started());
  server.hangAt(testsupport::LoopbackIppServer::Step::SendDocument);
  TempFolder temp;
  TmuxSession tmux("CUPS_SERVER=" + server.address() + " " + Dialog(temp, "--printer Office"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("(*) Printer", &screen)) << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("Sending to Office...", &screen)) << screen;
  ASSERT_TRUE(server.waitFor(IPP_OP_SEND_DOCUMENT));
  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.waitForExit(), 4) << tmux.screen() << temp.read("stderr");
  EXPECT_TRUE(server.waitFor(IPP_OP_CANCEL_JOB, testsupport::LoopbackIppServer::kJobID, 10));
  EXPECT_NE(temp.read("stderr").find("sending was cancelled; job 42 was cancelled on the server"),
            std::string::npos)
      << temp.read("stderr");
}

// A queue that takes no job password: Print shows the alert, and nothing is sent.
TEST_F(TerminalDialogTest, ConfidentialJobToAQueueWithoutJobPasswordsIsRefused) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Plain", "socket://192.0.2.10:9100",
                             std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneNoPINKeywords.ppd"))
      << cupsd.error();
  TempFolder temp;
  TmuxSession tmux("CUPS_SERVER=" + cupsd.socketPath() + " " + Dialog(temp, "--printer Plain"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  tmux.keys({"Down", "Space"});
  ASSERT_TRUE(tmux.waitFor("(*) Confidential Print", &screen)) << screen;
  tmux.type("Ann");
  tmux.keys({"Tab"});
  tmux.type("1234");
  ASSERT_TRUE(tmux.waitFor("\u2022\u2022\u2022\u2022", &screen)) << screen;
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("This printer cannot take a Confidential Print job.", &screen)) << screen;
  tmux.keys({"Enter"});
  EXPECT_EQ(tmux.waitForExit(), 4) << tmux.screen() << temp.read("stderr");
  EXPECT_NE(temp.read("stderr").find("job password"), std::string::npos) << temp.read("stderr");
  EXPECT_EQ(NewestJob(cupsd, "Plain"), 0) << "a job was sent";
}

}  // namespace

namespace {

TEST_F(TerminalDialogTest, PrinterFeaturesTabsAndAPopupChoice) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  TmuxSession tmux(Dialog(temp, "--sample --ticket-out " + temp.file("ticket.plist")), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("[ Job Routing ]    Printer Features      Summary", &screen)) << screen;

  // F3 goes to the next pane; its popups take the focus in turn and the arrows choose.
  tmux.keys({"F3"});
  ASSERT_TRUE(tmux.waitFor("Job Routing    [ Printer Features ]    Summary", &screen)) << screen;
  EXPECT_NE(screen.find("Output Tray: [Upper Tray"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[ ] Staple"), std::string::npos) << screen;
  tmux.keys({"Tab", "Tab", "Tab", "Tab", "Down"});  // the staple is disabled: no stop
  ASSERT_TRUE(tmux.waitFor("Output Tray: [Finisher Tray", &screen)) << screen;

  // A click on a tab switches too: the Summary lists each pane under its title.
  tmux.click(2, 44);
  ASSERT_TRUE(tmux.waitFor("[ Summary ]", &screen)) << screen;
  EXPECT_NE(screen.find("|  Job Routing   "), std::string::npos) << screen;
  EXPECT_NE(screen.find("|  Printer Features   "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Output Tray  Finisher Tray"), std::string::npos) << screen;
  tmux.click(2, 5);
  ASSERT_TRUE(tmux.waitFor("Print To:", &screen)) << screen;
  EXPECT_NE(screen.find("F3/F4 next/previous pane"), std::string::npos) << screen;

  tmux.keys({"Enter"});  // the offline sample printer sends nothing: exit status 5
  EXPECT_EQ(tmux.waitForExit(), 5) << tmux.screen() << temp.read("stderr");
  std::string ticket = temp.read("ticket.plist");
  EXPECT_NE(ticket.find("<key>OutputBin</key>"), std::string::npos) << ticket;
  EXPECT_NE(ticket.find("<string>Finisher</string>"), std::string::npos) << ticket;
}

TEST_F(TerminalDialogTest, TallPaneScrollsToTheFocus) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  TempFolder temp;
  toolstest::TempDir dir;
  toolstest::RealPPD ricoh =
      toolstest::FetchRealPPD("openprinting-ppds:0/ppd/openprinting/Ricoh/PS/Ricoh-Pro_C7210S_PS.ppd", dir);
  if (ricoh.path.empty()) GTEST_SKIP() << "skipped: " << ricoh.missing;
  TmuxSession tmux(Dialog(temp, "--ppd " + ricoh.path), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string top;
  tmux.keys({"F3"});
  ASSERT_TRUE(tmux.waitFor("[ Printer Features ]", &top)) << top;
  EXPECT_NE(top.find("more v"), std::string::npos) << top;
  EXPECT_EQ(top.find("more ^"), std::string::npos) << top;

  // Tabbing down the column brings each focused control into view.
  std::vector<std::string> tabs(12, "Tab");
  tmux.keys(tabs);
  std::string lower;
  ASSERT_TRUE(tmux.waitFor("more ^", &lower)) << lower;
  EXPECT_NE(lower, top);
  tmux.keys({"PPage", "PPage", "PPage", "PPage", "PPage", "PPage", "PPage", "PPage"});
  std::string back;
  EXPECT_TRUE(tmux.waitUntil(
      [](const std::string& shown) { return shown.find("more ^") == std::string::npos; }, &back))
      << back;
  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.waitForExit(), 1) << tmux.screen() << temp.read("stderr");
}

}  // namespace
