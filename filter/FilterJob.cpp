// FilterJob.cpp - header, document and end of one PJL job.
#include "FilterJob.h"

#include "DocumentCopy.h"
#include "PJLText.h"
#include "RoutingNames.h"

namespace kvfilter {

JobRouting RoutingFromOptions(int numOptions, cups_option_t* options, const char* title,
                              const char* jobUser) {
  auto option = [&](std::string_view name) {
    const char* value = cupsGetOption(std::string(name).c_str(), numOptions, options);
    return std::string(value ? value : "");
  };
  JobRouting routing;
  routing.printTo = option(routing::kPrintToEntry);
  routing.userName = option(routing::kUserNameEntry);
  routing.pin = option(routing::kJobPasswordOption);
  routing.title = title ? title : "";
  routing.jobUser = jobUser ? jobUser : "";
  return routing;
}

int RunFilterJob(const JobRouting& routing, const routing::PINRule& rule, int inFd, int outFd,
                 std::FILE* messages) {
  JobHeader job = MakeJobHeader(routing, rule);
  if (!job.message.empty()) std::fprintf(messages, "%s\n", job.message.c_str());
  if (!job.print) return 1;

  std::string error;
  size_t removedUELs = 0, pages = 0;
  bool written = WriteAll(outFd, job.header, error) &&
                 CopyDocument(inFd, outFd, removedUELs, error, &pages) &&
                 WriteAll(outFd, JobTrailer(), error);
  // The last filter before the backend counts the pages for CUPS, one line a page.
  for (size_t page = 1; page <= pages; ++page) std::fprintf(messages, "PAGE: %zu 1\n", page);
  if (removedUELs > 0)
    std::fprintf(
        messages,
        "WARNING: Left out %zu Universal Exit Language sequence(s) found in the document, so that it "
        "cannot end the job early.\n",
        removedUELs);
  if (!written) {
    std::fprintf(messages, "ERROR: %s\n", MessageText(error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace kvfilter
