// USBCheck.cpp - run the CUPS status tool for the printer's device, directly (no shell),
// with the printer ID as one argument, and read the first line of its output.
#include "USBCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceURI.h"

extern char** environ;

namespace {

// 'NowMs()' - A monotonic clock in milliseconds.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// 'CopyPrinterID()' - The current printer's ID as ASCII into buffer; false when there is
// none or it is not plain ASCII that fits.
bool CopyPrinterID(PMPrintSession printSession, char (&buffer)[kPrinterIDBufferSize]) {
  PMPrinter printer = nullptr;
  if (!printSession || PMSessionGetCurrentPrinter(printSession, &printer) != noErr || !printer) return false;
  CFStringRef printerID = PMPrinterGetID(printer);  // borrowed
  return printerID && CFStringGetCString(printerID, buffer, sizeof buffer, kCFStringEncodingASCII);
}

// 'ToolEnvironment()' - The process's environment with LC_ALL=C in place of any LC_ALL,
// so that the tool prints its untranslated "device for" line. The strings stay in
// *storage; the result is the null-terminated list.
std::vector<char*> ToolEnvironment(std::vector<std::string>* storage) {
  for (char** entry = environ; entry && *entry; ++entry)
    if (std::strncmp(*entry, "LC_ALL=", 7) != 0) storage->emplace_back(*entry);
  storage->emplace_back("LC_ALL=C");
  std::vector<char*> list;
  for (std::string& entry : *storage) list.push_back(entry.data());
  list.push_back(nullptr);
  return list;
}

// 'SpawnTool()' - Start toolPath with "-v" and printerID, its output on a new pipe whose
// read end goes to *readFD; its input and error output are /dev/null. The child leads
// its own process group, so that ending it ends anything it started.
bool SpawnTool(const char* toolPath, const char* printerID, pid_t* pid, int* readFD) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_setpgroup(&attributes, 0);
  // The default signal dispositions, whatever the host application changed.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string tool(toolPath), option("-v"), id(printerID);
  char* argv[] = {tool.data(), option.data(), id.data(), nullptr};
  std::vector<std::string> environment;
  std::vector<char*> envp = ToolEnvironment(&environment);
  int error = posix_spawn(pid, toolPath, &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    return false;
  }
  *readFD = fds[0];
  return true;
}

// 'ReadFirstLine()' - Up to kDeviceLineLimit characters of the first output line, read
// until the deadline; what was read by then.
std::string ReadFirstLine(int fd, long long deadline) {
  const size_t limit = kDeviceLineLimit;
  std::string line;
  char chunk[128];
  while (line.size() < limit && line.find('\n') == std::string::npos) {
    long long remaining = deadline - NowMs();
    if (remaining <= 0) break;
    pollfd entry{fd, POLLIN, 0};
    int ready = poll(&entry, 1, static_cast<int>(remaining));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t count = read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    line.append(chunk, static_cast<size_t>(count));
  }
  size_t end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  if (line.size() > limit) line.resize(limit);
  return line;
}

// 'WaitForTool()' - Wait for the tool until the deadline, sleeping on a process file
// descriptor until it ends or the time is up; end it (and its group) when it is still
// running then. True when it ended by itself.
bool WaitForTool(pid_t pid, long long deadline) {
  // The system call itself: glibc 2.36 declares pidfd_open without C linkage for C++.
  int pidFD = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;  // nothing left to wait for
    long long remaining = deadline - NowMs();
    if (remaining <= 0) {
      if (pidFD >= 0) close(pidFD);
      kill(-pid, SIGKILL);
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    if (pidFD >= 0) {
      // Readable once the child has ended.
      pollfd entry{pidFD, POLLIN, 0};
      poll(&entry, 1, static_cast<int>(remaining));
    } else {
      // A kernel without process file descriptors: look again after a short pause.
      timespec pause{0, 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
  if (pidFD >= 0) close(pidFD);
  return true;
}

}  // namespace

Boolean IsUSBPrinterWithTool(PMPrintSession printSession, const char* toolPath) {
  char printerID[kPrinterIDBufferSize] = {};
  if (!toolPath || !CopyPrinterID(printSession, printerID)) return false;
  // The tool would read an ID that begins with "-" as an option.
  if (printerID[0] == '-' || printerID[0] == '\0') return false;

  long long deadline = NowMs() + kStatusToolTimeoutMs;
  pid_t pid = 0;
  int fd = -1;
  if (!SpawnTool(toolPath, printerID, &pid, &fd)) return false;
  std::string line = ReadFirstLine(fd, deadline);
  close(fd);
  bool ended = WaitForTool(pid, deadline);
  return ended && IsUSBDeviceURI(DeviceURIFromStatusLine(line, printerID));
}

Boolean IsUSBPrinter(PMPrintSession printSession) {
  return IsUSBPrinterWithTool(printSession, kStatusToolPath);
}
