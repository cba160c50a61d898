// bench_pane_launch.cpp - opening the pane on a CUPS queue, next to its floor, in wall
// time (the cost being measured includes waiting). A private cupsd serves a USB queue of
// the maker's sample PPD. Two comparisons, each over interleaved rounds (the order
// alternating), medians compared:
//  - the whole process: "printdialog --printer Q --script FILE" with a one-line script,
//    against bench_floor_pane Q, which makes only the libcups calls and the lpstat run
//    (goal: at most 1.15x);
//  - launch to the first full screen of the terminal dialog, under a pseudo-terminal of
//    80x24, against bench_floor_pane Q --screen, a trivial ncurses program doing the
//    same calls and drawing one screen (goal: at most 1.15x).
//
//   bench_pane_launch [--rounds N]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "PrivateCupsd.h"

extern char** environ;

namespace {

const char kQueue[] = "KVDesk";
const char kHelpLineEnd[] = "Esc Cancel";

double NowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// 'RunToEnd()' - Seconds from spawning args (no shell, output to /dev/null) to its exit;
// negative when it could not run or failed.
double RunToEnd(std::vector<std::string> args, int expectedStatus) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = Argv(args);
  double start = NowSeconds();
  pid_t pid = 0;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  double seconds = NowSeconds() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == expectedStatus ? seconds : -1;
}

// 'TimeToScreen()' - Seconds from starting args on an 80x24 pseudo-terminal until its
// output holds the help line's end; then key is typed and the program waited for.
double TimeToScreen(std::vector<std::string> args, const char* key) {
  std::vector<char*> argv = Argv(args);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  double start = NowSeconds();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string seen;
  double seconds = -1;
  char chunk[4096];
  // The terminal is read without sleeping. A reader asleep in poll wakes late on a
  // virtual machine whose idle CPU the hypervisor has parked (about 2 ms here): a program
  // that sends its screen in one write would pay that at the end, one that sends it in
  // fifty pieces at the first piece, while it still draws. The spin yields its CPU to
  // anything else that wants it.
  int flags = fcntl(master, F_GETFL);
  fcntl(master, F_SETFL, flags | O_NONBLOCK);
  const double deadline = start + 20;
  while (seconds < 0 && NowSeconds() < deadline) {
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      sched_yield();
      continue;
    }
    if (n <= 0) break;
    seen.append(chunk, static_cast<size_t>(n));
    if (seen.find(kHelpLineEnd) != std::string::npos) seconds = NowSeconds() - start;
  }
  fcntl(master, F_SETFL, flags);
  if (write(master, key, std::strlen(key)) < 0) seconds = -1;
  // Drain until the program has gone, so that it never blocks on a full terminal.
  for (int i = 0; i < 200; ++i) {
    pollfd entry{master, POLLIN, 0};
    if (poll(&entry, 1, 50) > 0 && read(master, chunk, sizeof chunk) <= 0) break;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      break;
    }
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  return seconds;
}

// 'Quantile()' - The value below which the fraction q of v lies (0.5: the median).
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// 'Compare()' - Interleaved rounds of measured and floor; prints the medians and ratio.
template <typename Measured, typename Floor>
bool Compare(const char* what, int rounds, Measured measured, Floor floor, const char* goal) {
  std::vector<double> ours, base;
  for (int r = 0; r < rounds; ++r) {
    double a = 0, b = 0;
    if (r % 2 == 0) {
      a = measured();
      b = floor();
    } else {
      b = floor();
      a = measured();
    }
    if (a < 0 || b < 0) {
      std::printf("%s: a run failed (round %d)\n", what, r);
      return false;
    }
    ours.push_back(a);
    base.push_back(b);
  }
  double m = Quantile(ours, 0.5), f = Quantile(base, 0.5);
  std::printf(
      "%s: median %.1f ms (quartiles %.1f-%.1f), floor %.1f ms (%.1f-%.1f) over %d interleaved rounds\n",
      what, m * 1e3, Quantile(ours, 0.25) * 1e3, Quantile(ours, 0.75) * 1e3, f * 1e3,
      Quantile(base, 0.25) * 1e3, Quantile(base, 0.75) * 1e3, rounds);
  std::printf("ratio %s / floor = %.3f  (goal: %s)\n", what, m / f, goal);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 101;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
  if (!testsupport::PrivateCupsd::installed()) {
    std::printf("skipped: cupsd and lpadmin are not installed\n");
    return 0;
  }
  testsupport::PrivateCupsd cupsd;
  if (!cupsd.started() || !cupsd.addQueue(kQueue, "usb://Korvane/KV-4500?serial=42",
                                          std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd")) {
    std::printf("the private cupsd could not serve the queue: %s\n", cupsd.error().c_str());
    return 2;
  }
  cupsd.useForProcess();  // CUPS_SERVER for every program started below
  std::string script = cupsd.folder() + "/cancel.script";
  std::ofstream(script) << "cancel\n";

  // Warm both up once (the server's first answers, the page cache).
  RunToEnd({FLOOR_PANE_PATH, kQueue}, 0);
  RunToEnd({PRINTDIALOG_PATH, "--printer", kQueue, "--script", script}, 1);

  bool ok = Compare(
      "whole process", rounds,
      [&] {
        return RunToEnd({PRINTDIALOG_PATH, "--printer", kQueue, "--script", script}, 1);
      },
      [&] {
        return RunToEnd({FLOOR_PANE_PATH, kQueue}, 0);
      },
      "at most 1.15");
  ok = Compare(
           "launch to first screen", rounds,
           [&] {
             return TimeToScreen({PRINTDIALOG_PATH, "--printer", kQueue}, "\x1b");
           },
           [&] {
             return TimeToScreen({FLOOR_PANE_PATH, kQueue, "--screen"}, "q");
           },
           "at most 1.15") &&
       ok;
  return ok ? 0 : 1;
}
