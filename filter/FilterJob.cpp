// FilterJob.cpp - header, document and end of one PJL job.
#include "FilterJob.h"

#include "DocumentCopy.h"
#include "PJLText.h"

namespace kvfilter {

JobRouting RoutingFromOptions(int numOptions, cups_option_t* options, const char* title) {
  // An option that is absent comes back from cupsGetOption as null, which std::string cannot be
  // built from, so it becomes "". The copy also lets the routing outlive the options, which main
  // frees before the job runs.
  auto option = [&](const char* name) {
    const char* value = cupsGetOption(name, numOptions, options);
    return std::string(value ? value : "");
  };
  JobRouting routing;
  routing.printTo = option("PrintTo");
  routing.userName = option("JRUSERNAME");
  routing.pin = option("job-password");
  routing.title = title ? title : "";
  return routing;
}

int RunFilterJob(const JobRouting& routing, const PINRules& rules, int inFd, int outFd, std::FILE* messages) {
  JobHeader job = MakeJobHeader(routing, rules);
  if (!job.message.empty()) std::fprintf(messages, "%s\n", job.message.c_str());
  // A refused job stops here, before the first write to outFd.
  if (!job.print) return 1;

  std::string error;
  size_t removedUELs = 0;
  // The && chain stops at the first failure, so error describes that step and the trailer follows
  // only a complete copy.
  bool written = WriteAll(outFd, job.header, error) && CopyDocument(inFd, outFd, removedUELs, error) &&
                 WriteAll(outFd, JobTrailer(), error);
  // CopyDocument counts as it goes, so this is reported even when a later write failed.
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
