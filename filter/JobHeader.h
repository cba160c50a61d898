// JobHeader.h - the PJL job around a PostScript document: the header with the job's
// routing in our printers' dialect, and the end of the job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PINRule.h"

namespace kvfilter {

// The Universal Exit Language sequence: it ends whatever language the printer speaks.
inline constexpr std::string_view kUEL = "\x1b%-12345X";

// What the job's options and attributes say about its routing.
struct JobRouting {
  std::string printTo;    // "PrintTo": JRPrinter, JRConf, JRRepeat, JRReserve, JRVerify ("" for none)
  std::string userName;   // "JRUSERNAME"
  std::string pin;        // the IPP job-password (a secret: never logged)
  std::string title;      // the job's title
  std::string jobUser{};  // the job's CUPS user (the filter's argv[2])
  int copies = 1;         // the job's copies (the filter's argv[4])
};

// What the job's input adds to the header.
struct HeaderAdditions {
  // The PPD's JCL option lines found in pstops' header (no line ends): before the routing
  // commands, which so have the last word.
  std::vector<std::string> jclLines;
  // The copies that the printer makes of a held job: "@PJL SET QTY=n" when above 1.
  int heldCopies = 1;
};

struct JobHeader {
  bool print = false;   // false: the job fails closed and nothing is sent
  std::string header;   // UEL, JOB NAME, the routing commands, ENTER LANGUAGE (when print)
  std::string message;  // an "ERROR: " or "WARNING: " line for cupsd, or ""
};

// 'MakeJobHeader()' - The header for the job. It fails closed (an ERROR line, no header)
// on a PrintTo that is no routing choice (spelled in any other way), a Confidential job
// with a missing PIN or one that breaks the rule, and a held job without a user name
// (blanks are none). A job without PrintTo prints at once, unless it carries a PIN: that
// is what a client that knows only the standard job-password sends, a Confidential job,
// held under JRUSERNAME or, without one, the job's CUPS user. additions come after the
// job's name (the JCL lines) and after the routing commands of a held job (its QTY).
JobHeader MakeJobHeader(const JobRouting& routing, const routing::PINRule& rule,
                        const HeaderAdditions& additions = {});

// 'IsHeldJob()' - True when the job is held at the printer (its choice needs a user
// name): Confidential, Repeat, Reserve and Verify Print, and a PIN without PrintTo.
bool IsHeldJob(const JobRouting& routing);

// 'JobTrailer()' - What follows the document: UEL, "@PJL EOJ", UEL.
std::string JobTrailer();

}  // namespace kvfilter
