// main.cpp - printdialog: the Print dialog host.
#include <HostServices.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

#include "DialogSession.h"
#include "HostOptions.h"
#include "HostText.h"
#include "InstalledPaths.h"
#include "PrintDialog.h"
#include "PrinterOutput.h"
#include "PrivateFile.h"
#include "ScriptLines.h"
#include "ScriptRunner.h"
#include "StandardInput.h"
#include "TerminalUI.h"
#ifdef PRINTDIALOG_HAVE_GTK
#include "WindowDialog.h"
#include "WindowRenderer.h"
#endif

namespace {

// Most documents in one job (their bytes are bounded in all when the job is made).
constexpr size_t kMaxDocuments = 100;

int UsageError(const std::string& message) {
  std::cerr << "printdialog: " << message << "\nTry 'printdialog --help' for more information.\n";
  return host::kExitUsage;
}

bool IsReadableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Without -d, --ppd or --sample: the destination lp would use (found, with its PPD), or
// the sample printer when none exists at all. False (error set) when a default is named
// but cannot be found.
bool ChooseDestination(host::HostOptions& options, host::Destination& found, host::FetchedPPD& ppd,
                       std::string& error) {
  if (options.sample || !options.ppdPath.empty() || !options.printerQueue.empty()) return true;
  switch (host::FindDestination("", found, error, &ppd)) {
    case host::DestinationLookup::Found:
      options.printerQueue = found.spelling();
      return true;
    case host::DestinationLookup::NoneExists:
      options.sample = true;
      return true;
    case host::DestinationLookup::Failed:
      return false;
  }
  return false;
}

// How opening the dialog ended: exit status 0, or the status and the message to print.
struct OpenOutcome {
  int exitStatus = 0;
  std::string error;
};

// 'OpenDialog()' - The destination, the session on it and the dialog with its panes.
// Prints nothing, so that it can run beside the window's start.
OpenOutcome OpenDialog(host::HostOptions& options, host::DialogSession& session, host::PrintDialog& dialog) {
  OpenOutcome outcome;
  if (!options.user.empty()) cupsSetUser(options.user.c_str());
  host::Destination found;
  host::FetchedPPD foundPPD;
  if (!ChooseDestination(options, found, foundPPD, outcome.error))
    outcome.exitStatus = host::kExitNotSent;
  else if (!(found.name.empty() ? session.open(options, outcome.error)
                                : session.openFound(std::move(found), foundPPD, outcome.error)))
    outcome.exitStatus = options.printerQueue.empty() ? host::kExitUsage : host::kExitNotSent;
  else if (!dialog.open(outcome.error))
    outcome.exitStatus = host::kExitUsage;
  return outcome;
}

// 'CheckCommandLine()' - The values and files the command line names, checked before
// anything opens: "" or the usage error. Only regular files are read, and only regular
// files are replaced: a FIFO would block, and a device (or a link to one) must never be
// replaced by a file holding the PIN.
std::string CheckCommandLine(const host::HostOptions& options) {
  if (options.systemVersion && HostParseSystemVersion(options.systemVersion->c_str()) < 0)
    return "--system-version wants X.Y.Z, e.g. 10.3.0 (got \"" + *options.systemVersion + "\")";
  if (!options.outputPath.empty() && !host::PrinterOutputAvailable())
    return "the maker's filter program " + host::FilterProgramPath() + " is not there: no --output";
  if (options.documentPaths.size() > kMaxDocuments)
    return "at most " + std::to_string(kMaxDocuments) + " documents make one job";
  for (const std::string& document : options.documentPaths)
    if (document != "-" && !IsReadableFile(document)) return "cannot read the document " + document;
  if (!options.ppdPath.empty() && !IsReadableFile(options.ppdPath))
    return "cannot read the PPD " + options.ppdPath;
  std::string error;
  for (const auto& [option, path] :
       {std::pair{"--ticket-out", &options.ticketOutPath},
        std::pair{"--save-preset", &options.savePresetPath}, std::pair{"--output", &options.outputPath}})
    if (!path->empty() && !host::CheckReplaceableTarget(*path, error))
      return std::string(option) + " " + error;
  if (!options.presetPath.empty() && !host::CheckRegularFile(options.presetPath, error))
    return "--preset " + error;
  return "";
}

// 'ApplyServerOptions()' - -h and -E for every connection libcups makes, on any thread:
// libcups reads them from the environment, as lp's own settings. -m as lp spells it: a
// mail to the user on this host when the job is done.
void ApplyServerOptions(host::HostOptions& options) {
  if (!options.server.empty()) setenv("CUPS_SERVER", options.server.c_str(), 1);
  if (options.encrypt) setenv("CUPS_ENCRYPTION", "Required", 1);
  if (options.mailWhenDone) {
    char hostname[256];
    std::string user = options.user.empty() ? cupsUser() : options.user;
    options.jobOptions.emplace_back(
        "notify-recipient-uri", "mailto:" + user + "@" + httpGetHostname(nullptr, hostname, sizeof hostname));
  }
}

// 'TakeStandardInput()' - A terminal dialog with no file named prints standard input when
// it is not a terminal, as lp does; the keys then come from the controlling terminal. A
// standard input that is the terminal cannot be the document too. False with an error.
bool TakeStandardInput(host::HostOptions& options, bool interactive, std::string& error) {
  bool piped = !isatty(STDIN_FILENO);
  if (interactive && !options.gui && piped && options.documentPaths.empty())
    options.documentPaths.push_back("-");
  bool named = std::find(options.documentPaths.begin(), options.documentPaths.end(), "-") !=
               options.documentPaths.end();
  if (!named || !interactive) return true;
  if (!piped) {
    error =
        "standard input is the terminal the dialog reads its keys from: pipe the document in, or name a file";
    return false;
  }
  return options.gui || host::MoveStandardInputAside(error);
}

// 'ReadScript()' - The --script file read whole now, so that no descriptor of it stays
// open (nor reaches a child); "-" is read from standard input later. "" or the usage error.
std::string ReadScript(const host::HostOptions& options, std::istringstream& script) {
  if (options.scriptPath.empty() || options.scriptPath == "-") return "";
  std::string text, error;
  if (!host::CheckRegularFile(options.scriptPath, error) ||
      !host::ReadSmallFile(options.scriptPath, host::kMaxScriptBytes, text, error))
    return "--script " + error;
  script.str(std::move(text));
  return "";
}

// 'RunScriptMode()' - Report the panes and why any is not shown, then run the script;
// the exit status (3 when no pane is shown).
int RunScriptMode(host::PrintDialog& dialog, std::istream& in) {
  host::ReportPanes(dialog, std::cout);
  if (!dialog.skippedCopies().empty()) std::cerr << "printdialog: " << dialog.skippedCopies() << '\n';
  // A pane that is not shown says why, whether or not the dialog goes on with others.
  for (const host::DialogPane& pane : dialog.panes())
    if (!pane.shown) std::cerr << "printdialog: " << pane.title << ": " << pane.refusal << '\n';
  if (!dialog.hasShownPane()) {
    for (const std::string& problem : dialog.loadProblems()) std::cerr << "printdialog: " << problem << '\n';
    if (dialog.panes().empty()) std::cerr << "printdialog: no dialog-extension pane could be loaded\n";
    dialog.close(host::kDialogCancelledStatus);
    return host::kExitNoPane;
  }
  return host::RunScript(in, std::cout, dialog);
}

#ifdef PRINTDIALOG_HAVE_GTK
// 'OpenBesideDisplay()' - OpenDialog() for the window. Opening the display (with its GL
// set-up) is the longest part of the window's start: the session and the panes are made
// meanwhile on a second thread, which has ended before anything else touches them. False
// (error set) when the display cannot be opened: that is the error reported then.
bool OpenBesideDisplay(host::HostOptions& options, host::DialogSession& session, host::PrintDialog& dialog,
                       OpenOutcome& opened, std::string& error) {
  host::ChooseWindowRenderer();
  std::thread opener([&] { opened = OpenDialog(options, session, dialog); });
  bool displayOpen = host::OpenWindowDisplay(error);
  opener.join();
  if (!displayOpen) return false;
  // libcups keeps the user per thread; the job is sent from this one.
  if (!options.user.empty()) cupsSetUser(options.user.c_str());
  return true;
}

// 'RunWindow()' - The open dialog in the window until it ends; the exit status.
int RunWindow(host::PrintDialog& dialog, host::DialogSession& session, const host::HostOptions& options,
              host::WindowPresenter& presenter) {
  host::WindowDialog window(dialog, session, options.eventLogPath);
  if (options.portalSocket >= 0) window.servePortal(options.portalSocket, options.title);
  presenter.attach(&window);
  int status = window.run();
  presenter.attach(nullptr);
  return status;
}
#endif

#if !defined(PRINTDIALOG_HAVE_GTK) && defined(PRINTDIALOG_HAVE_WINDOW_PROGRAM)
// --gui: the window host is a program of its own, so that terminal and script runs never
// load GTK. It gets the same arguments and decides everything itself; it returns only
// when it cannot be started.
int RunWindowProgram(char** argv) {
  std::string program = host::WindowProgramPath();
  execv(program.c_str(), argv);
  return UsageError("cannot start the window program " + program + ": " + std::strerror(errno));
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef PRINTDIALOG_HAVE_GTK
  std::setlocale(LC_ALL, "");
#else
  // The terminal and script hosts use the user's character set (ncurses, UTF-8 text) and
  // messages (strerror, libcups); numbers, dates and sorting stay C's, so that only two
  // of the locale's thirteen parts are read at each start.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
#endif
  // The host's own texts, in the languages --lang prefers (English when the tables are missing).
  host::OpenHostTexts(host::HostTextsBundle());
  struct CloseTexts {
    ~CloseTexts() { host::CloseHostTexts(); }
  } closeTexts;
  host::HostOptions options;
  std::string error;
  if (!host::ParseHostOptions(argc, argv, options, error)) return UsageError(error);
#if !defined(PRINTDIALOG_HAVE_GTK) && defined(PRINTDIALOG_HAVE_WINDOW_PROGRAM)
  if (options.gui) return RunWindowProgram(argv);
#endif
  if (options.help) {
    std::cout << host::HostHelpText("printdialog");
    return 0;
  }
  if (options.version) {
    std::cout << "printdialog " PRINTDIALOG_VERSION "\n";
    return 0;
  }
  if (std::string problem = CheckCommandLine(options); !problem.empty()) return UsageError(problem);
  bool scriptMode = !options.scriptPath.empty();
  std::istringstream scriptFile;
  if (std::string problem = ReadScript(options, scriptFile); !problem.empty()) return UsageError(problem);
#ifndef PRINTDIALOG_HAVE_GTK
  if (options.gui) return UsageError("this printdialog was built without GTK 4 (libgtk-4-dev): no --gui");
#endif
  // The print portal's link: a socket, kept from every program the dialog runs.
  if (options.portalSocket >= 0) {
    struct stat link;
    if (fstat(options.portalSocket, &link) != 0 || !S_ISSOCK(link.st_mode) ||
        fcntl(options.portalSocket, F_SETFD, FD_CLOEXEC) != 0)
      return UsageError("--portal " + std::to_string(options.portalSocket) + " is not the portal's socket");
  }
  if (!TakeStandardInput(options, !scriptMode, error)) return UsageError(error);
  if (!scriptMode && !options.gui && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
    return UsageError("the dialog needs a terminal; without one, run a script with --script FILE");
  ApplyServerOptions(options);

  host::DialogSession session;
  host::ScriptPresenter scriptPresenter(std::cout);
  host::TerminalPresenter terminalPresenter;
  host::DialogPresenter* presenter = &terminalPresenter;
  if (scriptMode) presenter = &scriptPresenter;
#ifdef PRINTDIALOG_HAVE_GTK
  host::WindowPresenter windowPresenter;
  if (options.gui) presenter = &windowPresenter;
#endif
  host::PrintDialog dialog(options, session, *presenter);
  OpenOutcome opened;
#ifdef PRINTDIALOG_HAVE_GTK
  if (options.gui && !OpenBesideDisplay(options, session, dialog, opened, error)) return UsageError(error);
#endif
  if (!options.gui) opened = OpenDialog(options, session, dialog);
  if (opened.exitStatus != 0) {
    std::cerr << "printdialog: " << opened.error << '\n';
    return opened.exitStatus;
  }

#ifdef PRINTDIALOG_HAVE_GTK
  if (options.gui) return RunWindow(dialog, session, options, windowPresenter);
#endif
  if (!scriptMode) {
    host::TerminalUI ui(dialog, session);
    terminalPresenter.setRedraw(&ui);
    return ui.run();
  }

  return RunScriptMode(dialog, options.scriptPath == "-" ? std::cin : scriptFile);
}
