// PrintResult.cpp - how an interactive dialog ended, in a line or two, in the dialog's
// language (lp's "request id is" line stays as lp writes it in English, for scripts).
#include "PrintResult.h"

#include "HostText.h"

namespace host {
namespace {

// The translated "Printed to %1$@ as job %2$d." filled in.
std::string PrintedLine(const std::string& destination, int jobID) {
  std::string line = HostText("Printed to %1$@ as job %2$d.");
  for (const auto& [mark, value] :
       {std::pair<std::string, std::string>{"%1$@", destination}, {"%2$d", std::to_string(jobID)}})
    if (size_t at = line.find(mark); at != std::string::npos) line.replace(at, mark.size(), value);
  return line;
}

}  // namespace

void ReportPrintResult(int exitStatus, const PrintResult& result, const std::string& noPaneReasons,
                       std::ostream& out, std::ostream& err) {
  switch (exitStatus) {
    case kExitPrinted:
      if (!result.notice.empty()) err << "printdialog: " << result.notice << '\n';
      if (result.silent) return;
      if (!result.written.empty())
        out << HostFormat("Written to %@ (nothing was sent).", result.written) << '\n';
      else
        out << PrintedLine(result.destination, result.jobID) << '\n'
            << "request id is " << result.queue << '-' << result.jobID << " (" << result.documents
            << " file(s))\n";
      return;
    case kExitOffline:
      out << HostFormat("Print went through, but %@.", result.error) << '\n';
      return;
    case kExitCancelled:
      out << HostText("Cancelled.") << '\n';
      if (!result.error.empty()) err << "printdialog: " << result.error << '\n';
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
