// QueueJCL.h - the job control language of the queue's PPD, as pstops writes it.
//
// A PPD with *JCLBegin, *JCLToPSInterpreter and *JCLEnd makes pstops (and pdftops, which
// runs it) begin its output with a PJL header of its own (UEL, "@PJL JOB NAME", "@PJL SET
// USERNAME" and the PPD's JCLSetup options, then the switch to PostScript) and end it
// with a PJL trailer. Our filter writes the job's one header itself: from pstops' header
// it keeps only lines that the PPD's own JCL code holds.
#pragma once

#include <cups/ppd.h>

#include <set>
#include <string>
#include <string_view>

namespace kvfilter {

struct QueueJCL {
  std::string begin;         // *JCLBegin ("" when the PPD has no JCL)
  std::string toPostScript;  // *JCLToPSInterpreter
  std::string end;           // *JCLEnd
  // Every line of the PPD's JCL code (JCLBegin but its JOB line, each choice of a
  // JCLSetup option), without its line end: what pstops' header may hold besides its own.
  std::set<std::string, std::less<>> optionLines;

  // 'present()' - True when pstops writes a JCL header and trailer for this PPD.
  bool present() const { return !begin.empty() && !toPostScript.empty(); }
  // 'pstopsTrailer()' - The bytes that pstops ends its output with for this PPD.
  std::string pstopsTrailer() const;
};

// 'ReadQueueJCL()' - The JCL of ppd (none when ppd is null or has no JCL keys).
QueueJCL ReadQueueJCL(ppd_file_t* ppd);

// 'IsPJLLine()' - True for a line (no line end) that is one PJL command of printable ASCII.
bool IsPJLLine(std::string_view line);

}  // namespace kvfilter
