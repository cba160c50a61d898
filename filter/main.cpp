// main.cpp - korvane-pjl, the CUPS filter of the maker's printers:
//   korvane-pjl job-id user title copies options [file]
// reads the PostScript job from file or standard input, the PIN rules and the JCL from the
// queue's PPD ($PPD; the defaults without one), and writes the PJL job to standard output.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "FilterJob.h"
#include "JobDocuments.h"
#include "JobLead.h"
#include "QueuePPD.h"
#include "SealedPIN.h"

namespace {

constexpr int kOutputPipeBytes = 1024 * 1024;

// 'NumberArgument()' - A filter argument as a number from 1 to most, or 0.
int NumberArgument(std::string_view text, int most) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= most ? value : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 6 || argc > 7) {
    std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n",
                 argc > 0 ? argv[0] : "korvane-pjl");
    return 1;
  }
  // A backend that goes away makes write fail with EPIPE, reported as an error.
  std::signal(SIGPIPE, SIG_IGN);
  // Into a pipe (the backend), a larger pipe buffer means fewer waits for the reader;
  // best effort, the system's limit may refuse it.
  fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kOutputPipeBytes);

  kvfilter::FilterQueue queue;
  if (!kvfilter::ReadQueuePPD(std::getenv("PPD"), queue)) {
    std::fprintf(stderr, "ERROR: The printer's PPD file cannot be read; the job was not printed.\n");
    return 1;
  }

  int input = STDIN_FILENO;
  if (argc == 7) {
    input = open(argv[6], O_RDONLY | O_CLOEXEC);
    if (input < 0) {
      std::fprintf(stderr, "ERROR: Cannot open the document: %s\n", std::strerror(errno));
      return 1;
    }
  }

  cups_option_t* options = nullptr;
  int numOptions = cupsParseOptions(argv[5], 0, &options);
  kvfilter::JobRouting routing = kvfilter::RoutingFromOptions(numOptions, options, argv[3], argv[2]);
  cupsFreeOptions(numOptions, options);
  // cupsd gives a count of copies from 1 up; anything else is one.
  routing.copies = NumberArgument(argv[4], kvfilter::kMaxCopies);
  if (routing.copies == 0) routing.copies = 1;
  // A queue with a seal key takes the PIN only sealed: opened here, or the job fails closed.
  if (!kvfilter::OpenQueueSealedPIN(std::getenv("PPD"), std::getenv("CUPS_SERVERROOT"), routing, stderr)) {
    if (input != STDIN_FILENO) close(input);
    return 1;
  }
  // A held job is one PJL job at the printer: cupsd, which runs the filter once for each
  // document, is asked how many the job has.
  const char* fileType = std::getenv("CUPS_FILETYPE");
  if (fileType && kvfilter::IsHeldJob(routing)) {
    std::string why;
    const bool coverPage = std::string_view(fileType) == "job-sheet";
    int documents = coverPage ? 0 : kvfilter::AskJobDocuments(NumberArgument(argv[1], INT_MAX), why);
    std::string refusal = kvfilter::SeveralDocumentsRefusal(routing, fileType, documents, why);
    if (!refusal.empty()) {
      std::fprintf(stderr, "%s\n", refusal.c_str());
      if (input != STDIN_FILENO) close(input);
      return 1;
    }
  }

  int status = kvfilter::RunFilterJob(routing, queue, input, STDOUT_FILENO, stderr);
  if (input != STDIN_FILENO) close(input);
  return status;
}
