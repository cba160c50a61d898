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
  std::string queue;                                         // the destination's queue (no instance)
  int jobID = 0;                                             // the CUPS job, 0 when none was sent
  int documents = 0;                                         // how many documents the job holds
  bool silent = false;                                       // no line on success (lp -s)
  std::string written;                                       // --output: the file the job was written to
  std::vector<std::pair<std::string, std::string>> options;  // the job's options
  std::string error;                                         // why nothing was sent (kExitOffline included)
  std::string notice;                                        // what the user is told of a sent job ("")
};

// 'ReportPrintResult()' - The lines that end an interactive dialog: how the job went
// ("Printed ...", then lp's "request id is QUEUE-ID (N file(s))", neither when silent) or
// "Cancelled." on out; why nothing was shown or sent, and the notice of a sent job, on err.
void ReportPrintResult(int exitStatus, const PrintResult& result, const std::string& noPaneReasons,
                       std::ostream& out, std::ostream& err);

}  // namespace host
