// PrinterOutput.h - --output FILE: the job as the printer would receive it, written to a
// file instead of being sent. CUPS's pstops and the maker's filter program make it, run as
// cupsd runs them for a PostScript job on the maker's queue.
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

// 'PstopsProgramPath()' - CUPS's own pstops, in its ServerBin's filter folder (as the build
// found it with cups-config).
std::string PstopsProgramPath();

// The programs --output runs on each document, in cupsd's order for a PostScript job.
struct OutputChain {
  std::string pstops;  // CUPS's pstops; not run when "" or not there
  std::string filter;  // the maker's filter
};

// 'DefaultOutputChain()' - PstopsProgramPath(), then FilterProgramPath().
OutputChain DefaultOutputChain();

// 'WritePrinterOutput()' - Run each of the job's documents through the chain as cupsd
// would (pstops, then the maker's filter: arguments the queue's name, a job id, user, title,
// copies and the job's options with its password as job-password; $PPD the printer's PPD;
// the document on standard input, each program's output the next one's input), and write
// what comes out to path as a private file (mode 0600, written beside it and renamed, never
// through a link). Documents must be PostScript, as the filter takes them. Without pstops
// the filter runs alone, and notice says so (else ""). False with a one-line reason (the
// program's own message among it); path is unchanged then.
bool WritePrinterOutput(const PrintJob& job, const PrinterDescription& printer, const std::string& path,
                        std::string& notice, std::string& error,
                        const OutputChain& chain = DefaultOutputChain());

// 'EncodeFilterOptions()' - The options as one argument that cupsParseOptions reads back
// exactly: NAME=VALUE separated by spaces, with spaces, quotes and backslashes escaped.
std::string EncodeFilterOptions(int numOptions, const cups_option_t* options);

}  // namespace host
