// PrinterOutput.h - --output FILE: the job as the printer would receive it, written to a
// file instead of being sent. The maker's filter program makes it, run as cupsd runs it.
#pragma once

#include <string>

#include "JobSubmitter.h"

namespace host {

// 'FilterProgramPath()' - The maker's filter program: <program folder>/../libexec/korvane-pjl
// where the tree has one (the build tree), else the installed one (under the program's
// prefix, or in the absolute folder the build was configured with).
std::string FilterProgramPath();

// 'PrinterOutputAvailable()' - False when the filter program is not there (then --output
// cannot be offered).
bool PrinterOutputAvailable();

// Where the filter reads the printer's PIN rules: a PPD file, else the queue's PPD (asked
// of the server), else neither (the filter's defaults).
struct PrinterDescription {
  std::string ppdPath;
  std::string queue;
};

// 'WritePrinterOutput()' - Run each of the job's documents through the filter program as
// cupsd would (arguments job-id, user, title, copies and the job's options with its
// password as job-password; $PPD the printer's PPD; the document on standard input), and
// write what comes out to path as a private file (mode 0600, written beside it and
// renamed, never through a link). Documents must be PostScript, as the filter takes them.
// False with a one-line reason (the filter's own message among it); path is unchanged then.
bool WritePrinterOutput(const PrintJob& job, const PrinterDescription& printer, const std::string& path,
                        std::string& error);

// 'EncodeFilterOptions()' - The options as one argument that cupsParseOptions reads back
// exactly: NAME=VALUE separated by spaces, with spaces, quotes and backslashes escaped.
std::string EncodeFilterOptions(int numOptions, const cups_option_t* options);

}  // namespace host
