// PDFConversion.cpp - Ghostscript's pdfwrite run on a PostScript document, bounded in
// time and in what it writes, its PDF in a private temporary file.
#include "PDFConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "InterruptCatcher.h"

namespace host {
namespace {

// A descriptor closed with its holder.
struct OwnedFd {
  int fd = -1;
  explicit OwnedFd(int descriptor) : fd(descriptor) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
};

constexpr std::string_view kFolderPrefix = "printdialog-pdf-";

// 'TemporaryBase()' - TMPDIR, or /tmp. Ghostscript reads '%' in an output name as a page
// number's format: such a folder is not used.
std::string TemporaryBase() {
  const char* folder = std::getenv("TMPDIR");
  return folder && folder[0] == '/' && !std::strchr(folder, '%') ? folder : "/tmp";
}

// A private folder (mode 0700) for the PDF and Ghostscript's own temporary files,
// removed with everything in it by its holder. Its name carries our process ID, so that
// a later run removes it should this process be killed first.
struct TemporaryFolder {
  std::string path, output;
  int fd = -1;  // the PDF, made before Ghostscript writes it (mode 0600)
  TemporaryFolder() {
    std::string base = TemporaryBase();
    RemoveConversionLeftovers(base);
    std::string name = base + "/" + std::string(kFolderPrefix) + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(name.data())) return;
    path = name;
    output = path + "/out.pdf";
    fd = open(output.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    if (fd >= 0) close(fd);
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return lseek(fd, 0, SEEK_SET) == 0;
}

// 'ReadUpTo()' - At most maxBytes of the file from its start; false when it holds more
// or cannot be read.
bool ReadUpTo(int fd, size_t maxBytes, std::string& bytes) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  char buffer[64 * 1024];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || bytes.size() + static_cast<size_t>(got) > maxBytes) return false;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// 'FirstMessage()' - The first line Ghostscript wrote, for the reason.
std::string FirstMessage(int fd) {
  std::string messages;
  if (lseek(fd, 0, SEEK_SET) != 0) return "";
  char buffer[512];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) messages.assign(buffer, static_cast<size_t>(got));
  messages = messages.substr(0, messages.find('\n'));
  for (char& c : messages)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return messages;
}

// 'StopRequested()' - Whether waits asks the conversion to end now (and why, in waits).
bool StopRequested(PDFConversionWaits* waits) {
  if (!waits) return false;
  if (int number = waits->watchSignals ? InterruptCatcher::caughtSignal() : 0; number != 0) {
    waits->signal = number;
    waits->stop = number == SIGINT ? ConversionStop::Cancelled : ConversionStop::Signal;
    return true;
  }
  if (waits->cancelRequested && waits->cancelRequested()) {
    waits->stop = ConversionStop::Cancelled;
    return true;
  }
  return false;
}

// 'WaitWithin()' - The child's wait status once it ends, or -1 once seconds have passed
// or waits asked to stop (it is killed and reaped then).
int WaitWithin(pid_t pid, int seconds, PDFConversionWaits* waits) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return status;
    if (ended < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline || StopRequested(waits)) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(waits ? 10 : 5));
  }
}

}  // namespace

std::string GhostscriptPath() {
  return PRINTDIALOG_GHOSTSCRIPT;
}

void RemoveConversionLeftovers(const std::string& folder) {
  DIR* entries = opendir(folder.c_str());
  if (!entries) return;
  int folderFd = dirfd(entries);
  while (dirent* entry = readdir(entries)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(kFolderPrefix)) continue;
    std::string_view rest = name.substr(kFolderPrefix.size());
    size_t dash = rest.find('-');
    std::string pidText(rest.substr(0, dash));
    if (dash == std::string_view::npos || pidText.empty() || pidText.size() > 9 ||
        pidText.find_first_not_of("0123456789") != std::string::npos)
      continue;
    pid_t pid = static_cast<pid_t>(std::stol(pidText));
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    // Only a real folder of ours (never through a link).
    struct stat info {};
    if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid())
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(folder + "/" + std::string(name), ignored);
  }
  closedir(entries);
}

bool PDFConversionAvailable() {
  return access(GhostscriptPath().c_str(), X_OK) == 0;
}

bool ConvertPostScriptToPDF(std::string_view postscript, const PDFConversionLimits& limits, std::string& pdf,
                            std::string& error, PDFConversionWaits* waits) {
  pdf.clear();
  if (waits) {
    waits->stop = ConversionStop::None;
    waits->signal = 0;
  }
  if (!postscript.starts_with("%!")) {
    error = "the document is not PostScript";
    return false;
  }
  if (!PDFConversionAvailable()) {
    error = "Ghostscript (" + GhostscriptPath() + ") is not there to make the PDF";
    return false;
  }
  OwnedFd in(memfd_create("printdialog-ps", MFD_CLOEXEC));
  OwnedFd messages(memfd_create("printdialog-gs-messages", MFD_CLOEXEC));
  TemporaryFolder out;
  if (in.fd < 0 || messages.fd < 0 || out.fd < 0 || !WriteAll(in.fd, postscript)) {
    error = "cannot make room for the PDF: " + std::string(std::strerror(errno));
    return false;
  }

  // Everything the child needs is made before it is started: after fork it only calls
  // what is safe in a child of a threaded process.
  std::vector<std::string> argv = {
      GhostscriptPath(), "-q",         "-dSAFER",           "-dBATCH",
      "-dNOPAUSE",       "-dNOPROMPT", "-sDEVICE=pdfwrite", "-sOutputFile=" + out.output};
  if (limits.lastPage > 0) {
    argv.push_back("-dFirstPage=1");
    argv.push_back("-dLastPage=" + std::to_string(limits.lastPage));
  }
  argv.push_back("-");
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TMPDIR=" + out.path};
  std::vector<char*> args, vars;
  for (std::string& arg : argv) args.push_back(arg.data());
  for (std::string& var : env) vars.push_back(var.data());
  args.push_back(nullptr);
  vars.push_back(nullptr);
  struct rlimit size = {static_cast<rlim_t>(limits.maxBytes), static_cast<rlim_t>(limits.maxBytes)};
  // Its processor time too, should the wait below never end it (the caller killed).
  rlim_t cpu = static_cast<rlim_t>(limits.seconds) + 5;
  struct rlimit time = {cpu, cpu + 1};
  pid_t parent = getpid();

  pid_t pid = fork();
  if (pid < 0) {
    error = "cannot start Ghostscript: " + std::string(std::strerror(errno));
    return false;
  }
  if (pid == 0) {
    // The document on standard input, its messages (and what it prints) apart, nothing
    // else of ours; every file it writes bounded by the limit.
    if (dup2(in.fd, STDIN_FILENO) < 0 || dup2(messages.fd, STDOUT_FILENO) < 0 ||
        dup2(messages.fd, STDERR_FILENO) < 0)
      _exit(127);
    closefrom(STDERR_FILENO + 1);
    // It ends with the thread that waits for it (the window closed during a preview, the
    // program killed); a caller gone already is not waited for.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    signal(SIGXFSZ, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &size);
    setrlimit(RLIMIT_CPU, &time);
    execve(args[0], args.data(), vars.data());
    _exit(127);
  }
  int status = WaitWithin(pid, limits.seconds, waits);
  if (waits && waits->stop == ConversionStop::Cancelled) {
    error = "making the PDF was cancelled";
    return false;
  }
  if (waits && waits->stop == ConversionStop::Signal) {
    error = "making the PDF was ended by " + std::string(SignalName(waits->signal));
    return false;
  }
  if (status < 0) {
    error = "Ghostscript took longer than " + std::to_string(limits.seconds) + " s to make the PDF";
    return false;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
    error = "the PDF would be larger than " + std::to_string(limits.maxBytes >> 20) + " MB";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string message = FirstMessage(messages.fd);
    error = "Ghostscript could not make the PDF" + (message.empty() ? std::string() : ": " + message);
    return false;
  }
  if (!ReadUpTo(out.fd, limits.maxBytes, pdf) || !pdf.starts_with("%PDF-")) {
    pdf.clear();
    error = "Ghostscript wrote no PDF";
    return false;
  }
  return true;
}

}  // namespace host
