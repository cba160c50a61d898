// PrintResult.cpp - how an interactive dialog ended, in one line.
#include "PrintResult.h"

namespace host {

void ReportPrintResult(int exitStatus, const PrintResult& result, const std::string& noPaneReasons,
                       std::ostream& out, std::ostream& err) {
  switch (exitStatus) {
    case kExitPrinted:
      if (result.silent) return;
      if (!result.written.empty())
        out << "Written to " << result.written << " (nothing was sent).\n";
      else
        out << "Printed to " << result.destination << " as job " << result.jobID << ".\n"
            << "request id is " << result.queue << '-' << result.jobID << " (" << result.documents
            << " file(s))\n";
      return;
    case kExitOffline:
      out << "Print went through, but " << result.error << ".\n";
      return;
    case kExitCancelled:
      out << "Cancelled.\n";
      return;
    case kExitNoPane:
      err << "printdialog: " << noPaneReasons << '\n';
      return;
    default:
      err << "printdialog: " << result.error << '\n';
      return;
  }
}

}  // namespace host
