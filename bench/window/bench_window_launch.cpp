// bench_window_launch.cpp - from launch to the first painted window: printdialog --gui
// on the sample printer against a minimal GTK 4 program that shows one window, both on
// one private X server, alternating, in the same run, both with the same renderer: once
// with GSK_RENDERER=gl (under Xvfb OpenGL is Mesa's llvmpipe, on the CPU) and once with
// GSK_RENDERER=cairo. Each program tells its first frame, and the renderer that drew it,
// on standard output; a run whose renderer is not the one asked for is an error. Prints
// the medians and one ratio line per renderer (goal: at most 1.3). Both run with a
// private session bus, as on a desktop (GTK's accessibility connects through it).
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

// A program's first frame: seconds from spawn, negative on failure, and the renderer's
// type that drew it ("GskCairoRenderer").
struct Paint {
  double seconds = -1;
  std::string renderer;
};

// 'RendererOf()' - The renderer named in a program's output: the dialog's event log has
// "renderer":"NAME", the minimal window prints "painted NAME".
std::string RendererOf(const std::string& seen) {
  const std::string key = "\"renderer\":\"";
  size_t at = seen.find(key);
  if (at != std::string::npos) {
    at += key.size();
    return seen.substr(at, seen.find('"', at) - at);
  }
  at = seen.find("painted ");
  if (at == std::string::npos) return "";
  at += 8;
  return seen.substr(at, seen.find('\n', at) - at);
}

// 'FirstPaint()' - Start program with GSK_RENDERER=renderer and its standard output into
// the FIFO at fifo, wait for the line that tells "painted", end it.
Paint FirstPaint(const std::vector<std::string>& program, const std::string& display, const std::string& bus,
                 const std::string& fifo, const std::string& renderer) {
  Paint paint;
  // The reader is open first, so that the program's open for writing does not wait.
  int in = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return paint;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = SpawnProgram(program,
                           {{"DISPLAY", display},
                            {"WAYLAND_DISPLAY", ""},
                            {"DBUS_SESSION_BUS_ADDRESS", bus},
                            {"GSK_RENDERER", renderer}},
                           fifo, "/dev/null");
  if (pid < 0) {
    close(in);
    return paint;
  }
  std::string seen;
  auto deadline = start + std::chrono::seconds(30);
  size_t painted = std::string::npos;
  while (std::chrono::steady_clock::now() < deadline) {
    if (painted == std::string::npos && (painted = seen.find("painted")) != std::string::npos)
      paint.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (painted != std::string::npos && seen.find('\n', painted) != std::string::npos) break;
    pollfd fd{in, POLLIN, 0};
    if (poll(&fd, 1, 100) < 0) break;
    char buffer[4096];
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<size_t>(n));
  }
  if (painted != std::string::npos) paint.renderer = RendererOf(seen.substr(painted));
  close(in);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return paint;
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
  std::printf("launch to first painted window, %d runs each, in turns          median     best\n", kRuns);
  for (const char* renderer : {"gl", "cairo"}) {
    // One launch of each first, so that both find the font, icon and shader caches warm.
    FirstPaint(baseline, server.display(), bus.address(), fifo, renderer);
    FirstPaint(dialog, server.display(), bus.address(), fifo, renderer);
    std::vector<double> baselineTimes, dialogTimes;
    std::string baselineRenderer, dialogRenderer;
    for (int i = 0; i < kRuns; ++i) {
      Paint b = FirstPaint(baseline, server.display(), bus.address(), fifo, renderer);
      Paint d = FirstPaint(dialog, server.display(), bus.address(), fifo, renderer);
      if (b.seconds < 0 || d.seconds < 0) {
        std::printf("error: a program did not paint its window (GSK_RENDERER=%s)\n", renderer);
        return 1;
      }
      if (i == 0) {
        baselineRenderer = b.renderer;
        dialogRenderer = d.renderer;
      }
      if (b.renderer != d.renderer || b.renderer != baselineRenderer || d.renderer != dialogRenderer) {
        std::printf("error: with GSK_RENDERER=%s the window was drawn by %s, the dialog by %s\n", renderer,
                    b.renderer.c_str(), d.renderer.c_str());
        return 1;
      }
      baselineTimes.push_back(b.seconds);
      dialogTimes.push_back(d.seconds);
    }
    const double b = Median(baselineTimes), d = Median(dialogTimes);
    std::printf("GSK_RENDERER=%s (both drawn by %s)\n", renderer, dialogRenderer.c_str());
    std::printf("  minimal GTK 4 window (same size)                           %7.1f ms %7.1f ms\n", b * 1000,
                Best(baselineTimes) * 1000);
    std::printf("  printdialog --gui (sample printer)                         %7.1f ms %7.1f ms\n", d * 1000,
                Best(dialogTimes) * 1000);
    std::printf(
        "ratio printdialog / minimal window, GSK_RENDERER=%s: %.2fx of the medians, %.2fx of the best"
        " (goal <= %.1fx): %s\n",
        renderer, d / b, Best(dialogTimes) / Best(baselineTimes), kGoal, d / b <= kGoal ? "met" : "NOT MET");
  }
  return 0;
}
