// PrinterOutput.cpp - the maker's filter run in-process on the job's documents.
#include "PrinterOutput.h"

#include "PrivateFile.h"

#ifdef PRINTDIALOG_HAVE_FILTER
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "FilterJob.h"
#include "JobOptions.h"

// The filter reads its PIN rules from the PPD record; libcups marks that API deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace host {

#ifndef PRINTDIALOG_HAVE_FILTER

bool PrinterOutputAvailable() {
  return false;
}

bool WritePrinterOutput(const PrintJob&, void*, const std::string&, std::string& error) {
  error = "this printdialog was built without the maker's filter: --output is not available";
  return false;
}

#else

namespace {

// An anonymous in-memory file (closed by the holder).
struct MemoryFile {
  int fd = memfd_create("printdialog-output", MFD_CLOEXEC);
  ~MemoryFile() {
    if (fd >= 0) close(fd);
  }
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return lseek(fd, 0, SEEK_SET) == 0;
}

bool ReadAll(int fd, std::string& bytes) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  char buffer[64 * 1024];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) return false;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// The filter's first message line ("ERROR: ..."), for the reason.
std::string FirstMessage(std::FILE* messages) {
  std::rewind(messages);
  char line[512] = "";
  if (!std::fgets(line, sizeof line, messages)) return "";
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

bool PrinterOutputAvailable() {
  return true;
}

bool WritePrinterOutput(const PrintJob& job, void* ppd, const std::string& path, std::string& error) {
  // The routing as the filter would get it from cupsd: the options, the password as job-password.
  CupsOptions options;
  for (int i = 0; i < job.numTypedOptions; ++i)
    options.set(job.typedOptions[i].name, job.typedOptions[i].value);
  for (int i = 0; i < job.numOptions; ++i) options.set(job.options[i].name, job.options[i].value);
  if (!job.jobPassword.empty()) options.set("job-password", job.jobPassword);
  kvfilter::JobRouting routing =
      kvfilter::RoutingFromOptions(options.count(), options.get(), job.title.c_str(), cupsUser());
  routing::PINRule rule = routing::ReadPINRule(static_cast<ppd_file_t*>(ppd));

  std::string output;
  for (const JobDocument& document : job.documents) {
    if (!document.bytes.starts_with("%!")) {
      error = "--output takes PostScript documents, as the printer's filter does; " +
              (document.name.empty() ? std::string("standard input") : document.name) + " is not";
      return false;
    }
    MemoryFile in, out;
    std::FILE* messages = std::tmpfile();
    if (in.fd < 0 || out.fd < 0 || !messages || !WriteAll(in.fd, document.bytes)) {
      if (messages) std::fclose(messages);
      error = "cannot make room for the job in memory";
      return false;
    }
    int status = kvfilter::RunFilterJob(routing, rule, in.fd, out.fd, messages);
    std::string message = FirstMessage(messages);
    std::fclose(messages);
    if (status != 0 || !ReadAll(out.fd, output)) {
      error = "the printer's filter refused the job" + (message.empty() ? std::string() : ": " + message);
      return false;
    }
  }
  return WritePrivateFile(path, output, error);
}

#endif

}  // namespace host
