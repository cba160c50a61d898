// DialogSettings.h - what the dialog is opened with: the printer, the panes' folder and
// language, and the job's settings and files. The program fills them from its command
// line (HostOptions adds the program's own choices); the dialog reads nothing else.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct DialogSettings {
  // The printer: a CUPS queue, else an offline session on a PPD or the sample printer.
  std::string printerQueue;  // "" : the default destination (found by the program)
  std::string ppdPath;       // an offline session on this PPD
  bool sample = false;       // the built-in sample printer
  std::string deviceURI;     // the offline printer's device URI ("" : a default)
  // The panes: their folder, the system version they are told, the languages preferred.
  std::string pluginsDir;                    // "" : the installed plug-in folder
  std::optional<std::string> systemVersion;  // "X.Y.Z"
  std::vector<std::string> languages;        // most preferred first
  // The job.
  std::vector<std::string> documentPaths;                       // "-": standard input; none: our test page
  std::optional<int> copies;                                    // over the destination's saved copies
  std::vector<std::pair<std::string, std::string>> jobOptions;  // NAME=VALUE, in order
  std::string outputPath;                                       // the job written to this file, not sent
  std::string title;                                            // "" : the first document's name
  bool silent = false;                                          // no line reports the job that went
  // Files the dialog reads or writes besides the job.
  std::string ticketOutPath;   // the ticket written here at Print
  std::string presetPath;      // a preset loaded into the ticket at open
  std::string savePresetPath;  // the ticket saved as a preset at Print
};

}  // namespace host
