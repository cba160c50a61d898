// HostOptions.h - printdialog's command line: lp's options (-d, -n, -#, -o, -P, -t, -U,
// -h, -H, -q, -s, -E, -c, -m, files as arguments, "-" for standard input) beside the
// dialog's own long options. Which option fills which setting is in ParseHostOptions.
//
// host/app/ - the program: main and its command line; it composes the parts below it.
#pragma once

#include <string>

#include "DialogSettings.h"

namespace host {

// The dialog's settings and the program's own choices. The settings' options:
//   printerQueue -d, --printer DEST       ppdPath --ppd FILE      sample --sample
//   deviceURI --device-uri URI            pluginsDir --plugins DIR
//   systemVersion --system-version X.Y.Z  languages --lang A,B,...
//   documentPaths files, --file DOCUMENT, "-" standard input   copies -n, -#, --copies N
//   jobOptions -o NAME=VALUE, and lp's -P (page-ranges), -H (job-hold-until) and -q
//     (job-priority), in the order given
//   outputPath --output FILE  title -t, --title TITLE  silent -s
//   ticketOutPath --ticket-out FILE       presetPath --preset FILE
//   savePresetPath --save-preset FILE
struct HostOptions : DialogSettings {
  std::string user;           // -U, --user USER
  std::string server;         // -h SERVER[:PORT]: the print server
  bool encrypt = false;       // -E: the connections to the server are encrypted
  bool mailWhenDone = false;  // -m: a mail to the user when the job is done
  std::string scriptPath;     // --script FILE or "-"
  bool gui = false;           // --gui: the dialog in a window
  std::string eventLogPath;   // --event-log FILE (with --gui)
  int portalSocket = -1;      // --portal FD (with --gui): the print portal backend's link
  bool help = false;          // --help
  bool version = false;       // --version
};

// 'ParseHostOptions()' - Parse argv (argv[0] skipped) as getopt_long does: options and
// files in any order, "--" ends the options. False with a one-line error for unknown
// options, missing or bad values and contradictions.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// 'HostHelpText()' - The --help text: every option and two examples, within 80 columns.
std::string HostHelpText(const std::string& programName);

}  // namespace host
