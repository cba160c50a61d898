// PrinterOutput.h - --output FILE: the job as the printer would receive it, written to a
// file instead of being sent.
#pragma once

#include <string>

#include "JobSubmitter.h"

namespace host {

// 'PrinterOutputAvailable()' - False when this printdialog was built without the maker's
// filter (then --output cannot be offered).
bool PrinterOutputAvailable();

// 'WritePrinterOutput()' - Run each of the job's documents through the maker's filter
// with the job's options, its password and the printer's PIN rules (ppd: the session's
// PPD record, or null for the defaults), and write what comes out to path as a private
// file (mode 0600, written beside it and renamed, never through a link). Documents must be
// PostScript, as the filter takes them. False with a one-line reason; path is unchanged then.
bool WritePrinterOutput(const PrintJob& job, void* ppd, const std::string& path, std::string& error);

}  // namespace host
