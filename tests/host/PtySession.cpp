// PtySession.cpp - posix_openpt and a child in a session of its own.
#include "PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "ProgramRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs printdialog with a pseudo-terminal as its three standard streams and keeps the other side,
// so a test can send bytes, watch the output and take the terminal away. The constructor opens the
// pair, sets its size and spawns the program. Output is read only while waitFor or waitForExit
// runs, both through readAvailable, which appends to output_. A value of -1 in master_ or pid_
// means there is nothing to use. The time left stops at 0, which both waiting loops test for.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& environment) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The early returns leave pid_ at -1, so started() is false, and the destructor still closes an
  // open master_.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* name = ptsname(master_);
  int slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) return;
  winsize size{24, 80, 0, 0};
  ioctl(slave, TIOCSWINSZ, &size);

  std::vector<std::string> argStrings{PRINTDIALOG_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::pair<std::string, std::string>> entries{
      {"TERM", "xterm"},
      {"CUPS_SERVER", "/nonexistent/printdialog-test.sock"},
      {"LPDEST", ""},
      {"PRINTER", ""}};
  // The caller's entries go last because MergedEnvironment keeps the last value of a repeated
  // name: a given TERM wins over xterm.
  entries.insert(entries.end(), environment.begin(), environment.end());
  std::vector<std::string> envStrings = MergedEnvironment(entries);
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // A session of its own without a controlling terminal: closing the master sends it
  // no SIGHUP, as when a terminal goes away on its own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // The process ID is not specified after a failed spawn, so it is set back to -1.
  if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While this process held the slave open, the master would see no hangup when the program ends.
  close(slave);
}

PtySession::~PtySession() {
  // The test matters: kill with -1 would signal every process this user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::readAvailable(int waitMs) {
  if (master_ < 0) return;
  pollfd entry{master_, POLLIN, 0};
  // A hangup without data returns here too, so a vanished program just adds no output.
  if (poll(&entry, 1, waitMs) <= 0 || !(entry.revents & POLLIN)) return;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<size_t>(n));
}

bool PtySession::waitFor(const std::string& text, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Searches all output since the start, so text that appeared before the call matches at once.
  while (output_.find(text) == std::string::npos) {
    int left = RemainingMs(deadline);
    if (left == 0) return false;
    readAvailable(std::min(left, 100));
  }
  return true;
}

void PtySession::write(const std::string& bytes) {
  if (master_ >= 0) {
    ssize_t ignored = ::write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }
}

void PtySession::closeTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int PtySession::waitForExit(int timeoutMs) {
  if (pid_ <= 0) return -1;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // The child is reaped and its ID may be reused, so the destructor must no longer signal it.
      // A second call returns -1.
      pid_ = -1;
      // What the program wrote just before it ended is read too (the bell, the last line).
      for (size_t before = output_.size() + 1; master_ >= 0 && output_.size() != before;) {
        // before starts one above the size so that the first round runs. The loop ends when a read
        // without waiting adds nothing.
        before = output_.size();
        readAvailable(0);
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (RemainingMs(deadline) == 0) return -1;  // the destructor kills it
    readAvailable(20);  // keep draining, so the program never blocks on a full terminal
    // Without a terminal readAvailable returns at once, so this pause keeps the loop from
    // spinning.
    if (master_ < 0) usleep(20 * 1000);
  }
}
