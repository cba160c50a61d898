// bench_window_launch.cpp - from launch to the first painted window: printdialog --gui
// on the sample printer against a minimal GTK 4 program that shows one window, both on
// one private X server, alternating, in the same run. Prints the medians and the ratio
// (goal: at most 1.3). Each program tells its first frame on standard output. Both run
// with a private session bus, as on a desktop (GTK's accessibility connects through it).
// The minimal window runs once more with the renderer that drew the dialog (cairo on a
// machine without a GPU), so that the dialog's own share is shown apart from GTK's choice.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "SessionBus.h"
#include "WindowSession.h"
#include "XvfbServer.h"

namespace {

constexpr int kRuns = 15;
constexpr double kGoal = 1.3;

// 'SecondsToFirstPaint()' - Start program with its standard output into the FIFO at
// fifo, wait for "painted" there, end it; the seconds from spawn to that line, or a
// negative number on failure.
double SecondsToFirstPaint(const std::vector<std::string>& program, const std::string& display,
                           const std::string& bus, const std::string& fifo,
                           const std::string& renderer = "") {
  // The reader is open first, so that the program's open for writing does not wait.
  int in = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return -1;
  auto start = std::chrono::steady_clock::now();
  std::vector<std::pair<std::string, std::string>> environment{
      {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"DBUS_SESSION_BUS_ADDRESS", bus}};
  if (!renderer.empty()) environment.emplace_back("GSK_RENDERER", renderer);
  pid_t pid = SpawnProgram(program, environment, fifo, "/dev/null");
  if (pid < 0) {
    close(in);
    return -1;
  }
  std::string seen;
  double seconds = -1;
  auto deadline = start + std::chrono::seconds(30);
  while (seen.find("painted") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{in, POLLIN, 0};
    if (poll(&fd, 1, 100) < 0) break;
    char buffer[4096];
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<size_t>(n));
  }
  if (seen.find("painted") != std::string::npos)
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(in);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return seconds;
}

// 'DialogRenderer()' - The renderer that drew the dialog's first frame, as its event log
// names it ("GskCairoRenderer"); "" when it did not say.
std::string DialogRenderer(const std::vector<std::string>& dialog, const std::string& display,
                           const std::string& bus, const std::string& fifo) {
  int in = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return "";
  pid_t pid =
      SpawnProgram(dialog, {{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"DBUS_SESSION_BUS_ADDRESS", bus}},
                   fifo, "/dev/null");
  std::string seen;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pid > 0 && seen.find("\"xid\"") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd fd{in, POLLIN, 0};
    if (poll(&fd, 1, 100) < 0) break;
    char buffer[4096];
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<size_t>(n));
  }
  close(in);
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  const std::string key = "\"renderer\":\"";
  size_t at = seen.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return seen.substr(at, seen.find('"', at) - at);
}

// 'RendererName()' - GSK_RENDERER's name for a renderer type ("cairo" for GskCairoRenderer).
std::string RendererName(const std::string& type) {
  if (type == "GskCairoRenderer") return "cairo";
  if (type == "GskGLRenderer") return "gl";
  if (type == "GskNglRenderer") return "ngl";
  if (type == "GskVulkanRenderer") return "vulkan";
  return "";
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
  TempFolder folder;
  std::string fifo = folder.file("painted");
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    std::printf("error: no FIFO at %s\n", fifo.c_str());
    return 1;
  }
  SessionBus bus;
  if (!bus.started())
    std::printf("note: no session bus (%s); both programs run without one\n", bus.error().c_str());
  const std::vector<std::string> baseline{MINIMAL_WINDOW_PATH};
  const std::vector<std::string> dialog{PRINTDIALOG_PATH, "--gui", "--sample", "--event-log", "/dev/stdout"};
  // One launch of each first, so that both find the font and icon caches warm.
  SecondsToFirstPaint(baseline, server.display(), bus.address(), fifo);
  SecondsToFirstPaint(dialog, server.display(), bus.address(), fifo);
  // The minimal window as GTK sets it up (OpenGL by default), and once more with the
  // renderer the dialog chose, so that the dialog's own share can be read as well.
  std::string chosen = DialogRenderer(dialog, server.display(), bus.address(), fifo);
  std::vector<double> baselineTimes, sameRendererTimes, dialogTimes;
  for (int i = 0; i < kRuns; ++i) {
    double b = SecondsToFirstPaint(baseline, server.display(), bus.address(), fifo);
    double s = SecondsToFirstPaint(baseline, server.display(), bus.address(), fifo, RendererName(chosen));
    double d = SecondsToFirstPaint(dialog, server.display(), bus.address(), fifo);
    if (b < 0 || s < 0 || d < 0) {
      std::printf("error: a program did not paint its window\n");
      return 1;
    }
    baselineTimes.push_back(b);
    sameRendererTimes.push_back(s);
    dialogTimes.push_back(d);
  }
  double b = Median(baselineTimes), s = Median(sameRendererTimes), d = Median(dialogTimes);
  std::printf("launch to first painted window, %d runs each       median     best\n", kRuns);
  std::printf("  minimal GTK 4 window (same size)             %7.1f ms %7.1f ms\n", b * 1000,
              Best(baselineTimes) * 1000);
  std::printf("  the same with GSK_RENDERER=%-16s  %7.1f ms %7.1f ms\n", RendererName(chosen).c_str(),
              s * 1000, Best(sameRendererTimes) * 1000);
  std::printf("  printdialog --gui (sample printer)           %7.1f ms %7.1f ms  drawn by %s\n", d * 1000,
              Best(dialogTimes) * 1000, chosen.c_str());
  std::printf("  ratio to the same renderer's window: %.2fx\n", d / s);
  std::printf("  ratio of the medians: %.2fx, of the best: %.2fx (goal <= %.1fx): %s\n", d / b,
              Best(dialogTimes) / Best(baselineTimes), kGoal, d / b <= kGoal ? "met" : "NOT MET");
  return 0;
}
