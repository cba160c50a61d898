// PrintResult.h - how a Print ended: the exit status, the job and its options, and the
// line that reports it.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Exit statuses of printdialog.
enum ExitStatus {
  kExitPrinted = 0,
  kExitCancelled = 1,
  kExitUsage = 2,
  kExitNoPane = 3,
  kExitNotSent = 4,
  kExitOffline = 5  // Print went through on an offline printer: nothing was sent
};

struct PrintResult {
  int exitStatus = kExitPrinted;
  std::string destination;
  int jobID = 0;                                             // the CUPS job, 0 when none was sent
  std::string written;                                       // --output: the file the job was written to
  std::vector<std::pair<std::string, std::string>> options;  // the job's options
  std::string error;                                         // why nothing was sent (kExitOffline included)
};

// 'ReportPrintResult()' - The line that ends an interactive dialog: how the job went
// ("Printed ...") or "Cancelled." on out; why nothing was shown or sent on err.
void ReportPrintResult(int exitStatus, const PrintResult& result, const std::string& noPaneReasons,
                       std::ostream& out, std::ostream& err);

}  // namespace host
