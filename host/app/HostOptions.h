// HostOptions.h - printdialog's command line: the lp family's options (-d, -P, -n, -#,
// -o, -t, -U, files as arguments) beside the dialog's own long options. Which option
// fills which setting is in ParseHostOptions.
#pragma once

#include <string>

#include "DialogSettings.h"

namespace host {

// The dialog's settings and the program's own choices. The settings' options:
//   printerQueue -d, -P, --printer DEST   ppdPath --ppd FILE      sample --sample
//   deviceURI --device-uri URI            pluginsDir --plugins DIR
//   systemVersion --system-version X.Y.Z  languages --lang A,B,...
//   documentPaths files, --file DOCUMENT  copies -n, -#, --copies N
//   jobOptions -o NAME=VALUE              outputPath --output FILE  title -t, --title TITLE
//   ticketOutPath --ticket-out FILE       presetPath --preset FILE
//   savePresetPath --save-preset FILE
struct HostOptions : DialogSettings {
  std::string user;          // -U, --user USER
  std::string scriptPath;    // --script FILE or "-"
  bool gui = false;          // --gui: the dialog in a window
  std::string eventLogPath;  // --event-log FILE (with --gui)
  bool help = false;         // -h, --help
  bool version = false;      // --version
};

// 'ParseHostOptions()' - Parse argv (argv[0] skipped) as getopt_long does: options and
// files in any order, "--" ends the options. False with a one-line error for unknown
// options, missing or bad values and contradictions.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// 'HostHelpText()' - The --help text: every option and two examples, within 80 columns.
std::string HostHelpText(const std::string& programName);

}  // namespace host
