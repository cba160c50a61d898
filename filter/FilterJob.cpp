// FilterJob.cpp - header, document and end of one PJL job.
#include "FilterJob.h"

#include <string>

#include "DocumentCopy.h"
#include "JobLead.h"
#include "PJLText.h"
#include "RoutingNames.h"

namespace kvfilter {
namespace {

// 'WritePageLines()' - "PAGE: n 1" for each of pages pages, in blocks of about 64 KiB.
void WritePageLines(size_t pages, std::FILE* messages) {
  constexpr size_t kBlockBytes = 64 * 1024;
  std::string lines;
  for (size_t page = 1; page <= pages; ++page) {
    lines.append("PAGE: ").append(std::to_string(page)).append(" 1\n");
    if (lines.size() >= kBlockBytes || page == pages) {
      std::fwrite(lines.data(), 1, lines.size(), messages);
      lines.clear();
    }
  }
}

}  // namespace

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

int RunFilterJob(const JobRouting& routing, const FilterQueue& queue, int inFd, int outFd,
                 std::FILE* messages) {
  JobHeader job = MakeJobHeader(routing, queue.pinRule);
  if (!job.message.empty()) std::fprintf(messages, "%s\n", job.message.c_str());
  if (!job.print) return 1;

  // The start of the input: pstops' JCL header and its copy count, read before the header
  // is written, since both go into it.
  std::string error, input;
  JobLead lead;
  for (bool atEnd = false; !lead.decided;) {
    size_t got = 0;
    if (!ReadSome(inFd, input, got, error)) {
      std::fprintf(messages, "ERROR: %s\n", MessageText(error).c_str());
      return 1;
    }
    atEnd = got == 0;
    lead = ReadJobLead(input, atEnd, queue.jcl);
  }
  const bool held = IsHeldJob(routing);
  HeaderAdditions additions;
  additions.jclLines = lead.keptLines;
  // pstops made the copies it did not leave to the printer; without pstops, nobody did.
  const int copies = lead.pstopsCopies > 0 ? lead.pstopsCopies : routing.copies;
  if (held) additions.heldCopies = copies;
  job = MakeJobHeader(routing, queue.pinRule, additions);

  CopyPlan plan;
  plan.lead = std::string_view(input).substr(lead.jclBytes);
  if (lead.jclBytes > 0) plan.ending = queue.jcl.pstopsTrailer();
  if (held && lead.pstopsCopies > 1) plan.setupCopies = lead.pstopsCopies;
  CopyResult copied;
  bool written = WriteAll(outFd, job.header, error) && CopyDocument(inFd, outFd, plan, copied, error) &&
                 WriteAll(outFd, JobTrailer(), error);
  // The last filter before the backend counts the pages for CUPS, one line a page: written
  // a block of lines at a time (standard error is unbuffered, and a job of thousands of
  // pages made as many writes to cupsd).
  WritePageLines(copied.pages, messages);
  if (lead.droppedLines > 0)
    std::fprintf(messages,
                 "WARNING: Left out %zu line(s) of the PJL header before the document that are none of "
                 "the PPD's JCL options.\n",
                 lead.droppedLines);
  if (copied.removedUELs > 0)
    std::fprintf(
        messages,
        "WARNING: Left out %zu Universal Exit Language sequence(s) found in the document, so that it "
        "cannot end the job early.\n",
        copied.removedUELs);
  if (!written) {
    std::fprintf(messages, "ERROR: %s\n", MessageText(error).c_str());
    return 1;
  }
  return 0;
}

int RunFilterJob(const JobRouting& routing, const routing::PINRule& rule, int inFd, int outFd,
                 std::FILE* messages) {
  return RunFilterJob(routing, FilterQueue{rule, {}}, inFd, outFd, messages);
}

}  // namespace kvfilter
