// bench_window_launch.cpp - from launch to the first painted window: printdialog --gui
// on the sample printer against a minimal GTK 4 program that shows one window, both on
// one private X server, alternating, in the same run. Prints the medians and the ratio
// (goal: at most 1.3). Each program tells its first frame on standard output. Both run
// with a private session bus, as on a desktop (GTK's accessibility connects through it).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "SessionBus.h"
#include "XvfbServer.h"

namespace {

constexpr int kRuns = 15;
constexpr double kGoal = 1.3;

// 'SecondsToFirstPaint()' - Start program, wait for "painted" on its standard output,
// end it; the seconds from spawn to that line, or a negative number on failure.
double SecondsToFirstPaint(const std::vector<std::string>& program, const std::string& display,
                           const std::string& bus) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> argStrings = program;
  std::vector<std::string> envStrings =
      MergedEnvironment({{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"DBUS_SESSION_BUS_ADDRESS", bus}});
  std::vector<char*> argv, envp;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  auto start = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string seen;
  double seconds = -1;
  while (seen.find("painted") == std::string::npos) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, 30000) <= 0) break;
    char buffer[4096];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  if (seen.find("painted") != std::string::npos)
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(out[0]);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

}  // namespace

int main() {
  XvfbServer server;
  if (!server.started()) {
    std::printf("skipped: no X server could be started: %s\n", server.error().c_str());
    return 0;
  }
  SessionBus bus;
  if (!bus.started())
    std::printf("note: no session bus (%s); both programs run without one\n", bus.error().c_str());
  const std::vector<std::string> baseline{MINIMAL_WINDOW_PATH};
  const std::vector<std::string> dialog{PRINTDIALOG_PATH, "--gui", "--sample", "--event-log", "/dev/stdout"};
  // One launch of each first, so that both find the font and icon caches warm.
  SecondsToFirstPaint(baseline, server.display(), bus.address());
  SecondsToFirstPaint(dialog, server.display(), bus.address());
  std::vector<double> baselineTimes, dialogTimes;
  for (int i = 0; i < kRuns; ++i) {
    double b = SecondsToFirstPaint(baseline, server.display(), bus.address());
    double d = SecondsToFirstPaint(dialog, server.display(), bus.address());
    if (b < 0 || d < 0) {
      std::printf("error: a program did not paint its window\n");
      return 1;
    }
    baselineTimes.push_back(b);
    dialogTimes.push_back(d);
  }
  double b = Median(baselineTimes), d = Median(dialogTimes);
  std::printf("launch to first painted window, %d runs each     median     best\n", kRuns);
  std::printf("  minimal GTK 4 window (same size):        %7.1f ms %7.1f ms\n", b * 1000,
              Best(baselineTimes) * 1000);
  std::printf("  printdialog --gui (sample printer):      %7.1f ms %7.1f ms\n", d * 1000,
              Best(dialogTimes) * 1000);
  std::printf("  ratio of the medians: %.2fx, of the best: %.2fx (goal <= %.1fx): %s\n", d / b,
              Best(dialogTimes) / Best(baselineTimes), kGoal, d / b <= kGoal ? "met" : "NOT MET");
  return 0;
}
