// JobLead.h - what comes before the document in the filter's input: pstops' PJL header on
// a PPD with JCL keys, and the copy count that pstops left to the printer.
//
// Only the very start of the input is read so: a JCL block that begins the input with a
// UEL and ends with the PPD's *JCLToPSInterpreter line, and the PostScript's header
// comments after it. Everything else is the document, whose UELs are left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "QueueJCL.h"

namespace kvfilter {

// How much of the input's start is looked at for pstops' header and header comments.
inline constexpr size_t kLeadBytes = 64 * 1024;

// The largest copy count taken from pstops' comments (cupsd's own limit is lower).
inline constexpr int kMaxCopies = 99999;

struct JobLead {
  bool decided = false;                // false: more of the input is needed (and may still come)
  size_t jclBytes = 0;                 // bytes of pstops' JCL header at the start (0: none)
  std::vector<std::string> keptLines;  // its lines that the PPD's JCL options hold
  size_t droppedLines = 0;             // its other lines, neither pstops' own nor the PPD's
  // The copies that pstops left to the printer ("%RBINumCopies: n" in the header
  // comments, 1 when it made them itself); 0 when pstops did not write the PostScript.
  int pstopsCopies = 0;
};

// 'ReadJobLead()' - The lead of input, the start of the filter's input (atEnd: all of it).
// Undecided while input is shorter than kLeadBytes, not at its end, and could still be
// completed; decided on anything else.
JobLead ReadJobLead(std::string_view input, bool atEnd, const QueueJCL& jcl);

}  // namespace kvfilter
