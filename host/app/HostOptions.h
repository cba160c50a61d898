// HostOptions.h - printdialog's command line: the lp family's options (-d, -P, -n, -#,
// -o, -t, -U, files as arguments) beside the dialog's own long options.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct HostOptions {
  std::string pluginsDir;                    // --plugins DIR
  std::string ppdPath;                       // --ppd FILE: an offline session
  bool sample = false;                       // --sample: the built-in sample printer
  std::string printerQueue;                  // -d, -P, --printer DEST ("" : the default)
  std::string deviceURI;                     // --device-uri URI of an offline printer
  std::optional<std::string> systemVersion;  // --system-version X.Y.Z
  std::vector<std::string> languages;        // --lang A,B,... most preferred first
  std::vector<std::string> documentPaths;    // files, --file DOCUMENT (none: our test page)
  std::optional<int> copies;                 // -n, -#, --copies N
  std::vector<std::pair<std::string, std::string>> jobOptions;  // -o NAME=VALUE, in order
  std::string outputPath;                                       // --output FILE: the job written, not sent
  std::string title;                                            // -t, --title TITLE
  std::string user;                                             // -U, --user USER
  std::string scriptPath;                                       // --script FILE or "-"
  std::string ticketOutPath;                                    // --ticket-out FILE
  std::string presetPath;                                       // --preset FILE
  std::string savePresetPath;                                   // --save-preset FILE
  bool gui = false;                                             // --gui: the dialog in a window
  std::string eventLogPath;                                     // --event-log FILE (with --gui)
  int portalSocket = -1;  // --portal FD (with --gui): the print portal backend's link
  bool help = false;      // -h, --help
  bool version = false;   // --version
};

// 'ParseHostOptions()' - Parse argv (argv[0] skipped) as getopt_long does: options and
// files in any order, "--" ends the options. False with a one-line error for unknown
// options, missing or bad values and contradictions.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// 'HostHelpText()' - The --help text: every option and two examples, within 80 columns.
std::string HostHelpText(const std::string& programName);

}  // namespace host
