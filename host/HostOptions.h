// HostOptions.h - printdialog's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  std::string pluginsDir;                    // --plugins DIR
  std::string ppdPath;                       // --ppd FILE ("" : the embedded sample printer)
  std::string printerQueue;                  // --printer QUEUE (a CUPS queue)
  std::string deviceURI;                     // --device-uri URI of an offline printer
  std::optional<std::string> systemVersion;  // --system-version X.Y.Z
  std::vector<std::string> languages;        // --lang A,B,... most preferred first
  std::string documentPath;                  // --file DOCUMENT ("" : our test page)
  std::string scriptPath;                    // --script FILE or "-"
  std::string ticketOutPath;                 // --ticket-out FILE
  std::string presetPath;                    // --preset FILE
  std::string savePresetPath;                // --save-preset FILE
  bool gui = false;                          // --gui: the dialog in a window
  std::string eventLogPath;                  // --event-log FILE: the window's events, one JSON a line
  bool help = false;                         // --help
};

// 'ParseHostOptions()' - Parse argv (argv[0] skipped). False with a one-line error for
// unknown options, missing values and contradictions.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// 'HostHelpText()' - The --help text: every option and two examples.
std::string HostHelpText(const std::string& programName);

}  // namespace host
