// PrinterOutput.cpp - the maker's filter program run on the job's documents, as cupsd
// runs a queue's filter, its output kept in a file.
#include "PrinterOutput.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Destinations.h"
#include "InstalledPaths.h"
#include "JobOptions.h"
#include "PrivateFile.h"
#include "Secrets.h"

extern char** environ;

namespace host {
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

// 'FirstMessage()' - A program's first "ERROR:" message line (else its first line), for
// the reason: pstops says much on the way (DEBUG:, INFO:) before what went wrong.
std::string FirstMessage(const std::string& messages) {
  size_t start = messages.starts_with("ERROR:") ? 0 : messages.find("\nERROR:");
  start = start == std::string::npos ? 0 : start + (start ? 1 : 0);
  std::string line = messages.substr(start, messages.find('\n', start) - start);
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// A PPD that the server sent for the queue, in a temporary file removed with the holder.
struct FetchedPPDFile {
  std::string path;
  ~FetchedPPDFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

// 'FetchPPDFile()' - The queue's PPD, fetched within the bounds of opening a queue, in a
// private temporary file for the filter to read.
bool FetchPPDFile(const std::string& queue, FetchedPPDFile& file, std::string& error) {
  FetchedPPD ppd;
  if (!FetchQueuePPD(queue, ppd, error)) {
    error = "cannot get the PPD of " + queue + " for its filter: " + error;
    return false;
  }
  if (ppd.fd() < 0) {
    error = "cannot get the PPD of " + queue + " for its filter: the queue has none";
    return false;
  }
  std::string text;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/printdialog-ppd.XXXXXX";
  int fd = ReadAll(ppd.fd(), text) ? mkostemp(pattern.data(), O_CLOEXEC) : -1;
  if (fd < 0) {
    error = "cannot keep the PPD of " + queue + " for its filter: " + std::strerror(errno);
    return false;
  }
  file.path = pattern;
  bool written = WriteAll(fd, text);
  close(fd);
  if (!written) error = "cannot keep the PPD of " + queue + " for its filter: " + std::strerror(errno);
  return written;
}

// The filter's run: its input, output and messages.
struct FilterRun {
  int in = -1, out = -1, messages = -1;
};

// 'RunFilter()' - Spawn program with argv and env on the run's descriptors (no shell) and
// wait for it: its exit status, or -1 (error set) when it could not run or was killed.
int RunFilter(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const FilterRun& run, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, run.in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, run.out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, run.messages, STDERR_FILENO);
  // Nothing else of ours reaches the filter (a terminal, a connection to the server).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::vector<char*> args, vars;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  for (const std::string& var : env) vars.push_back(const_cast<char*>(var.c_str()));
  args.push_back(nullptr);
  vars.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot run " + program + ": " + std::strerror(spawned);
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) {
      error = "cannot wait for " + program + ": " + std::string(std::strerror(errno));
      return -1;
    }
  if (!WIFEXITED(status)) {
    error = program + " ended on a signal";
    return -1;
  }
  return WEXITSTATUS(status);
}

// 'RunStep()' - One program of the chain on in, its output in out; false with error
// set (naming what, and the program's own reason) when it could not run or failed.
bool RunStep(const std::string& program, const std::vector<std::string>& argv,
             const std::vector<std::string>& env, int in, int out, const std::string& what,
             std::string& error) {
  MemoryFile messages;
  if (messages.fd < 0) {
    error = "cannot make room for the job in memory";
    return false;
  }
  int status = RunFilter(program, argv, env, {in, out, messages.fd}, error);
  if (status < 0) return false;
  if (status == 0) return true;
  std::string text;
  ReadAll(messages.fd, text);
  std::string message = FirstMessage(text);
  error = what + " refused the job" + (message.empty() ? std::string() : ": " + message);
  return false;
}

// 'FilterEnvironment()' - This process's environment with what cupsd sets for a filter:
// $PPD (when there is one), $PRINTER, $CONTENT_TYPE; any earlier value of those is dropped.
// $CUPS_FILETYPE is dropped too and never set: it tells the maker's filter that cupsd runs
// it, which would make it ask a server about the job; here the input is the whole job.
std::vector<std::string> FilterEnvironment(const std::string& ppdPath, const std::string& printer) {
  std::vector<std::string> env;
  for (char** var = environ; *var; ++var) {
    std::string_view entry = *var;
    if (entry.starts_with("PPD=") || entry.starts_with("PRINTER=") || entry.starts_with("CONTENT_TYPE=") ||
        entry.starts_with("CUPS_FILETYPE="))
      continue;
    env.emplace_back(entry);
  }
  if (!ppdPath.empty()) env.push_back("PPD=" + ppdPath);
  if (!printer.empty()) env.push_back("PRINTER=" + printer);
  env.push_back("CONTENT_TYPE=application/postscript");
  return env;
}

}  // namespace

std::string FilterProgramPath() {
  std::string beside = ProgramFolder() + "/../libexec/korvane-pjl";
  if (access(beside.c_str(), X_OK) == 0) return beside;
  const std::string installed = PRINTDIALOG_FILTER_PROGRAM;
  return installed.starts_with("/") ? installed : ProgramFolder() + "/../" + installed;
}

bool PrinterOutputAvailable() {
  return access(FilterProgramPath().c_str(), X_OK) == 0;
}

std::string EncodeFilterOptions(int numOptions, const cups_option_t* options) {
  auto escaped = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\\' || c == '\'' || c == '"') out += '\\';
      out += c;
    }
    return out;
  };
  std::string encoded;
  for (int i = 0; i < numOptions; ++i) {
    if (!encoded.empty()) encoded += ' ';
    encoded += escaped(options[i].name) + "=" + escaped(options[i].value);
  }
  return encoded;
}

std::string PstopsProgramPath() {
  return PRINTDIALOG_PSTOPS_PROGRAM;
}

OutputChain DefaultOutputChain() {
  return {PstopsProgramPath(), FilterProgramPath()};
}

bool WritePrinterOutput(const PrintJob& job, const PrinterDescription& printer, const std::string& path,
                        std::string& notice, std::string& error, const OutputChain& chain) {
  notice.clear();
  // The options as cupsd gives them to the filters, the password as job-password.
  CupsOptions options;
  for (int i = 0; i < job.numTypedOptions; ++i)
    options.set(job.typedOptions[i].name, job.typedOptions[i].value);
  for (int i = 0; i < job.numOptions; ++i) options.set(job.options[i].name, job.options[i].value);
  if (!job.jobPassword.empty()) options.set("job-password", job.jobPassword);
  const char* copies = cupsGetOption("copies", options.count(), options.get());
  // pstops has no use for the password: its arguments leave it out (every user of the
  // machine can read a process's arguments).
  CupsOptions withoutPassword;
  for (int i = 0; i < options.count(); ++i)
    if (!routing::IsSecretEntry(options.get()[i].name))
      withoutPassword.set(options.get()[i].name, options.get()[i].value);

  FetchedPPDFile fetched;
  std::string ppdPath = printer.ppdPath;
  if (ppdPath.empty() && !printer.queue.empty()) {
    if (!FetchPPDFile(printer.queue, fetched, error)) return false;
    ppdPath = fetched.path;
  }
  // cupsd's arguments: the queue's name as the command name, a job id (none here: 1),
  // the user, the title, the copies and the options.
  const std::vector<std::string> argv = {
      printer.queue.empty() ? chain.filter : printer.queue, "1", cupsUser(), job.title, copies ? copies : "1",
      EncodeFilterOptions(options.count(), options.get())};
  std::vector<std::string> pstopsArgv = argv;
  pstopsArgv.back() = EncodeFilterOptions(withoutPassword.count(), withoutPassword.get());
  const std::vector<std::string> env = FilterEnvironment(ppdPath, printer.queue);
  // cupsd runs pstops before the maker's filter on PostScript; without it the file is the
  // filter's stream alone, and the log says what it lacks.
  const bool pstops = !chain.pstops.empty() && access(chain.pstops.c_str(), X_OK) == 0;
  if (!pstops)
    notice = "CUPS's pstops (" + (chain.pstops.empty() ? std::string("none given") : chain.pstops) +
             ") is not installed: the file is the printer's filter's output alone, without the PPD's JCL "
             "options and the page handling that cupsd's pstops adds";

  std::string output;
  for (const JobDocument& document : job.documents) {
    if (!document.bytes.starts_with("%!")) {
      error = "--output takes PostScript documents, as the printer's filter does; " +
              (document.name.empty() ? std::string("standard input") : document.name) + " is not";
      return false;
    }
    MemoryFile in, prepared, out;
    if (in.fd < 0 || prepared.fd < 0 || out.fd < 0 || !WriteAll(in.fd, document.bytes)) {
      error = "cannot make room for the job in memory";
      return false;
    }
    int filterInput = in.fd;
    if (pstops) {
      if (!RunStep(chain.pstops, pstopsArgv, env, in.fd, prepared.fd, "CUPS's pstops", error)) return false;
      if (lseek(prepared.fd, 0, SEEK_SET) != 0) {
        error = "cannot read back what pstops wrote: " + std::string(std::strerror(errno));
        return false;
      }
      filterInput = prepared.fd;
    }
    if (!RunStep(chain.filter, argv, env, filterInput, out.fd, "the printer's filter", error)) return false;
    if (!ReadAll(out.fd, output)) {
      error = "cannot read back what the printer's filter wrote: " + std::string(std::strerror(errno));
      return false;
    }
  }
  return WritePrivateFile(path, output, error);
}

}  // namespace host
